#include "relay/chat/ChatStoreRelay.h"

#include "Install/AnswerMemory.h"
#include "Install/ModuleRelays.h"

#include "Install/Serving/Chat/Data/Storage/ChatStoreHandler.h"
#include "Install/Serving/Chat/Data/Storage/ChatStorePagesHandler.h"

#include "relay/RelayKit.h"

#include "Chat/Data/Storage/ChatRelayJsonOptions.h"

#include "vt/encoding.h"
#include "vt/json_bind.h"
#include "vt/json_writer.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Install::Relay {

namespace {

using namespace Vantrel::Chat::Storage;
using Session = InstallStore::Session;

constexpr std::string_view SessionKind = StoreKind<ChatSessionData>;
constexpr std::string_view HeaderKind = StoreKind<ChatSessionHeader>;
constexpr std::string_view SettingsKind = StoreKind<ChatSettingsData>;
constexpr std::string_view SettingsKey = "settings";
constexpr std::string_view ProjectKind = StoreKind<ChatProjectData>;
constexpr std::string_view AgentKind = StoreKind<ChatAgentData>;
constexpr std::string_view RunnerKind = StoreKind<RunnerData>;
constexpr std::string_view ScheduleKind = StoreKind<ChatScheduleData>;
constexpr std::string_view WorkflowKind = StoreKind<WorkflowData>;
constexpr std::string_view RunKind = StoreKind<AgentRunData>;
constexpr std::string_view TombstoneKind = StoreKind<ChatTombstone>;

// A kind's list is kept in memory, checked and written, while the user's records of the kind take at
// most this; a larger one is read from the store for each call and let go once answered, so that no
// user's records hold the install's memory between calls.
constexpr int64_t KeptListBytes = int64_t{16} << 20;
// A page holds at most this of records (and always one, however large): a page's answer stays small
// however large the records are.
constexpr size_t PageBytes = size_t{16} << 20;

// A stored record read in the chat wire form; none when it cannot be (the log names it).
template <class T> std::optional<T> FromWire(std::string_view kind, std::string_view key, const std::string& json) {
    return Readable<T>(kind, key, json, ChatRelayJsonOptions());
}

// A stored record checked: its wire text written afresh from what was read, or none when it cannot be
// read, so that an answer never carries text that is not the record it claims to be.
template <class T>
std::optional<std::string> Checked(std::string_view kind, std::string_view key, const std::string& json) {
    auto record = FromWire<T>(kind, key, json);
    return record ? std::optional<std::string>(ChatWire(*record)) : std::nullopt;
}

// One user's records of one kind as the last list answered them: each record's checked text (none for one
// that cannot be read), brought up to date from the store's changes, so that a list reads and checks only
// what changed since the one before, and answers again unchanged while nothing did. The pages of a list
// are cut from the same texts.
struct KeptList {
    std::mutex Gate;
    bool Loaded = false;
    uint64_t Generation = 0;
    std::map<std::string, std::optional<std::string>, std::less<>> Texts;
    // The records the store left out for a key that is not text, counted with the unreadable ones.
    size_t DamagedKeys = 0;
    // The whole list's answer; none while it is to be written again.
    std::shared_ptr<const std::string> Envelope;
};

// The notice beside a list or a page that left out records it could not read; none when it left out none.
std::string UnreadableNotice(size_t unreadable) {
    if (unreadable == 0) return {};
    vt::json::Writer notice;
    notice.WriteString(std::to_string(unreadable) +
                       (unreadable == 1 ? " stored record could not be read and is"
                                        : " stored records could not be read and are") +
                       " left out; the install's log names each. Restore them from a copy, or save them again.");
    return ",\"notice\":" + notice.TakeOutput();
}

// A whole list's answer as its records are added in key order, one that could not be read counted
// rather than sent.
class ListWriter {
public:
    explicit ListWriter(size_t room) {
        m_text = "{\"value\":[";
        m_text.reserve(room + 64);
    }
    void Add(const std::optional<std::string>& record) {
        if (!record) {
            ++m_unreadable;
            return;
        }
        if (m_added++ > 0) m_text += ',';
        m_text += *record;
    }
    // The answer, with the records left out before any was added (under damaged keys) counted too.
    std::shared_ptr<const std::string> Envelope(size_t leftOut) {
        m_text += ']';
        m_text += UnreadableNotice(m_unreadable + leftOut);
        m_text += '}';
        return Answered(std::move(m_text));
    }

private:
    std::string m_text;
    size_t m_added = 0;
    size_t m_unreadable = 0;
};

// The list answer of the kept texts; the records left out are counted beside it.
std::shared_ptr<const std::string> ListEnvelope(const KeptList& kept) {
    size_t size = 0;
    for (const auto& [key, record] : kept.Texts)
        size += record ? record->size() + 1 : 0;
    ListWriter list(size);
    for (const auto& [key, record] : kept.Texts)
        list.Add(record);
    return list.Envelope(kept.DamagedKeys);
}

// A page's answer as its records are added in key order: at most `size` of them and, past the first,
// at most PageBytes.
class PageWriter {
public:
    explicit PageWriter(size_t size) : m_size(size) { m_text = "{\"value\":{\"items\":["; }

