/*
 * Drives start-up along its two roads: straight into the app, or by way of a start screen that
 * opens and closes the app in one lasting scene. The fixture supplies the composition function,
 * which counts its calls and can be told to fail, and the tests then watch which root, dispatcher
 * and size the scene has after each change. No frame loop runs here, so queued work waits until a
 * test drains the dispatcher. Separate tests cover the gate that picks the road, the quit key, the
 * scene's synchronization context and the host's frame-size callback.
 */
#include "ComposeFakes.h"

#include "FrameIdle.h"

#include "Desktop/WindowQuit.h"
#include "Desktop/ZiverurAppComposition.h"
#include "Desktop/ZiverurStartup.h"
#include "Markup/CarriedContracts.h"
#include "Markup/Entity/RecordEditorPage.h"
#include "Markup/Entity/RecordFormFrame.h"
#include "TestSupport/TestControls.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/UiScene.h"
#include "Toolkit/Host/VantrelHost.h"

#include "TempDirectory.h"

#include "Toolkit/Controls/AppBar.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "vt/exception.h"
#include "vt/io.h"

#include <gtest/gtest.h>

namespace Vantrel::Desktop {
namespace {

// A result of 0 leads straight to the app and 1 to the start screen. The rows go from the
// strongest rule to the weakest, and the callback decides where no earlier rule has.
TEST(StartGateTest, DecidesInOrder) {
    const ZiverurAppOptions shared{.DataDir = "p", .AllowRemote = false, .Isolated = false};
    const ZiverurAppOptions isolated{.DataDir = "p", .AllowRemote = false, .Isolated = true};
    const ZiverurAppOptions isolatedRemote{.DataDir = "p", .AllowRemote = true, .Isolated = true};
    auto yes = [] { return true; };
    auto no = [] { return false; };
    EXPECT_EQ(InstallStart::Gate(isolated, true, yes), 1); // --connect first
    // An isolated start without remote access goes straight to the app even though the callback
    // says no.
    EXPECT_EQ(InstallStart::Gate(isolated, false, no), 0);
    // Allowing remote access hands an isolated start back to the callback: no gives 1, yes gives
    // 0, just as for a shared profile.
    EXPECT_EQ(InstallStart::Gate(isolatedRemote, false, no), 1);
    EXPECT_EQ(InstallStart::Gate(isolatedRemote, false, yes), 0);
    EXPECT_EQ(InstallStart::Gate(shared, false, yes), 0);
    EXPECT_EQ(InstallStart::Gate(shared, false, no), 1);
    try {
        // An empty callback is refused by name where the answer would depend on it.
        InstallStart::Gate(shared, false, {});
        ADD_FAILURE() << "no refusal";
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "namesDataApi");
    }
}

// An editor over a one-field form whose save stores at once.
class NoteEditor final : public Markup::RecordEditorPage {
public:
    // The file names must match those written to disk by the test that creates this editor. The
    // noun is what a question about unsaved work would call the record.
    explicit NoteEditor(const Markup::CarriedContracts& contracts)
        : RecordEditorPage(contracts, Spec{.FormFile = "notes.form.json", .ViewFile = "notes.view.json",
                                           .Noun = "note"}) {}
    static std::shared_ptr<NoteEditor> Create(const Markup::CarriedContracts& contracts) {
        return Make<NoteEditor>(contracts);
    }
    vt::Task<> SaveAsync(vt::CancellationToken) override {
        SaveStored();
        co_return;
    }
};

// The modifiers must match exactly: Control with Q quits, but adding Shift or Alt to the same keys
// does not.
TEST(WindowQuitTest, TheQuitKeyIsControlOrSuperWithQAlone) {
    using M = KeyModifiers;
    const struct {
        Key key;
        KeyModifiers modifiers;
        bool quits;
    } cases[] = {{Key::Q, M::Control, true},          {Key::Q, M::Super, true},
                 {Key::Q, M::None, false},            {Key::Q, M::Control | M::Shift, false},
                 {Key::Q, M::Control | M::Alt, false}, {Key::W, M::Control, false}};
    for (const auto& c : cases)
        EXPECT_EQ(WindowQuit::IsQuitKey(KeyEvent{.Key = c.key, .Modifiers = c.modifiers}), c.quits)
            << vt::EnumName(c.key) << " " << static_cast<int32_t>(c.modifiers);
    // With one noun the sentence is in the singular, "holds changes".
    EXPECT_EQ(WindowQuit::AskText({"invoice"}),
              "The invoice you are editing holds changes that are not saved. Quitting throws them away; nothing "
              "of them has been written.");
    // Several nouns are joined by commas with "and" before the last, and the verb becomes "hold".
    // The first 61 characters end just after that verb, at "ch", which is enough to prove the
    // plural.
    EXPECT_EQ(WindowQuit::AskText({"invoice", "lane", "contact"}).substr(0, 61),
              "The invoice, the lane and the contact you are editing hold ch");
}

// Gives each test its own profile directory and a composition function it can count and break.
class StartupTest : public ::testing::Test {
protected:
    // Must stay declared before the options below, whose initializer takes a path from it; members
    // are initialized in order of declaration.
    vt::testing::TempDirectory m_temp;
    ZiverurAppOptions m_isolated{
        .DataDir = (m_temp / "profile").string(), .AllowRemote = false, .Isolated = true};
    int m_composeCalls = 0;
    bool m_composeFails = false;

