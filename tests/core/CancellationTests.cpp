/*
 * Checks cancellation tokens and sources: how callbacks are run, ordered, removed and allowed to
 * fail, and how linked, timed and disposed sources behave. Timed cases use a fake clock that the
 * test advances, so nothing really waits. The case with several threads uses events to fix the
 * order of steps. Registrations are kept in named variables so that they last as long as the case
 * needs them.
 */
#include "FakeTimeProvider.h"

#include "vt/cancellation.h"
#include "vt/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using vt::CancellationToken;
using vt::CancellationTokenSource;
using vt::TimeSpan;

TimeSpan Seconds(int64_t seconds) {
    return TimeSpan(seconds * TimeSpan::TicksPerSecond);
}

TEST(CancellationToken, NoneNeverCancelsAndIgnoresRegistrations) {
    auto none = CancellationToken::None();
    EXPECT_FALSE(none.CanBeCanceled());
    EXPECT_FALSE(none.IsCancellationRequested());
    EXPECT_NO_THROW(none.ThrowIfCancellationRequested());
    bool ran = false;
    auto registration = none.Register([&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(none == CancellationToken());

    // A token can be made already canceled without any source. Made with false, it can never
    // become canceled, like None.
    CancellationToken canceled(true);
    EXPECT_TRUE(canceled.IsCancellationRequested());
    EXPECT_FALSE(CancellationToken(false).CanBeCanceled());
}

TEST(CancellationToken, ThrowIfCancellationRequestedCarriesTheToken) {
    CancellationTokenSource source;
    source.Cancel();
    try {
        source.Token().ThrowIfCancellationRequested();
        FAIL() << "no exception";
    } catch (const vt::OperationCanceledException& e) {
        EXPECT_EQ(e.Message(), "The operation was canceled.");
        // The exception names the token that caused it, which lets a handler tell its own
        // cancellation from someone else's.
        EXPECT_TRUE(e.CancellationToken() == source.Token());
    }
    EXPECT_FALSE(vt::OperationCanceledException().CancellationToken().CanBeCanceled());
}

TEST(CancellationSource, RunsCallbacksLastRegisteredFirstAndAggregatesTheirExceptionsAfterAll) {
    CancellationTokenSource source;
    std::vector<std::string> order;
    // This callback runs last and throws, as does the one that runs first, so a throw must neither
    // keep the others from running nor hide a later one.
    auto first = source.Token().Register([&] {
        order.push_back("first");
        throw vt::InvalidOperationException("first failed");
    });
    auto second = source.Token().Register([&] { order.push_back("second"); });
    auto third = source.Token().Register([&] {
        order.push_back("third");
        throw vt::FormatException("third failed");
    });
    try {
        source.Cancel();
        FAIL() << "no exception";
    } catch (const vt::AggregateException& e) {
        ASSERT_EQ(e.InnerExceptions().size(), 2u);
        // The inner exceptions follow the order in which the callbacks ran, so "third" comes
        // before "first".
        EXPECT_EQ(vt::MessageOf(e.InnerExceptions()[0]), "third failed");
        EXPECT_EQ(vt::MessageOf(e.InnerExceptions()[1]), "first failed");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"third", "second", "first"}));
    EXPECT_TRUE(source.IsCancellationRequested());
    // A second Cancel is quiet: it neither runs the callbacks again nor throws their exceptions
    // again.
    EXPECT_NO_THROW(source.Cancel());
    EXPECT_EQ(order.size(), 3u);
}

