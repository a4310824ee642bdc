#pragma once

// Runs notebook cells one at a time in the order they were queued. The queue owns the cells' run
// states: it marks cells Queued, starts the first waiting one when nothing runs, can be stopped (the
// running cell goes back to idle and the rest are held), resumed, cancelled or reset, and raises
// Changed after every change. Executing a cell is the run handler's work; the queue starts runs and
// keeps the order.
//
// Every run has an id and a cancellation token. Whatever executes a cell ends its run with Complete
// and that id; a run that was stopped or reset in the meantime has its token cancelled, and its late
// completion is ignored, so it can never mark the cell now running or start another. A handler that
// completes synchronously does not nest the next start inside itself: the queue starts runs in a loop.
//
// Frame thread only; a handler that completes later must come back to the frame thread first.

#include "vt/cancellation.h"
#include "vt/event.h"
#include "vt/type_name.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Vantrel {

class NotebookCell;
struct NotebookOutput;

// One started run: the cell, the run's id and the token that a stop or reset cancels.
struct NotebookRun {
    std::shared_ptr<NotebookCell> Cell;
    int64_t Id = 0;
    vt::CancellationToken Token;
};

class NotebookQueue {
public:
    using Handler = std::function<void(const NotebookRun&)>;

    NotebookQueue() = default;
    NotebookQueue(const NotebookQueue&) = delete;
    NotebookQueue& operator=(const NotebookQueue&) = delete;

    vt::Event<> Changed;

    const std::vector<std::shared_ptr<NotebookCell>>& WaitingCells() const { return m_waiting; }
    const std::shared_ptr<NotebookCell>& RunningCell() const { return m_running; }
    // The id of the run in progress; 0 when none.
    int64_t RunningId() const { return m_running ? m_runId : 0; }
    const Handler& RunHandler() const { return m_handler; }
    void SetRunHandler(Handler value) { m_handler = std::move(value); }
    bool IsHeld() const { return m_held; }
    bool HasQueue() const { return m_running != nullptr || !m_waiting.empty(); }

    // Queues the code cells of the sequence that neither run nor wait, releases a held queue and
    // starts the first waiting cell when nothing runs. Raises Changed even when nothing was queued.
    void Enqueue(const std::vector<std::shared_ptr<NotebookCell>>& cells);
    // The running cell goes back to idle (its run's token is cancelled); waiting cells are held.
    void Stop();
    void Resume();
    // Waiting cells go back to idle; a running cell keeps running.
    void Cancel();
    // Clears the running cell's output, cancels its run, and then cancels the waiting cells.
    void Reset();

    // Ends run `runId`: the cell takes the outputs, the execution count and Done, and the next
    // waiting cell starts. False, changing nothing, when that run is no longer the one in progress.
    bool Complete(int64_t runId, std::vector<NotebookOutput> outputs, std::optional<int32_t> executionCount);

private:
    void Pump();
    void EndRun();

    std::vector<std::shared_ptr<NotebookCell>> m_waiting;
    std::shared_ptr<NotebookCell> m_running;
    Handler m_handler;
    bool m_held = false;
    int64_t m_runId = 0;
    int64_t m_lastId = 0;
    std::unique_ptr<vt::CancellationTokenSource> m_runCancel;
    bool m_pumping = false;
};

} // namespace Vantrel

VT_TYPE_NAME(Vantrel::NotebookQueue)
