/*
 * Drives a calendar control with simulated clicks and compares its selection, shown month, zoom
 * level and header text with known dates. The fixture builds a calendar, hooks its date event to a
 * shared list and runs a frame. The tests then click rectangles that the calendar itself reports,
 * so day, month and year cells need no hard-coded positions. Steps within a test build on each
 * other: the month, zoom and picked dates left by one step are the start of the next. The last
 * test compares three views with a stored image.
 */
#include "OverlayTestScene.h"

#include "Toolkit/Controls/Calendar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vantrel;

namespace {

class CalendarTest : public Vantrel::Testing::OverlayScene {
protected:
    std::shared_ptr<Calendar> AddCalendar(vt::DateOnly month) {
        auto cal = std::make_shared<Calendar>();
        cal->SetBounds(Gfx::Rect::FromXYWH(20, 20, 248, 252));
        // Today is fixed so that no result depends on the day the tests run.
        cal->SetToday({2026, 3, 17});
        cal->SetDisplayMonth(month);
        // The handler captures the fixture, so calendars made by one test add to the same list.
        cal->SelectedDateChanged.Add([this](const vt::DateOnly& d) { picked.push_back(d); });
        AddToRoot(cal);
        Frame();
        return cal;
    }
    void ClickRect(const Gfx::Rect& r) { Click(r.CenterX(), r.CenterY()); }
    static vt::DateOnly Day(int32_t dayNumber) { return vt::DateOnly::FromDayNumber(dayNumber); }

