// The ziverur map's layers against the install program on loopback, with the install's demo geometry:
// one layer answer made into features (counties at zoom 8, buildings at zoom 16 around the Long Beach
// terminal), the census places of a zoom-8 view (InBoxAsync, at most 2,500) and the street scene around
// the terminal (one building and three road calls over 800 m), one load at a time; and one aerial tile
// drawn by the install from that geometry, in the process and without its tile cache.

#include "TestSupport/InstallSession.h"
#include "BenchFolder.h"
#include "FrameTimes.h"
#include "TempDirectory.h"

#include "Install/AerialTiles.h"
#include "Install/MapGeometry.h"
#include "Install/StoreUpgrades.h"
#include "Toolkit/Geography/WebMercator.h"

#include "Ziverur/Application/MapQueriesRelayClient.h"
#include "Ziverur/Application/ServiceAreaCitiesRelayClient.h"
#include "Ziverur/Presentation/BuildingFeatures.h"
#include "Ziverur/Presentation/CountyFeatures.h"
#include "Ziverur/Presentation/StreetSceneSource.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace Vantrel::Ziverur::Application;
using namespace Vantrel::Ziverur::Presentation;

// The install program on a data folder of its own, removed once the program has stopped.
struct Install {
    bench::BenchFolder folder{"map"};
    vt::testing::install::InstallProcess process{folder.path};
    std::shared_ptr<Vantrel::Application::Relay::RelayClient> relay =
        vt::testing::install::Relay(process, vt::testing::install::SignIn(process).Access);
    std::shared_ptr<MapQueriesRelayClient> map = std::make_shared<MapQueriesRelayClient>(relay);
};

// Runs a benchmark's body over the install the benchmarks share, started by the first that needs it: an
// install that does not start, or a call that fails, fails that benchmark with why, rather than ending
// the run with the install's folder left behind.
template <class Body> void OverInstall(benchmark::State& state, Body&& body) {
    static std::string failure;
    static const std::unique_ptr<Install> install = []() -> std::unique_ptr<Install> {
        try {
            return std::make_unique<Install>();
        } catch (const std::exception& error) {
            failure = error.what();
            return nullptr;
        }
    }();
    if (!install) {
        state.SkipWithError(("the install did not start: " + failure).c_str());
        return;
    }
    try {
        body(*install);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

// A 1920 × 1080 view at the zoom, centred on the Long Beach terminal.
Vantrel::Maps::GeoBounds View(double zoom) {
    const double degrees = 360.0 / (256.0 * std::pow(2.0, zoom));
    const double halfWidth = 960 * degrees, halfHeight = 540 * degrees * 0.83;
    return {.West = -118.193 - halfWidth,
            .South = 33.737 - halfHeight,
            .East = -118.193 + halfWidth,
            .North = 33.737 + halfHeight};
}

template <class Source> void LayerAnswer(benchmark::State& state, double zoom) {
    OverInstall(state, [&](Install& install) {
        auto source = std::make_shared<Source>(install.map);
        size_t features = 0;
        bench::MeasureFrames(state,
                             [&] { features = source->FeaturesInAsync(View(zoom), zoom).GetResult().size(); });
        state.counters["features"] = static_cast<double>(features);
    });
}

void BM_CountiesAtZoom8(benchmark::State& state) {
    LayerAnswer<CountyFeatures>(state, 8);
}
BENCHMARK(BM_CountiesAtZoom8)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_BuildingsAtZoom16(benchmark::State& state) {
    LayerAnswer<BuildingFeatures>(state, 16);
}
BENCHMARK(BM_BuildingsAtZoom16)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_CitiesInBoxAtZoom8(benchmark::State& state) {
    OverInstall(state, [&](Install& install) {
        ServiceAreaCitiesRelayClient cities(install.relay);
        const auto view = View(8);
        size_t count = 0;
        bench::MeasureFrames(state, [&] {
            count = cities.InBoxAsync(view.South, view.West, view.North, view.East, 2500).GetResult().size();
        });
        state.counters["cities"] = static_cast<double>(count);
    });
}
BENCHMARK(BM_CitiesInBoxAtZoom8)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_StreetScene(benchmark::State& state) {
    OverInstall(state, [&](Install& install) {
        const Vantrel::Maps::GeoPoint at{33.737, -118.193};
        size_t buildings = 0;
        bench::MeasureFrames(state, [&] {
            buildings = StreetSceneSource::LoadAsync(install.map, at).GetResult().Buildings.size();
        });
        state.counters["buildings"] = static_cast<double>(buildings);
    });
}
BENCHMARK(BM_StreetScene)->Unit(benchmark::kMillisecond)->Iterations(100);

// One 256-pixel aerial tile over the Long Beach terminal: its land, water and roads, and at zoom 15 and
// finer its buildings.
void BM_DrawAerialTile(benchmark::State& state) {
    using Vantrel::Install::InstallStore;
    vt::testing::TempDirectory temp;
    InstallStore store(temp.Path() / "install.sqlite");
    store.RunUpgrades(Vantrel::Install::StoreUpgrades::Only({Vantrel::Install::StoreUpgrades::GeometryTables}));
    Vantrel::Install::MapGeometry::Refresh(
        store, std::filesystem::path(CARROWEN_INSTALL_PROGRAM).parent_path() / "geometry");
    const auto zoom = static_cast<int32_t>(state.range(0));
    const auto pixel = Vantrel::Maps::WebMercator::Project({.Latitude = 33.737, .Longitude = -118.193}, zoom);
    const Vantrel::Maps::TileCoord tile{.Z = zoom,
                                        .X = static_cast<int32_t>(std::floor(pixel.X / 256)),
                                        .Y = static_cast<int32_t>(std::floor(pixel.Y / 256))};
    size_t bytes = 0;
    bench::MeasureFrames(state, [&] {
        bytes = store
                    .Read([&](InstallStore::Session& session) {
                        return Vantrel::Install::AerialTiles::Draw(session, tile);
                    })
                    .value_or(std::vector<uint8_t>())
                    .size();
    });
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DrawAerialTile)->Arg(12)->Arg(15)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace
