#pragma once

// ---- The ziverur module's registrations ---------------------------------------------------------------
// The composition registers the module's hosted module and settings contributor beside the module's
// own port clients and services.

#include "Desktop/CompositionContext.h"

#include "vt/services.h"
#include "vt/task.h"

#include <functional>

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

namespace Vantrel::Desktop {

// What the ziverur module reads from the install when it loads; registered only when the app has a
// relay to an install or a data API.
struct ZiverurLoadCheck {
    static constexpr std::string_view FullName = "Vantrel.Ziverur.ZiverurLoadCheck";
    std::function<vt::Task<>(vt::CancellationToken)> Run;
};

// The ziverur hosted module (once per implementation) and its settings contributor; never a
// ZiverurMapTiles service.
vt::ServiceCollection& AddZiverurModule(vt::ServiceCollection& services);
// Hands party editing to the accounting editors; nothing to replace until the module has its own.
vt::ServiceCollection& AddZiverurAccountingEditors(vt::ServiceCollection& services);

} // namespace Vantrel::Desktop
