#pragma once

// The communications client's entry into the service container: the port clients over the shared
// relay client, and the services the module's screens and agent tools use.

#include "Application/Relay/RelayClient.h"

#include "vt/services.h"

#include <memory>

namespace Vantrel::Communications::Application {

class CommunicationsClientRegistration final {
public:
    CommunicationsClientRegistration() = delete;

    // AddRelayedCommunicationsPorts, then AddCommunicationsViews. A missing relay client throws
    // ArgumentNullException ("relay").
    static vt::ServiceCollection&
    AddCommunicationsClient(vt::ServiceCollection& services,
                            std::shared_ptr<Vantrel::Application::Relay::RelayClient> relay);
};

class CommunicationsViewRegistration final {
public:
    CommunicationsViewRegistration() = delete;

    // Each only when its service is not registered yet, as singletons made on first use: the system
    // clock as the time provider, OverviewService, MessageLogService and ReportingService.
    static vt::ServiceCollection& AddCommunicationsViews(vt::ServiceCollection& services);
};

} // namespace Vantrel::Communications::Application
