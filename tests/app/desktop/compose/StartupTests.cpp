#include "ComposeFakes.h"

#include "FrameIdle.h"

#include "Desktop/ZiverurAppComposition.h"
#include "Desktop/ZiverurStartup.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/UiScene.h"
#include "Toolkit/Host/VantrelHost.h"

#include "TempDirectory.h"

#include "Toolkit/Controls/AppBar.h"

#include <chrono>
#include <thread>

#include "vt/exception.h"
#include "vt/io.h"

#include <gtest/gtest.h>

namespace Vantrel::Desktop {
namespace {

TEST(StartGateTest, DecidesInOrder) {
    const ZiverurAppOptions shared{.DataDir = "p", .AllowRemote = false, .Isolated = false};
    const ZiverurAppOptions isolated{.DataDir = "p", .AllowRemote = false, .Isolated = true};
    const ZiverurAppOptions isolatedRemote{.DataDir = "p", .AllowRemote = true, .Isolated = true};
    auto yes = [] { return true; };
    auto no = [] { return false; };
    EXPECT_EQ(InstallStart::Gate(isolated, true, yes), 1); // --connect first
    EXPECT_EQ(InstallStart::Gate(isolated, false, no), 0);
    EXPECT_EQ(InstallStart::Gate(isolatedRemote, false, no), 1);
    EXPECT_EQ(InstallStart::Gate(isolatedRemote, false, yes), 0);
    EXPECT_EQ(InstallStart::Gate(shared, false, yes), 0);
    EXPECT_EQ(InstallStart::Gate(shared, false, no), 1);
    try {
        InstallStart::Gate(shared, false, {});
        ADD_FAILURE() << "no refusal";
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "namesDataApi");
    }
}

class StartupTest : public ::testing::Test {
protected:
    vt::testing::TempDirectory m_temp;
    ZiverurAppOptions m_isolated{
        .DataDir = (m_temp / "profile").string(), .AllowRemote = false, .Isolated = true};
    int m_composeCalls = 0;
    bool m_composeFails = false;

    ZiverurStartup::ComposeFunction Compose() {
        return [this](std::shared_ptr<UiScene> scene,
                      std::shared_ptr<IInstallSession>) -> std::shared_ptr<ZiverurApp> {
            ++m_composeCalls;
            if (m_composeFails) {
                // A failed composition may already have changed the scene.
                scene->SetDispatcher(std::make_shared<FrameDispatcher>());
                throw vt::InvalidOperationException(
                    "Connected to example.test but no environment is chosen.");
            }
            return ZiverurAppComposition::BuildAsync(ZiverurApps::Desktop(), m_isolated, scene).GetResult();
        };
    }

