/*
 * Builds the live feed and the day's figures from the run and alert stores, and starts runs
 * without doubling a request. LiveAsync fetches the clock, runs and alerts and hands them to
 * LiveFeed::Derive, which does the merging, sorting and trimming without any I/O. RunRequests
 * works apart from that: both of its public calls go through Once, which shares a task already in
 * flight or sends a new one wrapped in Tracked. Once and Tracked share one locked table, and
 * Tracked takes the entry out when the request ends.
 */
#include "DataFactory/Application/MonitoringService.h"

#include "vt/exception.h"
#include "vt/format.h"

#include <algorithm>
#include <vector>

namespace Vantrel::DataFactory::Application {

// The match is exact, so a trigger named "manual" keeps its own name.
std::string LiveFeed::Starter(const RunSummary& run) {
    return run.StartedBy == "Manual" ? "You" : run.StartedBy;
}

// A run gives one event for its start and at most one more for its end; an alert gives one. Null
// lists are refused, so LiveAsync swaps them for empty ones first.
vt::ReadOnlyList<LiveEvent> LiveFeed::Derive(const vt::ReadOnlyList<RunSummary>& runs,
                                             const vt::ReadOnlyList<Alert>& alerts, const vt::DateTimeOffset& now) {
    if (runs.IsNull()) throw vt::ArgumentNullException("runs");
    if (alerts.IsNull()) throw vt::ArgumentNullException("alerts");
    std::vector<LiveEvent> events;
    for (const auto& run : runs) {
        events.push_back({run.Started, Starter(run), "started " + run.PipelineId, LiveEventKind::RunStarted, run.Id});
        if (!run.Ended) continue;
        switch (run.State) {
        case RunState::Succeeded:
            events.push_back({*run.Ended, run.PipelineId, "succeeded, " + vt::ToString(run.RowsMoved, "N0") +
                                                                (run.RowsMoved == 1 ? " row" : " rows"),
                              LiveEventKind::RunSucceeded, run.Id});
            break;
        case RunState::Failed: {
            // The activity after the last finished one, held to the total: 2 done of 5 gives 3,
            // and 5 done of 5 stays at 5.
            int32_t at = std::min(run.ActivitiesDone + 1, std::max(run.ActivitiesTotal, 1));
            events.push_back({*run.Ended, run.PipelineId,
                              "failed at activity " + std::to_string(at) + " of " + std::to_string(run.ActivitiesTotal),
                              LiveEventKind::RunFailed, run.Id});
            break;
        }
        case RunState::Cancelled:
            events.push_back({*run.Ended, run.PipelineId, "cancelled", LiveEventKind::RunCancelled, run.Id});
            break;
        // A run that has an end but still reads as Running adds no closing event.
        default:
            break;
        }
    }
    for (const auto& alert : alerts)
        events.push_back({alert.Raised, alert.Target, alert.Title, LiveEventKind::AlertRaised, alert.Id});
    // Must come before the cap: sorted newest first, future events would sit at the front and push
    // real ones out.
    std::erase_if(events, [&](const LiveEvent& event) { return event.At > now; });
    // Events at the same instant are ordered by Kind, and full ties keep the order they were added
    // in, so the same lists give the same feed.
    std::stable_sort(events.begin(), events.end(), [](const LiveEvent& a, const LiveEvent& b) {
        if (a.At != b.At) return a.At > b.At;
        return a.Kind < b.Kind;
    });
    // The list is newest first here, so cutting the tail drops the oldest events.
    if (events.size() > Cap) events.resize(Cap);
    return events;
}

MonitoringService::MonitoringService(std::shared_ptr<IMonitoringStoreReads> reads,
                                     std::shared_ptr<IAlertStoreReads> alerts)
    : m_reads(std::move(reads)), m_alerts(std::move(alerts)) {
    // The members are checked because the parameters have already been moved from.
    vt::ArgumentException::ThrowIfNull(m_reads, "reads");
    vt::ArgumentException::ThrowIfNull(m_alerts, "alerts");
}

vt::Task<vt::ReadOnlyList<LiveEvent>> MonitoringService::LiveAsync(vt::CancellationToken cancellation) {
    // The coroutine keeps its own references to the stores, so nothing after the first co_await
    // needs this object.
    auto reads = m_reads;
    auto alertReads = m_alerts;
    // The clock is read before the lists, so a run that starts between the two reads counts as
    // later than now and is left for a later call.
    auto now = co_await reads->ClockAsync(cancellation);
    auto runs = co_await reads->RunsAsync(cancellation);
    auto alerts = co_await alertReads->ListAsync(cancellation);
    co_return LiveFeed::Derive(runs.IsNull() ? runs.Empty() : runs, alerts.IsNull() ? alerts.Empty() : alerts, now);
}

// Ids are compared exactly, and an unknown pipeline gives an empty list. Runs started at the same
// instant stay in the store's order.
vt::Task<vt::ReadOnlyList<RunSummary>> MonitoringService::RunsForAsync(std::string pipelineId,
                                                                       vt::CancellationToken cancellation) {
    auto reads = m_reads;
    auto runs = co_await reads->RunsAsync(cancellation);
    std::vector<RunSummary> mine;
    for (const auto& run : runs) {
        if (run.PipelineId == pipelineId) mine.push_back(run);
    }
    std::stable_sort(mine.begin(), mine.end(), [](const RunSummary& a, const RunSummary& b) { return a.Started > b.Started; });
    co_return mine;
}

vt::Task<MonitoringStrip> MonitoringService::StripAsync(int32_t servicesReachable, int32_t servicesTotal,
                                                        vt::CancellationToken cancellation) {
    auto reads = m_reads;
    auto now = co_await reads->ClockAsync(cancellation);
    auto runs = co_await reads->RunsAsync(cancellation);
    MonitoringStrip strip{.ServicesReachable = servicesReachable, .ServicesTotal = servicesTotal};
    for (const auto& run : runs) {
        // A run belongs to the day it started: one begun at 23:50 yesterday that failed at 00:10
        // today adds nothing, not even to Failures.
        if (run.Started.Date() != now.Date()) continue;
        ++strip.RunsToday;
        // Rows count whatever the run's state, so running and failed runs are included.
        strip.RowsMoved += run.RowsMoved;
        if (run.State == RunState::Failed) ++strip.Failures;
    }
    co_return strip;
}

RunRequests::RunRequests(std::shared_ptr<IRunStarter> starter) : m_starter(std::move(starter)) {
    vt::ArgumentException::ThrowIfNull(m_starter, "starter");
}

// Static and given the shared state by value, so a request can finish its bookkeeping after the
// RunRequests that sent it is gone.
vt::Task<RunSummary> RunRequests::Tracked(std::shared_ptr<State> state, std::string key, vt::Task<RunSummary> request) {
    std::exception_ptr failure;
    std::optional<RunSummary> run;
    try {
        run = co_await request.ConfigureAwait(false);
    } catch (...) {
        // Held back so that the key is released on failure too; otherwise later presses would keep
        // getting the failed task.
        failure = std::current_exception();
    }
    {
        // The lock is dropped before the result or exception is passed on. Erasing does nothing
        // when the request finished before Once stored it.
        std::lock_guard guard(state->Lock);
        state->InFlight.erase(key);
    }
    if (failure) std::rethrow_exception(failure);
    co_return std::move(*run);
}

template <class Send> vt::Task<RunSummary> RunRequests::Once(std::string key, Send send) {
    // Held while the request is sent and stored. A completion on another thread waits for this
    // lock in Tracked, so it can't erase the key before it has been added.
    std::lock_guard guard(m_state->Lock);
    // A repeated call gets the first call's task; its own startedBy and cancellation token go
    // unused.
    if (auto found = m_state->InFlight.find(key); found != m_state->InFlight.end()) return found->second;
    // If send throws here, nothing has been stored and the next call tries again.
    auto tracked = Tracked(m_state, key, send());
    // A request that finished at once has already left the table; keep only one still on its way.
    if (!tracked.IsCompleted()) m_state->InFlight.emplace(std::move(key), tracked);
    return tracked;
}

vt::Task<RunSummary> RunRequests::StartAsync(const std::string& pipelineId, const std::string& startedBy,
                                             vt::CancellationToken cancellation) {
    // The prefix keeps starts and re-runs apart in the one table, even for equal ids. Capturing by
    // reference relies on Once calling send before it returns.
    return Once("start:" + pipelineId,
                [&] { return m_starter->StartAsync(pipelineId, startedBy, std::move(cancellation)); });
}

vt::Task<RunSummary> RunRequests::RerunFromFailedAsync(const std::string& runId, vt::CancellationToken cancellation) {
    return Once("rerun:" + runId, [&] { return m_starter->RerunFromFailedAsync(runId, std::move(cancellation)); });
}

} // namespace Vantrel::DataFactory::Application