    // Adds the record unless the page is full (false: it begins the next page).
    bool Add(const std::string& key, const std::string& record) {
        if (m_sent == m_size || (m_sent > 0 && m_text.size() + record.size() > PageBytes)) return false;
        if (m_sent++ > 0) m_text += ',';
        m_text += record;
        m_last = key;
        return true;
    }

    // The answer; its continuation is the last key sent when a record the page had no room for follows.
    std::shared_ptr<const std::string> Envelope(bool follows, size_t unreadable) {
        m_text += "],\"continuation\":";
        if (follows && m_sent > 0) {
            vt::json::Writer next;
            next.WriteString(m_last);
            m_text += next.TakeOutput();
        } else {
            m_text += "null";
        }
        m_text += '}';
        m_text += UnreadableNotice(unreadable);
        m_text += '}';
        return Answered(std::move(m_text));
    }

private:
    size_t m_size;
    size_t m_sent = 0;
    std::string m_text;
    std::string m_last;
};

// The page answer: at most `size` of the kept texts whose keys come after the continuation, and the
// continuation of the next page, which is the last key sent (none when no readable record follows it).
// The records left out on the way are counted beside it.
std::shared_ptr<const std::string> PageEnvelope(const KeptList& kept, size_t size,
                                                const std::optional<std::string>& continuation) {
    auto at = continuation ? kept.Texts.upper_bound(*continuation) : kept.Texts.begin();
    std::string text = "{\"value\":{\"items\":[";
    // Those under damaged keys have no place in the order, and are counted on the first page.
    size_t unreadable = continuation ? 0 : kept.DamagedKeys;
    PageWriter page(size);
    for (; at != kept.Texts.end(); ++at) {
        if (!at->second) {
            ++unreadable;
            continue;
        }
        if (!page.Add(at->first, *at->second)) break;
    }
    return page.Envelope(at != kept.Texts.end(), unreadable);
}

// The page size a call asks for, within the install's bounds: none or 0 is the default.
size_t PageSize(const std::optional<int32_t>& asked) {
    if (asked && *asked < 0) throw BadRequest("The page size " + std::to_string(*asked) + " is below 0.");
    if (!asked || *asked == 0) return DefaultChatPageSize;
    return static_cast<size_t>(std::min(*asked, MaxChatPageSize));
}

void RequireId(const std::string& id, std::string_view what) {
    if (id.empty()) throw BadRequest("The " + std::string(what) + " has no id.");
}

// Every kind of chat record, each kept per user.
constexpr std::array Kinds{SessionKind, HeaderKind, SettingsKind, ProjectKind, AgentKind, RunnerKind,
                           ScheduleKind, WorkflowKind, RunKind, TombstoneKind};

// The caller's own records of a kind.
std::string Of(const RelayCaller& caller, std::string_view kind) {
    if (caller.Subject.empty()) throw BadRequest("The call names no user, and chat records are kept per user.");
    return UserKind(kind, caller.Subject);
}

// What one user's chat records take in the store (their keys and texts), kind by kind: each kind read
// from the store the first time it is needed (a list its own kind, a command every kind), then moved on
// by each of the user's commands once it is kept. The user's commands are weighed one at a time.
struct Holding {
    std::mutex Gate;
    // The kinds read so far.
    std::map<std::string, int64_t, std::less<>> Bytes;

