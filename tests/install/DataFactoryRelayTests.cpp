// The install's data factory as the administration app calls it, through the relay clients generated
// from the module's ports table, over the demo's factory: what the demo holds, the commands and their
// refusals, credentials that never leave the install, and a run history that moves on with a clock the
// test turns.

#include "TestSupport/InstallSession.h"
#include "TempDirectory.h"

#include "Install/DataFactoryRelay.h"
#include "Install/DemoCompany.h"
#include "Install/InstallStore.h"
#include "Install/StoreUpgrades.h"
#include "Install/ZiverurRelay.h"

#include "DataFactory/Application/AlertCommandsRelayClient.h"
#include "DataFactory/Application/AlertStoreReadsRelayClient.h"
#include "DataFactory/Application/DataFactoryExceptions.h"
#include "DataFactory/Application/DataFactoryRelayJson.h"
#include "DataFactory/Application/DatasetStoreReadsRelayClient.h"
#include "DataFactory/Application/LinkedServiceCommandsRelayClient.h"
#include "DataFactory/Application/LinkedServiceStoreReadsRelayClient.h"
#include "DataFactory/Application/MonitoringStoreReadsRelayClient.h"
#include "DataFactory/Application/NotebookStoreRelayClient.h"
#include "DataFactory/Application/PipelineCommandsRelayClient.h"
#include "DataFactory/Application/PipelineGraphStoreReadsRelayClient.h"
#include "DataFactory/Application/PipelineStoreReadsRelayClient.h"
#include "DataFactory/Application/RunStarterRelayClient.h"
#include "DataFactory/Application/TriggerCommandsRelayClient.h"
#include "DataFactory/Application/TriggerStoreReadsRelayClient.h"
#include "Application/Relay/IRelayTransport.h"
#include "Application/Relay/RelayClient.h"
#include "Application/Relay/RelayException.h"

#include "vt/datetime.h"
#include "vt/json_bind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <set>

namespace {

using namespace Vantrel::DataFactory::Application;
namespace StoreUpgrades = Vantrel::Install::StoreUpgrades;
using Vantrel::Install::DataFactoryRelay;
using Vantrel::Install::DemoCompany;
using Vantrel::Install::InstallStore;
using Vantrel::Install::ZiverurRelay;
using namespace Vantrel::Application::Relay;

// Carries each call to the install's dispatch in-process and keeps every reply's text.
class InProcess final : public IRelayTransport {
public:
    explicit InProcess(DataFactoryRelay& relay) : m_relay(relay) {}

    // Dispatches the call before returning, so the task handed back is already complete and the
    // token is not looked at. A call without a contract is sent with an empty one.
    vt::Task<RelayReply> SendAsync(RelayCall call, vt::CancellationToken) override {
        auto envelope = m_relay.Call(call.Port, call.Method, call.Contract.value_or(""), call.Args);
        {
            // The lock covers the list alone, not the dispatch. The text is kept before it is read
            // as a reply, so a reply that carries a fault is recorded too.
            std::scoped_lock lock(m_gate);
            m_replies.push_back(envelope);
        }
        return vt::Task<RelayReply>::FromResult(
            ReadRelayReply(vt::json::Parse(envelope), DataFactoryRelayJson().Options()));
    }

    // Returns a copy taken under the lock, so the caller can walk it while further calls add
    // replies.
    std::vector<std::string> Replies() {
        std::scoped_lock lock(m_gate);
        return m_replies;
    }

private:
    // Held by reference, so the relay must outlive this transport. The fixture declares the
    // factory ahead of the transport for that reason.
    DataFactoryRelay& m_relay;
    std::mutex m_gate;
    std::vector<std::string> m_replies;
};

// The members depend on one another in the order they are declared: the store needs the directory,
// the factory needs the store and the clock, the transport needs the factory, and the clients
// share one relay over that transport. Moving a member above one it uses would hand it something
// not yet built.
class InstallFactory : public ::testing::Test {
protected:
    vt::testing::TempDirectory temp;
    InstallStore store{temp.Path() / "install.sqlite"};
    // Read once when the fixture is built and moved afterwards by Later alone. Time stands still
    // between calls, which is why tests can compare a stored time with now for equality.
    vt::DateTimeOffset now = vt::DateTimeOffset::UtcNow();
    // Captures the fixture and reads now at the time of the call, so a change made by Later is
    // seen by a factory built earlier.
    ZiverurRelay::Clock clock = [this] { return now; };
    DataFactoryRelay factory{store, clock};
    std::shared_ptr<InProcess> transport = std::make_shared<InProcess>(factory);
    std::shared_ptr<RelayClient> relay = std::make_shared<RelayClient>(transport, "dev");

    PipelineStoreReadsRelayClient pipelines{relay};
    PipelineCommandsRelayClient commands{relay};
    PipelineGraphStoreReadsRelayClient graphs{relay};
    TriggerStoreReadsRelayClient triggers{relay};
    TriggerCommandsRelayClient triggerCommands{relay};
    LinkedServiceStoreReadsRelayClient services{relay};
    LinkedServiceCommandsRelayClient serviceCommands{relay};
    DatasetStoreReadsRelayClient datasets{relay};
    NotebookStoreRelayClient notebooks{relay};
    MonitoringStoreReadsRelayClient monitoring{relay};
    RunStarterRelayClient starter{relay};
    AlertStoreReadsRelayClient alerts{relay};
    AlertCommandsRelayClient alertCommands{relay};

