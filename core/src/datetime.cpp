/*
 * Converts between calendar fields and counts that start at 0001-01-01: days for dates,
 * 100-nanosecond ticks for times. The detail helpers do the calendar arithmetic, and the four
 * value types range-check input, call those helpers and keep a plain integer count. Fields such as
 * year or month are worked out again from that count on request. DateTime arithmetic funnels
 * through AddTicks or AddMonthsToDayNumber, while DateTimeOffset adds to its clock reading and
 * then passes through FromUtc, which checks both the clock and the UTC instant. Results that leave
 * years 1 to 9999 throw, except in DateTime's zone conversions, which clamp.
 */
#include "vt/datetime.h"

#include "date_internal.h"
#include "vt/exception.h"
#include "vt/timezone.h"

#include <fmt/format.h>

#include <array>
#include <chrono>
#include <cmath>
#include <ostream>

namespace vt {
namespace detail {
namespace {

// Entry m is the number of days before month m+1, so entry 0 is 0 and entry 12 is the length of
// the year. The thirteenth entry lets a month's length be a difference of neighbours and stops the
// month search in CivilFromDayNumber.
constexpr std::array<int32_t, 13> DaysToMonth365 = {0,   31,  59,  90,  120, 151, 181,
                                                    212, 243, 273, 304, 334, 365};
constexpr std::array<int32_t, 13> DaysToMonth366 = {0,   31,  60,  91,  121, 152, 182,
                                                    213, 244, 274, 305, 335, 366};

} // namespace

bool IsLeapYear(int32_t year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// The month must already be 1 to 12, as it indexes the table unchecked. February 2024 gives 60 -
// 31 = 29.
int32_t DaysInMonth(int32_t year, int32_t month) {
    const auto& table = IsLeapYear(year) ? DaysToMonth366 : DaysToMonth365;
    return table[month] - table[month - 1];
}

// The month range is tested before DaysInMonth runs; short-circuiting keeps a bad month from
// indexing outside the table.
bool IsValidDate(int32_t year, int32_t month, int32_t day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

// Expects a date that has passed IsValidDate. Day 0 is 0001-01-01. For 2000-03-01, y is 1999, so
// 729635 + 499 - 19 + 4 counts the days of earlier years, and 60 + 1 - 1 is added for a result of
// 730179.
int32_t DayNumberOf(int32_t year, int32_t month, int32_t day) {
    const auto& table = IsLeapYear(year) ? DaysToMonth366 : DaysToMonth365;
    int32_t y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400 + table[month - 1] + day - 1;
}

// Inverse of DayNumberOf for non-negative day numbers. It peels off 400-year, 100-year, 4-year and
// 1-year blocks in turn, leaving n as the zero-based day within the year.
CivilDate CivilFromDayNumber(int32_t dayNumber) {
    int32_t n = dayNumber;
    int32_t y400 = n / 146097;
    n -= y400 * 146097;
    int32_t y100 = n / 36524;
    // The last day of a 400-year cycle would otherwise count as a fifth century. Day 730484 leaves
    // 146096, and 146096 / 36524 is 4; capping at 3 keeps the day in the year 2000, as December
    // 31.
    if (y100 == 4) y100 = 3;
    n -= y100 * 36524;
    int32_t y4 = n / 1461;
    n -= y4 * 1461;
    int32_t y1 = n / 365;
    // The same cap for the last day of a leap year: 1460 / 365 is 4, but that day still belongs to
    // the fourth year of its block.
    if (y1 == 4) y1 = 3;
    n -= y1 * 365;
    int32_t year = y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1;
    const auto& table = IsLeapYear(year) ? DaysToMonth366 : DaysToMonth365;
    int32_t month = 1;
    // Stops by month 12 at the latest, because n is below the year length held in table[12].
    while (n >= table[month])
        ++month;
    return CivilDate{year, month, n - table[month - 1] + 1, n + 1};
}

// Shared by DateTime and DateOnly for both months and years. The day is cut to the length of the
// target month, so January 31, 2024 plus one month gives February 29. An empty result means the
// target lies outside years 1 to 9999, and each caller throws its own exception.
std::optional<int32_t> AddMonthsToDayNumber(int32_t dayNumber, int64_t months) {
    CivilDate date = CivilFromDayNumber(dayNumber);
    // Counts months from year 0, so January of year 1 is 12 and December 9999 is 119999. The sum
    // is 64-bit because DateOnly passes month counts it has not limited.
    int64_t index = static_cast<int64_t>(date.Year) * 12 + (date.Month - 1) + months;
    if (index < 12 || index >= 12 * 10000) return std::nullopt;
    int32_t year = static_cast<int32_t>(index / 12);
    int32_t month = static_cast<int32_t>(index % 12) + 1;
    int32_t day = std::min(date.Day, DaysInMonth(year, month));
    return DayNumberOf(year, month, day);
}

// Turns a fractional count of units into ticks, truncating toward zero below one tick. The limit
// test runs first, so infinities and huge values throw before the cast to int64_t, which would be
// undefined for them.
int64_t UnitsToTicks(double value, int64_t ticksPerUnit) {
    // Anything past the calendar's width in this unit can never land inside it.
    double limit = static_cast<double>(DateTime::MaxTicks) / static_cast<double>(ticksPerUnit) + 1;
    if (std::isnan(value) || std::fabs(value) > limit)
        throw ArgumentOutOfRangeException("value", "Value to add was out of range.");
    // Whole and fractional parts are scaled separately so that the whole part is multiplied
    // exactly in integers. For 1.5 days, one full day of ticks is added to half a day of ticks.
    double whole = std::trunc(value);
    double fraction = value - whole;
    return static_cast<int64_t>(whole) * ticksPerUnit + static_cast<int64_t>(fraction * ticksPerUnit);
}

// Looks up the local offset for a clock reading. The Unspecified kind marks the ticks as a reading
// rather than a UTC instant; LocalOffsetAtUtc is the counterpart for instants. Mixing the two can
// pick the wrong offset near a daylight saving change.
int64_t LocalOffsetOfClock(int64_t clockTicks) {
    auto zone = TimeZoneInfo::LocalShared();
    return zone->GetUtcOffset(DateTime(clockTicks, DateTimeKind::Unspecified)).Ticks();
}

int64_t LocalOffsetAtUtc(int64_t utcTicks) {
    auto zone = TimeZoneInfo::LocalShared();
    return zone->GetUtcOffset(DateTime(utcTicks, DateTimeKind::Utc)).Ticks();
}

} // namespace detail

namespace {

[[noreturn]] void ThrowUnrepresentable(const char* paramName = "value") {
    throw ArgumentOutOfRangeException(
        paramName, "The added or subtracted value results in an un-representable DateTime.");
}

// Validates before computing, since DayNumberOf indexes its month table without a check.
int64_t DateTicks(int32_t year, int32_t month, int32_t day) {
    if (!detail::IsValidDate(year, month, day))
        throw ArgumentOutOfRangeException(
            "", "Year, Month, and Day parameters describe an un-representable DateTime.");
    return detail::DayNumberOf(year, month, day) * TimeSpan::TicksPerDay;
}

// Accepts hours 0 to 23 and seconds 0 to 59, so neither 24:00 nor a leap second 60 is
// representable. The result is below one day, which lets the DateTime constructor add it to
// DateTicks without passing into the next date.
int64_t TimeTicks(int32_t hour, int32_t minute, int32_t second, int32_t millisecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        throw ArgumentOutOfRangeException(
            "", "Hour, Minute, and Second parameters describe an un-representable DateTime.");
    if (millisecond < 0 || millisecond > 999)
        throw ArgumentOutOfRangeException("millisecond", "Valid values are between 0 and 999, inclusive.");
    return hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
           second * TimeSpan::TicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond;
}

int64_t SystemUtcTicks() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    // Nanoseconds since 1970 divided by 100 are ticks, which are then moved to the 0001-01-01
    // origin.
    return DateTime::UnixEpochTicks +
           std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

// Used by the zone conversions, so a value within an offset of either end of the range sticks at
// that end instead of throwing.
int64_t Clamp(int64_t ticks) {
    return ticks < 0 ? 0 : (ticks > DateTime::MaxTicks ? DateTime::MaxTicks : ticks);
}

// Rejects an offset with a seconds part before testing the range. The range test also makes the
// narrowing to int16_t lossless.
int16_t ValidOffsetMinutes(TimeSpan offset) {
    if (offset.Ticks() % TimeSpan::TicksPerMinute != 0)
        throw ArgumentException("Offset must be specified in whole minutes.", "offset");
    int64_t minutes = offset.Ticks() / TimeSpan::TicksPerMinute;
    if (minutes < -detail::MaxOffsetMinutes || minutes > detail::MaxOffsetMinutes)
        throw ArgumentOutOfRangeException("offset", "Offset must be within plus or minus 14 hours.");
    return static_cast<int16_t>(minutes);
}

} // namespace

// DateTime ------------------------------------------------------------------------------------------

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : m_ticks(ticks), m_kind(kind) {
    // Keeps the invariant that ticks lie in 0 to MaxTicks. Division and modulo elsewhere depend on
    // it, because they round toward zero and would misplace negative values.
    if (ticks < 0 || ticks > MaxTicks)
        throw ArgumentOutOfRangeException(
            "ticks", "Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
}

DateTime::DateTime(int32_t year, int32_t month, int32_t day, DateTimeKind kind)
    : m_ticks(DateTicks(year, month, day)), m_kind(kind) {}

DateTime::DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                   DateTimeKind kind)
    : DateTime(year, month, day, hour, minute, second, 0, kind) {}

DateTime::DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                   int32_t millisecond, DateTimeKind kind)
    : m_ticks(DateTicks(year, month, day) + TimeTicks(hour, minute, second, millisecond)), m_kind(kind) {}

DateTime DateTime::UtcNow() {
    return DateTime(SystemUtcTicks(), DateTimeKind::Utc);
}
DateTime DateTime::Now() {
    return UtcNow().ToLocalTime();
}
DateTime DateTime::Today() {
    return Now().Date();
}

bool DateTime::IsLeapYear(int32_t year) {
    if (year < 1 || year > 9999)
        throw ArgumentOutOfRangeException("year", "Year must be between 1 and 9999.");
    return detail::IsLeapYear(year);
}

int32_t DateTime::DaysInMonth(int32_t year, int32_t month) {
    if (month < 1 || month > 12)
        throw ArgumentOutOfRangeException("month", "Month must be between one and twelve.");
    if (year < 1 || year > 9999)
        throw ArgumentOutOfRangeException("year", "Year must be between 1 and 9999.");
    return detail::DaysInMonth(year, month);
}

// Removes the time of day and keeps the kind. As ticks are not negative, the remainder is exactly
// the time since midnight.
DateTime DateTime::Date() const {
    return DateTime(m_ticks - m_ticks % TimeSpan::TicksPerDay, m_kind);
}

// Year, Month, Day and DayOfYear each repeat the full breakdown, so code that needs several of
// them does less work with one CivilFromDayNumber call.
int32_t DateTime::Year() const {
    return detail::CivilFromDayNumber(static_cast<int32_t>(m_ticks / TimeSpan::TicksPerDay)).Year;
}
int32_t DateTime::Month() const {
    return detail::CivilFromDayNumber(static_cast<int32_t>(m_ticks / TimeSpan::TicksPerDay)).Month;
}
int32_t DateTime::Day() const {
    return detail::CivilFromDayNumber(static_cast<int32_t>(m_ticks / TimeSpan::TicksPerDay)).Day;
}
int32_t DateTime::DayOfYear() const {
    return detail::CivilFromDayNumber(static_cast<int32_t>(m_ticks / TimeSpan::TicksPerDay)).DayOfYear;
}
// Adding one before the modulo turns day 0 into 1 for Monday, and day 6 into 0 for Sunday.
vt::DayOfWeek DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<vt::DayOfWeek>((m_ticks / TimeSpan::TicksPerDay + 1) % 7);
}

// Anything not marked Utc is taken as a local clock reading, Unspecified included. ToLocalTime
// takes Unspecified as UTC instead, so applying either one to such a value assigns it a meaning.
DateTime DateTime::ToUniversalTime() const {
    if (m_kind == DateTimeKind::Utc) return *this;
    return DateTime(Clamp(m_ticks - detail::LocalOffsetOfClock(m_ticks)), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (m_kind == DateTimeKind::Local) return *this;
    return DateTime(Clamp(m_ticks + detail::LocalOffsetAtUtc(m_ticks)), DateTimeKind::Local);
}

// The overflow test must come first: a value near the int64_t limits would make the plain sum
// undefined before the range could be compared. The kind is carried over and no zone rule is
// applied.
DateTime DateTime::AddTicks(int64_t value) const {
    int64_t result = 0;
    if (__builtin_add_overflow(m_ticks, value, &result) || result < 0 || result > MaxTicks)
        ThrowUnrepresentable();
    return DateTime(result, m_kind);
}

DateTime DateTime::Add(TimeSpan value) const {
    return AddTicks(value.Ticks());
}
DateTime DateTime::Subtract(TimeSpan value) const {
    // The negative of INT64_MIN does not fit in int64_t, so it is refused before the sign is
    // flipped.
    if (value.Ticks() == INT64_MIN) ThrowUnrepresentable();
    return AddTicks(-value.Ticks());
}
DateTime DateTime::AddMilliseconds(double value) const {
    return AddTicks(detail::UnitsToTicks(value, TimeSpan::TicksPerMillisecond));
}
DateTime DateTime::AddSeconds(double value) const {
    return AddTicks(detail::UnitsToTicks(value, TimeSpan::TicksPerSecond));
}
DateTime DateTime::AddMinutes(double value) const {
    return AddTicks(detail::UnitsToTicks(value, TimeSpan::TicksPerMinute));
}
DateTime DateTime::AddHours(double value) const {
    return AddTicks(detail::UnitsToTicks(value, TimeSpan::TicksPerHour));
}
DateTime DateTime::AddDays(double value) const {
    return AddTicks(detail::UnitsToTicks(value, TimeSpan::TicksPerDay));
}

DateTime DateTime::AddMonths(int32_t months) const {
    if (months < -120000 || months > 120000)
        throw ArgumentOutOfRangeException("months", "Months value must be between +/-120000.");
    auto day = detail::AddMonthsToDayNumber(static_cast<int32_t>(m_ticks / TimeSpan::TicksPerDay), months);
    if (!day) ThrowUnrepresentable("months");
    // The time of day is split off before the month step and put back unchanged, so only the date
    // part moves.
    return DateTime(*day * TimeSpan::TicksPerDay + m_ticks % TimeSpan::TicksPerDay, m_kind);
}

// Years are added as twelve months each, so February 29 plus one year becomes February 28 in a
// common year.
DateTime DateTime::AddYears(int32_t value) const {
    if (value < -10000 || value > 10000)
        throw ArgumentOutOfRangeException("years", "Years value must be between +/-10000.");
    auto day = detail::AddMonthsToDayNumber(static_cast<int32_t>(m_ticks / TimeSpan::TicksPerDay),
                                            static_cast<int64_t>(value) * 12);
    if (!day) ThrowUnrepresentable("years");
    return DateTime(*day * TimeSpan::TicksPerDay + m_ticks % TimeSpan::TicksPerDay, m_kind);
}

std::ostream& operator<<(std::ostream& out, const DateTime& value) {
    // Indexed by the numeric value of the kind, so the order here must match the enumerators of
    // DateTimeKind.
    static constexpr const char* Kinds[] = {"Unspecified", "Utc", "Local"};
    return out << ToString(value, "o") << " (" << Kinds[static_cast<int>(value.Kind())] << ")";
}

std::ostream& operator<<(std::ostream& out, DayOfWeek value) {
    return out << CultureInfo::InvariantCulture().DateTimeFormat().DayNames[static_cast<size_t>(value)];
}

// DateTimeOffset ------------------------------------------------------------------------------------

DateTimeOffset DateTimeOffset::FromUtc(int64_t utcTicks, int16_t offsetMinutes) {
    // The stored value is the clock reading, which is UTC plus the offset. Both must be in range:
    // an instant at the very start of year 1 is valid with offset 0 but not with a negative
    // offset. The offset itself is not checked here.
    int64_t clock = utcTicks + offsetMinutes * TimeSpan::TicksPerMinute;
    if (utcTicks < 0 || utcTicks > DateTime::MaxTicks || clock < 0 || clock > DateTime::MaxTicks)
        throw ArgumentOutOfRangeException(
            "offset",
            "The UTC time represented when the offset is applied must be between year 0 and 10,000.");
    return DateTimeOffset(Raw{}, clock, offsetMinutes);
}

DateTimeOffset::DateTimeOffset(vt::DateTime dateTime) {
    // A Utc value gets offset 0; Local and Unspecified values both get the local zone's offset for
    // that clock reading.
    int64_t offset = dateTime.Kind() == DateTimeKind::Utc ? 0 : detail::LocalOffsetOfClock(dateTime.Ticks());
    *this = FromUtc(dateTime.Ticks() - offset, static_cast<int16_t>(offset / TimeSpan::TicksPerMinute));
}

// An Unspecified value accepts whichever offset passes validation. A Utc value must come with
// zero, and a Local one with exactly the offset the local zone has at that reading, so the kind
// and the offset cannot contradict each other.
DateTimeOffset::DateTimeOffset(vt::DateTime dateTime, TimeSpan offset) {
    int16_t minutes = ValidOffsetMinutes(offset);
    if (dateTime.Kind() == DateTimeKind::Utc && minutes != 0)
        throw ArgumentException("The UTC Offset for Utc DateTime instances must be 0.", "offset");
    if (dateTime.Kind() == DateTimeKind::Local &&
        detail::LocalOffsetOfClock(dateTime.Ticks()) != offset.Ticks())
        throw ArgumentException(
            "The UTC Offset of the local dateTime parameter does not match the offset argument.", "offset");
    *this = FromUtc(dateTime.Ticks() - offset.Ticks(), minutes);
}

DateTimeOffset::DateTimeOffset(int64_t ticks, TimeSpan offset)
    : DateTimeOffset(vt::DateTime(ticks), offset) {}

DateTimeOffset::DateTimeOffset(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                               int32_t second, TimeSpan offset)
    : DateTimeOffset(vt::DateTime(year, month, day, hour, minute, second), offset) {}

DateTimeOffset::DateTimeOffset(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                               int32_t second, int32_t millisecond, TimeSpan offset)
    : DateTimeOffset(vt::DateTime(year, month, day, hour, minute, second, millisecond), offset) {}

DateTimeOffset DateTimeOffset::UtcNow() {
    // With offset 0 the clock reading equals the UTC ticks, so the Raw constructor can take them
    // directly.
    return DateTimeOffset(Raw{}, SystemUtcTicks(), 0);
}
DateTimeOffset DateTimeOffset::Now() {
    return DateTimeOffset(vt::DateTime::UtcNow()).ToLocalTime();
}

// Keeps the instant and changes the clock reading: 12:00 at +00:00 becomes 14:00 at +02:00.
DateTimeOffset DateTimeOffset::ToOffset(TimeSpan offset) const {
    return FromUtc(UtcTicks(), ValidOffsetMinutes(offset));
}

DateTimeOffset DateTimeOffset::ToLocalTime() const {
    int64_t offset = detail::LocalOffsetAtUtc(UtcTicks());
    return FromUtc(UtcTicks(), static_cast<int16_t>(offset / TimeSpan::TicksPerMinute));
}

// Each side is divided before subtracting, so the result rounds down even before 1970. Half a
// second before the epoch gives -1, where dividing the difference would truncate to 0.
int64_t DateTimeOffset::ToUnixTimeSeconds() const {
    return UtcTicks() / TimeSpan::TicksPerSecond - vt::DateTime::UnixEpochTicks / TimeSpan::TicksPerSecond;
}

int64_t DateTimeOffset::ToUnixTimeMilliseconds() const {
    return UtcTicks() / TimeSpan::TicksPerMillisecond -
           vt::DateTime::UnixEpochTicks / TimeSpan::TicksPerMillisecond;
}

DateTimeOffset DateTimeOffset::FromUnixTimeSeconds(int64_t seconds) {
    // The bounds are the first and last whole seconds of years 1 to 9999. Testing them before the
    // multiplication also keeps it from overflowing.
    constexpr int64_t Min = -62'135'596'800, Max = 253'402'300'799;
    if (seconds < Min || seconds > Max)
        throw ArgumentOutOfRangeException(
            "seconds", fmt::format("Valid values are between {} and {}, inclusive.", Min, Max));
    return DateTimeOffset(Raw{}, vt::DateTime::UnixEpochTicks + seconds * TimeSpan::TicksPerSecond, 0);
}

DateTimeOffset DateTimeOffset::FromUnixTimeMilliseconds(int64_t milliseconds) {
    constexpr int64_t Min = -62'135'596'800'000, Max = 253'402'300'799'999;
    if (milliseconds < Min || milliseconds > Max)
        throw ArgumentOutOfRangeException(
            "milliseconds", fmt::format("Valid values are between {} and {}, inclusive.", Min, Max));
    return DateTimeOffset(Raw{}, vt::DateTime::UnixEpochTicks + milliseconds * TimeSpan::TicksPerMillisecond,
                          0);
}

// The offset stays as it was, even if the local zone would use another one at the new time.
// AddTicks checks the clock and FromUtc then checks the UTC instant, since either may leave the
// range alone.
DateTimeOffset DateTimeOffset::AddTicks(int64_t value) const {
    vt::DateTime clock = vt::DateTime(m_clockTicks).AddTicks(value);
    return FromUtc(clock.Ticks() - m_offsetMinutes * TimeSpan::TicksPerMinute, m_offsetMinutes);
}

DateTimeOffset DateTimeOffset::Add(TimeSpan value) const {
    return AddTicks(value.Ticks());
}
DateTimeOffset DateTimeOffset::AddMilliseconds(double value) const {
    return AddTicks(detail::UnitsToTicks(value, TimeSpan::TicksPerMillisecond));
}
DateTimeOffset DateTimeOffset::AddSeconds(double value) const {
    return AddTicks(detail::UnitsToTicks(value, TimeSpan::TicksPerSecond));
}
DateTimeOffset DateTimeOffset::AddMinutes(double value) const {
    return AddTicks(detail::UnitsToTicks(value, TimeSpan::TicksPerMinute));
}
DateTimeOffset DateTimeOffset::AddHours(double value) const {
    return AddTicks(detail::UnitsToTicks(value, TimeSpan::TicksPerHour));
}
DateTimeOffset DateTimeOffset::AddDays(double value) const {
    return AddTicks(detail::UnitsToTicks(value, TimeSpan::TicksPerDay));
}
// Months are counted on the clock reading rather than in UTC, so the day and time shown at this
// offset are what is preserved. AddYears does the same.
DateTimeOffset DateTimeOffset::AddMonths(int32_t months) const {
    vt::DateTime clock = vt::DateTime(m_clockTicks).AddMonths(months);
    return FromUtc(clock.Ticks() - m_offsetMinutes * TimeSpan::TicksPerMinute, m_offsetMinutes);
}
DateTimeOffset DateTimeOffset::AddYears(int32_t years) const {
    vt::DateTime clock = vt::DateTime(m_clockTicks).AddYears(years);
    return FromUtc(clock.Ticks() - m_offsetMinutes * TimeSpan::TicksPerMinute, m_offsetMinutes);
}

std::ostream& operator<<(std::ostream& out, const DateTimeOffset& value) {
    return out << ToString(value, "o");
}

// DateOnly ------------------------------------------------------------------------------------------

DateOnly::DateOnly(int32_t year, int32_t month, int32_t day) {
    if (!detail::IsValidDate(year, month, day))
        throw ArgumentOutOfRangeException(
            "", "Year, Month, and Day parameters describe an un-representable DateTime.");
    m_dayNumber = detail::DayNumberOf(year, month, day);
}

// The range check for day numbers that come from a caller. Other methods pass numbers already
// known to be in range straight to the two-argument constructor.
DateOnly DateOnly::FromDayNumber(int32_t dayNumber) {
    if (dayNumber < 0 || dayNumber > MaxDayNumber)
        throw ArgumentOutOfRangeException("dayNumber",
                                          "Day number must be between 0 and DateOnly.MaxValue.DayNumber.");
    return DateOnly(dayNumber, 0);
}

// Drops both the time of day and the kind; no zone conversion takes place.
DateOnly DateOnly::FromDateTime(DateTime dateTime) {
    return DateOnly(static_cast<int32_t>(dateTime.Ticks() / TimeSpan::TicksPerDay), 0);
}

int32_t DateOnly::Year() const {
    return detail::CivilFromDayNumber(m_dayNumber).Year;
}
int32_t DateOnly::Month() const {
    return detail::CivilFromDayNumber(m_dayNumber).Month;
}
int32_t DateOnly::Day() const {
    return detail::CivilFromDayNumber(m_dayNumber).Day;
}
int32_t DateOnly::DayOfYear() const {
    return detail::CivilFromDayNumber(m_dayNumber).DayOfYear;
}

DateOnly DateOnly::AddDays(int32_t days) const {
    // Summed in 64 bits so that an extreme days value cannot wrap back into the valid range.
    int64_t result = static_cast<int64_t>(m_dayNumber) + days;
    if (result < 0 || result > MaxDayNumber)
        throw ArgumentOutOfRangeException(
            "value", "The added or subtracted value results in an un-representable DateOnly.");
    return DateOnly(static_cast<int32_t>(result), 0);
}

DateOnly DateOnly::AddMonths(int32_t months) const {
    auto day = detail::AddMonthsToDayNumber(m_dayNumber, months);
    if (!day)
        throw ArgumentOutOfRangeException(
            "months", "The added or subtracted value results in an un-representable DateOnly.");
    return DateOnly(*day, 0);
}

DateOnly DateOnly::AddYears(int32_t years) const {
    // Widened before multiplying by 12, as years has no limit here and the product could exceed 32
    // bits.
    auto day = detail::AddMonthsToDayNumber(m_dayNumber, static_cast<int64_t>(years) * 12);
    if (!day)
        throw ArgumentOutOfRangeException(
            "years", "The added or subtracted value results in an un-representable DateOnly.");
    return DateOnly(*day, 0);
}

DateTime DateOnly::ToDateTime(const TimeOnly& time, DateTimeKind kind) const {
    return DateTime(m_dayNumber * TimeSpan::TicksPerDay + time.Ticks(), kind);
}

std::ostream& operator<<(std::ostream& out, const DateOnly& value) {
    return out << ToString(value, "o");
}

// TimeOnly ------------------------------------------------------------------------------------------

TimeOnly::TimeOnly(int64_t ticks) : m_ticks(ticks) {
    if (ticks < 0 || ticks > MaxTicks)
        throw ArgumentOutOfRangeException("ticks", "Ticks must be between 0 and TimeOnly.MaxValue.Ticks.");
}

TimeOnly::TimeOnly(int32_t hour, int32_t minute, int32_t second, int32_t millisecond)
    : m_ticks(TimeTicks(hour, minute, second, millisecond)) {}

TimeOnly TimeOnly::FromTimeSpan(TimeSpan timeSpan) {
    return TimeOnly(timeSpan.Ticks());
}

// Adds on a 24-hour circle and reports the midnights crossed, negative when going back. 23:00 plus
// 26 hours splits into 1 day and 2 hours, reaches 25:00, and ends as 01:00 with wrappedDays 2.
TimeOnly TimeOnly::Add(TimeSpan value, int32_t& wrappedDays) const {
    int64_t change = value.Ticks();
    int64_t days = change / TimeSpan::TicksPerDay;
    int64_t ticks = m_ticks + change % TimeSpan::TicksPerDay;
    // The remainder keeps the sign of the change and is shorter than a day, so the sum is at most
    // one day out and a single correction is enough. 01:00 minus 2 hours gives -1 hour, which
    // becomes 23:00 with one day taken off.
    if (ticks < 0) {
        ticks += TimeSpan::TicksPerDay;
        --days;
    } else if (ticks >= TimeSpan::TicksPerDay) {
        ticks -= TimeSpan::TicksPerDay;
        ++days;
    }
    wrappedDays = static_cast<int32_t>(days);
    return TimeOnly(ticks);
}

TimeOnly TimeOnly::Add(TimeSpan value) const {
    int32_t days = 0;
    return Add(value, days);
}

TimeOnly TimeOnly::AddHours(double value) const {
    return Add(TimeSpan::FromHours(value));
}
TimeOnly TimeOnly::AddMinutes(double value) const {
    return Add(TimeSpan::FromMinutes(value));
}

// Start is included and end is not. When start is later than end, the range runs across midnight:
// 22:00 to 02:00 contains 23:00 but not 02:00. Equal bounds give an empty range.
bool TimeOnly::IsBetween(TimeOnly start, TimeOnly end) const {
    if (start.m_ticks <= end.m_ticks) return m_ticks >= start.m_ticks && m_ticks < end.m_ticks;
    return m_ticks >= start.m_ticks || m_ticks < end.m_ticks;
}

// Gives the time forward from other to this, at least zero and under a day: 01:00 minus 23:00 is
// -22 hours, plus 24, so 2 hours.
TimeSpan TimeOnly::operator-(const TimeOnly& other) const {
    int64_t difference = m_ticks - other.m_ticks;
    return TimeSpan(difference < 0 ? difference + TimeSpan::TicksPerDay : difference);
}

std::ostream& operator<<(std::ostream& out, const TimeOnly& value) {
    return out << ToString(value, "o");
}

} // namespace vt
