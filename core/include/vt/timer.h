#pragma once

// A callback after a due time, then optionally every period, on the thread pool (or on the given
// provider's timers, which is how tests drive it without waiting).

#include "vt/clock.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace vt {

struct Timeout {
    static constexpr int32_t Infinite = -1;
    static constexpr TimeSpan InfiniteTimeSpan() { return TimeSpan::InfiniteTimeSpan(); }
};

class Timer {
public:
    // dueTime and period: InfiniteTimeSpan() (never) or 0..4294967294 ms; a period of zero or infinite
    // fires once. Anything else throws ArgumentOutOfRangeException.
    Timer(std::function<void()> callback, TimeSpan dueTime, TimeSpan period,
          const TimeProvider& provider = TimeProvider::System());
    // The same in milliseconds, with Timeout::Infinite.
    Timer(std::function<void()> callback, int64_t dueTimeMilliseconds, int64_t periodMilliseconds,
          const TimeProvider& provider = TimeProvider::System());
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    // Disposes: the destructor waits for a callback running on another thread, so the callback never
    // outlives what it refers to.
    ~Timer();

    // Restarts the timer; after Dispose throws ObjectDisposedException.
    bool Change(TimeSpan dueTime, TimeSpan period);
    bool Change(int64_t dueTimeMilliseconds, int64_t periodMilliseconds);
    // Stops the timer and waits for a callback running on another thread; idempotent.
    void Dispose();

private:
    std::unique_ptr<ITimer> m_timer;
};

} // namespace vt
