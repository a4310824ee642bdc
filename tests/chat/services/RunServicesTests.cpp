#include "Chat/Runtime/Application/RunLookups.h"
#include "Chat/Runtime/Application/RunService.h"
#include "Chat/Runtime/Application/RunnerRegistry.h"
#include "Chat/Runtime/Application/ScheduleService.h"

#include "TestSupport/ServiceFixture.h"

namespace {

using namespace chat_tests;
using namespace Vantrel::Chat::Application;
using Vantrel::Chat::ChatInteractionMode;
using Vantrel::Chat::ScheduleCadence;

class RunServicesTest : public ServiceTest {
protected:
    ScheduleService schedules{store, mirror, nullptr, clock};
    RunService runs{store, mirror, clock};

    AgentRunData StoredRun(std::string id, AgentRunStatus status, std::optional<std::string> failingTask = {},
                           std::optional<std::string> scheduleId = {}) {
        auto run = AgentRunData::Start(id, "a1", "Checking", Now() - vt::TimeSpan::FromHours(1),
                                       AgentRunTrigger::Schedule);
        run.Status = status;
        run.FailingTask = std::move(failingTask);
        run.ScheduleId = std::move(scheduleId);
        cache->SaveRunAsync(run).GetResult();
        return run;
    }
};

TEST_F(RunServicesTest, ScheduleDraftsAreShapedThenChecked) {
    const auto saved = schedules
                           .SaveAsync(ScheduleDraft{.AgentId = "a1",
                                                    .Name = "   ",
                                                    .Prompt = "  check the yard ",
                                                    .Cadence = ScheduleCadence::Interval,
                                                    .Mode = ChatInteractionMode::Auto,
                                                    .IntervalMinutes = 0})
                           .GetResult();
    ASSERT_TRUE(saved.Ok());
    EXPECT_EQ(saved.Saved->Name, "Schedule");
    EXPECT_EQ(saved.Saved->Prompt, "check the yard");
    EXPECT_EQ(saved.Saved->IntervalMinutes, 1);
    EXPECT_EQ(mirror->Count("Sync"), 1);

    const auto manual =
        schedules.SaveAsync(ScheduleDraft{.AgentId = "a1", .Prompt = "", .Mode = ChatInteractionMode::Manual})
            .GetResult();
    EXPECT_FALSE(manual.Ok());
    EXPECT_EQ(manual.Refusal,
              "A schedule cannot ask for approval on every call \u2014 nobody is watching when it runs. "
              "Choose Auto or Plan.");
    EXPECT_EQ(cache->ListSchedulesAsync().GetResult().size(), 1u);
}

TEST_F(RunServicesTest, ResavingAScheduleKeepsItsBirthAndSwitch) {
    auto stored = ChatScheduleData{.Id = "sch1",
                                   .AgentId = "a1",
                                   .Prompt = "p",
                                   .CreatedUtc = Now() - vt::TimeSpan::FromDays(3),
                                   .Enabled = false};
    cache->SaveScheduleAsync(stored).GetResult();
    const auto saved =
        schedules.SaveAsync(ScheduleDraft{.Id = "sch1", .AgentId = "a1", .Prompt = "q"}).GetResult();
    EXPECT_EQ(saved.Saved->CreatedUtc, stored.CreatedUtc);
    EXPECT_FALSE(saved.Saved->Enabled);
    EXPECT_EQ(saved.Saved->UpdatedUtc, Now());
}

TEST_F(RunServicesTest, RetryRefusesWhatIsNotASkippedWindowAndNothingStartsARun) {
    cache->SaveScheduleAsync(ChatScheduleData{.Id = "sch1", .AgentId = "a1", .Prompt = "p"}).GetResult();
    StoredRun("retried", AgentRunStatus::Failed, "skipped \u00B7 window · retried by hand", "sch1");
    StoredRun("orphan", AgentRunStatus::Failed, "skipped \u00B7 window", "gone");
    StoredRun("skip", AgentRunStatus::Failed, "skipped \u00B7 window", "sch1");

    const struct {
        std::string run;
        std::string refusal;
    } cases[] = {
        {"nope", "That run was not a skipped window."},
        {"retried", "That run was not a skipped window."},
        {"orphan", "The schedule behind that run no longer exists."},
        {"skip", "This build has no runner configured, so nothing can start it."},
    };
    for (const auto& c : cases) {
        const auto result = schedules.RetryAsync(c.run).GetResult();
        EXPECT_FALSE(result.Started) << c.run;
        EXPECT_EQ(result.Refusal, c.refusal) << c.run;
    }
    EXPECT_TRUE(Writes().empty());
}

TEST_F(RunServicesTest, ARetryThatStartsMarksTheRunRetried) {
    struct Starts final : IRunLauncher {
        vt::Task<std::optional<std::string>> StartAsync(ChatScheduleData, vt::CancellationToken) override {
            co_return std::nullopt;
        }
    };
    ScheduleService starting{store, mirror, std::make_shared<Starts>(), clock};
    cache->SaveScheduleAsync(ChatScheduleData{.Id = "sch1", .AgentId = "a1", .Prompt = "p"}).GetResult();
    StoredRun("skip", AgentRunStatus::Failed, "skipped \u00B7 window", "sch1");
    EXPECT_TRUE(starting.RetryAsync("skip").GetResult().Started);
    const auto run = cache->ListRunsAsync().GetResult()[0];
    EXPECT_EQ(run.FailingTask, "skipped \u00B7 window \u00B7 retried by hand");
    EXPECT_FALSE(ScheduleService::IsSkip(run));
    EXPECT_TRUE(mirror->Calls.empty());
}

TEST_F(RunServicesTest, StopMarksOnlyARunningRun) {
    StoredRun("done", AgentRunStatus::Done);
    EXPECT_FALSE(runs.StopAsync("done").GetResult());
    EXPECT_TRUE(Writes().empty());

    auto running = StoredRun("going", AgentRunStatus::Running);
    running.Activity = "reading";
    cache->SaveRunAsync(running).GetResult();
    store->ClearCalls();
    EXPECT_TRUE(runs.StopAsync("going").GetResult());
    const auto stopped = cache->ListRunsAsync().GetResult();
    const auto it =
        std::find_if(stopped.begin(), stopped.end(), [](const AgentRunData& r) { return r.Id == "going"; });
    EXPECT_EQ(it->Status, AgentRunStatus::Stopped);
    EXPECT_EQ(it->Verb, "stopped");
    EXPECT_EQ(it->EndedUtc, Now());
    EXPECT_FALSE(it->Activity);
    EXPECT_EQ(mirror->Count("Sync"), 1);
}

TEST_F(RunServicesTest, CloseAbandonedTakesRunsSilentForMoreThanTenMinutesOnARunner) {
    EXPECT_EQ(runs.CloseAbandonedAsync().GetResult(), 0);
    EXPECT_TRUE(mirror->Calls.empty());

    auto at = [&](std::string id, vt::TimeSpan ago, std::optional<std::string> runner) {
        auto run = AgentRunData::Start(id, "a1", "Working", Now() - ago, AgentRunTrigger::Manual);
        run.RunnerId = std::move(runner);
        cache->SaveRunAsync(run).GetResult();
    };
    at("exactly", vt::TimeSpan::FromMinutes(10), "r1");
    at("past", vt::TimeSpan::FromMinutes(10) + vt::TimeSpan(1), "r1");
    at("here", vt::TimeSpan::FromHours(2), std::nullopt);
    EXPECT_EQ(runs.CloseAbandonedAsync().GetResult(), 1);
    for (const auto& run : cache->ListRunsAsync().GetResult()) {
        EXPECT_EQ(run.Status == AgentRunStatus::Failed, run.Id == "past") << run.Id;
        if (run.Id == "past") { EXPECT_EQ(run.FailingTask, "the runner stopped reporting"); }
    }
    EXPECT_EQ(mirror->Count("Sync"), 1);
}

TEST_F(RunServicesTest, RunnerHealthAndOptions) {
    struct ScriptedProbe final : IRunnerProbe {
        bool answers = true;
        vt::Task<RunnerProbeAnswer> ProbeAsync(RunnerData, vt::CancellationToken) override {
            if (!answers) co_return RunnerProbeAnswer{};
            co_return RunnerProbeAnswer{.Answered = true, .ReachableRoots = {"/work"}};
        }
    };
    auto probe = std::make_shared<ScriptedProbe>();
    RunnerRegistry registry{store, probe, clock};
    cache->SaveRunnerAsync(RunnerData{.Id = "r1", .DisplayName = "Shed", .BaseUrl = "http://shed/"})
        .GetResult();
    auto project = ChatProjectData::Create("p1", "Yard", Now());
    project.Folders = {LinkedFolder{.Path = "/work/yard"}, LinkedFolder{.Path = "/workshop"}};
    cache->SaveProjectAsync(project).GetResult();

    EXPECT_EQ(registry.OptionsAsync({"p1"}).GetResult()[0].ReachNote, "Not contacted yet.");
    registry.RefreshAsync().GetResult();
    auto options = registry.OptionsAsync({"p1"}).GetResult();
    EXPECT_EQ(options[0].ReachNote, "Sees /work, as reported by the runner.");
    EXPECT_EQ(options[0].Refusal,
              "Shed cannot run this agent: it has no path to /workshop, which Yard is linked to.");
    EXPECT_FALSE(registry.OptionsAsync({}).GetResult()[0].Refusal);

    probe->answers = false;
    registry.RefreshAsync().GetResult();
    options = registry.OptionsAsync({"p1"}).GetResult();
    EXPECT_EQ(options[0].ReachNote, "Not answering \u2014 showing what it last reported.");
    EXPECT_TRUE(options[0].Refusal) << "a runner that went quiet is judged by what it last reported";
    EXPECT_EQ(registry.HealthOf("r1").LastSeenUtc, Now());
}

TEST_F(RunServicesTest, ThisBuildsProbeMarksEveryRunnerDown) {
    RunnerRegistry registry{store, nullptr, clock};
    cache->SaveRunnerAsync(RunnerData{.Id = "r1", .DisplayName = "Shed"}).GetResult();
    registry.RefreshAsync().GetResult();
    EXPECT_EQ(registry.HealthOf("r1").Status, RunnerStatus::Down);
    EXPECT_EQ(RunnerRegistry::ReachNote(RunnerHealth{.Status = RunnerStatus::Up}),
              "Answering, and reports no reachable folders.");
}

TEST_F(RunServicesTest, LookupsListEachKindInOrder) {
    RunLookups::LoadAsync(*store).GetResult();
    EXPECT_EQ(store->Calls(),
              (std::vector<std::string>{"ListAgentsAsync", "ListProjectsAsync", "ListSchedulesAsync",
                                        "ListRunnersAsync", "ListWorkflowsAsync"}));
}

} // namespace
