#pragma once

// ---- Stand-in for the communications module's screens -------------------------------------------------

#include "Desktop/CompositionContext.h"

#include "vt/services.h"

namespace Vantrel::Desktop::ModuleStubs {

// The communications hosted module and its settings contributor, once per implementation.
vt::ServiceCollection& AddCommunicationsModule(vt::ServiceCollection& services);

} // namespace Vantrel::Desktop::ModuleStubs
