/*
 * Tests how a scene tells its loop when the next frame is due, so that the loop can sleep while
 * nothing changes. The fixture renders to a raster surface and then takes the pending request: no
 * value means no frame is needed, zero means one at once, and a positive number is a delay in
 * seconds. Taking a request clears it. Further tests cover the wake-up of a parked thread by
 * posted work, and what the scene says about drawing right after its clear.
 */
#include "TestElements.h"

#include "Toolkit/Core/Animation.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Gfx/Surface.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/UiScene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Vantrel;
using Vantrel::Testing::MakeProbe;
using Vantrel::Testing::Probe;

namespace {

// Slides its value toward a target with the toolkit's approach, as hover and reveal animations do.
class Slider final : public Probe {
public:
    float Value = 0;
    float Target = 0;
    // Approach is called on every update, even at the target, so it must stop asking for frames by
    // itself once the value has settled.
    void Update(float dt) override {
        Value = Animation::Approach(Value, Target, dt, 0.15f);
        Probe::Update(dt);
    }
};

// Gives itself a width of its own each layout, as a label or a badge sizing to its text does.
class SelfSizer final : public Probe {
public:
    float Width = 40;
    // Keeps the position the parent gave and replaces only the size, so the parent's placement and
    // the element's own wish differ in every pass.
    void Layout() override {
        const auto& b = Bounds();
        SelfSize(Gfx::Rect::FromXYWH(b.Left, b.Top, Width, 20));
        Probe::Layout();
    }
};

// Places its child at a fixed size every pass, whatever the child then makes of itself.
class FixedPlacer final : public Probe {
public:
    void Layout() override {
        for (const auto& child : Children())
            child->Place(Gfx::Rect::FromXYWH(0, 0, 100, 30));
        Probe::Layout();
    }
};

// The wake-up is handed over as a plain function without captures, so its count has to be global.
// It is atomic because another thread's post can raise it.
std::atomic<int> g_wakeUps{0};
void CountWakeUp() {
    ++g_wakeUps;
}

class FrameRequestFixture : public ::testing::Test {
protected:
    void SetUp() override {
        scene = std::make_shared<UiScene>();
        root = MakeProbe("root", {0, 0, 200, 200});
        scene->SetRoot(root);
        surface = Gfx::Surface::MakeRaster(200, 200);
    }
    // The request is taken, not just read, so the next call does not see this frame's answer
    // again.
    std::optional<float> Frame(float dt = 0.016f) {
        scene->Render(surface->GetCanvas(), dt);
        return scene->TakeFrameRequest();
    }

    std::shared_ptr<UiScene> scene;
    std::shared_ptr<Probe> root;
    std::unique_ptr<Gfx::Surface> surface;
};

} // namespace

TEST_F(FrameRequestFixture, AStillSceneAsksForNoFrame) {
    EXPECT_EQ(Frame(), std::nullopt);
    EXPECT_EQ(Frame(), std::nullopt);
    // Rendering names a scene only while it is being rendered; between frames it is null.
    EXPECT_EQ(UiScene::Rendering(), nullptr);
}

TEST_F(FrameRequestFixture, AnApproachAsksForFramesUntilItSettles) {
    auto slider = std::make_shared<Slider>();
    root->Add(slider);
    EXPECT_EQ(Frame(), std::nullopt);
    // Changing the target tells the scene nothing. The next rendered frame runs Update, and from
    // there Approach asks for the following one.
    slider->Target = 100;
    int frames = 0;
    while (Frame() == std::optional<float>(0.0f) && frames < 1000)
        ++frames;
    // The limit of 1000 turns an animation that never settles into a failure instead of an endless
    // loop. More than 5 frames shows that the value moved gradually and did not jump.
    EXPECT_GT(frames, 5);
    EXPECT_LT(frames, 1000);
    EXPECT_NEAR(slider->Value, 100, Animation::SettledDistance * 2);
    EXPECT_EQ(Frame(), std::nullopt);
}

