#include "ServiceFakes.h"

#include "DataFactory/Application/DataFactoryExceptions.h"
#include "DataFactory/Application/LinkedService.h"
#include "DataFactory/Application/MonitoringService.h"
#include "DataFactory/Application/PipelineGraphService.h"
#include "DataFactory/Application/PipelineService.h"
#include "DataFactory/Application/TriggerService.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

using namespace datafactory_tests;

namespace {

PipelineGraph Labelled(const std::string& label) {
    return PipelineGraph{.PipelineId = "sales", .TriggerLabel = label};
}

// Waits (briefly) until the condition holds; the services continue on pool threads.
template <class F> bool Eventually(F condition) {
    for (int i = 0; i < 500 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return condition();
}

} // namespace

TEST(PipelineGraphServiceTests, SavesGoOneAtATimeInOrderAndAFailureIsReportedWithoutStoppingTheRest) {
    auto commands = std::make_shared<FakePipelineCommands>();
    PipelineGraphService service(std::make_shared<FakeGraphReads>(), commands);
    std::vector<GraphSaveFailure> failures;
    auto subscription =
        service.SaveFailed.Subscribe([&](const GraphSaveFailure& f) { failures.push_back(f); });

    auto first = service.SaveAsync(Labelled("1"));
    auto second = service.SaveAsync(Labelled("2"));
    auto third = service.SaveAsync(Labelled("3"));
    EXPECT_EQ(commands->Saves.Seen(), (std::vector<std::string>{"save 1"}));

    commands->Saves.Finish(std::make_exception_ptr(DataFactoryRefusedException("The graph has a cycle.")));
    ASSERT_TRUE(Eventually([&] { return commands->Saves.Seen().size() == 2; }));
    EXPECT_THROW(first.GetResult(), DataFactoryRefusedException);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].Message, "The graph has a cycle.");
    EXPECT_EQ(failures[0].PipelineId, "sales");

    commands->Saves.Finish();
    ASSERT_TRUE(Eventually([&] { return commands->Saves.Seen().size() == 3; }));
    commands->Saves.Finish();
    second.GetResult();
    third.GetResult();
    EXPECT_EQ(commands->Saves.Seen(), (std::vector<std::string>{"save 1", "save 2", "save 3"}));
    EXPECT_EQ(failures.size(), 1u);
}

TEST(PipelineGraphServiceTests, AReadWaitsForTheSavesQueuedBeforeIt) {
    auto commands = std::make_shared<FakePipelineCommands>();
    auto reads = std::make_shared<FakeGraphReads>();
    PipelineGraphService service(reads, commands);
    service.GraphAsync("sales").GetResult();
    EXPECT_EQ(reads->Reads.size(), 1u);

    auto save = service.SaveAsync(Labelled("1"));
    auto load = service.GraphAsync("sales");
    EXPECT_FALSE(load.IsCompleted());
    EXPECT_EQ(reads->Reads.size(), 1u);
    commands->Saves.Finish(std::make_exception_ptr(vt::InvalidOperationException("Gone.")));
    EXPECT_EQ(load.GetResult()->PipelineId, "sales");
    EXPECT_EQ(reads->Reads.size(), 2u);
}

TEST(RunRequestsTests, ASecondPressWhileTheFirstRunsStartsNothing) {
    auto starter = std::make_shared<FakeRunStarter>();
    RunRequests runs(starter);
    auto first = runs.StartAsync("sales", "Manual");
    auto second = runs.StartAsync("sales", "Manual");
    EXPECT_EQ(starter->Starts, 1);
    starter->Answer.TrySetResult(RunSummary{.Id = "run-1"});
    EXPECT_EQ(first.GetResult().Id, "run-1");
    EXPECT_EQ(second.GetResult().Id, "run-1");

    // Once answered, the next press starts a new run; a request that failed at once leaves no trace.
    EXPECT_EQ(runs.StartAsync("sales", "Manual").GetResult().Id, "run-1");
    EXPECT_EQ(starter->Starts, 2);
    EXPECT_THROW(runs.StartAsync("refused", "Manual").GetResult(), vt::InvalidOperationException);
    EXPECT_THROW(runs.StartAsync("refused", "Manual").GetResult(), vt::InvalidOperationException);
    EXPECT_EQ(starter->Starts, 4);
    EXPECT_EQ(runs.RerunFromFailedAsync("run-1").GetResult().Id, "run-1-again");
}

