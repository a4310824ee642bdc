// Zoom frames over the kept raster of the layers: while the zoom moves the raster is shown scaled with
// the pins sharp over it, and the view settles on exactly what a fresh drawing of it shows.
#include "MapTestSupport.h"

#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/UiScene.h"
#include "Toolkit/Maps/MapTone.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace Vantrel;
using namespace Vantrel::Maps;
using namespace Vantrel::Maps::Testing;

namespace {

constexpr GeoPoint Here{26.15, -80.45};
constexpr float Width = 400;
constexpr float Height = 300;

// A map of a few solid squares and one pin in a scene, built the same way for the view under test and
// for the fresh drawings it is compared with.
struct ZoomScene : MapFixture {
    std::shared_ptr<UiScene> Scene = std::make_shared<UiScene>();
    explicit ZoomScene(double zoom = 12, GeoPoint centre = Here) : MapFixture(Width, Height) {
        auto root = std::make_shared<Panel>();
        root->SetBounds(View->Bounds());
        root->Children().Add(View);
        Scene->SetRoot(root);
        View->SetZoom(zoom);
        View->SetCenter(centre);
        std::vector<std::shared_ptr<const MapFeature>> squares;
        for (int i = 0; i < 4; ++i)
            squares.push_back(Square(
                "s" + std::to_string(i),
                {Here.Latitude + 0.012 * (i / 2) - 0.006, Here.Longitude + 0.016 * (i % 2) - 0.008}, 0.004));
        Zones = std::make_shared<PolygonLayer>("zones", ListOf(std::move(squares)));
        PolygonStyle solid;
        solid.Fill = MapTone::StatusFail;
        solid.FillOpacity = 1;
        solid.StrokeWidth = 0;
        Zones->Style = solid;
        Pins = std::make_shared<PointLayer>("pins", ListOf({Pin("p", PinAt)}));
        View->Layers = {Zones, Pins};
    }
    // The map as a view that has only just been given this centre and zoom draws it.
    static std::unique_ptr<ZoomScene> FreshLike(const MapView& view) {
        auto fresh = std::make_unique<ZoomScene>(view.Zoom(), view.Center());
        fresh->Frame();
        return fresh;
    }
    // One frame of the scene; whether it asked for the next at once.
    bool Frame() {
        Scene->Render(Surface->GetCanvas(), 1.0f / 60);
        const auto next = Scene->TakeFrameRequest();
        return next && *next <= 0;
    }
    // Frames until the thread pool's redraws are taken over and no frame is asked for.
    bool FramesUntilSettled() {
        for (int i = 0; i < 500; ++i) {
            if (!Frame()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    Gfx::Color Fill() const { return MapTones::Resolve(MapTone::StatusFail, View->Theme(), 1); }
    // Between the squares.
    static constexpr GeoPoint PinAt = Here;
    std::shared_ptr<PolygonLayer> Zones;
    std::shared_ptr<PointLayer> Pins;
};

bool SamePixels(Gfx::Surface& a, Gfx::Surface& b) {
    for (int y = 0; y < int(Height); ++y)
        for (int x = 0; x < int(Width); ++x)
            if (a.PixelAt(x, y) != b.PixelAt(x, y)) return false;
    return true;
}

// Away from the squares' edges, where scaling may blur, the frame tells fill from ground as the fresh
// drawing does: the number of points compared, or 0 at the first that disagrees.
int FillAgrees(ZoomScene& map, ZoomScene& fresh) {
    int compared = 0;
    for (int y = 4; y < int(Height); y += 8)
        for (int x = 4; x < int(Width); x += 8) {
            const bool filled = fresh.Pixel(float(x), float(y)) == fresh.Fill();
            bool edge = false;
            for (int dy = -3; dy <= 3 && !edge; dy += 3)
                for (int dx = -3; dx <= 3 && !edge; dx += 3)
                    edge = (fresh.Pixel(float(x + dx), float(y + dy)) == fresh.Fill()) != filled;
            if (edge) continue;
            if (filled != (map.Pixel(float(x), float(y)) == map.Fill())) {
                ADD_FAILURE() << "at " << x << ", " << y;
                return 0;
            }
            ++compared;
        }
    return compared;
}

TEST(MapZoomRaster, AScaledFrameShowsTheFeaturesWhereAFreshDrawingPutsThem) {
    struct Case {
        const char* Name;
        Gfx::Point Anchor;
        double Delta;
    };
    const Case cases[] = {{"in about the centre", {200, 150}, 0.5},
                          {"in about a corner", {40, 260}, 1},
                          {"out a quarter about the right edge", {390, 100}, -0.25}};
    for (const auto& c : cases) {
        ZoomScene map;
        map.Frame();
        map.View->ZoomAt(c.Anchor, c.Delta);
        EXPECT_TRUE(map.Frame()) << c.Name << ": the full redraw is still to come";
        const auto fresh = ZoomScene::FreshLike(*map.View);
        EXPECT_GT(FillAgrees(map, *fresh), 1000) << c.Name;
    }
}

TEST(MapZoomRaster, PinsKeepTheirSizeAndTruePlaceOverTheScaledRaster) {
    ZoomScene map;
    map.Frame();
    map.View->ZoomAt({60, 60}, 1);
    map.Frame();
    const auto fresh = ZoomScene::FreshLike(*map.View);
    const auto p = map.View->Project(ZoomScene::PinAt);
    ASSERT_TRUE(p.X > 20 && p.X < Width - 20 && p.Y > 20 && p.Y < Height - 20);
    // The pin's middle is drawn as on a fresh map; twice its radius out, where a pin scaled with the
    // raster would still reach, is the ground of the fresh map.
    EXPECT_EQ(fresh->Pixel(p.X, p.Y), map.Pixel(p.X, p.Y));
    EXPECT_EQ(fresh->Pixel(p.X + 8, p.Y), map.Pixel(p.X + 8, p.Y));
    EXPECT_EQ(fresh->Pixel(p.X, p.Y - 8), map.Pixel(p.X, p.Y - 8));
}

TEST(MapZoomRaster, TheZoomSettlesOnExactlyWhatAFreshDrawingShows) {
    ZoomScene map;
    map.Frame();
    for (int i = 0; i < 3; ++i) {
        map.View->ZoomAt({120, 90}, 0.25);
        map.Frame();
    }
    ASSERT_TRUE(map.FramesUntilSettled());
    const auto fresh = ZoomScene::FreshLike(*map.View);
    EXPECT_TRUE(SamePixels(*fresh->Surface, *map.Surface));
}

TEST(MapZoomRaster, SettleDrawsTheViewAtOnce) {
    ZoomScene map;
    map.Frame();
    map.View->ZoomAt({120, 90}, 0.5);
    map.Frame();
    map.View->Settle();
    map.Frame();
    const auto fresh = ZoomScene::FreshLike(*map.View);
    EXPECT_TRUE(SamePixels(*fresh->Surface, *map.Surface));
}

// What a scaled raster cannot show is drawn at once: a zoom out too far for the kept raster to cover
// the view, and a layer that the zoom takes out of sight.
TEST(MapZoomRaster, WhatTheRasterCannotShowIsDrawnAtOnce) {
    {
        ZoomScene map;
        map.Frame();
        map.View->ZoomAt({200, 150}, -2);
        map.Frame();
        const auto fresh = ZoomScene::FreshLike(*map.View);
        EXPECT_GT(FillAgrees(map, *fresh), 1000) << "zoomed out two levels";
        // The coarse raster drawn for a zoom under way leaves the pin to be drawn sharp over it.
        const auto p = map.View->Project(ZoomScene::PinAt);
        for (const auto& [dx, dy] : {std::pair(0.0f, 0.0f), std::pair(3.0f, 0.0f), std::pair(0.0f, -3.0f)})
            EXPECT_EQ(fresh->Pixel(p.X + dx, p.Y + dy), map.Pixel(p.X + dx, p.Y + dy)) << dx << ", " << dy;
    }
    {
        ZoomScene map;
        map.Zones->MinZoom = 12;
        map.Frame();
        const auto inside = map.View->Project({Here.Latitude - 0.006, Here.Longitude - 0.008});
        ASSERT_EQ(map.Fill(), map.Pixel(inside.X, inside.Y));
        map.View->ZoomAt({200, 150}, -0.25);
        map.Frame();
        const auto now = map.View->Project({Here.Latitude - 0.006, Here.Longitude - 0.008});
        EXPECT_NE(map.Fill(), map.Pixel(now.X, now.Y)) << "the zones are below their zoom";
    }
}

} // namespace

// A map that leaves the scene's tree, or is hidden in it, lets its raster go in the next frame, and
// draws exactly what a fresh drawing shows once it is back.
TEST(MapZoomRaster, AMapNoLongerShownLetsItsRasterGo) {
    for (const bool removed : {true, false}) {
        SCOPED_TRACE(removed ? "taken out of the tree" : "hidden");
        ZoomScene map;
        map.Frame();
        EXPECT_GT(map.View->ShownRasterBytes(), 0u);
        auto root = map.Scene->Root();
        if (removed)
            root->Children().Remove(map.View);
        else
            map.View->SetIsVisible(false);
        map.Frame();
        EXPECT_EQ(0u, map.View->ShownRasterBytes());
        EXPECT_EQ(0u, map.View->KeptSurfaceBytes());
        if (removed)
            root->Children().Add(map.View);
        else
            map.View->SetIsVisible(true);
        ASSERT_TRUE(map.FramesUntilSettled());
        EXPECT_GT(map.View->ShownRasterBytes(), 0u);
        const auto fresh = ZoomScene::FreshLike(*map.View);
        EXPECT_TRUE(SamePixels(*fresh->Surface, *map.Surface));
    }
}

// A layer whose source answers with new features each time (as a page shown again asks afresh) lets
// the old ones go: the map keeps no projected shape of a feature nothing else holds.
TEST(MapZoomRaster, FeaturesALayerLetGoAreNotKeptByTheMap) {
    ZoomScene map;
    ASSERT_TRUE(map.FramesUntilSettled());
    std::vector<std::weak_ptr<const MapFeature>> earlier;
    for (int answer = 0; answer < 5; ++answer) {
        std::vector<std::shared_ptr<const MapFeature>> squares;
        for (int i = 0; i < 4; ++i) {
            squares.push_back(Square("a" + std::to_string(answer) + "s" + std::to_string(i),
                                     {Here.Latitude + 0.01 * (i / 2) - 0.005, Here.Longitude + 0.01 * (i % 2)},
                                     0.003));
            earlier.push_back(squares.back());
        }
        map.Zones->SetSource(ListOf(std::move(squares)));
        ASSERT_TRUE(map.FramesUntilSettled());
    }
    // The last answer is still the layer's; every one before it is gone.
    for (size_t i = 0; i + 4 < earlier.size(); ++i)
        EXPECT_TRUE(earlier[i].expired()) << "feature " << i;
    for (size_t i = earlier.size() - 4; i < earlier.size(); ++i)
        EXPECT_FALSE(earlier[i].expired()) << "feature " << i;
    // And the map draws the last answer as a map given only that answer does.
    ZoomScene fresh(map.View->Zoom(), map.View->Center());
    fresh.Zones->SetSource(map.Zones->Source());
    ASSERT_TRUE(fresh.FramesUntilSettled());
    EXPECT_TRUE(SamePixels(*fresh.Surface, *map.Surface));
}