TEST(CancellationSource, RegisteringAfterCancellationRunsAtOnceInline) {
    CancellationTokenSource source;
    source.Cancel();
    std::thread::id ranOn;
    auto registration = source.Token().Register([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    // Here the callback runs inside Register, so its exception reaches the caller directly and is
    // not wrapped in an AggregateException.
    EXPECT_THROW(auto failing = source.Token().Register([] { throw vt::FormatException("now"); }),
                 vt::FormatException);
}

TEST(CancellationSource, DisposedRegistrationsDoNotRunAndMayDisposeThemselves) {
    CancellationTokenSource source;
    int runs = 0;
    auto removed = source.Token().Register([&] { ++runs; });
    removed.Dispose();
    // Declared first so that the callback can refer to it. Dispose normally waits for a running
    // callback; called from within that same callback it must return, or it would wait for itself.
    vt::CancellationTokenRegistration self;
    self = source.Token().Register([&] {
        ++runs;
        self.Dispose();
    });
    source.Cancel();
    EXPECT_EQ(runs, 1);
}

// Work that owns its source may end in one of the source's callbacks; the callbacks after it still run.
TEST(CancellationSource, ACallbackThatEndsItsSourceLeavesTheRestToRun) {
    auto source = std::make_unique<vt::CancellationTokenSource>();
    bool ranAfter = false;
    auto after = source->Token().Register([&] { ranAfter = true; });
    // Registered last, so it runs first and destroys the source while Cancel is still going
    // through its callbacks. "after" must run all the same.
    auto ending = source->Token().Register([&] { source.reset(); });
    // Cancel is called through a plain pointer because the callback empties the unique_ptr during
    // the call. The pointer must not be used once Cancel has returned.
    auto* owner = source.get();
    owner->Cancel();
    EXPECT_EQ(source, nullptr);
    EXPECT_TRUE(ranAfter);
}

TEST(CancellationSource, DisposeWaitsForACallbackRunningOnAnotherThread) {
    CancellationTokenSource source;
    vt::ManualResetEvent entered, release;
    std::atomic<bool> finished{false};
    auto registration = source.Token().Register([&] {
        entered.Set();
        release.Wait();
        finished = true;
    });
    std::thread canceler([&] { source.Cancel(); });
    // Waits until the callback is really running; otherwise Dispose could remove it before it
    // started and would have nothing to wait for.
    entered.Wait();
    bool finishedWhenDisposed = false;
    std::thread disposer([&] {
        registration.Dispose();
        // A plain bool is enough here, because it is read only after this thread has been joined.
        finishedWhenDisposed = finished;
    });
    // Must come before the joins: the callback waits for this event, and both threads wait for the
    // callback.
    release.Set();
    disposer.join();
    canceler.join();
    EXPECT_TRUE(finishedWhenDisposed);
}

TEST(CancellationSource, LinkedSourceCancelsWithAnyOfItsTokens) {
    CancellationTokenSource a, b;
    auto linked = CancellationTokenSource::CreateLinkedTokenSource(a.Token(), b.Token());
    EXPECT_FALSE(linked.IsCancellationRequested());
    bool notified = false;
    auto registration = linked.Token().Register([&] { notified = true; });
    b.Cancel();
    EXPECT_TRUE(linked.IsCancellationRequested());
    EXPECT_TRUE(notified);
    // The link works in one direction: canceling b reaches the linked source but not a.
    EXPECT_FALSE(a.IsCancellationRequested());

    // b is canceled by now, so the new source starts out canceled.
    auto alreadyCanceled = CancellationTokenSource::CreateLinkedTokenSource({a.Token(), b.Token()});
    EXPECT_TRUE(alreadyCanceled.IsCancellationRequested());

    CancellationTokenSource parent;
    auto unlinked =
        CancellationTokenSource::CreateLinkedTokenSource(parent.Token(), CancellationToken::None());
    // Fetched before Dispose, since a disposed source refuses to hand out its token. Disposing
    // cuts the link, so the parent's cancellation no longer arrives.
    auto token = unlinked.Token();
    unlinked.Dispose();
    parent.Cancel();
    EXPECT_FALSE(token.IsCancellationRequested());
}

TEST(CancellationSource, CancelAfterFollowsTheProvidersClockAndCanBeRescheduled) {
    vt::testing::FakeTimeProvider clock;
    CancellationTokenSource source(TimeSpan::InfiniteTimeSpan(), clock);
    source.CancelAfter(Seconds(2));
    clock.Advance(Seconds(1));
    // The first deadline was second 2. At second 1 this replaces it with second 4, so at second 3
    // nothing has happened yet, and the next advance cancels.
    source.CancelAfter(Seconds(3));
    clock.Advance(Seconds(2));
    EXPECT_FALSE(source.IsCancellationRequested());
    clock.Advance(Seconds(1));
    EXPECT_TRUE(source.IsCancellationRequested());

    CancellationTokenSource stopped(Seconds(1), clock);
    // An infinite delay calls off the pending deadline, which would have come after one second.
    stopped.CancelAfter(TimeSpan::InfiniteTimeSpan());
    clock.Advance(Seconds(10));
    EXPECT_FALSE(stopped.IsCancellationRequested());
    // The infinite span is accepted above, but other negative delays such as this one are refused.
    EXPECT_THROW(stopped.CancelAfter(TimeSpan(-2 * TimeSpan::TicksPerMillisecond)),
                 vt::ArgumentOutOfRangeException);
}

TEST(CancellationSource, DisposedSourceRefusesUseButStillAnswersIsCancellationRequested) {
    vt::testing::FakeTimeProvider clock;
    CancellationTokenSource source(Seconds(1), clock);
    auto token = source.Token();
    source.Dispose();
    // Disposing twice is allowed. It also stops the timer, so passing the one-second deadline
    // afterwards cancels nothing.
    source.Dispose();
    clock.Advance(Seconds(2));
    EXPECT_FALSE(token.IsCancellationRequested());
    EXPECT_THROW((void)source.Token(), vt::ObjectDisposedException);
    EXPECT_THROW(source.Cancel(), vt::ObjectDisposedException);
    EXPECT_FALSE(source.IsCancellationRequested());
}

} // namespace
