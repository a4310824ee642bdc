#pragma once

// ---- Stand-in for the data-factory module's registrations --------------------------------------------

#include "Desktop/CompositionContext.h"
#include "Toolkit/Core/KeyEvent.h"

#include "vt/services.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Vantrel::Desktop::ModuleStubs {

// A hosted module whose app takes keyboard accelerators while it is mounted.
class IAcceleratorSource {
public:
    virtual ~IAcceleratorSource() = default;
    // True when the module handled the key.
    virtual bool HandleAccelerator(const KeyEvent& e) = 0;
};

} // namespace Vantrel::Desktop::ModuleStubs
