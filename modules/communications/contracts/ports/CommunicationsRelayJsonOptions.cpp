/*
 * Hands out the relay's own options by reference, so communications JSON follows the same settings
 * as the relay.
 */
#include "Communications/Application/CommunicationsRelayJsonOptions.h"

#include "Application/Relay/RelayJsonOptions.h"

namespace Vantrel::Communications::Application {

const vt::json::SerializerOptions& CommunicationsRelayJsonOptions() {
    return ::Vantrel::Application::Relay::RelayJsonOptions();
}

} // namespace Vantrel::Communications::Application
