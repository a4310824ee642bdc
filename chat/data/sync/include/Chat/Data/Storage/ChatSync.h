#pragma once

// One synchronisation pass between two chat stores, a local and a remote one, seen only through
// IChatStore: tombstones travel both ways, a tombstone at least as new as a record deletes it, and
// otherwise the later UpdatedUtc wins and the whole record is copied; equal times move nothing.
// Sessions, the settings, projects, agents, runners and workflows take part, deletions included;
// schedules and runs, which the store never deletes, are copied the same way, so the runs and schedules
// an account keeps at the remote side reach every computer it signs in on. Tombstones older than 30
// days are purged from both sides at the end.
//
// A client away longer than that would find the tombstones of what others deleted meanwhile already
// purged, and would push its old copies back. Given the time of its last completed pass, a pass that
// starts past that horizon first takes the remote side's word: a local record the remote side no longer
// has and that has not changed since the last pass is deleted here rather than pushed.

#include "Chat/Data/Storage/IChatStore.h"

#include "vt/cancellation.h"
#include "vt/datetime.h"
#include "vt/exception.h"
#include "vt/record.h"
#include "vt/task.h"
#include "vt/timespan.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace Vantrel::Chat::Storage {

struct ChatSyncResult {
    // Sessions copied from the local store to the remote one.
    int32_t Pushed = 0;
    // Sessions copied from the remote store to the local one.
    int32_t Pulled = 0;
    bool SettingsMoved = false;
    // Projects, agents, runners and workflows copied, both directions together.
    int32_t ProjectsMoved = 0;
    // Records of any kind deleted on either side because of a tombstone.
    int32_t Tombstoned = 0;
    // Schedules and runs copied, both directions together.
    int32_t RunsMoved = 0;

    bool ChangedAnything() const {
        return Pushed > 0 || Pulled > 0 || SettingsMoved || ProjectsMoved > 0 || Tombstoned > 0 || RunsMoved > 0;
    }
};
VT_RECORD(ChatSyncResult, "Vantrel.Chat.Storage.ChatSyncResult",
          (Pushed, Pulled, SettingsMoved, ProjectsMoved, Tombstoned, RunsMoved), (ChangedAnything))

// Two records of one kind with one id on one side (or two tombstones of one key): the pass cannot tell
// which is meant and stops before it changes anything of that kind. The message names the side, the
// kind and the id, so the user can remove one copy.
class ChatSyncConflictException : public vt::InvalidOperationException {
public:
    static constexpr std::string_view FullName = "Vantrel.Chat.Storage.ChatSyncConflictException";
    using vt::InvalidOperationException::InvalidOperationException;
    std::string_view TypeFullName() const override { return FullName; }
};

class ChatSync final {
public:
    ChatSync() = delete;

    // How long tombstones are kept.
    static vt::TimeSpan Horizon() { return vt::TimeSpan::FromDays(30); }

    // One pass; the first failing store call ends it with that failure (what it did before stays).
    // `now` (the clock's UTC time when absent) gives the purge cut-off; `lastSyncUtc` is when the local
    // side's last completed pass began, absent when it never completed one.
    static vt::Task<ChatSyncResult> SyncAsync(IChatStore& local, IChatStore& remote,
                                              vt::CancellationToken cancellation = {},
                                              std::optional<vt::DateTime> now = std::nullopt,
                                              std::optional<vt::DateTime> lastSyncUtc = std::nullopt);
};

} // namespace Vantrel::Chat::Storage
