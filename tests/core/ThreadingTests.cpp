/*
 * Tests the thread pool, events, queues, async locks, lazy values and the concurrent map. Some
 * tests run real threads and wait or join before they look at results; others start coroutines and
 * decide by hand when each may go on, through a context that resumes work in RunAll or through
 * completion sources. Where order between threads is free, the checks use totals, per-producer
 * order or sets of thread ids instead of one fixed sequence.
 */
#include "ManualSynchronizationContext.h"

#include "vt/async_lock.h"
#include "vt/concurrent_map.h"
#include "vt/lazy.h"
#include "vt/task.h"
#include "vt/thread_pool.h"
#include "vt/thread_pool_size.h"

#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using vt::Task;
using vt::testing::ManualSynchronizationContext;

TEST(ThreadPoolTest, RunsWorkOnItsOwnWorkers) {
    EXPECT_GE(vt::ThreadPool::ThreadCount(), 4);
    EXPECT_FALSE(vt::ThreadPool::IsThreadPoolThread());
    vt::ManualResetEvent done;
    std::atomic<bool> onPool{false};
    vt::ThreadPool::QueueUserWorkItem([&] {
        onPool = vt::ThreadPool::IsThreadPoolThread();
        done.Set();
    });
    // Without this wait the check below could read onPool before the item has run.
    done.Wait();
    EXPECT_TRUE(onPool);

    // The base context has no thread of its own: it posts to the pool.
    vt::SynchronizationContext plain;
    vt::ManualResetEvent posted;
    plain.Post([&] { posted.Set(); });
    posted.Wait();
}

// Items that come one at a time go to the worker that finished the last one, not to each worker in
// turn: a quiet program's work stays on a few threads, whose per-thread caches are all it keeps.
TEST(ThreadPoolTest, ItemsOneAtATimeStayOnTheWorkerThatSleptLast) {
    std::set<std::thread::id> workers;
    for (int i = 0; i < 40; ++i) {
        vt::ManualResetEvent done;
        // Not atomic: it is written before Set and read after Wait, so the test leans on the event
        // to order the two.
        std::thread::id worker;
        vt::ThreadPool::QueueUserWorkItem([&] {
            worker = std::this_thread::get_id();
            done.Set();
        });
        done.Wait();
        workers.insert(worker);
        // Time for the worker to go back to sleep before the next item comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Handing items out in turn would reach at least four workers over 40 items, as the pool has
    // no fewer. Three leaves room for a worker that was slow to go back to sleep.
    EXPECT_LE(workers.size(), 3u);
}

// A burst still wakes every worker: as many items as workers, each waiting for all the others to have
// started, all finish.
TEST(ThreadPoolTest, ABurstReachesEveryWorker) {
    const int count = vt::ThreadPool::ThreadCount();
    // Shared with the items, which may outlive a failed test.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        int started = 0, finished = 0;
        std::set<std::thread::id> workers;
    };
    auto gate = std::make_shared<Gate>();
    for (int i = 0; i < count; ++i)
        vt::ThreadPool::QueueUserWorkItem([gate, count] {
            // The lock is given up while the item waits below; otherwise the other items could not
            // get in to count themselves as started.
            std::unique_lock lock(gate->mutex);
            ++gate->started;
            gate->workers.insert(std::this_thread::get_id());
            gate->changed.notify_all();
            // Shorter than the test's own 30 seconds, so items that wait in vain give up and still
            // count as finished.
            gate->changed.wait_for(lock, std::chrono::seconds(20), [&] { return gate->started == count; });
            ++gate->finished;
            gate->changed.notify_all();
        });
    // Held to the end of the test, so the set of workers is read under the same mutex that guards
    // its writes.
    std::unique_lock lock(gate->mutex);
    ASSERT_TRUE(gate->changed.wait_for(lock, std::chrono::seconds(30), [&] { return gate->finished == count; }));
    // The check that matters: if one worker stayed asleep, another could time out, take the last
    // item and bring finished up to count, but the set would then be one id short.
    EXPECT_EQ(gate->workers.size(), std::size_t(count));
}

