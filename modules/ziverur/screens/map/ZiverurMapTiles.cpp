/*
 * Sets up the map's aerial tiles from the USGS imagery source at its default endpoints.
 */
#include "Ziverur/Presentation/ZiverurMapTiles.h"

#include "Toolkit/Maps/UsgsImageryTileSource.h"

#include "vt/io.h"

namespace Vantrel::Ziverur::Presentation {

ZiverurMapTiles ZiverurMapTiles::Usgs(std::shared_ptr<vt::http::HttpClient> client,
                                      const std::string& dataDir) {
    ZiverurMapTiles tiles;
    tiles.Aerials = std::make_shared<Maps::UsgsImageryTileSource>(
        std::move(client), std::string(Maps::UsgsImageryTileSource::DefaultEndpoint),
        std::string(Maps::UsgsImageryTileSource::DefaultCacheEndpoint));
    // An empty dataDir leaves CacheDirectory as ZiverurMapTiles initialises it; "/data" puts the
    // cache in the "tiles" folder under it.
    if (!dataDir.empty()) tiles.CacheDirectory = vt::Path::Combine(dataDir, "tiles");
    return tiles;
}

} // namespace Vantrel::Ziverur::Presentation
