/*
 * Draws a calendar at three zoom levels (days, months, years) and turns clicks into navigation or
 * a picked date. The header, the grid, the years page and paging all derive from m_displayMonth,
 * which is kept on the first of a month. A press stores its point, and the click that follows
 * tests it against the header, then the arrows, then the grid. The header zooms out, a month or
 * year cell zooms in, and a day cell sets the selection and raises SelectedDateChanged. CellRect
 * and ClickCell compute the same grid separately, so a change to one needs the same change in the
 * other.
 */
#include "Toolkit/Controls/Calendar.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/IconRenderer.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include "vt/culture.h"
#include "vt/datetime.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Vantrel {

namespace {

constexpr int32_t FirstYear = 1;
constexpr int32_t LastYear = 9999;
// The year views stop one short of the last year, so that a years page always has a shown year.
constexpr int32_t LastZoomedYear = 9998;
// Vertical bands measured from the top of the control: the header ends at 36, the weekday initials
// at 58, and the day cells fill the rest. The month and year views have no weekday row, so their
// grid starts at 40.
constexpr float HeaderHeight = 36;
constexpr float WeekdayRowBottom = 58;
constexpr float ZoomedGridTop = 40;
constexpr float CellInset = 4;
constexpr float MarkStroke = 1.5f;
constexpr float ArrowStroke = 1.6f;
constexpr float HeaderTextSize = 14;
constexpr float WeekdayTextSize = 10.5f;
constexpr float CellTextSize = 12.5f;
// Sunday comes first because GridStartDayNumber steps back to a Sunday, which makes column 0 a
// Sunday column.
constexpr std::array<const char*, 7> WeekdayInitials = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};

// Months counted from January of year 0, so month paging is plain integer arithmetic that can be
// checked against the date range before a date is ever made.
int32_t MonthIndexOf(vt::DateOnly d) {
    // January of year 1 gives 12 and March 2024 gives 2024 * 12 + 2 = 24290. Page reverses this
    // with / 12 for the year and % 12 + 1 for the month.
    return d.Year() * 12 + d.Month() - 1;
}

void DrawCentred(Gfx::Canvas& canvas, const ThemeData& theme, const std::string& text, float cx, float cy,
                 float size, Gfx::Color color) {
    const auto font = theme.Typography.Font(size);
    const auto metrics = font.Metrics();
    // The y passed on is a baseline, and ascent counts as negative. With ascent -12 and descent 4
    // the baseline lands at cy + 4, so the text spans cy - 8 to cy + 8.
    GlyphFallback::Draw(canvas, text, cx, cy - (metrics.Ascent + metrics.Descent) / 2, Gfx::TextAlign::Center,
                        font, Gfx::Paint(color, true));
}

bool IsValidDayNumber(int32_t dayNumber) {
    // The 42-cell day grid can run past both ends of the date range, so drawing and clicking both
    // test a day number here before making a date from it.
    return dayNumber >= 0 && dayNumber <= vt::DateOnly::MaxDayNumber;
}

} // namespace

Calendar::Calendar() : m_today(vt::DateOnly::FromDateTime(vt::DateTime::Now())) {
    SetDisplayMonth(m_today);
}

void Calendar::SetDisplayMonth(vt::DateOnly value) {
    // Day 1 matters twice: GridStartDayNumber needs the weekday of the first, and day 1 exists in
    // every month, so changing the month or year cannot produce a date such as 31 April.
    m_displayMonth = vt::DateOnly(value.Year(), value.Month(), 1);
}

Gfx::Rect Calendar::PreviousArrowRect() const {
    // A 24 by 24 square centred 18 below the top, the same height as the header text. It ends 4
    // short of the header's click area.
    const auto& b = Bounds();
    return {b.Left + 8, b.Top + 6, b.Left + 32, b.Top + 30};
}

Gfx::Rect Calendar::NextArrowRect() const {
    const auto& b = Bounds();
    return {b.Right - 32, b.Top + 6, b.Right - 8, b.Top + 30};
}

Gfx::Rect Calendar::HeaderRect() const {
    const auto& b = Bounds();
    return {b.Left + 36, b.Top, b.Right - 36, b.Top + HeaderHeight};
}

Gfx::Rect Calendar::CellRect(int32_t k) const {
    const auto& b = Bounds();
    // Cells run left to right, then down: in the day view cell 10 is column 3 of row 1. Six rows
    // are needed because a 31-day month that starts on a Saturday fills 6 + 31 = 37 cells, more
    // than five rows hold.
    if (m_zoom == CalendarZoom::Days) {
        const float top = b.Top + WeekdayRowBottom;
        const float w = b.Width() / 7;
        const float h = (b.Bottom - top) / 6;
        const float x = b.Left + static_cast<float>(k % 7) * w;
        const float y = top + static_cast<float>(k / 7) * h;
        return {x, y, x + w, y + h};
    }
    const float top = b.Top + ZoomedGridTop;
    const float w = b.Width() / 4;
    const float h = (b.Bottom - top) / 3;
    const float x = b.Left + static_cast<float>(k % 4) * w;
    const float y = top + static_cast<float>(k / 4) * h;
    return {x, y, x + w, y + h};
}

int32_t Calendar::GridStartDayNumber() const {
    // March 2024 starts on a Friday, so this steps back 5 days to Sunday 25 February. The result
    // can be below zero in the first month of year 1, which is why callers check each day number.
    return m_displayMonth.DayNumber() - static_cast<int32_t>(m_displayMonth.DayOfWeek());
}

int32_t Calendar::YearsPageStart() const {
    const int32_t y = m_displayMonth.Year();
    // The page is the shown year's decade plus one year on either side: 2024 gives 2024 - 4 - 1 =
    // 2019, so the twelve cells run from 2019 to 2030. The shown year therefore sits in cells 1 to
    // 10. Years 1 to 9 give -1, so the callers must handle years below 1.
    return y - y % 10 - 1;
}

std::string Calendar::HeaderText() const {
    switch (m_zoom) {
    case CalendarZoom::Days:
        return vt::ToString(m_displayMonth, "MMMM yyyy", vt::CultureInfo::CurrentCulture());
    case CalendarZoom::Months:
        return std::to_string(m_displayMonth.Year());
    case CalendarZoom::Years: {
        // The page's first and last cells may fall outside the calendar (year 0, year 10000); the
        // header names only the years it shows.
        const int32_t start = YearsPageStart();
        return std::to_string(std::max(start, FirstYear)) + " \u2013 " +
               std::to_string(std::min(start + 11, LastYear));
    }
    }
    return {};
}

void Calendar::Page(int32_t direction) {
    if (m_zoom == CalendarZoom::Days) {
        // December 2024 is 24299, so one step forward gives 24300, which splits into year 2025 and
        // remainder 0, January. The allowed range is 12 to 119999.
        const int32_t index = MonthIndexOf(m_displayMonth) + direction;
        // Before January of year 1 or after December of year 9999: nothing to page to.
        if (index < FirstYear * 12 || index > LastYear * 12 + 11) return;
        m_displayMonth = vt::DateOnly(index / 12, index % 12 + 1, 1);
        return;
    }
    // The months view steps by one year and the years view by ten, which moves exactly one decade
    // page. Here the year is clamped at the limits, while day paging leaves the month unchanged.
    const int32_t years = m_zoom == CalendarZoom::Months ? direction : 10 * direction;
    const int32_t year = std::clamp(m_displayMonth.Year() + years, FirstYear, LastZoomedYear);
    m_displayMonth = vt::DateOnly(year, m_displayMonth.Month(), 1);
}

void Calendar::OnPointerDown(const PointerEvent& e) {
    // OnClick receives no position, so it relies on the point saved here. The click counts where
    // the press began, even if the pointer moved before release.
    m_pressPoint = {e.X, e.Y};
}