    // The returned function captures the fixture, so it sees m_composeFails as it is at the moment
    // of the call, and a test can change it after start-up has begun. The session is ignored.
    ZiverurStartup::ComposeFunction Compose() {
        return [this](std::shared_ptr<UiScene> scene,
                      std::shared_ptr<IInstallSession>) -> std::shared_ptr<ZiverurApp> {
            // Counted before the failure check, so a failed attempt counts too.
            ++m_composeCalls;
            if (m_composeFails) {
                // A failed composition may already have changed the scene.
                scene->SetDispatcher(std::make_shared<FrameDispatcher>());
                throw vt::InvalidOperationException(
                    "Connected to example.test but no environment is chosen.");
            }
            // Composes into the scene it was given, so the window's scene stays the same when the
            // app takes it over.
            return ZiverurAppComposition::BuildAsync(ZiverurApps::Desktop(), m_isolated, scene).GetResult();
        };
    }

    // Passing true for the connect argument makes the gate answer 1 whatever the options say, so
    // an isolated profile still gets the start screen.
    std::shared_ptr<ZiverurStartup> StartScreenRoad() {
        auto task = ZiverurStartup::BeginAsync(ZiverurApps::Desktop(), m_isolated, true, Compose(),
                                               [] { return false; });
        // Checked before GetResult, which could otherwise hide a wait by blocking until the task
        // was done.
        EXPECT_TRUE(task.IsCompleted());
        return task.GetResult();
    }
};

// The options are isolated and connect is false, so the gate answers 0 and the app exists as soon
// as the task is done.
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
    // Lets the app's queued and running work finish before it is disposed.
    Testing::WaitIdleDraining(startup->App());
    // CloseApp has just left the app open, so the test disposes of it itself.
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
    // The size is set while the app is showing, so the last check proves that a start screen made
    // later still receives it.
    startup->Resize(1024, 700);
    app->Host()->AppBar()->SignOutRequested.Raise();
    // Stands in for the frame loop: drain, sleep 10 ms, look again. After 50 rounds, about half a
    // second, it gives up, and the check below reports the failure instead of the test hanging.
    for (int i = 0; i < 50 && !app->IsDisposed(); ++i) {
        // The dispatcher is fetched anew in each round, as signing out replaces it, and it may be
        // null.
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

// Follows one scene through start screen, app, start screen and a second app, comparing objects by
// identity to show what is kept and what is replaced.
TEST_F(StartupTest, StartScreenRoadOpensAndClosesTheApp) {
    auto startup = StartScreenRoad();
    EXPECT_FALSE(startup->App());
    auto screen = startup->StartScreen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(startup->Scene()->Root(), screen);
    auto startDispatcher = startup->Scene()->Dispatcher();
    ASSERT_TRUE(startDispatcher);
    EXPECT_EQ(startup->StartDispatcher(), startDispatcher);
    // Reaching the start screen composes nothing; the first composition waits for Open.
    EXPECT_EQ(m_composeCalls, 0);

    startup->Resize(1000, 600);
    EXPECT_EQ(screen->Bounds().Right, 1000);

    startup->Open();
    ASSERT_TRUE(startup->App());
    EXPECT_EQ(startup->Scene()->Root(), startup->App()->Host());
    // The app runs on a dispatcher of its own, so its work does not mix with the start screen's
    // queue.
    EXPECT_NE(startup->Scene()->Dispatcher(), startDispatcher);
    // The shell takes the current window size at once.
    EXPECT_EQ(startup->App()->Host()->Bounds().Right, 1000);

    // A second Ready does nothing while the app is open.
    startup->Open();
    EXPECT_EQ(m_composeCalls, 1);

    // Held here so that its disposal can still be checked after the start-up has let go of it. It
    // also keeps the address in use, which makes the later comparison with the new app sound.
    auto app = startup->App();
    Testing::WaitIdleDraining(app);
    startup->CloseApp();
    EXPECT_FALSE(startup->App());
    EXPECT_TRUE(app->IsDisposed());
    EXPECT_EQ(startup->Scene()->Root(), screen);
    EXPECT_EQ(startup->Scene()->Dispatcher(), startDispatcher);
    // The app's error and accelerator hooks must be gone from the scene, since the scene outlives
    // the app they belonged to.
    EXPECT_FALSE(startup->Scene()->OnDispatchError());
    EXPECT_FALSE(startup->Scene()->AcceleratorHandler());

    // The next Ready composes a new app into the same scene.
    startup->Open();
    ASSERT_TRUE(startup->App());
    EXPECT_NE(startup->App(), app);
    Testing::WaitIdleDraining(startup->App());
    startup->CloseApp();
}

// Control+Q closes the window on the start screen and in the app; where an editor holds changes not
// saved, the app asks first, and only Quit closes it.
TEST_F(StartupTest, ControlQQuitsAskingFirstWhereAnEditorHoldsUnsavedChanges) {
    const KeyEvent quit{.Key = Key::Q, .Modifiers = KeyModifiers::Control};
    auto startup = StartScreenRoad();
    // No window yet: nothing to close, and the start screen keeps no keys.
    EXPECT_FALSE(startup->Scene()->AcceleratorHandler());
    int closed = 0;
    // Setting the close callback is what makes the quit key work; the handler was absent just
    // before.
    startup->SetCloseWindow([&] { ++closed; });
    startup->Scene()->KeyDown(quit);
    EXPECT_EQ(closed, 1) << "the start screen holds nothing unsaved";
    // Shift makes this a different key, so the count stays at 1.
    startup->Scene()->KeyDown(KeyEvent{.Key = Key::Q, .Modifiers = KeyModifiers::Control | KeyModifiers::Shift});
    EXPECT_EQ(closed, 1);

    startup->Open();
    auto app = startup->App();
    ASSERT_TRUE(app);
    Testing::WaitIdleDraining(app);
    startup->Scene()->KeyDown(quit);
    EXPECT_EQ(closed, 2) << "nothing is unsaved in the app either";

    // An editor with an unsaved change, in a module's shell.
    std::filesystem::create_directories(m_temp / "contracts" / "notes");
    // The stream is a temporary, closed at the end of the statement, so the file is complete on
    // disk before the contracts are read.
    std::ofstream(m_temp / "contracts" / "notes" / "notes.form.json", std::ios::binary)
        << R"({"label":"Note","subline":"One line","tabs":[{"label":"General","sections":[{"label":"Main",)"
           R"("fields":[{"key":"text","label":"Text","control":"TextBox","width":150}]}]}]})";
    std::ofstream(m_temp / "contracts" / "notes" / "notes.view.json", std::ios::binary)
        << R"({"entity":"note","plural":"Notes"})";
    // Given the temporary root and the name "notes", the contracts find the two files written
    // under contracts/notes.
    const Markup::CarriedContracts contracts("notes", std::vector<std::string>{"notes.form.json", "notes.view.json"},
                                             m_temp.Path().string(), {}, Vantrel::Testing::TestControls());
    auto editor = NoteEditor::Create(contracts);
    auto shell = app->Host()->Modules().back()->Shell();
    // The editor has to hang in the app's element tree, as the question is raised for editors
    // found there.
    shell->Children().Add(editor);
    // Marks the form as changed without simulating any typing.
    editor->Form()->Frame()->ShowDirty(true);
    // Taken before the key press, so the check below asks for exactly one more dialog whatever was
    // already open.
    const auto dialogs = startup->Scene()->Dialogs().size();
    startup->Scene()->KeyDown(quit);
    EXPECT_EQ(closed, 2) << "unsaved work is asked about before the window closes";
    ASSERT_EQ(startup->Scene()->Dialogs().size(), dialogs + 1);
    // The newest dialog is the last in the list.
    auto box = std::dynamic_pointer_cast<Dialog>(startup->Scene()->Dialogs().back().Element);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Title(), WindowQuit::AskTitle);
    // Cancel, the default, keeps the window and the change.
    ASSERT_EQ(box->Buttons().size(), 2u);
    EXPECT_EQ(box->Buttons().back()->Text(), "Cancel");
    box->Buttons().back()->Clicked.Raise();
    EXPECT_EQ(closed, 2);
    EXPECT_TRUE(editor->Form()->Frame()->IsDirty());
    // Cancel left the change in place, so the same key has to ask again.
    startup->Scene()->KeyDown(quit);
    box = std::dynamic_pointer_cast<Dialog>(startup->Scene()->Dialogs().back().Element);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Buttons().front()->Text(), WindowQuit::QuitText);
    box->Buttons().front()->Clicked.Raise();
    EXPECT_EQ(closed, 3);

