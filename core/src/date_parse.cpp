// Reading date and time text: exact patterns, and the lenient readers built from a list of patterns.

#include "date_internal.h"
#include "vt/datetime.h"
#include "vt/exception.h"

#include <fmt/format.h>

#include <array>

namespace vt {
namespace detail {
namespace {

// The last year a two-digit year can mean; MatchPattern derives the century from it.
constexpr int32_t TwoDigitYearMax = 2049;

// Folds ASCII letters only. Bytes of other characters pass through unchanged, so accented letters
// in culture names must match in their exact case.
char Lower(char ch) {
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    // An empty prefix counts as no match. Otherwise an empty designator would match every text and
    // consume nothing.
    if (prefix.empty() || text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[i]) != Lower(prefix[i])) return false;
    return true;
}

// The reading position in the text being matched. Taking a literal or a name moves pos only on
// success, while Digits keeps what it consumed even when it fails; MatchPattern gives up at the
// first failure, so nothing has to be rewound.
struct Cursor {
    std::string_view text;
    size_t pos = 0;
    bool AtEnd() const { return pos >= text.size(); }
    char Peek() const { return AtEnd() ? '\0' : text[pos]; }
    // pos must not pass text.size(), because substr throws std::out_of_range beyond the end. Code
    // that advances pos directly checks the text first.
    std::string_view Rest() const { return text.substr(pos); }
    // The end of the text matches nothing, not even a format's literal NUL.
    bool Take(char ch) {
        if (AtEnd() || text[pos] != ch) return false;
        ++pos;
        return true;
    }
    bool TakeText(std::string_view literal) {
        // An empty literal matches and consumes nothing, which is what happens with an empty date
        // or time separator.
        if (Rest().substr(0, literal.size()) != literal) return false;
        pos += literal.size();
        return true;
    }
    // Between minDigits and maxDigits digits; a longer run leaves the extra digits unread.
    bool Digits(int minDigits, int maxDigits, int32_t& value, int* read = nullptr) {
        value = 0;
        int count = 0;
        while (count < maxDigits && !AtEnd() && text[pos] >= '0' && text[pos] <= '9') {
            value = value * 10 + (text[pos] - '0');
            ++pos;
            ++count;
        }
        // The count lets the caller tell "5" from "005", which have the same value but mean
        // different fractions.
        if (read != nullptr) *read = count;
        return count >= minDigits;
    }
    // The longest of the names that the text starts with, without regard to case.
    template <size_t N> int Name(const std::array<std::string, N>& names) {
        // Taking the longest name matters when one name begins with another: the shorter would
        // leave letters unread and fail the match later. Empty names are never chosen, and of two
        // equally long matches the first wins.
        int best = -1;
        size_t bestLength = 0;
        for (size_t k = 0; k < N; ++k) {
            if (names[k].size() > bestLength && StartsWithNoCase(Rest(), names[k])) {
                best = static_cast<int>(k);
                bestLength = names[k].size();
            }
        }
        if (best >= 0) pos += bestLength;
        return best;
    }
};

// Sets a field once; a second, different value for the same field fails the match.
bool Assign(int32_t& field, int32_t value) {
    // A negative field means not set yet, so the values passed in must be zero or more. Repeating
    // the same value is allowed, as when a pattern holds both "d" and "dd".
    if (field >= 0 && field != value) return false;
    field = value;
    return true;
}

// [+-]h[h][[:]mm] depending on the specifier's length.
bool ReadOffset(Cursor& in, size_t count, ParsedFields& out) {
    bool negative = false;
    if (in.Take('-'))
        negative = true;
    else if (!in.Take('+'))
        return false;
    int32_t hours = 0, minutes = 0;
    // One or two z's read hours only. Three or more require two minute digits as well, with the
    // colon optional, so "+05:30" and "+0530" both give 330 minutes.
    if (count <= 2) {
        if (!in.Digits(static_cast<int>(count), 2, hours)) return false;
    } else {
        if (!in.Digits(1, 2, hours)) return false;
        in.Take(':');
        if (!in.Digits(2, 2, minutes)) return false;
    }
    if (minutes > 59) return false;
    int32_t total = hours * 60 + minutes;
    if (total > MaxOffsetMinutes) return false;
    // An offset read earlier in the same text must agree with this one, as Assign demands for the
    // other fields.
    if (out.OffsetMinutes && *out.OffsetMinutes != (negative ? -total : total)) return false;
    out.OffsetMinutes = negative ? -total : total;
    out.FieldsSeen |= ZoneFields;
    return true;
}

} // namespace

std::optional<ParsedFields> MatchPattern(std::string_view text, std::string_view pattern,
                                         const DateTimeFormatInfo& info) {
    // Walks the pattern one specifier at a time while the cursor walks the text. FieldsSeen
    // collects which groups were touched, so that date-only and time-only targets can refuse a
    // match. Values are checked for range later, in Assemble; here "99" passes as a day.
    ParsedFields out;
    Cursor in{text};
    for (size_t i = 0; i < pattern.size();) {
        const char ch = pattern[i];
        // The length of the run of equal characters selects the form, such as "MMM" against "MM".
        // Cases that handle a single character, or a whole quoted block, overwrite count before it
        // is added to i.
        size_t count = 1;
        while (i + count < pattern.size() && pattern[i + count] == ch)
            ++count;
        int32_t value = 0;
        switch (ch) {
        case 'd':
            out.FieldsSeen |= DateFields;
            if (count <= 2) {
                // A single "d" takes one or two digits, while "dd" needs two.
                if (!in.Digits(static_cast<int>(count), 2, value) || !Assign(out.Day, value))
                    return std::nullopt;
            } else {
                // Three letters mean the short name and four or more the full one. The weekday is
                // only stored here; Assemble compares it with the date.
                int day = in.Name(count == 3 ? info.AbbreviatedDayNames : info.DayNames);
                if (day < 0 || !Assign(out.DayOfWeek, day)) return std::nullopt;
            }
            break;
        case 'M':
            out.FieldsSeen |= DateFields;
            if (count <= 2) {
                if (!in.Digits(static_cast<int>(count), 2, value)) return std::nullopt;
            } else {
                int month = in.Name(count == 3 ? info.AbbreviatedMonthNames : info.MonthNames);
                if (month < 0) return std::nullopt;
                // Names are indexed from 0 and months numbered from 1.
                value = month + 1;
            }
            if (!Assign(out.Month, value)) return std::nullopt;
            break;
        case 'y': {
            out.FieldsSeen |= DateFields;
            // "y" reads one or two digits, "yy" two, "yyy" three or four, and longer runs exactly
            // their own length.
            int minDigits = count == 1 ? 1 : static_cast<int>(count);
            int maxDigits = count <= 2 ? 2 : static_cast<int>(std::max<size_t>(count, 4));
            // Nine digits still fit in int32_t; ten might not.
            if (count > 9) return std::nullopt;
            if (!in.Digits(minDigits, maxDigits, value)) return std::nullopt;
            if (count <= 2) {
                // Two-digit years fall in the hundred years ending 2049.
                int32_t century = TwoDigitYearMax / 100 * 100;
                value += century;
                if (value > TwoDigitYearMax) value -= 100;
            }
            if (!Assign(out.Year, value)) return std::nullopt;
            break;
        }
        case 'h':
        case 'H':
            out.FieldsSeen |= TimeFields;
            // Both letters fill the same Hour field, so a pattern with "h" and "H" needs equal
            // numbers in the text. An AM/PM mark is applied later, in Assemble, because it may
            // come before or after the hour.
            if (!in.Digits(count >= 2 ? 2 : 1, 2, value) || !Assign(out.Hour, value)) return std::nullopt;
            if (ch == 'h') out.Hour12 = true;
            break;
        case 'm':
            out.FieldsSeen |= TimeFields;
            if (!in.Digits(count >= 2 ? 2 : 1, 2, value) || !Assign(out.Minute, value)) return std::nullopt;
            break;
        case 's':
            out.FieldsSeen |= TimeFields;
            if (!in.Digits(count >= 2 ? 2 : 1, 2, value) || !Assign(out.Second, value)) return std::nullopt;
            break;
        case 'f':
        case 'F': {
            out.FieldsSeen |= TimeFields;
            if (count > 7) return std::nullopt;
            int read = 0;
            // "f" needs exactly count digits, while "F" accepts from none up to count.
            if (!in.Digits(ch == 'f' ? static_cast<int>(count) : 0, static_cast<int>(count), value, &read))
                return std::nullopt;
            int64_t fraction = value;
            // The digits read, not the length of the specifier, set the scale: "125" is multiplied
            // by ten four times and gives 1250000 ticks.
            for (int k = read; k < 7; ++k)
                fraction *= 10;
            out.FractionTicks = fraction;
            break;
        }
        case 't': {
            out.FieldsSeen |= TimeFields;
            int mark = -1;
            // A single "t" compares only the first letter of the designators and "tt" the whole
            // word. AM is tried first, so it wins if both begin with the same letter. A culture
            // with empty designators cannot match either form.
            if (count == 1 && !in.AtEnd()) {
                char next = Lower(in.Peek());
                if (!info.AMDesignator.empty() && next == Lower(info.AMDesignator[0]))
                    mark = 0;
                else if (!info.PMDesignator.empty() && next == Lower(info.PMDesignator[0]))
                    mark = 1;
                if (mark >= 0) ++in.pos;
            } else if (StartsWithNoCase(in.Rest(), info.AMDesignator)) {
                mark = 0;
                in.pos += info.AMDesignator.size();
            } else if (StartsWithNoCase(in.Rest(), info.PMDesignator)) {
                mark = 1;
                in.pos += info.PMDesignator.size();
            }
            // The mark is 0 for AM and 1 for PM, the values that Assemble tests.
            if (mark < 0 || !Assign(out.AmPm, mark)) return std::nullopt;
            break;
        }
        case 'z':
            if (!ReadOffset(in, count, out)) return std::nullopt;
            break;
        case 'K':
            // Each K stands alone, so a run of them is not taken as one specifier.
            count = 1;
            // K reads "Z", a numeric offset or nothing. With nothing, OffsetMinutes stays empty
            // and ZoneFields is not set, which lets a date-only target accept a pattern ending in
            // K as long as the text has no zone.
            if (in.Peek() == 'Z' || in.Peek() == 'z') {
                ++in.pos;
                if (out.OffsetMinutes && *out.OffsetMinutes != 0) return std::nullopt;
                out.OffsetMinutes = 0;
                out.Utc = true;
                out.FieldsSeen |= ZoneFields;
            } else if (in.Peek() == '+' || in.Peek() == '-') {
                // The 3 asks for the "zzz" form, hours and minutes.
                if (!ReadOffset(in, 3, out)) return std::nullopt;
            }
            break;
        case 'Z':
            // An unquoted Z in a pattern reads a UTC designator.
            count = 1;
            if (!in.Take('Z') && !in.Take('z')) return std::nullopt;
            out.OffsetMinutes = 0;
            out.Utc = true;
            out.FieldsSeen |= ZoneFields;
            break;
        case 'g':
            // The era is fixed text and does not come from the culture. A run of g's of any length
            // reads it once.
            if (!StartsWithNoCase(in.Rest(), "A.D.")) return std::nullopt;
            in.pos += 4;
            break;
        case ':':
            count = 1;
            // An unquoted colon stands for the culture's separator. Patterns that need a real
            // colon in every culture quote it, as the ISO ones do. The slash below works the same
            // way with the date separator.
            if (!in.TakeText(info.TimeSeparator)) return std::nullopt;
            break;
        case '/':
            count = 1;
            if (!in.TakeText(info.DateSeparator)) return std::nullopt;
            break;
        case '\'':
        case '"': {
            std::string literal;
            size_t k = i + 1;
            for (; k < pattern.size() && pattern[k] != ch; ++k) {
                // A backslash inside quotes takes the next character literally, so a quote can be
                // part of the literal.
                if (pattern[k] == '\\' && k + 1 < pattern.size()) ++k;
                literal += pattern[k];
            }
            // A quote that is never closed fails the match.
            if (k >= pattern.size()) return std::nullopt;
            if (!in.TakeText(literal)) return std::nullopt;
            // Covers both quotes: for 'GMT' k ends four places after i, so count is 5.
            count = k - i + 1;
            break;
        }
        case '%':
            // The percent sign is skipped and the next letter is read as a custom specifier. This
            // makes "%d" the day of the month, where "d" alone is the standard short date in
            // PatternFor.
            if (i + 1 >= pattern.size() || pattern[i + 1] == '%') return std::nullopt;
            count = 1;
            break;
        case '\\':
            if (i + 1 >= pattern.size() || !in.Take(pattern[i + 1])) return std::nullopt;
            count = 2;
            break;
        case '.':
            count = 1;
            if (!in.Take('.')) {
                // A missing dot before an "F" group is fine: the fraction is optional altogether.
                if (i + 1 < pattern.size() && pattern[i + 1] == 'F') {
                    // Steps over the dot and all of its F's together, so ".FFFFFFF" moves i by 8
                    // and "12:30:15" matches without a fraction.
                    while (i + count < pattern.size() && pattern[i + count] == 'F')
                        ++count;
                    // The group counts as a time field even when the text has no fraction, because
                    // the pattern asks for a time.
                    out.FieldsSeen |= TimeFields;
                } else {
                    return std::nullopt;
                }
            }
            break;
        default:
            count = 1;
            // Any other character, a space included, must stand in the text exactly and in the
            // same case.
            if (!in.Take(ch)) return std::nullopt;
            break;
        }
        i += count;
    }
    // Text left over fails the match. The lenient readers depend on this: "H:mm" cannot claim
    // "8:30 PM", so a later pattern with "tt" gets it.
    if (!in.AtEnd()) return std::nullopt;
    return out;
}

} // namespace detail

