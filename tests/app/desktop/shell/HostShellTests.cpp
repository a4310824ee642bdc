#include "DesktopFakes.h"

#include "FrameIdle.h"

#include "Toolkit/Controls/AppBar.h"
#include "Desktop/ZiverurApp.h"
#include "Desktop/ZiverurAppComposition.h"
#include "Desktop/ZiverurHostServices.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Gfx/Surface.h"
#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Controls/NavigationView.h"
#include "Toolkit/Controls/PageHost.h"
#include "Toolkit/Controls/Toast.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "TestSupport/GoldenImage.h"
#include "TempDirectory.h"

#include "vt/exception.h"

#include "Desktop/AppBarWiring.h"

#include <gtest/gtest.h>

#include <barrier>
#include <thread>

namespace Vantrel::Desktop {
namespace {

using testing::PlainModule;
using testing::RailModule;

std::vector<std::string> Captions(const NavigationView& rail) {
    std::vector<std::string> captions;
    for (const auto& item : rail.Items())
        captions.push_back(item->Text);
    return captions;
}

TEST(HostShellTest, RailHoldsModulesThenSettingsAtTheBottom) {
    auto settings = std::make_shared<TextBlock>("settings");
    ZiverurHostShell host(
        {PlainModule("home", "Home"), RailModule("acc", "Accounting", {"Ledger", "Invoices"})}, std::nullopt,
        settings, std::nullopt);
    const auto& rail = *host.Rail();
    EXPECT_EQ(Captions(rail), (std::vector<std::string>{"Home", "Accounting", "Settings"}));
    EXPECT_EQ(rail.Items()[2]->Glyph, IconGlyph::Settings);
    EXPECT_EQ(rail.BottomItemCount(), 1);
    EXPECT_EQ(rail.DisplayMode(), NavigationDisplayMode::Compact);
    EXPECT_EQ(host.AppBar()->InstallName(), "Carrowen");
    EXPECT_EQ(host.Mounted()->Key(), "home");
    EXPECT_EQ(host.Content(), host.Modules()[0]->Shell());

    // A module's own rail is held open beside the host's, without its mode toggle.
    auto shell = std::dynamic_pointer_cast<ModuleShell>(host.Modules()[1]->Shell());
    EXPECT_TRUE(shell->RailExpanded());
    EXPECT_EQ(shell->Nav()->DisplayMode(), NavigationDisplayMode::Expanded);
    EXPECT_FALSE(shell->Nav()->ShowModeToggle());

    // The grid follows the rail: its column is the rail's preferred width.
    host.SetBounds(Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    host.Layout();
    EXPECT_FLOAT_EQ(host.Rail()->Bounds().Width(), rail.PreferredWidth());
    EXPECT_FLOAT_EQ(host.Footer()->Bounds().Top, 820 - ZiverurHostShell::FooterHeight);
}

TEST(HostShellTest, FooterFollowsModuleDestinationAndSettings) {
    auto settings = std::make_shared<TextBlock>("settings");
    ZiverurHostShell host(
        {PlainModule("home", "Home"), RailModule("acc", "Accounting", {"Ledger", "Invoices"})}, "home",
        settings, "Ziverur desk");
    EXPECT_EQ(host.AppBarTitle(), "Ziverur desk");
    EXPECT_EQ(host.Footer()->Text(), "Home");

    host.Rail()->SetSelectedIndex(1);
    EXPECT_EQ(host.Mounted()->Key(), "acc");
    EXPECT_EQ(host.Footer()->Text(), "Accounting \u00b7 Ledger");

    // The module's own rail moves the footer.
    auto shell = std::dynamic_pointer_cast<ModuleShell>(host.Mounted()->Shell());
    ASSERT_TRUE(shell->SelectDestination("Invoices"));
    EXPECT_EQ(host.Footer()->Text(), "Accounting \u00b7 Invoices");

    host.Rail()->SetSelectedIndex(2);
    EXPECT_TRUE(host.IsSettingsMounted());
    EXPECT_EQ(host.Content(), settings);
    EXPECT_EQ(host.Footer()->Text(), "Settings");

    EXPECT_TRUE(host.Show("acc"));
    EXPECT_FALSE(host.IsSettingsMounted());
    EXPECT_EQ(host.SelectedIndex(), 1);
    EXPECT_EQ(host.Footer()->Text(), "Accounting \u00b7 Invoices");

    // Mounting what is mounted changes nothing, not even a footer set by hand.
    host.Footer()->SetText("marker");
    host.OnRailSelectionChanged(1);
    EXPECT_EQ(host.Footer()->Text(), "marker");
    // An index beyond the rail does nothing.
    host.OnRailSelectionChanged(9);
    EXPECT_EQ(host.Mounted()->Key(), "acc");
    EXPECT_TRUE(host.Show("settings"));
    EXPECT_FALSE(host.Show("nowhere"));
}

TEST(HostShellTest, NoticeOpensItsRowAndClosesIt) {
    ZiverurHostShell host({PlainModule("home", "Home")});
    host.SetBounds(Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    host.Layout();
    EXPECT_FALSE(host.Notice()->IsOpen());
    EXPECT_FLOAT_EQ(host.Rows()[1].Value, 0);

    host.ShowNotice(
        HostNotice{"The install refused", "Your role does not allow this.\nAsk an administrator."});
    EXPECT_TRUE(host.Notice()->IsOpen());
    EXPECT_EQ(host.Notice()->Title(), "The install refused");
    EXPECT_FLOAT_EQ(host.Rows()[1].Value, host.Notice()->MeasuredHeight(1280));
    EXPECT_GT(host.Rows()[1].Value, 0);
    EXPECT_GT(host.Rail()->Bounds().Top, ZiverurHostShell::AppBarHeight);

    host.ShowNotice(std::nullopt);
    EXPECT_FALSE(host.Notice()->IsOpen());
    EXPECT_EQ(host.Notice()->Title(), "");
    EXPECT_EQ(host.Notice()->Message(), "");
    EXPECT_FLOAT_EQ(host.Rows()[1].Value, 0);
}

class HostAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZiverurAppOptions options;
        options.DataDir = m_temp.Path().string();
        options.Isolated = true;
        m_app = ZiverurAppComposition::BuildAsync(ZiverurApps::Desktop(), options).GetResult();
        Testing::WaitIdleDraining(m_app);
    }
    void TearDown() override {
        if (m_app && !m_app->IsDisposed()) m_app->Dispose();
    }

    vt::testing::TempDirectory m_temp;
    std::shared_ptr<ZiverurApp> m_app;
};

TEST_F(HostAppTest, DesktopRailOpensOnHomeWithSettingsLast) {
    const auto& host = *m_app->Host();
    EXPECT_EQ(Captions(*host.Rail()),
              (std::vector<std::string>{"Home", "Ziverur", "Accounting", "Chat", "Settings"}));
    EXPECT_EQ(host.Rail()->Items()[0]->Glyph, IconGlyph::Cottage);
    EXPECT_EQ(host.Mounted()->Key(), "home");
    EXPECT_EQ(host.Footer()->Text(), "Home \u00b7 Get started");
}

// The composed desktop in each theme: pages and the status bar follow the theme as the chrome does
// (titles never dark on dark), and the footer is a status bar panel with its text inset.
TEST_F(HostAppTest, TheShellMatchesItsImageInBothThemes) {
    for (const bool light : {false, true}) {
        SCOPED_TRACE(light ? "light" : "dark");
        auto scene = m_app->Scene();
        scene->SetTheme(light ? ThemeData::Light() : ThemeData::Dark());
        auto surface = Gfx::Surface::MakeRaster(1280, 820);
        m_app->Resize(1280, 820);
        // Long frames let animations settle; still frames draw the settled state.
        for (float dt : {0.5f, 0.5f, 0.5f, 0.0f, 0.0f})
            scene->Render(surface->GetCanvas(), dt);
        EXPECT_TRUE(
            Gfx::Testing::MatchesGolden(*surface, light ? "app/host-shell-light" : "app/host-shell-dark"));
        const auto& footer = m_app->Host()->Footer()->Bounds();
        EXPECT_GE(m_app->Host()->Footer()->TextStart(), footer.Left + 10);
    }
}

// A module's notice belongs to the module shown as it is told: switching to another module takes its
// toast away rather than leave it over a module it says nothing of. The host's own notices (sign-in,
// theme) stay their time wherever the user goes.
TEST_F(HostAppTest, AModulesToastGoesWhenTheUserSwitchesModules) {
    auto scene = m_app->Scene();
    auto surface = Gfx::Surface::MakeRaster(1280, 820);
    m_app->Resize(1280, 820);
    auto services = m_app->Services()->GetRequiredService<ZiverurHostServices>();
    auto host = m_app->Host();
    ASSERT_TRUE(host->Show("accounting"));
    scene->Render(surface->GetCanvas(), 0.1f);
    services->Notify("Invoice INV-7 was deleted; the list could not be read again.", 2);
    scene->Render(surface->GetCanvas(), 0.1f);
    ASSERT_NE(Toast::Current(*scene), nullptr);
    ASSERT_TRUE(host->Show("home"));
    scene->Render(surface->GetCanvas(), 0.1f);
    EXPECT_EQ(Toast::Current(*scene), nullptr) << "the notice was Accounting's";

    services->NotifyHost("The theme could not be saved: disk full", 3);
    scene->Render(surface->GetCanvas(), 0.1f);
    ASSERT_TRUE(host->Show("accounting"));
    scene->Render(surface->GetCanvas(), 0.1f);
    EXPECT_NE(Toast::Current(*scene), nullptr) << "the host's notice is no module's";
}

TEST_F(HostAppTest, FailuresFromTwoThreadsReachTheTooltipInOrderWithFirstLinesOnly) {
    m_app->SetOfflineReason(std::nullopt);
    std::barrier start(2);
    auto record = [&](std::string key, std::string message) {
        start.arrive_and_wait();
        m_app->RecordLoadFailure(key, std::make_exception_ptr(vt::InvalidOperationException(message)));
    };
    std::thread first(record, "ziverur", "The install is unreachable.\nTried twice.");
    std::thread second(record, "chat", "No model.");
    first.join();
    second.join();
    // The display update waits for the frame.
    m_app->Scene()->Dispatcher()->Drain();

    const auto failures = m_app->LoadFailures();
    ASSERT_EQ(failures.size(), 2u);
    std::string expected;
    for (const auto& [key, failure] : failures) {
        if (!expected.empty()) expected += "\r\n";
        expected +=
            key + (key == "chat" ? " did not load: No model." : " did not load: The install is unreachable.");
    }
    EXPECT_EQ(m_app->Host()->Footer()->Tooltip(), expected);
}

TEST(AppBarWiringTest, EnvironmentKinds) {
    const std::vector<std::pair<std::string, EnvironmentKind>> cases = {
        {"prod", EnvironmentKind::Production},    {"  PRODUCTION ", EnvironmentKind::Production},
        {"dev", EnvironmentKind::Development},    {"dev2", EnvironmentKind::Development},
        {" Dev7 ", EnvironmentKind::Development}, {"stg2", EnvironmentKind::Staging},
        {"", EnvironmentKind::Staging},           {"production2", EnvironmentKind::Staging}};
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(AppBarWiring::KindOf(name), kind) << "'" << name << "'";
}

TEST(HostShellTest, ConfirmationWithACancelledTokenShowsTheDialogAndIsFalse) {
    auto host = ZiverurHostShell::Create({PlainModule("home", "Home")});
    auto scene = std::make_shared<UiScene>();
    scene->SetRoot(host);
    ZiverurHostServices services;
    services.Attach(host->Footer(), scene);
    services.Notify("Saved.", 1);
    EXPECT_EQ(services.LastNotice(), "Saved.");

    vt::CancellationTokenSource cancelled;
    cancelled.Cancel();
    auto confirm = services.ConfirmAsync("Delete", "Delete the row?", "Delete", cancelled.Token());
    EXPECT_EQ(scene->Dialogs().size(), 1u);
    EXPECT_FALSE(confirm.GetResult());
}

} // namespace
} // namespace Vantrel::Desktop
