// Start-up on the start screen's road with a real install flow over fake sessions and a fake web: the
// flow's Ready opens the app with the flow's session, its Changed takes the app down again on any step
// that leaves the app, and a failed composition lands in the flow.

#include "entry/VariablesScope.h"

#include "FrameIdle.h"
#include "startflow/StartFlowFakes.h"

#include "Desktop/HostSettingKeys.h"
#include "Desktop/IHostSettingsStore.h"
#include "Desktop/ProfileHostSettings.h"
#include "Desktop/StartScreen.h"
#include "Desktop/ZiverurAppComposition.h"
#include "Desktop/ZiverurHostShell.h"
#include "Desktop/ZiverurStartup.h"
#include "Toolkit/Controls/AppBar.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

namespace startflow_tests {
namespace {

using Vantrel::UiScene;
using Vantrel::Desktop::testing::VariablesScope;

// Joins start-up to a real install flow over the fakes in FlowWorld. The flow has options of its
// own, separate from those the app is composed with.
class StartupWiringTest : public ::testing::Test {
protected:
    VariablesScope m_variables;
    FlowWorld m_world;
    // Apps are composed offline, whatever the launch options, so that no test reaches a network.
    vt::testing::TempDirectory m_appProfile;
    ZiverurAppOptions m_appOptions{
        .DataDir = m_appProfile.Path().string(), .AllowRemote = false, .Isolated = true};
    // One entry for each composition, holding the session it was given. Tests use both its length
    // and its content.
    std::vector<std::shared_ptr<IInstallSession>> m_composedWith;
    bool m_composeFails = false;

    // One saved install with a cached session and a single environment leaves the flow nothing to
    // ask, so it can reach Ready without any input.
    void SetUp() override {
        m_world.Save("a.example.com", "Alpha");
        m_world.SessionOf("a.example.com")->Cached = true;
        m_world.web->Environments("a.example.com", R"([{"name":"prod"}])");
    }

    ZiverurStartup::ComposeFunction Compose() {
        return [this](std::shared_ptr<UiScene> scene,
                      std::shared_ptr<IInstallSession> session) -> std::shared_ptr<ZiverurApp> {
            // Recorded before the failure check, so a refused attempt also leaves its session in
            // the list.
            m_composedWith.push_back(session);
            if (m_composeFails) throw vt::InvalidOperationException("The install refused the environment.");
            return ZiverurAppComposition::BuildAsync(ZiverurApps::Desktop(), m_appOptions, scene).GetResult();
        };
    }

    // Starts on the start screen's road with the fake web, sessions and finder. The callback
    // answers no, so the gate does not send these options straight to the app.
    std::shared_ptr<ZiverurStartup> Begin(bool connect = false,
                                          const ZiverurAppManifest& manifest = ZiverurApps::Desktop()) {
        auto task = ZiverurStartup::BeginAsync(
            manifest, m_world.options, connect, Compose(), [] { return false; }, m_world.http,
            m_world.SessionFor(), m_world.FinderFactory());
        EXPECT_TRUE(task.IsCompleted()) << "the start screen's road never waits";
        return task.GetResult();
    }

    // Runs the frame thread's queue (the scene's current dispatcher, which changes when the app opens or
    // closes) until nothing is left.
    static void RunFrames(const std::shared_ptr<ZiverurStartup>& startup) {
        // A bound on the rounds turns work that keeps queuing more work into a test failure
        // instead of an endless loop.
        for (int round = 0; round < 100; ++round) {
            // Fetched in each round: once a drained step opens or closes the app, the remaining
            // work sits on another dispatcher.
            auto dispatcher = startup->Scene()->Dispatcher();
            // Stops when the scene has no dispatcher or a drain ran nothing.
            if (!dispatcher || dispatcher->Drain() == 0) return;
        }
        ADD_FAILURE() << "the frame queue never emptied";
    }

    static void Settle(const std::shared_ptr<ZiverurApp>& app) { Testing::WaitIdleDraining(app); }
};

// Passes both a composition function and a session factory, then shows that neither was called on
// this road.
TEST_F(StartupWiringTest, AGateOfZeroGoesStraightToTheAppWithoutAFlow) {
    int sessionsMade = 0;
    auto startup =
        ZiverurStartup::BeginAsync(
            ZiverurApps::Desktop(), m_appOptions, false, Compose(), [] { return true; }, m_world.http,
            [&](const InstallConnection&) -> std::shared_ptr<IInstallSession> {
                // Counting is the factory's whole purpose here; the null it returns is never used,
                // as the count must stay 0.
                ++sessionsMade;
                return nullptr;
            })
            .GetResult();
    ASSERT_TRUE(startup->App());
    EXPECT_FALSE(startup->Start());
    EXPECT_FALSE(startup->StartScreen());
    // With no flow to begin, the task is already complete, so a caller can wait on it on either
    // road.
    EXPECT_TRUE(startup->BeginTask().IsCompleted());
    EXPECT_EQ(startup->Scene()->Root(), startup->App()->Host());
    EXPECT_EQ(sessionsMade, 0);
    EXPECT_TRUE(m_composedWith.empty()) << "the direct road composes on its own, before any window";
    Settle(startup->App());
    // The theme chosen in the bar is kept in the profile on this road too.
    auto settings = startup->App()->Services()->GetService<IHostSettingsStore>();
    ASSERT_TRUE(settings);
    // True stands for the light theme. Both values are raised, so the second check also shows that
    // a stored choice is overwritten.
    startup->App()->Host()->AppBar()->ThemeChanged.Raise(true);
    EXPECT_EQ(settings->Get(HostSettingKeys::Theme), std::optional<std::string>("light"));
    startup->App()->Host()->AppBar()->ThemeChanged.Raise(false);
    EXPECT_EQ(settings->Get(HostSettingKeys::Theme), std::optional<std::string>("dark"));
    startup->App()->Dispose();
}

TEST_F(StartupWiringTest, TheWindowOpensOnTheStartScreenOfTheFlow) {
    auto startup = Begin();
    auto screen = std::dynamic_pointer_cast<StartScreen>(startup->StartScreen());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->AppTitle(), "Carrowen");
    ASSERT_TRUE(startup->Start());
    EXPECT_EQ(screen->Start(), startup->Start());
    EXPECT_EQ(startup->Scene()->Root(), screen);
    EXPECT_FALSE(startup->Start()->IsAdminApp());
    EXPECT_TRUE(startup->Start()->HasFinder());
    // The flow begins at once, but its steps wait for the frame thread.
    startup->BeginTask().Wait();
    // The begin task has finished, yet the step is still Busy, because nothing has drained the
    // dispatcher on which the next steps wait.
    EXPECT_EQ(startup->Start()->Step(), InstallStep::Busy);
    EXPECT_FALSE(startup->App());
    EXPECT_TRUE(m_composedWith.empty());

    // The scene, its start screen and the flow go with the start-up.
    std::weak_ptr<UiScene> scene = startup->Scene();
    std::weak_ptr<InstallStart> flow = startup->Start();
    // The test's own strong pointer has to go first, or it would keep the start screen alive after
    // the start-up.
    screen.reset();
    startup.reset();
    EXPECT_TRUE(scene.expired());
    EXPECT_TRUE(flow.expired());
}

TEST_F(StartupWiringTest, TheStartScreenWearsTheProfilesThemeAndItsEnvironmentsAccent) {
    // Written before Begin, because the start screen takes its theme from the profile when it is
    // made.
    ProfileHostSettings::For(m_world.options)->Set(HostSettingKeys::Environment, "dev");
    ProfileHostSettings::For(m_world.options)->Set(HostSettingKeys::Theme, "light");
    auto startup = Begin();
    // The expected theme is computed from the two stored values: "light" gives true and "dev"
    // gives the development environment.
    const auto expected = Vantrel::AppBar::ThemeFor(true, Vantrel::EnvironmentKind::Development);
    EXPECT_EQ(startup->Scene()->Theme().Colors.Accent, expected->Colors.Accent)
        << "the primary buttons are the app's accent before the app opens";
    EXPECT_EQ(startup->Scene()->Theme().Colors.AppBackground, expected->Colors.AppBackground);
    startup->BeginTask().Wait();
}

// The kind of flow follows from the manifest passed in, not from a separate switch.
TEST_F(StartupWiringTest, TheAdministrationManifestMakesAnAdminFlow) {
    auto startup = Begin(true, ZiverurApps::Admin());
    ASSERT_TRUE(startup->Start());
    EXPECT_TRUE(startup->Start()->IsAdminApp());
    EXPECT_EQ(std::dynamic_pointer_cast<StartScreen>(startup->StartScreen())->AppTitle(),
              ZiverurApps::Admin().Title);
}

TEST_F(StartupWiringTest, ReadyOpensTheAppWithTheFlowsSession) {
    auto startup = Begin();
    // Sized before the app exists, so the 900 checked later must have been handed on when the app
    // opened.
    startup->Resize(900, 640);
    startup->BeginTask().Wait();
    // Runs the flow's waiting steps; the last of them raises Ready, which opens the app.
    RunFrames(startup);

    EXPECT_EQ(startup->Start()->Step(), InstallStep::Opening);
    ASSERT_TRUE(startup->App());
    ASSERT_EQ(m_composedWith.size(), 1u);
    // The very session the flow worked with is handed to the composition, not a new one for the
    // same install.
    EXPECT_EQ(m_composedWith[0], m_world.SessionOf("a.example.com"));
    EXPECT_EQ(startup->Scene()->Root(), startup->App()->Host());
    EXPECT_NE(startup->Scene()->Dispatcher(), startup->StartDispatcher());
    EXPECT_EQ(startup->App()->Host()->Bounds().Right, 900);

    // Opening (and Busy) keep the app; a second Ready composes nothing.
    startup->CloseIfSignedOut();
    startup->Open();
    EXPECT_TRUE(startup->App());
    EXPECT_EQ(m_composedWith.size(), 1u);
    Settle(startup->App());
    startup->CloseApp();
}

// Two ways out of the app end on different steps but must clean up the scene in the same way.
TEST_F(StartupWiringTest, LeavingTheAppThroughTheFlowClosesIt) {
    struct Case {
        const char* name;
        std::function<vt::Task<>(InstallStart&)> leave;
        InstallStep landsOn;
    };
    const std::vector<Case> cases = {
        {"sign-out", [](InstallStart& flow) { return flow.SignOutAsync(); }, InstallStep::SignInRequired},
        {"change install", [](InstallStart& flow) { return flow.ChangeInstallAsync(); },
         InstallStep::FindCompanies},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens its own app, while the fake world is shared between them.
        auto startup = Begin();
        startup->Resize(800, 600);
        startup->BeginTask().Wait();
        RunFrames(startup);
        auto app = startup->App();
        ASSERT_TRUE(app);
        // Lets the app come to rest first, so that leaving it is what the rest of the case
        // measures.
        Settle(app);

        c.leave(*startup->Start()).Wait();
        // The flow's change is delivered through the queue, so the app is not expected to be gone
        // until the frames have run.
        RunFrames(startup);

        EXPECT_EQ(startup->Start()->Step(), c.landsOn);
        EXPECT_FALSE(startup->App());
        // The local pointer keeps the object readable after the start-up has dropped it.
        EXPECT_TRUE(app->IsDisposed());
        EXPECT_EQ(startup->Scene()->Root(), startup->StartScreen());
        EXPECT_EQ(startup->Scene()->Dispatcher(), startup->StartDispatcher());
        EXPECT_FALSE(startup->Scene()->OnDispatchError());
        EXPECT_FALSE(startup->Scene()->AcceleratorHandler());
        // The start screen comes back at the current window size.
        EXPECT_EQ(startup->StartScreen()->Bounds().Right, 800);
    }
}

// The same start-up is used for the failure and the retry, which shows that a refused composition
// leaves flow and scene fit to try again.
TEST_F(StartupWiringTest, AFailedCompositionIsTheFlowsFailureAndCanBeRetried) {
    m_composeFails = true;
    auto startup = Begin();
    startup->BeginTask().Wait();
    RunFrames(startup);

    EXPECT_FALSE(startup->App());
    EXPECT_EQ(startup->Start()->Step(), InstallStep::Failed);
    // The exception's text becomes the flow's message, and the start screen shows the same one.
    EXPECT_EQ(startup->Start()->Message(), "The install refused the environment.");
    EXPECT_EQ(startup->StartScreenMessage(), "The install refused the environment.");
    EXPECT_EQ(startup->Scene()->Root(), startup->StartScreen());
    EXPECT_EQ(startup->Scene()->Dispatcher(), startup->StartDispatcher());

    m_composeFails = false;
    // The retry goes through the flow and not through Open, so Ready has to be raised again for
    // the app to appear.
    startup->Start()->RetryAsync().Wait();
    RunFrames(startup);
    ASSERT_TRUE(startup->App());
    // One entry for the refused attempt and one for the retry.
    EXPECT_EQ(m_composedWith.size(), 2u);
    EXPECT_EQ(m_composedWith[1], m_world.SessionOf("a.example.com"));
    // The old failure text is cleared once the app has opened.
    EXPECT_EQ(startup->StartScreenMessage(), "");
    Settle(startup->App());
    startup->CloseApp();
}

} // namespace
} // namespace startflow_tests
