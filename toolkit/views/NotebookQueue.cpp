/*
 * Runs notebook code cells one after another through m_handler. Enqueue fills the waiting list,
 * and Pump moves its front cell into m_running under a new run id before handing it over; the
 * result comes back through Complete, which pumps again. Stop, Cancel and Reset drop work, and
 * Stop also holds the cells still waiting until Resume or another Enqueue.
 */
#include "Toolkit/Views/Notebook.h"
#include "Toolkit/Views/NotebookQueue.h"

#include <algorithm>

namespace Vantrel {

void NotebookQueue::Enqueue(const std::vector<std::shared_ptr<NotebookCell>>& cells) {
    for (const auto& cell : cells) {
        if (!cell || cell->Kind() != NotebookCellKind::Code || cell == m_running) continue;
        if (std::find(m_waiting.begin(), m_waiting.end(), cell) != m_waiting.end()) continue;
        cell->SetState(NotebookCellState::Queued);
        m_waiting.push_back(cell);
    }
    // Queueing also lifts a hold left by Stop, and cells that were already waiting run ahead of
    // the new ones.
    m_held = false;
    Changed.Raise();
    Pump();
}

void NotebookQueue::Pump() {
    // A handler that completes its run at once comes back here through Complete; the loop below
    // starts the next cell instead of a nested call doing it.
    if (m_pumping) return;
    m_pumping = true;
    struct Reset {
        bool& Flag;
        ~Reset() { Flag = false; }
    } reset{m_pumping};
    while (!m_running && !m_held && !m_waiting.empty()) {
        auto cell = m_waiting.front();
        m_waiting.erase(m_waiting.begin());
        m_running = cell;
        cell->SetState(NotebookCellState::Running);
        m_runId = ++m_lastId;
        m_runCancel = std::make_unique<vt::CancellationTokenSource>();
        const NotebookRun run{cell, m_runId, m_runCancel->Token()};
        Changed.Raise();
        if (m_handler) m_handler(run);
    }
}

// m_running is emptied before the token is cancelled, so a Complete made from a cancellation
// callback finds no run and returns false.
void NotebookQueue::EndRun() {
    m_running.reset();
    if (m_runCancel) {
        m_runCancel->Cancel();
        m_runCancel.reset();
    }
}

void NotebookQueue::Stop() {
    if (m_running) {
        m_running->SetState(NotebookCellState::Idle);
        EndRun();
    }
    m_held = !m_waiting.empty();
    Changed.Raise();
}

void NotebookQueue::Resume() {
    if (!m_held) return;
    m_held = false;
    Changed.Raise();
    Pump();
}

void NotebookQueue::Cancel() {
    for (const auto& cell : m_waiting)
        cell->SetState(NotebookCellState::Idle);
    m_waiting.clear();
    m_held = false;
    Changed.Raise();
}

void NotebookQueue::Reset() {
    if (m_running) {
        m_running->ClearOutput();
        EndRun();
    }
    Cancel();
}

bool NotebookQueue::Complete(int64_t runId, std::vector<NotebookOutput> outputs, std::optional<int32_t> executionCount) {
    // A late result from a stopped run carries an older id than m_runId, so it cannot overwrite
    // the cell that runs now.
    if (!m_running || runId != m_runId) return false;
    auto cell = m_running;
    cell->Outputs() = std::move(outputs);
    cell->SetExecutionCount(executionCount);
    cell->SetState(NotebookCellState::Done);
    m_running.reset();
    m_runCancel.reset();
    Changed.Raise();
    Pump();
    return true;
}

} // namespace Vantrel
