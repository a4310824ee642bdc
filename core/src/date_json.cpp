/*
 * Writes date and time values as JSON text and reads such text back. Instants are written by
 * DateAndTime plus a zone suffix, while the other types go through ToString with a fixed format.
 * On the way in, ReadDate and ReadTime move one shared IsoReader position forward, and ReadIso
 * joins them with an optional offset for the two instant types to interpret. Malformed text and
 * trailing characters give an empty optional, not an exception.
 */
#include "vt/date_json.h"

#include "date_internal.h"

#include <fmt/format.h>

namespace vt {
namespace {

// "HH:mm:ss" and the sub-second digits without trailing zeros.
void AppendTime(std::string& out, int64_t timeOfDay) {
    int64_t seconds = timeOfDay / TimeSpan::TicksPerSecond;
    out += fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
    int64_t fraction = timeOfDay % TimeSpan::TicksPerSecond;
    if (fraction != 0) {
        // Padding to seven digits keeps the leading zeros: 5000 ticks become "0005000" and then
        // ".0005". The trimming loop must stop because a non-zero fraction has a non-zero digit.
        std::string digits = fmt::format("{:07}", fraction);
        while (digits.back() == '0')
            digits.pop_back();
        out += '.';
        out += digits;
    }
}

std::string DateAndTime(int64_t ticks) {
    auto date = detail::CivilFromDayNumber(static_cast<int32_t>(ticks / TimeSpan::TicksPerDay));
    std::string out = fmt::format("{:04}-{:02}-{:02}T", date.Year, date.Month, date.Day);
    AppendTime(out, ticks % TimeSpan::TicksPerDay);
    return out;
}

void AppendOffset(std::string& out, int64_t offsetTicks) {
    int64_t minutes = offsetTicks / TimeSpan::TicksPerMinute;
    out += minutes < 0 ? '-' : '+';
    // The sign is written first and then removed, since / and % on a negative count would both
    // give negative parts: -330 becomes "-05:30". Zero is written as "+00:00".
    if (minutes < 0) minutes = -minutes;
    out += fmt::format("{:02}:{:02}", minutes / 60, minutes % 60);
}

struct IsoReader {
    std::string_view text;
    size_t pos = 0;
    bool AtEnd() const { return pos >= text.size(); }
    bool Take(char ch) {
        if (pos >= text.size() || text[pos] != ch) return false;
        ++pos;
        return true;
    }
    // Reads exactly this many digits. On failure the digits already passed stay consumed, so
    // callers give up and do not try another reading.
    bool Fixed(int digits, int32_t& value) {
        value = 0;
        for (int i = 0; i < digits; ++i) {
            if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') return false;
            value = value * 10 + (text[pos++] - '0');
        }
        return true;
    }
};

struct IsoValue {
    // The clock as written, with no offset subtracted yet.
    int64_t ClockTicks = 0;
    // Empty when the text names no zone; DateTimeOffset then takes the local offset, and DateTime
    // stays Unspecified.
    std::optional<int32_t> OffsetMinutes;
    // Tells "Z" from "+00:00", which has offset 0 as well.
    bool Utc = false;
};

bool ReadDate(IsoReader& in, int32_t& dayNumber) {
    int32_t year = 0, month = 0, day = 0;
    if (!in.Fixed(4, year) || !in.Take('-') || !in.Fixed(2, month) || !in.Take('-') || !in.Fixed(2, day))
        return false;
    if (!detail::IsValidDate(year, month, day)) return false;
    dayNumber = detail::DayNumberOf(year, month, day);
    return true;
}

// HH:mm[:ss[.f{1,7}]]
bool ReadTime(IsoReader& in, int64_t& ticks) {
    int32_t hour = 0, minute = 0, second = 0;
    if (!in.Fixed(2, hour) || !in.Take(':') || !in.Fixed(2, minute)) return false;
    int64_t fraction = 0;
    if (in.Take(':')) {
        if (!in.Fixed(2, second)) return false;
        if (in.Take('.')) {
            int digits = 0;
            while (!in.AtEnd() && in.text[in.pos] >= '0' && in.text[in.pos] <= '9') {
                if (++digits > 7) return false;
                fraction = fraction * 10 + (in.text[in.pos++] - '0');
            }
            if (digits == 0) return false;
            // Scales the digits to ticks: "25" is two digits, so 25 is multiplied by ten five
            // times and gives 2500000.
            for (int i = digits; i < 7; ++i)
                fraction *= 10;
        }
    }
    // Two digits can spell up to 99, so the ranges are tested here; "24:00" and a second of 60 are
    // refused.
    if (hour > 23 || minute > 59 || second > 59) return false;
    ticks = hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
            second * TimeSpan::TicksPerSecond + fraction;
    return true;
}

std::optional<IsoValue> ReadIso(std::string_view text) {
    IsoReader in{text};
    int32_t dayNumber = 0;
    if (!ReadDate(in, dayNumber)) return std::nullopt;
    IsoValue value;
    value.ClockTicks = dayNumber * TimeSpan::TicksPerDay;
    // A date alone is midnight without a zone.
    if (in.AtEnd()) return value;
    int64_t time = 0;
    if (!in.Take('T') || !ReadTime(in, time)) return std::nullopt;
    value.ClockTicks += time;
    if (in.Take('Z')) {
        value.OffsetMinutes = 0;
        value.Utc = true;
    } else if (!in.AtEnd()) {
        // The sign has to be looked at before Take moves past it.
        bool negative = in.text[in.pos] == '-';
        if (!in.Take('+') && !in.Take('-')) return std::nullopt;
        int32_t hours = 0, minutes = 0;
        if (!in.Fixed(2, hours)) return std::nullopt;
        // The minutes may be missing, as in "+05". In "+0530" there is no colon, so "30" stays
        // unread and the end test refuses the text.
        if (in.Take(':') && !in.Fixed(2, minutes)) return std::nullopt;
        if (minutes > 59 || hours * 60 + minutes > detail::MaxOffsetMinutes) return std::nullopt;
        value.OffsetMinutes = negative ? -(hours * 60 + minutes) : hours * 60 + minutes;
    }
    if (!in.AtEnd()) return std::nullopt;
    return value;
}

} // namespace

std::string ToJsonText(const DateTimeOffset& value) {
    std::string out = DateAndTime(value.Ticks());
    AppendOffset(out, value.Offset().Ticks());
    return out;
}

std::string ToJsonText(const DateTime& value) {
    std::string out = DateAndTime(value.Ticks());
    // An Unspecified value gets no suffix, and reading it back gives Unspecified again.
    if (value.Kind() == DateTimeKind::Utc)
        out += 'Z';
    else if (value.Kind() == DateTimeKind::Local)
        AppendOffset(out, detail::LocalOffsetOfClock(value.Ticks()));
    return out;
}

std::string ToJsonText(const DateOnly& value) {
    return ToString(value, "o");
}

// Unlike an instant, a time of day keeps all seven digits of a non-zero fraction ("08:30:00.5000000"):
// it is the time-span "c" form.
std::string ToJsonText(const TimeOnly& value) {
    return ToString(TimeSpan(value.Ticks()), "c");
}

std::string ToJsonText(const TimeSpan& value) {
    return ToString(value, "c");
}

template <> std::optional<DateTimeOffset> TryParseJsonText<DateTimeOffset>(std::string_view text) {
    auto value = ReadIso(text);
    if (!value) return std::nullopt;
    int64_t offset = value->OffsetMinutes ? *value->OffsetMinutes * TimeSpan::TicksPerMinute
                                          : detail::LocalOffsetOfClock(value->ClockTicks);
    // An offset can push a valid clock out of range: 0001-01-01T00:00:00+01:00 would be an hour
    // before tick zero. Such text is refused before any value is built.
    int64_t utc = value->ClockTicks - offset;
    if (utc < 0 || utc > DateTime::MaxTicks) return std::nullopt;
    return DateTimeOffset(DateTime(value->ClockTicks), TimeSpan(offset));
}

template <> std::optional<DateTime> TryParseJsonText<DateTime>(std::string_view text) {
    auto value = ReadIso(text);
    if (!value) return std::nullopt;
    if (!value->OffsetMinutes) return DateTime(value->ClockTicks, DateTimeKind::Unspecified);
    int64_t utc = value->ClockTicks - *value->OffsetMinutes * TimeSpan::TicksPerMinute;
    if (utc < 0 || utc > DateTime::MaxTicks) return std::nullopt;
    // Only "Z" keeps the Utc kind; "+00:00" goes on to the local conversion below.
    if (value->Utc) return DateTime(utc, DateTimeKind::Utc);
    // An explicit offset names an instant, which .NET hands back in local time.
    return DateTime(utc, DateTimeKind::Utc).ToLocalTime();
}

template <> std::optional<DateOnly> TryParseJsonText<DateOnly>(std::string_view text) {
    IsoReader in{text};
    int32_t dayNumber = 0;
    if (!ReadDate(in, dayNumber) || !in.AtEnd()) return std::nullopt;
    return DateOnly::FromDayNumber(dayNumber);
}

template <> std::optional<TimeOnly> TryParseJsonText<TimeOnly>(std::string_view text) {
    IsoReader in{text};
    int64_t ticks = 0;
    // ReadTime has already limited the ticks to less than one day.
    if (!ReadTime(in, ticks) || !in.AtEnd()) return std::nullopt;
    return TimeOnly(ticks);
}

template <> std::optional<TimeSpan> TryParseJsonText<TimeSpan>(std::string_view text) {
    // The "c" form exactly: no surrounding white space.
    if (text.empty() || !(text.front() == '-' || (text.front() >= '0' && text.front() <= '9')) ||
        text.back() < '0' || text.back() > '9')
        return std::nullopt;
    return TimeSpan::TryParse(text, CultureInfo::InvariantCulture());
}

} // namespace vt
