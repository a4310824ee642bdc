/*
 * Checks when an async generator's body runs, pauses, fails and is cleaned up, as seen by the
 * consumer that pulls items from it. The producers write events to a Trace or wait on tasks that
 * the test completes by hand, so the order of steps can be compared exactly. The last tests cover
 * the thread or context on which a waiting consumer resumes, and misuse of the enumerator.
 */
#include "ManualSynchronizationContext.h"

#include "vt/async_generator.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using vt::AsyncGenerator;
using vt::Task;
using vt::TaskCompletionSource;
using vt::testing::ManualSynchronizationContext;

// Producers hold a plain pointer to it, so it must be declared before the generator or task that
// writes to it and outlive both.
struct Trace {
    std::vector<std::string> events;
};

// Marks its own destruction, to see where the producer's frame ends.
struct Guard {
    Trace* trace;
    ~Guard() { trace->events.push_back("producer cleaned up"); }
};

AsyncGenerator<int> Counting(Trace* trace, int count) {
    // Lives in the coroutine's frame, so its destructor runs both when the body ends normally and
    // when the frame is destroyed while paused at a yield.
    Guard guard{trace};
    trace->events.push_back("started");
    for (int i = 1; i <= count; ++i) {
        co_yield i;
        // Reached only when the consumer asks for another item, so this event shows whether the
        // producer was resumed after item i.
        trace->events.push_back("after " + std::to_string(i));
    }
}

AsyncGenerator<int> WaitingOn(Task<int> first, Task<int> second) {
    co_yield co_await first;
    co_yield co_await second;
}

// Yields 0 to good - 1, then ends as canceled if the token is canceled and with a data error
// otherwise.
AsyncGenerator<int> FailingAfter(int good, vt::CancellationToken token) {
    for (int i = 0; i < good; ++i)
        co_yield i;
    token.ThrowIfCancellationRequested();
    throw vt::InvalidDataException("Bad record.");
}

// Takes the generator by value, so the producer lives no longer than this call. The limit is
// tested before asking for an item: with a limit of 2 the producer is not resumed after its second
// yield.
Task<std::vector<int>> Collect(AsyncGenerator<int> generator, size_t limit) {
    std::vector<int> items;
    auto it = generator.GetAsyncEnumerator();
    // Not `size < limit && co_await ...`: g++ 12 evaluates a co_await on the right of && even when the
    // left side is false.
    while (items.size() < limit) {
        if (!co_await it.MoveNextAsync()) break;
        items.push_back(it.Current());
    }
    co_return items;
}

TEST(AsyncGeneratorTest, StartsOnlyWhenEnumeratedAndYieldsInOrder) {
    Trace trace;
    auto generator = Counting(&trace, 3);
    EXPECT_TRUE(trace.events.empty());
    auto items = Collect(std::move(generator), 100);
    EXPECT_EQ(items.GetResult(), (std::vector<int>{1, 2, 3}));
    // "after 3" is there because the limit of 100 makes the consumer ask a fourth time, which lets
    // the body run to its end.
    EXPECT_EQ(trace.events,
              (std::vector<std::string>{"started", "after 1", "after 2", "after 3", "producer cleaned up"}));
}

TEST(AsyncGeneratorTest, StoppingEarlyEndsTheProducerAtItsYieldAndRunsItsDestructors) {
    Trace trace;
    auto items = Collect(Counting(&trace, 10), 2);
    EXPECT_EQ(items.GetResult(), (std::vector<int>{1, 2}));
    EXPECT_EQ(trace.events, (std::vector<std::string>{"started", "after 1", "producer cleaned up"}));

    Trace disposed;
    // The lambda captures nothing and takes its data as parameters, which are copied into the
    // coroutine frame. Captures would belong to the temporary lambda object, which is gone after
    // this statement.
    auto disposing = [](AsyncGenerator<int> generator) -> Task<> {
        auto it = generator.GetAsyncEnumerator();
        co_await it.MoveNextAsync();
        co_await it.DisposeAsync();
    }(Counting(&disposed, 10));
    EXPECT_TRUE(disposing.IsCompletedSuccessfully());
    EXPECT_EQ(disposed.events, (std::vector<std::string>{"started", "producer cleaned up"}));
}

TEST(AsyncGeneratorTest, RethrowsTheProducersExceptionAfterItsItems) {
    std::vector<int> seen;
    auto consume = [](AsyncGenerator<int> generator, std::vector<int>* out) -> Task<> {
        auto it = generator.GetAsyncEnumerator();
        while (co_await it.MoveNextAsync())
            out->push_back(it.Current());
    };
    auto failed = consume(FailingAfter(2, {}), &seen);
    // Both items arrived before the failure, and the failure itself stays in the task until
    // GetResult.
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
    EXPECT_THROW(failed.GetResult(), vt::InvalidDataException);

    vt::CancellationTokenSource source;
    source.Cancel();
    auto canceled = consume(FailingAfter(0, source.Token()), &seen);
    // A cancellation thrown by the producer leaves the consumer's task canceled, not faulted.
    EXPECT_TRUE(canceled.IsCanceled());
}

TEST(AsyncGeneratorTest, ConsumerResumesOnItsContextWhenTheProducerWaited) {
    ManualSynchronizationContext context;
    vt::SynchronizationContextScope scope(&context);
    TaskCompletionSource<int> first, second;
    auto items = Collect(WaitingOn(first.Task(), second.Task()), 100);
    // Both results are set from another thread before the context runs anything. The consumer must
    // therefore still be unfinished after the join, and finish inside RunAll.
    std::thread completer([&] {
        first.SetResult(10);
        second.SetResult(20);
    });
    completer.join();
    EXPECT_FALSE(items.IsCompleted());
    context.RunAll();
    ASSERT_TRUE(items.IsCompleted());
    EXPECT_EQ(items.GetResult(), (std::vector<int>{10, 20}));
}

TEST(AsyncGeneratorTest, WithoutContextTheConsumerFollowsTheProducersThread) {
    TaskCompletionSource<int> first;
    auto consumer = [](AsyncGenerator<int> generator) -> Task<std::thread::id> {
        auto it = generator.GetAsyncEnumerator();
        co_await it.MoveNextAsync();
        co_return std::this_thread::get_id();
    }(WaitingOn(first.Task(), Task<int>::FromResult(2)));
    std::thread completer([&] { first.SetResult(1); });
    auto completerId = completer.get_id();
    completer.join();
    // With no context to return to, the consumer continues inside SetResult, on the thread that
    // called it.
    EXPECT_EQ(consumer.GetResult(), completerId);
}

TEST(AsyncGeneratorTest, RefusesASecondEnumerationAndAMissingCurrent) {
    Trace trace;
    auto generator = Counting(&trace, 1);
    auto it = generator.GetAsyncEnumerator();
    EXPECT_THROW((void)generator.GetAsyncEnumerator(), vt::InvalidOperationException);
    // No item has been fetched yet, so there is no current one to return.
    EXPECT_THROW((void)it.Current(), vt::InvalidOperationException);
}

} // namespace
