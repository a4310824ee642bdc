#include "Toolkit/Core/HostThread.h"

#include "vt/exception.h"

#include <mutex>
#include <vector>

namespace Vantrel {

namespace {

// Continuations captured during a start-up hold the pump's address and may resume long after Run
// returned; the pumps therefore stay alive for the life of the process (one per Run, a few bytes).
void Retire(std::shared_ptr<HostThread::PumpContext> pump) {
    static std::mutex gate;
    static std::vector<std::shared_ptr<HostThread::PumpContext>> retired;
    std::scoped_lock lock(gate);
    retired.push_back(std::move(pump));
}

} // namespace

void HostThread::PumpContext::Post(std::function<void()> callback) {
    if (!callback) throw vt::ArgumentNullException("callback");
    if (m_queue.TryAdd(callback)) return;
    if (m_previous) {
        m_previous->Post(std::move(callback));
        return;
    }
    vt::ThreadPool::QueueUserWorkItem(std::move(callback));
}

void HostThread::PumpContext::Send(std::function<void()>) {
    throw vt::NotSupportedException("Send would block the only thread that could run it.");
}

void HostThread::PumpContext::Complete() {
    m_queue.CompleteAdding();
}

void HostThread::PumpContext::Drain() {
    // TryTake wakes for an item or for completion; a completed, drained queue ends the pump.
    while (!m_queue.IsCompleted()) {
        if (auto item = m_queue.TryTake(std::chrono::hours(24))) (*item)();
    }
}

void HostThread::CheckRun(bool hasStartup) {
    if (!hasStartup) throw vt::ArgumentNullException("startup");
    if (vt::ThreadPool::IsThreadPoolThread())
        throw vt::InvalidOperationException(
            "HostThread.Run was called on a thread-pool thread. The thread that runs a host's startup owns "
            "its "
            "frame dispatcher, and a pool thread can be handed a later continuation that then writes the "
            "tree "
            "inline. Call it from Program's main thread, or use HostThread.RunOnDedicatedThread from a test "
            "(AB#3246).");
}

std::shared_ptr<HostThread::PumpContext> HostThread::BeginPump() {
    auto pump = std::make_shared<PumpContext>(vt::SynchronizationContext::Current());
    Retire(pump);
    vt::SynchronizationContext::SetSynchronizationContext(pump.get());
    return pump;
}

void HostThread::EndRun(PumpContext& pump) {
    pump.Complete();
    vt::SynchronizationContext::SetSynchronizationContext(pump.Previous());
}

vt::Task<> HostThread::CompleteWhenDone(vt::Task<> task, std::shared_ptr<PumpContext> pump) {
    try {
        co_await task.ConfigureAwait(false);
    } catch (...) {
        // The outcome is read by Run; here only the end of the start-up matters.
    }
    pump->Complete();
}

} // namespace Vantrel
