/*
 * Drives a UiScene without a window: the tests feed it pointer and key events, advance time by
 * rendering frames with a chosen step, and read back pixels, focus, hover and a log of what the
 * elements received. The probes made with the fixture's log write into one shared list, so the
 * order of events across elements can be compared as a whole. Input acts at once, while key
 * repeat, tooltips, dialog entrances and posted work move on only when a frame is rendered. A test
 * therefore has to render after changing the state that such a step depends on.
 */
#include "TestElements.h"

#include "Gfx/Surface.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/thread_pool.h"

#include <gtest/gtest.h>

#include <tuple>

#include <thread>

using namespace Vantrel;
using Vantrel::Testing::MakeProbe;
using Vantrel::Testing::Probe;

namespace {

// Keeps one entry for each call, so setting the same shape twice would show up as an extra entry.
class RecordingCursor : public ICursorService {
public:
    std::vector<CursorType> Shapes;
    void SetCursor(CursorType cursor) override { Shapes.push_back(cursor); }
};

// A scene over a 200 × 200 raster surface whose frames the test advances by hand.
class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        scene = std::make_shared<UiScene>();
        root = MakeProbe("root", {0, 0, 200, 200}, &log);
        scene->SetRoot(root);
        surface = Gfx::Surface::MakeRaster(200, 200);
    }
    // The step is passed in rather than measured, so half a second of waiting costs the test
    // nothing and timing checks give the same result on a slow machine.
    void Frame(float dt = 0.016f) { scene->Render(surface->GetCanvas(), dt); }
    std::shared_ptr<Probe> Child(std::shared_ptr<Probe> parent, std::string name, Gfx::Rect bounds) {
        return parent->Add(MakeProbe(std::move(name), bounds, &log));
    }
    // Sends no move first, so hover is still what it was when the press arrives.
    void Click(float x, float y, int button = 0) {
        scene->PointerDown({x, y, button});
        scene->PointerUp({x, y, button});
    }
    // Counts the first press too: a key that was pressed and has not repeated yet gives 1.
    int Repeats(const Probe& p, Key key) const {
        int n = 0;
        for (const auto& e : p.KeysDown)
            n += e.Key == key;
        return n;
    }

    // The probes hold a pointer to this list. It is declared before the scene and the root, so it
    // is destroyed after them.
    std::vector<std::string> log;
    std::shared_ptr<UiScene> scene;
    std::shared_ptr<Probe> root;
    std::unique_ptr<Gfx::Surface> surface;
};

} // namespace

// The root has no fill of its own here, so a pixel outside the child shows what the frame was
// cleared to: first the theme's background, then the colour set on the scene.
TEST_F(SceneFixture, FrameClearsToTheThemeAndDrawsTheTree) {
    auto child = Child(root, "child", {50, 50, 100, 100});
    child->Fill = 0xFF00FF00;
    Frame();
    EXPECT_EQ(surface->PixelAt(10, 10), ThemeData::Default()->Colors.AppBackground);
    EXPECT_EQ(surface->PixelAt(75, 75), Gfx::Color(0xFF00FF00));
    EXPECT_EQ(child->Scene(), scene);
    EXPECT_NE(scene->FrameThreadId(), 0);

    scene->SetClearColor(Gfx::Color(0xFF102030));
    Frame();
    EXPECT_EQ(surface->PixelAt(10, 10), Gfx::Color(0xFF102030));
}

// The handler's result decides where a shortcut goes. Control+S is taken and never reaches the
// box, Control+C is offered, declined and passed on, and a plain S skips the handler. That makes
// two keys offered and two received by the box.
TEST_F(SceneFixture, ShortcutsGoToTheAcceleratorHandlerFirst) {
    auto box = Child(root, "box", {0, 0, 50, 50});
    box->SetIsFocusable(true);
    box->HandlesKeys = true;
    scene->SetFocus(box);
    std::vector<KeyEvent> offered;
    scene->SetAcceleratorHandler([&](const KeyEvent& e) {
        offered.push_back(e);
        return e.Key == Key::S;
    });
    scene->KeyDown({Key::S, KeyModifiers::Control});
    EXPECT_TRUE(box->KeysDown.empty());
    scene->KeyDown({Key::C, KeyModifiers::Control});
    EXPECT_EQ(box->KeysDown.size(), 1u);
    scene->KeyDown({Key::S, KeyModifiers::None}); // not a shortcut: never offered
    EXPECT_EQ(offered.size(), 2u);
    EXPECT_EQ(box->KeysDown.size(), 2u);
}

