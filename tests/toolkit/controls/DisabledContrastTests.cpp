// Text on a disabled control stays readable: at least 3:1 against what it is drawn on, in both themes
// and in the tinted sets an environment gives the window, for every kind of control that greys out.

#include "OverlayTestScene.h"

#include "Toolkit/Controls/AppBar.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/CheckBox.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/Theme.h"

#include <map>
#include <string>
#include <vector>

using namespace Vantrel;

namespace {

// A theme with the label that failure messages print, since a ThemeData pointer alone would not
// tell which set broke the rule.
struct NamedTheme {
    std::string Name;
    std::shared_ptr<ThemeData> Theme;
};

// Gives eight sets: the two plain themes, then 2 x 3 tinted ones from AppBar::ThemeFor. The light
// or dark prefix keeps the two variants of one environment apart in a message.
std::vector<NamedTheme> EveryTheme() {
    std::vector<NamedTheme> themes{{"dark", ThemeData::Dark()}, {"light", ThemeData::Light()}};
    for (const bool light : {false, true})
        for (const auto kind : {EnvironmentKind::Production, EnvironmentKind::Staging, EnvironmentKind::Development})
            themes.push_back({std::string(light ? "light " : "dark ") + std::string(vt::EnumName(kind)),
                              AppBar::ThemeFor(light, kind)});
    return themes;
}

TEST(DisabledContrast, EveryThemeKeepsDisabledTextThreeToOneFromEveryGroundItStandsOn) {
    for (const auto& [name, theme] : EveryTheme())
        for (const auto ground : theme->Colors.DisabledGrounds())
            EXPECT_GE(ColorTokens::ContrastRatio(theme->Colors.TextDisabled, ground), ColorTokens::DisabledContrast)
                << name << " on " << ground.ToString();
    // The two ends of the scale pin the formula itself. Black on white is (1 + 0.05) / (0 + 0.05)
    // = 21, and a colour against itself is 1, so a ratio that was scaled wrongly could not pass
    // the loop above unnoticed.
    EXPECT_NEAR(ColorTokens::ContrastRatio(Gfx::Colors::Black, Gfx::Colors::White), 21.0, 1e-9);
    EXPECT_NEAR(ColorTokens::ContrastRatio(0xFF777777, 0xFF777777), 1.0, 1e-9);
}

TEST(DisabledContrast, ASetThatLosesItIsMendedAndOneThatKeepsItIsLeftAsItIs) {
    auto tinted = ColorTokens::Light();
    // By the usual relative-luminance formula these two colours are only about 1.4:1 apart. Both
    // have to be assigned before KeepDisabledReadable runs, because it works on the values the set
    // holds at that moment.
    tinted.AccentDisabled = 0xFFB9CDF5;
    tinted.TextDisabled = 0xFFA9ACB2;
    tinted.KeepDisabledReadable();
    for (const auto ground : tinted.DisabledGrounds())
        EXPECT_GE(ColorTokens::ContrastRatio(tinted.TextDisabled, ground), ColorTokens::DisabledContrast);
    // Disabled still reads as disabled: the text stays apart from the enabled text colour.
    EXPECT_NE(tinted.TextDisabled, tinted.Text);

    // The unmended copy is the reference. A set that already passes has to come back with both
    // disabled colours bit for bit the same, so mending may run on a good set without shifting its
    // look.
    const auto kept = ColorTokens::Dark();
    auto again = kept;
    again.KeepDisabledReadable();
    EXPECT_EQ(again.TextDisabled, kept.TextDisabled);
    EXPECT_EQ(again.AccentDisabled, kept.AccentDisabled);
}

// Measures contrast from rendered pixels instead of colour tokens, so it also catches a control
// that draws with the wrong token. Both helpers read the shared surface and need a frame drawn
// after the last change.
class DisabledControls : public Testing::OverlayScene {
protected:
    // The colour most of the control's pixels have, which is what its text stands on.
    Gfx::Color GroundOf(const Gfx::Rect& b) {
        // The 3-pixel inset keeps borders and rounded corners out of the count. A 180 x 30 control
        // still gives 174 x 24 = 4176 samples, far more of them fill than text.
        std::map<uint32_t, int> counts;
        for (int y = static_cast<int>(b.Top) + 3; y < static_cast<int>(b.Bottom) - 3; ++y)
            for (int x = static_cast<int>(b.Left) + 3; x < static_cast<int>(b.Right) - 3; ++x)
                ++counts[surface->PixelAt(x, y).Argb];
        uint32_t best = 0;
        // Starting below zero lets the first colour win at once. On a tie the lower ARGB value
        // stays, as the map is walked in key order and the comparison is strict. Bounds too small
        // for the inset give 0.
        int most = -1;
        for (const auto& [color, count] : counts)
            if (count > most) {
                best = color;
                most = count;
            }
        return best;
    }
    // The strongest contrast any pixel of the control has against its ground: its text's.
    double InkContrast(const Gfx::Rect& b) {
        const auto ground = GroundOf(b);
        // 1 is the lowest ratio there is, so a control that draws no text stays at 1 and fails the
        // 3:1 check instead of passing unseen.
        double best = 1;
        // Uses the same inset as GroundOf, or a dark border would count as text. Taking the
        // maximum looks past antialiased glyph edges, which blend into the ground and have less
        // contrast than the core of a stroke.
        for (int y = static_cast<int>(b.Top) + 3; y < static_cast<int>(b.Bottom) - 3; ++y)
            for (int x = static_cast<int>(b.Left) + 3; x < static_cast<int>(b.Right) - 3; ++x)
                best = std::max(best, ColorTokens::ContrastRatio(surface->PixelAt(x, y), ground));
        return best;
    }
};

TEST_F(DisabledControls, EveryDisabledControlsTextReadsInEveryTheme) {
    std::vector<std::pair<std::string, std::shared_ptr<UiElement>>> controls;
    for (const auto variant : {ButtonVariant::Primary, ButtonVariant::Secondary, ButtonVariant::Subtle}) {
        auto button = std::make_shared<Button>("Complete trip");
        button->SetVariant(variant);
        controls.emplace_back("button " + std::string(vt::EnumName(variant)), button);
    }
    auto box = std::make_shared<TextBox>();
    box->SetText("MSKU1007919");
    controls.emplace_back("text box", box);
    auto combo = std::make_shared<ComboBox>();
    // The item has to be there before index 0 can be selected, and the selection gives the box a
    // text to measure.
    combo->Items() = {"Warning and above"};
    combo->SetSelectedIndex(0);
    controls.emplace_back("combo box", combo);
    auto check = std::make_shared<CheckBox>();
    check->SetText("Add rule");
    controls.emplace_back("check box", check);
    float y = 10;
    for (const auto& [name, control] : controls) {
        control->SetIsEnabled(false);
        control->SetBounds(Gfx::Rect::FromXYWH(20, y, 180, 30));
        AddToRoot(control);
        // 30 high plus a gap of 8 keeps the six controls apart, at tops 10, 48, 86 and so on to
        // 200, so one control's pixels never fall in another's bounds.
        y += 38;
    }
    for (const auto& [themeName, theme] : EveryTheme()) {
        scene->SetTheme(theme);
        // The same controls are reused for each theme, so the frames drawn here must replace the
        // previous theme's pixels before InkContrast reads them.
        Settle();
        for (const auto& [name, control] : controls)
            EXPECT_GE(InkContrast(control->Bounds()), ColorTokens::DisabledContrast) << name << ", " << themeName;
    }
}

} // namespace
