// The local install at volume: its start on a filled data folder, and the orders list and an order save
// answered by its relay (in the process, without HTTP) with 50,000 orders in the store.

#include "Carrowen/Install/DemoCompany.h"
#include "Carrowen/Install/InstallServer.h"
#include "Carrowen/Install/InstallStore.h"
#include "Carrowen/Install/ZiverurRelay.h"

#include "Vantrel/Ziverur/Application/Order.h"
#include "Vantrel/Ziverur/Application/ZiverurRelayJson.h"

#include "vt/json_bind.h"
#include "vt/json_reader.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

using namespace Carrowen::Install;

std::filesystem::path Folder(const char* name) {
    auto folder = std::filesystem::temp_directory_path() / (std::string("carrowen-bench-") + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// About 1.75 orders per booking: 28,600 bookings make 50,000 orders.
struct Volume {
    std::filesystem::path folder = Folder("volume");
    InstallStore store{folder / "install.sqlite"};
    ZiverurRelay relay{store};
    Volume() {
        DemoCompany::FillIfEmpty(store, relay.Today());
        DemoCompany::AddVolume(store, relay.Today(), 28600);
    }
    ~Volume() { std::filesystem::remove_all(folder); }
};

Volume& Shared() {
    static Volume volume;
    return volume;
}

void BM_InstallStart(benchmark::State& state) {
    const auto folder = Folder("start");
    { InstallServer first(InstallOptions{.DataFolder = folder}); }
    for (auto _ : state) {
        InstallServer server(InstallOptions{.DataFolder = folder});
        benchmark::DoNotOptimize(server.Port());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_InstallStart)->Unit(benchmark::kMillisecond);

// Each list follows a write, so the install computes it afresh (arg 0), or repeats an unchanged answer (arg 1).
void BM_OrdersList50k(benchmark::State& state) {
    auto& volume = Shared();
    const auto empty = vt::json::Parse("{}");
    size_t bytes = 0;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            state.PauseTiming();
            volume.store.Write([](InstallStore::Session& s) { s.Put("bench", "touch", "{}"); });
            state.ResumeTiming();
        }
        bytes = volume.relay.Call("IOrderQueries", "ListAsync", "c0c3bb51abc8c34e", empty).size();
    }
    state.counters["orders"] = static_cast<double>(volume.store.Read([](InstallStore::Session& s) { return s.Count("order"); }));
    state.counters["reply_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_OrdersList50k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OrderSave50k(benchmark::State& state) {
    auto& volume = Shared();
    const auto ref = volume.store.Read([](InstallStore::Session& s) { return s.List("order").front().first; });
    for (auto _ : state) {
        const auto stored = volume.store.Read([&](InstallStore::Session& s) { return *s.Get("order", ref); });
        const auto args = vt::json::Parse("{\"save\":{\"order\":" + stored + "}}");
        benchmark::DoNotOptimize(volume.relay.Call("IOrderCommands", "SaveAsync", "fde92ef2fba67d22", args));
    }
}
BENCHMARK(BM_OrderSave50k)->Unit(benchmark::kMillisecond);

} // namespace