    // Every kind's together, once all were read.
    int64_t Total() const {
        int64_t total = 0;
        for (const auto& [kind, bytes] : Bytes)
            total += bytes;
        return total;
    }
};

// The records one command puts and removes, and what each kind of the user's grows or shrinks by.
class Weighing {
public:
    explicit Weighing(Session& session) : m_session(session) {}

    void Put(const std::string& kind, std::string_view key, std::string_view json) {
        m_changes[kind] += static_cast<int64_t>(key.size() + json.size()) - Stored(kind, key);
        m_session.Put(kind, key, json);
    }
    // Whether there was a record under the key.
    bool Remove(const std::string& kind, std::string_view key) {
        const auto before = Stored(kind, key);
        if (!m_session.Remove(kind, key)) return false;
        m_changes[kind] -= before;
        return true;
    }
    Session& Store() { return m_session; }

    int64_t Growth() const {
        int64_t growth = 0;
        for (const auto& [kind, change] : m_changes)
            growth += change;
        return growth;
    }
    const std::map<std::string, int64_t, std::less<>>& Changes() const { return m_changes; }

private:
    // What the record under the key takes now, 0 when there is none.
    int64_t Stored(const std::string& kind, std::string_view key) const {
        const std::array<InstallStore::SqlValue, 2> where{kind, std::string(key)};
        const auto rows = m_session.Query(
            "SELECT length(CAST(key AS BLOB)) + length(CAST(json AS BLOB)) FROM records WHERE kind = ?1 AND key = ?2", where);
        if (rows.empty() || rows.front().empty()) return 0;
        const auto* bytes = std::get_if<int64_t>(&rows.front().front());
        return bytes ? *bytes : 0;
    }

    Session& m_session;
    std::map<std::string, int64_t, std::less<>> m_changes;
};

class ChatStoreRelay final : public ChatStoreHandler, public ChatStorePagesHandler {
public:
    ChatStoreRelay(InstallStore& store, int64_t bytesPerUser) : m_store(store), m_bytesPerUser(bytesPerUser) {}

