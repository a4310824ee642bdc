/*
 * Reconciles two chat stores so that, per record, the copy with the later UpdatedUtc wins and
 * deletions reach both sides. Tombstones are merged first, and the resulting map of deletion times
 * then decides, for sessions and the other deletable kinds, whether a copy is deleted, copied
 * across or left. Each step lists both sides once and works from those lists, so what it writes
 * itself is not looked at again. Old tombstones are purged last, after they have been applied.
 */
#include "Chat/Data/Storage/ChatSync.h"

#include "vt/exception.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace Vantrel::Chat::Storage {

namespace {

using Deletions = std::map<std::string, int64_t, std::less<>>;

// Tallies for one kind with both directions added together, unlike SessionCounts, which keeps up
// and down apart.
struct Moved {
    int32_t Copied = 0;
    int32_t Deleted = 0;
};

// What the pass knows about the local side's last completed pass.
struct Staleness {
    // Means that the last pass lies further back than the horizon, so tombstones made since may
    // already have been purged and absence has to stand in for them.
    bool Stale = false;
    int64_t LastSyncTicks = 0;
    // A local record the remote side lacks, unchanged since a pass that began past the horizon, was
    // deleted there while this side was away.
    bool DeletedWhileAway(bool remoteHasIt, int64_t updatedTicks) const {
        // With LastSyncTicks at 500, a record stamped 500 that the remote lacks is deleted here,
        // while one stamped 501 was edited since and is copied up instead.
        return Stale && !remoteHasIt && updatedTicks <= LastSyncTicks;
    }
};

// Two items of one id make the pass's rule ambiguous: the pass stops and names them, so the user can
// remove one copy (a file copied by hand into the cache folder, say).
template <class T, class Key>
std::map<std::string, const T*, std::less<>> Index(const vt::ReadOnlyList<T>& items, std::string_view kind,
                                                   std::string_view side, Key key) {
    // Holds pointers into items, so the list has to outlive the index; callers keep both in the
    // same coroutine frame.
    std::map<std::string, const T*, std::less<>> index;
    for (const auto& item : items) {
        auto [at, added] = index.emplace(key(item), &item);
        // emplace leaves the earlier entry in place, so at->first is the id both records share.
        if (!added)
            throw ChatSyncConflictException("The " + std::string(side) + " chat store holds two " +
                                            std::string(kind) + " records with the id '" + at->first +
                                            "'; remove one of them so that synchronisation can go on.");
    }
    return index;
}

// A copy goes when a tombstone is at least as new as it, unless the other side holds a copy newer than
// the tombstone: that edit came after the deletion and wins, and is copied over this one. Deleting this
// copy first would have the store record a tombstone of its own, dated now, which the next pass would
// hold against the edit that won.
bool Tombstoned(const Deletions& deletions, std::string_view kind, const std::string& id,
                int64_t updatedTicks, std::optional<int64_t> otherUpdatedTicks) {
    // The lookup finds a deletion only if ChatTombstone::Key() has this same "kind:id" form.
    const auto found = deletions.find(std::string(kind) + ":" + id);
    if (found == deletions.end() || found->second < updatedTicks) return false;
    // With a deletion at 100 and this copy at 90, another copy at 120 spares this one, which is
    // then overwritten by the newer; another copy at 100 or earlier, or none, lets this one go.
    return !otherUpdatedTicks || *otherUpdatedTicks <= found->second;
}

// Gives nothing when the other side lacks the id, which Tombstoned reads as no competing edit.
template <class Index> std::optional<int64_t> UpdatedIn(const Index& index, const std::string& id) {
    const auto found = index.find(id);
    if (found == index.end()) return std::nullopt;
    return found->second->UpdatedUtc.Ticks();
}

// Builds the union of both tombstone lists, the later deletion winning for each key, and brings
// each side up to it. The marks are stored before any record is deleted, so a pass broken off
// later still leaves the deletions known to both sides.
vt::Task<Deletions> MergeTombstonesAsync(IChatStore& local, IChatStore& remote,
                                         vt::CancellationToken cancellation) {
    const auto localList = co_await local.ListTombstonesAsync(cancellation);
    const auto remoteList = co_await remote.ListTombstonesAsync(cancellation);
    const auto key = [](const ChatTombstone& t) { return t.Key(); };
    const auto localIndex = Index(localList, "tombstone", "local", key);
    const auto remoteIndex = Index(remoteList, "tombstone", "remote", key);
    // The merged list keeps the local order, then the keys only the remote side had, in its order.
    std::vector<ChatTombstone> merged;
    // Maps keys to positions rather than pointers, since merged may reallocate as it grows.
    std::map<std::string, size_t, std::less<>> at;
    for (const auto& t : localList) {
        at.emplace(t.Key(), merged.size());
        merged.push_back(t);
    }
    for (const auto& t : remoteList) {
        auto found = at.find(t.Key());
        if (found == at.end()) {
            at.emplace(t.Key(), merged.size());
            merged.push_back(t);
        } else if (t.DeletedUtc.Ticks() > merged[found->second].DeletedUtc.Ticks()) {
            merged[found->second] = t;
        }
    }
    Deletions deletions;
    for (const auto& t : merged) {
        const auto mine = localIndex.find(t.Key());
        // Writes only where a side lacks the key or holds an earlier time. With local at 100 and
        // remote at 150, the merged entry is 150, local is saved and remote is left alone; equal
        // times cause no write.
        if (mine == localIndex.end() || mine->second->DeletedUtc.Ticks() < t.DeletedUtc.Ticks())
            co_await local.SaveTombstoneAsync(t, cancellation);
        const auto theirs = remoteIndex.find(t.Key());
        if (theirs == remoteIndex.end() || theirs->second->DeletedUtc.Ticks() < t.DeletedUtc.Ticks())
            co_await remote.SaveTombstoneAsync(t, cancellation);
        deletions.emplace(t.Key(), t.DeletedUtc.Ticks());
    }
    co_return deletions;
}

// Deleted counts copies, not sessions: one removed on both sides adds two.
struct SessionCounts {
    int32_t Pushed = 0;
    int32_t Pulled = 0;
    int32_t Deleted = 0;
};

// Compares headers and loads a full session only when it has to be copied. The first loop deletes
// or pushes local sessions, the second deletes or pulls remote ones, both against the lists taken
// at the start, so a session pushed by the first is not met again in the second.
vt::Task<SessionCounts> SyncSessionsAsync(IChatStore& local, IChatStore& remote, const Deletions& deletions,
                                          Staleness staleness, vt::CancellationToken cancellation) {
    cancellation.ThrowIfCancellationRequested();
    const auto localList = co_await local.ListSessionsAsync(cancellation);
    const auto remoteList = co_await remote.ListSessionsAsync(cancellation);
    const auto id = [](const ChatSessionHeader& h) { return h.Id; };
    const auto localIndex = Index(localList, "session", "local", id);
    const auto remoteIndex = Index(remoteList, "session", "remote", id);
    SessionCounts counts;
    for (const auto& header : localList) {
        const auto ticks = header.UpdatedUtc.Ticks();
        const auto theirs = remoteIndex.find(header.Id);
        // The staleness test is made for local copies only, because the remembered last pass is
        // the local side's. A session only the remote has is pulled unless a tombstone covers it.
        if (Tombstoned(deletions, "session", header.Id, ticks, UpdatedIn(remoteIndex, header.Id)) ||
            staleness.DeletedWhileAway(theirs != remoteIndex.end(), ticks)) {
            co_await local.DeleteSessionAsync(header.Id, cancellation);
            ++counts.Deleted;
            continue;
        }
        // Equal stamps count as the same version, so neither loop copies them.
        if (theirs != remoteIndex.end() && ticks <= theirs->second->UpdatedUtc.Ticks()) continue;
        auto session = co_await local.LoadSessionAsync(header.Id, cancellation);
        // The session may have gone, or become unreadable, since it was listed; it is skipped and
        // not counted.
        if (!session) continue;
        co_await remote.SaveSessionAsync(std::move(*session), cancellation);
        ++counts.Pushed;
    }
    for (const auto& header : remoteList) {
        const auto ticks = header.UpdatedUtc.Ticks();
        if (Tombstoned(deletions, "session", header.Id, ticks, UpdatedIn(localIndex, header.Id))) {
            co_await remote.DeleteSessionAsync(header.Id, cancellation);
            ++counts.Deleted;
            continue;
        }
        const auto mine = localIndex.find(header.Id);
        if (mine != localIndex.end() && mine->second->UpdatedUtc.Ticks() >= ticks) continue;
        auto session = co_await remote.LoadSessionAsync(header.Id, cancellation);
        if (!session) continue;
        co_await local.SaveSessionAsync(std::move(*session), cancellation);
        ++counts.Pulled;
    }
    co_return counts;
}

// Settings are a single record without tombstones: the later copy replaces the earlier, and a side
// with none receives the other's. Equal stamps move nothing and give false.
vt::Task<bool> SyncSettingsAsync(IChatStore& local, IChatStore& remote, vt::CancellationToken cancellation) {
    auto mine = co_await local.LoadSettingsAsync(cancellation);
    auto theirs = co_await remote.LoadSettingsAsync(cancellation);
    if (!mine && !theirs) co_return false;
    if (mine && (!theirs || theirs->UpdatedUtc.Ticks() < mine->UpdatedUtc.Ticks())) {
        co_await remote.SaveSettingsAsync(std::move(*mine), cancellation);
        co_return true;
    }
    if (theirs && (!mine || mine->UpdatedUtc.Ticks() < theirs->UpdatedUtc.Ticks())) {
        co_await local.SaveSettingsAsync(std::move(*theirs), cancellation);
        co_return true;
    }
    co_return false;
}

// One kind of whole record (projects, agents, runners, workflows): listed, saved and deleted alike.
// Schedules and runs are never deleted through the store: they have no delete, so they are only
// copied, the later copy over the earlier one.
template <class T> struct KindOps {
    // Serves as the prefix of the tombstone key too, so it has to match the kind the stores write
    // in their tombstones.
    std::string_view Kind;
    // Calls through these pointers still dispatch to the store's override, but default arguments
    // do not apply, so the token is always passed explicitly.
    vt::Task<vt::ReadOnlyList<T>> (IChatStore::*List)(vt::CancellationToken);
    vt::Task<> (IChatStore::*Save)(T, vt::CancellationToken);
    // Left null for a kind that is only copied; SyncKindAsync then ignores both tombstones and
    // staleness.
    vt::Task<> (IChatStore::*Delete)(std::string, vt::CancellationToken) = nullptr;
};

// Follows the same rules as the sessions, but the lists already hold whole records, so nothing is
// loaded before a save.
template <class T>
vt::Task<Moved> SyncKindAsync(IChatStore& local, IChatStore& remote, const Deletions& deletions,
                              Staleness staleness, KindOps<T> ops, vt::CancellationToken cancellation) {
    cancellation.ThrowIfCancellationRequested();
    const auto localList = co_await (local.*ops.List)(cancellation);
    const auto remoteList = co_await (remote.*ops.List)(cancellation);
    const auto id = [](const T& record) { return record.Id; };
    const auto localIndex = Index(localList, ops.Kind, "local", id);
    const auto remoteIndex = Index(remoteList, ops.Kind, "remote", id);
    Moved moved;
    // Without a delete, a record missing on one side is simply copied there, however old it is.
    const bool deletes = ops.Delete != nullptr;
    for (const auto& record : localList) {
        const auto ticks = record.UpdatedUtc.Ticks();
        const auto theirs = remoteIndex.find(record.Id);
        if (deletes && (Tombstoned(deletions, ops.Kind, record.Id, ticks, UpdatedIn(remoteIndex, record.Id)) ||
                        staleness.DeletedWhileAway(theirs != remoteIndex.end(), ticks))) {
            co_await (local.*ops.Delete)(record.Id, cancellation);
            ++moved.Deleted;
        } else if (theirs == remoteIndex.end() || theirs->second->UpdatedUtc.Ticks() < ticks) {
            co_await (remote.*ops.Save)(record, cancellation);
            ++moved.Copied;
        }
    }
    for (const auto& record : remoteList) {
        const auto ticks = record.UpdatedUtc.Ticks();
        const auto mine = localIndex.find(record.Id);
        if (deletes && Tombstoned(deletions, ops.Kind, record.Id, ticks, UpdatedIn(localIndex, record.Id))) {
            co_await (remote.*ops.Delete)(record.Id, cancellation);
            ++moved.Deleted;
        } else if (mine == localIndex.end() || mine->second->UpdatedUtc.Ticks() < ticks) {
            co_await (local.*ops.Save)(record, cancellation);
            ++moved.Copied;
        }
    }
    co_return moved;
}

} // namespace

