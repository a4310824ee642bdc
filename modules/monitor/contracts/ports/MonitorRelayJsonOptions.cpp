/*
 * Returns the relay's own options by reference, so a change to those changes the monitor's wire
 * form too.
 */
#include "Monitor/Application/MonitorRelayJsonOptions.h"

#include "Application/Relay/RelayJsonOptions.h"

namespace Vantrel::Monitor::Application {

const vt::json::SerializerOptions& MonitorRelayJsonOptions() {
    return ::Vantrel::Application::Relay::RelayJsonOptions();
}

} // namespace Vantrel::Monitor::Application
