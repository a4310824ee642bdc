#pragma once

// The designer's three surfaces following a workflow run: the canvas marks each step's state, the run
// pane lists trace events, and the events pane keeps a timed log. Every report goes to the surfaces
// first (through their posting operations, which queue under each surface's lock and are applied on
// its next frame) and then to the inner sink, which is awaited. Reports come from pool threads.

#include "Chat/Runtime/Agents/IWorkflowRunSink.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Vantrel::Workflows::Ui {
class ChatWorkflowsPage;
}

namespace Vantrel::Chat::Composition {

class WorkflowSurfaceSink final : public IWorkflowRunSink {
public:
    WorkflowSurfaceSink(std::shared_ptr<Vantrel::Workflows::Ui::ChatWorkflowsPage> page,
                        std::shared_ptr<IWorkflowRunSink> inner = nullptr);

    // Seconds since StartAsync; 0 before it.
    double Elapsed() const;
    bool Ended() const { return m_ended.load(); }
    bool Succeeded() const;
    std::optional<std::string> FailingStep() const;
    std::optional<std::string> Summary() const;
    // The page has moved on to another workflow: from now on the run reports to the inner sink alone.
    void Detach() { m_detached.store(true); }
    bool Detached() const { return m_detached.load(); }

    vt::Task<> StartAsync(std::string workflowId, std::string workflowName,
                          vt::CancellationToken cancellation) override;
    vt::Task<> StartStepAsync(std::string nodeId, std::string title, vt::CancellationToken cancellation) override;
    vt::Task<> CompleteStepAsync(std::string nodeId, std::string title, vt::CancellationToken cancellation) override;
    vt::Task<> FailStepAsync(std::string nodeId, std::string title, std::string error,
                             vt::CancellationToken cancellation) override;
    vt::Task<> WaitingAsync(std::string nodeId, std::string title, vt::CancellationToken cancellation) override;
    vt::Task<> EndAsync(bool succeeded, std::optional<std::string> failingStep, std::optional<std::string> summary,
                        vt::CancellationToken cancellation) override;

private:
    std::shared_ptr<Vantrel::Workflows::Ui::ChatWorkflowsPage> m_page;
    std::shared_ptr<IWorkflowRunSink> m_inner;
    std::atomic<int64_t> m_startTicks{0};
    std::atomic<bool> m_ended{false};
    std::atomic<bool> m_detached{false};
    mutable std::mutex m_outcomeLock;
    bool m_succeeded = false;
    std::optional<std::string> m_failingStep;
    std::optional<std::string> m_summary;
};

} // namespace Vantrel::Chat::Composition
