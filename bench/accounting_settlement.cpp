// The settlement rules over 10,000 allocations: a document of 1,000 lines with 10,000 allocations
// (nine on lines for every one on the whole document) asked for its face, remaining amount and open
// lines, a payment spread down those open lines, and an offset of 5,000 funding and 5,000 applied
// allocations checked by the offset pool.

#include <benchmark/benchmark.h>

#include "Accounting/Application/Settlement/SettlementRecords.h"
#include "Accounting/Application/Settlement/SettlementRules.h"

#include <string>
#include <vector>

namespace {

using namespace Vantrel::Accounting::Application::Settlement;

// Runs the settlement rules over two fixed inputs, a document and an offset, in a single timed
// loop. Both inputs are function-local statics fetched before the loop, so building them is not
// timed and each pass works on the same constant data. Within a pass the document's results feed
// the spread, while the offset is checked independently.
constexpr int32_t Lines = 1000;
constexpr int32_t Allocations = 10000;

// Ten consecutive allocations share a settlement: 0 to 9 belong to R-0, 10 to 19 to R-1. The
// remainder by 31 keeps the day valid for August: 30 gives the 31st, and 31 starts again at the
// 1st.
Allocation MakeAllocation(int32_t i, std::optional<std::string> lineId, vt::Decimal amount) {
    return Allocation{.Id = "A-" + std::to_string(i),
                      .SettlementId = "R-" + std::to_string(i / 10),
                      .Kind = SettlementKind::Receipt,
                      .DocumentId = "INV-1",
                      .LineId = std::move(lineId),
                      .Amount = amount,
                      .At = vt::DateOnly(2026, 8, 1 + i % 31)};
}

const SettleableDocument& Document() {
    static const SettleableDocument document = [] {
        std::vector<DocumentLine> lines;
        for (int32_t i = 0; i < Lines; ++i) {
            lines.push_back(DocumentLine{.Id = "L-" + std::to_string(i),
                                         .Description = "Haulage leg " + std::to_string(i),
                                         .Quantity = vt::Decimal(1 + i % 3),
                                         .UnitPrice = vt::Decimal::ParseInvariant("412.345")});
        }
        std::vector<Allocation> allocations;
        for (int32_t i = 0; i < Allocations; ++i) {
            // Since 1,000 is a multiple of 10, lines whose number ends in 9 never receive an
            // allocation, and the other 900 get ten each. L-3, for example, takes allocations 3,
            // 1003 and so on to 9003, or 125.00 in all, which is below the price of even one unit.
            auto lineId =
                i % 10 == 9 ? std::nullopt : std::optional<std::string>("L-" + std::to_string(i % Lines));
            allocations.push_back(MakeAllocation(i, std::move(lineId), vt::Decimal::ParseInvariant("12.50")));
        }
        return SettleableDocument{"INV-1", "ORG-1", vt::ReadOnlyList<DocumentLine>(std::move(lines)),
                                  vt::ReadOnlyList<Allocation>(std::move(allocations))};
    }();
    return document;
}

// Funding adds up to 51,250 and the applied side to 51,000, so the funding exceeds it by 250.
const Offset& Pool() {
    static const Offset offset = [] {
        std::vector<Allocation> funding, applied;
        for (int32_t i = 0; i < Allocations / 2; ++i) {
            funding.push_back(
                MakeAllocation(i, "L-" + std::to_string(i), vt::Decimal::ParseInvariant("10.25")));
            applied.push_back(
                MakeAllocation(i, "C-" + std::to_string(i), vt::Decimal::ParseInvariant("10.2")));
        }
        return Offset{"O-1", "ORG-1", vt::DateOnly(2026, 8, 31),
                      vt::ReadOnlyList<Allocation>(std::move(funding)),
                      vt::ReadOnlyList<Allocation>(std::move(applied))};
    }();
    return offset;
}

void BM_SettlementRulesOverTenThousandAllocations(benchmark::State& state) {
    const auto& document = Document();
    const auto& offset = Pool();
    for (auto _ : state) {
        auto face = document.Face();
        auto remaining = document.Remaining();
        auto open = document.OpenLines();
        // Half the remaining amount makes this a part payment, not a full one.
        auto spread = Spread::Down(open.Vector(), remaining / vt::Decimal(2));
        auto refusal = OffsetPool::Refuse(offset);
        // Keeps the compiler from dropping results nobody reads; the remaining amount and open
        // lines are already used by the spread.
        benchmark::DoNotOptimize(face);
        benchmark::DoNotOptimize(spread);
        benchmark::DoNotOptimize(refusal);
    }
    state.counters["allocations"] = Allocations;
}
BENCHMARK(BM_SettlementRulesOverTenThousandAllocations)->Unit(benchmark::kMillisecond);

} // namespace
