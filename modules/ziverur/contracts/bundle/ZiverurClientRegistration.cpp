#include "Vantrel/Ziverur/Application/ZiverurClientRegistration.h"

#include "Vantrel/Application/GeometryTilesRelayClient.h"
#include "Vantrel/Application/MapTilesRelayClient.h"
#include "Vantrel/Ziverur/Application/ZiverurRelayRegistration.h"

#include "vt/exception.h"
#include "vt/type_name.h"

#include <utility>

// The service container names each service type; the tile ports of the shared application layer do
// not name themselves yet.

namespace Vantrel::Ziverur::Application {

vt::ServiceCollection&
ZiverurClientRegistration::AddZiverurClient(vt::ServiceCollection& services,
                                            std::shared_ptr<Vantrel::Application::Relay::RelayClient> relay) {
    vt::ArgumentException::ThrowIfNull(relay, "relay");
    services.AddSingleton<Vantrel::Application::IGeometryTiles>(
        std::make_shared<Vantrel::Application::GeometryTilesRelayClient>(relay));
    services.AddSingleton<Vantrel::Application::IMapTiles>(
        std::make_shared<Vantrel::Application::MapTilesRelayClient>(relay));
    return ZiverurRelayRegistration::AddRelayedZiverurPorts(services, std::move(relay));
}

} // namespace Vantrel::Ziverur::Application
