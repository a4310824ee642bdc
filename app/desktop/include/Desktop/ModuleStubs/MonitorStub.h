#pragma once

// ---- Stand-in for the monitor's agent tools ----------------------------------------------

#include "Desktop/CompositionContext.h"

#include "vt/services.h"

namespace Vantrel::Desktop::ModuleStubs {

vt::ServiceCollection& AddMonitorAgentTools(vt::ServiceCollection& services);

} // namespace Vantrel::Desktop::ModuleStubs
