/*
 * Checks the coroutine tasks: how the end of a body becomes a status and an exception, where an
 * awaiting coroutine resumes, and how WhenAll, WhenAny, Delay and Run behave. Small coroutines at
 * the top produce results, faults and cancellations or await another task. Many tests combine them
 * with a TaskCompletionSource, which lets the test choose the moment of completion. A manual
 * synchronization context holds posted work until RunAll, and a fake clock moves on Advance, so
 * these cases need no real waiting.
 */
#include "FakeTimeProvider.h"
#include "ManualSynchronizationContext.h"

#include "vt/task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

using vt::Task;
using vt::TaskCompletionSource;
using vt::TaskStatus;
using vt::TimeSpan;
using vt::testing::FakeTimeProvider;
using vt::testing::ManualSynchronizationContext;

Task<int> ReturnValue(int value) {
    co_return value;
}

Task<int> Throw() {
    throw vt::InvalidOperationException("Broken.");
    // Never reached, but it makes the function a coroutine. Without it the exception would leave
    // the call itself instead of ending up in the task.
    co_return 0;
}

Task<int> ThrowCanceled(vt::CancellationToken token) {
    throw vt::OperationCanceledException(token);
    // As in Throw, this line only makes the function a coroutine, so that the cancellation is
    // stored in the task.
    co_return 0;
}

// The task is taken by value, so the coroutine frame has its own handle while suspended. A
// reference could dangle, since callers pass temporaries.
Task<int> AwaitAndAdd(Task<int> inner, int add) {
    co_return co_await inner + add;
}

Task<> Record(Task<int> inner, std::function<void(int)> sink) {
    // The sink runs wherever the await resumes, so a sink that notes its thread or context shows
    // where that was.
    sink(co_await inner);
}

Task<> RecordWithoutContext(Task<int> inner, std::function<void(int)> sink) {
    // ConfigureAwait(false) makes the await ignore the current context, so the sink runs on
    // whichever thread completes the inner task.
    sink(co_await inner.ConfigureAwait(false));
}

// The type name of whatever awaiting (through GetResult) the task throws, or "" when it succeeds.
template <class T> std::string ThrownTypeName(const Task<T>& task) {
    try {
        // Wait blocks until the task has ended, so tasks that still run on the pool can be passed
        // in as well.
        task.Wait();
        return {};
    } catch (const vt::Exception& e) {
        return std::string(e.TypeFullName());
    }
}

struct OutcomeCase {
    const char* name;
    // Called in the loop with a token that is already canceled; building the table starts no task.
    std::function<Task<int>(const vt::CancellationToken&)> start;
    TaskStatus status;
    const char* thrown;
};

