#include "Chat/Data/Storage/LocalChatCache.h"

#include "Chat/Data/Storage/ChatJsonRead.h"

#include "vt/crypto.h"
#include "vt/encoding.h"
#include "vt/exception.h"
#include "vt/file_mark.h"
#include "vt/guid.h"
#include "vt/io.h"
#include "vt/text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Vantrel::Chat::Storage {

namespace {

constexpr std::string_view Sessions = "sessions";
constexpr std::string_view Projects = "projects";
constexpr std::string_view Agents = "agents";
constexpr std::string_view Runners = "runners";
constexpr std::string_view Schedules = "schedules";
constexpr std::string_view Workflows = "workflows";
constexpr std::string_view Runs = "runs";

[[noreturn]] void ThrowIo(const std::string& path) {
    const int error = errno;
    if (error == EACCES || error == EPERM)
        throw vt::UnauthorizedAccessException("Access to the path '" + path + "' is denied.");
    throw vt::IOException(std::string(std::strerror(error)) + " : '" + path + "'");
}

// The text reaches the disk before the move makes it the record, so a crash leaves the old file or
// the new one, never a torn one; a file that is only a copy of what the records say (`durable` false)
// skips the wait, since a torn copy reads as none and is made again.
void WriteFile(const std::string& path, std::string_view text, bool durable = true) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) ThrowIo(path);
    size_t written = 0;
    while (written < text.size()) {
        const auto n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            errno = error;
            ThrowIo(path);
        }
        written += static_cast<size_t>(n);
    }
    if ((durable && ::fsync(fd) != 0) || ::close(fd) != 0) ThrowIo(path);
}

template <class T> std::optional<T> ReadRecordFile(const std::string& path) {
    std::string text;
    try {
        text = vt::File::ReadAllText(path);
    } catch (const vt::IOException&) {
        // A missing file, a read error: the record is not there.
        return std::nullopt;
    } catch (const vt::UnauthorizedAccessException&) {
        return std::nullopt;
    }
    try {
        return ChatJsonRead::Deserialize<T>(text);
    } catch (const vt::JsonException&) {
        return std::nullopt;
    }
}

template <class T> void WriteRecordFile(const std::string& path, const T& value, bool durable = true) {
    const auto folder = vt::Path::GetDirectoryName(path);
    vt::Directory::CreateDirectory(folder);
    const auto temporary =
        folder + "/." + vt::Path::GetFileName(path) + "." + vt::Guid::NewGuid().ToString("N") + ".tmp";
    try {
        WriteFile(temporary, vt::json::Serialize(value, ChatJsonContext()), durable);
        if (::rename(temporary.c_str(), path.c_str()) != 0) ThrowIo(path);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
}

std::vector<std::string> RecordFiles(const std::string& folder) {
    if (!vt::Directory::Exists(folder)) return {};
    return vt::Directory::EnumerateFiles(folder, "*.json");
}

template <class T> std::vector<T> ReadAll(const std::string& folder) {
    std::vector<T> records;
    for (const auto& file : RecordFiles(folder))
        if (auto record = ReadRecordFile<T>(file)) records.push_back(std::move(*record));
    return records;
}

template <class T, class Key> vt::ReadOnlyList<T> ByName(std::vector<T> records, Key key) {
    std::ranges::stable_sort(records, [&](const T& a, const T& b) {
        return vt::text::CompareOrdinalIgnoreCase(key(a), key(b)) < 0;
    });
    return vt::ReadOnlyList<T>(std::move(records));
}

template <class T, class Key> vt::ReadOnlyList<T> NewestFirst(std::vector<T> records, Key key) {
    std::ranges::stable_sort(records, [&](const T& a, const T& b) { return key(a) > key(b); });
    return vt::ReadOnlyList<T>(std::move(records));
}

// What identifies one version of a file without reading it.
// The cache's own writers replace a file by a move, which gives it a new inode; the file system's clock
// is coarse (a few milliseconds), so the inode also tells two quick same-sized replacements apart.
struct FileStamp {
    int64_t ModifiedNs = 0;
    int64_t Size = -1;
    uint64_t Inode = 0;
    bool operator==(const FileStamp&) const = default;
};

// The part of a file's mark the session index keeps for each file; a file that cannot be looked at,
// or is gone, has none.
std::optional<FileStamp> StampOf(const std::string& path) {
    const auto mark = vt::MarkOfFile(path);
    if (!mark || !mark->Exists) return std::nullopt;
    return FileStamp{mark->ModifiedNs, mark->Size, mark->Inode};
}

// An exclusive advisory lock on a file beside "tombstones.json" for as long as it lives. flock locks
// belong to each opening of the file, so two threads of one process exclude each other as two
// processes do.
class FileLock {
public:
    explicit FileLock(const std::string& path) {
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) ThrowIo(path);
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(m_fd);
            errno = error;
            ThrowIo(path);
        }
    }
    ~FileLock() { ::close(m_fd); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_fd = -1;
};

