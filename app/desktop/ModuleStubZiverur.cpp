// ---- Stand-in for the ziverur module's registrations (see ModuleStubs/ZiverurStub.h) ----------------
#include "Vantrel/Desktop/ModuleStubs/ZiverurStub.h"

#include "Vantrel/Desktop/HostServiceNames.h"
#include "Vantrel/Desktop/ModuleStubs/PlaceholderModule.h"

#include "vt/exception.h"
#include "vt/io.h"
#include "vt/text.h"

namespace Vantrel::Desktop::ModuleStubs {

namespace {

class ZiverurModuleStub final : public PlaceholderModule {
public:
    explicit ZiverurModuleStub(std::shared_ptr<ZiverurLoadCheck> check)
        : PlaceholderModule("ziverur", "Ziverur", IconGlyph::Map), m_check(std::move(check)) {}

    // The module's first read of the install, so an install that cannot serve the environment is
    // explained as the real module's screens will meet it.
    vt::Task<> LoadAsync(vt::CancellationToken cancellation) override {
        co_await PlaceholderModule::LoadAsync(cancellation);
        if (m_check) co_await m_check->Run(cancellation);
    }

private:
    std::shared_ptr<ZiverurLoadCheck> m_check;
};

class ZiverurSettingsStub final : public PlaceholderSettingsContributor {
public:
    ZiverurSettingsStub() : PlaceholderSettingsContributor("ziverur") {}
};

} // namespace

vt::ServiceCollection& AddZiverurModule(vt::ServiceCollection& services) {
    services.TryAddEnumerable<Vantrel::Application::IHostedModule, ZiverurModuleStub>(
        vt::ServiceLifetime::Singleton, [](vt::IServiceProvider& provider) {
            return std::make_shared<ZiverurModuleStub>(provider.GetService<ZiverurLoadCheck>());
        });
    services.TryAddEnumerable<Settings::ISettingsContributor, ZiverurSettingsStub>(
        vt::ServiceLifetime::Singleton,
        [](vt::IServiceProvider&) { return std::make_shared<ZiverurSettingsStub>(); });
    return services;
}

vt::ServiceCollection& AddZiverurAccountingEditors(vt::ServiceCollection& services) {
    return services;
}

} // namespace Vantrel::Desktop::ModuleStubs