TEST(TaskOutcome, EachWayOfEndingGivesItsStatusAndException) {
    const OutcomeCase cases[] = {
        {"result", [](auto&) { return ReturnValue(42); }, TaskStatus::RanToCompletion, ""},
        {"fault", [](auto&) { return Throw(); }, TaskStatus::Faulted, "System.InvalidOperationException"},
        {"cancel in body", [](auto& token) { return ThrowCanceled(token); }, TaskStatus::Canceled,
         "System.OperationCanceledException"},
        {"cancel in body with a token that is not canceled",
         [](auto&) { return ThrowCanceled(vt::CancellationToken()); }, TaskStatus::Canceled,
         "System.OperationCanceledException"},
        {"run canceled by its own token while running",
         [](auto&) {
             // The lambda shares ownership of the source, because this function returns while the
             // work may still be waiting on the pool. Cancelling from inside the work ensures that
             // it had already started.
             auto own = std::make_shared<vt::CancellationTokenSource>();
             return vt::Run(
                 [own]() -> int {
                     own->Cancel();
                     own->Token().ThrowIfCancellationRequested();
                     return 0;
                 },
                 own->Token());
         },
         TaskStatus::Canceled, "System.OperationCanceledException"},
        {"run canceled by another token",
         [](auto& token) {
             // Run was given a different token, so this exception counts as a fault. A coroutine
             // body that throws the same type ends as canceled, whatever the token.
             return vt::Run([token]() -> int { throw vt::OperationCanceledException(token); },
                            vt::CancellationToken());
         },
         TaskStatus::Faulted, "System.OperationCanceledException"},
        {"run with a token canceled before it starts",
         [](auto& token) { return vt::Run([] { return 1; }, token); }, TaskStatus::Canceled,
         "System.Threading.Tasks.TaskCanceledException"},
        {"from exception of a cancellation",
         [](auto& token) {
             // FromException takes the exception as a fault, even when its type means
             // cancellation.
             return Task<int>::FromException(std::make_exception_ptr(vt::OperationCanceledException(token)));
         },
         TaskStatus::Faulted, "System.OperationCanceledException"},
        {"from canceled", [](auto& token) { return Task<int>::FromCanceled(token); }, TaskStatus::Canceled,
         "System.Threading.Tasks.TaskCanceledException"},
    };
    vt::CancellationTokenSource source;
    source.Cancel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto task = c.start(source.Token());
        // This must come before the status is read, because it waits for tasks that finish on
        // another thread.
        EXPECT_EQ(ThrownTypeName(task), c.thrown);
        EXPECT_EQ(task.Status(), c.status);
        // Only a fault gives an aggregate; for a canceled task Exception is null.
        EXPECT_EQ(task.Exception() != nullptr, c.status == TaskStatus::Faulted);
    }
}

TEST(TaskOutcome, AwaitRethrowsTheOriginalObjectAndExceptionAggregatesIt) {
    auto task = Throw();
    auto outer = AwaitAndAdd(task, 1);
    ASSERT_TRUE(outer.IsFaulted());
    // Just the address is kept, to compare it below with the exception inside the aggregate. Equal
    // addresses show that the exception went through both tasks without being copied or wrapped.
    const void* awaited = nullptr;
    try {
        outer.GetResult();
    } catch (const vt::InvalidOperationException& e) {
        awaited = &e;
        EXPECT_EQ(e.Message(), "Broken.");
    }
    auto aggregate = task.Exception();
    ASSERT_TRUE(aggregate);
    ASSERT_EQ(aggregate->InnerExceptions().size(), 1u);
    try {
        std::rethrow_exception(aggregate->InnerExceptions()[0]);
    } catch (const vt::InvalidOperationException& e) {
        EXPECT_EQ(&e, awaited);
    }
    EXPECT_EQ(aggregate->Message(), "One or more errors occurred. (Broken.)");
}

TEST(TaskOutcome, CanceledTaskRethrowsItsOwnCancellationWithItsToken) {
    vt::CancellationTokenSource source;
    source.Cancel();
    // The cancellation passes through an awaiting coroutine. The outer task must also end as
    // canceled, with the original exception type and token and not a new TaskCanceledException.
    auto task = AwaitAndAdd(ThrowCanceled(source.Token()), 1);
    ASSERT_TRUE(task.IsCanceled());
    try {
        task.GetResult();
        FAIL() << "no exception";
    } catch (const vt::OperationCanceledException& e) {
        EXPECT_EQ(e.TypeFullName(), "System.OperationCanceledException");
        EXPECT_TRUE(e.CancellationToken() == source.Token());
    }
}

TEST(TaskOutcome, BodyRunsAtOnceOnTheCallersThread) {
    std::thread::id ranOn;
    auto body = [](std::thread::id* where) -> Task<> {
        *where = std::this_thread::get_id();
        co_return;
    };
    // The body has no suspension point, so it has run to its end when the call returns.
    auto task = body(&ranOn);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(task.IsCompletedSuccessfully());
}

