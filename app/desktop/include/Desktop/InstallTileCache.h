#pragma once

// The ziverur map's aerial tile set: the public aerial imagery, behind the install's tile store when
// the app has a relay, and the folder of the map's own disk tile cache.

#include "Ziverur/Presentation/ZiverurMapTiles.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vt {
class ILogger;
}
namespace vt::http {
class HttpClient;
}
namespace Vantrel::Application::Relay {
class RelayClient;
}

namespace Vantrel::Desktop {

// The map's tile set is the ziverur module's record; the host only decides where its aerials come from.
using ZiverurMapTiles = Ziverur::Presentation::ZiverurMapTiles;

class InstallTileCache final {
public:
    InstallTileCache() = delete;

    // Without a relay, the plain aerial tile set; with one, the same set whose aerials read and keep
    // tiles in the install's store first.
    static ZiverurMapTiles Aerials(std::shared_ptr<vt::http::HttpClient> client, const std::string& dataDir,
                                   std::shared_ptr<::Vantrel::Application::Relay::RelayClient> relay,
                                   std::shared_ptr<vt::ILogger> logger = nullptr);
};

} // namespace Vantrel::Desktop
