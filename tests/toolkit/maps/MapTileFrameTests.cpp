// A map whose basemap is switched on while the window is idle: the frame that starts the tile loads
// asks for the frames that take the tiles over, so they show without waiting for the next input.
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"
#include "Toolkit/Geography/ITileSource.h"
#include "Toolkit/Maps/MapView.h"

#include "MapTestSupport.h"
#include "TestSupport/GoldenImage.h"

#include "Gfx/Canvas.h"
#include "Gfx/Image.h"
#include "Gfx/Surface.h"

#include "vt/cancellation.h"
#include "vt/task_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <numbers>
#include <thread>
#include <vector>

namespace {

using namespace Vantrel;
using namespace Vantrel::Maps;

// Tiles that never arrive: every load stays in flight until it is withdrawn.
class PendingTiles final : public ITileSource {
public:
    std::string Id() const override { return "pending"; }
    std::optional<std::string> Attribution() const override { return std::nullopt; }
    int32_t MinZoom() const override { return 0; }
    int32_t MaxZoom() const override { return 19; }
    int32_t MaxConcurrentFetches() const override { return 2; }
    // A load ends only when it is withdrawn.
    vt::Task<TileBytes> FetchAsync(TileCoord, vt::CancellationToken token) override {
        auto waiting = std::make_shared<vt::TaskCompletionSource<TileBytes>>();
        auto withdrawn = token.Register([waiting] { waiting->TrySetCanceled(); });
        std::lock_guard lock(m_mutex);
        m_waiting.push_back(Waiting{waiting, std::move(withdrawn)});
        return waiting->Task();
    }

