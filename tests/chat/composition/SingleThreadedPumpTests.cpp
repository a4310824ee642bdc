/*
 * Checks that SingleThreadedPump::Run drives a task to its end on the calling thread, returns its
 * result or throws its failure, and puts the caller's synchronization context back. The helper
 * coroutines await vt::Run, so their later parts must come back through whatever context is
 * current. OnThreadWith gives a body a new thread with a chosen context, which keeps the test
 * runner's own thread out of the picture.
 */
#include "Chat/Workspace/Composition/SingleThreadedPump.h"

#include "ManualSynchronizationContext.h"

#include "vt/environment.h"
#include "vt/thread_pool.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace Vantrel::Chat::Composition {
namespace {

// Records the thread id before, between and after two awaits, so a resumption elsewhere shows as a
// differing entry. The vector is filled through a raw pointer without a lock and must outlive the
// task.
vt::Task<int32_t> HopsThreeTimes(std::vector<int32_t>* threads) {
    threads->push_back(vt::Environment::CurrentManagedThreadId());
    co_await vt::Run([] {});
    threads->push_back(vt::Environment::CurrentManagedThreadId());
    co_await vt::Run([] {});
    threads->push_back(vt::Environment::CurrentManagedThreadId());
    co_return 7;
}

vt::Task<int32_t> FailsAfterAHop() {
    co_await vt::Run([] {});
    throw vt::FormatException("Later failure.");
}

// Runs the body on a plain thread whose context is the given one.
template <class F> void OnThreadWith(vt::SynchronizationContext* context, F body) {
    // The captures are references to this call's arguments, and the join before returning keeps
    // them valid. An exception that left the body would end the process through std::terminate, so
    // a body has to deal with what it expects.
    std::thread thread([&] {
        vt::SynchronizationContext::SetSynchronizationContext(context);
        body();
        vt::SynchronizationContext::SetSynchronizationContext(nullptr);
    });
    thread.join();
}

} // namespace

TEST(SingleThreadedPumpTests, EveryPartOfTheFunctionRunsOnTheCallingThreadInOrder) {
    std::vector<int32_t> threads;
    int32_t caller = 0;
    int32_t result = 0;
    OnThreadWith(nullptr, [&] {
        caller = vt::Environment::CurrentManagedThreadId();
        // With no context set beforehand, the pump itself must bring both resumptions back, giving
        // the caller's id three times.
        result = SingleThreadedPump::Run<int32_t>([&] { return HopsThreeTimes(&threads); });
    });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(threads, (std::vector<int32_t>{caller, caller, caller}));
}

TEST(SingleThreadedPumpTests, ASynchronousResultReturnsAtOnceAndLatePostsGoToThePreviousContext) {
    vt::testing::ManualSynchronizationContext previous;
    vt::SynchronizationContext* captured = nullptr;
    OnThreadWith(&previous, [&] {
        const int32_t value = SingleThreadedPump::Run<int32_t>([&] {
            captured = vt::SynchronizationContext::Current();
            return vt::Task<int32_t>::FromResult(3);
        });
        EXPECT_EQ(value, 3);
        EXPECT_EQ(vt::SynchronizationContext::Current(), &previous);
    });
    ASSERT_NE(captured, nullptr);
    EXPECT_NE(captured, &previous);
    // A continuation that arrives after the pump finished runs where the caller's work runs.
    bool ran = false;
    // Posted from the test's own thread after the pumped thread has been joined. The callback is
    // queued on the previous context, not run inline, so RunAll counts exactly one.
    captured->Post([&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_EQ(previous.RunAll(), 1u);
    EXPECT_TRUE(ran);
}

TEST(SingleThreadedPumpTests, FailuresPropagateAsThemselvesAndTheContextIsRestored) {
    vt::SynchronizationContext previous;
    OnThreadWith(&previous, [&] {
        // The throw comes after a hop, so the failure travels through the task. The lambda below
        // is no coroutine and throws before a task exists. Both must restore the context.
        EXPECT_THROW(SingleThreadedPump::Run<int32_t>(&FailsAfterAHop), vt::FormatException);
        EXPECT_EQ(vt::SynchronizationContext::Current(), &previous);
        EXPECT_THROW(SingleThreadedPump::Run<int32_t>(
                         []() -> vt::Task<int32_t> { throw vt::InvalidOperationException("At once."); }),
                     vt::InvalidOperationException);
        EXPECT_EQ(vt::SynchronizationContext::Current(), &previous);
    });
    try {
        SingleThreadedPump::Run<int32_t>(nullptr);
        // Reached only if Run returns normally, which would otherwise pass unnoticed.
        ADD_FAILURE() << "no refusal";
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "function");
    }
}

TEST(SingleThreadedPumpTests, SendIsRefusedAndAPumpOnAPoolThreadStillRuns) {
    std::string refusal;
    int32_t value = 0;
    vt::ManualResetEvent done;
    vt::ThreadPool::QueueUserWorkItem([&] {
        value = SingleThreadedPump::Run<int32_t>([&]() -> vt::Task<int32_t> {
            try {
                vt::SynchronizationContext::Current()->Send([] {});
            } catch (const vt::NotSupportedException& e) {
                // Caught inside the pumped function, so Run can still finish with 1. Had Send gone
                // through, the text would stay empty and fail the comparison below.
                refusal = e.Message();
            }
            return vt::Task<int32_t>::FromResult(1);
        });
        done.Set();
    });
    // Keeps the locals captured by reference alive until the pool thread has written them.
    done.Wait();
    EXPECT_EQ(refusal, "Send would block the only thread that could run it.");
    EXPECT_EQ(value, 1);
}

} // namespace Vantrel::Chat::Composition
