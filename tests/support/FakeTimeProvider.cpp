/*
 * Implements a manual clock whose timers run inside the call that advances it. Provider and timer
 * handles share one state object, and its mutex guards the time, the timer list and every timer's
 * fields. Creating or changing a timer only records when it is due; Advance and SetUtcNow then
 * step from one due time to the next and call each callback with the mutex released. A callback
 * may therefore read the clock or create, change and dispose timers.
 */
#include "FakeTimeProvider.h"

#include "vt/exception.h"
#include "vt/timezone.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace vt::testing {

namespace {

// Owned jointly by the state's list and the timer handle. An unarmed entry can be armed again
// through Change; a disposed one cannot.
struct FakeTimerEntry {
    uint64_t order = 0;
    std::function<void()> callback;
    bool armed = false;
    bool disposed = false;
    int64_t dueAt = 0;  // UTC ticks
    int64_t period = 0; // ticks; zero: once
};

} // namespace

struct FakeTimeProvider::State {
    mutable std::mutex mutex;
    int64_t utcTicks = 0;
    // Moves by the same steps as utcTicks but starts at zero whatever the start date, so only
    // differences between two readings mean anything.
    int64_t timestamp = 0;
    std::shared_ptr<const TimeZoneInfo> zone = TimeZoneInfo::UtcShared();
    std::vector<std::shared_ptr<FakeTimerEntry>> timers;
    uint64_t nextOrder = 1;

    // The caller must hold the mutex. Both times are checked before anything is written, so a
    // rejected one leaves the entry as it was.
    void Arm(FakeTimerEntry& entry, TimeSpan dueTime, TimeSpan period) {
        detail::ValidateTimerTime(dueTime, "dueTime");
        detail::ValidateTimerTime(period, "period");
        entry.armed = dueTime != TimeSpan::InfiniteTimeSpan();
        // A due time of zero means due now, but nothing fires here: the callback waits for the
        // next advance, and advancing by zero is enough.
        entry.dueAt = utcTicks + std::max<int64_t>(dueTime.Ticks(), 0);
        entry.period = period == TimeSpan::InfiniteTimeSpan() ? 0 : period.Ticks();
        // Re-arming puts the timer after others due at the same instant, as a fresh timer would be.
        entry.order = nextOrder++;
    }

    // Fires every timer due up to target, in order, then sets the clock to target.
    void RunUntil(int64_t target) {
        // Each pass fires one timer and then searches again, so changes made by a callback take
        // effect at once. With a timer due at 10 and a period of 10, running from 0 to 35 fires at
        // 10, 20 and 30, then sets the clock to 35.
        for (;;) {
            std::function<void()> callback;
            {
                std::scoped_lock lock(mutex);
                std::shared_ptr<FakeTimerEntry> next;
                for (const auto& timer : timers) {
                    if (!timer->armed || timer->dueAt > target) continue;
                    if (!next || timer->dueAt < next->dueAt ||
                        (timer->dueAt == next->dueAt && timer->order < next->order))
                        next = timer;
                }
                if (!next) {
                    timestamp += target - utcTicks;
                    utcTicks = target;
                    return;
                }
                // Has to come before utcTicks changes, since the step is measured from its old
                // value.
                timestamp += next->dueAt - utcTicks;
                utcTicks = std::max(utcTicks, next->dueAt);
                // The next due time counts from the previous one, so periods do not drift.
                // Rescheduling or disarming happens before the callback, so a Change or Dispose
                // made inside it is not overwritten.
                if (next->period > 0) {
                    next->dueAt += next->period;
                    next->order = nextOrder++;
                } else {
                    next->armed = false;
                }
                // A copy keeps the function alive even if the callback destroys its own timer.
                callback = next->callback;
            }
            callback();
        }
    }
};

namespace {

// Holding the state keeps Change and Dispose usable after the provider is gone. Destroying the
// handle disposes the timer.
class FakeTimer final : public ITimer {
public:
    FakeTimer(std::shared_ptr<FakeTimeProvider::State> state, std::shared_ptr<FakeTimerEntry> entry)
        : m_state(std::move(state)), m_entry(std::move(entry)) {}
    ~FakeTimer() override { Dispose(); }

