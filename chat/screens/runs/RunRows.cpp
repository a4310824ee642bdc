/*
 * Turns stored runs, schedules and runners into display rows, resolving ids to names through the
 * lookups passed in. Map and MapSchedule build one row each from small helpers that pick the name,
 * origin, outcome and cadence text, while Health asks the registry about each runner. Nothing is
 * kept between calls, so a row is a snapshot of the data and the time it was given.
 */
#include "Chat/Workspace/Presentation/RunRows.h"

#include "Chat/Runtime/Application/ScheduleService.h"

#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Chat::Presentation {

using namespace Vantrel::Chat::Storage;

namespace {

// Answers the first item with that id, or null. The pointer goes into the list, so it is good only
// as long as the list is.
template <class List, class Id>
const typename List::value_type* ById(const List& list, const Id& id) {
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& item) { return item.Id == id; });
    return found == list.end() ? nullptr : &*found;
}

ChatRunOutcome OutcomeOf(AgentRunStatus status) {
    switch (status) {
    case AgentRunStatus::Running:
        return ChatRunOutcome::Running;
    case AgentRunStatus::Stopped:
        return ChatRunOutcome::Stopped;
    case AgentRunStatus::Failed:
        return ChatRunOutcome::Failed;
    default:
        return ChatRunOutcome::Done;
    }
}

std::string AgentNameOf(const AgentRunData& run, const Application::RunLookups& lookups) {
    // A workflow id takes precedence over the agent id; an empty one counts as none.
    if (run.WorkflowId && !run.WorkflowId->empty()) {
        const auto* workflow = ById(lookups.Workflows, *run.WorkflowId);
        return workflow ? workflow->Name : "(deleted workflow)";
    }
    const auto* agent = ById(lookups.Agents, run.AgentId);
    return agent ? agent->Name : "(deleted agent)";
}

std::string OriginOf(const AgentRunData& run, const Application::RunLookups& lookups) {
    if (run.SessionId) {
        const auto* project = run.ProjectId ? ById(lookups.Projects, *run.ProjectId) : nullptr;
        return (project ? project->Name : std::string("Chat")) + " \u00b7 from a chat";
    }
    if (run.ScheduleId && !run.ScheduleId->empty()) {
        const auto* schedule = ById(lookups.Schedules, *run.ScheduleId);
        return (schedule ? schedule->Name : std::string("Schedule")) + " \u00b7 no session";
    }
    return {};
}

} // namespace

// An interval of 60 reads "hourly", 1 reads "every minute" and 15 reads "every 15 minutes". Clock
// times are padded, as in "daily at 07:05".
std::string RunRows::CadenceText(const ChatScheduleData& schedule) {
    const auto at = [&] {
        const auto two = [](int32_t value) { return (value < 10 ? "0" : "") + std::to_string(value); };
        return " at " + two(schedule.TimeOfDay.Hour()) + ":" + two(schedule.TimeOfDay.Minute());
    };
    switch (schedule.Cadence) {
    case ScheduleCadence::Interval:
        if (schedule.IntervalMinutes == 60) return "hourly";
        return schedule.IntervalMinutes == 1 ? std::string("every minute")
                                             : "every " + std::to_string(schedule.IntervalMinutes) + " minutes";
    case ScheduleCadence::Daily:
        return "daily" + at();
    case ScheduleCadence::Weekly:
    {
        static constexpr const char* Days[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                               "Thursday", "Friday", "Saturday"};
        // The cast to an unsigned type turns a negative day into a huge one, so the single test
        // below covers both ends of the table; anything outside it reads as Monday.
        const auto day = static_cast<size_t>(schedule.DayOfWeek);
        return "weekly on " + std::string(day < 7 ? Days[day] : "Monday") + at();
    }
    default:
        return "on demand";
    }
}

