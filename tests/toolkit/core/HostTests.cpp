#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/FrameGuard.h"
#include "Toolkit/Core/InputGuard.h"
#include "Toolkit/Core/ShellFileDialogService.h"
#include "Toolkit/Core/UiScene.h"
#include "Toolkit/Host/ProgramCache.h"
#include "Toolkit/Host/VantrelHost.h"

#include "Gfx/Canvas.h"
#include "Gfx/Surface.h"

#include "vt/exception.h"
#include "vt/io.h"

#include <gtest/gtest.h>

#include "TestElements.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <iterator>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>
#include <cstdlib>
#include <filesystem>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <fstream>
#include <thread>

namespace Vantrel {
namespace {

// An element whose drawing fails with the message it is given.
class FaultyElement : public UiElement {
public:
    std::string Message = "drawing failed";
    void OnDraw(Gfx::Canvas& canvas) override {
        canvas.Save();
        canvas.Translate(5, 5);
        throw vt::InvalidOperationException(Message);
    }
};

TEST(FrameGuardTest, EachDistinctFaultIsReportedOnceAndTheCanvasIsRestored) {
    auto scene = std::make_shared<UiScene>();
    auto faulty = std::make_shared<FaultyElement>();
    faulty->SetBounds(Gfx::Rect::FromXYWH(0, 0, 10, 10));
    scene->SetRoot(faulty);
    auto surface = Gfx::Surface::MakeRaster(20, 20);
    auto& canvas = surface->GetCanvas();
    std::vector<std::string> reported;
    FrameGuard guard([&](std::exception_ptr fault) { reported.push_back(vt::MessageOf(fault)); });

    const int before = canvas.SaveCount();
    EXPECT_FALSE(guard.Render(scene.get(), &canvas, 0.016f));
    EXPECT_EQ(canvas.SaveCount(), before);
    EXPECT_FALSE(guard.Render(scene.get(), &canvas, 0.016f));
    faulty->Message = "another failure";
    EXPECT_FALSE(guard.Render(scene.get(), &canvas, 0.016f));
    EXPECT_EQ(reported, (std::vector<std::string>{"drawing failed", "another failure"}));
    EXPECT_EQ(guard.SuppressedCount(), 1);

    scene->SetRoot(std::make_shared<Testing::Probe>());
    EXPECT_TRUE(guard.Render(scene.get(), &canvas, 0.016f));
    EXPECT_THROW(guard.Render(nullptr, &canvas, 0), vt::ArgumentNullException);
    EXPECT_THROW(guard.Render(scene.get(), nullptr, 0), vt::ArgumentNullException);
}

TEST(FrameGuardTest, ReportKeyAndDefaultLine) {
    auto fault = std::make_exception_ptr(vt::InvalidOperationException("Bad state."));
    const auto key = FrameGuard::ReportKey(fault);
    EXPECT_TRUE(key.starts_with("System.InvalidOperationException|Bad state.|")) << key;
    EXPECT_TRUE(FrameGuard::DefaultReportLine(fault).starts_with(
        "[Vantrel] render fault: System.InvalidOperationException: Bad state."));
    EXPECT_EQ(FrameGuard::ReportKey(std::make_exception_ptr(std::runtime_error("x"))), "System.Exception|x|");
}

// A handler that fails: each failure is reported and the next delivery goes on; running out of memory is
// not caught, and a reporter that fails itself does not carry the failure out either.
TEST(InputGuardTest, EachHandlerFaultIsReportedAndTheNextEventIsDelivered) {
    std::vector<std::string> reported;
    InputGuard guard([&](std::exception_ptr fault) { reported.push_back(vt::MessageOf(fault)); });
    int delivered = 0;
    EXPECT_FALSE(guard.Deliver([] { throw vt::IOException("Could not find file '/skills/a/SKILL.md'."); }));
    EXPECT_FALSE(guard.Deliver([] { throw vt::IOException("Could not find file '/skills/a/SKILL.md'."); }));
    EXPECT_TRUE(guard.Deliver([&] { ++delivered; }));
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(reported.size(), 2u) << "the same failure twice is two actions that did not happen";
    EXPECT_EQ(guard.FaultCount(), 2);
    EXPECT_THROW(guard.Deliver([] { throw std::bad_alloc(); }), std::bad_alloc);

    InputGuard failingReporter([](std::exception_ptr) { throw std::runtime_error("the notice failed too"); });
    EXPECT_FALSE(failingReporter.Deliver([] { throw std::runtime_error("x"); }));
    EXPECT_TRUE(InputGuard::DefaultReportLine(std::make_exception_ptr(vt::InvalidOperationException("Bad state.")))
                    .starts_with("[Vantrel] input fault: System.InvalidOperationException: Bad state."));
}

TEST(VantrelHostTest, KeysAndButtonsMapAsTheToolkitNamesThem) {
    const std::pair<int32_t, Key> keys[] = {
        {32, Key::Space},      {39, Key::Apostrophe}, {48, Key::Digit0},      {57, Key::Digit9},
        {65, Key::A},          {90, Key::Z},          {91, Key::BracketLeft}, {96, Key::Grave},
        {256, Key::Escape},    {257, Key::Enter},     {335, Key::Enter},      {258, Key::Tab},
        {259, Key::Backspace}, {261, Key::Delete},    {262, Key::Right},      {265, Key::Up},
        {268, Key::Home},      {269, Key::End},       {290, Key::F1},         {301, Key::F12},
        {302, Key::Unknown},   {260, Key::Unknown},   {266, Key::Unknown},    {320, Key::Unknown},
        {340, Key::Unknown},   {-1, Key::Unknown},
    };
    for (const auto& [code, key] : keys)
        EXPECT_EQ(VantrelHost::MapKey(code), key) << code;
    EXPECT_EQ(VantrelHost::MapButton(0), 0);
    EXPECT_EQ(VantrelHost::MapButton(1), 1);
    EXPECT_EQ(VantrelHost::MapButton(2), 2);
    EXPECT_EQ(VantrelHost::MapButton(3), 0);
}

TEST(VantrelHostTest, RefusesANullSceneAndAForeignDispatcher) {
    EXPECT_THROW(VantrelHost::Run(nullptr), vt::ArgumentNullException);
    auto scene = std::make_shared<UiScene>();
    std::shared_ptr<FrameDispatcher> foreign;
    std::thread([&] { foreign = std::make_shared<FrameDispatcher>(); }).join();
    scene->SetDispatcher(foreign);
    try {
        VantrelHost::EnsureDispatcherOwnedByThisThread(scene);
        FAIL() << "a foreign dispatcher was accepted";
    } catch (const vt::InvalidOperationException& e) {
        EXPECT_TRUE(e.Message().starts_with("The scene's FrameDispatcher is owned by another thread"));
    }
    scene->SetDispatcher(std::make_shared<FrameDispatcher>());
    EXPECT_NO_THROW(VantrelHost::EnsureDispatcherOwnedByThisThread(scene));
}

// --- file dialogs ---------------------------------------------------------------------------------

struct FileDialogFixture : ::testing::Test {
    std::filesystem::path folder;
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("vantrel-dialog-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // A stand-in dialog program: prints its arguments one a line after the answer, or fails.
    std::string Program(const std::string& body) {
        auto path = folder / "dialog";
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path.string();
    }
};

TEST_F(FileDialogFixture, ArgumentsNameTheDialogAndAnExistingFolderOnly) {
    const std::string dir = folder.string();
    EXPECT_EQ(ShellFileDialogService::OpenFileArguments("Open order", "Orders|*.json;*.csv|All|*.*", dir),
              (std::vector<std::string>{"--file-selection", "--title=Open order", "--filename=" + dir + "/",
                                        "--file-filter=Orders | *.json *.csv", "--file-filter=All | *"}));
    EXPECT_EQ(ShellFileDialogService::SaveFileArguments("Save", "it's; $(x).txt", dir),
              (std::vector<std::string>{"--file-selection", "--save", "--confirm-overwrite", "--title=Save",
                                        "--filename=" + dir + "/it's; $(x).txt"}));
    EXPECT_EQ(ShellFileDialogService::PickFolderArguments("Pick", dir + "/missing"),
              (std::vector<std::string>{"--file-selection", "--directory", "--title=Pick"}));
    EXPECT_EQ(
        ShellFileDialogService::SaveFileArguments("Save", "", std::nullopt),
        (std::vector<std::string>{"--file-selection", "--save", "--confirm-overwrite", "--title=Save"}));
}

TEST_F(FileDialogFixture, ThePrintedPathIsTheAnswerAndEveryFailureIsNothing) {
    ShellFileDialogService chosen(Program("echo '  /home/user/orders.json  '; echo noise >&2"));
    EXPECT_EQ(chosen.OpenFile("Open", std::nullopt, std::nullopt), "/home/user/orders.json");
    ShellFileDialogService cancelled(Program("exit 1"));
    EXPECT_EQ(cancelled.SaveFile("Save", "a.txt", std::nullopt), std::nullopt);
    ShellFileDialogService silent(Program("exit 0"));
    EXPECT_EQ(silent.PickFolder("Pick", std::nullopt), std::nullopt);
    ShellFileDialogService missing((folder / "no-such-program").string());
    EXPECT_EQ(missing.OpenFile("Open", std::nullopt, std::nullopt), std::nullopt);
    // Arguments reach the program as they are, with no shell between.
    ShellFileDialogService echo(
        Program("for a in \"$@\"; do case \"$a\" in --filename=*) echo \"$a\";; esac; done"));
    EXPECT_EQ(echo.SaveFile("Save", "$(rm -rf x) `y`.txt", std::nullopt), "--filename=$(rm -rf x) `y`.txt");
}

// A dialog over a window opens as its modal child, is handed the keyboard once its window is up (the
// hook is asked again until it is), and the keyboard goes back to the window when it closes.
TEST_F(FileDialogFixture, ADialogOverAWindowIsItsModalChildAndTakesTheKeyboardUntilItCloses) {
    ShellFileDialogService dialogs(Program("echo \"$$ $*\"; sleep 0.3"));
    std::vector<int32_t> asked;
    int refocused = 0;
    dialogs.SetParent(FileDialogParent{.WindowId = "4194312",
                                       .FocusWindowOf =
                                           [&](int32_t pid) {
                                               asked.push_back(pid);
                                               EXPECT_EQ(refocused, 0);
                                               return asked.size() == 2;
                                           },
                                       .Refocus = [&] { ++refocused; }});
    const auto printed = dialogs.OpenFile("Attach a file", std::nullopt, std::nullopt);
    ASSERT_TRUE(printed.has_value());
    const auto space = printed->find(' ');
    const int32_t pid = std::stoi(printed->substr(0, space));
    EXPECT_EQ(printed->substr(space + 1), "--file-selection --title=Attach a file --modal --attach=4194312");
    EXPECT_EQ(asked, (std::vector<int32_t>{pid, pid})) << "asked until the dialog's window took the keyboard";
    EXPECT_EQ(refocused, 1);

    // A dialog that ends before its window is found still gives the keyboard back; without a parent
    // nothing is added to what the program is told.
    asked.clear();
    ShellFileDialogService quick(Program("echo \"$*\""));
    quick.SetParent(FileDialogParent{.WindowId = "7", .FocusWindowOf = [&](int32_t) { return false; },
                                     .Refocus = [&] { ++refocused; }});
    EXPECT_EQ(quick.PickFolder("Pick", std::nullopt), "--file-selection --directory --title=Pick --modal --attach=7");
    EXPECT_EQ(refocused, 2);
    quick.SetParent({});
    EXPECT_EQ(quick.PickFolder("Pick", std::nullopt), "--file-selection --directory --title=Pick");
}

// --- the window -------------------------------------------------------------------------------------

#if defined(VANTREL_HAS_WINDOW_HOST)

bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

class KeyRecorder : public Testing::Probe {
public:
    KeyRecorder() { SetIsFocusable(true); }
    std::u16string Typed;
    void OnTextInput(char16_t character) override { Typed += character; }
};

TEST(VantrelHostWindowTest, OpensDrawsResizesTakesAKeyAndCloses) {
    if (!HasDisplay()) GTEST_SKIP() << "No display is set, so no window can be opened.";
#if defined(__SANITIZE_ADDRESS__)
    // The GL driver keeps allocations that it never frees before it is unloaded with the window
    // system; they are not ours to report.
    __lsan::ScopedDisabler driverAllocations;
#endif
    auto scene = std::make_shared<UiScene>();
    auto root = std::make_shared<KeyRecorder>();
    root->Fill = 0xFF3574F0u;
    root->HandlesKeys = true;
    scene->SetRoot(root);
    scene->SetDispatcher(std::make_shared<FrameDispatcher>());

    std::optional<VantrelHost::HostWindow> window;
    std::vector<std::pair<float, float>> frameSizes;
    bool wasVisibleAfterFirstFrame = false;
    bool resized = false;
    int frames = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto options = std::make_shared<VantrelHostOptions>();
    options->Title = "Vantrel host test";
    options->Width = 320;
    options->Height = 200;
    options->OnLoad = [&](const VantrelHost::HostWindow& w) { window = w; };
    options->OnFrameSize = [&](float width, float height) {
        ++frames;
        frameSizes.emplace_back(width, height);
        // The app sizes its shell from the window's logical size, as this does.
        root->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, height));
        if (frames == 2) {
            wasVisibleAfterFirstFrame = window->IsVisible();
            EXPECT_NE(scene->Clipboard(), nullptr);
            EXPECT_NE(scene->CursorService(), nullptr);
            EXPECT_NE(scene->FileDialogs(), nullptr);
            scene->SetFocus(root);
            window->SetSize(400, 260);
        }
        if (!resized && width == 400 && height == 260) {
            resized = true;
            window->InjectKey(65, true); // A
            window->InjectCharacter(U'a');
            window->InjectKey(65, false);
            window->InjectKey(320, true); // keypad 0: text only, no key
            window->Close();
        }
        // However the display behaves, the test ends: the loop sleeps unless asked for frames, so
        // frames are asked for until the resize has arrived, and a deadline or a frame count ends it.
        if (!resized) scene->RequestFrame();
        if (frames > 600 || std::chrono::steady_clock::now() > deadline) window->Close();
    };
    try {
        VantrelHost::Run(scene, options);
    } catch (const vt::InvalidOperationException& e) {
        GTEST_SKIP() << "No window could be opened here: " << e.Message();
    }
    ASSERT_TRUE(window.has_value());
    ASSERT_GE(frames, 2);
    EXPECT_EQ(frameSizes.front(), (std::pair<float, float>{320, 200}));
    EXPECT_TRUE(wasVisibleAfterFirstFrame);
    EXPECT_TRUE(resized);
    ASSERT_EQ(root->KeysDown.size(), 1u);
    EXPECT_EQ(root->KeysDown[0].Key, Key::A);
    EXPECT_EQ(root->Typed, u"a");
    EXPECT_GT(root->Draws, 1);
    // The services lent by the window are taken back with it.
    EXPECT_EQ(scene->Clipboard(), nullptr);
    EXPECT_EQ(scene->CursorService(), nullptr);
}

// A press is placed where the pointer was at the motion delivered before it, not where the pointer is
// when the press is handled: a busy window handles its events late, after the pointer has moved on
// (a drag started on a connection's port must not start on the step beside it).
class PressRecorder : public Testing::Probe {
public:
    std::vector<std::pair<float, float>> Presses;
    void OnPointerDown(const PointerEvent& e) override { Presses.emplace_back(e.X, e.Y); }
};

// The window places its root by the root's own size request and alignment, every frame: a root that
// asks for less than the window stands centred in it, also after the window is resized.
TEST(VantrelHostWindowTest, TheRootIsPlacedInTheWindowByItsRequestAndAlignment) {
    if (!HasDisplay()) GTEST_SKIP() << "No display is set, so no window can be opened.";
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler driverAllocations;
#endif
    auto scene = std::make_shared<UiScene>();
    auto root = std::make_shared<Testing::Probe>();
    root->SetBounds(Gfx::Rect::FromXYWH(0, 0, 100, 60));
    root->SetHorizontalAlignment(Alignment::Center);
    root->SetVerticalAlignment(Alignment::Center);
    scene->SetRoot(root);
    scene->SetDispatcher(std::make_shared<FrameDispatcher>());
    std::optional<VantrelHost::HostWindow> window;
    std::vector<std::pair<Gfx::Size, Gfx::Rect>> placed;
    int frames = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto options = std::make_shared<VantrelHostOptions>();
    options->Title = "Vantrel host test";
    options->Width = 320;
    options->Height = 200;
    options->OnLoad = [&](const VantrelHost::HostWindow& w) { window = w; };
    std::optional<Gfx::Size> size;
    options->OnFrameSize = [&](float width, float height) {
        // What the frame before this one was drawn with.
        if (size) placed.emplace_back(*size, root->Bounds());
        size = Gfx::Size{width, height};
        if (++frames == 2) window->SetSize(400, 260);
        const bool resized = !placed.empty() && placed.back().first.Width == 400;
        if (resized || frames > 600 || std::chrono::steady_clock::now() > deadline)
            window->Close();
        else
            scene->RequestFrame();
    };
    try {
        VantrelHost::Run(scene, options);
    } catch (const vt::InvalidOperationException& e) {
        GTEST_SKIP() << "No window could be opened here: " << e.Message();
    }
    ASSERT_GE(placed.size(), 2u);
    for (const auto& [frame, bounds] : placed) {
        const float left = (frame.Width - 100) / 2, top = (frame.Height - 60) / 2;
        EXPECT_EQ(bounds, (Gfx::Rect{left, top, left + 100, top + 60})) << frame.Width << " x " << frame.Height;
    }
    EXPECT_EQ(placed.back().first.Width, 400);
}

TEST(VantrelHostWindowTest, APressIsWhereTheLastMotionDeliveredPutThePointer) {
    if (!HasDisplay()) GTEST_SKIP() << "No display is set, so no window can be opened.";
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler driverAllocations;
#endif
    auto scene = std::make_shared<UiScene>();
    auto root = std::make_shared<PressRecorder>();
    scene->SetRoot(root);
    scene->SetDispatcher(std::make_shared<FrameDispatcher>());
    std::optional<VantrelHost::HostWindow> window;
    int frames = 0;
    auto options = std::make_shared<VantrelHostOptions>();
    options->Title = "Vantrel host test";
    options->Width = 320;
    options->Height = 200;
    options->OnLoad = [&](const VantrelHost::HostWindow& w) { window = w; };
    options->OnFrameSize = [&](float width, float height) {
        root->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, height));
        if (++frames == 2) {
            // The real pointer is elsewhere (off the window, or wherever the display put it).
            window->InjectPointerMove(37, 29);
            window->InjectMouseButton(0, true);
            window->InjectMouseButton(0, false);
            window->InjectPointerMove(211, 143);
            window->InjectMouseButton(0, true);
            window->InjectMouseButton(0, false);
            window->Close();
        }
        if (frames < 2) scene->RequestFrame();
        if (frames > 600) window->Close();
    };
    try {
        VantrelHost::Run(scene, options);
    } catch (const vt::InvalidOperationException& e) {
        GTEST_SKIP() << "No window could be opened here: " << e.Message();
    }
    EXPECT_EQ(root->Presses, (std::vector<std::pair<float, float>>{{37, 29}, {211, 143}}));
}

