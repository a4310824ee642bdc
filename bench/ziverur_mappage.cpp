// The ziverur map page as a dispatcher uses it, 1280 × 820 at 1x over a metro at zoom 9: pan and zoom
// frames with about 60,000 polygon vertices on screen, the first complete paint of a new page, and the
// service area's preview from a control change to the preview text (the port answers at once, so the
// figure is the client's own share).

#include "FrameTimes.h"
#include "SceneFrames.h"

#include "Ziverur/Application/IServiceAreaQueries.h"
#include "Ziverur/Presentation/MapContract.h"
#include "Ziverur/Presentation/MapPage.h"
#include "Ziverur/Presentation/PageHelpers.h"
#include "Ziverur/Presentation/ServiceAreaPage.h"
#include "Ziverur/Presentation/ServiceAreaPanel.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Maps/MapView.h"

#include "Gfx/Surface.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

using namespace Vantrel;
using namespace Vantrel::Ziverur::Presentation;
namespace App = Vantrel::Ziverur::Application;

constexpr float Width = 1280;
constexpr float Height = 820;

const ParsedMapContract& Contract() {
    static const auto contract =
        MapContract::Checked(*ZiverurContracts::Over(std::string(ZIVERUR_CARRIED_DIR)));
    return contract;
}

// 600 county-sized polygons of 100 vertices each over the Los Angeles basin.
std::shared_ptr<Maps::IMapFeatures> Polygons() {
    std::vector<std::shared_ptr<const Maps::MapFeature>> features;
    for (int i = 0; i < 600; ++i) {
        const double lat = 33.4 + 0.05 * (i / 30);
        const double lon = -118.9 + 0.05 * (i % 30);
        Maps::GeoRing ring;
        for (int k = 0; k < 100; ++k) {
            const double a = 2 * M_PI * k / 100;
            ring.push_back({lat + 0.02 * std::sin(a), lon + 0.024 * std::cos(a)});
        }
        features.push_back(std::make_shared<Maps::PolygonFeature>("p" + std::to_string(i), "county",
                                                                  std::vector<Maps::GeoRing>{ring}));
    }
    return std::make_shared<Maps::MapFeatureList>(std::move(features));
}

struct Screen {
    std::shared_ptr<UiScene> Scene = std::make_shared<UiScene>();
    std::unique_ptr<Gfx::Surface> Surface = Gfx::Surface::MakeRaster(int(Width), int(Height), 1);
    std::shared_ptr<MapPage> Page;

    Screen() {
        Page = std::make_shared<MapPage>(nullptr, Contract());
        Page->LayerById("counties")->SetSource(Polygons());
        auto root = std::make_shared<Panel>();
        root->SetBounds(Gfx::Rect::FromXYWH(0, 0, Width, Height));
        Page->SetBounds(Gfx::Rect::FromXYWH(0, 0, Width, Height));
        root->Children().Add(Page);
        Scene->SetRoot(root);
        Page->View({-118.9, 33.4, -117.4, 34.4});
        Page->Map()->SetZoom(9);
    }
    void Frame() { bench::RenderFrame(*Scene, *Surface, 1); }
};

void BM_MapPagePanFrame(benchmark::State& state) {
    Screen screen;
    for (int i = 0; i < 5; ++i)
        screen.Frame();
    int step = 0;
    bench::MeasureFrames(state, [&] {
        const float dx = (step++ / 40) % 2 ? -6.0f : 6.0f;
        screen.Page->Map()->PanBy(dx, 2);
        screen.Frame();
    });
}
BENCHMARK(BM_MapPagePanFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_MapPageZoomFrame(benchmark::State& state) {
    Screen screen;
    for (int i = 0; i < 5; ++i)
        screen.Frame();
    int step = 0;
    bench::MeasureFrames(state, [&] {
        const double delta = (step++ / 8) % 2 ? -0.25 : 0.25;
        screen.Page->Map()->ZoomAt({480, 400}, delta);
        screen.Frame();
    });
}
BENCHMARK(BM_MapPageZoomFrame)->Unit(benchmark::kMillisecond)->Iterations(200);

// A new page over the same geometry: construction, layout and its first frame, which is complete
// because every source answers at once.
void BM_MapPageFirstPaint(benchmark::State& state) {
    bench::MeasureFrames(state, [&] {
        Screen screen;
        screen.Frame();
        benchmark::DoNotOptimize(screen.Surface->Pixels().data());
    });
}
BENCHMARK(BM_MapPageFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(30);

class InstantPreview final : public App::IServiceAreaQueries {
public:
    vt::Task<App::ServiceAreaListing> ListAsync(vt::CancellationToken) override {
        return vt::Task<App::ServiceAreaListing>::FromResult(App::ServiceAreaListing::Empty(std::nullopt));
    }
    vt::Task<App::ServiceAreaPreview> PreviewAsync(App::ServiceAreaRule, vt::CancellationToken) override {
        return vt::Task<App::ServiceAreaPreview>::FromResult(
            App::ServiceAreaPreview{412, 31800, 3, std::nullopt});
    }
    vt::Task<vt::ReadOnlyList<App::ServiceAreaAnchor>> AnchorsAsync(vt::CancellationToken) override {
        return vt::Task<vt::ReadOnlyList<App::ServiceAreaAnchor>>::FromResult(
            vt::ReadOnlyList<App::ServiceAreaAnchor>(std::vector<App::ServiceAreaAnchor>{
                {"port", "USLGB", "USLGB \u00b7 Long Beach", 33.75, -118.21},
                {"port", "USLAX", "USLAX \u00b7 Los Angeles", 33.74, -118.26}}));
    }
    vt::Task<App::ServiceAreaReach> ReachAsync(vt::CancellationToken) override {
        return vt::Task<App::ServiceAreaReach>::FromResult(App::ServiceAreaReach{true, true});
    }
};

void BM_ServiceAreaPreviewText(benchmark::State& state) {
    auto map = std::make_shared<MapPage>(nullptr, Contract());
    auto page = std::make_shared<ServiceAreaPage>(map, std::make_shared<InstantPreview>(), nullptr, nullptr,
                                                  nullptr, nullptr);
    std::vector<vt::Task<>> work;
    page->Working.Add([&work](const vt::Task<>& task) { work.push_back(task); });
    page->RequeryAsync().GetResult();
    auto& panel = *page->Panel();
    panel.KindBox()->SetSelectedIndex(2);
    int anchor = 0;
    bench::MeasureFrames(state, [&] {
        panel.AnchorBox()->SetSelectedIndex(anchor++ % 2);
        for (auto& task : work)
            task.GetResult();
        work.clear();
        if (panel.PreviewText()->Text().empty()) throw std::logic_error("no preview text");
    });
}
BENCHMARK(BM_ServiceAreaPreviewText)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
