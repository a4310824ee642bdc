#pragma once

// The calls a benchmark made and the ones that failed, counted from any number of threads. A figure
// made of refused or failed calls measures the refusal, not the work: Report fails the benchmark,
// naming how many failed and the first reasons, so that the figure is never read as a result (and
// scripts/run-bench names the benchmark).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

class CallTally {
public:
    // The reasons kept, of the first failures.
    static constexpr size_t KeptReasons = 3;

    void Answered() { ++m_calls; }
    void Failed(std::string reason) {
        ++m_calls;
        if (++m_failures > static_cast<int64_t>(KeptReasons)) return;
        std::scoped_lock lock(m_gate);
        m_reasons.push_back(std::move(reason));
    }
    // Counts the call as answered when `answered`, as failed for the reason `why()` gives otherwise (only
    // asked for the first few).
    template <class Why> bool Count(bool answered, Why&& why) {
        if (answered)
            Answered();
        else if (m_failures.load() < static_cast<int64_t>(KeptReasons))
            Failed(why());
        else
            Failed({});
        return answered;
    }

    int64_t Calls() const { return m_calls.load(); }
    int64_t Failures() const { return m_failures.load(); }

    // "3 of 88,223 calls failed, first: ..." when any failed; `what` names the calls.
    std::optional<std::string> Fault(std::string_view what = "calls") const {
        if (m_failures.load() == 0) return std::nullopt;
        std::string text = std::to_string(m_failures.load()) + " of " + std::to_string(m_calls.load()) + " " +
                           std::string(what) + " failed";
        std::scoped_lock lock(m_gate);
        for (size_t n = 0; n < m_reasons.size(); ++n)
            text += (n == 0 ? ", first: " : "; ") + m_reasons[n];
        return text;
    }

    // The calls and the failed ones as the benchmark's counters (named `<prefix>calls` and
    // `<prefix>failed`), and the benchmark failed when any failed.
    void Report(benchmark::State& state, std::string_view what = "calls", std::string_view prefix = "") const {
        state.counters[std::string(prefix) + "calls"] = static_cast<double>(m_calls.load());
        state.counters[std::string(prefix) + "failed"] = static_cast<double>(m_failures.load());
        if (auto fault = Fault(what)) state.SkipWithError(fault->c_str());
    }

private:
    std::atomic<int64_t> m_calls{0};
    std::atomic<int64_t> m_failures{0};
    mutable std::mutex m_gate;
    std::vector<std::string> m_reasons;
};

// Fails the benchmark with `reason` unless the relay reply envelope `reply` carries a value: a fault
// or a refusal is not the answer the figure is meant to time. True when it carries one.
inline bool ReplyHasValue(benchmark::State& state, std::string_view reply) {
    if (reply.starts_with("{\"value\":")) return true;
    state.SkipWithError(("the call was not answered with a value: " + std::string(reply.substr(0, 200))).c_str());
    return false;
}

} // namespace bench
