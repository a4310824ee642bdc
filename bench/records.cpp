// Serialising and reading back 10,000 relay-sized records with the Strict profile.

#include <benchmark/benchmark.h>

#include "vt/json_bind.h"

namespace Vantrel::Bench {

// Times turning one fixed list of charges into JSON text and reading that text back. The macros
// bind the enum and the two records by naming their members, and both benchmarks take their input
// from MakeCharges, so they handle the same values. Building that input stays outside the timed
// loops, and each benchmark reports its rate in records and in bytes of JSON.
VT_DEFINE_ENUM(Status, int32_t, "Vantrel.Bench.Status", (Requested, Confirmed, Cancelled))

struct Party {
    std::string Name{};
    std::string Code{};
};
VT_RECORD(Party, "Vantrel.Bench.Party", (Name, Code), ())

struct Charge {
    std::string Ref{};
    std::string TerminalId{};
    std::string ContainerNum{};
    vt::Decimal Amount{};
    int32_t Quantity = 0;
    // The type is qualified because the member takes the enum's own name inside the struct.
    Bench::Status Status = Bench::Status::Requested;
    vt::DateTimeOffset ChangedAt{};
    std::optional<std::string> Note{};
    Party Payer{};
    vt::ReadOnlyList<std::string> Tags{};
};
VT_RECORD(Charge, "Vantrel.Bench.Charge",
          (Ref, TerminalId, ContainerNum, Amount, Quantity, Status, ChangedAt, Note, Payer, Tags), ())

} // namespace Vantrel::Bench

namespace {

using Vantrel::Bench::Charge;

// Every varying field comes from the index, so each run gets identical input. For i = 15 the
// terminal is T1 (15 % 7), the quantity 2 (15 % 13), the amount 15.50, the minute 15, and the note
// is absent because 15 is odd.
std::vector<Charge> MakeCharges() {
    std::vector<Charge> charges;
    charges.reserve(10000);
    for (int32_t i = 0; i < 10000; ++i) {
        charges.push_back(Charge{
            .Ref = "CHG-" + std::to_string(i),
            .TerminalId = "T" + std::to_string(i % 7),
            .ContainerNum = "MSCU" + std::to_string(1000000 + i),
            .Amount = vt::Decimal::Parse(std::to_string(i) + ".50"),
            .Quantity = i % 13,
            .Status = static_cast<Vantrel::Bench::Status>(i % 3),
            .ChangedAt = vt::DateTimeOffset(2025, 3, 4, 8, i % 60, 0, vt::TimeSpan::FromHours(1)),
            .Note = i % 2 == 0 ? std::optional<std::string>("checked at gate") : std::nullopt,
            .Payer = {"Harbour Haulage Ltd", "HHL"},
            .Tags = {"reefer", "priority"},
        });
    }
    return charges;
}

void BM_SerializeRecords(benchmark::State& state) {
    auto charges = MakeCharges();
    size_t bytes = 0;
    for (auto _ : state) {
        auto text = vt::json::Serialize(charges, vt::json::Profiles::Strict());
        // The list never changes between iterations, so the last size stands for all of them in
        // the byte rate.
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(charges.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_SerializeRecords)->Unit(benchmark::kMillisecond);

void BM_DeserializeRecords(benchmark::State& state) {
    auto text = vt::json::Serialize(MakeCharges(), vt::json::Profiles::Strict());
    for (auto _ : state) {
        auto charges = vt::json::Deserialize<std::vector<Charge>>(text, vt::json::Profiles::Strict());
        benchmark::DoNotOptimize(charges);
    }
    // This literal must match the count in MakeCharges, as the parsed list lives only inside the
    // loop.
    state.SetItemsProcessed(state.iterations() * 10000);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DeserializeRecords)->Unit(benchmark::kMillisecond);

} // namespace