// The first repeat falls between 0.44 and 0.46 s of holding. The two-second frame owes more than
// twenty repeats but sends ten, so the count goes from 3 to 13, and a frame with no time in it
// sends ten more of the backlog for 23. Releasing the key drops whatever is still owed.
TEST_F(SceneFixture, KeyRepeatStartsAfterTheDelayAndIsCappedPerFrame) {
    auto box = Child(root, "box", {0, 0, 50, 50});
    box->HandlesKeys = true;
    scene->SetFocus(box);
    scene->KeyDown({Key::Right, KeyModifiers::None});
    ASSERT_EQ(Repeats(*box, Key::Right), 1);
    Frame(0.44f);
    EXPECT_EQ(Repeats(*box, Key::Right), 1);
    Frame(0.02f); // 0.46 s held: the first repeat
    EXPECT_EQ(Repeats(*box, Key::Right), 2);
    Frame(0.033f);
    EXPECT_EQ(Repeats(*box, Key::Right), 3);
    Frame(2.0f); // a stalled frame sends at most ten
    EXPECT_EQ(Repeats(*box, Key::Right), 13);
    Frame(0.0f); // the next frames work off what is left, ten at a time
    EXPECT_EQ(Repeats(*box, Key::Right), 23);
    scene->KeyUp(Key::Right);
    Frame(1.0f);
    EXPECT_EQ(Repeats(*box, Key::Right), 23);
    EXPECT_EQ(box->KeysUp, std::vector<Key>{Key::Right});
}

// A repeat is sent with the modifiers of the original press, so letting go of Shift changes
// nothing. The counts are one press and one repeat, then the A, and still 3 a second later.
TEST_F(SceneFixture, RepeatKeepsItsModifiersAndStopsOnAnotherKey) {
    auto box = Child(root, "box", {0, 0, 50, 50});
    box->HandlesKeys = true;
    scene->SetFocus(box);
    scene->KeyDown({Key::Left, KeyModifiers::Shift});
    scene->KeyUp(Key::Unknown); // Shift released: the host maps modifier keys to Unknown
    Frame(0.46f);
    ASSERT_EQ(box->KeysDown.size(), 2u);
    EXPECT_EQ(box->KeysDown.back(), (KeyEvent{Key::Left, KeyModifiers::Shift}));
    scene->KeyDown({Key::A, KeyModifiers::None}); // not a repeatable key, and it cancels the repeat
    Frame(1.0f);
    EXPECT_EQ(box->KeysDown.size(), 3u);
    EXPECT_FALSE(scene->IsKeyRepeatActive());
}

// The box gets the press but does not report it as handled, and a repeat starts only for a key
// that something handled.
TEST_F(SceneFixture, UnhandledKeysDoNotRepeat) {
    auto box = Child(root, "box", {0, 0, 50, 50});
    scene->SetFocus(box);
    scene->KeyDown({Key::Right, KeyModifiers::None});
    Frame(1.0f);
    EXPECT_EQ(box->KeysDown.size(), 1u);
}

// Of the five focusable elements only a and b can take focus, so each wrap is a step between these
// two. The child of the disabled element is enabled itself and is still left out, because its
// parent's state counts as well.
TEST_F(SceneFixture, TabCyclesEnabledFocusablesInTreeOrder) {
    scene->KeyDown({Key::Tab, KeyModifiers::None}); // none at all: nothing happens
    EXPECT_EQ(scene->Focused(), nullptr);

    auto a = Child(root, "a", {0, 0, 10, 10});
    auto group = Child(root, "group", {20, 0, 60, 10});
    auto b = Child(group, "b", {20, 0, 30, 10});
    auto disabled = Child(root, "disabled", {70, 0, 90, 10});
    auto skipped = Child(disabled, "skipped", {70, 0, 80, 10});
    auto hidden = Child(root, "hidden", {100, 0, 110, 10});
    for (auto& p : {a, b, disabled, skipped, hidden})
        p->SetIsFocusable(true);
    disabled->SetIsEnabled(false);
    hidden->SetIsVisible(false);
    Frame();

    // The disabled subtree and the hidden element are skipped: nothing unseen takes the typing.
    scene->KeyDown({Key::Tab, KeyModifiers::Shift}); // nothing focused: backwards starts at the last
    EXPECT_EQ(scene->Focused(), b);
    scene->KeyDown({Key::Tab, KeyModifiers::None}); // wraps
    EXPECT_EQ(scene->Focused(), a);
    scene->KeyDown({Key::Tab, KeyModifiers::None});
    EXPECT_EQ(scene->Focused(), b);
    scene->KeyDown({Key::Tab, KeyModifiers::None});
    EXPECT_EQ(scene->Focused(), a);
    scene->KeyDown({Key::Tab, KeyModifiers::Shift});
    EXPECT_EQ(scene->Focused(), b);
    EXPECT_TRUE(b->IsFocused());
    EXPECT_FALSE(hidden->IsFocused());
}

