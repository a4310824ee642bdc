#pragma once

// The ziverur map's aerial tile set: where its aerial basemap comes from and the folder of the map's
// own disk tile cache; either may be none (the map then draws without aerials, or without a disk cache).

#include "Toolkit/Geography/ITileSource.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vt::http {
class HttpClient;
}

namespace Vantrel::Ziverur::Presentation {

struct ZiverurMapTiles {
    static constexpr std::string_view FullName = "Vantrel.Ziverur.ZiverurMapTiles";
    std::shared_ptr<Maps::ITileSource> Aerials;
    // The disk tile cache's folder; none without a profile folder.
    std::optional<std::string> CacheDirectory;

    // The public aerial imagery over the client; the cache folder is dataDir joined with "tiles".
    static ZiverurMapTiles Usgs(std::shared_ptr<vt::http::HttpClient> client, const std::string& dataDir);
};

} // namespace Vantrel::Ziverur::Presentation
