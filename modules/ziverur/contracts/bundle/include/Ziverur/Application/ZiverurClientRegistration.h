#pragma once

// The ziverur client's entry into the service container: the two tile clients of the shared
// application layer, then one relay client per ziverur port, all over the one shared relay client.

#include "Application/Relay/RelayClient.h"

#include "vt/services.h"

#include <memory>

namespace Vantrel::Ziverur::Application {

class ZiverurClientRegistration final {
public:
    ZiverurClientRegistration() = delete;

    // Registers GeometryTilesRelayClient under IGeometryTiles and MapTilesRelayClient under IMapTiles
    // as ready singletons, then the port clients (ZiverurRelayRegistration::AddRelayedZiverurPorts).
    // A missing relay client throws ArgumentNullException ("relay"). Returns `services`.
    static vt::ServiceCollection&
    AddZiverurClient(vt::ServiceCollection& services,
                     std::shared_ptr<Vantrel::Application::Relay::RelayClient> relay);
};

} // namespace Vantrel::Ziverur::Application
