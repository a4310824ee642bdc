/*
 * Checks where a tooltip's box goes and when the scene shows it. Place is a pure function of text
 * width, pointer and area, so its cases run without a frame. The scene tests then hover a button,
 * pass time through Frame and read pixels or compare a picture.
 */
#include "OverlayTestScene.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/TooltipLayer.h"

using namespace Vantrel;

namespace {

class TooltipTest : public Testing::OverlayScene {};

TEST_F(TooltipTest, BoxStaysInsideTheAreaAndFlipsAboveThePointerNearTheBottom) {
    struct Case {
        const char* Name;
        Gfx::Point Anchor;
        Gfx::Rect Expected;
    };
    const Gfx::Rect area = Gfx::Rect::FromXYWH(0, 0, 400, 300);
    // Text 80 wide makes a 100 × 26 box.
    const Case cases[] = {
        {"free", {50, 50}, Gfx::Rect::FromXYWH(62, 70, 100, 26)},
        {"near the right", {350, 50}, Gfx::Rect::FromXYWH(400 - 4 - 100, 70, 100, 26)},
        {"near the bottom", {50, 260}, Gfx::Rect::FromXYWH(62, 260 - 8 - 26, 100, 26)},
        {"corner", {395, 295}, Gfx::Rect::FromXYWH(296, 261, 100, 26)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TooltipLayer::Place(80, c.Anchor, area), c.Expected);
    }
    // Wider than the area: pinned to its left edge.
    EXPECT_FLOAT_EQ(TooltipLayer::Place(500, {50, 50}, area).Left, 4);
}

TEST_F(TooltipTest, SceneDrawsTheTooltipAfterTheDwellWithAFadeIn) {
    auto button = AddToRoot(std::make_shared<Button>("Hover me"));
    button->SetBounds(Gfx::Rect::FromXYWH(20, 20, 100, 30));
    button->SetTooltip("Saves the route");
    Frame();
    scene->PointerMove({40, 30});
    const auto font = ThemeData::Default()->Typography.Font(12.5f);
    const auto box =
        TooltipLayer::Place(GlyphFallback::Measure("Saves the route", font), {40, 30}, root->Bounds());
    // Three units in from the left is inside the box but before its text. The box starts at y 50,
    // where the button ends, so this pixel shows plain background until the tooltip is drawn.
    const int x = static_cast<int>(box.Left) + 3;
    const int y = static_cast<int>(box.CenterY());
    const auto surfaceHover = ThemeData::Default()->Colors.SurfaceHover;

    // Nothing at 0.5 seconds, partly faded in at 0.65 and fully opaque at 0.75.
    Frame(0.5f);
    EXPECT_EQ(surface->PixelAt(x, y), ThemeData::Default()->Colors.AppBackground);
    Frame(0.15f);
    const auto fading = surface->PixelAt(x, y);
    EXPECT_NE(fading, surfaceHover);
    EXPECT_NE(fading, ThemeData::Default()->Colors.AppBackground);
    Frame(0.1f);
    EXPECT_EQ(surface->PixelAt(x, y), surfaceHover);

    // A press hides it until the pointer moves to another element.
    Click(40, 30);
    // Longer than the dwell and the fade together, with the pointer still on the button.
    Frame(1);
    EXPECT_EQ(surface->PixelAt(x, y), ThemeData::Default()->Colors.AppBackground);
}

TEST_F(TooltipTest, TooltipMatchesGoldenAt1x) {
    auto button = AddToRoot(std::make_shared<Button>("Export"));
    button->SetBounds(Gfx::Rect::FromXYWH(300, 240, 90, 32));
    button->SetTooltip("Export the visible rows to a file");
    Frame();
    // Near the bottom right: the box is pushed left and drawn above the pointer.
    scene->PointerMove({350, 260});
    Frame(1);
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "../toolkit/tooltip-near-corner"));
}

} // namespace