    bool Change(TimeSpan dueTime, TimeSpan period) override;
    void Dispose() override;

private:
    std::shared_ptr<FakeTimeProvider::State> m_state;
    std::shared_ptr<FakeTimerEntry> m_entry;
};

} // namespace

bool FakeTimer::Change(TimeSpan dueTime, TimeSpan period) {
    std::scoped_lock lock(m_state->mutex);
    if (m_entry->disposed) return false;
    m_state->Arm(*m_entry, dueTime, period);
    return true;
}

// Can be called repeatedly, and the destructor calls it again. It does not wait for a callback
// already running.
void FakeTimer::Dispose() {
    std::scoped_lock lock(m_state->mutex);
    if (m_entry->disposed) return;
    m_entry->disposed = true;
    m_entry->armed = false;
    std::erase(m_state->timers, m_entry);
}

FakeTimeProvider::FakeTimeProvider()
    : FakeTimeProvider(DateTimeOffset(2000, 1, 1, 0, 0, 0, TimeSpan::Zero())) {}

FakeTimeProvider::FakeTimeProvider(DateTimeOffset startUtc) : m_state(std::make_shared<State>()) {
    m_state->utcTicks = startUtc.UtcTicks();
}

FakeTimeProvider::~FakeTimeProvider() = default;

DateTimeOffset FakeTimeProvider::GetUtcNow() const {
    std::scoped_lock lock(m_state->mutex);
    return DateTimeOffset(m_state->utcTicks, TimeSpan::Zero());
}

std::shared_ptr<const TimeZoneInfo> FakeTimeProvider::LocalTimeZone() const {
    std::scoped_lock lock(m_state->mutex);
    return m_state->zone;
}

int64_t FakeTimeProvider::GetTimestamp() const {
    std::scoped_lock lock(m_state->mutex);
    return m_state->timestamp;
}

// One timestamp unit is one TimeSpan tick, so elapsed time equals the amount advanced.
int64_t FakeTimeProvider::TimestampFrequency() const {
    return TimeSpan::TicksPerSecond;
}

std::unique_ptr<ITimer> FakeTimeProvider::CreateTimer(std::function<void()> callback, TimeSpan dueTime,
                                                      TimeSpan period) const {
    ArgumentException::ThrowIfNull(callback, "callback");
    auto entry = std::make_shared<FakeTimerEntry>();
    entry->callback = std::move(callback);
    {
        std::scoped_lock lock(m_state->mutex);
        // Arming comes before the entry joins the list, so a rejected time leaves no timer behind.
        m_state->Arm(*entry, dueTime, period);
        m_state->timers.push_back(entry);
    }
    return std::make_unique<FakeTimer>(m_state, std::move(entry));
}

void FakeTimeProvider::Advance(TimeSpan delta) {
    if (delta < TimeSpan::Zero())
        throw ArgumentOutOfRangeException("delta", "The fake clock cannot move backwards.");
    int64_t target;
    {
        std::scoped_lock lock(m_state->mutex);
        // The lock ends with this block because RunUntil takes the same non-recursive mutex.
        target = m_state->utcTicks + delta.Ticks();
    }
    m_state->RunUntil(target);
}

void FakeTimeProvider::SetUtcNow(DateTimeOffset value) {
    {
        std::scoped_lock lock(m_state->mutex);
        // The current instant itself is accepted and fires whatever is already due.
        if (value.UtcTicks() < m_state->utcTicks)
            throw ArgumentOutOfRangeException("value", "The fake clock cannot move backwards.");
    }
    m_state->RunUntil(value.UtcTicks());
}

void FakeTimeProvider::SetLocalTimeZone(std::shared_ptr<const TimeZoneInfo> zone) {
    ArgumentException::ThrowIfNull(zone, "zone");
    std::scoped_lock lock(m_state->mutex);
    m_state->zone = std::move(zone);
}

// A one-shot timer that has fired stays in the list until disposed, so armed entries are counted,
// not the list's size.
size_t FakeTimeProvider::ActiveTimerCount() const {
    std::scoped_lock lock(m_state->mutex);
    return static_cast<size_t>(std::count_if(m_state->timers.begin(), m_state->timers.end(),
                                             [](const auto& timer) { return timer->armed; }));
}

} // namespace vt::testing
