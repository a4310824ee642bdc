/*
 * Holds one run in memory and writes it out whole, so the store gets a complete record at each
 * step instead of changes. The task steps edit m_tasks, and SaveAsync folds that list into m_run
 * before saving. Starting and ending change m_run themselves and call the store directly.
 */
#include "Chat/Runtime/Storage/AgentRunRecorder.h"

#include "vt/exception.h"

namespace Vantrel::Chat::Storage {

using Vantrel::Chat::Application::UtcNow;

AgentRunRecorder::AgentRunRecorder(std::shared_ptr<IChatStore> store, Vantrel::Chat::Application::Clock clock)
    : m_store(std::move(store)),
      m_clock(clock ? std::move(clock) : Vantrel::Chat::Application::SystemClock()) {
    // Checks the member, since the parameter has already been moved from.
    vt::ArgumentNullException::ThrowIfNull(m_store.get(), "store");
}

vt::Task<AgentRunData> AgentRunRecorder::StartAsync(std::string runId, std::string agentId, std::string verb,
                                                    AgentRunTrigger trigger,
                                                    vt::CancellationToken cancellation) {
    // Drops the tasks of an earlier run, so their uses and tokens don't count towards the new one.
    m_tasks.clear();
    AgentRunData run =
        AgentRunData::Start(std::move(runId), std::move(agentId), std::move(verb), UtcNow(*m_clock), trigger);
    run.ProjectId = ProjectId;
    run.SessionId = SessionId;
    run.RunnerId = RunnerId;
    run.ScheduleId = ScheduleId;
    run.WorkflowId = WorkflowId;
    // Set before the save, so if saving throws the run is still current and later steps carry on
    // with it.
    m_run = run;
    co_await m_store->SaveRunAsync(run, cancellation);
    co_return run;
}

vt::Task<> AgentRunRecorder::StartTaskAsync(std::string name, vt::CancellationToken cancellation) {
    if (!m_run) co_return;
    m_tasks.push_back(AgentRunTask{.Name = std::move(name), .ToolUses = 0, .Tokens = 0, .Done = false});
    co_await SaveAsync(cancellation);
}

vt::Task<> AgentRunRecorder::CompleteTaskAsync(std::string name, int32_t toolUses, int64_t tokens,
                                               vt::CancellationToken cancellation) {
    if (!m_run) co_return;
    // The name is copied because the search below still compares against it.
    AgentRunTask done{.Name = name, .ToolUses = toolUses, .Tokens = tokens, .Done = true};
    // rend() stands for "no open task". With "build" done and a second "build" open, the second is
    // replaced; with both done, a third entry is appended.
    auto open = m_tasks.rend();
    for (auto it = m_tasks.rbegin(); it != m_tasks.rend(); ++it)
        if (it->Name == name && !it->Done) {
            open = it;
            break;
        }
    if (open != m_tasks.rend())
        *open = std::move(done);
    else
        m_tasks.push_back(std::move(done));
    co_await SaveAsync(cancellation);
}

vt::Task<std::optional<AgentRunData>> AgentRunRecorder::EndAsync(AgentRunStatus status, std::string verb,
                                                                 std::optional<std::string> failingTask,
                                                                 vt::CancellationToken cancellation) {
    if (!m_run) co_return std::nullopt;
    m_run = AgentRunData::End(*m_run, status, std::move(verb), UtcNow(*m_clock), std::move(failingTask));
    co_await m_store->SaveRunAsync(*m_run, cancellation);
    co_return m_run;
}

vt::Task<> AgentRunRecorder::SaveAsync(vt::CancellationToken cancellation) {
    if (!m_run) co_return;
    int32_t toolUses = 0;
    int64_t tokens = 0;
    // Summed afresh each time, so replacing an open task's zeros counts once: tasks with 2 and 3
    // uses give 5.
    for (const auto& task : m_tasks) {
        toolUses += task.ToolUses;
        tokens += task.Tokens;
    }
    m_run->Tasks = vt::ReadOnlyList<AgentRunTask>(m_tasks);
    m_run->ToolUses = toolUses;
    m_run->Tokens = tokens;
    m_run->UpdatedUtc = UtcNow(*m_clock);
    co_await m_store->SaveRunAsync(*m_run, cancellation);
}

} // namespace Vantrel::Chat::Storage
