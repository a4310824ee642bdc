/*
 * Serves the chat storage calls of the relay from the install's store, keeping each user's records
 * apart by putting the caller's subject into the record kind. Saves turn a record into its wire
 * JSON once, and reads wrap that stored text in the answer without parsing it. Deletions remove
 * the records and leave a tombstone in the same store write. ChatRelay connects all this to its
 * dispatch when it is constructed.
 */
#include "relay/ChatStoreRelay.h"

#include "Install/ModuleRelays.h"

#include "Install/Serving/Chat/Storage/ChatStoreHandler.h"

#include "Chat/Storage/ChatRelayJsonOptions.h"

#include "vt/json_bind.h"

#include <array>
#include <string>
#include <string_view>

namespace Vantrel::Install::Relay {

namespace {

using namespace Vantrel::Chat::Storage;
using Session = InstallStore::Session;

constexpr std::string_view SessionKind = ChatKinds::Session;
constexpr std::string_view HeaderKind = ChatKinds::Header;
constexpr std::string_view SettingsKind = ChatKinds::Settings;
// Settings are a single record per user, so they sit under this fixed key instead of an id.
constexpr std::string_view SettingsKey = "settings";
constexpr std::string_view ProjectKind = ChatKinds::Project;
constexpr std::string_view AgentKind = ChatKinds::Agent;
constexpr std::string_view RunnerKind = ChatKinds::Runner;
constexpr std::string_view ScheduleKind = ChatKinds::Schedule;
constexpr std::string_view WorkflowKind = ChatKinds::Workflow;
constexpr std::string_view RunKind = ChatKinds::Run;
constexpr std::string_view TombstoneKind = ChatKinds::Tombstone;

// Only tombstones are parsed back, because their deletion times have to be compared; other records
// go out as stored text.
template <class T> T FromWire(const std::string& json) {
    return vt::json::Deserialize<T>(json, ChatRelayJsonOptions());
}

// Runs before any write, so a record without an id never reaches the store under an empty key.
// `what` only fills the message, as in "The session has no id."
void RequireId(const std::string& id, std::string_view what) {
    if (id.empty()) throw BadRequest("The " + std::string(what) + " has no id.");
}

// Every kind of chat record, each kept per user.
constexpr std::array Kinds{SessionKind, HeaderKind, SettingsKind, ProjectKind, AgentKind, RunnerKind,
                           ScheduleKind, WorkflowKind, RunKind, TombstoneKind};

// The caller's own records of a kind.
std::string Of(const RelayCaller& caller, std::string_view kind) {
    // Without this check, all callers with no subject would share one set of records under
    // "<kind>@".
    if (caller.Subject.empty()) throw BadRequest("The call names no user, and chat records are kept per user.");
    return UserKind(kind, caller.Subject);
}

class ChatStoreRelay final : public ChatStoreHandler {
public:
    explicit ChatStoreRelay(InstallStore& store) : m_store(store) {}

    RelayAnswer<vt::ReadOnlyList<ChatSessionHeader>> ListSessionsAsync(const RelayCaller& caller) override {
        // Lists the small headers that SaveSessionAsync keeps beside the sessions, so whole
        // sessions are not read for a list.
        return List<ChatSessionHeader>(Of(caller, HeaderKind));
    }
    RelayAnswer<std::optional<ChatSessionData>> LoadSessionAsync(const RelayCaller& caller, std::string id) override {
        return Load<ChatSessionData>(Of(caller, SessionKind), id);
    }
    void SaveSessionAsync(const RelayCaller& caller, ChatSessionData session) override {
        RequireId(session.Id, "session");
        // The header is derived from the session, not sent by the caller, and both are put under
        // the same id in one Write so that the list and the session agree. The kinds are worked
        // out first, so a call without a user fails before the store is touched.
        const auto header = HeaderOf(session);
        const auto sessions = Of(caller, SessionKind);
        const auto headers = Of(caller, HeaderKind);
        m_store.Write([&](Session& s) {
            s.Put(sessions, session.Id, ChatWire(session));
            s.Put(headers, session.Id, ChatWire(header));
        });
    }
    void DeleteSessionAsync(const RelayCaller& caller, std::string id) override {
        // Both the session and its header go, or the list would still show a session that no
        // longer loads. One tombstone, of kind "session", covers the pair.
        Delete(caller, {SessionKind, HeaderKind}, "session", id);
    }
    RelayAnswer<std::optional<ChatSettingsData>> LoadSettingsAsync(const RelayCaller& caller) override {
        return Load<ChatSettingsData>(Of(caller, SettingsKind), SettingsKey);
    }
    void SaveSettingsAsync(const RelayCaller& caller, ChatSettingsData settings) override {
        const auto kind = Of(caller, SettingsKind);
        // Each save replaces the whole settings record; there is no merge with what was stored.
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
        // A tombstone has to say which record is gone, and that takes both its kind and its id.
        if (tombstone.Kind.empty() || tombstone.Id.empty())
            throw BadRequest("The tombstone names no kind or no id.");
        const auto kind = Of(caller, TombstoneKind);
        m_store.Write([&](Session& s) { KeepNewer(s, kind, tombstone); });
    }
    void PurgeTombstonesAsync(const RelayCaller& caller, vt::DateTime olderThanUtc) override {
        const auto kind = Of(caller, TombstoneKind);
        m_store.Write([&](Session& s) {
            // The comparison is strict: a tombstone deleted exactly at the given time stays.
            for (const auto& [key, json] : s.List(kind))
                if (FromWire<ChatTombstone>(json).DeletedUtc.Ticks() < olderThanUtc.Ticks()) s.Remove(kind, key);
        });
    }

private:
    // The stored texts are already the wire form: the list answer is written from them as they are.
    template <class T> RelayAnswer<vt::ReadOnlyList<T>> List(std::string_view kind) {
        // Two stored texts {a} and {b} become [{a},{b}], and no records give []. The size test
        // puts a comma before each record but the first. Since nothing is parsed, a change to the
        // wire form does not reach records saved earlier until they are saved again.
        const auto records = m_store.Read([&](Session& s) { return s.List(kind); });
        std::string value = "[";
        for (const auto& [key, json] : records) {
            if (value.size() > 1) value += ',';
            value += json;
        }
        value += ']';
        return RelayAnswer<vt::ReadOnlyList<T>>::Written(RelayDispatch::Enveloped(value));
    }

