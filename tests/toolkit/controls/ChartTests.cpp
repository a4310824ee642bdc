/*
 * Exercises the parts of a chart around its bars: point equality, series colours, axis scales,
 * value texts, legend layout, the readout box, the entrance animation and press tracking. The
 * first tests need no scene and compare results with fixed values, partly from tables of cases.
 * Those on the scene fixture put a chart in a scene and query it directly or after frames and
 * pointer events. Expected legend and readout sizes are built from measured text plus fixed
 * paddings, so they follow the font in use.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/Charts/BarChart.h"
#include "Toolkit/Core/GlyphFallback.h"

#include <cmath>
#include <limits>

using namespace Vantrel;
using namespace Vantrel::Charts;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Each point takes its position in the list as X and has no label. Without a colour, the series
// leaves the choice to the chart's palette.
std::shared_ptr<ChartSeries> MakeSeries(std::string name, std::vector<double> values,
                                        std::optional<Gfx::Color> color = std::nullopt) {
    auto series = std::make_shared<ChartSeries>(std::move(name));
    series->SetColor(color);
    for (size_t i = 0; i < values.size(); ++i)
        series->Points().push_back({static_cast<double>(i), values[i], std::nullopt});
    return series;
}

TEST(ChartPointTest, EqualityTreatsNaNAsEqualAndPrintsItsMembers) {
    // Under plain == NaN differs from itself, so without special handling a point holding NaN
    // would not equal its own copy.
    EXPECT_EQ((ChartPoint{1, NaN, "a"}), (ChartPoint{1, NaN, "a"}));
    EXPECT_NE((ChartPoint{1, 2, "a"}), (ChartPoint{1, 2, "A"}));
    EXPECT_NE((ChartPoint{1, 2, "a"}), (ChartPoint{1, 2, std::nullopt}));
    EXPECT_EQ(vt::RecordToString(ChartPoint{1, 2.5, "Jan"}), "ChartPoint { X = 1, Y = 2.5, Label = Jan }");

    ChartSeries series("Cash");
    series.Points().push_back({0, 1, std::nullopt});
    const std::vector<ChartPoint> points = {{0, 5, "a"}, {1, 6, "b"}};
    // SetPoints replaces the list: the point added above is gone afterwards.
    series.SetPoints(points);
    EXPECT_EQ(series.Points(), points);
}

TEST(ChartPaletteTest, SeriesColorPrefersOwnColourThenPaletteThenFixedPalette) {
    EXPECT_EQ(ChartPalette::Color(0), Gfx::Color(0xFF4A82F2));
    EXPECT_EQ(ChartPalette::Color(9), Gfx::Color(0xFF34B26B));
    EXPECT_EQ(ChartPalette::Color(-1), Gfx::Color(0xFF8FA04C));

    BarChart chart;
    EXPECT_EQ(chart.SeriesColor(9), Gfx::Color(0xFF34B26B));
    chart.Series() = {MakeSeries("a", {1}), MakeSeries("b", {1}, Gfx::Color(0xFF123456)), nullptr};
    EXPECT_EQ(chart.SeriesColor(0), ChartPalette::Color(0));
    EXPECT_EQ(chart.SeriesColor(1), Gfx::Color(0xFF123456));
    // Position 2 holds a null series, which still gets the palette colour of its position.
    EXPECT_EQ(chart.SeriesColor(2), ChartPalette::Color(2));
    chart.SetPalette(std::vector<Gfx::Color>{0xFF000001, 0xFF000002, 0xFF000003});
    EXPECT_EQ(chart.SeriesColor(0), Gfx::Color(0xFF000001));
    EXPECT_EQ(chart.SeriesColor(1), Gfx::Color(0xFF123456));
    // The index wraps around the three colours: 4 becomes 1, and -1 below becomes the last. In C++
    // -1 % 3 is -1, so a bare remainder would not be a valid index.
    EXPECT_EQ(chart.SeriesColor(4), Gfx::Color(0xFF000002));
    EXPECT_EQ(chart.SeriesColor(-1), Gfx::Color(0xFF000003));
    // An empty palette is no palette.
    chart.SetPalette(std::vector<Gfx::Color>{});
    EXPECT_EQ(chart.SeriesColor(4), ChartPalette::Color(4));
}

TEST(ChartScaleTest, NiceScaleRoundsToOneTwoFiveSteps) {
    struct Case {
        double Min, Max;
        int32_t Ticks;
        bool Zero;
        AxisScale Expected;
    };
    // 0..87 in 5 parts is 17.4 a part, which becomes a step of 20, and the top goes up to 100.
    // 12..41 gives 5.8, which becomes 5, and the ends move out to 10 and 45. The Zero flag pulls 0
    // into the range, so -340..-20 ends at 0. A range without width is widened first: 3..3 to
    // 2..4, 1000..1000 to 900..1100. With 0 ticks the range counts as one part, and a NaN or
    // infinite end still gives a finite scale.
    const Case cases[] = {
        {3, 3, 5, false, {2, 4, 0.5}},
        {0, 0, 5, true, {-1, 1, 0.5}},
        {0, 87, 5, true, {0, 100, 20}},
        {12, 87, 5, false, {0, 100, 20}},
        {12, 41, 5, false, {10, 45, 5}},
        {-340, -20, 5, true, {-350, 0, 50}},
        {-3, 7, 5, true, {-4, 8, 2}},
        {1000, 1000, 5, false, {900, 1100, 50}},
        {0.2, 0.9, 5, false, {0.2, 0.9, 0.1}},
        {0, 87, 0, true, {0, 100, 100}},
        {NaN, 10, 5, false, {0, 10, 2}},
        {0, std::numeric_limits<double>::infinity(), 5, true, {-1, 1, 0.5}},
    };
    for (const auto& c : cases) {
        const auto scale = ChartBase::NiceScale(c.Min, c.Max, c.Ticks, c.Zero);
        // Steps such as 0.1 have no exact binary form, hence the tolerance.
        EXPECT_NEAR(scale.Low, c.Expected.Low, 1e-9) << c.Min << ".." << c.Max;
        EXPECT_NEAR(scale.High, c.Expected.High, 1e-9) << c.Min << ".." << c.Max;
        EXPECT_NEAR(scale.Step, c.Expected.Step, 1e-9) << c.Min << ".." << c.Max;
    }
    const auto ticks = ChartBase::Ticks(ChartBase::NiceScale(0, 87, 5, true));
    EXPECT_EQ(ticks, (std::vector<double>{0, 20, 40, 60, 80, 100}));
    // A step below the spacing of doubles at the range cannot stall the walk.
    EXPECT_LE(ChartBase::Ticks(AxisScale{1e20, 1e20 + 1e6, 1}).size(),
              static_cast<size_t>(ChartBase::MaxTicks));
}

TEST(ChartScaleTest, FormatValueIsCompact) {
    struct Case {
        double Value;
        const char* Text;
    };
    // Digits are grouped below 10,000, then k takes over, and M from a million. The unit is chosen
    // before rounding, so 999,999 is 1000k and not 1M. Halves go away from zero: 1.25 becomes 1.3
    // and 0.125 becomes 0.13.
    const Case cases[] = {
        {0, "0"},          {4500, "4,500"}, {9999, "9,999"},   {10000, "10k"},      {12345, "12.3k"},
        {999999, "1000k"}, {1000000, "1M"}, {1250000, "1.3M"}, {-25000, "-25k"},    {0.125, "0.13"},
        {-0.5, "-0.5"},    {2.1, "2.1"},    {-4500, "-4,500"}, {-2500000, "-2.5M"}, {NaN, "NaN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChartBase::FormatValue(c.Value), c.Text) << c.Value;
}

class ChartTest : public Testing::PanelsScene {
protected:
    std::shared_ptr<BarChart> MakeChart(Gfx::Rect bounds) {
        auto chart = Add(std::make_shared<BarChart>(), bounds);
        return chart;
    }
    static float TextWidth(const std::string& text) {
        // The expected legend and readout widths assume this font, size 12 of the default theme.
        return GlyphFallback::Measure(text, ThemeData::Default()->Typography.Font(12));
    }
};

TEST_F(ChartTest, LegendWrapsAfterTheFirstItemOfARowOnly) {
    auto chart = MakeChart(Gfx::Rect::FromXYWH(0, 0, 300, 200));
    chart->Series() = {MakeSeries("Accepted", {1}), MakeSeries("", {1}), MakeSeries("Bounced", {1})};
    // Legend heights below are rows × 20 + 6: 26 for one row and 46 for two.
    const float row = 12 + 8;
    // Each entry takes its text plus 36, so this is exactly the width at which two entries share a
    // row. One unit less wraps the second.
    const float both = TextWidth("Accepted") + 36 + TextWidth("Bounced") + 36;
    // The unnamed series has no entry but the named ones keep their colours by position.
    const auto entries = chart->LegendEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].Name, "Bounced");
    EXPECT_EQ(entries[1].Color, ChartPalette::Color(2));

    EXPECT_FLOAT_EQ(chart->LegendPass(nullptr, Gfx::Rect::FromLTRB(0, 0, both, 0)), row + 6);
    EXPECT_FLOAT_EQ(chart->LegendPass(nullptr, Gfx::Rect::FromLTRB(0, 0, both - 1, 0)), 2 * row + 6);
    // A single item wider than the row stays on the first row.
    EXPECT_FLOAT_EQ(chart->LegendPass(nullptr, Gfx::Rect::FromLTRB(0, 0, 10, 0)), 2 * row + 6);
    chart->Series().resize(1);
    EXPECT_FLOAT_EQ(chart->LegendPass(nullptr, Gfx::Rect::FromLTRB(0, 0, 10, 0)), row + 6);
    chart->SetShowLegend(false);
    EXPECT_FLOAT_EQ(chart->LegendPass(nullptr, Gfx::Rect::FromLTRB(0, 0, 300, 0)), 0);
    chart->SetShowLegend(true);
    // A legend without a named series takes no height, the same as a hidden one.
    chart->Series() = {MakeSeries("", {1})};
    EXPECT_FLOAT_EQ(chart->LegendPass(nullptr, Gfx::Rect::FromLTRB(0, 0, 300, 0)), 0);
}

TEST_F(ChartTest, ReadoutFlipsAtTheRightEdgeAndStaysBelowTheTop) {
    auto chart = MakeChart(Gfx::Rect::FromXYWH(0, 0, 300, 200));
    const std::vector<ReadoutRow> rows = {{"Cash: 1,200", Gfx::Color(0xFF4A82F2)}, {"12", std::nullopt}};
    // Title and two rows make three lines, so the box is 3 × 18 + 10 = 64 high. Its bottom stays
    // 10 above the pointer at 150, which puts the top at 76.
    const float line = 12 + 6;
    // The widest line sets the width. A row with a colour needs 13 more, and 20 pads the box.
    const float width =
        std::max(TextWidth("Jan"), std::max(TextWidth("Cash: 1,200") + 13, TextWidth("12"))) + 20;
    auto box = chart->ReadoutBox({100, 150}, "Jan", rows);
    ASSERT_TRUE(box);
    EXPECT_EQ(*box, Gfx::Rect::FromXYWH(114, 150 - (3 * line + 10) - 10, width, 3 * line + 10));
    // Near the right edge the box goes to the left of the pointer; near the top it is pushed down.
    box = chart->ReadoutBox({290, 20}, "Jan", rows);
    // To the right, the box would start at 290 + 14 = 304, outside the 300 wide chart. Its top
    // would be 20 - 64 - 10 = -54, so it is held at 4.
    EXPECT_FLOAT_EQ(box->Left, 290 - 14 - width);
    EXPECT_FLOAT_EQ(box->Top, 4);
    // Without a title the box has one line less.
    box = chart->ReadoutBox({100, 150}, "", rows);
    EXPECT_FLOAT_EQ(box->Height(), 2 * line + 10);
    // With neither title nor rows there is no box.
    EXPECT_FALSE(chart->ReadoutBox({100, 150}, "", {}));
    // A chart too small for the box pins it to its left and top margins.
    chart->SetBounds(Gfx::Rect::FromXYWH(0, 0, 40, 30));
    Frame();
    box = chart->ReadoutBox({20, 20}, "Jan", rows);
    EXPECT_FLOAT_EQ(box->Left, 4);
    EXPECT_FLOAT_EQ(box->Top, 4);
}

TEST_F(ChartTest, EntranceAdvancesWithTheFrameTimeAndEases) {
    auto chart = MakeChart(Gfx::Rect::FromXYWH(0, 0, 300, 200));
    EXPECT_FLOAT_EQ(chart->EntranceTime(), 0);
    EXPECT_FLOAT_EQ(chart->EntranceProgress(), 0);
    Frame(0.3f);
    // EntranceTime is a fraction, not seconds: 0.3 of a 0.6 second entrance is 0.5. The default
    // curve is 1 - (1 - t)³, which gives 0.875.
    EXPECT_FLOAT_EQ(chart->EntranceTime(), 0.5f);
    EXPECT_FLOAT_EQ(chart->EntranceProgress(), 1 - 0.125f);
    Frame(0.6f);
    // Another 0.6 seconds would bring the time to 1.5, but it stops at 1.
    EXPECT_FLOAT_EQ(chart->EntranceTime(), 1);
    EXPECT_FLOAT_EQ(chart->EntranceProgress(), 1);

    // The emphasized curve, and a page replaying the entrance.
    auto theme = ThemeData::Dark();
    theme->Interaction.EntranceEasing = 1;
    scene->SetTheme(theme);
    chart->SetEntranceTime(0);
    Frame(0.3f);
    // The fifth power replaces the cube here: 0.5⁵ = 0.03125.
    EXPECT_FLOAT_EQ(chart->EntranceProgress(), 1 - 0.03125f);
    chart->SetAnimateEntrance(false);
    chart->SetEntranceTime(0);
    // Progress is full although the time was just set to 0, because the entrance is switched off.
    EXPECT_FLOAT_EQ(chart->EntranceProgress(), 1);

    // Without motion the marks are there at once.
    theme = ThemeData::Dark();
    theme->Motion = MotionTokens::None();
    scene->SetTheme(theme);
    chart->SetAnimateEntrance(true);
    chart->SetEntranceTime(0);
    // Even a frame of zero length leaves the entrance finished.
    Frame(0);
    EXPECT_FLOAT_EQ(chart->EntranceProgress(), 1);
}

TEST_F(ChartTest, PressAndDragMoveThePressPointAndReleaseForgetsIt) {
    auto chart = MakeChart(Gfx::Rect::FromXYWH(0, 0, 300, 200));
    EXPECT_EQ(chart->Cursor(), CursorType::Crosshair);
    Frame();
    scene->PointerDown({50, 60, 1});
    // The third value is the button: 1 sets no press point, 0 does.
    EXPECT_FALSE(chart->PressPoint());
    scene->PointerUp({50, 60, 1});
    scene->PointerDown({50, 60, 0});
    EXPECT_EQ(chart->PressPoint(), (Gfx::Point{50, 60}));
    scene->PointerMove({120, 70});
    EXPECT_EQ(chart->PressPoint(), (Gfx::Point{120, 70}));
    scene->PointerUp({120, 70, 0});
    EXPECT_FALSE(chart->PressPoint());
    // Moving without a press does not start one.
    scene->PointerMove({130, 70});
    EXPECT_FALSE(chart->PressPoint());
}

} // namespace
