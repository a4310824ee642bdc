#pragma once

// Registrations of module libraries that are built above the app. The app's composition cannot link
// them (they link the app), so the executable hands their entry points in once, before the entry runs;
// a module whose entry point is not handed in is composed through its stand-in.

#include "Vantrel/Application/Relay/RelayClient.h"

#include "vt/services.h"

#include <functional>
#include <memory>

namespace Vantrel::Ziverur {

struct ModuleLibraries {
    using ClientRegistration = std::function<void(
        vt::ServiceCollection&, std::shared_ptr<::Vantrel::Application::Relay::RelayClient>)>;
    using ModuleRegistration = std::function<void(vt::ServiceCollection&)>;

    // The ziverur port clients and tile clients over the shared relay (instead of the stand-in's tile
    // clients alone).
    ClientRegistration ZiverurClient;
    // The ziverur module's own services (port bundle, yard selection, posting ledger), registered after
    // the hosted module.
    ModuleRegistration ZiverurModule;

    // Replaces the libraries every later composition uses. Called from main, before the entry runs.
    static void Use(ModuleLibraries libraries);
    // A copy of the libraries handed in (empty members when none were).
    static ModuleLibraries Current();
};

} // namespace Vantrel::Ziverur