void Calendar::OnClick() {
    const auto p = m_pressPoint;
    if (HeaderRect().Contains(p.X, p.Y)) {
        if (m_zoom == CalendarZoom::Days) {
            m_zoom = CalendarZoom::Months;
        } else {
            // From the months view this goes to years; in the years view it changes nothing, as
            // there is no wider level.
            m_zoom = CalendarZoom::Years;
        }
        return;
    }
    if (PreviousArrowRect().Contains(p.X, p.Y)) {
        Page(-1);
        return;
    }
    if (NextArrowRect().Contains(p.X, p.Y)) {
        Page(1);
        return;
    }
    ClickCell(p);
}

void Calendar::ClickCell(Gfx::Point p) {
    const auto& b = Bounds();
    if (m_zoom == CalendarZoom::Days) {
        const float top = b.Top + WeekdayRowBottom;
        if (p.Y < top) return;
        const float w = b.Width() / 7;
        const float h = (b.Bottom - top) / 6;
        // Written as a negated comparison so that a NaN size is rejected along with zero and
        // negative ones, before the divisions below.
        if (!(w > 0) || !(h > 0)) return;
        // A point exactly on the right edge divides to 7, and the clamp keeps it in the last
        // column. With cells 40 wide, an offset of 130 gives floor(3.25) = 3.
        const int32_t column = std::clamp(static_cast<int32_t>(std::floor((p.X - b.Left) / w)), 0, 6);
        const int32_t row = std::clamp(static_cast<int32_t>(std::floor((p.Y - top) / h)), 0, 5);
        const int32_t dayNumber = GridStartDayNumber() + column + 7 * row;
        if (!IsValidDayNumber(dayNumber)) return;
        const auto day = vt::DateOnly::FromDayNumber(dayNumber);
        // The selection and the shown month are both updated before the event is raised, so a
        // handler sees the finished state. Clicking the day that is already selected raises the
        // event again.
        m_selectedDate = day;
        if (day.Year() != m_displayMonth.Year() || day.Month() != m_displayMonth.Month())
            SetDisplayMonth(day);
        SelectedDateChanged.Raise(day);
        return;
    }
    const float top = b.Top + ZoomedGridTop;
    if (p.Y < top) return;
    const float w = b.Width() / 4;
    const float h = (b.Bottom - top) / 3;
    if (!(w > 0) || !(h > 0)) return;
    const int32_t column = std::clamp(static_cast<int32_t>(std::floor((p.X - b.Left) / w)), 0, 3);
    const int32_t row = std::clamp(static_cast<int32_t>(std::floor((p.Y - top) / h)), 0, 2);
    const int32_t i = column + 4 * row;
    if (m_zoom == CalendarZoom::Months) {
        // i runs from 0 to 11, so i + 1 is a valid month. Picking a month or year moves the view
        // without touching m_selectedDate or raising the event.
        m_displayMonth = vt::DateOnly(m_displayMonth.Year(), i + 1, 1);
        m_zoom = CalendarZoom::Days;
    } else {
        const int32_t year = std::clamp(YearsPageStart() + i, FirstYear, LastZoomedYear);
        m_displayMonth = vt::DateOnly(year, m_displayMonth.Month(), 1);
        m_zoom = CalendarZoom::Months;
    }
}

void Calendar::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& c = theme.Colors;
    const auto& b = Bounds();
    const bool enabled = IsEffectivelyEnabled();

    DrawCentred(canvas, Theme(), HeaderText(), b.CenterX(), b.Top + 18, HeaderTextSize,
                enabled ? c.Text : c.TextDisabled);
    const auto arrow = enabled ? c.TextMuted : c.TextDisabled;
    IconRenderer::Draw(canvas, IconGlyph::ChevronLeft, PreviousArrowRect(), arrow, ArrowStroke);
    IconRenderer::Draw(canvas, IconGlyph::ChevronRight, NextArrowRect(), arrow, ArrowStroke);

    if (m_zoom == CalendarZoom::Days) {
        DrawDays(canvas, enabled);
    } else {
        DrawZoomedCells(canvas, enabled);
    }
}

