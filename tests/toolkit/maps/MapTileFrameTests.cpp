// A map whose basemap is switched on while the window is idle: the frame that starts the tile loads
// asks for the frames that take the tiles over, so they show without waiting for the next input.
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/UiScene.h"
#include "Toolkit/Maps/ITileSource.h"
#include "Toolkit/Maps/MapView.h"

#include "TestSupport/GoldenImage.h"
#include "MapTestSupport.h"

#include "Gfx/Canvas.h"
#include "Gfx/Image.h"
#include "Gfx/Surface.h"

#include "vt/cancellation.h"
#include "vt/task_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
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

// Tiles of a pattern sharp to the pixel, each answered at once.
class PatternTiles final : public ITileSource {
public:
    std::string Id() const override { return "pattern"; }
    std::optional<std::string> Attribution() const override { return std::nullopt; }
    int32_t MinZoom() const override { return 0; }
    int32_t MaxZoom() const override { return 19; }
    int32_t MaxConcurrentFetches() const override { return 8; }
    vt::Task<TileBytes> FetchAsync(TileCoord, vt::CancellationToken) override {
        static const auto png = [] {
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
        }();
        return vt::Task<TileBytes>::FromResult(TileBytes{png});
    }
};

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
    map.View->SetTileSource(std::make_shared<PatternTiles>());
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
    map.View->SetTileSource(std::make_shared<PatternTiles>());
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

} // namespace