    RelayAnswer<vt::ReadOnlyList<ChatSessionHeader>> ListSessionsAsync(const RelayCaller& caller) override {
        return List<ChatSessionHeader>(caller, HeaderKind);
    }
    RelayAnswer<std::optional<ChatSessionData>> LoadSessionAsync(const RelayCaller& caller, std::string id) override {
        return Load<ChatSessionData>(Of(caller, SessionKind), "session", id);
    }
    void SaveSessionAsync(const RelayCaller& caller, ChatSessionData session) override {
        RequireId(session.Id, "session");
        const auto header = ChatWire(HeaderOf(session));
        const auto text = ChatWire(session);
        const auto sessions = Of(caller, SessionKind);
        const auto headers = Of(caller, HeaderKind);
        Command(caller, true, [&](Weighing& w) {
            w.Put(sessions, session.Id, text);
            w.Put(headers, session.Id, header);
        });
    }
    void DeleteSessionAsync(const RelayCaller& caller, std::string id) override {
        Delete(caller, {SessionKind, HeaderKind}, "session", id);
    }
    RelayAnswer<std::optional<ChatSettingsData>> LoadSettingsAsync(const RelayCaller& caller) override {
        return Load<ChatSettingsData>(Of(caller, SettingsKind), "chat settings", SettingsKey);
    }
    void SaveSettingsAsync(const RelayCaller& caller, ChatSettingsData settings) override {
        const auto kind = Of(caller, SettingsKind);
        const auto text = ChatWire(settings);
        Command(caller, true, [&](Weighing& w) { w.Put(kind, SettingsKey, text); });
    }
    RelayAnswer<vt::ReadOnlyList<ChatProjectData>> ListProjectsAsync(const RelayCaller& caller) override {
        return List<ChatProjectData>(caller, ProjectKind);
    }
    void SaveProjectAsync(const RelayCaller& caller, ChatProjectData project) override { Save(caller, ProjectKind, "project", project); }
    void DeleteProjectAsync(const RelayCaller& caller, std::string id) override { Delete(caller, {ProjectKind}, "project", id); }
    RelayAnswer<vt::ReadOnlyList<ChatAgentData>> ListAgentsAsync(const RelayCaller& caller) override {
        return List<ChatAgentData>(caller, AgentKind);
    }
    void SaveAgentAsync(const RelayCaller& caller, ChatAgentData agent) override { Save(caller, AgentKind, "agent", agent); }
    void DeleteAgentAsync(const RelayCaller& caller, std::string id) override { Delete(caller, {AgentKind}, "agent", id); }
    RelayAnswer<vt::ReadOnlyList<RunnerData>> ListRunnersAsync(const RelayCaller& caller) override {
        return List<RunnerData>(caller, RunnerKind);
    }
    void SaveRunnerAsync(const RelayCaller& caller, RunnerData runner) override { Save(caller, RunnerKind, "runner", runner); }
    void DeleteRunnerAsync(const RelayCaller& caller, std::string id) override { Delete(caller, {RunnerKind}, "runner", id); }
    RelayAnswer<vt::ReadOnlyList<ChatScheduleData>> ListSchedulesAsync(const RelayCaller& caller) override {
        return List<ChatScheduleData>(caller, ScheduleKind);
    }
    void SaveScheduleAsync(const RelayCaller& caller, ChatScheduleData schedule) override { Save(caller, ScheduleKind, "schedule", schedule); }
    RelayAnswer<vt::ReadOnlyList<WorkflowData>> ListWorkflowsAsync(const RelayCaller& caller) override {
        return List<WorkflowData>(caller, WorkflowKind);
    }
    void SaveWorkflowAsync(const RelayCaller& caller, WorkflowData workflow) override { Save(caller, WorkflowKind, "workflow", workflow); }
    void DeleteWorkflowAsync(const RelayCaller& caller, std::string id) override { Delete(caller, {WorkflowKind}, "workflow", id); }
    RelayAnswer<vt::ReadOnlyList<AgentRunData>> ListRunsAsync(const RelayCaller& caller) override {
        return List<AgentRunData>(caller, RunKind);
    }
    void SaveRunAsync(const RelayCaller& caller, AgentRunData run) override { Save(caller, RunKind, "run", run); }
    RelayAnswer<vt::ReadOnlyList<ChatTombstone>> ListTombstonesAsync(const RelayCaller& caller) override {
        return List<ChatTombstone>(caller, TombstoneKind);
    }
    void SaveTombstoneAsync(const RelayCaller& caller, ChatTombstone tombstone) override {
        if (tombstone.Kind.empty() || tombstone.Id.empty())
            throw BadRequest("The tombstone names no kind or no id.");
        const auto kind = Of(caller, TombstoneKind);
        Command(caller, true, [&](Weighing& w) { KeepNewer(w, kind, tombstone); });
    }
    void PurgeTombstonesAsync(const RelayCaller& caller, vt::DateTime olderThanUtc) override {
        const auto kind = Of(caller, TombstoneKind);
        Command(caller, false, [&](Weighing& w) {
            // One that cannot be read is kept (the log names it): when it was made is not known.
            for (const auto& [key, json] : w.Store().List(kind))
                if (const auto tombstone = FromWire<ChatTombstone>(kind, key, json))
                    if (tombstone->DeletedUtc.Ticks() < olderThanUtc.Ticks()) w.Remove(kind, key);
        });
    }

