// The chat services over the local install's chat store, reached through the client's own relay: what
// the screens ask of them works the same as over the local cache.

#include "Chat/Runtime/Application/AgentService.h"
#include "Chat/Runtime/Application/ClientModelProbe.h"
#include "Chat/Runtime/Application/ConnectionProbeService.h"
#include "Chat/Runtime/Application/DiagnosticsReport.h"
#include "Chat/Runtime/Application/HomeService.h"
#include "Chat/Runtime/Application/ProjectService.h"
#include "Chat/Runtime/Application/RunService.h"
#include "Chat/Runtime/Application/ScheduleService.h"
#include "Chat/Runtime/Application/SessionService.h"
#include "Chat/Runtime/Application/SettingsMaintenanceService.h"
#include "Chat/Runtime/Application/SettingsService.h"
#include "Chat/Runtime/Storage/AgentRunRecorder.h"
#include "Chat/Runtime/Storage/ChatSearch.h"
#include "Chat/Runtime/Storage/ChatSessionRecorder.h"
#include "Chat/Data/Storage/ChatStoreRelayClient.h"

#include "TestSupport/InstallSession.h"
#include "TestSupport/ServiceFixture.h"

#include "vt/io.h"

namespace {

using namespace chat_tests;
using namespace Vantrel::Chat::Application;
using Vantrel::Chat::ChatRole;
namespace install = vt::testing::install;

// The steps share one store and build on each other: the session recorded first is renamed,
// searched, exported and counted before the last step deletes it, so moving a step changes the
// numbers below.
TEST_F(ServiceTest, TheServicesWorkOverTheInstallsChatStore) {
    // Without the demo the signed-in user's chat workspace starts empty, so every record counted is this test's.
    install::InstallProcess program(temp / "install", {"--approve-sign-in", "--no-demo"});
    const auto tokens = install::SignIn(program);
    auto relay = std::make_shared<ChatStoreRelayClient>(install::Relay(program, tokens.Access));

    // The recorder takes its time from the fixture, which keeps the session's stamps in line with
    // the Now() used further down.
    ChatSessionRecorder recorder(relay, [this] { return Now(); });
    recorder.AgentId = "a1";
    recorder
        .RecordAsync(
            "m", {{ChatRole::User, "Where is box MSCU1234567?"}, {ChatRole::Assistant, "Gate 4 is shut."}})
        .GetResult();
    const auto sessionId = recorder.Current->Id;

    AgentService agents(relay, mirror, clock);
    const auto agent = agents.Prepare(AgentDraft{.Name = "Scout"}, std::nullopt).Agent;
    agents.CommitAsync(*agent).GetResult();
    ProjectService projects(relay, mirror, clock);
    const auto project = projects.Prepare(std::nullopt, ProjectEdit{.Name = "Harbour"});
    projects.SaveAsync(*project).GetResult();
    // Both the project and the agent have to be saved by now, since the default is set through
    // their ids alone.
    EXPECT_EQ(agents.SetDefaultAgentAsync(project->Id, agent->Id, true).GetResult()->DefaultAgentId,
              agent->Id);

    SessionService sessions(relay, mirror, clock);
    EXPECT_TRUE(sessions.RenameAsync(sessionId, "Box trail").GetResult());
    ChatSearchIndex index;
    // The query differs in case from the stored "Gate 4 is shut." and appears nowhere in the
    // title, so a hit means the message text was searched without regard to case. The title then
    // shows that the rename reached the same store.
    const auto found = ChatSearch::SearchSessionsAsync(*relay, "GATE 4", index).GetResult();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Title, "Box trail");

    ScheduleService schedules(relay, mirror, nullptr, clock);
    EXPECT_TRUE(schedules.SaveAsync(ScheduleDraft{.AgentId = agent->Id, .Prompt = "check"}).GetResult().Ok());
    AgentRunRecorder runRecorder(relay, clock);
    runRecorder.StartAsync("run1", agent->Id, "Checking", AgentRunTrigger::Manual).GetResult();
    // One task is completed but the run itself is not, which leaves StopAsync something to stop
    // and makes it return true.
    runRecorder.CompleteTaskAsync("Gate", 2, 40).GetResult();
    RunService runs(relay, mirror, clock);
    EXPECT_TRUE(runs.StopAsync("run1").GetResult());

    HomeService home(relay, clock);
    const auto columns = home.ColumnsAsync().GetResult();
    ASSERT_EQ(columns.PickUp.size(), 1u);
    // The recorded session was never put into the project, hence no chats there although one is
    // offered for picking up.
    EXPECT_EQ(columns.Projects[0].Detail, "0 chats");
    EXPECT_EQ(columns.AgentLabel(agent->Id), "Scout");
    EXPECT_EQ(home.AwayAsync(Now() - vt::TimeSpan::FromHours(1)).GetResult().Line, "1 run");

    SettingsService settings(relay);
    settings.SaveAsync(ChatSettingsData::Create("m", "Be brief.")).GetResult();
    // Read back from the relay rather than the service, so a value merely held by the service
    // would not pass.
    EXPECT_EQ(relay->LoadSettingsAsync().GetResult()->SystemPrompt, "Be brief.");

    SettingsMaintenanceService maintenance(relay, clock);
    const auto path = (temp / "export.json").string();
    EXPECT_EQ(maintenance.ExportSessionsAsync(path).GetResult(), 1);
    // The container number occurs only in the user's message, so finding it proves that the export
    // carries message text and not just titles.
    EXPECT_NE(vt::File::ReadAllText(path).find("MSCU1234567"), std::string::npos);
    const auto report =
        DiagnosticsReport::ComposeAsync(*relay, "Carrowen", "local only", "/data", Now()).GetResult();
    EXPECT_NE(report.find("Sessions: 1 \u00B7 Agents: 1 \u00B7 Projects: 1"), std::string::npos);

    // Deletion comes last because the export and the report above both count this session.
    sessions.DeleteAsync(sessionId).GetResult();
    EXPECT_FALSE(relay->LoadSessionAsync(sessionId).GetResult());
}

} // namespace
