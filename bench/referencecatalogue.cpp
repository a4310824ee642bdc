// The install's reference catalogues at their full size (about 100,000 places, 1,500 terminals and
// 17,000 census places from install/catalogue): one page of the place catalogue dialog (search and
// count, 50 rows), the same page with no text, a terminal catalogue page and a city search.

#include "BenchFolder.h"

#include "Install/InstallStore.h"
#include "Install/ReferenceCatalogue.h"
#include "Install/StoreUpgrades.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace Vantrel::Install;

InstallStore& Store() {
    // The store's folder outlives the store (statics go in reverse order), and goes at the run's end.
    static const bench::BenchFolder folder("catalogue");
    static std::unique_ptr<InstallStore> store = [] {
        std::filesystem::create_directories(folder.path);
        auto made = std::make_unique<InstallStore>(folder.path / "install.sqlite");
        made->RunUpgrades(StoreUpgrades::Only({StoreUpgrades::CatalogueTables}));
        ReferenceCatalogue::Refresh(*made, CARROWEN_CATALOGUE_DIR);
        return made;
    }();
    return *store;
}

void PlacePage(benchmark::State& state, std::string text, int32_t skip) {
    auto& store = Store();
    for (auto _ : state) {
        auto page = store.Read([&](InstallStore::Session& s) {
            return ReferenceCatalogue::Places(s, {.Text = text, .FirstCountry = "US"}, skip, 50);
        });
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK_CAPTURE(PlacePage, SearchSan, std::string("san"), 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlacePage, SearchTwoLetters, std::string("sa"), 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlacePage, NoTextFirstPage, std::string(), 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlacePage, NoTextPage1000, std::string(), 50000)->Unit(benchmark::kMillisecond);

void TerminalPage(benchmark::State& state) {
    auto& store = Store();
    for (auto _ : state) {
        auto page = store.Read(
            [&](InstallStore::Session& s) { return ReferenceCatalogue::Terminals(s, "port", true, 0, 50); });
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(TerminalPage)->Unit(benchmark::kMillisecond);

void CitySearch(benchmark::State& state) {
    auto& store = Store();
    for (auto _ : state) {
        auto cities =
            store.Read([&](InstallStore::Session& s) { return ReferenceCatalogue::Cities(s, "spring", 200); });
        benchmark::DoNotOptimize(cities);
    }
}
BENCHMARK(CitySearch)->Unit(benchmark::kMillisecond);

} // namespace
