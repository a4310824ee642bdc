#include "Ziverur/Presentation/ZiverurModuleRegistration.h"

#include "Ziverur/Application/SettingsPostingLedger.h"
#include "Ziverur/Application/ZiverurServiceNames.h"
#include "Ziverur/Presentation/ZiverurUseCases.h"

#include <memory>

namespace Vantrel::Ziverur::Presentation {

using namespace Vantrel::Ziverur::Application;

vt::ServiceCollection& ZiverurModuleRegistration::AddZiverurModule(vt::ServiceCollection& services) {
    // The bundle is made on first request rather than here, so that it sees every registration made
    // after this one (the accounting editors, a host's own ports).
    services.TryAddSingleton<ZiverurUseCases>([](vt::IServiceProvider& provider) {
        return std::make_shared<ZiverurUseCases>(ZiverurUseCases::FromServices(provider));
    });
    services.TryAddSingleton<YardSelection>(
        [](vt::IServiceProvider&) { return std::make_shared<YardSelection>(); });
    services.TryAddSingleton<IPostingLedger>(
        [](vt::IServiceProvider& provider) -> std::shared_ptr<IPostingLedger> {
            return std::make_shared<SettingsPostingLedger>(
                provider.GetService<Vantrel::Settings::SettingsStore>());
        });
    return services;
}

} // namespace Vantrel::Ziverur::Presentation
