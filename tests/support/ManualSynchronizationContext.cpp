/*
 * Queues posted callbacks behind a mutex until a test drains them with RunOne or RunAll. Send
 * bypasses the queue, so its callback runs ahead of anything already waiting and isn't counted as
 * a post.
 */
#include "ManualSynchronizationContext.h"

namespace vt::testing {

void ManualSynchronizationContext::Post(std::function<void()> callback) {
    std::scoped_lock lock(m_mutex);
    m_queue.push_back(std::move(callback));
    ++m_posts;
}

void ManualSynchronizationContext::Send(std::function<void()> callback) {
    SynchronizationContextScope scope(this);
    callback();
}

bool ManualSynchronizationContext::RunOne() {
    std::function<void()> next;
    {
        std::scoped_lock lock(m_mutex);
        if (m_queue.empty()) return false;
        next = std::move(m_queue.front());
        // The callback leaves the queue and the lock is released before it runs, so it can Post
        // here again without deadlocking.
        m_queue.pop_front();
    }
    SynchronizationContextScope scope(this);
    next();
    return true;
}

size_t ManualSynchronizationContext::RunAll() {
    size_t count = 0;
    while (RunOne())
        ++count;
    return count;
}

size_t ManualSynchronizationContext::PendingCount() const {
    std::scoped_lock lock(m_mutex);
    return m_queue.size();
}

size_t ManualSynchronizationContext::PostCount() const {
    std::scoped_lock lock(m_mutex);
    return m_posts;
}

} // namespace vt::testing
