#include "vt/clock.h"
#include "vt/exception.h"
#include "vt/thread_pool.h"
#include "vt/timezone.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace vt {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int64_t MaxTimerMilliseconds = 4294967294;

std::chrono::nanoseconds ToDuration(TimeSpan value) {
    return std::chrono::nanoseconds(value.Ticks() * 100);
}

bool IsInfinite(TimeSpan value) {
    return value == TimeSpan::InfiniteTimeSpan();
}

// One armed system timer. The callback is fixed at creation; the rest is guarded by the mutex.
struct SystemTimerEntry {
    std::function<void()> callback;
    std::mutex mutex;
    std::condition_variable idle;
    uint64_t generation = 0;
    bool disposed = false;
    int running = 0;
};

thread_local const SystemTimerEntry* t_runningTimer = nullptr;

// The one thread that watches every system timer's due time and hands due callbacks to the pool.
class TimerThread {
public:
    TimerThread() : m_thread([this] { Run(); }) { m_thread.detach(); }

    void Schedule(std::shared_ptr<SystemTimerEntry> entry, uint64_t generation, SteadyClock::time_point dueAt,
                  SteadyClock::duration period) {
        bool wake;
        {
            std::scoped_lock lock(m_mutex);
            // One place in the queue per timer: a change replaces the time it was due at.
            RemoveLocked(entry.get());
            SystemTimerEntry* key = entry.get();
            auto it = m_queue.emplace(dueAt, Scheduled{std::move(entry), generation, period});
            m_positions.emplace(key, it);
            // The thread is woken only when it would otherwise sleep past the new due time; one that
            // wakes early for a timer since removed just looks again.
            wake = dueAt < m_wakeAt;
        }
        if (wake) m_changed.notify_one();
    }

    // Takes the timer out of the queue (it was disposed or stopped), so the queue holds only timers
    // that can still fire and does not grow with timers made and dropped before they fall due.
    void Unschedule(const SystemTimerEntry* entry) {
        std::scoped_lock lock(m_mutex);
        RemoveLocked(entry);
    }

    size_t Count() {
        std::scoped_lock lock(m_mutex);
        return m_queue.size();
    }

private:
    struct Scheduled {
        std::shared_ptr<SystemTimerEntry> entry;
        uint64_t generation;
        SteadyClock::duration period; // zero: once
    };

    void Run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_queue.empty()) {
                m_wakeAt = SteadyClock::time_point::max();
                m_changed.wait(lock);
                continue;
            }
            auto first = m_queue.begin();
            if (first->first > SteadyClock::now()) {
                m_wakeAt = first->first;
                m_changed.wait_until(lock, m_wakeAt);
                continue;
            }
            m_wakeAt = SteadyClock::time_point::min();
            auto dueAt = first->first;
            auto item = std::move(first->second);
            m_positions.erase(item.entry.get());
            m_queue.erase(first);
            lock.unlock();
            Fire(item, dueAt);
            lock.lock();
        }
    }

    void Fire(const Scheduled& item, SteadyClock::time_point dueAt) {
        {
            std::scoped_lock lock(item.entry->mutex);
            if (item.entry->disposed || item.entry->generation != item.generation) return;
        }
        if (item.period > SteadyClock::duration::zero())
            Schedule(item.entry, item.generation, dueAt + item.period, item.period);
        ThreadPool::QueueUserWorkItem([entry = item.entry, generation = item.generation] {
            {
                std::scoped_lock lock(entry->mutex);
                if (entry->disposed || entry->generation != generation) return;
                ++entry->running;
            }
            struct Finish {
                SystemTimerEntry& entry;
                const SystemTimerEntry* previous = t_runningTimer;
                ~Finish() {
                    t_runningTimer = previous;
                    std::scoped_lock lock(entry.mutex);
                    --entry.running;
                    entry.idle.notify_all();
                }
            } finish{*entry};
            t_runningTimer = entry.get();
            entry->callback();
        });
    }

    void RemoveLocked(const SystemTimerEntry* entry) {
        auto found = m_positions.find(entry);
        if (found == m_positions.end()) return;
        m_queue.erase(found->second);
        m_positions.erase(found);
    }

    using Queue = std::multimap<SteadyClock::time_point, Scheduled>;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    Queue m_queue;
    // When the thread will look at the queue next: max while it waits for any timer, min while it is
    // firing (it looks again before it sleeps).
    SteadyClock::time_point m_wakeAt = SteadyClock::time_point::max();
    std::unordered_map<const SystemTimerEntry*, Queue::iterator> m_positions;
    std::thread m_thread;
};

// Never destroyed, like the pool: timers may fire while static objects are torn down at exit.
TimerThread& TheTimerThread() {
    static TimerThread* thread = new TimerThread();
    return *thread;
}

class SystemTimer final : public ITimer {
public:
    SystemTimer(std::function<void()> callback, TimeSpan dueTime, TimeSpan period)
        : m_entry(std::make_shared<SystemTimerEntry>()) {
        m_entry->callback = std::move(callback);
        Change(dueTime, period);
    }
    ~SystemTimer() override { Dispose(); }

