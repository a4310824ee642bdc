/*
 * Drives a time picker through scene clicks and checks where its popup opens, which choices raise
 * the change event and what closes the popup. SetUp places one picker and records the times it
 * raises, Open clicks it, and ClickRow turns a column and a row into a click inside the popup.
 * ClickRow needs an open popup, and a minute choice closes it, so another choice after a minute
 * has to begin with Open.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/TimePicker.h"

#include <optional>

using namespace Vantrel;

namespace {

class TimePickerTest : public Testing::PanelsScene {
protected:
    // ClickRow lands on the intended row only while this equals the row height the popup uses.
    static constexpr float RowHeight = 28;

    void SetUp() override {
        PanelsScene::SetUp();
        picker = Add(std::make_shared<TimePicker>(), Gfx::Rect::FromXYWH(20, 20, 160, 32));
        picker->SelectedTimeChanged.Add([this](const vt::TimeOnly& t) { raised.push_back(t); });
        Frame();
    }
    void Open() {
        Click(picker->Bounds().CenterX(), picker->Bounds().CenterY());
        Frame();
    }
    // Reads the last entry of the popup list, so a popup must be open.
    Gfx::Rect PopupBounds() const { return scene->Popups().back().Element->Bounds(); }
    // Clicks a row of the hours (column 0) or minutes (column 1) list while it is scrolled to the top.
    void ClickRow(int column, int row) {
        const auto p = PopupBounds();
        const float x = p.Left + (column == 0 ? 8 : 84) + 20;
        // 12 is the inset above row 0, and the half row aims at the middle: row 5 under a popup
        // top of 56 gives 56 + 12 + 140 + 14 = 222. Row 6 is the last one in reach, as row 7 would
        // land 222 below the top of a popup 220 high.
        Click(x, p.Top + 8 + 4 + RowHeight * static_cast<float>(row) + RowHeight / 2);
        Frame();
    }

    std::shared_ptr<TimePicker> picker;
    std::vector<vt::TimeOnly> raised;
};

TEST_F(TimePickerTest, OpensBelowWithTheCurrentHourAndNoOffGridMinute) {
    // The default list steps by 5 (row 2 is minute 10 below), so minute 7 has no row to be
    // selected.
    picker->SetSelectedTime(vt::TimeOnly(9, 7));
    EXPECT_EQ(picker->DisplayText(), "09:07");
    Open();
    ASSERT_EQ(scene->Popups().size(), 1u);
    EXPECT_TRUE(picker->IsPopupOpen());
    EXPECT_EQ(PopupBounds(), Gfx::Rect::FromXYWH(20, 56, 160, 220));
    EXPECT_TRUE(raised.empty());

    // No minute is selected, so an hour alone changes nothing.
    ClickRow(0, 5);
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(picker->SelectedTime(), vt::TimeOnly(9, 7));
    // Choosing 10 keeps the hour just chosen and closes.
    ClickRow(1, 2);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0], vt::TimeOnly(5, 10));
    EXPECT_EQ(picker->SelectedTime(), vt::TimeOnly(5, 10));
    EXPECT_TRUE(scene->Popups().empty());
    EXPECT_FALSE(picker->IsPopupOpen());
}

TEST_F(TimePickerTest, MinuteOnTheGridIsSelectedSoAnHourAppliesAtOnce) {
    picker->SetSelectedTime(vt::TimeOnly(9, 10));
    Open();
    ClickRow(0, 3);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(picker->SelectedTime(), vt::TimeOnly(3, 10));
    // An hour choice leaves the popup open, which lets a minute follow it.
    EXPECT_EQ(scene->Popups().size(), 1u);
    // A choice that lands on the time the picker already holds still raises.
    picker->SetSelectedTime(vt::TimeOnly(5, 10));
    ClickRow(0, 5);
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[1], vt::TimeOnly(5, 10));
}

TEST_F(TimePickerTest, MinuteIncrementSetsTheMinuteList) {
    struct Case {
        int increment;
        int row;
        std::optional<int> minute;
    };
    // Increments below 1 act as 1, so row 6 is minute 6. With 15 the list ends at row 3, minute
    // 45, and a click at row 4 chooses nothing.
    const std::vector<Case> cases{{0, 6, 6}, {-3, 1, 1}, {15, 3, 45}, {15, 4, std::nullopt}, {5, 6, 30}};
    for (const auto& c : cases) {
        picker->SetSelectedTime(vt::TimeOnly(8, 0));
        picker->SetMinuteIncrement(c.increment);
        raised.clear();
        Open();
        ClickRow(1, c.row);
        if (c.minute) {
            ASSERT_EQ(raised.size(), 1u) << c.increment;
            EXPECT_EQ(raised[0], vt::TimeOnly(8, *c.minute)) << c.increment;
        } else {
            EXPECT_TRUE(raised.empty()) << c.increment;
            // Without a choice the popup is still up, and it would swallow the click of the next
            // Open.
            scene->CloseAllPopups();
        }
    }
}

TEST_F(TimePickerTest, NearTheBottomThePopupOpensAbove) {
    picker->SetBounds(Gfx::Rect::FromXYWH(20, 240, 160, 32));
    Frame();
    Open();
    // Below the picker the popup would end at 240 + 32 + 4 + 220 = 496; above, it starts at 16.
    EXPECT_EQ(PopupBounds(), Gfx::Rect::FromXYWH(20, 240 - 4 - 220, 160, 220));
}

TEST_F(TimePickerTest, NearTheRightEdgeThePopupStaysInsideTheWindow) {
    picker->SetBounds(Gfx::Rect::FromXYWH(330, 20, 60, 32));
    Frame();
    Open();
    // The popup stays 160 wide under a picker of 60. From x 330 it would reach 490, so it moves
    // left to 236 and ends 4 short of the edge at 400.
    EXPECT_EQ(PopupBounds(), Gfx::Rect::FromXYWH(400 - 4 - 160, 20 + 32 + 4, 160, 220));
}

TEST_F(TimePickerTest, SecondClickWhileOpenOpensNothing) {
    Open();
    // A direct call bypasses the scene's handling of outside clicks, so the picker itself has to
    // refuse a second popup.
    picker->OnClick();
    EXPECT_EQ(scene->Popups().size(), 1u);
    // Through the scene the click outside the popup closes it and is consumed.
    Click(picker->Bounds().CenterX(), picker->Bounds().CenterY());
    EXPECT_TRUE(scene->Popups().empty());
    EXPECT_FALSE(picker->IsPopupOpen());
    Open();
    EXPECT_EQ(scene->Popups().size(), 1u);
    scene->KeyDown({Key::Escape});
    EXPECT_FALSE(picker->IsPopupOpen());
}

TEST_F(TimePickerTest, StatesMatchGoldenAt1x) {
    picker->SetSelectedTime(vt::TimeOnly(9, 10));
    auto empty = Add(std::make_shared<TimePicker>(), Gfx::Rect::FromXYWH(220, 20, 160, 32));
    auto disabled = Add(std::make_shared<TimePicker>(), Gfx::Rect::FromXYWH(220, 70, 160, 32));
    disabled->SetSelectedTime(vt::TimeOnly(17, 45));
    disabled->SetIsEnabled(false);
    auto hovered = Add(std::make_shared<TimePicker>(), Gfx::Rect::FromXYWH(220, 120, 160, 32));
    (void)empty;
    Frame();
    Open();
    // Hovering follows Open because Open clicks a different picker. The point lies in the third
    // picker on the right, clear of the popup, which ends at x 180.
    scene->PointerMove({230, 136});
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/timepicker-states"));
    (void)hovered;
}

} // namespace