    bool AllEnded() {
        std::lock_guard lock(m_mutex);
        return std::all_of(m_waiting.begin(), m_waiting.end(),
                           [](const Waiting& load) { return load.Load->Task().IsCompleted(); });
    }

private:
    struct Waiting {
        std::shared_ptr<vt::TaskCompletionSource<TileBytes>> Load;
        vt::CancellationTokenRegistration Withdrawn;
    };
    std::mutex m_mutex;
    std::vector<Waiting> m_waiting;
};

TEST(MapTileFrames, TheFrameThatStartsTileLoadsAsksForTheNext) {
    auto scene = std::make_shared<UiScene>();
    auto root = std::make_shared<Panel>();
    auto view = std::make_shared<MapView>();
    const auto bounds = Gfx::Rect::FromXYWH(0, 0, 400, 300);
    root->SetBounds(bounds);
    view->SetBounds(bounds);
    root->Children().Add(view);
    scene->SetRoot(root);
    auto surface = Gfx::Surface::MakeRaster(400, 300);
    for (int i = 0; i < 4; ++i) {
        scene->Render(surface->GetCanvas(), 1.0f / 60);
        (void)scene->TakeFrameRequest();
    }
    scene->Render(surface->GetCanvas(), 1.0f / 60);
    ASSERT_FALSE(scene->TakeFrameRequest()) << "the map is idle before its basemap is switched on";

    auto tiles = std::make_shared<PendingTiles>();
    view->SetTileSource(tiles);
    scene->Render(surface->GetCanvas(), 1.0f / 60);
    EXPECT_GT(view->Tiles().InFlightCount(), 0);
    EXPECT_TRUE(scene->TakeFrameRequest());

    // Switching the basemap off withdraws the loads, so that none is left waiting when the test ends.
    view->SetTileSource(nullptr);
    for (int i = 0; i < 400 && !tiles->AllEnded(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(tiles->AllEnded());
}

// Tiles answered at once, every one the same picture: blue, green and red of each pixel by colour(x, y).
class DrawnTiles final : public ITileSource {
public:
    using Colour = std::array<uint8_t, 3> (*)(int x, int y);
    DrawnTiles(std::string id, Colour colour) : m_id(std::move(id)) {
        std::vector<uint8_t> bgra(256 * 256 * 4);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                auto* p = &bgra[size_t(y * 256 + x) * 4];
                const auto c = colour(x, y);
                std::copy(c.begin(), c.end(), p);
                p[3] = 255;
            }
        m_png = Gfx::Image::FromPixels(256, 256, bgra, 256 * 4)->EncodePng();
    }
    std::string Id() const override { return m_id; }
    std::optional<std::string> Attribution() const override { return std::nullopt; }
    int32_t MinZoom() const override { return 0; }
    int32_t MaxZoom() const override { return 19; }
    int32_t MaxConcurrentFetches() const override { return 8; }
    vt::Task<TileBytes> FetchAsync(TileCoord, vt::CancellationToken) override {
        return vt::Task<TileBytes>::FromResult(TileBytes{m_png});
    }

private:
    std::string m_id;
    std::vector<uint8_t> m_png;
};

// A pattern sharp to the pixel.
std::shared_ptr<ITileSource> PatternTiles() {
    return std::make_shared<DrawnTiles>("pattern", [](int x, int y) {
        return std::array<uint8_t, 3>{uint8_t(x), uint8_t(y), uint8_t((x ^ y) & 0xff)};
    });
}

// A smooth wave, over twenty shades a pixel at its steepest, so that scaling keeps its colours while a
// tile out of place by a pixel shows.
std::shared_ptr<ITileSource> WaveTiles() {
    return std::make_shared<DrawnTiles>("wave", [](int x, int y) {
        const auto wave = [](int v) {
            return uint8_t(std::lround(128 + 120 * std::sin(2 * std::numbers::pi * v / 32)));
        };
        return std::array<uint8_t, 3>{wave(x), wave(y), 128};
    });
}

// Frames until every tile the view wants is in and faded in.
void UntilTheTilesAreIn(Testing::MapFixture& map) {
    for (int i = 0; i < 400; ++i) {
        map.Frame(0.05f);
        if (map.View->Tiles().InFlightCount() == 0 && !map.View->Tiles().IsFading() && i > 3) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    map.Frame(1);
}

TEST(MapTileFrames, APanOverTilesThatAreInShowsThemWhereTheySettle) {
    Testing::MapFixture map;
    map.View->SetZoom(13.5);
    map.View->SetTileSource(PatternTiles());
    UntilTheTilesAreIn(map);
    // Past the margin kept around the view, so the kept tiles are drawn again on the way.
    for (int i = 0; i < 70; ++i) {
        map.View->PanBy(7, 3);
        map.Frame();
        if (map.View->Tiles().InFlightCount() > 0 || map.View->Tiles().IsFading()) UntilTheTilesAreIn(map);
    }
    const auto panned = map.Surface->Snapshot();
    // A frame with the view standing still draws the tiles afresh for it.
    map.Frame();
    auto shown = Gfx::Surface::MakeRaster(map.Surface->Width(), map.Surface->Height());
    shown->GetCanvas().DrawImage(*panned, 0, 0);
    EXPECT_TRUE(Gfx::Testing::MatchesSurface(*shown, *map.Surface));
}

TEST(MapTileFrames, APanRedrawsTheTilesWhenTheirStyleChanges) {
    Testing::MapFixture map;
    map.View->SetZoom(13.5);
    map.View->SetTileSource(PatternTiles());
    UntilTheTilesAreIn(map);
    map.View->PanBy(5, 0);
    map.Frame();
    map.View->Tiles().Style.Opacity = 0.5f;
    map.View->PanBy(5, 0);
    map.Frame();
    const auto panned = map.Surface->Snapshot();
    map.Frame();
    auto shown = Gfx::Surface::MakeRaster(map.Surface->Width(), map.Surface->Height());
    shown->GetCanvas().DrawImage(*panned, 0, 0);
    EXPECT_TRUE(Gfx::Testing::MatchesSurface(*shown, *map.Surface));
}

// A map over wave tiles in a scene of its own, so that its theme can change.
struct TileScene : Testing::MapFixture {
    std::shared_ptr<UiScene> Scene = std::make_shared<UiScene>();
    std::shared_ptr<Panel> Root = std::make_shared<Panel>();
    TileScene(double zoom, GeoPoint centre, const RasterTileStyle& style,
              std::shared_ptr<const ThemeData> theme, const Gfx::Rect& bounds) {
        Root->SetBounds(Gfx::Rect::FromXYWH(0, 0, 400, 300));
        View->SetBounds(bounds);
        Root->Children().Add(View);
        Scene->SetRoot(Root);
        Scene->SetTheme(std::move(theme));
        View->SetZoom(zoom);
        View->SetCenter(centre);
        View->SetTileSource(WaveTiles());
        View->Tiles().Style = style;
    }
    void Frame(float dt = 1.0f / 60) {
        Surface->GetCanvas().Clear(Gfx::Colors::Transparent);
        Scene->Render(Surface->GetCanvas(), dt);
    }
    void UntilTheTilesAreIn() {
        for (int i = 0; i < 400; ++i) {
            Frame(0.05f);
            if (View->Tiles().InFlightCount() == 0 && !View->Tiles().IsFading() && i > 3) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        Frame(1);
    }
    // A map that has only just been given this one's view, with every tile in.
    std::unique_ptr<TileScene> Fresh() const {
        auto fresh = std::make_unique<TileScene>(View->Zoom(), View->Center(), View->Tiles().Style,
                                                 Scene->SharedTheme(), View->Bounds());
        fresh->UntilTheTilesAreIn();
        return fresh;
    }
};

constexpr GeoPoint Port{33.75, -118.2};

// Filtering twice over tiles drawn apart leaves their seams a little different, nothing else.
constexpr Gfx::Testing::GoldenTolerance Scaled{8, 0.02};

TEST(MapTileFrames, AZoomOverTilesThatAreInShowsThemWhereAFreshDrawingDoes) {
    struct Case {
        const char* Name;
        Gfx::Point Anchor;
        std::vector<double> Steps;
    };
    const Case cases[] = {
        {"one step in about the centre", {200, 150}, {0.25}},
        {"steps in about a corner", {40, 260}, {0.25, 0.25, 0.1}},
        {"in and back out", {300, 80}, {0.25, 0.25, -0.3}},
        {"out past what the kept tiles cover", {200, 150}, {-0.25, -0.25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TileScene map(13.6, Port, RasterTileStyle{}, ThemeData::Default(),
                      Gfx::Rect::FromXYWH(0, 0, 400, 300));
        map.UntilTheTilesAreIn();
        for (const double step : c.Steps) {
            map.View->ZoomAt(c.Anchor, step);
            map.Frame();
            if (map.View->Tiles().InFlightCount() > 0) map.UntilTheTilesAreIn();
            EXPECT_TRUE(Gfx::Testing::MatchesSurface(*map.Surface, *map.Fresh()->Surface, Scaled));
        }
        // Once the zoom stops, the frame is exactly the fresh drawing.
        map.Frame();
        EXPECT_TRUE(Gfx::Testing::MatchesSurface(*map.Surface, *map.Fresh()->Surface, {0, 0}));
    }
}

TEST(MapTileFrames, AZoomDrawsTheTilesAgainWhenWhatTheyShowChanges) {
    struct Case {
        const char* Name;
        std::function<void(TileScene&)> Change;
    };
    const Case cases[] = {
        {"the tiles' style", [](TileScene& map) { map.View->Tiles().Style.Opacity = 0.4f; }},
        {"the theme", [](TileScene& map) { map.Scene->SetTheme(ThemeData::Dark()); }},
        {"the view's size", [](TileScene& map) { map.View->SetBounds(Gfx::Rect::FromXYWH(0, 0, 330, 300)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        RasterTileStyle style;
        // Half the water shows through, so that the theme's water tells.
        style.Opacity = 0.5f;
        TileScene map(13.6, Port, style, ThemeData::Light(), Gfx::Rect::FromXYWH(0, 0, 400, 300));
        map.UntilTheTilesAreIn();
        map.View->ZoomAt({200, 150}, 0.25);
        map.Frame();
        c.Change(map);
        map.View->ZoomAt({200, 150}, 0.25);
        map.Frame();
        EXPECT_TRUE(Gfx::Testing::MatchesSurface(*map.Surface, *map.Fresh()->Surface, Scaled));
    }
}

} // namespace