// The log fixes the order. Focus moves before the press is delivered, ancestors hear of the press
// after its target, and with no move sent the hover changes only once the click is done. The
// second click therefore logs the blur before the root's press, and leave and enter last.
TEST_F(SceneFixture, PressFocusesTheFocusableUnderThePointerOrClearsFocus) {
    auto box = Child(root, "box", {0, 0, 50, 50});
    box->SetIsFocusable(true);
    Frame();
    Click(10, 10);
    EXPECT_EQ(scene->Focused(), box);
    Click(150, 150);
    EXPECT_EQ(scene->Focused(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"box:focus", "box:down", "root:descendant-down", "box:up",
                                             "box:click", "box:enter", "box:blur", "root:down", "root:up",
                                             "root:click", "box:leave", "root:enter"}));
}

// The disabled button lies over an enabled, focusable element. It is still the one that is hit, so
// the press does not fall through to what is below, and the focus elsewhere stays where it was.
TEST_F(SceneFixture, DisabledElementSwallowsThePress) {
    auto below = Child(root, "below", {0, 0, 100, 100});
    auto button = Child(root, "button", {0, 0, 50, 50});
    auto focused = Child(root, "focused", {150, 150, 200, 200});
    focused->SetIsFocusable(true);
    below->SetIsFocusable(true);
    button->SetIsEnabled(false);
    Frame();
    scene->SetFocus(focused);
    log.clear();
    Click(10, 10);
    EXPECT_EQ(scene->Focused(), focused);
    EXPECT_EQ(scene->Pressed(), nullptr);
    EXPECT_EQ(below->Clicks, 0);
    EXPECT_EQ(button->Clicks, 0);
    EXPECT_EQ(scene->Hovered(), nullptr); // a release with nothing pressed does not even update hover
}

// From press to release the pointer belongs to the first element. Hover catches up on the release,
// which is why b becomes hovered then and yet gets no click.
TEST_F(SceneFixture, ClickNeedsPressAndReleaseOnTheSameElement) {
    auto a = Child(root, "a", {0, 0, 50, 50});
    auto b = Child(root, "b", {60, 0, 110, 50});
    Frame();
    scene->PointerDown({10, 10, 0});
    scene->PointerMove({70, 10});
    EXPECT_FALSE(b->IsHovered()); // the pressed element keeps the pointer
    scene->PointerUp({70, 10, 0});
    EXPECT_EQ(a->Clicks, 0);
    EXPECT_EQ(b->Clicks, 0);
    EXPECT_TRUE(b->IsHovered());
}

// The toast is opened as not dismissible, so the click does not close it, and it lies far from the
// pointer. Its being open is enough to hold back the context request.
TEST_F(SceneFixture, SecondaryReleaseRequestsAContextOnlyWithoutPopups) {
    auto a = Child(root, "a", {0, 0, 50, 50});
    a->HandlesContext = true;
    Frame();
    Click(10, 10, 1);
    EXPECT_NE(std::find(log.begin(), log.end(), "a:context"), log.end());

    // The first click left the entry looked for below, so it has to go before the second one.
    log.clear();
    auto toast = MakeProbe("toast", {150, 150, 200, 200}, &log);
    scene->OpenPopup(toast, {}, false);
    Click(10, 10, 1);
    EXPECT_EQ(std::find(log.begin(), log.end(), "a:context"), log.end());
}