void Calendar::DrawDays(Gfx::Canvas& canvas, bool enabled) {
    const auto& c = Theme().Colors;
    const auto& b = Bounds();
    const float columnWidth = b.Width() / 7;
    for (int32_t i = 0; i < 7; ++i)
        DrawCentred(canvas, Theme(), WeekdayInitials[static_cast<size_t>(i)],
                    b.Left + (static_cast<float>(i) + 0.5f) * columnWidth, b.Top + 47, WeekdayTextSize,
                    c.TextMuted);

    const int32_t start = GridStartDayNumber();
    for (int32_t k = 0; k < 42; ++k) {
        // Cells before the first or after the last date there is stay empty.
        if (!IsValidDayNumber(start + k)) continue;
        const auto day = vt::DateOnly::FromDayNumber(start + k);
        const auto cell = CellRect(k);
        const float radius = std::min(cell.Width(), cell.Height()) / 2 - 2;
        // With no selection this is false for every day. A selected day gets a filled disc, and
        // today gets its outline only when it is not the selected day.
        const bool selected = m_selectedDate == day;
        if (selected) {
            canvas.DrawCircle(cell.CenterX(), cell.CenterY(), radius,
                              Gfx::Paint(enabled ? c.Accent : c.AccentDisabled, true));
        } else if (day == m_today) {
            canvas.DrawCircle(cell.CenterX(), cell.CenterY(), radius,
                              Gfx::Paint::MakeStroke(c.Accent, MarkStroke));
        }
        const bool inMonth = day.Month() == m_displayMonth.Month() && day.Year() == m_displayMonth.Year();
        // The order decides: disabled wins over selected, and selected wins over the dimming of
        // days from neighbouring months, so text on the accent disc keeps its matching colour.
        const Gfx::Color color = !enabled   ? c.TextDisabled
                                 : selected ? c.TextOnAccent
                                 : inMonth  ? c.Text
                                            : c.TextDisabled;
        DrawCentred(canvas, Theme(), std::to_string(day.Day()), cell.CenterX(), cell.CenterY(), CellTextSize,
                    color);
    }
}

void Calendar::DrawZoomedCells(Gfx::Canvas& canvas, bool enabled) {
    const auto& theme = Theme();
    const auto& c = theme.Colors;
    const float radius = theme.CornerRadius.Small;
    const int32_t shownYear = m_displayMonth.Year();
    const int32_t pageStart = YearsPageStart();
    for (int32_t i = 0; i < 12; ++i) {
        std::string label;
        bool current = false;
        bool today = false;
        bool dimmed = false;
        if (m_zoom == CalendarZoom::Months) {
            label = vt::ToString(vt::DateOnly(shownYear, i + 1, 1), "MMM", vt::CultureInfo::CurrentCulture());
            current = m_displayMonth.Month() == i + 1;
            today = m_today.Year() == shownYear && m_today.Month() == i + 1;
        } else {
            const int32_t year = pageStart + i;
            // Year 0 and year 10000 have no dates to show.
            if (year < FirstYear || year > LastYear) continue;
            label = std::to_string(year);
            current = year == shownYear;
            today = year == m_today.Year();
            // The first and last cells belong to the neighbouring decades, such as 2019 and 2030
            // around the 2020s.
            dimmed = i == 0 || i == 11;
        }
        const auto cell = CellRect(i);
        const Gfx::Rect inner{cell.Left + CellInset, cell.Top + CellInset, cell.Right - CellInset,
                              cell.Bottom - CellInset};
        if (current) {
            canvas.DrawRoundRect(inner, radius, radius,
                                 Gfx::Paint(enabled ? c.Accent : c.AccentDisabled, true));
        } else if (today) {
            canvas.DrawRoundRect(inner, radius, radius, Gfx::Paint::MakeStroke(c.Accent, MarkStroke));
        }
        const Gfx::Color color = !enabled  ? c.TextDisabled
                                 : current ? c.TextOnAccent
                                 : dimmed  ? c.TextDisabled
                                           : c.Text;
        DrawCentred(canvas, Theme(), label, cell.CenterX(), cell.CenterY(), CellTextSize, color);
    }
}

} // namespace Vantrel
