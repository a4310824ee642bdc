// ---- The ziverur module's registrations: its composed module and its settings contributor ----
#include "Desktop/ZiverurRegistrations.h"

#include "Desktop/HostServiceNames.h"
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
    services.TryAddEnumerable<Vantrel::Application::IHostedModule, Ziverur::Presentation::ZiverurHostedModule>(
        vt::ServiceLifetime::Singleton, [](vt::IServiceProvider& provider) {
            Ziverur::Presentation::StandInLoads standIns;
            if (auto check = provider.GetService<ZiverurLoadCheck>()) standIns["Shipping lines"] = check->Run;
            return std::make_shared<Ziverur::Presentation::ZiverurHostedModule>(
                provider.GetService<Ziverur::Application::ZiverurUseCases>(), provider.GetService<FrameDispatcher>(),
                nullptr, std::move(standIns));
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