TEST_F(FrameRequestFixture, RequestsKeepTheSoonestAndStartOverAfterBeingTaken) {
    scene->RequestFrameIn(2);
    scene->RequestFrameIn(0.5f);
    scene->RequestFrameIn(1);
    // Of 2, 0.5 and 1 the smallest wins although it came second, and taking it leaves nothing for
    // the next call.
    EXPECT_EQ(scene->TakeFrameRequest(), std::optional<float>(0.5f));
    EXPECT_EQ(scene->TakeFrameRequest(), std::nullopt);
    root->RequestFrameIn(-3);
    EXPECT_EQ(scene->TakeFrameRequest(), std::nullopt); // the root has not been reached by a frame yet
    Frame();
    // After a frame the same call reaches the scene. The delay of -3 is raised to 0, which means
    // at once.
    root->RequestFrameIn(-3);
    EXPECT_EQ(scene->TakeFrameRequest(), std::optional<float>(0.0f));
}

TEST_F(FrameRequestFixture, AFocusedTextBoxWakesTheLoopForItsCaretOnly) {
    auto box = std::make_shared<TextBox>();
    box->SetBounds({10, 10, 150, 40});
    root->Add(box);
    Frame();
    scene->SetFocus(box);
    const auto first = Frame(0.2f);
    ASSERT_TRUE(first.has_value());
    // The delay is the time left until the caret next changes. It is above zero, so the loop may
    // sleep, and never longer than half a blink period.
    EXPECT_GT(*first, 0.0f);
    EXPECT_LE(*first, TextEditCore::BlinkHalfPeriod);
    scene->SetFocus(nullptr);
    Frame();
    EXPECT_EQ(Frame(), std::nullopt);
}

TEST_F(FrameRequestFixture, TheTooltipDelayAndFadeAskForFrames) {
    auto tipped = MakeProbe("tipped", {0, 0, 100, 100});
    tipped->SetTooltip("Hello");
    root->Add(tipped);
    Frame();
    scene->PointerMove({50, 50});
    const auto wait = Frame(0.1f);
    ASSERT_TRUE(wait.has_value());
    // This frame used up 0.1 seconds of the delay, so only the rest is requested. Rendering next
    // with exactly that rest completes the delay and starts the fade.
    EXPECT_NEAR(*wait, UiScene::TooltipDelay - 0.1f, 1e-4f);
    EXPECT_EQ(Frame(*wait), std::optional<float>(0.0f)); // fading in
    Frame(1);
    EXPECT_EQ(Frame(), std::nullopt);
}

TEST(FrameDispatcherWakeTest, PostWakesOnlyAParkedThread) {
    FrameDispatcher dispatcher;
    dispatcher.SetWakeUp(&CountWakeUp);
    // The counter is shared by the whole program, so it is set back before use.
    g_wakeUps = 0;
    dispatcher.Post([] {});
    EXPECT_EQ(g_wakeUps.load(), 0);
    EXPECT_FALSE(dispatcher.Park()); // work is waiting: the thread must not sleep
    EXPECT_EQ(dispatcher.Drain(), 1);
    // With the queue drained, Park succeeds. From here a post has to call the wake-up, or its item
    // would lie there while the thread sleeps.
    ASSERT_TRUE(dispatcher.Park());
    std::thread([&dispatcher] { dispatcher.Post([] {}); }).join();
    EXPECT_EQ(g_wakeUps.load(), 1);
    dispatcher.Unpark();
    // The thread is awake again and will reach a drain by itself, so this post leaves the count at
    // 1. The last drain finds two items: this one and the other thread's.
    dispatcher.Post([] {});
    EXPECT_EQ(g_wakeUps.load(), 1);
    EXPECT_EQ(dispatcher.Drain(), 2);
}

