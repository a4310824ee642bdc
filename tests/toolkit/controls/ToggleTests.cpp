/*
 * Checks the latching button and the sliding switch: which event a click raises and when, how
 * state set from code differs from a click, and how the knob and hover animations advance. Clicks
 * change the state at once, while looks such as the variant and the knob position follow at the
 * next frame, so the tests call Frame before reading them. The animation tests compare against the
 * closed exponential formula, which makes the result independent of how the time is split into
 * frames.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/ToggleButton.h"
#include "Toolkit/Controls/ToggleSwitch.h"

#include <cmath>
#include <string>
#include <vector>

using namespace Vantrel;

namespace {

class ToggleTest : public Testing::PanelsScene {};

TEST_F(ToggleTest, ToggleButtonLatchesAndRaisesCheckedChangedBeforeClicked) {
    auto button = Add(std::make_shared<ToggleButton>("Bold"), Gfx::Rect::FromXYWH(20, 20, 100, 28));
    std::vector<std::string> order;
    button->CheckedChanged.Add([&](bool value) { order.push_back(value ? "checked" : "unchecked"); });
    button->Clicked.Add([&] { order.push_back("clicked"); });
    Frame();
    EXPECT_EQ(button->Variant(), ButtonVariant::Secondary);

    Click(50, 30);
    EXPECT_TRUE(button->IsChecked());
    // The variant is brought up to date by the frame, not by the click.
    Frame();
    EXPECT_EQ(button->Variant(), ButtonVariant::Primary);
    Click(50, 30);
    EXPECT_FALSE(button->IsChecked());
    EXPECT_EQ(order, (std::vector<std::string>{"checked", "clicked", "unchecked", "clicked"}));

    // Writing the state from code is silent, and the next update follows it.
    button->SetIsChecked(true);
    Frame();
    EXPECT_EQ(order.size(), 4u);
    EXPECT_EQ(button->Variant(), ButtonVariant::Primary);
}

TEST_F(ToggleTest, SwitchFlipsOnClickOnlyAndWritingIsOnIsSilent) {
    auto toggle = Add(std::make_shared<ToggleSwitch>(), Gfx::Rect::FromXYWH(20, 20, 150, 28));
    std::vector<bool> changes;
    toggle->Toggled.Add([&](bool value) { changes.push_back(value); });
    Frame();
    Click(30, 34);
    Click(30, 34);
    toggle->SetIsOn(true);
    // Two entries from two clicks; the SetIsOn(true) between them and this check added none.
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_TRUE(toggle->IsOn());

    // Not focusable and no keys.
    scene->SetFocus(toggle);
    scene->KeyDown({Key::Space, KeyModifiers::None});
    scene->KeyDown({Key::Enter, KeyModifiers::None});
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(ToggleTest, KnobStartsAtItsStateThenSlidesWithTheMediumDuration) {
    auto theme = ThemeData::Dark();
    // A fast state-change override must not speed up the slide.
    theme->Motion.SetStateChangeOverride(0.01f);
    scene->SetTheme(theme);
    auto toggle = Add(std::make_shared<ToggleSwitch>(), Gfx::Rect::FromXYWH(20, 20, 60, 28));
    toggle->SetIsOn(true);
    // A negative position means the knob has not been placed yet. The first frame then puts it
    // straight at its state, so a switch that starts on does not slide in.
    EXPECT_LT(toggle->KnobPosition(), 0);
    Frame(0.016f);
    EXPECT_EQ(toggle->KnobPosition(), 1.0f);

    Click(30, 34);
    Frame(0.05f);
    // The distance left shrinks by exp(-4.6 t / duration), and exp(-4.6) is about 0.01, so 1%
    // remains after the full 0.18 seconds. At 0.05 the knob is at about 0.279; with the 0.01
    // override it would already be practically 0.
    EXPECT_NEAR(toggle->KnobPosition(), std::exp(-4.6f * 0.05f / 0.18f), 1e-5);
    Frame(0.05f);
    // Two frames of 0.05 must give the same as one of 0.1, about 0.078.
    EXPECT_NEAR(toggle->KnobPosition(), std::exp(-4.6f * 0.1f / 0.18f), 1e-5);

    // With no motion the knob jumps.
    auto still = ThemeData::Dark();
    still->Motion = MotionTokens::None();
    scene->SetTheme(still);
    // The switch is off after the earlier click, so this one turns it on and the target is 1.
    Click(30, 34);
    Frame(0.016f);
    EXPECT_EQ(toggle->KnobPosition(), 1.0f);
}

TEST_F(ToggleTest, KnobRadiusDerivesFromTheTrackUnlessGiven) {
    struct Case {
        // An empty value leaves the switch's default, a 40 by 22 track and a knob derived from it.
        std::optional<float> Width, Height, Knob;
        float Radius;
    };
    const Case cases[] = {
        {{}, {}, {}, 8}, // 40 × 22: (22 − 6) / 2
        {30, 16, {}, 5}, // the layer panel's small switch
        {4, 4, {}, 0},   // too small for a rim: no knob
        {40, 22, 12, 6}, // an explicit diameter wins
        {16, 40, {}, 5}, // the shorter side counts
    };
    // The derived radius is (shorter side - 6) / 2 and never negative: 30 by 16 gives 5, while 4
    // by 4 would give -1 and becomes 0. It depends on these settings alone, so the switch needs no
    // scene or frame.
    for (const auto& c : cases) {
        ToggleSwitch toggle;
        toggle.SetTrackWidth(c.Width);
        toggle.SetTrackHeight(c.Height);
        toggle.SetKnobSize(c.Knob);
        EXPECT_EQ(toggle.KnobRadius(), c.Radius);
    }
}

TEST_F(ToggleTest, SwitchHoverEasesAndAutoSizeTakesTheStandardHeight) {
    auto toggle = Add(std::make_shared<ToggleSwitch>(), Gfx::Rect::FromLTRB(20, 20, 200, 90));
    toggle->SetAutoSize(true);
    Frame();
    // Auto size replaces the height of 70 by 28 and keeps the left, top and width.
    EXPECT_EQ(toggle->Bounds(), Gfx::Rect::FromLTRB(20, 20, 200, 48));
    scene->PointerMove({30, 30});
    Frame(0.02f);
    // Hover eases over 0.1 seconds, so after 0.02 it stands at 1 - exp(-0.92), about 0.60.
    EXPECT_NEAR(toggle->HoverProgress(), 1 - std::exp(-4.6f * 0.02f / 0.1f), 1e-4);
    toggle->SetIsEnabled(false);
    Settle();
    // The pointer is still over the switch, so it is the disabling that takes the hover back to 0.
    EXPECT_NEAR(toggle->HoverProgress(), 0, 1e-4);
}

TEST_F(ToggleTest, StatesMatchGoldenAt1x) {
    auto make = [&](std::string text, float y, bool on, bool enabled) {
        auto toggle = Add(std::make_shared<ToggleSwitch>(), Gfx::Rect::FromXYWH(20, y, 170, 28));
        toggle->SetText(std::move(text));
        toggle->SetIsOn(on);
        toggle->SetIsEnabled(enabled);
        return toggle;
    };
    make("Off", 20, false, true);
    make("On", 60, true, true);
    make("Hovered", 100, false, true);
    make("Disabled", 140, false, false);
    make("Disabled on", 180, true, false);
    auto small = make("", 220, true, true);
    // The small track gets a knob of radius 5 by the derived rule.
    small->SetTrackWidth(30);
    small->SetTrackHeight(16);
    auto coloured = make("Coloured label", 250, false, true);
    coloured->SetTextColor(Gfx::Color(0xFFE0A800));

    Add(std::make_shared<ToggleButton>("Toggle off"), Gfx::Rect::FromXYWH(220, 20, 140, 28));
    auto checked = Add(std::make_shared<ToggleButton>("Toggle on"), Gfx::Rect::FromXYWH(220, 60, 140, 28));
    checked->SetIsChecked(true);
    auto disabled =
        Add(std::make_shared<ToggleButton>("Disabled on"), Gfx::Rect::FromXYWH(220, 100, 140, 28));
    disabled->SetIsChecked(true);
    disabled->SetIsEnabled(false);

    Frame();
    // Lies inside the switch at y 100 to 128, so that is the one drawn hovered.
    scene->PointerMove({30, 114});
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/toggle-states"));
}

} // namespace