TEST(TriggerServiceTests, ARenameReplacesTheOldTriggerOrLeavesItAsItWas) {
    auto fake = std::make_shared<FakeTriggers>();
    TriggerService service(fake, fake);
    TriggerSummary old{
        .Id = "old", .Kind = TriggerKind::Manual, .Pipelines = vt::ReadOnlyList<std::string>{"sales"}};
    fake->Stored = {old, TriggerSummary{.Id = "taken", .Kind = TriggerKind::Manual}};
    auto renamed = old;
    renamed.Id = "new";

    service.RenameAsync("old", renamed).GetResult();
    EXPECT_EQ(fake->Calls, (std::vector<std::string>{"save new", "delete old"}));
    ASSERT_EQ(fake->Stored.size(), 2u);

    fake->Calls.clear();
    auto clash = renamed;
    clash.Id = "taken";
    EXPECT_THROW(service.RenameAsync("new", clash).GetResult(), vt::InvalidOperationException);
    EXPECT_TRUE(fake->Calls.empty());

    fake->Stored = {old};
    fake->RefuseDelete = true;
    EXPECT_THROW(service.RenameAsync("old", renamed).GetResult(), DataFactoryRefusedException);
    EXPECT_EQ(fake->Calls, (std::vector<std::string>{"save new", "delete old", "delete new"}));
    ASSERT_EQ(fake->Stored.size(), 1u);
    EXPECT_EQ(fake->Stored[0].Id, "old");
}

