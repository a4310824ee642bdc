/*
 * Closes runs that are still open, either one at a user's request or all those whose runner has
 * gone silent. Both paths list the runs, save closed copies to the store and only then sync.
 */
#include "Chat/Runtime/Application/RunService.h"

#include "vt/exception.h"

#include <algorithm>

namespace Vantrel::Chat::Application {

using namespace Vantrel::Chat::Storage;

namespace {

// Works on a copy, leaving the listed run untouched. End and update get the same time, and the
// activity is cleared because a closed run is no longer doing anything.
AgentRunData Closed(const AgentRunData& run, AgentRunStatus status, std::string verb,
                    std::optional<std::string> failingTask, vt::DateTime now) {
    AgentRunData closed = run;
    closed.Status = status;
    closed.Verb = std::move(verb);
    closed.EndedUtc = now;
    closed.UpdatedUtc = now;
    closed.FailingTask = std::move(failingTask);
    closed.Activity = std::nullopt;
    return closed;
}

} // namespace

RunService::RunService(std::shared_ptr<IChatStore> store, std::shared_ptr<IZozirSync> sync, Clock clock)
    : m_parts(std::move(store), std::move(sync), std::move(clock)) {}

vt::Task<bool> RunService::StopAsync(std::string runId, vt::CancellationToken cancellation) {
    const auto runs = co_await m_parts.Store->ListRunsAsync(cancellation);
    const auto run =
        std::find_if(runs.begin(), runs.end(), [&](const AgentRunData& r) { return r.Id == runId; });
    // An unknown id and a run that has already ended both give false, so stopping the same run
    // twice saves and syncs once.
    if (run == runs.end() || run->Status != AgentRunStatus::Running) co_return false;
    co_await m_parts.Store->SaveRunAsync(
        Closed(*run, AgentRunStatus::Stopped, "stopped", std::nullopt, m_parts.Now()), cancellation);
    co_await m_parts.Sync->SyncAsync(cancellation);
    co_return true;
}

vt::Task<int32_t> RunService::CloseAbandonedAsync(vt::CancellationToken cancellation) {
    // One reading serves both the silence test and the closing stamps, so all runs closed in this
    // pass share an end time.
    const auto now = m_parts.Now();
    const auto runs = co_await m_parts.Store->ListRunsAsync(cancellation);
    const auto abandoned =
        RunnerReach::Abandoned(runs.Vector(), now, vt::TimeSpan::FromMinutes(SilentMinutes));
    if (abandoned.empty()) co_return 0;
    for (const auto& run : abandoned)
        co_await m_parts.Store->SaveRunAsync(
            Closed(run, AgentRunStatus::Failed, "failed", std::string("the runner stopped reporting"), now),
            cancellation);
    // One sync after the loop covers all the saved runs; with none abandoned it isn't reached.
    co_await m_parts.Sync->SyncAsync(cancellation);
    co_return abandoned.Count();
}

} // namespace Vantrel::Chat::Application
