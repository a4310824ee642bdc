// Costs of the task machinery: a hop through a synchronisation context, thread-pool throughput and
// channel throughput.

#include "vt/channel.h"
#include "vt/task.h"
#include "vt/thread_pool.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <deque>
#include <thread>

namespace {

// A context whose posts wait in a queue until the owning thread runs them.
class QueueContext final : public vt::SynchronizationContext {
public:
    void Post(std::function<void()> callback) override { m_queue.push_back(std::move(callback)); }
    bool RunOne() {
        if (m_queue.empty()) return false;
        auto next = std::move(m_queue.front());
        m_queue.pop_front();
        next();
        return true;
    }

private:
    std::deque<std::function<void()>> m_queue;
};

// A context with its own thread, like a host thread's pump.
class LoopContext final : public vt::SynchronizationContext {
public:
    LoopContext()
        : m_thread([this] {
              vt::SynchronizationContext::SetSynchronizationContext(this);
              for (;;) {
                  std::function<void()> next;
                  try {
                      next = m_queue.Take();
                  } catch (const vt::InvalidOperationException&) {
                      return;
                  }
                  next();
              }
          }) {}
    ~LoopContext() override {
        m_queue.CompleteAdding();
        m_thread.join();
    }
    void Post(std::function<void()> callback) override { m_queue.Add(std::move(callback)); }

private:
    vt::BlockingQueue<std::function<void()>> m_queue;
    std::thread m_thread;
};

vt::Task<> YieldForever(const bool* stop) {
    while (!*stop)
        co_await vt::Yield();
}

// One post to the current context and one resumption, all on this thread.
void BM_TaskHopSameThread(benchmark::State& state) {
    QueueContext context;
    vt::SynchronizationContextScope scope(&context);
    bool stop = false;
    auto loop = YieldForever(&stop);
    for (auto _ : state)
        context.RunOne();
    stop = true;
    while (context.RunOne()) {
    }
    loop.Wait();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TaskHopSameThread);

vt::Task<> Echo(vt::Task<int> ping, vt::TaskCompletionSource<int> pong) {
    pong.SetResult(co_await ping);
}

// A round trip: this thread completes a task awaited on a loop thread (the continuation is posted
// there), and the loop thread completes one this thread waits for.
void BM_TaskHopCrossThread(benchmark::State& state) {
    LoopContext loop;
    for (auto _ : state) {
        vt::TaskCompletionSource<int> ping;
        vt::TaskCompletionSource<int> pong;
        vt::ManualResetEvent started;
        vt::Task<> echo;
        loop.Post([&] {
            echo = Echo(ping.Task(), pong);
            started.Set();
        });
        started.Wait();
        ping.SetResult(1);
        benchmark::DoNotOptimize(pong.Task().GetResult());
        echo.Wait();
    }
}
BENCHMARK(BM_TaskHopCrossThread)->UseRealTime();

void BM_ThreadPoolThroughput(benchmark::State& state) {
    const auto items = state.range(0);
    for (auto _ : state) {
        std::atomic<int64_t> remaining{items};
        vt::ManualResetEvent done;
        for (int64_t i = 0; i < items; ++i)
            vt::ThreadPool::QueueUserWorkItem([&] {
                if (remaining.fetch_sub(1) == 1) done.Set();
            });
        done.Wait();
    }
    state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK(BM_ThreadPoolThroughput)->Arg(10000)->UseRealTime();

vt::Task<int64_t> Sum(vt::Channel<int64_t>::ChannelReader reader) {
    int64_t total = 0;
    auto items = reader.ReadAllAsync();
    auto it = items.GetAsyncEnumerator();
    while (co_await it.MoveNextAsync())
        total += it.Current();
    co_return total;
}

void BM_ChannelThroughput(benchmark::State& state) {
    const auto items = state.range(0);
    for (auto _ : state) {
        auto channel = vt::Channel<int64_t>::CreateUnbounded();
        auto sum = Sum(channel.Reader());
        std::thread writer([writer = channel.Writer(), items]() mutable {
            for (int64_t i = 0; i < items; ++i)
                writer.TryWrite(i);
            writer.TryComplete();
        });
        benchmark::DoNotOptimize(sum.GetResult());
        writer.join();
    }
    state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK(BM_ChannelThroughput)->Arg(100000)->UseRealTime();

} // namespace
