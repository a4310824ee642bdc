/*
 * Checks the bounds that the stack, the wrap panel and the root arranger give their children, and
 * the pixels a separator paints. No scene takes part: each layout test sets sizes and options,
 * adds children, calls the arranging method itself and reads the bounds back. Changing a property
 * on a laid-out panel therefore needs another Layout call before the new bounds can be checked.
 * Expected rectangles are written as left, top, right, bottom, not as width and height.
 */
#include "TestElements.h"

#include "Gfx/Surface.h"
#include "Toolkit/Core/Separator.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/WindowLayout.h"
#include "Toolkit/Core/WrapPanel.h"

#include <gtest/gtest.h>

using namespace Vantrel;
using Vantrel::Testing::Probe;

namespace {

// The bounds given here serve as the child's size request; the panel under test later replaces the
// position.
std::shared_ptr<Probe> Sized(float w, float h, Alignment horizontal = Alignment::Stretch) {
    auto p = std::make_shared<Probe>();
    p->SetBounds({0, 0, w, h});
    p->SetHorizontalAlignment(horizontal);
    return p;
}

// Measures itself like auto-sized text: as wide as its content, wrapped into the width it was given.
class SelfSizing : public Probe {
public:
    float ContentWidth = 150;
    void Layout() override {
        const auto& b = Bounds();
        // In the wrap test 92 pixels are left, so the width is min(150, 92) = 92, which counts as
        // two lines and gives a height of 32.
        const float width = std::min(ContentWidth, b.Width());
        const float lines = width < ContentWidth ? 2.0f : 1.0f;
        SelfSize({b.Left, b.Top, b.Left + width, b.Top + 16 * lines});
    }
};

} // namespace

TEST(StackPanelTests, VerticalStackSpacesVisibleChildren) {
    StackPanel stack;
    stack.SetBounds({0, 0, 200, 300});
    stack.SetPadding(4);
    auto a = Sized(0, 20), b = Sized(0, 20), c = Sized(0, 20);
    for (auto& p : {a, b, c})
        stack.Children().Add(p);
    stack.Layout();
    // Padding 4 puts the first child at 4; the default gap of 8 then gives 4 + 20 + 8 = 32 and 32
    // + 20 + 8 = 60.
    EXPECT_FLOAT_EQ(a->Bounds().Top, 4);
    EXPECT_FLOAT_EQ(b->Bounds().Top, 32);
    EXPECT_FLOAT_EQ(c->Bounds().Top, 60);

    // A hidden child gives up its gap as well as its height, so the third moves up to 32. Its
    // bounds become empty, yet the requested height of 20 must survive for when it is shown again.
    b->SetIsVisible(false);
    stack.Layout();
    EXPECT_FLOAT_EQ(c->Bounds().Top, 32);
    EXPECT_EQ(b->Bounds(), (Gfx::Rect{}));
    EXPECT_TRUE(b->IsArranged());
    b->SetIsVisible(true);
    stack.Layout();
    EXPECT_FLOAT_EQ(b->Bounds().Height(), 20);
}

TEST(StackPanelTests, SpacingBeforeOverridesOneGap) {
    StackPanel stack;
    stack.SetBounds({0, 0, 100, 300});
    auto a = Sized(0, 10), b = Sized(0, 10), c = Sized(0, 10);
    for (auto& p : {a, b, c})
        stack.Children().Add(p);
    // The callback gets the two neighbours and returns the gap between them; comparing addresses
    // singles out the last child.
    stack.SetSpacingBefore(
        [&](const UiElement&, const UiElement& next) { return &next == c.get() ? 16.0f : 8.0f; });
    stack.Layout();
    EXPECT_FLOAT_EQ(b->Bounds().Top - a->Bounds().Bottom, 8);
    EXPECT_FLOAT_EQ(c->Bounds().Top - b->Bounds().Bottom, 16);
}

TEST(StackPanelTests, CrossAxisFollowsAlignmentAndStretchCross) {
    StackPanel stack;
    stack.SetBounds({0, 0, 300, 300});
    stack.SetPadding(10);
    auto stretch = Sized(100, 20);
    auto centre = Sized(100, 20, Alignment::Center);
    stack.Children().Add(stretch);
    stack.Children().Add(centre);
    stack.Layout();
    // Stretch alignment alone keeps the requested width of 100. Centring gives (300 - 100) / 2 =
    // 100 for the left edge, and the top is 10 + 20 + 8 = 38.
    EXPECT_EQ(stretch->Bounds(), (Gfx::Rect{10, 10, 110, 30}));
    EXPECT_EQ(centre->Bounds(), (Gfx::Rect{100, 38, 200, 58}));

    stack.SetStretchCross(true);
    stack.Layout();
    // Only the stretch-aligned child widens, to the padded span from 10 to 290; the centred one
    // keeps its request.
    EXPECT_EQ(stretch->Bounds(), (Gfx::Rect{10, 10, 290, 30}));
    EXPECT_EQ(centre->Bounds(), (Gfx::Rect{100, 38, 200, 58}));
}

TEST(StackPanelTests, AutoSizeGrowsToTheLastVisibleChild) {
    StackPanel stack;
    stack.SetBounds({0, 0, 200, 50});
    stack.SetPadding(6);
    stack.SetAutoSize(true);
    auto a = Sized(0, 40), b = Sized(0, 40);
    stack.Children().Add(a);
    stack.Children().Add(b);
    stack.Layout();
    EXPECT_EQ(stack.Bounds(), (Gfx::Rect{0, 0, 200, 6 + 40 + 8 + 40 + 6}));
    EXPECT_FLOAT_EQ(stack.SizeRequest().Height, 100);

    // With no visible child the height falls below the 50 set at the start, so auto-size shrinks
    // as well as grows.
    a->SetIsVisible(false);
    b->SetIsVisible(false);
    stack.Layout();
    EXPECT_FLOAT_EQ(stack.Bounds().Height(), 12); // top pad + padding
}

TEST(StackPanelTests, HorizontalStackRestoresItsHeightFromItsChildren) {
    StackPanel stack;
    stack.SetOrientation(Orientation::Horizontal);
    stack.SetAutoSize(true);
    stack.SetSpacing(4);
    stack.Place({0, 0, 0, 0}); // placed by nobody that arranged it this frame: no app size either
    stack.SetIsArranged(false);
    stack.Children().Add(Sized(30, 12));
    stack.Children().Add(Sized(20, 18));
    stack.Layout();
    // Along the row the widths and the gap add up, 30 + 4 + 20 = 54; across it the tallest child
    // decides, 18.
    EXPECT_FLOAT_EQ(stack.Bounds().Width(), 54);
    EXPECT_FLOAT_EQ(stack.Bounds().Height(), 18);
}

TEST(StackPanelTests, WrapPanelWrapsRowsAndTakesTheirHeight) {
    WrapPanel wrap;
    wrap.SetBounds({0, 0, 200, 10});
    auto a = Sized(90, 20), b = Sized(90, 20), c = Sized(90, 30), big = Sized(300, 10);
    for (auto& p : {a, b, c, big})
        wrap.Children().Add(p);
    wrap.Layout();
    // With the gap of 8 the second child ends at 188 and fits into 200, but a third would end at
    // 286 and starts a new row at 20 + 8 = 28. That row is 30 high, so the next begins at 58 + 8 =
    // 66.
    EXPECT_EQ(a->Bounds(), (Gfx::Rect{0, 0, 90, 20}));
    EXPECT_EQ(b->Bounds(), (Gfx::Rect{98, 0, 188, 20}));
    EXPECT_EQ(c->Bounds(), (Gfx::Rect{0, 28, 90, 58}));
    EXPECT_EQ(big->Bounds(), (Gfx::Rect{0, 66, 300, 76})); // alone on its row, overflowing
    EXPECT_FLOAT_EQ(wrap.Bounds().Height(), 76);

    WrapPanel empty;
    empty.SetPadding(7);
    empty.SetBounds({0, 0, 100, 100});
    empty.Layout();
    EXPECT_FLOAT_EQ(empty.Bounds().Height(), 14);
}

TEST(StackPanelTests, WrapPanelMeasuresChildrenWithoutARequestInTheRestOfTheRow) {
    WrapPanel wrap;
    wrap.SetBounds({0, 0, 200, 10});
    auto first = Sized(100, 16);
    // No bounds are set on this child, so it has no request the panel could use. It starts at 100
    // + 8 = 108, which leaves 92 of the 200 pixels.
    auto label = std::make_shared<SelfSizing>();
    wrap.Children().Add(first);
    wrap.Children().Add(label);
    wrap.Layout();
    // Measured in the 92 pixels left, it wrapped into two lines and stays on the first row.
    EXPECT_EQ(label->Bounds(), (Gfx::Rect{108, 0, 200, 32}));
}

TEST(StackPanelTests, ArrangeRootPlacesByRequestAndAlignment) {
    auto root = Sized(300, 200, Alignment::Center);
    root->SetVerticalAlignment(Alignment::Center);
    WindowLayout::ArrangeRoot(*root, {0, 0, 1280, 820});
    // Centring gives (1280 - 300) / 2 = 490 and (820 - 200) / 2 = 310.
    EXPECT_EQ(root->Bounds(), (Gfx::Rect{490, 310, 790, 510}));

    auto tall = Sized(300, 1000, Alignment::Center);
    tall->SetVerticalAlignment(Alignment::Center);
    WindowLayout::ArrangeRoot(*tall, {0, 0, 1280, 820});
    // Plain centring would put the top at (820 - 1000) / 2 = -90; it is held at 0 so that the
    // start of the content stays visible.
    EXPECT_FLOAT_EQ(tall->Bounds().Top, 0);

    auto stretched = Sized(300, 200);
    WindowLayout::ArrangeRoot(*stretched, {0, 0, 1280, 820});
    EXPECT_EQ(stretched->Bounds(), (Gfx::Rect{0, 0, 300, 200})); // always the request
}

TEST(StackPanelTests, SeparatorDrawsOneCentredLine) {
    auto surface = Gfx::Surface::MakeRaster(40, 40);
    auto& canvas = surface->GetCanvas();
    canvas.Clear(0xFF000000);
    Separator line;
    EXPECT_FALSE(line.IsHitTestVisible());
    line.SetColor(Gfx::Color(0xFFFFFFFF));
    line.SetThickness(2);
    line.SetBounds({0, 0, 40, 20});
    line.Draw(canvas);
    EXPECT_EQ(surface->PixelAt(20, 9), Gfx::Color(0xFFFFFFFF));
    EXPECT_EQ(surface->PixelAt(20, 10), Gfx::Color(0xFFFFFFFF));
    EXPECT_EQ(surface->PixelAt(20, 5), Gfx::Color(0xFF000000));

    Separator vertical;
    vertical.SetOrientation(Orientation::Vertical);
    // This box shares the surface but lies below the first line, so only the vertical separator
    // can colour the pixels read next. Its centre column is x = 30.
    vertical.SetBounds({20, 20, 40, 40});
    vertical.Draw(canvas); // theme Border
    EXPECT_NE(surface->PixelAt(30, 30), Gfx::Color(0xFF000000));
    EXPECT_EQ(surface->PixelAt(25, 30), Gfx::Color(0xFF000000));
}
