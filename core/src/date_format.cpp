// Date and time text: the custom pattern engine and the standard format letters.

#include "date_internal.h"
#include "vt/datetime.h"
#include "vt/exception.h"

#include <fmt/format.h>

namespace vt {
namespace detail {
namespace {

[[noreturn]] void ThrowBadFormat(std::string_view format) {
    throw FormatException(fmt::format("The format '{}' is not a valid date and time format.", format));
}

[[noreturn]] void ThrowMissingField(std::string_view format, std::string_view typeName) {
    throw FormatException(fmt::format("The format '{}' uses fields a {} does not have.", format, typeName));
}

void AppendPadded(std::string& out, int64_t value, size_t width) {
    out += fmt::format("{:0{}}", value, width);
}

size_t RepeatCount(std::string_view pattern, size_t pos) {
    size_t count = 1;
    while (pos + count < pattern.size() && pattern[pos + count] == pattern[pos])
        ++count;
    return count;
}

void AppendOffset(std::string& out, int64_t offsetTicks, size_t count) {
    int64_t minutes = offsetTicks / TimeSpan::TicksPerMinute;
    out += minutes < 0 ? '-' : '+';
    if (minutes < 0) minutes = -minutes;
    if (count == 1)
        out += fmt::format("{}", minutes / 60);
    else if (count == 2)
        out += fmt::format("{:02}", minutes / 60);
    else
        out += fmt::format("{:02}:{:02}", minutes / 60, minutes % 60);
}

} // namespace

void FormatCustom(std::string& out, std::string_view pattern, const FormatSubject& subject,
                  const DateTimeFormatInfo& info) {
    const int64_t ticks = subject.ClockTicks;
    const CivilDate date = CivilFromDayNumber(static_cast<int32_t>(ticks / TicksPerDay));
    const int64_t timeOfDay = ticks % TicksPerDay;
    const int64_t hour = timeOfDay / TimeSpan::TicksPerHour;
    const int64_t fraction = timeOfDay % TimeSpan::TicksPerSecond;
    auto need = [&](unsigned field) {
        if ((subject.Fields & field) == 0)
            ThrowMissingField(pattern, (subject.Fields & TimeFields) == 0 ? "DateOnly" : "TimeOnly");
    };
    for (size_t i = 0; i < pattern.size();) {
        const char ch = pattern[i];
        size_t count = RepeatCount(pattern, i);
        switch (ch) {
        case 'g':
            out += "A.D.";
            break;
        case 'h':
            need(TimeFields);
            AppendPadded(out, hour % 12 == 0 ? 12 : hour % 12, std::min<size_t>(count, 2));
            break;
        case 'H':
            need(TimeFields);
            AppendPadded(out, hour, std::min<size_t>(count, 2));
            break;
        case 'm':
            need(TimeFields);
            AppendPadded(out, timeOfDay / TimeSpan::TicksPerMinute % 60, std::min<size_t>(count, 2));
            break;
        case 's':
            need(TimeFields);
            AppendPadded(out, timeOfDay / TimeSpan::TicksPerSecond % 60, std::min<size_t>(count, 2));
            break;
        case 'f':
        case 'F': {
            need(TimeFields);
            if (count > 7) ThrowBadFormat(pattern);
            int64_t scaled = fraction;
            for (size_t k = count; k < 7; ++k)
                scaled /= 10;
            std::string digits = fmt::format("{:0{}}", scaled, count);
            if (ch == 'F') {
                while (!digits.empty() && digits.back() == '0')
                    digits.pop_back();
                // An all-zero "F" group takes a dot right before it away too.
                if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
            }
            out += digits;
            break;
        }
        case 't': {
            need(TimeFields);
            const std::string& designator = hour < 12 ? info.AMDesignator : info.PMDesignator;
            if (count == 1) {
                if (!designator.empty()) out += designator[0];
            } else {
                out += designator;
            }
            break;
        }
        case 'd':
            need(DateFields);
            if (count <= 2)
                AppendPadded(out, date.Day, count);
            else
                out += (count == 3 ? info.AbbreviatedDayNames : info.DayNames)[(ticks / TicksPerDay + 1) % 7];
            break;
        case 'M':
            need(DateFields);
            if (count <= 2)
                AppendPadded(out, date.Month, count);
            else
                out += (count == 3 ? info.AbbreviatedMonthNames : info.MonthNames)[date.Month - 1];
            break;
        case 'y':
            need(DateFields);
            if (count <= 2)
                AppendPadded(out, date.Year % 100, count);
            else
                AppendPadded(out, date.Year, count);
            break;
        case 'z':
            need(ZoneFields);
            AppendOffset(out, subject.OffsetTicks, count);
            break;
        case 'K':
            need(ZoneFields);
            count = 1;
            if (subject.HasOffset || subject.Kind == DateTimeKind::Local)
                AppendOffset(out, subject.OffsetTicks, 3);
            else if (subject.Kind == DateTimeKind::Utc)
                out += 'Z';
            break;
        case ':':
            count = 1;
            out += info.TimeSeparator;
            break;
        case '/':
            count = 1;
            out += info.DateSeparator;
            break;
        case '\'':
        case '"': {
            size_t k = i + 1;
            for (; k < pattern.size() && pattern[k] != ch; ++k) {
                if (pattern[k] == '\\' && k + 1 < pattern.size()) ++k;
                out += pattern[k];
            }
            if (k >= pattern.size())
                throw FormatException(fmt::format(
                    "Cannot find a matching quote character for the character '{}' in the format '{}'.", ch,
                    pattern));
            count = k - i + 1;
            break;
        }
        case '%':
            // "%d": a lone custom specifier. Only the percent sign is consumed here.
            if (i + 1 >= pattern.size() || pattern[i + 1] == '%') ThrowBadFormat(pattern);
            count = 1;
            break;
        case '\\':
            if (i + 1 >= pattern.size()) ThrowBadFormat(pattern);
            out += pattern[i + 1];
            count = 2;
            break;
        default:
            count = 1;
            out += ch;
            break;
        }
        i += count;
    }
}

} // namespace detail

namespace {

using detail::FormatSubject;

constexpr std::string_view RoundTripDateTime = "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
constexpr std::string_view RoundTripOffset = "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffzzz";
constexpr std::string_view Rfc1123 = "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
constexpr std::string_view Sortable = "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
constexpr std::string_view UniversalSortable = "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";

enum class Shift { None, ToUtc };

// A standard format letter as a custom pattern, with whether it forces the invariant culture or UTC.
struct Expanded {
    std::string Pattern;
    bool Invariant = false;
    Shift Move = Shift::None;
};

std::optional<Expanded> ExpandStandard(char letter, const DateTimeFormatInfo& info, bool isOffset) {
    switch (letter) {
    case 'd':
        return Expanded{info.ShortDatePattern};
    case 'D':
        return Expanded{info.LongDatePattern};
    case 'f':
        return Expanded{info.LongDatePattern + " " + info.ShortTimePattern};
    case 'F':
        return Expanded{info.FullDateTimePattern};
    case 'g':
        return Expanded{info.ShortDatePattern + " " + info.ShortTimePattern};
    case 'G':
        return Expanded{info.ShortDatePattern + " " + info.LongTimePattern};
    case 'm':
    case 'M':
        return Expanded{info.MonthDayPattern};
    case 'o':
    case 'O':
        return Expanded{std::string(isOffset ? RoundTripOffset : RoundTripDateTime), true};
    case 'r':
    case 'R':
        return Expanded{std::string(Rfc1123), true, isOffset ? Shift::ToUtc : Shift::None};
    case 's':
        return Expanded{std::string(Sortable), true};
    case 't':
        return Expanded{info.ShortTimePattern};
    case 'T':
        return Expanded{info.LongTimePattern};
    case 'u':
        return Expanded{std::string(UniversalSortable), true, isOffset ? Shift::ToUtc : Shift::None};
    case 'U':
        if (isOffset) return std::nullopt;
        return Expanded{info.FullDateTimePattern, false, Shift::ToUtc};
    case 'y':
    case 'Y':
        return Expanded{info.YearMonthPattern};
    default:
        return std::nullopt;
    }
}

[[noreturn]] void ThrowBadStandard(std::string_view format) {
    throw FormatException(fmt::format("The format '{}' is not a valid date and time format.", format));
}

std::string Render(std::string_view pattern, const FormatSubject& subject, const DateTimeFormatInfo& info) {
    std::string out;
    out.reserve(pattern.size() + 16);
    detail::FormatCustom(out, pattern, subject, info);
    return out;
}

} // namespace

std::string ToString(const DateTime& value, std::string_view format, const CultureInfo& culture) {
    const DateTimeFormatInfo* info = &culture.DateTimeFormat();
    FormatSubject subject;
    subject.ClockTicks = value.Ticks();
    subject.Kind = value.Kind();
    std::string pattern;
    if (format.empty()) format = "G";
    if (format.size() == 1) {
        auto expanded = ExpandStandard(format[0], *info, false);
        if (!expanded) ThrowBadStandard(format);
        if (expanded->Invariant) info = &CultureInfo::InvariantCulture().DateTimeFormat();
        if (expanded->Move == Shift::ToUtc) {
            DateTime utc = value.ToUniversalTime();
            subject.ClockTicks = utc.Ticks();
            subject.Kind = DateTimeKind::Utc;
        }
        pattern = std::move(expanded->Pattern);
        format = pattern;
    }
    // The offset a DateTime shows is zero for UTC and the local zone's otherwise.
    if (subject.Kind != DateTimeKind::Utc && format.find_first_of("zK") != std::string_view::npos)
        subject.OffsetTicks = detail::LocalOffsetOfClock(subject.ClockTicks);
    return Render(format, subject, *info);
}

std::string ToString(const DateTimeOffset& value, std::string_view format, const CultureInfo& culture) {
    const DateTimeFormatInfo* info = &culture.DateTimeFormat();
    FormatSubject subject;
    subject.ClockTicks = value.Ticks();
    subject.OffsetTicks = value.Offset().Ticks();
    subject.HasOffset = true;
    std::string pattern;
    if (format.empty()) {
        pattern = info->ShortDatePattern + " " + info->LongTimePattern + " zzz";
        format = pattern;
    } else if (format.size() == 1) {
        auto expanded = ExpandStandard(format[0], *info, true);
        if (!expanded) ThrowBadStandard(format);
        if (expanded->Invariant) info = &CultureInfo::InvariantCulture().DateTimeFormat();
        if (expanded->Move == Shift::ToUtc) {
            subject.ClockTicks = value.UtcTicks();
            subject.OffsetTicks = 0;
        }
        pattern = std::move(expanded->Pattern);
        format = pattern;
    }
    return Render(format, subject, *info);
}

std::string ToString(const DateOnly& value, std::string_view format, const CultureInfo& culture) {
    const DateTimeFormatInfo* info = &culture.DateTimeFormat();
    FormatSubject subject;
    subject.ClockTicks = value.DayNumber() * TimeSpan::TicksPerDay;
    subject.Fields = detail::DateFields;
    std::string pattern;
    if (format.empty()) format = "d";
    if (format.size() == 1) {
        switch (format[0]) {
        case 'o':
        case 'O':
            return fmt::format("{:04}-{:02}-{:02}", value.Year(), value.Month(), value.Day());
        case 'r':
        case 'R':
            return Render("ddd, dd MMM yyyy", subject, CultureInfo::InvariantCulture().DateTimeFormat());
        case 'd':
        case 'D':
        case 'm':
        case 'M':
        case 'y':
        case 'Y':
            pattern = ExpandStandard(format[0], *info, false)->Pattern;
            format = pattern;
            break;
        default:
            ThrowBadStandard(format);
        }
    }
    return Render(format, subject, *info);
}

std::string ToString(const TimeOnly& value, std::string_view format, const CultureInfo& culture) {
    const DateTimeFormatInfo* info = &culture.DateTimeFormat();
    FormatSubject subject;
    subject.ClockTicks = value.Ticks();
    subject.Fields = detail::TimeFields;
    std::string pattern;
    if (format.empty()) format = "t";
    if (format.size() == 1) {
        switch (format[0]) {
        case 'o':
        case 'O':
            return Render("HH':'mm':'ss'.'fffffff", subject, *info);
        case 'r':
        case 'R':
            return Render("HH':'mm':'ss", subject, *info);
        case 't':
        case 'T':
            pattern = ExpandStandard(format[0], *info, false)->Pattern;
            format = pattern;
            break;
        default:
            ThrowBadStandard(format);
        }
    }
    return Render(format, subject, *info);
}

} // namespace vt
