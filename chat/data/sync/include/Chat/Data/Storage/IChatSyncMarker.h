#pragma once

// Where the local side keeps when its last completed synchronisation pass began, so that a pass after
// a long absence knows it is past the tombstones' horizon, and whose chats it holds: the signed-in
// subject its first pass ran under, so that another account signing in on the same profile does not
// take them into its own workspace.

#include "vt/datetime.h"

#include <optional>
#include <string>

namespace Vantrel::Chat::Storage {

class IChatSyncMarker {
public:
    virtual ~IChatSyncMarker() = default;
    // Absent when no pass ever completed.
    virtual std::optional<vt::DateTime> LastSyncUtc() = 0;
    virtual void MarkSynced(vt::DateTime startedUtc) = 0;
    // Absent until a pass ran under a known subject.
    virtual std::optional<std::string> SyncedSubject() = 0;
    // Kept from then on; a later call does not change it.
    virtual void MarkSubject(const std::string& subject) = 0;
};

} // namespace Vantrel::Chat::Storage