// Opening the submenu with the menu as its owner puts both in one group. One press outside closes
// the group from the newest back, and that press is used up by the closing: the target under it is
// neither pressed nor clicked.
TEST_F(SceneFixture, PressOutsideALightDismissPopupClosesItsGroupAndGoesNoFurther) {
    auto target = Child(root, "target", {0, 0, 50, 50});
    auto menu = MakeProbe("menu", {100, 100, 150, 150}, &log);
    auto submenu = MakeProbe("submenu", {150, 100, 200, 150}, &log);
    std::vector<std::string> closed;
    scene->OpenPopup(menu, [&] { closed.push_back("menu"); });
    scene->OpenPopup(submenu, menu, [&] { closed.push_back("submenu"); });
    ASSERT_EQ(scene->Popups().size(), 2u);
    EXPECT_EQ(scene->Popups()[0].Group, scene->Popups()[1].Group);

    Click(10, 10);
    EXPECT_TRUE(scene->Popups().empty());
    EXPECT_EQ(closed, (std::vector<std::string>{"submenu", "menu"}));
    EXPECT_EQ(target->Clicks, 0);
    EXPECT_EQ(scene->Pressed(), nullptr);
}

// Order of opening within the group decides, not ownership: p3 was opened from p1, yet closing p2
// takes p3 along because it came later. The earlier p1 stays open until it is closed itself.
TEST_F(SceneFixture, ClosePopupClosesLaterMembersOfItsGroupFromTheLast) {
    std::vector<std::string> closed;
    auto p1 = MakeProbe("p1", {0, 0, 10, 10});
    auto p2 = MakeProbe("p2", {0, 0, 10, 10});
    auto p3 = MakeProbe("p3", {0, 0, 10, 10});
    scene->OpenPopup(p1, [&] { closed.push_back("p1"); });
    scene->OpenPopup(p2, p1, [&] { closed.push_back("p2"); });
    scene->OpenPopup(p3, p1, [&] { closed.push_back("p3"); });
    scene->ClosePopup(p2);
    EXPECT_EQ(closed, (std::vector<std::string>{"p3", "p2"}));
    ASSERT_EQ(scene->Popups().size(), 1u);
    EXPECT_EQ(scene->Popups()[0].Element, p1);
    scene->ClosePopup(p2); // not open: nothing
    scene->ClosePopup(p1);
    EXPECT_EQ(closed.back(), "p1");
}

// The toast is on top but cannot be dismissed, so Escape passes over it to the newest dialog. One
// press closes one dialog; dialog1 stays open and can take input again.
TEST_F(SceneFixture, EscapeSkipsNonDismissiblePopupsAndClosesTheTopDialog) {
    auto toast = MakeProbe("toast", {0, 0, 10, 10});
    auto dialog1 = MakeProbe("dialog1", {20, 20, 180, 180});
    auto dialog2 = MakeProbe("dialog2", {40, 40, 160, 160});
    auto field = Child(dialog2, "field", {50, 50, 100, 70});
    auto outsideField = Child(dialog1, "outside", {20, 20, 30, 30});
    field->SetIsFocusable(true);
    int closedDialogs = 0;
    scene->ShowDialog(dialog1, [&] { ++closedDialogs; });
    scene->ShowDialog(dialog2, [&] { ++closedDialogs; });
    scene->OpenPopup(toast, {}, false);
    Frame();
    Click(60, 60);
    EXPECT_EQ(scene->Focused(), field);

    scene->KeyDown({Key::Escape, KeyModifiers::None});
    EXPECT_EQ(closedDialogs, 1);
    ASSERT_EQ(scene->Dialogs().size(), 1u);
    EXPECT_EQ(scene->Dialogs()[0].Element, dialog1);
    EXPECT_EQ(scene->Focused(), nullptr); // focus inside the closed dialog is cleared
    EXPECT_TRUE(scene->Popups().empty()); // closing a dialog closes every popup

    // This field lies inside dialog1 but outside the area dialog2 had, so focusing it by a click
    // shows that dialog1 is the interactive one now.
    outsideField->SetIsFocusable(true);
    Click(25, 25);
    EXPECT_EQ(scene->Focused(), outsideField);
}

