// The demo users' chat workspaces: a fresh demo store and an older one both have them once the install
// opens them, each user reads only their own through the chat store's relay client, a synchronisation
// pulls them into a local cache, and what they say and name holds against the demo's own records.

#include "TempDirectory.h"
#include "TestSupport/InstallSession.h"

#include "Accounting/Agents/AccountingToolset.h"
#include "Accounting/Application/AccountingClientRegistration.h"
#include "Accounting/Application/InvoiceQueriesRelayClient.h"
#include "Chat/Runtime/Agents/AgentToolAssembly.h"
#include "Chat/Runtime/Agents/SkillCatalog.h"
#include "Chat/Runtime/Agents/WorkflowBuildContext.h"
#include "Chat/Runtime/Agents/WorkflowRun.h"
#include "Chat/Data/Application/ChatClientRegistration.h"
#include "Chat/Data/Application/ChatRemoteSync.h"
#include "Chat/Data/Application/IChatRemote.h"
#include "Chat/Data/Storage/AgentScope.h"
#include "Chat/Data/Storage/LocalChatCache.h"
#include "Chat/Data/Storage/RunnerData.h"
#include "Communications/Agents/CommunicationsToolset.h"
#include "Communications/Application/CommunicationsRegistration.h"
#include "Monitor/Agents/MonitorToolset.h"
#include "Monitor/Application/MonitorClientRegistration.h"
#include "Chat/Data/Workflows/WorkflowJson.h"
#include "Chat/Runtime/Workflows/WorkflowValidator.h"

#include "relay/chat/ChatStoreRelay.h"

#include "Install/AccountingRelay.h"
#include "Install/DemoCompany.h"
#include "Install/InstallStore.h"
#include "Install/MapGeometry.h"
#include "Install/ReferenceCatalogue.h"
#include "Install/StoreUpgrades.h"
#include "Install/ZiverurRelay.h"

#include "Ziverur/Application/Appointment.h"
#include "Ziverur/Application/ZiverurRelayJson.h"

#include "vt/json_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Vantrel::Chat::Storage;
namespace StoreUpgrades = Vantrel::Install::StoreUpgrades;
using Vantrel::Install::DemoCompany;
using Vantrel::Install::InstallStore;
using Vantrel::Chat::Application::ChatRemoteSync;
using Vantrel::Chat::Application::IChatRemote;
namespace install = vt::testing::install;

// The subject ids the store files each user's chat records under. The last test hands both to
// `StoreUpgrades::All` and reads the records back through `UserKind`; the tests that start an
// install choose the user by sign-in instead, and never use these.
constexpr const char* Dana = "local-user-1";
constexpr const char* Priya = "local-user-2";

// The chat store the install serves, as the desktop's chat module reaches it.
std::shared_ptr<IChatStore> ChatStoreOf(const std::shared_ptr<Vantrel::Application::Relay::RelayClient>& relay) {
    // The service collection and its provider end with this function, so a caller holds only the
    // store returned here and the relay it passed in.
    vt::ServiceCollection services;
    Vantrel::Chat::Application::ChatClientRegistration::AddChatClient(services, relay);
    return services.BuildServiceProvider()->GetRequiredService<IChatRemote>()->OpenStore();
}

// The records' ids, sorted: the local cache keeps its own order.
template <class Records> std::vector<std::string> Ids(const Records& records) {
    // Sorting a copy makes two lists compare by content alone: {b, a} equals {a, b}. A duplicate
    // still shows, since {a, a, b} differs from {a, b}.
    std::vector<std::string> ids;
    for (const auto& record : records)
        ids.push_back(record.Id);
    std::ranges::sort(ids);
    return ids;
}

// Matches whole strings, not parts of them. The workflow test relies on this for its transcript
// lines, where the step, its phase and any failure reason must all agree.
bool Has(const std::vector<std::string>& ids, std::string_view id) {
    return std::ranges::find(ids, id) != ids.end();
}

// Every chat record one user reads through the relay.
struct Workspace {
    std::vector<ChatProjectData> Projects;
    std::vector<ChatAgentData> Agents;
    std::vector<ChatSessionHeader> Sessions;
    std::vector<WorkflowData> Workflows;
    std::vector<RunnerData> Runners;
    std::vector<ChatScheduleData> Schedules;
    std::vector<AgentRunData> Runs;

