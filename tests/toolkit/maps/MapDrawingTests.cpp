/*
 * Draws a map off screen and checks the result through single pixels, the lists of placed labels
 * and hatched features, and stored pictures. Scene lets a test state features in screen pixels and
 * turns them into geographic positions through the view, so expected pixels can be read from the
 * same numbers. The features then stay fixed on the ground, and later zooming or panning moves
 * them on screen. Changes to the view, layers or selection show up in pixels and lists only after
 * another Frame. Drawing can also finish over several frames, so the panning tests wait in a loop.
 */
#include "TestSupport/GoldenImage.h"
#include "MapTestSupport.h"

#include "Toolkit/Maps/MapTone.h"
#include "Toolkit/Core/Theme.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace Vantrel;
using namespace Vantrel::Maps;
using namespace Vantrel::Maps::Testing;

namespace {

constexpr GeoPoint Here{26.15, -80.45};

// An imagery source with no tiles: the basemap is on, nothing is drawn by it.
class EmptyTiles final : public ITileSource {
public:
    std::string Id() const override { return "empty"; }
    std::optional<std::string> Attribution() const override { return "Imagery"; }
    int32_t MinZoom() const override { return 0; }
    int32_t MaxZoom() const override { return 19; }
    int32_t MaxConcurrentFetches() const override { return 2; }
    // The task is already complete and holds no bytes, so the water colour stays visible where
    // imagery would be.
    vt::Task<TileBytes> FetchAsync(TileCoord, vt::CancellationToken) override {
        return vt::Task<TileBytes>::FromResult(TileBytes{});
    }
};

// A 400 by 300 map at zoom 12. At reads the view as it is when called, so features have to be
// built before a test changes the zoom or centre, or their pixels no longer match.
struct Scene : MapFixture {
    Scene() : MapFixture(400, 300) {
        View->SetZoom(12);
        View->SetCenter(Here);
    }
    GeoPoint At(float x, float y) const { return View->Unproject({x, y}); }
    // Screen y grows downwards and latitude grows upwards, so the top edge gives the northern
    // latitude. The ring lists four corners and does not repeat the first.
    std::shared_ptr<PolygonFeature> Box(std::string id, float l, float t, float r, float b) {
        const auto nw = At(l, t), se = At(r, b);
        return std::make_shared<PolygonFeature>(std::move(id), "zone",
                                                std::vector<GeoRing>{{{se.Latitude, nw.Longitude},
                                                                      {se.Latitude, se.Longitude},
                                                                      {nw.Latitude, se.Longitude},
                                                                      {nw.Latitude, nw.Longitude}}});
    }
    // Keeps the points in the given order, which lets a test build a road that runs from right to
    // left.
    std::shared_ptr<LineFeature> Road(std::string id, std::vector<Gfx::Point> points) {
        std::vector<GeoPoint> geo;
        for (const auto& p : points)
            geo.push_back(At(p.X, p.Y));
        return std::make_shared<LineFeature>(std::move(id), "road", std::move(geo));
    }
    std::shared_ptr<PointFeature> PinAt(std::string id, float x, float y) {
        return Pin(std::move(id), At(x, y));
    }
    // Looks the tone up in the view's own theme, so expected colours follow the theme and are not
    // written down as numbers.
    Gfx::Color Resolve(MapTone tone, float opacity = 1) {
        return MapTones::Resolve(tone, View->Theme(), opacity);
    }
};

TEST(MapDrawingTest, LayersPinsAndLabelsMatchTheGolden) {
    Scene map;
    auto zone = map.Box("z1", 40, 40, 180, 150);
    zone->Label = "Zone 1";
    auto held = map.Box("z2", 200, 60, 330, 200);
    // Two holders are enough to hatch the zone without any style asking for it, as the check on z2
    // shows.
    held->HeldBy = {"Carrier A", "Carrier B"};
    held->Label = "Contested";
    auto zones = std::make_shared<PolygonLayer>("zones", ListOf({zone, held}));
    zones->Style = PolygonStyle::ZoneFill();
    // The view is at zoom 12, above this limit, so the names may be placed.
    zones->LabelMinZoom = 10;
    auto road = map.Road("r1", {{20, 250}, {200, 230}, {380, 120}});
    road->Label = "Main Street";
    auto roads = std::make_shared<LineLayer>("roads", ListOf({road}));
    roads->LabelMinZoom = 10;
    roads->Style.Casing = MapTone::Border;
    roads->Style.CasingWidth = 4;
    roads->Style.EndMarker = LineEndMarker::Ring;
    std::vector<std::shared_ptr<const MapFeature>> pins;
    const MapPinShape shapes[] = {MapPinShape::Dot, MapPinShape::HollowDot, MapPinShape::DashedDot,
                                  MapPinShape::Diamond, MapPinShape::Square};
    // One pin for each shape, at x = 60, 120, 180, 240 and 300 along the bottom of the view.
    for (int i = 0; i < 5; ++i) {
        auto pin = map.PinAt("p" + std::to_string(i), 60 + float(i) * 60, 270);
        pin->Shape = shapes[i];
        pin->Label = "P" + std::to_string(i);
        pins.push_back(pin);
    }
    map.View->Layers = {zones, roads, std::make_shared<PointLayer>("pins", ListOf(pins))};
    map.View->SetSelectedFeature(MapFeatureRef{"z1", "zone"});
    map.View->Highlight = map.At(300, 40);
    map.Frame();
    EXPECT_EQ(std::vector<std::string>{"z2"}, map.View->HatchedFeatures());
    const auto& placed = map.View->PlacedLabels();
    // Only these names are required. Whether P1 to P3 fit is left to the stored picture.
    for (const auto* text : {"Zone 1", "Contested", "Main Street", "P4"})
        EXPECT_NE(placed.end(), std::find(placed.begin(), placed.end(), text)) << text;
    // P0 would run under the scale bar in the bottom-left corner.
    EXPECT_EQ(placed.end(), std::find(placed.begin(), placed.end(), "P0"));
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*map.Surface, "toolkit/maps/layers"));
}

