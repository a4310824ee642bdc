// A storm of warnings while the install does not answer: what one logging call costs, how many
// deliveries are alive at once and how much the pipeline holds.
//
// The ingest never answers, so every delivery ends at the ingest time-out as "unreachable"; the
// pipeline must keep one delivery alive, drop the rest of each batch, and keep its queues bounded.

#include <benchmark/benchmark.h>

#include "Monitor/Application/IFaultIngest.h"
#include "Monitor/Storage/MonitorTelemetry.h"

#include "vt/logging_providers.h"
#include "vt/task_combinators.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using Vantrel::Monitor::Application::Fault;
using Vantrel::Monitor::Storage::MonitorLoggerFactory;
using Vantrel::Monitor::Storage::MonitorTelemetry;

// Answers nothing until its call times out; once released, every call ends at once.
class SilentIngest final : public Vantrel::Monitor::Application::IFaultIngest {
public:
    vt::Task<> IngestAsync(Fault, vt::CancellationToken cancellation) override {
        ++Calls;
        return WaitAsync(std::move(cancellation), m_release.Token());
    }
    void Release() { m_release.Cancel(); }
    std::atomic<int64_t> Calls{0};

private:
    static vt::Task<> WaitAsync(vt::CancellationToken call, vt::CancellationToken release) {
        auto linked = vt::CancellationTokenSource::CreateLinkedTokenSource(call, release);
        co_await vt::Delay(vt::TimeSpan::FromMinutes(10), linked.Token());
    }
    vt::CancellationTokenSource m_release;
};

int64_t ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * 4;
}

// Samples the pipeline every millisecond while the storm runs.
struct Sampler {
    std::shared_ptr<MonitorLoggerFactory> Loggers;
    std::atomic<bool> Running{true};
    int32_t MaxDeliveries = 0;
    size_t MaxQueued = 0;
    size_t MaxWaiting = 0;
    int64_t MaxResidentKb = 0;
    std::thread Thread;