// The limit is read as the pool starts, so each case runs in a process of its own that starts it.
TEST(ThreadPoolDeathTest, StartsAsManyWorkersAsItsLimitAllowsAndKeepsThemOnceStarted) {
    // This style starts the test program afresh for each child, so a pool already started by an
    // earlier test here is not carried over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // hardware_concurrency may return 0 when the number is unknown, hence the floor of one.
    const int hardware = int(std::max(1u, std::thread::hardware_concurrency()));
    // The expected count is the smaller of limit and hardware, but at least four. With 8 hardware
    // threads, limit 5 gives 5, limit 2 gives 4 and limit 100000 gives 8.
    struct Case {
        int32_t limit;
        int expected;
    };
    // Never fewer than four: work that waits on other work still finds a worker.
    for (const Case& c : {Case{5, std::max(4, std::min(hardware, 5))}, Case{2, 4}, Case{1, 4},
                          Case{100000, std::max(4, hardware)}}) {
        SCOPED_TRACE(c.limit);
        // A failed expectation inside the child would not reach the parent, so the child folds its
        // checks into the exit code and prints the values to explain a failure.
        EXPECT_EXIT(
            {
                const bool limited = vt::LimitThreadPoolWorkers(c.limit);
                const int count = vt::ThreadPool::ThreadCount();
                // Started: a later limit changes nothing.
                const bool again = vt::LimitThreadPoolWorkers(c.limit + 1);
                vt::ManualResetEvent ran;
                vt::ThreadPool::QueueUserWorkItem([&] { ran.Set(); });
                const bool worked = ran.Wait(std::chrono::seconds(20));
                std::fprintf(stderr, "limited %d count %d again %d worked %d\n", limited, count, again, worked);
                std::exit(limited && count == c.expected && !again && vt::ThreadPool::ThreadCount() == count &&
                                  worked
                              ? 0
                              : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    // Runs in the parent process, whether or not its pool has started: zero is refused with an
    // exception, unlike a late limit, which just returns false.
    EXPECT_THROW(vt::LimitThreadPoolWorkers(0), vt::ArgumentOutOfRangeException);
}

TEST(ManualResetEventTest, StaysSetUntilReset) {
    vt::ManualResetEvent event;
    EXPECT_FALSE(event.Wait(std::chrono::milliseconds(0)));
    event.Set();
    EXPECT_TRUE(event.Wait(vt::TimeSpan::Zero()));
    // The event was already waited on once; if a wait used up the signal, this one would block for
    // good.
    EXPECT_TRUE(event.Wait(vt::TimeSpan::InfiniteTimeSpan()));
    event.Reset();
    EXPECT_FALSE(event.IsSet());
    // Minus two milliseconds rather than minus one, which is how .NET writes the infinite span.
    EXPECT_THROW(event.Wait(vt::TimeSpan(-2 * vt::TimeSpan::TicksPerMillisecond)),
                 vt::ArgumentOutOfRangeException);
}

TEST(BlockingQueueTest, KeepsOrderAndRefusesAfterCompleteAdding) {
    vt::BlockingQueue<int> queue;
    queue.Add(1);
    EXPECT_TRUE(queue.TryAdd(2));
    queue.CompleteAdding();
    EXPECT_FALSE(queue.TryAdd(3));
    EXPECT_THROW(queue.Add(3), vt::InvalidOperationException);
    // Closed but not drained: completion needs both CompleteAdding and an empty queue, so the two
    // items are still handed out in order.
    EXPECT_FALSE(queue.IsCompleted());
    EXPECT_EQ(queue.Take(), 1);
    EXPECT_EQ(queue.TryTake(), std::optional<int>(2));
    EXPECT_TRUE(queue.IsCompleted());
    EXPECT_EQ(queue.TryTake(std::chrono::milliseconds(0)), std::nullopt);
    // Nothing can arrive any more, so Take throws instead of blocking; TryTake reports the same
    // state as an empty optional.
    EXPECT_THROW(queue.Take(), vt::InvalidOperationException);
}

TEST(BlockingQueueTest, ATakerWaitsForAProducerOnAnotherThread) {
    vt::BlockingQueue<std::string> queue;
    std::vector<std::string> taken;
    std::thread consumer([&] {
        // The loop has no other way out than the exception Take raises once the queue is closed
        // and empty.
        for (;;) {
            try {
                taken.push_back(queue.Take());
            } catch (const vt::InvalidOperationException&) {
                return;
            }
        }
    });
    for (int i = 0; i < 100; ++i)
        queue.Add(std::to_string(i));
    // Has to come before the join: without it the consumer would block in Take after the last item
    // and the join would not return.
    queue.CompleteAdding();
    consumer.join();
    ASSERT_EQ(taken.size(), 100u);
    EXPECT_EQ(taken.front(), "0");
    EXPECT_EQ(taken.back(), "99");
}

TEST(ConcurrentQueueTest, KeepsEachProducersOrder) {
    vt::ConcurrentQueue<std::pair<int, int>> queue;
    std::vector<std::thread> producers;
    for (int p = 0; p < 4; ++p)
        producers.emplace_back([&queue, p] {
            for (int i = 0; i < 500; ++i)
                queue.Enqueue({p, i});
        });
    for (auto& producer : producers)
        producer.join();
    EXPECT_EQ(queue.Count(), 2000u);
    // Holds the number expected next from each producer. Items of different producers may mix
    // freely; after 0 and 1 from producer 2, next[2] is 2 whatever came in between.
    int next[4] = {0, 0, 0, 0};
    while (auto item = queue.TryDequeue()) {
        EXPECT_EQ(item->second, next[item->first]);
        // Set from the item instead of counted up, so one lost item causes one failure, not one
        // for every item after it.
        next[item->first] = item->second + 1;
    }
    EXPECT_TRUE(queue.IsEmpty());
}

// The token and name are taken by value and so live in the coroutine frame across the await; the
// semaphore and log are pointers and must outlive the task. The slot is not given back here: the
// test calls Release itself.
Task<> WaitAndRecord(vt::AsyncSemaphore* semaphore, vt::CancellationToken token,
                     std::vector<std::string>* log, std::string name) {
    try {
        co_await semaphore->WaitAsync(token);
        log->push_back(name);
    } catch (const vt::OperationCanceledException&) {
        log->push_back(name + " canceled");
    }
}

TEST(AsyncSemaphoreTest, GrantsWaitersInArrivalOrderAndSkipsCanceledOnes) {
    ManualSynchronizationContext context;
    // Installed before the coroutines start, so their awaits pick up this context and resume when
    // RunAll is called.
    vt::SynchronizationContextScope scope(&context);
    vt::AsyncSemaphore semaphore(1);
    std::vector<std::string> log;
    vt::CancellationTokenSource cancelSecond;
    // The one free slot lets this call run through at once; the three after it stop at the await
    // and queue up.
    auto first = WaitAndRecord(&semaphore, {}, &log, "first");
    auto second = WaitAndRecord(&semaphore, cancelSecond.Token(), &log, "second");
    auto third = WaitAndRecord(&semaphore, {}, &log, "third");
    auto fourth = WaitAndRecord(&semaphore, {}, &log, "fourth");
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    EXPECT_EQ(semaphore.CurrentCount(), 0);

    cancelSecond.Cancel();
    context.RunAll();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second canceled"}));

    // Lets in a single waiter, and that is the third, since the second left the line when it was
    // canceled.
    EXPECT_EQ(semaphore.Release(), 0);
    EXPECT_EQ(log.size(), 2u) << "waiters resume on their context, never inside Release";
    context.RunAll();
    EXPECT_EQ(log.back(), "third");
    semaphore.Release();
    context.RunAll();
    EXPECT_EQ(log.back(), "fourth");
    // The third release for three grants. Nobody is waiting now, so the slot goes back into the
    // count.
    semaphore.Release();
    EXPECT_EQ(semaphore.CurrentCount(), 1);
    EXPECT_THROW(vt::AsyncSemaphore(2, 1), vt::ArgumentOutOfRangeException);
    // Starts at its maximum of one, so a release has no room; one TryWait takes the slot and the
    // next finds none.
    vt::AsyncSemaphore full(1, 1);
    EXPECT_THROW(full.Release(), vt::SemaphoreFullException);
    EXPECT_TRUE(full.TryWait());
    EXPECT_FALSE(full.TryWait());
}

Task<> Critical(vt::AsyncLock* gate, Task<> inside, std::vector<std::string>* log, std::string name) {
    // The lock is held until this local is destroyed at the end of the coroutine, after the "out"
    // line is logged, so the next section cannot log before it.
    auto held = co_await gate->LockAsync();
    log->push_back(name + " in");
    co_await inside;
    log->push_back(name + " out");
}

TEST(AsyncLockTest, SerialisesSectionsThatSpanAwaits) {
    vt::AsyncLock gate;
    std::vector<std::string> log;
    vt::TaskCompletionSource<> firstInside, secondInside;
    auto first = Critical(&gate, firstInside.Task(), &log, "a");
    auto second = Critical(&gate, secondInside.Task(), &log, "b");
    EXPECT_TRUE(gate.IsHeld());
    // Completes what b would await inside its section while a still holds the lock. The log stays
    // at "a in", which shows that b is held up by the lock and not by its inner task.
    secondInside.SetResult();
    EXPECT_EQ(log, (std::vector<std::string>{"a in"}));
    firstInside.SetResult();
    // No context is installed here, so b may finish on another thread; waiting keeps the log and
    // the lock from being read too early.
    second.Wait();
    EXPECT_EQ(log, (std::vector<std::string>{"a in", "a out", "b in", "b out"}));
    EXPECT_FALSE(gate.IsHeld());

    vt::CancellationTokenSource canceled;
    canceled.Cancel();
    // The lambda captures nothing and takes its needs as parameters, because those are copied into
    // the coroutine frame, while captures would die with the temporary lambda. The lock is free
    // here, yet a token canceled beforehand must still win and leave it free.
    auto refused = [](vt::AsyncLock* lock, vt::CancellationToken token) -> Task<> {
        auto held = co_await lock->LockAsync(token);
    }(&gate, canceled.Token());
    EXPECT_TRUE(refused.IsCanceled());
    EXPECT_FALSE(gate.IsHeld());
}

TEST(LazyTest, RetriesAfterAThrowingFactory) {
    int calls = 0;
    vt::Lazy<std::string> lazy([&] {
        if (++calls == 1) throw vt::IOException("not yet");
        return std::string("made");
    });
    // The exception reaches the caller and is not stored: the second read runs the factory again
    // and succeeds, and the third takes the stored value, which makes two calls in all.
    EXPECT_THROW(lazy.Value(), vt::IOException);
    EXPECT_FALSE(lazy.IsValueCreated());
    EXPECT_EQ(lazy.Value(), "made");
    EXPECT_EQ(lazy.Value(), "made");
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(lazy.IsValueCreated());
}

TEST(LazyTest, CreatesOnceAcrossThreadsAndRefusesReentry) {
    std::atomic<int> calls{0};
    // Each run of the factory gives a new number, so a second creation would show up as a reader
    // seeing 2.
    vt::Lazy<int> lazy([&] { return ++calls; });
    std::vector<std::thread> readers;
    for (int i = 0; i < 8; ++i)
        readers.emplace_back([&] { EXPECT_EQ(lazy.Value(), 1); });
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(calls, 1);

    // Filled in after construction, which is early enough because the factory runs on the first
    // read.
    vt::Lazy<int>* self = nullptr;
    vt::Lazy<int> reentrant([&] { return self->Value(); });
    self = &reentrant;
    // The factory asks for the value it is still making; the answer must be an exception, not a
    // deadlock or endless recursion.
    EXPECT_THROW(reentrant.Value(), vt::InvalidOperationException);
}

TEST(ConcurrentDictionaryTest, SingleOperationsAreAtomic) {
    vt::ConcurrentDictionary<std::string, int> map;
    EXPECT_TRUE(map.TryAdd("a", 1));
    EXPECT_FALSE(map.TryAdd("a", 2));
    EXPECT_EQ(map.GetOrAdd("a", 3), 1);
    EXPECT_EQ(map.GetOrAdd("b", [](const std::string& key) { return static_cast<int>(key.size()); }), 1);
    // The 0 would be stored for a missing key; "a" already holds 1, so the function runs and gives
    // 1 + 10 = 11.
    EXPECT_EQ(map.AddOrUpdate("a", 0, [](const std::string&, int old) { return old + 10; }), 11);
    int removed = 0;
    EXPECT_TRUE(map.TryRemove("b", removed));
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(map.TryRemove("b"));
    try {
        (void)map.Get("zz");
        FAIL() << "no exception";
    } catch (const vt::KeyNotFoundException& e) {
        EXPECT_EQ(e.Message(), "The given key 'zz' was not present in the dictionary.");
    }
    EXPECT_EQ(map.Snapshot(), (std::vector<std::pair<std::string, int>>{{"a", 11}}));

    // Eight threads make 1000 updates each over ten keys, so each key should end at 800. A read
    // and write that were not one step would lose updates and leave the total below 8000.
    vt::ConcurrentDictionary<int, int> counters;
    std::vector<std::thread> writers;
    for (int t = 0; t < 8; ++t)
        writers.emplace_back([&] {
            for (int i = 0; i < 1000; ++i)
                counters.AddOrUpdate(i % 10, 1, [](int, int old) { return old + 1; });
        });
    for (auto& writer : writers)
        writer.join();
    int total = 0;
    for (const auto& [key, value] : counters.Snapshot())
        total += value;
    EXPECT_EQ(total, 8000);
}

} // namespace
