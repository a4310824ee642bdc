/*
 * Checks the geographic value types and the arithmetic the map is built on: points, bounds, the
 * Mercator projection, and hit testing on rings and segments. Points are written latitude first,
 * while bounds are written west, south, east, north, so the same pair of numbers changes order
 * between the two. Many cases sit on edges where plain floating-point comparison misleads, such as
 * NaN, negative zero, shared borders and the poles.
 */
#include "Toolkit/Geography/GeoBounds.h"
#include "Toolkit/Maps/MapGeometry.h"
#include "Toolkit/Geography/WebMercator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace Vantrel::Maps;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(GeoPoint, PrintsAtMostFiveDecimalsAndComparesNaNAsEqual) {
    EXPECT_EQ((GeoPoint{26.15, -80.45}).ToString(), "26.15, -80.45");
    // The sixth decimal is rounded, not cut, so 1.123456 prints as 1.12346, and whole numbers
    // print without trailing zeros.
    EXPECT_EQ((GeoPoint{1.123456, 2}).ToString(), "1.12346, 2");
    // Plain floating-point comparison says NaN differs from itself. Equality here treats two NaNs
    // as the same, and the hash has to agree or equal points could land in different buckets.
    EXPECT_EQ((GeoPoint{NaN, 1}), (GeoPoint{NaN, 1}));
    EXPECT_EQ((GeoPoint{NaN, 1}).GetHashCode(), (GeoPoint{NaN, 1}).GetHashCode());
    EXPECT_NE((GeoPoint{1, 2}), (GeoPoint{2, 1}));
}

TEST(GeoBounds, EmptyBoundsAndTheirCentre) {
    const auto none = GeoBounds::Of({});
    EXPECT_TRUE(none.IsEmpty());
    // Empty bounds have NaN as their centre, so they cannot be mistaken for a box centred on the
    // real place 0, 0.
    EXPECT_TRUE(std::isnan(none.Center().Latitude));
    EXPECT_TRUE(std::isnan(none.Center().Longitude));
    // NaN members do not make a bounds empty.
    EXPECT_FALSE((GeoBounds{NaN, NaN, NaN, NaN}).IsEmpty());
    EXPECT_TRUE((GeoBounds{10, 0, 5, 1}).IsEmpty()) << "West past East is empty, not wrapped";
}

TEST(GeoBounds, IntersectsOnClosedIntervalsAndNeverWithEmpty) {
    const GeoBounds world{-180, -90, 180, 90};
    const GeoBounds a{0, 0, 10, 10};
    struct Case {
        GeoBounds Other;
        bool Expected;
    } cases[] = {
        {{10, 10, 20, 20}, true},      // a shared corner
        {{10, 0, 20, 10}, true},       // a shared edge
        {{10.0001, 0, 20, 10}, false}, // a hair apart
        {{2, 2, 3, 3}, true},          // inside
        {GeoBounds::Empty(), false},   // empty on one side
    };
    for (const auto& c : cases) {
        // Both directions are tested, since the answer must not depend on which of the two boxes
        // is asked.
        EXPECT_EQ(a.Intersects(c.Other), c.Expected) << ToString(c.Other);
        EXPECT_EQ(c.Other.Intersects(a), c.Expected) << ToString(c.Other);
    }
    EXPECT_FALSE(world.Intersects(GeoBounds::Empty()));
}

TEST(GeoBounds, IncludingStartsFromThePointNotFromInfinities) {
    // The first point replaces the empty bounds altogether and leaves a box of no size at that
    // point.
    const auto one = GeoBounds::Empty().Including({25.77, -80.19});
    EXPECT_EQ(one, GeoBounds::At({25.77, -80.19}));
    const auto two = one.Including({26, -81});
    // The new point lies further west and north, so West moves from -80.19 to -81 and North from
    // 25.77 to 26, while South and East stay.
    EXPECT_EQ(two, (GeoBounds{-81, 25.77, -80.19, 26}));
    // The runtime's min and max: NaN spreads, and −0 is below +0.
    EXPECT_TRUE(std::isnan(two.Including({NaN, 0}).South));
    // Negative and positive zero compare as equal, so only signbit can show that West took the
    // negative one and East kept the positive one.
    const auto zero = GeoBounds::At({0, 0}).Including({-0.0, -0.0});
    EXPECT_TRUE(std::signbit(zero.West));
    EXPECT_FALSE(std::signbit(zero.East));
}

