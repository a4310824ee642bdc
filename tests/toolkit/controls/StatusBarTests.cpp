/*
 * Checks how a status bar places its children and fits its text between them. Children line up
 * from the right edge, a separate leading element is pinned to the left, and the text gets what
 * remains. The layout runs in Frame, which moves the children by writing their bounds, so the
 * sizes given at creation count but the positions do not.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/StatusBar.h"

using namespace Vantrel;
using Testing::Swatch;

namespace {

class StatusBarTest : public Testing::PanelsScene {
protected:
    void SetUp() override {
        PanelsScene::SetUp();
        bar = Add(std::make_shared<StatusBar>(), Gfx::Rect::FromXYWH(0, 260, 400, 30));
    }
    std::shared_ptr<StatusBar> bar;
};

TEST_F(StatusBarTest, RightItemsLineUpFromTheEdgeAndTheLeadingElementIsPinnedLeft) {
    auto wide = std::make_shared<Swatch>(0xFF0000C0, Gfx::Rect::FromXYWH(0, 0, 50, 20));
    auto flat = std::make_shared<Swatch>(0xFFC00000, Gfx::Rect::FromXYWH(0, 0, 30, 0));
    bar->Children().Add(wide);
    bar->Children().Add(flat);
    auto leading = std::make_shared<Swatch>(0xFF00C000);
    bar->SetLeadingContent(leading);
    bar->SetText("Ready");
    Frame();
    // The last child sits at the right edge; a child without height takes the bar height - 8.
    EXPECT_EQ(flat->Bounds(), Gfx::Rect::FromLTRB(360, 264, 390, 286));
    // 12 pixels separate the two items, so this one ends at 348. Its own height of 20 is kept and
    // centred.
    EXPECT_EQ(wide->Bounds(), Gfx::Rect::FromLTRB(298, 265, 348, 285));
    // A leading element without a size is 120 wide and the bar height - 10 tall.
    EXPECT_EQ(leading->Bounds(), Gfx::Rect::FromLTRB(10, 265, 130, 285));
    // The leading element ends at 130, and the same gap of 12 follows. The right limit is the left
    // edge of the leftmost item.
    EXPECT_FLOAT_EQ(bar->TextStart(), 142);
    EXPECT_FLOAT_EQ(bar->TextRightLimit(), 298);
    Frame();
    // The first layout wrote the height 22 into the child's bounds; a second one must arrive at
    // the same rectangle.
    EXPECT_EQ(flat->Bounds(), Gfx::Rect::FromLTRB(360, 264, 390, 286));
}

TEST_F(StatusBarTest, LeadingContentReplacesThePreviousOne) {
    auto first = std::make_shared<Swatch>();
    auto second = std::make_shared<Swatch>();
    bar->SetLeadingContent(first);
    // Setting the same element again must not add it twice, because the leading element is itself
    // one of the children.
    bar->SetLeadingContent(first);
    EXPECT_EQ(bar->Children().Count(), 1);
    bar->SetLeadingContent(second);
    EXPECT_EQ(bar->Children().Count(), 1);
    EXPECT_EQ(bar->Children()[0], second);
    bar->SetLeadingContent(nullptr);
    EXPECT_EQ(bar->Children().Count(), 0);
}

TEST_F(StatusBarTest, TextIsElidedAndDroppedWhenTheRightItemsReachIt) {
    bar->SetText("A status text long enough to be cut short before the items");
    bar->Children().Add(std::make_shared<Swatch>(0xFF0000C0, Gfx::Rect::FromXYWH(0, 0, 200, 20)));
    Frame();
    // The item starts at 190, and with the gap of 12 the text has to end by 178.
    const Gfx::Rect textZone = Gfx::Rect::FromLTRB(10, 262, 180, 288);
    EXPECT_GT(CountOther(textZone, Colors().Surface), 0);
    // Nothing drawn right of the limit less its gap.
    EXPECT_EQ(CountOther(Gfx::Rect::FromLTRB(179, 262, 190, 288), Colors().Surface), 0);

    // The item now starts at x 5, left of where the text would begin, so the room for text is
    // negative and nothing is drawn. The strip checked lies between the bar's edge and the item.
    bar->Children()[0]->SetBounds(Gfx::Rect::FromXYWH(0, 0, 385, 20));
    Frame();
    Frame();
    EXPECT_LE(bar->TextRightLimit() - 12 - bar->TextStart(), 0);
    EXPECT_EQ(CountOther(Gfx::Rect::FromLTRB(2, 268, 4, 282), Colors().Surface), 0);
}

TEST_F(StatusBarTest, BarMatchesGoldenAt1x) {
    auto chip = std::make_shared<Swatch>(Colors().Accent, Gfx::Rect::FromXYWH(0, 0, 60, 18));
    bar->SetLeadingContent(chip);
    bar->SetText("Synchronised 3 minutes ago");
    bar->Children().Add(std::make_shared<Swatch>(Colors().StatusPass, Gfx::Rect::FromXYWH(0, 0, 40, 0)));
    bar->Children().Add(std::make_shared<Swatch>(Colors().StatusFail, Gfx::Rect::FromXYWH(0, 0, 24, 12)));
    auto light = Add(std::make_shared<StatusBar>(), Gfx::Rect::FromXYWH(0, 200, 400, 28));
    light->SetText("Custom colours");
    light->SetTextColor(Colors().AccentText);
    light->SetBackground(Colors().AppBackground);
    Frame();
    Frame();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/status-bar"));
}

} // namespace
