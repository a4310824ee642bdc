// The control catalogue: putting its lists together on first use, finding a markup attribute by name
// in any letter case, and creating an element by name.

#include <benchmark/benchmark.h>

#include <chrono>

#include "Catalogue/Generated/CatalogueTypes.h"
#include "Catalogue/Generated/ToolkitControlTable.h"
#include "Toolkit/Core/InspectableTypes.h"

namespace {

using Vantrel::Generated::MarkupAttributes;
using Vantrel::Generated::ToolkitControlTable;
namespace Types = Vantrel::Generated::Types;

// The first use of the table builds it; a process has one first use, so this runs once.
void BM_CatalogueFirstUse(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ToolkitControlTable::EnumValues().size());
        benchmark::DoNotOptimize(ToolkitControlTable::MarkupRows().size());
        const auto elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    }
}
BENCHMARK(BM_CatalogueFirstUse)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The registry of inspectable types takes the catalogue's three tables on its own first use.
void BM_InspectableTypesFirstUse(benchmark::State& state) {
    ToolkitControlTable::InstallInspectables();
    for (auto _ : state)
        benchmark::DoNotOptimize(Vantrel::InspectableTypes::DeclaredBy(&Types::Grid));
}
BENCHMARK(BM_InspectableTypesFirstUse)->Iterations(1)->Unit(benchmark::kMicrosecond);

void BM_FindAttributeIgnoringCase(benchmark::State& state) {
    const char* names[] = {"columnspacing", "ISVISIBLE", "Rows", "tooltip", "paddingTop", "nosuchattribute"};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MarkupAttributes::Find(&Types::Grid, names[i]));
        i = (i + 1) % std::size(names);
    }
}
BENCHMARK(BM_FindAttributeIgnoringCase);

void BM_CreateElementByName(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ToolkitControlTable::CreateElement("textblock"));
}
BENCHMARK(BM_CreateElementByName);

} // namespace