TEST(TaskOutcome, DefaultTaskRefusesUse) {
    Task<int> empty;
    EXPECT_FALSE(empty);
    EXPECT_THROW((void)empty.Status(), vt::InvalidOperationException);
    // The operator is called by name because the test body is not a coroutine and cannot use
    // co_await.
    EXPECT_THROW(auto awaiter = empty.operator co_await(), vt::InvalidOperationException);
}

TEST(TaskResumption, PostsToTheCapturedContext) {
    ManualSynchronizationContext context;
    TaskCompletionSource<int> source;
    int seen = 0;
    vt::SynchronizationContext* resumedOn = nullptr;
    // Declared outside the block so that the task outlives the scope in which it starts.
    Task<> awaiting;
    {
        // The context is current just while Record starts and reaches its await. SetResult comes
        // after the scope has ended, so the post below proves that the await captured the context
        // earlier.
        vt::SynchronizationContextScope scope(&context);
        awaiting = Record(source.Task(), [&](int value) {
            seen = value;
            resumedOn = vt::SynchronizationContext::Current();
        });
    }
    source.SetResult(5);
    // Completing the source only queued the continuation; the sink runs in RunAll.
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(context.PendingCount(), 1u);
    EXPECT_EQ(context.RunAll(), 1u);
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(resumedOn, &context);
    EXPECT_TRUE(awaiting.IsCompletedSuccessfully());
}

TEST(TaskResumption, RunsInlineWithoutContextWithConfigureAwaitFalseOrWhenAlreadyComplete) {
    ManualSynchronizationContext context;
    vt::SynchronizationContextScope scope(&context);
    int seen = 0;
    TaskCompletionSource<int> source;
    auto configured = RecordWithoutContext(source.Task(), [&](int value) { seen = value; });
    // The context is still current here, yet the sink has run when SetResult returns and nothing
    // was posted.
    source.SetResult(7);
    EXPECT_EQ(seen, 7);
    EXPECT_EQ(context.PendingCount(), 0u);
    EXPECT_TRUE(configured.IsCompletedSuccessfully());

    // Awaiting a completed task does not suspend, so nothing is posted even though this await
    // would use the context.
    auto completed = Record(Task<int>::FromResult(8), [&](int value) { seen = value; });
    EXPECT_EQ(seen, 8);
    EXPECT_EQ(context.PendingCount(), 0u);
    EXPECT_TRUE(completed.IsCompletedSuccessfully());
}

TEST(TaskResumption, WithoutContextContinuesOnTheCompletingThread) {
    TaskCompletionSource<int> source;
    std::thread::id resumedOn;
    auto awaiting = Record(source.Task(), [&](int) { resumedOn = std::this_thread::get_id(); });
    std::thread completer([&] { source.SetResult(1); });
    // The id has to be read before join, because a joined thread reports the empty id.
    auto completerId = completer.get_id();
    completer.join();
    awaiting.Wait();
    EXPECT_EQ(resumedOn, completerId);
}

TEST(TaskResumption, LongChainOfSuspendedAwaitsUnwindsWithoutDeepStack) {
    TaskCompletionSource<int> source;
    Task<int> last = source.Task();
    // If each completion called the next one directly, the calls would nest 200000 deep and could
    // overflow the stack.
    constexpr int Links = 200000;
    for (int i = 0; i < Links; ++i)
        last = AwaitAndAdd(last, 1);
    // Each link adds 1 to the 0 set here, so the last task gives 200000. The whole chain must be
    // done when SetResult returns.
    source.SetResult(0);
    ASSERT_TRUE(last.IsCompleted());
    EXPECT_EQ(last.GetResult(), Links);
}

