// The map view at 1280 × 820 (1x): panning, zooming and idle frames over raster tiles with 2,000
// polygons, 500 pins and about 200 labels; 10,000 building footprints at zoom 15, their first frame,
// pan and zoom; a pointer move's hit test over 10,000 polygons; and placing 5,000 label candidates.

#include "FrameTimes.h"

#include "Toolkit/Core/Theme.h"
#include "Toolkit/Maps/MapLabels.h"
#include "Toolkit/Maps/MapView.h"

#include "Gfx/Canvas.h"
#include "Gfx/Image.h"
#include "Gfx/Surface.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <random>
#include <thread>

using namespace Vantrel;
using namespace Vantrel::Maps;

namespace {

constexpr int Width = 1280;
constexpr int Height = 820;

std::vector<uint8_t> TilePng() {
    std::vector<uint8_t> bgra(256 * 256 * 4);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            auto* p = &bgra[size_t(y * 256 + x) * 4];
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = uint8_t((x ^ y) & 0xff);
            p[3] = 255;
        }
    return Gfx::Image::FromPixels(256, 256, bgra, 256 * 4)->EncodePng();
}

class MemoryTiles final : public ITileSource {
public:
    std::string Id() const override { return "bench"; }
    std::optional<std::string> Attribution() const override { return "Bench tiles"; }
    int32_t MinZoom() const override { return 0; }
    int32_t MaxZoom() const override { return 19; }
    int32_t MaxConcurrentFetches() const override { return 8; }
    vt::Task<TileBytes> FetchAsync(TileCoord, vt::CancellationToken) override {
        static const auto png = TilePng();
        return vt::Task<TileBytes>::FromResult(TileBytes{png});
    }
};

// Polygons of 100 vertices, 10 to 40 pixels across at the bench zoom, spread over the view and a
// margin around it.
std::vector<std::shared_ptr<const MapFeature>> Polygons(const MapView& view, int count, int labelled,
                                                        int seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> x(-200, Width + 200), y(-200, Height + 200), r(5, 20);
    std::vector<std::shared_ptr<const MapFeature>> items;
    for (int i = 0; i < count; ++i) {
        const float cx = x(random), cy = y(random), radius = r(random);
        GeoRing ring;
        for (int k = 0; k < 100; ++k) {
            const double a = 2 * std::numbers::pi * k / 100;
            ring.push_back(
                view.Unproject({cx + radius * float(std::cos(a)), cy + radius * float(std::sin(a))}));
        }
        auto polygon =
            std::make_shared<PolygonFeature>("z" + std::to_string(i), "zone", std::vector<GeoRing>{ring});
        if (i < labelled) polygon->Label = "Zone " + std::to_string(i);
        if (i % 17 == 0) polygon->HeldBy = {"A", "B"};
        items.push_back(polygon);
    }
    return items;
}

// A map view of the bench's size drawn onto a surface of its own, one frame at a time.
struct MapOnSurface {
    std::shared_ptr<MapView> View = std::make_shared<MapView>();
    std::unique_ptr<Gfx::Surface> Surface = Gfx::Surface::MakeRaster(Width, Height);

    MapOnSurface() { View->SetBounds(Gfx::Rect::FromXYWH(0, 0, Width, Height)); }
    void Frame(float dt = 1.0f / 60) {
        View->Update(dt);
        auto& canvas = Surface->GetCanvas();
        canvas.Clear(Gfx::Colors::Transparent);
        View->Draw(canvas);
    }
};

