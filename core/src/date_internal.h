#pragma once

// Calendar arithmetic and the pattern engine shared by the date sources. Not part of the public API.

#include "vt/datetime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vt::detail {

constexpr int64_t TicksPerDay = TimeSpan::TicksPerDay;
constexpr int32_t MaxDayNumber = DateOnly::MaxDayNumber;
constexpr int64_t MaxOffsetMinutes = 14 * 60;

struct CivilDate {
    int32_t Year;
    int32_t Month;
    int32_t Day;
    int32_t DayOfYear; // 1-based
};

bool IsLeapYear(int32_t year);
int32_t DaysInMonth(int32_t year, int32_t month);
// Day number (0 = 0001-01-01) of a date already checked to be valid.
int32_t DayNumberOf(int32_t year, int32_t month, int32_t day);
// The date fields of a day number 0..MaxDayNumber.
CivilDate CivilFromDayNumber(int32_t dayNumber);
// Day-number arithmetic for AddMonths: clamps the day to the month's end; empty when out of range.
std::optional<int32_t> AddMonthsToDayNumber(int32_t dayNumber, int64_t months);
bool IsValidDate(int32_t year, int32_t month, int32_t day);

// Converts a whole-and-fraction count of units to ticks, as DateTime.AddDays and friends do.
// Throws ArgumentOutOfRangeException for NaN or values beyond the calendar.
int64_t UnitsToTicks(double value, int64_t ticksPerUnit);

// The local zone's offset (ticks) for a clock reading, and at a UTC instant.
int64_t LocalOffsetOfClock(int64_t clockTicks);
int64_t LocalOffsetAtUtc(int64_t utcTicks);

// What a value offers to the pattern engine.
enum FieldMask : unsigned { DateFields = 1, TimeFields = 2, ZoneFields = 4, AllFields = 7 };

struct FormatSubject {
    int64_t ClockTicks = 0;
    // Ticks to show for z/zz/zzz; K shows "Z", this offset or nothing depending on Kind.
    int64_t OffsetTicks = 0;
    bool HasOffset = false; // a DateTimeOffset: K always shows the offset
    DateTimeKind Kind = DateTimeKind::Unspecified;
    unsigned Fields = AllFields;
};

// Appends the value formatted with a custom pattern. Throws FormatException for invalid patterns or
// fields the value does not have.
void FormatCustom(std::string& out, std::string_view pattern, const FormatSubject& subject,
                  const DateTimeFormatInfo& info);

// What a successful pattern match found.
struct ParsedFields {
    int32_t Year = -1, Month = -1, Day = -1;
    int32_t Hour = -1, Minute = -1, Second = -1;
    int64_t FractionTicks = 0;
    int32_t DayOfWeek = -1;
    int32_t AmPm = -1; // 0 AM, 1 PM
    bool Hour12 = false;
    std::optional<int32_t> OffsetMinutes;
    bool Utc = false; // "Z": a UTC instant (as opposed to a "+00:00" offset)
    unsigned FieldsSeen = 0;
};

// Matches the whole text against a custom pattern; names match without regard to case.
std::optional<ParsedFields> MatchPattern(std::string_view text, std::string_view pattern,
                                         const DateTimeFormatInfo& info);

} // namespace vt::detail
