/*
 * Checks how a split pane shares its area between two children, and how dragging, double-clicking
 * and collapsing change that share. SetUp fills the pane, replaces its clock with a counter the
 * tests advance by hand, and records its three events. The share is held either as a fraction of
 * the space or as a pixel size of the second pane. Setters and drags change this state, and a
 * frame then applies it to the children's bounds, so tests call Frame before they read geometry.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/SplitPane.h"

#include "vt/exception.h"

#include <cmath>
#include <limits>
#include <vector>

using namespace Vantrel;
using Vantrel::Testing::Swatch;

namespace {

class SplitPaneTest : public Testing::PanelsScene {
protected:
    // 600 pixels to share plus 6 for the splitter, which keeps the expected widths round: a
    // fraction of 0.25 is 150.
    static constexpr int PaneWidth = 606;

    void SetUp() override {
        PanelsScene::SetUp();
        // Wider than the surface: geometry only, nothing here is compared as pixels.
        pane = Add(std::make_shared<SplitPane>(), Gfx::Rect::FromXYWH(0, 0, PaneWidth, 200));
        first = std::make_shared<Swatch>(0xFF2E7D32);
        second = std::make_shared<Swatch>(0xFF3B5BB2);
        pane->SetFirst(first);
        pane->SetSecond(second);
        // Double-click timing depends on this reading alone, so tests are independent of real
        // time.
        pane->SetClock([this] { return now; });
        pane->FractionChanged.Add([this] { ++fractionChanges; });
        pane->SecondSizeChanged.Add([this](float size) { secondSizes.push_back(size); });
        pane->CollapsedChanged.Add([this](bool value) { collapses.push_back(value); });
    }
    // Presses the splitter at x and drags it to each point in turn.
    void DragSplitter(float from, std::initializer_list<float> to) {
        scene->PointerDown({from, 100, 0});
        for (float x : to)
            scene->PointerMove({x, 100});
        // Releases at the last point of the list, which therefore must not be empty.
        scene->PointerUp({*(to.end() - 1), 100, 0});
    }
    float FirstWidth() const { return first->Bounds().Width(); }
    float SplitterLeft() const { return pane->Splitter()->Bounds().Left; }

    std::shared_ptr<SplitPane> pane;
    std::shared_ptr<Swatch> first, second;
    int64_t now = 1000;
    int fractionChanges = 0;
    std::vector<float> secondSizes;
    std::vector<bool> collapses;
};

TEST_F(SplitPaneTest, FractionSplitsTheSpaceAfterTheSplitterWithinTheMinimum) {
    struct Row {
        float fraction, minPane, firstWidth;
    };
    // 0.05 would give 30 pixels and is raised to the minimum 60; 0.99 would give 594 and is cut to
    // 540 so that the second pane keeps its 60. With a minimum of 0 the fractions 0 and 1 reach
    // the ends.
    const Row rows[] = {
        {0.5f, 60, 300}, {0.05f, 60, 60}, {0.99f, 60, 540}, {0.25f, 60, 150}, {0, 0, 0}, {1, 0, 600},
    };
    for (const auto& row : rows) {
        pane->SetMinPaneSize(row.minPane);
        pane->SetFraction(row.fraction);
        Frame();
        EXPECT_EQ(first->Bounds(), Gfx::Rect::FromLTRB(0, 0, row.firstWidth, 200)) << row.fraction;
        EXPECT_EQ(pane->Splitter()->Bounds(),
                  Gfx::Rect::FromLTRB(row.firstWidth, 0, row.firstWidth + 6, 200));
        EXPECT_EQ(second->Bounds(), Gfx::Rect::FromLTRB(row.firstWidth + 6, 0, 606, 200));
    }
    EXPECT_EQ(pane->Splitter()->Cursor(), CursorType::ResizeHorizontal);
    // No collapsible side has been set, so the button gets an empty rectangle.
    EXPECT_EQ(pane->CollapseButton()->Bounds(), Gfx::Rect{});
}

TEST_F(SplitPaneTest, VerticalStacksThePanesAndPlacesTheButtonBesideTheSplitter) {
    pane->SetOrientation(Orientation::Vertical);
    pane->SetBounds(Gfx::Rect::FromXYWH(10, 20, 300, 206));
    pane->SetCollapsibleSide(SplitCollapseSide::Second);
    Frame();
    // Height 206 less the splitter leaves 200, so each pane gets 100. The button turns with the
    // orientation: 24 wide and 20 high, centred on the splitter's middle at y 123 and 4 from its
    // left end.
    EXPECT_EQ(first->Bounds(), Gfx::Rect::FromLTRB(10, 20, 310, 120));
    EXPECT_EQ(pane->Splitter()->Bounds(), Gfx::Rect::FromLTRB(10, 120, 310, 126));
    EXPECT_EQ(second->Bounds(), Gfx::Rect::FromLTRB(10, 126, 310, 226));
    EXPECT_EQ(pane->CollapseButton()->Bounds(), Gfx::Rect::FromLTRB(14, 113, 38, 133));
    EXPECT_EQ(pane->Splitter()->Cursor(), CursorType::ResizeVertical);
}

TEST_F(SplitPaneTest, SecondSizeHoldsThePixelWidthAndDragsWithinItsLimits) {
    pane->SetSecondSize(200);
    Frame();
    EXPECT_EQ(second->Bounds().Width(), 200);
    EXPECT_EQ(FirstWidth(), 400);

    struct Row {
        float maxSize, dragTo, size;
    };
    // The size is 600 less the drag position, then limited: a drag to 590 would leave 10 and gives
    // 60, a drag to 10 would give 590 and is cut to 540.
    const Row rows[] = {
        {std::numeric_limits<float>::max(), 100, 500},
        {300, 100, 300},
        {std::numeric_limits<float>::max(), 590, 60}, // SecondMinSize
        {std::numeric_limits<float>::max(), 10, 540}, // leaves MinPaneSize for the first pane
    };
    for (const auto& row : rows) {
        pane->SetSecondMaxSize(row.maxSize);
        pane->DragTo({row.dragTo, 50});
        EXPECT_EQ(pane->SecondSize(), row.size) << row.dragTo;
    }
    // Holds just the four drags; SetSecondSize(200) above raised nothing.
    EXPECT_EQ(secondSizes, (std::vector<float>{500, 300, 60, 540}));

    // Dragging through the scene: the splitter follows once the pointer moved more than 3 pixels.
    pane->SetSecondMaxSize(std::numeric_limits<float>::max());
    pane->SetSecondSize(200);
    Frame();
    secondSizes.clear();
    // From 402 the move to 404 is too short to start a drag. 406 is 4 pixels away and gives 600 -
    // 406 = 194, so the splitter goes to the pointer itself and the 2 pixels between its edge and
    // the press point are not kept.
    DragSplitter(402, {404, 406, 102});
    EXPECT_EQ(secondSizes, (std::vector<float>{194, 498}));
    Frame();
    EXPECT_EQ(second->Bounds().Width(), 498);
}

TEST_F(SplitPaneTest, DoubleClickOnTheSplitterRestoresTheAssignedSecondSize) {
    pane->SetSecondSize(200);
    Frame();
    pane->DragTo({100, 0});
    Frame();
    secondSizes.clear();
    const float x = SplitterLeft() + 3;
    Click(x, 100);
    // A gap of 399 still makes a double click, while 400 below does not.
    now += 399;
    Click(x, 100);
    EXPECT_EQ(pane->SecondSize(), 200);
    EXPECT_EQ(secondSizes, std::vector<float>{200});

    // Too slow: two single clicks. A third click right after the second pairs with it.
    pane->DragTo({100, 0});
    Frame();
    secondSizes.clear();
    // The clock still shows the time of the double click above, but this click does not pair with
    // its second half; otherwise the size would not stay at 500.
    Click(SplitterLeft() + 3, 100);
    now += 400;
    Click(SplitterLeft() + 3, 100);
    EXPECT_EQ(pane->SecondSize(), 500);
    now += 100;
    Click(SplitterLeft() + 3, 100);
    EXPECT_EQ(pane->SecondSize(), 200);
}

TEST_F(SplitPaneTest, DraggingShutCollapsesAndDraggingBackReopensAtTheRestoredFraction) {
    pane->SetCollapsibleSide(SplitCollapseSide::First);
    pane->SetFraction(0.4f);
    fractionChanges = 0;
    Frame();
    EXPECT_EQ(FirstWidth(), 240);
    // A button 20 x 24, centred on the splitter, 4 below its top.
    EXPECT_EQ(pane->CollapseButton()->Bounds(), Gfx::Rect::FromLTRB(233, 4, 253, 28));

    // The move to 200 is an ordinary drag, and the one to 29 collapses the pane. On the way back
    // 31 is enough to reopen it.
    DragSplitter(243, {200, 29});
    EXPECT_TRUE(pane->Collapsed());
    EXPECT_EQ(collapses, std::vector<bool>{true});
    // The last move before collapsing (to 200) wrote the fraction.
    EXPECT_FLOAT_EQ(pane->Fraction(), 200.0f / 600);
    Frame(0.0f);
    Frame(1.0f);
    EXPECT_EQ(pane->CollapseProgress(), 1);
    EXPECT_EQ(FirstWidth(), 0);
    EXPECT_EQ(pane->Splitter()->Bounds(), Gfx::Rect::FromLTRB(0, 0, 6, 200));

    fractionChanges = 0;
    scene->PointerDown({3, 100, 0});
    scene->PointerMove({31, 100});
    EXPECT_FALSE(pane->Collapsed());
    // The fraction takes the raw pointer position, although 31 pixels is less than the minimum
    // size; that minimum is applied by the layout.
    EXPECT_FLOAT_EQ(pane->Fraction(), 31.0f / 600) << "restored, then following the pointer";
    // Reopening restores a fraction and then follows the pointer, yet listeners hear of one
    // change.
    EXPECT_EQ(fractionChanges, 1);
    scene->PointerMove({300, 100});
    scene->PointerUp({300, 100, 0});
    EXPECT_FLOAT_EQ(pane->Fraction(), 0.5f);
    EXPECT_EQ(collapses, (std::vector<bool>{true, false}));
}

TEST_F(SplitPaneTest, CollapseAnimatesOverThePaneDurationAndButtonAndDoubleClickToggle) {
    pane->SetCollapsibleSide(SplitCollapseSide::Second);
    Frame();
    EXPECT_EQ(FirstWidth(), 300);
    Click(303, 10); // the collapse button
    EXPECT_TRUE(pane->Collapsed());
    Frame(0.05f);
    // 0.05 s into a duration of 0.18 s: about 0.72, so the first pane has grown from 300 to about
    // 516.
    const float c = 1 - std::exp(-4.6f * 0.05f / 0.18f);
    EXPECT_NEAR(pane->CollapseProgress(), c, 1e-5);
    EXPECT_NEAR(FirstWidth(), 300 + c * 300, 1e-3);
    Settle();
    EXPECT_EQ(FirstWidth(), 600);
    EXPECT_EQ(second->Bounds().Width(), 0);

    // Double-click on the splitter reopens; the fraction comes back unchanged.
    const float x = SplitterLeft() + 3;
    // y 150 keeps clear of the collapse button, which sits near the top of the splitter.
    Click(x, 150);
    now += 10;
    Click(x, 150);
    EXPECT_FALSE(pane->Collapsed());
    EXPECT_EQ(pane->Fraction(), 0.5f);
    EXPECT_EQ(fractionChanges, 0);
    EXPECT_EQ(collapses, (std::vector<bool>{true, false}));
}

TEST_F(SplitPaneTest, ACollapsedPaneShowsCollapsedOnItsFirstFrame) {
    pane->SetCollapsibleSide(SplitCollapseSide::First);
    pane->SetCollapsed(true);
    // SetUp runs no frame, so this is the first one, and the pane starts fully collapsed instead
    // of animating.
    Frame();
    EXPECT_EQ(pane->CollapseProgress(), 1);
    EXPECT_EQ(FirstWidth(), 0);
    // Without a collapsible side the toggle does nothing.
    pane->SetCollapsibleSide(SplitCollapseSide::None);
    pane->ToggleCollapsed();
    // Taking the collapsible side away does not reopen a collapsed pane.
    EXPECT_TRUE(pane->Collapsed());
}

TEST_F(SplitPaneTest, HidingAPaneHidesTheSplitterAndGivesTheOtherTheWholeArea) {
    pane->SetCollapsibleSide(SplitCollapseSide::First);
    first->SetIsVisible(false);
    Frame();
    EXPECT_FALSE(pane->Splitter()->IsVisible());
    // All 606 pixels, the splitter's 6 included.
    EXPECT_EQ(second->Bounds(), Gfx::Rect::FromLTRB(0, 0, 606, 200));
    EXPECT_EQ(pane->CollapseButton()->Bounds(), Gfx::Rect{});
    first->SetIsVisible(true);
    Frame();
    EXPECT_TRUE(pane->Splitter()->IsVisible());
    EXPECT_EQ(FirstWidth(), 300);
}

TEST_F(SplitPaneTest, MarkupFillsTwoPanesAndRefusesAThird) {
    auto fresh = std::make_shared<SplitPane>();
    auto one = std::make_shared<Swatch>();
    auto two = std::make_shared<Swatch>();
    fresh->AddMarkupChild(one);
    fresh->AddMarkupChild(two);
    EXPECT_EQ(fresh->First(), one);
    EXPECT_EQ(fresh->Second(), two);
    // The count includes parts the pane adds itself, with the splitter placed after both panes;
    // MarkupChildren below lists the two panes alone.
    ASSERT_EQ(fresh->Children().Count(), 4);
    EXPECT_EQ(fresh->Children()[2], fresh->Splitter());
    // Caught by hand because the message is compared as well as the type.
    try {
        fresh->AddMarkupChild(std::make_shared<Swatch>());
        FAIL() << "a third pane was accepted";
    } catch (const vt::InvalidOperationException& e) {
        EXPECT_EQ(e.Message(), "A SplitPane has two panes; a third child has nowhere to go.");
    }
    EXPECT_EQ(fresh->Children().Count(), 4);
    EXPECT_EQ(fresh->MarkupChildren(), (std::vector<std::shared_ptr<UiElement>>{one, two}));
    // NaN cannot be clamped and is refused, while 7 and -5 are out of range and are brought to 1
    // and 0.
    EXPECT_THROW(fresh->SetFraction(NAN), vt::ArgumentOutOfRangeException);
    fresh->SetFraction(7);
    EXPECT_EQ(fresh->Fraction(), 1);
    fresh->SetSecondSize(-5);
    EXPECT_EQ(fresh->SecondSize(), 0);
}

TEST_F(SplitPaneTest, StatesMatchGoldenAt1x) {
    pane->SetBounds(Gfx::Rect::FromXYWH(10, 10, 380, 130));
    pane->SetCollapsibleSide(SplitCollapseSide::First);
    auto lower = Add(std::make_shared<SplitPane>(), Gfx::Rect::FromXYWH(10, 150, 380, 140));
    lower->SetOrientation(Orientation::Vertical);
    lower->SetFirst(std::make_shared<Swatch>(0xFF3B5BB2));
    lower->SetSecond(std::make_shared<Swatch>(0xFF2E7D32));
    lower->SetCollapsibleSide(SplitCollapseSide::Second);
    lower->SetCollapsed(true);
    lower->SetMinPaneSize(0);
    Frame();
    // Hover the upper button so that its accent state shows.
    scene->PointerMove({200, 20});
    Frame();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/splitpane-states"));
}

} // namespace
