#include "Vantrel/Ziverur/Application/ZiverurRelayJsonOptions.h"

#include "Vantrel/Application/Relay/RelayJsonOptions.h"

namespace Vantrel::Ziverur::Application {

const vt::json::SerializerOptions& ZiverurRelayJsonOptions() {
    return ::Vantrel::Application::Relay::RelayJsonOptions();
}

} // namespace Vantrel::Ziverur::Application