    // The lists a page at a time, from the same kept texts as the whole lists (or, for a list too large to
    // keep, from the store).
    template <class T> using PageAnswer = RelayAnswer<ChatPage<T>>;
    PageAnswer<ChatSessionHeader> ListSessionsPageAsync(const RelayCaller& caller, std::optional<int32_t> size,
                                                        std::optional<std::string> continuation) override {
        return Page<ChatSessionHeader>(caller, HeaderKind, size, continuation);
    }
    PageAnswer<ChatProjectData> ListProjectsPageAsync(const RelayCaller& caller, std::optional<int32_t> size,
                                                      std::optional<std::string> continuation) override {
        return Page<ChatProjectData>(caller, ProjectKind, size, continuation);
    }
    PageAnswer<ChatAgentData> ListAgentsPageAsync(const RelayCaller& caller, std::optional<int32_t> size,
                                                  std::optional<std::string> continuation) override {
        return Page<ChatAgentData>(caller, AgentKind, size, continuation);
    }
    PageAnswer<RunnerData> ListRunnersPageAsync(const RelayCaller& caller, std::optional<int32_t> size,
                                                std::optional<std::string> continuation) override {
        return Page<RunnerData>(caller, RunnerKind, size, continuation);
    }
    PageAnswer<ChatScheduleData> ListSchedulesPageAsync(const RelayCaller& caller, std::optional<int32_t> size,
                                                        std::optional<std::string> continuation) override {
        return Page<ChatScheduleData>(caller, ScheduleKind, size, continuation);
    }
    PageAnswer<WorkflowData> ListWorkflowsPageAsync(const RelayCaller& caller, std::optional<int32_t> size,
                                                    std::optional<std::string> continuation) override {
        return Page<WorkflowData>(caller, WorkflowKind, size, continuation);
    }
    PageAnswer<AgentRunData> ListRunsPageAsync(const RelayCaller& caller, std::optional<int32_t> size,
                                               std::optional<std::string> continuation) override {
        return Page<AgentRunData>(caller, RunKind, size, continuation);
    }
    PageAnswer<ChatTombstone> ListTombstonesPageAsync(const RelayCaller& caller, std::optional<int32_t> size,
                                                      std::optional<std::string> continuation) override {
        return Page<ChatTombstone>(caller, TombstoneKind, size, continuation);
    }

private:
    // Each record is read and written again before it is sent: one that cannot be read is left out and
    // counted, never passed on as it stands. A list too large to keep is read for this call alone.
    template <class T> RelayAnswer<vt::ReadOnlyList<T>> List(const RelayCaller& caller, std::string_view of) {
        const auto kind = Of(caller, of);
        auto& kept = Kept(kind);
        std::scoped_lock lock(kept.Gate);
        if (const auto held = HeldOf(caller, of); TooLargeToKeep(held, kept))
            return RelayAnswer<vt::ReadOnlyList<T>>::Written(
                m_store.Read([&](Session& s) { return UnkeptList<T>(s, kind, held); }));
        return RelayAnswer<vt::ReadOnlyList<T>>::Written(m_store.Read([&](Session& s) {
            Refresh<T>(kept, kind, s);
            if (!kept.Envelope) kept.Envelope = ListEnvelope(kept);
            return kept.Envelope;
        }));
    }

    template <class T>
    RelayAnswer<ChatPage<T>> Page(const RelayCaller& caller, std::string_view of, const std::optional<int32_t>& asked,
                                  const std::optional<std::string>& continuation) {
        const auto size = PageSize(asked);
        const auto kind = Of(caller, of);
        auto& kept = Kept(kind);
        std::scoped_lock lock(kept.Gate);
        if (TooLargeToKeep(HeldOf(caller, of), kept))
            return RelayAnswer<ChatPage<T>>::Written(
                m_store.Read([&](Session& s) { return UnkeptPage<T>(s, kind, size, continuation); }));
        return RelayAnswer<ChatPage<T>>::Written(m_store.Read([&](Session& s) {
            Refresh<T>(kept, kind, s);
            return PageEnvelope(kept, size, continuation);
        }));
    }

