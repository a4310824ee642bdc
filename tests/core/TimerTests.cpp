/*
 * Checks timers, time providers and the stopwatch. Most timer tests hand a FakeTimeProvider to the
 * Timer and move time with Advance; callbacks that fall due have run by the time Advance returns,
 * so plain counters can be read straight after it. The system timer tests use real threads
 * instead, and so wait on an event or compare the number of queued timers with a count taken at
 * the start.
 */
#include "FakeTimeProvider.h"

#include "vt/cancellation.h"
#include "vt/clock.h"
#include "vt/thread_pool.h"
#include "vt/timer.h"
#include "vt/timezone.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using vt::Timer;
using vt::TimeSpan;
using vt::testing::FakeTimeProvider;

// TimeSpan's one-argument constructor takes ticks, hence the scaling.
TimeSpan Seconds(int64_t seconds) {
    return TimeSpan(seconds * TimeSpan::TicksPerSecond);
}

TEST(TimerTest, OneShotAndPeriodicTimersFireAtTheirDueTimes) {
    FakeTimeProvider clock;
    std::vector<std::string> fired;
    auto start = clock.GetUtcNow();
    // Builds a callback that logs its name and the whole seconds since the start. The name is
    // captured by value because the parameter is gone once this returns; the rest is captured by
    // reference and outlives the timers, which are declared later.
    auto at = [&](const char* name) {
        return [&, name] {
            fired.push_back(name + std::string("@") +
                            std::to_string((clock.GetUtcNow() - start).Ticks() / TimeSpan::TicksPerSecond));
        };
    };
    Timer once(at("once"), Seconds(3), TimeSpan::InfiniteTimeSpan(), clock);
    // First due at 1 and then every 2 seconds, so it fires at 1, 3 and 5 within the six-second
    // advance.
    Timer periodic(at("tick"), Seconds(1), Seconds(2), clock);
    // A zero period means one call only, just as an infinite one does.
    Timer zeroPeriod(at("zero"), Seconds(4), TimeSpan::Zero(), clock);
    clock.Advance(Seconds(6));
    // Each callback sees the clock at its own due time, not at 6, though a single Advance ran them
    // all. At second 3 two timers are due, and the one created first goes first.
    EXPECT_EQ(fired, (std::vector<std::string>{"tick@1", "once@3", "tick@3", "zero@4", "tick@5"}));
    EXPECT_EQ(clock.GetUtcNow() - start, Seconds(6));
}

TEST(TimerTest, ChangeRestartsOrStopsAndDisposeEndsIt) {
    FakeTimeProvider clock;
    int calls = 0;
    Timer debounce([&] { ++calls; }, 500, vt::Timeout::Infinite, clock);
    clock.Advance(Seconds(0) + TimeSpan(400 * TimeSpan::TicksPerMillisecond));
    // Change counts from now: called at 400 ms, it moves the due time from 500 to 900 ms. Nothing
    // has fired at 800, and the single call comes at 900.
    EXPECT_TRUE(debounce.Change(500, vt::Timeout::Infinite));
    clock.Advance(TimeSpan(400 * TimeSpan::TicksPerMillisecond));
    EXPECT_EQ(calls, 0);
    clock.Advance(TimeSpan(100 * TimeSpan::TicksPerMillisecond));
    EXPECT_EQ(calls, 1);

    // An infinite due time stops the timer without disposing it, so a later Change can start it
    // again.
    debounce.Change(vt::Timeout::InfiniteTimeSpan(), vt::Timeout::InfiniteTimeSpan());
    clock.Advance(Seconds(10));
    EXPECT_EQ(calls, 1);
    debounce.Change(Seconds(1), Seconds(1));
    clock.Advance(Seconds(2));
    // One earlier call plus those at 1 and 2 seconds after the restart.
    EXPECT_EQ(calls, 3);
    debounce.Dispose();
    // A second Dispose must do nothing, whereas Change on a disposed timer throws.
    debounce.Dispose();
    clock.Advance(Seconds(5));
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(clock.ActiveTimerCount(), 0u);
    EXPECT_THROW(debounce.Change(1, 1), vt::ObjectDisposedException);
}

