#pragma once

// The chat store as a folder of JSON files on this machine: one file per record in a sub-folder per
// kind ("sessions", "projects", "agents", "runners", "schedules", "workflows", "runs"), plus
// "settings.json" and "tombstones.json". A record's file is named by the safe name of its id; nothing
// in a file name carries meaning otherwise. Files are written to a temporary file beside the target and
// moved over it; an unreadable file reads as absent and is left as it is.
//
// Records are read afresh on every call, except the session headers: listing sessions keeps each
// file's header keyed by the file's modification time, size and inode, so an unchanged file is not
// parsed again; the cache's own writes drop or replace the entry, and a file changed by anyone else
// shows a new stamp. The kept headers are also written to "session-index.json" beside the folders
// whenever a listing finds them changed, so that a fresh cache parses only the files changed since. "tombstones.json" is changed under a lock held within the process and, through an
// advisory lock on "tombstones.lock", across processes, so two deletions at once never lose one.

#include "Chat/Data/Storage/IChatStore.h"
#include "Chat/Data/Storage/IChatSyncMarker.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Vantrel::Chat::Storage {

class LocalChatCache : public IChatStore, public IChatSyncMarker {
public:
    explicit LocalChatCache(std::string folder);
    ~LocalChatCache() override;

    const std::string& Folder() const { return m_folder; }

    // The id itself when it is ASCII letters and digits only, else the first 32 upper-case hex digits
    // of the SHA-256 of its UTF-8 bytes.
    static std::string SafeName(std::string_view id);

    vt::Task<vt::ReadOnlyList<ChatSessionHeader>>
    ListSessionsAsync(vt::CancellationToken cancellation = {}) override;
    vt::Task<std::optional<ChatSessionData>>
    LoadSessionAsync(std::string id, vt::CancellationToken cancellation = {}) override;
    vt::Task<> SaveSessionAsync(ChatSessionData session, vt::CancellationToken cancellation = {}) override;
    vt::Task<> DeleteSessionAsync(std::string id, vt::CancellationToken cancellation = {}) override;
    vt::Task<std::optional<ChatSettingsData>>
    LoadSettingsAsync(vt::CancellationToken cancellation = {}) override;
    vt::Task<> SaveSettingsAsync(ChatSettingsData settings, vt::CancellationToken cancellation = {}) override;
    vt::Task<vt::ReadOnlyList<ChatProjectData>>
    ListProjectsAsync(vt::CancellationToken cancellation = {}) override;
    vt::Task<> SaveProjectAsync(ChatProjectData project, vt::CancellationToken cancellation = {}) override;
    vt::Task<> DeleteProjectAsync(std::string id, vt::CancellationToken cancellation = {}) override;
    vt::Task<vt::ReadOnlyList<ChatAgentData>>
    ListAgentsAsync(vt::CancellationToken cancellation = {}) override;
    vt::Task<> SaveAgentAsync(ChatAgentData agent, vt::CancellationToken cancellation = {}) override;
    vt::Task<> DeleteAgentAsync(std::string id, vt::CancellationToken cancellation = {}) override;
    vt::Task<vt::ReadOnlyList<RunnerData>> ListRunnersAsync(vt::CancellationToken cancellation = {}) override;
    vt::Task<> SaveRunnerAsync(RunnerData runner, vt::CancellationToken cancellation = {}) override;
    vt::Task<> DeleteRunnerAsync(std::string id, vt::CancellationToken cancellation = {}) override;
    vt::Task<vt::ReadOnlyList<ChatScheduleData>>
    ListSchedulesAsync(vt::CancellationToken cancellation = {}) override;
    vt::Task<> SaveScheduleAsync(ChatScheduleData schedule, vt::CancellationToken cancellation = {}) override;
    vt::Task<vt::ReadOnlyList<WorkflowData>>
    ListWorkflowsAsync(vt::CancellationToken cancellation = {}) override;
    vt::Task<> SaveWorkflowAsync(WorkflowData workflow, vt::CancellationToken cancellation = {}) override;
    vt::Task<> DeleteWorkflowAsync(std::string id, vt::CancellationToken cancellation = {}) override;
    vt::Task<vt::ReadOnlyList<AgentRunData>> ListRunsAsync(vt::CancellationToken cancellation = {}) override;
    vt::Task<> SaveRunAsync(AgentRunData run, vt::CancellationToken cancellation = {}) override;
    vt::Task<vt::ReadOnlyList<ChatTombstone>>
    ListTombstonesAsync(vt::CancellationToken cancellation = {}) override;
    vt::Task<> SaveTombstoneAsync(ChatTombstone tombstone, vt::CancellationToken cancellation = {}) override;
    vt::Task<> PurgeTombstonesAsync(vt::DateTime olderThanUtc,
                                    vt::CancellationToken cancellation = {}) override;

    // When the last completed synchronisation pass began, kept in "sync-state.json".
    std::optional<vt::DateTime> LastSyncUtc() override;
    void MarkSynced(vt::DateTime startedUtc) override;
    std::optional<std::string> SyncedSubject() override;
    void MarkSubject(const std::string& subject) override;

    // The synchronous work behind the operations (each task above completes before it is returned).
    vt::ReadOnlyList<ChatSessionHeader> ListSessions();
    void SaveSession(const ChatSessionData& session);

private:
    struct HeaderCache;
    struct HeaderEntry;

    // Takes the headers the index on disk holds into the kept ones, the first time only.
    void ReadSessionIndex();
    void WriteSessionIndex(const std::map<std::string, HeaderEntry, std::less<>>& entries) const;

    std::string KindFolder(std::string_view kind) const;
    std::string RecordPath(std::string_view kind, std::string_view id) const;
    void DeleteRecord(std::string_view kind, std::string_view tombstoneKind, const std::string& id,
                      bool accessDeniedFails);
    vt::ReadOnlyList<ChatTombstone> ReadTombstones() const;
    void SaveTombstone(const ChatTombstone& tombstone);

    std::string m_folder;
    std::unique_ptr<HeaderCache> m_headers;
};

} // namespace Vantrel::Chat::Storage
