// The data factory's agent tools over fakes of its ports: what each tool asks of the ports and how it
// words the answer.

#include "DataFactory/Agents/DataFactoryToolset.h"
#include "DataFactory/Application/IAlertStoreReads.h"
#include "DataFactory/Application/IMonitoringStoreReads.h"
#include "DataFactory/Application/IPipelineCommands.h"
#include "DataFactory/Application/IPipelineStoreReads.h"

#include "vt/exception.h"
#include "vt/json_reader.h"

#include <gtest/gtest.h>

namespace Vantrel::DataFactory::Agents {
namespace {

using namespace Application;

vt::DateTimeOffset At(int64_t seconds) {
    return vt::DateTimeOffset(vt::DateTime(2026, 8, 1, 8, 0, 0, vt::DateTimeKind::Utc), vt::TimeSpan()) +
           vt::TimeSpan::FromSeconds(static_cast<double>(seconds));
}

struct FakePipelines : IPipelineStoreReads, IPipelineCommands {
    std::vector<PipelineSummary> rows;
    vt::Task<vt::ReadOnlyList<PipelineSummary>> ListAsync(vt::CancellationToken) override {
        co_return vt::ReadOnlyList<PipelineSummary>(rows);
    }
    vt::Task<std::optional<PipelineDetail>> DetailAsync(std::string, vt::CancellationToken) override {
        co_return std::nullopt;
    }
    vt::Task<vt::ReadOnlyList<std::string>> DirtyAsync(vt::CancellationToken) override { co_return {}; }
    vt::Task<PipelineCreateResult> CreateAsync(std::string, std::string, vt::CancellationToken) override {
        throw vt::NotSupportedException();
    }
    vt::Task<int32_t> PublishAllAsync(vt::CancellationToken) override { co_return 0; }
    vt::Task<> DeleteAsync(std::string, vt::CancellationToken) override { co_return; }
    vt::Task<> SaveGraphAsync(PipelineGraph, vt::CancellationToken) override { co_return; }
};

struct FakeMonitoring : IMonitoringStoreReads, IAlertStoreReads {
    std::vector<RunSummary> runs;
    std::vector<Alert> alerts;
    vt::Task<vt::DateTimeOffset> ClockAsync(vt::CancellationToken) override { co_return At(0); }
    vt::Task<vt::ReadOnlyList<RunSummary>> RunsAsync(vt::CancellationToken) override {
        co_return vt::ReadOnlyList<RunSummary>(runs);
    }
    vt::Task<vt::ReadOnlyList<DataFreshness>> FreshnessAsync(vt::CancellationToken) override { co_return {}; }
    vt::Task<std::optional<RunSummary>> RunAsync(std::string, vt::CancellationToken) override {
        co_return std::nullopt;
    }
    vt::Task<vt::ReadOnlyList<Alert>> ListAsync(vt::CancellationToken) override {
        co_return vt::ReadOnlyList<Alert>(alerts);
    }
};

struct FakeServices : ILinkedServiceStoreReads, ILinkedServiceCommands, IAlertCommands, IRunStarter {
    std::map<std::string, LinkedServiceDetail> details;
    std::vector<std::pair<std::string, bool>> acknowledged;
    std::vector<std::pair<std::string, std::string>> started;
    vt::Task<vt::ReadOnlyList<LinkedServiceSummary>> ListAsync(vt::CancellationToken) override {
        co_return {};
    }
    vt::Task<std::optional<LinkedServiceDetail>> DetailAsync(std::string id, vt::CancellationToken) override {
        auto found = details.find(id);
        if (found == details.end()) co_return std::nullopt;
        co_return found->second;
    }
    vt::Task<ServiceHealth> TestAsync(std::string id, vt::CancellationToken) override {
        auto found = details.find(id);
        if (found == details.end()) throw vt::KeyNotFoundException("No linked service '" + id + "'.");
        co_return found->second.Health;
    }
    vt::Task<LinkedServiceTally> TestAllAsync(vt::CancellationToken) override { co_return {}; }
    vt::Task<> SetAcknowledgedAsync(std::string id, bool value, vt::CancellationToken) override {
        acknowledged.emplace_back(id, value);
        co_return;
    }
    vt::Task<RunSummary> StartAsync(std::string pipelineId, std::string startedBy,
                                    vt::CancellationToken) override {
        started.emplace_back(pipelineId, startedBy);
        co_return RunSummary{
            .Id = "run-9", .PipelineId = pipelineId, .State = RunState::Running, .Started = At(0)};
    }
    vt::Task<RunSummary> RerunFromFailedAsync(std::string, vt::CancellationToken) override {
        throw vt::NotSupportedException();
    }
};

class DataFactoryToolsetTest : public ::testing::Test {
protected:
    std::shared_ptr<FakePipelines> pipelines = std::make_shared<FakePipelines>();
    std::shared_ptr<FakeMonitoring> monitoring = std::make_shared<FakeMonitoring>();
    std::shared_ptr<FakeServices> services = std::make_shared<FakeServices>();
    std::shared_ptr<vt::IServiceProvider> provider;
    std::shared_ptr<Chat::IAgentToolSource> toolset;

