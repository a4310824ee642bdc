#pragma once

// Writes one run of the run history as it happens: start, tasks added and completed, end, saving the
// whole run after each step. The owner sets the context values before starting. Calls before the first
// start change and save nothing; after the end the ended run stays current.

#include "Chat/Runtime/Application/ServiceBasics.h"
#include "Chat/Data/Storage/IChatStore.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Chat::Storage {

class AgentRunRecorder {
public:
    AgentRunRecorder(std::shared_ptr<IChatStore> store, Vantrel::Chat::Application::Clock clock = nullptr);

    std::optional<std::string> ProjectId;
    std::optional<std::string> SessionId;
    std::optional<std::string> RunnerId;
    std::optional<std::string> ScheduleId;
    std::optional<std::string> WorkflowId;

    const std::optional<AgentRunData>& Current() const { return m_run; }

    vt::Task<AgentRunData> StartAsync(std::string runId, std::string agentId, std::string verb,
                                      AgentRunTrigger trigger, vt::CancellationToken cancellation = {});
    vt::Task<> StartTaskAsync(std::string name, vt::CancellationToken cancellation = {});
    // Marks the last not-yet-done task of that name done, or appends a done task.
    vt::Task<> CompleteTaskAsync(std::string name, int32_t toolUses, int64_t tokens,
                                 vt::CancellationToken cancellation = {});
    vt::Task<std::optional<AgentRunData>> EndAsync(AgentRunStatus status, std::string verb,
                                                   std::optional<std::string> failingTask,
                                                   vt::CancellationToken cancellation = {});
    // The tasks and their sums into the current run, stamped, then saved.
    vt::Task<> SaveAsync(vt::CancellationToken cancellation = {});

private:
    std::shared_ptr<IChatStore> m_store;
    Vantrel::Chat::Application::Clock m_clock;
    std::optional<AgentRunData> m_run;
    std::vector<AgentRunTask> m_tasks;
};

} // namespace Vantrel::Chat::Storage
