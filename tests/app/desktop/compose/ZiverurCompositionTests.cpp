/*
 * Composes the desktop app's services over a temporary, isolated profile with remote access off,
 * and checks the result without opening a window. Each test builds options and a home shell,
 * passes them to BuildServices, and resolves what it needs from the provider. The settings tests
 * also build the settings surface from that provider, so the surface and the services work on one
 * settings store. The provider is disposed last, after the final use of anything resolved from it.
 */
#include "Application/GeometryTilesRelayClient.h"
#include "Desktop/HomeShell.h"
#include "Desktop/OfflineRelay.h"
#include "Desktop/ProfileHostSettings.h"
#include "Desktop/ZiverurAppComposition.h"
#include "Desktop/Settings/SettingsSurface.h"
#include "Ziverur/Application/IPostingLedger.h"
#include "Ziverur/Application/YardSelection.h"
#include "Ziverur/Application/ZiverurServiceNames.h"
#include "Ziverur/Presentation/ZiverurUseCases.h"

#include "TempDirectory.h"
#include "TestSupport/GoldenImage.h"

#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace Vantrel::Desktop;
namespace Application = Vantrel::Ziverur::Application;
namespace Presentation = Vantrel::Ziverur::Presentation;

// The desktop app composed as the executable composes it: the screens get the module's real port
// clients in one bundle.
class ZiverurComposition : public ::testing::Test {
protected:
    // GoogleTest constructs a new fixture for each test, so a setting saved by one test isn't
    // carried into the next. The directory is a member and therefore outlives the providers
    // created in the test bodies.
    vt::testing::TempDirectory m_dir;
};

TEST_F(ZiverurComposition, TheDesktopBundleHoldsTheRealPortClientsOverTheChosenRelay) {
    ZiverurAppOptions options{
        .DataDir = (m_dir / "profile").string(), .AllowRemote = false, .Isolated = true};
    auto home = std::make_shared<HomeShell>((m_dir / "forms").string());
    auto services = ZiverurAppComposition::BuildServices(ZiverurApps::Desktop(), options, home);
    auto provider = services.BuildServiceProvider();

    auto bundle = provider->GetRequiredService<Presentation::ZiverurUseCases>();
    // These are fatal checks because Places is dereferenced further down; a null port ends the
    // test here instead of crashing it.
    ASSERT_TRUE(bundle->Places);
    ASSERT_TRUE(bundle->Orders);
    ASSERT_TRUE(bundle->Map);
    ASSERT_TRUE(bundle->YardCommands);
    ASSERT_TRUE(bundle->StatusLine);
    // The bundle is made once; the board ports appear twice as the same instance.
    EXPECT_EQ(provider->GetRequiredService<Presentation::ZiverurUseCases>(), bundle);
    // Comparing shared pointers compares addresses, so two separate boards with equal contents
    // would fail.
    EXPECT_EQ(bundle->Dispatch, bundle->DispatchBoard);
    EXPECT_EQ(bundle->Appointments, bundle->AppointmentBoard);
    EXPECT_TRUE(provider->GetService<Application::YardSelection>());
    EXPECT_TRUE(provider->GetService<Application::IPostingLedger>());
    EXPECT_TRUE(provider->GetService<Vantrel::Application::IGeometryTiles>());

    // An isolated profile reaches no install: a port call fails on the offline relay, it does not hang.
    EXPECT_THROW(bundle->Places->ListAsync().GetResult(), Vantrel::Application::Relay::RelayException);
    provider->Dispose();
}

