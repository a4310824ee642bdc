/*
 * Checks the base behaviour of interface elements on small hand-built trees: hit testing, focus
 * lookup, drawing, sizing and placement, along with how a key event compares and prints. Most
 * tests call the element methods directly and need no scene; the one on disabled elements renders
 * a frame because enablement is passed down from the scene. The sizing tests keep apart the size
 * an element asks for and the rectangle a container gives it, since a layout pass must not
 * overwrite the request.
 */
#include "TestElements.h"

#include "Gfx/Surface.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/exception.h"
#include "vt/record.h"

#include <gtest/gtest.h>

using namespace Vantrel;
using Vantrel::Testing::MakeProbe;
using Vantrel::Testing::Probe;

namespace {

// A container that places its one child in a fixed slot, as every container does.
class SlotHost : public Panel {
public:
    Gfx::Rect Slot;
    void Layout() override {
        for (const auto& child : Children()) {
            // AlignInSlot turns the child's request and alignment into a rectangle, and Place
            // applies it without replacing that request. SetBounds here would record the result as
            // a new request.
            child->Place(child->AlignInSlot(Slot));
            child->SetIsArranged(true);
        }
        UiElement::Layout();
    }
};

// Adds a child to its parent while the layout pass walks the parent's children.
class Grower : public Probe {
public:
    // A plain pointer, because the parent already owns this element through its child list. It has
    // to be set before Layout runs.
    UiElement* Parent = nullptr;
    void Layout() override { Parent->Children().Add(std::make_shared<Probe>()); }
};

} // namespace

TEST(ElementTests, HitTestIsHalfOpen) {
    auto e = MakeProbe("e", {10, 10, 50, 30});
    EXPECT_TRUE(e->HitTest({10, 10}));
    EXPECT_TRUE(e->HitTest({49.9f, 29.9f}));
    // The right edge, 50, is outside while 49.9 is inside, so two elements sharing an edge never
    // both claim a point on it.
    EXPECT_FALSE(e->HitTest({50, 20}));
    EXPECT_FALSE(e->HitTest({20, 30}));
    e->SetIsVisible(false);
    EXPECT_FALSE(e->HitTest({20, 20}));
}

TEST(ElementTests, FindElementAtPrefersLaterChildrenAndSkipsHitTestInvisibleOnes) {
    auto root = MakeProbe("root", {0, 0, 100, 100});
    auto a = root->Add(MakeProbe("a", {0, 0, 60, 60}));
    auto b = root->Add(MakeProbe("b", {40, 40, 100, 100}));
    EXPECT_EQ(root->FindElementAt({50, 50}), b);
    EXPECT_EQ(root->FindElementAt({10, 10}), a);

    b->SetIsHitTestVisible(false);
    auto inner = b->Add(MakeProbe("inner", {80, 80, 90, 90}));
    // The flag hides only the element itself: (50, 50) falls through to a, the child inside b is
    // still found, and (95, 95), which only b covers, goes to root.
    EXPECT_EQ(root->FindElementAt({50, 50}), a);
    EXPECT_EQ(root->FindElementAt({85, 85}), inner);
    EXPECT_EQ(root->FindElementAt({95, 95}), root);

    root->SetIsVisible(false);
    EXPECT_EQ(root->FindElementAt({10, 10}), nullptr);
}

TEST(ElementTests, DisabledElementBlocksHitsButIsNeverFocusable) {
    auto root = MakeProbe("root", {0, 0, 100, 100});
    auto button = root->Add(MakeProbe("button", {0, 0, 50, 50}));
    auto inner = button->Add(MakeProbe("inner", {10, 10, 20, 20}));
    button->SetIsFocusable(true);
    inner->SetIsFocusable(true);
    EXPECT_EQ(root->FindFocusableAt({15, 15}), inner);

    // Effective enablement comes from the scene's attachment walk.
    auto scene = std::make_shared<UiScene>();
    button->SetIsEnabled(false);
    scene->SetRoot(root);
    auto surface = Gfx::Surface::MakeRaster(100, 100);
    // The frame has to run before the checks, as it carries the button's disabled state down to
    // inner, which was never disabled itself.
    scene->Render(surface->GetCanvas(), 0.016f);
    EXPECT_FALSE(inner->IsEffectivelyEnabled());
    EXPECT_EQ(root->FindElementAt({30, 30}), button);
    // The disabled button still takes the hit, so nothing beneath it is reached, but it offers no
    // focus.
    EXPECT_EQ(root->FindFocusableAt({30, 30}), nullptr);
    EXPECT_EQ(root->FindFocusableAt({15, 15}), nullptr);
}

TEST(ElementTests, DrawSkipsElementsEmptyBothWaysAndInvisibleOnes) {
    auto surface = Gfx::Surface::MakeRaster(50, 50);
    auto& canvas = surface->GetCanvas();
    auto line = MakeProbe("line", {0, 0, 0, 40});
    auto dot = MakeProbe("dot", {10, 10, 10, 10});
    line->Draw(canvas);
    dot->Draw(canvas);
    // A width of 0 with a height of 40 still draws; only an element empty in both directions is
    // skipped.
    EXPECT_EQ(line->Draws, 1);
    EXPECT_EQ(dot->Draws, 0);

    auto parent = MakeProbe("parent", {0, 0, 20, 20});
    auto child = parent->Add(MakeProbe("child", {0, 0, 10, 10}));
    parent->SetIsVisible(false);
    parent->Draw(canvas);
    EXPECT_EQ(child->Draws, 0);
}

