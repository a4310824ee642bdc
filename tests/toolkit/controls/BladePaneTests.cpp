/*
 * Drives a blade pane through a test scene to check when its content is mounted, that markup gives
 * it one child at most, how its reveal eases in and out, and how the empty pane looks. Mounting
 * and motion are read after frames have run, because a setter alone does not show the final
 * result. The expected reveal values are computed from the theme's pane duration, so they follow a
 * change of that duration.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Core/Animation.h"
#include "Toolkit/Controls/BladePane.h"

#include "vt/exception.h"

#include <cmath>

using namespace Vantrel;

namespace {

class BladePaneTest : public Testing::PanelsScene {
protected:
    // Content rectangles and click points in the tests rest on these bounds.
    std::shared_ptr<BladePane> MakePane() {
        return Add(std::make_shared<BladePane>(), Gfx::Rect::FromXYWH(100, 0, 300, 300));
    }
};

TEST_F(BladePaneTest, ContentJoinsAndLeavesWithHasRecordButStaysSet) {
    auto pane = MakePane();
    auto content = std::make_shared<Testing::Swatch>();
    pane->SetContent(content);
    pane->SetHasRecord(true);
    Settle();
    EXPECT_TRUE(pane->IsContentMounted());
    // The pane spans 100 to 400 across and 0 to 300 down; an inset of 16 on each side gives 116,
    // 16, 384, 284.
    EXPECT_EQ(content->Bounds(), Gfx::Rect::FromLTRB(116, 16, 384, 284));
    Click(200, 100);
    EXPECT_EQ(content->Clicks, 1);

    pane->SetHasRecord(false);
    Frame();
    EXPECT_FALSE(pane->IsContentMounted());
    // Unmounting takes the content out of the pane but must not clear the property.
    EXPECT_EQ(pane->Content(), content);
    // Another content replaces the old one among the children.
    auto other = std::make_shared<Testing::Swatch>();
    pane->SetHasRecord(true);
    pane->SetContent(other);
    Frame();
    EXPECT_FALSE(pane->Children().Contains(content.get()));
    EXPECT_TRUE(pane->IsContentMounted());
}

TEST_F(BladePaneTest, MarkupTakesOneContent) {
    auto pane = MakePane();
    auto first = std::make_shared<Testing::Swatch>();
    pane->AddMarkupChild(first);
    try {
        pane->AddMarkupChild(std::make_shared<Testing::Swatch>());
        // FAIL returns from the test, so an accepted second child cannot slip through to the
        // checks below.
        FAIL() << "a second child was accepted";
    } catch (const vt::InvalidOperationException& e) {
        EXPECT_EQ(e.Message(), "A BladePane holds one content element; a second child has nowhere to go.");
    }
    EXPECT_EQ(pane->Content(), first);
    EXPECT_EQ(pane->MarkupChildren(), std::vector<std::shared_ptr<UiElement>>{first});
}

TEST_F(BladePaneTest, OpenAndCloseFollowThePaneDurationStepByStep) {
    auto pane = MakePane();
    auto content = std::make_shared<Testing::Swatch>();
    pane->SetContent(content);
    const float d = scene->Theme().Motion.Pane();
    pane->SetHasRecord(true);
    Frame(0.05f);
    // The curve leaves exp(-4.6), about 1 %, of the way to go after one full duration d.
    const float reveal = 1 - std::exp(-4.6f * 0.05f / d);
    EXPECT_NEAR(pane->Reveal(), reveal, 1e-5);
    // The content is still sliding in from the right.
    EXPECT_NEAR(content->Bounds().Left, 116 + (1 - reveal) * BladePane::SlideDistance, 1e-3);
    Frame(0.05f);
    // The second step covers the same share of what is left, so it starts from the first result.
    EXPECT_NEAR(pane->Reveal(), Animation::Approach(reveal, 1, 0.05f, d), 1e-5);
    Settle();
    EXPECT_NEAR(pane->Reveal(), 1, 1e-3);
    pane->SetHasRecord(false);
    Frame(0.05f);
    // Closing from about 1 loses the share that opening gained in an equal step.
    EXPECT_NEAR(pane->Reveal(), 1 - reveal, 1e-3);

    // Without motion the pane jumps.
    auto theme = ThemeData::Dark();
    theme->Motion = MotionTokens::None();
    scene->SetTheme(theme);
    pane->SetHasRecord(true);
    Frame(0.016f);
    EXPECT_EQ(pane->Reveal(), 1);
}

TEST_F(BladePaneTest, EmptyStatesMatchGoldenAt1x) {
    // Left: entity, grouped count and the default sentence; right: the sentence alone, centred.
    auto full = Add(std::make_shared<BladePane>(), Gfx::Rect::FromXYWH(0, 0, 200, 300));
    full->SetEntityName("Containers");
    full->SetCount(1234);
    full->SetBackground(Colors().Surface);
    auto bare = Add(std::make_shared<BladePane>(), Gfx::Rect::FromXYWH(200, 0, 200, 300));
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/blade-empty-states"));
}

} // namespace
