#pragma once

// A calendar date without a time (day number since 0001-01-01) and a time of day without a date
// (ticks since midnight). Included by vt/datetime.h.

#include "vt/datetime.h"

namespace vt {

class TimeOnly;

class DateOnly {
public:
    static constexpr int32_t MaxDayNumber = 3'652'058; // 9999-12-31

    constexpr DateOnly() = default;
    // Fields out of range → ArgumentOutOfRangeException.
    DateOnly(int32_t year, int32_t month, int32_t day);

    static DateOnly MinValue() { return DateOnly(); }
    static DateOnly MaxValue() { return FromDayNumber(MaxDayNumber); }
    static DateOnly FromDayNumber(int32_t dayNumber);
    static DateOnly FromDateTime(DateTime dateTime);

    constexpr int32_t DayNumber() const { return m_dayNumber; }
    int32_t Year() const;
    int32_t Month() const;
    int32_t Day() const;
    vt::DayOfWeek DayOfWeek() const { return static_cast<vt::DayOfWeek>((m_dayNumber + 1) % 7); }
    int32_t DayOfYear() const;

    DateOnly AddDays(int32_t days) const;
    // Clamped to the end of the target month, like DateTime::AddMonths.
    DateOnly AddMonths(int32_t months) const;
    DateOnly AddYears(int32_t years) const;

    DateTime ToDateTime(const TimeOnly& time, DateTimeKind kind = DateTimeKind::Unspecified) const;

    constexpr auto operator<=>(const DateOnly&) const = default;
    constexpr bool operator==(const DateOnly&) const = default;
    size_t GetHashCode() const { return std::hash<int32_t>{}(m_dayNumber); }

    // Exact forms; Parse takes yyyy-MM-dd and the culture's short and long date patterns.
    static DateOnly Parse(std::string_view text, const CultureInfo& culture = CultureInfo::CurrentCulture());
    static std::optional<DateOnly> TryParse(std::string_view text,
                                            const CultureInfo& culture = CultureInfo::CurrentCulture());
    static DateOnly ParseExact(std::string_view text, std::string_view format,
                               const CultureInfo& culture = CultureInfo::CurrentCulture());
    static std::optional<DateOnly> TryParseExact(std::string_view text, std::string_view format,
                                                 const CultureInfo& culture = CultureInfo::CurrentCulture());

private:
    constexpr explicit DateOnly(int32_t dayNumber, int) : m_dayNumber(dayNumber) {}
    int32_t m_dayNumber = 0;
};

class TimeOnly {
public:
    static constexpr int64_t MaxTicks = TimeSpan::TicksPerDay - 1;

    constexpr TimeOnly() = default;
    // Ticks outside one day → ArgumentOutOfRangeException.
    explicit TimeOnly(int64_t ticks);
    TimeOnly(int32_t hour, int32_t minute, int32_t second = 0, int32_t millisecond = 0);

    static TimeOnly MinValue() { return TimeOnly(); }
    static TimeOnly MaxValue() { return TimeOnly(MaxTicks); }
    static TimeOnly FromTimeSpan(TimeSpan timeSpan);
    static TimeOnly FromDateTime(DateTime dateTime) { return TimeOnly(dateTime.TimeOfDay().Ticks()); }

    constexpr int64_t Ticks() const { return m_ticks; }
    int32_t Hour() const { return static_cast<int32_t>(m_ticks / TimeSpan::TicksPerHour); }
    int32_t Minute() const { return static_cast<int32_t>(m_ticks / TimeSpan::TicksPerMinute % 60); }
    int32_t Second() const { return static_cast<int32_t>(m_ticks / TimeSpan::TicksPerSecond % 60); }
    int32_t Millisecond() const {
        return static_cast<int32_t>(m_ticks / TimeSpan::TicksPerMillisecond % 1000);
    }
    TimeSpan ToTimeSpan() const { return TimeSpan(m_ticks); }

    // Wraps around midnight: 23:00 + 2h = 01:00; wrappedDays counts the days passed (negative backwards).
    TimeOnly Add(TimeSpan value) const;
    TimeOnly Add(TimeSpan value, int32_t& wrappedDays) const;
    TimeOnly AddHours(double value) const;
    TimeOnly AddMinutes(double value) const;
    // Inclusive start, exclusive end; a range whose end is before its start spans midnight.
    bool IsBetween(TimeOnly start, TimeOnly end) const;

    // The time from other to this, going forward around the clock.
    TimeSpan operator-(const TimeOnly& other) const;

    constexpr auto operator<=>(const TimeOnly&) const = default;
    constexpr bool operator==(const TimeOnly&) const = default;
    size_t GetHashCode() const { return std::hash<int64_t>{}(m_ticks); }

    // Parse takes HH:mm[:ss[.fffffff]] and the culture's short and long time patterns.
    static TimeOnly Parse(std::string_view text, const CultureInfo& culture = CultureInfo::CurrentCulture());
    static std::optional<TimeOnly> TryParse(std::string_view text,
                                            const CultureInfo& culture = CultureInfo::CurrentCulture());
    static TimeOnly ParseExact(std::string_view text, std::string_view format,
                               const CultureInfo& culture = CultureInfo::CurrentCulture());
    static std::optional<TimeOnly> TryParseExact(std::string_view text, std::string_view format,
                                                 const CultureInfo& culture = CultureInfo::CurrentCulture());

private:
    int64_t m_ticks = 0;
};

// Default: "d" (DateOnly) and "t" (TimeOnly). A DateOnly format with time fields, or the reverse, is a
// FormatException.
std::string ToString(const DateOnly& value, std::string_view format = {},
                     const CultureInfo& culture = CultureInfo::CurrentCulture());
std::string ToString(const TimeOnly& value, std::string_view format = {},
                     const CultureInfo& culture = CultureInfo::CurrentCulture());
std::ostream& operator<<(std::ostream& out, const DateOnly& value);
std::ostream& operator<<(std::ostream& out, const TimeOnly& value);

} // namespace vt

template <> struct std::hash<vt::DateOnly> {
    size_t operator()(const vt::DateOnly& value) const noexcept { return value.GetHashCode(); }
};
template <> struct std::hash<vt::TimeOnly> {
    size_t operator()(const vt::TimeOnly& value) const noexcept { return value.GetHashCode(); }
};
