// The zone screens' map figures against map queries answered in memory: a blade's mini map (340 × 180)
// from its build to its first drawn frames, and a click on a zone editor's postal-code cell to the
// frame that draws it in its new colour, over a few hundred cells and sixty counties.

#include "TestSupport/StubMapQueries.h"
#include "FrameTimes.h"
#include "SceneFrames.h"

#include "Ziverur/Application/ICityQueries.h"
#include "Ziverur/Application/IMapQueries.h"
#include "Ziverur/Application/IZoneCommands.h"
#include "Ziverur/Application/IZoneQueries.h"
#include "Ziverur/Presentation/BladeMiniMaps.h"
#include "Ziverur/Presentation/PageHelpers.h"
#include "Ziverur/Presentation/ZoneEditorPage.h"

#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Surface.h"
#include "Markup/ControlRegistry.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Vantrel::Ziverur::Application;
using Vantrel::Ziverur::Presentation::BladeMiniMaps;
using Vantrel::Ziverur::Presentation::ZoneEditorPage;
using Geo = ziverur_tests::StubMapQueries::Geo;

constexpr double Latitude = 33.8;
constexpr double Longitude = -118.2;

// A closed ring of `sides` points around the centre.
std::string Ring(double latitude, double longitude, double radius, int sides) {
    std::string json = R"({"type":"Polygon","coordinates":[[)";
    for (int i = 0; i <= sides; ++i) {
        const double angle = 6.283185307179586 * (i % sides) / sides;
        json += (i ? "," : "") + std::string("[") + std::to_string(longitude + radius * std::cos(angle)) +
                "," + std::to_string(latitude + radius * std::sin(angle)) + "]";
    }
    return json + "]]}";
}

// Every read answered at once from lists made up front.
class MemoryMap final : public ziverur_tests::StubMapQueries, public IZoneQueries, public IZoneCommands {
public:
    MemoryMap() {
        std::vector<Vantrel::Application::GeometryFeature> counties, cells;
        for (int i = 0; i < 60; ++i)
            counties.push_back(
                {.Id = std::to_string(6000 + i),
                 .Name = "County " + std::to_string(i),
                 .GeometryJson = Ring(Latitude + (i / 8 - 4) * 0.4, Longitude + (i % 8 - 4) * 0.4, 0.2, 40)});
        for (int i = 0; i < 400; ++i)
            cells.push_back({.Id = std::to_string(90000 + i),
                             .GeometryJson = Ring(Latitude + (i / 20 - 10) * 0.02,
                                                  Longitude + (i % 20 - 10) * 0.02, 0.01, 6)});
        Counties = Geo(std::move(counties));
        Zctas = Geo(std::move(cells));
        std::vector<PortPin> ports;
        std::vector<TerminalPin> terminals;
        std::vector<CityPin> cities;
        for (int i = 0; i < 20; ++i)
            ports.push_back({.Locode = "US" + std::to_string(100 + i),
                             .Latitude = Latitude + i * 0.01,
                             .Longitude = Longitude});
        for (int i = 0; i < 100; ++i)
            terminals.push_back(
                {.Id = "t" + std::to_string(i), .Latitude = Latitude - i * 0.002, .Longitude = Longitude});
        for (int i = 0; i < 400; ++i)
            cities.push_back({.PlaceGeoid = std::to_string(600000 + i),
                              .Latitude = Latitude + (i % 20) * 0.01,
                              .Longitude = Longitude + (i / 20) * 0.01,
                              .IsCdp = i % 3 == 0});
        Pins = MapPins{.Ports = vt::ReadOnlyList<PortPin>(std::move(ports)),
                       .Terminals = vt::ReadOnlyList<TerminalPin>(std::move(terminals)),
                       .Cities = vt::ReadOnlyList<CityPin>(std::move(cities)),
                       .Notes = vt::ReadOnlyList<std::string>(std::vector<std::string>{})};
    }

    vt::Task<ZoneListing> ListAsync(vt::CancellationToken) override { return Unused<ZoneListing>(); }
    vt::Task<vt::ReadOnlyList<std::string>> CodesOnAsync(std::string, vt::DateOnly,
                                                         vt::CancellationToken) override {
        return vt::Task<vt::ReadOnlyList<std::string>>::FromResult(vt::ReadOnlyList<std::string>({"90005"}));
    }
    vt::Task<vt::ReadOnlyList<CodeHolders>> OtherHoldersAsync(std::optional<std::string>,
                                                              vt::ReadOnlyList<std::string>, vt::DateOnly,
                                                              vt::CancellationToken) override {
        return vt::Task<vt::ReadOnlyList<CodeHolders>>::FromResult(
            vt::ReadOnlyList<CodeHolders>(std::vector<CodeHolders>{}));
    }
    vt::Task<vt::DateOnly> TodayAsync(vt::CancellationToken) override {
        return vt::Task<vt::DateOnly>::FromResult(vt::DateOnly(2027, 3, 1));
    }
    vt::Task<ZoneSaved> SaveEditAsync(Zone, bool, vt::ReadOnlyList<std::string>, vt::DateOnly, std::string,
                                      vt::CancellationToken) override {
        return Unused<ZoneSaved>();
    }
    vt::Task<std::optional<std::string>> DeleteAsync(std::string, vt::CancellationToken) override {
        return Unused<std::optional<std::string>>();
    }
};

