#pragma once

// ---- What a mounted module's app takes of the window's keyboard accelerators -------------------------

#include "Toolkit/Core/KeyEvent.h"

namespace Vantrel::Desktop::ModuleStubs {

// A hosted module whose app takes keyboard accelerators while it is mounted.
class IAcceleratorSource {
public:
    virtual ~IAcceleratorSource() = default;
    // True when the module handled the key.
    virtual bool HandleAccelerator(const KeyEvent& e) = 0;
};

} // namespace Vantrel::Desktop::ModuleStubs
