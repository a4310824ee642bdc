#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Core/Grid.h"
#include "Toolkit/Controls/ScrollBarMath.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Core/StackPanel.h"

using namespace Vantrel;
using Vantrel::Testing::Swatch;

namespace {

// Counts the calls of the user-scroll hook, as a view that sticks to its bottom would notice them.
class CountingScrollView : public ScrollView {
public:
    int UserScrolls = 0;

protected:
    void OnUserScroll() override { ++UserScrolls; }
};

// A swatch that counts how often it is drawn.
class CountingSwatch : public Swatch {
public:
    using Swatch::Swatch;
    int Draws = 0;
    void OnDraw(Gfx::Canvas& canvas) override {
        ++Draws;
        Swatch::OnDraw(canvas);
    }
};

class ScrollViewTest : public Testing::PanelsScene {
protected:
    // A 300-high view at (50, 0) over content of the given height.
    std::shared_ptr<Swatch> Setup(float contentHeight, float width = 200) {
        view = Add(std::make_shared<CountingScrollView>(), Gfx::Rect::FromXYWH(50, 0, width, 300));
        auto content = std::make_shared<Swatch>(0xFF00C000, Gfx::Rect::FromXYWH(0, 0, width, contentHeight));
        view->SetContent(content);
        Frame();
        return content;
    }
    std::shared_ptr<CountingScrollView> view;
};

TEST(ScrollBarMathTest, ThumbFollowsTheVisibleShareAndTheOffset) {
    struct Case {
        float TrackStart, TrackLength, Viewport, Content, Offset, MinThumb;
        ScrollBarMath::ThumbSpan Expected;
    };
    const Case cases[] = {
        {4, 292, 300, 1000, 0, 24, {4, 87.6f}},
        {4, 292, 300, 1000, 350, 24, {4 + 0.5f * (292 - 87.6f), 87.6f}},
        {4, 292, 300, 1000, 5000, 24, {4 + 292 - 87.6f, 87.6f}},
        {4, 292, 300, 1000, -20, 24, {4, 87.6f}},
        // The minimum wins over a tiny share.
        {0, 100, 10, 10000, 0, 24, {0, 24}},
        // Everything fits, or there is no track: the whole track.
        {4, 292, 300, 300, 50, 24, {4, 292}},
        {4, 0, 300, 1000, 50, 24, {4, 0}},
        {4, -8, 0, 1000, 50, 24, {4, -8}},
    };
    for (const auto& c : cases) {
        auto thumb =
            ScrollBarMath::Thumb(c.TrackStart, c.TrackLength, c.Viewport, c.Content, c.Offset, c.MinThumb);
        EXPECT_NEAR(thumb.Start, c.Expected.Start, 1e-3) << c.Content << " " << c.Offset;
        EXPECT_NEAR(thumb.Length, c.Expected.Length, 1e-3) << c.Content << " " << c.Offset;
    }
}

TEST_F(ScrollViewTest, ThumbGeometryFollowsTheOffset) {
    Setup(1000);
    EXPECT_EQ(view->MaxOffset(), 700);
    EXPECT_NEAR(view->ThumbBounds().Height(), 87.6f, 1e-3);
    EXPECT_EQ(view->ThumbBounds().Left, 241);
    EXPECT_EQ(view->ThumbBounds().Right, 246);
    view->SetScrollOffset(350);
    Frame();
    EXPECT_NEAR(view->ThumbBounds().Top, 4 + 0.5f * (292 - 87.6f), 1e-3);
    EXPECT_EQ(view->Content()->Bounds().Top, -350);
}

TEST_F(ScrollViewTest, OffsetIsClampedAndRoundedToEvenAtLayout) {
    auto content = Setup(1000);
    const std::pair<float, float> cases[] = {{12.5f, 12}, {13.5f, 14}, {12.4f, 12}, {-5, 0}, {5000, 700}};
    for (auto [set, laidOut] : cases) {
        view->SetScrollOffset(set);
        Frame();
        EXPECT_EQ(view->ScrollOffset(), laidOut) << set;
        EXPECT_EQ(content->Bounds().Top, -laidOut) << set;
    }

    // Content that shrinks pulls the offset back into range.
    view->SetScrollOffset(700);
    Frame();
    content->SetBounds(Gfx::Rect::FromXYWH(50, 0, 200, 500));
    Frame();
    EXPECT_EQ(view->ScrollOffset(), 200);
    EXPECT_EQ(content->Bounds().Top, -200);
}

TEST_F(ScrollViewTest, WheelScrollsOnlyWhenThereIsSomethingToScroll) {
    Setup(1000);
    EXPECT_TRUE(scene->PointerScroll({100, 100}, -1, 0, KeyModifiers::None));
    EXPECT_EQ(view->ScrollOffset(), 40);
    EXPECT_EQ(view->UserScrolls, 1);
    view->SetScrollSpeed(100);
    scene->PointerScroll({100, 100}, -10, 0, KeyModifiers::None);
    EXPECT_EQ(view->ScrollOffset(), 700);
    // Wheel away from the user goes back up.
    scene->PointerScroll({100, 100}, 2, 0, KeyModifiers::None);
    EXPECT_EQ(view->ScrollOffset(), 500);

    auto shortContent = std::make_shared<Swatch>(0xFF00C000, Gfx::Rect::FromXYWH(0, 0, 200, 100));
    view->SetContent(shortContent);
    EXPECT_EQ(view->ScrollOffset(), 0);
    Frame();
    EXPECT_FALSE(view->OnScroll(-1, 0));
    EXPECT_EQ(view->UserScrolls, 3);
}

TEST_F(ScrollViewTest, ShortContentHasNoThumbAndKeepsTheRightEdgeClickable) {
    auto content = Setup(100);
    EXPECT_EQ(view->MaxOffset(), 0);
    Click(245, 50);
    EXPECT_EQ(content->Clicks, 1);
    // No thumb drawn over the content.
    EXPECT_EQ(CountOther(Gfx::Rect::FromLTRB(236, 0, 250, 100), 0xFF00C000), 0);
}

TEST_F(ScrollViewTest, BarTakesPressesAwayFromTheContentWhileScrollable) {
    auto content = Setup(1000);
    Click(245, 200);
    EXPECT_EQ(content->Clicks, 0);
    Click(200, 200);
    EXPECT_EQ(content->Clicks, 1);
}

TEST_F(ScrollViewTest, PressOnTheBarJumpsAndDraggingFollowsThePointer) {
    Setup(1000);
    const float thumb = 87.6f;
    const float usable = 292 - thumb;
    // Below the thumb: the thumb's centre comes under the pointer.
    scene->PointerDown({245, 200, 0});
    EXPECT_TRUE(view->IsDraggingThumb());
    EXPECT_NEAR(view->ScrollOffset(), 700 * (200 - thumb / 2 - 4) / usable, 1e-2);
    scene->PointerMove({245, 250});
    EXPECT_NEAR(view->ScrollOffset(), 700 * (250 - thumb / 2 - 4) / usable, 1e-2);
    scene->PointerMove({245, 900});
    EXPECT_EQ(view->ScrollOffset(), 700);
    scene->PointerUp({245, 900, 0});
    EXPECT_FALSE(view->IsDraggingThumb());
    scene->PointerMove({245, 10});
    EXPECT_EQ(view->ScrollOffset(), 700);

    // A press on the thumb keeps the grab point: moving by 10 moves the thumb by 10.
    view->SetScrollOffset(0);
    Frame();
    const int before = view->UserScrolls;
    scene->PointerDown({245, 20, 0});
    EXPECT_EQ(view->ScrollOffset(), 0);
    EXPECT_EQ(view->UserScrolls, before + 1);
    scene->PointerMove({245, 30});
    EXPECT_NEAR(view->ScrollOffset(), 700 * 10 / usable, 1e-2);
    scene->PointerUp({245, 30, 0});
}

TEST_F(ScrollViewTest, ScrollIntoViewMovesJustEnough) {
    Setup(1000);
    view->ScrollIntoView(Gfx::Rect::FromLTRB(60, 300, 100, 320));
    EXPECT_EQ(view->ScrollOffset(), 20);
    Frame();
    // Taller than the view: its top lines up with the view's top.
    view->ScrollIntoView(Gfx::Rect::FromLTRB(60, 100, 100, 500));
    EXPECT_EQ(view->ScrollOffset(), 120);
    // Above the view: scrolls back up, clamped at 0.
    view->ScrollIntoView(Gfx::Rect::FromLTRB(60, -400, 100, -380));
    EXPECT_EQ(view->ScrollOffset(), 0);
    view->ScrollIntoView(Gfx::Rect::FromLTRB(60, 5000, 100, 5100));
    EXPECT_EQ(view->ScrollOffset(), 700);
}

TEST_F(ScrollViewTest, InsetAndFillViewportShapeTheContentSlot) {
    auto content = Setup(100);
    view->SetContentInsetRight(12);
    view->SetFillViewport(true);
    Frame();
    EXPECT_EQ(content->Bounds(), Gfx::Rect::FromLTRB(50, 0, 238, 300));
}

TEST_F(ScrollViewTest, LongContentIsClippedToTheView) {
    Add(std::make_shared<Swatch>(0xFF0000C0), Gfx::Rect::FromXYWH(0, 200, 400, 100));
    view = Add(std::make_shared<CountingScrollView>(), Gfx::Rect::FromXYWH(50, 50, 200, 100));
    auto content = std::make_shared<Swatch>(0xFF00C000, Gfx::Rect::FromXYWH(0, 0, 200, 1000));
    content->SetIsFocusable(true);
    view->SetContent(content);
    Frame();
    Frame();
    EXPECT_EQ(Pixel(100, 100), Gfx::Color(0xFF00C000));
    EXPECT_EQ(Pixel(100, 170), Colors().AppBackground);
    EXPECT_EQ(Pixel(100, 250), Gfx::Color(0xFF0000C0));
    // Clipped-away content takes no focus.
    EXPECT_EQ(view->FindFocusableAt({100, 170}), nullptr);
    EXPECT_EQ(view->FindFocusableAt({100, 100}), content);
    EXPECT_EQ(view->FindElementAt({100, 170}), nullptr);
}

// A grid whose columns keep a minimum comes out wider than the view: with HorizontalScroll the part
// that sticks out can be reached (sideways wheel, Shift+wheel, bottom thumb); without it, it is clipped.
TEST_F(ScrollViewTest, WideContentScrollsSidewaysOnlyWhenAllowed) {
    view = Add(std::make_shared<CountingScrollView>(), Gfx::Rect::FromXYWH(50, 0, 200, 300));
    auto grid = std::make_shared<Grid>();
    grid->SetAutoSize(true);
    grid->SetColumnSpacing(0);
    grid->SetColumns({GridLength::Star().WithMin(300), GridLength::Star().WithMin(300)});
    grid->SetRows({GridLength::Pixel(100)});
    auto left = std::make_shared<Swatch>(0xFF00C000);
    auto right = std::make_shared<Swatch>(0xFF0000C0);
    grid->Add(left, 0, 0);
    grid->Add(right, 0, 1);
    view->SetContent(grid);
    Frame();
    Frame();
    EXPECT_EQ(grid->Bounds().Width(), 600);
    EXPECT_EQ(view->MaxHorizontalOffset(), 0);
    EXPECT_FALSE(scene->PointerScroll({100, 50}, 0, -1, KeyModifiers::None));

    view->SetHorizontalScroll(true);
    Frame();
    EXPECT_EQ(view->MaxHorizontalOffset(), 400);
    EXPECT_EQ(Pixel(100, 50), Gfx::Color(0xFF00C000));
    EXPECT_TRUE(scene->PointerScroll({100, 50}, -1, 0, KeyModifiers::Shift));
    Frame();
    EXPECT_EQ(view->HorizontalOffset(), 40);
    EXPECT_EQ(right->Bounds().Left, 50 + 300 - 40);
    EXPECT_TRUE(scene->PointerScroll({100, 50}, 0, -20, KeyModifiers::None));
    Frame();
    EXPECT_EQ(view->HorizontalOffset(), 400);
    EXPECT_EQ(view->ScrollOffset(), 0) << "sideways scrolling leaves the vertical offset";
    EXPECT_EQ(Pixel(100, 50), Gfx::Color(0xFF0000C0));
    // Nothing to scroll upright: the plain wheel is not taken.
    EXPECT_FALSE(scene->PointerScroll({100, 50}, -1, 0, KeyModifiers::None));

    // The thumb runs along the bottom edge; a press left of it jumps back to the start.
    EXPECT_EQ(view->HorizontalThumbBounds().Right, 50 + 200 - ScrollView::TrackInset);
    EXPECT_EQ(view->FindElementAt({60, 295}), view);
    scene->PointerDown({56, 295, 0});
    scene->PointerUp({56, 295, 0});
    Frame();
    EXPECT_EQ(view->HorizontalOffset(), 0);
    EXPECT_EQ(right->Bounds().Left, 50 + 300);
}

// Tab into a cell that a sideways view inside an upright one shows nowhere: both views move just
// enough for it to show, the inner first, and going back brings the first cell back into view.
TEST_F(ScrollViewTest, TabBringsTheFocusedElementIntoViewThroughNestedViews) {
    view = Add(std::make_shared<CountingScrollView>(), Gfx::Rect::FromXYWH(50, 0, 200, 300));
    auto page = std::make_shared<Grid>();
    page->SetAutoSize(true);
    page->SetColumns({GridLength::Star()});
    page->SetRows({GridLength::Pixel(400), GridLength::Pixel(100)});
    page->Add(std::make_shared<Swatch>(0xFF404040), 0, 0);
    auto inner = std::make_shared<ScrollView>();
    inner->SetHorizontalScroll(true);
    auto row = std::make_shared<Grid>();
    row->SetAutoSize(true);
    row->SetColumnSpacing(0);
    row->SetRows({GridLength::Pixel(100)});
    std::vector<std::shared_ptr<Swatch>> cells;
    for (int i = 0; i < 3; ++i) {
        row->Columns().push_back(GridLength::Star().WithMin(150));
        auto cell = std::make_shared<Swatch>(0xFF00C000 + 0x40 * i);
        cell->SetIsFocusable(true);
        row->Add(cell, 0, i);
        cells.push_back(cell);
    }
    inner->SetContent(row);
    page->Add(inner, 1, 0);
    view->SetContent(page);
    Frame();
    Frame();
    ASSERT_EQ(view->MaxOffset(), 508 - 300);
    ASSERT_EQ(inner->MaxHorizontalOffset(), 450 - 200);
    const auto shows = [&](const UiElement& cell) {
        const auto& b = cell.Bounds();
        const auto& v = inner->Bounds();
        return b.Left >= v.Left && b.Right <= v.Right && b.Top >= view->Bounds().Top &&
               b.Bottom <= view->Bounds().Bottom;
    };
    const int before = view->UserScrolls;
    scene->SetFocusVisibly(cells[0]);
    Frame();
    EXPECT_EQ(view->ScrollOffset(), 208);
    EXPECT_EQ(inner->HorizontalOffset(), 0);
    EXPECT_TRUE(shows(*cells[0]));
    EXPECT_EQ(view->UserScrolls, before + 1) << "a view that follows its end hears that the user moved it";
    struct Step {
        bool backwards;
        size_t focused;
        float offset;
    };
    for (const Step step : {Step{false, 1, 100}, Step{false, 2, 250}, Step{true, 1, 150}, Step{true, 0, 0}}) {
        scene->KeyDown({Key::Tab, step.backwards ? KeyModifiers::Shift : KeyModifiers::None});
        Frame();
        ASSERT_EQ(scene->Focused(), cells[step.focused]);
        EXPECT_EQ(inner->HorizontalOffset(), step.offset) << "cell " << step.focused;
        EXPECT_TRUE(shows(*cells[step.focused])) << "cell " << step.focused;
        EXPECT_EQ(view->ScrollOffset(), 208);
    }
    // A press that focuses moves nothing: the pointer is already where the user looks.
    inner->SetHorizontalOffset(100);
    Frame();
    scene->SetFocus(cells[0]);
    Frame();
    EXPECT_EQ(inner->HorizontalOffset(), 100);
}

// A content that scrolls sideways reaches into the thumb lane kept at the right; while there is a
// thumb to draw, nothing of it shows there, and with none the lane shows the content.
TEST_F(ScrollViewTest, SidewaysContentIsCutAtTheThumbLaneWhileTheThumbShows) {
    // A tall content beside one that fits upright; both wider than their views.
    std::vector<std::shared_ptr<ScrollView>> views;
    for (const float height : {800.0f, 300.0f}) {
        auto each = Add(std::make_shared<ScrollView>(),
                        Gfx::Rect::FromXYWH(views.empty() ? 0.0f : 200.0f, 0, 180, 300));
        each->SetHorizontalScroll(true);
        each->SetContentInsetRight(ScrollView::BarWidth);
        auto grid = std::make_shared<Grid>();
        grid->SetAutoSize(true);
        grid->SetColumns({GridLength::Pixel(600)});
        grid->SetRows({GridLength::Pixel(height)});
        grid->Add(std::make_shared<Swatch>(0xFF00C000), 0, 0);
        each->SetContent(grid);
        views.push_back(each);
    }
    Frame();
    for (size_t i = 0; i < views.size(); ++i) {
        const auto& b = views[i]->Bounds();
        ASSERT_GT(views[i]->MaxHorizontalOffset(), 0);
        EXPECT_EQ(views[i]->MaxOffset() > 0, i == 0);
        EXPECT_EQ(Pixel(b.Right - ScrollView::BarWidth - 1, 200), Gfx::Color(0xFF00C000)) << i;
        // Below the vertical thumb and above the sideways one.
        EXPECT_EQ(Pixel(b.Right - 3, 200) == Gfx::Color(0xFF00C000), i == 1) << i;
    }
}

TEST_F(ScrollViewTest, ContentOutOfViewIsNotDrawnButStillLaidOutAndHit) {
    view = Add(std::make_shared<CountingScrollView>(), Gfx::Rect::FromXYWH(50, 0, 200, 300));
    auto stack = std::make_shared<StackPanel>();
    stack->SetBounds(Gfx::Rect::FromXYWH(0, 0, 200, 2000));
    stack->SetSpacing(0);
    std::vector<std::shared_ptr<CountingSwatch>> rows;
    for (int i = 0; i < 20; ++i) {
        rows.push_back(std::make_shared<CountingSwatch>(0xFF3A5F8A, Gfx::Rect::FromXYWH(0, 0, 200, 100)));
        rows.back()->SetIsFocusable(true);
        stack->Children().Add(rows.back());
    }
    view->SetContent(stack);
    Frame();
    // Rows 0 to 2 show; row 3 lies within the reach a shadow may have; the rest are skipped.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(rows[i]->Draws, i <= 3 ? 1 : 0) << i;
    // Layout still places every row, and hit testing inside the view is unchanged.
    EXPECT_FLOAT_EQ(rows[19]->Bounds().Top, 1900);
    EXPECT_EQ(view->FindFocusableAt({100, 250}), rows[2]);

    view->SetScrollOffset(1000);
    Frame();
    EXPECT_EQ(rows[0]->Draws, 1);
    EXPECT_EQ(rows[10]->Draws, 1);
    EXPECT_EQ(rows[9]->Draws, 1);
    EXPECT_EQ(rows[15]->Draws, 0);
    EXPECT_EQ(Pixel(100, 150), Gfx::Color(0xFF3A5F8A));
    EXPECT_EQ(view->FindFocusableAt({100, 150}), rows[11]);
}

TEST_F(ScrollViewTest, WhatTheViewDoesNotDrawIsNotHitEvenWhereAChildSticksOutIntoIt) {
    auto content = Setup(2000);
    // A row far below the view whose child was placed up inside it: drawing skips the row, and the
    // child with it, so the pointer over that spot finds the content, not the unseen child.
    auto row = std::make_shared<CountingSwatch>(0xFF3A5F8A, Gfx::Rect::FromXYWH(50, 1000, 200, 100));
    auto stray = std::make_shared<CountingSwatch>(0xFFC00000, Gfx::Rect::FromXYWH(60, 10, 40, 40));
    stray->SetIsFocusable(true);
    row->Children().Add(stray);
    content->Children().Add(row);
    Frame();
    EXPECT_EQ(stray->Draws, 0);
    EXPECT_EQ(view->FindElementAt({70, 20}), content);
    EXPECT_EQ(view->FindFocusableAt({70, 20}), nullptr);

    // Once the row comes into view its child is drawn, and found.
    row->SetBounds(Gfx::Rect::FromXYWH(50, 200, 200, 100));
    Frame();
    EXPECT_EQ(stray->Draws, 1);
    EXPECT_EQ(view->FindElementAt({70, 20}), stray);
    EXPECT_EQ(view->FindFocusableAt({70, 20}), stray);
}

TEST_F(ScrollViewTest, ScrolledViewMatchesGoldenAt1x) {
    view = Add(std::make_shared<CountingScrollView>(), Gfx::Rect::FromXYWH(20, 20, 160, 200));
    view->SetCornerRadius(10);
    view->SetBackground(Colors().Surface);
    view->SetContentInsetRight(14);
    auto stack = std::make_shared<StackPanel>();
    stack->SetBounds(Gfx::Rect::FromXYWH(0, 0, 146, 600));
    stack->SetSpacing(10);
    stack->SetPadding(8);
    for (int i = 0; i < 12; ++i)
        stack->Children().Add(
            std::make_shared<Swatch>(i % 2 ? 0xFF3A5F8A : 0xFF8A5F3A, Gfx::Rect::FromXYWH(0, 0, 130, 40)));
    view->SetContent(stack);
    view->SetScrollOffset(130);
    auto dragged = Add(std::make_shared<CountingScrollView>(), Gfx::Rect::FromXYWH(220, 20, 160, 200));
    dragged->SetContent(std::make_shared<Swatch>(0xFF506070, Gfx::Rect::FromXYWH(0, 0, 160, 400)));
    Frame();
    scene->PointerDown({372, 200, 0});
    Frame();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "../toolkit/scroll-view"));
}

} // namespace