TEST_F(FrameRequestFixture, QueuedDispatcherWorkIsARequestForAFrame) {
    auto dispatcher = std::make_shared<FrameDispatcher>();
    scene->SetDispatcher(dispatcher);
    EXPECT_EQ(Frame(), std::nullopt);
    dispatcher->Post([] {});
    // No frame was rendered since the post; the waiting item alone counts as a request for 0
    // seconds. The next render drains it, and the scene is still again.
    EXPECT_EQ(scene->TakeFrameRequest(), std::optional<float>(0.0f));
    EXPECT_EQ(Frame(), std::nullopt);
}

namespace {

// Records whether the scene told it that it draws straight over the frame's clear.
class ClearWitness final : public Probe {
public:
    using Probe::Probe;
    // Stays empty until OnDraw has run, so a false answer can be told from an element that was
    // never drawn.
    std::optional<bool> FreshClear;
    Gfx::Color Asked = 0xFF102030;
    void OnDraw(Gfx::Canvas& canvas) override {
        FreshClear = UiScene::Rendering()->IsFreshClear(*this, Asked);
        Probe::OnDraw(canvas);
    }
};

} // namespace

TEST_F(FrameRequestFixture, OnlyTheRootRightAfterTheClearSeesAFreshClearOfItsColour) {
    auto witness = std::make_shared<ClearWitness>("root", Gfx::Rect{0, 0, 200, 200});
    auto child = std::make_shared<ClearWitness>("child", Gfx::Rect{10, 10, 50, 50});
    witness->Add(child);
    scene->SetRoot(witness);
    scene->SetClearColor(Gfx::Color(0xFF102030));
    Frame();
    EXPECT_EQ(witness->FreshClear, std::optional<bool>(true));
    EXPECT_EQ(child->FreshClear, std::optional<bool>(false));
    // The last digit differs by one, which is enough: the colours must match exactly.
    witness->Asked = 0xFF102031;
    Frame();
    EXPECT_EQ(witness->FreshClear, std::optional<bool>(false));
}

TEST_F(FrameRequestFixture, ARootPanelOfTheClearColourStillShowsItsColour) {
    // The first background equals the clear colour, so leaving out the fill would not show. The
    // second differs and has to be painted.
    for (const Gfx::Color background : {Gfx::Color(0xFF102030), Gfx::Color(0xFF804020)}) {
        auto panel = std::make_shared<Panel>();
        panel->SetBounds({0, 0, 200, 200});
        panel->SetBackground(background);
        scene->SetRoot(panel);
        scene->SetClearColor(Gfx::Color(0xFF102030));
        Frame();
        const auto pixels = surface->Pixels();
        // Byte 400 of a row is column 100 at four bytes a pixel, so this reads the pixel at (100,
        // 100). The lowest byte comes first: 30 20 10 FF in memory gives 0xFF102030, the form of
        // Argb.
        const uint32_t pixel = uint32_t(pixels[100 * surface->RowBytes() + 400]) |
                               uint32_t(pixels[100 * surface->RowBytes() + 401]) << 8 |
                               uint32_t(pixels[100 * surface->RowBytes() + 402]) << 16 |
                               uint32_t(pixels[100 * surface->RowBytes() + 403]) << 24;
        EXPECT_EQ(pixel, background.Argb) << std::hex << pixel;
    }
}

TEST_F(FrameRequestFixture, SelfSizingAsksForOneFrameOnlyWhenItsOwnSizeChanges) {
    auto placer = std::make_shared<FixedPlacer>();
    auto sizer = std::make_shared<SelfSizer>();
    placer->Children().Add(sizer);
    root->Children().Add(placer);
    // The first layout moves the child off what its parent gave it: one more frame settles the rest.
    EXPECT_EQ(Frame(), std::optional<float>(0.0f));
    // The parent places it at 100 wide again each pass, but its own size stays 40: nothing to redo.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Frame(), std::nullopt) << "pass " << i;
    // Only a change in the size the element gives itself counts. Going from 40 to 60 asks for one
    // frame; the pass after it arrives at 60 again and asks for none.
    sizer->Width = 60;
    EXPECT_EQ(Frame(), std::optional<float>(0.0f));
    EXPECT_EQ(Frame(), std::nullopt);
}

