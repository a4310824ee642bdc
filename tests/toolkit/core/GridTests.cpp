/*
 * Tests the sizing arithmetic of a grid by itself and then through real layouts, with a pixel
 * check of panel painting at the end. ResolveTracks turns definitions into sizes, and Offsets and
 * Extent turn sizes into positions and a total. The layout tests set definitions and bounds, add
 * probes to cells, call Layout and only then read the resulting bounds.
 */
#include "TestElements.h"

#include "Gfx/Surface.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/Theme.h"

#include "vt/record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Vantrel;
using Vantrel::Testing::Probe;

namespace {

// AutoSizes may be empty or shorter than Definitions; an auto track that has no size there gets 0.
struct TrackCase {
    const char* Name;
    std::vector<GridLength> Definitions;
    float Available;
    float Spacing;
    std::vector<float> AutoSizes;
    std::vector<float> Expected;
};

GridLength Px(float v) {
    return GridLength::Pixel(v);
}
GridLength Star(float w) {
    return GridLength::Star(w);
}

// The bounds set here are the size the probe asks for when an auto track measures it.
std::shared_ptr<Probe> Sized(float w, float h) {
    auto p = std::make_shared<Probe>();
    p->SetBounds({0, 0, w, h});
    return p;
}

} // namespace

TEST(GridTests, ResolveTracksTable) {
    // Spacing and fixed tracks come off first, and stars share the rest by weight: 400 - 2 * 8 -
    // 100 = 284 gives 94.67 and 189.33. A star that hits a limit is fixed and the others share
    // again: 400 at 1 to 3 would give 100 and 300, but the minimum of 150 leaves 250.
    const std::vector<TrackCase> cases = {
        {"pixel and stars share the room",
         {Px(100), Star(1), Star(2)},
         400,
         8,
         {},
         {100, 94.666664f, 189.33333f}},
        {"no definitions is one track", {}, 250, 8, {}, {250}},
        {"star minimum settles and the rest share", {Star(1).WithMin(150), Star(3)}, 400, 0, {}, {150, 250}},
        {"star maximum settles", {Star(1).WithMax(50), Star(1)}, 300, 0, {}, {50, 250}},
        {"max below min acts as min", {Px(10).WithMin(40).WithMax(20), Star(1)}, 100, 0, {}, {40, 60}},
        {"auto takes its size, clamped",
         {GridLength::Auto().WithMax(30), GridLength::Auto(), Star(1)},
         200,
         10,
         {55, 20},
         {30, 20, 130}},
        {"auto without sizes is zero", {GridLength::Auto(), Star(1)}, 100, 0, {}, {0, 100}},
        {"stars never go negative", {Px(300), Star(1)}, 100, 8, {}, {300, 0}},
        {"all fixed ignores the room", {Px(10), Px(20)}, 1000, 0, {}, {10, 20}},
        {"zero weight gets nothing", {Star(0), Star(1)}, 100, 0, {}, {0, 100}},
    };
    for (const auto& c : cases) {
        auto sizes = Grid::ResolveTracks(c.Definitions, c.Available, c.Spacing, c.AutoSizes);
        // Stops the test on a wrong count, since the loop below indexes both lists.
        ASSERT_EQ(sizes.size(), c.Expected.size()) << c.Name;
        for (size_t i = 0; i < sizes.size(); ++i)
            EXPECT_NEAR(sizes[i], c.Expected[i], 1e-3) << c.Name << " #" << i;
    }
}

TEST(GridTests, OffsetsAndExtent) {
    std::vector<float> sizes{100, 94.666664f, 189.33333f};
    auto offsets = Grid::Offsets(sizes, 0, 8);
    // Each offset includes the gap before its track: 100 + 8 = 108, then 108 + 94.67 + 8 = 210.67.
    EXPECT_NEAR(offsets[1], 108, 1e-3);
    EXPECT_NEAR(offsets[2], 210.66667f, 1e-3);
    // Gaps count only between tracks: 20 + 8 + 30 = 58. An empty list therefore gives 0, not a
    // negative gap.
    EXPECT_FLOAT_EQ(Grid::Extent({20, 30}, 8), 58);
    EXPECT_FLOAT_EQ(Grid::Extent({}, 8), 0);
}

TEST(GridTests, GridLengthIsARecord) {
    EXPECT_EQ(GridLength::Star(2), GridLength::Star(2));
    EXPECT_NE(GridLength::Star(2), GridLength::Pixel(2));
    GridLength nan{std::nanf(""), GridUnitType::Pixel};
    // A plain float NaN is unequal to itself, but as a record member it has to compare equal.
    EXPECT_EQ(nan, nan);
    EXPECT_EQ(vt::RecordToString(GridLength::Auto()),
              "GridLength { Value = 0, Type = Auto, Min = 0, Max = 3.4028235E+38 }");
}

