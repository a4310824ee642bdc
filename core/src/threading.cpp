#include "vt/sync_context.h"
#include "vt/thread_pool.h"
#include "vt/thread_pool_size.h"
#include "vt/timespan.h"

#include <fmt/core.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vt {

namespace {

thread_local SynchronizationContext* t_currentContext = nullptr;
thread_local bool t_isPoolThread = false;

// Work goes to the worker that went to sleep last. A worker that has just finished an item has its
// caches warm and its allocator's per-thread cache stocked with the sizes it frees; waking workers in
// turn instead spread a quiet program's few items over every worker, each of which then keeps a cache
// of freed blocks of its own, and the memory held that way grew for as long as the program ran.
constexpr unsigned FewestWorkers = 4;

// What LimitThreadPoolWorkers allowed, and whether the pool has started (after which the limit is fixed).
std::mutex& LimitGate() {
    static std::mutex gate;
    return gate;
}
unsigned g_mostWorkers = 0;
bool g_started = false;

unsigned WorkerCount() {
    std::scoped_lock lock(LimitGate());
    g_started = true;
    unsigned count = std::max(1u, std::thread::hardware_concurrency());
    if (g_mostWorkers != 0) count = std::min(count, g_mostWorkers);
    return std::max(FewestWorkers, count);
}

class Pool {
public:
    Pool() {
        const auto count = WorkerCount();
        m_sleepers.reserve(count);
        for (unsigned i = 0; i < count; ++i)
            m_sleepers.push_back(std::make_unique<Sleeper>());
        m_idle.reserve(count);
        m_workers.reserve(count);
        for (unsigned i = 0; i < count; ++i)
            m_workers.emplace_back([this, i] { Work(*m_sleepers[i]); });
    }

    void Queue(std::function<void()> work) {
        Sleeper* wake;
        {
            std::scoped_lock lock(m_mutex);
            m_items.push_back(std::move(work));
            wake = WakeOneLocked();
        }
        if (wake) wake->Woken.notify_one();
    }

    int32_t Count() const { return static_cast<int32_t>(m_workers.size()); }

private:
    struct Sleeper {
        std::condition_variable Woken;
        bool Called = false;
    };

    void Work(Sleeper& me) {
        t_isPoolThread = true;
        for (;;) {
            std::function<void()> item;
            Sleeper* wake;
            {
                std::unique_lock lock(m_mutex);
                while (m_items.empty()) {
                    me.Called = false;
                    m_idle.push_back(&me);
                    me.Woken.wait(lock, [&me] { return me.Called; });
                    m_wakePending = false;
                }
                item = std::move(m_items.front());
                m_items.pop_front();
                wake = m_items.empty() ? nullptr : WakeOneLocked();
            }
            if (wake) wake->Woken.notify_one();
            try {
                item();
            } catch (...) {
                auto error = Exception::FromCurrent();
                fmt::print(stderr, "Unhandled exception on a thread-pool thread: {}: {}\n",
                           TypeFullNameOf(error), MessageOf(error));
                std::terminate();
            }
        }
    }

    // Busy workers come back for more by themselves, so only sleeping ones are woken, one at a time and
    // the latest to sleep first: a woken worker that finds more work wakes the next. A wake-up per item
    // would cost a system call per item.
    Sleeper* WakeOneLocked() {
        if (m_idle.empty() || m_wakePending) return nullptr;
        m_wakePending = true;
        Sleeper* latest = m_idle.back();
        m_idle.pop_back();
        latest->Called = true;
        return latest;
    }

    std::mutex m_mutex;
    std::deque<std::function<void()>> m_items;
    // One per worker, never moved: a worker waits on its own, and the pool outlives every worker.
    std::vector<std::unique_ptr<Sleeper>> m_sleepers;
    // The workers asleep, the latest to sleep last.
    std::vector<Sleeper*> m_idle;
    bool m_wakePending = false;
    std::vector<std::thread> m_workers;
};

// Never destroyed: workers may still be running items while static objects are torn down at exit,
// so the pool and its queue must outlive every one of them.
Pool& ThePool() {
    static Pool* pool = new Pool();
    return *pool;
}

} // namespace

SynchronizationContext::~SynchronizationContext() = default;

void SynchronizationContext::Post(std::function<void()> callback) {
    ThreadPool::QueueUserWorkItem(std::move(callback));
}

void SynchronizationContext::Send(std::function<void()> callback) {
    callback();
}

SynchronizationContext* SynchronizationContext::Current() noexcept {
    return t_currentContext;
}

void SynchronizationContext::SetSynchronizationContext(SynchronizationContext* context) noexcept {
    t_currentContext = context;
}

void ThreadPool::QueueUserWorkItem(std::function<void()> work) {
    ArgumentException::ThrowIfNull(work, "work");
    ThePool().Queue(std::move(work));
}

bool ThreadPool::IsThreadPoolThread() noexcept {
    return t_isPoolThread;
}

int32_t ThreadPool::ThreadCount() {
    return ThePool().Count();
}

bool LimitThreadPoolWorkers(int32_t most) {
    if (most <= 0) throw ArgumentOutOfRangeException("most", std::to_string(most), "At least one worker is needed.");
    std::scoped_lock lock(LimitGate());
    if (g_started) return false;
    g_mostWorkers = static_cast<unsigned>(most);
    return true;
}

void ManualResetEvent::Set() {
    // Notified under the lock: a waiter may destroy the event as soon as it sees it set.
    std::scoped_lock lock(m_mutex);
    m_set = true;
    m_changed.notify_all();
}

void ManualResetEvent::Reset() {
    std::scoped_lock lock(m_mutex);
    m_set = false;
}

bool ManualResetEvent::IsSet() const {
    std::scoped_lock lock(m_mutex);
    return m_set;
}

void ManualResetEvent::Wait() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_set; });
}

bool ManualResetEvent::Wait(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this] { return m_set; });
}

bool ManualResetEvent::Wait(const TimeSpan& timeout) {
    if (timeout == TimeSpan::InfiniteTimeSpan()) {
        Wait();
        return true;
    }
    if (timeout < TimeSpan::Zero())
        throw ArgumentOutOfRangeException("timeout", "The timeout must be non-negative or infinite (-1 ms).");
    return Wait(std::chrono::milliseconds(timeout.Ticks() / TimeSpan::TicksPerMillisecond));
}

namespace detail {

void ThrowAddingCompleted() {
    throw InvalidOperationException("The collection has been marked as complete with regards to additions.");
}

void ThrowTakeFromCompleted() {
    throw InvalidOperationException(
        "The collection argument is empty and has been marked as complete with regards to additions.");
}

} // namespace detail

} // namespace vt