TEST(MapDrawingTest, HatchIsClippedToTheViewHowEverLargeThePolygon) {
    // A zone 40,000 pixels tall: only the lines that cross the view are made.
    const auto view = Gfx::Rect::FromXYWH(0, 0, 400, 300);
    // The lines are diagonal and 6 px apart. Hatching all of this square would take about 80,000 /
    // 6, or 13,333 lines, while a 400 by 300 view is crossed by about 700 / 6, or 116.
    const auto lines = MapView::HatchLines(Gfx::Rect::FromLTRB(-20000, -20000, 20000, 20000), view, 0);
    EXPECT_LE(lines.size(), size_t((400 + 300) / 6 + 2));
    EXPECT_GE(lines.size(), size_t((400 + 300) / 6 - 2));
    // A polygon inside the view gets the lines of its own bounds, aligned to the view's left edge.
    const auto small = MapView::HatchLines(Gfx::Rect::FromLTRB(10, 10, 40, 40), view, 0);
    ASSERT_FALSE(small.empty());
    // Phase: the view's left edge, stepped back past the polygon's height, plus its bottom.
    const float c0 = std::floor((10.0f - 30.0f) / 6) * 6 + 40;
    for (const auto& line : small) {
        // Along a diagonal x + y stays constant, so this sum identifies a line, and it must be a
        // whole number of steps from the first one.
        EXPECT_EQ(0, std::fmod(line.From.X + line.From.Y - c0, 6.0f));
        // Moving right by some amount moves up by the same amount, which makes the slope 45
        // degrees.
        EXPECT_FLOAT_EQ(line.To.X - line.From.X, line.From.Y - line.To.Y);
    }
    // A polygon wholly to the right of the view gives no lines at all.
    EXPECT_TRUE(MapView::HatchLines(Gfx::Rect::FromLTRB(500, 10, 600, 40), view, 0).empty());
}