TEST(GridTests, OutOfRangeCellsAndSpansAreClamped) {
    auto grid = std::make_shared<Grid>();
    grid->SetColumns({Px(100), Px(100), Px(100)});
    grid->SetRows({Px(50)});
    grid->SetColumnSpacing(10);
    grid->SetBounds({0, 0, 400, 100});
    auto far = std::make_shared<Probe>();
    auto wide = std::make_shared<Probe>();
    // Column 5 becomes the last one, index 2, which starts at 2 * (100 + 10) = 220.
    grid->Add(far, 0, 5);
    // The row span of 0 becomes 1. The column span of 4 is cut to the two columns left from index
    // 1, so the child reaches from 110 to 320, gap included.
    grid->Add(wide, 0, 1, 0, 4);
    EXPECT_EQ(wide->GridRowSpan(), 1);
    grid->Layout();
    EXPECT_EQ(far->Bounds(), (Gfx::Rect{220, 0, 320, 50}));
    EXPECT_EQ(wide->Bounds(), (Gfx::Rect{110, 0, 320, 50}));
    EXPECT_TRUE(far->IsArranged());

    grid->Add(far, 0, 0); // re-adding only moves it
    EXPECT_EQ(grid->Children().Count(), 2);
}

TEST(GridTests, AutoColumnsTakeTheWidestSingleColumnChild) {
    auto grid = std::make_shared<Grid>();
    grid->SetColumns({GridLength::Auto(), Star(1)});
    grid->SetColumnSpacing(0);
    grid->SetBounds({0, 0, 300, 40});
    auto narrow = Sized(40, 10);
    auto widest = Sized(70, 10);
    auto spanning = Sized(250, 10);
    auto hidden = Sized(60, 10);
    hidden->SetIsVisible(false);
    grid->Add(narrow, 0, 0);
    grid->Add(widest, 0, 0);
    // Wider than the others, but it covers two columns and so does not count for the auto one.
    // That column takes 70, and the star gets 300 - 70 = 230.
    grid->Add(spanning, 0, 0, 1, 2);
    grid->Add(hidden, 0, 0);
    grid->Layout();
    auto columns = grid->ResolvedColumnSizes();
    EXPECT_FLOAT_EQ(columns[0], 70);
    EXPECT_FLOAT_EQ(columns[1], 230);
    // Frame after frame the requests survive their placement.
    grid->Layout();
    EXPECT_FLOAT_EQ(grid->ResolvedColumnSizes()[0], 70);
}

TEST(GridTests, AutoSizedGridTakesItsContentHeight) {
    auto grid = std::make_shared<Grid>();
    grid->SetRows({GridLength::Auto(), GridLength::Auto()});
    grid->SetColumns({Px(100)});
    grid->SetPadding(16);
    grid->SetAutoSize(true);
    grid->SetBounds({10, 10, 500, 500});
    grid->Add(Sized(50, 20), 0, 0);
    grid->Add(Sized(50, 30), 1, 0);
    grid->Layout();
    // The width is 100 + 2 * 16 = 132. The height is 20 + 30 + 2 * 16 = 82 plus a default row gap
    // of 8, which makes 90. The position stays; the 500 by 500 is given up.
    EXPECT_EQ(grid->Bounds(), (Gfx::Rect{10, 10, 10 + 132, 10 + 90}));
}

TEST(GridTests, PaddingOverridesAndCellPlacement) {
    auto grid = std::make_shared<Grid>();
    grid->SetPadding(10);
    grid->SetPaddingTop(20);
    grid->SetPaddingHorizontal(5);
    grid->SetBounds({0, 0, 110, 130});
    auto child = std::make_shared<Probe>();
    grid->Add(child);
    grid->Layout();
    // The overrides win over the general padding of 10: left and right are 5, the top is 20, and
    // the bottom keeps 10. Without definitions the whole inner area is one cell.
    EXPECT_EQ(child->Bounds(), (Gfx::Rect{5, 20, 105, 120}));
    EXPECT_FLOAT_EQ(grid->BottomPad(), 10);
}

TEST(GridTests, PanelFillsOnlyWithABackground) {
    auto surface = Gfx::Surface::MakeRaster(60, 60);
    auto& canvas = surface->GetCanvas();
    canvas.Clear(0xFF000000);
    Panel plain;
    plain.SetBounds({0, 0, 60, 60});
    plain.Draw(canvas);
    EXPECT_EQ(surface->PixelAt(30, 30), Gfx::Color(0xFF000000));

    Panel rounded;
    rounded.SetBounds({0, 0, 60, 60});
    rounded.SetBackground(Gfx::Color(0xFFFFFFFF));
    rounded.SetCornerRadius(6);
    rounded.Draw(canvas);
    EXPECT_EQ(surface->PixelAt(30, 30), Gfx::Color(0xFFFFFFFF));
    EXPECT_EQ(surface->PixelAt(0, 0), Gfx::Color(0xFF000000)); // the corner is cut
    // The centre of this pixel is about 6.36 away from the arc's centre at (6, 6), just beyond the
    // radius of 6, so white covers only part of it.
    auto edge = surface->PixelAt(1, 1);
    EXPECT_GT(edge.Red(), 0); // antialiased: partly covered
    EXPECT_LT(edge.Red(), 255);
}
