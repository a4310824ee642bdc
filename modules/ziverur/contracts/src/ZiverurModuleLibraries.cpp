/*
 * Bundles the client and module registrations as two callbacks. Building the bundle registers
 * nothing; services are added only when a callback is invoked with a collection.
 */
#include "Vantrel/Ziverur/Application/ZiverurModuleLibraries.h"

#include "Vantrel/Ziverur/Application/ZiverurClientRegistration.h"
#include "Vantrel/Ziverur/Application/ZiverurModuleRegistration.h"

namespace Vantrel::Ziverur::Application {

Vantrel::Ziverur::ModuleLibraries ZiverurModuleLibraries() {
    return {
        .ZiverurClient =
            [](vt::ServiceCollection& services,
               std::shared_ptr<Vantrel::Application::Relay::RelayClient> relay) {
                // The callback owns its relay pointer by value, so moving it passes that share on
                // without another reference count change.
                ZiverurClientRegistration::AddZiverurClient(services, std::move(relay));
            },
        .ZiverurModule =
            [](vt::ServiceCollection& services) { ZiverurModuleRegistration::AddZiverurModule(services); }};
}

} // namespace Vantrel::Ziverur::Application