TEST(MapDrawingTest, HatchingFollowsOwnersAndTheFeaturesOwnStyle) {
    Scene map;
    auto owned = map.Box("owned", 20, 20, 120, 120);
    owned->HeldBy = {"A", "B"};
    auto styled = map.Box("styled", 150, 20, 250, 120);
    PolygonStyle hatched = PolygonStyle::Default();
    hatched.Hatched = true;
    // This box has no holders and is hatched through its own style alone, while the third box has
    // neither reason.
    styled->Style = hatched;
    auto plain = map.Box("plain", 280, 20, 380, 120);
    map.View->Layers = {std::make_shared<PolygonLayer>("zones", ListOf({owned, styled, plain}))};
    map.Frame();
    EXPECT_EQ((std::vector<std::string>{"owned", "styled"}), map.View->HatchedFeatures());
    // At zoom 20 a small zone covers the view many times over and is still hatched.
    const auto inside = map.At(70, 70);
    map.View->SetZoom(20);
    map.View->SetCenter(inside);
    map.Frame();
    // Eight levels enlarge everything 256 times, so the 100 px box becomes 25,600 px wide and
    // fills the view. The styled box, which began 80 px to the right, is now far outside and is
    // not listed.
    EXPECT_EQ(std::vector<std::string>{"owned"}, map.View->HatchedFeatures());
}

TEST(MapDrawingTest, NoLabelIsDrawnUnderTheScaleBar) {
    Scene map;
    // Lies in the bottom-left corner, where the scale bar is drawn.
    auto under = map.Box("u", 14, 262, 84, 292);
    under->Label = "California";
    auto clear = map.Box("c", 200, 100, 300, 200);
    clear->Label = "Nevada";
    auto layer = std::make_shared<PolygonLayer>("states", ListOf({under, clear}));
    // Equal to the current zoom, which shows that the limit is inclusive.
    layer->LabelMinZoom = 12;
    map.View->Layers = {layer};
    map.Frame();
    const auto bar = map.View->ScaleBarBounds();
    // Stops the test if no bar was drawn, since the missing label would then prove nothing.
    ASSERT_FALSE(bar.IsEmpty());
    EXPECT_EQ(std::vector<std::string>{"Nevada"}, map.View->PlacedLabels());
    // Without the bar the label has its place back.
    map.View->ShowScaleBar = false;
    // Labels are placed while drawing, so the freed space counts only after a new frame.
    map.Frame();
    EXPECT_TRUE(map.View->ScaleBarBounds().IsEmpty());
    EXPECT_EQ((std::vector<std::string>{"California", "Nevada"}), map.View->PlacedLabels());
}

TEST(MapDrawingTest, SelectionFillAndLabelRules) {
    Scene map;
    auto zone = map.Box("z", 100, 100, 300, 200);
    zone->Label = "Zone";
    // Only 20 px of this box reach into the 400 px wide view, and its middle at x = 490 is
    // outside, so it gets no label.
    auto offscreen = map.Box("o", 380, 100, 600, 200);
    offscreen->Label = "Outside";
    auto layer = std::make_shared<PolygonLayer>("zones", ListOf({zone, offscreen}));
    // With no fill and no outline the box leaves the water untouched, so a changed pixel later can
    // come only from the selection.
    PolygonStyle clear;
    clear.Fill = MapTone::None;
    clear.StrokeWidth = 0;
    layer->Style = clear;
    map.View->Layers = {layer};
    map.Frame();
    // Until the layer sets a least zoom for labels, it places none.
    EXPECT_TRUE(map.View->PlacedLabels().empty());
    layer->LabelMinZoom = 12;
    map.Frame();
    EXPECT_EQ(std::vector<std::string>{"Zone"}, map.View->PlacedLabels());
    // Just under the limit of 12, so the label goes away again.
    map.View->SetZoom(11.5);
    map.Frame();
    EXPECT_TRUE(map.View->PlacedLabels().empty());
    map.View->SetZoom(12);
    EXPECT_EQ(map.Resolve(MapTone::Water), map.Pixel(120, 120));
    map.View->SetSelectedFeature(MapFeatureRef{"z", "zone"});
    map.Frame();
    // The selection colour is translucent: it tints the water under it.
    EXPECT_NE(map.Resolve(MapTone::Water), map.Pixel(120, 120));
    // Two spots far apart in the box have the same colour, so the tint covers it evenly. Both also
    // keep clear of the label in the middle.
    EXPECT_EQ(map.Pixel(120, 120), map.Pixel(280, 180));
}

