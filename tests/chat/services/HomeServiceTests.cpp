#include "Chat/Runtime/Application/HomeService.h"

#include "TestSupport/ServiceFixture.h"

namespace {

using namespace chat_tests;
using namespace Vantrel::Chat::Application;

class HomeServiceTest : public ServiceTest {
protected:
    HomeService home{store, clock};

    void Session(std::string id, std::string title, vt::TimeSpan ago,
                 std::optional<std::string> project = {}) {
        auto session = ChatSessionData::Create(id, "m", {}, Now() - ago);
        session.Title = std::move(title);
        session.ProjectId = std::move(project);
        cache->SaveSession(session);
    }
};

TEST_F(HomeServiceTest, ColumnsPickUpTheFiveLatestAndCountChatsPerProject) {
    for (int i = 1; i <= 7; ++i)
        Session("s" + std::to_string(i), "Chat " + std::to_string(i), vt::TimeSpan::FromMinutes(i * 10));
    Session("s0", "   ", vt::TimeSpan::FromSeconds(90), "p1");
    Session("s9", "Lost", vt::TimeSpan::FromMinutes(5), "deleted");
    cache->SaveProjectAsync(ChatProjectData::Create("p1", "Payroll", Now())).GetResult();
    cache->SaveProjectAsync(ChatProjectData::Create("p2", "Empty", Now())).GetResult();
    cache->SaveAgentAsync(ChatAgentData::Create("a2", "Zed", Now())).GetResult();
    auto off = ChatAgentData::Create("a1", "Ada", Now());
    off.Enabled = false;
    cache->SaveAgentAsync(off).GetResult();

    const auto columns = home.ColumnsAsync().GetResult();
    ASSERT_EQ(columns.PickUp.size(), 5u);
    EXPECT_EQ(columns.PickUp[0],
              (HomeSessionItem{.Id = "s0", .Title = "Untitled chat", .Detail = "Payroll \u00B7 1m"}));
    EXPECT_EQ(columns.PickUp[1].Detail, "5m") << "a session of a deleted project shows only its time";
    EXPECT_EQ(columns.PickUp[4].Id, "s3");
    ASSERT_EQ(columns.Projects.size(), 2u);
    EXPECT_EQ(columns.Projects[0], (HomeProjectItem{.Id = "p2", .Name = "Empty", .Detail = "0 chats"}));
    EXPECT_EQ(columns.Projects[1].Detail, "1 chat");
    ASSERT_EQ(columns.Agents.size(), 2u);
    EXPECT_EQ(columns.Agents[0].Name, "Ada");
    EXPECT_EQ(columns.AgentLabel("a2"), "Zed");
    EXPECT_EQ(columns.AgentLabel("a9"), "No agent");
    EXPECT_EQ(home.AgentLabelAsync("a1").GetResult(), "Ada");
}

TEST_F(HomeServiceTest, AwayListsRunningRunsAndThoseSinceTheLastVisit) {
    EXPECT_EQ(home.AwayAsync(std::nullopt).GetResult().Line, "");
    auto run = [&](std::string id, AgentRunStatus status, vt::TimeSpan ago) {
        auto r = AgentRunData::Start(id, "a1", "v", Now() - ago, AgentRunTrigger::Manual);
        r.Status = status;
        cache->SaveRunAsync(r).GetResult();
    };
    run("going", AgentRunStatus::Running, vt::TimeSpan::FromDays(2));
    run("recent", AgentRunStatus::Done, vt::TimeSpan::FromHours(1));
    run("old", AgentRunStatus::Done, vt::TimeSpan::FromDays(3));

    EXPECT_EQ(home.AwayAsync(std::nullopt).GetResult().Line, "1 run \u00B7 1 still going");
    const auto away = home.AwayAsync(Now() - vt::TimeSpan::FromDays(1)).GetResult();
    EXPECT_EQ(away.Line, "2 runs \u00B7 1 still going");
    EXPECT_EQ(away.Runs[0].Id, "recent");
}

TEST_F(HomeServiceTest, ShortTexts) {
    const struct {
        vt::TimeSpan elapsed;
        std::string text;
    } ago[] = {{vt::TimeSpan::FromSeconds(-5), "now"},     {vt::TimeSpan::FromSeconds(59), "now"},
               {vt::TimeSpan::FromSeconds(90), "1m"},      {vt::TimeSpan::FromMinutes(61), "1h"},
               {vt::TimeSpan::FromHours(25), "yesterday"}, {vt::TimeSpan::FromHours(49), "2 days"}};
    for (const auto& c : ago)
        EXPECT_EQ(HomeService::Ago(c.elapsed), c.text);

    EXPECT_EQ(HomeService::ModelCaption({}, std::string("m1")), "no models yet");
    EXPECT_EQ(HomeService::ModelCaption({"m1"}, std::string()), "no model");
    EXPECT_FALSE(HomeService::ExplicitModel(std::string("No Models yet")));
    EXPECT_EQ(HomeService::ExplicitModel(std::string("llama")), "llama");
    EXPECT_EQ(HomeService::Join("", "5m"), "5m");

    auto settings = ChatSettingsData::Create("", "");
    settings.Accounts = {ProviderAccount{.Id = "x", .BaseUrl = "http://ada:pw@models.example:8000/v1"},
                         ProviderAccount{.Id = "y", .BaseUrl = "not an address"}};
    EXPECT_EQ(HomeService::EndpointLabel(settings), "");
    settings.ActiveAccountId = "x";
    EXPECT_EQ(HomeService::EndpointLabel(settings), "models.example");
    settings.ActiveAccountId = "y";
    EXPECT_EQ(HomeService::EndpointLabel(settings), "not an address");
}

} // namespace
