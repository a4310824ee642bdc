#pragma once

// Calendar dates and times on the proleptic Gregorian calendar, in 100-nanosecond ticks since
// 0001-01-01T00:00:00. DateTime is a clock reading with a kind; DateTimeOffset is an instant with the
// offset it was observed at. DateOnly and TimeOnly (vt/date_only.h, included at the end) complete the set.

#include "vt/culture.h"
#include "vt/timespan.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };
enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

// Parsing options; combine with |.
enum class DateTimeStyles : uint32_t {
    None = 0,
    AllowLeadingWhite = 1,
    AllowTrailingWhite = 2,
    AllowWhiteSpaces = 3,
    AdjustToUniversal = 16,
    AssumeLocal = 32,
    AssumeUniversal = 64,
    RoundtripKind = 128,
};
constexpr DateTimeStyles operator|(DateTimeStyles a, DateTimeStyles b) {
    return static_cast<DateTimeStyles>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasStyle(DateTimeStyles styles, DateTimeStyles flag) {
    return (static_cast<uint32_t>(styles) & static_cast<uint32_t>(flag)) == static_cast<uint32_t>(flag);
}

class DateTime {
public:
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

    constexpr DateTime() = default;
    // Ticks outside MinValue..MaxValue → ArgumentOutOfRangeException.
    explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    // Fields out of range ("2025-02-30") → ArgumentOutOfRangeException.
    DateTime(int32_t year, int32_t month, int32_t day, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
             DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
             int32_t millisecond, DateTimeKind kind = DateTimeKind::Unspecified);

    static DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue() { return DateTime(MaxTicks); }
    static DateTime UnixEpoch() { return DateTime(UnixEpochTicks, DateTimeKind::Utc); }
    static DateTime UtcNow();
    // The machine's clock in the local zone (TimeZoneInfo::Local()).
    static DateTime Now();
    static DateTime Today();
    static DateTime SpecifyKind(DateTime value, DateTimeKind kind) { return DateTime(value.m_ticks, kind); }

    static bool IsLeapYear(int32_t year);
    static int32_t DaysInMonth(int32_t year, int32_t month);

    constexpr int64_t Ticks() const { return m_ticks; }
    constexpr DateTimeKind Kind() const { return m_kind; }
    DateTime Date() const;
    TimeSpan TimeOfDay() const { return TimeSpan(m_ticks % TimeSpan::TicksPerDay); }
    int32_t Year() const;
    int32_t Month() const;
    int32_t Day() const;
    int32_t Hour() const { return static_cast<int32_t>(m_ticks / TimeSpan::TicksPerHour % 24); }
    int32_t Minute() const { return static_cast<int32_t>(m_ticks / TimeSpan::TicksPerMinute % 60); }
    int32_t Second() const { return static_cast<int32_t>(m_ticks / TimeSpan::TicksPerSecond % 60); }
    int32_t Millisecond() const {
        return static_cast<int32_t>(m_ticks / TimeSpan::TicksPerMillisecond % 1000);
    }
    vt::DayOfWeek DayOfWeek() const;
    int32_t DayOfYear() const;

    // Unspecified counts as local time, as .NET does; results past either end clamp to it.
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;

    // Results outside MinValue..MaxValue → ArgumentOutOfRangeException. Fractions of a unit are kept to
    // the tick (truncated).
    DateTime Add(TimeSpan value) const;
    DateTime Subtract(TimeSpan value) const;
    TimeSpan Subtract(DateTime other) const { return TimeSpan(m_ticks - other.m_ticks); }
    DateTime AddTicks(int64_t value) const;
    DateTime AddMilliseconds(double value) const;
    DateTime AddSeconds(double value) const;
    DateTime AddMinutes(double value) const;
    DateTime AddHours(double value) const;
    DateTime AddDays(double value) const;
    // The day is clamped to the end of the target month: Jan 31 + 1 month = Feb 28 (or 29).
    DateTime AddMonths(int32_t months) const;
    DateTime AddYears(int32_t value) const;

    DateTime operator+(TimeSpan value) const { return Add(value); }
    DateTime operator-(TimeSpan value) const { return Subtract(value); }
    TimeSpan operator-(DateTime other) const { return Subtract(other); }
    DateTime& operator+=(TimeSpan value) { return *this = Add(value); }
    DateTime& operator-=(TimeSpan value) { return *this = Subtract(value); }

    // Kind plays no part in equality or order.
    bool operator==(const DateTime& other) const { return m_ticks == other.m_ticks; }
    auto operator<=>(const DateTime& other) const { return m_ticks <=> other.m_ticks; }
    static int32_t Compare(DateTime a, DateTime b) { return a < b ? -1 : (a > b ? 1 : 0); }
    size_t GetHashCode() const { return std::hash<int64_t>{}(m_ticks); }

    // Lenient: ISO 8601 (date, date and time, fraction, Z or offset) and the culture's standard patterns.
    static DateTime Parse(std::string_view text, const CultureInfo& culture = CultureInfo::CurrentCulture(),
                          DateTimeStyles styles = DateTimeStyles::None);
    static std::optional<DateTime> TryParse(std::string_view text,
                                            const CultureInfo& culture = CultureInfo::CurrentCulture(),
                                            DateTimeStyles styles = DateTimeStyles::None);
    // The text must match the format (standard letter or custom pattern) exactly. A parsed offset turns
    // the result into local time unless the styles say otherwise, as .NET does.
    static DateTime ParseExact(std::string_view text, std::string_view format, const CultureInfo& culture,
                               DateTimeStyles styles = DateTimeStyles::None);
    static DateTime ParseExact(std::string_view text, const std::vector<std::string>& formats,
                               const CultureInfo& culture, DateTimeStyles styles = DateTimeStyles::None);
    static std::optional<DateTime> TryParseExact(std::string_view text, std::string_view format,
                                                 const CultureInfo& culture,
                                                 DateTimeStyles styles = DateTimeStyles::None);
    static std::optional<DateTime> TryParseExact(std::string_view text,
                                                 const std::vector<std::string>& formats,
                                                 const CultureInfo& culture,
                                                 DateTimeStyles styles = DateTimeStyles::None);

private:
    int64_t m_ticks = 0;
    DateTimeKind m_kind = DateTimeKind::Unspecified;
};

class DateTimeOffset {
public:
    constexpr DateTimeOffset() = default;
    // Takes the offset from the kind: Utc → zero, otherwise the local zone's offset at that time.
    DateTimeOffset(vt::DateTime dateTime); // NOLINT(google-explicit-constructor): .NET converts implicitly
    // The offset must be whole minutes within ±14 hours (ArgumentException); a Utc DateTime needs a zero
    // offset and a Local one the local offset.
    DateTimeOffset(vt::DateTime dateTime, TimeSpan offset);
    DateTimeOffset(int64_t ticks, TimeSpan offset);
    DateTimeOffset(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                   TimeSpan offset);
    DateTimeOffset(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                   int32_t millisecond, TimeSpan offset);

    static DateTimeOffset MinValue() { return DateTimeOffset(); }
    static DateTimeOffset MaxValue() { return DateTimeOffset(DateTime::MaxTicks, TimeSpan::Zero()); }
    static DateTimeOffset UnixEpoch() { return DateTimeOffset(DateTime::UnixEpochTicks, TimeSpan::Zero()); }
    static DateTimeOffset UtcNow();
    static DateTimeOffset Now();

    // The clock reading at the offset (Kind Unspecified).
    vt::DateTime DateTime() const { return vt::DateTime(m_clockTicks); }
    vt::DateTime UtcDateTime() const { return vt::DateTime(UtcTicks(), DateTimeKind::Utc); }
    vt::DateTime LocalDateTime() const { return UtcDateTime().ToLocalTime(); }
    TimeSpan Offset() const { return TimeSpan(m_offsetMinutes * TimeSpan::TicksPerMinute); }
    int64_t Ticks() const { return m_clockTicks; }
    int64_t UtcTicks() const { return m_clockTicks - m_offsetMinutes * TimeSpan::TicksPerMinute; }
    vt::DateTime Date() const { return vt::DateTime(m_clockTicks).Date(); }
    TimeSpan TimeOfDay() const { return vt::DateTime(m_clockTicks).TimeOfDay(); }
    int32_t Year() const { return vt::DateTime(m_clockTicks).Year(); }
    int32_t Month() const { return vt::DateTime(m_clockTicks).Month(); }
    int32_t Day() const { return vt::DateTime(m_clockTicks).Day(); }
    int32_t Hour() const { return vt::DateTime(m_clockTicks).Hour(); }
    int32_t Minute() const { return vt::DateTime(m_clockTicks).Minute(); }
    int32_t Second() const { return vt::DateTime(m_clockTicks).Second(); }
    int32_t Millisecond() const { return vt::DateTime(m_clockTicks).Millisecond(); }
    vt::DayOfWeek DayOfWeek() const { return vt::DateTime(m_clockTicks).DayOfWeek(); }
    int32_t DayOfYear() const { return vt::DateTime(m_clockTicks).DayOfYear(); }

    // The same instant seen at another offset.
    DateTimeOffset ToOffset(TimeSpan offset) const;
    DateTimeOffset ToUniversalTime() const { return ToOffset(TimeSpan::Zero()); }
    DateTimeOffset ToLocalTime() const;

    int64_t ToUnixTimeSeconds() const;
    int64_t ToUnixTimeMilliseconds() const;
    static DateTimeOffset FromUnixTimeSeconds(int64_t seconds);
    static DateTimeOffset FromUnixTimeMilliseconds(int64_t milliseconds);

    // Arithmetic on the clock reading; the offset stays.
    DateTimeOffset Add(TimeSpan value) const;
    DateTimeOffset Subtract(TimeSpan value) const { return Add(-value); }
    TimeSpan Subtract(const DateTimeOffset& other) const { return TimeSpan(UtcTicks() - other.UtcTicks()); }
    DateTimeOffset AddTicks(int64_t value) const;
    DateTimeOffset AddMilliseconds(double value) const;
    DateTimeOffset AddSeconds(double value) const;
    DateTimeOffset AddMinutes(double value) const;
    DateTimeOffset AddHours(double value) const;
    DateTimeOffset AddDays(double value) const;
    DateTimeOffset AddMonths(int32_t months) const;
    DateTimeOffset AddYears(int32_t years) const;

    DateTimeOffset operator+(TimeSpan value) const { return Add(value); }
    DateTimeOffset operator-(TimeSpan value) const { return Subtract(value); }
    TimeSpan operator-(const DateTimeOffset& other) const { return Subtract(other); }

    // Equality and order compare the instant: 08:30+01:00 == 07:30+00:00.
    bool operator==(const DateTimeOffset& other) const { return UtcTicks() == other.UtcTicks(); }
    auto operator<=>(const DateTimeOffset& other) const { return UtcTicks() <=> other.UtcTicks(); }
    // Same instant and same offset.
    bool EqualsExact(const DateTimeOffset& other) const {
        return m_clockTicks == other.m_clockTicks && m_offsetMinutes == other.m_offsetMinutes;
    }
    static int32_t Compare(const DateTimeOffset& a, const DateTimeOffset& b) {
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    size_t GetHashCode() const { return std::hash<int64_t>{}(UtcTicks()); }

    // Text without an offset is read at the local zone's offset (or UTC with AssumeUniversal).
    static DateTimeOffset Parse(std::string_view text,
                                const CultureInfo& culture = CultureInfo::CurrentCulture(),
                                DateTimeStyles styles = DateTimeStyles::None);
    static std::optional<DateTimeOffset> TryParse(std::string_view text,
                                                  const CultureInfo& culture = CultureInfo::CurrentCulture(),
                                                  DateTimeStyles styles = DateTimeStyles::None);
    static DateTimeOffset ParseExact(std::string_view text, std::string_view format,
                                     const CultureInfo& culture,
                                     DateTimeStyles styles = DateTimeStyles::None);
    static DateTimeOffset ParseExact(std::string_view text, const std::vector<std::string>& formats,
                                     const CultureInfo& culture,
                                     DateTimeStyles styles = DateTimeStyles::None);
    static std::optional<DateTimeOffset> TryParseExact(std::string_view text, std::string_view format,
                                                       const CultureInfo& culture,
                                                       DateTimeStyles styles = DateTimeStyles::None);
    static std::optional<DateTimeOffset> TryParseExact(std::string_view text,
                                                       const std::vector<std::string>& formats,
                                                       const CultureInfo& culture,
                                                       DateTimeStyles styles = DateTimeStyles::None);

private:
    struct Raw {};
    DateTimeOffset(Raw, int64_t clockTicks, int16_t offsetMinutes)
        : m_clockTicks(clockTicks), m_offsetMinutes(offsetMinutes) {}
    static DateTimeOffset FromUtc(int64_t utcTicks, int16_t offsetMinutes);

    int64_t m_clockTicks = 0;
    int16_t m_offsetMinutes = 0;
};

// Default: "G" (DateTime) and "G" plus " zzz" (DateTimeOffset). Standard letters d D f F g G M m O o R r
// s t T u U Y y and custom patterns; bad formats → FormatException.
std::string ToString(const DateTime& value, std::string_view format = {},
                     const CultureInfo& culture = CultureInfo::CurrentCulture());
std::string ToString(const DateTimeOffset& value, std::string_view format = {},
                     const CultureInfo& culture = CultureInfo::CurrentCulture());
std::ostream& operator<<(std::ostream& out, const DateTime& value);
std::ostream& operator<<(std::ostream& out, const DateTimeOffset& value);
std::ostream& operator<<(std::ostream& out, DayOfWeek value);

} // namespace vt

template <> struct std::hash<vt::DateTime> {
    size_t operator()(const vt::DateTime& value) const noexcept { return value.GetHashCode(); }
};
template <> struct std::hash<vt::DateTimeOffset> {
    size_t operator()(const vt::DateTimeOffset& value) const noexcept { return value.GetHashCode(); }
};

#include "vt/date_only.h"