TEST(MapDrawingTest, FadedLayerDisappearsOverImageryAndImageryStyleWins) {
    Scene map;
    // Follows one pixel through the order of styles. The feature's own style applies first, the
    // layer's imagery style overrides it over aerials, and fading then removes the polygon
    // altogether.
    auto zone = map.Box("z", 100, 100, 300, 200);
    PolygonStyle own = PolygonStyle::Default();
    own.Fill = MapTone::StatusFail;
    zone->Style = own;
    auto layer = std::make_shared<PolygonLayer>("zones", ListOf({zone}));
    map.View->Layers = {layer};
    map.Frame();
    EXPECT_EQ(map.Resolve(MapTone::StatusFail), map.Pixel(200, 150));
    PolygonStyle imagery = PolygonStyle::Default();
    imagery.Fill = MapTone::Accent;
    layer->ImageryStyle = imagery;
    map.View->SetTileSource(std::make_shared<EmptyTiles>());
    map.View->Tiles().Style = RasterTileStyle::Aerials();
    map.Frame();
    EXPECT_EQ(map.Resolve(MapTone::Accent), map.Pixel(200, 150));
    layer->FadesOverImagery = true;
    map.Frame();
    // The tiles are empty, so with the polygon gone the bare water shows.
    EXPECT_EQ(map.Resolve(MapTone::Water), map.Pixel(200, 150));
    // Without a source the map is no longer over imagery. The imagery style and the fading are
    // still set on the layer but stop applying, and the feature's own fill returns.
    map.View->SetTileSource(nullptr);
    map.Frame();
    EXPECT_EQ(map.Resolve(MapTone::StatusFail), map.Pixel(200, 150));
}

// One solid box in the accent tone from (100, 100) to (200, 200).
void ShowAccentBox(Scene& map) {
    PolygonStyle solid = PolygonStyle::Default();
    solid.Fill = MapTone::Accent;
    // Without an outline, pixels near the edge have the plain fill colour and can be compared
    // exactly.
    solid.StrokeWidth = 0;
    auto layer = std::make_shared<PolygonLayer>("zones", ListOf({map.Box("z", 100, 100, 200, 200)}));
    layer->Style = solid;
    map.View->Layers = {layer};
}

TEST(MapDrawingTest, PanOffsetsTheLayersAtOnceAndSettlesOnTheRedrawnRaster) {
    Scene map;
    ShowAccentBox(map);
    map.Frame();
    const auto accent = map.Resolve(MapTone::Accent);
    EXPECT_EQ(accent, map.Pixel(105, 150));
    // The box moves from 100-200 to 130-230, so x = 225 is now inside and x = 105 is outside. One
    // frame has to be enough to show that.
    map.View->PanBy(30, 0);
    map.Frame();
    EXPECT_EQ(accent, map.Pixel(225, 150));
    EXPECT_NE(accent, map.Pixel(105, 150));
    // Gives the redraw at least 400 ms, with a frame after each pause so that the map can take up
    // the finished result.
    for (int i = 0; i < 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        map.Frame();
    }
    EXPECT_EQ(accent, map.Pixel(225, 150));
    // Close to both edges of the moved box, these two pixels would show an offset applied twice or
    // dropped when the new raster replaced the shifted one.
    EXPECT_EQ(accent, map.Pixel(135, 150));
}