// Both stores are held by reference across suspensions and have to outlive the task. An exception
// from any step ends the pass at once, leaving in place what was already written.
vt::Task<ChatSyncResult> ChatSync::SyncAsync(IChatStore& local, IChatStore& remote,
                                             vt::CancellationToken cancellation,
                                             std::optional<vt::DateTime> now,
                                             std::optional<vt::DateTime> lastSyncUtc) {
    // Taken once, so the staleness test and the purge cut-off measure from the same moment.
    const vt::DateTime clock = now ? *now : vt::DateTime::UtcNow();
    Staleness staleness;
    // Without a remembered pass nothing is stale, so a first synchronisation never deletes a
    // record merely because the remote lacks it. A pass exactly one horizon ago is not stale
    // either.
    if (lastSyncUtc && clock - *lastSyncUtc > Horizon()) staleness = {true, lastSyncUtc->Ticks()};

    const auto deletions = co_await MergeTombstonesAsync(local, remote, cancellation);
    const auto sessions = co_await SyncSessionsAsync(local, remote, deletions, staleness, cancellation);
    // Tombstoned starts with the sessions' deletions; those of the other kinds are added below.
    ChatSyncResult result{
        .Pushed = sessions.Pushed, .Pulled = sessions.Pulled, .Tombstoned = sessions.Deleted};
    result.SettingsMoved = co_await SyncSettingsAsync(local, remote, cancellation);

    const auto projects = co_await SyncKindAsync<ChatProjectData>(local, remote, deletions, staleness,
                                                                  {"project", &IChatStore::ListProjectsAsync,
                                                                   &IChatStore::SaveProjectAsync,
                                                                   &IChatStore::DeleteProjectAsync},
                                                                  cancellation);
    const auto agents = co_await SyncKindAsync<ChatAgentData>(
        local, remote, deletions, staleness,
        {"agent", &IChatStore::ListAgentsAsync, &IChatStore::SaveAgentAsync, &IChatStore::DeleteAgentAsync},
        cancellation);
    const auto runners =
        co_await SyncKindAsync<RunnerData>(local, remote, deletions, staleness,
                                           {"runner", &IChatStore::ListRunnersAsync,
                                            &IChatStore::SaveRunnerAsync, &IChatStore::DeleteRunnerAsync},
                                           cancellation);
    const auto workflows = co_await SyncKindAsync<WorkflowData>(local, remote, deletions, staleness,
                                                                {"workflow", &IChatStore::ListWorkflowsAsync,
                                                                 &IChatStore::SaveWorkflowAsync,
                                                                 &IChatStore::DeleteWorkflowAsync},
                                                                cancellation);
    // ProjectsMoved sums the copies of all four deletable kinds, in both directions, not those of
    // projects alone.
    for (const auto& kind : {projects, agents, runners, workflows}) {
        result.ProjectsMoved += kind.Copied;
        result.Tombstoned += kind.Deleted;
    }
    const auto schedules = co_await SyncKindAsync<ChatScheduleData>(
        local, remote, deletions, staleness,
        {"schedule", &IChatStore::ListSchedulesAsync, &IChatStore::SaveScheduleAsync}, cancellation);
    const auto runs = co_await SyncKindAsync<AgentRunData>(
        local, remote, deletions, staleness, {"run", &IChatStore::ListRunsAsync, &IChatStore::SaveRunAsync},
        cancellation);
    // Schedules and runs share one figure. Their Deleted stays zero, as neither has a delete, so
    // nothing is added to Tombstoned.
    result.RunsMoved = schedules.Copied + runs.Copied;

    // The same horizon serves both uses: a side away for less than that still finds the tombstones
    // it missed, and one away for longer falls back on the staleness rule.
    const auto cutoff = clock - Horizon();
    // Purging comes last, so a pass that fails earlier keeps its old tombstones for the next
    // attempt.
    co_await local.PurgeTombstonesAsync(cutoff, cancellation);
    co_await remote.PurgeTombstonesAsync(cutoff, cancellation);
    co_return result;
}

} // namespace Vantrel::Chat::Storage