ChatScheduleRow RunRows::MapSchedule(const ChatScheduleData& schedule, const Application::RunLookups& lookups) {
    ChatScheduleRow row;
    row.Id = schedule.Id;
    const auto* agent = ById(lookups.Agents, schedule.AgentId);
    row.AgentName = agent ? agent->Name : std::string("(deleted agent)");
    // An unnamed schedule is listed under its agent's name, so AgentName has to be set first.
    row.Name = schedule.Name.empty() ? row.AgentName : schedule.Name;
    if (schedule.ProjectId)
        if (const auto* project = ById(lookups.Projects, *schedule.ProjectId)) row.Project = project->Name;
    if (schedule.RunnerId)
        if (const auto* runner = ById(lookups.Runners, *schedule.RunnerId)) row.Runner = runner->DisplayName;
    row.Enabled = schedule.Enabled;
    row.Detail = row.AgentName + " \u00b7 " + CadenceText(schedule) + " \u00b7 " +
                 (row.Project.empty() ? std::string("standalone") : row.Project);
    if (!row.Runner.empty()) row.Detail += " \u00b7 " + row.Runner;
    row.Detail += schedule.Mode == ChatInteractionMode::Auto ? " \u00b7 auto-approves read-only"
                                                             : " \u00b7 proposes without acting";
    return row;
}

std::string RunRows::FinishedText(vt::DateTime endedUtc) {
    // Day before month, as every other date of the program reads.
    return vt::ToString(endedUtc.ToLocalTime(), "d MMM HH:mm");
}

ChatRunRow RunRows::Map(const AgentRunData& run, const Application::RunLookups& lookups, vt::DateTime now) {
    ChatRunRow row;
    row.Id = run.Id;
    row.AgentName = AgentNameOf(run, lookups);
    row.Verb = run.Verb;
    row.Outcome = OutcomeOf(run.Status);
    row.Origin = OriginOf(run, lookups);
    // Tests the same field as the first branch of OriginOf, so the flag and the origin text agree.
    row.OriginIsSession = run.SessionId.has_value();
    if (run.RunnerId)
        if (const auto* runner = ById(lookups.Runners, *run.RunnerId)) row.Runner = runner->DisplayName;
    std::vector<ChatActivityTask> tasks;
    tasks.reserve(run.Tasks.size());
    for (const auto& task : run.Tasks)
        tasks.push_back(ChatActivityTask{task.Name, task.ToolUses, task.Tokens, task.Done, false});
    row.Tasks = vt::ReadOnlyList<ChatActivityTask>(std::move(tasks));
    row.ToolUses = run.ToolUses;
    row.Tokens = run.Tokens;
    // The caller supplies the time, so rows mapped with one value are measured against the same
    // moment.
    row.Elapsed = run.Duration(now);
    row.LiveLine = run.Activity.value_or("");
    row.LivePaths = run.RecentPaths;
    // A run without an end time gets an empty text here.
    row.Finished = run.EndedUtc ? FinishedText(*run.EndedUtc) : std::string();
    // Only a run the schedule service counts as a skip can be retried.
    row.Retryable = Application::ScheduleService::IsSkip(run);
    return row;
}

// Gives one row per runner in input order. The state word is the lower-cased enum name, so Up
// shows as "up"; every other status shows its own word with the flag false.
vt::ReadOnlyList<ChatRunnerHealthRow> RunRows::Health(const vt::ReadOnlyList<RunnerData>& runners,
                                                      const Application::RunnerRegistry& registry) {
    std::vector<ChatRunnerHealthRow> rows;
    for (const auto& runner : runners) {
        const auto status = registry.HealthOf(runner.Id).Status;
        rows.push_back(ChatRunnerHealthRow{runner.DisplayName, vt::text::ToLowerInvariant(vt::EnumName(status)),
                                           status == RunnerStatus::Up});
    }
    return vt::ReadOnlyList<ChatRunnerHealthRow>(std::move(rows));
}

} // namespace Vantrel::Chat::Presentation
