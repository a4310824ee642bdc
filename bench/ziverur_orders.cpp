// The orders list's reply, 1,000 rows, read off the wire into records and written back: the bound
// round trip next to Boost.JSON's own parse and serialise of the same bytes.

#include <benchmark/benchmark.h>

#include "WireRoundTrip.h"
#include "ZiverurRows.h"

#include "Ziverur/Application/ZiverurRelayJsonOptions.h"

#include <string>

namespace {

using namespace Vantrel::Ziverur::Application;

const std::string& Reply() {
    static const std::string reply = vt::json::Serialize(bench_ziverur::MakeOrderRows(), ZiverurRelayJsonOptions());
    return reply;
}

// Read the reply into records and write them back, as the relay client and an editor would.
void BM_OrderListBoundRoundTrip(benchmark::State& state) {
    bench_wire::BoundRoundTrip<vt::ReadOnlyList<OrderRow>>(state, Reply(), ZiverurRelayJsonOptions());
    state.counters["rows"] = 1000;
}
BENCHMARK(BM_OrderListBoundRoundTrip)->Unit(benchmark::kMillisecond);

// The same bytes through Boost.JSON alone: parse to its DOM and serialise it.
void BM_OrderListRawRoundTrip(benchmark::State& state) {
    bench_wire::RawRoundTrip(state, Reply());
}
BENCHMARK(BM_OrderListRawRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace
