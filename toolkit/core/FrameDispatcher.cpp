/*
 * Queues callbacks from other threads and runs them when Drain is called; the thread that
 * constructed the dispatcher counts as its owner. Post returns once the work is queued, while Send
 * blocks until its callback has run. Both then wake a parked loop through the flag that Park sets.
 * FrameSwitchAwaitable posts a continuation through the same queue, and the registration puts one
 * dispatcher into the services.
 */
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/environment.h"
#include "vt/exception.h"

namespace Vantrel {

FrameDispatcher::FrameDispatcher() : m_ownerThreadId(vt::Environment::CurrentManagedThreadId()) {}

bool FrameDispatcher::IsOwnerThread() const {
    return vt::Environment::CurrentManagedThreadId() == m_ownerThreadId;
}

void FrameDispatcher::Post(std::function<void()> callback) {
    if (!callback) throw vt::ArgumentNullException("callback");
    m_queue.Enqueue(std::move(callback));
    // The item must be queued before the flag is read. The other way round, Park could set the
    // flag and count zero in between, and the thread would sleep with work waiting.
    WakeIfParked();
}

bool FrameDispatcher::Park() {
    m_parked.store(true);
    // Checked after parking: a Post that this count misses sees the flag and wakes the thread.
    if (m_queue.Count() == 0) return true;
    m_parked.store(false);
    return false;
}

void FrameDispatcher::WakeIfParked() {
    if (!m_parked.load()) return;
    if (auto* wakeUp = m_wakeUp.load()) wakeUp();
}

void FrameDispatcher::Send(std::function<void()> callback) {
    if (!callback) throw vt::ArgumentNullException("callback");
    // Queueing from the owner thread would block it on an item that its own Drain has to run.
    if (IsOwnerThread()) {
        callback();
        return;
    }
    // The waiter's stack outlives the wrapper: it does not return before the event is set.
    vt::ManualResetEvent done;
    std::exception_ptr fault;
    m_queue.Enqueue([&callback, &done, &fault] {
        try {
            callback();
        } catch (...) {
            // Caught inside the item, so the fault is rethrown to the caller of Send and does not
            // reach Drain's onError.
            fault = std::current_exception();
        }
        done.Set();
    });
    WakeIfParked();
    done.Wait();
    if (fault) std::rethrow_exception(fault);
}

int32_t FrameDispatcher::Drain(const ErrorHandler& onError) {
    // Counted once, so work posted by the items themselves waits for the next frame.
    const size_t count = m_queue.Count();
    int32_t ran = 0;
    for (size_t i = 0; i < count; ++i) {
        auto item = m_queue.TryDequeue();
        if (!item) break;
        // Counted before the call, so an item that throws is part of the result too.
        ++ran;
        try {
            (*item)();
        } catch (...) {
            // A throwing item does not keep the ones after it from running.
            if (onError) onError(std::current_exception());
        }
    }
    return ran;
}

std::shared_ptr<FrameDispatcher>
FrameDispatcherRegistration::AddFrameDispatcher(vt::ServiceCollection& services) {
    if (services.Contains<FrameDispatcher>())
        throw vt::InvalidOperationException("A FrameDispatcher is already registered. A scene drains exactly "
                                            "one; register it once, in the host.");
    if (vt::ThreadPool::IsThreadPoolThread())
        throw vt::InvalidOperationException(
            "AddFrameDispatcher was called on a thread-pool thread. The thread that registers the scene's "
            "dispatcher owns it, and a pool thread can be handed a later continuation that then writes the "
            "tree "
            "inline mid-frame. Register it on the thread that renders \u2014 inside VantrelHost.Run(async () "
            "=> "
            "\u2026) \u2014 or, from a test, inside HostThread.RunOnDedicatedThread (AB#3246).");
    auto dispatcher = std::make_shared<FrameDispatcher>();
    services.AddSingleton<FrameDispatcher>(dispatcher);
    return dispatcher;
}

bool FrameSwitchAwaitable::IsCompleted() const {
    // With no dispatcher there is no thread to switch to, and on the owner thread the switch is
    // already done.
    return !m_dispatcher || m_dispatcher->IsOwnerThread();
}

void FrameSwitchAwaitable::OnCompleted(std::function<void()> continuation) const {
    if (!continuation) throw vt::ArgumentNullException("continuation");
    if (!m_dispatcher) {
        continuation();
        return;
    }
    m_dispatcher->Post(std::move(continuation));
}

} // namespace Vantrel
