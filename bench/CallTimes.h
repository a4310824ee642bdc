#pragma once

// The time of each call a benchmark makes, kept so that its median and 99th percentile are reported
// beside the mean: on a shared machine the slow calls are what a user notices.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

// Runs call() once per iteration and reports the median and 99th-percentile call in microseconds.
template <class Call> void MeasureCalls(benchmark::State& state, Call&& call) {
    std::vector<double> micros;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        call();
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

} // namespace bench