    // Each list is fetched here, waiting on one call after another, and kept by value. The
    // workspace is therefore a snapshot: later changes to the store do not show in it, and the
    // store may be released right after construction, as the workflow test does with a temporary.
    explicit Workspace(IChatStore& store)
        : Projects(store.ListProjectsAsync().GetResult().Vector()),
          Agents(store.ListAgentsAsync().GetResult().Vector()),
          Sessions(store.ListSessionsAsync().GetResult().Vector()),
          Workflows(store.ListWorkflowsAsync().GetResult().Vector()),
          Runners(store.ListRunnersAsync().GetResult().Vector()),
          Schedules(store.ListSchedulesAsync().GetResult().Vector()),
          Runs(store.ListRunsAsync().GetResult().Vector()) {}

    // Six of the seven kinds; runners are not among them. The first test uses the result to check
    // that the two users share no id, so that check says nothing about runners.
    std::vector<std::string> All() const {
        std::vector<std::string> ids;
        // Generic because the record types have nothing in common here but an `Id` member.
        const auto add = [&](const auto& records) {
            for (const auto& record : records)
                ids.push_back(record.Id);
        };
        add(Projects), add(Agents), add(Sessions), add(Workflows), add(Schedules), add(Runs);
        return ids;
    }
};

// What a workflow may name outside its document: the user's agents and workflows.
class References final : public Vantrel::Workflows::IWorkflowReferenceResolver {
public:
    // Keeps a reference, not a copy, so the workspace has to outlive the resolver. `ExpectSound`
    // meets this by building it on the stack from its own argument.
    explicit References(const Workspace& workspace) : m_workspace(workspace) {}
    // Looks only in the one user's list, so an agent that belongs to the other demo user counts as
    // missing.
    bool AgentExists(std::string_view id) const override {
        return std::ranges::any_of(m_workspace.Agents, [&](const auto& agent) { return agent.Id == id; });
    }
    bool WorkflowExists(std::string_view id) const override {
        return std::ranges::any_of(m_workspace.Workflows, [&](const auto& workflow) { return workflow.Id == id; });
    }
    // A null list, so this resolver supplies no tool names of its own; `ExpectSound` checks grants
    // separately, against the assembly.
    Vantrel::Chat::Names EnabledTools() const override { return nullptr; }

private:
    const Workspace& m_workspace;
};

// The module tools an agent can be granted, as the desktop's agent editor offers them.
std::unique_ptr<Vantrel::Chat::AgentToolAssembly>
ModuleTools(const std::shared_ptr<Vantrel::Application::Relay::RelayClient>& relay) {
    // All three modules have to be here, because `ExpectSound` reports any grant or module id that
    // the assembly does not contribute. The workflow test builds a smaller assembly of its own,
    // with accounting's tools only.
    vt::ServiceCollection services;
    Vantrel::Accounting::Application::AccountingClientRegistration::AddAccountingClient(services, relay);
    Vantrel::Communications::Application::CommunicationsClientRegistration::AddCommunicationsClient(services, relay);
    Vantrel::Monitor::Application::AddMonitorClient(services, relay);
    Vantrel::Accounting::Agents::AddAccountingAgentTools(services);
    Vantrel::Communications::Agents::AddCommunicationsAgentTools(services);
    Vantrel::Monitor::Agents::AddMonitorAgentTools(services);
    const auto provider = services.BuildServiceProvider();
    return std::make_unique<Vantrel::Chat::AgentToolAssembly>(
        provider->GetServices<Vantrel::Chat::IAgentToolSource>());
}

// The demo's skills, as `make run` gives them to the demo profile: every one valid, none shadowed.
std::set<std::string> DemoSkills() {
    // Climbs three levels from the fixtures folder and then goes down into `install/skills`, so
    // moving either folder breaks the lookup.
    const auto folder = std::filesystem::path(CARROWEN_INSTALL_FIXTURES) / ".." / ".." / ".." / "install" / "skills";
    const auto scan = Vantrel::Chat::SkillCatalog::Scan({folder.string()}, std::nullopt);
    // The streamed part is evaluated only when the expectation fails, so `Issues[0]` is not
    // touched while the list is empty.
    EXPECT_TRUE(scan.Issues.empty()) << scan.Issues[0].FolderPath << ": " << scan.Issues[0].Message;
    // Collected by name, because an agent's `SkillIds` are compared with skill names.
    std::set<std::string> names;
    for (const auto& skill : scan.Skills)
        names.insert(skill.Name);
    return names;
}