TEST_F(ZiverurComposition, TheSettingsSurfaceShowsTheZiverurSettingsAndKeepsThemInTheProfile) {
    ZiverurAppOptions options{
        .DataDir = (m_dir / "profile").string(), .AllowRemote = false, .Isolated = true};
    auto profile = ProfileHostSettings::For(options);
    // Written before BuildServices runs, because the store takes its starting values from the
    // profile handed to it.
    profile->Set("ziverur.postingLedger", "Operations");
    auto home = std::make_shared<HomeShell>((m_dir / "forms").string());
    auto provider = ZiverurAppComposition::BuildServices(ZiverurApps::Desktop(), options, home, profile)
                        .BuildServiceProvider();

    // The posting ledger reads the store the surface edits, seeded from the profile.
    auto ledger = provider->GetRequiredService<Application::IPostingLedger>();
    EXPECT_EQ(ledger->Name(), "Operations");
    // The cast gives null if the composition returns another kind of element, hence the check
    // before the surface is used.
    auto surface = std::dynamic_pointer_cast<Vantrel::Settings::SettingsSurface>(
        ZiverurAppComposition::BuildSettingsSurface(provider));
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->Store(), provider->GetRequiredService<Vantrel::Settings::SettingsStore>());
    // Without this flag a missing category would pass unnoticed, since the expectation inside the
    // loop would never run.
    bool listed = false;
    for (const auto& category : surface->ListedCategories())
        if (category.Name == "Ziverur \u00B7 Billing") {
            listed = true;
            EXPECT_EQ(category.Modules, (std::vector<std::string>{"ziverur"}));
        }
    ASSERT_TRUE(listed);

    surface->Select("Ziverur \u00B7 Billing");
    auto row = surface->Rows()->RowFor("ziverur.postingLedger");
    ASSERT_TRUE(row);
    auto box = std::dynamic_pointer_cast<Vantrel::Settings::CommitTextBox>(row->Editor());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Text(), "Operations");
    box->SetText("Main ledger");
    // The surface is in no scene here, so nothing moves the focus; the test raises the focus loss
    // itself before it looks for the new value.
    box->OnFocusLost();
    // This is the ledger resolved before the edit, so its name must follow the store and not stay
    // fixed at construction.
    EXPECT_EQ(ledger->Name(), "Main ledger");
    // Asks for the profile's settings anew, to check what was saved for these options and not just
    // what the text box holds.
    EXPECT_EQ(ProfileHostSettings::For(options)->Get("ziverur.postingLedger"), "Main ledger");
    // Back at its default, the setting leaves the profile.
    row->ResetButton()->Clicked.Raise();
    // An absent key reads as nullopt, which differs from a key stored with empty text.
    EXPECT_EQ(ProfileHostSettings::For(options)->Get("ziverur.postingLedger"), std::nullopt);
    EXPECT_EQ(ledger->Name(), "");
    provider->Dispose();
}

// The ziverur section as the settings surface draws it.
TEST_F(ZiverurComposition, TheZiverurSettingsSectionMatchesItsImage) {
    ZiverurAppOptions options{
        .DataDir = (m_dir / "profile").string(), .AllowRemote = false, .Isolated = true};
    auto home = std::make_shared<HomeShell>((m_dir / "forms").string());
    auto provider = ZiverurAppComposition::BuildServices(ZiverurApps::Desktop(), options, home).BuildServiceProvider();
    auto surface = std::dynamic_pointer_cast<Vantrel::Settings::SettingsSurface>(
        ZiverurAppComposition::BuildSettingsSurface(provider));
    ASSERT_TRUE(surface);
    surface->Select("Ziverur \u00B7 Billing");
    auto scene = std::make_shared<Vantrel::UiScene>();
    scene->SetTheme(Vantrel::ThemeData::Dark());
    auto root = std::make_shared<Vantrel::Panel>();
    // Root, surface and raster share the size 960 by 360, so the section fills the image exactly.
    root->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 960, 360));
    surface->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 960, 360));
    root->Children().Add(surface);
    scene->SetRoot(root);
    auto raster = Vantrel::Gfx::Surface::MakeRaster(960, 360, 1);
    // The first two frames advance time by 0.5 each, 1.0 in total, to let time-driven changes
    // progress; the last advances by 0 and draws the state reached. Only then is the raster
    // compared.
    for (float dt : {0.5f, 0.5f, 0.0f})
        scene->Render(raster->GetCanvas(), dt);
    EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*raster, "app/settings-ziverur"));
    provider->Dispose();
}

} // namespace
