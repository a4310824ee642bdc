/*
 * Shares the relay's own serializer options by reference, so this module's JSON follows the same
 * settings.
 */
#include "Ziverur/Application/ZiverurRelayJsonOptions.h"

#include "Application/Relay/RelayJsonOptions.h"

namespace Vantrel::Ziverur::Application {

const vt::json::SerializerOptions& ZiverurRelayJsonOptions() {
    return ::Vantrel::Application::Relay::RelayJsonOptions();
}

} // namespace Vantrel::Ziverur::Application
