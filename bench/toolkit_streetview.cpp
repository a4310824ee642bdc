// The street view and the layer panel, drawn at 1x: a street view frame over 2,000 building
// footprints and 500 road segments around the eye, looked at from the street and from a drone; and a
// layer panel frame listing 20 layers with their legends and counts.

#include "FrameTimes.h"

#include "Toolkit/Maps/LayerPanel.h"
#include "Toolkit/Maps/MapView.h"
#include "Toolkit/Maps/StreetView.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"
#include "Gfx/Surface.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>

using namespace Vantrel;
using namespace Vantrel::Maps;

namespace {

constexpr int Width = 1280;
constexpr int Height = 820;

// Footprints of 4 to 8 corners, 8 to 30 m across, scattered within 380 m of the eye; one in five flat.
void Populate(StreetView& view, int buildings, int roads) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> spread(-380, 380), size(4, 15), height(3, 40), unit(0, 1);
    std::uniform_int_distribution<int> corners(4, 8);
    const auto at = view.Camera().At;
    for (int i = 0; i < buildings; ++i) {
        const double e = spread(random), n = spread(random), r = size(random);
        const int count = corners(random);
        StreetBuilding b;
        b.Id = "b" + std::to_string(i);
        for (int k = 0; k < count; ++k) {
            const double a = 2 * std::numbers::pi * k / count;
            b.Ring.push_back(StreetView::Offset(at, e + r * std::cos(a), n + r * std::sin(a)));
        }
        if (unit(random) > 0.2) b.HeightMetres = height(random);
        view.Buildings().push_back(std::move(b));
    }
    for (int i = 0; i < roads; ++i) {
        const double e = spread(random), n = spread(random), a = unit(random) * std::numbers::pi, l = 40;
        view.Roads().push_back({StreetView::Offset(at, e, n),
                                StreetView::Offset(at, e + l * std::cos(a), n + l * std::sin(a))});
    }
}

// bands: 1 draws on this thread; 0 as the window draws, in the window host's bands, the frame ending
// when its pixels are drawn.
void StreetFrame(benchmark::State& state, double pitch, double eye, int bands = 1) {
    auto view = std::make_shared<StreetView>();
    view->SetBounds(Gfx::Rect::FromXYWH(0, 0, Width, Height));
    Populate(*view, 2000, 500);
    view->SetPitch(pitch);
    view->SetEyeMetres(eye);
    auto surface = Gfx::Surface::MakeRaster(Width, Height);
    surface->DrawInBands(bands);
    auto& canvas = surface->GetCanvas();
    double bearing = 0;
    int moved = 0, frames = 0, pictures = 0;
    std::vector<std::string> shown;
    bench::MeasureFrames(state, [&] {
        view->SetBearing(bearing += 1);
        view->Update(1.0f / 60);
        view->Layout();
        view->Draw(canvas);
        surface->Flush();
        moved += view->ShowsMovedPicture() ? 1 : 0;
        ++frames;
        if (view->DrawnBuildings() != shown) {
            shown = view->DrawnBuildings();
            ++pictures;
        }
    });
    // The share of frames that showed a picture drawn for an earlier bearing, moved to this one, and
    // how many frames each picture served (how far the shown buildings lag behind the turn).
    state.counters["moved"] = frames ? double(moved) / frames : 0;
    state.counters["frames_per_picture"] = pictures ? double(frames) / pictures : 0;
    state.counters["drawn"] = double(view->DrawnBuildings().size());
    state.counters["bands"] = surface->BandCount();
}

void StreetViewFrameStreet(benchmark::State& state) {
    StreetFrame(state, 0, 1.7);
}

void StreetViewFrameDrone(benchmark::State& state) {
    StreetFrame(state, 35, 120);
}

void StreetViewFrameDroneInTheWindowsBands(benchmark::State& state) {
    StreetFrame(state, 35, 120, 0);
}

void LayerPanelFrame(benchmark::State& state) {
    auto map = std::make_shared<MapView>();
    map->SetBounds(Gfx::Rect::FromXYWH(0, 0, 900, Height));
    std::vector<std::shared_ptr<MapLayer>> layers;
    for (int i = 0; i < 20; ++i) {
        std::vector<std::shared_ptr<const MapFeature>> pins;
        for (int k = 0; k < 50; ++k)
            pins.push_back(std::make_shared<PointFeature>("p" + std::to_string(k), "site",
                                                          GeoPoint{26.15 + k * 1e-3, -80.45 + i * 1e-3}));
        auto layer = std::make_shared<PointLayer>("layer" + std::to_string(i),
                                                  std::make_shared<MapFeatureList>(std::move(pins)));
        layer->Label = "Layer number " + std::to_string(i);
        layer->SourceName = "Source " + std::to_string(i);
        layer->Legend = {{MapLegendGlyph::Dot, MapTone::Accent, "Own"},
                         {MapLegendGlyph::Hatch, MapTone::StatusWarnText, "Contested"}};
        layer->Visible = i % 4 != 3;
        layers.push_back(layer);
    }
    map->Layers = layers;
    auto panel = std::make_shared<LayerPanel>();
    panel->SetMap(map);
    panel->SetBounds(Gfx::Rect::FromXYWH(0, 0, 340, Height));
    panel->AddSection("Operations", {layers.begin(), layers.begin() + 10});
    panel->AddSection("Reference", {layers.begin() + 10, layers.end()});
    panel->AddBasemapSection(nullptr, nullptr, "Basemap");
    auto surface = Gfx::Surface::MakeRaster(340, Height);
    auto& canvas = surface->GetCanvas();
    // The map keeps every layer's features; the panel only reads them.
    for (int i = 0; i < 3; ++i) {
        map->Update(1.0f / 60);
        for (const auto& layer : layers)
            map->FeaturesOf(*layer);
        panel->Update(1.0f / 60);
        panel->Layout();
    }
    bench::MeasureFrames(state, [&] {
        panel->Update(1.0f / 60);
        panel->Layout();
        panel->Draw(canvas);
    });
}

} // namespace

BENCHMARK(StreetViewFrameStreet)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(StreetViewFrameDrone)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(StreetViewFrameDroneInTheWindowsBands)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(LayerPanelFrame)->Unit(benchmark::kMillisecond)->Iterations(1000);
