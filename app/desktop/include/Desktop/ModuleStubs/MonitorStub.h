#pragma once

// ---- Stand-in for the monitor's screens and agent tools ----------------------------------------------

#include "Desktop/CompositionContext.h"

#include "vt/services.h"

namespace Vantrel::Desktop::ModuleStubs {

// The monitor hosted module and its settings contributor, once per implementation.
vt::ServiceCollection& AddMonitorModule(vt::ServiceCollection& services);
vt::ServiceCollection& AddMonitorAgentTools(vt::ServiceCollection& services);

} // namespace Vantrel::Desktop::ModuleStubs