// A key whose handler fails is reported and the window goes on: it draws again and takes the next key.
TEST(VantrelHostWindowTest, AFailingKeyHandlerIsReportedAndTheWindowGoesOn) {
    if (!HasDisplay()) GTEST_SKIP() << "No display is set, so no window can be opened.";
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler driverAllocations;
#endif
    class FailingKeys : public Testing::Probe {
    public:
        bool OnKeyDown(const KeyEvent& e) override {
            Testing::Probe::OnKeyDown(e);
            if (e.Key == Key::A) throw vt::IOException("The file could not be read.");
            return true;
        }
    };
    auto scene = std::make_shared<UiScene>();
    auto root = std::make_shared<FailingKeys>();
    scene->SetRoot(root);
    scene->SetDispatcher(std::make_shared<FrameDispatcher>());
    std::optional<VantrelHost::HostWindow> window;
    std::vector<std::string> reported;
    int frames = 0, drawsAfterFault = -1;
    auto options = std::make_shared<VantrelHostOptions>();
    options->Title = "Vantrel input fault test";
    options->Width = 200;
    options->Height = 120;
    options->OnLoad = [&](const VantrelHost::HostWindow& w) { window = w; };
    options->OnInputFault = [&](std::exception_ptr fault) { reported.push_back(vt::MessageOf(fault)); };
    options->OnFrameSize = [&](float width, float height) {
        root->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, height));
        scene->SetFocus(root);
        ++frames;
        if (frames == 2) {
            window->InjectKey(65, true); // A: fails
            drawsAfterFault = root->Draws;
        } else if (frames == 4) {
            window->InjectKey(66, true); // B
            window->Close();
        }
        if (frames > 600) window->Close();
        scene->RequestFrame();
    };
    try {
        VantrelHost::Run(scene, options);
    } catch (const vt::InvalidOperationException& e) {
        GTEST_SKIP() << "No window could be opened here: " << e.Message();
    }
    EXPECT_EQ(reported, (std::vector<std::string>{"The file could not be read."}));
    ASSERT_EQ(root->KeysDown.size(), 2u);
    EXPECT_EQ(root->KeysDown[1].Key, Key::B);
    EXPECT_GT(root->Draws, drawsAfterFault) << "frames go on after the fault";
}

