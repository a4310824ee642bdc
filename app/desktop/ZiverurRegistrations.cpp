// ---- The ziverur module's registrations: its composed module and its settings contributor ----
#include "Desktop/ZiverurRegistrations.h"

#include "Desktop/HostServiceNames.h"
#include "Desktop/InstallTileCache.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Ziverur/Presentation/ZiverurHostedModule.h"
#include "Ziverur/Presentation/ZiverurSettings.h"

#include "vt/exception.h"
#include "vt/io.h"
#include "vt/text.h"

namespace Vantrel::Desktop {

vt::ServiceCollection& AddZiverurModule(vt::ServiceCollection& services) {
    // The module's own composition; the pages it does not have yet stand in, and the shipping lines
    // page's stand-in still reads the install when the module loads, as that page will.
    services
        .TryAddEnumerable<Vantrel::Application::IHostedModule, Ziverur::Presentation::ZiverurHostedModule>(
            vt::ServiceLifetime::Singleton, [](vt::IServiceProvider& provider) {
                Ziverur::Presentation::StandInLoads standIns;
                if (auto check = provider.GetService<ZiverurLoadCheck>())
                    standIns["Shipping lines"] = check->Run;
                // The map's aerial basemap and its disk tile cache, as the start-up registered them.
                Ziverur::Presentation::MapImagery imagery;
                if (auto tiles = provider.GetService<ZiverurMapTiles>())
                    imagery = {tiles->Aerials, tiles->CacheDirectory};
                return std::make_shared<Ziverur::Presentation::ZiverurHostedModule>(
                    provider.GetService<Ziverur::Application::ZiverurUseCases>(),
                    provider.GetService<FrameDispatcher>(), nullptr, std::move(standIns), std::move(imagery));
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
        vt::ServiceLifetime::Singleton,
        [](vt::IServiceProvider&) { return std::make_shared<Ziverur::Presentation::ZiverurSettings>(); });
    return services;
}

vt::ServiceCollection& AddZiverurAccountingEditors(vt::ServiceCollection& services) {
    return services;
}

} // namespace Vantrel::Desktop
