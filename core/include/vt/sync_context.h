#pragma once

// Where continuations go. A thread that owns a queue (the frame thread, a host thread) installs its
// context; awaits started on that thread come back to it through Post.

#include <functional>

namespace vt {

class SynchronizationContext {
public:
    SynchronizationContext() = default;
    virtual ~SynchronizationContext();
    SynchronizationContext(const SynchronizationContext&) = delete;
    SynchronizationContext& operator=(const SynchronizationContext&) = delete;

    // Queues the callback to run later; this base class hands it to the thread pool.
    virtual void Post(std::function<void()> callback);
    // Runs the callback and returns once it has run; this base class runs it on the calling thread.
    virtual void Send(std::function<void()> callback);

    // The calling thread's context, or null when it has none (pool threads, plain threads).
    static SynchronizationContext* Current() noexcept;
    static void SetSynchronizationContext(SynchronizationContext* context) noexcept;
};

// Installs a context on the calling thread for one scope and puts the previous one back at its end.
class SynchronizationContextScope {
public:
    explicit SynchronizationContextScope(SynchronizationContext* context) noexcept
        : m_previous(SynchronizationContext::Current()) {
        SynchronizationContext::SetSynchronizationContext(context);
    }
    ~SynchronizationContextScope() { SynchronizationContext::SetSynchronizationContext(m_previous); }
    SynchronizationContextScope(const SynchronizationContextScope&) = delete;
    SynchronizationContextScope& operator=(const SynchronizationContextScope&) = delete;

private:
    SynchronizationContext* m_previous;
};

} // namespace vt