    void SetUp() override {
        vt::ServiceCollection collection;
        collection.AddSingleton<PipelineService>(std::make_shared<PipelineService>(pipelines, pipelines));
        collection.AddSingleton<MonitoringService>(
            std::make_shared<MonitoringService>(monitoring, monitoring));
        collection.AddSingleton<AlertService>(std::make_shared<AlertService>(monitoring));
        collection.AddSingleton<LinkedServiceService>(
            std::make_shared<LinkedServiceService>(services, services));
        collection.AddSingleton<IAlertCommands>(std::static_pointer_cast<IAlertCommands>(services));
        collection.AddSingleton<IRunStarter>(std::static_pointer_cast<IRunStarter>(services));
        AddDataFactoryAgentTools(collection);
        AddDataFactoryAgentTools(collection);
        provider = collection.BuildServiceProvider();
        auto sources = provider->GetServices<Chat::IAgentToolSource>();
        ASSERT_EQ(sources.size(), 1u);
        toolset = sources[0];
    }

    std::string Call(const std::string& name, const std::string& arguments = "{}") {
        for (const auto& tool : toolset->Tools())
            if (tool.Name == name)
                return tool.Implementation->InvokeAsync(vt::json::Parse(arguments), {})
                    .GetResult()
                    .Json.GetString();
        throw std::runtime_error("no tool " + name);
    }
};

TEST_F(DataFactoryToolsetTest, ToolsAndTheirQuestions) {
    std::vector<std::tuple<std::string, std::string, bool, bool>> expected = {
        {"list_pipelines", "read-only", true, false}, {"pipeline_runs", "read-only", true, false},
        {"list_alerts", "read-only", true, false},    {"acknowledge_alert", "rw", false, false},
        {"trigger_pipeline", "rw", false, true},      {"test_linked_service", "network", false, false}};
    const auto& tools = toolset->Tools();
    ASSERT_EQ(tools.size(), expected.size());
    for (size_t i = 0; i < tools.size(); ++i) {
        EXPECT_EQ(tools[i].Name, std::get<0>(expected[i]));
        EXPECT_EQ(tools[i].Risk, std::get<1>(expected[i]));
        EXPECT_EQ(tools[i].DefaultEnabled, std::get<2>(expected[i]));
        EXPECT_EQ(tools[i].ApprovalQuestion.has_value(), std::get<3>(expected[i]));
    }
    EXPECT_EQ(tools[4].ApprovalQuestion, "Trigger a pipeline run — allow trigger_pipeline?");
    EXPECT_EQ(toolset->ModuleId(), "datafactory");
}

TEST_F(DataFactoryToolsetTest, PipelinesAndRunsAreWordedForTheModel) {
    EXPECT_EQ(Call("list_pipelines"), "No pipelines.");
    pipelines->rows = {
        PipelineSummary{.Id = "p1",
                        .Source = "sftp",
                        .Sink = "lake",
                        .Trigger = "hourly",
                        .State = PipelineState::Failed,
                        .LastRunAt = At(60)},
        PipelineSummary{
            .Id = "p2", .Source = "api", .Sink = "db", .Trigger = "manual", .State = PipelineState::Paused}};
    EXPECT_EQ(Call("list_pipelines"),
              "p1  sftp → lake  trigger hourly  [Failed]  last run 2026-08-01 08:01:00Z\n"
              "p2  api → db  trigger manual  [Paused]  never run");

    EXPECT_EQ(Call("pipeline_runs", R"({"pipelineId":"p1"})"), "No runs for 'p1'.");
    monitoring->runs = {
        RunSummary{.Id = "r1",
                   .PipelineId = "p1",
                   .State = RunState::Succeeded,
                   .Started = At(0),
                   .Ended = At(0) + vt::TimeSpan::FromMilliseconds(90400),
                   .RowsMoved = 5},
        RunSummary{.Id = "r2",
                   .PipelineId = "p1",
                   .State = RunState::Failed,
                   .Started = At(100),
                   .Ended = At(100) + vt::TimeSpan::FromMilliseconds(90500),
                   .RowsMoved = 0,
                   .Error = "disk full",
                   .Window = RunWindow{At(-3600), At(0)}},
        RunSummary{
            .Id = "r3", .PipelineId = "p1", .State = RunState::Running, .Started = At(200), .RowsMoved = 12},
        RunSummary{.Id = "x", .PipelineId = "p2", .State = RunState::Running, .Started = At(300)}};
    EXPECT_EQ(
        Call("pipeline_runs", R"({"pipelineId":"p1"})"),
        "r3  [Running] started 2026-08-01 08:03:20Z · 12 rows\n"
        "r2  [Failed] started 2026-08-01 08:01:40Z · window 2026-08-01 07:00:00Z – 2026-08-01 08:00:00Z · 91s"
        " · 0 rows · disk full\n"
        "r1  [Succeeded] started 2026-08-01 08:00:00Z · 90s · 5 rows");

    EXPECT_EQ(
        Call("trigger_pipeline", R"({"pipelineId":"p1"})"),
        "Run run-9 started for p1: Running. It executes in the background; pipeline_runs shows how it ends.");
    EXPECT_EQ(services->started, (std::vector<std::pair<std::string, std::string>>{{"p1", "Agent"}}));
}

TEST_F(DataFactoryToolsetTest, AlertsFiltersAndAcknowledgement) {
    monitoring->alerts = {Alert{.Id = "a1",
                                .Severity = AlertSeverity::Error,
                                .Title = "Run failed",
                                .Why = "disk full",
                                .Target = "p1"},
                          Alert{.Id = "a2",
                                .Severity = AlertSeverity::Warning,
                                .Title = "Late",
                                .Why = "2h",
                                .Target = "p2",
                                .Acknowledged = true}};
    const std::string firing = "a1  [Error] p1 — Run failed: disk full";
    const std::string acknowledged = "a2  [Warning] p2 — Late: 2h · ack";
    for (const auto& [filter, answer] : std::vector<std::pair<std::string, std::string>>{
             {"{}", firing},
             {R"({"filter":"  "})", firing},
             {R"({"filter":"ALL"})", firing + "\n" + acknowledged},
             {R"({"filter":1})", acknowledged},
             {R"({"filter":"open"})", "Unknown filter 'open'. One of: firing, acknowledged, all."},
             {R"({"filter":"7"})", "Unknown filter '7'. One of: firing, acknowledged, all."}})
        EXPECT_EQ(Call("list_alerts", filter), answer) << filter;
    monitoring->alerts.clear();
    EXPECT_EQ(Call("list_alerts"), "No alerts match.");

    EXPECT_EQ(Call("acknowledge_alert", R"({"id":"a9"})"), "a9 acknowledged.");
    EXPECT_EQ(services->acknowledged, (std::vector<std::pair<std::string, bool>>{{"a9", true}}));
}

TEST_F(DataFactoryToolsetTest, ALinkedServiceTestNeverShowsItsCredentials) {
    services->details["ok"] = LinkedServiceDetail{.Id = "ok", .Health = ServiceHealth::Reachable};
    services->details["down"] = LinkedServiceDetail{
        .Id = "down",
        .Health = ServiceHealth::Unreachable,
        .UnreachableReason =
            "connect to sftp://loader:s3cr3t@files.example:22 refused; Password=hunter2;User=me"};
    services->details["quiet"] = LinkedServiceDetail{.Id = "quiet", .Health = ServiceHealth::Unreachable};
    EXPECT_EQ(Call("test_linked_service", R"({"id":"ok"})"), "ok: Reachable.");
    EXPECT_EQ(Call("test_linked_service", R"({"id":"quiet"})"), "quiet: Unreachable.");
    std::string down = Call("test_linked_service", R"({"id":"down"})");
    EXPECT_EQ(down,
              "down: Unreachable — connect to sftp://***@files.example:22 refused; Password=***;User=me");
    EXPECT_THROW(Call("test_linked_service", R"({"id":"none"})"), vt::KeyNotFoundException);

    for (const auto& [given, shown] : std::vector<std::pair<std::string, std::string>>{
             {"AccountKey=abc/def==;EndpointSuffix=core", "AccountKey=***;EndpointSuffix=core"},
             {"token: 'x y z' rejected", "token: *** rejected"},
             {"https://host/path?api_key=123&b=2", "https://host/path?api_key=***&b=2"},
             {"timed out after 10s", "timed out after 10s"}})
        EXPECT_EQ(DataFactoryToolset::Redacted(given), shown) << given;
}

} // namespace
} // namespace Vantrel::DataFactory::Agents
