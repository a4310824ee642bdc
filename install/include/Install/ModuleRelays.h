#pragma once

// The relays of the modules whose side of the relay is their ports and the install's store alone.

#include "Install/BoundedServer.h"
#include "Install/KeptTiles.h"
#include "Install/ModuleRelay.h"
#include "Install/TileWork.h"

namespace Vantrel::Install {

// The communications ports: the channels and their switch, the messages the modules send with each
// one's delivery attempts and resends, the per-module report of a period and the sending settings.
// Nothing leaves the machine: a dispatched message is queued on its channel and stays there.
class CommunicationsRelay final : public ModuleRelay {
public:
    explicit CommunicationsRelay(InstallStore& store, Clock clock = &vt::DateTimeOffset::UtcNow);
};

// The monitor ports: the faults the programs report, grouped by fingerprint, their acknowledged and
// resolved marks, and how long they are kept (swept at most once an hour).
class MonitorRelay final : public ModuleRelay {
public:
    // Each fault reported is cut to a fault's bounds, and the occurrences kept are held to the limits'
    // FaultBytesPerUser and FaultBytesInAll, the oldest going first.
    explicit MonitorRelay(InstallStore& store, Clock clock = &vt::DateTimeOffset::UtcNow, const RequestLimits& limits = {});
};

// The chat store port: each user's chat sessions, projects, agents, workflows and their runs, kept
// under that user, all of one user's together within the limits' ChatBytesPerUser.
class ChatRelay final : public ModuleRelay {
public:
    explicit ChatRelay(InstallStore& store, const RequestLimits& limits = {});
};

// The tile store (module "carrowen", port "ITileStore"): the map tiles the install's users fetched,
// keyed by the tile key, their bytes in Base64, each user's kept for that user alone. A local install
// answers no imagery service, so its aerial tiles are drawn here instead, the same for every user, and
// a put under an aerial key is refused. Only a whole PNG or JPEG image is kept, and what is kept is a
// cache within the bounds (KeptTiles): past them the oldest tiles put go first, and the install's log
// says so. The drawing and the checking of tiles take the places of `work` (none: TileWork's for this
// machine); a tile past them is refused at once.
class TileStoreRelay final : public ModuleRelay {
public:
    explicit TileStoreRelay(InstallStore& store, KeptTiles::Bounds bounds = {}, std::shared_ptr<TileWork> work = nullptr);
};

} // namespace Vantrel::Install