    std::shared_ptr<ZiverurStartup> StartScreenRoad() {
        auto task = ZiverurStartup::BeginAsync(ZiverurApps::Desktop(), m_isolated, true, Compose(),
                                               [] { return false; });
        EXPECT_TRUE(task.IsCompleted());
        return task.GetResult();
    }
};

TEST_F(StartupTest, DirectRoadComposesBeforeTheWindow) {
    auto startup = ZiverurStartup::BeginAsync(ZiverurApps::Desktop(), m_isolated, false).GetResult();
    ASSERT_TRUE(startup->App());
    EXPECT_FALSE(startup->StartScreen());
    EXPECT_EQ(startup->Scene(), startup->App()->Scene());
    EXPECT_EQ(startup->Scene()->Root(), startup->App()->Host());
    startup->Resize(900, 700);
    EXPECT_EQ(startup->App()->Host()->Bounds().Right, 900);
    EXPECT_EQ(startup->LastSize(), (std::pair<float, float>{900, 700}));
    // Only the start-screen road can close an app again.
    startup->CloseApp();
    EXPECT_TRUE(startup->App());
    Testing::WaitIdleDraining(startup->App());
    startup->App()->Dispose();
}

// "Sign out" in the account menu of an app opened straight from its profile signs out as the start
// screen's road does: the app goes with what it showed, and the profile's start screen takes the
// window on a dispatcher of its own.
TEST_F(StartupTest, SignOutOnTheDirectRoadBringsTheStartScreen) {
    auto startup = ZiverurStartup::BeginAsync(ZiverurApps::Desktop(), m_isolated, false).GetResult();
    auto app = startup->App();
    ASSERT_TRUE(app);
    Testing::WaitIdleDraining(app);
    startup->Resize(1024, 700);
    app->Host()->AppBar()->SignOutRequested.Raise();
    for (int i = 0; i < 50 && !app->IsDisposed(); ++i) {
        if (auto dispatcher = app->Scene()->Dispatcher()) dispatcher->Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(app->IsDisposed());
    EXPECT_FALSE(startup->App());
    ASSERT_TRUE(startup->StartScreen());
    ASSERT_TRUE(startup->Start());
    EXPECT_EQ(startup->Scene()->Root(), startup->StartScreen());
    EXPECT_EQ(startup->Scene()->Dispatcher(), startup->StartDispatcher());
    EXPECT_EQ(startup->StartScreen()->Bounds().Right, 1024) << "the start screen takes the window's size";
}

TEST_F(StartupTest, StartScreenRoadOpensAndClosesTheApp) {
    auto startup = StartScreenRoad();
    EXPECT_FALSE(startup->App());
    auto screen = startup->StartScreen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(startup->Scene()->Root(), screen);
    auto startDispatcher = startup->Scene()->Dispatcher();
    ASSERT_TRUE(startDispatcher);
    EXPECT_EQ(startup->StartDispatcher(), startDispatcher);
    EXPECT_EQ(m_composeCalls, 0);

    startup->Resize(1000, 600);
    EXPECT_EQ(screen->Bounds().Right, 1000);

    startup->Open();
    ASSERT_TRUE(startup->App());
    EXPECT_EQ(startup->Scene()->Root(), startup->App()->Host());
    EXPECT_NE(startup->Scene()->Dispatcher(), startDispatcher);
    // The shell takes the current window size at once.
    EXPECT_EQ(startup->App()->Host()->Bounds().Right, 1000);

    // A second Ready does nothing while the app is open.
    startup->Open();
    EXPECT_EQ(m_composeCalls, 1);

    auto app = startup->App();
    Testing::WaitIdleDraining(app);
    startup->CloseApp();
    EXPECT_FALSE(startup->App());
    EXPECT_TRUE(app->IsDisposed());
    EXPECT_EQ(startup->Scene()->Root(), screen);
    EXPECT_EQ(startup->Scene()->Dispatcher(), startDispatcher);
    EXPECT_FALSE(startup->Scene()->OnDispatchError());
    EXPECT_FALSE(startup->Scene()->AcceleratorHandler());

    // The next Ready composes a new app into the same scene.
    startup->Open();
    ASSERT_TRUE(startup->App());
    EXPECT_NE(startup->App(), app);
    Testing::WaitIdleDraining(startup->App());
    startup->CloseApp();
}

TEST_F(StartupTest, FailedCompositionBringsTheStartScreenBack) {
    auto startup = StartScreenRoad();
    auto startDispatcher = startup->Scene()->Dispatcher();
    m_composeFails = true;
    startup->Open();
    EXPECT_FALSE(startup->App());
    EXPECT_EQ(startup->Scene()->Root(), startup->StartScreen());
    EXPECT_EQ(startup->Scene()->Dispatcher(), startDispatcher);
    EXPECT_EQ(startup->StartScreenMessage(), "Connected to example.test but no environment is chosen.");
    // Before the first frame nothing is resized.
    EXPECT_EQ(startup->StartScreen()->Bounds().Right, 0);
}

TEST_F(StartupTest, SceneContextPostsToTheScenesCurrentDispatcher) {
    auto scene = std::make_shared<UiScene>();
    ZiverurStartup::SceneContext context(scene);
    int runs = 0;
    context.Post([&] { ++runs; });
    EXPECT_EQ(runs, 1); // no dispatcher: at once
    auto dispatcher = std::make_shared<FrameDispatcher>();
    scene->SetDispatcher(dispatcher);
    context.Post([&] { ++runs; });
    EXPECT_EQ(runs, 1);
    context.Send([&] { ++runs; });
    EXPECT_EQ(runs, 2);
    dispatcher->Drain();
    EXPECT_EQ(runs, 3);
    // Once the scene is gone nothing is left to show the work: it is dropped.
    scene.reset();
    context.Post([&] { ++runs; });
    dispatcher->Drain();
    EXPECT_EQ(runs, 3);
}

TEST_F(StartupTest, HostOptionsPassEachFrameToTheCurrentStartup) {
    std::shared_ptr<ZiverurStartup> slot;
    auto options = ZiverurAppComposition::HostOptions(
        ZiverurApps::Desktop(), std::function<std::shared_ptr<ZiverurStartup>()>([&] { return slot; }));
    EXPECT_EQ(options->Title, "Carrowen");
    EXPECT_EQ(options->Width, 1280);
    EXPECT_EQ(options->Height, 820);
    options->OnFrameSize(640, 480); // no start-up yet: nothing happens
    slot = StartScreenRoad();
    options->OnFrameSize(640, 480);
    EXPECT_EQ(slot->LastSize(), (std::pair<float, float>{640, 480}));
    try {
        ZiverurAppComposition::HostOptions(ZiverurApps::Desktop(),
                                           std::function<std::shared_ptr<ZiverurStartup>()>());
        ADD_FAILURE() << "no refusal";
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "startup");
    }
}

} // namespace
} // namespace Vantrel::Desktop
