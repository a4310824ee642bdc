#include "Chat/Runtime/Application/AgentService.h"
#include "Chat/Runtime/Application/ProjectService.h"
#include "Chat/Runtime/Application/SessionService.h"

#include "TestSupport/ServiceFixture.h"

namespace {

using namespace chat_tests;
using namespace Vantrel::Chat::Application;
using Vantrel::Chat::ChatToolGrant;
using Vantrel::Chat::Names;

class EditServicesTest : public ServiceTest {
protected:
    AgentService agents{store, mirror, clock};
    ProjectService projects{store, mirror, clock};
    SessionService sessions{store, mirror, clock};

    ChatAgentData StoredAgent(std::string id, std::string name, bool enabled = true) {
        auto agent = ChatAgentData::Create(id, name, Now() - vt::TimeSpan::FromHours(1));
        agent.Enabled = enabled;
        cache->SaveAgentAsync(agent).GetResult();
        return agent;
    }
};

TEST_F(EditServicesTest, PrepareRefusesABlankNameAndTrimsTheRest) {
    const auto blank = agents.Prepare(AgentDraft{.Name = "   "}, std::nullopt);
    EXPECT_EQ(blank.Error, "Give the agent a name before saving.");
    EXPECT_FALSE(blank.Agent);

    const auto made = agents.Prepare(
        AgentDraft{.Name = "  Scout  ", .Instructions = " look ", .Model = " m1 "}, std::nullopt);
    ASSERT_TRUE(made.Agent);
    EXPECT_EQ(made.Agent->Name, "Scout");
    EXPECT_EQ(made.Agent->Instructions, " look ");
    EXPECT_EQ(made.Agent->Model, "m1");
    EXPECT_EQ(made.Agent->Id.size(), 32u);
    EXPECT_EQ(made.Agent->CreatedUtc, Now());
    EXPECT_TRUE(store->Calls().empty());
}

TEST_F(EditServicesTest, TickingEveryGrantDependsOnTheAgentsScope) {
    std::vector<std::string> every;
    for (const auto& grant : Vantrel::Chat::ChatToolPolicy::Catalog())
        every.push_back(grant.Name);

    const auto scoped = agents.Prepare(
        AgentDraft{.Name = "Yard", .TickedGrants = Names(every), .TickedProjectIds = Names{"p1"}},
        std::nullopt);
    EXPECT_TRUE(scoped.Agent->ToolGrants.IsNull());

    const auto global =
        agents.Prepare(AgentDraft{.Name = "Desk", .TickedGrants = Names(every)}, std::nullopt);
    ASSERT_FALSE(global.Agent->ToolGrants.IsNull());
    for (const auto& name : global.Agent->ToolGrants)
        EXPECT_TRUE(Vantrel::Chat::ChatToolPolicy::IsReadOnly(name, {})) << name;
}

TEST_F(EditServicesTest, EditingKeepsAGrantOfAModuleThatIsNotLoaded) {
    auto existing = StoredAgent("a1", "Scout");
    existing.ProjectIds = Names{"p1"};
    existing.ToolGrants = Names{"read_file", "accounting.post_invoice"};
    const auto edited = agents.Prepare(
        AgentDraft{.Name = "Scout", .TickedGrants = Names{"read_file"}, .TickedProjectIds = Names{"p1"}},
        existing);
    const auto& grants = edited.Agent->ToolGrants.Vector();
    EXPECT_NE(std::find(grants.begin(), grants.end(), "accounting.post_invoice"), grants.end());
    EXPECT_EQ(edited.Agent->Id, "a1");
}

TEST_F(EditServicesTest, SetEnabledWritesOnlyAChange) {
    StoredAgent("a1", "Scout", false);
    const auto same = agents.SetEnabledAsync("a1", false).GetResult();
    ASSERT_TRUE(same);
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(mirror->Calls.empty());
    EXPECT_FALSE(agents.SetEnabledAsync("nobody", true).GetResult());

    const auto changed = agents.SetEnabledAsync("a1", true).GetResult();
    EXPECT_TRUE(changed->Enabled);
    EXPECT_EQ(changed->UpdatedUtc, Now());
    EXPECT_EQ(Writes(), std::vector<std::string>{"SaveAgentAsync"});
    EXPECT_EQ(mirror->Calls, std::vector<std::string>{"Sync"});
}

TEST_F(EditServicesTest, DuplicateNamesTheCopyAgainstTakenNamesIgnoringCase) {
    const auto source = StoredAgent("a1", "Planner");
    const auto copy = agents.DuplicateAsync(source, {"Planner", " planner (COPY) "}, {}).GetResult();
    EXPECT_EQ(copy.Name, "Planner (copy 2)");
    EXPECT_NE(copy.Id, source.Id);
    EXPECT_EQ(copy.CreatedUtc, copy.UpdatedUtc);
    EXPECT_EQ(copy.Enabled, source.Enabled);
    EXPECT_EQ(cache->ListAgentsAsync().GetResult().size(), 2u);
    EXPECT_EQ(mirror->Count("Sync"), 1);
}

TEST_F(EditServicesTest, DeleteAgentDeletesRemotelyThenSyncs) {
    StoredAgent("a1", "Scout");
    agents.DeleteAsync("a1").GetResult();
    EXPECT_TRUE(cache->ListAgentsAsync().GetResult().empty());
    EXPECT_EQ(mirror->Calls, (std::vector<std::string>{"DeleteAgent:a1", "Sync"}));
}

TEST_F(EditServicesTest, DefaultAgentFlagChangesOnlyWhatItNames) {
    auto project = ChatProjectData::Create("p1", "Yard", Now());
    project.DefaultAgentId = "a1";
    cache->SaveProjectAsync(project).GetResult();

    const auto other = agents.SetDefaultAgentAsync("p1", "a2", false).GetResult();
    EXPECT_EQ(other->DefaultAgentId, "a1");
    EXPECT_TRUE(Writes().empty());

    const auto cleared = agents.SetDefaultAgentAsync("p1", "a1", false).GetResult();
    EXPECT_FALSE(cleared->DefaultAgentId);
    EXPECT_FALSE(cache->ListProjectsAsync().GetResult()[0].DefaultAgentId);
    EXPECT_EQ(mirror->Calls, std::vector<std::string>{"Sync"});
    EXPECT_FALSE(agents.SetDefaultAgentAsync("p9", "a1", true).GetResult());
}

TEST_F(EditServicesTest, ProjectPrepareAndDocuments) {
    EXPECT_FALSE(projects.Prepare(std::nullopt, ProjectEdit{.Name = " "}));
    const auto project = projects.Prepare(std::nullopt, ProjectEdit{.Name = "  Harbour ", .Memory = "m"});
    ASSERT_TRUE(project);
    EXPECT_EQ(project->Name, "Harbour");

    int refreshed = 0;
    projects.SaveAsync(*project, [&] { ++refreshed; }).GetResult();
    EXPECT_EQ(refreshed, 1);
    EXPECT_FALSE(projects.AddDocumentAsync("nope", ProjectDocument{.Name = "a.txt"}).GetResult());

    projects.AddDocumentAsync(project->Id, ProjectDocument{.Name = "a.txt", .Base64 = "MQ=="}).GetResult();
    projects.AddDocumentAsync(project->Id, ProjectDocument{.Name = "b.txt", .Base64 = "Mg=="}).GetResult();
    const auto replaced =
        projects.AddDocumentAsync(project->Id, ProjectDocument{.Name = "a.txt", .Base64 = "Mw=="})
            .GetResult();
    ASSERT_EQ(replaced->Documents.size(), 2u);
    EXPECT_EQ(replaced->Documents[0].Name, "b.txt");
    EXPECT_EQ(replaced->Documents[1].Base64, "Mw==");

    mirror->Calls.clear();
    projects.DeleteAsync(project->Id, [&] { ++refreshed; }).GetResult();
    EXPECT_EQ(refreshed, 2);
    EXPECT_EQ(mirror->Calls, std::vector<std::string>{"DeleteProject:" + project->Id});
}

TEST_F(EditServicesTest, SessionEditsMirrorAsEachOperationSays) {
    cache->SaveSession(ChatSessionData::Create("s1", "m", {}, Now() - vt::TimeSpan::FromHours(1)));
    EXPECT_FALSE(sessions.RenameAsync("s9", "x").GetResult());
    EXPECT_TRUE(sessions.RenameAsync("s1", "  Box trail ").GetResult());
    EXPECT_EQ(cache->LoadSessionAsync("s1").GetResult()->Title, "  Box trail ");
    EXPECT_EQ(mirror->Calls, std::vector<std::string>{"Sync"});

    EXPECT_TRUE(sessions.SetFoldersAsync("s1", {LinkedFolder{.Path = "/w/a"}, LinkedFolder{.Path = "/w/b"}})
                    .GetResult());
    fakeClock.Advance(vt::TimeSpan::FromMinutes(1));
    mirror->Calls.clear();
    const auto unlinked = sessions.UnlinkFolderAsync("s1", "/w/zzz").GetResult();
    ASSERT_TRUE(unlinked);
    EXPECT_EQ(unlinked->Folders.size(), 2u);
    EXPECT_EQ(unlinked->UpdatedUtc, Now());
    EXPECT_EQ(mirror->Calls, std::vector<std::string>{"SaveSession:s1"});
    EXPECT_EQ(sessions.UnlinkFolderAsync("s1", "/w/a").GetResult()->Folders.size(), 1u);

    mirror->Calls.clear();
    sessions.DeleteAsync("s1").GetResult();
    EXPECT_FALSE(cache->LoadSessionAsync("s1").GetResult());
    EXPECT_EQ(mirror->Calls, std::vector<std::string>{"DeleteSession:s1"});
}

TEST_F(EditServicesTest, AStoreFailureFailsTheOperationWithoutSyncing) {
    StoredAgent("a1", "Scout");
    store->FailFrom("SaveAgentAsync", [] { throw vt::IOException("disk full"); });
    EXPECT_THROW(agents.SetEnabledAsync("a1", false).GetResult(), vt::IOException);
    EXPECT_TRUE(mirror->Calls.empty());
}

} // namespace