TEST(ElementTests, PercentWidthResolvesAgainstTheSlotUnlessStretched) {
    Probe e;
    e.SetBounds({0, 0, 50, 20});
    e.SetWidthUnit(SizeUnit::Percent);
    e.SetHorizontalAlignment(Alignment::Start);
    auto rect = e.AlignInSlot({0, 0, 400, 100});
    // The bounds' width of 50 is read as a percentage here: 50% of the 400 wide slot is 200.
    EXPECT_FLOAT_EQ(rect.Width(), 200);
    EXPECT_FLOAT_EQ(rect.Height(), 100); // vertical Stretch takes the slot height

    e.SetHorizontalAlignment(Alignment::Stretch);
    e.SetVerticalAlignment(Alignment::Stretch);
    // Stretch takes the whole slot, and the percentage no longer counts.
    EXPECT_EQ(e.AlignInSlot({0, 0, 400, 100}), (Gfx::Rect{0, 0, 400, 100}));
}

TEST(ElementTests, SizeRequestSurvivesPlacementFrameAfterFrame) {
    auto host = std::make_shared<SlotHost>();
    host->Slot = {0, 0, 300, 100};
    auto child = std::make_shared<Probe>();
    child->SetBounds({0, 0, 120, 32});
    child->SetHorizontalAlignment(Alignment::Center);
    child->SetVerticalAlignment(Alignment::Center);
    host->Children().Add(child);

    host->Layout();
    // Centred in 300 x 100: (300 - 120) / 2 = 90 and (100 - 32) / 2 = 34.
    EXPECT_EQ(child->Bounds(), (Gfx::Rect{90, 34, 210, 66}));
    // A second pass must give the same rectangle, which shows that placement does not feed back
    // into the request.
    host->Layout();
    EXPECT_EQ(child->Bounds(), (Gfx::Rect{90, 34, 210, 66}));
    EXPECT_EQ(child->SizeRequest(), (Gfx::Size{120, 32}));

    // A new request from application code wins at the next placement.
    child->SetBounds({0, 0, 60, 10});
    host->Layout();
    EXPECT_EQ(child->Bounds(), (Gfx::Rect{120, 45, 180, 55}));
    EXPECT_EQ(child->AppSize(), (Gfx::Size{60, 10}));
}

TEST(ElementTests, SelfSizeKeepsPercentRequestsAndAppSize) {
    Probe e;
    e.SetBounds({0, 0, 50, 40});
    e.SetWidthUnit(SizeUnit::Percent);
    e.SelfSize({0, 0, 180, 22});
    // The width stays 50 because it is a percentage, which a measured 180 pixels must not replace;
    // the height is in pixels and takes the measured 22. AppSize keeps what SetBounds was given.
    EXPECT_EQ(e.SizeRequest(), (Gfx::Size{50, 22}));
    EXPECT_EQ(e.AppSize(), (Gfx::Size{50, 40}));
    EXPECT_EQ(e.PlacedSize(), (Gfx::Size{180, 22}));
}

TEST(ElementTests, ParkingFollowsWhoWroteTheEmptyRectangle) {
    Probe e;
    EXPECT_FALSE(e.IsParked()); // never sized, never asked for anything
    e.SetBounds({});
    EXPECT_TRUE(e.IsParked());
    e.SetBounds({0, 0, 10, 10});
    EXPECT_FALSE(e.IsParked());

    Probe placed;
    placed.Place({});
    // Place writes the same empty rectangle as SetBounds did above, but does not count as a
    // request to be hidden.
    EXPECT_FALSE(placed.IsParked()); // a container emptied it and it asks for nothing

    Probe asking;
    asking.SetBounds({0, 0, 30, 30});
    asking.Place({});
    EXPECT_TRUE(asking.IsParked()); // it asks for a size but was given none
}

TEST(ElementTests, ChangingChildrenDuringAPassFailsThatPass) {
    auto parent = std::make_shared<Probe>();
    auto grower = std::make_shared<Grower>();
    grower->Parent = parent.get();
    parent->Children().Add(grower);
    // The child is added while the parent is still walking its list, and the exception comes out
    // of the parent's own Layout call.
    EXPECT_THROW(parent->Layout(), vt::InvalidOperationException);
    EXPECT_THROW(parent->Children().Add(nullptr), vt::ArgumentNullException);
}

TEST(ElementTests, KeyEventPrintsItsMembersAndDerivedFlags) {
    KeyEvent e{Key::S, KeyModifiers::Control | KeyModifiers::Shift};
    EXPECT_TRUE(e.Shift());
    EXPECT_TRUE(e.IsShortcut());
    // The flags print in the enumeration's order, not in the order they were combined above, and
    // the derived values follow the stored members.
    EXPECT_EQ(vt::RecordToString(e),
              "KeyEvent { Key = S, Modifiers = Shift, Control, Shift = True, IsShortcut = True }");
    EXPECT_EQ(e, (KeyEvent{Key::S, KeyModifiers::Shift | KeyModifiers::Control}));
    // Pins the numeric values, so a change to the enumeration that renumbers its keys fails here.
    EXPECT_EQ(static_cast<int>(Key::Grave), 71);
    EXPECT_EQ(static_cast<int>(Key::F12), 60);
    EXPECT_EQ(vt::EnumName(Key::Digit9), "Digit9");
    // Control or Super makes a shortcut; Alt alone does not.
    EXPECT_FALSE((KeyEvent{Key::A, KeyModifiers::Alt}.IsShortcut()));
    EXPECT_TRUE((KeyEvent{Key::A, KeyModifiers::Super}.IsShortcut()));
}
