/*
 * Places cards in a test scene, runs frames and checks where their children land, which pixels
 * they paint and how far their hover shadow has moved. Layout is read from the children's bounds,
 * painting from pixels, and the shadow from a progress value that runs from 0 to 1. Bounds and
 * pixels are read after a frame, because a property change shows in them only then. The last test
 * compares four looks with a stored image.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/Card.h"

using namespace Vantrel;
using Vantrel::Testing::Swatch;

namespace {

class CardTest : public Testing::PanelsScene {};

TEST_F(CardTest, ChildrenFillThePaddedInteriorWhateverTheirAlignment) {
    auto card = Add(std::make_shared<Card>(), Gfx::Rect::FromXYWH(0, 0, 200, 60));
    card->SetPaddingX(12);
    card->SetPaddingY(8);
    auto stretch = std::make_shared<Swatch>();
    auto centred = std::make_shared<Swatch>(0xFF00C000, Gfx::Rect::FromXYWH(0, 0, 20, 10));
    centred->SetHorizontalAlignment(Alignment::Center);
    centred->SetVerticalAlignment(Alignment::End);
    card->Children().Add(stretch);
    card->Children().Add(centred);
    Frame();
    // The right edge is 200 - 12 = 188 and the bottom 60 - 8 = 52. The second child is 20 by 10
    // with its own alignment, yet gets the same rectangle.
    EXPECT_EQ(stretch->Bounds(), Gfx::Rect::FromLTRB(12, 8, 188, 52));
    EXPECT_EQ(centred->Bounds(), Gfx::Rect::FromLTRB(12, 8, 188, 52));
    EXPECT_TRUE(centred->IsArranged());

    // Padding falls back to the common value, and never makes the interior negative.
    card->SetPaddingX(std::nullopt);
    card->SetPaddingY(std::nullopt);
    card->SetPadding(40);
    Frame();
    // Across, the interior runs from 40 to 200 - 40 = 160. Down, the bottom would be 60 - 40 = 20,
    // above the top at 40, so it is held at 40 and the height is 0.
    EXPECT_EQ(stretch->Bounds(), Gfx::Rect::FromLTRB(40, 40, 160, 40));
}

TEST_F(CardTest, FlatBorderlessCardDrawsOnlyItsSurface) {
    auto card = Add(std::make_shared<Card>(), Gfx::Rect::FromXYWH(40, 40, 120, 80));
    card->SetElevated(false);
    card->SetShowBorder(false);
    // Square corners matter for the count below: rounded ones would leave background pixels inside
    // the bounds.
    card->SetCornerRadius(0);
    Frame();
    EXPECT_EQ(CountOther(Gfx::Rect::FromXYWH(40, 40, 120, 80), Colors().Surface), 0);
    // No shadow around it.
    EXPECT_EQ(CountOther(Gfx::Rect::FromXYWH(20, 20, 160, 20), Colors().AppBackground), 0);
    EXPECT_EQ(CountOther(Gfx::Rect::FromXYWH(20, 120, 160, 30), Colors().AppBackground), 0);

    card->SetBackground(Gfx::Color(0xFF203040));
    Frame();
    EXPECT_EQ(Pixel(100, 80), Gfx::Color(0xFF203040));
}

TEST_F(CardTest, BorderUsesItsOwnColourOrTheTheme) {
    auto card = Add(std::make_shared<Card>(), Gfx::Rect::FromXYWH(40, 40, 120, 80));
    // Nothing is set yet, so both colours come from the theme.
    EXPECT_EQ(card->ResolveBorderColor(Colors()), Colors().Border);
    EXPECT_EQ(card->ResolveBackground(Colors()), Colors().Surface);
    card->SetBorderColor(Gfx::Color(0xFFFF0000));
    card->SetBorderWidth(3);
    card->SetCornerRadius(0);
    Frame();
    // y = 40 is the card's top row, inside the 3-pixel border, while (100, 80) is the centre.
    EXPECT_EQ(Pixel(100, 40), Gfx::Color(0xFFFF0000));
    EXPECT_EQ(Pixel(100, 80), Colors().Surface);
}

TEST_F(CardTest, RaiseOnHoverEasesTheShadowInAndOut) {
    auto card = Add(std::make_shared<Card>(), Gfx::Rect::FromXYWH(40, 40, 120, 80));
    Frame();
    scene->PointerMove({100, 80});
    Frame(0.1f);
    // Without RaiseOnHover the shadow never moves.
    EXPECT_EQ(card->HoverProgress(), 0.0f);

    // The pointer is already over the card and does not move again, so the easing has to start
    // from this switch alone.
    card->SetRaiseOnHover(true);
    Frame(0.05f);
    // One step of the state-change approach: 1 − e^(−4.6 × 0.05 / 0.1).
    EXPECT_NEAR(card->HoverProgress(), 1 - std::exp(-2.3f), 1e-4);
    Settle();
    EXPECT_NEAR(card->HoverProgress(), 1, 1e-4);
    scene->PointerMove({5, 5});
    Settle();
    EXPECT_NEAR(card->HoverProgress(), 0, 1e-4);
}

TEST_F(CardTest, StatesMatchGoldenAt1x) {
    auto resting = Add(std::make_shared<Card>(), Gfx::Rect::FromXYWH(20, 20, 160, 100));
    auto raised = Add(std::make_shared<Card>(), Gfx::Rect::FromXYWH(220, 20, 160, 100));
    raised->SetRaiseOnHover(true);
    auto flat = Add(std::make_shared<Card>(), Gfx::Rect::FromXYWH(20, 160, 160, 100));
    flat->SetElevated(false);
    flat->SetBackground(Gfx::Color(0xFF25303A));
    auto thick = Add(std::make_shared<Card>(), Gfx::Rect::FromXYWH(220, 160, 160, 100));
    thick->SetBorderColor(Colors().Accent);
    thick->SetBorderWidth(2);
    thick->SetCornerRadius(16);
    thick->Children().Add(std::make_shared<Swatch>(0xFF506070));
    Frame();
    scene->PointerMove({300, 70});
    // Settling lets the raised card's shadow reach its end, so the image does not catch it
    // halfway.
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "../toolkit/card-states"));
}

} // namespace
