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

struct DataFactoryAppOptions {
    static constexpr std::string_view FullName = "Vantrel.DataFactory.DataFactoryAppOptions";
    std::string DataDir;
};

// A hosted module whose app takes keyboard accelerators while it is mounted.
class IAcceleratorSource {
public:
    virtual ~IAcceleratorSource() = default;
    // True when the module handled the key.
    virtual bool HandleAccelerator(const KeyEvent& e) = 0;
};

// The data-factory hosted module, once per implementation.
vt::ServiceCollection& AddDataFactoryModule(vt::ServiceCollection& services);

} // namespace Vantrel::Desktop::ModuleStubs
