// Feeds arbitrary text to every date and time reader. The first line is used as a format, the rest as
// the text. Whatever reads successfully must write itself back in the round-trip form and read back
// to the same value. Bad input may only raise FormatException or OverflowException.

#include "vt/date_json.h"
#include "vt/datetime.h"
#include "vt/exception.h"
#include "vt/timezone.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Aborting rather than throwing means a failed check cannot be swallowed by the handlers in
// Expecting.
void Check(bool condition) {
    if (!condition) std::abort();
}

const vt::CultureInfo& Invariant() {
    return vt::CultureInfo::InvariantCulture();
}

void RoundTrip(const vt::DateTime& value) {
    std::string text = vt::ToString(value, "O");
    // RoundtripKind restores the kind from the text's suffix, which the kind comparison below
    // depends on.
    auto back = vt::DateTime::ParseExact(text, "O", Invariant(), vt::DateTimeStyles::RoundtripKind);
    // A local reading comes back through UTC, so compare the instant.
    if (value.Kind() == vt::DateTimeKind::Local)
        Check(back.ToUniversalTime() == value.ToUniversalTime());
    else
        Check(back == value && back.Kind() == value.Kind());
    // For DateTime the JSON text only has to be readable; the value it gives is not compared.
    auto json = vt::TryParseJsonText<vt::DateTime>(vt::ToJsonText(value));
    Check(json.has_value());
}

void RoundTrip(const vt::DateTimeOffset& value) {
    // EqualsExact compares the offset as well as the instant: 08:30 at -05:30 and 14:00 at +00:00
    // are the same instant, but would not pass.
    Check(vt::DateTimeOffset::ParseExact(vt::ToString(value, "O"), "O", Invariant()).EqualsExact(value));
    auto json = vt::TryParseJsonText<vt::DateTimeOffset>(vt::ToJsonText(value));
    Check(json.has_value() && json->EqualsExact(value));
}

void RoundTrip(const vt::DateOnly& value) {
    Check(vt::DateOnly::ParseExact(vt::ToString(value, "O"), "O", Invariant()) == value);
    // An empty optional never equals a value, so this fails both when the JSON text is refused and
    // when it reads back changed.
    Check(vt::TryParseJsonText<vt::DateOnly>(vt::ToJsonText(value)) == value);
}

void RoundTrip(const vt::TimeOnly& value) {
    Check(vt::TimeOnly::ParseExact(vt::ToString(value, "O"), "O", Invariant()) == value);
    Check(vt::TryParseJsonText<vt::TimeOnly>(vt::ToJsonText(value)) == value);
}

void RoundTrip(const vt::TimeSpan& value) {
    Check(vt::TimeSpan::Parse(vt::ToString(value, "c")) == value);
    Check(vt::TryParseJsonText<vt::TimeSpan>(vt::ToJsonText(value)) == value);
}

// Empty means the reader refused the text, which is a valid outcome, so nothing is checked. The
// overloads for the single types must stay declared above this template, or its call would not
// find them.
template <class T> void RoundTrip(const std::optional<T>& value) {
    if (value) RoundTrip(*value);
}

// Formatting with the fuzzed format: an invalid one is a FormatException, nothing else.
template <class T> void FormatWith(const T& value, std::string_view format, const vt::CultureInfo& culture) {
    try {
        (void)vt::ToString(value, format, culture);
    } catch (const vt::FormatException&) {
    }
}

// For the readers that throw on bad input. Any other exception passes through and ends the run.
template <class F> void Expecting(F&& call) {
    try {
        call();
    } catch (const vt::FormatException&) {
    } catch (const vt::OverflowException&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Set once, before the first text is read, because local readings depend on the zone.
    static const bool pinned = [] {
        // A zone with daylight-saving changes, so the gap and overlap paths are reached.
        vt::TimeZoneInfo::SetLocalForTesting(vt::TimeZoneInfo::FindSystemTimeZoneById("Europe/London"));
        return true;
    }();
    (void)pinned;
    if (size > 4096) return 0;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view format, text = input;
    // Splits at the first newline only: "yyyy\n2025\n" gives the format "yyyy" and the text
    // "2025\n". With no newline, or one at the very start, the format stays empty and the exact
    // readers are skipped.
    if (auto newline = input.find('\n'); newline != std::string_view::npos) {
        format = input.substr(0, newline);
        text = input.substr(newline + 1);
    }
    for (const vt::CultureInfo* culture : {&vt::CultureInfo::CurrentCulture(), &Invariant()}) {
        RoundTrip(vt::DateTime::TryParse(text, *culture));
        RoundTrip(vt::DateTime::TryParse(text, *culture, vt::DateTimeStyles::RoundtripKind));
        RoundTrip(vt::DateTimeOffset::TryParse(text, *culture));
        RoundTrip(vt::DateOnly::TryParse(text, *culture));
        RoundTrip(vt::TimeOnly::TryParse(text, *culture));
        RoundTrip(vt::TimeSpan::TryParse(text, *culture));
        if (!format.empty()) {
            RoundTrip(vt::DateTime::TryParseExact(text, format, *culture));
            RoundTrip(vt::DateTimeOffset::TryParseExact(text, format, *culture));
            RoundTrip(vt::DateOnly::TryParseExact(text, format, *culture));
            RoundTrip(vt::TimeOnly::TryParseExact(text, format, *culture));
            RoundTrip(vt::TimeSpan::TryParseExact(text, format, *culture));
            Expecting([&] { RoundTrip(vt::DateTime::ParseExact(text, format, *culture)); });
            // In London the clocks go from 01:00 to 02:00 on this date, so 01:30 falls in the gap.
            FormatWith(vt::DateTime(2025, 3, 30, 1, 30, 0, vt::DateTimeKind::Local), format, *culture);
            // Both parts are negative to make -05:30; with +30 minutes the offset would be -04:30.
            FormatWith(vt::DateTimeOffset(2025, 3, 4, 8, 30, 0, vt::TimeSpan(-5, -30, 0)), format, *culture);
            FormatWith(vt::DateOnly::MaxValue(), format, *culture);
            FormatWith(vt::TimeOnly::MaxValue(), format, *culture);
            // The minimum has no positive counterpart in 64 bits, so formatting cannot simply
            // negate it.
            FormatWith(vt::TimeSpan::MinValue(), format, *culture);
        }
    }
    Expecting([&] { RoundTrip(vt::TimeSpan::Parse(text)); });
    Expecting([&] { RoundTrip(vt::DateTime::Parse(text)); });
    // These run outside Expecting: bad JSON text must come back as an empty optional, not as an
    // exception.
    RoundTrip(vt::TryParseJsonText<vt::DateTimeOffset>(text));
    RoundTrip(vt::TryParseJsonText<vt::DateTime>(text));
    RoundTrip(vt::TryParseJsonText<vt::DateOnly>(text));
    RoundTrip(vt::TryParseJsonText<vt::TimeOnly>(text));
    RoundTrip(vt::TryParseJsonText<vt::TimeSpan>(text));
    return 0;
}
