/*
 * Drives a RatingControl with clicks, presses and drags at fixed x positions and compares its
 * Value(), its Preview() and the changes it reports. A press sets the preview, moves update it,
 * and a release inside the control turns the star under the pointer into the value. A preview of
 * -1 means that there is none, and a value of 0 means that no star is set.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/RatingControl.h"

#include "vt/exception.h"

#include <vector>

using namespace Vantrel;

namespace {

class RatingControlTest : public Testing::PanelsScene {
protected:
    // Stars of 24 with gaps of 4 from x 20: star k covers 20 + 28(k − 1) to 44 + 28(k − 1).
    std::shared_ptr<RatingControl> MakeRating() {
        return Add(std::make_shared<RatingControl>(), Gfx::Rect::FromXYWH(20, 20, 150, 28));
    }
};

TEST_F(RatingControlTest, ClickingAStarSetsItAndClickingItAgainClears) {
    auto rating = MakeRating();
    std::vector<int32_t> changes;
    rating->ValueChanged.Add([&](int32_t value) { changes.push_back(value); });
    Frame();
    Click(80, 34); // third star
    EXPECT_EQ(rating->Value(), 3);
    Click(80, 34);
    EXPECT_EQ(rating->Value(), 0);
    // With clearing off, the first click sets 3 again from 0 and the second leaves it there, so
    // the log gains a single 3.
    rating->SetAllowClear(false);
    Click(80, 34);
    Click(80, 34);
    EXPECT_EQ(rating->Value(), 3);
    EXPECT_EQ(changes, (std::vector<int32_t>{3, 0, 3}));
    EXPECT_EQ(rating->Preview(), -1);
}

TEST_F(RatingControlTest, StarFromXCountsGapsAndOutsidePointsAsStars) {
    auto rating = MakeRating();
    Frame();
    struct Case {
        float X;
        int32_t Star;
    };
    // A gap counts for the star on its left, with a step of 28: 47.9 gives 27.9 / 28, still star
    // 1, while 48 gives exactly 1 and so star 2. Points outside clamp to star 1 or 5.
    const Case cases[] = {{5, 1}, {20, 1}, {45, 1}, {47.9f, 1}, {48, 2}, {131, 4}, {132, 5}, {400, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(rating->StarFromX(c.X), c.Star) << "x " << c.X;
}

TEST_F(RatingControlTest, PressPreviewsAndDragMovesThePreviewUntilRelease) {
    auto rating = MakeRating();
    Frame();
    scene->PointerDown({46, 34, 0}); // the gap after star 1
    EXPECT_EQ(rating->Preview(), 1);
    scene->PointerMove({130, 34});
    EXPECT_EQ(rating->Preview(), 4);
    // Released outside: no click, and the preview is gone.
    scene->PointerUp({300, 200, 0});
    EXPECT_EQ(rating->Preview(), -1);
    EXPECT_EQ(rating->Value(), 0);

    // The star under the release counts, not the one pressed: (130 - 20) / 28 is 3.9, so the
    // fourth star is set.
    scene->PointerDown({46, 34, 0});
    scene->PointerMove({130, 34});
    scene->PointerUp({130, 34, 0});
    EXPECT_EQ(rating->Value(), 4);
}

TEST_F(RatingControlTest, ValueClampsAndOddMaximumsDoNotFail) {
    RatingControl rating;
    rating.SetValue(9);
    EXPECT_EQ(rating.Value(), 5);
    rating.SetValue(-2);
    EXPECT_EQ(rating.Value(), 0);

    auto empty = MakeRating();
    // With no stars to choose, a click must leave the value at 0.
    empty->SetMaximum(0);
    Frame();
    Click(30, 34);
    EXPECT_EQ(empty->Value(), 0);
    empty->SetMaximum(-1);
    // A negative maximum makes SetValue throw, yet drawing and clicking must still get through
    // without an exception.
    EXPECT_THROW(empty->SetValue(1), vt::ArgumentException);
    Frame();
    Click(30, 34);
    EXPECT_EQ(empty->Value(), 0);
}

TEST_F(RatingControlTest, StatesMatchGoldenAt1x) {
    auto three = MakeRating();
    three->SetValue(3);
    auto disabled = Add(std::make_shared<RatingControl>(), Gfx::Rect::FromXYWH(20, 60, 150, 28));
    disabled->SetValue(2);
    disabled->SetIsEnabled(false);
    auto big = Add(std::make_shared<RatingControl>(), Gfx::Rect::FromXYWH(20, 100, 300, 48));
    big->SetStarSize(40);
    big->SetSpacing(8);
    big->SetMaximum(6);
    big->SetValue(5);
    auto previewing = Add(std::make_shared<RatingControl>(), Gfx::Rect::FromXYWH(20, 170, 150, 28));
    previewing->SetValue(1);
    Frame();
    // The pointer stays down while the image is taken, so it shows a preview of 4 over a value of
    // 1: (110 - 20) / 28 is 3.2, the fourth star.
    scene->PointerDown({110, 184, 0});
    Settle();
    EXPECT_EQ(previewing->Preview(), 4);
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/rating-states"));
}

} // namespace
