#include "relay/FreshIds.h"
#include "relay/datafactory/FactoryRecords.h"

#include <algorithm>
#include <cstdio>

namespace Vantrel::Install::Relay::Factory {

using namespace Vantrel::DataFactory::Application;

namespace {

constexpr size_t KeptDurations = 10;

int64_t NumberOf(std::string_view runId) {
    return runId.size() > 4 ? std::strtoll(std::string(runId.substr(4)).c_str(), nullptr, 10) : 0;
}

// The outcome a run will have, decided by its number so that a history reads the same every time:
// most succeed, some fail at an activity of their graph, a few are cancelled. A run whose source
// cannot be reached reads nothing new: it moves no rows and so writes nothing.
RunSummary Planned(const RunSummary& started, const PipelineGraph* graph, bool sourceReached) {
    const auto n = NumberOf(started.Id);
    RunSummary plan = started;
    const auto seconds = 25 + (n * 17) % 50;
    plan.Ended = started.Started.AddSeconds(static_cast<double>(seconds));
    if (n % 6 == 0) {
        plan.State = RunState::Failed;
        plan.ActivitiesDone = std::max(started.ActivitiesDone, started.ActivitiesTotal / 2);
        const auto failedAt = graph && !graph->Nodes.empty()
                                  ? graph
                                        ->Nodes[static_cast<size_t>(std::min<int64_t>(
                                            plan.ActivitiesDone, std::ssize(graph->Nodes) - 1))]
                                        .Title
                                  : std::string("the first activity");
        plan.Error = failedAt + " failed: the sink refused the write (login timeout expired).";
        plan.RowsMoved = (n * 311) % 4000;
    } else if (n % 13 == 0) {
        plan.State = RunState::Cancelled;
        plan.ActivitiesDone = std::max(started.ActivitiesDone, started.ActivitiesTotal / 3);
        plan.RowsMoved = (n * 211) % 2000;
    } else {
        plan.State = RunState::Succeeded;
        plan.ActivitiesDone = started.ActivitiesTotal;
        plan.RowsMoved = sourceReached ? 1000 + (n * 7919) % 90000 : 0;
    }
    return plan;
}

// Whether the pipeline's source answers, as the install's tests of it last found.
bool SourceReached(const Session& session, const std::string& pipelineId) {
    const auto pipeline = Get<PipelineSummary>(session, Pipelines, pipelineId);
    if (!pipeline || pipeline->Source.empty()) return true;
    return session.Get(Reachability, pipeline->Source).value_or("reachable") == "reachable";
}

std::string FailedTitle(const std::string& pipelineId) {
    return pipelineId + " failed";
}

// A pipeline's failures are one alert, under the pipeline's name: a failure while it still fires
// tells the latest error there rather than listing the pipeline again, and a run that succeeds clears
// it. Failure alerts kept one per run (an older store's) are cleared the same way.
void FollowFailures(Session& session, const RunSummary& run) {
    const std::string key = "alert-" + run.PipelineId + "-failed";
    for (auto alert : List<Alert>(session, Alerts))
        if (alert.Id != key && !alert.Cleared && alert.Target == run.PipelineId &&
            alert.Severity == AlertSeverity::Error && alert.Title == FailedTitle(run.PipelineId)) {
            alert.Cleared = true;
            Put(session, Alerts, alert.Id, alert);
        }
    if (run.State == RunState::Failed) {
        Put(session, Alerts, key,
            Alert{.Id = key,
                  .Severity = AlertSeverity::Error,
                  .Title = FailedTitle(run.PipelineId),
                  .Why = run.Error.value_or("The run failed."),
                  .Target = run.PipelineId,
                  .Raised = *run.Ended});
    } else if (run.State == RunState::Succeeded) {
        if (auto alert = Get<Alert>(session, Alerts, key); alert && !alert->Cleared) {
            alert->Cleared = true;
            Put(session, Alerts, key, *alert);
        }
    }
}

std::string Every(vt::TimeSpan cadence) {
    const auto minutes = static_cast<int64_t>(cadence.TotalMinutes() + 0.5);
    if (minutes == 60) return "every hour";
    if (minutes >= 60 && minutes % 60 == 0) return "every " + std::to_string(minutes / 60) + " hours";
    if (minutes == 1) return "every minute";
    return "every " + std::to_string(minutes) + " minutes";
}

// A dataset older than two of its cadences (or never written) is stale: its alert fires until a run
// writes the dataset again, and says when it was last written, which stays true while it fires. A
// dataset written since clears its stale alert, and one within its cadence clears an ageing one too.
bool FollowFreshness(Session& session, vt::DateTimeOffset now) {
    bool changed = false;
    const auto alerts = List<Alert>(session, Alerts);
    for (const auto& dataset : List<DatasetDetail>(session, Datasets)) {
        const auto cadence = Get<vt::TimeSpan>(session, Cadences, dataset.Id);
        if (!cadence || cadence->Ticks() <= 0) continue;
        const bool written = dataset.LastWrite.has_value();
        const int64_t age = written ? (now - *dataset.LastWrite).Ticks() : 0;
        const bool stale = !written || age > 2 * cadence->Ticks();
        const bool fresh = written && age <= cadence->Ticks();
        const std::string key = "alert-" + dataset.Id + "-stale";
        const std::string staleTitle = dataset.Id + " is stale";
        const std::string ageingTitle = dataset.Id + " is ageing";
        const std::string why = (dataset.LastWrite
                                     ? "It was last written " + vt::ToString(*dataset.LastWrite, "dd MMM HH:mm")
                                     : std::string("It has never been written")) +
                                " and is expected " + Every(*cadence) + ".";
        bool firing = false;
        for (auto alert : alerts) {
            if (alert.Cleared || alert.Target != dataset.Id) continue;
            const bool isStale = alert.Title == staleTitle;
            if (isStale && stale) {
                if (alert.Id != key) continue;
                firing = true;
                // Written since, yet still stale: the alert names the last write it has now, and was
                // raised when that write grew stale, never before it.
                const bool rewritten = written && *dataset.LastWrite > alert.Raised;
                if (alert.Why != why || rewritten) {
                    alert.Why = why;
                    if (rewritten) {
                        alert.Raised = dataset.LastWrite->Add(vt::TimeSpan(2 * cadence->Ticks()));
                        if (alert.Raised > now) alert.Raised = now;
                    }
                    Put(session, Alerts, key, alert);
                    changed = true;
                }
                continue;
            }
            if (isStale || (fresh && alert.Title == ageingTitle)) {
                alert.Cleared = true;
                // A cleared alert keeps when it was raised and why; it also says the write that
                // cleared it, so that a raised time before the dataset's last write reads as what it is.
                if (written && *dataset.LastWrite > alert.Raised)
                    alert.Why += " It was written again " + vt::ToString(*dataset.LastWrite, "dd MMM HH:mm") +
                                 ", which cleared it.";
                Put(session, Alerts, alert.Id, alert);
                changed = true;
            }
        }
        if (!stale || firing) continue;
        auto raised = dataset.LastWrite ? dataset.LastWrite->Add(vt::TimeSpan(2 * cadence->Ticks())) : now;
        if (raised > now) raised = now;
        Put(session, Alerts, key,
            Alert{.Id = key,
                  .Severity = AlertSeverity::Warning,
                  .Title = staleTitle,
                  .Why = why,
                  .Target = dataset.Id,
                  .Raised = raised});
        changed = true;
    }
    return changed;
}

// Where a pipeline stands once a run of it ends. A cancelled run decides nothing about it: the pipeline
// stands where its last run to succeed or fail left it, failing while that failure's alert fires (as
// the alerts and the home page say), else succeeded.
PipelineState Outcome(const Session& session, const RunSummary& run) {
    if (run.State == RunState::Failed) return PipelineState::Failed;
    if (run.State == RunState::Cancelled)
        if (const auto alert = Get<Alert>(session, Alerts, "alert-" + run.PipelineId + "-failed");
            alert && !alert->Cleared)
            return PipelineState::Failed;
    return PipelineState::Succeeded;
}

// A finished run's marks on its pipeline, the datasets it wrote and, when it failed, an alert.
void Finish(Session& session, const RunSummary& run) {
    if (auto pipeline = Get<PipelineSummary>(session, Pipelines, run.PipelineId)) {
        // A run that outlived its trigger's stop leaves the pipeline paused, as the stop would have.
        const auto trigger = Get<TriggerSummary>(session, Triggers, pipeline->Trigger);
        if (trigger && !trigger->Enabled)
            pipeline->State = PipelineState::Paused;
        else if (pipeline->State != PipelineState::Paused)
            pipeline->State = Outcome(session, run);
        pipeline->LastRunAt = run.Started;
        std::vector<vt::TimeSpan> durations{*run.Duration()};
        for (const auto& kept : pipeline->LastTenDurations)
            if (durations.size() < KeptDurations) durations.push_back(kept);
        pipeline->LastTenDurations = vt::ReadOnlyList<vt::TimeSpan>(std::move(durations));
        Put(session, Pipelines, pipeline->Id, *pipeline);
    }
    // A run that moved nothing wrote nothing.
    if (run.State == RunState::Succeeded && run.RowsMoved > 0)
        if (auto graph = Get<PipelineGraph>(session, Graphs, run.PipelineId))
            for (const auto& node : graph->Nodes)
                if (node.OutputDataset)
                    if (auto dataset = Get<DatasetDetail>(session, Datasets, *node.OutputDataset)) {
                        dataset->LastWrite = run.Ended;
                        dataset->Rows += run.RowsMoved;
                        Put(session, Datasets, dataset->Id, *dataset);
                    }
    FollowFailures(session, run);
}

// The pipelines a scheduled run may start: enabled, not running, and not the benchmark's.
std::vector<std::string> Schedulable(const Session& session) {
    std::vector<std::string> ids;
    for (const auto& pipeline : List<PipelineSummary>(session, Pipelines))
        if (pipeline.State != PipelineState::Paused && pipeline.State != PipelineState::Running &&
            pipeline.Folder != "benchmarks")
            ids.push_back(pipeline.Id);
    return ids;
}

} // namespace

vt::TimeSpan ScheduledGap() {
    return vt::TimeSpan::FromSeconds(40);
}

RunSummary StartRun(Session& session, const std::string& pipelineId, const std::string& startedBy,
                    vt::DateTimeOffset now, int32_t reused) {
    const auto graph = Get<PipelineGraph>(session, Graphs, pipelineId);
    const auto total = graph ? static_cast<int32_t>(std::max<size_t>(graph->Nodes.size(), 1)) : 1;
    RunSummary run{.Id = NewId(session, Counters::FactoryRuns),
                   .PipelineId = pipelineId,
                   .State = RunState::Running,
                   .Started = now,
                   .ActivitiesDone = std::clamp(reused, 0, total - 1),
                   .ActivitiesTotal = total,
                   .StartedBy = startedBy};
    Put(session, Runs, run.Id, run);
    Put(session, Plans, run.Id, Planned(run, graph ? &*graph : nullptr, SourceReached(session, pipelineId)));
    if (auto pipeline = Get<PipelineSummary>(session, Pipelines, pipelineId);
        pipeline && pipeline->State != PipelineState::Paused) {
        pipeline->State = PipelineState::Running;
        Put(session, Pipelines, pipelineId, *pipeline);
    }
    return run;
}

bool Advance(Session& session, vt::DateTimeOffset now, vt::TimeSpan quiet) {
    bool changed = false;
    int running = 0;
    for (const auto& plan : List<RunSummary>(session, Plans)) {
        auto run = Get<RunSummary>(session, Runs, plan.Id);
        if (!run || run->State != RunState::Running) {
            session.Remove(Plans, plan.Id);
            changed = true;
            continue;
        }
        if (*plan.Ended <= now) {
            Put(session, Runs, plan.Id, plan);
            session.Remove(Plans, plan.Id);
            Finish(session, plan);
            changed = true;
            continue;
        }
        ++running;
        const auto whole = (*plan.Ended - plan.Started).Ticks();
        const auto gone = (now - plan.Started).Ticks();
        const auto reached = static_cast<int32_t>(plan.ActivitiesDone * gone / std::max<int64_t>(whole, 1));
        const auto done = std::min(run->ActivitiesTotal - 1, reached);
        if (done > run->ActivitiesDone) {
            run->ActivitiesDone = done;
            run->RowsMoved = plan.RowsMoved * gone / std::max<int64_t>(whole, 1);
            Put(session, Runs, run->Id, *run);
            changed = true;
        }
    }
    const auto runs = session.List(Runs);
    std::optional<vt::DateTimeOffset> latest;
    if (!runs.empty())
        if (auto last = Get<RunSummary>(session, Runs, runs.back().first)) latest = last->Started;
    if (FollowFreshness(session, now)) changed = true;
    if (running < 3 && (!latest || now - *latest >= quiet)) {
        const auto ids = Schedulable(session);
        if (!ids.empty()) {
            StartRun(session, ids[static_cast<size_t>(session.Next("df.rotation")) % ids.size()], "Schedule",
                     now);
            changed = true;
        }
    }
    return changed;
}

} // namespace Vantrel::Install::Relay::Factory
