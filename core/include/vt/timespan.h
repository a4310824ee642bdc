#pragma once

// A signed duration in 100-nanosecond ticks. Arithmetic never wraps: anything that leaves the int64
// range throws OverflowException.

#include "vt/culture.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

class TimeSpan {
public:
    static constexpr int64_t TicksPerMicrosecond = 10;
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = 600'000'000;
    static constexpr int64_t TicksPerHour = 36'000'000'000;
    static constexpr int64_t TicksPerDay = 864'000'000'000;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : m_ticks(ticks) {}
    // Component constructors throw ArgumentOutOfRangeException when the total leaves the range.
    TimeSpan(int32_t hours, int32_t minutes, int32_t seconds);
    TimeSpan(int32_t days, int32_t hours, int32_t minutes, int32_t seconds, int32_t milliseconds = 0);

    static constexpr TimeSpan Zero() { return TimeSpan(0); }
    static constexpr TimeSpan MaxValue() { return TimeSpan(INT64_MAX); }
    static constexpr TimeSpan MinValue() { return TimeSpan(INT64_MIN); }
    // The "wait forever" value of timers and waits: minus one millisecond.
    static constexpr TimeSpan InfiniteTimeSpan() { return TimeSpan(-TicksPerMillisecond); }

    // Whole ticks, truncated toward zero; out of range → OverflowException, NaN → ArgumentException.
    static TimeSpan FromDays(double value);
    static TimeSpan FromHours(double value);
    static TimeSpan FromMinutes(double value);
    static TimeSpan FromSeconds(double value);
    static TimeSpan FromMilliseconds(double value);
    static constexpr TimeSpan FromTicks(int64_t ticks) { return TimeSpan(ticks); }

    constexpr int64_t Ticks() const { return m_ticks; }
    constexpr int32_t Days() const { return static_cast<int32_t>(m_ticks / TicksPerDay); }
    constexpr int32_t Hours() const { return static_cast<int32_t>(m_ticks / TicksPerHour % 24); }
    constexpr int32_t Minutes() const { return static_cast<int32_t>(m_ticks / TicksPerMinute % 60); }
    constexpr int32_t Seconds() const { return static_cast<int32_t>(m_ticks / TicksPerSecond % 60); }
    constexpr int32_t Milliseconds() const {
        return static_cast<int32_t>(m_ticks / TicksPerMillisecond % 1000);
    }
    constexpr int32_t Microseconds() const {
        return static_cast<int32_t>(m_ticks / TicksPerMicrosecond % 1000);
    }

    constexpr double TotalDays() const { return static_cast<double>(m_ticks) / TicksPerDay; }
    constexpr double TotalHours() const { return static_cast<double>(m_ticks) / TicksPerHour; }
    constexpr double TotalMinutes() const { return static_cast<double>(m_ticks) / TicksPerMinute; }
    constexpr double TotalSeconds() const { return static_cast<double>(m_ticks) / TicksPerSecond; }
    double TotalMilliseconds() const;

    TimeSpan Add(TimeSpan other) const;
    TimeSpan Subtract(TimeSpan other) const;
    TimeSpan Negate() const;
    TimeSpan Duration() const;

    TimeSpan operator+(TimeSpan other) const { return Add(other); }
    TimeSpan operator-(TimeSpan other) const { return Subtract(other); }
    TimeSpan operator-() const { return Negate(); }
    constexpr TimeSpan operator+() const { return *this; }
    TimeSpan& operator+=(TimeSpan other) { return *this = Add(other); }
    TimeSpan& operator-=(TimeSpan other) { return *this = Subtract(other); }
    // Scaling rounds to the nearest tick; NaN → ArgumentException, out of range → OverflowException.
    TimeSpan operator*(double factor) const;
    TimeSpan operator/(double divisor) const;
    double operator/(TimeSpan divisor) const { return static_cast<double>(m_ticks) / divisor.m_ticks; }

    constexpr auto operator<=>(const TimeSpan&) const = default;
    constexpr bool operator==(const TimeSpan&) const = default;
    static int32_t Compare(TimeSpan a, TimeSpan b) { return a < b ? -1 : (a > b ? 1 : 0); }

    size_t GetHashCode() const { return std::hash<int64_t>{}(m_ticks); }

    // "c" forms, invariant: [ws][-]{ d | [d.]hh:mm[:ss[.fffffff]] | d:hh:mm[:ss[.fffffff]] }[ws].
    // Bad text → FormatException; a component out of range → OverflowException.
    static TimeSpan Parse(std::string_view text,
                          const CultureInfo& culture = CultureInfo::InvariantCulture());
    static std::optional<TimeSpan> TryParse(std::string_view text,
                                            const CultureInfo& culture = CultureInfo::InvariantCulture());
    // Exact forms: "c", "g", "G" or a custom format (d, hh, mm, ss, f…, F…, quoted literals).
    static TimeSpan ParseExact(std::string_view text, std::string_view format,
                               const CultureInfo& culture = CultureInfo::InvariantCulture());
    static std::optional<TimeSpan>
    TryParseExact(std::string_view text, std::string_view format,
                  const CultureInfo& culture = CultureInfo::InvariantCulture());

private:
    int64_t m_ticks = 0;
};

inline TimeSpan operator*(double factor, TimeSpan value) {
    return value * factor;
}

// "c" (default) [-][d.]hh:mm:ss[.fffffff]; "g" [-][d:]h:mm:ss[.FFFFFFF]; "G" [-]d:hh:mm:ss.fffffff;
// custom formats with d…, h, hh, m, mm, s, ss, f…, F… and quoted or escaped literals.
std::string ToString(const TimeSpan& value, std::string_view format = {},
                     const CultureInfo& culture = CultureInfo::CurrentCulture());
std::ostream& operator<<(std::ostream& out, const TimeSpan& value);

} // namespace vt

template <> struct std::hash<vt::TimeSpan> {
    size_t operator()(const vt::TimeSpan& value) const noexcept { return value.GetHashCode(); }
};