// The cities port: the zone editor has no picker rows here, so a click adds its code as a token.
class NoCities final : public ICityQueries {
public:
    vt::Task<CityListing> ListAsync(vt::CancellationToken) override {
        return vt::Task<CityListing>::FromResult(CityListing{
            .Rows = vt::ReadOnlyList<CityView>(
                {CityView{.City = ServiceAreaCity{.Latitude = Latitude, .Longitude = Longitude}}})});
    }
    vt::Task<vt::ReadOnlyList<ZonePickRow>> PickRowsAsync(std::optional<std::string>, vt::DateOnly,
                                                          vt::CancellationToken) override {
        return vt::Task<vt::ReadOnlyList<ZonePickRow>>::FromResult(
            vt::ReadOnlyList<ZonePickRow>(std::vector<ZonePickRow>{}));
    }
};

std::shared_ptr<Vantrel::Panel> Root(const std::shared_ptr<Vantrel::UiElement>& element, float width,
                                     float height) {
    auto root = std::make_shared<Vantrel::Panel>();
    const auto bounds = Vantrel::Gfx::Rect::FromXYWH(0, 0, width, height);
    root->SetBounds(bounds);
    element->SetBounds(bounds);
    root->Children().Add(element);
    return root;
}

// From the blade asking for its figure to the figure drawn with its layers' features.
void BM_BladeMiniMapBuild(benchmark::State& state) {
    auto port = std::make_shared<MemoryMap>();
    auto maps = std::make_shared<BladeMiniMaps>(port);
    maps->LoadAsync().GetResult();
    Vantrel::UiScene scene;
    auto surface = Vantrel::Gfx::Surface::MakeRaster(static_cast<int>(BladeMiniMaps::Width),
                                                     static_cast<int>(BladeMiniMaps::Height), 1);
    bench::MeasureFrames(state, [&] {
        auto map = maps->Build({Latitude, Longitude}, BladeMiniMaps::CityZoom);
        scene.SetRoot(Root(map, BladeMiniMaps::Width, BladeMiniMaps::Height));
        bench::RenderFrame(scene, *surface, 1);
        bench::RenderFrame(scene, *surface, 1);
        benchmark::DoNotOptimize(surface->Pixels().data());
    });
}
BENCHMARK(BM_BladeMiniMapBuild)->Unit(benchmark::kMillisecond);

// A click on a postal-code cell toggles its code, and the next frames draw the cell recoloured.
void BM_ZoneCellClickToRecolour(benchmark::State& state) {
    auto port = std::make_shared<MemoryMap>();
    static const auto contracts = Vantrel::Ziverur::Presentation::ZiverurContracts::Over(
        Vantrel::Markup::ControlRegistry::Create(), std::string(ZIVERUR_CARRIED_DIR));
    auto page = ZoneEditorPage::Create(port, Zone{.Id = "zone-la", .Name = "LA basin"},
                                       std::make_shared<NoCities>(), port, port, *contracts);
    std::vector<vt::Task<>> work;
    page->Working.Add([&work](const vt::Task<>& task) { work.push_back(task); });
    page->LoadAsync().GetResult();
    page->Map()->SetZoom(12);
    Vantrel::UiScene scene;
    auto surface = Vantrel::Gfx::Surface::MakeRaster(1280, 1100, 1);
    scene.SetRoot(Root(page, 1280, 1100));
    for (int i = 0; i < 4; ++i)
        bench::RenderFrame(scene, *surface, 1);
    bench::MeasureFrames(state, [&] {
        page->ToggleCode("90210");
        for (auto& task : work)
            task.GetResult();
        work.clear();
        bench::RenderFrame(scene, *surface, 1);
        bench::RenderFrame(scene, *surface, 1);
        benchmark::DoNotOptimize(surface->Pixels().data());
    });
}
BENCHMARK(BM_ZoneCellClickToRecolour)->Unit(benchmark::kMillisecond);

} // namespace
