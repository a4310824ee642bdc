/*
 * Checks a chip's measured width, its layout, its two click targets and its look. Width sums add
 * fixed parts to the measured text, so they follow the font in use. Layout then gives the chip
 * that width on the next frame, which is why the tests run one before they read bounds or click.
 * The last test also draws two pills without a control and compares the whole surface with a
 * stored image.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/Chip.h"
#include "Toolkit/Core/GlyphFallback.h"

using namespace Vantrel;

namespace {

class ChipTest : public Testing::PanelsScene {
protected:
    std::shared_ptr<Chip> MakeChip(std::string text, float x, float y) {
        // The corner is what counts here: layout replaces the 1 by 1 size with the measured one.
        auto chip = Add(std::make_shared<Chip>(), Gfx::Rect::FromXYWH(x, y, 1, 1));
        chip->SetText(std::move(text));
        return chip;
    }
    static float TextWidth(const std::string& text, float size = 13) {
        return GlyphFallback::Measure(text, ThemeData::Default()->Typography.Font(size));
    }
};

TEST_F(ChipTest, MeasuredWidthCountsPaddingGlyphAndCross) {
    auto chip = std::make_shared<Chip>();
    chip->SetText("Open");
    const float text = TextWidth("Open");
    // The 24 is 12 of padding on each side.
    EXPECT_FLOAT_EQ(chip->MeasuredWidth(), text + 24);
    chip->SetGlyph(IconGlyph::Star);
    EXPECT_FLOAT_EQ(chip->MeasuredWidth(), text + 44);
    chip->SetIsRemovable(true);
    chip->SetPaddingX(8);
    // Padding 2 × 8 = 16, glyph 20 and cross 24 add up independently.
    EXPECT_FLOAT_EQ(chip->MeasuredWidth(), text + 16 + 20 + 24);
}

TEST_F(ChipTest, LayoutKeepsTheCornerAndTakesItsMeasuredSize) {
    auto chip = MakeChip("Tag", 30, 40);
    chip->SetPillHeight(24);
    Frame();
    EXPECT_EQ(chip->Bounds(), Gfx::Rect::FromXYWH(30, 40, chip->MeasuredWidth(), 24));
    // A hidden chip stays hidden.
    chip->SetBounds({});
    Frame();
    EXPECT_EQ(chip->Bounds(), Gfx::Rect{});
}

TEST_F(ChipTest, ClickLeftOfTheRemoveZoneIsAClickAndOnTheCrossARemoval) {
    auto chip = MakeChip("Container", 20, 20);
    chip->SetIsRemovable(true);
    int clicks = 0, removals = 0;
    chip->Clicked.Add([&] { ++clicks; });
    chip->Removed.Add([&] { ++removals; });
    Frame();
    const float zone = chip->RemoveZoneLeft();
    EXPECT_FLOAT_EQ(zone, chip->Bounds().Right - 12 - 14 - 4);
    Click(zone - 1, 30);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(removals, 0);
    // The zone includes its left edge, and a removal does not count as a click too. The chip stays
    // in the scene afterwards, so the test can go on using it.
    Click(zone, 30);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(removals, 1);

    // Not removable: the same spot is a plain click.
    chip->SetIsRemovable(false);
    Frame();
    // Right is read after the frame because the chip has just lost the 24 of its cross. The old
    // edge would lie outside it.
    Click(chip->Bounds().Right - 2, 30);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(removals, 1);
}

TEST_F(ChipTest, StatesMatchGoldenAt1x) {
    MakeChip("Plain", 20, 20);
    auto glyph = MakeChip("With glyph", 20, 60);
    glyph->SetGlyph(IconGlyph::Star);
    auto removable = MakeChip("Removable", 20, 100);
    removable->SetIsRemovable(true);
    auto outline = MakeChip("Outline", 200, 20);
    outline->SetFilled(false);
    outline->SetBorderColor(Colors().Accent);
    outline->SetTextColor(Colors().AccentText);
    auto hovered = MakeChip("Hovered", 200, 60);
    auto disabled = MakeChip("Disabled", 200, 100);
    disabled->SetGlyph(IconGlyph::Lock);
    disabled->SetIsRemovable(true);
    disabled->SetIsEnabled(false);
    Frame();
    scene->PointerMove({215, 74});
    Settle();
    auto& canvas = surface->GetCanvas();
    const auto font = ThemeData::Default()->Typography.Font(12);
    // Drawn straight onto the surface after the last frame, since a later one would paint over it.
    ChipRenderer::Draw(canvas, Gfx::Rect::FromXYWH(20, 160, 90, 22), "Pass", Colors().StatusPass, font);
    ChipRenderer::Draw(canvas, Gfx::Rect::FromXYWH(120, 160, 90, 22), "Fail", Colors().StatusFail, font);
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "../toolkit/chip-states"));
}

} // namespace
