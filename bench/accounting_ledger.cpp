// A ledger reply of 100,000 posting lines (50,000 journal entries of two postings each, as a month of
// the journal answers), read off the wire into records and written back: the bound round trip next to
// Boost.JSON's own parse and serialise of the same bytes.

#include <benchmark/benchmark.h>

#include "WireRoundTrip.h"

#include "Accounting/Application/AccountingRelayJsonOptions.h"
#include "Accounting/Application/Ledger/Ledger.h"

#include <string>
#include <vector>

namespace {

using namespace Vantrel::Accounting::Application;
using namespace Vantrel::Accounting::Application::Ledger;

constexpr int32_t Entries = 50000;

vt::ReadOnlyList<JournalEntry> MakeEntries() {
    std::vector<JournalEntry> entries;
    entries.reserve(Entries);
    for (int32_t i = 0; i < Entries; ++i) {
        const auto amount =
            vt::Decimal::ParseInvariant(std::to_string(100 + i % 9000) + "." + std::to_string(10 + i % 90));
        const bool posted = i % 4 != 0;
        entries.push_back(JournalEntry{
            .Id = "J-" + std::to_string(i),
            .Date = vt::DateOnly(2026, 8, 1 + i % 31),
            .Description = "Haulage Port Newark to Edison, container MSCU" + std::to_string(1234560 + i),
            .Postings =
                vt::ReadOnlyList<Posting>{
                    {.AccountCode = "1100",
                     .AccountName = "Accounts receivable",
                     .Amount = amount,
                     .Memo = std::nullopt},
                    {.AccountCode = "4000",
                     .AccountName = "Haulage revenue",
                     .Amount = -amount,
                     .Memo = i % 7 == 0 ? std::optional<std::string>("fuel surcharge") : std::nullopt}},
            .SourceModule = posted ? std::optional<std::string>("ziverur") : std::nullopt,
            .SourceKey = posted ? std::optional<std::string>("O-" + std::to_string(i)) : std::nullopt,
            .ReversalOf = std::nullopt});
    }
    return vt::ReadOnlyList<JournalEntry>(std::move(entries));
}

const std::string& Reply() {
    static const std::string reply = vt::json::Serialize(MakeEntries(), AccountingRelayJsonOptions());
    return reply;
}

// Read the reply into records and write them back, as the relay client and a screen would.
void BM_LedgerBoundRoundTrip(benchmark::State& state) {
    bench_wire::BoundRoundTrip<vt::ReadOnlyList<JournalEntry>>(state, Reply(), AccountingRelayJsonOptions());
    state.counters["lines"] = 2 * Entries;
}
BENCHMARK(BM_LedgerBoundRoundTrip)->Unit(benchmark::kMillisecond);

// The same bytes through Boost.JSON alone: parse to its DOM and serialise it.
void BM_LedgerRawRoundTrip(benchmark::State& state) {
    bench_wire::RawRoundTrip(state, Reply());
}
BENCHMARK(BM_LedgerRawRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace
