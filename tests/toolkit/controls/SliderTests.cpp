/*
 * Checks the value rules, pointer handling and drawn states of the one-thumb and two-thumb
 * sliders. Tests of setters and events use a bare control; the pointer tests add it to the scene,
 * run a frame and then send presses and moves through the scene. Expected positions come from a
 * track that starts 8 pixels inside each end of the bounds, so with SliderBounds and the range 0
 * to 100 one unit is 2 pixels.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/RangeSlider.h"
#include "Toolkit/Controls/Slider.h"

#include "vt/exception.h"

#include <utility>
#include <vector>

using namespace Vantrel;

namespace {

class SliderTest : public Testing::PanelsScene {};

// Track from 28 to 228 (200 pixels) on a slider at x 20, width 216.
constexpr Gfx::Rect SliderBounds = Gfx::Rect::FromLTRB(20, 20, 236, 48);

TEST_F(SliderTest, SetValueClampsAndRaisesOnlyOnRealChanges) {
    Slider slider;
    std::vector<float> changes;
    // Records each raise: 150 arrives as 100, setting 100 again adds nothing, and -3 arrives as 0.
    slider.ValueChanged.Add([&](float value) { changes.push_back(value); });
    slider.SetValue(150);
    slider.SetValue(100);
    slider.SetValue(-3);
    EXPECT_EQ(changes, (std::vector<float>{100, 0}));

    // Inverted bounds are taken in either order, and the thumb then rests at the left end.
    slider.SetMinimum(10);
    EXPECT_EQ(slider.Value(), 10);
    // With minimum 10 and maximum 0 the value may lie in 0 to 10, so 12 is cut to 10 and 4 is
    // kept.
    slider.SetMaximum(0);
    slider.SetValue(12);
    EXPECT_EQ(slider.Value(), 10);
    slider.SetValue(4);
    EXPECT_EQ(slider.Value(), 4);
    slider.SetBounds(SliderBounds);
    EXPECT_EQ(slider.ThumbX(), 28);
}

TEST_F(SliderTest, BoundChangesDragTheValueAlong) {
    Slider slider;
    slider.SetValue(50);
    slider.SetMinimum(60);
    EXPECT_EQ(slider.Value(), 60);
    slider.SetMaximum(55);
    EXPECT_EQ(slider.Value(), 60); // the range is now 55..60
    // The maximum is still 55, so the range becomes 0..55 and pulls the value down from 60.
    slider.SetMinimum(0);
    EXPECT_EQ(slider.Value(), 55);
}

TEST_F(SliderTest, PressAndDragSetTheValueAlongTheTrack) {
    auto slider = Add(std::make_shared<Slider>(), SliderBounds);
    std::vector<float> changes;
    slider->ValueChanged.Add([&](float value) { changes.push_back(value); });
    Frame();
    // The press sets the value at once: (78 - 28) / 200 of the track is a quarter, hence 25.
    scene->PointerDown({78, 34, 0});
    EXPECT_FLOAT_EQ(slider->Value(), 25);
    scene->PointerMove({128, 40});
    EXPECT_FLOAT_EQ(slider->Value(), 50);
    // Past the end while still pressed: the maximum.
    scene->PointerMove({390, 40});
    EXPECT_FLOAT_EQ(slider->Value(), 100);
    scene->PointerUp({390, 40, 0});
    // Hover moves without a press change nothing.
    scene->PointerMove({30, 34});
    EXPECT_FLOAT_EQ(slider->Value(), 100);
    EXPECT_EQ(changes.size(), 3u);
}

TEST_F(SliderTest, SliderWithoutTrackLengthIgnoresThePointer) {
    // The 8 pixels at each end use up the width of 16 and leave a track of length zero. Both
    // clicks land inside the control, yet no value can be worked out from them.
    auto slider = Add(std::make_shared<Slider>(), Gfx::Rect::FromXYWH(20, 20, 16, 28));
    slider->SetValue(40);
    Frame();
    Click(22, 30);
    Click(35, 30);
    EXPECT_EQ(slider->Value(), 40);
}

TEST_F(SliderTest, RangeSliderClampsEachThumbByTheOther) {
    RangeSlider range;
    std::vector<std::pair<float, float>> changes;
    range.RangeChanged.Add([&](float lower, float upper) { changes.emplace_back(lower, upper); });
    range.SetUpperValue(60);
    range.SetLowerValue(80);
    range.SetLowerValue(-10);
    range.SetUpperValue(0);
    // Lower 80 stops at upper 60, and upper 0 is accepted because lower is back at 0. The event
    // carries both values even when one moved.
    EXPECT_EQ(changes, (std::vector<std::pair<float, float>>{{0, 60}, {60, 60}, {0, 60}, {0, 0}}));

    // Bounds are stored alone; with crossed bounds the setter refuses and stores nothing.
    range.SetMinimum(50);
    EXPECT_EQ(range.LowerValue(), 0);
    // The lower value would have to lie between the minimum 50 and the upper value 0, which no
    // number does.
    EXPECT_THROW(range.SetLowerValue(10), vt::ArgumentException);
    EXPECT_EQ(range.LowerValue(), 0);
}

TEST_F(SliderTest, RangeSliderDragsTheNearerThumbAndStopsAtTheOther) {
    auto range = Add(std::make_shared<RangeSlider>(), SliderBounds);
    range->SetLowerValue(20); // x 68
    range->SetUpperValue(60); // x 148
    Frame();
    EXPECT_EQ(range->ValueToX(20), 68);
    EXPECT_FLOAT_EQ(range->XToValue(148), 60);

    // x 80 is 12 pixels from the lower thumb and 68 from the upper, so the lower one is taken and
    // jumps to (80 - 28) / 2 = 26. At x 200 the pointer stands for 86, but the thumb stops at 60.
    scene->PointerDown({80, 34, 0});
    EXPECT_FALSE(range->IsDraggingUpper());
    EXPECT_FLOAT_EQ(range->LowerValue(), 26);
    scene->PointerMove({200, 34});
    EXPECT_FLOAT_EQ(range->LowerValue(), 60);
    scene->PointerUp({200, 34, 0});

    // Coincident thumbs are taken as the upper one, so a drag to the right pulls them apart.
    scene->PointerDown({148, 34, 0});
    EXPECT_TRUE(range->IsDraggingUpper());
    scene->PointerMove({188, 34});
    scene->PointerUp({188, 34, 0});
    EXPECT_FLOAT_EQ(range->LowerValue(), 60);
    EXPECT_FLOAT_EQ(range->UpperValue(), 80);
}

TEST_F(SliderTest, RangeSliderWithCrossedBoundsDoesNotFailUnderThePointer) {
    auto range = Add(std::make_shared<RangeSlider>(), SliderBounds);
    range->SetUpperValue(40);
    range->SetMinimum(70);
    Frame();
    // The minimum 70 is above the upper value 40, the state in which SetLowerValue throws; the
    // drag must raise no exception.
    scene->PointerDown({30, 34, 0});
    scene->PointerMove({200, 34});
    scene->PointerUp({200, 34, 0});
    Frame();
    EXPECT_EQ(range->LowerValue(), 0);
}

TEST_F(SliderTest, StatesMatchGoldenAt1x) {
    auto plain = Add(std::make_shared<Slider>(), Gfx::Rect::FromXYWH(20, 20, 216, 28));
    plain->SetValue(30);
    auto hovered = Add(std::make_shared<Slider>(), Gfx::Rect::FromXYWH(20, 60, 216, 28));
    hovered->SetValue(70);
    auto disabled = Add(std::make_shared<Slider>(), Gfx::Rect::FromXYWH(20, 100, 216, 28));
    disabled->SetValue(50);
    disabled->SetIsEnabled(false);
    auto range = Add(std::make_shared<RangeSlider>(), Gfx::Rect::FromXYWH(20, 140, 216, 28));
    range->SetLowerValue(25);
    range->SetUpperValue(75);
    auto rangeOff = Add(std::make_shared<RangeSlider>(), Gfx::Rect::FromXYWH(20, 180, 216, 28));
    rangeOff->SetUpperValue(40);
    rangeOff->SetIsEnabled(false);
    auto pressed = Add(std::make_shared<Slider>(), Gfx::Rect::FromXYWH(20, 220, 216, 28));
    Frame();
    scene->PointerMove({168, 74});
    Frame();
    // Pressed last: the press holds the pointer, so hover stays where it was.
    scene->PointerDown({78, 234, 0});
    Settle();
    EXPECT_FLOAT_EQ(pressed->Value(), 25);
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/slider-states"));
}

} // namespace
