/*
 * Checks the progress bar, progress ring and skeleton: how values become fractions, how time moves
 * the animated ones, and what is drawn. Frame takes the seconds to advance, so angles and phases
 * can be worked out exactly from the frames run so far. ReduceMotion swaps in a theme without
 * motion, after which later frames must leave the animations where they stand.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/ProgressBar.h"
#include "Toolkit/Controls/ProgressRing.h"
#include "Toolkit/Controls/Skeleton.h"

using namespace Vantrel;
using Testing::Swatch;

namespace {

class ProgressTest : public Testing::PanelsScene {
protected:
    void ReduceMotion() {
        // Works on a copy, so the shared dark theme keeps its motion for the other tests. The
        // colours stay the same, which lets the checks go on comparing with Colors().
        auto theme = std::make_shared<ThemeData>(*ThemeData::Dark());
        theme->Motion = MotionTokens::None();
        scene->SetTheme(theme);
    }
};

TEST_F(ProgressTest, BarValueIsClampedIntoItsRangeAndAReversedRangeDoesNotFail) {
    ProgressBar bar;
    // The default range is 0 to 100.
    const std::vector<std::pair<float, float>> cases{{-5, 0}, {42, 42}, {250, 100}};
    for (const auto& [given, kept] : cases) {
        bar.SetValue(given);
        EXPECT_FLOAT_EQ(bar.Value(), kept) << given;
    }
    // Minimum 50 with maximum 10 is reversed on purpose. A bare std::clamp must not be given such
    // bounds, so the bar has to handle the case; the minimum wins and the fraction is 0.
    bar.SetMinimum(50);
    bar.SetMaximum(10);
    EXPECT_NO_THROW(bar.SetValue(30));
    EXPECT_FLOAT_EQ(bar.Value(), 50);
    EXPECT_FLOAT_EQ(bar.Fraction(), 0);
    // Both ends are now 50: the fraction must be 0 and not the result of a division by zero.
    bar.SetMaximum(50);
    EXPECT_FLOAT_EQ(bar.Fraction(), 0);
}

TEST_F(ProgressTest, BarFillIsNeverNarrowerThanTallAndAnEmptyRangeShowsOnlyTheTrack) {
    auto bar = Add(std::make_shared<ProgressBar>(), Gfx::Rect::FromXYWH(10, 10, 100, 8));
    // One percent of 100 would be 1 wide, but the fill is at least as wide as the bar is tall, 8.
    // It covers 10 to 18, so 16 is filled and 19 is track.
    bar->SetValue(1);
    auto empty = Add(std::make_shared<ProgressBar>(), Gfx::Rect::FromXYWH(10, 30, 100, 8));
    // With an empty range the least width does not apply, and no fill is drawn.
    empty->SetMaximum(0);
    empty->SetValue(0);
    auto half = Add(std::make_shared<ProgressBar>(), Gfx::Rect::FromXYWH(10, 50, 100, 8));
    half->SetValue(50);
    half->SetFillColor(Colors().StatusPass);
    Frame();
    const auto accent = Colors().Accent;
    EXPECT_EQ(Pixel(14, 14), accent);
    EXPECT_EQ(Pixel(16, 14), accent);
    EXPECT_EQ(Pixel(19, 14), Colors().TrackBackground);
    EXPECT_EQ(CountOf(Gfx::Rect::FromXYWH(10, 30, 100, 8), accent), 0);
    // Half of 100 ends the fill at 60, between the two points checked.
    EXPECT_EQ(Pixel(58, 54), Colors().StatusPass);
    EXPECT_EQ(Pixel(62, 54), Colors().TrackBackground);

    half->SetIsEnabled(false);
    Frame();
    // The disabled colour takes the place of the bar's own fill colour too.
    EXPECT_EQ(Pixel(40, 54), Colors().AccentDisabled);
}

TEST_F(ProgressTest, RingSpinsAtOneTurnPerRevolutionAndStandsStillWithReducedMotion) {
    auto ring = Add(std::make_shared<ProgressRing>(), Gfx::Rect::FromXYWH(10, 10, 40, 40));
    Frame(0.25f);
    // A turn takes 1.125 s by default, so 0.25 s gives 80 degrees.
    EXPECT_NEAR(ring->Angle(), 360 / 1.125f * 0.25f, 1e-3);
    Frame(1.125f);
    // One full turn more makes 440, which wraps back to 80.
    EXPECT_NEAR(ring->Angle(), 80, 1e-3);
    ring->SetRevolutionSeconds(0);
    Frame(0.3f);
    EXPECT_NEAR(ring->Angle(), 80, 1e-3);
    // A working speed is set again, so that only the determinate mode can be what holds the ring
    // still.
    ring->SetRevolutionSeconds(1);
    ring->SetIsIndeterminate(false);
    Frame(0.3f);
    EXPECT_NEAR(ring->Angle(), 80, 1e-3);

    // Spinning is turned back on first, so that only reduced motion can stop it.
    ring->SetIsIndeterminate(true);
    ReduceMotion();
    Frame(0.3f);
    EXPECT_NEAR(ring->Angle(), 80, 1e-3);
}

TEST_F(ProgressTest, RingFractionIsClampedAndATinyRingDrawsNothing) {
    ProgressRing ring;
    ring.SetValue(150);
    // The ring keeps the value as given and clamps only the fraction, unlike the bar, which clamps
    // the value itself.
    EXPECT_EQ(ring.Value(), 150);
    EXPECT_FLOAT_EQ(ring.Fraction(), 1);
    ring.SetValue(-3);
    EXPECT_FLOAT_EQ(ring.Fraction(), 0);
    ring.SetValue(25);
    EXPECT_FLOAT_EQ(ring.Fraction(), 0.25f);
    ring.SetMaximum(0);
    EXPECT_FLOAT_EQ(ring.Fraction(), 0);

    // A ring of 6 × 6 is too small to draw. The area checked reaches 2 beyond it on each side and
    // must match the plain background.
    Add(std::make_shared<ProgressRing>(), Gfx::Rect::FromXYWH(100, 100, 6, 6));
    Frame();
    EXPECT_EQ(CountOther(Gfx::Rect::FromXYWH(98, 98, 10, 10), Pixel(0, 0)), 0);
}

TEST_F(ProgressTest, SkeletonShimmerTravelsAcrossAndIsAPlainBlockWithReducedMotion) {
    auto block = Add(std::make_shared<Skeleton>(), Gfx::Rect::FromXYWH(20, 20, 200, 40));
    // The band starts 80 left of the block, out of sight.
    EXPECT_FLOAT_EQ(block->BandCenter(), 20 - 80);
    Frame(0.875f);
    EXPECT_NEAR(block->Phase(), 0.5f, 1e-5);
    // The band travels 360, the block's 200 plus 80 at either side. Half way it is at 20 + 180 -
    // 80 = 120, the middle of the block.
    EXPECT_NEAR(block->BandCenter(), 20 + 360 * 0.5f - 80, 1e-3);
    // A whole period of 1.75 s brings the phase back to where it was.
    Frame(1.75f);
    EXPECT_NEAR(block->Phase(), 0.5f, 1e-5);
    // The band brightens the block under its centre and leaves it plain far from it.
    EXPECT_NE(Pixel(block->BandCenter(), 40), Colors().SurfaceHover);
    // This point is 96 from the band's centre.
    EXPECT_EQ(Pixel(24, 40), Colors().SurfaceHover);

    ReduceMotion();
    Frame(0.5f);
    EXPECT_NEAR(block->Phase(), 0.5f, 1e-5);
    // The area is 6 smaller than the block on each side, which keeps its edges and corners out of
    // the count.
    EXPECT_EQ(CountOther(Gfx::Rect::FromXYWH(26, 26, 188, 28), Colors().SurfaceHover), 0);
}

TEST_F(ProgressTest, ClicksReachTheElementBeneath) {
    // Added first, so the three indicators lie on top of it and each click has to pass through one
    // of them.
    auto under = Add(std::make_shared<Swatch>(), Gfx::Rect::FromXYWH(0, 0, 300, 100));
    Add(std::make_shared<ProgressBar>(), Gfx::Rect::FromXYWH(10, 10, 100, 8));
    Add(std::make_shared<ProgressRing>(), Gfx::Rect::FromXYWH(10, 30, 40, 40));
    Add(std::make_shared<Skeleton>(), Gfx::Rect::FromXYWH(100, 30, 100, 40));
    Frame();
    Click(20, 14);
    Click(30, 50);
    Click(150, 50);
    EXPECT_EQ(under->Clicks, 3);
}

TEST_F(ProgressTest, IndicatorsMatchGoldenAt1x) {
    // An empty bar, one at the least fill width, a partly filled one and a full one.
    const std::vector<float> values{0, 1, 35, 100};
    for (size_t i = 0; i < values.size(); ++i) {
        auto bar = Add(std::make_shared<ProgressBar>(),
                       Gfx::Rect::FromXYWH(20, 20 + 20 * static_cast<float>(i), 160, 8));
        bar->SetValue(values[i]);
    }
    auto disabled = Add(std::make_shared<ProgressBar>(), Gfx::Rect::FromXYWH(20, 100, 160, 8));
    disabled->SetValue(60);
    disabled->SetIsEnabled(false);

    auto spinner = Add(std::make_shared<ProgressRing>(), Gfx::Rect::FromXYWH(220, 20, 40, 40));
    auto quarter = Add(std::make_shared<ProgressRing>(), Gfx::Rect::FromXYWH(280, 20, 40, 40));
    quarter->SetIsIndeterminate(false);
    quarter->SetValue(25);
    auto thick = Add(std::make_shared<ProgressRing>(), Gfx::Rect::FromXYWH(340, 20, 40, 40));
    thick->SetIsIndeterminate(false);
    thick->SetValue(70);
    thick->SetThickness(6);
    thick->SetColor(Colors().StatusPass);

    Add(std::make_shared<Skeleton>(), Gfx::Rect::FromXYWH(20, 140, 360, 24));
    auto card = Add(std::make_shared<Skeleton>(), Gfx::Rect::FromXYWH(20, 180, 200, 80));
    card->SetCornerRadius(10);
    // A third of a turn and about half way across: fixed states for the picture.
    Frame(0.375f);
    // The frames add up to 0.875 s, half of the skeleton's period, which puts the band in the
    // middle of each block.
    Frame(0.5f);
    (void)spinner;
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/progress-indicators"));
}

} // namespace