// The surfaces a map keeps for its redraws go once it stands still with its raster drawn, so a map on a
// page left behind holds only the picture it shows; a pan after that still draws as before.
TEST(MapDrawingTest, AStillMapKeepsNoSurfacesForRedraws) {
    Scene map;
    ShowAccentBox(map);
    map.Frame();
    EXPECT_GT(map.View->KeptSurfaceBytes(), 0u) << "the first drawing gives its band surfaces back";
    map.Frame();
    // Nothing changed since the first frame, so the second finds the raster complete and lets the
    // surfaces go.
    EXPECT_EQ(0u, map.View->KeptSurfaceBytes());
    const auto accent = map.Resolve(MapTone::Accent);
    map.View->PanBy(30, 0);
    for (int i = 0; i < 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        map.Frame();
    }
    EXPECT_EQ(accent, map.Pixel(135, 150));
    EXPECT_EQ(accent, map.Pixel(225, 150));
    // The pan needed surfaces again, and once the map has settled they are released a second time.
    EXPECT_EQ(0u, map.View->KeptSurfaceBytes());
}

TEST(MapDrawingTest, LinesAndPinsFollowTheirRules) {
    Scene map;
    // The points run from right to left, and the road must still get its label.
    auto backwards = map.Road("b", {{300, 200}, {100, 100}});
    backwards->Label = "Back Road";
    auto roads = std::make_shared<LineLayer>("roads", ListOf({backwards}));
    roads->LabelMinZoom = 1;
    auto hidden = map.PinAt("h", 50, 50);
    // No shape is drawn for this value, so the pixel at the pin stays water, yet the label can
    // still be placed.
    hidden->Shape = MapPinShape(7);
    hidden->Label = "Shapeless";
    auto chosen = map.PinAt("c", 300, 50);
    chosen->Label = "Chosen";
    auto pins = std::make_shared<PointLayer>("pins", ListOf({hidden, chosen}));
    pins->ShowLabels = false;
    map.View->Layers = {roads, pins};
    map.View->SetSelectedFeature(chosen->Ref());
    map.Frame();
    // The selected pin keeps its label although the layer has labels switched off. It also comes
    // first, ahead of the road, whose layer is listed before the pins.
    EXPECT_EQ((std::vector<std::string>{"Chosen", "Back Road"}), map.View->PlacedLabels());
    pins->ShowLabels = true;
    map.Frame();
    // With labels on, the other pin comes after the selected one and still before the road.
    EXPECT_EQ((std::vector<std::string>{"Chosen", "Shapeless", "Back Road"}), map.View->PlacedLabels());
    EXPECT_EQ(map.Resolve(MapTone::Water), map.Pixel(50, 50));
}

} // namespace

namespace {

TEST(MapDrawingTest, HoverOutlinesThePolygonUnderThePointerOnly) {
    Scene map;
    PolygonStyle clear;
    // Nothing of the boxes is visible by themselves, so any change at their edges is the hover
    // outline.
    clear.Fill = MapTone::None;
    clear.StrokeWidth = 0;
    auto layer = std::make_shared<PolygonLayer>(
        "zones", ListOf({map.Box("a", 100, 100, 200, 200), map.Box("b", 250, 100, 350, 200)}));
    layer->Style = clear;
    map.View->Layers = {layer};
    map.Frame();
    const auto water = map.Resolve(MapTone::Water);
    // The pixels at x = 100 and x = 250 lie on the left edges of the two boxes, where an outline
    // would be drawn.
    EXPECT_EQ(water, map.Pixel(100, 150));
    map.Move(150, 150);
    map.Frame();
    EXPECT_EQ("a", map.View->HoveredFeature()->Id());
    EXPECT_NE(water, map.Pixel(100, 150));
    EXPECT_EQ(water, map.Pixel(250, 150));
    // Moving to the second box must clear the first outline as well as draw the new one, so both
    // edges are checked again.
    map.Move(300, 150);
    map.Frame();
    EXPECT_EQ(water, map.Pixel(100, 150));
    EXPECT_NE(water, map.Pixel(250, 150));
}

} // namespace
