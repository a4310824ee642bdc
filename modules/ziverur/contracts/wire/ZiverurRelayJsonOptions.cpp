#include "Ziverur/Application/ZiverurRelayJsonOptions.h"

#include "Kernel/Application/Relay/RelayJsonOptions.h"

namespace Vantrel::Ziverur::Application {

const vt::json::SerializerOptions& ZiverurRelayJsonOptions() {
    return ::Vantrel::Application::Relay::RelayJsonOptions();
}

} // namespace Vantrel::Ziverur::Application