// Every agent's grants name tools the modules contribute, its module tools name those modules, its
// skills are the demo's, and a global agent holds read-only grants only (so the editor takes none of
// them away); every workflow
// reads and passes the validator; every schedule may be saved; every session a run names exists.
void ExpectSound(const Workspace& workspace, const Vantrel::Chat::AgentToolAssembly& tools) {
    // Both sets come from the assembly, not from the agents, so a misspelt grant in the demo data
    // cannot vouch for itself.
    std::set<std::string> granted, modules;
    for (const auto& grant : tools.ContributedGrants())
        granted.insert(grant.Name);
    for (const auto& module : tools.Modules())
        modules.insert(module.ModuleId);
    const auto skills = DemoSkills();
    for (const auto& agent : workspace.Agents) {
        // A null grant list is a different state from an empty one, and is refused before the loop
        // below reads it. `ASSERT` returns from this helper alone: the remaining checks here are
        // skipped, while the calling test carries on.
        ASSERT_FALSE(agent.ToolGrants.IsNull()) << agent.Name;
        for (const auto& grant : agent.ToolGrants)
            EXPECT_TRUE(granted.contains(grant)) << agent.Name << " is granted " << grant << ", which no module offers";
        for (const auto& module : agent.ModuleTools)
            EXPECT_TRUE(modules.contains(module)) << agent.Name << ": " << module;
        for (const auto& skill : agent.SkillIds)
            EXPECT_TRUE(skills.contains(skill)) << agent.Name << " names the skill " << skill;
        // `Permitted` gives back the grants the agent may hold. Comparing whole vectors means that
        // nothing was dropped and the order is unchanged: grants {x, y} cut down to {x} would
        // fail.
        EXPECT_EQ(AgentScope::Permitted(agent, agent.ToolGrants, tools.ContributedGrants()).Vector(),
                  agent.ToolGrants.Vector())
            << agent.Name;
    }
    const References references(workspace);
    for (const auto& workflow : workspace.Workflows) {
        const auto document = Vantrel::Workflows::WorkflowJson::Deserialize(workflow.Document);
        // A workflow's name is held twice, in the record and inside its document, and the two must
        // not drift apart.
        EXPECT_EQ(document.Name, workflow.Name);
        const auto problems = Vantrel::Workflows::WorkflowValidator::Validate(document, &references);
        // Only errors count. A problem the validator ranks lower does not fail the demo.
        EXPECT_EQ(Vantrel::Workflows::WorkflowValidator::ErrorCount(problems), 0)
            << workflow.Name << ": " << (problems.empty() ? "" : problems.front().Message);
    }
    // A refusal is an optional reason, so `nullopt` is the passing answer.
    for (const auto& schedule : workspace.Schedules)
        EXPECT_EQ(SchedulePolicy::Refusal(schedule), std::nullopt) << schedule.Name;
    std::vector<std::string> sessions;
    for (const auto& header : workspace.Sessions)
        sessions.push_back(header.Id);
    // A run need not belong to a session. Those without one are skipped, and the others must name
    // a session in the same user's list.
    for (const auto& run : workspace.Runs)
        if (run.SessionId) { EXPECT_TRUE(Has(sessions, *run.SessionId)) << run.Id; }
}

