#include "Toolkit/Controls/Card.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Controls/TooltipLayer.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"
#include "Gfx/Surface.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

using namespace Vantrel;

namespace {

constexpr Gfx::Color Red = 0xFFC02020;
constexpr Gfx::Color Green = 0xFF20A040;
constexpr Gfx::Color Blue = 0xFF2040C0;

// Fills its bounds with the accent of the theme it draws with.
class AccentSwatch : public UiElement {
public:
    explicit AccentSwatch(Gfx::Rect bounds) { SetBounds(bounds); }
    void OnDraw(Gfx::Canvas& canvas) override {
        canvas.DrawRect(Bounds(), Gfx::Paint(Theme().Colors.Accent, false));
    }
};

// A dark set whose accent, background and tooltip surface are one colour, easy to tell apart.
std::shared_ptr<ThemeData> Tinted(Gfx::Color color) {
    auto theme = ThemeData::Dark();
    theme->Colors.Accent = color;
    theme->Colors.AppBackground = color;
    theme->Colors.SurfaceHover = color;
    return theme;
}

// One window: a scene over its own 100 × 100 raster surface.
struct Window {
    std::shared_ptr<UiScene> Scene = std::make_shared<UiScene>();
    std::unique_ptr<Gfx::Surface> Surface = Gfx::Surface::MakeRaster(100, 100);