    // Whether records that take `held` are more than a kept list holds (the caller holds the list's gate);
    // the kept list then lets go of what it held.
    static bool TooLargeToKeep(int64_t held, KeptList& kept) {
        if (held <= KeptListBytes) return false;
        if (kept.Loaded || kept.Envelope) {
            decltype(kept.Texts)().swap(kept.Texts);
            kept.Envelope.reset();
            kept.Loaded = false;
            kept.DamagedKeys = 0;
            GiveBackFreedMemory();
        }
        return true;
    }

    // The whole list read from the store, each record let go of as soon as it is written into the answer.
    template <class T>
    static std::shared_ptr<const std::string> UnkeptList(Session& s, const std::string& kind, int64_t held) {
        const auto leftOut = s.LeftOut();
        auto rows = s.List(kind);
        const size_t damaged = s.LeftOut() - leftOut;
        ListWriter list(static_cast<size_t>(std::max<int64_t>(held, 0)));
        for (auto& [key, json] : rows) {
            const auto record = Checked<T>(kind, key, json);
            std::string().swap(json);
            list.Add(record);
        }
        rows = {};
        return list.Envelope(damaged);
    }

    // One page read from the store: the records after the continuation, a run at a time, until the page
    // is full. The records under damaged keys are counted on the first page, as a kept list counts them.
    template <class T>
    static std::shared_ptr<const std::string> UnkeptPage(Session& s, const std::string& kind, size_t size,
                                                         const std::optional<std::string>& continuation) {
        using SqlValue = InstallStore::SqlValue;
        size_t unreadable = 0;
        if (!continuation) {
            const std::array<SqlValue, 1> where{kind};
            for (const auto& row : s.Query("SELECT key FROM records WHERE kind = ?1", where))
                if (const auto* key = std::get_if<std::string>(&row.front()); key && !vt::encoding::IsValidUtf8(*key))
                    ++unreadable;
        }
        PageWriter page(size);
        std::optional<std::string> after = continuation;
        const int64_t run = static_cast<int64_t>(std::min<size_t>(size, 64)) + 1;
        for (;;) {
            const auto rows =
                after ? s.Query("SELECT key, json FROM records WHERE kind = ?1 AND key > ?2 ORDER BY key LIMIT ?3",
                                std::array<SqlValue, 3>{kind, *after, run})
                      : s.Query("SELECT key, json FROM records WHERE kind = ?1 ORDER BY key LIMIT ?2",
                                std::array<SqlValue, 2>{kind, run});
            for (const auto& row : rows) {
                const auto* key = std::get_if<std::string>(&row[0]);
                const auto* json = std::get_if<std::string>(&row[1]);
                if (!key) continue;
                after = *key;
                if (!vt::encoding::IsValidUtf8(*key)) continue;
                const auto record = json ? Checked<T>(kind, *key, *json) : std::nullopt;
                if (!record) {
                    ++unreadable;
                    continue;
                }
                if (!page.Add(*key, *record)) return page.Envelope(true, unreadable);
            }
            if (static_cast<int64_t>(rows.size()) < run) return page.Envelope(false, unreadable);
        }
    }

    // The caller's kept list of a kind, made empty the first time.
    KeptList& Kept(const std::string& kind) {
        std::scoped_lock lock(m_keptGate);
        auto& slot = m_kept[kind];
        if (!slot) slot = std::make_unique<KeptList>();
        return *slot;
    }