TEST(DemoChats, EachDemoUserReadsTheirOwnWorkspaceAndASyncPullsIt) {
    vt::testing::TempDirectory temp;
    // Declared outside the block because Dana's ids are needed after her install has closed. The
    // block ends the first process before the second one opens the same folder.
    std::vector<std::string> danas;
    {
        install::InstallProcess program(temp / "install");
        // With no `--approve-sign-in-as` option, the sign-in is approved for Dana.
        const auto relay = install::Relay(program, install::SignIn(program).Access);
        const auto remote = ChatStoreOf(relay);
        const Workspace dana(*remote);
        std::vector<std::string> projects;
        for (const auto& project : dana.Projects)
            projects.push_back(project.Name);
        // A vector comparison, so the order in which the store lists the projects is checked along
        // with their names.
        EXPECT_EQ(projects, (std::vector<std::string>{"Port of Long Beach imports", "Q1 rate review"}));
        EXPECT_EQ(dana.Agents.size(), 3u);
        // A lower bound, unlike the exact counts around it: further sessions may be added to the
        // demo without touching this line.
        EXPECT_GE(dana.Sessions.size(), 3u);
        EXPECT_EQ(dana.Workflows.size(), 1u);
        EXPECT_EQ(dana.Runners.size(), 2u);
        EXPECT_EQ(dana.Schedules.size(), 2u);
        EXPECT_EQ(dana.Runs.size(), 3u);
        ExpectSound(dana, *ModuleTools(relay));
        const auto pickups = remote->LoadSessionAsync("chat-demo-pickups").GetResult();
        ASSERT_TRUE(pickups);
        // Stops the test here if the count is off, since the next check indexes the fourth
        // message.
        ASSERT_EQ(pickups->Messages.size(), 4u);
        EXPECT_NE(pickups->Messages[3].Text.find("`list_invoices`"), std::string::npos) << "its tool line";
        danas = dana.All();

        // A synchronisation into a fresh local cache brings the synchronised kinds down.
        auto cache = std::make_shared<LocalChatCache>((temp / "cache").string());
        std::vector<std::string> lines;
        // The remote is passed as a function that returns the store, here the one already open.
        // The same cache is given twice, as the first argument and as the last. `lines` collects
        // what the synchronisation reports, and is declared first because the callback holds a
        // reference to it.
        ChatRemoteSync sync(cache, [remote] { return remote; }, [&](const std::string& line) { lines.push_back(line); },
                            true, cache);
        const auto pass = sync.SyncAsync().GetResult();
        ASSERT_TRUE(pass) << (lines.empty() ? "" : lines.back());
        // The cache starts empty, so every session has to come down: with three sessions `Pulled`
        // must be 3. Only sessions enter this number; projects, agents and workflows are compared
        // by id below.
        EXPECT_EQ(pass->Pulled, static_cast<int32_t>(dana.Sessions.size()));
        EXPECT_EQ(Ids(cache->ListProjectsAsync().GetResult()), Ids(dana.Projects));
        EXPECT_EQ(Ids(cache->ListAgentsAsync().GetResult()), Ids(dana.Agents));
        EXPECT_EQ(Ids(cache->ListWorkflowsAsync().GetResult()), Ids(dana.Workflows));
        // Runners are compared by number only, and schedules and runs are not compared with the
        // cache.
        EXPECT_EQ(cache->ListRunnersAsync().GetResult().size(), dana.Runners.size());
        EXPECT_EQ(cache->LoadSessionAsync("chat-demo-pickups").GetResult()->Messages.size(), 4u);
        // A second pass with no edits in between must find nothing to do. A record that changed on
        // its way into the cache, or was sent back up, would show here.
        EXPECT_FALSE(sync.SyncAsync().GetResult()->ChangedAnything()) << "the two sides agree";
    }
    // Priya, on the same store, has a workspace of her own and none of Dana's.
    install::InstallProcess program(temp / "install", {"--approve-sign-in-as", "billing@harbourline.example"});
    const auto relay = install::Relay(program, install::SignIn(program).Access);
    const auto remote = ChatStoreOf(relay);
    const Workspace priya(*remote);
    std::vector<std::string> projects;
    for (const auto& project : priya.Projects)
        projects.push_back(project.Name);
    EXPECT_EQ(projects, (std::vector<std::string>{"Month-end close", "Collections"}));
    EXPECT_EQ(priya.Agents.size(), 2u);
    EXPECT_EQ(priya.Sessions.size(), 2u);
    EXPECT_EQ(priya.Workflows.size(), 1u);
    EXPECT_EQ(priya.Schedules.size(), 1u);
    EXPECT_EQ(priya.Runs.size(), 1u);
    ExpectSound(priya, *ModuleTools(relay));
    // Both workspaces live in one store file, so this is where a record filed under the wrong
    // user, or a demo id used for both, would appear.
    for (const auto& id : priya.All())
        EXPECT_FALSE(Has(danas, id)) << id << " is Dana's";
    // Knowing an id is not enough: asking for Dana's session by its exact id gives Priya nothing.
    EXPECT_FALSE(remote->LoadSessionAsync("chat-demo-pickups").GetResult()) << "Dana's conversation";
}

