/*
 * Checks how a row of segments divides its width and how clicks, keys and code move the selection.
 * The controls are built through one helper and placed in a scene; the numbers expected follow
 * from a 3 px inset at both ends, a 2 px gap between segments and 20 px added to a caption.
 * Selection changes are collected through the event, so the tests see both the final index and
 * whether a step raised anything. The last test compares the drawn states with a stored picture.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/SegmentedControl.h"

#include "vt/exception.h"

#include <vector>

using namespace Vantrel;

namespace {

class SegmentedControlTest : public Testing::PanelsScene {
protected:
    std::shared_ptr<SegmentedControl> MakeControl(std::vector<std::string> items, Gfx::Rect bounds) {
        auto control = Add(std::make_shared<SegmentedControl>(), bounds);
        // Items() hands out the list itself, so a test can also resize it later without going
        // through SetSelectedIndex.
        control->Items() = std::move(items);
        return control;
    }
    static float Caption(const std::string& text) {
        // Has to use the font the control measures with, because the expected widths are built
        // from these results.
        return GlyphFallback::Measure(text, ThemeData::Default()->Typography.SemiBoldFont(13));
    }
};

TEST_F(SegmentedControlTest, WithoutItemsNothingIsDrawnOrSelected) {
    auto control = MakeControl({}, Gfx::Rect::FromXYWH(20, 20, 200, 32));
    int changes = 0;
    control->SelectionChanged.Add([&](int32_t) { ++changes; });
    Frame();
    // (10, 10) lies outside the control and supplies the background colour to compare with.
    EXPECT_EQ(CountOther(Gfx::Rect::FromXYWH(20, 20, 200, 32), Pixel(10, 10)), 0);
    Click(100, 36);
    control->SetSelectedIndex(4);
    EXPECT_EQ(control->SelectedIndex(), 0);
    EXPECT_EQ(changes, 0);
    // Just the two 3 px insets: without segments there are neither captions nor gaps.
    EXPECT_EQ(control->PreferredWidth(), 6);
    EXPECT_FALSE(control->IsContentSized());
    EXPECT_THROW(control->SegmentRect(0), vt::ArgumentOutOfRangeException);
}

TEST_F(SegmentedControlTest, WidthsAreEqualSharesWhenRoomyElseCaptionSizedAndScaled) {
    auto wide = MakeControl({"Day", "Week", "Month"}, Gfx::Rect::FromXYWH(0, 0, 310, 32));
    auto layout = wide->SegmentWidths();
    EXPECT_FALSE(layout.IsContentSized);
    // 310 - 2 * 3 - 2 * 2 = 300, or 100 for each of three segments. The second one starts at 3 +
    // 100 + 2 = 105.
    EXPECT_EQ(layout.Widths, (std::vector<float>{100, 100, 100}));
    EXPECT_EQ(wide->SegmentRect(1), Gfx::Rect::FromLTRB(105, 3, 205, 29));

    // One long caption: equal shares would cut it, so every segment takes its caption + 20.
    const std::vector<std::string> uneven{"A", "B", "Consignments"};
    const float natural = Caption("A") + Caption("B") + Caption("Consignments") + 60;
    // The 10 is 6 for the insets plus 4 for two gaps. The extra 3 px is too little to make an
    // equal share hold the long caption.
    auto fitting = MakeControl(uneven, Gfx::Rect::FromXYWH(0, 40, natural + 10 + 3, 32));
    layout = fitting->SegmentWidths();
    ASSERT_TRUE(layout.IsContentSized);
    EXPECT_FLOAT_EQ(layout.Widths[2], Caption("Consignments") + 20);
    EXPECT_FLOAT_EQ(fitting->PreferredWidth(), natural + 10);

    auto narrow = MakeControl(uneven, Gfx::Rect::FromXYWH(0, 80, 70, 32));
    layout = narrow->SegmentWidths();
    ASSERT_TRUE(layout.IsContentSized);
    // 70 - 10 = 60 px remain for the segments, so the widths shrink by one common factor and keep
    // their proportions.
    const float scale = (70 - 10) / natural;
    EXPECT_NEAR(layout.Widths[2], (Caption("Consignments") + 20) * scale, 1e-3);
    EXPECT_NEAR(layout.Widths[0] + layout.Widths[1] + layout.Widths[2], 60, 1e-3);
}

TEST_F(SegmentedControlTest, ClickInTheGapGoesByThePixel) {
    auto control = MakeControl({"A", "B", "C"}, Gfx::Rect::FromXYWH(0, 20, 310, 32));
    Frame();
    // Segment 0 ends at 103, segment 1 starts at 105.
    Click(103.5f, 36);
    EXPECT_EQ(control->SelectedIndex(), 0);
    Click(104.5f, 36);
    EXPECT_EQ(control->SelectedIndex(), 1);
    // The last segment ends at 307, so this click falls in the right inset and still counts for
    // it.
    Click(309, 36);
    EXPECT_EQ(control->SelectedIndex(), 2);
    // A disabled segment does not take the click.
    control->DisabledSegments().insert("A");
    Click(10, 36);
    EXPECT_EQ(control->SelectedIndex(), 2);
}

TEST_F(SegmentedControlTest, KeysSkipDisabledSegmentsWithoutWrapping) {
    auto control = MakeControl({"All", "Open", "Open", "Done", "Late"}, Gfx::Rect::FromXYWH(0, 20, 380, 32));
    // Disabling goes by caption, not by index: one entry covers segments 1 and 2, so Right from 0
    // lands on 3.
    control->DisabledSegments().insert("Open"); // both "Open" segments
    std::vector<int32_t> changes;
    control->SelectionChanged.Add([&](int32_t index) { changes.push_back(index); });
    Frame();
    scene->SetFocus(control);
    scene->KeyDown({Key::Right, KeyModifiers::None});
    EXPECT_EQ(control->SelectedIndex(), 3);
    scene->KeyDown({Key::End, KeyModifiers::None});
    // End already reached 4, so this key changes nothing and adds no entry to the list.
    scene->KeyDown({Key::Right, KeyModifiers::None});
    EXPECT_EQ(control->SelectedIndex(), 4);
    scene->KeyDown({Key::Home, KeyModifiers::Shift});
    EXPECT_EQ(control->SelectedIndex(), 0);
    EXPECT_EQ(changes, (std::vector<int32_t>{3, 4, 0}));

    control->DisabledSegments().insert({"Done", "Late"});
    // With just "All" left enabled, Right has nowhere to go but still reports the key as handled.
    // Up is reported as not handled.
    EXPECT_TRUE(control->OnKeyDown({Key::Right, KeyModifiers::None}));
    EXPECT_EQ(control->SelectedIndex(), 0);
    EXPECT_FALSE(control->OnKeyDown({Key::Up, KeyModifiers::None}));
}

TEST_F(SegmentedControlTest, SelectedIndexClampsAndRaisesOnce) {
    auto control = MakeControl({"A", "B", "C"}, Gfx::Rect::FromXYWH(0, 20, 306, 32));
    std::vector<int32_t> changes;
    control->SelectionChanged.Add([&](int32_t index) { changes.push_back(index); });
    // 10 is clamped to 2, the repeated 2 raises nothing, and -4 is clamped to 0.
    control->SetSelectedIndex(10);
    control->SetSelectedIndex(2);
    control->SetSelectedIndex(-4);
    EXPECT_EQ(changes, (std::vector<int32_t>{2, 0}));

    // An index left behind by a shortened list draws and answers without failing.
    control->SetSelectedIndex(2);
    control->Items().resize(1);
    Frame();
    EXPECT_TRUE(control->OnKeyDown({Key::Left, KeyModifiers::None}));
    EXPECT_EQ(control->SelectedIndex(), 0);
}

TEST_F(SegmentedControlTest, StatesMatchGoldenAt1x) {
    MakeControl({"Day", "Week", "Month"}, Gfx::Rect::FromXYWH(20, 20, 300, 32))->SetSelectedIndex(1);
    auto focused = MakeControl({"All", "Pending", "Derived", "Off"}, Gfx::Rect::FromXYWH(20, 70, 340, 32));
    focused->DashedSegments().insert("Derived");
    focused->DisabledSegments().insert("Off");
    auto disabled = MakeControl({"Streets", "Aerial"}, Gfx::Rect::FromXYWH(20, 120, 200, 32));
    disabled->SetIsEnabled(false);
    // 150 - 6 - 2 = 142 px for two segments, or 71 each if shared equally.
    MakeControl({"A rather long caption", "Short"}, Gfx::Rect::FromXYWH(20, 170, 150, 32));
    Frame();
    scene->SetFocus(focused);
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/segmented-states"));
}

} // namespace
