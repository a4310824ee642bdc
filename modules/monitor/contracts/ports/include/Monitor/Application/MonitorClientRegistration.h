#pragma once

// The monitor client's entry into the service container: one relay client per port over the shared
// relay client, and the store-shaped adapters over them.

#include "Application/Relay/RelayClient.h"

#include "vt/services.h"

#include <memory>

namespace Vantrel::Monitor::Application {

// AddRelayedMonitorPorts, then, as singletons made on first use: IFaultStore as a
// FaultStoreThroughUseCases over the registered ports, and IFaultRetention and IAlertThresholdStore,
// each its own SettingsThroughUseCases. A missing relay client throws ArgumentNullException ("relay").
vt::ServiceCollection& AddMonitorClient(vt::ServiceCollection& services,
                                        std::shared_ptr<Vantrel::Application::Relay::RelayClient> relay);

} // namespace Vantrel::Monitor::Application
