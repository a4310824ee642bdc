// The install road end to end: the real start-up, start screen flow, sign-in session, composition, relay
// and tile cache against a whole install on 127.0.0.1.

#include "TestSupport/InstallRoad.h"

#include "Desktop/HostServiceNames.h"
#include "Desktop/InstallConnectionStore.h"
#include "Desktop/InstallTileCache.h"
#include "Desktop/ProfileHostSettings.h"
#include "Desktop/StartScreen.h"
#include "Desktop/ZiverurApp.h"
#include "Desktop/ZiverurAppComposition.h"
#include "Desktop/ZiverurHostServices.h"
#include "Desktop/ZiverurHostShell.h"
#include "Toolkit/Controls/AppBar.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/TextBlock.h"
#include "Ziverur/Application/IShippingLineQueries.h"
#include "Ziverur/Application/ZiverurServiceNames.h"

#include "entry/VariablesScope.h"
#include "TempDirectory.h"

#include "vt/io.h"

#include <gtest/gtest.h>

namespace Vantrel::Desktop {
namespace {

using install_road::IsAt;
using install_road::Pump;

class InstallRoadTest : public ::testing::Test {
protected:
    vt::testing::TempDirectory m_temp;
    testing::VariablesScope m_variables;
    vt::testing::LoopbackInstall m_install;
    install_road::FollowingBrowser m_browser;
    std::unique_ptr<Gfx::Surface> m_surface = Gfx::Surface::MakeRaster(1280, 820);
    std::vector<std::shared_ptr<ZiverurStartup>> m_startups;

    InstallRoadTest() {
        install_road::PointAt(*m_variables.Variables(), m_install, (m_temp / "home").string());
    }
    ~InstallRoadTest() override {
        for (auto& startup : m_startups)
            if (startup->App() && !startup->App()->IsDisposed()) startup->App()->Dispose();
    }

    // An isolated profile that still reaches installs, so the saved installs and the token cache live
    // in it too.
    ZiverurAppOptions Options() const {
        return ZiverurAppOptions{
            .DataDir = (m_temp / "profile").string(), .AllowRemote = true, .Isolated = true};
    }

    std::shared_ptr<ZiverurStartup> Start() {
        auto startup = install_road::Begin(Options(), m_browser);
        m_startups.push_back(startup);
        install_road::Frame(startup, *m_surface);
        return startup;
    }

