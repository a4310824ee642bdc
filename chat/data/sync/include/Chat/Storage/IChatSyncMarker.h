#pragma once

// Where the local side keeps when its last completed synchronisation pass began, so that a pass after
// a long absence knows it is past the tombstones' horizon.

#include "vt/datetime.h"

#include <optional>

namespace Vantrel::Chat::Storage {

class IChatSyncMarker {
public:
    virtual ~IChatSyncMarker() = default;
    // Absent when no pass ever completed.
    virtual std::optional<vt::DateTime> LastSyncUtc() = 0;
    virtual void MarkSynced(vt::DateTime startedUtc) = 0;
};

} // namespace Vantrel::Chat::Storage
