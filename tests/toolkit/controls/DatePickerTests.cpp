/*
 * Drives date pickers through a simulated scene with clicks, keys and frames, and checks the date
 * they hold, the popup calendar they open and the text they show. A test adds a picker, acts on
 * it, and lays out a frame before it reads the popup's position or clicks a calendar cell.
 * Reported dates collect in one list on the fixture, shared by all pickers of a test. The golden
 * tests use fixed dates, so the pictures do not depend on the day.
 */
#include "OverlayTestScene.h"

#include "Toolkit/Controls/Calendar.h"
#include "Toolkit/Controls/DatePicker.h"
#include "Toolkit/Core/GlyphFallback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vantrel;

namespace {

class DatePickerTest : public Vantrel::Testing::OverlayScene {
protected:
    // The handler is attached before the picker joins the scene, so no reported date is missed.
    // The frame at the end lays the picker out before a test clicks on it.
    std::shared_ptr<DatePicker> AddPicker(Gfx::Rect bounds = {20.5f, 20.5f, 240.5f, 48.5f}) {
        auto picker = std::make_shared<DatePicker>();
        picker->SetBounds(bounds);
        picker->SelectedDateChanged.Add([this](const vt::DateOnly& d) { picked.push_back(d); });
        AddToRoot(picker);
        Frame();
        return picker;
    }
    void ClickRect(const Gfx::Rect& r) { Click(r.CenterX(), r.CenterY()); }
    static Gfx::Font Font() { return ThemeData::Default()->Typography.Font(14); }

