#pragma once

// A run: one time an agent or a workflow worked on its own, with its context, what it is doing, the
// tasks it went through and how it ended. Kept by the chat store and synchronised, never deleted.

#include "vt/collections.h"
#include "vt/datetime.h"
#include "vt/enum.h"
#include "vt/record.h"
#include "vt/timespan.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Chat::Storage {

VT_DEFINE_ENUM(AgentRunStatus, int32_t, "Vantrel.Chat.Storage.AgentRunStatus",
               (Running, Done, Stopped, Failed))

VT_DEFINE_ENUM(AgentRunTrigger, int32_t, "Vantrel.Chat.Storage.AgentRunTrigger", (Manual, Schedule, Event))

struct AgentRunTask {
    std::string Name;
    int32_t ToolUses = 0;
    int64_t Tokens = 0;
    bool Done = false;
};
VT_RECORD(AgentRunTask, "Vantrel.Chat.Storage.AgentRunTask", (Name, ToolUses, Tokens, Done), ())

struct AgentRunData {
    std::string Id;
    // Empty for a workflow run without an agent.
    std::string AgentId;
    vt::DateTime StartedUtc;
    AgentRunStatus Status = AgentRunStatus::Running;
    AgentRunTrigger Trigger = AgentRunTrigger::Manual;
    std::optional<std::string> ProjectId;
    std::optional<std::string> SessionId;
    std::optional<std::string> RunnerId;
    std::optional<std::string> ScheduleId;
    std::optional<std::string> WorkflowId;
    // Cleared when the run ends.
    std::optional<std::string> Activity;
    vt::ReadOnlyList<std::string> RecentPaths = vt::ReadOnlyList<std::string>::Empty();
    std::optional<vt::DateTime> EndedUtc;
    std::string Verb;
    vt::ReadOnlyList<AgentRunTask> Tasks = vt::ReadOnlyList<AgentRunTask>::Empty();
    int32_t ToolUses = 0;
    int64_t Tokens = 0;
    std::optional<std::string> FailingTask;
    vt::DateTime UpdatedUtc;

    bool IsRunning() const { return Status == AgentRunStatus::Running; }

    static AgentRunData Start(std::string id, std::string agentId, std::string verb, vt::DateTime now,
                              AgentRunTrigger trigger);
    // The failing task is kept only for a failed run.
    static AgentRunData End(const AgentRunData& run, AgentRunStatus status, std::string verb,
                            vt::DateTime now, std::optional<std::string> failingTask);
    vt::TimeSpan Duration(vt::DateTime now) const;
};
VT_RECORD(AgentRunData, "Vantrel.Chat.Storage.AgentRunData",
          (Id, AgentId, StartedUtc, Status, Trigger, ProjectId, SessionId, RunnerId, ScheduleId, WorkflowId,
           Activity, RecentPaths, EndedUtc, Verb, Tasks, ToolUses, Tokens, FailingTask, UpdatedUtc),
          (IsRunning))

} // namespace Vantrel::Chat::Storage
