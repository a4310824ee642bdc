#pragma once

// The process's worker threads and the small blocking primitives the hosts build on.

#include "vt/exception.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace vt {

class TimeSpan;

// A fixed set of workers (at least four, else one per hardware thread) started on first use. A work
// item that throws ends the process, as an unhandled exception on a .NET pool thread does: the task
// machinery never lets one escape, so an escape is a bug worth stopping for.
class ThreadPool final {
public:
    ThreadPool() = delete;

    static void QueueUserWorkItem(std::function<void()> work);
    // True on the pool's own workers.
    static bool IsThreadPoolThread() noexcept;
    static int32_t ThreadCount();
};

class ManualResetEvent {
public:
    explicit ManualResetEvent(bool initialState = false) : m_set(initialState) {}
    ManualResetEvent(const ManualResetEvent&) = delete;
    ManualResetEvent& operator=(const ManualResetEvent&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;
    void Wait();
    // False when the time ran out first; TimeSpan::InfiniteTimeSpan() waits forever.
    bool Wait(std::chrono::milliseconds timeout);
    bool Wait(const TimeSpan& timeout);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_set;
};

namespace detail {
[[noreturn]] void ThrowAddingCompleted();
[[noreturn]] void ThrowTakeFromCompleted();
} // namespace detail

// A FIFO that consumers block on until an item arrives or adding is declared complete.
template <class T> class BlockingQueue {
public:
    BlockingQueue() = default;
    BlockingQueue(const BlockingQueue&) = delete;
    BlockingQueue& operator=(const BlockingQueue&) = delete;

    // After CompleteAdding this throws InvalidOperationException; TryAdd answers false instead.
    void Add(T item) {
        if (!TryAdd(std::move(item))) detail::ThrowAddingCompleted();
    }
    bool TryAdd(T item) {
        // Notified under the lock: a consumer may destroy the queue as soon as it has the last item.
        std::scoped_lock lock(m_mutex);
        if (m_addingCompleted) return false;
        m_items.push_back(std::move(item));
        m_changed.notify_one();
        return true;
    }
    void CompleteAdding() {
        std::scoped_lock lock(m_mutex);
        m_addingCompleted = true;
        m_changed.notify_all();
    }
    bool IsAddingCompleted() const {
        std::scoped_lock lock(m_mutex);
        return m_addingCompleted;
    }
    // Completed for adding and drained.
    bool IsCompleted() const {
        std::scoped_lock lock(m_mutex);
        return m_addingCompleted && m_items.empty();
    }
    size_t Count() const {
        std::scoped_lock lock(m_mutex);
        return m_items.size();
    }

    // Blocks for the next item; a drained, completed queue throws InvalidOperationException.
    T Take() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_items.empty() || m_addingCompleted; });
        if (m_items.empty()) detail::ThrowTakeFromCompleted();
        return PopLocked();
    }
    // Waits at most the timeout; empty when none arrived or the queue is completed and drained.
    std::optional<T> TryTake(std::chrono::milliseconds timeout = std::chrono::milliseconds(0)) {
        std::unique_lock lock(m_mutex);
        if (!m_changed.wait_for(lock, timeout, [this] { return !m_items.empty() || m_addingCompleted; }))
            return std::nullopt;
        if (m_items.empty()) return std::nullopt;
        return PopLocked();
    }

private:
    T PopLocked() {
        T item = std::move(m_items.front());
        m_items.pop_front();
        return item;
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<T> m_items;
    bool m_addingCompleted = false;
};

// A FIFO shared between threads without blocking; order is kept per producer.
template <class T> class ConcurrentQueue {
public:
    void Enqueue(T item) {
        std::scoped_lock lock(m_mutex);
        m_items.push_back(std::move(item));
    }
    std::optional<T> TryDequeue() {
        std::scoped_lock lock(m_mutex);
        if (m_items.empty()) return std::nullopt;
        T item = std::move(m_items.front());
        m_items.pop_front();
        return item;
    }
    bool IsEmpty() const {
        std::scoped_lock lock(m_mutex);
        return m_items.empty();
    }
    size_t Count() const {
        std::scoped_lock lock(m_mutex);
        return m_items.size();
    }

private:
    mutable std::mutex m_mutex;
    std::deque<T> m_items;
};

} // namespace vt