// The local side's memory of its last completed synchronisation pass.
struct ChatSyncState {
    std::optional<vt::DateTime> LastSyncUtc;
    // The signed-in subject whose workspace the cache synchronises with.
    std::optional<std::string> Subject;
};
VT_RECORD(ChatSyncState, "Vantrel.Chat.Storage.ChatSyncState", (LastSyncUtc, Subject), ())

// The session headers as the last listing found them, each with the stamp of the file it was read
// from, so that a fresh cache (after a start) parses only the session files changed since. It is only
// a copy of what the session files say: a header whose file shows another stamp is read again, and an
// unreadable index reads as empty.
constexpr std::string_view SessionIndexFile = "session-index.json";

struct SessionIndexEntry {
    // The file's name inside "sessions".
    std::string File;
    int64_t ModifiedNs = 0;
    int64_t Size = -1;
    int64_t Inode = 0;
    ChatSessionHeader Header;
};
VT_RECORD(SessionIndexEntry, "Vantrel.Chat.Storage.SessionIndexEntry",
          (File, ModifiedNs, Size, Inode, Header), ())

struct SessionIndex {
    std::vector<SessionIndexEntry> Sessions;
};
VT_RECORD(SessionIndex, "Vantrel.Chat.Storage.SessionIndex", (Sessions), ())

} // namespace

struct LocalChatCache::HeaderEntry {
    FileStamp Stamp;
    ChatSessionHeader Header;
};

struct LocalChatCache::HeaderCache {
    using Entry = HeaderEntry;
    std::mutex Gate;
    std::map<std::string, Entry, std::less<>> Entries;
    // Whether the index on disk has been read into Entries (once, by the first listing).
    bool IndexRead = false;

    void Forget(const std::string& path) {
        std::lock_guard lock(Gate);
        IndexStale = Entries.erase(path) > 0 || IndexStale;
    }
    // Whether an entry was forgotten since the index was last written.
    bool IndexStale = false;
};

LocalChatCache::LocalChatCache(std::string folder)
    : m_folder(std::move(folder)), m_headers(std::make_unique<HeaderCache>()) {}

LocalChatCache::~LocalChatCache() = default;

