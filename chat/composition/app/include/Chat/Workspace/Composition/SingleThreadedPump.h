#pragma once

// Runs an asynchronous function to completion on the calling thread. While it runs, the calling
// thread's synchronization context is a queue that the pump drains in order, so every continuation
// that the function posts back runs on the calling thread; once the function's task has completed,
// a late continuation goes to the context that was current before (or to the thread pool) instead of
// the finished queue. The previous context is current again when Run returns, however it ends. The
// chat app is built through it inside the hosted module's constructor, on the thread that renders.

#include "Toolkit/Core/HostThread.h"

#include "vt/exception.h"
#include "vt/task.h"

#include <functional>

namespace Vantrel::Chat::Composition {

class SingleThreadedPump final {
public:
    SingleThreadedPump() = delete;

    // Its Send is refused with "Send would block the only thread that could run it."
    using PumpContext = HostThread::PumpContext;

    // A null function: ArgumentNullException ("function"). Returns the task's result or rethrows its
    // own fault after the queue has been drained.
    template <class T> static T Run(const std::function<vt::Task<T>()>& function) {
        if (!function) throw vt::ArgumentNullException("function");
        return HostThread::Pump<T>(function);
    }
};

} // namespace Vantrel::Chat::Composition
