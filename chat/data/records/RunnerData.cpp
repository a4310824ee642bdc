/*
 * Decides whether a runner can reach the folders an agent needs, which runs have gone silent, and
 * whether a schedule may be saved as it stands. Paths are normalised before they are compared, and
 * the folder check builds on that comparison for each reachable root. Both refusal functions
 * return a sentence for the user, or nothing when there is no objection.
 */
#include "Chat/Data/Storage/RunnerData.h"

#include "Chat/Data/Storage/ProviderAccount.h"

#include "vt/io.h"
#include "vt/text.h"

namespace Vantrel::Chat::Storage {

namespace {

// Paths come from machines of either family: both separators count.
bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

} // namespace

RunnerData RunnerData::Local(std::string baseUrl, vt::DateTime now) {
    return RunnerData{.Id = std::string(LocalId),
                      .DisplayName = std::string(LocalName),
                      .BaseUrl = std::move(baseUrl),
                      .UpdatedUtc = now};
}

std::string ToString(const RunnerData& runner) {
    return "RunnerData { Id = " + runner.Id + ", DisplayName = " + runner.DisplayName +
           ", BaseUrl = " + RedactUserInfo(runner.BaseUrl) +
           ", UpdatedUtc = " + vt::ValueText(runner.UpdatedUtc) + " }";
}

std::optional<std::string> RunnerReach::Normalize(std::optional<std::string_view> path) {
    if (!path) return std::nullopt;
    std::string trimmed = vt::text::Trim(*path);
    if (trimmed.empty()) return std::nullopt;
    // A path without a leading slash is taken from the current directory of this process: "work"
    // under "/srv" becomes "/srv/work".
    if (trimmed.front() != '/') trimmed = vt::Directory::GetCurrentDirectory() + "/" + trimmed;
    // Trailing separators go so that "/a/" and "/a" compare equal; the size check keeps "/" from
    // becoming empty.
    while (trimmed.size() > 1 && IsSeparator(trimmed.back()))
        trimmed.pop_back();
    return trimmed;
}

bool RunnerReach::Contains(std::optional<std::string_view> root, std::optional<std::string_view> path) {
    const auto r = Normalize(root);
    const auto p = Normalize(path);
    if (!r || !p) return false;
    if (*p == *r) return true;
    // The character after the root must be a separator, or a shared prefix would count as
    // containment: "/work" contains "/work/a" but not "/workshop". The size test comes first so
    // that the index is within the path.
    return p->size() > r->size() && p->compare(0, r->size(), *r) == 0 && IsSeparator((*p)[r->size()]);
}

bool RunnerReach::CanSee(const RunnerHealth& health, std::string_view path) {
    for (const auto& root : health.ReachableRoots)
        if (Contains(root, path)) return true;
    return false;
}

std::optional<std::string> RunnerReach::Refusal(const RunnerData& runner, const RunnerHealth& health,
                                                const std::vector<FolderNeed>& needs) {
    // With an unknown status or no reported roots there is nothing to judge by, so no refusal is
    // given.
    if (health.Status == RunnerStatus::Unknown || health.ReachableRoots.empty()) return std::nullopt;
    // The first folder out of reach decides the message; later ones are not mentioned.
    for (const auto& need : needs)
        if (!CanSee(health, need.Path))
            return runner.DisplayName + " cannot run this agent: it has no path to " + need.Path +
                   ", which " + need.ProjectName + " is linked to.";
    return std::nullopt;
}

vt::ReadOnlyList<AgentRunData> RunnerReach::Abandoned(const std::vector<AgentRunData>& runs, vt::DateTime now,
                                                      vt::TimeSpan limit) {
    std::vector<AgentRunData> abandoned;
    // Silence is measured from the last update, not the start, so a long run that keeps reporting
    // is not listed. A run without a runner is skipped, and one silent for exactly the limit is
    // not yet abandoned.
    for (const auto& run : runs)
        if (run.IsRunning() && run.RunnerId && now - run.UpdatedUtc > limit) abandoned.push_back(run);
    return vt::ReadOnlyList<AgentRunData>(std::move(abandoned));
}

std::optional<std::string> SchedulePolicy::Refusal(const ChatScheduleData& schedule) {
    // Checks run in order and the first objection is returned, so a manual schedule with a blank
    // prompt hears only about the mode.
    if (schedule.Mode == Vantrel::Chat::ChatInteractionMode::Manual)
        return "A schedule cannot ask for approval on every call \u2014 nobody is watching when it runs. "
               "Choose Auto "
               "or Plan.";
    if (vt::text::Trim(schedule.Prompt).empty())
        return "A schedule needs a prompt: there is nobody to type one when it fires.";
    // The minutes matter only for the Interval cadence: 0 is refused there but ignored for Daily
    // or Weekly.
    if (schedule.Cadence == Vantrel::Chat::ScheduleCadence::Interval && schedule.IntervalMinutes <= 0)
        return "An interval of less than a minute would make every check due at once.";
    return std::nullopt;
}

} // namespace Vantrel::Chat::Storage