    // Brings the kept texts up to the session's generation (the caller holds the list's gate): from the
    // store's changes since the last time, or all read again when the store no longer remembers that far
    // back. A change lets go of the whole list's answer, to be written again when next asked for.
    template <class T> void Refresh(KeptList& kept, const std::string& kind, Session& s) {
        const auto generation = s.Generation();
        if (kept.Loaded && generation == kept.Generation) return;
        const auto changes = kept.Loaded ? m_store.ChangesBetween(kept.Generation, generation) : std::nullopt;
        bool changed = !changes;
        if (!changes) {
            kept.Texts.clear();
            const auto leftOut = s.LeftOut();
            const auto rows = s.List(kind);
            kept.DamagedKeys = s.LeftOut() - leftOut;
            for (const auto& [key, json] : rows)
                kept.Texts.emplace_hint(kept.Texts.end(), key, Checked<T>(kind, key, json));
        } else {
            for (const auto& [changedKind, key] : *changes) {
                if (changedKind != kind) continue;
                changed = true;
                if (const auto json = s.Get(kind, key))
                    kept.Texts.insert_or_assign(key, Checked<T>(kind, key, *json));
                else
                    kept.Texts.erase(key);
            }
        }
        if (changed) kept.Envelope.reset();
        kept.Generation = generation;
        kept.Loaded = true;
    }

    template <class T>
    RelayAnswer<std::optional<T>> Load(const std::string& kind, std::string_view what, std::string_view key) {
        const auto json = m_store.Read([&](Session& s) { return s.Get(kind, key); });
        if (!json) return RelayAnswer<std::optional<T>>(std::optional<T>());
        const auto checked = Checked<T>(kind, key, *json);
        if (!checked) throw Refused(Damaged(what, key));
        std::string text;
        text.reserve(checked->size() + 10);
        text.append("{\"value\":").append(*checked).append("}");
        return RelayAnswer<std::optional<T>>::Written(Answered(std::move(text)));
    }

    template <class T> void Save(const RelayCaller& caller, std::string_view of, std::string_view what, const T& record) {
        RequireId(record.Id, what);
        const auto kind = Of(caller, of);
        const auto text = ChatWire(record);
        Command(caller, true, [&](Weighing& w) { w.Put(kind, record.Id, text); });
    }

    // A deletion leaves a tombstone here too, so a client that never saw the record learns of it. The
    // deletion of a record that is not kept changes nothing and leaves no tombstone: no client can have
    // it from here. The tombstone counts in the user's bound like any record (it takes less than the
    // record it stands for, so a deletion is refused only where it would not).
    void Delete(const RelayCaller& caller, std::initializer_list<std::string_view> kinds,
                std::string_view tombstoneKind, const std::string& id) {
        RequireId(id, std::string(tombstoneKind));
        const auto tombstones = Of(caller, TombstoneKind);
        Command(caller, true, [&](Weighing& w) {
            bool removed = false;
            for (auto kind : kinds)
                removed = w.Remove(Of(caller, kind), id) || removed;
            if (!removed) return;
            KeepNewer(w, tombstones,
                      ChatTombstone{.Kind = std::string(tombstoneKind), .Id = id, .DeletedUtc = vt::DateTime::UtcNow()});
        });
    }

    static void KeepNewer(Weighing& w, const std::string& kind, const ChatTombstone& tombstone) {
        const auto key = tombstone.Key();
        // One kept that cannot be read is written over.
        if (const auto stored = w.Store().Get(kind, key))
            if (const auto kept = FromWire<ChatTombstone>(kind, key, *stored))
                if (kept->DeletedUtc.Ticks() >= tombstone.DeletedUtc.Ticks()) return;
        w.Put(kind, key, ChatWire(tombstone));
    }

