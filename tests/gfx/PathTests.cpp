/*
 * Checks path geometry built through calls and the same geometry read from path data text. The
 * first group asks built paths for bounds, containment, transformed copies and recorded verbs. The
 * second group parses strings and compares the resulting path, or the error with its offset.
 * Coordinates are small round numbers, so the expected values can be worked out by hand.
 */
#include "Gfx/Path.h"
#include "Gfx/PathData.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <string>

using namespace Vantrel::Gfx;

namespace {

TEST(PathTest, ShapesHaveBoundsAndContainPoints) {
    Path path;
    path.AddRect(Rect::FromLTRB(0, 0, 10, 10));
    path.AddCircle(30, 5, 5);
    // The circle spans 25 to 35 across and 0 to 10 down, so joined with the square the bounds end
    // at 35. The point (20, 5) lies in the gap between them, inside the joint bounds but in
    // neither shape.
    EXPECT_EQ(path.Bounds(), Rect::FromLTRB(0, 0, 35, 10));
    EXPECT_TRUE(path.Contains(5, 5));
    EXPECT_TRUE(path.Contains(30, 5));
    EXPECT_FALSE(path.Contains(20, 5));
    // The point is 4 left of and 4 above the centre, a distance of about 5.66 against a radius of
    // 5.
    EXPECT_FALSE(path.Contains(26, 1)); // inside the circle's box, outside the circle
}

TEST(PathTest, FillTypeDecidesHolesOfNestedContours) {
    Path path;
    path.AddRect(Rect::FromLTRB(0, 0, 20, 20));
    path.AddRect(Rect::FromLTRB(5, 5, 15, 15));
    // Both squares run the same way, so the winding number inside the inner one is 2 and counts as
    // filled. Even-odd sees two crossings and leaves a hole, while (2, 10) is inside one square
    // only and stays filled.
    EXPECT_TRUE(path.Contains(10, 10));
    path.SetFillType(PathFillType::EvenOdd);
    EXPECT_FALSE(path.Contains(10, 10));
    EXPECT_TRUE(path.Contains(2, 10));
    // Opposite directions make a hole under the winding rule too.
    Path donut;
    donut.AddRect(Rect::FromLTRB(0, 0, 20, 20));
    donut.AddRect(Rect::FromLTRB(5, 5, 15, 15), PathDirection::CounterClockwise);
    // The inner square runs backwards, so the windings cancel: 1 − 1 = 0.
    EXPECT_FALSE(donut.Contains(10, 10));
}

TEST(PathTest, ArcsFollowScreenAnglesAndTightBoundsHugThem) {
    Path path;
    path.AddArc(Rect::FromLTRB(0, 0, 100, 100), 0, 90); // right to bottom
    auto last = path.LastPoint();
    ASSERT_TRUE(last);
    // Y grows downwards, so the positive sweep turns clockwise from (100, 50) to (50, 100). The
    // tight bounds cover that quarter alone, not the whole oval.
    EXPECT_NEAR(last->X, 50, 1e-3);
    EXPECT_NEAR(last->Y, 100, 1e-3);
    Rect tight = path.TightBounds();
    EXPECT_NEAR(tight.Left, 50, 0.01);
    EXPECT_NEAR(tight.Top, 50, 0.01);
    EXPECT_NEAR(tight.Right, 100, 0.01);
    EXPECT_NEAR(tight.Bottom, 100, 0.01);
}

TEST(PathTest, TransformMapsEveryPoint) {
    Path path;
    path.MoveTo(1, 2).LineTo(3, 4).QuadTo(5, 6, 7, 8);
    Path moved = path.Transformed(Matrix::MakeTranslate(10, 20));
    // The points run from (1, 2) to (7, 8), so the shift gives 11, 22 to 17, 28 and the scaling
    // below gives 2, 6 to 14, 24.
    EXPECT_EQ(moved.Bounds(), Rect::FromLTRB(11, 22, 17, 28));
    Path scaled = path.Transformed(Matrix::MakeScale(2, 3));
    EXPECT_EQ(scaled.Bounds(), Rect::FromLTRB(2, 6, 14, 24));
}

TEST(PathTest, DrawingAfterCloseStartsAtTheContourStart) {
    Path path;
    path.MoveTo(5, 5).LineTo(10, 5).Close().LineTo(5, 10);
    // Four calls leave five verbs: Move, Line, Close, an added Move, Line. Closing adds no point,
    // so the added move's point is the third, back at the contour's start.
    ASSERT_EQ(path.Verbs().size(), 5u);
    EXPECT_EQ(path.Verbs()[3], PathVerb::Move);
    EXPECT_EQ(path.Points()[2], (Point{5, 5}));
}

struct ParseCase {
    const char* data;
    int verbs;
    Rect bounds;
};

TEST(PathDataTest, ReadsEveryCommandInBothForms) {
    // The bounds include control points, which makes the reflected ones visible. In the S case
    // (10, 10) mirrored at (10, 0) becomes (10, -10), and in the T case (5, 10) becomes (15, -10);
    // both give a top of -10. A blank string is a valid path with no verbs.
    const ParseCase cases[] = {
        {"M0 0 L10 0 L10 10 Z", 4, {0, 0, 10, 10}},
        {"m1 1 l9 0 0 9 z", 4, {1, 1, 10, 10}},                    // repeated l coordinates
        {"M0,0 10,0 10,10", 3, {0, 0, 10, 10}},                    // implicit line-to after move
        {"M0 0H10V5h-5v5", 5, {0, 0, 10, 10}},                     // H V h v
        {"M0 0C0 10 10 10 10 0S20 -10 20 0", 3, {0, -10, 20, 10}}, // S reflects the control point
        {"M0 0Q5 10 10 0T20 0", 3, {0, -10, 20, 10}},              // T reflects too
        {"M-.5.5l.5-.5", 2, {-0.5f, 0, 0, 0.5f}},                  // numbers run together
        {"M1e1 2E0", 1, {10, 2, 10, 2}},
        {"", 0, {}},
        {"  ", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        Path path = PathData::Parse(c.data);
        EXPECT_EQ(int(path.Verbs().size()), c.verbs);
        EXPECT_EQ(path.Bounds(), c.bounds);
    }
}

TEST(PathDataTest, ArcsReachTheirEndPoint) {
    Path half = PathData::Parse("M0 10 A10 10 0 0 1 20 10");
    Rect tight = half.TightBounds();
    // The chord of 20 is the full diameter, so the sweep flag alone picks the side: 1 goes over
    // the top to 0, and 0 goes below to 20.
    EXPECT_NEAR(tight.Top, 0, 0.01); // the clockwise half circle goes over the top
    EXPECT_NEAR(tight.Bottom, 10, 0.01);
    EXPECT_EQ(*half.LastPoint(), (Point{20, 10}));
    Path other = PathData::Parse("M0 10 a10 10 0 0 0 20 0");
    EXPECT_NEAR(other.TightBounds().Bottom, 20, 0.01);
    // Flags may be written without separators; radii too small grow to fit.
    Path packed = PathData::Parse("M0 0a1 1 0 0020 0");
    // In "0020" the first two digits are the two flags and 20 is the X of the end point. Radii of
    // 1 cannot span a distance of 20, so they grow to 10 and the arc reaches down to 10.
    EXPECT_EQ(*packed.LastPoint(), (Point{20, 0}));
    EXPECT_NEAR(packed.TightBounds().Bottom, 10, 0.01);
}

TEST(PathDataTest, TheFluentMinusGlyphParses) {
    Path minus = PathData::Parse("M3 10C3 9.72386 3.22386 9.5 3.5 9.5H16.5C16.7761 9.5 17 9.72386 17 10C17 "
                                 "10.2761 16.7761 10.5 16.5 10.5H3.5C3.22386 10.5 3 10.2761 3 10Z");
    Rect b = minus.TightBounds();
    EXPECT_NEAR(b.Left, 3, 0.01);
    EXPECT_NEAR(b.Right, 17, 0.01);
    EXPECT_NEAR(b.Top, 9.5, 0.01);
    EXPECT_NEAR(b.Bottom, 10.5, 0.01);
    // The outline is a bar 14 wide and 1 high with rounded ends, so its middle must be filled.
    EXPECT_TRUE(minus.Contains(10, 10));
}

TEST(PathDataTest, BadDataNamesTheProblemAndOffset) {
    struct BadCase {
        const char* data;
        const char* message;
    };
    // Offsets count from zero: in "M0 0 X" the X is the sixth character, at 5. Data that stops
    // early reports its length, and a bad number reports where that number starts.
    const BadCase cases[] = {
        {"L1 1", "must start with a move command (M or m), but has 'L' at offset 0"},
        {"M0 0 X", "unexpected 'X' at offset 5"},
        {"M0 0 L1", "ends at offset 7 where the 'L' command needs a number"},
        {"M0 0 C1 2 3 4 5 y", "has 'y' at offset 16 where the 'C' command needs a number"},
        {"M0 0 A1 1 0 2 0 5 5", "where the 'A' command needs an arc flag"},
        {"M0 0 Z 5", "unexpected '5' at offset 7"},
        {"M1e999 0", "number out of range at offset 1"},
        {"M0 0 L+-1 2", "where the 'L' command needs a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        try {
            PathData::Parse(c.data);
            ADD_FAILURE() << "no error";
        } catch (const vt::FormatException& e) {
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
        }
    }
    // Blanks alone are valid data, so this refusal can only come from the length.
    std::string huge(PathData::MaxLength + 1, ' ');
    EXPECT_THROW(PathData::Parse(huge), vt::FormatException);
}

} // namespace
