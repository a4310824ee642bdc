#pragma once

// ---- Stand-in for the ziverur module's registrations ------------------------------------------------
// The ziverur port clients, screens and map pages are their own libraries, built above this one; the
// composition calls these until it is wired to them. They register the least the host relies on.

#include "Vantrel/Ziverur/CompositionContext.h"

#include "vt/services.h"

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

namespace Vantrel::Ziverur::ModuleStubs {

// Registers the map-tile and geometry-tile relay clients over the relay (the ports' own clients come
// with the module). Null relay: ArgumentNullException "relay".
vt::ServiceCollection& AddZiverurClient(vt::ServiceCollection& services,
                                        std::shared_ptr<::Vantrel::Application::Relay::RelayClient> relay);
// The ziverur hosted module (once per implementation) and its settings contributor; never a
// ZiverurMapTiles service.
vt::ServiceCollection& AddZiverurModule(vt::ServiceCollection& services);
// Hands party editing to the accounting editors; nothing to replace until the module has its own.
vt::ServiceCollection& AddZiverurAccountingEditors(vt::ServiceCollection& services);

// The ziverur map's aerial tile set: where its tiles are cached on disk (none without a profile).
struct ZiverurMapTiles {
    static constexpr std::string_view FullName = "Vantrel.Ziverur.ZiverurMapTiles";
    std::optional<std::string> CacheDirectory;
};

// The aerial tiles of the install's tile cache: the profile's "tiles" folder.
std::shared_ptr<ZiverurMapTiles>
AerialTiles(std::shared_ptr<vt::http::HttpClient> http, const std::string& dataDir,
            std::shared_ptr<::Vantrel::Application::Relay::RelayClient> relay,
            std::shared_ptr<vt::ILogger> logger);

} // namespace Vantrel::Ziverur::ModuleStubs