// The app is composed after the start screen and brings a dispatcher of its own; work another thread
// posts to it must wake the sleeping window as work posted to the first one did, not wait for the next
// input. Nothing here moves the pointer or asks for a frame sooner than twelve seconds after the first,
// so only the wake-up can run the item before the watchdog's ten seconds are up.
TEST(VantrelHostWindowTest, WorkPostedToADispatcherTheSceneTakesLaterWakesTheWindow) {
    if (!HasDisplay()) GTEST_SKIP() << "No display is set, so no window can be opened.";
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler driverAllocations;
#endif
    auto scene = std::make_shared<UiScene>();
    auto root = std::make_shared<Testing::Probe>();
    scene->SetRoot(root);
    auto first = std::make_shared<FrameDispatcher>();
    auto second = std::make_shared<FrameDispatcher>();
    scene->SetDispatcher(first);

    std::optional<VantrelHost::HostWindow> window;
    std::atomic<bool> watchdogFired{false};
    bool ranBeforeWatchdog = false, ran = false;
    std::thread poster, watchdog;
    std::chrono::steady_clock::time_point start;
    std::mutex doneLock;
    std::condition_variable doneSignal;
    bool done = false;
    const auto finish = [&] {
        {
            std::lock_guard lock(doneLock);
            done = true;
        }
        doneSignal.notify_all();
        if (poster.joinable()) poster.join();
        if (watchdog.joinable()) watchdog.join();
    };
    int frames = 0;
    auto options = std::make_shared<VantrelHostOptions>();
    options->Title = "Vantrel wake-up test";
    options->Width = 200;
    options->Height = 120;
    options->OnLoad = [&](const VantrelHost::HostWindow& w) { window = w; };
    options->OnFrameSize = [&](float width, float height) {
        root->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, height));
        // Should the wake-up be lost, a frame twelve seconds on still runs the item, late, so the test
        // ends. Asked for again on every frame, as elements ask for their timed frames.
        if (++frames == 1) start = std::chrono::steady_clock::now();
        const std::chrono::duration<float> left = start + std::chrono::seconds(12) - std::chrono::steady_clock::now();
        scene->RequestFrameIn(std::max(0.0f, left.count()));
        if (frames != 1) return;
        scene->SetDispatcher(second);
        poster = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            second->Post([&] {
                ran = true;
                ranBeforeWatchdog = !watchdogFired.load();
                window->Close();
            });
        });
        watchdog = std::thread([&] {
            std::unique_lock lock(doneLock);
            if (doneSignal.wait_for(lock, std::chrono::seconds(10), [&] { return done; })) return;
            watchdogFired = true;
        });
    };
    try {
        VantrelHost::Run(scene, options);
    } catch (const vt::InvalidOperationException& e) {
        finish();
        GTEST_SKIP() << "No window could be opened here: " << e.Message();
    }
    finish();
    ASSERT_TRUE(ran);
    EXPECT_TRUE(ranBeforeWatchdog);
}

