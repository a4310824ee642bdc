#include "Chat/Runtime/Storage/AgentRunRecorder.h"
#include "Chat/Runtime/Storage/ChatSessionRecorder.h"

#include "TestSupport/ServiceFixture.h"

namespace {

using namespace chat_tests;
using Vantrel::Chat::ChatMessage;
using Vantrel::Chat::ChatRole;

class RecorderTest : public ServiceTest {
protected:
    AgentRunRecorder runs{store, clock};
    ChatSessionRecorder sessions{store, [this] { return Now(); }};

    AgentRunData Stored() { return cache->ListRunsAsync().GetResult()[0]; }
};

TEST_F(RecorderTest, TasksAreCompletedLatestFirstAndSummed) {
    runs.WorkflowId = "w1";
    runs.ProjectId = "p1";
    EXPECT_FALSE(runs.EndAsync(AgentRunStatus::Done, "Ran", std::nullopt).GetResult());
    runs.StartTaskAsync("ignored").GetResult();
    EXPECT_TRUE(Writes().empty()) << "nothing before a run is started";

    const auto started =
        runs.StartAsync("r1", "a1", "Running Morning check", AgentRunTrigger::Manual).GetResult();
    EXPECT_EQ(started.WorkflowId, "w1");
    EXPECT_EQ(Stored().ProjectId, "p1");
    runs.StartTaskAsync("Check gate").GetResult();
    runs.StartTaskAsync("Check gate").GetResult();
    runs.CompleteTaskAsync("Check gate", 2, 100).GetResult();
    auto tasks = Stored().Tasks.Vector();
    EXPECT_FALSE(tasks[0].Done);
    EXPECT_TRUE(tasks[1].Done);
    runs.CompleteTaskAsync("Check gate", 3, 250).GetResult();
    runs.CompleteTaskAsync("Report", 0, 0).GetResult();
    const auto stored = Stored();
    EXPECT_EQ(stored.Tasks.size(), 3u);
    EXPECT_TRUE(stored.Tasks[0].Done);
    EXPECT_EQ(stored.Tasks[2], (AgentRunTask{.Name = "Report", .ToolUses = 0, .Tokens = 0, .Done = true}));
    EXPECT_EQ(stored.ToolUses, 5);
    EXPECT_EQ(stored.Tokens, 350);
}

TEST_F(RecorderTest, EndingKeepsAFailingTaskOnlyForAFailure) {
    runs.StartAsync("r1", "", "Running", AgentRunTrigger::Manual).GetResult();
    fakeClock.Advance(vt::TimeSpan::FromMinutes(3));
    const auto done =
        runs.EndAsync(AgentRunStatus::Done, "Ran \u00B7 ok", std::string("Check gate")).GetResult();
    EXPECT_FALSE(done->FailingTask);
    EXPECT_EQ(done->EndedUtc, Now());
    runs.StartAsync("r2", "", "Running", AgentRunTrigger::Manual).GetResult();
    const auto failed =
        runs.EndAsync(AgentRunStatus::Failed, "Workflow failed", std::string("Check gate")).GetResult();
    EXPECT_EQ(failed->FailingTask, "Check gate");
    EXPECT_EQ(cache->ListRunsAsync().GetResult().size(), 2u);
}

TEST_F(RecorderTest, OnePaneKeepsOneSession) {
    sessions.ProjectId = "p1";
    sessions.AgentId = "a1";
    sessions.RecordAsync("m1", {}).GetResult();
    EXPECT_FALSE(sessions.Current);
    EXPECT_TRUE(Writes().empty());

    const auto first = Now();
    sessions.RecordAsync("m1", {{ChatRole::User, "Where is box MSCU1234567?"}}).GetResult();
    const auto id = sessions.Current->Id;
    fakeClock.Advance(vt::TimeSpan::FromMinutes(2));
    sessions.ProjectId = "p2";
    sessions
        .RecordAsync("m2", {{ChatRole::User, "Where is box MSCU1234567?"}, {ChatRole::Assistant, "Bay 4."}})
        .GetResult();
    const auto stored = *cache->LoadSessionAsync(id).GetResult();
    EXPECT_EQ(stored.CreatedUtc, first);
    EXPECT_EQ(stored.UpdatedUtc, Now());
    EXPECT_EQ(stored.Model, "m2");
    EXPECT_EQ(stored.ProjectId, "p1") << "a session's project is fixed when it is created";
    EXPECT_EQ(stored.AgentIds.Vector(), std::vector<std::string>{"a1"});
    EXPECT_EQ(stored.Messages.size(), 2u);
    EXPECT_EQ(cache->ListSessionsAsync().GetResult().size(), 1u);
    EXPECT_EQ(ChatSessionRecorder::LoadLatestAsync(*store).GetResult()->Id, id);
}

TEST_F(RecorderTest, AFailedSaveStillReplacesTheCurrentSession) {
    store->FailFrom("SaveSessionAsync", [] { throw vt::IOException("disk full"); });
    EXPECT_THROW(sessions.RecordAsync("m", {{ChatRole::User, "hi"}}).GetResult(), vt::IOException);
    EXPECT_TRUE(sessions.Current);
    EXPECT_FALSE(ChatSessionRecorder::LoadLatestAsync(*cache).GetResult());
}

} // namespace
