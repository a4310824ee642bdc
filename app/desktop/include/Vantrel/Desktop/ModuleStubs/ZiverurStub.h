#pragma once

// ---- Stand-in for the ziverur module's registrations ------------------------------------------------
// The ziverur module's screens and map pages are still to come; until then the composition registers
// this hosted module and settings contributor beside the module's own port clients and services.

#include "Vantrel/Desktop/CompositionContext.h"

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

namespace Vantrel::Desktop::ModuleStubs {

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

} // namespace Vantrel::Desktop::ModuleStubs
