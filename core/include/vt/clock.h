#pragma once

// Testable time: "now", the local zone, monotonic timestamps and timers all come from a TimeProvider,
// so tests can swap in a fake one and move time by hand.

#include "vt/datetime.h"
#include "vt/timespan.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace vt {

class TimeZoneInfo;

// A timer made by a provider.
class ITimer {
public:
    virtual ~ITimer() = default;
    // Re-arms the timer: the callback runs after dueTime, then every period (InfiniteTimeSpan() or zero
    // for once). A dueTime of InfiniteTimeSpan() stops it. False once disposed.
    virtual bool Change(TimeSpan dueTime, TimeSpan period) = 0;
    // Stops the timer; a callback running on another thread is waited for.
    virtual void Dispose() = 0;
};

class TimeProvider {
public:
    // The name a service container knows the clock by.
    static constexpr std::string_view FullName = "System.TimeProvider";

    TimeProvider() = default;
    virtual ~TimeProvider();
    TimeProvider(const TimeProvider&) = delete;
    TimeProvider& operator=(const TimeProvider&) = delete;

    // The machine's clock, zone and timers.
    static const TimeProvider& System();

    virtual DateTimeOffset GetUtcNow() const;
    virtual std::shared_ptr<const TimeZoneInfo> LocalTimeZone() const;
    // GetUtcNow() seen in LocalTimeZone().
    DateTimeOffset GetLocalNow() const;
    virtual int64_t GetTimestamp() const;
    // Timestamp units per second.
    virtual int64_t TimestampFrequency() const;
    TimeSpan GetElapsedTime(int64_t startingTimestamp) const;
    TimeSpan GetElapsedTime(int64_t startingTimestamp, int64_t endingTimestamp) const;

    // The system's timers run their callback on the thread pool. dueTime and period must be
    // InfiniteTimeSpan() or between zero and 4294967294 ms (ArgumentOutOfRangeException otherwise).
    virtual std::unique_ptr<ITimer> CreateTimer(std::function<void()> callback, TimeSpan dueTime,
                                                TimeSpan period) const;
};

// Measures elapsed time on a steady clock.
class Stopwatch {
public:
    // Timestamp units per second (nanoseconds).
    static constexpr int64_t Frequency = 1'000'000'000;
    static constexpr bool IsHighResolution = true;

    Stopwatch() = default;
    static Stopwatch StartNew();
    static int64_t GetTimestamp();
    static TimeSpan GetElapsedTime(int64_t startingTimestamp);
    static TimeSpan GetElapsedTime(int64_t startingTimestamp, int64_t endingTimestamp);

    void Start();
    void Stop();
    void Reset();
    void Restart();
    bool IsRunning() const { return m_running; }
    TimeSpan Elapsed() const;
    int64_t ElapsedMilliseconds() const;
    // In timestamp units.
    int64_t ElapsedTicks() const;

private:
    int64_t m_accumulated = 0;
    int64_t m_startedAt = 0;
    bool m_running = false;
};

namespace detail {
// Checks a timer's due time or period and names the parameter in the error.
void ValidateTimerTime(TimeSpan value, const char* paramName);
// How many system timers are waiting to fall due (for tests and benchmarks).
size_t ScheduledSystemTimerCount();
} // namespace detail

} // namespace vt
