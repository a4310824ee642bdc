#pragma once

#include "vt/sync_context.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace vt::testing {

// A context that only queues: posted work runs when the test calls RunAll, on the test's thread,
// with this context installed as the current one (as a dispatcher's thread would have it).
class ManualSynchronizationContext : public SynchronizationContext {
public:
    void Post(std::function<void()> callback) override;
    // Runs the callback at once on the calling thread, with this context installed.
    void Send(std::function<void()> callback) override;

    // Runs queued work, including work queued meanwhile, until the queue is empty; returns how many ran.
    size_t RunAll();
    // Runs at most one queued item; false when there was none.
    bool RunOne();
    size_t PendingCount() const;
    // How many posts arrived in all.
    size_t PostCount() const;

private:
    mutable std::mutex m_mutex;
    std::deque<std::function<void()>> m_queue;
    size_t m_posts = 0;
};

} // namespace vt::testing
