/*
 * Converts time spans between a signed 64-bit tick count, numbers and text, and does range-checked
 * arithmetic on them. Text is read by two parsers over one cursor type: ParseInvariant serves
 * Parse, TryParse and the one-letter formats of ParseExact, while ParseCustom follows longer
 * patterns. Both report a ParseError, which the public methods turn into an exception or an empty
 * optional. In the other direction ToString splits the magnitude into fields, writes the standard
 * formats itself and hands longer patterns to FormatCustomSpan. Results are new values, and no
 * mutable state is shared between calls.
 */
#include "vt/timespan.h"

#include "vt/exception.h"

#include <fmt/format.h>

#include <cmath>
#include <ostream>

namespace vt {
namespace {

constexpr std::string_view OverflowMessage = "TimeSpan overflowed because the duration is too long.";
constexpr std::string_view NaNMessage = "TimeSpan does not accept floating point Not-a-Number values.";
// The most whole days a span can hold. A day count within it can be multiplied by TicksPerDay and
// negated without overflow.
constexpr int64_t MaxDays = INT64_MAX / TimeSpan::TicksPerDay; // 10675199

TimeSpan FromDoubleTicks(double ticks) {
    // NaN has to be caught first: both range comparisons below are false for it, and converting it
    // to an integer is undefined.
    if (std::isnan(ticks)) throw ArgumentException(std::string(NaNMessage));
    // 2^63 is the first double past the int64 range.
    if (ticks >= 9223372036854775808.0 || ticks < -9223372036854775808.0)
        throw OverflowException(std::string(OverflowMessage));
    // The cast drops any fraction of a tick, rounding toward zero. Callers that want the nearest
    // tick round before calling.
    return TimeSpan(static_cast<int64_t>(ticks));
}

// Scales a possibly fractional count of units to ticks, so 1.5 with TicksPerSecond gives 15000000.
// An infinite value stays infinite after the multiplication and ends as an OverflowException.
TimeSpan FromUnits(double value, int64_t ticksPerUnit) {
    if (std::isnan(value)) throw ArgumentException(std::string(NaNMessage));
    return FromDoubleTicks(value * static_cast<double>(ticksPerUnit));
}

// The noreturn mark lets a function with a return value, such as Parse, end on this call.
[[noreturn]] void ThrowFormat(std::string_view text) {
    throw FormatException(fmt::format("String '{}' was not recognized as a valid TimeSpan.", text));
}

[[noreturn]] void ThrowComponentOverflow(std::string_view text) {
    throw OverflowException(
        fmt::format("The TimeSpan string '{}' could not be parsed because at least one of "
                    "the numeric components is out of range or contains too many digits.",
                    text));
}

[[noreturn]] void ThrowBadFormat(std::string_view format) {
    throw FormatException(fmt::format("The format '{}' is not a valid TimeSpan format.", format));
}

bool IsWhite(char ch) {
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

// Sub-second ticks as seven digits, optionally without trailing zeros.
std::string FractionDigits(int64_t fraction, int digits, bool trim) {
    // Divides away the digits that are not wanted, so they are cut off, not rounded. With 1234567
    // and three digits, four divisions leave 123.
    int64_t scaled = fraction;
    for (int i = digits; i < 7; ++i)
        scaled /= 10;
    // Padding restores leading zeros lost in the number: 50000 ticks (5 ms) with three digits
    // scales to 5 and prints as "005".
    std::string text = fmt::format("{:0{}}", scaled, digits);
    if (trim) {
        // A zero fraction is trimmed down to an empty string, so a caller that writes a separator
        // first must allow for that.
        while (!text.empty() && text.back() == '0')
            text.pop_back();
    }
    return text;
}

// Format means the text has the wrong shape; Overflow means a number in it has too many digits or
// is out of range. Callers map them to FormatException and OverflowException.
enum class ParseError { None, Format, Overflow };

// A forward cursor over characters it does not own, so the text must outlive it. pos moves only
// past characters that were matched and never beyond the end, which keeps the substr(pos) calls in
// the parsers valid.
struct Reader {
    std::string_view text;
    size_t pos = 0;
    bool AtEnd() const { return pos >= text.size(); }
    char Peek() const { return AtEnd() ? '\0' : text[pos]; }
    // The end of the text matches nothing, not even a format's literal NUL.
    bool Take(char ch) {
        if (AtEnd() || text[pos] != ch) return false;
        ++pos;
        return true;
    }
    // Up to maxDigits digits; returns the digit count read (0 when none). Longer runs are reported by
    // returning maxDigits + 1.
    int Digits(int64_t& value, int maxDigits) {
        value = 0;
        int count = 0;
        while (!AtEnd() && text[pos] >= '0' && text[pos] <= '9') {
            // An overlong run stops here with pos on the first surplus digit: "123" with a maximum
            // of 2 leaves value at 12 and returns 3. Callers must therefore compare the count with
            // their maximum before using the value. The parsers ask for at most 8 digits, so value
            // cannot overflow.
            if (count == maxDigits) return maxDigits + 1;
            value = value * 10 + (text[pos] - '0');
            ++pos;
            ++count;
        }
        return count;
    }
};

// The invariant "c" and "g"/"G" forms. The culture only supplies the decimal separator of "g".
ParseError ParseInvariant(std::string_view text, const CultureInfo& culture, int64_t& ticks) {
    size_t begin = 0, end = text.size();
    // White space is dropped only at the two ends. Between the sign and the first digit it leaves
    // Digits with nothing to read, which is a format error.
    while (begin < end && IsWhite(text[begin]))
        ++begin;
    while (end > begin && IsWhite(text[end - 1]))
        --end;
    Reader r{text.substr(begin, end - begin)};
    bool negative = r.Take('-');
    // The meaning of the leading number is not known yet: it is days when it stands alone or a dot
    // follows, and hours when a colon follows, unless a fourth field turns up later.
    int64_t first = 0;
    int n = r.Digits(first, 8);
    if (n == 0) return ParseError::Format;
    if (n > 8) return ParseError::Overflow;
    // A lone number counts days, so "7" is seven days and "-7" the negative of that.
    if (r.AtEnd()) {
        if (first > MaxDays) return ParseError::Overflow;
        ticks = first * TimeSpan::TicksPerDay;
        if (negative) ticks = -ticks;
        return ParseError::None;
    }
    int64_t days = 0, hours = 0, minutes = 0, seconds = 0, fraction = 0;
    bool haveDays = false;
    size_t mark = r.pos;
    if (r.Take('.')) {
        // "d.hh:mm..." — the dot introduces hours only when a colon follows them.
        int64_t value = 0;
        int m = r.Digits(value, 2);
        // "1.02:03" gives 1 day, 2 hours and 3 minutes, while "1.5" is a format error and not a
        // day and a half.
        if (m >= 1 && m <= 2 && r.Peek() == ':') {
            days = first;
            hours = value;
            haveDays = true;
        } else {
            r.pos = mark;
            return ParseError::Format;
        }
    } else {
        hours = first;
        if (n > 2) return ParseError::Overflow;
    }
    if (!r.Take(':')) return ParseError::Format;
    int m = r.Digits(minutes, 2);
    if (m == 0) return ParseError::Format;
    if (m > 2) return ParseError::Overflow;
    if (r.Take(':')) {
        int s = r.Digits(seconds, 2);
        if (s == 0) return ParseError::Format;
        if (s > 2) return ParseError::Overflow;
        // A third colon shows that the fields were read one place too high, so each moves down.
        // "1:02:03:04" has been read as 1 h, 2 min, 3 s; the shift makes it 1 day, 2 h, 3 min, and
        // the final 4 is read as seconds. After a dotted day count the colon is left unread and
        // fails the end check.
        if (!haveDays && r.Peek() == ':') {
            // "d:hh:mm:ss": the leading number was the day count.
            r.Take(':');
            days = hours;
            hours = minutes;
            minutes = seconds;
            haveDays = true;
            int s2 = r.Digits(seconds, 2);
            if (s2 == 0) return ParseError::Format;
            if (s2 > 2) return ParseError::Overflow;
        }
        const std::string& separator = culture.NumberFormat().NumberDecimalSeparator;
        bool dot = r.Take('.');
        // A dot is accepted in any culture, the culture's own separator as an alternative. The
        // empty check matters because starts_with is true for an empty string, which would demand
        // fraction digits after plain seconds.
        if (!dot && !separator.empty() && r.text.substr(r.pos).starts_with(separator)) {
            r.pos += separator.size();
            dot = true;
        }
        if (dot) {
            int64_t value = 0;
            int f = r.Digits(value, 7);
            if (f == 0) return ParseError::Format;
            if (f > 7) return ParseError::Overflow;
            // Scales the digits read to ticks: ".5" is read as 5 and becomes 5000000, half a
            // second.
            for (int i = f; i < 7; ++i)
                value *= 10;
            fraction = value;
        }
    }
    // The shape is settled before the ranges are looked at, so "25:00x" is a format error while
    // "25:00" is an overflow.
    if (!r.AtEnd()) return ParseError::Format;
    if (hours > 23 || minutes > 59 || seconds > 59 || days > MaxDays) return ParseError::Overflow;
    // 128 bits are needed because the largest day count with 23 hours added already exceeds
    // int64_t. The sign is applied before the range check, so the minimum value,
    // "-10675199.02:48:05.4775808", can be read although its magnitude does not fit in 64 bits.
    __int128 total = static_cast<__int128>(days) * TimeSpan::TicksPerDay + hours * TimeSpan::TicksPerHour +
                     minutes * TimeSpan::TicksPerMinute + seconds * TimeSpan::TicksPerSecond + fraction;
    if (negative) total = -total;
    if (total > INT64_MAX || total < INT64_MIN) return ParseError::Overflow;
    ticks = static_cast<int64_t>(total);
    return ParseError::None;
}

// Custom TimeSpan patterns: every literal must be quoted or escaped, as .NET requires.
ParseError ParseCustom(std::string_view text, std::string_view format, int64_t& ticks, bool& badFormat) {
    // Walks the pattern and the text together. badFormat is set when the pattern itself is at
    // fault, but only once the walk reaches that place; a mismatch in the text before it returns
    // first. ticks is written only on success.
    Reader r{text};
    int64_t days = 0, hours = 0, minutes = 0, seconds = 0, fraction = 0;
    for (size_t i = 0; i < format.size();) {
        char ch = format[i];
        // Starts as the length of the run of equal letters, which sets the digits a field needs.
        // Quotes, backslash and percent replace it, since it is also how far the pattern advances
        // at the end of the loop.
        size_t count = 1;
        while (i + count < format.size() && format[i + count] == ch)
            ++count;
        // The run length is a minimum for these fields: "h" takes "5" or "05", while "hh" refuses
        // "5".
        auto digits = [&](int64_t& target, int minDigits, int maxDigits) {
            int n = r.Digits(target, maxDigits);
            return n >= minDigits && n <= maxDigits;
        };
        switch (ch) {
        case 'd':
            if (count > 8) return badFormat = true, ParseError::Format;
            if (!digits(days, static_cast<int>(count), 8)) return ParseError::Format;
            break;
        case 'h':
        case 'm':
        case 's': {
            if (count > 2) return badFormat = true, ParseError::Format;
            int64_t& target = ch == 'h' ? hours : (ch == 'm' ? minutes : seconds);
            if (!digits(target, static_cast<int>(count), 2)) return ParseError::Format;
            break;
        }
        case 'f':
        case 'F': {
            if (count > 7) return badFormat = true, ParseError::Format;
            int64_t value = 0;
            int n = r.Digits(value, static_cast<int>(count));
            // "f" needs exactly as many digits as letters, while "F" takes fewer or none. "FFF" on
            // "12" gives 1200000 ticks after the scaling below.
            if (n > static_cast<int>(count) || (ch == 'f' && n != static_cast<int>(count)))
                return ParseError::Format;
            for (int k = n; k < 7; ++k)
                value *= 10;
            fraction = value;
            break;
        }
        case '\'':
        case '"': {
            size_t close = format.find(ch, i + 1);
            if (close == std::string_view::npos) return badFormat = true, ParseError::Format;
            std::string_view literal = format.substr(i + 1, close - i - 1);
            // The second substr shortens itself at the end of the text, so a text that stops
            // inside the literal compares unequal and does not throw.
            if (r.text.substr(r.pos).substr(0, literal.size()) != literal) return ParseError::Format;
            r.pos += literal.size();
            count = close - i + 1;
            break;
        }
        case '\\':
            if (i + 1 >= format.size()) return badFormat = true, ParseError::Format;
            if (!r.Take(format[i + 1])) return ParseError::Format;
            count = 2;
            break;
        // Consumes no text; it only lets a one-field pattern such as "%h" be longer than one
        // character, which ParseExact would take for a standard format.
        case '%':
            count = 1;
            break;
        default:
            return badFormat = true, ParseError::Format;
        }
        i += count;
    }
    if (!r.AtEnd()) return ParseError::Format;
    if (hours > 23 || minutes > 59 || seconds > 59 || days > MaxDays) return ParseError::Overflow;
    ticks = days * TimeSpan::TicksPerDay + hours * TimeSpan::TicksPerHour +
            minutes * TimeSpan::TicksPerMinute + seconds * TimeSpan::TicksPerSecond + fraction;
    return ParseError::None;
}

std::string FormatCustomSpan(const TimeSpan& value, std::string_view format) {
    int64_t ticks = value.Ticks();
    // The magnitude of each field; custom formats show no sign (a "-" literal does that).
    uint64_t magnitude = ticks < 0 ? 0 - static_cast<uint64_t>(ticks) : static_cast<uint64_t>(ticks);
    uint64_t days = magnitude / TimeSpan::TicksPerDay;
    uint64_t rest = magnitude % TimeSpan::TicksPerDay;
    int64_t hours = static_cast<int64_t>(rest / TimeSpan::TicksPerHour);
    // The division counts all minutes since the start of the day and the remainder drops full
    // hours: 90 minutes gives 1 hour and 30 minutes. Seconds work the same way.
    int64_t minutes = static_cast<int64_t>(rest / TimeSpan::TicksPerMinute % 60);
    int64_t seconds = static_cast<int64_t>(rest / TimeSpan::TicksPerSecond % 60);
    int64_t fraction = static_cast<int64_t>(rest % TimeSpan::TicksPerSecond);
    std::string out;
    for (size_t i = 0; i < format.size();) {
        char ch = format[i];
        size_t count = 1;
        while (i + count < format.size() && format[i + count] == ch)
            ++count;
        switch (ch) {
        case 'd':
            if (count > 8) ThrowBadFormat(format);
            // The run length is a least width, so a larger day count is written in full and not
            // cut.
            out += fmt::format("{:0{}}", days, count);
            break;
        case 'h':
        case 'm':
        case 's': {
            if (count > 2) ThrowBadFormat(format);
            int64_t field = ch == 'h' ? hours : (ch == 'm' ? minutes : seconds);
            out += fmt::format("{:0{}}", field, count);
            break;
        }
        case 'f':
        case 'F':
            if (count > 7) ThrowBadFormat(format);
            // With "F" a zero fraction adds nothing, but a literal point before it in the pattern
            // still appears.
            out += FractionDigits(fraction, static_cast<int>(count), ch == 'F');
            break;
        case '\'':
        case '"': {
            size_t close = format.find(ch, i + 1);
            if (close == std::string_view::npos) ThrowBadFormat(format);
            out.append(format.substr(i + 1, close - i - 1));
            // Covers both quotes and the text between them, so the loop goes on after the closing
            // one.
            count = close - i + 1;
            break;
        }
        case '\\':
            if (i + 1 >= format.size()) ThrowBadFormat(format);
            out += format[i + 1];
            count = 2;
            break;
        case '%':
            // A percent sign must introduce something, so one at the end or a doubled one is
            // refused.
            if (i + 1 >= format.size() || format[i + 1] == '%') ThrowBadFormat(format);
            count = 1;
            break;
        default:
            ThrowBadFormat(format);
        }
        i += count;
    }
    return out;
}

} // namespace

TimeSpan::TimeSpan(int32_t hours, int32_t minutes, int32_t seconds)
    : TimeSpan(0, hours, minutes, seconds, 0) {}

// Components may be negative or exceed their usual range, since only the total counts: 90 minutes
// is an hour and a half. Adding up in 128 bits also lets large parts cancel, so 10675200 days with
// -24 hours is accepted although the days alone would not fit.
TimeSpan::TimeSpan(int32_t days, int32_t hours, int32_t minutes, int32_t seconds, int32_t milliseconds) {
    __int128 total = (static_cast<__int128>(days) * 86400 + static_cast<__int128>(hours) * 3600 +
                      static_cast<__int128>(minutes) * 60 + seconds) *
                         1000 +
                     milliseconds;
    total *= TicksPerMillisecond;
    if (total > INT64_MAX || total < INT64_MIN)
        throw ArgumentOutOfRangeException("", std::string(OverflowMessage));
    m_ticks = static_cast<int64_t>(total);
}

TimeSpan TimeSpan::FromDays(double value) {
    return FromUnits(value, TicksPerDay);
}
TimeSpan TimeSpan::FromHours(double value) {
    return FromUnits(value, TicksPerHour);
}
TimeSpan TimeSpan::FromMinutes(double value) {
    return FromUnits(value, TicksPerMinute);
}
TimeSpan TimeSpan::FromSeconds(double value) {
    return FromUnits(value, TicksPerSecond);
}
TimeSpan TimeSpan::FromMilliseconds(double value) {
    return FromUnits(value, TicksPerMillisecond);
}

double TimeSpan::TotalMilliseconds() const {
    return static_cast<double>(m_ticks) / TicksPerMillisecond;
}

TimeSpan TimeSpan::Add(TimeSpan other) const {
    int64_t result = 0;
    // The builtin reports overflow instead of letting signed arithmetic run into undefined
    // behaviour.
    if (__builtin_add_overflow(m_ticks, other.m_ticks, &result))
        throw OverflowException(std::string(OverflowMessage));
    return TimeSpan(result);
}

TimeSpan TimeSpan::Subtract(TimeSpan other) const {
    int64_t result = 0;
    if (__builtin_sub_overflow(m_ticks, other.m_ticks, &result))
        throw OverflowException(std::string(OverflowMessage));
    return TimeSpan(result);
}

TimeSpan TimeSpan::Negate() const {
    // The minimum has no positive counterpart in int64_t, so the negation below would overflow.
    if (m_ticks == INT64_MIN)
        throw OverflowException("Negating the minimum value of a twos complement number is invalid.");
    return TimeSpan(-m_ticks);
}

TimeSpan TimeSpan::Duration() const {
    if (m_ticks == INT64_MIN)
        throw OverflowException("The duration cannot be returned for TimeSpan.MinValue because the absolute "
                                "value of TimeSpan.MinValue exceeds the value of TimeSpan.MaxValue.");
    return TimeSpan(m_ticks < 0 ? -m_ticks : m_ticks);
}

TimeSpan TimeSpan::operator*(double factor) const {
    if (std::isnan(factor)) throw ArgumentException(std::string(NaNMessage), "factor");
    // Rounds to the nearest tick, halves away from zero: 3 ticks times 0.5 gives 2, and -3 ticks
    // gives -2. A zero span times infinity is NaN and is refused in FromDoubleTicks.
    return FromDoubleTicks(std::round(static_cast<double>(m_ticks) * factor));
}

TimeSpan TimeSpan::operator/(double divisor) const {
    if (std::isnan(divisor)) throw ArgumentException(std::string(NaNMessage), "divisor");
    // Dividing by zero is left to floating point: a nonzero span becomes infinite and throws
    // OverflowException, while a zero span becomes NaN and throws ArgumentException.
    return FromDoubleTicks(std::round(static_cast<double>(m_ticks) / divisor));
}

TimeSpan TimeSpan::Parse(std::string_view text, const CultureInfo& culture) {
    int64_t ticks = 0;
    switch (ParseInvariant(text, culture, ticks)) {
    case ParseError::None:
        return TimeSpan(ticks);
    case ParseError::Overflow:
        ThrowComponentOverflow(text);
    case ParseError::Format:
        break;
    }
    ThrowFormat(text);
}

// Reads the parser's result directly, so text that does not parse costs no exception here.
std::optional<TimeSpan> TimeSpan::TryParse(std::string_view text, const CultureInfo& culture) {
    int64_t ticks = 0;
    if (ParseInvariant(text, culture, ticks) != ParseError::None) return std::nullopt;
    return TimeSpan(ticks);
}

TimeSpan TimeSpan::ParseExact(std::string_view text, std::string_view format, const CultureInfo& culture) {
    int64_t ticks = 0;
    ParseError error = ParseError::Format;
    bool badFormat = false;
    // The length decides the route: one character must name a standard format, and anything longer
    // is a custom pattern. The culture is used only on the standard route.
    if (format.size() == 1) {
        if (format != "c" && format != "t" && format != "T" && format != "g" && format != "G")
            ThrowBadFormat(format);
        error = ParseInvariant(text, culture, ticks);
    } else if (format.empty()) {
        ThrowBadFormat(format);
    } else {
        error = ParseCustom(text, format, ticks, badFormat);
        // Checked before the error code, because a bad pattern also returns ParseError::Format and
        // would otherwise be blamed on the text.
        if (badFormat) ThrowBadFormat(format);
    }
    if (error == ParseError::Overflow) ThrowComponentOverflow(text);
    if (error == ParseError::Format) ThrowFormat(text);
    return TimeSpan(ticks);
}

std::optional<TimeSpan> TimeSpan::TryParseExact(std::string_view text, std::string_view format,
                                                const CultureInfo& culture) {
    // Goes through the exceptions of ParseExact, so an invalid format string also yields an empty
    // optional and not an error.
    try {
        return ParseExact(text, format, culture);
    } catch (const FormatException&) {
        return std::nullopt;
    } catch (const OverflowException&) {
        return std::nullopt;
    }
}

std::string ToString(const TimeSpan& value, std::string_view format, const CultureInfo& culture) {
    int64_t ticks = value.Ticks();
    // Negating after the cast to unsigned gives 2^63 for INT64_MIN, a magnitude that signed
    // negation could not hold.
    uint64_t magnitude = ticks < 0 ? 0 - static_cast<uint64_t>(ticks) : static_cast<uint64_t>(ticks);
    uint64_t days = magnitude / TimeSpan::TicksPerDay;
    uint64_t rest = magnitude % TimeSpan::TicksPerDay;
    uint64_t hours = rest / TimeSpan::TicksPerHour;
    uint64_t minutes = rest / TimeSpan::TicksPerMinute % 60;
    uint64_t seconds = rest / TimeSpan::TicksPerSecond % 60;
    int64_t fraction = static_cast<int64_t>(rest % TimeSpan::TicksPerSecond);
    const char* sign = ticks < 0 ? "-" : "";
    if (format.empty() || format == "c" || format == "t" || format == "T") {
        std::string out = sign;
        // Days and fraction appear only when nonzero: 26 hours is "1.02:00:00" and minus 1.5
        // seconds is "-00:00:01.5000000".
        if (days != 0) out += fmt::format("{}.", days);
        out += fmt::format("{:02}:{:02}:{:02}", hours, minutes, seconds);
        if (fraction != 0) out += fmt::format(".{:07}", fraction);
        return out;
    }
    const std::string& point = culture.NumberFormat().NumberDecimalSeparator;
    if (format == "g") {
        std::string out = sign;
        if (days != 0) out += fmt::format("{}:", days);
        out += fmt::format("{}:{:02}:{:02}", hours, minutes, seconds);
        // The fraction is nonzero here, so trimming leaves at least one digit after the separator.
        if (fraction != 0) out += point + FractionDigits(fraction, 7, true);
        return out;
    }
    if (format == "G") {
        // The long form writes days and all seven fraction digits even when they are zero.
        return fmt::format("{}{}:{:02}:{:02}:{:02}{}{:07}", sign, days, hours, minutes, seconds, point,
                           fraction);
    }
    // A single letter not matched above is an unknown standard format, so one custom field alone
    // has to be written with a percent sign, as in "%h".
    if (format.size() == 1) ThrowBadFormat(format);
    return FormatCustomSpan(value, format);
}

std::ostream& operator<<(std::ostream& out, const TimeSpan& value) {
    return out << ToString(value);
}

} // namespace vt