// A demo store an older build left (its chat records still the install's, before they were each
// user's) opens with the demo workspaces added beside what it had; a record of a demo id that the user
// already had is kept as it was.
TEST(DemoChats, AnOlderDemoStoreGainsTheWorkspacesAndKeepsItsOwnChats) {
    vt::testing::TempDirectory temp;
    const auto data = temp / "install";
    // The store file is opened directly, before any install process has run, so its folder has to
    // be made first.
    std::filesystem::create_directories(data);
    {
        InstallStore store(data / "install.sqlite");
        DemoCompany::FillIfEmpty(store, vt::DateOnly::FromDateTime(vt::DateTime::UtcNow()));
        // Stops just short of `ChatOwners`, and the assertion below confirms it. Otherwise the
        // install would have nothing left to upgrade, and the test would pass over the step it is
        // about.
        store.RunUpgrades(StoreUpgrades::Before(StoreUpgrades::ChatOwners));
        ASSERT_LT(store.Version(), StoreUpgrades::ChatOwners);
        // These kinds carry no user, unlike the `UserKind` names the last test reads. The project
        // takes an id the demo also uses, to force a collision; the session has an id of its own
        // and is written twice, as a body and as a header.
        store.Write([](InstallStore::Session& s) {
            s.Put("chat.project", "proj-demo-imports",
                  R"({"id":"proj-demo-imports","name":"My imports","memory":"","createdUtc":"2026-01-05T00:00:00Z","updatedUtc":"2026-01-05T00:00:00Z"})");
            s.Put("chat.session", "s-own",
                  R"({"id":"s-own","title":"Berth 4","model":"m","createdUtc":"2026-01-05T00:00:00Z","updatedUtc":"2026-01-05T00:00:00Z","messages":[]})");
            s.Put("chat.sessionHeader", "s-own",
                  R"({"id":"s-own","title":"Berth 4","updatedUtc":"2026-01-05T00:00:00Z"})");
        });
    }
    install::InstallProcess program(data);
    const auto remote = ChatStoreOf(install::Relay(program, install::SignIn(program).Access));
    const Workspace dana(*remote);
    std::vector<std::string> projects;
    for (const auto& project : dana.Projects)
        projects.push_back(project.Name);
    // The colliding id keeps the user's name, "My imports", where a fresh store has "Port of Long
    // Beach imports". The other demo project is still added, so one collision does not hold back
    // the rest.
    EXPECT_EQ(projects, (std::vector<std::string>{"My imports", "Q1 rate review"}));
    std::vector<std::string> sessions;
    for (const auto& header : dana.Sessions)
        sessions.push_back(header.Id);
    EXPECT_TRUE(Has(sessions, "s-own"));
    EXPECT_TRUE(Has(sessions, "chat-demo-pickups"));
    // The same numbers as in a fresh store: the kinds the user had no records of arrive complete.
    EXPECT_EQ(dana.Agents.size(), 3u);
    EXPECT_EQ(dana.Schedules.size(), 2u);
}

