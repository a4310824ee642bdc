#include "relay/chat/ChatStoreRelay.h"

#include "Install/ModuleRelays.h"

#include "Install/Serving/Chat/Data/Storage/ChatStoreHandler.h"
#include "Install/Serving/Chat/Data/Storage/ChatStorePagesHandler.h"

#include "relay/RelayKit.h"

#include "Chat/Data/Storage/ChatRelayJsonOptions.h"

#include "vt/json_bind.h"
#include "vt/json_writer.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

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

// The list answer of the kept texts; the records left out are counted beside it.
std::shared_ptr<const std::string> ListEnvelope(const KeptList& kept) {
    std::string text = "{\"value\":[";
    size_t unreadable = kept.DamagedKeys, size = 0;
    for (const auto& [key, record] : kept.Texts)
        size += record ? record->size() + 1 : 0;
    text.reserve(size + 16);
    bool first = true;
    for (const auto& [key, record] : kept.Texts) {
        if (!record) {
            ++unreadable;
            continue;
        }
        if (!first) text += ',';
        first = false;
        text += *record;
    }
    text += ']';
    text += UnreadableNotice(unreadable);
    text += '}';
    return std::make_shared<const std::string>(std::move(text));
}

// The page answer: at most `size` of the kept texts whose keys come after the continuation, and the
// continuation of the next page, which is the last key sent (none when no readable record follows it).
// The records left out on the way are counted beside it.
std::shared_ptr<const std::string> PageEnvelope(const KeptList& kept, size_t size,
                                                const std::optional<std::string>& continuation) {
    auto at = continuation ? kept.Texts.upper_bound(*continuation) : kept.Texts.begin();
    std::string text = "{\"value\":{\"items\":[";
    // Those under damaged keys have no place in the order, and are counted on the first page.
    size_t unreadable = continuation ? 0 : kept.DamagedKeys, sent = 0;
    const std::string* last = nullptr;
    for (; at != kept.Texts.end(); ++at) {
        if (!at->second) {
            ++unreadable;
            continue;
        }
        if (sent == size) break;
        if (sent++ > 0) text += ',';
        text += *at->second;
        last = &at->first;
    }
    text += "],\"continuation\":";
    if (at != kept.Texts.end() && last) {
        vt::json::Writer next;
        next.WriteString(*last);
        text += next.TakeOutput();
    } else {
        text += "null";
    }
    text += '}';
    text += UnreadableNotice(unreadable);
    text += '}';
    return std::make_shared<const std::string>(std::move(text));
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

class ChatStoreRelay final : public ChatStoreHandler, public ChatStorePagesHandler {
public:
    explicit ChatStoreRelay(InstallStore& store) : m_store(store) {}

    RelayAnswer<vt::ReadOnlyList<ChatSessionHeader>> ListSessionsAsync(const RelayCaller& caller) override {
        return List<ChatSessionHeader>(Of(caller, HeaderKind));
    }
    RelayAnswer<std::optional<ChatSessionData>> LoadSessionAsync(const RelayCaller& caller, std::string id) override {
        return Load<ChatSessionData>(Of(caller, SessionKind), "session", id);
    }
    void SaveSessionAsync(const RelayCaller& caller, ChatSessionData session) override {
        RequireId(session.Id, "session");
        const auto header = HeaderOf(session);
        const auto sessions = Of(caller, SessionKind);
        const auto headers = Of(caller, HeaderKind);
        m_store.Write([&](Session& s) {
            s.Put(sessions, session.Id, ChatWire(session));
            s.Put(headers, session.Id, ChatWire(header));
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
        m_store.Write([&](Session& s) { s.Put(kind, SettingsKey, ChatWire(settings)); });
    }
    RelayAnswer<vt::ReadOnlyList<ChatProjectData>> ListProjectsAsync(const RelayCaller& caller) override {
        return List<ChatProjectData>(Of(caller, ProjectKind));
    }
    void SaveProjectAsync(const RelayCaller& caller, ChatProjectData project) override { Save(Of(caller, ProjectKind), "project", project); }
    void DeleteProjectAsync(const RelayCaller& caller, std::string id) override { Delete(caller, {ProjectKind}, "project", id); }
    RelayAnswer<vt::ReadOnlyList<ChatAgentData>> ListAgentsAsync(const RelayCaller& caller) override {
        return List<ChatAgentData>(Of(caller, AgentKind));
    }
    void SaveAgentAsync(const RelayCaller& caller, ChatAgentData agent) override { Save(Of(caller, AgentKind), "agent", agent); }
    void DeleteAgentAsync(const RelayCaller& caller, std::string id) override { Delete(caller, {AgentKind}, "agent", id); }
    RelayAnswer<vt::ReadOnlyList<RunnerData>> ListRunnersAsync(const RelayCaller& caller) override {
        return List<RunnerData>(Of(caller, RunnerKind));
    }
    void SaveRunnerAsync(const RelayCaller& caller, RunnerData runner) override { Save(Of(caller, RunnerKind), "runner", runner); }
    void DeleteRunnerAsync(const RelayCaller& caller, std::string id) override { Delete(caller, {RunnerKind}, "runner", id); }
    RelayAnswer<vt::ReadOnlyList<ChatScheduleData>> ListSchedulesAsync(const RelayCaller& caller) override {
        return List<ChatScheduleData>(Of(caller, ScheduleKind));
    }
    void SaveScheduleAsync(const RelayCaller& caller, ChatScheduleData schedule) override { Save(Of(caller, ScheduleKind), "schedule", schedule); }
    RelayAnswer<vt::ReadOnlyList<WorkflowData>> ListWorkflowsAsync(const RelayCaller& caller) override {
        return List<WorkflowData>(Of(caller, WorkflowKind));
    }
    void SaveWorkflowAsync(const RelayCaller& caller, WorkflowData workflow) override { Save(Of(caller, WorkflowKind), "workflow", workflow); }
    void DeleteWorkflowAsync(const RelayCaller& caller, std::string id) override { Delete(caller, {WorkflowKind}, "workflow", id); }
    RelayAnswer<vt::ReadOnlyList<AgentRunData>> ListRunsAsync(const RelayCaller& caller) override {
        return List<AgentRunData>(Of(caller, RunKind));
    }
    void SaveRunAsync(const RelayCaller& caller, AgentRunData run) override { Save(Of(caller, RunKind), "run", run); }
    RelayAnswer<vt::ReadOnlyList<ChatTombstone>> ListTombstonesAsync(const RelayCaller& caller) override {
        return List<ChatTombstone>(Of(caller, TombstoneKind));
    }
    void SaveTombstoneAsync(const RelayCaller& caller, ChatTombstone tombstone) override {
        if (tombstone.Kind.empty() || tombstone.Id.empty())
            throw BadRequest("The tombstone names no kind or no id.");
        const auto kind = Of(caller, TombstoneKind);
        m_store.Write([&](Session& s) { KeepNewer(s, kind, tombstone); });
    }
    void PurgeTombstonesAsync(const RelayCaller& caller, vt::DateTime olderThanUtc) override {
        const auto kind = Of(caller, TombstoneKind);
        m_store.Write([&](Session& s) {
            // One that cannot be read is kept (the log names it): when it was made is not known.
            for (const auto& [key, json] : s.List(kind))
                if (const auto tombstone = FromWire<ChatTombstone>(kind, key, json))
                    if (tombstone->DeletedUtc.Ticks() < olderThanUtc.Ticks()) s.Remove(kind, key);
        });
    }

    // The lists a page at a time, from the same kept texts as the whole lists.
    template <class T> using PageAnswer = RelayAnswer<ChatPage<T>>;
    PageAnswer<ChatSessionHeader> ListSessionsPageAsync(const RelayCaller& caller, std::optional<int32_t> size,
                                                        std::optional<std::string> continuation) override {
        return Page<ChatSessionHeader>(Of(caller, HeaderKind), size, continuation);
    }
    PageAnswer<ChatProjectData> ListProjectsPageAsync(const RelayCaller& caller, std::optional<int32_t> size,
                                                      std::optional<std::string> continuation) override {
        return Page<ChatProjectData>(Of(caller, ProjectKind), size, continuation);
    }
    PageAnswer<ChatAgentData> ListAgentsPageAsync(const RelayCaller& caller, std::optional<int32_t> size,
                                                  std::optional<std::string> continuation) override {
        return Page<ChatAgentData>(Of(caller, AgentKind), size, continuation);
    }
    PageAnswer<RunnerData> ListRunnersPageAsync(const RelayCaller& caller, std::optional<int32_t> size,
                                                std::optional<std::string> continuation) override {
        return Page<RunnerData>(Of(caller, RunnerKind), size, continuation);
    }
    PageAnswer<ChatScheduleData> ListSchedulesPageAsync(const RelayCaller& caller, std::optional<int32_t> size,
                                                        std::optional<std::string> continuation) override {
        return Page<ChatScheduleData>(Of(caller, ScheduleKind), size, continuation);
    }
    PageAnswer<WorkflowData> ListWorkflowsPageAsync(const RelayCaller& caller, std::optional<int32_t> size,
                                                    std::optional<std::string> continuation) override {
        return Page<WorkflowData>(Of(caller, WorkflowKind), size, continuation);
    }
    PageAnswer<AgentRunData> ListRunsPageAsync(const RelayCaller& caller, std::optional<int32_t> size,
                                               std::optional<std::string> continuation) override {
        return Page<AgentRunData>(Of(caller, RunKind), size, continuation);
    }
    PageAnswer<ChatTombstone> ListTombstonesPageAsync(const RelayCaller& caller, std::optional<int32_t> size,
                                                      std::optional<std::string> continuation) override {
        return Page<ChatTombstone>(Of(caller, TombstoneKind), size, continuation);
    }

private:
    // Each record is read and written again before it is sent: one that cannot be read is left out and
    // counted, never passed on as it stands.
    template <class T> RelayAnswer<vt::ReadOnlyList<T>> List(const std::string& kind) {
        auto& kept = Kept(kind);
        std::scoped_lock lock(kept.Gate);
        return RelayAnswer<vt::ReadOnlyList<T>>::Written(m_store.Read([&](Session& s) {
            Refresh<T>(kept, kind, s);
            if (!kept.Envelope) kept.Envelope = ListEnvelope(kept);
            return kept.Envelope;
        }));
    }

    template <class T>
    RelayAnswer<ChatPage<T>> Page(const std::string& kind, const std::optional<int32_t>& asked,
                                  const std::optional<std::string>& continuation) {
        const auto size = PageSize(asked);
        auto& kept = Kept(kind);
        std::scoped_lock lock(kept.Gate);
        return RelayAnswer<ChatPage<T>>::Written(m_store.Read([&](Session& s) {
            Refresh<T>(kept, kind, s);
            return PageEnvelope(kept, size, continuation);
        }));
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
        return RelayAnswer<std::optional<T>>::Written(RelayDispatch::Enveloped(*checked));
    }

    template <class T> void Save(const std::string& kind, std::string_view what, const T& record) {
        RequireId(record.Id, what);
        m_store.Write([&](Session& s) { s.Put(kind, record.Id, ChatWire(record)); });
    }

    // A deletion leaves a tombstone here too, so a client that never saw the record learns of it.
    void Delete(const RelayCaller& caller, std::initializer_list<std::string_view> kinds,
                std::string_view tombstoneKind, const std::string& id) {
        RequireId(id, std::string(tombstoneKind));
        const auto tombstones = Of(caller, TombstoneKind);
        m_store.Write([&](Session& s) {
            for (auto kind : kinds)
                s.Remove(Of(caller, kind), id);
            KeepNewer(s, tombstones,
                      ChatTombstone{.Kind = std::string(tombstoneKind), .Id = id, .DeletedUtc = vt::DateTime::UtcNow()});
        });
    }

    static void KeepNewer(Session& s, std::string_view kind, const ChatTombstone& tombstone) {
        const auto key = tombstone.Key();
        // One kept that cannot be read is written over.
        if (const auto stored = s.Get(kind, key))
            if (const auto kept = FromWire<ChatTombstone>(kind, key, *stored))
                if (kept->DeletedUtc.Ticks() >= tombstone.DeletedUtc.Ticks()) return;
        s.Put(kind, key, ChatWire(tombstone));
    }

    InstallStore& m_store;
    std::mutex m_keptGate;
    std::map<std::string, std::unique_ptr<KeptList>, std::less<>> m_kept;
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

void ServeChatStorePort(InstallStore& store, RelayDispatch& dispatch) {
    auto relay = std::make_shared<ChatStoreRelay>(store);
    ServeChatStore(dispatch, relay);
    ServeChatStorePages(dispatch, relay);
}

} // namespace Vantrel::Install::Relay

namespace Vantrel::Install {

ChatRelay::ChatRelay(InstallStore& store) : ModuleRelay(store) {
    Relay::ServeChatStorePort(store, m_dispatch);
}

} // namespace Vantrel::Install
