#include "Chat/Workspace/Composition/WorkflowSurfaceSink.h"

#include "Chat/Workspace/Workflows/Ui/ChatWorkflowsPage.h"

#include "vt/datetime.h"

namespace Vantrel::Chat::Composition {

namespace Ui = Vantrel::Workflows::Ui;

namespace {

constexpr double TicksPerSecond = 10'000'000.0;

} // namespace

WorkflowSurfaceSink::WorkflowSurfaceSink(std::shared_ptr<Ui::ChatWorkflowsPage> page,
                                         std::shared_ptr<IWorkflowRunSink> inner)
    : m_page(std::move(page)), m_inner(std::move(inner)) {}

double WorkflowSurfaceSink::Elapsed() const {
    const int64_t start = m_startTicks.load();
    if (start == 0) return 0;
    return static_cast<double>(vt::DateTime::UtcNow().Ticks() - start) / TicksPerSecond;
}

bool WorkflowSurfaceSink::Succeeded() const {
    std::lock_guard lock(m_outcomeLock);
    return m_succeeded;
}

std::optional<std::string> WorkflowSurfaceSink::FailingStep() const {
    std::lock_guard lock(m_outcomeLock);
    return m_failingStep;
}

std::optional<std::string> WorkflowSurfaceSink::Summary() const {
    std::lock_guard lock(m_outcomeLock);
    return m_summary;
}

vt::Task<> WorkflowSurfaceSink::StartAsync(std::string workflowId, std::string workflowName,
                                           vt::CancellationToken cancellation) {
    m_startTicks.store(vt::DateTime::UtcNow().Ticks());
    if (!Detached()) {
        m_page->Canvas()->PostRunReset();
        auto& events = *m_page->EventsPane();
        events.Clear();
        events.SetStreaming(true);
        events.Post({Elapsed(), "workflow started", Ui::WorkflowEventTone::Step});
    }
    if (m_inner) co_await m_inner->StartAsync(std::move(workflowId), std::move(workflowName), cancellation);
}

vt::Task<> WorkflowSurfaceSink::StartStepAsync(std::string nodeId, std::string title,
                                               vt::CancellationToken cancellation) {
    if (!Detached()) {
        m_page->Canvas()->PostRunState(nodeId, Ui::WorkflowRunState::Running);
        m_page->RunPane()->PostEvent({Ui::WorkflowTraceKind::StepStarted, title, ""});
        m_page->EventsPane()->Post({Elapsed(), title + " invoked", Ui::WorkflowEventTone::Step});
    }
    if (m_inner) co_await m_inner->StartStepAsync(std::move(nodeId), std::move(title), cancellation);
}

vt::Task<> WorkflowSurfaceSink::CompleteStepAsync(std::string nodeId, std::string title,
                                                  vt::CancellationToken cancellation) {
    if (!Detached()) {
        m_page->Canvas()->PostRunState(nodeId, Ui::WorkflowRunState::Done);
        m_page->RunPane()->PostEvent({Ui::WorkflowTraceKind::StepCompleted, title, ""});
        m_page->EventsPane()->Post({Elapsed(), title + " completed", Ui::WorkflowEventTone::Step});
    }
    if (m_inner) co_await m_inner->CompleteStepAsync(std::move(nodeId), std::move(title), cancellation);
}

vt::Task<> WorkflowSurfaceSink::FailStepAsync(std::string nodeId, std::string title, std::string error,
                                              vt::CancellationToken cancellation) {
    if (!Detached()) {
        m_page->Canvas()->PostRunState(nodeId, Ui::WorkflowRunState::Failed);
        m_page->RunPane()->PostEvent({Ui::WorkflowTraceKind::StepFailed, title, error});
        // The events pane has no failure tone; failures read in the approval colour.
        m_page->EventsPane()->Post(
            {Elapsed(), title + " failed \u00b7 " + error, Ui::WorkflowEventTone::Approval});
    }
    if (m_inner)
        co_await m_inner->FailStepAsync(std::move(nodeId), std::move(title), std::move(error), cancellation);
}

vt::Task<> WorkflowSurfaceSink::WaitingAsync(std::string nodeId, std::string title,
                                             vt::CancellationToken cancellation) {
    if (!Detached()) {
        m_page->Canvas()->PostRunState(nodeId, Ui::WorkflowRunState::Waiting);
        m_page->RunPane()->PostEvent({Ui::WorkflowTraceKind::Note, title, "waiting on you \u2014 " + title});
        m_page->EventsPane()->Post(
            {Elapsed(), title + " \u00b7 approval requested", Ui::WorkflowEventTone::Approval});
    }
    if (m_inner) co_await m_inner->WaitingAsync(std::move(nodeId), std::move(title), cancellation);
}

vt::Task<> WorkflowSurfaceSink::EndAsync(bool succeeded, std::optional<std::string> failingStep,
                                         std::optional<std::string> summary, vt::CancellationToken cancellation) {
    {
        std::lock_guard lock(m_outcomeLock);
        m_succeeded = succeeded;
        m_failingStep = failingStep;
        m_summary = summary;
    }
    m_ended.store(true);
    if (!Detached()) {
        auto& events = *m_page->EventsPane();
        events.SetStreaming(false);
        if (succeeded) events.Post({Elapsed(), "workflow completed", Ui::WorkflowEventTone::Completion});
        else
            events.Post({Elapsed(), "workflow failed at " + failingStep.value_or(""), Ui::WorkflowEventTone::Approval});
    }
    if (m_inner) co_await m_inner->EndAsync(succeeded, std::move(failingStep), std::move(summary), cancellation);
}

} // namespace Vantrel::Chat::Composition
