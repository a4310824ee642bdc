#pragma once

// ---- Stand-in for the communications module's registrations ------------------------------------------

#include "Vantrel/Desktop/CompositionContext.h"

#include "vt/services.h"

#include <memory>

namespace Vantrel::Desktop::ModuleStubs {

// Null relay: ArgumentNullException "relay".
vt::ServiceCollection&
AddCommunicationsClient(vt::ServiceCollection& services,
                        std::shared_ptr<::Vantrel::Application::Relay::RelayClient> relay);
// The communications hosted module and its settings contributor, once per implementation.
vt::ServiceCollection& AddCommunicationsModule(vt::ServiceCollection& services);

} // namespace Vantrel::Desktop::ModuleStubs
