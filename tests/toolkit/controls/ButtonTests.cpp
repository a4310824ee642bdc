/*
 * Tests push buttons, hyperlinks and drop-down buttons by their input, size, colours and drawn
 * states. Controls are added to the scene's root, a frame lays them out, pointer or key input goes
 * through the scene, and long frames then carry the hover and press colours to their end values.
 * Expected widths come from measuring the label with the default theme's font, so they do not
 * depend on fixed text sizes. The last test compares one picture holding many states at once.
 */
#include "OverlayTestScene.h"

#include "Toolkit/Core/Animation.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/DropDownButton.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/HyperlinkButton.h"

#include <cmath>

using namespace Vantrel;

namespace {

class ButtonTest : public Testing::OverlayScene {
protected:
    // Bounds are set after the button has joined the root; auto-sized buttons replace the size on
    // the next frame.
    std::shared_ptr<Button> MakeButton(std::string text, Gfx::Rect bounds) {
        auto button = AddToRoot(std::make_shared<Button>(std::move(text)));
        button->SetBounds(bounds);
        return button;
    }
    // Measures with the default theme's font; 13 is the size the labels and links are checked
    // against.
    static float TextWidth(const std::string& text, float size = 13) {
        return GlyphFallback::Measure(text, ThemeData::Default()->Typography.Font(size));
    }
};

TEST_F(ButtonTest, ClickNeedsPressAndReleaseOnTheButtonOrEnterOrSpace) {
    auto button = MakeButton("Save", {20, 20, 120, 48});
    button->SetIsFocusable(true);
    int clicks = 0;
    button->Clicked.Add([&] { ++clicks; });
    Frame();

    Click(50, 30);
    EXPECT_EQ(clicks, 1);
    scene->PointerDown({50, 30, 0});
    // Released far outside the button, so the press is dropped without a click.
    scene->PointerUp({300, 200, 0});
    EXPECT_EQ(clicks, 1);
    // The third argument is the pointer button: 0 clicks, 1 does not.
    Click(50, 30, 1);
    EXPECT_EQ(clicks, 1);

    // A focused button is pressed by Enter and by Space, not by other keys nor with a modifier held.
    scene->SetFocus(button);
    scene->KeyDown({Key::Enter, KeyModifiers::None});
    scene->KeyDown({Key::Space, KeyModifiers::None});
    scene->KeyDown({Key::A, KeyModifiers::None});
    scene->KeyDown({Key::Enter, KeyModifiers::Control});
    // One pointer click, Enter and Space make three; the plain A and Control+Enter add nothing.
    EXPECT_EQ(clicks, 3);
    // The button is disabled after it took focus, so this covers keys arriving at a control that
    // was focused while enabled.
    button->SetIsEnabled(false);
    Frame();
    scene->KeyDown({Key::Space, KeyModifiers::None});
    EXPECT_EQ(clicks, 3);
}

TEST_F(ButtonTest, DisabledButtonNeverClicks) {
    auto button = MakeButton("Save", {20, 20, 120, 48});
    button->SetIsEnabled(false);
    int clicks = 0;
    button->Clicked.Add([&] { ++clicks; });
    Frame();
    Click(50, 30);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, AutoSizeAndMeasuredWidthCountGlyphsDifferently) {
    // AutoWidth is what the button gives itself, Measured what it reports. Both start from 20 px
    // of padding; a glyph takes 16 px and its gap 6 px. For the icon alone that is 42 against 36,
    // and a trailing glyph is likewise measured without its gap.
    struct Case {
        const char* Name;
        std::string Text;
        IconGlyph Glyph;
        IconGlyph Trailing;
        float AutoWidth;
        float Measured;
    };
    const float save = TextWidth("Save");
    const Case cases[] = {
        {"text", "Save", IconGlyph::None, IconGlyph::None, 20 + save, 20 + save},
        // An icon button reserves glyph and gap in its auto size, but measures only the glyph.
        {"icon", "", IconGlyph::Plus, IconGlyph::None, 20 + 16 + 6, 20 + 16},
        {"glyph and text", "Save", IconGlyph::Save, IconGlyph::None, 20 + 22 + save, 20 + 22 + save},
        {"trailing", "Save", IconGlyph::None, IconGlyph::ChevronDown, 20 + 22 + save, 20 + save + 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto button = MakeButton(c.Text, Gfx::Rect::FromXYWH(10, 10, 50, 50));
        button->SetGlyph(c.Glyph);
        button->SetTrailingGlyph(c.Trailing);
        button->SetAutoSize(true);
        Frame();
        // Auto size replaces the initial 50 by 50 but leaves the left edge where it was.
        EXPECT_FLOAT_EQ(button->Bounds().Width(), c.AutoWidth);
        EXPECT_FLOAT_EQ(button->Bounds().Height(), 28);
        EXPECT_FLOAT_EQ(button->Bounds().Left, 10);
        EXPECT_FLOAT_EQ(button->MeasuredWidth(), c.Measured);
        // Clears the root so that the next case's button does not share its place with this one.
        root->Children().Clear();
    }
}

TEST_F(ButtonTest, CornerRadiusIsCappedAtHalfTheHeight) {
    auto button = MakeButton("Go", Gfx::Rect::FromXYWH(10, 10, 80, 20));
    button->SetCornerRadius(12);
    Frame();
    // Half of the 20 px height is 10, which is below the requested 12.
    EXPECT_FLOAT_EQ(button->EffectiveCornerRadius(), 10);
    button->SetCornerRadius(std::nullopt);
    // Without an explicit radius the button uses 6, which is under the cap and so stays unchanged.
    EXPECT_FLOAT_EQ(button->EffectiveCornerRadius(), 6);
}

TEST_F(ButtonTest, FillsFollowTheRoleTheStateAndTheThemesStateLayers) {
    const auto colors = scene->Theme().Colors;
    auto primary = MakeButton("A", {10, 10, 90, 38});
    auto secondary = MakeButton("B", {100, 10, 180, 38});
    secondary->SetVariant(ButtonVariant::Secondary);
    auto subtle = MakeButton("C", {200, 10, 280, 38});
    subtle->SetVariant(ButtonVariant::Subtle);
    Frame();
    EXPECT_EQ(primary->FillColor(colors), colors.Accent);
    EXPECT_EQ(secondary->FillColor(colors), colors.Surface);
    // Only the alpha is compared, since a fully transparent fill shows none of its colour.
    EXPECT_EQ(subtle->FillColor(colors).Alpha(), 0);
    EXPECT_EQ(primary->LabelColor(colors), colors.TextOnAccent);
    EXPECT_EQ(secondary->LabelColor(colors), colors.Text);

    // Hover eases in: after one state-change duration it is within 1 % of the target.
    scene->PointerMove({50, 20});
    Frame(0.05f);
    // 1 - exp(-2.3) is about 0.90. The exponent is half of 4.6, at which about 1 % remains, so
    // 0.05 s is half of the state-change duration.
    EXPECT_NEAR(primary->HoverProgress(), 1 - std::exp(-2.3f), 1e-4);
    Frame(1);
    // A whole second is many durations long, which brings the blend close enough to its end for an
    // exact colour match.
    EXPECT_EQ(primary->FillColor(colors), colors.AccentHover);
    scene->PointerDown({50, 20, 0});
    Frame(1);
    EXPECT_EQ(primary->FillColor(colors), colors.AccentPressed);
    scene->PointerUp({50, 20, 0});

    // With state layers the label colour is laid over the idle fill, whatever hover colour was set.
    auto layered = std::make_shared<ThemeData>(scene->Theme());
    // The new theme is a copy of the current one with this switch changed, so the colours read at
    // the start of the test still hold.
    layered->Interaction.UseStateLayers = true;
    scene->SetTheme(layered);
    // A plain red that would stand out in the result if the explicit hover colour were still used.
    secondary->SetHoverBackground(0xFFFF0000);
    scene->PointerMove({150, 20});
    Frame(1);
    Frame(1);
    // The layer is 8 % of the label colour over the idle surface.
    EXPECT_EQ(secondary->FillColor(colors), Animation::Lerp(colors.Surface, colors.Text, 0.08f));
}

TEST_F(ButtonTest, DisabledColoursIgnoreTheExplicitOnes) {
    const auto colors = scene->Theme().Colors;
    auto subtle = MakeButton("C", {200, 10, 280, 38});
    subtle->SetVariant(ButtonVariant::Subtle);
    // Both explicit colours are set before the button is disabled, to show that the disabled state
    // overrides them and does not just lack them.
    subtle->SetBackground(0xFF112233);
    subtle->SetTextColor(0xFF445566);
    subtle->SetIsEnabled(false);
    auto primary = MakeButton("A", {10, 10, 90, 38});
    primary->SetIsEnabled(false);
    Frame();
    EXPECT_EQ(subtle->FillColor(colors).Alpha(), 0);
    EXPECT_EQ(subtle->LabelColor(colors), colors.TextDisabled);
    // A disabled primary button keeps a fill of its own, whereas the subtle one stays transparent.
    EXPECT_EQ(primary->FillColor(colors), colors.AccentDisabled);
}

TEST_F(ButtonTest, HyperlinkSizesToItsTextAndUnderlinesOnHover) {
    auto link = AddToRoot(std::make_shared<HyperlinkButton>("Open the log"));
    // The 10 by 10 size is a placeholder: the link takes its width from the text and its height,
    // 19.5, is 1.5 times the font size of 13.
    link->SetBounds(Gfx::Rect::FromXYWH(20, 100, 10, 10));
    Frame();
    EXPECT_FLOAT_EQ(link->Bounds().Width(), TextWidth("Open the log"));
    EXPECT_FLOAT_EQ(link->Bounds().Height(), 19.5f);
    EXPECT_EQ(link->Cursor(), CursorType::Hand);

    // The underline lies in the rows just under the baseline, below every letter without a descender.
    const auto font = ThemeData::Default()->Typography.Font(13);
    const auto metrics = font.Metrics();
    // Ascent is negative, as it points up from the baseline. With an ascent of -12 and a descent
    // of 4, the baseline lies 4 px below the centre, which puts the text's box in the middle.
    const float baseline = link->Bounds().CenterY() - (metrics.Ascent + metrics.Descent) / 2;
    // Two pixels in from the left lies under the "O", which has no descender that could be taken
    // for the underline.
    const int x = static_cast<int>(link->Bounds().Left) + 2;
    // Reads the surface anew on each call, so it reports the state of the latest frame. Three rows
    // are scanned because the line's exact row depends on rounding.
    auto underlined = [&] {
        for (int y = static_cast<int>(baseline) + 2; y <= static_cast<int>(baseline) + 4; ++y)
            if (surface->PixelAt(x, y) != scene->Theme().Colors.AppBackground) return true;
        return false;
    };
    // The rows must be empty at rest, or the check after the hover would prove nothing.
    EXPECT_FALSE(underlined());
    scene->PointerMove({25, 105});
    Frame(1);
    Frame(1);
    EXPECT_TRUE(underlined());
}

TEST_F(ButtonTest, DropDownWithoutItemsOrWithTheWrongButtonDoesNotOpen) {
    auto dropDown = AddToRoot(std::make_shared<DropDownButton>("Sort"));
    dropDown->SetBounds(Gfx::Rect::FromXYWH(20, 20, 120, 32));
    Frame();
    Click(40, 30);
    Click(40, 30, 1);
    // Neither the ordinary click without items nor the one with button 1 may leave the drop-down
    // open.
    EXPECT_FALSE(dropDown->IsOpen());
    EXPECT_TRUE(scene->Popups().empty());
    scene->PointerMove({40, 30});
    Frame(1);
    // The hover still reaches its end, which shows that the pointer does hit the control and that
    // it stays closed for another reason.
    EXPECT_NEAR(dropDown->HoverProgress(), 1, 1e-3);
}

TEST_F(ButtonTest, StatesMatchGoldenAt1x) {
    auto primary = MakeButton("Primary", Gfx::Rect::FromXYWH(16, 16, 110, 32));
    auto secondary = MakeButton("Secondary", Gfx::Rect::FromXYWH(136, 16, 110, 32));
    secondary->SetVariant(ButtonVariant::Secondary);
    auto subtle = MakeButton("Subtle hover", Gfx::Rect::FromXYWH(256, 16, 128, 32));
    subtle->SetVariant(ButtonVariant::Subtle);
    subtle->SetGlyph(IconGlyph::Search);
    auto disabled = MakeButton("Disabled", Gfx::Rect::FromXYWH(16, 64, 110, 32));
    disabled->SetIsEnabled(false);
    auto disabledSecondary = MakeButton("Off", Gfx::Rect::FromXYWH(136, 64, 110, 32));
    disabledSecondary->SetVariant(ButtonVariant::Secondary);
    disabledSecondary->SetIsEnabled(false);
    auto icon = MakeButton("", Gfx::Rect::FromXYWH(256, 64, 32, 32));
    icon->SetGlyph(IconGlyph::Settings);
    icon->SetVariant(ButtonVariant::Secondary);
    // The 10 by 10 size is replaced by the auto size, so only the position matters here.
    auto menu = MakeButton("Options", Gfx::Rect::FromXYWH(16, 112, 10, 10));
    menu->SetAutoSize(true);
    menu->SetVariant(ButtonVariant::Secondary);
    menu->SetTrailingGlyph(IconGlyph::ChevronDown);
    auto start = MakeButton("Start aligned", Gfx::Rect::FromXYWH(136, 112, 150, 32));
    start->SetContentAlignment(Alignment::Start);
    start->SetGlyph(IconGlyph::Play);
    auto restingLink = AddToRoot(std::make_shared<HyperlinkButton>("Resting link"));
    restingLink->SetBounds(Gfx::Rect::FromXYWH(136, 160, 10, 24));

    auto dropDown = AddToRoot(std::make_shared<DropDownButton>("Sort by date"));
    dropDown->SetBounds(Gfx::Rect::FromXYWH(16, 208, 140, 32));
    auto openDropDown = AddToRoot(std::make_shared<DropDownButton>("Open"));
    openDropDown->SetBounds(Gfx::Rect::FromXYWH(166, 208, 100, 32));
    // Opened through the property, because a click on a drop-down without items does not open it.
    openDropDown->SetIsOpen(true);
    auto offDropDown = AddToRoot(std::make_shared<DropDownButton>("Off"));
    offDropDown->SetBounds(Gfx::Rect::FromXYWH(276, 208, 100, 32));
    offDropDown->SetIsEnabled(false);

    Frame();
    // This point lies on the subtle button, which spans 256 to 384 across and 16 to 48 down, so it
    // is the one drawn hovered.
    scene->PointerMove({270, 30});
    Frame(1);
    Frame(1);
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "../toolkit/button-states"));
}

} // namespace
