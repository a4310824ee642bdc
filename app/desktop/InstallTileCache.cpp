#include "Desktop/InstallTileCache.h"

#include "Kernel/Application/CachedTileSource.h"
#include "Kernel/Application/TileCacheRelay.h"
#include "Toolkit/Maps/UsgsImageryTileSource.h"

#include "vt/io.h"

namespace Vantrel::Desktop {

ZiverurMapTiles ZiverurMapTiles::Usgs(std::shared_ptr<vt::http::HttpClient> client,
                                      const std::string& dataDir) {
    ZiverurMapTiles tiles;
    tiles.Aerials = std::make_shared<Maps::UsgsImageryTileSource>(
        std::move(client), std::string(Maps::UsgsImageryTileSource::DefaultEndpoint),
        std::string(Maps::UsgsImageryTileSource::DefaultCacheEndpoint));
    if (!dataDir.empty()) tiles.CacheDirectory = vt::Path::Combine(dataDir, "tiles");
    return tiles;
}

ZiverurMapTiles InstallTileCache::Aerials(std::shared_ptr<vt::http::HttpClient> client,
                                          const std::string& dataDir,
                                          std::shared_ptr<Application::Relay::RelayClient> relay,
                                          std::shared_ptr<vt::ILogger> logger) {
    auto tiles = ZiverurMapTiles::Usgs(std::move(client), dataDir);
    if (!relay) return tiles;
    ZiverurMapTiles cached;
    cached.Aerials = std::make_shared<Vantrel::Application::CachedTileSource>(
        tiles.Aerials,
        std::make_shared<Vantrel::Application::TileCacheRelay::RelayTileStore>(std::move(relay)),
        std::move(logger));
    cached.CacheDirectory = tiles.CacheDirectory;
    return cached;
}

} // namespace Vantrel::Desktop