// What the demo users' workflows do in the desktop, which composes the accounting module's tools (the
// communications and monitor modules only as clients) and no workflow agents: the read step runs, the
// approval asks, and the run ends, held back on a denial, or failed at the agent step with the reason.
TEST(DemoChats, TheDemoWorkflowsReachTheirApprovalAndEndInTheDesktop) {
    vt::testing::TempDirectory temp;
    // One reply to the approval, with the lines its transcript must contain and those it must not.
    // The order of the lines is not checked.
    struct Answer {
        bool approve;
        std::vector<std::string> expected;
        std::vector<std::string> absent;
    };
    const std::string refusal(Vantrel::Chat::Agents::NoWorkflowAgents::Refusal);
    // An approval leads on to Draft, which fails with the refusal text, so "Sent on" must not
    // start. A denial leads to "Held back", and Draft must not start.
    const std::vector<Answer> answers = {
        {true, {"tool:Completed:Read", "tool:Completed:Review", "tool:Failed:Draft:" + refusal}, {"tool:Started:Sent on"}},
        {false, {"tool:Completed:Read", "tool:Completed:Review", "tool:Completed:Held back"}, {"tool:Started:Draft"}},
    };
    // Both users share one folder. Each install is destroyed at the end of its turn, before the
    // next opens the same store.
    for (const char* user : {"dispatch@harbourline.example", "billing@harbourline.example"}) {
        install::InstallProcess program(temp / "install", {"--approve-sign-in-as", user});
        const auto relay = install::Relay(program, install::SignIn(program).Access);
        const Workspace workspace(*ChatStoreOf(relay));
        vt::ServiceCollection services;
        Vantrel::Accounting::Application::AccountingClientRegistration::AddAccountingClient(services, relay);
        Vantrel::Accounting::Agents::AddAccountingAgentTools(services);
        const auto provider = services.BuildServiceProvider();
        const Vantrel::Chat::AgentToolAssembly desktop(provider->GetServices<Vantrel::Chat::IAgentToolSource>());
        // Without this an empty list would skip the loop and the test would pass having run
        // nothing.
        ASSERT_FALSE(workspace.Workflows.empty()) << user;
        for (const auto& workflow : workspace.Workflows) {
            for (const auto& answer : answers) {
                // Built anew for each answer, because the context is moved into the run and each
                // run is streamed once.
                Vantrel::Chat::Agents::WorkflowBuildContext context{
                    std::make_shared<Vantrel::Chat::Agents::NoWorkflowAgents>(), desktop.Assemble(nullptr, nullptr, {}),
                    "m", {}};
                Vantrel::Chat::Agents::WorkflowRun run(Vantrel::Workflows::WorkflowJson::Deserialize(workflow.Document),
                                                       std::move(context));
                const bool approve = answer.approve;
                // A coroutine without captures: it takes what it needs as parameters, which are
                // kept in its own frame. `run` is a reference and has to live until `GetResult`
                // returns, which it does below.
                auto read = [](Vantrel::Chat::Agents::WorkflowRun& run, bool approve) -> vt::Task<std::vector<std::string>> {
                    std::vector<std::string> lines;
                    Vantrel::Chat::ChatRequest request{"m", vt::ReadOnlyList<Vantrel::Chat::ChatMessage>(
                                                                {{Vantrel::Chat::ChatRole::User, "Pier T", nullptr}})};
                    auto it = run.StreamAsync(std::move(request)).GetAsyncEnumerator();
                    while (co_await it.MoveNextAsync()) {
                        const auto& delta = it.Current();
                        if (delta.Tool) {
                            // Gives lines such as `tool:Completed:Read`. Only a failed step has
                            // its detail appended, so the expected Draft line ends with the
                            // reason.
                            std::string line = "tool:" + std::string(vt::EnumName(delta.Tool->Phase)) + ":" +
                                               delta.Tool->Name;
                            if (delta.Tool->Phase == Vantrel::Chat::ChatToolPhase::Failed)
                                line += ":" + delta.Tool->Detail;
                            lines.push_back(line);
                        }
                        // Answered inside the loop, before the next delta is asked for, as nothing
                        // else here would answer it.
                        if (delta.Approval) {
                            lines.push_back("ask");
                            if (approve) delta.Approval->Approve();
                            else delta.Approval->Deny();
                        }
                    }
                    co_return lines;
                };
                const auto lines = read(run, approve).GetResult();
                std::string all;
                for (const auto& line : lines)
                    all += line + "\n";
                EXPECT_TRUE(Has(lines, "ask")) << workflow.Name << "\n" << all;
                for (const auto& line : answer.expected)
                    EXPECT_TRUE(Has(lines, line)) << workflow.Name << " misses " << line << "\n" << all;
                for (const auto& line : answer.absent)
                    EXPECT_FALSE(Has(lines, line)) << workflow.Name << " has " << line << "\n" << all;
            }
        }
    }
}

