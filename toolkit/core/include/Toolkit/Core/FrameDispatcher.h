#pragma once

// The frame thread's work queue. Work that finishes on other threads comes back to the element tree
// through it: the scene drains it once at the start of every frame, and only the work queued before
// the drain began runs in that frame.

#include "vt/disposable.h"
#include "vt/services.h"
#include "vt/sync_context.h"
#include "vt/thread_pool.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string_view>

namespace Vantrel {

class FrameDispatcher final : public vt::SynchronizationContext {
public:
    static constexpr std::string_view FullName = "Vantrel.FrameDispatcher";
    using ErrorHandler = std::function<void(std::exception_ptr)>;

    // Owned by the calling thread: the one that renders.
    FrameDispatcher();

    // Queues the callback for the next drain; never blocks and never runs it inline.
    void Post(std::function<void()> callback) override;
    // Runs the callback on the frame thread and returns once it has run, raising its fault here. On
    // the owner thread it runs inline; elsewhere it waits, without a time limit, for the next drain.
    void Send(std::function<void()> callback) override;
    // Runs the items queued before this call; a fault goes to onError (or is dropped without one)
    // and the next item runs. Returns how many items ran. Owner thread only.
    int32_t Drain(const ErrorHandler& onError = {});

    // The frame thread sleeps while nothing moves. Before it waits it parks the dispatcher: Park
    // returns false when work is already queued (do not wait), and while parked, each Post calls the
    // wake-up (on the posting thread) so the wait ends. Unpark when the wait is over. The wake-up is
    // set once, before the first Park, and must be callable from any thread.
    void SetWakeUp(void (*wakeUp)()) { m_wakeUp.store(wakeUp); }
    bool Park();
    void Unpark() { m_parked.store(false); }

    int32_t OwnerThreadId() const { return m_ownerThreadId; }
    bool IsOwnerThread() const;
    size_t PendingCount() const { return m_queue.Count(); }

private:
    void WakeIfParked();

    vt::ConcurrentQueue<std::function<void()>> m_queue;
    int32_t m_ownerThreadId;
    std::atomic<void (*)()> m_wakeUp{nullptr};
    std::atomic<bool> m_parked{false};
};

// services.AddFrameDispatcher(): the one dispatcher of an app, registered on the thread that renders.
class FrameDispatcherRegistration final {
public:
    FrameDispatcherRegistration() = delete;
    static std::shared_ptr<FrameDispatcher> AddFrameDispatcher(vt::ServiceCollection& services);
};

} // namespace Vantrel
