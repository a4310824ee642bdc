#pragma once

// The control registry the tests build frames, forms and pages with, as a host hands its own to its
// modules: one per test program, with the platform's components registered.

#include "Markup/ControlRegistry.h"

#include <memory>

namespace Vantrel::Testing {

inline const std::shared_ptr<Markup::ControlRegistry>& TestControls() {
    static const std::shared_ptr<Markup::ControlRegistry> registry = Markup::ControlRegistry::Create();
    return registry;
}

} // namespace Vantrel::Testing