// The file dialog the window opens takes the keyboard as soon as it is up: typing, arrows, Enter and
// Escape reach it, not the window blocked behind it. The dialog program here is the system's, started
// under its own name from a folder put first on PATH; the window that has the keyboard is looked at
// until it is the dialog's (a loaded machine takes a while to show the dialog at all), for at most 15 s,
// then written down and the dialog is ended.
TEST_F(FileDialogFixture, TheWindowsFileDialogTakesTheKeyboardWhenItOpens) {
    if (!HasDisplay()) GTEST_SKIP() << "No display is set, so no window can be opened.";
    for (const char* needed : {"/usr/bin/zenity", "/usr/bin/xdotool"})
        if (!std::filesystem::exists(needed)) GTEST_SKIP() << needed << " is not installed.";
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler driverAllocations;
#endif
    const auto focused = folder / "focused";
    const auto dialog = folder / "dialog-pid";
    {
        std::ofstream script(folder / "zenity");
        script << "#!/bin/sh\necho $$ > '" << dialog.string() << "'\n"
               << "(i=0; while [ $i -lt 150 ]; do p=$(xdotool getwindowfocus getwindowpid 2>/dev/null);"
               << " [ \"$p\" = $$ ] && break; i=$((i + 1)); sleep 0.1; done; echo \"$p\" > '" << focused.string()
               << "'; kill $$) &\nexec /usr/bin/zenity \"$@\"\n";
    }
    std::filesystem::permissions(folder / "zenity", std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (folder.string() + ":" + path).c_str(), 1);

    auto scene = std::make_shared<UiScene>();
    auto root = std::make_shared<KeyRecorder>();
    scene->SetRoot(root);
    scene->SetDispatcher(std::make_shared<FrameDispatcher>());
    std::optional<VantrelHost::HostWindow> window;
    bool asked = false;
    int frames = 0;
    auto options = std::make_shared<VantrelHostOptions>();
    options->Title = "Vantrel file dialog focus test";
    options->Width = 240;
    options->Height = 160;
    options->OnLoad = [&](const VantrelHost::HostWindow& w) { window = w; };
    options->OnFrameSize = [&](float width, float height) {
        root->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, height));
        if (++frames == 3 && scene->FileDialogs()) {
            asked = true;
            (void)scene->FileDialogs()->OpenFile("Attach a file", std::nullopt, std::nullopt);
        }
        if (frames >= 3 || frames > 600) window->Close();
        scene->RequestFrame();
    };
    try {
        VantrelHost::Run(scene, options);
    } catch (const vt::InvalidOperationException& e) {
        ::setenv("PATH", path.c_str(), 1);
        GTEST_SKIP() << "No window could be opened here: " << e.Message();
    }
    ::setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(asked);
    std::string dialogPid, focusedPid;
    std::ifstream(dialog) >> dialogPid;
    std::ifstream(focused) >> focusedPid;
    ASSERT_FALSE(dialogPid.empty());
    EXPECT_EQ(focusedPid, dialogPid) << "the keyboard stayed with the window behind the dialog";
}

