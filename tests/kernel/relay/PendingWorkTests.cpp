/*
 * Exercises a tracker that is handed running or finished tasks and gathers their failures. Track
 * returns a task that the tests wait on until one piece of work has been dealt with, and
 * WhenIdleAsync completes once nothing is pending, raising what was gathered. A fault callback,
 * when given, hears of a failure before that. TaskCompletionSource objects let a test pick the
 * moment and order in which work ends, so most checks need no timing.
 */
#include "Application/PendingWork.h"

#include "vt/exception.h"
#include "vt/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Vantrel::Application::PendingWork;

// Records what the fault callback saw and on which kind of thread.
struct Faults {
    // Guards the message list and the flag, since the callback runs on another thread than the
    // test body.
    std::mutex lock;
    std::vector<std::string> messages;
    // Once false it stays false. It also stays true when the callback never ran, so it means
    // something only beside a check of the messages.
    bool allOnPool = true;

    // The callback keeps a pointer to this object, so a Faults must be declared before the tracker
    // that uses it and be destroyed after it.
    PendingWork::FaultCallback Callback() {
        return [this](std::exception_ptr error) {
            std::lock_guard guard(lock);
            messages.push_back(vt::MessageOf(error));
            allOnPool = allOnPool && vt::ThreadPool::IsThreadPoolThread();
        };
    }
    std::vector<std::string> Messages() {
        std::lock_guard guard(lock);
        return messages;
    }
};

vt::Task<> Failed(std::string message) {
    return vt::Task<>::FromException(
        std::make_exception_ptr(vt::InvalidOperationException(std::move(message))));
}

TEST(PendingWork, NewTrackerIsIdleAtOnce) {
    PendingWork work;
    auto idle = work.WhenIdleAsync();
    EXPECT_TRUE(idle.IsCompletedSuccessfully());
}

TEST(PendingWork, ReportsOneFailureAsItselfThenForgetsIt) {
    Faults faults;
    PendingWork work(faults.Callback());
    work.Track(vt::CompletedTask()).Wait();
    // Waiting on the tracking task does not raise the tracked failure; that is kept for
    // WhenIdleAsync.
    work.Track(Failed("first")).Wait();
    EXPECT_EQ(faults.Messages(), std::vector<std::string>{"first"});
    EXPECT_TRUE(faults.allOnPool);
    EXPECT_THROW(work.WhenIdleAsync().GetResult(), vt::InvalidOperationException);
    // The wait above took the failure with it, so a second wait finds nothing to raise.
    EXPECT_NO_THROW(work.WhenIdleAsync().GetResult());
}

TEST(PendingWork, ReportsSeveralFailuresAsOneAggregateInFailureOrder) {
    Faults faults;
    PendingWork work(faults.Callback());
    vt::TaskCompletionSource<> first;
    vt::TaskCompletionSource<> second;
    auto tracking = std::vector<vt::Task<>>{work.Track(first.Task()), work.Track(second.Task())};
    second.SetException(std::make_exception_ptr(vt::InvalidOperationException("B")));
    // Waiting here makes sure "B" is recorded before "A" even exists; without it the two reports
    // could arrive in either order.
    tracking[1].Wait();
    first.SetException(std::make_exception_ptr(vt::FormatException("A")));
    tracking[0].Wait();
    EXPECT_EQ(faults.Messages(), (std::vector<std::string>{"B", "A"}));
    try {
        work.WhenIdleAsync().GetResult();
        FAIL();
    } catch (const vt::AggregateException& error) {
        // The order is that of failing, not of tracking: the task tracked second failed first and
        // so leads.
        EXPECT_EQ(error.Message(), "One or more errors occurred. (B) (A)");
        ASSERT_EQ(error.InnerExceptions().size(), 2u);
    }
    EXPECT_NO_THROW(work.WhenIdleAsync().GetResult());
}

TEST(PendingWork, UnwrapsAnAggregateOfOneAndIgnoresCancellation) {
    Faults faults;
    PendingWork work(faults.Callback());
    auto inner = std::make_exception_ptr(vt::FormatException("inner"));
    work.Track(vt::Task<>::FromException(std::make_exception_ptr(vt::AggregateException({inner})))).Wait();
    vt::CancellationTokenSource source;
    source.Cancel();
    // The cancelled task adds no message, and the wait below raises the FormatException itself
    // instead of an aggregate of two.
    work.Track(vt::Task<>::FromCanceled(source.Token())).Wait();
    EXPECT_EQ(faults.Messages(), std::vector<std::string>{"inner"});
    EXPECT_THROW(work.WhenIdleAsync().GetResult(), vt::FormatException);
}

TEST(PendingWork, WithoutCallbackStillCollects) {
    PendingWork work;
    work.Track(Failed("kept")).Wait();
    EXPECT_THROW(work.WhenIdleAsync().GetResult(), vt::InvalidOperationException);
}

TEST(PendingWork, WaitsForTasksTrackedWhileWaiting) {
    PendingWork work;
    vt::TaskCompletionSource<> first;
    vt::TaskCompletionSource<> later;
    auto trackingFirst = work.Track(first.Task());
    auto idle = work.WhenIdleAsync();
    EXPECT_FALSE(idle.IsCompleted());
    // Tracked before the first one finishes, so the next pass of the wait sees it.
    auto trackingLater = work.Track(later.Task());
    first.SetResult();
    // Whatever pass the wait is in, "later" is still running, so it cannot be idle.
    EXPECT_FALSE(idle.IsCompleted());
    later.SetException(std::make_exception_ptr(vt::InvalidOperationException("late")));
    // The wait began before "later" was tracked, yet it raises that task's failure.
    EXPECT_THROW(idle.GetResult(), vt::InvalidOperationException);
    trackingFirst.Wait();
    trackingLater.Wait();
}

TEST(PendingWork, AWaiterSeesAFailureOnlyAfterItWasReported) {
    // A slow report (a notice shown, say) must be over before the tracker calls itself idle: the caller
    // that waited looks for what the report did.
    std::atomic<bool> reported = false;
    PendingWork work([&reported](std::exception_ptr) {
        // The delay leaves a wait that ended too early enough time to see the flag still false.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        reported = true;
    });
    vt::TaskCompletionSource<> failing;
    auto tracking = work.Track(failing.Task());
    auto idle = work.WhenIdleAsync();
    failing.SetException(std::make_exception_ptr(vt::InvalidOperationException("slow")));
    EXPECT_THROW(idle.GetResult(), vt::InvalidOperationException);
    EXPECT_TRUE(reported);
    // Tracked and failed before anybody waits: the same holds.
    reported = false;
    (void)work.Track(Failed("again"));
    // The tracking task was dropped, so this wait alone has to last until the callback is done.
    EXPECT_THROW(work.WhenIdleAsync().GetResult(), vt::InvalidOperationException);
    EXPECT_TRUE(reported);
    tracking.Wait();
}

TEST(PendingWork, RefusesATaskWithoutState) {
    PendingWork work;
    try {
        // The exception comes from the call to Track itself, as nothing waits on the task it would
        // return.
        auto tracking = work.Track(vt::Task<>());
        FAIL();
    } catch (const vt::ArgumentNullException& error) {
        EXPECT_EQ(error.ParamName(), "task");
    }
}

} // namespace