TEST(TimerTest, RejectsNegativeTimesOtherThanInfinite) {
    FakeTimeProvider clock;
    // The due time is at fault here and the period in the next line, so both arguments are
    // checked.
    EXPECT_THROW(Timer([] {}, -2, 0, clock), vt::ArgumentOutOfRangeException);
    EXPECT_THROW(Timer([] {}, TimeSpan::Zero(), TimeSpan(-5), clock), vt::ArgumentOutOfRangeException);
    EXPECT_THROW(Timer(nullptr, 0, 0, clock), vt::ArgumentNullException);
    try {
        Timer([] {}, -7, 0, clock);
    } catch (const vt::ArgumentOutOfRangeException& e) {
        // The exception must name the argument at fault, since both times share one exception
        // type.
        EXPECT_EQ(e.ParamName(), "dueTime");
    }
}

TEST(TimerTest, ACallbackMayDisposeItsOwnTimer) {
    FakeTimeProvider clock;
    int calls = 0;
    // Declared before the timer is made so that the callback can reach it by reference. It is
    // still null during construction, which does no harm because nothing fires until Advance.
    std::unique_ptr<Timer> timer;
    timer = std::make_unique<Timer>(
        [&] {
            ++calls;
            timer->Dispose();
        },
        Seconds(1), Seconds(1), clock);
    // Calls would be due at 1, 2 and 3 seconds; disposing inside the first must prevent the other
    // two.
    clock.Advance(Seconds(3));
    EXPECT_EQ(calls, 1);
}

TEST(TimerTest, SystemTimersCallBackOnThePool) {
    vt::ManualResetEvent fired;
    // Written on another thread, and set before the event is signalled, so the value is in place
    // once Wait returns.
    std::atomic<bool> onPool{false};
    Timer timer(
        [&] {
            onPool = vt::ThreadPool::IsThreadPoolThread();
            fired.Set();
        },
        TimeSpan::Zero(), TimeSpan::InfiniteTimeSpan());
    fired.Wait();
    EXPECT_TRUE(onPool);
}

TEST(TimeProviderTest, FakeProviderAnswersFromItsOwnClockAndZone) {
    FakeTimeProvider clock(vt::DateTimeOffset(2025, 3, 4, 8, 30, 0, TimeSpan::Zero()));
    clock.SetLocalTimeZone(vt::TimeZoneInfo::FindSystemTimeZoneById("Asia/Tokyo"));
    auto local = clock.GetLocalNow();
    EXPECT_EQ(local.Offset(), TimeSpan(9 * TimeSpan::TicksPerHour));
    // 08:30 UTC plus nine hours is 17:30 in Tokyo.
    EXPECT_EQ(local.Hour(), 17);

    auto started = clock.GetTimestamp();
    clock.Advance(TimeSpan(1500 * TimeSpan::TicksPerMillisecond));
    EXPECT_EQ(clock.GetElapsedTime(started), TimeSpan(1500 * TimeSpan::TicksPerMillisecond));
    // The fake clock never runs backwards: a step of minus one tick is refused, and so is setting
    // 08:00 when it already stands past 08:30.
    EXPECT_THROW(clock.Advance(TimeSpan(-1)), vt::ArgumentOutOfRangeException);
    EXPECT_THROW(clock.SetUtcNow(vt::DateTimeOffset(2025, 3, 4, 8, 0, 0, TimeSpan::Zero())),
                 vt::ArgumentOutOfRangeException);
}

TEST(TimeProviderTest, SystemProviderConvertsTimestampsWithItsFrequency) {
    const auto& system = vt::TimeProvider::System();
    // A span of as many timestamp units as the frequency is one second, whatever the frequency is.
    EXPECT_EQ(system.GetElapsedTime(0, system.TimestampFrequency()), Seconds(1));
    auto earlier = system.GetTimestamp();
    // Two readings in quick succession may be equal, so only a step backwards fails.
    EXPECT_LE(earlier, system.GetTimestamp());
}

