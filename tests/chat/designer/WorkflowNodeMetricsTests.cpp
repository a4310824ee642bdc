/*
 * Checks the pure geometry behind the workflow canvas: node sizes, port positions, the curve of an
 * edge, distances to it, and its midpoint and arrowhead. Expected values are worked out by hand,
 * and empty or zero-length input is covered beside the ordinary cases. Port positions build on the
 * rectangle from RectOf, while the distance, midpoint and arrowhead functions take a list of
 * points.
 */
#include "Chat/Workspace/Workflows/Ui/WorkflowNodeMetrics.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <limits>

namespace Vantrel::Workflows::Ui {
namespace {

using M = WorkflowNodeMetrics;

TEST(WorkflowNodeMetricsTest, HeightsAndRectangles) {
    // From two ports on, the height is 22 per port plus 22, so 2 give 66 and 3 give 88. One port
    // would give 44 and is raised to the minimum of 54.
    EXPECT_EQ(M::HeightFor(0), 54);
    EXPECT_EQ(M::HeightFor(1), 54);
    EXPECT_EQ(M::HeightFor(2), 66);
    EXPECT_EQ(M::HeightFor(3), 88);
    EXPECT_EQ(M::RectOf({10, 20}, 4, 1), Gfx::Rect::FromLTRB(10, 20, 150, 130));
    // The side with more ports sets the height: 0 in and 3 out give 88.
    EXPECT_EQ(M::RectOf({0, 0}, 0, 3), Gfx::Rect::FromLTRB(0, 0, 140, 88));
}

TEST(WorkflowNodeMetricsTest, PortsSpreadEvenlyAndNoPortsAreRefused) {
    const auto one = M::RectOf({0, 0}, 1, 1);
    EXPECT_EQ(M::PortCentre(one, WorkflowPortSide::In, 0, 1), (Gfx::Point{0, 27}));
    const auto two = M::RectOf({0, 100}, 2, 1);
    // Two ports divide the height of 66 into thirds, so they sit 22 and 44 below the top at 100.
    EXPECT_EQ(M::PortCentre(two, WorkflowPortSide::Out, 0, 2), (Gfx::Point{140, 122}));
    EXPECT_EQ(M::PortCentre(two, WorkflowPortSide::Out, 1, 2), (Gfx::Point{140, 144}));
    try {
        M::PortCentre(one, WorkflowPortSide::Out, 0, 0);
        FAIL() << "a count of 0 was accepted";
    } catch (const vt::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "count");
        EXPECT_NE(std::string(e.what()).find("A node with no ports has no port centres."), std::string::npos);
    }
}

TEST(WorkflowNodeMetricsTest, ControlOffsets) {
    struct Case {
        Gfx::Point a, b;
        float offset;
    };
    // Going right, the offset is half the horizontal distance, held between 40 and 160: 400 gives
    // 160 and 20 gives 40. Targets to the left get a wider swing.
    const Case cases[] = {
        {{0, 0}, {100, 0}, 50},   {{0, 0}, {400, 0}, 160},  {{0, 0}, {20, 0}, 40},
        {{100, 0}, {0, 200}, 230}, {{0, 0}, {-10, 0}, 180},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(M::ControlOffset(c.a, c.b), c.offset) << c.b.X << "," << c.b.Y;
}

TEST(WorkflowNodeMetricsTest, PolylineSamplesTheCurveEndToEnd) {
    // Zero segments still give both end points; 24 segments give 25 points.
    const auto two = M::EdgePolyline({1, 2}, {300, 50}, 0);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two.front(), (Gfx::Point{1, 2}));
    EXPECT_EQ(two.back(), (Gfx::Point{300, 50}));
    const auto many = M::EdgePolyline({1, 2}, {300, 50}, 24);
    ASSERT_EQ(many.size(), 25u);
    EXPECT_EQ(many.front(), (Gfx::Point{1, 2}));
    EXPECT_EQ(many.back(), (Gfx::Point{300, 50}));
    // The curve leaves horizontally: the second sample is still close to the source's height.
    EXPECT_NEAR(many[1].Y, 2, 1);
}

TEST(WorkflowNodeMetricsTest, DistancesMidpointsAndArrowheads) {
    // A segment of no length is measured as a point. Past the end, the nearest point is the end
    // itself: from (10, 0) to (13, 4) is 5.
    EXPECT_FLOAT_EQ(M::DistanceToSegment({3, 4}, {3, 4}, {0, 0}), 5);
    EXPECT_FLOAT_EQ(M::DistanceToSegment({0, 0}, {10, 0}, {5, 3}), 3);
    EXPECT_FLOAT_EQ(M::DistanceToSegment({0, 0}, {10, 0}, {13, 4}), 5);
    EXPECT_EQ(M::DistanceToPolyline({}, {0, 0}), std::numeric_limits<float>::max());
    const Gfx::Point bend[] = {{0, 0}, {10, 0}, {10, 10}};
    EXPECT_FLOAT_EQ(M::DistanceToPolyline(bend, {12, 5}), 2);
    // The midpoint goes by length: half of 20 falls on the corner.
    EXPECT_EQ(M::PolylineMidpoint(bend), (Gfx::Point{10, 0}));
    const Gfx::Point same[] = {{4, 4}, {4, 4}, {4, 4}};
    EXPECT_EQ(M::PolylineMidpoint(same), (Gfx::Point{4, 4}));
    EXPECT_EQ(M::PolylineMidpoint({}), (Gfx::Point{0, 0}));

    const Gfx::Point down[] = {{0, 0}, {0, 5}};
    const auto head = M::ArrowheadAt(down);
    EXPECT_EQ(head.Direction, (Gfx::Point{0, 1}));
    EXPECT_EQ(head.Tip, (Gfx::Point{0, 5}));
    // Without a direction to follow, the arrowhead points right.
    const Gfx::Point still[] = {{2, 2}, {2, 2}};
    EXPECT_EQ(M::ArrowheadAt(still).Direction, (Gfx::Point{1, 0}));
    EXPECT_EQ(M::ArrowheadAt({}).Tip, (Gfx::Point{0, 0}));
}

} // namespace
} // namespace Vantrel::Workflows::Ui