TEST(GeoBounds, PrintsInRecordForm) {
    // The centre prints latitude first, unlike the edges before it: (25.5 + 26) / 2 = 25.75 and
    // (-81 - 80) / 2 = -80.5.
    EXPECT_EQ(ToString(GeoBounds{-81, 25.5, -80, 26}),
              "GeoBounds { West = -81, South = 25.5, East = -80, North = 26, IsEmpty = False, Center = "
              "25.75, -80.5 }");
}

TEST(WebMercator, ProjectsTheCornersAndClampsThePoles) {
    for (double zoom : {0.0, 3.0, 12.5}) {
        // The world is a square of 256 pixels at zoom 0 and doubles with each level, so zoom 3
        // gives 2048. The tolerance grows with it.
        const double size = 256 * std::exp2(zoom);
        EXPECT_NEAR(WebMercator::Project({90, 0}, zoom).Y, 0, 1e-6 * size);
        // The square map ends at this latitude. The Mercator formula runs to infinity at the pole,
        // so 90 is clamped to the same edge.
        EXPECT_NEAR(WebMercator::Project({85.0511287798066, 0}, zoom).Y, 0, 1e-6 * size);
        EXPECT_NEAR(WebMercator::Project({-90, 0}, zoom).Y, size, 1e-6 * size);
        EXPECT_DOUBLE_EQ(WebMercator::Project({0, 180}, zoom).X, size);
        EXPECT_DOUBLE_EQ(WebMercator::Project({0, -180}, zoom).X, 0);
        // Longitude is neither clamped nor wrapped: 190 lands beyond the right edge.
        EXPECT_GT(WebMercator::Project({0, 190}, zoom).X, size);
    }
    EXPECT_TRUE(std::isnan(WebMercator::Project({NaN, 0}, 1).Y));
}

TEST(WebMercator, UnprojectReversesProject) {
    // The latitudes stay inside the clamped range, because a clamped one could not come back
    // unchanged.
    for (GeoPoint p :
         {GeoPoint{25.77, -80.19}, GeoPoint{-33.9, 151.2}, GeoPoint{85, 179.9}, GeoPoint{0, 0}}) {
        for (double zoom : {0.0, 7.3, 19.0}) {
            const auto px = WebMercator::Project(p, zoom);
            const auto back = WebMercator::Unproject(px.X, px.Y, zoom);
            EXPECT_NEAR(back.Latitude, p.Latitude, 1e-9);
            EXPECT_NEAR(back.Longitude, p.Longitude, 1e-9);
        }
    }
    EXPECT_NEAR(WebMercator::MetresPerPixel(0, 0), 40075016.68557849 / 256, 1e-6);
    // Zoom 1 spreads the equator over 512 pixels, and at latitude 60 the cosine of one half halves
    // the ground distance again.
    EXPECT_NEAR(WebMercator::MetresPerPixel(60, 1), 40075016.68557849 / 512 / 2, 1e-6);
}

TEST(MapGeometry, ContainsFollowsTheEvenOddRuleAcrossRings) {
    const std::vector<GeoPoint> outer{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    const std::vector<GeoPoint> hole{{4, 4}, {4, 6}, {6, 6}, {6, 4}};
    // The line between these two points runs through {0, 0}, the point asked about below, so the
    // answer depends on the ring being skipped.
    const std::vector<GeoPoint> twoPoints{{-50, -50}, {50, 50}};
    EXPECT_TRUE(MapGeometry::Contains({outer}, {2, 2}));
    // A point in the hole lies inside both rings, and two is even, so it counts as outside.
    EXPECT_FALSE(MapGeometry::Contains({outer, hole}, {5, 5}));
    EXPECT_TRUE(MapGeometry::Contains({outer, hole}, {2, 2}));
    EXPECT_FALSE(MapGeometry::Contains({outer}, {20, 20}));
    EXPECT_FALSE(MapGeometry::Contains({twoPoints}, {0, 0})) << "a ring of two points is skipped";
}

TEST(MapGeometry, DistanceToSegment) {
    // Both ends coincide, so there is no direction to project on and the distance is the one to
    // that point: 3, 4, 5.
    EXPECT_FLOAT_EQ(MapGeometry::DistanceToSegment({3, 4}, {0, 0}, {0, 0}), 5);
    EXPECT_FLOAT_EQ(MapGeometry::DistanceToSegment({5, 3}, {0, 0}, {10, 0}), 3);
    // The nearest spot on the endless line would be x = -3, before the start, so the distance is
    // measured to the end point at 0. The next case does the same past x = 10.
    EXPECT_FLOAT_EQ(MapGeometry::DistanceToSegment({-3, 4}, {0, 0}, {10, 0}), 5);
    EXPECT_FLOAT_EQ(MapGeometry::DistanceToSegment({13, 4}, {0, 0}, {10, 0}), 5);
}

} // namespace
