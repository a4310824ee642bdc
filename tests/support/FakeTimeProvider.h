#pragma once

#include "vt/clock.h"

#include <memory>

namespace vt::testing {

// A clock that only moves when told to. Timers it creates fire on the thread that advances the clock,
// in due order, each seeing the clock at its own due time.
class FakeTimeProvider : public TimeProvider {
public:
    // Starts at 2000-01-01 00:00:00 UTC in the UTC zone unless told otherwise.
    FakeTimeProvider();
    explicit FakeTimeProvider(DateTimeOffset startUtc);
    ~FakeTimeProvider() override;

    DateTimeOffset GetUtcNow() const override;
    std::shared_ptr<const TimeZoneInfo> LocalTimeZone() const override;
    int64_t GetTimestamp() const override;
    int64_t TimestampFrequency() const override;
    std::unique_ptr<ITimer> CreateTimer(std::function<void()> callback, TimeSpan dueTime,
                                        TimeSpan period) const override;

    // Moves the clock forward, firing the timers that fall due on the way. Negative →
    // ArgumentOutOfRangeException.
    void Advance(TimeSpan delta);
    // Moves the clock to the instant (never backwards: ArgumentOutOfRangeException), firing due timers.
    void SetUtcNow(DateTimeOffset value);
    void SetLocalTimeZone(std::shared_ptr<const TimeZoneInfo> zone);
    // Timers still armed.
    size_t ActiveTimerCount() const;

    // Shared with the timers, which may outlive the provider.
    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace vt::testing
