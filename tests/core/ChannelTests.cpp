/*
 * Checks an unbounded channel: how completion, errors and cancellation reach readers, where a
 * waiting reader resumes, and whether order is kept between threads. Items go in through the
 * writer and come out either one at a time or through ReadAll, which drains the channel until it
 * is completed. Items already written are still delivered after completion, and only then does the
 * reader see the end or the error.
 */
#include "ManualSynchronizationContext.h"

#include "vt/channel.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using vt::Channel;
using vt::Task;

// Stores items through the pointer as they arrive, so a test can look at them even when the task
// ends in an exception and returns no list. The vector must outlive the task.
Task<std::vector<int>> ReadAll(Channel<int>::ChannelReader reader, std::vector<int>* seen) {
    auto items = reader.ReadAllAsync();
    auto it = items.GetAsyncEnumerator();
    while (co_await it.MoveNextAsync())
        seen->push_back(it.Current());
    co_return *seen;
}

TEST(ChannelTest, ReadersSeeItemsWrittenBeforeAFailingCompletionThenTheError) {
    auto channel = Channel<int>::CreateUnbounded();
    std::vector<int> seen;
    EXPECT_TRUE(channel.Writer().TryWrite(1));
    EXPECT_TRUE(channel.Writer().TryWrite(2));
    EXPECT_TRUE(
        channel.Writer().TryComplete(std::make_exception_ptr(vt::HttpRequestException("Relay dropped."))));
    // After completion, writing and completing again report false; neither throws.
    EXPECT_FALSE(channel.Writer().TryWrite(3));
    EXPECT_FALSE(channel.Writer().TryComplete());
    auto reading = ReadAll(channel.Reader(), &seen);
    // Reading everything rethrows the writer's own exception, whereas the single ReadAsync below
    // wraps it in a ChannelClosedException and keeps it as the inner exception.
    EXPECT_THROW(reading.GetResult(), vt::HttpRequestException);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));

    try {
        channel.Reader().ReadAsync().GetResult();
        FAIL() << "no exception";
    } catch (const vt::ChannelClosedException& e) {
        EXPECT_EQ(e.Message(), "The channel has been closed.");
        EXPECT_EQ(vt::MessageOf(e.InnerException()), "Relay dropped.");
    }
    EXPECT_TRUE(channel.Reader().Completion().IsFaulted());
    (void)channel.Reader().Completion().Exception();
}

TEST(ChannelTest, NormalCompletionEndsReadingAfterTheLastItem) {
    auto channel = Channel<std::string>::CreateUnbounded();
    channel.Writer().TryWrite("only");
    channel.Writer().Complete();
    // Unlike TryComplete, Complete throws when the channel is already completed.
    EXPECT_THROW(channel.Writer().Complete(), vt::ChannelClosedException);
    // Completion waits for the buffer to empty: it is still open with one item left and finishes
    // once that item is read.
    EXPECT_FALSE(channel.Reader().Completion().IsCompleted());
    EXPECT_EQ(channel.Reader().ReadAsync().GetResult(), "only");
    EXPECT_TRUE(channel.Reader().Completion().IsCompleted());
    EXPECT_FALSE(channel.Reader().WaitToReadAsync().GetResult());
    EXPECT_THROW(channel.Reader().ReadAsync().GetResult(), vt::ChannelClosedException);
}

TEST(ChannelTest, ReaderContinuationsNeverRunOnTheWritersThread) {
    auto channel = Channel<int>::CreateUnbounded();
    // The channel is empty at this point, so the reader suspends on the test's thread and must be
    // resumed elsewhere by the write below.
    auto reader = [](Channel<int>::ChannelReader source) -> Task<std::thread::id> {
        co_await source.ReadAsync();
        co_return std::this_thread::get_id();
    }(channel.Reader());
    channel.Writer().TryWrite(1);
    EXPECT_NE(reader.GetResult(), std::this_thread::get_id());

    vt::testing::ManualSynchronizationContext context;
    std::vector<int> seen;
    Task<std::vector<int>> onContext;
    {
        // The context is needed only while the reader starts and suspends, which is when it is
        // captured. The writes then happen outside the scope.
        vt::SynchronizationContextScope scope(&context);
        onContext = ReadAll(channel.Reader(), &seen);
    }
    channel.Writer().TryWrite(2);
    channel.Writer().TryComplete();
    // The pool hands the reader to its context; only RunAll on this thread moves it on.
    EXPECT_TRUE(seen.empty());
    // The pool posts to the context in its own time, so RunAll may find nothing to do; the loop
    // then yields and tries again.
    while (!onContext.IsCompleted()) {
        if (context.RunAll() == 0) std::this_thread::yield();
    }
    EXPECT_EQ(onContext.GetResult(), (std::vector<int>{2}));
}

TEST(ChannelTest, CancelingAPendingReadLeavesLaterItemsForTheNextRead) {
    auto channel = Channel<int>::CreateUnbounded();
    vt::CancellationTokenSource source;
    auto pending = channel.Reader().ReadAsync(source.Token());
    source.Cancel();
    EXPECT_THROW(pending.GetResult(), vt::OperationCanceledException);
    // The canceled read must no longer be queued, or it would swallow this 5 and the next read
    // would wait.
    channel.Writer().TryWrite(5);
    EXPECT_EQ(channel.Reader().ReadAsync().GetResult(), 5);
}

TEST(ChannelTest, OneWriterThreadAndOneReaderKeepOrder) {
    auto channel = Channel<int>::CreateUnbounded();
    std::vector<int> seen;
    auto reading = ReadAll(channel.Reader(), &seen);
    std::thread writer([writer = channel.Writer()]() mutable {
        for (int i = 0; i < 5000; ++i)
            writer.TryWrite(i);
        // Without this the reader would go on waiting for more items and GetResult below would not
        // return.
        writer.TryComplete();
    });
    writer.join();
    auto items = reading.GetResult();
    // The size is checked first because the loop indexes all 5000 places. Any lost, repeated or
    // swapped item makes items[i] differ from i.
    ASSERT_EQ(items.size(), 5000u);
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(items[i], i);
}

} // namespace
