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
    ZiverurModuleStub() : PlaceholderModule("ziverur", "Ziverur", IconGlyph::Map) {}
};

class ZiverurSettingsStub final : public PlaceholderSettingsContributor {
public:
    ZiverurSettingsStub() : PlaceholderSettingsContributor("ziverur") {}
};

} // namespace

vt::ServiceCollection& AddZiverurModule(vt::ServiceCollection& services) {
    services.TryAddEnumerable<Vantrel::Application::IHostedModule, ZiverurModuleStub>(
        vt::ServiceLifetime::Singleton,
        [](vt::IServiceProvider&) { return std::make_shared<ZiverurModuleStub>(); });
    services.TryAddEnumerable<Settings::ISettingsContributor, ZiverurSettingsStub>(
        vt::ServiceLifetime::Singleton,
        [](vt::IServiceProvider&) { return std::make_shared<ZiverurSettingsStub>(); });
    return services;
}

vt::ServiceCollection& AddZiverurAccountingEditors(vt::ServiceCollection& services) {
    return services;
}

} // namespace Vantrel::Desktop::ModuleStubs