TEST(TaskResumption, YieldPostsToTheCurrentContext) {
    ManualSynchronizationContext context;
    vt::SynchronizationContextScope scope(&context);
    bool after = false;
    // The flag is passed as a parameter because parameters are copied into the coroutine frame.
    // The lambda is a temporary that is gone before RunAll resumes the body, so a capture would
    // dangle.
    auto task = [](bool* flag) -> Task<> {
        co_await vt::Yield();
        *flag = true;
    }(&after);
    EXPECT_FALSE(after);
    context.RunAll();
    EXPECT_TRUE(after);
    EXPECT_TRUE(task.IsCompleted());
}

TEST(TaskCompletionSourceTest, CompletesOnceAndRefusesASecondOutcome) {
    TaskCompletionSource<std::string> source;
    EXPECT_EQ(source.Task().Status(), TaskStatus::WaitingForActivation);
    // The Try forms report a second outcome by returning false, while SetException throws. The
    // first result stays.
    EXPECT_TRUE(source.TrySetResult("a"));
    EXPECT_FALSE(source.TrySetResult("b"));
    EXPECT_FALSE(source.TrySetCanceled());
    EXPECT_THROW(source.SetException(std::make_exception_ptr(vt::Exception("x"))),
                 vt::InvalidOperationException);
    EXPECT_EQ(source.Task().GetResult(), "a");

    TaskCompletionSource<> canceled;
    canceled.SetCanceled();
    EXPECT_EQ(ThrownTypeName(canceled.Task()), "System.Threading.Tasks.TaskCanceledException");
    // The null argument is checked before the state: the source is already canceled, yet the error
    // is about the argument.
    EXPECT_THROW(canceled.SetException(nullptr), vt::ArgumentNullException);
}

TEST(TaskCompletionSourceTest, AsynchronousContinuationsLeaveTheCompletingThread) {
    TaskCompletionSource<int> source(vt::TaskCreationOptions::RunContinuationsAsynchronously);
    std::atomic<bool> ranInline{false};
    // Without the option the sink would run inside SetResult on the test's thread, which is not a
    // pool thread, and set the flag to true.
    auto awaiting = Record(source.Task(), [&](int) { ranInline = !vt::ThreadPool::IsThreadPoolThread(); });
    source.SetResult(3);
    // The continuation runs on another thread, so the flag can be read only after this wait.
    awaiting.Wait();
    EXPECT_FALSE(ranInline);
}

TEST(TaskWhenAll, FaultsWithEveryExceptionInArgumentOrder) {
    TaskCompletionSource<int> a, b, c;
    auto all = vt::WhenAll(std::vector<Task<int>>{a.Task(), b.Task(), c.Task()});
    c.SetException(std::make_exception_ptr(vt::FormatException("C")));
    b.SetResult(2);
    // One fault and one result are in, but WhenAll waits for the last input too.
    EXPECT_FALSE(all.IsCompleted());
    a.SetException(std::make_exception_ptr(vt::InvalidOperationException("A")));
    ASSERT_TRUE(all.IsFaulted());
    // Waiting throws the first fault in argument order, A, although C happened earlier. The
    // aggregate holds both in the same order.
    EXPECT_EQ(ThrownTypeName(all), "System.InvalidOperationException");
    auto aggregate = all.Exception();
    ASSERT_EQ(aggregate->InnerExceptions().size(), 2u);
    EXPECT_EQ(vt::MessageOf(aggregate->InnerExceptions()[0]), "A");
    EXPECT_EQ(vt::MessageOf(aggregate->InnerExceptions()[1]), "C");
}

TEST(TaskWhenAll, ResultsKeepArgumentOrderAndCancellationWinsOverSuccess) {
    TaskCompletionSource<int> a, b;
    auto all = vt::WhenAll(a.Task(), b.Task());
    // b finishes first, but each result goes to the position of its argument.
    b.SetResult(2);
    a.SetResult(1);
    EXPECT_EQ(all.GetResult(), (std::vector<int>{1, 2}));

    TaskCompletionSource<> canceled;
    auto mixed = vt::WhenAll(Task<int>::FromResult(1), canceled.Task());
    canceled.SetCanceled();
    EXPECT_TRUE(mixed.IsCanceled());
    EXPECT_EQ(ThrownTypeName(mixed), "System.Threading.Tasks.TaskCanceledException");

    // With nothing to wait for, the task is complete from the start.
    EXPECT_TRUE(vt::WhenAll(std::vector<Task<>>{}).IsCompletedSuccessfully());
}

