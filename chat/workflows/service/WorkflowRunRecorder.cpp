#include "Chat/Runtime/Application/WorkflowRunRecorder.h"

#include "vt/guid.h"
#include "vt/text.h"

namespace Vantrel::Chat::Application {

using Vantrel::Chat::Storage::AgentRunData;
using Vantrel::Chat::Storage::AgentRunStatus;
using Vantrel::Chat::Storage::AgentRunTask;

WorkflowRunRecorder::WorkflowRunRecorder(std::shared_ptr<Vantrel::Chat::Storage::IChatStore> store,
                                         std::optional<std::string> workflowId, const vt::TimeProvider& clock)
    : m_store(std::move(store)), m_workflowId(std::move(workflowId)), m_clock(clock) {
    if (m_workflowId && m_workflowId->empty()) m_workflowId.reset();
}

vt::Task<> WorkflowRunRecorder::StartAsync(std::string sessionId, std::string workflowName,
                                           vt::CancellationToken cancellation) {
    m_tasks.clear();
    const std::string verb = vt::text::IsNullOrWhiteSpace(workflowName) ? std::string("Running a workflow")
                                                                        : "Running " + workflowName;
    AgentRunData run =
        AgentRunData::Start(vt::Guid::NewGuid().ToString("N"), "", verb, m_clock.GetUtcNow().UtcDateTime(),
                            Vantrel::Chat::Storage::AgentRunTrigger::Manual);
    run.WorkflowId = m_workflowId;
    if (!sessionId.empty()) run.SessionId = sessionId;
    run.ProjectId = ProjectId;
    m_run = run;
    co_await m_store->SaveRunAsync(std::move(run), cancellation);
}

vt::Task<> WorkflowRunRecorder::SaveAsync(vt::CancellationToken cancellation) {
    if (!m_run) co_return;
    AgentRunData run = *m_run;
    run.Tasks = vt::ReadOnlyList<AgentRunTask>(m_tasks);
    int32_t toolUses = 0;
    int64_t tokens = 0;
    for (const auto& task : m_tasks) {
        toolUses += task.ToolUses;
        tokens += task.Tokens;
    }
    run.ToolUses = toolUses;
    run.Tokens = tokens;
    run.UpdatedUtc = m_clock.GetUtcNow().UtcDateTime();
    m_run = run;
    co_await m_store->SaveRunAsync(std::move(run), cancellation);
}

vt::Task<> WorkflowRunRecorder::StartStepAsync(std::string, std::string title,
                                               vt::CancellationToken cancellation) {
    if (!m_run) co_return;
    m_tasks.push_back({std::move(title), 0, 0, false});
    co_await SaveAsync(cancellation);
}

vt::Task<> WorkflowRunRecorder::CompleteTaskAsync(std::string name, vt::CancellationToken cancellation) {
    if (!m_run) co_return;
    AgentRunTask done{name, 0, 0, true};
    for (auto task = m_tasks.rbegin(); task != m_tasks.rend(); ++task)
        if (task->Name == name && !task->Done) {
            *task = done;
            co_await SaveAsync(cancellation);
            co_return;
        }
    m_tasks.push_back(done);
    co_await SaveAsync(cancellation);
}

vt::Task<> WorkflowRunRecorder::CompleteStepAsync(std::string, std::string title,
                                                  vt::CancellationToken cancellation) {
    return CompleteTaskAsync(std::move(title), cancellation);
}

vt::Task<> WorkflowRunRecorder::FailStepAsync(std::string, std::string title, std::string,
                                              vt::CancellationToken cancellation) {
    return CompleteTaskAsync(std::move(title), cancellation);
}

vt::Task<> WorkflowRunRecorder::WaitingAsync(std::string, std::string, vt::CancellationToken) {
    return vt::CompletedTask();
}

vt::Task<> WorkflowRunRecorder::EndAsync(bool succeeded, std::optional<std::string> failurePoint,
                                         std::optional<std::string> summary,
                                         vt::CancellationToken cancellation) {
    if (!m_run) co_return;
    const vt::DateTime now = m_clock.GetUtcNow().UtcDateTime();
    AgentRunData ended =
        succeeded ? AgentRunData::End(*m_run, AgentRunStatus::Done,
                                      summary ? "Ran · " + *summary : std::string("Ran a workflow"), now,
                                      std::nullopt)
                  : AgentRunData::End(*m_run, AgentRunStatus::Failed, "Workflow failed", now, failurePoint);
    m_run = ended;
    co_await m_store->SaveRunAsync(std::move(ended), cancellation);
}

} // namespace Vantrel::Chat::Application