    bool Change(TimeSpan dueTime, TimeSpan period) override {
        detail::ValidateTimerTime(dueTime, "dueTime");
        detail::ValidateTimerTime(period, "period");
        uint64_t generation;
        {
            std::scoped_lock lock(m_entry->mutex);
            if (m_entry->disposed) return false;
            generation = ++m_entry->generation;
        }
        if (IsInfinite(dueTime)) {
            TheTimerThread().Unschedule(m_entry.get());
            return true;
        }
        auto repeat = IsInfinite(period) ? SteadyClock::duration::zero() : ToDuration(period);
        TheTimerThread().Schedule(m_entry, generation, SteadyClock::now() + ToDuration(dueTime), repeat);
        return true;
    }

    void Dispose() override {
        TheTimerThread().Unschedule(m_entry.get());
        std::unique_lock lock(m_entry->mutex);
        m_entry->disposed = true;
        ++m_entry->generation;
        // A callback that disposes its own timer must not wait for itself.
        if (t_runningTimer == m_entry.get()) return;
        m_entry->idle.wait(lock, [this] { return m_entry->running == 0; });
    }

private:
    std::shared_ptr<SystemTimerEntry> m_entry;
};

class SystemTimeProvider final : public TimeProvider {};

} // namespace

namespace detail {

void ValidateTimerTime(TimeSpan value, const char* paramName) {
    if (IsInfinite(value)) return;
    if (value < TimeSpan::Zero())
        throw ArgumentOutOfRangeException(
            paramName, "Number must be either non-negative and less than or equal to Int32.MaxValue or -1.");
    if (value.Ticks() / TimeSpan::TicksPerMillisecond > MaxTimerMilliseconds)
        throw ArgumentOutOfRangeException(paramName, "Time-out interval must be less than 2^32-2.");
}

size_t ScheduledSystemTimerCount() {
    return TheTimerThread().Count();
}

} // namespace detail

TimeProvider::~TimeProvider() = default;

const TimeProvider& TimeProvider::System() {
    // Never destroyed: work still running on the pool's threads while the program exits asks it for
    // the time after the statics are gone.
    static const SystemTimeProvider* const provider = new SystemTimeProvider();
    return *provider;
}

DateTimeOffset TimeProvider::GetUtcNow() const {
    return DateTimeOffset::UtcNow();
}

std::shared_ptr<const TimeZoneInfo> TimeProvider::LocalTimeZone() const {
    return TimeZoneInfo::LocalShared();
}

DateTimeOffset TimeProvider::GetLocalNow() const {
    auto utcNow = GetUtcNow();
    auto zone = LocalTimeZone();
    return utcNow.ToOffset(zone->GetUtcOffset(utcNow));
}

int64_t TimeProvider::GetTimestamp() const {
    return Stopwatch::GetTimestamp();
}

int64_t TimeProvider::TimestampFrequency() const {
    return Stopwatch::Frequency;
}

TimeSpan TimeProvider::GetElapsedTime(int64_t startingTimestamp) const {
    return GetElapsedTime(startingTimestamp, GetTimestamp());
}

TimeSpan TimeProvider::GetElapsedTime(int64_t startingTimestamp, int64_t endingTimestamp) const {
    const auto ticksPerUnit = static_cast<double>(TimeSpan::TicksPerSecond) / TimestampFrequency();
    return TimeSpan(
        static_cast<int64_t>(static_cast<double>(endingTimestamp - startingTimestamp) * ticksPerUnit));
}

std::unique_ptr<ITimer> TimeProvider::CreateTimer(std::function<void()> callback, TimeSpan dueTime,
                                                  TimeSpan period) const {
    ArgumentException::ThrowIfNull(callback, "callback");
    return std::make_unique<SystemTimer>(std::move(callback), dueTime, period);
}

Stopwatch Stopwatch::StartNew() {
    Stopwatch watch;
    watch.Start();
    return watch;
}

int64_t Stopwatch::GetTimestamp() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch())
        .count();
}

TimeSpan Stopwatch::GetElapsedTime(int64_t startingTimestamp) {
    return GetElapsedTime(startingTimestamp, GetTimestamp());
}

TimeSpan Stopwatch::GetElapsedTime(int64_t startingTimestamp, int64_t endingTimestamp) {
    return TimeSpan((endingTimestamp - startingTimestamp) / 100);
}

void Stopwatch::Start() {
    if (m_running) return;
    m_startedAt = GetTimestamp();
    m_running = true;
}

void Stopwatch::Stop() {
    if (!m_running) return;
    m_accumulated += GetTimestamp() - m_startedAt;
    m_running = false;
}

void Stopwatch::Reset() {
    m_accumulated = 0;
    m_running = false;
}

void Stopwatch::Restart() {
    m_accumulated = 0;
    m_startedAt = GetTimestamp();
    m_running = true;
}

int64_t Stopwatch::ElapsedTicks() const {
    return m_accumulated + (m_running ? GetTimestamp() - m_startedAt : 0);
}

TimeSpan Stopwatch::Elapsed() const {
    return TimeSpan(ElapsedTicks() / 100);
}

int64_t Stopwatch::ElapsedMilliseconds() const {
    return ElapsedTicks() / 1'000'000;
}

} // namespace vt