    // Seeding comes before the upgrades because the pipelines arrive with an upgrade that passes
    // over a store the demo did not fill; the other way round the tests would start with an empty
    // factory.
    void SetUp() override {
        DemoCompany::FillIfEmpty(store, factory.Today());
        store.RunUpgrades(StoreUpgrades::All());
    }

    // Reads the list afresh on each call, so the state returned is that at the current clock. An
    // unknown id throws, which fails the test with the name in the message.
    PipelineSummary Pipeline(const std::string& id) {
        for (const auto& pipeline : pipelines.ListAsync({}).GetResult())
            if (pipeline.Id == id) return pipeline;
        throw std::runtime_error("no pipeline " + id);
    }

    // Keeps the order of the full run list, newest first, so front() of the result is the
    // pipeline's latest run. The result is empty when the pipeline has no runs.
    std::vector<RunSummary> RunsOf(const std::string& pipelineId) {
        std::vector<RunSummary> found;
        for (const auto& run : monitoring.RunsAsync({}).GetResult())
            if (run.PipelineId == pipelineId) found.push_back(run);
        return found;
    }

    // Lets the clock run long enough for every run under way to finish.
    void Later(double minutes = 5) { now = now.AddMinutes(minutes); }
};

TEST_F(InstallFactory, TheDemoFactoryHoldsPipelinesOfEverySizeTriggersOfEveryKindAndAMixedHistory) {
    const auto list = pipelines.ListAsync({}).GetResult();
    ASSERT_EQ(list.size(), 13u);
    // A multiset keeps equal sizes apart and in ascending order, which lets the checks below read
    // the smallest, the largest and the second largest from its ends.
    std::multiset<size_t> sizes;
    for (const auto& pipeline : list) {
        const auto graph = graphs.GraphAsync(pipeline.Id, {}).GetResult();
        ASSERT_TRUE(graph) << pipeline.Id;
        sizes.insert(graph->Nodes.size());
        // Every link joins two activities of the graph.
        for (const auto& edge : graph->Edges) {
            EXPECT_TRUE(graph->Node(edge.FromId)) << pipeline.Id;
            EXPECT_TRUE(graph->Node(edge.ToId)) << pipeline.Id;
        }
        // The detail lists one activity for each node, so the two reads of a pipeline must agree
        // on the number.
        EXPECT_EQ(pipelines.DetailAsync(pipeline.Id, {}).GetResult()->Activities.size(), graph->Nodes.size());
    }
    EXPECT_EQ(*sizes.begin(), 3u);
    EXPECT_EQ(*sizes.rbegin(), 500u);
    // The element two before the end is the second largest. With 500 as the largest and 40 next,
    // exactly one pipeline is bigger than 40 activities.
    EXPECT_EQ(*std::prev(sizes.end(), 2), 40u);

    std::set<TriggerKind> kinds;
    for (const auto& trigger : triggers.ListAsync({}).GetResult()) {
        kinds.insert(trigger.Kind);
        // A schedule that runs says when it fires next; one that is stopped does not.
        if (trigger.Kind == TriggerKind::Schedule) {
            EXPECT_EQ(trigger.NextFire.has_value(), trigger.Enabled) << trigger.Id;
        }
    }
    // The set drops repeats, so six entries mean that six different kinds occur among the
    // triggers.
    EXPECT_EQ(kinds.size(), 6u);
    const auto nightly = triggers.DetailAsync("nightly", {}).GetResult();
    ASSERT_TRUE(nightly);
    ASSERT_EQ(nightly->NextFires.size(), 5u);
    // Consecutive fires lie a full day apart, and the hour is checked in UTC, so the offset the
    // time was sent with does not matter.
    EXPECT_EQ(nightly->NextFires[1] - nightly->NextFires[0], vt::TimeSpan::FromHours(24));
    EXPECT_EQ(nightly->NextFires[0].UtcDateTime().Hour(), 2);

    std::set<RunState> states;
    for (const auto& run : monitoring.RunsAsync({}).GetResult())
        states.insert(run.State);
    // Four distinct states means the seeded history has at least one run in each of them.
    EXPECT_EQ(states.size(), 4u);

    std::set<std::string> formats;
    for (const auto& dataset : datasets.ListAsync({}).GetResult())
        formats.insert(dataset.Format);
    EXPECT_GE(formats.size(), 4u);
    EXPECT_FALSE(datasets.UsedInAsync("orders", {}).GetResult().empty());
    EXPECT_FALSE(monitoring.FreshnessAsync({}).GetResult().empty());
    EXPECT_FALSE(notebooks.ListAsync({}).GetResult().empty());
    EXPECT_FALSE(notebooks.SnippetsAsync({}).GetResult().empty());
    // Notebooks are offered one connection for each linked service, so the two counts move
    // together.
    EXPECT_EQ(notebooks.ConnectionsAsync({}).GetResult().size(), services.ListAsync({}).GetResult().size());
}

TEST_F(InstallFactory, ANotebookOpensWithItsCellsAndAnUnknownOneAnswersNone) {
    const auto document = notebooks.DocumentAsync("nb-invoice-aging", {}).GetResult();
    ASSERT_TRUE(document);
    EXPECT_EQ(document->Summary.Title, "Invoice ageing");
    ASSERT_GE(document->Cells.size(), 2u);
    EXPECT_TRUE(document->Cells[0].IsMarkdown);
    EXPECT_FALSE(document->Cells[1].IsMarkdown);
    // An unknown id is answered with nothing, not with a fault, which would surface here as an
    // exception.
    EXPECT_FALSE(notebooks.DocumentAsync("nb-none", {}).GetResult());
}

TEST_F(InstallFactory, TheHistoryMovesOnAsTheClockRuns) {
    const auto firstRuns = monitoring.RunsAsync({}).GetResult();
    ASSERT_FALSE(firstRuns.empty());
    // At least one run must be under way at the start; otherwise the loop further down would have
    // nothing to check and would pass.
    const auto running =
        std::ranges::count_if(firstRuns, [](const RunSummary& r) { return r.State == RunState::Running; });
    EXPECT_GE(running, 1);

    Later();
    const auto later = monitoring.RunsAsync({}).GetResult();
    // The runs that were under way have finished, and a scheduled one has started since.
    for (const auto& run : firstRuns)
        if (run.State == RunState::Running) {
            // This local name hides the fixture's clock inside the loop: here now is the run as it
            // stands after the five minutes.
            const auto now = monitoring.RunAsync(run.Id, {}).GetResult();
            ASSERT_TRUE(now);
            EXPECT_NE(now->State, RunState::Running) << run.Id;
            EXPECT_TRUE(now->Ended);
        }
    // Nobody starts a run in this test, so the growth comes from schedules that fell due while the
    // clock moved.
    EXPECT_GT(later.size(), firstRuns.size());
    EXPECT_EQ(later[0].State, RunState::Running);
    EXPECT_EQ(later[0].StartedBy, "Schedule");
    // Newest first.
    EXPECT_TRUE(std::ranges::is_sorted(
        later, [](const RunSummary& a, const RunSummary& b) { return a.Started > b.Started; }));
}

TEST_F(InstallFactory, AFinishedRunMarksItsPipelineAndAFailedOneRaisesAnAlert) {
    // Run numbers decide outcomes, so start runs until one fails; no schedule starts this pipeline.
    const std::string id = "bench-flow-500";
    std::optional<RunSummary> failed;
    // The outcome cannot be chosen, so the loop tries up to 24 runs and leaves at the first
    // failure. The assertion after it catches the case where none failed.
    for (int attempt = 0; attempt < 24 && !failed; ++attempt) {
        const auto started = starter.StartAsync(id, "Manual", {}).GetResult();
        EXPECT_EQ(started.State, RunState::Running);
        // The pipeline shows Running as soon as the run has started, before the clock moves.
        EXPECT_EQ(Pipeline(id).State, PipelineState::Running);
        Later();
        const auto finished = *monitoring.RunAsync(started.Id, {}).GetResult();
        const auto pipeline = Pipeline(id);
        // The last run time is the start of the run, not its end.
        EXPECT_EQ(pipeline.LastRunAt, finished.Started);
        // The newest duration stands first, so entry 0 belongs to the run that has just finished.
        // The list is capped at ten, a limit that begins to matter from the eleventh run.
        EXPECT_EQ(pipeline.LastTenDurations[0], *finished.Duration());
        EXPECT_LE(pipeline.LastTenDurations.size(), 10u);
        if (finished.State == RunState::Failed) failed = finished;
        // Scheduled runs take numbers between these; one more now and then varies which this one gets.
        if (attempt % 2 == 1) {
            // The list is read for its effect and the result is dropped: asking at the later time
            // lets scheduled runs that have fallen due be recorded and take their numbers.
            Later(1);
            monitoring.RunsAsync({}).GetResult();
        }
    }
    ASSERT_TRUE(failed);
    EXPECT_EQ(Pipeline(id).State, PipelineState::Failed);
    const auto raised = alerts.ListAsync({}).GetResult();
    // The alert must carry the time the run ended, not the time at which someone asked for the
    // alerts. It is matched by target, severity and time, so an older alert for the same pipeline
    // does not satisfy the check.
    EXPECT_TRUE(std::ranges::any_of(raised, [&](const Alert& a) {
        return a.Target == id && a.Severity == AlertSeverity::Error && !a.Acknowledged &&
               a.Raised == *failed->Ended;
    }));

    // A re-run starts from the activity that failed; a succeeded run cannot be re-run.
    const auto rerun = starter.RerunFromFailedAsync(failed->Id, {}).GetResult();
    // The new run takes over the finished activities as its starting count: if the failed run had
    // done 120, the re-run reports 120 before the clock has moved.
    EXPECT_EQ(rerun.ActivitiesDone, failed->ActivitiesDone);
    EXPECT_EQ(rerun.StartedBy, "Re-run");
    // The clock has not moved since the re-run began, so it is still under way and the pipeline
    // takes no second run beside it.
    EXPECT_THROW(starter.RerunFromFailedAsync(failed->Id, {}).GetResult(), RelayException);
    // Lets the re-run finish, so that the refusals below come from the run asked for and not from
    // one still under way.
    Later();
    std::string succeeded;
    // Each match overwrites the one before, so with the newest first this ends on the oldest
    // succeeded run, whichever pipeline it belongs to.
    for (const auto& run : monitoring.RunsAsync({}).GetResult())
        if (run.State == RunState::Succeeded) succeeded = run.Id;
    EXPECT_THROW(starter.RerunFromFailedAsync(succeeded, {}).GetResult(), RunNotRerunnableException);
    // A run that does not exist is refused with the same exception type as one that succeeded.
    EXPECT_THROW(starter.RerunFromFailedAsync("run-nothing", {}).GetResult(), RunNotRerunnableException);
}

TEST_F(InstallFactory, StartingRefusesAnUnknownPipelineAndASecondRunBesideTheFirst) {
    // The exception type is part of the check: the refusal has to cross the relay and come out as
    // the module's own exception.
    EXPECT_THROW(starter.StartAsync("no-such-pipeline", "Manual", {}).GetResult(), PipelineNotFoundException);
    // The clock is left alone after this, so the run is still going when the second start is
    // tried.
    starter.StartAsync("yard-snapshot", "Agent", {}).GetResult();
    // Written as a try block because the code and the message of the fault are both read; the
    // failure line is reached when no exception came.
    try {
        starter.StartAsync("yard-snapshot", "Manual", {}).GetResult();
        ADD_FAILURE() << "a second run started beside the first";
    } catch (const RelayException& refused) {
        EXPECT_EQ(refused.Fault().Code, "refused");
        EXPECT_NE(refused.Fault().Message.find("running already"), std::string::npos);
    }
    // Once the first run has finished the pipeline accepts a start again, which shows that the
    // refusal was tied to the run and not to the pipeline.
    Later();
    EXPECT_NO_THROW(starter.StartAsync("yard-snapshot", "Manual", {}).GetResult());
}

TEST_F(InstallFactory, PipelinesAreCreatedSavedPublishedAndDeletedWithTheirRefusals) {
    // A bad or taken name comes back in the result's Error, for the form to show, whereas a
    // refused graph or deletion further down is thrown.
    EXPECT_EQ(commands.CreateAsync("Bad Name", "", {}).GetResult().Error,
              "Use lowercase letters, digits and hyphens \u2014 like sales-ledger-daily.");
    EXPECT_EQ(commands.CreateAsync("orders-hourly", "", {}).GetResult().Error,
              "A pipeline named orders-hourly already exists.");
    const auto created = commands.CreateAsync("fuel-surcharge", "Weekly fuel index.", {}).GetResult();
    ASSERT_TRUE(created.Succeeded()) << created.Error.value_or("");
    EXPECT_EQ(pipelines.DetailAsync("fuel-surcharge", {}).GetResult()->Description, "Weekly fuel index.");

    PipelineGraph graph{
        .PipelineId = "fuel-surcharge",
        .Nodes =
            vt::ReadOnlyList<ActivityNode>({ActivityNode{.Id = "a1", .Title = "Read index", .Kind = "Copy"},
                                            ActivityNode{.Id = "a2", .Title = "Load", .Kind = "Load"}}),
        .Edges = vt::ReadOnlyList<ActivityEdge>({ActivityEdge{.FromId = "a1", .ToId = "a2"}})};
    // Saving the graph also sets the activities listed in the pipeline's detail: the node titles,
    // in the order of the nodes.
    commands.SaveGraphAsync(graph, {}).GetResult();
    EXPECT_EQ(graphs.GraphAsync("fuel-surcharge", {}).GetResult()->Nodes.size(), 2u);
    EXPECT_TRUE(std::ranges::equal(pipelines.DetailAsync("fuel-surcharge", {}).GetResult()->Activities,
                                   std::vector<std::string>{"Read index", "Load"}));

    // A graph that links to an activity it lacks, or holds one id twice, or belongs to no pipeline.
    auto dangling = graph;
    // The link leads to a9, while the nodes are a1 and a2.
    dangling.Edges = vt::ReadOnlyList<ActivityEdge>({ActivityEdge{.FromId = "a1", .ToId = "a9"}});
    auto twice = graph;
    twice.Nodes = vt::ReadOnlyList<ActivityNode>({graph.Nodes[0], graph.Nodes[0]});
    // The links are cleared so that the repeated id is the one thing wrong. With the old link in
    // place, a2 would be missing as well and the refusal could have come from that.
    twice.Edges = {};
    auto orphan = graph;
    orphan.PipelineId = "nobody";
    for (const auto& bad : {dangling, twice, orphan})
        EXPECT_THROW(commands.SaveGraphAsync(bad, {}).GetResult(), DataFactoryRefusedException);
    // Read again after the three refusals: the stored links must be those of the good graph, so a
    // refused save leaves nothing half written.
    EXPECT_TRUE(std::ranges::equal(graphs.GraphAsync("fuel-surcharge", {}).GetResult()->Edges, graph.Edges));

    // Taken before publishing, since publishing empties the list. Its size is what the command
    // must report, with the new pipeline among the entries.
    const auto dirty = pipelines.DirtyAsync({}).GetResult();
    EXPECT_NE(std::ranges::find(dirty, "fuel-surcharge"), dirty.end());
    EXPECT_EQ(commands.PublishAllAsync({}).GetResult(), static_cast<int32_t>(dirty.size()));
    EXPECT_TRUE(pipelines.DirtyAsync({}).GetResult().empty());
    // An exact comparison works because the clock has not moved since the publish.
    EXPECT_EQ(pipelines.DetailAsync("fuel-surcharge", {}).GetResult()->LastPublishedAt, now);

    // Only a paused pipeline is deleted, and its run history goes with it.
    try {
        // The hourly trigger is still enabled, and the refusal has to name it so that the user
        // knows what to pause.
        commands.DeleteAsync("orders-hourly", {}).GetResult();
        ADD_FAILURE() << "a pipeline whose trigger runs was deleted";
    } catch (const DataFactoryRefusedException& refused) {
        EXPECT_STREQ(refused.what(), "Pause the hourly trigger before deleting this pipeline.");
    }
    ASSERT_FALSE(RunsOf("tariff-archive").empty() && RunsOf("orders-hourly").empty());
    // Stopping the trigger is what pauses the pipeline. The five minutes after it let a run under
    // way finish, as the pipeline would show Running until then.
    triggerCommands.SetEnabledAsync("hourly", false, {}).GetResult();
    Later();
    EXPECT_EQ(Pipeline("orders-hourly").State, PipelineState::Paused);
    commands.DeleteAsync("orders-hourly", {}).GetResult();
    EXPECT_FALSE(pipelines.DetailAsync("orders-hourly", {}).GetResult());
    EXPECT_TRUE(RunsOf("orders-hourly").empty());
    // The trigger outlives the pipeline but must no longer name it, or it would point at something
    // that is gone.
    const auto hourly = triggers.DetailAsync("hourly", {}).GetResult();
    EXPECT_EQ(std::ranges::find(hourly->Pipelines, "orders-hourly"), hourly->Pipelines.end());
    // A second deletion is refused as well, so deleting is not a silent no-op for an id the
    // factory lacks.
    EXPECT_THROW(commands.DeleteAsync("orders-hourly", {}).GetResult(), DataFactoryRefusedException);
}

TEST_F(InstallFactory, TriggersAreSavedStoppedAndDeletedWithTheirRefusals) {
    // A trigger that is accepted as it stands. The refused ones below are copies of it with a few
    // fields changed, so each refusal can be put down to that change.
    const TriggerSummary valid{.Id = "every-ten",
                               .Kind = TriggerKind::Schedule,
                               .Recurrence = "Every 10 minutes",
                               .Enabled = true,
                               .Pipelines = vt::ReadOnlyList<std::string>({"yard-snapshot"})};
    const auto saved = triggerCommands.SaveAsync(valid, {}).GetResult();
    ASSERT_TRUE(saved.NextFire);
    // Fires fall on whole ten-minute marks and are not counted from the time of saving: a trigger
    // saved at 10:03 fires next at 10:10, not at 10:13.
    EXPECT_EQ(saved.NextFire->UtcTicks() % vt::TimeSpan::FromMinutes(10).Ticks(), 0);
    // Strictly later, so a trigger saved exactly at 10:10 has to name 10:20.
    EXPECT_GT(*saved.NextFire, now);

    struct Bad {
        const char* Why;
        TriggerSummary Trigger;
    };
    auto unreadable = valid;
    unreadable.Recurrence = "whenever it suits";
    auto unnamed = valid;
    // A single space, so the check has to look past a name that is merely not empty.
    unnamed.Id = " ";
    auto blob = valid;
    // The kind changes together with the text, because the recurrence of a blob trigger names a
    // container where that of a schedule gives an interval.
    blob.Kind = TriggerKind::BlobCreated;
    blob.Recurrence = "Blob created in X";
    auto unknownPipeline = valid;
    unknownPipeline.Pipelines = vt::ReadOnlyList<std::string>({"nobody"});
    for (const auto& [why, trigger] :
         {Bad{"an unreadable schedule", unreadable}, Bad{"no name", unnamed},
          Bad{"a container name out of shape", blob}, Bad{"a pipeline the factory lacks", unknownPipeline}})
        EXPECT_THROW(triggerCommands.SaveAsync(trigger, {}).GetResult(), DataFactoryRefusedException) << why;

    // Stopping keeps the trigger and its settings but leaves it with no coming fires to show.
    triggerCommands.SetEnabledAsync("every-ten", false, {}).GetResult();
    const auto stopped = triggers.DetailAsync("every-ten", {}).GetResult();
    EXPECT_FALSE(stopped->Enabled);
    EXPECT_TRUE(stopped->NextFires.empty());
    triggerCommands.DeleteAsync("every-ten", {}).GetResult();
    EXPECT_FALSE(triggers.DetailAsync("every-ten", {}).GetResult());
    // After the deletion both a second deletion and an attempt to enable the trigger are refused,
    // so neither can bring it back.
    EXPECT_THROW(triggerCommands.DeleteAsync("every-ten", {}).GetResult(), DataFactoryRefusedException);
    EXPECT_THROW(triggerCommands.SetEnabledAsync("every-ten", true, {}).GetResult(),
                 DataFactoryRefusedException);
}

TEST_F(InstallFactory, LinkedServicesAreTestedAndTheirCredentialsNeverLeaveTheInstall) {
    const auto tally = serviceCommands.TestAllAsync({}).GetResult();
    // One of the six services does not answer, and the next check shows that it is partner-sftp: 6
    // tested, 5 reachable.
    EXPECT_EQ(tally.Total, 6);
    EXPECT_EQ(tally.Reachable, 5);
    EXPECT_EQ(serviceCommands.TestAsync("partner-sftp", {}).GetResult(), ServiceHealth::Unreachable);
    const auto sftp = services.DetailAsync("partner-sftp", {}).GetResult();
    // A failed test is recorded too: the time is stamped with the current clock and a reason is
    // kept.
    EXPECT_EQ(sftp->LastTested, now);
    EXPECT_TRUE(sftp->UnreachableReason);
    EXPECT_THROW(serviceCommands.TestAsync("nobody", {}).GetResult(), RelayException);
    // The results are dropped. These calls are made so that the transport records the replies most
    // likely to carry a credential, which the search below goes through.
    for (const auto& service : services.ListAsync({}).GetResult())
        services.DetailAsync(service.Id, {}).GetResult();
    notebooks.ConnectionsAsync({}).GetResult();

    // The credentials are read straight from the store, past the relay, to have the real values to
    // search for.
    const auto secrets = store.Read([](InstallStore::Session& session) { return session.List("df.secret"); });
    // With no credentials stored the loops below would compare nothing and the test would pass
    // without having shown anything.
    ASSERT_FALSE(secrets.empty());
    for (const auto& reply : transport->Replies())
        for (const auto& [id, secret] : secrets)
            EXPECT_EQ(reply.find(secret.substr(1, secret.size() - 2)), std::string::npos) << id;
}

TEST_F(InstallFactory, AlertsAreAcknowledgedAndReleased) {
    // Kept in a variable because firing is an iterator into it and is used until the end of the
    // test.
    const auto first = alerts.ListAsync({}).GetResult();
    const auto firing =
        std::ranges::find_if(first, [](const Alert& a) { return !a.Acknowledged && !a.Cleared; });
    ASSERT_NE(firing, first.end());
    alertCommands.SetAcknowledgedAsync(firing->Id, true, {}).GetResult();
    // Reads the list again on each use, so it sees the effect of the last command. It throws when
    // the alert has gone, since acknowledging must mark an alert and not remove it.
    auto find = [&] {
        for (const auto& alert : alerts.ListAsync({}).GetResult())
            if (alert.Id == firing->Id) return alert;
        throw std::runtime_error("gone");
    };
    EXPECT_TRUE(find().Acknowledged);
    alertCommands.SetAcknowledgedAsync(firing->Id, false, {}).GetResult();
    EXPECT_FALSE(find().Acknowledged);
    // An unknown alert is refused rather than ignored.
    EXPECT_THROW(alertCommands.SetAcknowledgedAsync("alert-nothing", true, {}).GetResult(), RelayException);
}

// The firing alerts say what the datasets and the run history say: a dataset is listed stale exactly
// when its stale alert fires, the alert names when it was last written, and no pipeline is listed twice.
void ExpectAlertsAgreeWithTheFactory(const std::vector<Alert>& all, const std::vector<DatasetSummary>& sets,
                                     const std::vector<DataFreshness>& freshness, const std::string& when) {
    // Firing here means neither acknowledged nor cleared; the checks below are made against these
    // alone.
    std::vector<Alert> firing;
    for (const auto& alert : all)
        if (!alert.Acknowledged && !alert.Cleared) firing.push_back(alert);
    // A multiset, so that two failure alerts for one pipeline count as two. A plain set would hide
    // the very repeat being looked for.
    std::multiset<std::string> failed;
    for (const auto& alert : firing)
        if (alert.Title == alert.Target + " failed") failed.insert(alert.Target);
    for (const auto& pipeline : failed) EXPECT_EQ(failed.count(pipeline), 1u) << pipeline << " " << when;
    // Counts the stale datasets that have been written at least once. One that was never written
    // is stale and has its alert, but is not expected among the stale rows of the freshness list.
    int64_t staleWithHistory = 0;
    for (const auto& dataset : sets) {
        const auto alert = std::ranges::find_if(
            firing, [&](const Alert& a) { return a.Target == dataset.Id && a.Title == dataset.Id + " is stale"; });
        // Checks both directions at once: a stale dataset without an alert fails, and so does an
        // alert for a dataset that is not stale.
        EXPECT_EQ(alert != firing.end(), dataset.Freshness == Freshness::Stale) << dataset.Id << " " << when;
        if (alert != firing.end() && dataset.LastWrite) {
            // The alert's text must contain the last write in this form, for example "05 Mar
            // 14:07". A dataset that was never written has no time to name and is passed over.
            EXPECT_NE(alert->Why.find(vt::ToString(*dataset.LastWrite, "dd MMM HH:mm")), std::string::npos)
                << alert->Why;
        }
        if (dataset.Freshness == Freshness::Stale && dataset.LastWrite) ++staleWithHistory;
    }
    EXPECT_EQ(std::ranges::count_if(freshness, [](const DataFreshness& f) { return f.IsStale(); }), staleWithHistory)
        << when;
}

TEST_F(InstallFactory, TheAlertsAgreeWithTheDatasetsAndNamePipelinesOnceAsTheHistoryMovesOn) {
    // A source that cannot be reached gives its pipeline nothing to write: appointments stays stale.
    const auto first = datasets.ListAsync({}).GetResult();
    // An iterator into first, which therefore has to stay alive while it is used.
    const auto appointments =
        std::ranges::find_if(first, [](const DatasetSummary& d) { return d.Id == "appointments"; });
    ASSERT_NE(appointments, first.end());
    EXPECT_EQ(appointments->Freshness, Freshness::Stale);
    // Steps 3, 7 and 11 move the clock by three hours and the others by three minutes, so the
    // agreement is tested both while runs keep coming and after gaps in which datasets go stale.
    for (int step = 0; step < 12; ++step) {
        // The alerts, datasets and freshness are read in separate calls, but at one and the same
        // clock time. If the clock moved between them, a run could finish or a dataset go stale
        // and the lists would rightly differ.
        const auto all = alerts.ListAsync({}).GetResult();
        ExpectAlertsAgreeWithTheFactory({all.begin(), all.end()}, [&] {
            const auto list = datasets.ListAsync({}).GetResult();
            return std::vector<DatasetSummary>(list.begin(), list.end());
        }(), [&] {
            const auto list = monitoring.FreshnessAsync({}).GetResult();
            return std::vector<DataFreshness>(list.begin(), list.end());
        }(), "at step " + std::to_string(step));
        // Runs every few minutes, and now and then a long quiet that lets the fast datasets go stale.
        Later(step % 4 == 3 ? 180 : 3);
    }
    // The passing time changes the state of the datasets but must not add or drop any.
    EXPECT_EQ(datasets.ListAsync({}).GetResult().size(), first.size());
}

TEST_F(InstallFactory, ADatasetWrittenAgainClearsItsStaleAlertAndASucceededRunItsPipelinesFailure) {
    // Three quiet hours leave the yard snapshot stale; a run that succeeds writes it again.
    Later(180);
    // An acknowledged alert still counts here; only clearing it ends the match.
    auto fires = [&](const std::string& target, const std::string& title) {
        const auto all = alerts.ListAsync({}).GetResult();
        return std::ranges::any_of(all, [&](const Alert& a) {
            return a.Target == target && a.Title == title && !a.Cleared;
        });
    };
    ASSERT_TRUE(fires("yards", "yards is stale"));
    bool written = false;
    // The outcome of a run cannot be chosen, so this goes on until the latest run of the pipeline
    // has succeeded, for 24 tries at most.
    for (int attempt = 0; attempt < 24 && !written; ++attempt) {
        Later();
        monitoring.RunsAsync({}).GetResult();
        // A schedule may have started the pipeline already, and a second start beside that run
        // would be refused with an exception. In that case the loop waits for the run it found.
        if (std::ranges::none_of(RunsOf("yard-snapshot"),
                                 [](const RunSummary& r) { return r.State == RunState::Running; }))
            starter.StartAsync("yard-snapshot", "Manual", {}).GetResult();
        Later();
        const auto runs = RunsOf("yard-snapshot");
        // The runs come newest first, so front() is the latest one and an older success does not
        // end the loop.
        written = !runs.empty() && runs.front().State == RunState::Succeeded;
    }
    ASSERT_TRUE(written);
    EXPECT_FALSE(fires("yards", "yards is stale"));
    // The cleared alert keeps the time it was raised, before the write, and names the write that cleared it.
    const auto lastWrite = [&] {
        for (const auto& dataset : datasets.ListAsync({}).GetResult())
            if (dataset.Id == "yards") return dataset.LastWrite;
        return std::optional<vt::DateTimeOffset>{};
    }();
    ASSERT_TRUE(lastWrite);
    const auto all = alerts.ListAsync({}).GetResult();
    // Looked up by its id: clearing leaves the alert in the list with a flag set and its text
    // extended, so it can still be found.
    const auto stale = std::ranges::find_if(all, [](const Alert& a) { return a.Id == "alert-yards-stale"; });
    ASSERT_NE(stale, all.end());
    EXPECT_TRUE(stale->Cleared);
    EXPECT_LT(stale->Raised, *lastWrite);
    EXPECT_NE(stale->Why.find("It was written again " + vt::ToString(*lastWrite, "dd MMM HH:mm") + ", which cleared it."),
              std::string::npos)
        << stale->Why;

    // A failed run's alert fires until a run of the same pipeline succeeds.
    const std::string id = "bench-flow-500";
    bool failed = false;
    bool cleared = false;
    // Needs a failure and, later, a success, so it is given up to 48 runs. A success that comes
    // before the first failure proves nothing and is passed over, and so is a cancelled run.
    for (int attempt = 0; attempt < 48 && !cleared; ++attempt) {
        const auto run = starter.StartAsync(id, "Manual", {}).GetResult();
        Later();
        const auto state = monitoring.RunAsync(run.Id, {}).GetResult()->State;
        if (state == RunState::Failed) {
            failed = true;
            // The alert must fire after each failure, including a second one that comes before the
            // success that clears it.
            EXPECT_TRUE(fires(id, id + " failed"));
        } else if (state == RunState::Succeeded && failed) {
            cleared = !fires(id, id + " failed");
            EXPECT_TRUE(cleared);
        }
        // After every second run an extra minute lets a scheduled run take a number, so the runs
        // started here do not keep meeting the same outcomes.
        if (attempt % 2 == 1) {
            Later(1);
            monitoring.RunsAsync({}).GetResult();
        }
    }
    EXPECT_TRUE(cleared);
}

// An alert that a dataset is stale says when that came about: never before the dataset's last write,
// from the demo's history on and as the history moves on.
TEST_F(InstallFactory, AStaleAlertIsNeverRaisedBeforeItsDatasetWasLastWritten) {
    // Steps 2, 5 and 8 move the clock by four hours and the others by twenty minutes, so datasets
    // go stale and are written again several times over.
    for (int step = 0; step < 10; ++step) {
        const auto all = alerts.ListAsync({}).GetResult();
        for (const auto& dataset : datasets.ListAsync({}).GetResult()) {
            // A dataset without a last write has no time to hold its alert against.
            if (!dataset.LastWrite) continue;
            for (const auto& alert : all)
                if (alert.Target == dataset.Id && !alert.Cleared && alert.Title == dataset.Id + " is stale")
                    EXPECT_GE(alert.Raised, *dataset.LastWrite) << alert.Id << " at step " << step;
        }
        Later(step % 3 == 2 ? 240 : 20);
        // Read for its effect after the clock has moved, so that the runs due by then are in the
        // history before the next comparison.
        monitoring.RunsAsync({}).GetResult();
    }
}

// A cancelled run says nothing of whether its pipeline works: the pipeline stands as its last run to
// succeed or fail left it, failing while that failure's alert fires, as the alerts say.
TEST_F(InstallFactory, ACancelledRunLeavesItsPipelineWhereItsLastOutcomeDid) {
    // No schedule starts this pipeline, so its state depends on the runs started here and on those
    // it was seeded with.
    const std::string id = "bench-flow-500";
    int cancelled = 0;
    // Ends once two cancelled runs have been seen, or after 80 tries.
    for (int attempt = 0; attempt < 80 && cancelled < 2; ++attempt) {
        const auto run = starter.StartAsync(id, "Manual", {}).GetResult();
        Later();
        const auto finished = monitoring.RunAsync(run.Id, {}).GetResult();
        ASSERT_TRUE(finished);
        // The succeeded and failed runs are skipped but still matter: they decide the outcome that
        // the next cancelled run has to leave in place.
        if (finished->State != RunState::Cancelled) continue;
        ++cancelled;
        const auto all = alerts.ListAsync({}).GetResult();
        // The failure alert stands for the last real outcome: a failed run raises it and a
        // succeeded one clears it. After success, failure, cancelled it still fires and the
        // pipeline must read Failed; after failure, success, cancelled it must read Succeeded.
        const bool failing = std::ranges::any_of(
            all, [&](const Alert& a) { return a.Target == id && a.Title == id + " failed" && !a.Cleared; });
        EXPECT_EQ(Pipeline(id).State, failing ? PipelineState::Failed : PipelineState::Succeeded)
            << run.Id << (failing ? " after a failure" : " after a success");
    }
    // Makes sure the comparison above was really made twice and that the loop did not merely run
    // out of tries.
    EXPECT_EQ(cancelled, 2);
}

TEST_F(InstallFactory, AnOlderStoresAlertOfEachFailedRunIsFoldedIntoOneWhenItsPipelineRunsAgain) {
    // A store written before kept one alert per failed run, so one pipeline stood twice in the list.
    store.Write([&](InstallStore::Session& s) {
        // Puts two rows straight into the store, with an id for each run. Both name the same
        // pipeline and the same title, so they are one alert as far as the reader is concerned.
        for (const char* run : {"run-900001", "run-900002"})
            s.Put("df.alert", std::string("alert-") + run,
                  vt::json::Serialize(Alert{.Id = std::string("alert-") + run,
                                            .Severity = AlertSeverity::Error,
                                            .Title = "driver-hours failed",
                                            .Why = "The sink refused the write.",
                                            .Target = "driver-hours",
                                            .Raised = now.AddHours(-1)},
                                      DataFactoryRelayJson().Options()));
    });
    // Counts the alerts that are neither cleared nor acknowledged; right after the write there are
    // at least the two put in above.
    auto firing = [&] {
        const auto all = alerts.ListAsync({}).GetResult();
        return std::ranges::count_if(all, [](const Alert& a) {
            return a.Target == "driver-hours" && a.Title == "driver-hours failed" && !a.Cleared && !a.Acknowledged;
        });
    };
    Later();
    monitoring.RunsAsync({}).GetResult();
    // If a schedule has started the pipeline in the meantime that run serves as well, and starting
    // another beside it would be refused.
    if (std::ranges::none_of(RunsOf("driver-hours"), [](const RunSummary& r) { return r.State == RunState::Running; }))
        starter.StartAsync("driver-hours", "Manual", {}).GetResult();
    Later();
    // At most one, because the outcome is left open: a success clears the failure alerts and a
    // failure leaves a single one.
    EXPECT_LE(firing(), 1);
}

TEST(InstallFactoryUpgrade, OnlyAStoreTheDemoSeededGainsTheFactoryAndOnlyOnce) {
    vt::testing::TempDirectory temp;
    InstallStore seeded{temp.Path() / "seeded.sqlite"};
    // A fixed date is enough here, since the test counts rows and does not look at times.
    DemoCompany::FillIfEmpty(seeded, vt::DateOnly(2026, 3, 1));
    seeded.RunUpgrades(StoreUpgrades::All());
    // Counts the rows in the store itself, so nothing a relay might do when it is asked can affect
    // the number.
    const auto count = [](InstallStore& store) {
        return store.Read([](InstallStore::Session& s) { return s.Count("df.pipeline"); });
    };
    EXPECT_EQ(count(seeded), 13);
    // A second round of upgrades on the same store must add nothing; the count would grow past 13
    // if the rows were written anew under other ids.
    seeded.RunUpgrades(StoreUpgrades::All());
    EXPECT_EQ(count(seeded), 13);

    // A store that the demo did not fill gets no pipelines from the same upgrades, so a company's
    // own store stays free of demo data.
    InstallStore own{temp.Path() / "own.sqlite"};
    own.RunUpgrades(StoreUpgrades::All());
    EXPECT_EQ(count(own), 0);
}

// The install program answers the module over its relay address, as the administration app calls it.
TEST(InstallFactoryProgram, AnswersTheModuleOverItsRelay) {
    vt::testing::TempDirectory temp;
    // Runs the install in a directory under temp, which is declared first and so is still there
    // when the process object is destroyed.
    vt::testing::install::InstallProcess install{temp.Path() / "install"};
    // The relay is reached with the access obtained by signing in, unlike the fixture above, which
    // calls the dispatch directly.
    auto relay = vt::testing::install::Relay(install, vt::testing::install::SignIn(install).Access);
    PipelineStoreReadsRelayClient pipelines(relay);
    EXPECT_EQ(pipelines.ListAsync({}).GetResult().size(), 13u);
    RunStarterRelayClient starter(relay);
    // The module's own exception type has to survive the trip between the two processes, not just
    // the call inside one.
    EXPECT_THROW(starter.StartAsync("no-such-pipeline", "Manual", {}).GetResult(), PipelineNotFoundException);
}

} // namespace