// The small window the prepared-window tests open.
std::shared_ptr<VantrelHostOptions> SmallWindow(std::string title) {
    auto options = std::make_shared<VantrelHostOptions>();
    options->Title = std::move(title);
    options->Width = 240;
    options->Height = 160;
    return options;
}

TEST(VantrelHostWindowTest, APreparedWindowIsTheOneRunShowsAndADroppedOneCloses) {
    if (!HasDisplay()) GTEST_SKIP() << "No display is set, so no window can be opened.";
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler driverAllocations;
#endif
    auto options = SmallWindow("Vantrel prepared window test");
    std::unique_ptr<VantrelHost::PreparedWindow> prepared;
    try {
        // Dropped unused first: the window system is ended with it and can start again.
        VantrelHost::PrepareWindow(options).reset();
        prepared = VantrelHost::PrepareWindow(options);
    } catch (const vt::InvalidOperationException& e) {
        GTEST_SKIP() << "No window could be opened here: " << e.Message();
    }
    auto scene = std::make_shared<UiScene>();
    auto root = std::make_shared<Testing::Probe>();
    scene->SetRoot(root);
    void* shown = nullptr;
    int frames = 0;
    auto runOptions = std::make_shared<VantrelHostOptions>(*options);
    runOptions->OnLoad = [&](const VantrelHost::HostWindow& w) {
        shown = w.NativeHandle();
        w.Close();
    };
    runOptions->OnFrameSize = [&](float, float) { ++frames; };
    VantrelHost::Run(scene, runOptions, std::move(prepared));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(frames, 0); // closed in OnLoad, before any frame
}