// In the store itself: the conversations say what the demo's records hold, and a store the demo did
// not seed gains nothing.
TEST(DemoChats, TheConversationsMatchTheDemosRecordsAndOnlyTheDemoGetsThem) {
    vt::testing::TempDirectory temp;
    InstallStore store(temp.Path() / "install.sqlite");
    const auto today = vt::DateOnly::FromDateTime(vt::DateTime::UtcNow());
    // Filling comes before the upgrades, as the upgrades add workspaces only to a store that
    // already holds the demo. The end of this test shows the other case.
    DemoCompany::FillIfEmpty(store, today);
    store.RunUpgrades(StoreUpgrades::All({Dana, Priya}));
    EXPECT_EQ(store.Version(), StoreUpgrades::Latest);

    // Joins a conversation's messages into one string, read straight from the user's own kind. A
    // missing session gives an empty string, so the searches below fail with a readable message.
    const auto text = [&](std::string_view subject, std::string_view id) {
        const auto json = store.Read([&](InstallStore::Session& s) {
            return s.Get(
                Vantrel::Install::Relay::UserKind(
                    Vantrel::Install::Relay::StoreKind<Vantrel::Chat::Storage::ChatSessionData>, subject),
                id);
        });
        if (!json) return std::string();
        std::string all;
        for (const auto& message : vt::json::Deserialize<ChatSessionData>(*json, ChatRelayJsonOptions()).Messages)
            all += message.Text + "\n";
        return all;
    };

    // Every import pickup of the day the conversation plans is named with its container and reference.
    const auto pickups = text(Dana, "chat-demo-pickups");
    const auto appointments = store.Read([](InstallStore::Session& s) { return s.List("appointment"); });
    int named = 0;
    for (const auto& [key, json] : appointments) {
        const auto appointment = vt::json::Deserialize<Vantrel::Ziverur::Application::Appointment>(
            json, Vantrel::Ziverur::Application::ZiverurRelayJson().Options());
        // The closing bracket marks the end of the reference, so a reference such as `R1` is not
        // found inside `(R12)`. Pickups the conversation does not mention are passed over, which
        // leaves out those of other days.
        if (appointment.Kind != Vantrel::Ziverur::Application::AppointmentKind::ImportPickup ||
            pickups.find(appointment.Ref + ")") == std::string::npos)
            continue;
        ++named;
        EXPECT_NE(pickups.find("**" + appointment.ContainerNum + "**"), std::string::npos) << appointment.Ref;
    }
    EXPECT_GT(named, 0) << pickups;
    // Ties the number in the text to the pickups found: with three of them it must contain "3
    // import pickup". The phrase stops before any plural ending, so one pickup fits as well.
    EXPECT_NE(pickups.find(std::to_string(named) + " import pickup"), std::string::npos) << pickups;

    // The overdue figures are the book's own, as its totals answer them.
    Vantrel::Install::AccountingRelay accounting(store);
    // Asks the accounting relay in process, on the same store, so the expected figure is
    // calculated from the records and not written into the test.
    const auto totals = vt::json::Parse(
        accounting.Call("IInvoiceQueries", "TotalsAsync",
                        Vantrel::Accounting::Application::InvoiceQueriesRelayClient::Contract::TotalsAsync,
                        vt::json::Parse("{}")));
    const auto count = totals.TryGetProperty("value")->TryGetProperty("overdueCount")->GetInt32();
    // With nothing overdue the sentence checked below would prove little, so the demo must have at
    // least one such invoice.
    ASSERT_GT(count, 0);
    const auto overdue = text(Priya, "chat-demo-overdue");
    EXPECT_NE(overdue.find("is overdue on " + std::to_string(count) + " invoices"), std::string::npos) << overdue;
    EXPECT_NE(overdue.find("`invoice_totals`"), std::string::npos);

    // Not the demo's store: no workspace is added to anybody.
    vt::testing::TempDirectory other;
    InstallStore own(other.Path() / "install.sqlite");
    // The same upgrades for the same two users, but without `FillIfEmpty` first. That is the only
    // difference from the store above.
    own.RunUpgrades(StoreUpgrades::All({Dana, Priya}));
    // Counts projects and sessions for each user, four counts in all, and each must be zero.
    own.Read([](InstallStore::Session& s) {
        for (const auto* subject : {Dana, Priya})
            for (const auto kind :
                 {Vantrel::Install::Relay::StoreKind<Vantrel::Chat::Storage::ChatProjectData>,
                  Vantrel::Install::Relay::StoreKind<Vantrel::Chat::Storage::ChatSessionData>})
                EXPECT_EQ(s.Count(Vantrel::Install::Relay::UserKind(kind, subject)), 0);
    });
}

} // namespace