TEST(TriggerRulesTests, RefusalsInOrder) {
    struct Case {
        TriggerSummary Trigger;
        std::optional<std::string> Refusal;
    };
    std::vector<Case> cases = {
        {{.Id = " ", .Kind = TriggerKind::Manual}, "A name is required."},
        {{.Id = "t", .Kind = TriggerKind::Schedule, .Recurrence = ""},
         "A recurrence is required for anything but a manual trigger."},
        {{.Id = "t", .Kind = TriggerKind::Manual}, std::nullopt},
        {{.Id = "t", .Kind = TriggerKind::BlobCreated, .Recurrence = "blob created in raw-events/2024/"},
         std::nullopt},
        {{.Id = "t", .Kind = TriggerKind::BlobCreated, .Recurrence = "Blob created in Raw"},
         "\"Raw\" is not a container name: 3\u201363 lowercase letters, digits and single hyphens."},
        {{.Id = "t", .Kind = TriggerKind::BlobCreated, .Recurrence = "Created in x"},
         "A blob-created trigger's recurrence reads \"Blob created in <container>[/<prefix>]\"."},
        {{.Id = "t", .Kind = TriggerKind::FileArrived, .Recurrence = "File arrived in sftp partner/in"},
         "\"sftp partner/in\" names no linked service before its folder."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TriggerRules::Refuse(c.Trigger), c.Refusal) << c.Trigger.Recurrence;
    EXPECT_EQ(ToText(*BlobLocation::Parse("Blob created in raw-events/2024/").first), "raw-events/2024/");
    auto partner = PartnerLocation::Parse("file ARRIVED in sftp-partner").first;
    ASSERT_TRUE(partner.has_value());
    EXPECT_EQ(partner->Folder, ".");
}

TEST(TriggerScheduleTests, AChangeFeedNamesExactlyOneDataset) {
    vt::ReadOnlyList<std::string> ids{"orders", "Orders", "lines", ""};
    EXPECT_EQ(TriggerSchedule::Watch("On write to orders.", ids).first, "orders");
    EXPECT_EQ(TriggerSchedule::Watch("orders and lines", ids).second,
              "\"orders and lines\" names lines and orders; name exactly one dataset.");
    EXPECT_EQ(TriggerSchedule::Watch("nothing here", ids).second,
              "\"nothing here\" names no dataset in this factory, so this trigger watches nothing.");
    EXPECT_THROW(TriggerSchedule::Watch("orders", nullptr), vt::ArgumentNullException);
}

TEST(PipelineRulesTests, NamesAndDeletion) {
    vt::ReadOnlyList<std::string> existing{"sales"};
    EXPECT_EQ(PipelineNameRule::Refuse(std::string("  "), existing), "A name is required.");
    EXPECT_EQ(PipelineNameRule::Refuse(std::string("Sales-Daily"), existing),
              "Use lowercase letters, digits and hyphens \u2014 like sales-ledger-daily.");
    EXPECT_EQ(PipelineNameRule::Refuse(std::string("a--b"), existing),
              "Use lowercase letters, digits and hyphens \u2014 like sales-ledger-daily.");
    EXPECT_EQ(PipelineNameRule::Refuse(std::string("sales"), existing),
              "A pipeline named sales already exists.");
    EXPECT_EQ(PipelineNameRule::Refuse(std::string("sales-2"), existing), std::nullopt);
    PipelineSummary failed{.Id = "p", .Trigger = "nightly", .State = PipelineState::Failed};
    EXPECT_EQ(PipelineRules::DeleteRefusal(failed)->Reason,
              "Pause the nightly trigger before deleting this pipeline.");
    failed.State = PipelineState::Paused;
    EXPECT_FALSE(PipelineRules::DeleteRefusal(failed).has_value());
}

TEST(PipelineRecordsTests, MedianOfRecentDurations) {
    auto seconds = [](std::vector<int> values) {
        std::vector<vt::TimeSpan> spans;
        for (int v : values)
            spans.push_back(vt::TimeSpan::FromSeconds(v));
        return PipelineSummary{.LastTenDurations = spans}.Median();
    };
    EXPECT_FALSE(seconds({}).has_value());
    EXPECT_EQ(seconds({3}), vt::TimeSpan::FromSeconds(3));
    EXPECT_EQ(seconds({4, 1, 2}), vt::TimeSpan::FromSeconds(2));
    EXPECT_EQ(seconds({1, 4}), vt::TimeSpan::FromMilliseconds(2500));
    PipelineSummary ticks{.LastTenDurations = {vt::TimeSpan(1), vt::TimeSpan(2)}};
    EXPECT_EQ(ticks.Median(), vt::TimeSpan(1));
}

TEST(LinkedServiceSecretsTests, CredentialsNeverReachPrintedForms) {
    struct Case {
        const char* Endpoint;
        bool Secret;
        const char* Masked;
    };
    std::vector<Case> cases = {
        {"sftp://partner.example.com:22/inbound", false, "sftp://partner.example.com:22/inbound"},
        {"DefaultEndpointsProtocol=https;AccountName=raw;AccountKey=abc123==;EndpointSuffix=core", true,
         "DefaultEndpointsProtocol=https;AccountName=raw;AccountKey=***;EndpointSuffix=core"},
        {"Server=db;User Id=etl;Password=hunter2;", true, "Server=db;User Id=etl;Password=***;"},
        {"server=db;uid=etl;PWD=hunter2", true, "server=db;uid=etl;PWD=***"},
        {"https://api.example.com/data?token=t0k3n&page=2", true,
         "https://api.example.com/data?token=***&page=2"},
        {"https://store.example.com/c?sv=1&sig=s1gn4ture", true, "https://store.example.com/c?sv=1&sig=***"},
        {"client_secret=xyz", true, "client_secret=***"},
        {"postgres://etl:hunter2@db.example.com/warehouse", true,
         "postgres://etl:***@db.example.com/warehouse"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LinkedServiceRules::LooksLikeASecret(c.Endpoint), c.Secret) << c.Endpoint;
        EXPECT_EQ(LinkedServiceRules::MaskSecrets(c.Endpoint), c.Masked) << c.Endpoint;
    }
    LinkedServiceSummary summary{.Id = "warehouse", .Endpoint = "Server=db;Password=hunter2"};
    LinkedServiceDetail detail{.Id = "warehouse", .Endpoint = "AccountKey=abc123"};
    std::ostringstream streamed;
    streamed << summary << detail;
    for (const std::string& text :
         {ToString(summary), ToString(detail), fmt::format("{} {}", summary, detail), streamed.str()}) {
        EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
        EXPECT_EQ(text.find("abc123"), std::string::npos) << text;
        EXPECT_NE(text.find("warehouse"), std::string::npos) << text;
    }
    EXPECT_EQ(LinkedServiceRules::ShownEndpoint("Password=x"), "(hidden \u2014 credential)");
    // The record itself keeps the endpoint: only printed forms leave it out.
    EXPECT_EQ(summary.Endpoint, "Server=db;Password=hunter2");
}

TEST(LiveFeedTests, NewestFirstAndNothingFromTheFuture) {
    auto at = [](int minute) {
        return vt::DateTimeOffset(vt::DateTime(2026, 3, 1, 8, minute, 0), vt::TimeSpan::FromHours(1));
    };
    vt::ReadOnlyList<RunSummary> runs{
        RunSummary{.Id = "r1",
                   .PipelineId = "sales",
                   .State = RunState::Failed,
                   .Started = at(0),
                   .Ended = at(5),
                   .ActivitiesDone = 9,
                   .ActivitiesTotal = 4},
        RunSummary{.Id = "r2",
                   .PipelineId = "ledger",
                   .State = RunState::Succeeded,
                   .Started = at(5),
                   .Ended = at(50),
                   .RowsMoved = 1234567,
                   .StartedBy = "nightly"},
    };
    vt::ReadOnlyList<Alert> alerts{Alert{.Id = "a1", .Title = "Late", .Target = "orders", .Raised = at(5)}};
    auto feed = LiveFeed::Derive(runs, alerts, at(10));
    std::vector<std::string> lines;
    for (const auto& event : feed)
        lines.push_back(event.Actor + " " + event.Text);
    EXPECT_EQ(lines, (std::vector<std::string>{"nightly started ledger", "sales failed at activity 4 of 4",
                                               "orders Late", "You started sales"}));
    EXPECT_THROW(LiveFeed::Derive(nullptr, alerts, at(0)), vt::ArgumentNullException);
}