    std::vector<vt::DateOnly> picked;
};

TEST_F(CalendarTest, DisplayMonthKeepsTheFirstAndTheGridStartsOnSunday) {
    auto cal = AddCalendar({2026, 3, 17});
    EXPECT_EQ(cal->DisplayMonth(), (vt::DateOnly{2026, 3, 1}));
    // 1 March 2026 is itself a Sunday, so no February day comes before it.
    EXPECT_EQ(Day(cal->GridStartDayNumber()), (vt::DateOnly{2026, 3, 1}));
    EXPECT_EQ(cal->HeaderText(), "March 2026");

    // February 2026 fills exactly four rows; the last two show March.
    cal->SetDisplayMonth({2026, 2, 1});
    EXPECT_EQ(Day(cal->GridStartDayNumber()), (vt::DateOnly{2026, 2, 1}));
    EXPECT_EQ(Day(cal->GridStartDayNumber() + 28), (vt::DateOnly{2026, 3, 1}));

    // April 2026 starts on a Wednesday: the grid opens with Sunday 29 March.
    cal->SetDisplayMonth({2026, 4, 9});
    EXPECT_EQ(Day(cal->GridStartDayNumber()), (vt::DateOnly{2026, 3, 29}));
}

TEST_F(CalendarTest, ClickingADayOfTheNextMonthSelectsItAndMovesThere) {
    auto cal = AddCalendar({2026, 2, 1});
    ClickRect(cal->CellRect(30)); // row 4, column 2: Tuesday 3 March
    EXPECT_EQ(cal->SelectedDate(), (vt::DateOnly{2026, 3, 3}));
    EXPECT_EQ(cal->DisplayMonth(), (vt::DateOnly{2026, 3, 1}));
    EXPECT_EQ(picked, (std::vector<vt::DateOnly>{{2026, 3, 3}}));

    // A day of the shown month leaves the month alone.
    ClickRect(cal->CellRect(9));
    // The grid now shows March, which begins on its first cell, so cell 9 is 1 March + 9 days = 10
    // March.
    EXPECT_EQ(cal->SelectedDate(), (vt::DateOnly{2026, 3, 10}));
    EXPECT_EQ(cal->DisplayMonth(), (vt::DateOnly{2026, 3, 1}));
    EXPECT_EQ(picked.size(), 2u);

    // The weekday row is no target.
    Click(cal->Bounds().CenterX(), cal->Bounds().Top + 47);
    EXPECT_EQ(picked.size(), 2u);
}

TEST_F(CalendarTest, HeaderZoomsOutAndCellsZoomBackIn) {
    auto cal = AddCalendar({2026, 3, 1});
    ClickRect(cal->HeaderRect());
    EXPECT_EQ(cal->Zoom(), CalendarZoom::Months);
    EXPECT_EQ(cal->HeaderText(), "2026");
    ClickRect(cal->HeaderRect());
    EXPECT_EQ(cal->Zoom(), CalendarZoom::Years);
    EXPECT_EQ(cal->HeaderText(), "2019 \u2013 2030");
    // Years is the outermost zoom, so a further header click changes nothing.
    ClickRect(cal->HeaderRect());
    EXPECT_EQ(cal->Zoom(), CalendarZoom::Years);

    // The page opens with 2019, so cell 5 is 2019 + 5. The month, March, survives the change of
    // year.
    ClickRect(cal->CellRect(5)); // 2024
    EXPECT_EQ(cal->Zoom(), CalendarZoom::Months);
    EXPECT_EQ(cal->DisplayMonth(), (vt::DateOnly{2024, 3, 1}));
    // Cells count from zero, so the eleventh month is cell 10.
    ClickRect(cal->CellRect(10)); // November
    EXPECT_EQ(cal->Zoom(), CalendarZoom::Days);
    EXPECT_EQ(cal->DisplayMonth(), (vt::DateOnly{2024, 11, 1}));
    // Choosing a year or a month is navigation and reports no date.
    EXPECT_TRUE(picked.empty());
}

TEST_F(CalendarTest, PagingMovesByTheZoomsStep) {
    auto cal = AddCalendar({2026, 1, 1});
    struct Case {
        CalendarZoom Zoom;
        int32_t Direction;
        vt::DateOnly Expected;
    };
    // The cases run in order on one calendar, each starting from the month the previous one left,
    // so they cannot be reordered freely. The step is one month, one year or ten years: from
    // January 2027, Years back gives 2017 and Years forward 2027 again.
    const Case cases[] = {
        {CalendarZoom::Days, -1, {2025, 12, 1}}, {CalendarZoom::Days, 1, {2026, 1, 1}},
        {CalendarZoom::Months, 1, {2027, 1, 1}}, {CalendarZoom::Years, -1, {2017, 1, 1}},
        {CalendarZoom::Years, 1, {2027, 1, 1}},
    };
    for (const auto& c : cases) {
        cal->SetZoom(c.Zoom);
        ClickRect(c.Direction < 0 ? cal->PreviousArrowRect() : cal->NextArrowRect());
        EXPECT_EQ(cal->DisplayMonth(), c.Expected);
        EXPECT_EQ(cal->Zoom(), c.Zoom);
    }
}

TEST_F(CalendarTest, TheFirstAndLastMonthsStayInsideTheDateRange) {
    // January of year 1 starts on a Monday: the grid's Sunday lies before the first date.
    auto cal = AddCalendar({1, 1, 1});
    // Day number 0 is 1 January of year 1, so the Sunday before it is -1. Cell 0 has no date to
    // select, and cell 1 holds the first one.
    EXPECT_EQ(cal->GridStartDayNumber(), -1);
    ClickRect(cal->CellRect(0));
    EXPECT_TRUE(picked.empty());
    ClickRect(cal->CellRect(1));
    EXPECT_EQ(picked, (std::vector<vt::DateOnly>{{1, 1, 1}}));
    ClickRect(cal->PreviousArrowRect());
    EXPECT_EQ(cal->DisplayMonth(), (vt::DateOnly{1, 1, 1}));
    cal->SetZoom(CalendarZoom::Years);
    // A page starts one year before its decade: 2026 gives 2019, and year 1, in the decade from 0,
    // gives -1. The twelve cells run to year 10.
    EXPECT_EQ(cal->YearsPageStart(), -1);
    // The header names only years the page shows.
    EXPECT_EQ(cal->HeaderText(), "1 \u2013 10");
    Frame();
    ClickRect(cal->CellRect(0)); // year -1 clamps to year 1
    EXPECT_EQ(cal->DisplayMonth(), (vt::DateOnly{1, 1, 1}));
    EXPECT_EQ(cal->Zoom(), CalendarZoom::Months);
    ClickRect(cal->PreviousArrowRect());
    EXPECT_EQ(cal->DisplayMonth(), (vt::DateOnly{1, 1, 1}));

    // December 9999: no next month, and the days after 31 December 9999 cannot be picked.
    picked.clear();
    cal->SetZoom(CalendarZoom::Days);
    cal->SetDisplayMonth({9999, 12, 25});
    Frame();
    ClickRect(cal->NextArrowRect());
    EXPECT_EQ(cal->DisplayMonth(), (vt::DateOnly{9999, 12, 1}));
    ClickRect(cal->CellRect(41));
    EXPECT_TRUE(picked.empty());
    // This grid starts on Sunday 28 November, so 31 December is cell 33. Cell 41, clicked above,
    // lies eight days past it.
    const int32_t lastCell = vt::DateOnly::MaxDayNumber - cal->GridStartDayNumber();
    ClickRect(cal->CellRect(lastCell));
    EXPECT_EQ(picked, (std::vector<vt::DateOnly>{vt::DateOnly::MaxValue()}));

    // The year views never go past 9998, and drawing the last decade draws nothing past 9999.
    cal->SetZoom(CalendarZoom::Years);
    ClickRect(cal->NextArrowRect());
    // The calendar was in 9999, so paging forward lands one year lower: the result is clamped.
    EXPECT_EQ(cal->DisplayMonth().Year(), 9998);
    EXPECT_EQ(cal->HeaderText(), "9989 \u2013 9999");
    // Cell 11 stands for 9989 + 11 = 10000, which is clamped as well.
    ClickRect(cal->CellRect(11));
    EXPECT_EQ(cal->DisplayMonth().Year(), 9998);
    cal->SetZoom(CalendarZoom::Months);
    ClickRect(cal->NextArrowRect());
    EXPECT_EQ(cal->DisplayMonth().Year(), 9998);
    cal->SetZoom(CalendarZoom::Days);
    cal->SetDisplayMonth({9999, 12, 1});
    for (auto zoom : {CalendarZoom::Days, CalendarZoom::Months, CalendarZoom::Years}) {
        cal->SetZoom(zoom);
        EXPECT_NO_THROW(Frame());
    }
}

TEST_F(CalendarTest, ViewsMatchGoldenAt1x) {
    auto days = AddCalendar({2026, 2, 1});
    days->SetBounds(Gfx::Rect::FromXYWH(4, 4, 190, 200));
    days->SetSelectedDate(vt::DateOnly{2026, 2, 12});
    // The fixture's today, 17 March, is not on this page, whose 42 cells run from 1 February to 14
    // March, so a visible day is set instead.
    days->SetToday({2026, 2, 20});
    auto years = AddCalendar({2026, 3, 1});
    years->SetBounds(Gfx::Rect::FromXYWH(204, 4, 190, 140));
    years->SetZoom(CalendarZoom::Years);
    auto months = AddCalendar({2026, 3, 1});
    months->SetBounds(Gfx::Rect::FromXYWH(204, 150, 190, 140));
    months->SetZoom(CalendarZoom::Months);
    months->SetIsEnabled(false);
    Frame();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/calendar-views"));
}

} // namespace
