/*
 * Checks how a design canvas selects, drags, nudges and measures the elements placed on it.
 * Pointer and key input goes through the scene to the canvas, which alters its selection or its
 * children's bounds and then raises events; the fixture records those events in three lists, and
 * the tests compare both the state and the lists. A delete key leaves the children in place and
 * only tells the host. Selection lists are ordered and one selected element is the primary, so the
 * order in expected lists matters.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/DesignCanvas.h"

#include <vector>

using namespace Vantrel;
using Vantrel::Testing::Swatch;

namespace {

class DesignCanvasTest : public Testing::PanelsScene {
protected:
    void SetUp() override {
        PanelsScene::SetUp();
        // At the scene's origin, with zoom 1 and no pan, screen and content coordinates agree.
        canvas = Add(std::make_shared<Canvas>(), Gfx::Rect::FromXYWH(0, 0, Width, Height));
        a = AddChild(0xFF2E7D32, Gfx::Rect::FromXYWH(20, 20, 60, 40));
        b = AddChild(0xFFB23B3B, Gfx::Rect::FromXYWH(120, 20, 60, 40));
        c = AddChild(0xFF3B5BB2, Gfx::Rect::FromXYWH(20, 120, 60, 40));
        // The handlers are attached after the children are added, and a cleared selection is
        // recorded as a null pointer.
        canvas->SelectionChanged.Add(
            [this](const std::shared_ptr<UiElement>& primary) { changes.push_back(primary.get()); });
        canvas->ElementsMoved.Add([this](const Canvas::ElementList& list) { moved.push_back(list); });
        canvas->DeleteRequested.Add([this](const Canvas::ElementList& list) { deletes.push_back(list); });
        Frame();
    }
    std::shared_ptr<Swatch> AddChild(Gfx::Color color, Gfx::Rect bounds) {
        auto child = std::make_shared<Swatch>(color, bounds);
        canvas->Children().Add(child);
        return child;
    }
    Canvas::ElementList Selection(std::initializer_list<std::shared_ptr<Swatch>> items) {
        return Canvas::ElementList(items.begin(), items.end());
    }
    // One move goes straight to the target, so drag start and final position come from the same
    // event. The modifiers accompany press and release only.
    void Drag(Gfx::Point from, Gfx::Point to, KeyModifiers modifiers = KeyModifiers::None) {
        scene->PointerDown({from.X, from.Y, 0, modifiers});
        scene->PointerMove(to);
        scene->PointerUp({to.X, to.Y, 0, modifiers});
    }

    std::shared_ptr<Canvas> canvas;
    std::shared_ptr<Swatch> a, b, c;
    std::vector<const UiElement*> changes;
    std::vector<Canvas::ElementList> moved;
    std::vector<Canvas::ElementList> deletes;
};

TEST_F(DesignCanvasTest, ClickSelectsAloneAndAgainChangesNothing) {
    Click(30, 30);
    EXPECT_EQ(canvas->SelectedElements(), Selection({a}));
    EXPECT_EQ(canvas->SelectedElement(), a);
    EXPECT_EQ(changes, std::vector<const UiElement*>{a.get()});
    Click(30, 30);
    EXPECT_EQ(changes.size(), 1u);
    // A click on empty space clears.
    Click(300, 250);
    EXPECT_TRUE(canvas->SelectedElements().empty());
    EXPECT_EQ(changes, (std::vector<const UiElement*>{a.get(), nullptr}));
}

TEST_F(DesignCanvasTest, ModifierClicksToggleAndKeepThePrimaryWhileItStays) {
    Click(30, 30);
    // Control adds b and the event reports a once more, since the primary stays. Shift then takes
    // a out, and b, the only one left, becomes primary.
    scene->PointerDown({130, 30, 0, KeyModifiers::Control});
    scene->PointerUp({130, 30, 0, KeyModifiers::Control});
    EXPECT_EQ(canvas->SelectedElements(), Selection({a, b}));
    EXPECT_EQ(canvas->SelectedElement(), a);
    scene->PointerDown({30, 30, 0, KeyModifiers::Shift});
    scene->PointerUp({30, 30, 0, KeyModifiers::Shift});
    EXPECT_EQ(canvas->SelectedElements(), Selection({b}));
    EXPECT_EQ(canvas->SelectedElement(), b);
    EXPECT_EQ(changes, (std::vector<const UiElement*>{a.get(), a.get(), b.get()}));
}

TEST_F(DesignCanvasTest, PressOnAMultiSelectionDragsAllOrReleasesToOne) {
    canvas->SetSelection(Selection({a, b}));
    // a goes from (20, 20) to (43, 34), which snaps to (40, 30); b goes from (120, 20) to (143,
    // 34), which snaps to (140, 30).
    Drag({30, 30}, {53, 44});
    // Each start position moves by (23, 14) and snaps to the unit of 10.
    EXPECT_EQ(a->Bounds(), Gfx::Rect::FromXYWH(40, 30, 60, 40));
    EXPECT_EQ(b->Bounds(), Gfx::Rect::FromXYWH(140, 30, 60, 40));
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0], Selection({a, b}));
    EXPECT_EQ(canvas->SelectedElements(), Selection({a, b}));

    // The press keeps both selected in case a drag follows; the release without one narrows the
    // selection to b.
    Click(150, 40);
    EXPECT_EQ(canvas->SelectedElements(), Selection({b}));
    EXPECT_EQ(moved.size(), 1u);
}

TEST_F(DesignCanvasTest, DragStartsAtThreeScreenPixelsAndSnaps) {
    canvas->SetZoom(2);
    // Screen (60, 60) is content (30, 30), inside a.
    scene->PointerDown({60, 60, 0});
    scene->PointerMove({62, 60}); // one content pixel: two screen pixels
    EXPECT_FALSE(canvas->IsDragging());
    EXPECT_EQ(a->Bounds(), Gfx::Rect::FromXYWH(20, 20, 60, 40));
    scene->PointerMove({63, 60}); // 1.5 content pixels: three screen pixels
    EXPECT_TRUE(canvas->IsDragging());
    EXPECT_EQ(a->Bounds(), Gfx::Rect::FromXYWH(20, 20, 60, 40)) << "21.5 snaps back to 20";
    scene->PointerMove({80, 76}); // (10, 8) content pixels
    // From the press at (60, 60) the pointer has gone (20, 16) on screen, halved by zoom 2. a
    // would sit at (30, 28) and snaps to (30, 30).
    EXPECT_EQ(a->Bounds(), Gfx::Rect::FromXYWH(30, 30, 60, 40));
    scene->PointerUp({80, 76, 0});
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0], Selection({a}));
}

TEST_F(DesignCanvasTest, ArrowKeysNudgeWithoutSnappingUnlessReadOnly) {
    Click(30, 30);
    ASSERT_EQ(scene->Focused(), canvas);
    struct Row {
        Key key;
        KeyModifiers modifiers;
        Gfx::Point topLeft;
    };
    // Positions add up from (20, 20): plain arrows move by 1, Shift moves by 10. Values such as 21
    // show that the snap unit of 10 is not applied.
    const Row rows[] = {
        {Key::Right, KeyModifiers::None, {21, 20}},
        {Key::Down, KeyModifiers::None, {21, 21}},
        {Key::Left, KeyModifiers::Shift, {11, 21}},
        {Key::Up, KeyModifiers::Shift, {11, 11}},
    };
    for (const auto& row : rows) {
        scene->KeyDown({row.key, row.modifiers});
        EXPECT_EQ(a->Bounds(), Gfx::Rect::FromXYWH(row.topLeft.X, row.topLeft.Y, 60, 40));
    }
    EXPECT_EQ(moved.size(), 4u);

    canvas->SetReadOnly(true);
    scene->KeyDown({Key::Right, KeyModifiers::None});
    scene->KeyDown({Key::Delete, KeyModifiers::None});
    EXPECT_EQ(a->Bounds(), Gfx::Rect::FromXYWH(11, 11, 60, 40));
    EXPECT_EQ(moved.size(), 4u);
    EXPECT_TRUE(deletes.empty());
    // Read-only still selects but never drags.
    Drag({140, 30}, {180, 70});
    EXPECT_EQ(canvas->SelectedElements(), Selection({b}));
    EXPECT_EQ(b->Bounds(), Gfx::Rect::FromXYWH(120, 20, 60, 40));
    scene->KeyDown({Key::Escape, KeyModifiers::None});
    EXPECT_TRUE(canvas->SelectedElements().empty());
    EXPECT_EQ(scene->Focused(), canvas) << "the canvas handled Escape";
}

TEST_F(DesignCanvasTest, DeleteAndBackspaceAskTheHostToRemoveTheSelection) {
    // A repeated element keeps its first place, which leaves {b, a}; the last of that list becomes
    // the primary.
    canvas->SetSelection(Selection({b, a, b}));
    EXPECT_EQ(canvas->SelectedElements(), Selection({b, a}));
    EXPECT_EQ(canvas->SelectedElement(), a);
    scene->SetFocus(canvas);
    scene->KeyDown({Key::Delete, KeyModifiers::None});
    scene->KeyDown({Key::Backspace, KeyModifiers::None});
    ASSERT_EQ(deletes.size(), 2u);
    EXPECT_EQ(deletes[0], Selection({b, a}));
    EXPECT_EQ(canvas->Children().Count(), 3) << "the canvas removes nothing itself";
    EXPECT_FALSE(canvas->OnKeyDown({Key::A, KeyModifiers::None}));
}

TEST_F(DesignCanvasTest, RemovedChildLeavesTheSelectionAtTheNextLayout) {
    canvas->SetSelection(Selection({a, b}));
    changes.clear();
    canvas->Children().Remove(b);
    // Until the next layout the removed child is still listed, so a host that reads the selection
    // in between gets it too.
    EXPECT_EQ(canvas->SelectedElements().size(), 2u);
    Frame();
    EXPECT_EQ(canvas->SelectedElements(), Selection({a}));
    EXPECT_EQ(changes, std::vector<const UiElement*>{a.get()});
}

TEST_F(DesignCanvasTest, MarqueeSelectsStrictOverlapsInChildOrder) {
    auto d = AddChild(0xFF999999, Gfx::Rect::FromXYWH(200, 200, 40, 40));
    // a is selected first to show that the drag replaces the selection even with a modifier held:
    // the result is d alone.
    Click(30, 30);
    // From a's bottom-right corner: it touches a, b and c only along edges.
    Drag({300, 250}, {80, 60}, KeyModifiers::Shift);
    EXPECT_EQ(canvas->SelectedElements(), Selection({d}));
    // One pixel further it overlaps a, b and c as well. d stays in although it was already
    // selected, and the last in child order is the primary.
    Drag({300, 250}, {79, 59}, KeyModifiers::Control);
    EXPECT_EQ(canvas->SelectedElements(), Selection({a, b, c, d}));
    EXPECT_EQ(canvas->SelectedElement(), d);
}

TEST_F(DesignCanvasTest, PickAtReachesTwoScreenPixelsOutAndPrefersTheLastChild) {
    auto top = AddChild(0xFF999999, Gfx::Rect::FromXYWH(50, 40, 40, 40)); // overlaps a
    struct Row {
        float zoom;
        Gfx::Point point;
        const UiElement* hit;
    };
    // The reach is 2 / zoom in content units: 2 at zoom 1, 1 at zoom 2, 4 at zoom 0.5. For a,
    // spanning 20 to 80, the left limit 18 hits and the right limit 82 does not. (60, 50) lies in
    // both elements, and the later child wins.
    const Row rows[] = {
        {1, {30, 30}, a.get()},       {1, {60, 50}, top.get()},  {1, {18, 18}, a.get()},
        {1, {17.9f, 30}, nullptr},    {1, {81.9f, 30}, a.get()}, {1, {82, 30}, nullptr},
        {2, {18.9f, 30}, nullptr},    {2, {19, 30}, a.get()},    {0.5f, {16, 30}, a.get()},
        {0.5f, {15.9f, 30}, nullptr}, {1, {200, 200}, nullptr},
    };
    for (const auto& row : rows) {
        canvas->SetZoom(row.zoom);
        EXPECT_EQ(canvas->PickAt(row.point).get(), row.hit) << row.zoom << " " << row.point.X;
    }
}

TEST_F(DesignCanvasTest, ContentBoundsUnitesChildrenThatOccupySpace) {
    EXPECT_EQ(canvas->ContentBounds(), Gfx::Rect::FromLTRB(20, 20, 180, 160));
    AddChild(0xFF999999, Gfx::Rect::FromLTRB(250, 10, 250, 30)); // a vertical line still counts
    AddChild(0xFF999999, Gfx::Rect{});                           // empty both ways: ignored
    // The line raises the top to 10 and the right to 250. Had the empty rectangle counted, left
    // and top would be 0.
    EXPECT_EQ(canvas->ContentBounds(), Gfx::Rect::FromLTRB(20, 10, 250, 160));
    auto empty = std::make_shared<Canvas>();
    EXPECT_EQ(empty->ContentBounds(), Gfx::Rect{});
    EXPECT_EQ(empty->SnapUnit(), 10);
    EXPECT_EQ(empty->ChildLayout(), ChildLayoutStyle::Free);
}

TEST_F(DesignCanvasTest, SelectionOutlinesMatchGoldenAt1x) {
    // With a last it is the primary, so the picture shows a primary, a second selected element and
    // an unselected one.
    canvas->SetSelection(Selection({b, a}));
    Frame();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/designcanvas-selection"));
}

} // namespace