namespace {

using detail::ParsedFields;

// The type being read. It selects standard patterns, decides which fields are allowed and names
// the type in error messages.
enum class Target { DateTime, DateTimeOffset, DateOnly, TimeOnly };

constexpr std::string_view TargetName(Target target) {
    switch (target) {
    case Target::DateTime:
    // DateTimeOffset is reported under the name DateTime as well.
    case Target::DateTimeOffset:
        return "DateTime";
    case Target::DateOnly:
        return "DateOnly";
    case Target::TimeOnly:
        return "TimeOnly";
    }
    // The cases above cover all the enumerators; this return serves a value outside them.
    return "DateTime";
}

[[noreturn]] void ThrowNotRecognized(std::string_view text, Target target) {
    throw FormatException(
        fmt::format("String '{}' was not recognized as a valid {}.", text, TargetName(target)));
}

// For a format that is empty or an unknown single letter. A longer custom pattern that is
// malformed just fails to match and is reported as text that was not recognized.
[[noreturn]] void ThrowBadFormat(std::string_view format) {
    throw FormatException(fmt::format("The format '{}' is not a valid date and time format.", format));
}

bool IsWhite(char ch) {
    // The range from tab to carriage return also holds line feed, vertical tab and form feed. A
    // no-break space is not trimmed.
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

std::string_view Trim(std::string_view text, DateTimeStyles styles) {
    // Each end has its own style flag. The result is a view into the caller's text, so that text
    // must stay alive while it is used.
    if (HasStyle(styles, DateTimeStyles::AllowLeadingWhite))
        while (!text.empty() && IsWhite(text.front()))
            text.remove_prefix(1);
    if (HasStyle(styles, DateTimeStyles::AllowTrailingWhite))
        while (!text.empty() && IsWhite(text.back()))
            text.remove_suffix(1);
    return text;
}

// A standard letter as the pattern the reader matches. "r" and "u" mark their literal GMT/Z as UTC
// only for offsets, as .NET does.
struct ReadPattern {
    std::string Pattern;
    // Borrowed, not owned: the format info has to outlive this pattern.
    const DateTimeFormatInfo* Info;
    // Makes MatchFormat set offset 0 after a match, since a quoted literal records no zone by
    // itself.
    bool QuotedUtc = false;
};

std::optional<ReadPattern> PatternFor(std::string_view format, const DateTimeFormatInfo& info,
                                      Target target) {
    const DateTimeFormatInfo& invariant = CultureInfo::InvariantCulture().DateTimeFormat();
    // Only a one-character format is a standard letter; anything longer is used as a custom
    // pattern as it stands. MatchFormat has turned away the empty format before this call.
    if (format.size() != 1) return ReadPattern{std::string(format), &info};
    bool offset = target == Target::DateTimeOffset;
    switch (format[0]) {
    case 'd':
        return ReadPattern{info.ShortDatePattern, &info};
    case 'D':
        return ReadPattern{info.LongDatePattern, &info};
    case 'f':
        return ReadPattern{info.LongDatePattern + " " + info.ShortTimePattern, &info};
    case 'F':
        return ReadPattern{info.FullDateTimePattern, &info};
    case 'g':
        return ReadPattern{info.ShortDatePattern + " " + info.ShortTimePattern, &info};
    case 'G':
        return ReadPattern{info.ShortDatePattern + " " + info.LongTimePattern, &info};
    case 'm':
    case 'M':
        return ReadPattern{info.MonthDayPattern, &info};
    case 'o':
    case 'O':
        // The round-trip, RFC 1123, sortable and "u" forms use the invariant format info, so the
        // caller's culture does not change how they are read.
        if (target == Target::DateOnly) return ReadPattern{"yyyy'-'MM'-'dd", &invariant};
        if (target == Target::TimeOnly) return ReadPattern{"HH':'mm':'ss'.'fffffff", &invariant};
        // An offset target needs a numeric offset here, because "zzz" does not read "Z". For
        // DateTime, K takes "Z", an offset or nothing. Both demand exactly seven fraction digits.
        return ReadPattern{offset ? "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffzzz"
                                  : "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK",
                           &invariant};
    case 'r':
    case 'R':
        if (target == Target::DateOnly) return ReadPattern{"ddd, dd MMM yyyy", &invariant};
        if (target == Target::TimeOnly) return ReadPattern{"HH':'mm':'ss", &invariant};
        return ReadPattern{"ddd, dd MMM yyyy HH':'mm':'ss 'GMT'", &invariant, offset};
    case 's':
        return ReadPattern{"yyyy'-'MM'-'dd'T'HH':'mm':'ss", &invariant};
    case 't':
        return ReadPattern{info.ShortTimePattern, &info};
    case 'T':
        return ReadPattern{info.LongTimePattern, &info};
    case 'u':
        return ReadPattern{"yyyy'-'MM'-'dd HH':'mm':'ss'Z'", &invariant, offset};
    case 'y':
    case 'Y':
        return ReadPattern{info.YearMonthPattern, &info};
    default:
        // MatchFormat reports an unknown letter as a bad format, not as text that failed to match.
        return std::nullopt;
    }
}

// The fields of a match put together as a clock reading; empty when they do not form a real date.
struct Assembled {
    // Ticks of the date and time as written; the offset is applied by ToDateTime or
    // ToDateTimeOffset.
    int64_t ClockTicks = 0;
    std::optional<int32_t> OffsetMinutes;
    bool Utc = false;
};

std::optional<Assembled> Assemble(const ParsedFields& fields, Target target) {
    int32_t year = fields.Year, month = fields.Month, day = fields.Day;
    if (target == Target::TimeOnly) {
        // A fixed date lets the time pass through the shared checks below without asking for
        // today's date.
        year = 1, month = 1, day = 1;
    } else if (year < 0 && month < 0 && day < 0) {
        if (target == Target::DateOnly) return std::nullopt;
        // A time alone is today's, as .NET reads it.
        DateTime today = DateTime::Now();
        year = today.Year(), month = today.Month(), day = today.Day();
    } else {
        // At least one date field was given. A missing year becomes the current one and a missing
        // month or day becomes 1, so "May 2024" means 2024-05-01. February 29 without a year is
        // therefore refused when the current year is not a leap year.
        if (year < 0) year = DateTime::Now().Year();
        if (month < 0) month = 1;
        if (day < 0) day = 1;
    }
    if (!detail::IsValidDate(year, month, day)) return std::nullopt;
    int32_t dayNumber = detail::DayNumberOf(year, month, day);
    // Day number 0, January 1 of year 1, is a Monday, so adding 1 puts Sunday at 0. A weekday name
    // that contradicts the date fails the match.
    if (fields.DayOfWeek >= 0 && (dayNumber + 1) % 7 != fields.DayOfWeek) return std::nullopt;

    int32_t hour = fields.Hour < 0 ? 0 : fields.Hour;
    // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15. An hour above 12 is refused with AM,
    // but "15 PM" is accepted as 15.
    if (fields.AmPm == 0) {
        if (hour > 12) return std::nullopt;
        if (hour == 12) hour = 0;
    } else if (fields.AmPm == 1) {
        if (hour > 23) return std::nullopt;
        if (hour < 12) hour += 12;
    }
    int32_t minute = fields.Minute < 0 ? 0 : fields.Minute;
    int32_t second = fields.Second < 0 ? 0 : fields.Second;
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    Assembled result;
    result.ClockTicks = dayNumber * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour +
                        minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond +
                        fields.FractionTicks;
    result.OffsetMinutes = fields.OffsetMinutes;
    result.Utc = fields.Utc;
    return result;
}

std::optional<Assembled> MatchFormat(std::string_view text, std::string_view format,
                                     const CultureInfo& culture, Target target, bool& badFormat) {
    // badFormat is only ever set to true here, so the caller must start it at false. It separates
    // a faulty format from text that does not fit a good one.
    if (format.empty()) {
        badFormat = true;
        return std::nullopt;
    }
    auto pattern = PatternFor(format, culture.DateTimeFormat(), target);
    if (!pattern) {
        badFormat = true;
        return std::nullopt;
    }
    auto fields = detail::MatchPattern(text, pattern->Pattern, *pattern->Info);
    if (!fields) return std::nullopt;
    // A date-only target refuses a pattern that read a time or zone, and the time-only test below
    // does the same for dates and zones, so no information is dropped silently.
    if (target == Target::DateOnly && (fields->FieldsSeen & (detail::TimeFields | detail::ZoneFields)) != 0)
        return std::nullopt;
    if (target == Target::TimeOnly && (fields->FieldsSeen & (detail::DateFields | detail::ZoneFields)) != 0)
        return std::nullopt;
    // Done after matching, so the "GMT" or "Z" literal has been found in the text by now.
    if (pattern->QuotedUtc) fields->OffsetMinutes = 0;
    return Assemble(*fields, target);
}

// .NET's rules for what a parsed offset does to a DateTime.
std::optional<DateTime> ToDateTime(const Assembled& value, DateTimeStyles styles) {
    bool toUniversal = HasStyle(styles, DateTimeStyles::AdjustToUniversal);
    std::optional<int32_t> offset = value.OffsetMinutes;
    bool utc = value.Utc;
    // Without an offset the styles decide. AssumeUniversal is tested first and wins over
    // AssumeLocal; with neither, the clock is kept as Unspecified, even under AdjustToUniversal.
    if (!offset) {
        if (HasStyle(styles, DateTimeStyles::AssumeUniversal)) {
            // Falls through to the shared path below, so the result is still converted to local
            // time unless AdjustToUniversal is set.
            offset = 0;
        } else if (HasStyle(styles, DateTimeStyles::AssumeLocal)) {
            DateTime local(value.ClockTicks, DateTimeKind::Local);
            return toUniversal ? local.ToUniversalTime() : local;
        } else {
            return DateTime(value.ClockTicks, DateTimeKind::Unspecified);
        }
    }
    // Subtracting the offset gives UTC: 10:00 at +02:00 is 08:00. The result may fall outside the
    // calendar near its ends, so it is tested before a DateTime is built.
    int64_t utcTicks = value.ClockTicks - static_cast<int64_t>(*offset) * TimeSpan::TicksPerMinute;
    if (utcTicks < 0 || utcTicks > DateTime::MaxTicks) return std::nullopt;
    DateTime instant(utcTicks, DateTimeKind::Utc);
    // RoundtripKind keeps UTC only for a real "Z" designator; a numeric offset, even +00:00, ends
    // up in local time.
    if (toUniversal || (utc && HasStyle(styles, DateTimeStyles::RoundtripKind))) return instant;
    return instant.ToLocalTime();
}

std::optional<DateTimeOffset> ToDateTimeOffset(const Assembled& value, DateTimeStyles styles) {
    int64_t offsetTicks = 0;
    if (value.OffsetMinutes)
        offsetTicks = static_cast<int64_t>(*value.OffsetMinutes) * TimeSpan::TicksPerMinute;
    else if (!HasStyle(styles, DateTimeStyles::AssumeUniversal))
        offsetTicks = detail::LocalOffsetOfClock(value.ClockTicks);
    int64_t utcTicks = value.ClockTicks - offsetTicks;
    if (utcTicks < 0 || utcTicks > DateTime::MaxTicks) return std::nullopt;
    // Keeps the clock and offset as written; only AdjustToUniversal changes them to the UTC form.
    DateTimeOffset result(DateTime(value.ClockTicks), TimeSpan(offsetTicks));
    if (HasStyle(styles, DateTimeStyles::AdjustToUniversal)) return result.ToUniversalTime();
    return result;
}

// The lenient readers try these after the culture's own patterns.
constexpr std::array<std::string_view, 7> IsoPatterns = {
    "yyyy'-'MM'-'dd'T'HH':'mm':'ss.FFFFFFFK",
    "yyyy'-'MM'-'dd'T'HH':'mmK",
    "yyyy'-'MM'-'dd HH':'mm':'ss.FFFFFFFK",
    "yyyy'-'MM'-'dd HH':'mmK",
    "yyyy'-'MM'-'ddK",
    "yyyy'/'MM'/'dd HH':'mm':'ss.FFFFFFF",
    "yyyy'/'MM'/'dd",
};

// Builds the candidates in the order they are tried, which matters because MatchLenient takes the
// first that gives a real date or time. ISO forms come first, then the culture's date patterns,
// then fixed English-style layouts, then times alone. The list is built anew on each call.
std::vector<std::string> LenientPatterns(const CultureInfo& culture, Target target) {
    const DateTimeFormatInfo& info = culture.DateTimeFormat();
    std::vector<std::string> patterns;
    if (target != Target::TimeOnly) {
        for (auto iso : IsoPatterns)
            patterns.emplace_back(iso);
        // For targets with a time, both date patterns are paired with six time patterns, each with
        // and without a zone: 24 combinations on top of the bare dates.
        for (const std::string& date : {info.ShortDatePattern, info.LongDatePattern}) {
            patterns.push_back(date);
            if (target == Target::DateOnly) continue;
            for (const std::string& time :
                 {info.ShortTimePattern, info.LongTimePattern, std::string("HH:mm"),
                  std::string("HH:mm:ss.FFFFFFF"), std::string("H:mm"), std::string("H:mm:ss.FFFFFFF")}) {
                patterns.push_back(date + " " + time);
                patterns.push_back(date + " " + time + " zzz");
            }
        }
        patterns.push_back(info.FullDateTimePattern);
        patterns.push_back(info.MonthDayPattern);
        patterns.push_back(info.YearMonthPattern);
        patterns.push_back("MMM d, yyyy");
        patterns.push_back("d MMM yyyy");
        patterns.push_back("dd MMM yyyy");
        if (target != Target::DateOnly) {
            patterns.push_back("ddd, dd MMM yyyy HH':'mm':'ss 'GMT'");
            patterns.push_back("d MMM yyyy HH:mm");
        }
    }
    // For DateTime and DateTimeOffset these patterns match a time without a date, which Assemble
    // places on the current day.
    if (target != Target::DateOnly) {
        patterns.push_back(info.ShortTimePattern);
        patterns.push_back(info.LongTimePattern);
        patterns.push_back("HH:mm:ss.FFFFFFF");
        patterns.push_back("HH:mm");
        // .NET's free-form reader takes a one-digit hour ("8:30") whatever the culture's patterns say.
        patterns.push_back("H:mm:ss.FFFFFFF");
        patterns.push_back("H:mm");
        patterns.push_back("h:mm tt");
        patterns.push_back("h:mm:ss tt");
    }
    return patterns;
}

std::optional<Assembled> MatchLenient(std::string_view text, const CultureInfo& culture, Target target) {
    for (const std::string& pattern : LenientPatterns(culture, target)) {
        auto fields = detail::MatchPattern(text, pattern, culture.DateTimeFormat());
        if (!fields) continue;
        // "GMT" in an RFC 1123 date names UTC.
        if (pattern.ends_with("'GMT'")) fields->OffsetMinutes = 0, fields->Utc = true;
        // Some patterns in a date-only list still hold a time or zone, such as the ISO ones, so a
        // match that read either is passed over.
        if (target == Target::DateOnly &&
            (fields->FieldsSeen & (detail::TimeFields | detail::ZoneFields)) != 0)
            continue;
        // A match that is no real date does not end the search: "13/05/2024" fits "MM/dd/yyyy" by
        // its digits, but month 13 is refused and the next pattern gets its turn.
        if (auto value = Assemble(*fields, target)) return value;
    }
    return std::nullopt;
}

// The lenient readers trim with this and not with the caller's styles, so white space around the
// text is ignored whatever styles are passed.
constexpr DateTimeStyles LenientWhite = DateTimeStyles::AllowWhiteSpaces;

// T appears only in the return type, so callers must name it, while Convert is deduced from the
// function passed in.
template <class T, class Convert>
std::optional<T> TryExactList(std::string_view text, const std::vector<std::string>& formats,
                              const CultureInfo& culture, DateTimeStyles styles, Target target,
                              Convert convert, bool throwOnBadFormat) {
    std::string_view trimmed = Trim(text, styles);
    for (const std::string& format : formats) {
        bool badFormat = false;
        auto value = MatchFormat(trimmed, format, culture, target, badFormat);
        // Formats are checked as they are reached. A bad one after a format that already succeeded
        // is never noticed, and without throwOnBadFormat a bad one is skipped like a mismatch.
        if (badFormat && throwOnBadFormat) ThrowBadFormat(format);
        if (!value) continue;
        // A conversion can still fail when the offset pushes the instant out of range; the next
        // format is then tried.
        if (auto result = convert(*value, styles)) return result;
    }
    return std::nullopt;
}

std::optional<DateOnly> ToDateOnly(const Assembled& value, DateTimeStyles) {
    // Whole days in the clock reading. The styles parameter is unnamed and is there only to fit
    // the call in TryExactList.
    return DateOnly::FromDayNumber(static_cast<int32_t>(value.ClockTicks / TimeSpan::TicksPerDay));
}

std::optional<TimeOnly> ToTimeOnly(const Assembled& value, DateTimeStyles) {
    return TimeOnly(value.ClockTicks % TimeSpan::TicksPerDay);
}

} // namespace

// DateTime ------------------------------------------------------------------------------------------

std::optional<DateTime> DateTime::TryParseExact(std::string_view text,
                                                const std::vector<std::string>& formats,
                                                const CultureInfo& culture, DateTimeStyles styles) {
    // The final false makes a bad format count as no match, so this overload returns empty where
    // ParseExact would throw.
    return TryExactList<DateTime>(text, formats, culture, styles, Target::DateTime, ToDateTime, false);
}

std::optional<DateTime> DateTime::TryParseExact(std::string_view text, std::string_view format,
                                                const CultureInfo& culture, DateTimeStyles styles) {
    return TryParseExact(text, std::vector<std::string>{std::string(format)}, culture, styles);
}

DateTime DateTime::ParseExact(std::string_view text, const std::vector<std::string>& formats,
                              const CultureInfo& culture, DateTimeStyles styles) {
    // An empty list would only produce a text error after the loop, so it is reported here as a
    // bad format.
    if (formats.empty()) ThrowBadFormat("");
    auto value = TryExactList<DateTime>(text, formats, culture, styles, Target::DateTime, ToDateTime, true);
    // The message quotes the text as passed in, before trimming.
    if (!value) ThrowNotRecognized(text, Target::DateTime);
    return *value;
}

DateTime DateTime::ParseExact(std::string_view text, std::string_view format, const CultureInfo& culture,
                              DateTimeStyles styles) {
    return ParseExact(text, std::vector<std::string>{std::string(format)}, culture, styles);
}

std::optional<DateTime> DateTime::TryParse(std::string_view text, const CultureInfo& culture,
                                           DateTimeStyles styles) {
    auto value = MatchLenient(Trim(text, LenientWhite), culture, Target::DateTime);
    if (!value) return std::nullopt;
    // Runs once, on the pattern that won. If the offset moves the instant out of range the result
    // is empty, and no other pattern is tried.
    return ToDateTime(*value, styles);
}

DateTime DateTime::Parse(std::string_view text, const CultureInfo& culture, DateTimeStyles styles) {
    auto value = TryParse(text, culture, styles);
    if (!value) ThrowNotRecognized(text, Target::DateTime);
    return *value;
}

// DateTimeOffset ------------------------------------------------------------------------------------

std::optional<DateTimeOffset> DateTimeOffset::TryParseExact(std::string_view text,
                                                            const std::vector<std::string>& formats,
                                                            const CultureInfo& culture,
                                                            DateTimeStyles styles) {
    return TryExactList<DateTimeOffset>(text, formats, culture, styles, Target::DateTimeOffset,
                                        ToDateTimeOffset, false);
}

std::optional<DateTimeOffset> DateTimeOffset::TryParseExact(std::string_view text, std::string_view format,
                                                            const CultureInfo& culture,
                                                            DateTimeStyles styles) {
    return TryParseExact(text, std::vector<std::string>{std::string(format)}, culture, styles);
}

DateTimeOffset DateTimeOffset::ParseExact(std::string_view text, const std::vector<std::string>& formats,
                                          const CultureInfo& culture, DateTimeStyles styles) {
    // The same check as in DateTime::ParseExact: no formats at all is a format error.
    if (formats.empty()) ThrowBadFormat("");
    auto value = TryExactList<DateTimeOffset>(text, formats, culture, styles, Target::DateTimeOffset,
                                              ToDateTimeOffset, true);
    if (!value) ThrowNotRecognized(text, Target::DateTimeOffset);
    return *value;
}

DateTimeOffset DateTimeOffset::ParseExact(std::string_view text, std::string_view format,
                                          const CultureInfo& culture, DateTimeStyles styles) {
    return ParseExact(text, std::vector<std::string>{std::string(format)}, culture, styles);
}

std::optional<DateTimeOffset> DateTimeOffset::TryParse(std::string_view text, const CultureInfo& culture,
                                                       DateTimeStyles styles) {
    auto value = MatchLenient(Trim(text, LenientWhite), culture, Target::DateTimeOffset);
    if (!value) return std::nullopt;
    // The styles matter only from here on, for a missing offset and for the final conversion to
    // UTC.
    return ToDateTimeOffset(*value, styles);
}

DateTimeOffset DateTimeOffset::Parse(std::string_view text, const CultureInfo& culture,
                                     DateTimeStyles styles) {
    auto value = TryParse(text, culture, styles);
    if (!value) ThrowNotRecognized(text, Target::DateTimeOffset);
    return *value;
}

// DateOnly and TimeOnly -----------------------------------------------------------------------------

std::optional<DateOnly> DateOnly::TryParseExact(std::string_view text, std::string_view format,
                                                const CultureInfo& culture) {
    // With no styles nothing is trimmed, so white space around the text must be matched by the
    // format itself.
    return TryExactList<DateOnly>(text, {std::string(format)}, culture, DateTimeStyles::None,
                                  Target::DateOnly, ToDateOnly, false);
}

DateOnly DateOnly::ParseExact(std::string_view text, std::string_view format, const CultureInfo& culture) {
    auto value = TryExactList<DateOnly>(text, {std::string(format)}, culture, DateTimeStyles::None,
                                        Target::DateOnly, ToDateOnly, true);
    if (!value) ThrowNotRecognized(text, Target::DateOnly);
    return *value;
}

std::optional<DateOnly> DateOnly::TryParse(std::string_view text, const CultureInfo& culture) {
    auto value = MatchLenient(Trim(text, LenientWhite), culture, Target::DateOnly);
    if (!value) return std::nullopt;
    // The clock reading is always midnight here, since matches that read time fields were passed
    // over.
    return ToDateOnly(*value, DateTimeStyles::None);
}

DateOnly DateOnly::Parse(std::string_view text, const CultureInfo& culture) {
    auto value = TryParse(text, culture);
    if (!value) ThrowNotRecognized(text, Target::DateOnly);
    return *value;
}

std::optional<TimeOnly> TimeOnly::TryParseExact(std::string_view text, std::string_view format,
                                                const CultureInfo& culture) {
    // As with DateOnly, nothing is trimmed and a bad format gives an empty result.
    return TryExactList<TimeOnly>(text, {std::string(format)}, culture, DateTimeStyles::None,
                                  Target::TimeOnly, ToTimeOnly, false);
}

TimeOnly TimeOnly::ParseExact(std::string_view text, std::string_view format, const CultureInfo& culture) {
    auto value = TryExactList<TimeOnly>(text, {std::string(format)}, culture, DateTimeStyles::None,
                                        Target::TimeOnly, ToTimeOnly, true);
    if (!value) ThrowNotRecognized(text, Target::TimeOnly);
    return *value;
}

std::optional<TimeOnly> TimeOnly::TryParse(std::string_view text, const CultureInfo& culture) {
    auto value = MatchLenient(Trim(text, LenientWhite), culture, Target::TimeOnly);
    if (!value) return std::nullopt;
    // No offset is involved, because no time-only pattern reads a zone.
    return ToTimeOnly(*value, DateTimeStyles::None);
}

TimeOnly TimeOnly::Parse(std::string_view text, const CultureInfo& culture) {
    auto value = TryParse(text, culture);
    if (!value) ThrowNotRecognized(text, Target::TimeOnly);
    return *value;
}

} // namespace vt
