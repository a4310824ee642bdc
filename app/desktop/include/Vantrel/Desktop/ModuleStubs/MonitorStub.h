#pragma once

// ---- Stand-in for the monitor's registrations -------------------------------------------------------

#include "Vantrel/Desktop/CompositionContext.h"

#include "vt/services.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Desktop::ModuleStubs {

// Null relay: ArgumentNullException "relay".
vt::ServiceCollection& AddMonitorClient(vt::ServiceCollection& services,
                                        std::shared_ptr<::Vantrel::Application::Relay::RelayClient> relay);
// The monitor hosted module and its settings contributor, once per implementation.
vt::ServiceCollection& AddMonitorModule(vt::ServiceCollection& services);
vt::ServiceCollection& AddMonitorAgentTools(vt::ServiceCollection& services);

// The app whose warnings and errors become monitor faults.
struct MonitorFaultCapture {
    static constexpr std::string_view FullName = "Vantrel.Monitor.MonitorFaultCapture";
    std::string App;
};

// Empty or blank app: ArgumentException "app". The two optional arguments are passed as none by the
// host.
vt::ServiceCollection& AddMonitorFaultCapture(vt::ServiceCollection& services, std::string_view app,
                                              std::optional<std::string> source = std::nullopt,
                                              std::optional<std::string> environment = std::nullopt);

} // namespace Vantrel::Desktop::ModuleStubs
