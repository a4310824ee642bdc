/*
 * Drives an application bar inside a real scene: layout at different widths, environment picking,
 * theme switching and the account flyout. The fixture puts one bar with an install name and a user
 * into the scene, and each test then sets widths, environments or clicks and reads back bounds,
 * theme colours, events or pixels. The scene's theme is shared state: the bar writes its tint or
 * light set there, and elements read it on the next frame. Bounds are therefore read after a
 * frame, while scene colours can be checked straight after a change once a frame has reached the
 * bar.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Core/Animation.h"
#include "Toolkit/Controls/AppBar.h"

#include <gtest/gtest.h>

#include <vector>

namespace Vantrel::Testing {
namespace {

class AppBarTest : public PanelsScene {
protected:
    void SetUp() override {
        // The base set-up comes first, because adding the bar needs the scene and root that the
        // base fixture provides.
        PanelsScene::SetUp();
        bar = std::make_shared<AppBar>();
        bar->SetInstallName("Harbour Freight");
        bar->SetUserName("Ada Lovelace");
        bar->SetUserEmail("ada@harbour.example");
        Add(bar, Gfx::Rect::FromXYWH(0, 0, Width, 40));
    }
    // Setting the bounds alone leaves the children where they were, so a frame follows to lay the
    // parts out for the new width before a test reads them.
    void Resize(float width) {
        bar->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, 40));
        Frame();
    }
    // The bar is given a pointer to the fixture's own list, so the list lives as long as the test
    // does. A current name of nullopt leaves the choice to the bar, which takes the first entry.
    void ShowAll(const std::optional<std::string>& current) { bar->ShowEnvironments(&environments, current); }

    // The order matters: tests address entries by picker index, with 0 as prod, the default
    // choice, and 2 as dev.
    std::vector<AppEnvironment> environments{{"prod", EnvironmentKind::Production},
                                             {"staging", EnvironmentKind::Staging},
                                             {"dev", EnvironmentKind::Development}};
    std::shared_ptr<AppBar> bar;
};

TEST_F(AppBarTest, WideBarShowsEverythingAndCapsThePicker) {
    ShowAll("staging");
    // Surface and root grow before the bar does, so that the frame run by Resize already has the
    // full 700 to lay out and draw in.
    surface = Gfx::Surface::MakeRaster(700, 100);
    root->SetBounds(Gfx::Rect::FromXYWH(0, 0, 700, 100));
    Resize(700);
    EXPECT_FALSE(bar->Account()->Compact());
    EXPECT_TRUE(bar->ThemeButton()->IsVisible());
    EXPECT_TRUE(bar->InstallLabel()->IsVisible());
    EXPECT_TRUE(bar->EnvironmentBadge()->IsVisible());
    EXPECT_EQ(bar->EnvironmentPicker()->Bounds().Width(), 96);
    // The left group is chained from the left edge: the label starts at 16, and picker and badge
    // each follow 8 after the part before. The right group is chained backwards from the right
    // edge: the account ends at 692, and the theme button ends 8 before the account begins.
    EXPECT_EQ(bar->InstallLabel()->Bounds().Left, 16);
    EXPECT_EQ(bar->EnvironmentPicker()->Bounds().Left, bar->InstallLabel()->Bounds().Right + 8);
    EXPECT_EQ(bar->EnvironmentBadge()->Bounds().Left, bar->EnvironmentPicker()->Bounds().Right + 8);
    EXPECT_EQ(bar->Account()->Bounds().Right, 700 - 8);
    EXPECT_EQ(bar->ThemeButton()->Bounds().Right, bar->Account()->Bounds().Left - 8);
    EXPECT_EQ(bar->ThemeButton()->Bounds().Height(), 32);
}

TEST_F(AppBarTest, NarrowingDropsPartsInAFixedOrder) {
    // A non-production environment is needed here: for production the badge is hidden at any
    // width, and badgeGone would be 700 from the first step.
    ShowAll("dev");
    // The widest width at which each part is gone.
    float badgeGone = 0, labelGone = 0, compact = 0, themeGone = 0;
    // Going down in steps of 1, the first width that lacks a part is also the widest one. Zero
    // doubles as "not seen yet", so each variable is written once and keeps that width.
    for (float width = 700; width >= 120; width -= 1) {
        Resize(width);
        if (!badgeGone && !bar->EnvironmentBadge()->IsVisible()) badgeGone = width;
        if (!labelGone && !bar->InstallLabel()->IsVisible()) labelGone = width;
        if (!compact && bar->Account()->Compact()) compact = width;
        if (!themeGone && !bar->ThemeButton()->IsVisible()) themeGone = width;
        EXPECT_LE(bar->EnvironmentPicker()->Bounds().Width(), 96) << width;
    }
    // The chain also proves that each part did go: themeGone is above 0 and the other three are
    // larger still, so none kept its initial zero.
    EXPECT_GT(badgeGone, labelGone);
    EXPECT_GT(labelGone, compact);
    EXPECT_GT(compact, themeGone);
    EXPECT_GT(themeGone, 0);
    // The loop ends at a width of 120, so this is the size of the compact account at the narrowest
    // bar tested.
    EXPECT_EQ(bar->Account()->Bounds().Width(), 56);
}

TEST_F(AppBarTest, EnvironmentsTintTheThemeAndBadge) {
    EXPECT_THROW(bar->ShowEnvironments(nullptr, std::nullopt), vt::ArgumentNullException);
    EXPECT_THROW(AppBar::EnvironmentColor(EnvironmentKind::Staging, nullptr), vt::ArgumentNullException);
    const auto plain = ThemeData::Dark()->Colors;

    // Before a scene has reached the bar there is no window to tint: the first scene that reaches it
    // takes the tint up.
    ShowAll("dev");
    EXPECT_EQ(bar->EnvironmentBadge()->Text(), std::optional<std::string>("Development · test data"));
    EXPECT_TRUE(bar->EnvironmentBadge()->IsVisible());
    // No frame has run since the environments were shown, so the scene still has its plain accent
    // although the badge has changed already.
    EXPECT_EQ(scene->Theme().Colors.Accent, plain.Accent);
    Frame();
    auto colors = scene->Theme().Colors;
    EXPECT_EQ(colors.Accent, plain.StatusMismatch);
    // The dark set's violet is light: the near-black reads on it where white would not.
    EXPECT_EQ(colors.TextOnAccent, Gfx::Color(0xFF1A1C1F));
    EXPECT_EQ(colors.Selection, plain.StatusMismatch.WithAlpha(97));
    // A disabled primary button fades the tint, not the plain accent: toward a disabled control, and
    // further where its disabled text would not read on it.
    const auto faded = Animation::Lerp(plain.StatusMismatch, plain.ControlDisabled, 0.55f);
    // How far the fade goes depends on the contrast reached, so the test accepts any of 21 points
    // between the faded tint and the disabled control, at steps of 0.05. The comparison is exact:
    // the colour has to be one of those points, not merely near one.
    bool onTheWay = false;
    for (int step = 0; step <= 20; ++step)
        onTheWay = onTheWay ||
                   colors.AccentDisabled == Animation::Lerp(faded, plain.ControlDisabled, static_cast<float>(step) / 20);
    EXPECT_TRUE(onTheWay) << colors.AccentDisabled.ToString();
    EXPECT_GE(ColorTokens::ContrastRatio(colors.TextDisabled, colors.AccentDisabled), ColorTokens::DisabledContrast);

    // The bar knows its scene by now, so the new tint is in the scene's theme without another
    // frame. The colours are copied, hence the fresh read.
    bar->ShowEnvironment("staging");
    colors = scene->Theme().Colors;
    EXPECT_EQ(colors.Accent, plain.StatusNew);
    EXPECT_EQ(colors.TextOnAccent, Gfx::Color(0xFF1A1C1F));
    EXPECT_EQ(colors.AccentPressed, Animation::Lerp(plain.StatusNew, 0xFF000000, 0.2f));

    // In every set and tint the text on the accent reads: whichever of the two stands further from it.
    for (const bool light : {false, true})
        for (const auto kind : {EnvironmentKind::Production, EnvironmentKind::Staging, EnvironmentKind::Development}) {
            // ThemeFor is called without a bar, so all six combinations of set and kind are
            // checked without touching the scene's theme.
            const auto tinted = AppBar::ThemeFor(light, kind)->Colors;
            EXPECT_GE(ColorTokens::ContrastRatio(tinted.TextOnAccent, tinted.Accent), 4.5)
                << (light ? "light " : "dark ") << vt::EnumName(kind);
        }

    // Production has no tint: going back to it must restore the plain accent, not leave the last
    // one standing.
    bar->ShowEnvironment("prod");
    colors = scene->Theme().Colors;
    EXPECT_EQ(colors.Accent, plain.Accent);
    EXPECT_FALSE(bar->EnvironmentBadge()->IsVisible());
}

TEST_F(AppBarTest, PickingRaisesChangedButShowingDoesNot) {
    std::vector<AppEnvironment> changed;
    bar->EnvironmentChanged.Add([&](const AppEnvironment& e) { changed.push_back(e); });
    // Without a current name the first environment is taken. Neither this, nor showing the current
    // one again, nor an unknown name may raise the event, and the unknown name leaves the choice
    // as it was.
    ShowAll(std::nullopt);
    EXPECT_EQ(bar->Environment(), environments[0]);
    EXPECT_EQ(bar->EnvironmentPicker()->SelectedIndex(), 0);
    bar->ShowEnvironment("prod");
    bar->ShowEnvironment("nowhere");
    EXPECT_EQ(bar->Environment(), environments[0]);
    EXPECT_TRUE(changed.empty());

    // Setting the picker's index stands in for the user's pick, and is the one step in this test
    // that raises the event.
    bar->EnvironmentPicker()->SetSelectedIndex(2);
    EXPECT_EQ(changed, (std::vector<AppEnvironment>{environments[2]}));
    EXPECT_EQ(bar->Environment(), environments[2]);

    // An empty list is valid, unlike a null one, which throws. It clears the environment and sets
    // the index to -1, again without raising: the count stays at the 1 from the pick.
    std::vector<AppEnvironment> none;
    bar->ShowEnvironments(&none, std::nullopt);
    EXPECT_EQ(bar->Environment(), std::nullopt);
    EXPECT_EQ(bar->EnvironmentPicker()->SelectedIndex(), -1);
    EXPECT_EQ(changed.size(), 1u);
}

TEST_F(AppBarTest, ThemeButtonTogglesLightAndDark) {
    std::vector<bool> raised;
    bar->ThemeChanged.Add([&](bool light) { raised.push_back(light); });
    Resize(400);
    // The bounds are copied once and serve both clicks, as the switch of theme does not move the
    // button.
    const auto theme = bar->ThemeButton()->Bounds();
    Click(theme.CenterX(), theme.CenterY());
    EXPECT_TRUE(bar->IsLight());
    // The bar switches its own scene; the elements take the switch up on its next frame, and the bar
    // draws in the light set.
    EXPECT_TRUE(scene->Theme().IsLight);
    EXPECT_FALSE(bar->Theme().IsLight);
    Frame();
    EXPECT_TRUE(bar->Theme().IsLight);
    // The pixel at 1, 1 lies in the bar's corner, left of the label's start at 16, so it shows the
    // bare background.
    EXPECT_EQ(Pixel(1, 1), ThemeData::Light()->Colors.Surface);
    Click(theme.CenterX(), theme.CenterY());
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));
    EXPECT_FALSE(scene->Theme().IsLight);
}

TEST_F(AppBarTest, AccountMenuOpensBelowTheBarAndItsRowsRaise) {
    bar->SetUserRole("Admin");
    int signOuts = 0, profiles = 0;
    bar->SignOutRequested.Add([&] { ++signOuts; });
    bar->CompanyProfileRequested.Add([&] { ++profiles; });
    Resize(400);
    const auto account = bar->Account()->Bounds();
    Click(account.CenterX(), account.CenterY());
    EXPECT_TRUE(bar->IsMenuOpen());
    // The click opens the menu, but its rows have no place until a frame has laid them out, and
    // the clicks below aim at their bounds.
    Frame();
    auto menu = bar->Menu();
    // Flyout padding 4 above the menu's own top.
    EXPECT_EQ(menu->Bounds().Top - 4, 38);
    // The flyout's outer edge, 4 beyond the menu, lines up with the account's right edge.
    EXPECT_EQ(menu->Bounds().Right + 4, account.Right);
    EXPECT_EQ(menu->NameLabel()->Text(), "Ada Lovelace");
    EXPECT_EQ(menu->EmailLabel()->Text(), "ada@harbour.example");
    EXPECT_TRUE(menu->RoleBadge()->IsVisible());
    const auto signOut = menu->SignOut()->Bounds();
    Click(signOut.CenterX(), signOut.CenterY());
    EXPECT_EQ(signOuts, 1);
    EXPECT_FALSE(bar->IsMenuOpen());

    // The role changes while the menu is closed and must show on the next opening. The menu
    // pointer from the first opening is used again, so the bar has to reopen the same object.
    bar->SetUserRole("");
    Click(account.CenterX(), account.CenterY());
    Frame();
    EXPECT_FALSE(menu->RoleBadge()->IsVisible());
    // Read after the second frame, since the row may lie elsewhere once the role badge is gone.
    const auto profile = menu->CompanyProfile()->Bounds();
    Click(profile.CenterX(), profile.CenterY());
    EXPECT_EQ(profiles, 1);
    EXPECT_FALSE(bar->IsMenuOpen());
}

TEST_F(AppBarTest, GoldenStagingBarAndOpenMenu) {
    bar->SetUserRole("Admin");
    ShowAll("staging");
    // The surface is taller than the bar's 40 so that the open menu fits in the second picture.
    // Settle runs before each comparison so that no picture is taken halfway through a transition.
    surface = Gfx::Surface::MakeRaster(640, 200);
    root->SetBounds(Gfx::Rect::FromXYWH(0, 0, 640, 200));
    root->SetBackground(Colors().AppBackground);
    Resize(640);
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "../toolkit/appbar-staging"));
    const auto account = bar->Account()->Bounds();
    Click(account.CenterX(), account.CenterY());
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "../toolkit/appbar-account-menu"));
}

} // namespace
} // namespace Vantrel::Testing
