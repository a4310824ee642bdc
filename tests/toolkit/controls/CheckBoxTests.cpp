/*
 * Puts check boxes in a test scene and checks how they answer clicks and keys, take their height,
 * ease their hover and draw their tick. Changes are collected through the box's event, so a
 * missing or doubled notification shows up as well as a wrong state. A frame runs after setup, so
 * that clicks and pixel reads meet a box that has been laid out and painted. The last test
 * compares six boxes with a stored image.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/CheckBox.h"

#include <algorithm>
#include <cmath>

using namespace Vantrel;

namespace {

class CheckBoxTest : public Testing::PanelsScene {
protected:
    std::shared_ptr<CheckBox> MakeBox(std::string text, Gfx::Rect bounds) {
        auto box = Add(std::make_shared<CheckBox>(), bounds);
        box->SetText(std::move(text));
        return box;
    }
    // The tick's coverage in pixels: how far each pixel's green has gone from the accent to white.
    double TickInk(Gfx::Rect box) {
        // The accent's green counts as 0 and 255 as 1, so a half-covered edge pixel adds about one
        // half, and pixels darker than the accent add nothing. The accent's green must stay below
        // 255, or the division by 255 - accent breaks down.
        const double accent = Colors().Accent.Green();
        double ink = 0;
        // Two pixels are left out on each side to keep the box's own edge out of the sum.
        for (int y = int(box.Top) + 2; y < int(box.Bottom) - 2; ++y)
            for (int x = int(box.Left) + 2; x < int(box.Right) - 2; ++x)
                ink += std::max(0.0, (surface->PixelAt(x, y).Green() - accent) / (255 - accent));
        return ink;
    }
};

TEST_F(CheckBoxTest, ClickOrSpaceFlipsAndRaises) {
    auto box = MakeBox("Remember me", Gfx::Rect::FromXYWH(20, 20, 200, 28));
    box->SetIsFocusable(true);
    std::vector<bool> changes;
    box->CheckedChanged.Add([&](bool value) { changes.push_back(value); });
    Frame();
    // Anywhere on the element, the label included.
    Click(150, 34);
    EXPECT_TRUE(box->IsChecked());
    Click(25, 34);
    EXPECT_FALSE(box->IsChecked());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));

    // Space ticks a focused box; Enter is left to the dialog or form around it.
    scene->SetFocus(box);
    scene->KeyDown({Key::Space, KeyModifiers::None});
    scene->KeyDown({Key::Enter, KeyModifiers::None});
    // One new entry for two keys: had Enter flipped the box too, a fourth would follow.
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));

    box->SetIsEnabled(false);
    Frame();
    Click(25, 34);
    EXPECT_EQ(changes.size(), 3u);
}

TEST_F(CheckBoxTest, AutoSizeTakesTheStandardHeightUnlessParked) {
    auto box = MakeBox("Auto", Gfx::Rect::FromLTRB(10, 20, 210, 90));
    box->SetAutoSize(true);
    Frame();
    // The height goes from 70 to 28, while the corner and the width stay.
    EXPECT_EQ(box->Bounds(), Gfx::Rect::FromLTRB(10, 20, 210, 48));
    // Empty bounds park the box. Auto-sizing must not give it a height again.
    box->SetBounds({});
    Frame();
    EXPECT_EQ(box->Bounds(), Gfx::Rect{});
}

TEST_F(CheckBoxTest, HoverEasesWithTheStateChangeDuration) {
    auto box = MakeBox("Hover", Gfx::Rect::FromXYWH(20, 20, 200, 28));
    Frame();
    scene->PointerMove({30, 30});
    Frame(0.02f);
    // 4.6 × 0.02 / 0.1 = 0.92, and 1 - e^(−0.92) is about 0.60.
    EXPECT_NEAR(box->HoverProgress(), 1 - std::exp(-4.6f * 0.02f / 0.1f), 1e-4);
    scene->PointerMove({300, 200});
    Settle();
    EXPECT_NEAR(box->HoverProgress(), 0, 1e-4);
}

TEST_F(CheckBoxTest, TickScalesWithTheBoxEdge) {
    auto small = MakeBox("", Gfx::Rect::FromXYWH(20, 20, 40, 40));
    small->SetIsChecked(true);
    auto large = MakeBox("", Gfx::Rect::FromXYWH(100, 20, 60, 60));
    large->SetIsChecked(true);
    large->SetBoxSize(36);
    Frame();
    // The box sits at the left edge and is centred vertically: 20 + (60 - 36) / 2 = 32.
    EXPECT_EQ(large->BoxBounds(), Gfx::Rect::FromXYWH(100, 32, 36, 36));
    // Twice the edge: twice the length and twice the stroke (4 pixels), so four times the ink.
    const double smallInk = TickInk(small->BoxBounds());
    const double largeInk = TickInk(large->BoxBounds());
    // A tick that was not drawn would make the ratio below divide by zero.
    ASSERT_GT(smallInk, 0);
    // The tolerance is wide because the 2-pixel inset and the smoothed edges do not scale with the
    // box.
    EXPECT_NEAR(largeInk / smallInk, 4.0, 1.0);
}

TEST_F(CheckBoxTest, StatesMatchGoldenAt1x) {
    MakeBox("Unchecked", Gfx::Rect::FromXYWH(20, 20, 170, 28));
    MakeBox("Checked", Gfx::Rect::FromXYWH(20, 60, 170, 28))->SetIsChecked(true);
    MakeBox("Hovered", Gfx::Rect::FromXYWH(20, 100, 170, 28));
    auto off = MakeBox("Disabled", Gfx::Rect::FromXYWH(210, 20, 170, 28));
    off->SetIsEnabled(false);
    auto offChecked = MakeBox("Disabled on", Gfx::Rect::FromXYWH(210, 60, 170, 28));
    offChecked->SetIsEnabled(false);
    offChecked->SetIsChecked(true);
    auto big = MakeBox("Large, coloured", Gfx::Rect::FromXYWH(210, 100, 170, 40));
    big->SetBoxSize(28);
    big->SetIsChecked(true);
    big->SetTextColor(Gfx::Color(0xFFE0A800));
    Frame();
    // This point lies on the box labelled Hovered, which spans y 100 to 128.
    scene->PointerMove({30, 114});
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "../toolkit/checkbox-states"));
}

} // namespace