    // Takes the unsaved editor out of the shell before the app is closed.
    shell->Children().Remove(editor);
    startup->CloseApp();
    // The start screen again: Control+Q still closes the window.
    startup->Scene()->KeyDown(quit);
    // The four closes are the start screen, the unchanged app, the Quit button and the start
    // screen again. Neither the Shift variant nor Cancel added one.
    EXPECT_EQ(closed, 4);
}

TEST_F(StartupTest, FailedCompositionBringsTheStartScreenBack) {
    auto startup = StartScreenRoad();
    auto startDispatcher = startup->Scene()->Dispatcher();
    // Set after start-up has begun, which works because the composition function reads the flag
    // when it is called.
    m_composeFails = true;
    startup->Open();
    EXPECT_FALSE(startup->App());
    EXPECT_EQ(startup->Scene()->Root(), startup->StartScreen());
    // The failing composition had already put another dispatcher on the scene, so this shows the
    // start screen's own being restored, not merely left alone.
    EXPECT_EQ(startup->Scene()->Dispatcher(), startDispatcher);
    // The exception's text reaches the start screen unchanged.
    EXPECT_EQ(startup->StartScreenMessage(), "Connected to example.test but no environment is chosen.");
    // Before the first frame nothing is resized.
    EXPECT_EQ(startup->StartScreen()->Bounds().Right, 0);
}

// Counts runs to tell immediate from queued work: 1 after a post without a dispatcher, still 1
// after a post with one, 2 after Send, and 3 after the drain.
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
    // Send runs its work at once even with a dispatcher set, so it overtakes the post still
    // waiting in the queue.
    context.Send([&] { ++runs; });
    EXPECT_EQ(runs, 2);
    dispatcher->Drain();
    EXPECT_EQ(runs, 3);
    // Once the scene is gone nothing is left to show the work: it is dropped.
    scene.reset();
    context.Post([&] { ++runs; });
    // The dispatcher is still alive through the local pointer, so an empty drain shows that the
    // work was dropped and not queued there.
    dispatcher->Drain();
    EXPECT_EQ(runs, 3);
}

// The options are built before any start-up exists. They hold a function that looks the start-up
// up for each frame, so filling the slot later is enough.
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
        // An empty function is refused when the options are built, not at the first frame.
        ZiverurAppComposition::HostOptions(ZiverurApps::Desktop(),
                                           std::function<std::shared_ptr<ZiverurStartup>()>());
        ADD_FAILURE() << "no refusal";
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "startup");
    }
}

} // namespace
} // namespace Vantrel::Desktop
