// ---- The ziverur module's registrations: its composed module and its settings contributor ----
#include "Desktop/ZiverurRegistrations.h"

#include "Accounting/Application/IOrganizationCommands.h"
#include "Accounting/Presentation/AccountingContracts.h"
#include "Desktop/AccountingPartyEditorsAdapter.h"
#include "Desktop/HostServiceNames.h"
#include "Desktop/InstallTileCache.h"
#include "Markup/ControlRegistry.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Ziverur/Presentation/PageHelpers.h"
#include "Ziverur/Presentation/ZiverurHostedModule.h"
#include "Ziverur/Presentation/ZiverurSettings.h"

#include "vt/exception.h"
#include "vt/io.h"
#include "vt/text.h"

namespace Vantrel::Desktop {

vt::ServiceCollection& AddCarriedContracts(vt::ServiceCollection& services, std::string folder) {
    using Markup::CarriedContracts;
    // The container keeps its services as they are asked for; a source has nothing to change in it.
    services.AddKeyedSingleton<CarriedContracts>(
        std::string(Ziverur::Presentation::ZiverurContracts::ServiceKey),
        [folder](vt::IServiceProvider& provider) {
            return std::const_pointer_cast<CarriedContracts>(Ziverur::Presentation::ZiverurContracts::Over(
                provider.GetRequiredService<Markup::ControlRegistry>(), folder));
        });
    services.AddKeyedSingleton<CarriedContracts>(
        std::string(Accounting::Presentation::AccountingContracts::ServiceKey),
        [folder](vt::IServiceProvider& provider) {
            return std::const_pointer_cast<CarriedContracts>(
                Accounting::Presentation::AccountingContracts::Over(
                    provider.GetRequiredService<Markup::ControlRegistry>(), folder));
        });
    return services;
}

vt::ServiceCollection& AddZiverurModule(vt::ServiceCollection& services) {
    // Organisations and contacts are edited by accounting; until its editors are put in place the
    // module refuses to open them.
    services.TryAddSingleton<Ziverur::Presentation::IPartyEditors>([](vt::IServiceProvider&) {
        return std::static_pointer_cast<Ziverur::Presentation::IPartyEditors>(
            std::make_shared<Ziverur::Presentation::NoPartyEditors>());
    });
    // The module's own composition over its ports, the map's tiles and the party editors registered here.
    services
        .TryAddEnumerable<Vantrel::Application::IHostedModule, Ziverur::Presentation::ZiverurHostedModule>(
            vt::ServiceLifetime::Singleton, [](vt::IServiceProvider& provider) {
                // The map's aerial basemap and its disk tile cache, as the start-up registered them.
                Ziverur::Presentation::ZiverurMapTiles mapTiles;
                if (auto tiles = provider.GetService<ZiverurMapTiles>()) mapTiles = *tiles;
                // Without the module's ports the bundle is the empty one, carrying the app's registry
                // and contracts.
                auto useCases = provider.GetService<Ziverur::Presentation::ZiverurUseCases>();
                if (!useCases) {
                    useCases = std::make_shared<Ziverur::Presentation::ZiverurUseCases>();
                    useCases->Controls = provider.GetRequiredService<Markup::ControlRegistry>();
                    useCases->Contracts = provider.GetRequiredKeyedService<Markup::CarriedContracts>(
                        Ziverur::Presentation::ZiverurContracts::ServiceKey);
                }
                return std::make_shared<Ziverur::Presentation::ZiverurHostedModule>(
                    std::move(useCases), provider.GetService<FrameDispatcher>(),
                    provider.GetService<Ziverur::Presentation::IPartyEditors>(), std::move(mapTiles));
            });
    // The module under its own type too: the one ziverur module among the hosted modules, so both
    // names give the same instance.
    services.TryAddSingleton<Ziverur::Presentation::ZiverurHostedModule>([](vt::IServiceProvider& provider) {
        std::shared_ptr<Ziverur::Presentation::ZiverurHostedModule> found;
        for (const auto& module : provider.GetServices<Vantrel::Application::IHostedModule>())
            if (auto ziverur =
                    std::dynamic_pointer_cast<Ziverur::Presentation::ZiverurHostedModule>(module)) {
                if (found) throw vt::InvalidOperationException("More than one ziverur module is registered.");
                found = std::move(ziverur);
            }
        if (!found) throw vt::InvalidOperationException("No ziverur module is registered.");
        return found;
    });
    services.TryAddEnumerable<Settings::ISettingsContributor, Ziverur::Presentation::ZiverurSettings>(
        vt::ServiceLifetime::Singleton, [](vt::IServiceProvider& provider) {
            return std::make_shared<Ziverur::Presentation::ZiverurSettings>(
                provider.GetRequiredKeyedService<Markup::CarriedContracts>(
                    Ziverur::Presentation::ZiverurContracts::ServiceKey));
        });
    return services;
}

vt::ServiceCollection& AddZiverurAccountingEditors(vt::ServiceCollection& services) {
    services.RemoveAll<Ziverur::Presentation::IPartyEditors>();
    services.AddSingleton<Ziverur::Presentation::IPartyEditors>([](vt::IServiceProvider& provider) {
        // Asking for the accounting editors is the promise that accounting is composed: its services
        // missing fail here, when the ziverur module is built, with the container's sentence. A host
        // without accounting does not call this and keeps the refusing default.
        return std::static_pointer_cast<Ziverur::Presentation::IPartyEditors>(
            std::make_shared<AccountingPartyEditorsAdapter>(
                Accounting::Presentation::AccountingPartyEditors::Resolve(
                    &provider, provider.GetService<FrameDispatcher>())));
    });
    return services;
}

} // namespace Vantrel::Desktop