    template <class T> RelayAnswer<std::optional<T>> Load(std::string_view kind, std::string_view key) {
        const auto json = m_store.Read([&](Session& s) { return s.Get(kind, key); });
        // A missing record is an answer with an empty optional, not an error.
        if (!json) return RelayAnswer<std::optional<T>>(std::optional<T>());
        return RelayAnswer<std::optional<T>>::Written(RelayDispatch::Enveloped(*json));
    }

    template <class T> void Save(const std::string& kind, std::string_view what, const T& record) {
        // The caller's kind was already worked out as an argument, so a call without a user is
        // refused before a missing id is. T needs an Id member, which becomes the key.
        RequireId(record.Id, what);
        m_store.Write([&](Session& s) { s.Put(kind, record.Id, ChatWire(record)); });
    }

    // A deletion leaves a tombstone here too, so a client that never saw the record learns of it.
    void Delete(const RelayCaller& caller, std::initializer_list<std::string_view> kinds,
                std::string_view tombstoneKind, const std::string& id) {
        // The id is checked before the user here, the other way round from Save.
        RequireId(id, std::string(tombstoneKind));
        // Working out the tombstone kind first also proves the subject is not empty, so the Of
        // calls inside the Write cannot throw for that reason. The deletion time is this machine's
        // clock, not the client's.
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
        // The later deletion wins, whatever order the two arrive in: with 200 ticks stored, one of
        // 150 or 200 is dropped and one of 250 replaces it. Purging goes by this time, so an older
        // one must not overwrite it.
        if (const auto stored = s.Get(kind, key))
            if (FromWire<ChatTombstone>(*stored).DeletedUtc.Ticks() >= tombstone.DeletedUtc.Ticks()) return;
        s.Put(kind, key, ChatWire(tombstone));
    }

    // Held by reference, so the store has to outlive this relay.
    InstallStore& m_store;
};

} // namespace

// Gives "<kind>@<subject>". Reading, writing and OwnChatRecords all depend on this one form;
// changing it would leave records already stored out of reach.
std::string UserKind(std::string_view kind, std::string_view subject) {
    return std::string(kind) + "@" + std::string(subject);
}

// Moves records kept under the bare kinds, with no user in them, to the owner's kinds. Each is put
// in its new place before the old one is removed, and a second run finds nothing left to move. The
// owner must not be empty, because Of refuses an empty subject and the records could then not be
// read. A kind left out of Kinds would stay behind.
void OwnChatRecords(Session& session, const std::string& owner) {
    for (const auto kind : Kinds)
        for (const auto& [key, json] : session.List(kind)) {
            session.Put(UserKind(kind, owner), key, json);
            session.Remove(kind, key);
        }
}

void ServeChatStorePort(InstallStore& store, RelayDispatch& dispatch) {
    ServeChatStore(dispatch, std::make_shared<ChatStoreRelay>(store));
}

} // namespace Vantrel::Install::Relay

namespace Vantrel::Install {

// The base is constructed before this body runs, so m_dispatch is ready to take the handler.
ChatRelay::ChatRelay(InstallStore& store) : ModuleRelay(store) {
    Relay::ServeChatStorePort(store, m_dispatch);
}

} // namespace Vantrel::Install
