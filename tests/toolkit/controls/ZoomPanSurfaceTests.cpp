/*
 * Drives a pan-and-zoom surface through a test scene with presses, moves, wheel steps and frames,
 * then checks its transform, the hooks it called and the pixels it drew. The fixture's surface is
 * 380 x 260 at (10, 20), and its overrides log the content points and rectangles they receive. One
 * rule ties the two coordinate systems, content = (screen - top left) / zoom + pan, and the
 * expected points follow from it. In the pointer tests the press has to come first, because it
 * decides whether later moves pan, stretch a marquee or go to the content hooks.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/ZoomPanSurface.h"

#include "vt/exception.h"

#include <cmath>
#include <vector>

using namespace Vantrel;
using Vantrel::Testing::Swatch;

namespace {

// A surface that records what the base hands it and can take presses or not.
class RecordingSurface : public ZoomPanSurface {
public:
    // Handed out by ContentBounds as the area FitToView fits, so a test assigns it before fitting;
    // an empty rectangle leaves zoom and pan alone.
    Gfx::Rect Content;
    // The answer given to a press: true routes the following moves and the release to the content
    // hooks, false leaves a plain press to panning and a Shift or Control press to the marquee.
    bool TakesPress = false;
    // Tells a click on empty space from a drag: the release raises this count only if the pointer
    // hardly moved.
    int Clears = 0;
    std::vector<Gfx::Rect> Marquees;
    // Stored as received, already converted from screen to content coordinates.
    std::vector<Gfx::Point> Downs, Moves, Ups;

    Gfx::Rect ContentBounds() const override { return Content; }
    bool OnContentPointerDown(const PointerEvent&, Gfx::Point p) override {
        Downs.push_back(p);
        return TakesPress;
    }
    void OnContentPointerMove(const PointerEvent&, Gfx::Point p) override { Moves.push_back(p); }
    void OnContentPointerUp(const PointerEvent&, Gfx::Point p) override { Ups.push_back(p); }
    void OnMarqueeCommitted(const Gfx::Rect& r) override { Marquees.push_back(r); }
    void ClearSelection() override { ++Clears; }
    void DrawContent(Gfx::Canvas& canvas) override { DrawHostedChildren(canvas); }
};

class ZoomPanTest : public Testing::PanelsScene {
protected:
    void SetUp() override {
        PanelsScene::SetUp();
        // Placed away from the origin so that a mapping which forgot to subtract the top left
        // would miss the expected points.
        surface_ = Add(std::make_shared<RecordingSurface>(), Gfx::Rect::FromXYWH(10, 20, 380, 260));
        Frame();
    }
    // Compares each axis on its own and allows a small tolerance, since a round trip divides and
    // multiplies by the zoom in float.
    void ExpectNear(Gfx::Point actual, Gfx::Point expected, float tolerance = 1e-3f) {
        EXPECT_NEAR(actual.X, expected.X, tolerance);
        EXPECT_NEAR(actual.Y, expected.Y, tolerance);
    }
    std::shared_ptr<RecordingSurface> surface_;
};

TEST_F(ZoomPanTest, MapsBetweenScreenAndContentBothWays) {
    struct Row {
        float zoom;
        Gfx::Point pan, screen, content;
    };
    // First row: (30 - 10) / 2 + 100 = 110 and (40 - 20) / 2 + 50 = 60. Pan is therefore the
    // content point shown at the surface's top left, as the second row shows with screen (10, 20).
    const Row rows[] = {
        {2, {100, 50}, {30, 40}, {110, 60}},
        {1, {0, 0}, {10, 20}, {0, 0}},
        {0.5f, {-40, 10}, {110, 70}, {160, 110}},
        {4, {3, 3}, {14, 24}, {4, 4}},
    };
    for (const auto& row : rows) {
        surface_->SetZoom(row.zoom);
        surface_->SetPan(row.pan);
        ExpectNear(surface_->ToContent(row.screen), row.content);
        ExpectNear(surface_->ToScreen(row.content), row.screen);
    }
}

TEST_F(ZoomPanTest, WheelZoomKeepsTheContentPointUnderThePointer) {
    struct Row {
        float startZoom, dy;
        KeyModifiers modifiers;
        float zoom;
    };
    // A plain step adds a tenth of the zoom per unit of wheel delta, so -20 gives a factor of 1 -
    // 2 = -1. With Control or Super a step multiplies by 1.25 or divides by it, and adding Shift
    // to Control still zooms: 2 x 1.25 = 2.5. The clamped rows would otherwise reach 3.9 x 1.25 =
    // 4.875 and 0.3 x 0.8 = 0.24.
    const Row rows[] = {
        {1, 1, KeyModifiers::None, 1.1f},         {1, -1, KeyModifiers::None, 0.9f},
        {1, 1, KeyModifiers::Control, 1.25f},     {1, -1, KeyModifiers::Control, 0.8f},
        {2, 1, KeyModifiers::Super, 2.5f},        {2, 1, KeyModifiers::Shift | KeyModifiers::Control, 2.5f},
        {3.9f, 1, KeyModifiers::Control, 4},      // clamped at MaxZoom
        {0.3f, -1, KeyModifiers::Control, 0.25f}, // clamped at MinZoom
        {1, -20, KeyModifiers::None, 0.25f},      // a factor below zero still lands on MinZoom
    };
    const Gfx::Point pointer{137, 211};
    scene->PointerMove(pointer);
    for (const auto& row : rows) {
        // Both halves of the transform are reset for each row, since the previous scroll changed
        // zoom and pan alike.
        surface_->SetZoom(row.startZoom);
        surface_->SetPan({-13, 27});
        const auto under = surface_->ToContent(pointer);
        EXPECT_TRUE(scene->PointerScroll(pointer, row.dy, 0, row.modifiers));
        EXPECT_NEAR(surface_->Zoom(), row.zoom, 1e-5) << row.startZoom << " " << row.dy;
        // Holds for the clamped rows too, so the pan has to be worked out from the zoom actually
        // reached, not from the one asked for.
        ExpectNear(surface_->ToScreen(under), pointer);
    }
}

TEST_F(ZoomPanTest, WheelZoomWithoutAKnownPointerAnchorsAtTheViewportCentre) {
    auto fresh = Add(std::make_shared<RecordingSurface>(), Gfx::Rect::FromXYWH(0, 0, 200, 100));
    Frame();
    const Gfx::Point centre{100, 50};
    const auto under = fresh->ToContent(centre);
    // Offered straight to the element: the scene would have told it where the pointer is.
    EXPECT_TRUE(fresh->OnScroll(1, 0, KeyModifiers::Control));
    EXPECT_FLOAT_EQ(fresh->Zoom(), 1.25f);
    ExpectNear(fresh->ToScreen(under), centre);
}

TEST_F(ZoomPanTest, HorizontalWheelPansFortyScreenPixelsPerStep) {
    struct Row {
        float dy, dx;
        KeyModifiers modifiers;
        float panX;
    };
    // At zoom 2 forty screen pixels are twenty content pixels.
    const Row rows[] = {
        {1, 0, KeyModifiers::Shift, -20}, {-1, 0, KeyModifiers::Shift, 20}, {0, 1, KeyModifiers::Shift, -20},
        {1, 2, KeyModifiers::Shift, -40}, // Shift prefers the horizontal delta
        {0, 1, KeyModifiers::None, -20},  // a horizontal wheel pans without Shift
    };
    for (const auto& row : rows) {
        surface_->SetZoom(2);
        surface_->SetPan({0, 5});
        // The delta is multiplied by 40 and divided by the zoom: a horizontal delta of 2 gives 2 x
        // 40 / 2 = 40 content pixels, and a positive delta lowers the pan.
        scene->PointerScroll({100, 100}, row.dy, row.dx, row.modifiers);
        EXPECT_FLOAT_EQ(surface_->Pan().X, row.panX);
        EXPECT_FLOAT_EQ(surface_->Pan().Y, 5) << "there is no vertical wheel pan";
        EXPECT_FLOAT_EQ(surface_->Zoom(), 2);
    }
}

TEST_F(ZoomPanTest, DraggingEmptySpacePansAndAStillPressClearsTheSelection) {
    surface_->SetZoom(2);
    std::vector<Gfx::Point> pans;
    surface_->PanChanged.Add([&](Gfx::Point p) { pans.push_back(p); });

    scene->PointerDown({100, 100, 0});
    EXPECT_TRUE(surface_->IsPanning());
    scene->PointerMove({140, 80});
    // The content follows the pointer, so the pan moves the other way: a drag of (40, -20) pixels
    // at zoom 2 changes it by (-20, 10).
    ExpectNear(surface_->Pan(), {-20, 10});
    scene->PointerUp({140, 80, 0});
    EXPECT_FALSE(surface_->IsPanning());
    EXPECT_EQ(surface_->Clears, 0);
    // Only the move raised PanChanged; the press and the release leave the pan as it is.
    EXPECT_EQ(pans.size(), 1u);

    // Three pixels is still a click: the pan follows, yet the release clears the selection.
    scene->PointerDown({100, 100, 0});
    scene->PointerMove({102, 101});
    scene->PointerUp({102, 101, 0});
    EXPECT_EQ(surface_->Clears, 1);

    // The middle button pans even when the surface would take the press.
    surface_->TakesPress = true;
    // Taken before the middle press, because the earlier left presses were already offered to the
    // hook and logged.
    const auto downs = surface_->Downs.size();
    surface_->SetPan({0, 0});
    scene->PointerDown({100, 100, 2});
    scene->PointerMove({110, 100});
    scene->PointerUp({110, 100, 2});
    EXPECT_EQ(surface_->Downs.size(), downs);
    ExpectNear(surface_->Pan(), {-5, 0});
}

TEST_F(ZoomPanTest, ATakenPressHandsMovesAndReleaseOnInContentCoordinates) {
    surface_->TakesPress = true;
    surface_->SetZoom(2);
    surface_->SetPan({100, 50});
    scene->PointerDown({30, 40, 0});
    scene->PointerMove({50, 40});
    scene->PointerUp({50, 40, 0});
    ASSERT_EQ(surface_->Downs.size(), 1u);
    ExpectNear(surface_->Downs[0], {110, 60});
    ASSERT_EQ(surface_->Moves.size(), 1u);
    // The pointer went 20 pixels to the right, which is 10 content pixels at zoom 2: 110 + 10 =
    // 120.
    ExpectNear(surface_->Moves[0], {120, 60});
    ASSERT_EQ(surface_->Ups.size(), 1u);
    EXPECT_FALSE(surface_->IsPanning());
    // Hover moves without a press reach no content hook.
    scene->PointerMove({60, 60});
    EXPECT_EQ(surface_->Moves.size(), 1u);
}

TEST_F(ZoomPanTest, ModifierDragDrawsAMarqueeAndATinyOneCountsAsAClick) {
    scene->PointerDown({50, 60, 0, KeyModifiers::Shift});
    EXPECT_TRUE(surface_->IsMarqueeActive());
    scene->PointerMove({20, 100});
    // The drag runs left and down, from content (40, 40) to (10, 80), so the rectangle has to be
    // put in order for its left edge to stay below its right.
    EXPECT_EQ(surface_->MarqueeRect(), Gfx::Rect::FromLTRB(10, 40, 40, 80));
    scene->PointerUp({20, 100, 0});
    ASSERT_EQ(surface_->Marquees.size(), 1u);
    EXPECT_EQ(surface_->Marquees[0], Gfx::Rect::FromLTRB(10, 40, 40, 80));
    EXPECT_EQ(surface_->Clears, 0);

    // Width plus height below 4 content pixels: a click on empty space.
    scene->PointerDown({50, 60, 0, KeyModifiers::Control});
    scene->PointerMove({52, 61});
    scene->PointerUp({52, 61, 0});
    // The drag measures 2 + 1 = 3, so the list still holds just the first marquee and the release
    // clears the selection instead.
    EXPECT_EQ(surface_->Marquees.size(), 1u);
    EXPECT_EQ(surface_->Clears, 1);

    // A secondary press that nothing took neither pans nor draws a marquee.
    scene->PointerDown({50, 60, 1});
    EXPECT_FALSE(surface_->IsPanning());
    EXPECT_FALSE(surface_->IsMarqueeActive());
    scene->PointerUp({50, 60, 1});
}

TEST_F(ZoomPanTest, FitToViewFillsTheViewportAndWaitsForASize) {
    surface_->SetBounds(Gfx::Rect::FromXYWH(0, 0, 800, 600));
    surface_->Content = Gfx::Rect::FromXYWH(100, 50, 400, 200);
    Frame();
    surface_->FitToView(80);
    // The 80 is added once to each dimension, which leaves 40 on either side: 400 + 80 and 200 +
    // 80. The smaller ratio wins, 800 / 480 = 1.667 against 600 / 280 = 2.143, so that both
    // dimensions fit.
    const float z = std::min(800.0f / 480, 600.0f / 280);
    EXPECT_NEAR(surface_->Zoom(), 1.6667f, 1e-4);
    EXPECT_FLOAT_EQ(surface_->Zoom(), z);
    // Centred: the content's centre is the viewport's centre.
    ExpectNear(surface_->ToScreen({300, 150}), {400, 300});

    auto unsized = Add(std::make_shared<RecordingSurface>());
    unsized->Content = Gfx::Rect::FromXYWH(0, 0, 400, 200);
    // With no bounds yet there is nothing to divide by, so the request is kept, with its margin,
    // until a frame finds the surface sized.
    unsized->FitToView(80);
    EXPECT_TRUE(unsized->HasPendingFit());
    EXPECT_EQ(unsized->Zoom(), 1);
    unsized->SetBounds(Gfx::Rect::FromXYWH(0, 0, 800, 600));
    Frame();
    EXPECT_FALSE(unsized->HasPendingFit());
    EXPECT_FLOAT_EQ(unsized->Zoom(), z);
    ExpectNear(unsized->ToScreen({200, 100}), {400, 300});

    // Nothing to fit: the transform stays.
    unsized->Content = {};
    unsized->SetZoom(2);
    unsized->FitToView(80);
    EXPECT_EQ(unsized->Zoom(), 2);
    // The margin is checked before the empty content is considered, so a negative one throws even
    // when there is nothing to fit.
    EXPECT_THROW(unsized->FitToView(-1), vt::ArgumentOutOfRangeException);
}

TEST_F(ZoomPanTest, ZoomLimitsHoldEachOtherAndTheZoom) {
    int changes = 0;
    surface_->ZoomChanged.Add([&] { ++changes; });
    surface_->SetZoom(10);
    EXPECT_EQ(surface_->Zoom(), 4);
    EXPECT_EQ(changes, 1);
    surface_->SetZoom(4.00001f);
    EXPECT_EQ(changes, 1) << "a change below 0.0001 raises nothing";

    // Lowering the maximum pulls the current zoom down with it.
    surface_->SetMaxZoom(2);
    EXPECT_EQ(surface_->Zoom(), 2);
    // A minimum above the maximum lifts the maximum to 3 as well, and the zoom follows, so min <=
    // zoom <= max keeps holding.
    surface_->SetMinZoom(3);
    EXPECT_EQ(surface_->MinZoom(), 3);
    EXPECT_EQ(surface_->MaxZoom(), 3);
    EXPECT_EQ(surface_->Zoom(), 3);
    // Neither limit goes below 0.01, which keeps the zoom, a divisor in ToContent, above zero.
    surface_->SetMinZoom(0);
    EXPECT_EQ(surface_->MinZoom(), 0.01f);
    surface_->SetMaxZoom(0.001f);
    EXPECT_EQ(surface_->MaxZoom(), 0.01f);
    EXPECT_THROW(surface_->SetZoom(NAN), vt::ArgumentOutOfRangeException);
    EXPECT_THROW(surface_->SetPan({0, NAN}), vt::ArgumentOutOfRangeException);
}

TEST_F(ZoomPanTest, SnapRoundsToTheUnitWithHalvesToEven) {
    struct Row {
        float unit, value, snapped;
    };
    // The value is divided by the unit, rounded and multiplied back: 6 / 4 = 1.5 goes to 2 and
    // gives 8, while 10 / 4 = 2.5 also goes to 2 and gives 8. Units of 1 and 0.5 leave the value
    // untouched.
    const Row rows[] = {
        {4, 5, 4},    {4, 6, 8},    {4, 10, 8},      {4, 14, 16},     {4, -6, -8},        {4, -2, 0},
        {10, 15, 20}, {10, 25, 20}, {10, 24.9f, 20}, {1, 5.3f, 5.3f}, {0.5f, 5.3f, 5.3f},
    };
    for (const auto& row : rows) {
        surface_->SetSnapUnit(row.unit);
        EXPECT_FLOAT_EQ(surface_->Snap(row.value), row.snapped) << row.unit << " " << row.value;
    }
}

TEST_F(ZoomPanTest, GridSkipsPassesWhoseLinesWouldCrowd) {
    const auto background = Colors().AppBackground;
    auto columnsWithLines = [&](float y) {
        int count = 0;
        // Stays 2 pixels inside the surface's left and right edges, 10 and 390, so nothing drawn
        // along them is counted.
        for (int x = 12; x < 388; ++x)
            count += Pixel(static_cast<float>(x), y) != background;
        return count;
    };
    surface_->SetPan({-1, -1});
    // Zoom 0.25: minor lines would be 5 pixels apart and are skipped; major lines are 25 apart.
    surface_->SetZoom(0.25f);
    Frame();
    // Major lines fall at x = 10.25 + 25k, and k = 1 to 15 lie in the counted span. Row 33 runs
    // between the horizontal lines near 20 and 45; on such a line every column would count.
    EXPECT_EQ(columnsWithLines(33), 15);
    // Zoom 1: minor lines every 20 pixels.
    surface_->SetZoom(1);
    Frame();
    // Lines fall at 11 + 20k, from 31 to 371, which makes 18; the one at 11 lies before the span.
    EXPECT_EQ(columnsWithLines(33), 18);
    surface_->SetGridSpacing(3);
    Frame();
    // Minor lines would be 3 pixels apart and every fifth one 15, so both passes are skipped.
    EXPECT_EQ(columnsWithLines(33), 0);
}

TEST_F(ZoomPanTest, ChildrenAreContentAndNeverHitThemselves) {
    auto child = std::make_shared<Swatch>(0xFF00C000, Gfx::Rect::FromXYWH(20, 20, 40, 40));
    surface_->Children().Add(child);
    surface_->SetZoom(2);
    Frame();
    // The point is content (25, 30), inside the child, yet the surface itself is the hit.
    EXPECT_EQ(scene->FindHit({60, 80}), surface_);
    // Drawn through the transform: content (20..60) lands on screen 50..130 by 60..140.
    EXPECT_EQ(Pixel(90, 100), Gfx::Color(0xFF00C000));
    Click(90, 100);
    EXPECT_EQ(child->Clicks, 0);
    EXPECT_EQ(scene->Focused(), surface_);
}

TEST_F(ZoomPanTest, GridContentAndMarqueeMatchGoldenAt1x) {
    surface_->Children().Add(std::make_shared<Swatch>(0xFF2E7D32, Gfx::Rect::FromXYWH(40, 40, 80, 60)));
    surface_->Children().Add(std::make_shared<Swatch>(0xFFB23B3B, Gfx::Rect::FromXYWH(160, 90, 60, 60)));
    surface_->SetZoom(1.5f);
    surface_->SetPan({10, 10});
    scene->PointerDown({150, 60, 0, KeyModifiers::Shift});
    scene->PointerMove({320, 200});
    // Rendered before the release, while the marquee is still active and part of the picture.
    Frame();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/zoompan-grid-marquee"));
    scene->PointerUp({320, 200, 0});
}

} // namespace
