/*
 * Stores schedules from drafts and retries windows that were skipped. Saving builds a full
 * schedule from the draft, lets the policy judge it, then stores and syncs it. Retrying goes from
 * the run to its schedule, asks the launcher to start it and marks the run as retried. Refusals
 * come back as sentences in the result, not as exceptions.
 */
#include "Chat/Runtime/Application/ScheduleService.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Chat::Application {

using namespace Vantrel::Chat::Storage;

// A null launcher becomes the one that always refuses, so RetryAsync gets a refusal to pass on
// instead of a null pointer.
ScheduleService::ScheduleService(std::shared_ptr<IChatStore> store, std::shared_ptr<IZozirSync> sync,
                                 std::shared_ptr<IRunLauncher> launcher, Clock clock)
    : m_parts(std::move(store), std::move(sync), std::move(clock)),
      m_launcher(launcher ? std::move(launcher) : NoRunLauncher::Shared()) {}

vt::Task<ScheduleSaveResult> ScheduleService::SaveAsync(ScheduleDraft draft,
                                                        vt::CancellationToken cancellation) {
    const auto now = m_parts.Now();
    std::optional<ChatScheduleData> existing;
    if (draft.Id) {
        const auto schedules = co_await m_parts.Store->ListSchedulesAsync(cancellation);
        const auto found = std::find_if(schedules.begin(), schedules.end(),
                                        [&](const ChatScheduleData& s) { return s.Id == *draft.Id; });
        if (found != schedules.end()) existing = *found;
    }
    ChatScheduleData schedule;
    // A draft id that matches no stored schedule is still used, and the schedule is then treated
    // as new: created now and enabled.
    schedule.Id = draft.Id ? *draft.Id : NewChatId();
    schedule.AgentId = draft.AgentId;
    schedule.Prompt = vt::text::Trim(draft.Prompt);
    schedule.Cadence = draft.Cadence;
    schedule.CreatedUtc = existing ? existing->CreatedUtc : now;
    schedule.UpdatedUtc = now;
    schedule.Name =
        vt::text::IsNullOrWhiteSpace(draft.Name) ? std::string("Schedule") : vt::text::Trim(draft.Name);
    schedule.ProjectId = draft.ProjectId;
    schedule.RunnerId = draft.RunnerId;
    // Raises zero and negative intervals to one minute, so 0 and -5 both become 1 before the
    // policy sees them.
    schedule.IntervalMinutes = std::max(draft.IntervalMinutes, 1);
    schedule.DayOfWeek = draft.DayOfWeek;
    schedule.TimeOfDay = draft.TimeOfDay;
    schedule.Mode = draft.Mode;
    // The draft doesn't decide this: editing a disabled schedule leaves it disabled.
    schedule.Enabled = existing ? existing->Enabled : true;
    // Judges the finished schedule, after trimming and defaults, and before the save, so a refused
    // draft reaches neither the store nor the sync.
    if (auto refusal = SchedulePolicy::Refusal(schedule))
        co_return ScheduleSaveResult{.Saved = std::nullopt, .Refusal = std::move(refusal)};
    co_await m_parts.Store->SaveScheduleAsync(schedule, cancellation);
    co_await m_parts.Sync->SyncAsync(cancellation);
    co_return ScheduleSaveResult{.Saved = std::move(schedule), .Refusal = std::nullopt};
}

// A skipped window is recorded as a failed run whose failing task starts with SkipPrefix. Once
// RetriedSuffix has been added at the end, the run no longer counts, which keeps it from being
// retried again.
bool ScheduleService::IsSkip(const AgentRunData& run) {
    if (run.Status != AgentRunStatus::Failed || !run.FailingTask) return false;
    const std::string_view task = *run.FailingTask;
    return task.starts_with(SkipPrefix) && !task.ends_with(RetriedSuffix);
}

vt::Task<RetryResult> ScheduleService::RetryAsync(std::string runId, vt::CancellationToken cancellation) {
    const auto runs = co_await m_parts.Store->ListRunsAsync(cancellation);
    const auto run =
        std::find_if(runs.begin(), runs.end(), [&](const AgentRunData& r) { return r.Id == runId; });
    // The end check must come first, as the other two read the run. Passing IsSkip also guarantees
    // the FailingTask that is read further down.
    if (run == runs.end() || !IsSkip(*run) || !run->ScheduleId)
        co_return RetryResult{.Started = false, .Refusal = std::string("That run was not a skipped window.")};
    const auto schedules = co_await m_parts.Store->ListSchedulesAsync(cancellation);
    const auto schedule = std::find_if(schedules.begin(), schedules.end(),
                                       [&](const ChatScheduleData& s) { return s.Id == *run->ScheduleId; });
    if (schedule == schedules.end())
        co_return RetryResult{.Started = false,
                              .Refusal = std::string("The schedule behind that run no longer exists.")};
    // Started before the run is marked, so a refusal leaves it a skipped window that can be tried
    // again. An empty answer means the start succeeded.
    auto refusal = co_await m_launcher->StartAsync(*schedule, cancellation);
    if (refusal) co_return RetryResult{.Started = false, .Refusal = std::move(refusal)};
    AgentRunData retried = *run;
    // Extends the old text instead of replacing it, so the skip reason stays readable; the status
    // stays Failed.
    retried.FailingTask = *run->FailingTask + std::string(RetriedSuffix);
    retried.UpdatedUtc = m_parts.Now();
    co_await m_parts.Store->SaveRunAsync(std::move(retried), cancellation);
    co_return RetryResult{.Started = true, .Refusal = std::nullopt};
}

} // namespace Vantrel::Chat::Application