TEST(StopwatchTest, AccumulatesOnlyWhileRunning) {
    auto watch = vt::Stopwatch::StartNew();
    EXPECT_TRUE(watch.IsRunning());
    watch.Stop();
    auto stopped = watch.Elapsed();
    EXPECT_GE(stopped, TimeSpan::Zero());
    // Reading a stopped watch twice must give the same value, which a running one would not
    // promise.
    EXPECT_EQ(watch.Elapsed(), stopped);
    // Whole milliseconds, with the remainder cut off rather than rounded.
    EXPECT_EQ(watch.ElapsedMilliseconds(), stopped.Ticks() / TimeSpan::TicksPerMillisecond);
    watch.Reset();
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_EQ(watch.Elapsed(), TimeSpan::Zero());
    watch.Restart();
    EXPECT_TRUE(watch.IsRunning());
    EXPECT_EQ(vt::Stopwatch::GetElapsedTime(0, vt::Stopwatch::Frequency), Seconds(1));
}

} // namespace

namespace {

// Timers made and dropped long before they fall due (a request's time-out, say) must not pile up in
// the system timer queue: memory would grow with the rate of requests.
TEST(SystemTimerTest, DisposedAndStoppedTimersLeaveTheQueue) {
    const auto& system = vt::TimeProvider::System();
    // Other timers in the process may already be queued, so later counts are compared with this
    // one and not with zero.
    const size_t before = vt::detail::ScheduledSystemTimerCount();
    for (int i = 0; i < 1000; ++i) {
        // Destroyed at the end of each pass. With 100 seconds to go it cannot have left the queue
        // by firing, so only its destruction can remove it.
        Timer timer([] {}, Seconds(100), TimeSpan::InfiniteTimeSpan(), system);
    }
    EXPECT_EQ(vt::detail::ScheduledSystemTimerCount(), before);

    Timer changed([] {}, Seconds(100), TimeSpan::InfiniteTimeSpan(), system);
    for (int i = 0; i < 100; ++i)
        changed.Change(Seconds(100 + i), TimeSpan::InfiniteTimeSpan());
    // A hundred changes must still leave one entry: each Change replaces the timer's old place in
    // the queue.
    EXPECT_EQ(vt::detail::ScheduledSystemTimerCount(), before + 1);
    changed.Change(TimeSpan::InfiniteTimeSpan(), TimeSpan::InfiniteTimeSpan());
    EXPECT_EQ(vt::detail::ScheduledSystemTimerCount(), before);

    for (int i = 0; i < 1000; ++i) {
        // A source with a time-out also has to give up its queue entry when it is destroyed.
        vt::CancellationTokenSource timeout(Seconds(100));
    }
    EXPECT_EQ(vt::detail::ScheduledSystemTimerCount(), before);
}

TEST(SystemTimerTest, ATimerStillFiresAfterOthersLeftTheQueue) {
    const auto& system = vt::TimeProvider::System();
    // The timer thread sleeps toward the far one first; the near ones must still wake it.
    Timer far([] {}, Seconds(100), TimeSpan::InfiniteTimeSpan(), system);
    // Gives the timer thread time to fall asleep before nearer timers arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    vt::ManualResetEvent fired;
    Timer kept([&fired] { fired.Set(); }, TimeSpan::FromMilliseconds(30), TimeSpan::InfiniteTimeSpan(),
               system);
    for (int i = 0; i < 100; ++i) {
        // Due at 10 ms, before the kept timer's 30, so these come and go ahead of it in the queue.
        Timer dropped([] {}, TimeSpan::FromMilliseconds(10), TimeSpan::InfiniteTimeSpan(), system);
    }
    // Twenty seconds is generous for a slow machine yet well short of the far timer's 100, so a
    // thread that slept on toward that one would fail the test.
    EXPECT_TRUE(fired.Wait(std::chrono::seconds(20)));
}

} // namespace
