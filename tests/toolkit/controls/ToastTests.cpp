/*
 * Checks the life of a toast: its size and place, which scene it belongs to, and the events that
 * end it. Show puts a toast into the scene's popup list and Current looks it up per scene, so most
 * tests compare the two to catch one being updated without the other. Time passes through the
 * seconds given to Frame, which makes expiry exact without real waiting. A toast ends by its
 * timer, a newer toast, a click on it or the loss of its owner.
 */
#include "OverlayTestScene.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/Toast.h"

#include "vt/exception.h"

#include "Toolkit/Core/FrameDispatcher.h"

#include <thread>

using namespace Vantrel;

namespace {

class ToastTest : public Testing::OverlayScene {
protected:
    // Expected widths are measured, not written as constants, so they follow the font in use. The
    // size 13.5 must match the one the toast lays its text out with.
    static float TextWidth(const std::string& text) {
        return GlyphFallback::Measure(text, ThemeData::Default()->Typography.Font(13.5f));
    }
};

TEST_F(ToastTest, WidthCountsIconAndActionAndTheCardSitsAtTheBottomCentre) {
    struct Case {
        const char* Name;
        std::optional<std::string> Action;
        std::optional<InfoBarSeverity> Severity;
        // Width added to the 32 of a plain toast: 26 for a severity icon, and the label plus 22
        // for an action. Both add up when both are present.
        float Extra;
    };
    const Case cases[] = {
        {"plain", std::nullopt, std::nullopt, 0},
        {"severity", std::nullopt, InfoBarSeverity::Success, 26},
        {"action", std::string("Undo"), std::nullopt, TextWidth("Undo") + 22},
        {"both", std::string("Undo"), InfoBarSeverity::Error, 26 + TextWidth("Undo") + 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each pass replaces the toast of the pass before, so nothing needs closing in between.
        auto toast = Toast::Show(scene, "Saved", c.Action, {}, 4, c.Severity);
        Frame();
        const float width = TextWidth("Saved") + 32 + c.Extra;
        const auto b = toast->Bounds();
        EXPECT_NEAR(b.Width(), width, 1e-3);
        EXPECT_NEAR(b.CenterX(), 200, 1e-3);
        // The card is 44 high and ends 24 above the bottom of the 300 high scene, so it spans 232
        // to 276.
        EXPECT_FLOAT_EQ(b.Top, 300 - 24 - 44);
        EXPECT_FLOAT_EQ(b.Bottom, 300 - 24);
    }
    auto wide = Toast::Show(scene, std::string(200, 'W'));
    Frame();
    // Long text is held to the scene width less 40, which is 360 here.
    EXPECT_FLOAT_EQ(wide->Bounds().Width(), 400 - 40);
    EXPECT_THROW(Toast::Show(nullptr, "x"), vt::ArgumentNullException);
}

TEST_F(ToastTest, EachSceneKeepsItsOwnToast) {
    auto other = std::make_shared<UiScene>();
    auto otherRoot = std::make_shared<Panel>();
    otherRoot->SetBounds(Gfx::Rect::FromXYWH(0, 0, 400, 300));
    other->SetRoot(otherRoot);
    auto otherSurface = Gfx::Surface::MakeRaster(400, 300);

    // 1 second against 60: the two frames of 0.6 below pass 1.2 seconds, enough to end this toast
    // and not the other.
    auto here = Toast::Show(scene, "Here", std::nullopt, {}, 1);
    auto there = Toast::Show(other, "There", std::nullopt, {}, 60);
    EXPECT_EQ(Toast::Current(*scene), here);
    EXPECT_EQ(Toast::Current(*other), there);
    // A new toast replaces only its own scene's toast.
    auto again = Toast::Show(other, "Again", std::nullopt, {}, 60);
    EXPECT_EQ(Toast::Current(*scene), here);
    ASSERT_EQ(scene->Popups().size(), 1u);
    EXPECT_EQ(scene->Popups()[0].Element, here);
    EXPECT_EQ(Toast::Current(*other), again);

    // One scene's toast running out leaves the other's standing.
    Frame(0.6f);
    Frame(0.6f);
    // Frame does not advance the second scene, so it is rendered by hand to let its toast age as
    // well.
    other->Render(otherSurface->GetCanvas(), 0.6f);
    EXPECT_EQ(Toast::Current(*scene), nullptr);
    EXPECT_TRUE(scene->Popups().empty());
    EXPECT_EQ(Toast::Current(*other), again);
}

TEST_F(ToastTest, ASecondToastReplacesTheFirstAtOnce) {
    auto first = Toast::Show(scene, "First");
    EXPECT_EQ(Toast::Current(*scene), first);
    auto second = Toast::Show(scene, "Second");
    ASSERT_EQ(scene->Popups().size(), 1u);
    EXPECT_EQ(scene->Popups()[0].Element, second);
    EXPECT_EQ(Toast::Current(*scene), second);
}

TEST_F(ToastTest, ToastsShownFromAnotherThreadAppearAtTheNextFrameInCallOrder) {
    scene->SetDispatcher(std::make_shared<FrameDispatcher>());
    Frame();
    // Written by the worker and read here after join, which orders the two accesses, so no lock is
    // needed.
    std::shared_ptr<UiElement> second;
    std::thread worker([&] {
        Toast::Show(scene, "First");
        second = Toast::Show(scene, "Second");
    });
    worker.join();
    // The calls have returned a toast, yet nothing enters the popup list until the scene's own
    // frame runs them.
    EXPECT_TRUE(scene->Popups().empty());
    Frame();
    ASSERT_EQ(scene->Popups().size(), 1u);
    EXPECT_EQ(scene->Popups()[0].Element, second);
    // The first toast's close must not take the second out of the table.
    EXPECT_EQ(Toast::Current(*scene), second);
}

TEST_F(ToastTest, TheTimerClosesTheToast) {
    auto toast = Toast::Show(scene, "Saved", std::nullopt, {}, 4);
    // 39 steps make 3.9 of the 4 seconds. The last step of 0.11 brings 4.01, and the extra
    // hundredth absorbs the rounding of the summed floats.
    for (int i = 0; i < 39; ++i)
        Frame(0.1f);
    EXPECT_EQ(scene->Popups().size(), 1u);
    Frame(0.11f);
    EXPECT_TRUE(scene->Popups().empty());
    EXPECT_EQ(Toast::Current(*scene), nullptr);
}

// A toast that belongs to a module's shell goes when that shell leaves the window (the user switched
// to another module), long before its time; one whose owner stays shows its full time, and one with
// no owner is left alone.
TEST_F(ToastTest, AnOwnedToastGoesWhenItsOwnerLeavesTheScene) {
    auto shell = AddToRoot(std::make_shared<Panel>());
    auto toast = Toast::ShowFor(shell, scene, "Read again failed", 8, InfoBarSeverity::Warning);
    Frame(0.1f);
    EXPECT_EQ(Toast::Current(*scene), toast) << "its owner is shown";
    root->Children().Remove(shell.get());
    // Only 0.2 of the 8 seconds have passed by now, so the timer cannot be what removes the toast.
    Frame(0.1f);
    EXPECT_TRUE(scene->Popups().empty()) << "its owner left the window";
    EXPECT_EQ(Toast::Current(*scene), nullptr);

    auto gone = std::make_shared<Panel>();
    std::shared_ptr<UiElement> orphan = Toast::ShowFor(gone, scene, "Saved", 8, InfoBarSeverity::Success);
    // Drops the test's last reference to the owner before any frame has run. The toast must not
    // keep its owner alive, and it has to treat an expired owner like one that left.
    gone.reset();
    Frame(0.1f);
    EXPECT_TRUE(scene->Popups().empty()) << "an owner that is gone takes its toast with it";

    auto unowned = Toast::Show(scene, "Saved", std::nullopt, {}, 4);
    Frame(0.1f);
    EXPECT_EQ(Toast::Current(*scene), unowned);
    // A null owner is an error, unlike an owner that has since been destroyed. A toast without an
    // owner is made with Show.
    EXPECT_THROW(Toast::ShowFor(nullptr, scene, "x", 4, InfoBarSeverity::Info), vt::ArgumentNullException);
}

TEST_F(ToastTest, NeitherAnOutsidePressNorEscapeClosesIt) {
    auto behind = AddToRoot(std::make_shared<Button>("Behind"));
    behind->SetBounds(Gfx::Rect::FromXYWH(10, 10, 90, 30));
    int clicks = 0;
    behind->Clicked.Add([&] { ++clicks; });
    Toast::Show(scene, "Saved");
    Frame();
    Click(20, 20);
    scene->KeyDown({Key::Escape, KeyModifiers::None});
    EXPECT_EQ(scene->Popups().size(), 1u);
    // The press is not consumed by the toast: it reaches the button behind.
    EXPECT_EQ(clicks, 1);
}

TEST_F(ToastTest, AClickRunsTheActionOnlyInItsZoneAndClosesEitherWay) {
    int actions = 0;
    auto toast = Toast::Show(scene, "Route deleted", std::string("Undo"), [&] { ++actions; });
    Frame();
    const auto b = toast->Bounds();
    // 20 from the left edge is over the message, outside the action zone, so the toast closes
    // without running the action.
    Click(b.Left + 20, b.CenterY());
    EXPECT_EQ(actions, 0);
    EXPECT_TRUE(scene->Popups().empty());

    toast = Toast::Show(scene, "Route deleted", std::string("Undo"), [&] { ++actions; });
    Frame();
    // The zone is the label plus 6 on its left, and it ends 16 before the card's right edge. Those
    // 22 are the same ones the action adds to the width.
    const float zone = toast->Bounds().Right - 16 - TextWidth("Undo") - 6;
    // One unit inside the zone's left edge, so a zone that starts too late fails. The y of the
    // first toast still holds, since every toast has the same height and place.
    Click(zone + 1, b.CenterY());
    EXPECT_EQ(actions, 1);
    EXPECT_TRUE(scene->Popups().empty());
}

TEST_F(ToastTest, ToastsMatchGoldenAt1x) {
    const InfoBarSeverity severities[] = {InfoBarSeverity::Info, InfoBarSeverity::Success,
                                          InfoBarSeverity::Warning, InfoBarSeverity::Error};
    // One band of 60 for each of the four severities.
    auto composite = Gfx::Surface::MakeRaster(400, 4 * 60);
    int row = 0;
    for (auto severity : severities) {
        std::optional<std::string> action;
        // One severity carries an action, so the picture covers the label too.
        if (severity == InfoBarSeverity::Error) action = "Retry";
        Toast::Show(scene, "Route R-114 synced", action, {}, 60, severity);
        Frame(1);
        // Rows 220 to 280 hold the toast; stack them into one picture.
        auto& canvas = composite->GetCanvas();
        auto image = surface->Snapshot();
        canvas.DrawImageRect(*image, Gfx::Rect::FromXYWH(0, 220, 400, 60),
                             Gfx::Rect::FromXYWH(0, static_cast<float>(row * 60), 400, 60));
        ++row;
    }
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*composite, "../toolkit/toast-severities"));
}

} // namespace
