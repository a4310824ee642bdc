#pragma once

// A month calendar drawn from the theme's tokens: a header with the month's name between a previous
// and a next arrow, the weekday initials and a six-week grid of days starting on Sunday. Clicking the
// header zooms out to the twelve months of the year and then to twelve years around a decade;
// clicking a cell zooms back in. Dates stay within years 1 to 9999: paging and picking never step
// outside, and a grid cell outside them is left empty.

#include "Toolkit/Core/UiElement.h"

#include "vt/date_only.h"
#include "vt/enum.h"
#include "vt/event.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel {

VT_DEFINE_ENUM(CalendarZoom, int32_t, "Vantrel.CalendarZoom", (Days, Months, Years))

class Calendar : public UiElement {
public:
    Calendar();

    // The first day of the month shown; setting any day of a month shows that month.
    vt::DateOnly DisplayMonth() const { return m_displayMonth; }
    void SetDisplayMonth(vt::DateOnly value);
    const std::optional<vt::DateOnly>& SelectedDate() const { return m_selectedDate; }
    // Only stores the date: raises nothing and leaves the month shown alone.
    void SetSelectedDate(std::optional<vt::DateOnly> value) { m_selectedDate = value; }
    // The day outlined as today: the local date at construction, settable to draw a fixed day.
    vt::DateOnly Today() const { return m_today; }
    void SetToday(vt::DateOnly value) { m_today = value; }
    CalendarZoom Zoom() const { return m_zoom; }
    void SetZoom(CalendarZoom value) { m_zoom = value; }

    // Raised with the day picked in the days view.
    vt::Event<vt::DateOnly> SelectedDateChanged;

    // --- geometry, in scene coordinates ---------------------------------------------------------------
    Gfx::Rect PreviousArrowRect() const;
    Gfx::Rect NextArrowRect() const;
    Gfx::Rect HeaderRect() const;
    // The cell of grid index k: 0..41 in the days view, 0..11 in the months and years views.
    Gfx::Rect CellRect(int32_t k) const;
    // The day number (vt::DateOnly::DayNumber) of the days grid's first cell, the Sunday on or before
    // the first of the month; -1 for January of year 1, whose Sunday lies before the first date.
    int32_t GridStartDayNumber() const;
    // The first year of the years view: the decade of the shown year with one year either side.
    int32_t YearsPageStart() const;
    // The header's text for the current zoom.
    std::string HeaderText() const;

    // Moves the shown month by one page of the current zoom (a month, a year or ten years).
    void Page(int32_t direction);

    void OnPointerDown(const PointerEvent& e) override;
    void OnClick() override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    void ClickCell(Gfx::Point p);
    void DrawDays(Gfx::Canvas& canvas, bool enabled);
    void DrawZoomedCells(Gfx::Canvas& canvas, bool enabled);

    vt::DateOnly m_displayMonth;
    std::optional<vt::DateOnly> m_selectedDate;
    vt::DateOnly m_today;
    CalendarZoom m_zoom = CalendarZoom::Days;
    Gfx::Point m_pressPoint;
};

} // namespace Vantrel