struct BenchMap : MapOnSurface {
    BenchMap() {
        // Zoom 13.5 draws zoom-14 tiles at 181 pixels: about 60 of them.
        View->SetZoom(13.5);
        View->SetTileSource(std::make_shared<MemoryTiles>());
        auto zones = std::make_shared<PolygonLayer>(
            "zones", std::make_shared<MapFeatureList>(Polygons(*View, 2000, 100, 3)));
        zones->Style = PolygonStyle::SoftFill();
        zones->LabelMinZoom = 10;
        std::mt19937 random(5);
        std::uniform_real_distribution<float> x(0, Width), y(0, Height);
        std::vector<std::shared_ptr<const MapFeature>> pins;
        for (int i = 0; i < 500; ++i) {
            auto pin = std::make_shared<PointFeature>("p" + std::to_string(i), "site",
                                                      View->Unproject({x(random), y(random)}));
            pin->Shape = MapPinShape(i % 5);
            if (i < 100) pin->Label = "Site " + std::to_string(i);
            pins.push_back(pin);
        }
        View->Layers = {
            zones, std::make_shared<PointLayer>("pins", std::make_shared<MapFeatureList>(std::move(pins)))};
        // Every tile loaded and faded in.
        for (int i = 0; i < 200; ++i) {
            Frame(0.05f);
            if (View->Tiles().InFlightCount() == 0 && i > 10) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        Frame(1);
    }
};

void MapPanFrame(benchmark::State& state) {
    BenchMap map;
    int step = 0;
    bench::MeasureFrames(state, [&] {
        // Back and forth, so the view stays over the features.
        const float dx = (step++ / 120) % 2 == 0 ? 3.0f : -3.0f;
        map.View->PanBy(dx, 1.0f * (dx > 0 ? 1 : -1));
        map.Frame();
    });
    state.counters["tiles"] = map.View->Tiles().CachedCount();
    state.counters["labels"] = double(map.View->PlacedLabels().size());
}

void MapIdleFrame(benchmark::State& state) {
    BenchMap map;
    map.Frame();
    bench::MeasureFrames(state, [&] { map.Frame(); });
}

// The pointer moving between two polygons: every frame hovers another feature, which redraws the
// vector layers at once.
void MapHoverFrame(benchmark::State& state) {
    BenchMap map;
    const auto& zones = map.View->FeaturesOf(*map.View->Layers[0]);
    std::vector<Gfx::Point> targets;
    for (const auto& f : zones) {
        const auto p = map.View->Project(MapView::CentreOf(*f));
        if (p.X > 10 && p.Y > 10 && p.X < Width - 60 && p.Y < Height - 60 && map.View->FeatureAt(p) == f)
            targets.push_back(p);
        if (targets.size() == 2) break;
    }
    int step = 0;
    bench::MeasureFrames(state, [&] {
        const auto p = targets[size_t(step++ % 2)];
        map.View->OnPointerMove({p.X, p.Y, 0});
        map.Frame();
    });
}

// A wheel step of a quarter level every frame, in and out: the kept raster is shown scaled while the
// thread pool draws the layers again.
void MapZoomFrame(benchmark::State& state) {
    BenchMap map;
    int step = 0;
    bench::MeasureFrames(state, [&] {
        map.View->SetZoom(step++ % 2 == 0 ? 13.75 : 13.5);
        map.Frame();
    });
}

// Building footprints at zoom 15: 10,000 outlines of 4 to 8 corners, 8 to 40 m across, over the view
// and a margin around it, with no tiles under them.
std::shared_ptr<PolygonLayer> Buildings(const MapView& view) {
    std::mt19937 random(17);
    std::uniform_real_distribution<float> x(-150, Width + 150), y(-150, Height + 150), size(1, 4), unit(0, 1);
    std::uniform_int_distribution<int> corners(4, 8);
    std::vector<std::shared_ptr<const MapFeature>> items;
    for (int i = 0; i < 10000; ++i) {
        const float cx = x(random), cy = y(random), radius = size(random), turn = unit(random);
        const int count = corners(random);
        GeoRing ring;
        for (int k = 0; k < count; ++k) {
            const double a = 2 * std::numbers::pi * (k + turn) / count;
            ring.push_back(
                view.Unproject({cx + radius * float(std::cos(a)), cy + radius * float(std::sin(a))}));
        }
        items.push_back(std::make_shared<PolygonFeature>("b" + std::to_string(i), "building",
                                                         std::vector<GeoRing>{ring}));
    }
    return std::make_shared<PolygonLayer>("buildings", std::make_shared<MapFeatureList>(std::move(items)));
}

struct BuildingsMap : MapOnSurface {
    BuildingsMap() {
        View->SetCenter({33.77, -118.2});
        View->SetZoom(15);
    }
};

// From the layer's features being handed over to the frame that shows them all (the source answers at
// once, so the figure is the view's own share).
void BuildingsFirstFrame(benchmark::State& state) {
    BuildingsMap map;
    const auto layer = Buildings(*map.View);
    bench::MeasurePreparedFrames(
        state, [&] { map = BuildingsMap(); },
        [&] {
            map.View->Layers = {layer};
            map.Frame();
        });
}

// Frames over the drawn footprints, each after move(view, step).
template <class Move> void BuildingsFrames(benchmark::State& state, Move move) {
    BuildingsMap map;
    map.View->Layers = {Buildings(*map.View)};
    map.Frame();
    int step = 0;
    bench::MeasureFrames(state, [&] {
        move(*map.View, step++);
        map.Frame();
    });
}

void BuildingsPanFrame(benchmark::State& state) {
    BuildingsFrames(state, [](MapView& view, int step) { view.PanBy((step / 40) % 2 ? -6.0f : 6.0f, 2); });
}

// Wheel steps of a quarter level about a point off the centre, eight in and eight out.
void BuildingsZoomFrame(benchmark::State& state) {
    BuildingsFrames(state, [](MapView& view, int step) {
        view.ZoomAt({480, 400}, (step / 8) % 2 ? -0.25 : 0.25);
    });
}

void MapHitTest(benchmark::State& state) {
    MapView view;
    view.SetBounds(Gfx::Rect::FromXYWH(0, 0, Width, Height));
    view.SetZoom(13.5);
    view.Layers = {std::make_shared<PolygonLayer>(
        "zones", std::make_shared<MapFeatureList>(Polygons(view, 10000, 0, 9)))};
    std::mt19937 random(11);
    std::uniform_real_distribution<float> x(0, Width), y(0, Height);
    (void)view.FeatureAt({1, 1});
    bench::MeasureFrames(state, [&] { benchmark::DoNotOptimize(view.FeatureAt({x(random), y(random)})); });
}

void MapLabelPlacement(benchmark::State& state) {
    std::mt19937 random(13);
    std::uniform_real_distribution<float> x(0, Width), y(0, Height), run(40, 400);
    std::vector<PendingLabel> candidates;
    for (int i = 0; i < 5000; ++i) {
        const bool road = i % 3 == 0;
        candidates.push_back({"Label " + std::to_string(i % 700), x(random), y(random), i % 11 == 0, true,
                              i % 4, i == 7, !road || i % 2 == 0, road ? float(i % 90) - 45 : 0,
                              road ? run(random) : std::numeric_limits<float>::infinity()});
    }
    const auto& theme = *ThemeData::Default();
    const auto regular = theme.Typography.Font(MapLabelPlacer::FontSize);
    const auto mono = theme.Typography.MonoFont(MapLabelPlacer::FontSize);
    LabelWidthCache widths;
    const auto measure = [&](const std::string& text, bool isMono) {
        return widths.Width(isMono ? mono : regular, text, isMono);
    };
    (void)MapLabelPlacer::Place(candidates, measure);
    size_t placed = 0;
    bench::MeasureFrames(state, [&] { placed = MapLabelPlacer::Place(candidates, measure).size(); });
    state.counters["placed"] = double(placed);
}

} // namespace

BENCHMARK(MapPanFrame)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(MapIdleFrame)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(MapHoverFrame)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(MapZoomFrame)->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK(BuildingsFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BuildingsPanFrame)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BuildingsZoomFrame)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(MapHitTest)->Unit(benchmark::kMicrosecond)->Iterations(5000);
BENCHMARK(MapLabelPlacement)->Unit(benchmark::kMillisecond)->Iterations(200);
