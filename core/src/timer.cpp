/*
 * Holds one timer created by a TimeProvider and forwards to it. Both constructors end in the same
 * CreateTimer call, the millisecond one converting its two numbers to TimeSpan first. An empty
 * m_timer is the only mark of disposal, so Change throws once Dispose has run.
 */
#include "vt/timer.h"

#include "vt/exception.h"

namespace vt {

namespace {

TimeSpan FromMilliseconds(int64_t milliseconds, const char* paramName) {
    // Tested before the sign check, because the infinite value is itself negative.
    if (milliseconds == Timeout::Infinite) return TimeSpan::InfiniteTimeSpan();
    if (milliseconds < 0)
        throw ArgumentOutOfRangeException(
            paramName, "Number must be either non-negative and less than or equal to Int32.MaxValue or -1.");
    // Comparing against the quotient keeps the multiplication below within int64_t.
    if (milliseconds > INT64_MAX / TimeSpan::TicksPerMillisecond)
        throw ArgumentOutOfRangeException(paramName, "Time-out interval must be less than 2^32-2.");
    return TimeSpan(milliseconds * TimeSpan::TicksPerMillisecond);
}

} // namespace

Timer::Timer(std::function<void()> callback, TimeSpan dueTime, TimeSpan period,
             const TimeProvider& provider) {
    ArgumentException::ThrowIfNull(callback, "callback");
    m_timer = provider.CreateTimer(std::move(callback), dueTime, period);
}

Timer::Timer(std::function<void()> callback, int64_t dueTimeMilliseconds, int64_t periodMilliseconds,
             const TimeProvider& provider)
    : Timer(std::move(callback), FromMilliseconds(dueTimeMilliseconds, "dueTime"),
            FromMilliseconds(periodMilliseconds, "period"), provider) {}

Timer::~Timer() {
    Dispose();
}

bool Timer::Change(TimeSpan dueTime, TimeSpan period) {
    if (!m_timer)
        throw ObjectDisposedException(std::string(), std::string(ObjectDisposedException::DefaultMessage));
    return m_timer->Change(dueTime, period);
}

bool Timer::Change(int64_t dueTimeMilliseconds, int64_t periodMilliseconds) {
    return Change(FromMilliseconds(dueTimeMilliseconds, "dueTime"),
                  FromMilliseconds(periodMilliseconds, "period"));
}

void Timer::Dispose() {
    // Moving the pointer out empties m_timer before the inner Dispose runs, so a repeated call, or
    // the destructor after an explicit Dispose, does nothing.
    if (auto timer = std::move(m_timer)) timer->Dispose();
}

} // namespace vt