TEST(TaskWhenAny, GivesTheFirstCompletedTaskWithoutThrowing) {
    TaskCompletionSource<int> a, b;
    auto any = vt::WhenAny(a.Task(), b.Task());
    // A fault also wins the race. The outer task still succeeds and hands over b's task, which
    // carries the exception, and the later result of a changes nothing.
    b.SetException(std::make_exception_ptr(vt::Exception("late")));
    a.SetResult(1);
    ASSERT_TRUE(any.IsCompletedSuccessfully());
    auto winner = any.GetResult();
    EXPECT_TRUE(winner == b.Task());
    // Reading Exception afterwards marks the fault as observed, so it is not reported when the
    // last handle goes.
    EXPECT_TRUE(winner.IsFaulted());
    (void)winner.Exception();
    // An empty race could have no winner, so it is refused.
    EXPECT_THROW((void)vt::WhenAny(std::vector<Task<int>>{}), vt::ArgumentException);
}

// What a task's callbacks hold goes with the task's last handle, whether or not it ever completes.
TEST(TaskLifetime, WorkThatNeverCompletesIsFreedWithItsLastHandle) {
    // These outlive the blocks below and expire once the callback holding the other reference is
    // destroyed.
    std::weak_ptr<int> raced, delayed;
    {
        // The loser of a race: the race keeps its inputs only until it has a winner.
        TaskCompletionSource<bool> never;
        auto held = std::make_shared<int>(0);
        raced = held;
        // The callback owns a reference that goes only when the task's state is freed. If the
        // finished race still held its losing input, raced would not expire.
        never.Task().GetState()->AddCallback([held] {});
        auto first = vt::WhenAny(Task<>(never.Task()), Task<>::CompletedTask());
        ASSERT_TRUE(first.IsCompleted());
    }
    {
        // A delay waiting on a token whose source goes away without cancelling.
        vt::CancellationTokenSource source;
        // The delay has no due time and its token is not canceled, so the callback can be released
        // only by dropping the task.
        auto sleep = vt::Delay(TimeSpan::InfiniteTimeSpan(), source.Token());
        auto held = std::make_shared<int>(0);
        delayed = held;
        sleep.GetState()->AddCallback([held] {});
    }
    EXPECT_TRUE(raced.expired());
    EXPECT_TRUE(delayed.expired());
}

// Collects the messages of faults that nobody looked at, by swapping the static handler for the
// length of one test.
class UnobservedFaults : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = vt::TaskScheduler::UnobservedTaskException.Set(
            [this](const vt::AggregateException& error) { m_reports.push_back(error.Message()); });
    }
    // The handler captures this fixture, so the earlier one must be put back before the fixture is
    // destroyed.
    void TearDown() override { vt::TaskScheduler::UnobservedTaskException.Set(m_previous); }

    std::vector<std::string> m_reports;
    vt::TaskScheduler::UnobservedTaskExceptionHandler m_previous;
};

TEST_F(UnobservedFaults, AreReportedWhenTheLastCopyGoesAway) {
    { auto dropped = Throw(); }
    // The report is made while the last handle is being destroyed, so it is already there after
    // the block.
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0], "One or more errors occurred. (Broken.)");
}

TEST_F(UnobservedFaults, ObservedFaultsAndCancellationsAreNotReported) {
    {
        auto read = Throw();
        (void)read.Exception();
        // Two faulted tasks are involved: awaiting the inner one observes its fault, and reading
        // Exception observes the outer one.
        auto awaited = AwaitAndAdd(Throw(), 1);
        (void)awaited.Exception();
        vt::CancellationTokenSource source;
        source.Cancel();
        auto canceled = ThrowCanceled(source.Token());
    }
    EXPECT_TRUE(m_reports.empty());
}