// The window is opened on a thread of its own while this thread builds the scene, the one that then
// runs it: the scene's dispatcher is this thread's, the window and its GL context come from the other,
// and the frames draw, show and answer posted work as with a window opened here. One dropped while it
// is still opening waits for it and closes it, and the next one opens as before.
TEST(VantrelHostWindowTest, AWindowPreparedAsideRunsTheSceneBuiltMeanwhile) {
    if (!HasDisplay()) GTEST_SKIP() << "No display is set, so no window can be opened.";
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler driverAllocations;
#endif
    auto options = SmallWindow("Vantrel window prepared aside");
    VantrelHost::PrepareWindowAside(options).reset();
    auto prepared = VantrelHost::PrepareWindowAside(options);

    auto scene = std::make_shared<UiScene>();
    auto root = std::make_shared<Testing::Probe>();
    root->Fill = 0xFF3574F0u;
    scene->SetRoot(root);
    auto dispatcher = std::make_shared<FrameDispatcher>();
    scene->SetDispatcher(dispatcher);

    std::optional<VantrelHost::HostWindow> window;
    bool visibleAfterFirstFrame = false;
    bool posted = false;
    int frames = 0;
    std::thread poster;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto runOptions = std::make_shared<VantrelHostOptions>(*options);
    runOptions->OnLoad = [&](const VantrelHost::HostWindow& w) { window = w; };
    runOptions->OnFrameSize = [&](float width, float height) {
        root->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, height));
        if (++frames == 2) {
            visibleAfterFirstFrame = window->IsVisible();
            // Work from another thread wakes the window, which runs it on this one.
            poster = std::thread([dispatcher, &posted, w = *window] {
                dispatcher->Post([&posted, w] {
                    posted = true;
                    w.Close();
                });
            });
        }
        if (frames < 2) scene->RequestFrame();
        if (std::chrono::steady_clock::now() > deadline) window->Close();
    };
    try {
        VantrelHost::Run(scene, runOptions, std::move(prepared));
    } catch (const vt::InvalidOperationException& e) {
        if (poster.joinable()) poster.join();
        GTEST_SKIP() << "No window could be opened here: " << e.Message();
    }
    if (poster.joinable()) poster.join();
    ASSERT_TRUE(window.has_value());
    EXPECT_GE(frames, 2);
    EXPECT_TRUE(visibleAfterFirstFrame);
    EXPECT_TRUE(posted);
    EXPECT_GT(root->Draws, 1);
}

