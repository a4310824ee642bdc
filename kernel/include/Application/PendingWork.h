#pragma once

// Keeps fire-and-forget work from being lost: holds the tasks still running, reports each failed
// task's root failure to the fault callback as soon as it fails, keeps the failures, and lets a caller
// wait until nothing runs and learn what failed. It never moves work to the frame thread: the
// callback runs on a pool thread.

#include "vt/task.h"

#include <exception>
#include <functional>
#include <memory>

namespace Vantrel::Application {

class PendingWork {
public:
    using FaultCallback = std::function<void(std::exception_ptr)>;

    explicit PendingWork(FaultCallback onFault = {});

    // Tracks the task; a task without state throws ArgumentNullException ("task"). Returns the
    // continuation that finishes the tracking (on a pool thread); callers may ignore it.
    vt::Task<> Track(vt::Task<> task);

    // Completes once nothing tracked is running (tasks tracked meanwhile included). Then one collected
    // failure is rethrown as itself, several as one AggregateException in the order they failed, and
    // the failures are forgotten.
    vt::Task<> WhenIdleAsync();

private:
    struct State;
    static vt::Task<> WhenIdleCoreAsync(std::shared_ptr<State> state);

    // Shared with the continuations, which may outlive the tracker.
    std::shared_ptr<State> m_state;
};

} // namespace Vantrel::Application
