#pragma once

// A relay reply read off the wire into records and written back (the bound round trip), and the same
// bytes through Boost.JSON alone (parse to its DOM and serialise it): the pair that shows what binding
// costs over the JSON itself.

#include <benchmark/benchmark.h>

#include <boost/json.hpp>

#include "vt/json_bind.h"

#include <cstdint>
#include <string>

namespace bench_wire {

template <class T>
void BoundRoundTrip(benchmark::State& state, const std::string& reply,
                    const vt::json::SerializerOptions& options) {
    for (auto _ : state) {
        auto records = vt::json::Deserialize<T>(reply, options);
        auto text = vt::json::Serialize(records, options);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(reply.size()));
}

inline void RawRoundTrip(benchmark::State& state, const std::string& reply) {
    for (auto _ : state) {
        auto value = boost::json::parse(reply);
        auto text = boost::json::serialize(value);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(reply.size()));
}

} // namespace bench_wire
