/*
 * Builds the records of an agent run at its start and its end. End returns a changed copy and
 * leaves the given run as it was, so the caller must keep the result. The caller passes in the
 * time, and no clock is read here.
 */
#include "Chat/Data/Storage/AgentRunData.h"

namespace Vantrel::Chat::Storage {

AgentRunData AgentRunData::Start(std::string id, std::string agentId, std::string verb, vt::DateTime now,
                                 AgentRunTrigger trigger) {
    return AgentRunData{.Id = std::move(id),
                        .AgentId = std::move(agentId),
                        .StartedUtc = now,
                        .Status = AgentRunStatus::Running,
                        .Trigger = trigger,
                        .Verb = std::move(verb),
                        .UpdatedUtc = now};
}

AgentRunData AgentRunData::End(const AgentRunData& run, AgentRunStatus status, std::string verb,
                               vt::DateTime now, std::optional<std::string> failingTask) {
    auto ended = run;
    ended.Status = status;
    ended.Verb = std::move(verb);
    ended.EndedUtc = now;
    ended.UpdatedUtc = now;
    ended.Activity = std::nullopt;
    // A failing task is kept only for a failed run; with any other status the argument is dropped,
    // along with a value copied from the run.
    ended.FailingTask = status == AgentRunStatus::Failed ? std::move(failingTask) : std::nullopt;
    return ended;
}

vt::TimeSpan AgentRunData::Duration(vt::DateTime now) const {
    // Grows with the given time while the run is open and stays fixed once EndedUtc is set.
    return (EndedUtc ? *EndedUtc : now) - StartedUtc;
}

} // namespace Vantrel::Chat::Storage