// A point outside the dialog finds nothing at all, although an element of the root covers it. The
// root is still listed among the roots, after the dialog, since the list runs from the topmost
// down.
TEST_F(SceneFixture, NothingBelowAModalDialogCanBeHit) {
    auto below = Child(root, "below", {0, 0, 200, 200});
    auto dialog = MakeProbe("dialog", {50, 50, 150, 150});
    scene->ShowDialog(dialog);
    Frame();
    EXPECT_EQ(scene->FindHit({10, 10}), nullptr);
    EXPECT_EQ(scene->FindHit({60, 60}), dialog);
    EXPECT_EQ(scene->InteractiveRoot(), dialog);
    auto roots = scene->Roots();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0], dialog);
    EXPECT_EQ(roots[1], root);
}

// The popup is asked first and declines, so the wheel goes on to the list below. With the list
// disabled nobody takes it, and the call reports that by returning false.
TEST_F(SceneFixture, WheelBubblesFromADecliningPopupToTheInteractiveRoot) {
    auto list = Child(root, "list", {0, 0, 200, 200});
    list->HandlesScroll = true;
    auto popup = MakeProbe("popup", {0, 0, 100, 100}, &log);
    scene->OpenPopup(popup, {}, false);
    Frame();
    EXPECT_TRUE(scene->PointerScroll({10, 10}, 1, 0, KeyModifiers::None));
    EXPECT_EQ(log, (std::vector<std::string>{"popup:scroll", "list:scroll"}));
    list->SetIsEnabled(false);
    Frame();
    EXPECT_FALSE(scene->PointerScroll({10, 10}, 1, 0, KeyModifiers::None));
}

// The press in the next test shows that a tooltip is at half alpha 0.05 s after it appears. Half
// alpha after 0.5 + 0.15 = 0.65 s of rest thus puts its start at 0.6 s. After a click the same
// element stays quiet however long the pointer rests; moving to another element starts the wait
// anew.
TEST_F(SceneFixture, TooltipShowsAfterTheDwellAndNotAgainAfterAClick) {
    auto a = Child(root, "a", {0, 0, 50, 50});
    auto b = Child(root, "b", {60, 0, 110, 50});
    a->SetTooltip("Save");
    b->SetTooltip("Open");
    Frame();
    scene->PointerMove({10, 10});
    Frame(0.5f);
    EXPECT_FALSE(scene->IsTooltipShowing());
    Frame(0.15f);
    EXPECT_TRUE(scene->IsTooltipShowing());
    EXPECT_NEAR(scene->TooltipAlpha(), 0.5f, 1e-4f);

    Click(10, 10);
    scene->PointerMove({12, 12});
    Frame(2.0f);
    EXPECT_FALSE(scene->IsTooltipShowing());
    scene->PointerMove({70, 10});
    Frame(0.7f);
    EXPECT_TRUE(scene->IsTooltipShowing());
}

// A press on a disabled control reaches nothing, but its tooltip (why it is disabled) shows at once,
// whether or not the pointer rested on it first; a press on an enabled one still hides the tooltip.
TEST_F(SceneFixture, APressOnADisabledControlShowsItsTooltipAtOnce) {
    auto off = Child(root, "off", {0, 0, 50, 50});
    off->SetTooltip("Built in \u00b7 cannot be removed");
    off->SetIsEnabled(false);
    auto on = Child(root, "on", {60, 0, 110, 50});
    on->SetTooltip("Remove account");
    Frame();
    // No move came before this click, so the tooltip cannot be the result of resting on the
    // control.
    Click(10, 10);
    EXPECT_TRUE(scene->IsTooltipShowing());
    Frame(0.05f);
    EXPECT_NEAR(scene->TooltipAlpha(), 0.5f, 1e-4f);
    // Only an entry that begins with the name counts, so the root may log what it likes.
    for (const auto& line : log)
        EXPECT_NE(line.rfind("off:", 0), 0u) << "the disabled control saw " << line;

    scene->PointerMove({70, 10});
    Frame(0.7f);
    ASSERT_TRUE(scene->IsTooltipShowing());
    Click(70, 10);
    EXPECT_FALSE(scene->IsTooltipShowing());
    // Pressed again without resting first, the disabled one still answers.
    scene->PointerMove({10, 10});
    Click(10, 10);
    EXPECT_TRUE(scene->IsTooltipShowing());
}

