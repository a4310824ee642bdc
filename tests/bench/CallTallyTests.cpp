// The benchmarks' tally of calls: a benchmark whose calls were refused reports an error naming the
// first refusal, not its times as figures; one whose calls were all answered reports its figures.

#include "CallTally.h"

#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// The runs a benchmark program reported, kept.
class KeptRuns final : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override { Runs.insert(Runs.end(), runs.begin(), runs.end()); }
    std::vector<Run> Runs;
};

// Runs a benchmark of `clients` threads making `each` calls, every `refusedEvery`th one refused (0: none).
KeptRuns::Run RunCalls(const std::string& name, int clients, int each, int refusedEvery) {
    benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
        for (auto _ : state) {
            bench::CallTally tally;
            std::vector<std::thread> threads;
            for (int c = 0; c < clients; ++c)
                threads.emplace_back([&, c] {
                    for (int n = 1; n <= each; ++n) {
                        const bool refused = refusedEvery > 0 && n % refusedEvery == 0;
                        tally.Count(!refused, [&] {
                            return "403 {\"fault\":{\"code\":\"not_permitted\"}} (client " + std::to_string(c) + ")";
                        });
                    }
                });
            for (auto& thread : threads)
                thread.join();
            state.counters["p50_ms"] = 1.68;
            tally.Report(state);
        }
    })->Iterations(1);
    KeptRuns kept;
    benchmark::RunSpecifiedBenchmarks(&kept, "^" + name + "(/|$)");
    EXPECT_EQ(1u, kept.Runs.size());
    return kept.Runs.empty() ? KeptRuns::Run() : kept.Runs.front();
}

TEST(CallTally, RefusedCallsFailTheBenchmarkNamingTheFirstRefusal) {
    struct Case {
        const char* name;
        int refusedEvery;
        const char* counted;
    };
    for (const auto& [name, refusedEvery, counted] : {Case{"EveryCallRefused", 1, "4000 of 4000 calls failed"},
                                                      Case{"OneCallInAHundredRefused", 100, "40 of 4000 calls failed"}}) {
        SCOPED_TRACE(name);
        const auto run = RunCalls(name, 8, 500, refusedEvery);
        EXPECT_TRUE(run.error_occurred);
        EXPECT_NE(std::string::npos, run.error_message.find(counted)) << run.error_message;
        EXPECT_NE(std::string::npos, run.error_message.find("first: 403 {\"fault\":{\"code\":\"not_permitted\"}}"))
            << run.error_message;
        // The reasons kept are the first few, not one a failed call.
        EXPECT_LT(run.error_message.size(), 400u);
    }
}

TEST(CallTally, AnsweredCallsReportTheirFigures) {
    const auto run = RunCalls("EveryCallAnswered", 8, 500, 0);
    EXPECT_FALSE(run.error_occurred) << run.error_message;
    EXPECT_EQ(4000, static_cast<double>(run.counters.at("calls")));
    EXPECT_EQ(0, static_cast<double>(run.counters.at("failed")));
    EXPECT_EQ(1.68, static_cast<double>(run.counters.at("p50_ms")));
}

} // namespace