// While the window is still being made aside, the thread that will run it draws the first frame at the
// size asked for, and the window shows that frame without drawing the scene again: once it is there
// only the upload and the swap are left before the first frame.
TEST(VantrelHostWindowTest, AWindowPreparedAsideShowsTheFrameDrawnWhileItWasBeingMade) {
    if (!HasDisplay()) GTEST_SKIP() << "No display is set, so no window can be opened.";
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler driverAllocations;
#endif
    auto options = SmallWindow("Vantrel first frame drawn ahead");
    auto prepared = VantrelHost::PrepareWindowAside(options);

    auto scene = std::make_shared<UiScene>();
    auto root = std::make_shared<Testing::Probe>();
    root->Fill = 0xFF3574F0u;
    scene->SetRoot(root);
    scene->SetDispatcher(std::make_shared<FrameDispatcher>());

    std::optional<VantrelHost::HostWindow> window;
    int drawsWhenLoaded = -1, drawsAtSecondFrame = -1;
    bool visibleAtSecondFrame = false;
    std::vector<std::pair<float, float>> sizes;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto runOptions = std::make_shared<VantrelHostOptions>(*options);
    runOptions->OnLoad = [&](const VantrelHost::HostWindow& w) {
        window = w;
        drawsWhenLoaded = root->Draws;
    };
    runOptions->OnFrameSize = [&](float width, float height) {
        sizes.emplace_back(width, height);
        root->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, height));
        if (sizes.size() == 1) {
            scene->RequestFrame();
        } else if (sizes.size() == 2 && window) {
            drawsAtSecondFrame = root->Draws;
            visibleAtSecondFrame = window->IsVisible();
            window->Close();
        }
        if (window && std::chrono::steady_clock::now() > deadline) window->Close();
    };
    try {
        VantrelHost::Run(scene, runOptions, std::move(prepared));
    } catch (const vt::InvalidOperationException& e) {
        GTEST_SKIP() << "No window could be opened here: " << e.Message();
    }
    ASSERT_TRUE(window.has_value());
    ASSERT_GE(sizes.size(), 2u);
    // Drawn once before the window was loaded, at the size asked for, and shown as it was.
    EXPECT_EQ(drawsWhenLoaded, 1);
    EXPECT_EQ(sizes.front(), std::make_pair(240.0f, 160.0f));
    EXPECT_EQ(drawsAtSecondFrame, 1);
    EXPECT_TRUE(visibleAtSecondFrame);
}

// The GL program that shows the frames is kept between starts: the first start compiles it and keeps
// it, the next loads it, and one whose kept file was damaged compiles it again. Each shows exactly the
// frame the scene drew, read back from the window, whether prepared aside (its first frame drawn while
// the window was being made) or opened in Run, and again after a resize.
TEST(VantrelHostWindowTest, AKeptFrameProgramShowsTheFrameAsACompiledOneDoes) {
    if (!HasDisplay()) GTEST_SKIP() << "No display is set, so no window can be opened.";
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler driverAllocations;
#endif
    const auto folder = std::filesystem::temp_directory_path() / ("vantrel-kept-program-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const auto cacheFile = folder / "frame-program.bin";
    // The frame's top left quarter differs from the rest: a frame shown upside down or shifted fails.
    constexpr uint32_t Fill = 0xFF3574F0u, Corner = 0xFFE8A317u;
    class Quarters : public Testing::Probe {
    public:
        void OnDraw(Gfx::Canvas& canvas) override {
            Probe::OnDraw(canvas);
            const auto b = Bounds();
            canvas.DrawRect(Gfx::Rect::FromXYWH(b.Left, b.Top, b.Width() / 2, b.Height() / 2),
                            Gfx::Paint(Gfx::Color(Corner), false));
        }
    };

    struct Start {
        bool Kept = false;
        std::vector<uint32_t> Shown, ShownResized;
        std::pair<int32_t, int32_t> Size, SizeResized;
    };
    // Reads the window back once its first frame is shown, then once a frame at a new size is.
    const auto start = [&](bool aside, const std::filesystem::path& file) {
        auto options = SmallWindow("Vantrel kept frame program");
        options->FrameProgramCacheFile = file.string();
        auto prepared = aside ? VantrelHost::PrepareWindowAside(options) : nullptr;
        auto scene = std::make_shared<UiScene>();
        auto root = std::make_shared<Quarters>();
        root->Fill = Fill;
        scene->SetRoot(root);
        scene->SetDispatcher(std::make_shared<FrameDispatcher>());
        Start result;
        std::optional<VantrelHost::HostWindow> window;
        int frames = 0, framesResized = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        auto runOptions = std::make_shared<VantrelHostOptions>(*options);
        runOptions->OnLoad = [&](const VantrelHost::HostWindow& w) { window = w; };
        runOptions->OnFrameSize = [&](float width, float height) {
            root->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, height));
            scene->RequestFrame();
            if (!window) return;
            // A frame begins after the one before it was swapped: the window shows that one.
            if (++frames == 2) {
                result.Kept = window->FrameProgramKept();
                result.Shown = window->ShownPixels();
                result.Size = window->FramebufferSize();
                window->SetSize(300, 190);
            } else if (frames > 2 && width == 300 && height == 190 && ++framesResized == 2) {
                result.ShownResized = window->ShownPixels();
                result.SizeResized = window->FramebufferSize();
                window->Close();
            }
            if (std::chrono::steady_clock::now() > deadline) window->Close();
        };
        VantrelHost::Run(scene, runOptions, std::move(prepared));
        return result;
    };
    const auto quarters = [&](const std::vector<uint32_t>& shown, std::pair<int32_t, int32_t> size,
                              std::pair<int32_t, int32_t> expected) {
        const auto [width, height] = size;
        if (size != expected || shown.size() != std::size_t(width) * std::size_t(height)) return false;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (shown[std::size_t(y) * std::size_t(width) + std::size_t(x)] !=
                    (x < width / 2 && y < height / 2 ? Corner : Fill))
                    return false;
        return true;
    };
    const auto showsTheFrame = [&](const Start& s) {
        return quarters(s.Shown, s.Size, {240, 160}) && quarters(s.ShownResized, s.SizeResized, {300, 190});
    };

    Start compiled;
    try {
        compiled = start(false, cacheFile);
    } catch (const vt::InvalidOperationException& e) {
        GTEST_SKIP() << "No window could be opened here: " << e.Message();
    }
    EXPECT_FALSE(compiled.Kept);
    EXPECT_TRUE(showsTheFrame(compiled));
    if (!std::filesystem::exists(cacheFile)) {
        std::filesystem::remove_all(folder);
        GTEST_SKIP() << "This GL driver gives no program binaries to keep.";
    }
    for (bool aside : {false, true}) {
        const auto kept = start(aside, cacheFile);
        EXPECT_TRUE(kept.Kept) << (aside ? "prepared aside" : "opened in Run");
        EXPECT_TRUE(showsTheFrame(kept)) << (aside ? "prepared aside" : "opened in Run");
        EXPECT_EQ(kept.Shown, compiled.Shown);
    }
    // A damaged file is compiled past, and kept whole again.
    {
        std::fstream file(cacheFile, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(-12, std::ios::end);
        file.write("damaged!", 8);
    }
    const auto recompiled = start(true, cacheFile);
    EXPECT_FALSE(recompiled.Kept);
    EXPECT_TRUE(showsTheFrame(recompiled));
    EXPECT_TRUE(start(false, cacheFile).Kept);

    // A whole file for this driver whose binary the driver refuses (one its update no longer takes):
    // the program is compiled, and what the driver gives now is kept over it.
    std::string key;
    {
        std::ifstream in(cacheFile, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        uint32_t length = 0;
        ASSERT_GT(bytes.size(), 12u);
        std::memcpy(&length, bytes.data() + 8, sizeof length);
        ASSERT_LE(12 + std::size_t(length), bytes.size());
        key.assign(bytes.data() + 12, length);
    }
    const auto kept = ProgramCache::Load(cacheFile.string(), key);
    ASSERT_TRUE(kept.has_value());
    auto refused = *kept;
    for (std::size_t i = 0; i < refused.Bytes.size(); ++i)
        refused.Bytes[i] = uint8_t(i * 31 + 7);
    ASSERT_TRUE(ProgramCache::Store(cacheFile.string(), key, refused));
    const auto refusedStart = start(true, cacheFile);
    EXPECT_FALSE(refusedStart.Kept);
    EXPECT_TRUE(showsTheFrame(refusedStart));
    EXPECT_NE(ProgramCache::Load(cacheFile.string(), key)->Bytes, refused.Bytes);
    EXPECT_TRUE(start(false, cacheFile).Kept);

    // A cache that cannot be written (its folder is a file) costs nothing but the keeping.
    const auto blocker = folder / "not-a-folder";
    std::ofstream(blocker) << "a file";
    for (bool aside : {false, true}) {
        const auto unkept = start(aside, blocker / "frame-program.bin");
        EXPECT_FALSE(unkept.Kept);
        EXPECT_TRUE(showsTheFrame(unkept)) << (aside ? "prepared aside" : "opened in Run");
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(blocker));
    std::filesystem::remove_all(folder);
}

#endif

} // namespace
} // namespace Vantrel

