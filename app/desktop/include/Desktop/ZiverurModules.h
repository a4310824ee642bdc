#pragma once

// The table that binds module keys to the registration functions that compose them. Each entry calls
// its module's registrations in a fixed order; port clients always get a relay (the offline one when
// none was chosen), the chat module alone gets none then.

#include "Desktop/ZiverurAppManifest.h"

#include <memory>

namespace vt::http {
class HttpClient;
}

namespace Vantrel::Desktop {

class ZiverurModules final {
public:
    ZiverurModules() = delete;

    // "communications": the communications ports' clients only.
    static const ModuleComposition& CommunicationsClient();
    // "monitor": the monitor ports' clients only.
    static const ModuleComposition& MonitorClient();
    // One HTTP client (30-second time-out) shared by the aerial tile caches of every composition.
    static std::shared_ptr<vt::http::HttpClient> TileHttpClient();
    static const ModuleComposition& Ziverur();
    static const ModuleComposition& Accounting();
    static const ModuleComposition& Chat();
    // Composed by the administration app only.
    static const ModuleComposition& Administration();
    static const ModuleComposition& DataFactory();
    // The full monitor and communications modules: clients, hosted module and agent tools.
    static const ModuleComposition& Monitor();
    static const ModuleComposition& Communications();
};

} // namespace Vantrel::Desktop
