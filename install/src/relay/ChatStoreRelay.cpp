#include "relay/ChatStoreRelay.h"

#include "Install/Serving/Chat/Storage/ChatStoreHandler.h"

#include "Chat/Storage/ChatRelayJsonOptions.h"

#include "vt/json_bind.h"

#include <string>
#include <string_view>

namespace Carrowen::Install::Relay {

namespace {

using namespace Vantrel::Chat::Storage;
using Session = InstallStore::Session;

constexpr std::string_view SessionKind = "chat.session";
// A session's list entry is kept beside it, so a list never reads whole transcripts.
constexpr std::string_view HeaderKind = "chat.sessionHeader";
constexpr std::string_view SettingsKind = "chat.settings";
constexpr std::string_view SettingsKey = "settings";
constexpr std::string_view ProjectKind = "chat.project";
constexpr std::string_view AgentKind = "chat.agent";
constexpr std::string_view RunnerKind = "chat.runner";
constexpr std::string_view ScheduleKind = "chat.schedule";
constexpr std::string_view WorkflowKind = "chat.workflow";
constexpr std::string_view RunKind = "chat.run";
constexpr std::string_view TombstoneKind = "chat.tombstone";

template <class T> std::string Wire(const T& value) {
    return vt::json::Serialize(value, ChatRelayJsonOptions());
}

template <class T> T FromWire(const std::string& json) {
    return vt::json::Deserialize<T>(json, ChatRelayJsonOptions());
}

void RequireId(const std::string& id, std::string_view what) {
    if (id.empty()) throw BadRequest("The " + std::string(what) + " has no id.");
}

class ChatStoreRelay final : public ChatStoreHandler {
public:
    explicit ChatStoreRelay(InstallStore& store) : m_store(store) {}

    RelayAnswer<vt::ReadOnlyList<ChatSessionHeader>> ListSessionsAsync() override {
        return List<ChatSessionHeader>(HeaderKind);
    }
    RelayAnswer<std::optional<ChatSessionData>> LoadSessionAsync(std::string id) override {
        return Load<ChatSessionData>(SessionKind, id);
    }
    void SaveSessionAsync(ChatSessionData session) override {
        RequireId(session.Id, "session");
        const auto header = HeaderOf(session);
        m_store.Write([&](Session& s) {
            s.Put(SessionKind, session.Id, Wire(session));
            s.Put(HeaderKind, session.Id, Wire(header));
        });
    }
    void DeleteSessionAsync(std::string id) override { Delete({SessionKind, HeaderKind}, "session", id); }
    RelayAnswer<std::optional<ChatSettingsData>> LoadSettingsAsync() override {
        return Load<ChatSettingsData>(SettingsKind, SettingsKey);
    }
    void SaveSettingsAsync(ChatSettingsData settings) override {
        m_store.Write([&](Session& s) { s.Put(SettingsKind, SettingsKey, Wire(settings)); });
    }
    RelayAnswer<vt::ReadOnlyList<ChatProjectData>> ListProjectsAsync() override {
        return List<ChatProjectData>(ProjectKind);
    }
    void SaveProjectAsync(ChatProjectData project) override { Save(ProjectKind, "project", project); }
    void DeleteProjectAsync(std::string id) override { Delete({ProjectKind}, "project", id); }
    RelayAnswer<vt::ReadOnlyList<ChatAgentData>> ListAgentsAsync() override {
        return List<ChatAgentData>(AgentKind);
    }
    void SaveAgentAsync(ChatAgentData agent) override { Save(AgentKind, "agent", agent); }
    void DeleteAgentAsync(std::string id) override { Delete({AgentKind}, "agent", id); }
    RelayAnswer<vt::ReadOnlyList<RunnerData>> ListRunnersAsync() override {
        return List<RunnerData>(RunnerKind);
    }
    void SaveRunnerAsync(RunnerData runner) override { Save(RunnerKind, "runner", runner); }
    void DeleteRunnerAsync(std::string id) override { Delete({RunnerKind}, "runner", id); }
    RelayAnswer<vt::ReadOnlyList<ChatScheduleData>> ListSchedulesAsync() override {
        return List<ChatScheduleData>(ScheduleKind);
    }
    void SaveScheduleAsync(ChatScheduleData schedule) override { Save(ScheduleKind, "schedule", schedule); }
    RelayAnswer<vt::ReadOnlyList<WorkflowData>> ListWorkflowsAsync() override {
        return List<WorkflowData>(WorkflowKind);
    }
    void SaveWorkflowAsync(WorkflowData workflow) override { Save(WorkflowKind, "workflow", workflow); }
    void DeleteWorkflowAsync(std::string id) override { Delete({WorkflowKind}, "workflow", id); }
    RelayAnswer<vt::ReadOnlyList<AgentRunData>> ListRunsAsync() override {
        return List<AgentRunData>(RunKind);
    }
    void SaveRunAsync(AgentRunData run) override { Save(RunKind, "run", run); }
    RelayAnswer<vt::ReadOnlyList<ChatTombstone>> ListTombstonesAsync() override {
        return List<ChatTombstone>(TombstoneKind);
    }
    void SaveTombstoneAsync(ChatTombstone tombstone) override {
        if (tombstone.Kind.empty() || tombstone.Id.empty())
            throw BadRequest("The tombstone names no kind or no id.");
        m_store.Write([&](Session& s) { KeepNewer(s, tombstone); });
    }
    void PurgeTombstonesAsync(vt::DateTime olderThanUtc) override {
        m_store.Write([&](Session& s) {
            for (const auto& [key, json] : s.List(TombstoneKind))
                if (FromWire<ChatTombstone>(json).DeletedUtc.Ticks() < olderThanUtc.Ticks())
                    s.Remove(TombstoneKind, key);
        });
    }

private:
    // The stored texts are already the wire form: the list answer is written from them as they are.
    template <class T> RelayAnswer<vt::ReadOnlyList<T>> List(std::string_view kind) {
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
        if (!json) return RelayAnswer<std::optional<T>>(std::optional<T>());
        return RelayAnswer<std::optional<T>>::Written(RelayDispatch::Enveloped(*json));
    }

    template <class T> void Save(std::string_view kind, std::string_view what, const T& record) {
        RequireId(record.Id, what);
        m_store.Write([&](Session& s) { s.Put(kind, record.Id, Wire(record)); });
    }

    // A deletion leaves a tombstone here too, so a client that never saw the record learns of it.
    void Delete(std::initializer_list<std::string_view> kinds, std::string_view tombstoneKind,
                const std::string& id) {
        RequireId(id, std::string(tombstoneKind));
        m_store.Write([&](Session& s) {
            for (auto kind : kinds)
                s.Remove(kind, id);
            KeepNewer(s, ChatTombstone{.Kind = std::string(tombstoneKind),
                                       .Id = id,
                                       .DeletedUtc = vt::DateTime::UtcNow()});
        });
    }

    static void KeepNewer(Session& s, const ChatTombstone& tombstone) {
        const auto key = tombstone.Key();
        if (const auto stored = s.Get(TombstoneKind, key))
            if (FromWire<ChatTombstone>(*stored).DeletedUtc.Ticks() >= tombstone.DeletedUtc.Ticks()) return;
        s.Put(TombstoneKind, key, Wire(tombstone));
    }

    InstallStore& m_store;
};

} // namespace

void ServeChatStorePort(InstallStore& store, RelayDispatch& dispatch) {
    ServeChatStore(dispatch, std::make_shared<ChatStoreRelay>(store));
}

} // namespace Carrowen::Install::Relay