TEST(TaskDelay, CompletesWhenTheFakeClockPassesItsDueTime) {
    FakeTimeProvider clock;
    auto delay = vt::Delay(TimeSpan(5 * TimeSpan::TicksPerSecond), clock);
    // After 4 of the 5 seconds the delay is still pending. The next second reaches the due time
    // exactly, which is enough.
    clock.Advance(TimeSpan(4 * TimeSpan::TicksPerSecond));
    EXPECT_FALSE(delay.IsCompleted());
    clock.Advance(TimeSpan(1 * TimeSpan::TicksPerSecond));
    EXPECT_TRUE(delay.IsCompletedSuccessfully());
    EXPECT_EQ(clock.ActiveTimerCount(), 0u);
}

TEST(TaskDelay, CancellationEndsItWithTaskCanceledException) {
    FakeTimeProvider clock;
    vt::CancellationTokenSource source;
    auto delay = vt::Delay(TimeSpan(5 * TimeSpan::TicksPerSecond), clock, source.Token());
    // Without a due time, this delay can end only through the token.
    auto forever = vt::Delay(TimeSpan::InfiniteTimeSpan(), clock, source.Token());
    source.Cancel();
    for (const auto& task : {delay, forever}) {
        ASSERT_TRUE(task.IsCanceled());
        try {
            task.Wait();
        } catch (const vt::TaskCanceledException& e) {
            EXPECT_TRUE(e.CancellationToken() == source.Token());
        }
    }
    // Cancellation must also remove the timer of the five-second delay, not leave it to fire
    // later.
    EXPECT_EQ(clock.ActiveTimerCount(), 0u);
}

TEST(TaskDelay, ChecksItsArguments) {
    EXPECT_TRUE(vt::Delay(TimeSpan::Zero()).IsCompletedSuccessfully());
    // Minus one millisecond is .NET's value for an infinite delay, so minus two is the first whole
    // millisecond below it and is refused.
    EXPECT_THROW((void)vt::Delay(TimeSpan(-2 * TimeSpan::TicksPerMillisecond)),
                 vt::ArgumentOutOfRangeException);
    vt::CancellationTokenSource source;
    source.Cancel();
    // The canceled token settles the task at once, whatever the length of the delay.
    EXPECT_TRUE(vt::Delay(TimeSpan::MaxValue(), source.Token()).IsCanceled());
}

TEST(TaskRun, RunsOnThePoolAndKeepsACoroutineLambdaAlive) {
    EXPECT_TRUE(vt::Run([] { return vt::ThreadPool::IsThreadPoolThread(); }).GetResult());
    // The captured string lives in the lambda object, not in the coroutine frame, and is read
    // after the yield. Run therefore has to keep the lambda until the coroutine has finished.
    auto task = vt::Run([prefix = std::string("pre")]() -> Task<std::string> {
        co_await vt::Yield();
        co_return prefix + "fix";
    });
    EXPECT_EQ(task.GetResult(), "prefix");
}

TEST(TaskRun, ManyConcurrentCompletionsReachEveryAwaiter) {
    std::vector<Task<int>> tasks;
    for (int i = 0; i < 200; ++i)
        tasks.push_back(vt::Run([i] { return i; }));
    // The inputs may finish before, during or after the call of WhenAll. A lost completion would
    // leave GetResult below waiting forever.
    auto sum = vt::Run([tasks]() -> Task<int> {
        int total = 0;
        for (auto value : co_await vt::WhenAll(tasks))
            total += value;
        co_return total;
    });
    // The sum of 0 to 199 is 19900.
    EXPECT_EQ(sum.GetResult(), 199 * 200 / 2);
}

} // namespace
