/*
 * Builds the aerial map tile source for a client, and when a relay is given wraps that source in
 * one backed by the relay's tile store.
 */
#include "Desktop/InstallTileCache.h"

#include "Application/Screens/CachedTileSource.h"
#include "Application/Screens/TileCacheRelay.h"

namespace Vantrel::Desktop {

ZiverurMapTiles InstallTileCache::Aerials(std::shared_ptr<vt::http::HttpClient> client,
                                          const std::string& dataDir,
                                          std::shared_ptr<Application::Relay::RelayClient> relay,
                                          std::shared_ptr<vt::ILogger> logger) {
    auto tiles = ZiverurMapTiles::Usgs(std::move(client), dataDir);
    // Without a relay the plain tiles go back whole; otherwise only the two members assigned below
    // are carried over.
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
