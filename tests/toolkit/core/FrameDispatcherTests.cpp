/*
 * Tests a queue that carries work to a frame thread, and a pump that runs an asynchronous start-up
 * on a single thread. In the queue tests the test thread plays the frame thread: closures are
 * posted or sent, and Drain is called by hand to run them. Pool threads act as the foreign
 * callers. The pump tests hand HostThread a function that returns a task, then check where its
 * continuations run, how its faults come back and which synchronization context is left behind.
 */
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/HostThread.h"

#include "vt/environment.h"
#include "vt/exception.h"
#include "vt/task.h"
#include "vt/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Vantrel;

namespace {

// Returns an empty string when nothing was thrown, so a match with a non-empty message also proves
// that the action threw. Exceptions not derived from std::exception pass through.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

// Runs work on a pool thread and blocks until it has finished.
void OnPool(std::function<void()> work) {
    // The lambda refers to these locals, so Wait must keep this call alive until Set. Set is
    // reached only when work returns, which is why callers expecting a throw catch it inside work
    // with MessageOf.
    vt::ManualResetEvent done;
    vt::ThreadPool::QueueUserWorkItem([&] {
        work();
        done.Set();
    });
    done.Wait();
}

// The dispatcher is taken by value, so the coroutine owns a reference while it waits. The event is
// set after the co_await and therefore marks resumption; the returned id tells which thread ran
// the rest.
vt::Task<int32_t> SwitchToFrame(std::shared_ptr<FrameDispatcher> dispatcher,
                                vt::ManualResetEvent* suspended) {
    co_await FrameSwitchAwaitable(dispatcher);
    suspended->Set();
    co_return vt::Environment::CurrentManagedThreadId();
}

} // namespace

