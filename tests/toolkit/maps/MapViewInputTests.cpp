/*
 * Drives a MapView through its setters, the fixture's pointer calls and direct hit tests, then
 * reads back zoom, centre, selection, hover and draw order. No test calls Frame itself, so the
 * checks are on the view's state and not on drawn pixels. The default fixture's view is 400 by 300
 * and opens centred on Here, which makes (200, 150) the pixel where a feature at Here is pressed,
 * hovered or hit. Events are counted in locals captured by reference, so that a missing or
 * repeated notification shows as a wrong count.
 */
#include "MapTestSupport.h"

#include "Toolkit/Geography/WebMercator.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Vantrel;
using namespace Vantrel::Maps;
using namespace Vantrel::Maps::Testing;

namespace {

constexpr GeoPoint Here{26.15, -80.45};

// Zoom is held to 20 at most, and a setter that leaves the value as it was raises nothing: 25
// becomes 20 and counts once, then 20 again counts nothing. Longitude is clamped, not wrapped: 200
// gives 180, not -160. Moving latitude and longitude in one SetCenter is one change, hence the
// total of 2.
TEST(MapViewportTest, SettersClampAndRaiseOnlyOnChange) {
    MapView view;
    int changes = 0;
    view.ViewChanged.Add([&] { ++changes; });
    view.SetZoom(25);
    EXPECT_EQ(20, view.Zoom());
    view.SetZoom(20);
    EXPECT_EQ(1, changes);
    view.SetCenter({89, 200});
    EXPECT_EQ(WebMercator::MaxLatitude, view.Center().Latitude);
    EXPECT_EQ(180, view.Center().Longitude);
    EXPECT_EQ(2, changes);
    // With the minimum at 21, above the ceiling of 20, no zoom is valid, so the setter throws and
    // does not pick one of the two limits.
    view.MinZoom = 21;
    EXPECT_THROW(view.SetZoom(10), vt::ArgumentException);
}

// A step goes to the next whole level in its direction, so 8.3 gives 9 or 8, and a zoom already
// whole moves a full level, 9 to 8. A zoom within rounding error of a level counts as being on it:
// 8.9999999999 steps in to 10, where plain rounding up would give 9 and look as if nothing had
// happened.
TEST(MapViewportTest, ZoomStepsSnapToWholeLevels) {
    struct Case {
        double From;
        bool In;
        double To;
    };
    const Case cases[] = {{8.3, true, 9}, {8.9999999999, true, 10}, {8.3, false, 8}, {9, false, 8}};
    for (const auto& c : cases) {
        MapView view;
        view.SetZoom(c.From);
        c.In ? view.ZoomIn() : view.ZoomOut();
        EXPECT_DOUBLE_EQ(c.To, view.Zoom()) << c.From;
    }
}

TEST(MapViewportTest, ProjectAndUnprojectRoundTripAndViewportBounds) {
    MapFixture map;
    map.View->SetZoom(10);
    const auto p = map.View->Project(Here);
    EXPECT_NEAR(200, p.X, 1e-3);
    EXPECT_NEAR(150, p.Y, 1e-3);
    // An off-centre pixel is taken to the ground and back, which would show swapped axes or a
    // wrong sign that the centre point cannot.
    const auto g = map.View->Unproject({310, 40});
    const auto back = map.View->Project(g);
    EXPECT_NEAR(310, back.X, 1e-3);
    EXPECT_NEAR(40, back.Y, 1e-3);
    const auto bounds = map.View->ViewportBounds();
    EXPECT_LT(bounds.West, Here.Longitude);
    EXPECT_GT(bounds.North, Here.Latitude);
    // The west bound is the longitude under the view's left edge, not one widened by a margin.
    EXPECT_NEAR(map.View->Unproject({0, 0}).Longitude, bounds.West, 1e-12);
}

TEST(MapInputTest, WheelZoomsAboutThePointerAndStepsAreClamped) {
    MapFixture map;
    map.View->SetZoom(10);
    // OnScroll is given no position, so the anchor is where the pointer last moved; without this
    // move the zoom would not be about (100, 80).
    map.Move(100, 80);
    const auto under = map.View->Unproject({100, 80});
    EXPECT_TRUE(map.View->OnScroll(0.25f, 0, KeyModifiers::None));
    EXPECT_DOUBLE_EQ(10.25, map.View->Zoom());
    const auto stays = map.View->Project(under);
    EXPECT_NEAR(100, stays.X, 0.01);
    EXPECT_NEAR(80, stays.Y, 0.01);
    // One scroll moves the zoom by at most a level: a delta of 3 takes 10.25 to 11.25, not 13.25.
    EXPECT_TRUE(map.View->OnScroll(3, 0, KeyModifiers::None));
    EXPECT_DOUBLE_EQ(11.25, map.View->Zoom());
    // With the pointer gone the centre of the view is the anchor.
    map.View->OnPointerLeave();
    const auto centre = map.View->Center();
    map.View->OnScroll(-1, 0, KeyModifiers::None);
    EXPECT_NEAR(centre.Latitude, map.View->Center().Latitude, 1e-9);
    // A zero delta is reported as not handled, unlike the scrolls above.
    EXPECT_FALSE(map.View->OnScroll(0, 0, KeyModifiers::None));
}

// Travel decides between a click and a pan: 3 px still clicks and selects, 4 px pans and raises
// neither event. Dragging right pulls the ground along, so the centre moves west and its longitude
// falls.
TEST(MapInputTest, ShortDragClicksAndSelectsLongerDragPans) {
    MapFixture map;
    map.View->SetZoom(12);
    auto layer = std::make_shared<PointLayer>("pins", ListOf({Pin("a", Here)}));
    map.View->Layers.push_back(layer);
    std::vector<std::optional<MapFeatureRef>> selections;
    std::vector<GeoPoint> clicks;
    map.View->SelectionChanged.Add([&](const std::optional<MapFeatureRef>& r) { selections.push_back(r); });
    map.View->Clicked.Add([&](GeoPoint g) { clicks.push_back(g); });

    map.Press(200, 150);
    map.Move(203, 150);
    map.Release(203, 150);
    ASSERT_EQ(1u, selections.size());
    EXPECT_EQ("a", selections[0]->Id);
    EXPECT_EQ(1u, clicks.size());

    const auto centre = map.View->Center();
    map.Press(200, 150);
    map.Move(204, 150);
    map.Release(204, 150);
    EXPECT_EQ(1u, selections.size());
    EXPECT_EQ(1u, clicks.size());
    EXPECT_LT(map.View->Center().Longitude, centre.Longitude);

    // Empty map clears the selection once; a second click there raises nothing.
    map.Click(20, 20);
    map.Click(20, 20);
    ASSERT_EQ(2u, selections.size());
    EXPECT_FALSE(selections[1].has_value());
    // Clicked is raised for empty ground too, whether or not the selection changes: one click on
    // the pin and two at (20, 20) make 3.
    EXPECT_EQ(3u, clicks.size());
}

TEST(MapInputTest, ZoomButtonsActOnlyWhenReleasedOnThemselves) {
    MapFixture map;
    map.View->SetZoom(10);
    const auto plus = map.View->ZoomInButtonBounds();
    // The buttons are stacked 12 px from the top and right edges: 400 - 12 - 28 = 360, and the
    // second starts at 12 + 28 = 40.
    EXPECT_EQ(Gfx::Rect::FromXYWH(360, 12, 28, 28), plus);
    EXPECT_EQ(Gfx::Rect::FromXYWH(360, 40, 28, 28), map.View->ZoomOutButtonBounds());
    int clicks = 0;
    map.View->Clicked.Add([&](GeoPoint) { ++clicks; });
    // A press that begins on a button belongs to it, so letting go over the map neither zooms nor
    // counts as a map click.
    map.Press(370, 20);
    map.Release(100, 100);
    EXPECT_EQ(10, map.View->Zoom());
    map.Click(370, 20);
    EXPECT_EQ(11, map.View->Zoom());
    map.Click(370, 50);
    EXPECT_EQ(10, map.View->Zoom());
    EXPECT_EQ(0, clicks);
    map.Move(370, 20);
    EXPECT_EQ("Zoom in", map.View->Tooltip().value_or(""));
    map.View->SetZoom(20);
    map.Move(371, 20);
    EXPECT_EQ("Closest zoom", map.View->Tooltip().value_or(""));

    // A view 79 px wide has no room for the buttons; both bounds are then empty rectangles, which
    // callers must expect.
    MapFixture narrow(79, 200);
    EXPECT_EQ(Gfx::Rect(), narrow.View->ZoomInButtonBounds());
    EXPECT_EQ(Gfx::Rect(), narrow.View->ZoomOutButtonBounds());
}

TEST(MapInputTest, ReadOnlyViewIgnoresThePointer) {
    MapFixture map;
    map.View->IsReadOnly = true;
    map.View->Layers.push_back(std::make_shared<PointLayer>("pins", ListOf({Pin("a", Here)})));
    int clicks = 0;
    map.View->Clicked.Add([&](GeoPoint) { ++clicks; });
    EXPECT_FALSE(map.View->OnScroll(1, 0, KeyModifiers::None));
    map.Move(200, 150);
    map.Click(200, 150);
    EXPECT_EQ(0, clicks);
    EXPECT_EQ(nullptr, map.View->HoveredFeature());
    EXPECT_FALSE(map.View->SelectedFeature());
    EXPECT_EQ(Gfx::Rect(), map.View->ZoomInButtonBounds());
}

// Hit testing goes from the top down: the pins' layer is after the lines, and the later of two
// pins at the same place wins. Both ends of the line are unprojected from y = 150, so it runs
// level through the pins and the probes at y 154 and 155 are 4 and 5 px from it.
TEST(MapHitTest, TopmostLaterAndWithinToleranceWins) {
    MapFixture map;
    map.View->SetZoom(12);
    auto first = Pin("first", Here);
    auto second = Pin("second", Here);
    const auto east = map.View->Unproject({300, 150});
    const auto westPoint = map.View->Unproject({100, 150});
    auto thin = std::make_shared<LineFeature>("thin", "road", std::vector<GeoPoint>{westPoint, east});
    auto lines = std::make_shared<LineLayer>("roads", ListOf({thin}));
    lines->Style.Width = 0.9f;
    lines->Style.WidthFromZoom10 = 0;
    map.View->Layers.push_back(lines);
    map.View->Layers.push_back(std::make_shared<PointLayer>("pins", ListOf({first, second})));

    EXPECT_EQ("second", map.View->FeatureAt({200, 150})->Id());
    EXPECT_EQ("thin", map.View->FeatureAt({120, 154})->Id());
    EXPECT_EQ(nullptr, map.View->FeatureAt({120, 155}));
    // The thin line is caught from 4 px away but not from 5, far beyond its own half width of
    // 0.45. At width 10 the half width is 5, so the same probe at 155 now hits.
    lines->Style.Width = 10;
    EXPECT_EQ("thin", map.View->FeatureAt({120, 155})->Id());
    EXPECT_EQ(nullptr, map.View->FeatureAt({-1, 150}));

    // Not interactive: drawn, never hit. Below its minimum zoom: not hit either.
    map.View->Layers[1]->Interactive = false;
    EXPECT_EQ("thin", map.View->FeatureAt({200, 150})->Id());
    // The view is at zoom 12, so a minimum of 13 takes out the last layer that could answer.
    lines->MinZoom = 13;
    EXPECT_EQ(nullptr, map.View->FeatureAt({200, 150}));
}

TEST(MapHitTest, PolygonsHoleAndHoverTooltip) {
    MapFixture map;
    map.View->SetZoom(12);
    auto zone = Square("z1", Here, 0.01);
    zone->Title = "Zone one";
    map.View->Layers.push_back(std::make_shared<PolygonLayer>("zones", ListOf({zone})));
    map.Move(200, 150);
    EXPECT_EQ(zone, map.View->HoveredFeature());
    EXPECT_EQ("Zone one", map.View->Tooltip().value_or(""));
    EXPECT_EQ(CursorType::Hand, map.View->Cursor());
    map.Move(5, 5);
    EXPECT_EQ(nullptr, map.View->HoveredFeature());
    EXPECT_EQ(CursorType::Arrow, map.View->Cursor());
}

// The id is looked up in the layers' lists, wherever the feature lies: the view centres on it and
// the selection takes its kind. An id that is not found is selected all the same, with the kind
// passed in or an empty one, so SelectedFeature can name a feature no layer holds.
TEST(MapSelectionTest, FocusFeatureSelectsEvenUnknownIdsAndFindsOffscreenListItems) {
    MapFixture map;
    auto far = Pin("far", {30, -85}, "depot");
    map.View->Layers.push_back(std::make_shared<PointLayer>("pins", ListOf({far})));
    map.View->FocusFeature("far");
    EXPECT_EQ(30, map.View->Center().Latitude);
    EXPECT_EQ((MapFeatureRef{"far", "depot"}), *map.View->SelectedFeature());
    map.View->FocusFeature("nobody", GeoPoint{27, -81}, 14, "truck");
    EXPECT_EQ(14, map.View->Zoom());
    EXPECT_EQ(27, map.View->Center().Latitude);
    EXPECT_EQ((MapFeatureRef{"nobody", "truck"}), *map.View->SelectedFeature());
    map.View->FocusFeature("none");
    EXPECT_EQ((MapFeatureRef{"none", ""}), *map.View->SelectedFeature());
}

// DrawOrder is not simply the list order: the route is listed after the pins but comes before
// them, so pins stay on top of it, while the lines listed last stay last. The sources are null
// because the order does not depend on features.
TEST(MapSelectionTest, RoutesDrawBetweenLinesAndPins) {
    MapView view;
    auto polygons = std::make_shared<PolygonLayer>("p", nullptr);
    auto pins = std::make_shared<PointLayer>("pins", nullptr);
    auto route = std::make_shared<RouteLayer>("route", nullptr);
    auto lines = std::make_shared<LineLayer>("lines", nullptr);
    view.Layers = {polygons, pins, route, lines};
    const auto order = view.DrawOrder();
    ASSERT_EQ(4u, order.size());
    EXPECT_EQ(route, order[1]);
    EXPECT_EQ(pins, order[2]);
    EXPECT_EQ(lines, order[3]);
}

} // namespace