// Three moves are reported but only two shapes are set, because the second move stays on the link.
// The disabled element's own cursor is not used: over it the pointer goes back to the arrow.
TEST_F(SceneFixture, HoverFollowsThePointerAndSetsTheCursorOnChange) {
    auto cursor = std::make_shared<RecordingCursor>();
    scene->SetCursorService(cursor);
    auto link = Child(root, "link", {0, 0, 50, 50});
    link->SetCursor(CursorType::Hand);
    auto disabled = Child(root, "disabled", {60, 0, 110, 50});
    disabled->SetCursor(CursorType::IBeam);
    disabled->SetIsEnabled(false);
    std::vector<Gfx::Point> seen;
    scene->SetPointerMoved([&](Gfx::Point p) { seen.push_back(p); });
    Frame();

    scene->PointerMove({10, 10});
    scene->PointerMove({11, 11});
    EXPECT_TRUE(link->IsHovered());
    scene->PointerMove({70, 10});
    EXPECT_FALSE(link->IsHovered());
    EXPECT_EQ(scene->Hovered(), disabled); // kept for its tooltip, but not marked hovered
    EXPECT_FALSE(disabled->IsHovered());
    EXPECT_EQ(cursor->Shapes, (std::vector<CursorType>{CursorType::Hand, CursorType::Arrow}));
    EXPECT_EQ(seen.size(), 3u);
}

// No release follows, so the leaf is still pressed at the end and the log holds nothing but the
// press on its way up.
TEST_F(SceneFixture, AncestorsHearAboutADescendantPressNearestFirst) {
    auto outer = Child(root, "outer", {0, 0, 100, 100});
    auto inner = Child(outer, "inner", {0, 0, 50, 50});
    auto leaf = Child(inner, "leaf", {0, 0, 20, 20});
    Frame();
    scene->PointerDown({5, 5, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"leaf:down", "inner:descendant-down", "outer:descendant-down",
                                             "root:descendant-down"}));
    EXPECT_TRUE(leaf->IsPressed());
}

// Focus and hover are let go inside SetRoot itself. No frame is rendered between the swap and the
// checks, and the key sent afterwards must not reach the old field.
TEST_F(SceneFixture, ReplacingTheRootLetsGoOfTheOldTree) {
    auto field = Child(root, "field", {0, 0, 50, 50});
    field->SetIsFocusable(true);
    field->HandlesKeys = true;
    Frame();
    Click(10, 10);
    ASSERT_EQ(scene->Focused(), field);
    ASSERT_TRUE(field->IsHovered());

    auto next = MakeProbe("next", {0, 0, 200, 200}, &log);
    scene->SetRoot(next);
    EXPECT_EQ(scene->Focused(), nullptr);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(scene->Hovered(), nullptr);
    EXPECT_FALSE(field->IsHovered());
    scene->KeyDown({Key::Enter, KeyModifiers::None});
    EXPECT_TRUE(field->KeysDown.empty());
}

// The frame is long enough for several repeats of the held key. That only the first press was
// counted shows that the lost focus is noticed before repeats are sent.
TEST_F(SceneFixture, AnElementRemovedFromTheTreeLosesFocusAtTheNextFrame) {
    auto field = Child(root, "field", {0, 0, 50, 50});
    field->HandlesKeys = true;
    scene->SetFocus(field);
    scene->KeyDown({Key::Left, KeyModifiers::None});
    root->Children().Remove(field);
    Frame(1.0f);
    EXPECT_EQ(scene->Focused(), nullptr);
    EXPECT_EQ(field->KeysDown.size(), 1u); // no repeats reached it
}

// The field itself stays enabled; disabling an ancestor is enough to take its focus away.
TEST_F(SceneFixture, DisabledFocusedElementLosesFocus) {
    auto field = Child(root, "field", {0, 0, 50, 50});
    scene->SetFocus(field);
    root->SetIsEnabled(false);
    Frame();
    EXPECT_EQ(scene->Focused(), nullptr);
}

// The throwing work is posted first, so the flag shows that a fault does not stop what is queued
// behind it.
TEST_F(SceneFixture, DispatcherWorkRunsAtTheStartOfTheFrameAndFaultsGoToTheHandler) {
    auto dispatcher = std::make_shared<FrameDispatcher>();
    scene->SetDispatcher(dispatcher);
    std::vector<std::string> faults;
    scene->SetOnDispatchError([&](std::exception_ptr e) {
        try {
            // An exception_ptr cannot be read directly; it has to be thrown again to get at the
            // message.
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            faults.push_back(ex.what());
        }
    });
    bool ran = false;
    dispatcher->Post([] { throw vt::InvalidOperationException("The work failed."); });
    dispatcher->Post([&] { ran = true; });
    Frame();
    EXPECT_TRUE(ran);
    EXPECT_EQ(faults, std::vector<std::string>{"The work failed."});
}