std::string LocalChatCache::SafeName(std::string_view id) {
    const bool plain = !id.empty() && std::ranges::all_of(id, [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
    if (plain) return std::string(id);
    const auto digest = vt::crypto::Sha256(id);
    return vt::Convert::ToHexString(std::span<const uint8_t>(digest.data(), 16));
}

std::string LocalChatCache::KindFolder(std::string_view kind) const {
    return vt::Path::Combine(m_folder, kind);
}

std::string LocalChatCache::RecordPath(std::string_view kind, std::string_view id) const {
    return vt::Path::Combine(KindFolder(kind), SafeName(id) + ".json");
}

void LocalChatCache::ReadSessionIndex() {
    {
        std::lock_guard lock(m_headers->Gate);
        if (m_headers->IndexRead) return;
    }
    const auto folder = KindFolder(Sessions);
    auto index = ReadRecordFile<SessionIndex>(vt::Path::Combine(m_folder, SessionIndexFile));
    std::lock_guard lock(m_headers->Gate);
    if (m_headers->IndexRead) return;
    m_headers->IndexRead = true;
    if (!index) return;
    for (auto& entry : index->Sessions) {
        // An entry is used only for a file the listing finds, under the name the entry gives.
        if (entry.File.empty() || entry.File.find('/') != std::string::npos) continue;
        const FileStamp stamp{entry.ModifiedNs, entry.Size, static_cast<uint64_t>(entry.Inode)};
        m_headers->Entries.emplace(vt::Path::Combine(folder, entry.File),
                                   HeaderCache::Entry{stamp, std::move(entry.Header)});
    }
}

void LocalChatCache::WriteSessionIndex(const std::map<std::string, HeaderEntry, std::less<>>& entries) const {
    SessionIndex index;
    index.Sessions.reserve(entries.size());
    for (const auto& [path, entry] : entries)
        index.Sessions.push_back(SessionIndexEntry{.File = vt::Path::GetFileName(path),
                                                   .ModifiedNs = entry.Stamp.ModifiedNs,
                                                   .Size = entry.Stamp.Size,
                                                   .Inode = static_cast<int64_t>(entry.Stamp.Inode),
                                                   .Header = entry.Header});
    try {
        WriteRecordFile(vt::Path::Combine(m_folder, SessionIndexFile), index, false);
    } catch (const vt::IOException&) {
        // The listing stands without it; the next one reads the changed files again.
    } catch (const vt::UnauthorizedAccessException&) {
    }
}

vt::ReadOnlyList<ChatSessionHeader> LocalChatCache::ListSessions() {
    std::vector<ChatSessionHeader> headers;
    const auto files = RecordFiles(KindFolder(Sessions));
    if (!files.empty()) ReadSessionIndex();
    std::map<std::string, HeaderCache::Entry, std::less<>> seen;
    // Whether the listing read a header the index does not hold.
    bool changed = false;
    for (const auto& file : files) {
        const auto stamp = StampOf(file);
        if (!stamp) continue;
        {
            std::lock_guard lock(m_headers->Gate);
            auto kept = m_headers->Entries.find(file);
            if (kept != m_headers->Entries.end() && kept->second.Stamp == *stamp) {
                headers.push_back(kept->second.Header);
                seen.emplace(file, kept->second);
                continue;
            }
        }
        // Stamp first, then read: a write that lands in between leaves a stamp older than the text, so
        // the next listing reads the file again rather than keep a header the file no longer has.
        if (auto session = ReadRecordFile<ChatSessionData>(file)) {
            changed = true;
            headers.push_back(HeaderOf(*session));
            seen.emplace(file, HeaderCache::Entry{*stamp, headers.back()});
        }
    }
    {
        // Files that went away leave the cache with them.
        std::lock_guard lock(m_headers->Gate);
        changed = changed || seen.size() != m_headers->Entries.size() || m_headers->IndexStale;
        m_headers->IndexStale = false;
        m_headers->Entries = seen;
    }
    if (changed && !files.empty()) WriteSessionIndex(seen);
    return NewestFirst(std::move(headers), [](const ChatSessionHeader& h) { return h.UpdatedUtc.Ticks(); });
}

void LocalChatCache::SaveSession(const ChatSessionData& session) {
    const auto path = RecordPath(Sessions, session.Id);
    m_headers->Forget(path);
    WriteRecordFile(path, session);
}

vt::Task<vt::ReadOnlyList<ChatSessionHeader>> LocalChatCache::ListSessionsAsync(vt::CancellationToken) {
    co_return ListSessions();
}

vt::Task<std::optional<ChatSessionData>> LocalChatCache::LoadSessionAsync(std::string id,
                                                                          vt::CancellationToken) {
    co_return ReadRecordFile<ChatSessionData>(RecordPath(Sessions, id));
}

vt::Task<> LocalChatCache::SaveSessionAsync(ChatSessionData session, vt::CancellationToken) {
    SaveSession(session);
    co_return;
}

vt::Task<> LocalChatCache::DeleteSessionAsync(std::string id, vt::CancellationToken) {
    m_headers->Forget(RecordPath(Sessions, id));
    DeleteRecord(Sessions, "session", id, false);
    co_return;
}

vt::Task<std::optional<ChatSettingsData>> LocalChatCache::LoadSettingsAsync(vt::CancellationToken) {
    auto settings = ReadRecordFile<ChatSettingsData>(vt::Path::Combine(m_folder, "settings.json"));
    if (settings) settings = ChatSettingsSanitiser::Sanitise(*settings);
    co_return settings;
}

vt::Task<> LocalChatCache::SaveSettingsAsync(ChatSettingsData settings, vt::CancellationToken) {
    WriteRecordFile(vt::Path::Combine(m_folder, "settings.json"), settings);
    co_return;
}

vt::Task<vt::ReadOnlyList<ChatProjectData>> LocalChatCache::ListProjectsAsync(vt::CancellationToken) {
    co_return ByName(ReadAll<ChatProjectData>(KindFolder(Projects)),
                     [](const ChatProjectData& p) -> const std::string& { return p.Name; });
}

vt::Task<> LocalChatCache::SaveProjectAsync(ChatProjectData project, vt::CancellationToken) {
    WriteRecordFile(RecordPath(Projects, project.Id), project);
    co_return;
}

vt::Task<> LocalChatCache::DeleteProjectAsync(std::string id, vt::CancellationToken) {
    DeleteRecord(Projects, "project", id, false);
    co_return;
}

vt::Task<vt::ReadOnlyList<ChatAgentData>> LocalChatCache::ListAgentsAsync(vt::CancellationToken) {
    co_return ByName(ReadAll<ChatAgentData>(KindFolder(Agents)),
                     [](const ChatAgentData& a) -> const std::string& { return a.Name; });
}

vt::Task<> LocalChatCache::SaveAgentAsync(ChatAgentData agent, vt::CancellationToken) {
    WriteRecordFile(RecordPath(Agents, agent.Id), agent);
    co_return;
}

vt::Task<> LocalChatCache::DeleteAgentAsync(std::string id, vt::CancellationToken) {
    DeleteRecord(Agents, "agent", id, false);
    co_return;
}

vt::Task<vt::ReadOnlyList<RunnerData>> LocalChatCache::ListRunnersAsync(vt::CancellationToken) {
    co_return ByName(ReadAll<RunnerData>(KindFolder(Runners)),
                     [](const RunnerData& r) -> const std::string& { return r.DisplayName; });
}

vt::Task<> LocalChatCache::SaveRunnerAsync(RunnerData runner, vt::CancellationToken) {
    WriteRecordFile(RecordPath(Runners, runner.Id), runner);
    co_return;
}

vt::Task<> LocalChatCache::DeleteRunnerAsync(std::string id, vt::CancellationToken) {
    DeleteRecord(Runners, "runner", id, true);
    co_return;
}

vt::Task<vt::ReadOnlyList<ChatScheduleData>> LocalChatCache::ListSchedulesAsync(vt::CancellationToken) {
    co_return ByName(ReadAll<ChatScheduleData>(KindFolder(Schedules)),
                     [](const ChatScheduleData& s) -> const std::string& { return s.Name; });
}

vt::Task<> LocalChatCache::SaveScheduleAsync(ChatScheduleData schedule, vt::CancellationToken) {
    WriteRecordFile(RecordPath(Schedules, schedule.Id), schedule);
    co_return;
}

vt::Task<vt::ReadOnlyList<WorkflowData>> LocalChatCache::ListWorkflowsAsync(vt::CancellationToken) {
    co_return ByName(ReadAll<WorkflowData>(KindFolder(Workflows)),
                     [](const WorkflowData& w) -> const std::string& { return w.Name; });
}

vt::Task<> LocalChatCache::SaveWorkflowAsync(WorkflowData workflow, vt::CancellationToken) {
    WriteRecordFile(RecordPath(Workflows, workflow.Id), workflow);
    co_return;
}

vt::Task<> LocalChatCache::DeleteWorkflowAsync(std::string id, vt::CancellationToken) {
    DeleteRecord(Workflows, "workflow", id, false);
    co_return;
}

vt::Task<vt::ReadOnlyList<AgentRunData>> LocalChatCache::ListRunsAsync(vt::CancellationToken) {
    co_return NewestFirst(ReadAll<AgentRunData>(KindFolder(Runs)),
                          [](const AgentRunData& r) { return r.StartedUtc.Ticks(); });
}

vt::Task<> LocalChatCache::SaveRunAsync(AgentRunData run, vt::CancellationToken) {
    WriteRecordFile(RecordPath(Runs, run.Id), run);
    co_return;
}

void LocalChatCache::DeleteRecord(std::string_view kind, std::string_view tombstoneKind,
                                  const std::string& id, bool accessDeniedFails) {
    try {
        vt::File::Delete(RecordPath(kind, id));
    } catch (const vt::IOException&) {
    } catch (const vt::UnauthorizedAccessException&) {
        if (accessDeniedFails) throw;
    }
    SaveTombstone(
        ChatTombstone{.Kind = std::string(tombstoneKind), .Id = id, .DeletedUtc = vt::DateTime::UtcNow()});
}

vt::ReadOnlyList<ChatTombstone> LocalChatCache::ReadTombstones() const {
    auto list =
        ReadRecordFile<vt::ReadOnlyList<ChatTombstone>>(vt::Path::Combine(m_folder, "tombstones.json"));
    return list && !list->IsNull() ? *list : vt::ReadOnlyList<ChatTombstone>::Empty();
}

vt::Task<vt::ReadOnlyList<ChatTombstone>> LocalChatCache::ListTombstonesAsync(vt::CancellationToken) {
    co_return ReadTombstones();
}

void LocalChatCache::SaveTombstone(const ChatTombstone& tombstone) {
    vt::Directory::CreateDirectory(m_folder);
    FileLock lock(vt::Path::Combine(m_folder, "tombstones.lock"));
    const auto stored = ReadTombstones();
    const auto key = tombstone.Key();
    const auto same = std::ranges::find_if(stored, [&](const ChatTombstone& t) { return t.Key() == key; });
    if (same != stored.end() && same->DeletedUtc.Ticks() >= tombstone.DeletedUtc.Ticks()) return;
    std::vector<ChatTombstone> kept;
    std::ranges::copy_if(stored, std::back_inserter(kept),
                         [&](const ChatTombstone& t) { return t.Key() != key; });
    kept.push_back(tombstone);
    WriteRecordFile(vt::Path::Combine(m_folder, "tombstones.json"),
                    vt::ReadOnlyList<ChatTombstone>(std::move(kept)));
}

vt::Task<> LocalChatCache::SaveTombstoneAsync(ChatTombstone tombstone, vt::CancellationToken) {
    SaveTombstone(tombstone);
    co_return;
}

vt::Task<> LocalChatCache::PurgeTombstonesAsync(vt::DateTime olderThanUtc, vt::CancellationToken) {
    // Nothing to purge makes no folder and no lock file.
    if (!vt::File::Exists(vt::Path::Combine(m_folder, "tombstones.json"))) co_return;
    FileLock lock(vt::Path::Combine(m_folder, "tombstones.lock"));
    const auto stored = ReadTombstones();
    std::vector<ChatTombstone> kept;
    std::ranges::copy_if(stored, std::back_inserter(kept), [&](const ChatTombstone& t) {
        return t.DeletedUtc.Ticks() >= olderThanUtc.Ticks();
    });
    if (kept.size() < stored.size())
        WriteRecordFile(vt::Path::Combine(m_folder, "tombstones.json"),
                        vt::ReadOnlyList<ChatTombstone>(std::move(kept)));
    co_return;
}

std::optional<vt::DateTime> LocalChatCache::LastSyncUtc() {
    const auto state = ReadRecordFile<ChatSyncState>(vt::Path::Combine(m_folder, "sync-state.json"));
    return state ? state->LastSyncUtc : std::nullopt;
}

void LocalChatCache::MarkSynced(vt::DateTime startedUtc) {
    const auto path = vt::Path::Combine(m_folder, "sync-state.json");
    auto state = ReadRecordFile<ChatSyncState>(path).value_or(ChatSyncState{});
    state.LastSyncUtc = startedUtc;
    WriteRecordFile(path, state);
}

std::optional<std::string> LocalChatCache::SyncedSubject() {
    const auto state = ReadRecordFile<ChatSyncState>(vt::Path::Combine(m_folder, "sync-state.json"));
    return state ? state->Subject : std::nullopt;
}

void LocalChatCache::MarkSubject(const std::string& subject) {
    const auto path = vt::Path::Combine(m_folder, "sync-state.json");
    auto state = ReadRecordFile<ChatSyncState>(path).value_or(ChatSyncState{});
    if (state.Subject) return;
    state.Subject = subject;
    WriteRecordFile(path, state);
}

} // namespace Vantrel::Chat::Storage
