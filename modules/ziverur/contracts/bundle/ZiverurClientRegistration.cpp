/*
 * Chains two registrations over one service collection and one relay client, then hands the
 * collection back.
 */
#include "Ziverur/Application/ZiverurClientRegistration.h"

#include "Application/TileRelayRegistration.h"
#include "Ziverur/Application/ZiverurRelayRegistration.h"

#include "vt/exception.h"

#include <utility>

namespace Vantrel::Ziverur::Application {

vt::ServiceCollection&
ZiverurClientRegistration::AddZiverurClient(vt::ServiceCollection& services,
                                            std::shared_ptr<Vantrel::Application::Relay::RelayClient> relay) {
    // Checked before anything is registered, so a null relay leaves services unchanged.
    vt::ArgumentException::ThrowIfNull(relay, "relay");
    Vantrel::Application::TileRelayRegistration::AddRelayedTilePorts(services, relay);
    // The relay is moved in its last use; the tile registration needs it first.
    return ZiverurRelayRegistration::AddRelayedZiverurPorts(services, std::move(relay));
}

} // namespace Vantrel::Ziverur::Application
