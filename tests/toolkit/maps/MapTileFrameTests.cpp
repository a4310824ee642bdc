// A map whose basemap is switched on while the window is idle: the frame that starts the tile loads
// asks for the frames that take the tiles over, so they show without waiting for the next input.
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/UiScene.h"
#include "Toolkit/Maps/ITileSource.h"
#include "Toolkit/Maps/MapView.h"

#include "Gfx/Surface.h"

#include "vt/task_core.h"

#include <gtest/gtest.h>

namespace {

using namespace Vantrel;
using namespace Vantrel::Maps;

// Tiles that never arrive: every load stays in flight.
class PendingTiles final : public ITileSource {
public:
    std::string Id() const override { return "pending"; }
    std::optional<std::string> Attribution() const override { return std::nullopt; }
    int32_t MinZoom() const override { return 0; }
    int32_t MaxZoom() const override { return 19; }
    int32_t MaxConcurrentFetches() const override { return 2; }
    vt::Task<TileBytes> FetchAsync(TileCoord, vt::CancellationToken) override { return m_never.Task(); }

private:
    vt::TaskCompletionSource<TileBytes> m_never;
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

    view->SetTileSource(std::make_shared<PendingTiles>());
    scene->Render(surface->GetCanvas(), 1.0f / 60);
    ASSERT_GT(view->Tiles().InFlightCount(), 0);
    EXPECT_TRUE(scene->TakeFrameRequest());
}

} // namespace
