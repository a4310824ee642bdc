#pragma once

// Keeps a workflow run in the chat store's run history while it runs: the run opens as "Running <name>",
// each step becomes a task that is started and completed, and the run closes as done or failed. The run
// is saved after every change, so the history shows a running workflow as it goes.
//
// The run is filed under the workflow it runs (given here) and the chat session it belongs to (given
// when it starts), each kept in its own member of the run record, and under the project given in
// ProjectId (none: the run belongs to no project). The run itself is written by the agent run recorder,
// as every run of the run history is.

#include "Chat/Runtime/Agents/IWorkflowRunSink.h"
#include "Chat/Data/Storage/AgentRunData.h"
#include "Chat/Data/Storage/IChatStore.h"
#include "Chat/Runtime/Storage/AgentRunRecorder.h"

#include "vt/clock.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Chat::Application {

class WorkflowRunRecorder final : public IWorkflowRunSink {
public:
    // The clock must outlive the recorder.
    WorkflowRunRecorder(std::shared_ptr<Vantrel::Chat::Storage::IChatStore> store,
                        std::optional<std::string> workflowId,
                        const vt::TimeProvider& clock = vt::TimeProvider::System());

    std::optional<std::string> ProjectId;

    vt::Task<> StartAsync(std::string sessionId, std::string workflowName,
                          vt::CancellationToken cancellation) override;
    vt::Task<> StartStepAsync(std::string nodeId, std::string title,
                              vt::CancellationToken cancellation) override;
    vt::Task<> CompleteStepAsync(std::string nodeId, std::string title,
                                 vt::CancellationToken cancellation) override;
    vt::Task<> FailStepAsync(std::string nodeId, std::string title, std::string error,
                             vt::CancellationToken cancellation) override;
    vt::Task<> WaitingAsync(std::string nodeId, std::string title,
                            vt::CancellationToken cancellation) override;
    vt::Task<> EndAsync(bool succeeded, std::optional<std::string> failurePoint,
                        std::optional<std::string> summary, vt::CancellationToken cancellation) override;

    // The run as last saved; absent before the start.
    const std::optional<Vantrel::Chat::Storage::AgentRunData>& Run() const { return m_runs.Current(); }

private:
    std::optional<std::string> m_workflowId;
    Vantrel::Chat::Storage::AgentRunRecorder m_runs;
};

} // namespace Vantrel::Chat::Application