TEST_F(SceneFixture, PopupOperationsFromAnotherThreadWaitForTheNextFrame) {
    auto dispatcher = std::make_shared<FrameDispatcher>();
    scene->SetDispatcher(dispatcher);
    // The scene has a frame thread id once it has rendered, so this frame comes before the calls
    // from the other thread.
    Frame();
    auto dialog = MakeProbe("dialog", {0, 0, 10, 10});
    std::thread worker([&] {
        scene->ShowDialog(dialog);
        scene->OpenPopup(MakeProbe("popup", {0, 0, 5, 5}));
    });
    // Joining first means both calls have returned by the time of the check, so an empty list
    // shows that they were put off and not merely slow.
    worker.join();
    EXPECT_TRUE(scene->Dialogs().empty());
    Frame();
    EXPECT_EQ(scene->Dialogs().size(), 1u);
    EXPECT_EQ(scene->Popups().size(), 1u);
}

// The scrim lies between the white root and the dialog: the root's pixel is dimmed, the dialog's
// keeps its exact colour.
TEST_F(SceneFixture, DialogEntranceDrawsTheScrimOverTheRoot) {
    root->Fill = 0xFFFFFFFF;
    auto dialog = MakeProbe("dialog", {50, 50, 150, 150});
    dialog->Fill = 0xFF0000FF;
    scene->ShowDialog(dialog);
    Frame(1.0f); // the entrance has finished
    Frame(0.016f);
    auto backdrop = ThemeData::Default()->Colors.Backdrop;
    auto scrimmed = surface->PixelAt(10, 10);
    // White under the scrim's alpha of black.
    const int expected = 255 - backdrop.Alpha();
    EXPECT_NEAR(scrimmed.Red(), expected, 2);
    EXPECT_EQ(surface->PixelAt(100, 100), Gfx::Color(0xFF0000FF));
}

// An element that clips to itself while drawing and leaves the clip behind (as a page host may) does
// not keep the scrim to its own area: the dialog dims the whole window, the rail and app bar around the
// page included.
TEST_F(SceneFixture, TheScrimCoversTheWindowWhateverClipTheTreeLeaves) {
    class LeavesItsClip final : public UiElement {
    public:
        // Nothing saves or restores the canvas around this, which is the point: the clip is still
        // set when the element is done drawing.
        void OnDraw(Gfx::Canvas& canvas) override { canvas.ClipRect(Bounds()); }
    };
    root->Fill = 0xFFFFFFFF;
    auto page = std::make_shared<LeavesItsClip>();
    page->SetBounds(Gfx::Rect::FromLTRB(60, 40, 200, 200));
    root->Children().Add(page);
    auto dialog = MakeProbe("dialog", {90, 90, 150, 150});
    dialog->Fill = 0xFF0000FF;
    scene->ShowDialog(dialog);
    Frame(1.0f);
    Frame(0.016f);
    const int expected = 255 - ThemeData::Default()->Colors.Backdrop.Alpha();
    // The page starts at x = 60 and y = 40, so the first two points lie outside the clip it leaves
    // and would stay at 255 if the scrim were held to it. The third is inside the page but below
    // the dialog.
    for (const auto& [x, y, where] : std::vector<std::tuple<int, int, const char*>>{
             {10, 100, "rail"}, {100, 10, "app bar"}, {150, 180, "page"}})
        EXPECT_NEAR(surface->PixelAt(x, y).Red(), expected, 2) << where;
    EXPECT_EQ(surface->PixelAt(120, 120), Gfx::Color(0xFF0000FF));
}

