// ---- Stand-in for the ziverur module's registrations (see ModuleStubs/ZiverurStub.h) ----------------
#include "Vantrel/Ziverur/ModuleStubs/ZiverurStub.h"

#include "Vantrel/Application/GeometryTilesRelayClient.h"
#include "Vantrel/Application/MapTilesRelayClient.h"
#include "Vantrel/Ziverur/HostServiceNames.h"
#include "Vantrel/Ziverur/ModuleStubs/PlaceholderModule.h"

#include "vt/exception.h"
#include "vt/io.h"
#include "vt/text.h"

VT_TYPE_NAME(Vantrel::Application::IGeometryTiles)
VT_TYPE_NAME(Vantrel::Application::IMapTiles)

namespace Vantrel::Ziverur::ModuleStubs {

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

vt::ServiceCollection& AddZiverurClient(vt::ServiceCollection& services,
                                        std::shared_ptr<Application::Relay::RelayClient> relay) {
    vt::ArgumentException::ThrowIfNull(relay, "relay");
    services.AddSingleton<Application::IGeometryTiles>(
        std::make_shared<Application::GeometryTilesRelayClient>(relay));
    services.AddSingleton<Application::IMapTiles>(std::make_shared<Application::MapTilesRelayClient>(relay));
    return services;
}

vt::ServiceCollection& AddZiverurModule(vt::ServiceCollection& services) {
    services.TryAddEnumerable<IHostedModule, ZiverurModuleStub>(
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

} // namespace Vantrel::Ziverur::ModuleStubs