    // The caller's holding, read from the store the first time (the caller holds its gate).
    Holding& HoldingOf(const RelayCaller& caller) {
        std::scoped_lock lock(m_holdingsGate);
        auto& slot = m_holdings[caller.Subject];
        if (!slot) slot = std::make_unique<Holding>();
        return *slot;
    }
    // Reads the kinds of the caller's records the holding has not read yet (the caller holds its gate).
    void Load(Holding& holding, const RelayCaller& caller, std::span<const std::string_view> kinds) {
        std::vector<std::string> unread;
        for (const auto kind : kinds)
            if (const auto mine = Of(caller, kind); !holding.Bytes.contains(mine)) unread.push_back(mine);
        if (unread.empty()) return;
        m_store.Read([&](Session& s) {
            for (const auto& kind : unread) {
                const std::array<InstallStore::SqlValue, 1> where{kind};
                const auto rows = s.Query("SELECT COALESCE(SUM(length(CAST(key AS BLOB)) + length(CAST(json AS BLOB))), 0) "
                                          "FROM records WHERE kind = ?1",
                                          where);
                const auto* bytes = rows.empty() || rows.front().empty() ? nullptr : std::get_if<int64_t>(&rows.front().front());
                holding.Bytes[kind] = bytes ? *bytes : 0;
            }
        });
    }
    // What the caller's records of the kind take.
    int64_t HeldOf(const RelayCaller& caller, std::string_view of) {
        auto& holding = HoldingOf(caller);
        std::scoped_lock lock(holding.Gate);
        Load(holding, caller, std::array{of});
        return holding.Bytes.find(Of(caller, of))->second;
    }

    // One command over the caller's records, weighed: one that would take them past what a user may keep
    // (`bounded`: a save or a deletion with its tombstone; a purge is always taken) keeps nothing and is refused with a sentence. A large
    // record's pieces are given back to the system once it is kept.
    template <class F> void Command(const RelayCaller& caller, bool bounded, F&& work) {
        auto& holding = HoldingOf(caller);
        std::scoped_lock lock(holding.Gate);
        Load(holding, caller, Kinds);
        const auto changes = m_store.Write([&](Session& s) {
            Weighing weighing(s);
            work(weighing);
            const auto growth = weighing.Growth();
            if (bounded && growth > 0 && holding.Total() + growth > m_bytesPerUser)
                throw Refused("This save would take your chat records past the " + Mebibytes(m_bytesPerUser) +
                              " this install keeps for each user (they take " + Mebibytes(holding.Total()) +
                              " now); delete the chat sessions, agent runs or projects you no longer need, then "
                              "save again.");
            return weighing.Changes();
        });
        int64_t moved = 0;
        for (const auto& [kind, change] : changes) {
            holding.Bytes[kind] += change;
            moved += std::abs(change);
        }
        if (moved >= static_cast<int64_t>(LargeAnswerBytes)) GiveBackFreedMemory();
    }

    InstallStore& m_store;
    int64_t m_bytesPerUser;
    std::mutex m_keptGate;
    std::map<std::string, std::unique_ptr<KeptList>, std::less<>> m_kept;
    std::mutex m_holdingsGate;
    std::map<std::string, std::unique_ptr<Holding>, std::less<>> m_holdings;
};

} // namespace

std::string UserKind(std::string_view kind, std::string_view subject) {
    return std::string(kind) + "@" + std::string(subject);
}

void OwnChatRecords(Session& session, const std::string& owner) {
    for (const auto kind : Kinds)
        for (const auto& [key, json] : session.List(kind)) {
            session.Put(UserKind(kind, owner), key, json);
            session.Remove(kind, key);
        }
}

void ServeChatStorePort(InstallStore& store, RelayDispatch& dispatch, const RequestLimits& limits) {
    auto relay = std::make_shared<ChatStoreRelay>(store, static_cast<int64_t>(limits.ChatBytesPerUser));
    ServeChatStore(dispatch, relay);
    ServeChatStorePages(dispatch, relay);
}

} // namespace Vantrel::Install::Relay

namespace Vantrel::Install {

ChatRelay::ChatRelay(InstallStore& store, const RequestLimits& limits) : ModuleRelay(store) {
    Relay::ServeChatStorePort(store, m_dispatch, limits);
}

} // namespace Vantrel::Install
