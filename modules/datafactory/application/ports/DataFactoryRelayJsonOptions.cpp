/*
 * Answers with the shared relay JSON options themselves, so the data factory keeps no separate
 * set.
 */
#include "DataFactory/Application/DataFactoryRelayJsonOptions.h"

#include "Application/Relay/RelayJsonOptions.h"

namespace Vantrel::DataFactory::Application {

const vt::json::SerializerOptions& DataFactoryRelayJsonOptions() {
    return ::Vantrel::Application::Relay::RelayJsonOptions();
}

} // namespace Vantrel::DataFactory::Application
