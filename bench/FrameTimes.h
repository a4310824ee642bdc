#pragma once

// Frame timing for the frame benchmarks: every iteration's time is kept, and the mean, the median and
// the 95th percentile (the figure the frame budget is stated in) are reported as counters in
// milliseconds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace bench {

// Reports the mean, the median and the 95th percentile of frame times in milliseconds (sorts them).
inline void ReportFrameTimes(benchmark::State& state, std::vector<double>& ms) {
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms)
        sum += v;
    state.counters["mean_ms"] = ms.empty() ? 0 : sum / double(ms.size());
    state.counters["p50_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["p95_ms"] =
        ms.empty() ? 0 : ms[std::min(ms.size() - 1, std::size_t(double(ms.size()) * 0.95))];
}

// Runs prepare() untimed and then frame() timed, once per benchmark iteration, and reports mean_ms and
// p95_ms of the timed part.
template <class Prepare, class Frame>
void MeasurePreparedFrames(benchmark::State& state, Prepare&& prepare, Frame&& frame) {
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        frame();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    ReportFrameTimes(state, ms);
}

// Runs frame() once per benchmark iteration and reports mean_ms and p95_ms.
template <class Frame> void MeasureFrames(benchmark::State& state, Frame&& frame) {
    MeasurePreparedFrames(
        state, [] {}, std::forward<Frame>(frame));
}

} // namespace bench