    explicit Sampler(std::shared_ptr<MonitorLoggerFactory> loggers) : Loggers(std::move(loggers)) {
        Thread = std::thread([this] {
            while (Running) {
                const auto& processor = Loggers->Processor();
                MaxDeliveries = std::max(MaxDeliveries, processor->Exporter()->DeliveriesAlive());
                MaxQueued = std::max(MaxQueued, processor->QueuedCount());
                MaxWaiting = std::max(MaxWaiting, processor->Exporter()->WaitingFaults());
                MaxResidentKb = std::max(MaxResidentKb, ResidentKilobytes());
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    void Stop() {
        Running = false;
        Thread.join();
    }
};

std::shared_ptr<MonitorLoggerFactory> Pipeline(std::shared_ptr<SilentIngest> ingest) {
    return MonitorTelemetry::Capture(std::move(ingest), "Carrowen", std::nullopt, vt::LogLevel::Warning,
                                     nullptr, [](std::exception_ptr) {});
}

void Report(benchmark::State& state, Sampler& sampler, const SilentIngest& ingest,
            const MonitorLoggerFactory& loggers, int64_t residentBefore) {
    state.counters["deliveries_alive_max"] = sampler.MaxDeliveries;
    state.counters["queued_max"] = static_cast<double>(sampler.MaxQueued);
    state.counters["waiting_faults_max"] = static_cast<double>(sampler.MaxWaiting);
    state.counters["dropped_at_queue"] = static_cast<double>(loggers.Processor()->DroppedCount());
    state.counters["ingest_calls"] = static_cast<double>(ingest.Calls.load());
    state.counters["rss_growth_kb"] = static_cast<double>(sampler.MaxResidentKb - residentBefore);
}

// 100,000 warnings spread over 10 s; only the logging calls are timed. The caller either sleeps
// between warnings (each call then starts on a cold core) or keeps its core busy until the next one.
void WarningStorm100kIn10s(benchmark::State& state, bool sleepBetween) {
    constexpr int Warnings = 100'000;
    const auto spacing = std::chrono::microseconds(100);
    for (auto _ : state) {
        auto ingest = std::make_shared<SilentIngest>();
        auto loggers = Pipeline(ingest);
        auto logger = loggers->CreateLogger("Vantrel.Ziverur.OrdersPage");
        const int64_t residentBefore = ResidentKilobytes();
        Sampler sampler(loggers);
        std::vector<double> costs;
        costs.reserve(Warnings);
        auto next = std::chrono::steady_clock::now();
        for (int i = 0; i < Warnings; ++i) {
            if (sleepBetween) {
                std::this_thread::sleep_until(next);
            } else {
                while (std::chrono::steady_clock::now() < next) {
                }
            }
            next += spacing;
            const auto start = std::chrono::steady_clock::now();
            logger->LogWarning("Order {Order} did not load: {Reason}", i, "the install did not answer");
            costs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        sampler.Stop();
        double total = 0;
        for (double cost : costs)
            total += cost;
        std::sort(costs.begin(), costs.end());
        state.SetIterationTime(total / Warnings);
        state.counters["p50_ns"] = costs[costs.size() / 2] * 1e9;
        state.counters["p99_ns"] = costs[costs.size() * 99 / 100] * 1e9;
        Report(state, sampler, *ingest, *loggers, residentBefore);
        ingest->Release();
        loggers->Dispose();
    }
}

void BM_WarningStorm100kIn10s_Sleeping(benchmark::State& state) {
    WarningStorm100kIn10s(state, true);
}
void BM_WarningStorm100kIn10s_Busy(benchmark::State& state) {
    WarningStorm100kIn10s(state, false);
}
BENCHMARK(BM_WarningStorm100kIn10s_Sleeping)->UseManualTime()->Iterations(1)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_WarningStorm100kIn10s_Busy)->UseManualTime()->Iterations(1)->Unit(benchmark::kNanosecond);

// As fast as the callers can log, from one and from eight threads.
void BM_WarningStormBurst(benchmark::State& state) {
    // Set up by the first thread before every thread passes the loop's starting barrier.
    static std::shared_ptr<SilentIngest> ingest;
    static std::shared_ptr<MonitorLoggerFactory> loggers;
    static std::shared_ptr<vt::ILogger> logger;
    static std::unique_ptr<Sampler> sampler;
    static int64_t residentBefore = 0;
    if (state.thread_index() == 0) {
        ingest = std::make_shared<SilentIngest>();
        loggers = Pipeline(ingest);
        logger = loggers->CreateLogger("Vantrel.Ziverur.OrdersPage");
        residentBefore = ResidentKilobytes();
        sampler = std::make_unique<Sampler>(loggers);
    }
    int64_t i = 0;
    for (auto _ : state)
        logger->LogWarning("Order {Order} did not load: {Reason}", ++i, "the install did not answer");
    if (state.thread_index() == 0) {
        sampler->Stop();
        Report(state, *sampler, *ingest, *loggers, residentBefore);
        ingest->Release();
        loggers->Dispose();
        sampler.reset();
        logger.reset();
        loggers.reset();
    }
}
BENCHMARK(BM_WarningStormBurst)->Threads(1)->Threads(8)->Unit(benchmark::kNanosecond);

} // namespace

namespace {

struct NullSink final : vt::ILogSink {
    void Emit(const vt::LogEntry& entry) override { benchmark::DoNotOptimize(entry.Message.size()); }
};

// The same call through the core's logging alone (rendering and fan-out, nothing captured): the part
// of a logging call's cost that capture does not add.
void BM_LogCallWithoutCapture(benchmark::State& state) {
    auto factory = vt::LoggerFactory::Create(vt::LogLevel::Warning);
    factory->AddProvider(
        std::make_shared<vt::SinkLoggerProvider>(std::make_shared<NullSink>(), vt::LogLevel::Warning));
    auto logger = factory->CreateLogger("Vantrel.Ziverur.OrdersPage");
    int64_t i = 0;
    for (auto _ : state)
        logger->LogWarning("Order {Order} did not load: {Reason}", ++i, "the install did not answer");
}
BENCHMARK(BM_LogCallWithoutCapture);

} // namespace
