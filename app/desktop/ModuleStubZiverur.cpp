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

std::shared_ptr<ZiverurMapTiles> AerialTiles(std::shared_ptr<vt::http::HttpClient>,
                                             const std::string& dataDir,
                                             std::shared_ptr<Application::Relay::RelayClient>,
                                             std::shared_ptr<vt::ILogger>) {
    auto tiles = std::make_shared<ZiverurMapTiles>();
    if (!vt::text::IsNullOrWhiteSpace(dataDir)) tiles->CacheDirectory = vt::Path::Combine(dataDir, "tiles");
    return tiles;
}

} // namespace Vantrel::Desktop::ModuleStubs