// A drain runs only what was queued when it began. The first call runs 1 and 2 and returns 2; the
// item that 1 posted is left for the second call. Otherwise an item that keeps reposting itself
// could hold a drain forever.
TEST(FrameDispatcherTests, WorkPostedDuringADrainWaitsForTheNextOne) {
    FrameDispatcher dispatcher;
    std::vector<int> order;
    dispatcher.Post([&] {
        order.push_back(1);
        dispatcher.Post([&] { order.push_back(3); });
    });
    dispatcher.Post([&] { order.push_back(2); });
    EXPECT_EQ(dispatcher.Drain(), 2);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(dispatcher.Drain(), 1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(dispatcher.Drain(), 0);
}

TEST(FrameDispatcherTests, AFaultingItemDoesNotStopTheOthers) {
    FrameDispatcher dispatcher;
    int ran = 0;
    std::vector<std::string> faults;
    dispatcher.Post([] { throw vt::InvalidOperationException("First failed."); });
    dispatcher.Post([&] { ++ran; });
    dispatcher.Post([] { throw vt::FormatException("Third failed."); });
    dispatcher.Drain(
        [&](std::exception_ptr e) { faults.push_back(MessageOf([&] { std::rethrow_exception(e); })); });
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(faults, (std::vector<std::string>{"First failed.", "Third failed."}));
    // Without a handler the fault is dropped.
    dispatcher.Post([] { throw vt::InvalidOperationException("Dropped."); });
    // An item that threw still counts as run, hence 1 and not 0.
    EXPECT_EQ(dispatcher.Drain(), 1);
}

TEST(FrameDispatcherTests, ItemsFromOneThreadRunInPostingOrder) {
    FrameDispatcher dispatcher;
    std::vector<int> order;
    std::thread producer([&] {
        for (int i = 0; i < 100; ++i)
            dispatcher.Post([&order, i] { order.push_back(i); });
    });
    // Joining first puts all 100 items in the queue before the drain. After that only this thread
    // touches order, so it needs no lock.
    producer.join();
    dispatcher.Drain();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(order[i], i);
}

TEST(FrameDispatcherTests, SendOnTheFrameThreadRunsInlineAndRaisesItsFault) {
    FrameDispatcher dispatcher;
    bool ran = false;
    // Nothing drains in this test, so Send has to run the work on the spot. Queueing it and
    // waiting would block the thread that is meant to drain.
    dispatcher.Send([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_THROW(dispatcher.Send([] { throw vt::FormatException("Bad."); }), vt::FormatException);
}

TEST(FrameDispatcherTests, SendFromAPoolThreadReturnsAfterTheDrainRanIt) {
    auto dispatcher = std::make_shared<FrameDispatcher>();
    const auto frameThread = vt::Environment::CurrentManagedThreadId();
    std::atomic<int32_t> ranOn{0};
    std::atomic<bool> returned{false};
    std::string fault;
    vt::ManualResetEvent sent;
    vt::ThreadPool::QueueUserWorkItem([&] {
        dispatcher->Send([&] { ranOn = vt::Environment::CurrentManagedThreadId(); });
        returned = true;
        // The item throws inside a drain on the test thread, yet the exception comes out of Send
        // on the pool thread, where MessageOf catches it.
        fault = MessageOf(
            [&] { dispatcher->Send([] { throw vt::InvalidOperationException("Sent work failed."); }); });
        // Set comes last, so returned and fault are final once the loop below sees the event.
        sent.Set();
    });
    // Drain until both sends went through; each waits for a drain on this thread.
    while (!sent.IsSet())
        dispatcher->Drain();
    EXPECT_TRUE(returned);
    EXPECT_EQ(ranOn, frameThread);
    EXPECT_EQ(fault, "Sent work failed.");
}

TEST(FrameDispatcherTests, AwaitableContinuesInlineOnTheFrameThreadAndInTheDrainElsewhere) {
    auto dispatcher = std::make_shared<FrameDispatcher>();
    vt::ManualResetEvent resumed;
    auto onFrame = SwitchToFrame(dispatcher, &resumed);
    // On the frame thread the coroutine runs to its end inside the call, without a drain.
    EXPECT_TRUE(onFrame.IsCompleted());
    EXPECT_EQ(onFrame.GetResult(), vt::Environment::CurrentManagedThreadId());

    vt::ManualResetEvent resumedLater;
    vt::Task<int32_t> remote;
    OnPool([&] { remote = SwitchToFrame(dispatcher, &resumedLater); });
    // From the pool the coroutine suspends, and its continuation is the one pending item. OnPool
    // has already waited, so remote is assigned before it is read here.
    EXPECT_FALSE(remote.IsCompleted());
    EXPECT_EQ(dispatcher->PendingCount(), 1u);
    dispatcher->Drain();
    EXPECT_TRUE(remote.IsCompleted());
    EXPECT_EQ(remote.GetResult(), vt::Environment::CurrentManagedThreadId());

    // Without a dispatcher there is no thread to switch to, so the awaitable reports itself
    // completed and an await goes straight on.
    EXPECT_TRUE(FrameSwitchAwaitable().IsCompleted());
    EXPECT_THROW(FrameSwitchAwaitable(dispatcher).OnCompleted(nullptr), vt::ArgumentNullException);
}

TEST(FrameDispatcherTests, RegistrationIsOncePerCollectionAndNeverOnThePool) {
    vt::ServiceCollection services;
    auto dispatcher = FrameDispatcherRegistration::AddFrameDispatcher(services);
    EXPECT_TRUE(services.Contains<FrameDispatcher>());
    EXPECT_EQ(services.BuildServiceProvider()->GetService<FrameDispatcher>(), dispatcher);
    EXPECT_EQ(MessageOf([&] { FrameDispatcherRegistration::AddFrameDispatcher(services); }),
              "A FrameDispatcher is already registered. A scene drains exactly one; register it once, in the "
              "host.");

    std::string poolMessage;
    // The collection is new, so the refusal can only come from the calling thread, not from an
    // earlier registration.
    OnPool([&] {
        vt::ServiceCollection fresh;
        poolMessage = MessageOf([&] { FrameDispatcherRegistration::AddFrameDispatcher(fresh); });
    });
    EXPECT_EQ(poolMessage.rfind("AddFrameDispatcher was called on a thread-pool thread.", 0), 0u)
        << poolMessage;
}

// --- the start-up pump ----------------------------------------------------------------------------------

namespace {

// The second hop shows that the pump keeps running until the task itself ends, not just until the
// first continuation.
vt::Task<int32_t> StartupHoppingThroughThePool(int32_t* ranOnThread) {
    co_await vt::Run([] {});
    // Resumed through the pump: back on the thread that called Run.
    *ranOnThread = vt::Environment::CurrentManagedThreadId();
    co_await vt::Run([] {});
    co_return 42;
}

// The unreachable co_return makes this a coroutine, so the exception goes to its promise instead
// of leaving the call directly.
vt::Task<int32_t> StartupThatFailsAtOnce() {
    throw vt::InvalidOperationException("Start-up failed.");
    co_return 0;
}

vt::Task<int32_t> StartupThatFailsLater() {
    co_await vt::Run([] {});
    throw vt::FormatException("Later failure.");
}

} // namespace

TEST(HostThreadTests, RunPumpsContinuationsOnTheCallingThread) {
    int32_t resumedOn = 0;
    int32_t caller = 0;
    auto result = HostThread::RunOnDedicatedThread<int32_t>([&] {
        caller = vt::Environment::CurrentManagedThreadId();
        return StartupHoppingThroughThePool(&resumedOn);
    });
    EXPECT_EQ(result, 42);
    EXPECT_EQ(resumedOn, caller);
}

TEST(HostThreadTests, FaultsReachTheCallerAndThePreviousContextIsRestored) {
    // The context is changed on a thread of its own, which leaves the test thread's context alone.
    // The join keeps previous alive for as long as that thread uses it.
    vt::SynchronizationContext previous;
    std::thread runner([&] {
        vt::SynchronizationContext::SetSynchronizationContext(&previous);
        EXPECT_THROW(HostThread::Run<int32_t>(StartupThatFailsAtOnce), vt::InvalidOperationException);
        EXPECT_EQ(vt::SynchronizationContext::Current(), &previous);
        EXPECT_THROW(HostThread::Run<int32_t>(StartupThatFailsLater), vt::FormatException);
        EXPECT_EQ(vt::SynchronizationContext::Current(), &previous);
        vt::SynchronizationContext::SetSynchronizationContext(nullptr);
    });
    runner.join();
}

TEST(HostThreadTests, RunRefusesAPoolThreadAndANullStartup) {
    bool called = false;
    std::string message;
    OnPool([&] {
        message = MessageOf([&] {
            HostThread::Run<int32_t>([&] {
                called = true;
                return vt::Task<int32_t>::FromResult(1);
            });
        });
    });
    EXPECT_FALSE(called);
    EXPECT_EQ(message.rfind("HostThread.Run was called on a thread-pool thread.", 0), 0u) << message;
    // This call comes from the test thread, so the pool check lets it through and the null check
    // answers.
    EXPECT_THROW(HostThread::Run<int32_t>(nullptr), vt::ArgumentNullException);
}

TEST(HostThreadTests, PumpRefusesSendAndForwardsLatePosts) {
    HostThread::PumpContext pump(nullptr);
    EXPECT_EQ(MessageOf([&] { pump.Send([] {}); }), "Send would block the only thread that could run it.");
    // After Complete this context is no longer pumped, so a later post has to go elsewhere. If it
    // were dropped, the Wait below would never return.
    pump.Complete();
    vt::ManualResetEvent ran;
    pump.Post([&] { ran.Set(); }); // no previous context: the pool runs it
    ran.Wait();
    EXPECT_TRUE(ran.IsSet());
}
