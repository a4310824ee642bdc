/*
 * Writes a workflow run's progress into the run history by translating sink calls into calls on a
 * run recorder. StartAsync must come first, since it passes on the project, session and workflow
 * and opens the run under a new id. Steps then become tasks known by their titles, and EndAsync
 * closes the run as done or failed.
 */
#include "Chat/Runtime/Application/WorkflowRunRecorder.h"

#include "Chat/Runtime/Application/ServiceBasics.h"

#include "vt/guid.h"
#include "vt/text.h"

namespace Vantrel::Chat::Application {

using Vantrel::Chat::Storage::AgentRunStatus;

WorkflowRunRecorder::WorkflowRunRecorder(std::shared_ptr<Vantrel::Chat::Storage::IChatStore> store,
                                         std::optional<std::string> workflowId, const vt::TimeProvider& clock)
    : m_workflowId(std::move(workflowId)), m_runs(std::move(store), BorrowedClock(clock)) {
    // An empty id is treated as no workflow at all.
    if (m_workflowId && m_workflowId->empty()) m_workflowId.reset();
}

vt::Task<> WorkflowRunRecorder::StartAsync(std::string sessionId, std::string workflowName,
                                           vt::CancellationToken cancellation) {
    const std::string verb = vt::text::IsNullOrWhiteSpace(workflowName) ? std::string("Running a workflow")
                                                                        : "Running " + workflowName;
    // Copied at the start rather than in the constructor, because the owner sets ProjectId after
    // construction.
    m_runs.ProjectId = ProjectId;
    m_runs.SessionId = sessionId.empty() ? std::nullopt : std::optional<std::string>(std::move(sessionId));
    m_runs.WorkflowId = m_workflowId;
    // Named, not awaited as a temporary: the task outlives the full expression that starts it.
    auto started = m_runs.StartAsync(vt::Guid::NewGuid().ToString("N"), "", verb,
                                     Vantrel::Chat::Storage::AgentRunTrigger::Manual, cancellation);
    (void)co_await started;
}

// The node id is dropped and only the title is passed on, so the same title has to arrive when the
// step ends.
vt::Task<> WorkflowRunRecorder::StartStepAsync(std::string, std::string title,
                                               vt::CancellationToken cancellation) {
    return m_runs.StartTaskAsync(std::move(title), cancellation);
}

vt::Task<> WorkflowRunRecorder::CompleteStepAsync(std::string, std::string title,
                                                  vt::CancellationToken cancellation) {
    return m_runs.CompleteTaskAsync(std::move(title), 0, 0, cancellation);
}

// Closes the task just as a completed step does and leaves out the error text. The failure shows
// in the run's final status, where EndAsync gives the failure point.
vt::Task<> WorkflowRunRecorder::FailStepAsync(std::string, std::string title, std::string,
                                              vt::CancellationToken cancellation) {
    return m_runs.CompleteTaskAsync(std::move(title), 0, 0, cancellation);
}

// Waiting for an approval leaves no entry in the history.
vt::Task<> WorkflowRunRecorder::WaitingAsync(std::string, std::string, vt::CancellationToken) {
    return vt::CompletedTask();
}

vt::Task<> WorkflowRunRecorder::EndAsync(bool succeeded, std::optional<std::string> failurePoint,
                                         std::optional<std::string> summary,
                                         vt::CancellationToken cancellation) {
    // A summary of "denied at Review" is stored as "Ran · denied at Review" with the status Done,
    // because a denial is a normal ending. Only the chosen branch is evaluated, so just one end
    // call is made. The task is named before it is awaited, as in StartAsync.
    auto ended = succeeded ? m_runs.EndAsync(AgentRunStatus::Done,
                                             summary ? "Ran \u00B7 " + *summary : std::string("Ran a workflow"),
                                             std::nullopt, cancellation)
                           : m_runs.EndAsync(AgentRunStatus::Failed, "Workflow failed", std::move(failurePoint),
                                             cancellation);
    (void)co_await ended;
}

} // namespace Vantrel::Chat::Application
