/*
 * Checks the geometry of a grouped bar chart, its entrance, its readout and its look. A layout
 * computed from the series and the bounds gives the slots, the scale and the list of drawn series;
 * bar rectangles are then asked for by position in that list and by slot. The layout is a
 * snapshot, so tests compute it again after changing bounds or moving the pointer. The entrance
 * starts bars at no height, so tests that check heights switch it off or let time pass.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/Charts/BarChart.h"
#include "Toolkit/Core/Animation.h"

#include <limits>

using namespace Vantrel;
using namespace Vantrel::Charts;

namespace {

// Stands for a missing value: it gets no bar and is left out of the scale.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

std::shared_ptr<ChartSeries> MakeSeries(std::string name, std::vector<double> values,
                                        std::vector<std::optional<std::string>> labels = {}) {
    auto series = std::make_shared<ChartSeries>(std::move(name));
    // The index serves as x, so points with the same index in different series share a slot.
    // Labels may be fewer than the values; the remaining points have none.
    for (size_t i = 0; i < values.size(); ++i)
        series->Points().push_back(
            {static_cast<double>(i), values[i], i < labels.size() ? labels[i] : std::nullopt});
    return series;
}

class BarChartTest : public Testing::PanelsScene {
protected:
    std::shared_ptr<BarChart> MakeChart(Gfx::Rect bounds, std::vector<std::shared_ptr<ChartSeries>> series) {
        auto chart = Add(std::make_shared<BarChart>(), bounds);
        chart->Series() = std::move(series);
        return chart;
    }
};

TEST_F(BarChartTest, SeriesWithoutPointsShowNoDataOrTakeNoGroupPosition) {
    // A null series is allowed and counts like one without points. With nothing to draw, the
    // layout is empty, so callers must test it before use.
    auto chart = MakeChart(Gfx::Rect::FromXYWH(0, 0, 400, 300), {MakeSeries("a", {}), nullptr});
    EXPECT_FALSE(chart->ComputeLayout());
    Frame();
    // "No data" in the middle, nothing else.
    EXPECT_GT(CountOf(Gfx::Rect::FromXYWH(150, 130, 100, 40), Colors().TextMuted), 0);
    EXPECT_EQ(CountOther(Gfx::Rect::FromXYWH(0, 0, 400, 100), Colors().AppBackground), 0);

    chart->Series() = {MakeSeries("a", {1, 2}), MakeSeries("b", {}), MakeSeries("c", {3, 4, 5})};
    const auto layout = chart->ComputeLayout();
    ASSERT_TRUE(layout);
    // Drawn holds indices into the chart's series, here 0 and 2, and the longest series sets the
    // number of slots.
    EXPECT_EQ(layout->Drawn, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(layout->SlotCount, 3);
    // Two groups positions only; the third series keeps its own palette colour.
    const auto first = chart->BarRect(*layout, 0, 0);
    const auto second = chart->BarRect(*layout, 1, 0);
    ASSERT_TRUE(first && second);
    // BarRect takes the position within Drawn, so 1 means series "c". It stands one bar width and
    // a gap of 2 after the first, with no hole left for the empty "b".
    EXPECT_FLOAT_EQ(second->Left - first->Left, first->Width() + 2);
    EXPECT_EQ(chart->SeriesColor(layout->Drawn[1]), ChartPalette::Color(2));
}

TEST_F(BarChartTest, ThreeSeriesInASixtyPixelSlotShareTheGroup) {
    auto chart = MakeChart(Gfx::Rect::FromXYWH(0, 0, 400, 300),
                           {MakeSeries("a", {5, 6}), MakeSeries("b", {7, 8}), MakeSeries("c", {9, 10})});
    chart->SetAnimateEntrance(false);
    // This first layout is needed only for the width of the labels, from which the next step works
    // out the chart's width. The layout is then computed again, since it does not follow the new
    // bounds.
    auto layout = chart->ComputeLayout();
    // Widen the chart so that each of the two slots is 60 px.
    chart->SetBounds(Gfx::Rect::FromXYWH(0, 0, layout->LabelWidth + 20 + 120, 300));
    Frame();
    layout = chart->ComputeLayout();
    ASSERT_FLOAT_EQ(layout->Slot, 60);
    const float group = 60 * 0.72f;
    // The group takes 72% of the slot, 43.2, and two gaps of 2 leave 39.2 for three bars of about
    // 13.07. Centred, the group starts 8.4 into the slot and ends at 51.6.
    const float bar = (group - 4) / 3;
    EXPECT_NEAR(bar, 13.07f, 0.01f);
    for (int32_t j = 0; j < 3; ++j) {
        const auto rect = chart->BarRect(*layout, j, 1);
        ASSERT_TRUE(rect);
        EXPECT_NEAR(rect->Left, layout->SlotLeft(1) + (60 - group) / 2 + j * (bar + 2), 1e-4);
        EXPECT_NEAR(rect->Width(), bar, 1e-4);
        EXPECT_FLOAT_EQ(rect->Bottom, layout->ValueToY(0));
    }
    // The slot fill is clamped, and no bar gets thinner than a pixel.
    chart->SetSlotFill(0);
    // The layout from before is still good here, as BarRect reads the fill from the chart. A fill
    // of 0 is raised to a tenth, 6 of 60; less the gaps that gives 0.67 a bar, so the minimum of 1
    // applies.
    EXPECT_FLOAT_EQ(chart->BarRect(*layout, 0, 0)->Width(), std::max(1.0f, (6 - 4) / 3.0f));
}

TEST_F(BarChartTest, NegativeAndMissingValues) {
    auto chart = MakeChart(Gfx::Rect::FromXYWH(0, 0, 400, 300), {MakeSeries("a", {-3, NaN, -40, 0})});
    chart->SetAnimateEntrance(false);
    const auto layout = chart->ComputeLayout();
    ASSERT_TRUE(layout);
    // The range still ends at zero on top, and NaN takes no part in it.
    EXPECT_EQ(layout->Scale, (AxisScale{-40, 0, 10}));
    const float base = layout->ValueToY(0);
    EXPECT_FLOAT_EQ(base, layout->Plot.Top);
    // A negative bar hangs from the zero line: -40 is the bottom of the scale, so it reaches the
    // plot's lower edge. NaN in slot 1 and zero in slot 3 give no rectangle at all.
    const auto hanging = chart->BarRect(*layout, 0, 2);
    ASSERT_TRUE(hanging);
    EXPECT_FLOAT_EQ(hanging->Top, base);
    EXPECT_FLOAT_EQ(hanging->Bottom, layout->Plot.Bottom);
    EXPECT_FALSE(chart->BarRect(*layout, 0, 1));
    EXPECT_FALSE(chart->BarRect(*layout, 0, 3));
    Frame();
    // The zero line along the plot's top is fully opaque Border; centred on a pixel edge, it covers
    // half of the two rows either side.
    const auto half = Animation::Lerp(Colors().AppBackground, Colors().Border, 0.5f);
    // Both rows around the zero line are checked, as a line drawn on one row only would pass for
    // neither. The tolerance of 2 allows for rounding in the blend.
    for (const float y : {base - 1, base}) {
        const auto pixel = Pixel(layout->Plot.CenterX(), y);
        EXPECT_NEAR(pixel.Red(), half.Red(), 2) << y;
        EXPECT_NEAR(pixel.Blue(), half.Blue(), 2) << y;
    }
}

TEST_F(BarChartTest, EntranceGrowsBarsFromTheBase) {
    auto chart = MakeChart(Gfx::Rect::FromXYWH(0, 0, 400, 300), {MakeSeries("a", {10})});
    auto layout = chart->ComputeLayout();
    const float base = layout->ValueToY(0);
    // No time has passed yet, so the bar has no height. The layout already holds the final scale,
    // and the growth is applied in BarRect, which is why the same layout serves again after the
    // frame.
    EXPECT_FALSE(chart->BarRect(*layout, 0, 0)->Height() > 0);
    Frame(0.3f);
    const float full = base - layout->ValueToY(10);
    EXPECT_FLOAT_EQ(chart->BarRect(*layout, 0, 0)->Height(), full * 0.875f);
}

TEST_F(BarChartTest, PressingInsideThePlotHighlightsASlotAndReleasingClearsIt) {
    auto chart = MakeChart(Gfx::Rect::FromXYWH(0, 0, 400, 300),
                           {MakeSeries("a", {1, 2, 3, 4}, {"Q1", "Q2", std::nullopt, "Q4"})});
    Frame();
    auto layout = chart->ComputeLayout();
    // The plot is a reference into this layout, so the variable must not be assigned a new layout
    // while it is used. Later hover slots are read from fresh layouts instead.
    const auto& plot = layout->Plot;
    // The readout starts with a press inside the plot and then follows the moving pointer until
    // the release.
    scene->PointerDown({layout->SlotLeft(1) + 1, plot.CenterY(), 0});
    EXPECT_EQ(chart->ComputeLayout()->HoverSlot, 1);
    scene->PointerMove({plot.Right - 1, plot.CenterY()});
    EXPECT_EQ(chart->ComputeLayout()->HoverSlot, 3);
    Frame();
    EXPECT_GT(CountOf(Gfx::Rect::FromLTRB(layout->SlotLeft(3), plot.Top, plot.Right, plot.Top + 4),
                      Pixel(layout->SlotLeft(3) + 2, plot.Top + 2)),
              0);
    // The right edge and the label band below the plot are outside it.
    scene->PointerMove({plot.Right, plot.CenterY()});
    EXPECT_EQ(chart->ComputeLayout()->HoverSlot, -1);
    scene->PointerMove({plot.CenterX(), plot.Bottom + 2});
    EXPECT_EQ(chart->ComputeLayout()->HoverSlot, -1);
    // The left and top edges belong to the plot, while the right one does not. Coming back in with
    // the button still held brings the readout back without a new press.
    scene->PointerMove({plot.Left, plot.Top});
    EXPECT_EQ(chart->ComputeLayout()->HoverSlot, 0);
    // A disabled chart shows no readout.
    chart->SetIsEnabled(false);
    Frame();
    EXPECT_EQ(chart->ComputeLayout()->HoverSlot, -1);
    chart->SetIsEnabled(true);
    Frame();
    // Released over slot 0, where the readout would be showing again, so the -1 comes from the
    // release and not from the position.
    scene->PointerUp({plot.Left, plot.Top, 0});
    EXPECT_EQ(chart->ComputeLayout()->HoverSlot, -1);
    EXPECT_EQ(chart->ComputeLayout()->LabelSeries, 0);
}

TEST_F(BarChartTest, GroupedBarsWithReadoutMatchGoldenAt1x) {
    auto cash = MakeSeries("Cash in", {42000, 38500, 51000, 47250, 12000, 60500},
                           {"Jan", "Feb", "Mar", "Apr", "May", "Jun"});
    auto out = MakeSeries("Cash out", {-30500, -41000, -28000, -35500, -9000, -52000});
    // The empty series in the middle takes no place in the group but keeps its palette index, so
    // the picture also fixes the colour of "Cash out".
    auto chart = MakeChart(Gfx::Rect::FromXYWH(10, 10, 380, 280), {cash, MakeSeries("", {}), out});
    Frame(1);
    auto layout = chart->ComputeLayout();
    // Pressed in the middle of the third slot, March, so the picture includes the readout for both
    // series.
    scene->PointerDown({layout->SlotLeft(2) + layout->Slot / 2, layout->Plot.CenterY() + 20, 0});
    Frame();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/chart-grouped-bars"));
}

TEST_F(BarChartTest, EdgeCasesMatchGoldenAt1x) {
    // No data; a single point; all-equal values with a NaN gap; a disabled chart; twenty long
    // labels thinned to every stride-th one; an unlabelled readout titled by slot number.
    MakeChart(Gfx::Rect::FromXYWH(0, 0, 195, 95), {MakeSeries("Empty", {})});
    MakeChart(Gfx::Rect::FromXYWH(205, 0, 195, 95), {MakeSeries("Only", {7}, {"Solo"})});
    MakeChart(Gfx::Rect::FromXYWH(0, 100, 195, 95), {MakeSeries("Flat", {5, 5, NaN, 5})});
    auto disabled = MakeChart(Gfx::Rect::FromXYWH(205, 100, 195, 95),
                              {MakeSeries("A", {3, 1.5, 2}), MakeSeries("B", {0.25, 2, 1})});
    disabled->SetIsEnabled(false);
    std::vector<double> many;
    std::vector<std::optional<std::string>> labels;
    for (int i = 0; i < 20; ++i) {
        // The values run from 1 to 7 and start over, giving twenty bars of clearly different
        // heights.
        many.push_back(i % 7 + 1);
        labels.push_back("Terminal " + std::to_string(i + 1));
    }
    MakeChart(Gfx::Rect::FromXYWH(0, 200, 195, 100), {MakeSeries("", many, labels)});
    auto numbered = MakeChart(Gfx::Rect::FromXYWH(205, 200, 195, 100), {MakeSeries("", {4, 9, 6})});
    // One frame with a long time step moves the entrance on for all the charts together, before
    // the readout is opened.
    Frame(1);
    auto layout = numbered->ComputeLayout();
    // Only the last chart is pressed, 5 inside the second slot and 5 above the plot's bottom, so
    // the other five are drawn without a readout.
    scene->PointerDown({layout->SlotLeft(1) + 5, layout->Plot.Bottom - 5, 0});
    Frame();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/chart-edge-cases"));
}

} // namespace
