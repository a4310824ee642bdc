/*
 * Tests shapes on two levels. The geometry tests build outlines and end points directly, without a
 * scene, and compare coordinates, radii and hit tests; the fixture tests draw a frame and count or
 * sample pixels. Path data is covered on both: parsing, error reports and fitting first, then what
 * remains on the surface when the text is invalid. Coordinates have y growing downwards, which
 * decides what counts as up and clockwise. A gallery of the shapes is compared with a stored
 * picture at the end.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/Arc.h"
#include "Toolkit/Controls/Arrow.h"
#include "Toolkit/Controls/Ellipse.h"
#include "Toolkit/Controls/Line.h"
#include "Toolkit/Controls/Rectangle.h"
#include "Toolkit/Controls/RegularPolygon.h"
#include "Toolkit/Controls/VectorPath.h"

#include <cmath>

using namespace Vantrel;

namespace {

// Opaque, so a pixel fully covered by it holds exactly this value and can be tested for equality.
constexpr Gfx::Color Red = 0xFFE04040;

class ShapeTest : public Testing::PanelsScene {
protected:
    Gfx::Color Background() const { return Colors().AppBackground; }
    // Takes the pixel at (0, 0) as the background, so a test that uses this must leave that corner
    // undrawn.
    int Inked(Gfx::Rect area) { return CountOther(area, Pixel(0, 0)); }
};

TEST(ShapeGeometryTest, LineEndPointsFollowTheDirection) {
    const auto b = Gfx::Rect::FromXYWH(10, 20, 10, 100);
    struct Case {
        LineDirection Direction;
        Gfx::Point From, To;
    };
    // The bounds span x 10–20 and y 20–120, with the centre at (15, 70). Straight lines run
    // through the centre, diagonals from corner to corner, and the cast value 9 gives the same
    // points as Horizontal.
    const Case cases[] = {
        {LineDirection::Horizontal, {10, 70}, {20, 70}},     {LineDirection::Vertical, {15, 20}, {15, 120}},
        {LineDirection::DiagonalDown, {10, 20}, {20, 120}},  {LineDirection::DiagonalUp, {10, 120}, {20, 20}},
        {static_cast<LineDirection>(9), {10, 70}, {20, 70}},
    };
    for (const auto& c : cases) {
        const auto [from, to] = LineEndPoints(b, c.Direction);
        EXPECT_EQ(from, c.From) << static_cast<int>(c.Direction);
        EXPECT_EQ(to, c.To) << static_cast<int>(c.Direction);
    }
}

TEST(ShapeGeometryTest, ArrowHeadHasItsTipOnTheEndAndABaseOf1Point1Lengths) {
    // The base lies one head length behind the tip, at 100 - 10 = 90. It is 1.1 * 10 = 11 wide, so
    // its corners sit 5.5 to either side of y 50.
    const auto head = Arrow::HeadTriangle({100, 50}, {1, 0}, 10);
    EXPECT_EQ(head[0], (Gfx::Point{100, 50}));
    EXPECT_EQ(head[1], (Gfx::Point{90, 55.5f}));
    EXPECT_EQ(head[2], (Gfx::Point{90, 44.5f}));
    // Pointing up puts the base below the tip, at y 20, with a width of 1.1 * 20 = 22.
    const auto up = Arrow::HeadTriangle({0, 0}, {0, -1}, 20);
    EXPECT_FLOAT_EQ(std::hypot(up[1].X - up[2].X, up[1].Y - up[2].Y), 22);
    EXPECT_FLOAT_EQ(up[1].Y, 20);
}

TEST(ShapeGeometryTest, PolygonVerticesStartUpAndStarsAlternateInward) {
    RegularPolygon polygon;
    polygon.SetBounds(Gfx::Rect::FromXYWH(0, 0, 100, 100));
    polygon.SetSides(5);
    // An inset above zero adds an inner vertex after each outer one, so 5 sides give 10 points.
    // Even indices keep the radius 50 and odd ones get 50 * (1 - 0.5) = 25.
    polygon.SetPointInset(0.5f);
    auto outline = polygon.Outline();
    auto points = outline.Points();
    ASSERT_EQ(points.size(), 10u);
    EXPECT_NEAR(points[0].X, 50, 1e-4);
    EXPECT_NEAR(points[0].Y, 0, 1e-4);
    for (size_t i = 0; i < points.size(); ++i) {
        const float radius = std::hypot(points[i].X - 50, points[i].Y - 50);
        EXPECT_NEAR(radius, i % 2 == 0 ? 50 : 25, 1e-3) << i;
    }
    // Clockwise on screen: the second vertex is to the right of the first.
    EXPECT_GT(points[1].X, 50);

    struct Case {
        int32_t Sides;
        float Inset;
        size_t Vertices;
        float InnerRadius;
    };
    // Fewer than 3 sides count as 3. An inset of 2 acts as 0.95, since 50 * 0.05 = 2.5, which
    // keeps the inner vertices off the centre. A negative or NaN inset acts as 0 and adds no
    // vertices.
    const Case cases[] = {{1, 0, 3, 50},   {-4, 0, 3, 50}, {6, 0, 6, 50},
                          {4, 2, 8, 2.5f}, {4, -1, 4, 50}, {4, NAN, 4, 50}};
    for (const auto& c : cases) {
        polygon.SetSides(c.Sides);
        polygon.SetPointInset(c.Inset);
        outline = polygon.Outline();
        points = outline.Points();
        EXPECT_EQ(points.size(), c.Vertices) << c.Sides << " " << c.Inset;
        // The second point is an inner vertex when there is an inset, otherwise an ordinary corner
        // at radius 50.
        EXPECT_NEAR(std::hypot(points[1].X - 50, points[1].Y - 50), c.InnerRadius, 1e-3) << c.Sides;
    }
}

TEST(ShapeGeometryTest, ClosedArcStopsShortOfAFullTurnAndOpenArcMakesARing) {
    Arc arc;
    arc.SetBounds(Gfx::Rect::FromXYWH(0, 0, 100, 100));
    arc.SetSweepAngle(360);
    const auto ring = arc.Outline();
    EXPECT_NEAR(ring.TightBounds().Width(), 100, 0.01);
    arc.SetClosed(true);
    const auto pie = arc.Outline();
    // Starts at the centre and reaches twelve o'clock before closing.
    EXPECT_EQ(pie.Points().front(), (Gfx::Point{50, 50}));
    EXPECT_EQ(pie.Verbs().back(), Gfx::PathVerb::Close);
    EXPECT_TRUE(pie.Contains(50, 10));
    EXPECT_TRUE(pie.Contains(10, 50));
    // A quarter pie from twelve o'clock covers the top-right only.
    arc.SetSweepAngle(90);
    const auto quarter = arc.Outline();
    // From the centre (50, 50), this point is up and to the right, the next one up and to the
    // left, and the last one down and to the right.
    EXPECT_TRUE(quarter.Contains(70, 30));
    EXPECT_FALSE(quarter.Contains(30, 30));
    EXPECT_FALSE(quarter.Contains(70, 70));
}

TEST(VectorPathTest, ParsesOnChangeAndReportsBadDataOnce) {
    VectorPath shape;
    std::vector<std::string> reports;
    shape.ParseFailed.Add([&](const std::string& message) { reports.push_back(message); });
    shape.SetData("M 10 10 L 90 50 Z");
    ASSERT_TRUE(shape.ParsedPath());
    EXPECT_FALSE(shape.ParseError());

    shape.SetData("M 10 10 L oops");
    EXPECT_FALSE(shape.ParsedPath());
    // Has to stop the test on failure, because the error is dereferenced below.
    ASSERT_TRUE(shape.ParseError());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], *shape.ParseError());
    // The same text again is no change, so no second report.
    shape.SetData("M 10 10 L oops");
    EXPECT_EQ(reports.size(), 1u);

    // Empty text means no shape rather than bad data: it clears the earlier error and raises no
    // report.
    shape.SetData("");
    EXPECT_FALSE(shape.ParsedPath());
    EXPECT_FALSE(shape.ParseError());
    EXPECT_EQ(reports.size(), 1u);
}

TEST(VectorPathTest, FitKeepsTheAspectRatioAndCentres) {
    VectorPath shape;
    shape.SetBounds(Gfx::Rect::FromXYWH(0, 0, 200, 200));
    shape.SetData("M 0 0 L 100 0 L 100 50 Z");
    auto fit = shape.FitToBounds();
    // The path is 100 by 50, so the bounds would allow a factor of 2 across and 4 down, and the
    // smaller one wins. The result is 100 high, and half of the remaining 100 px goes above it,
    // hence Dy 50.
    ASSERT_TRUE(fit);
    EXPECT_FLOAT_EQ(fit->Scale, 2);
    EXPECT_FLOAT_EQ(fit->Dx, 0);
    EXPECT_FLOAT_EQ(fit->Dy, 50);
    // A horizontal segment has no height: nothing to fit.
    shape.SetData("M 0 10 H 80");
    EXPECT_TRUE(shape.ParsedPath());
    EXPECT_FALSE(shape.FitToBounds());
    // This path has both width and height, so the missing fit below comes from the empty bounds
    // alone.
    shape.SetData("M 0 0 L 10 10");
    shape.SetBounds({});
    EXPECT_FALSE(shape.FitToBounds());
}

TEST_F(ShapeTest, NothingIsDrawnForTransparentFillWithoutOutlineOrZeroStroke) {
    auto rect = Add(std::make_shared<Rectangle>(), Gfx::Rect::FromXYWH(20, 20, 60, 40));
    // Alpha is 0 although the red channel is set: alpha decides whether the fill shows.
    rect->SetFill(Gfx::Color(0x00FF0000));
    rect->SetStrokeWidth(0);
    auto line = Add(std::make_shared<Line>(), Gfx::Rect::FromXYWH(100, 20, 60, 40));
    line->SetStrokeWidth(0);
    auto arrow = Add(std::make_shared<Arrow>(), Gfx::Rect::FromXYWH(180, 20, 60, 40));
    arrow->SetStrokeWidth(-1);
    auto path = Add(std::make_shared<VectorPath>(), Gfx::Rect::FromXYWH(260, 20, 60, 40));
    // The text breaks off after Q. The part before it is valid but is not drawn either.
    path->SetData("M 0 0 L 50 Q");
    Frame();
    EXPECT_EQ(Inked(Gfx::Rect::FromXYWH(0, 0, Width, 100)), 0);
}

TEST_F(ShapeTest, DashedVerticalLineAlternatesFiveOnThreeOff) {
    auto line = Add(std::make_shared<Line>(), Gfx::Rect::FromXYWH(20, 20, 10, 100));
    line->SetDirection(LineDirection::Vertical);
    line->SetDashLength(5);
    line->SetStroke(Red);
    // Two pixels wide on the column pair 24–25, so that every sampled pixel is fully covered or empty.
    line->SetStrokeWidth(2);
    Frame();
    // Dashes cover y 20–25, 28–33 …, gaps 25–28, 33–36 …; the round caps reach 1 px past each dash end.
    for (int k = 0; k < 12; ++k) {
        // Dash and gap repeat every 5 + 3 = 8 px. For k = 0 the samples are y 22.5 and 26.5; the
        // caps narrow the gap 25–28 to 26–27, which still leaves the sampled pixel clear. The last
        // pair, at 110.5 and 114.5, stays inside the line's end at 120.
        const float dashMiddle = 20 + k * 8 + 2.5f;
        const float gapMiddle = 20 + k * 8 + 6.5f;
        EXPECT_EQ(Pixel(25, dashMiddle), Red) << k;
        EXPECT_EQ(Pixel(25, gapMiddle), Background()) << k;
    }
}

TEST_F(ShapeTest, ArrowWithoutLengthDrawsNoHead) {
    // With an empty rectangle the start and end coincide, so there is no direction to point a head
    // in. A head of length 20 would cover about 20 * 22 / 2 = 220 px, far above the limit of 4.
    auto arrow = Add(std::make_shared<Arrow>(), Gfx::Rect::FromXYWH(50, 50, 0, 0));
    arrow->SetArrowStart(true);
    arrow->SetStroke(Red);
    arrow->SetHeadLength(20);
    Frame();
    // Only the round dot of the shaft's caps, nothing as large as a head.
    EXPECT_LT(CountOf(Gfx::Rect::FromXYWH(30, 30, 40, 40), Red), 4);
}

TEST_F(ShapeTest, InvalidDataRemovesThePreviousDrawing) {
    auto path = Add(std::make_shared<VectorPath>(), Gfx::Rect::FromXYWH(20, 20, 100, 100));
    path->SetFill(Red);
    path->SetData("M 0 0 H 10 V 10 H 0 Z");
    Frame();
    // The 10 by 10 square is scaled to 100 by 100, or 10000 px. The lower limit leaves room for
    // edge pixels that are not exactly this red.
    EXPECT_GT(CountOf(Gfx::Rect::FromXYWH(20, 20, 100, 100), Red), 9000);
    // V lacks its number. Neither the earlier square nor the valid beginning of the new text may
    // stay on the surface.
    path->SetData("M 0 0 H 10 V");
    Frame();
    EXPECT_EQ(Inked(Gfx::Rect::FromXYWH(0, 0, 200, 200)), 0);
}

TEST_F(ShapeTest, GalleryMatchesGoldenAt1x) {
    auto solid = Add(std::make_shared<Line>(), Gfx::Rect::FromXYWH(20, 20, 100, 30));
    solid->SetDirection(LineDirection::DiagonalDown);
    auto dashed = Add(std::make_shared<Line>(), Gfx::Rect::FromXYWH(20, 60, 100, 10));
    dashed->SetDashLength(8);
    dashed->SetStroke(Colors().Accent);
    dashed->SetStrokeWidth(3);
    auto rect = Add(std::make_shared<Rectangle>(), Gfx::Rect::FromXYWH(140, 20, 100, 50));
    rect->SetFill(Gfx::Color(0xFF2F6F4F));
    rect->SetCornerRadius(10);
    rect->SetStrokeWidth(2);
    auto ellipse = Add(std::make_shared<Ellipse>(), Gfx::Rect::FromXYWH(260, 20, 120, 50));
    // Alpha 0x80 lets the background through, so the picture also depends on blending, while the
    // outline is opaque.
    ellipse->SetFill(Gfx::Color(0x804A82F2));
    ellipse->SetStroke(Gfx::Color(0xFF4A82F2));
    auto arrow = Add(std::make_shared<Arrow>(), Gfx::Rect::FromXYWH(20, 90, 100, 40));
    arrow->SetDirection(LineDirection::DiagonalUp);
    arrow->SetArrowStart(true);
    arrow->SetStroke(Colors().Text);
    auto plain = Add(std::make_shared<Arrow>(), Gfx::Rect::FromXYWH(20, 140, 100, 10));
    plain->SetHeadLength(14);
    auto star = Add(std::make_shared<RegularPolygon>(), Gfx::Rect::FromXYWH(140, 90, 70, 70));
    star->SetSides(5);
    star->SetPointInset(0.5f);
    star->SetFill(Gfx::Color(0xFFE9A13B));
    auto hexagon = Add(std::make_shared<RegularPolygon>(), Gfx::Rect::FromXYWH(220, 90, 70, 60));
    hexagon->SetSides(6);
    hexagon->SetStrokeWidth(3);
    auto ring = Add(std::make_shared<Arc>(), Gfx::Rect::FromXYWH(300, 90, 70, 70));
    ring->SetStroke(Colors().Accent);
    ring->SetStrokeWidth(6);
    auto pie = Add(std::make_shared<Arc>(), Gfx::Rect::FromXYWH(20, 180, 90, 90));
    pie->SetClosed(true);
    // The closed full turn from the geometry test, here with both fill and outline drawn.
    pie->SetSweepAngle(360);
    pie->SetFill(Gfx::Color(0xFF34B26B));
    pie->SetStroke(Colors().Text);
    auto slice = Add(std::make_shared<Arc>(), Gfx::Rect::FromXYWH(120, 180, 90, 90));
    slice->SetClosed(true);
    slice->SetStartAngle(0);
    // A negative sweep turns against the clockwise direction of the positive ones.
    slice->SetSweepAngle(-120);
    slice->SetFill(Gfx::Color(0xFFE05C7A));
    auto path = Add(std::make_shared<VectorPath>(), Gfx::Rect::FromXYWH(220, 180, 160, 100));
    // In SVG path syntax S mirrors the previous control point: (65, 10) reflected about (95, 80)
    // gives (125, 150), so the curve runs on smoothly.
    path->SetData("M 10 80 C 40 10, 65 10, 95 80 S 150 150, 180 80 L 180 120 L 10 120 Z");
    path->SetFill(Gfx::Color(0xFF9B6DF2));
    path->SetStroke(Colors().Text);
    path->SetStrokeWidth(2);
    Frame();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/shape-gallery"));
}

} // namespace