    std::vector<vt::DateOnly> picked;
};

TEST_F(DatePickerTest, AutoSizeTakesTheStandardHeightUnlessParked) {
    auto picker = AddPicker({10, 20, 210, 60});
    picker->SetAutoSize(true);
    Frame();
    // The 40 high box becomes 28 high, from 20 to 48, and keeps its left, top and width.
    EXPECT_EQ(picker->Bounds(), (Gfx::Rect{10, 20, 210, 48}));
    auto parked = AddPicker({0, 0, 0, 0});
    parked->SetAutoSize(true);
    Frame();
    // Empty bounds mean the picker is parked, and auto-size must not give it a height.
    EXPECT_TRUE(parked->Bounds().IsEmpty());
}

TEST_F(DatePickerTest, PickingInThePopupSetsTheDateAndCloses) {
    // A tall root leaves room for the popup below the picker.
    root->SetBounds(Gfx::Rect::FromXYWH(0, 0, Width, 600));
    auto picker = AddPicker();
    // A date set in code raises no event: the list further down holds 20 March alone.
    picker->SetSelectedDate(vt::DateOnly{2026, 3, 17});
    ClickRect(picker->Bounds());
    ASSERT_TRUE(picker->IsOpen());
    Frame();
    const auto popup = picker->Popup()->Bounds();
    EXPECT_FLOAT_EQ(popup.Left, picker->Bounds().Left);
    EXPECT_FLOAT_EQ(popup.Top, picker->Bounds().Bottom + 4);
    // The popup is the 248 wide calendar with 8 on either side: 8 + 248 + 8 = 264.
    EXPECT_FLOAT_EQ(popup.Width(), 264);
    auto cal = picker->PopupCalendar();
    EXPECT_EQ(cal->Bounds(), Gfx::Rect::FromXYWH(popup.Left + 8, popup.Top + 4, 248, 252));
    EXPECT_EQ(cal->DisplayMonth(), (vt::DateOnly{2026, 3, 1}));
    EXPECT_EQ(cal->SelectedDate(), (vt::DateOnly{2026, 3, 17}));

    // Cells count from 0 and the rows start on Sunday. 1 March 2026 is a Sunday and takes cell 0,
    // so cell 19 is the 20th.
    ClickRect(cal->CellRect(19)); // Friday 20 March
    EXPECT_EQ(picker->SelectedDate(), (vt::DateOnly{2026, 3, 20}));
    EXPECT_EQ(picked, (std::vector<vt::DateOnly>{{2026, 3, 20}}));
    EXPECT_FALSE(picker->IsOpen());
    EXPECT_TRUE(scene->Popups().empty());

    // An outside press and Escape close it without a pick.
    ClickRect(picker->Bounds());
    Frame();
    // The popup ends at x = 20.5 + 264 = 284.5, so a press at 390 misses both it and the picker.
    Click(390, 290);
    EXPECT_FALSE(picker->IsOpen());
    ClickRect(picker->Bounds());
    Frame();
    scene->KeyDown({Key::Escape, KeyModifiers::None});
    scene->KeyUp(Key::Escape);
    EXPECT_FALSE(picker->IsOpen());
    EXPECT_EQ(picked.size(), 1u);
}

TEST_F(DatePickerTest, ATypedDateClosesTheCalendarWhichThenOpensOnIt) {
    root->SetBounds(Gfx::Rect::FromXYWH(0, 0, Width, 600));
    auto picker = AddPicker();
    ClickRect(picker->Bounds());
    ASSERT_TRUE(picker->IsOpen());
    Frame();
    // Text goes to the picker directly, while Enter goes through the scene and relies on the click
    // having given the picker the focus.
    for (char c : std::string("24 Dec 2026"))
        picker->OnTextInput(static_cast<char16_t>(c));
    scene->KeyDown({Key::Enter, KeyModifiers::None});
    EXPECT_EQ(picker->SelectedDate(), (vt::DateOnly{2026, 12, 24}));
    EXPECT_FALSE(picker->IsOpen()) << "the typed date was the pick";
    EXPECT_TRUE(scene->Popups().empty());

    ClickRect(picker->Bounds());
    Frame();
    auto cal = picker->PopupCalendar();
    EXPECT_EQ(cal->SelectedDate(), (vt::DateOnly{2026, 12, 24}));
    EXPECT_EQ(cal->DisplayMonth(), (vt::DateOnly{2026, 12, 1}));
    // The arrows move the day, and the open calendar marks the day the box holds.
    scene->KeyDown({Key::Down, KeyModifiers::None});
    EXPECT_EQ(cal->SelectedDate(), (vt::DateOnly{2026, 12, 25}));
}

// Arrow keys move the day: Up and Down always, Left and Right while the calendar is open (closed, they
// are left to the form); a picker without a date starts from today.
TEST_F(DatePickerTest, ArrowKeysMoveTheDayAndAnEmptyPickerStartsFromToday) {
    root->SetBounds(Gfx::Rect::FromXYWH(0, 0, Width, 600));
    auto picker = AddPicker();
    scene->SetFocus(picker);
    const auto today = vt::DateOnly::FromDateTime(vt::DateTime::Now());
    scene->KeyDown({Key::Down, KeyModifiers::None});
    EXPECT_EQ(picker->SelectedDate(), today) << "the first step from no date lands on today";
    scene->KeyDown({Key::Down, KeyModifiers::None});
    EXPECT_EQ(picker->SelectedDate(), today.AddDays(1));
    scene->KeyDown({Key::Right, KeyModifiers::None});
    EXPECT_EQ(picker->SelectedDate(), today.AddDays(1)) << "closed, Right is not the picker's";

    ClickRect(picker->Bounds());
    ASSERT_TRUE(picker->IsOpen());
    Frame();
    // From today + 1, two steps left give today - 1, and Up then takes one more day off.
    scene->KeyDown({Key::Left, KeyModifiers::None});
    scene->KeyDown({Key::Left, KeyModifiers::None});
    EXPECT_EQ(picker->SelectedDate(), today.AddDays(-1));
    EXPECT_EQ(picker->PopupCalendar()->SelectedDate(), today.AddDays(-1)) << "the calendar marks the day";
    scene->KeyDown({Key::Up, KeyModifiers::None});
    EXPECT_EQ(picker->SelectedDate(), today.AddDays(-2));
    EXPECT_EQ(picked.back(), today.AddDays(-2));
}

TEST_F(DatePickerTest, PopupOpensAboveWhenThereIsNoRoomBelow) {
    // The calendar alone is 252 high. Below, the popup would start at 232 in a 300 high window;
    // above, it would have to end at 196.
    auto picker = AddPicker({20, 200, 240, 228});
    ClickRect(picker->Bounds());
    Frame();
    // Above the picker it would start above the window: it rests on the window's bottom margin instead.
    EXPECT_FLOAT_EQ(picker->Popup()->Bounds().Bottom, OverlayScene::Height - 4);
    picker->SetBounds({20, 270, 240, 298});
    OverlayScene::Frame();
    EXPECT_GE(picker->Popup()->Bounds().Top, 4);
}

TEST_F(DatePickerTest, PopupNearTheRightEdgeStaysInsideTheWindow) {
    auto picker = AddPicker({300, 20, 390, 48});
    ClickRect(picker->Bounds());
    Frame();
    const auto popup = picker->Popup()->Bounds();
    // Aligned with the picker it would reach 300 + 264 = 564 in a 400 wide window, so it shifts
    // left until its right edge is at 396.
    EXPECT_FLOAT_EQ(popup.Right, OverlayScene::Width - 4);
    // Too tall for the room below and above: it rests on the window's bottom margin.
    EXPECT_FLOAT_EQ(popup.Bottom, OverlayScene::Height - 4);
    // The last column and the next-month arrow can be reached.
    EXPECT_LE(picker->PopupCalendar()->NextArrowRect().Right, OverlayScene::Width);
}

TEST_F(DatePickerTest, FitFallsBackToShorterFormsThenEllipsis) {
    auto picker = AddPicker();
    const auto font = Font();
    EXPECT_EQ(picker->Fit(font, 500), "Pick a date...");
    picker->SetSelectedDate(vt::DateOnly{2026, 3, 7});
    const float full = GlyphFallback::Measure("Sat 7 Mar 2026", font);
    const float withYear = GlyphFallback::Measure("7 Mar 2026", font);
    const float shortest = GlyphFallback::Measure("7 Mar", font);
    // A text exactly as wide as the room fits; one pixel less drops the weekday, and then the
    // year.
    EXPECT_EQ(picker->Fit(font, full), "Sat 7 Mar 2026");
    EXPECT_EQ(picker->Fit(font, full - 1), "7 Mar 2026");
    EXPECT_EQ(picker->Fit(font, withYear - 1), "7 Mar");
    const auto cut = picker->Fit(font, shortest - 1);
    // How many letters survive depends on the font's glyph widths, so three cuts are accepted.
    EXPECT_TRUE(cut == "7 M\u2026" || cut == "7\u2026" || cut == "7 Ma\u2026") << cut;
    // With no room at all the result is empty, without even the ellipsis.
    EXPECT_EQ(DatePicker::Ellipsise(font, "7 Mar", 0), "");
    // Trailing white space goes before the ellipsis.
    const float sevenEllipsis = GlyphFallback::Measure("7\u2026", font);
    EXPECT_EQ(DatePicker::Ellipsise(font, "7 Mar", sevenEllipsis), "7\u2026");
}

TEST_F(DatePickerTest, StatesMatchGoldenAt1x) {
    auto empty = AddPicker({20.5f, 20.5f, 220.5f, 48.5f});
    auto dated = AddPicker({20.5f, 60.5f, 220.5f, 88.5f});
    dated->SetSelectedDate(vt::DateOnly{2026, 3, 7});
    auto narrow = AddPicker({240.5f, 20.5f, 330.5f, 48.5f});
    narrow->SetSelectedDate(vt::DateOnly{2026, 3, 7});
    auto disabled = AddPicker({240.5f, 60.5f, 380.5f, 88.5f});
    disabled->SetIsEnabled(false);
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/datepicker-states"));
}

TEST_F(DatePickerTest, OpenPopupMatchesGoldenAt1x) {
    // Near the bottom of the scene the popup opens above the picker.
    auto picker = AddPicker({60.5f, 268.5f, 300.5f, 296.5f});
    picker->SetSelectedDate(vt::DateOnly{2026, 3, 7});
    ClickRect(picker->Bounds());
    // Today is pinned to a fixed day so that the picture does not follow the clock.
    picker->PopupCalendar()->SetToday({2026, 3, 17});
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/datepicker-open"));
}

} // namespace
