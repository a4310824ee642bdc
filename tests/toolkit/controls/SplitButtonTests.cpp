/*
 * Checks that a split button keeps its main zone and its chevron zone apart: the first raises
 * Clicked, the second opens the menu. SetUp builds one button with two menu items and counts main
 * clicks and choices of the first item separately, so a press that reaches the wrong side shows in
 * the counters. Clicks go through the scene, whose popup list tells whether a menu is open.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/MenuItem.h"
#include "Toolkit/Controls/MenuPopup.h"
#include "Toolkit/Controls/SplitButton.h"

#include <cmath>

using namespace Vantrel;

namespace {

class SplitButtonTest : public Testing::PanelsScene {
protected:
    void SetUp() override {
        PanelsScene::SetUp();
        button = Add(std::make_shared<SplitButton>(), Gfx::Rect::FromXYWH(20, 20, 140, 32));
        button->SetText("Dispatch");
        button->Clicked.Add([this] { ++clicks; });
        auto later = std::make_shared<MenuItem>("Dispatch later");
        later->Clicked.Add([this] { ++secondary; });
        button->Items() = {later, std::make_shared<MenuItem>("Save draft")};
        Frame();
    }
    std::shared_ptr<SplitButton> button;
    int clicks = 0;
    int secondary = 0;
};

TEST_F(SplitButtonTest, MainZoneRaisesClickedAndTheChevronZoneNeverDoes) {
    // The button spans x 20 to 160 and the chevron takes the last 30 pixels. 129 is therefore the
    // last whole pixel of the main zone, and 130 already belongs to the chevron.
    EXPECT_FLOAT_EQ(button->ChevronZoneLeft(), 130);
    Click(129, 36);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(scene->Popups().empty());

    Click(130, 36);
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(scene->Popups().size(), 1u);
    auto menu = std::dynamic_pointer_cast<MenuPopup>(scene->Popups().back().Element);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->Placement(), MenuPlacement::Below);
    EXPECT_FLOAT_EQ(menu->FontSize(), 13);
    EXPECT_TRUE(button->IsMenuOpen());

    // A second press on the chevron while its menu is open opens nothing more.
    button->OnPointerDown({150, 36, 0});
    EXPECT_EQ(scene->Popups().size(), 1u);

    // The menu needs a frame before its row has bounds to click on.
    Frame();
    const auto row = menu->RowAt(0)->Bounds();
    Click(row.CenterX(), row.CenterY());
    EXPECT_EQ(secondary, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsMenuOpen());

    // An empty menu: the chevron zone does nothing at all.
    button->Items().clear();
    Frame();
    Click(150, 36);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(scene->Popups().empty());
}

TEST_F(SplitButtonTest, SecondaryButtonOpensNoMenuAndANarrowButtonIsAllChevron) {
    // The third field is the pointer button; 1 is the secondary one.
    scene->PointerDown({150, 36, 1});
    scene->PointerUp({150, 36, 1});
    EXPECT_TRUE(scene->Popups().empty());

    // At 24 pixels the button is narrower than the 30 of the chevron zone, so even a click one
    // pixel from its left edge opens the menu.
    button->SetBounds(Gfx::Rect::FromXYWH(20, 20, 24, 32));
    Frame();
    Click(21, 36);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(scene->Popups().size(), 1u);
}

TEST_F(SplitButtonTest, PressEasesOnlyForTheMainZone) {
    scene->PointerMove({60, 36});
    scene->PointerDown({60, 36, 0});
    Frame(0.05f);
    // Half of the 0.1 s ease has passed: 1 - exp(-2.3), about 0.9.
    const float eased = 1 - std::exp(-4.6f * 0.05f / 0.1f);
    EXPECT_NEAR(button->PressProgress(), eased, 1e-5);
    EXPECT_NEAR(button->HoverProgress(), eased, 1e-5);
    scene->PointerUp({60, 36, 0});
    Settle();
    EXPECT_NEAR(button->PressProgress(), 0, 1e-4);

    // With no items the press opens no popup, which leaves the press animation alone to be
    // checked.
    button->Items().clear();
    scene->PointerDown({150, 36, 0});
    Frame(0.05f);
    EXPECT_NEAR(button->PressProgress(), 0, 1e-6);
    scene->PointerUp({150, 36, 0});
}

TEST_F(SplitButtonTest, StatesMatchGoldenAt1x) {
    auto hovered = Add(std::make_shared<SplitButton>(), Gfx::Rect::FromXYWH(220, 20, 140, 32));
    hovered->SetText("Hovered");
    auto disabled = Add(std::make_shared<SplitButton>(), Gfx::Rect::FromXYWH(220, 70, 140, 32));
    disabled->SetText("Disabled");
    disabled->SetIsEnabled(false);
    Frame();
    Click(150, 36);
    Frame();
    // Moved after the click, so that the pointer ends on the second button while the first one's
    // menu is open.
    scene->PointerMove({260, 36});
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/splitbutton-states"));
}

} // namespace
