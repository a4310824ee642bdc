/*
 * Checks the map's value types and features directly, without a view or a surface. Tones are
 * resolved against the dark and light themes, styles are compared and printed, and features are
 * asked for their hatching and bounds. A feature list is then queried by bounds, its task read on
 * the spot with GetResult, and the defaults of new layers are pinned.
 */
#include "Toolkit/Maps/IMapFeatures.h"
#include "Toolkit/Maps/MapLayer.h"
#include "Toolkit/Maps/MapTone.h"
#include "Toolkit/Maps/MapWarning.h"

#include "Toolkit/Core/Animation.h"
#include "Toolkit/Core/Theme.h"

#include <gtest/gtest.h>

using namespace Vantrel;
using namespace Vantrel::Maps;

namespace {

TEST(MapTones, ResolveTakesTheThemesColourAndScalesItsAlpha) {
    const auto dark = ThemeData::Dark();
    const auto light = ThemeData::Light();
    EXPECT_EQ(MapTones::Resolve(MapTone::None, *dark, 1).Alpha(), 0);
    EXPECT_EQ(MapTones::Resolve(MapTone::None, *dark, 0.5f).Alpha(), 0);
    // A value outside the enum resolves to full transparency, just as None does.
    EXPECT_EQ(MapTones::Resolve(static_cast<MapTone>(99), *dark, 1).Alpha(), 0);
    EXPECT_EQ(MapTones::Resolve(MapTone::Accent, *dark, 1), dark->Colors.Accent);
    // Opacity is held to the range 0 to 1: 1.5 gives the same colour as 1, and -1 gives alpha 0.
    EXPECT_EQ(MapTones::Resolve(MapTone::Accent, *dark, 1.5f), MapTones::Resolve(MapTone::Accent, *dark, 1));
    EXPECT_EQ(MapTones::Resolve(MapTone::Accent, *dark, -1).Alpha(), 0);
    // Halves round to even: 255 × 0.5 = 127.5 → 128.
    EXPECT_EQ(MapTones::Resolve(MapTone::Accent, *dark, 0.5f).Alpha(), 128);
    EXPECT_NE(MapTones::Resolve(MapTone::Water, *dark), MapTones::Resolve(MapTone::Water, *light));
    // Water is no theme colour of its own but a blend, 45% of the way from the surface to the
    // border colour.
    EXPECT_EQ(MapTones::Resolve(MapTone::Water, *dark),
              Animation::Lerp(dark->Colors.Surface, dark->Colors.Border, 0.45f));
}

TEST(MapStyles, LineWidthsByZoomAndStyleEquality) {
    EXPECT_FLOAT_EQ(LineStyle::Default().WidthAt(9.99), 0.9f);
    // The wider line starts at zoom 10 exactly. A plain LineStyle has no such step and stays at
    // 0.9 even at zoom 15.
    EXPECT_FLOAT_EQ(LineStyle::Default().WidthAt(10), 1.4f);
    EXPECT_FLOAT_EQ(LineStyle{}.WidthAt(15), 0.9f);
    // Dash patterns compare by identity, not content.
    PolygonStyle a{.Dash = std::make_shared<const DashArray>(DashArray{6, 4})};
    PolygonStyle b{.Dash = std::make_shared<const DashArray>(DashArray{6, 4})};
    EXPECT_NE(a, b);
    b.Dash = a.Dash;
    EXPECT_EQ(a, b);
    // The dash shows as a type name, not as its numbers, so this text can't tell two dash patterns
    // apart.
    EXPECT_EQ(ToString(PolygonStyle::DashedOutline()), "PolygonStyle { Fill = None, FillOpacity = 1, Stroke "
                                                       "= AccentText, StrokeOpacity = 1, StrokeWidth = 1.5, "
                                                       "Dash = System.Single[], Hatched = False }");
}

TEST(MapFeatures, HatchingFollowsTheFeaturesOwnStyleAndItsOwners) {
    PolygonFeature zone("z1", "zone", {{{0, 0}, {0, 1}, {1, 1}}});
    EXPECT_FALSE(zone.IsHatched(PolygonStyle::Default()));
    EXPECT_TRUE(zone.IsHatched(PolygonStyle{.Hatched = true}));
    zone.Style = PolygonStyle{.Hatched = false};
    EXPECT_FALSE(zone.IsHatched(PolygonStyle{.Hatched = true})) << "the feature's own style wins";
    // Two holders hatch the zone even though its own style, set above, says Hatched = false.
    zone.HeldBy = {"North", "South"};
    EXPECT_TRUE(zone.IsHatched(PolygonStyle::Default()));
    EXPECT_EQ(zone.Ref(), (MapFeatureRef{"z1", "zone"}));
    EXPECT_EQ(zone.Bounds(), (GeoBounds{0, 0, 1, 1}));
}

TEST(MapFeatures, AListAnswersWithTheFeaturesThatMeetTheBoundsInOrder) {
    // Rings without points give empty bounds, so this feature must be missing from the result
    // although it comes first in the list.
    auto empty = std::make_shared<PolygonFeature>("e", "zone", std::vector<GeoRing>{{}, {}});
    auto pin = std::make_shared<PointFeature>("p", "yard", GeoPoint{25.8, -80.2});
    auto road = std::make_shared<LineFeature>("r", "road", std::vector<GeoPoint>{{25, -81}, {26, -80}});
    auto far = std::make_shared<PointFeature>("f", "yard", GeoPoint{40, -74});
    MapFeatureList list({empty, pin, road, far});
    EXPECT_TRUE(empty->Bounds().IsEmpty());

    // Bounds take longitude first (west, south, east, north), while GeoPoint takes latitude first.
    // The pin at latitude 25.8, longitude -80.2 lies inside; the one at 40, -74 is outside on both
    // axes.
    const auto found = list.FeaturesInAsync({-82, 24, -79, 27}, 10).GetResult();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], pin);
    EXPECT_EQ(found[1], road);
    EXPECT_TRUE(list.FeaturesInAsync(GeoBounds::Empty(), 10).GetResult().empty());
}

TEST(MapLayers, DefaultsAndWarningTones) {
    auto source = std::make_shared<MapFeatureList>(std::vector<std::shared_ptr<const MapFeature>>{});
    PolygonLayer zones("zones", source);
    EXPECT_EQ(zones.One, "feature");
    EXPECT_EQ(zones.Many, "features");
    EXPECT_EQ(zones.Style, PolygonStyle::Default());
    PointLayer yards("yards", source);
    EXPECT_TRUE(yards.ShowLabels);
    EXPECT_FLOAT_EQ(yards.Radius, 4.5f);
    // Warn takes a text tone, while Fail takes the plain status tone.
    EXPECT_EQ(MapWarning::ToneOf(MapWarningSeverity::Warn), MapTone::StatusWarnText);
    EXPECT_EQ(MapWarning::ToneOf(MapWarningSeverity::Fail), MapTone::StatusFail);
    EXPECT_EQ(MapWarning::ToneOf(MapWarningSeverity::Info), MapTone::Accent);
}

} // namespace
