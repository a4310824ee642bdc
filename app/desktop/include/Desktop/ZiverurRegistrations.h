#pragma once

// ---- The ziverur module's registrations ---------------------------------------------------------------
// The composition registers the module's hosted module and settings contributor beside the module's
// own port clients and services.

#include "Desktop/CompositionContext.h"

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

namespace Vantrel::Desktop {

// The program's carried contracts: one source for each module that carries them (ziverur, accounting),
// read below `folder` (the program's own) and carrying the app's control registry, registered under the
// module's key. The modules take theirs from here; none reads a folder of its own.
vt::ServiceCollection& AddCarriedContracts(vt::ServiceCollection& services, std::string folder);
// The ziverur hosted module (once per implementation) and its settings contributor over the program's
// ziverur contracts; never a ZiverurMapTiles service.
vt::ServiceCollection& AddZiverurModule(vt::ServiceCollection& services);
// Hands party editing to the accounting editors; nothing to replace until the module has its own.
vt::ServiceCollection& AddZiverurAccountingEditors(vt::ServiceCollection& services);

} // namespace Vantrel::Desktop
