/*
 * Checks that a tool bar places its children in a row from the left, centred vertically, keeping
 * the width each child brings. Children carry their wished size in their bounds, and a frame
 * replaces those bounds with the final place. A height of 0 asks for the bar's height less 12.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/SplitButton.h"
#include "Toolkit/Controls/ToolBar.h"

using namespace Vantrel;
using Testing::Swatch;

namespace {

class ToolBarTest : public Testing::PanelsScene {
protected:
    void SetUp() override {
        PanelsScene::SetUp();
        bar = Add(std::make_shared<ToolBar>(), Gfx::Rect::FromXYWH(10, 10, 380, 44));
    }
    std::shared_ptr<ToolBar> bar;
};

TEST_F(ToolBarTest, ChildrenLineUpFromTheLeftVerticallyCentred) {
    auto first = std::make_shared<Swatch>(0xFF0000C0, Gfx::Rect::FromXYWH(0, 0, 40, 20));
    auto second = std::make_shared<Swatch>(0xFFC00000, Gfx::Rect::FromXYWH(0, 0, 20, 0));
    auto third = std::make_shared<Swatch>(0xFF00C000, Gfx::Rect::FromXYWH(0, 0, 400, 10));
    bar->Children().Add(first);
    bar->Children().Add(second);
    bar->Children().Add(third);
    Frame();
    // The bar starts at 10 and pads by 8, so x is 18. Its middle is y 32, so a child 20 high spans
    // 22 to 42. The next child starts 6 further on, at 64.
    EXPECT_EQ(first->Bounds(), Gfx::Rect::FromLTRB(18, 22, 58, 42));
    // No height: the bar height - 12.
    EXPECT_EQ(second->Bounds(), Gfx::Rect::FromLTRB(64, 16, 84, 48));
    // Neither shrunk nor wrapped.
    EXPECT_EQ(third->Bounds(), Gfx::Rect::FromLTRB(90, 27, 490, 37));
    // Layout reads the bounds it wrote itself, so a second frame must not shift or resize
    // anything.
    Frame();
    EXPECT_EQ(second->Bounds(), Gfx::Rect::FromLTRB(64, 16, 84, 48));

    bar->SetPadding(0);
    bar->SetSpacing(10);
    Frame();
    EXPECT_FLOAT_EQ(first->Bounds().Left, 10);
    // 10 + 0 padding + 40 width + 10 spacing.
    EXPECT_FLOAT_EQ(second->Bounds().Left, 60);
}

TEST_F(ToolBarTest, BarMatchesGoldenAt1x) {
    auto split = std::make_shared<SplitButton>();
    split->SetText("New order");
    split->SetBounds(Gfx::Rect::FromXYWH(0, 0, 130, 30));
    bar->Children().Add(split);
    // Its height of 0 shows the filled height next to children of a fixed height.
    bar->Children().Add(std::make_shared<Swatch>(Colors().SurfaceHover, Gfx::Rect::FromXYWH(0, 0, 60, 0)));
    bar->Children().Add(std::make_shared<Swatch>(Colors().StatusNew, Gfx::Rect::FromXYWH(0, 0, 20, 20)));
    auto tinted = Add(std::make_shared<ToolBar>(), Gfx::Rect::FromXYWH(10, 80, 200, 36));
    tinted->SetBackground(Colors().AppBackground);
    Frame();
    Frame();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/toolbar"));
}

} // namespace
