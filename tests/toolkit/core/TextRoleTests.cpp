/*
 * Checks that a text role gives the same size, weight and tone through the style lookup and
 * through both element factories, and that a tone is resolved to a colour only when the scene
 * draws. The first test compares against a table of expected values without drawing. The second
 * renders to a raster surface under two themes and searches the pixels for each theme's colour.
 */
#include "Toolkit/Core/ColorTokens.h"
#include "Toolkit/Core/LabelOf.h"
#include "Toolkit/Core/TextOf.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"
#include "Gfx/Surface.h"

#include <gtest/gtest.h>

using namespace Vantrel;

namespace {

// One expected style. Tone points to a member of the colour tokens instead of holding a colour, so
// one row holds for each theme; null means the role sets no tone.
struct RoleRow {
    TextRole Role;
    float Size;
    bool Bold;
    Gfx::Color ColorTokens::*Tone;
};

// The sizes the screens set their texts at; a change here redraws every page that uses the role.
constexpr RoleRow Rows[] = {
    {TextRole::PageTitle, 15, true, nullptr},
    {TextRole::Heading, 13, true, nullptr},
    {TextRole::CardTitle, 12.5f, true, nullptr},
    {TextRole::Large, 13, false, nullptr},
    {TextRole::Strong, 12, true, nullptr},
    {TextRole::Overline, 11, true, nullptr},
    {TextRole::Lead, 12.5f, false, nullptr},
    {TextRole::Body, 12, false, nullptr},
    {TextRole::Detail, 11.5f, false, nullptr},
    {TextRole::Small, 11, false, nullptr},
    {TextRole::Fine, 10.5f, false, nullptr},
    {TextRole::Figure, 24, true, nullptr},
    {TextRole::Meta, 11.5f, false, &ColorTokens::TextMuted},
    {TextRole::SectionLabel, 11, false, &ColorTokens::TextMuted},
    {TextRole::Hint, 12, false, &ColorTokens::TextDisabled},
};

TEST(TextRoleTest, EachRoleHasItsSizeWeightAndToneOnBothFactories) {
    for (const auto& row : Rows) {
        // Names the role by its number in a failure, since the checks in the loop are the same for
        // each row.
        SCOPED_TRACE(static_cast<int>(row.Role));
        const auto style = StyleOf(row.Role);
        EXPECT_EQ(style.Size, row.Size);
        EXPECT_EQ(style.Bold, row.Bold);
        EXPECT_EQ(style.Tone, row.Tone);

        const auto label = LabelOf(row.Role, "text");
        EXPECT_EQ(label->Text(), "text");
        EXPECT_EQ(label->FontSize(), row.Size);
        EXPECT_EQ(label->Bold(), row.Bold);
        const auto block = TextOf(row.Role, "text");
        EXPECT_EQ(block->Text(), "text");
        EXPECT_EQ(block->FontSize(), row.Size);
        EXPECT_EQ(block->Bold(), row.Bold);
        // Without a tone each keeps its own default colour, which follows the theme and the enabled state.
        if (!row.Tone) {
            EXPECT_FALSE(label->Color().has_value());
            EXPECT_FALSE(block->Color().has_value());
        }
    }
}

// Whether any pixel of the surface is exactly the colour.
bool Shows(Gfx::Surface& surface, Gfx::Color color) {
    // Compares exactly, so a pixel blended at an edge does not count. The caller has to draw
    // something that fills whole pixels.
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            if (surface.PixelAt(x, y) == color) return true;
    return false;
}

TEST(TextRoleTest, AToneDrawsInTheColourOfTheSceneTheme) {
    const auto dark = ThemeData::Dark();
    const auto light = ThemeData::Light();
    // The search below tells the themes apart by these two tokens. Were they equal, the colour
    // that must be absent would be the one just drawn.
    ASSERT_NE(dark->Colors.TextDisabled, light->Colors.TextDisabled);
    ASSERT_NE(dark->Colors.TextMuted, light->Colors.TextMuted);

    struct Case {
        TextRole Role;
        Gfx::Color ColorTokens::*Tone;
    };
    for (const Case c :
         {Case{TextRole::Hint, &ColorTokens::TextDisabled}, Case{TextRole::Meta, &ColorTokens::TextMuted}}) {
        for (const bool paragraph : {false, true}) {
            SCOPED_TRACE(paragraph ? "text block" : "label");
            // Held as the common base, so labels and text blocks go through the same steps from
            // here on.
            std::shared_ptr<UiElement> text;
            // Full blocks give whole pixels of the text colour, free of edge blending.
            const std::string blocks = "\u2588\u2588\u2588\u2588";
            if (paragraph)
                text = TextOf(c.Role, blocks);
            else
                text = LabelOf(c.Role, blocks);
            text->SetBounds(Gfx::Rect::FromXYWH(4, 4, 80, 24));
            auto scene = std::make_shared<UiScene>();
            scene->SetRoot(text);
            auto surface = Gfx::Surface::MakeRaster(100, 40);
            // The same element and scene are drawn under both themes, so the second pass shows
            // that the colour follows SetTheme without the text being built again. The surface is
            // not cleared here in between: the render itself must cover the first theme's text, or
            // the absence check fails.
            for (const auto& [theme, other] : {std::pair{dark, light}, std::pair{light, dark}}) {
                scene->SetTheme(theme);
                scene->Render(surface->GetCanvas(), 0.016f);
                EXPECT_TRUE(Shows(*surface, theme->Colors.*c.Tone));
                EXPECT_FALSE(Shows(*surface, other->Colors.*c.Tone));
            }
        }
    }
}

} // namespace
