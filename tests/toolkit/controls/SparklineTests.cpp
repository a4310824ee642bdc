/*
 * Checks how a sparkline turns its values into plot points and how it is drawn. MakeSparkline adds
 * a control to the scene and fills it; the geometry tests then read PlotPoints without running a
 * frame, while the colour and golden tests need Frame before they look at pixels. A plot point is
 * optional, and an empty one marks a value that is not a number.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/Charts/Sparkline.h"
#include "Toolkit/Core/Animation.h"

#include <limits>

using namespace Vantrel;
using namespace Vantrel::Charts;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

class SparklineTest : public Testing::PanelsScene {
protected:
    std::shared_ptr<Sparkline> MakeSparkline(Gfx::Rect bounds, std::vector<double> values) {
        auto sparkline = Add(std::make_shared<Sparkline>(), bounds);
        sparkline->SetValues(values);
        return sparkline;
    }
};

TEST_F(SparklineTest, PointsSpanThePlotInsideTheInset) {
    auto sparkline = MakeSparkline(Gfx::Rect::FromXYWH(10, 10, 100, 40), {1, 3, 2});
    // Inset: stroke 1.5 + 1.5 for the end dot.
    auto points = sparkline->PlotPoints();
    // Asserted before indexing, since the lines below read and dereference fixed positions.
    ASSERT_EQ(points.size(), 3u);
    // The inset of 3 leaves a plot of 13..107 by 13..47. The smallest value 1 lies on the bottom
    // edge, the largest 3 on the top, and 2 halfway at y 30.
    EXPECT_EQ(*points[0], (Gfx::Point{13, 47}));
    EXPECT_EQ(*points[1], (Gfx::Point{60, 13}));
    EXPECT_EQ(*points[2], (Gfx::Point{107, 30}));
    sparkline->SetShowEndDot(false);
    // Without the dot the inset shrinks to 2, which moves the first point out to x 12 and y 48.
    EXPECT_EQ(*sparkline->PlotPoints()[0], (Gfx::Point{12, 48}));
    EXPECT_FALSE(sparkline->IsHitTestVisible());
}

TEST_F(SparklineTest, FlatNaNAndTooLittleData) {
    auto sparkline = MakeSparkline(Gfx::Rect::FromXYWH(10, 10, 100, 40), {4, 4, 4});
    // Equal values have no range to scale by, so they lie on the middle of the plot: 10 + 40 / 2.
    for (const auto& point : sparkline->PlotPoints())
        EXPECT_FLOAT_EQ(point->Y, 30);
    sparkline->SetValues(std::vector<double>{1, NaN, 3});
    auto points = sparkline->PlotPoints();
    ASSERT_EQ(points.size(), 3u);
    // The NaN keeps its slot as an empty point, so the 3 after it still lies at the right edge
    // instead of moving up.
    EXPECT_FALSE(points[1]);
    EXPECT_FLOAT_EQ(points[2]->X, 107);
    // Fewer than two numbers, or a plot of 4 px or less, draws nothing.
    for (const auto& values : {std::vector<double>{5}, std::vector<double>{}, std::vector<double>{NaN, 2}}) {
        sparkline->SetValues(values);
        EXPECT_TRUE(sparkline->PlotPoints().empty());
    }
    sparkline->SetValues(std::vector<int>{1, 2});
    sparkline->SetBounds(Gfx::Rect::FromXYWH(10, 10, 100, 4));
    EXPECT_TRUE(sparkline->PlotPoints().empty());
}

TEST_F(SparklineTest, DisabledDrawsInTextDisabledAreaIncluded) {
    auto sparkline = MakeSparkline(Gfx::Rect::FromXYWH(10, 10, 200, 60), {1, 1.5, 3});
    sparkline->SetIsEnabled(false);
    Frame();
    // The end dot in TextDisabled, and the area under the line a wash of it.
    const auto last = *sparkline->PlotPoints().back();
    EXPECT_EQ(Pixel(last.X, last.Y), Colors().TextDisabled);
    // 0x2E of 255 is about 18 percent of TextDisabled over the background. The sample is taken at
    // y 66, just above the plot's bottom edge at 67 and far below the line, so the stroke does not
    // touch it.
    const auto wash =
        Animation::Lerp(Colors().AppBackground, Colors().TextDisabled.WithAlpha(0xFF), 0x2E / 255.0f);
    const auto below = Pixel(last.X - 20, 66);
    EXPECT_NEAR(below.Red(), wash.Red(), 2);
    EXPECT_NEAR(below.Green(), wash.Green(), 2);
    EXPECT_EQ(CountOf(Gfx::Rect::FromXYWH(0, 0, 400, 300), Colors().Accent), 0);
}

TEST_F(SparklineTest, StatesMatchGoldenAt1x) {
    MakeSparkline(Gfx::Rect::FromXYWH(20, 20, 160, 50), {3, 5, 4, 8, 6, 9, 7, 12, 10, 14});
    auto custom = MakeSparkline(Gfx::Rect::FromXYWH(220, 20, 160, 50), {-4, -1, -6, -2, 0, -3});
    custom->SetColor(Gfx::Color(0xFFE05C7A));
    custom->SetStrokeWidth(2.5f);
    MakeSparkline(Gfx::Rect::FromXYWH(20, 100, 160, 50), {7, 7, 7, 7});
    // Gaps inside the line, with the final 6 cut off from its neighbours by a NaN.
    MakeSparkline(Gfx::Rect::FromXYWH(220, 100, 160, 50), {2, 4, NaN, 5, 3, NaN, 6});
    auto plain = MakeSparkline(Gfx::Rect::FromXYWH(20, 180, 160, 50), {1, 4, 2, 5});
    plain->SetShowArea(false);
    plain->SetShowEndDot(false);
    auto disabled = MakeSparkline(Gfx::Rect::FromXYWH(220, 180, 160, 50), {1, 4, 2, 5});
    disabled->SetIsEnabled(false);
    MakeSparkline(Gfx::Rect::FromXYWH(20, 250, 160, 30), {42});
    Frame();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/sparkline-states"));
}

} // namespace