    void Frame(float dt = 0.016f) { Scene->Render(Surface->GetCanvas(), dt); }
    Gfx::Color At(int x, int y) { return Surface->PixelAt(x, y); }
};

TEST(SceneThemeTest, EachSceneDrawsItsOwnSetAndANewSceneTheDefault) {
    Window own, plain;
    own.Scene->SetTheme(Tinted(Red));
    own.Scene->SetRoot(std::make_shared<AccentSwatch>(Gfx::Rect::FromXYWH(0, 0, 50, 50)));
    plain.Scene->SetRoot(std::make_shared<AccentSwatch>(Gfx::Rect::FromXYWH(0, 0, 50, 50)));
    own.Frame();
    plain.Frame();
    EXPECT_EQ(own.At(10, 10), Red);
    // The scene clears with its own background too.
    EXPECT_EQ(own.At(80, 80), Red);
    EXPECT_EQ(&plain.Scene->Theme(), ThemeData::Default().get());
    EXPECT_EQ(plain.At(10, 10), ThemeData::Default()->Colors.Accent);
    EXPECT_EQ(plain.At(80, 80), ThemeData::Default()->Colors.AppBackground);

    // Switching one scene leaves the other as it was.
    own.Scene->SetTheme(Tinted(Green));
    own.Frame();
    plain.Frame();
    EXPECT_EQ(own.At(10, 10), Green);
    EXPECT_EQ(plain.At(10, 10), ThemeData::Default()->Colors.Accent);
}

TEST(SceneThemeTest, ASwitchReachesTheElementsOnTheNextFrame) {
    Window window;
    auto swatch = std::make_shared<AccentSwatch>(Gfx::Rect::FromXYWH(0, 0, 50, 50));
    window.Scene->SetRoot(swatch);
    window.Frame();
    const auto before = window.At(10, 10);
    EXPECT_NE(before, Blue);

    window.Scene->SetTheme(Tinted(Blue));
    // Until the scene's next frame its elements keep the set they drew with.
    EXPECT_EQ(window.Scene->Theme().Colors.Accent, Blue);
    EXPECT_EQ(swatch->Theme().Colors.Accent, before);
    window.Frame();
    EXPECT_EQ(&swatch->Theme(), &window.Scene->Theme());
    EXPECT_EQ(window.At(10, 10), Blue);

    // An element no scene has reached draws with the default set.
    AccentSwatch loose(Gfx::Rect::FromXYWH(60, 60, 20, 20));
    loose.OnDraw(window.Surface->GetCanvas());
    EXPECT_EQ(window.At(70, 70), ThemeData::Default()->Colors.Accent);
}

TEST(SceneThemeTest, AnElementMovedToAnotherSceneDrawsWithThatScenesTheme) {
    Window red, blue;
    red.Scene->SetTheme(Tinted(Red));
    blue.Scene->SetTheme(Tinted(Blue));
    auto swatch = std::make_shared<AccentSwatch>(Gfx::Rect::FromXYWH(0, 0, 50, 50));
    red.Scene->SetRoot(swatch);
    red.Frame();
    EXPECT_EQ(red.At(10, 10), Red);

    red.Scene->SetRoot(nullptr);
    blue.Scene->SetRoot(swatch);
    blue.Frame();
    EXPECT_EQ(blue.At(10, 10), Blue);
    EXPECT_EQ(swatch->Scene(), blue.Scene);
    EXPECT_EQ(&swatch->Theme(), &blue.Scene->Theme());
}

TEST(SceneThemeTest, TheTooltipDrawsWithTheScenesTheme) {
    Window window;
    auto theme = Tinted(Red);
    theme->Colors.SurfaceHover = Blue;
    window.Scene->SetTheme(theme);
    auto swatch = std::make_shared<AccentSwatch>(Gfx::Rect::FromXYWH(0, 0, 100, 100));
    swatch->SetTooltip("Hi");
    window.Scene->SetRoot(swatch);
    window.Frame();
    window.Scene->PointerMove({10, 10});
    const auto font = theme->Typography.Font(TooltipLayer::FontSize);
    const auto box = TooltipLayer::Place(GlyphFallback::Measure("Hi", font), {10, 10}, swatch->Bounds());
    const int x = static_cast<int>(box.Left) + 3;
    const int y = static_cast<int>(box.CenterY());
    window.Frame(0.5f);
    EXPECT_EQ(window.At(x, y), Red);
    window.Frame(0.5f);
    ASSERT_TRUE(window.Scene->IsTooltipShowing());
    EXPECT_EQ(window.At(x, y), Blue);
}

// A colour picked before any scene reaches the element (a page filled as its data arrives) names a
// token, and so draws in the theme of the scene that shows it, and follows a switch.
TEST(SceneThemeTest, TokenColoursPickedBeforeAScenePassFollowItsTheme) {
    auto root = std::make_shared<Panel>();
    root->SetBounds(Gfx::Rect::FromXYWH(0, 0, 100, 100));
    auto label = std::make_shared<Label>("Open");
    label->SetBounds(Gfx::Rect::FromXYWH(0, 0, 50, 20));
    label->SetColorToken(&ColorTokens::Accent);
    auto card = std::make_shared<Card>();
    card->SetBounds(Gfx::Rect::FromXYWH(0, 50, 50, 40));
    card->SetBorderToken(&ColorTokens::Accent);
    root->Children().Add(label);
    root->Children().Add(card);
    EXPECT_EQ(label->Color(), ThemeData::Default()->Colors.Accent);
    EXPECT_EQ(card->BorderColor(), ThemeData::Default()->Colors.Accent);

    Window window;
    window.Scene->SetTheme(Tinted(Red));
    window.Scene->SetRoot(root);
    window.Frame();
    EXPECT_EQ(label->Color(), Red);
    EXPECT_EQ(card->BorderColor(), Red);
    window.Scene->SetTheme(Tinted(Blue));
    window.Frame();
    EXPECT_EQ(label->Color(), Blue);
    EXPECT_EQ(card->BorderColor(), Blue);

    // A fixed colour ends the token.
    label->SetColor(Green);
    card->SetBorderColor(std::nullopt);
    window.Scene->SetTheme(Tinted(Red));
    window.Frame();
    EXPECT_EQ(label->Color(), Green);
    EXPECT_EQ(card->BorderColor(), std::nullopt);
}

TEST(SceneThemeTest, ANullThemeIsRefusedAndTheSceneKeepsItsSet) {
    Window window;
    window.Scene->SetTheme(Tinted(Green));
    EXPECT_THROW(window.Scene->SetTheme(nullptr), vt::ArgumentNullException);
    window.Frame();
    EXPECT_EQ(window.At(50, 50), Green);
}

} // namespace
