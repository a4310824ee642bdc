// Every colour the theme draws text or a control's outline with keeps, on every ground it is drawn on,
// the contrast the accessibility guidelines ask: 4.5:1 for text, 3:1 for what tells a control where it
// is and for a disabled control's text. Measured in both sets, token against token.

#include "Toolkit/Core/Theme.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace Vantrel;

namespace {

constexpr double TextContrast = 4.5;
constexpr double OutlineContrast = 3.0;

struct Pair {
    std::string_view Foreground;
    std::vector<std::string_view> Grounds;
    double Least;
};

// What each colour is drawn on. The window and the surfaces of cards, dialogs and flyouts are the
// grounds of most text; rows add their hover and pressed fills, tooltips fill with SurfaceHover.
const std::vector<Pair>& Pairs() {
    static const std::vector<Pair> pairs = {
        {"Text", {"AppBackground", "Surface", "SurfaceHover", "SurfacePressed", "ControlDisabled"}, TextContrast},
        {"TextMuted", {"AppBackground", "Surface", "SurfaceHover", "SurfacePressed"}, TextContrast},
        // Also the tone of hints and footnotes, which are read, not greyed out.
        {"TextDisabled", {"AppBackground", "Surface"}, TextContrast},
        {"TextDisabled", {"SurfaceHover", "ControlDisabled", "AccentDisabled"}, OutlineContrast},
        {"AccentText", {"AppBackground", "Surface", "SurfaceHover"}, TextContrast},
        {"TextOnAccent", {"Accent", "AccentHover", "AccentPressed"}, TextContrast},
        // Refusals, results and warnings are sentences, on the page and in dialogs.
        {"StatusFail", {"AppBackground", "Surface"}, TextContrast},
        {"StatusPassText", {"AppBackground", "Surface"}, TextContrast},
        {"StatusWarnText", {"AppBackground", "Surface"}, TextContrast},
        {"StatusNew", {"AppBackground", "Surface"}, TextContrast},
        {"StatusMismatch", {"AppBackground", "Surface"}, TextContrast},
        {"StatusPass", {"AppBackground", "Surface"}, OutlineContrast},
        // Outlines: an unchecked check box, a radio ring, a field, a switch's track; a checked box and a
        // focused field in the accent; a switch's knob on its track.
        {"BorderStrong", {"AppBackground", "Surface"}, OutlineContrast},
        {"Accent", {"AppBackground", "Surface"}, OutlineContrast},
        {"ThumbFill", {"BorderStrong"}, OutlineContrast},
    };
    return pairs;
}

Gfx::Color TokenOf(const ColorTokens& colors, std::string_view name) {
    const auto color = colors.TryGet(name);
    EXPECT_TRUE(color.has_value()) << "no colour named " << name;
    return color.value_or(Gfx::Color(0xFF000000));
}

TEST(ThemeContrast, EveryForegroundReadsOnEveryGroundItIsDrawnOnInBothSets) {
    for (const auto& [setName, theme] : {std::pair{"dark", ThemeData::Dark()}, std::pair{"light", ThemeData::Light()}})
        for (const auto& pair : Pairs())
            for (const auto ground : pair.Grounds) {
                const auto ratio = ColorTokens::ContrastRatio(TokenOf(theme->Colors, pair.Foreground),
                                                              TokenOf(theme->Colors, ground));
                EXPECT_GE(ratio, pair.Least) << setName << ": " << pair.Foreground << " on " << ground;
            }
}

TEST(ThemeContrast, TheRatioIsTheGuidelinesOwn) {
    // Known pairs: black on white, a colour on itself, and the mid grey the guidelines' examples use.
    EXPECT_NEAR(ColorTokens::ContrastRatio(0xFF000000, 0xFFFFFFFF), 21.0, 1e-9);
    EXPECT_NEAR(ColorTokens::ContrastRatio(0xFFFFFFFF, 0xFF000000), 21.0, 1e-9);
    EXPECT_NEAR(ColorTokens::ContrastRatio(0xFF2B2D31, 0xFF2B2D31), 1.0, 1e-9);
    EXPECT_NEAR(ColorTokens::ContrastRatio(0xFF767676, 0xFFFFFFFF), 4.54, 0.01);
    // The values the old set failed with stay failing, so the table above would catch them.
    EXPECT_LT(ColorTokens::ContrastRatio(0xFFD9D9DE, 0xFFFFFFFF), OutlineContrast);
    EXPECT_LT(ColorTokens::ContrastRatio(0xFFDB5C5C, 0xFF2B2D31), TextContrast);
}

} // namespace