namespace {

// Opening takes the focus away and remembers who had it, and closing gives it back. The steps
// nest: the popup returns it to the dialog's field, the dialog to the field in the root.
TEST_F(SceneFixture, FocusReturnsWhereItWasWhenADialogOrPopupCloses) {
    auto field = Child(root, "field", {0, 0, 50, 50});
    field->SetIsFocusable(true);
    scene->SetFocus(field);

    auto dialog = MakeProbe("dialog", {20, 20, 160, 160}, &log);
    auto dialogField = dialog->Add(MakeProbe("dialog-field", {30, 30, 60, 60}, &log));
    dialogField->SetIsFocusable(true);
    scene->ShowDialog(dialog);
    EXPECT_EQ(scene->Focused(), nullptr);
    scene->SetFocus(dialogField);

    // A popup over the dialog hands focus back to the dialog's field when it closes.
    auto popup = MakeProbe("popup", {100, 100, 150, 150}, &log);
    scene->OpenPopup(popup);
    scene->ClosePopup(popup);
    EXPECT_EQ(scene->Focused(), dialogField);

    scene->CloseDialog(dialog);
    EXPECT_EQ(scene->Focused(), field);
}

TEST_F(SceneFixture, FocusDoesNotReturnToAnElementThatCanNoLongerTakeIt) {
    auto field = Child(root, "field", {0, 0, 50, 50});
    field->SetIsFocusable(true);
    scene->SetFocus(field);
    auto dialog = MakeProbe("dialog", {20, 20, 160, 160}, &log);
    scene->ShowDialog(dialog);
    // The test still holds the field, so the object lives on. Being alive is not enough to get the
    // focus back; the element must still be in the tree.
    root->Children().Remove(field.get());
    scene->CloseDialog(dialog);
    EXPECT_EQ(scene->Focused(), nullptr);
}

} // namespace

namespace {

// Closes a popup when it loses focus, as drop-downs and suggestion lists do.
class ClosesPopupOnBlur : public Probe {
public:
    using Probe::Probe;
    std::shared_ptr<UiElement> Popup;
    // Runs while the scene is in the middle of moving the focus, so ClosePopup is called from
    // within SetFocus. An element outside a scene has none to ask, hence the second check.
    void OnFocusLost() override {
        if (Popup && Scene()) Scene()->ClosePopup(Popup);
    }
};

// The owner had the focus when the popup opened, so closing the popup would normally return it
// there. Here the closing happens because the focus is moving to another element, and that newer
// choice has to win.
TEST_F(SceneFixture, APopupClosedByItsOwnersFocusLossDoesNotPullFocusBack) {
    auto owner = root->Add(std::make_shared<ClosesPopupOnBlur>("owner", Gfx::Rect{0, 0, 50, 50}));
    owner->SetIsFocusable(true);
    auto other = Child(root, "other", {60, 0, 110, 50});
    other->SetIsFocusable(true);
    scene->SetFocus(owner);
    owner->Popup = MakeProbe("popup", {0, 60, 50, 110}, &log);
    scene->OpenPopup(owner->Popup);
    scene->SetFocus(other);
    EXPECT_EQ(scene->Focused(), other);
    EXPECT_FALSE(owner->IsFocused());
}

} // namespace

namespace {

// Clips its children to its own bounds, as a scroll view does with its content.
class ClippingPanel : public Probe {
public:
    using Probe::Probe;
    // The bounds are checked before the children are looked at, so a child reaching past the
    // panel's edge cannot be found there, even where its own bounds contain the point.
    std::shared_ptr<UiElement> FindElementAt(Gfx::Point point) override {
        if (!Bounds().Contains(point.X, point.Y)) return nullptr;
        return Probe::FindElementAt(point);
    }
};

// The point (50, 150) lies within both the hidden child and the element below, but outside the
// viewport, which ends at y = 100. Wheel and context requests must respect that edge just as a
// press does, so the wheel skips the hidden child and is handled below.
TEST_F(SceneFixture, WheelAndContextRequestsReachOnlyChildrenTheHitTestReaches) {
    auto below = Child(root, "below", {0, 110, 200, 200});
    below->HandlesScroll = true;
    // Drawn above `below`, so offered first; its content scrolled out of view lies over `below`.
    auto viewport = root->Add(std::make_shared<ClippingPanel>("viewport", Gfx::Rect{0, 0, 100, 100}));
    // This panel is built directly and not through the fixture's helper, so it has to be given the
    // log by hand.
    viewport->Log = &log;
    auto hidden = viewport->Add(MakeProbe("hidden", {0, 120, 100, 180}, &log));
    hidden->HandlesScroll = true;
    hidden->HandlesContext = true;

    log.clear();
    EXPECT_TRUE(scene->PointerScroll({50, 150}, 1, 0, KeyModifiers::None));
    Click(50, 150, 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "hidden:scroll"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "hidden:context"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "below:scroll"), 1);
}

} // namespace