// The window opens within the screen's work area: as large as asked where there is room, else as large
// as the area leaves once the frame is counted, and centred in it.
#if defined(VANTREL_HAS_WINDOW_HOST)
TEST(HostWindowPlacement, AWindowOpensWithinTheWorkAreaItIsGiven) {
    using Rect = Vantrel::VantrelHost::ScreenRect;
    struct Case {
        const char* Why;
        int32_t Width, Height;
        Rect Area;
        Vantrel::VantrelHost::FrameExtents Frame;
        Rect Placed;
    };
    const Case cases[] = {
        {"a large screen keeps the size asked", 1280, 820, {0, 0, 1920, 1080}, {}, {320, 130, 1280, 820}},
        {"a small screen cuts it to the screen", 1280, 820, {0, 0, 1024, 700}, {}, {0, 0, 1024, 700}},
        {"a panel above takes its room", 1280, 820, {0, 28, 1024, 672}, {}, {0, 28, 1024, 672}},
        {"the frame counts too", 1280, 820, {0, 0, 1024, 700}, {2, 30, 2, 2}, {2, 30, 1020, 668}},
        {"one side too large", 900, 820, {0, 0, 1024, 700}, {}, {62, 0, 900, 700}},
        {"a second screen's area", 1280, 820, {1920, 0, 1600, 900}, {}, {2080, 40, 1280, 820}},
        {"an unknown screen leaves it as asked", 1280, 820, {0, 0, 0, 0}, {}, {0, 0, 1280, 820}},
        {"a size of nothing is one pixel", 0, -5, {0, 0, 1024, 700}, {}, {511, 349, 1, 1}},
    };
    for (const auto& c : cases) {
        const auto placed = Vantrel::VantrelHost::FitToWorkArea(c.Width, c.Height, c.Area, c.Frame);
        EXPECT_EQ(placed, c.Placed) << c.Why << ": " << placed.X << "," << placed.Y << " " << placed.Width << "x"
                                    << placed.Height;
    }
}
#endif
