#pragma once

// A runner: a machine, reached at its base address, that runs agents for the workspace ("local" is
// this machine). Its health is probed while the workspace runs, never stored. The rules around runners:
// whether a runner can see an agent's folders, which runs it abandoned, and what a schedule needs.

#include "Chat/Data/Storage/AgentRunData.h"
#include "Chat/Data/Storage/ChatScheduleData.h"

#include "vt/collections.h"
#include "vt/datetime.h"
#include "vt/enum.h"
#include "vt/record.h"
#include "vt/timespan.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Chat::Storage {

struct RunnerData {
    static constexpr std::string_view LocalId = "local";
    // The name of the runner on this machine, and the one earlier builds gave it.
    static constexpr std::string_view LocalName = "This computer";
    static constexpr std::string_view EarlierLocalName = "This Mac";

    std::string Id;
    std::string DisplayName;
    std::string BaseUrl;
    vt::DateTime UpdatedUtc;

    static RunnerData Local(std::string baseUrl, vt::DateTime now);
};
// The printed form shows the base address without any user name or password written into it.
VT_RECORD_OWN_TEXT(RunnerData, "Vantrel.Chat.Storage.RunnerData", (Id, DisplayName, BaseUrl, UpdatedUtc), ())

VT_DEFINE_ENUM(RunnerStatus, int32_t, "Vantrel.Chat.Storage.RunnerStatus", (Unknown, Up, Down))

struct RunnerHealth {
    std::string RunnerId;
    RunnerStatus Status = RunnerStatus::Unknown;
    std::optional<vt::DateTime> LastSeenUtc;
    // Empty when the runner did not say.
    vt::ReadOnlyList<std::string> ReachableRoots = vt::ReadOnlyList<std::string>::Empty();
    std::optional<std::string> SkillsRoot;
};
VT_RECORD(RunnerHealth, "Vantrel.Chat.Storage.RunnerHealth",
          (RunnerId, Status, LastSeenUtc, ReachableRoots, SkillsRoot), ())

// One folder an agent needs: the project that links it and the folder.
struct FolderNeed {
    std::string ProjectName;
    std::string Path;
};
VT_RECORD(FolderNeed, "Vantrel.Chat.Storage.FolderNeed", (ProjectName, Path), ())

class RunnerReach final {
public:
    RunnerReach() = delete;
    // Absent for a blank path; otherwise trimmed, made absolute, without a trailing separator.
    static std::optional<std::string> Normalize(std::optional<std::string_view> path);
    // The path is the root or lies below it; case-sensitive.
    static bool Contains(std::optional<std::string_view> root, std::optional<std::string_view> path);
    static bool CanSee(const RunnerHealth& health, std::string_view path);
    // No objection while the health is unknown or names no roots; otherwise the first folder it cannot see.
    static std::optional<std::string> Refusal(const RunnerData& runner, const RunnerHealth& health,
                                              const std::vector<FolderNeed>& needs);
    // Running runs on a runner that were last updated longer ago than the limit.
    static vt::ReadOnlyList<AgentRunData> Abandoned(const std::vector<AgentRunData>& runs, vt::DateTime now,
                                                    vt::TimeSpan limit);
};

class SchedulePolicy final {
public:
    SchedulePolicy() = delete;
    // Absent when the schedule may be saved, else the first sentence that applies.
    static std::optional<std::string> Refusal(const ChatScheduleData& schedule);
};

} // namespace Vantrel::Chat::Storage
