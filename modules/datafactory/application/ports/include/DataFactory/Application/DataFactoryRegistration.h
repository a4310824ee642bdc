#pragma once

// Puts the data factory's relay clients and its services into the service container.

#include "Application/Relay/RelayClient.h"

#include "vt/services.h"

#include <memory>

namespace Vantrel::DataFactory::Application {

class DataFactoryRegistration final {
public:
    DataFactoryRegistration() = delete;
    // The thirteen relay clients over the given relay. A missing relay: ArgumentNullException.
    static vt::ServiceCollection&
    AddDataFactoryClient(vt::ServiceCollection& services,
                         std::shared_ptr<Vantrel::Application::Relay::RelayClient> relay);
    // The format registry (the built-in formats, then every registered DatasetFormatEntry) and the
    // module's services, each only when not registered yet.
    static vt::ServiceCollection& AddDataFactoryViews(vt::ServiceCollection& services);
};

} // namespace Vantrel::DataFactory::Application