    // From a start screen without a saved install to the composed app, as a user goes.
    std::shared_ptr<ZiverurApp> SignInThroughTheStartScreen(const std::shared_ptr<ZiverurStartup>& startup) {
        auto flow = startup->Start();
        Pump(
            startup, [&] { return IsAt(startup, InstallStep::ChooseInstall); }, "the address entry");
        EXPECT_EQ(startup->Scene()->Root(), startup->StartScreen());
        (void)flow->ConnectAsync(m_install.Host());
        Pump(
            startup, [&] { return IsAt(startup, InstallStep::SignInRequired); }, "the install's sign-in");
        EXPECT_EQ(flow->Connection()->Name, "Stand-in Trucking");
        (void)flow->SignInAsync();
        Pump(
            startup, [&] { return IsAt(startup, InstallStep::ChooseEnvironment); }, "the environment choice");
        const auto offered = flow->Environments();
        EXPECT_EQ(std::vector<std::string>(offered.begin(), offered.end()),
                  (std::vector<std::string>{"dev", "stg2"}));
        (void)flow->ChooseEnvironmentAsync("dev");
        Pump(
            startup, [&] { return startup->App() != nullptr; }, "the composed app");
        install_road::Frame(startup, *m_surface);
        return startup->App();
    }
};

TEST_F(InstallRoadTest, AGrantWithdrawnWhileTheAppRunsIsSaidInTheApp) {
    auto startup = Start();
    auto app = SignInThroughTheStartScreen(startup);
    Pump(
        startup, [&] { return app->Pending()->WhenIdleAsync().IsCompleted(); }, "the module's loads");
    m_install.Revoked = true;
    auto session = app->Services()->GetRequiredService<Identity::MsalSignInSession>();
    // A token for scopes not held yet needs the refresh token, which the install now refuses.
    EXPECT_FALSE(session->TryCachedTokenAsync({"api://standin/Other"}).GetResult());
    EXPECT_EQ(session->Message(), std::optional<std::string>("Your sign-in was withdrawn; sign in again."));
    auto services = app->Services()->GetRequiredService<ZiverurHostServices>();
    Pump(
        startup,
        [&] { return services->LastNotice() == std::optional<std::string>("Your sign-in was withdrawn; sign in again."); },
        "the withdrawal's notice");
    EXPECT_EQ(m_browser.Opened, 1) << "a probe for a token opened the browser";
}

// A renewal answered for another person signs the session out by itself: the bar stops naming the user,
// the notice and a call made then say the refusal's own sentence.
TEST_F(InstallRoadTest, ARenewalForAnotherPersonSignsOutAndTheAppSaysWhy) {
    auto startup = Start();
    auto app = SignInThroughTheStartScreen(startup);
    Pump(
        startup, [&] { return app->Pending()->WhenIdleAsync().IsCompleted(); }, "the module's loads");
    auto bar = app->Host()->AppBar();
    EXPECT_EQ(bar->UserName(), "Ada Lovelace");
    m_install.Subject = "sub-2";
    auto session = app->Services()->GetRequiredService<Identity::MsalSignInSession>();
    const std::string changed(Identity::MsalSignInSession::AccountChangedMessage);
    // A token for scopes not held yet needs the refresh token, whose answer now names someone else.
    EXPECT_FALSE(session->TryCachedTokenAsync({"api://standin/Other"}).GetResult());
    EXPECT_EQ(session->State(), Identity::SignInState::SignedOut);
    auto services = app->Services()->GetRequiredService<ZiverurHostServices>();
    Pump(
        startup, [&] { return services->LastNotice() == std::optional<std::string>(changed); },
        "the sign-out's notice");
    EXPECT_EQ(bar->UserName(), "Signed out");
    EXPECT_EQ(bar->UserEmail(), "");
    auto lines = app->Services()->GetRequiredService<Ziverur::Application::IShippingLineQueries>();
    try {
        (void)lines->ListAsync().GetResult();
        ADD_FAILURE() << "the call was sent";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(changed), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find("You are signed out, so the call was not sent"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(m_browser.Opened, 1) << "a browser opened by itself";
}

TEST_F(InstallRoadTest, SignInConnectRelayTilesSignOutAndRestart) {
    auto startup = Start();
    auto app = SignInThroughTheStartScreen(startup);
    // The module's first loads have finished, so the calls below are the last the install saw.
    Pump(
        startup, [&] { return app->Pending()->WhenIdleAsync().IsCompleted(); }, "the module's loads");
    EXPECT_EQ(startup->Scene()->Root(), app->Host());
    EXPECT_EQ(m_install.Authorizations(), 1);
    EXPECT_EQ(m_browser.Opened, 1);

    // The environment is the profile's for good; the app bar names the install and the environment.
    EXPECT_EQ(ProfileHostSettings::For(Options())->Get("host.environment"), "dev");
    auto bar = app->Host()->AppBar();
    EXPECT_EQ(bar->InstallName(), "Stand-in Trucking");
    EXPECT_EQ(bar->UserName(), "Ada Lovelace");
    EXPECT_EQ(bar->UserEmail(), "ada@standin.example");
    ASSERT_TRUE(bar->Environment());
    EXPECT_EQ(bar->Environment()->Name, "dev");
    EXPECT_EQ(bar->Environment()->Kind, EnvironmentKind::Development);
    EXPECT_TRUE(bar->EnvironmentPicker()->IsVisible());
    EXPECT_EQ(app->ConnectedEnvironment(), "dev");
    EXPECT_EQ(app->Install(), m_install.Host());
    EXPECT_FALSE(app->OfflineReason());

    // A ziverur port call reaches the install with the user's token and the chosen environment (once
    // the module's own first reads are done, so that it is the last call).
    Pump(
        startup, [&] { return app->Pending()->WhenIdleAsync().IsCompleted(); }, "the module's first reads");
    auto lines = app->Services()->GetRequiredService<Ziverur::Application::IShippingLineQueries>();
    EXPECT_TRUE(lines->ListAsync().GetResult().empty());
    auto calls = m_install.Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().Module, "ziverur");
    EXPECT_EQ(calls.back().Port, "IShippingLineQueries");
    EXPECT_EQ(calls.back().Method, "ListAsync");
    EXPECT_EQ(calls.back().Environment, "dev");
    EXPECT_EQ(calls.back().Authorization, "Bearer " + m_install.IssuedTokens().back());

    // An aerial tile comes from the install's tile store, not from the public imagery service.
    const auto png = Gfx::Surface::MakeRaster(8, 8)->EncodePng();
    const std::string tile(png.begin(), png.end());
    auto tiles = app->Services()->GetRequiredService<ZiverurMapTiles>();
    EXPECT_EQ(tiles->Aerials->Id(), "usgs-aerials-2");
    m_install.PutTile("usgs-aerials-2/14/2825/6555", tile);
    auto bytes = tiles->Aerials->FetchAsync(Maps::TileCoord{14, 2825, 6555}).GetResult();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), tile);
    EXPECT_EQ(m_install.Calls().back().Port, "ITileStore");
    EXPECT_EQ(tiles->CacheDirectory, vt::Path::Combine(Options().DataDir, "tiles"));

    // The theme choice is kept in the profile.
    const bool wasLight = bar->IsLight();
    bar->ToggleTheme();
    EXPECT_EQ(ProfileHostSettings::For(Options())->Get("host.theme"), wasLight ? "dark" : "light");

    // A restart opens the saved install straight away: a silent sign-in from the token cache, the stored
    // environment, no browser.
    auto again = Start();
    Pump(
        again, [&] { return again->App() != nullptr; }, "the app after a restart");
    EXPECT_EQ(m_browser.Opened, 1);
    EXPECT_EQ(m_install.Authorizations(), 1);
    EXPECT_EQ(again->App()->Host()->AppBar()->IsLight(), !wasLight);
    EXPECT_EQ(again->App()->Host()->AppBar()->InstallName(), "Stand-in Trucking");

    // Signing out brings the start screen back on the same install's sign-in...
    again->App()->Host()->AppBar()->RaiseSignOut();
    Pump(
        again, [&] { return again->App() == nullptr; }, "the start screen after signing out");
    EXPECT_EQ(again->Scene()->Root(), again->StartScreen());
    EXPECT_TRUE(IsAt(again, InstallStep::SignInRequired));
    EXPECT_EQ(again->Start()->Connection()->Host, m_install.Host());
    install_road::Frame(again, *m_surface);

    // ...and the account is forgotten: the next start asks for that install's sign-in.
    auto third = Start();
    Pump(
        third, [&] { return IsAt(third, InstallStep::SignInRequired); }, "the saved install's sign-in");
    EXPECT_EQ(third->Start()->Connection()->Name, "Stand-in Trucking");
}

TEST_F(InstallRoadTest, AProfileOpenedOnItsOwnNamesTheCompanyAndTheUserOfItsTokenCache) {
    auto startup = Start();
    auto first = SignInThroughTheStartScreen(startup);
    Pump(
        startup, [&] { return first->Pending()->WhenIdleAsync().IsCompleted(); }, "the module's loads");
    first->Dispose();

    // The same profile opened without remote reach: the gate goes straight to the app, whose sign-in
    // comes from the profile's token cache, with no start screen and no browser.
    auto opened = [&](const std::string& dataDir) {
        auto direct = install_road::Begin(ZiverurAppOptions{.DataDir = dataDir, .Isolated = true}, m_browser);
        m_startups.push_back(direct);
        EXPECT_TRUE(direct->App()) << "the gate went to the start screen";
        if (!direct->App()) return direct;
        Pump(
            direct, [&] { return direct->App()->Pending()->WhenIdleAsync().IsCompleted(); },
            "the sign-in and the loads");
        direct->Scene()->Dispatcher()->Drain();
        install_road::Frame(direct, *m_surface);
        return direct;
    };
    auto again = opened(Options().DataDir);
    ASSERT_TRUE(again->App());
    auto bar = again->App()->Host()->AppBar();
    EXPECT_EQ(bar->InstallName(), "Stand-in Trucking");
    EXPECT_EQ(bar->UserName(), "Ada Lovelace");
    EXPECT_EQ(bar->UserEmail(), "ada@standin.example");
    ASSERT_TRUE(bar->Environment());
    EXPECT_EQ(bar->Environment()->Name, "dev");
    EXPECT_TRUE(bar->EnvironmentPicker()->IsVisible());
    EXPECT_EQ(m_browser.Opened, 1);
    EXPECT_EQ(m_install.Authorizations(), 1);

    // A profile with the same saved install but no account of its own names nobody: the user of
    // another profile's cache is not borrowed.
    const std::string other = (m_temp / "other").string();
    vt::Directory::CreateDirectory(other);
    for (const char* file : {"install.json", "host-settings.json"})
        vt::File::Copy(vt::Path::Combine(Options().DataDir, file), vt::Path::Combine(other, file));
    auto stranger = opened(other);
    ASSERT_TRUE(stranger->App());
    auto otherBar = stranger->App()->Host()->AppBar();
    EXPECT_EQ(otherBar->InstallName(), "Stand-in Trucking");
    EXPECT_EQ(otherBar->UserName(), "");
    EXPECT_EQ(otherBar->UserEmail(), "");
    EXPECT_EQ(m_browser.Opened, 1);
}

TEST_F(InstallRoadTest, ALocalDataApiIsReachedWithTheProfilesSignIn) {
    // A profile of its own without remote access: the gate goes straight to the app.
    const ZiverurAppOptions options{.DataDir = (m_temp / "local").string(), .Isolated = true};
    vt::Directory::CreateDirectory(options.DataDir);
    vt::File::WriteAllText(vt::Path::Combine(options.DataDir, "host-settings.json"),
                           "{\"host.dataApiUrl\": \"" + m_install.BaseAddress() +
                               "data\", \"host.environment\": \"stg2\"}");
    vt::File::WriteAllText(vt::Path::Combine(options.DataDir, "signin.json"),
                           "{\"ClientId\": \"" + m_install.ClientId + "\", \"TenantId\": \"" +
                               m_install.Tenant + "\", \"Instance\": \"" + m_install.SignInInstance() +
                               "\", \"Scopes\": [\"api://standin/Data.ReadWrite\"], \"RedirectUri\": "
                               "\"http://localhost\"}");
    // The user signed in to the data API before (its token cache is in the home folder).
    auto configuration = SignInProfile::Read(options.DataDir);
    auto earlier = std::make_shared<Identity::MsalSignInSession>(
        Identity::SignInOptions::FromConfiguration(configuration),
        Identity::SignInPlatform{.OpenBrowser = m_browser.Launcher()});
    earlier->InitializeAsync().GetResult();
    earlier->SignInAsync().GetResult();
    ASSERT_EQ(earlier->State(), Identity::SignInState::SignedIn) << earlier->Message().value_or("");

    auto startup = install_road::Begin(options, m_browser);
    m_startups.push_back(startup);
    auto app = startup->App();
    ASSERT_TRUE(app) << "the gate went to the start screen";
    EXPECT_EQ(app->ConnectedEnvironment(), "stg2");
    Pump(
        startup, [&] { return app->Pending()->WhenIdleAsync().IsCompleted(); }, "the sign-in and the loads");
    // The stand-in keeps no accounting book, so only the accounting module may fail to read it.
    for (const auto& failure : app->LoadFailures()) {
        if (failure.first == "accounting") continue;
        try {
            std::rethrow_exception(failure.second);
        } catch (const std::exception& e) {
            ADD_FAILURE() << failure.first << ": " << e.what();
        }
    }

    auto lines = app->Services()->GetRequiredService<Ziverur::Application::IShippingLineQueries>();
    EXPECT_TRUE(lines->ListAsync().GetResult().empty());
    auto call = m_install.Calls().back();
    EXPECT_EQ(call.Environment, "stg2");
    EXPECT_EQ(call.Authorization.rfind("Bearer ", 0), 0u);
    EXPECT_EQ(m_browser.Opened, 1); // only the earlier sign-in
}

TEST_F(InstallRoadTest, AnInstallOfAnotherRelayVersionIsExplainedInTheNotice) {
    m_install.RelayVersion = "9.9.9";
    auto startup = Start();
    auto app = SignInThroughTheStartScreen(startup);

    // The ziverur module's load reads from the install, which knows none of this version's operations.
    Pump(
        startup, [&] { return app->Host()->Notice()->IsOpen(); }, "the environment notice");

    auto notice = app->Host()->Notice();
    EXPECT_EQ(notice->Title(), "This app and the install don't match");
    EXPECT_EQ(notice->Message(),
              m_install.Host() + " runs a different version than this app, so some screens can't load. The "
                                 "install needs updating.");
    // The footer names both versions.
    const auto tooltip = app->Host()->Footer()->Tooltip().value_or("");
    EXPECT_NE(tooltip.find(" did not load: contract_mismatch: This app ("), std::string::npos) << tooltip;
    EXPECT_NE(tooltip.find("and the install (9.9.9) don't agree on "), std::string::npos) << tooltip;
}

TEST_F(InstallRoadTest, WithoutABrowserTheStartScreenOffersTheAddressAndACancel) {
    const auto options = Options();
    auto startup =
        ZiverurStartup::BeginAsync(
            ZiverurApps::Desktop(), options, false, {}, {}, {},
            [options](const InstallConnection& connection) -> std::shared_ptr<IInstallSession> {
                return std::make_shared<MsalInstallSession>(std::make_shared<Identity::MsalSignInSession>(
                    InstallSignIn::Options(connection, options),
                    Identity::SignInPlatform{.OpenBrowser = [](const std::string&) {
                        throw vt::Win32Exception(2); // no xdg-open
                    }}));
            },
            []() -> std::shared_ptr<IInstallSession> { return nullptr; })
            .GetResult();
    m_startups.push_back(startup);
    auto flow = startup->Start();
    Pump(
        startup, [&] { return IsAt(startup, InstallStep::ChooseInstall); }, "the address entry");
    (void)flow->ConnectAsync(m_install.Host());
    Pump(
        startup, [&] { return IsAt(startup, InstallStep::SignInRequired); }, "the install's sign-in");
    (void)flow->SignInAsync();
    Pump(
        startup, [&] { return flow->SignInAddress().has_value(); }, "the address to copy");
    Pump(
        startup, [&] { return flow->Message() == std::string(InstallStart::BrowserDidNotOpen); },
        "the sentence");

    // The screen: the install's name, the sentence, the address in a box, and Cancel.
    auto screen = std::static_pointer_cast<StartScreen>(startup->StartScreen());
    std::vector<std::string> texts;
    std::shared_ptr<Button> cancel;
    for (const auto& child : screen->Column()->Children()) {
        if (auto box = std::dynamic_pointer_cast<TextBox>(child)) texts.push_back("box: " + box->Text());
        if (auto block = std::dynamic_pointer_cast<TextBlock>(child)) texts.push_back(block->Text());
        if (auto button = std::dynamic_pointer_cast<Button>(child)) {
            texts.push_back("button: " + button->Text());
            cancel = button;
        }
    }
    ASSERT_EQ(texts.size(), 3u) << ::testing::PrintToString(texts);
    EXPECT_EQ(texts[0], InstallStart::BrowserDidNotOpen);
    EXPECT_EQ(texts[1].rfind(
                  "box: " + m_install.SignInInstance() + m_install.Tenant + "/oauth2/v2.0/authorize?", 0),
              0u)
        << texts[1];
    EXPECT_EQ(texts[2], "button: Cancel");

    // Cancel gives the sign-in up; the screen offers it again, without a failure.
    cancel->Clicked.Raise();
    Pump(
        startup, [&] { return IsAt(startup, InstallStep::SignInRequired); }, "the sign-in after cancelling");
    EXPECT_FALSE(flow->Message());
    EXPECT_FALSE(flow->IsWaitingForBrowser());
}

} // namespace
} // namespace Vantrel::Desktop
