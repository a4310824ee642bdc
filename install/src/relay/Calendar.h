#pragma once

// Steps through the calendar from dates a call sent. The calendar runs from 1 January 0001 to
// 31 December 9999: a step that would leave it gives none, for the caller to refuse naming the field it
// came from, or to stop at.

#include "vt/date_only.h"
#include "vt/datetime.h"

#include <cstdint>
#include <optional>

namespace Vantrel::Install::Relay {

// The day so many days after `day` (before it, when negative).
inline std::optional<vt::DateOnly> DaysAfter(const vt::DateOnly& day, int64_t days) {
    const int64_t at = int64_t{day.DayNumber()} + days;
    if (at < 0 || at > vt::DateOnly::MaxDayNumber) return std::nullopt;
    return vt::DateOnly::FromDayNumber(static_cast<int32_t>(at));
}

// The day so many months after `day` (before it, when negative), kept within its month's length.
inline std::optional<vt::DateOnly> MonthsAfter(const vt::DateOnly& day, int64_t months) {
    const int64_t at = int64_t{day.Year()} * 12 + (day.Month() - 1) + months;
    if (at < 12 || at > int64_t{9999} * 12 + 11) return std::nullopt;
    return day.AddMonths(static_cast<int32_t>(months));
}

// The last day of the day's month.
inline vt::DateOnly LastDayOfMonth(const vt::DateOnly& day) {
    return vt::DateOnly(day.Year(), day.Month(), vt::DateTime::DaysInMonth(day.Year(), day.Month()));
}

// Calls `each` with the first day of every month from `from`'s to `to`'s, both included, in order.
template <class F> void EachMonth(const vt::DateOnly& from, const vt::DateOnly& to, F&& each) {
    std::optional<vt::DateOnly> month = vt::DateOnly(from.Year(), from.Month(), 1);
    for (; month && *month <= to; month = MonthsAfter(*month, 1))
        each(*month);
}

} // namespace Vantrel::Install::Relay
