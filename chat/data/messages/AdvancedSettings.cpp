/*
 * Turns text typed into settings fields into bounded integers, and stored values back into
 * captions. The parsers share one path: FirstNumber finds a number among other words, a unit word
 * may scale it, and RoundClamped brings it into range. Text without a usable number, or with a
 * negative one, yields the caller's fallback. No state is kept beyond constant lists built on
 * first use.
 */
#include "Chat/Data/AdvancedSettings.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Vantrel::Chat {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Rounds halves to even, then clamps, so a value far outside the int range never overflows.
int32_t RoundClamped(double value, int32_t min, int32_t max) {
    // Under the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    const double rounded = std::nearbyint(value);
    if (rounded <= min) return min;
    if (rounded >= max) return max;
    return static_cast<int32_t>(rounded);
}

int32_t Clamped(int32_t value, int32_t min, int32_t max) {
    return std::min(std::max(value, min), max);
}

std::string Trimmed(std::optional<std::string_view> text) {
    return text ? vt::text::Trim(*text) : std::string();
}

} // namespace

// Takes the first signed or unsigned decimal out of surrounding words, so "about 45 s" gives 45.
// Nothing comes back for absent text or text without digits.
std::optional<double> Numeric::FirstNumber(std::optional<std::string_view> text) {
    if (!text || text->empty()) return std::nullopt;
    const std::string_view s = *text;
    size_t at = 0;
    while (at < s.size() && !(s[at] == '+' || s[at] == '-' || IsDigit(s[at])))
        ++at;
    if (at == s.size()) return std::nullopt;
    std::string taken;
    bool digits = false;
    if (s[at] == '+' || s[at] == '-') taken += s[at++];
    while (at < s.size() && IsDigit(s[at])) {
        taken += s[at++];
        digits = true;
    }
    // Point and comma both count as the decimal separator, never as grouping: "1,5" gives 1.5 and
    // "1,000" gives 1.
    if (at < s.size() && (s[at] == '.' || s[at] == ',')) {
        taken += '.';
        ++at;
        while (at < s.size() && IsDigit(s[at])) {
            taken += s[at++];
            digits = true;
        }
    }
    // A sign without digits ends the search, even when a number follows later in the text.
    if (!digits) return std::nullopt;
    // from_chars takes no leading plus; its reading is the invariant one whatever the process locale.
    std::string_view number = taken;
    if (number.front() == '+') number.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // A number too large for a double also counts as no number, so the parsers use their fallback.
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return value;
}

const vt::ReadOnlyList<Experiment>& AdvancedSettings::Experiments() {
    static const vt::ReadOnlyList<Experiment> list{
        Experiment{"splitView", "Split view"},
        Experiment{"inlineFormRendering", "Inline form rendering (render_form)"},
        Experiment{"voiceInput", "Voice input"}};
    return list;
}

const vt::ReadOnlyList<std::string>& AdvancedSettings::LogLevels() {
    static const vt::ReadOnlyList<std::string> list{"Trace", "Debug", "Information", "Warning", "Error"};
    return list;
}

const vt::ReadOnlyList<std::string>& AdvancedSettings::ResetKeeps() {
    static const vt::ReadOnlyList<std::string> list{"Accounts", "sessions", "staged prompts"};
    return list;
}

std::string AdvancedSettings::ResetCaption() {
    const auto& keeps = ResetKeeps().Vector();
    std::string caption;
    // Stops before the last name, which is joined with "and": "Accounts, sessions and staged
    // prompts are kept." The list must not be empty, because back() is read afterwards.
    for (size_t i = 0; i + 1 < keeps.size(); ++i)
        caption += (i > 0 ? ", " : "") + keeps[i];
    caption += " and " + keeps.back() + " are kept. Confirmation dialog first.";
    return caption;
}

// Returns the list's own spelling, so "debug" becomes "Debug"; absent or unknown text becomes
// "Information".
std::string AdvancedSettings::NormaliseLevel(std::optional<std::string_view> text) {
    if (text) {
        for (const auto& level : LogLevels())
            if (vt::text::EqualsIgnoreCase(level, *text)) return level;
    }
    return "Information";
}

int32_t AdvancedSettings::ParseSeconds(std::optional<std::string_view> text, int32_t fallback, int32_t min,
                                       int32_t max) {
    if (min > max) throw vt::ArgumentException(fmt::format("'{}' cannot be greater than {}.", min, max));
    const auto number = Numeric::FirstNumber(text);
    // With a range of 5 to 30, "45 s" gives 30, while "-5" gives the fallback, itself clamped to
    // the range.
    if (number && *number >= 0) return RoundClamped(*number, min, max);
    return Clamped(fallback, min, max);
}

int32_t ComposerSettings::ParseLines(std::optional<std::string_view> text, int32_t fallback) {
    const auto number = Numeric::FirstNumber(text);
    // The fallback is returned unclamped here; only a typed number is held to 2 to 24, so "1"
    // gives 2.
    if (!number || *number < 0) return fallback;
    return RoundClamped(*number, 2, 24);
}

int32_t RetentionSettings::ParseKeepDays(std::optional<std::string_view> text, int32_t fallback) {
    const std::string trimmed = Trimmed(text);
    if (trimmed.empty()) return fallback;
    // These words win over any number in the text. Zero means no limit, and DescribeKeep shows it
    // as "forever".
    if (vt::text::ContainsIgnoreCase(trimmed, "forever") || vt::text::ContainsIgnoreCase(trimmed, "never"))
        return 0;
    const auto number = Numeric::FirstNumber(trimmed);
    if (!number || *number < 0) return fallback;
    // Without a unit word the number is in days. The largest unit named wins, and scaling precedes
    // rounding: "1.5 months" gives 45.
    double factor = 1;
    if (vt::text::ContainsIgnoreCase(trimmed, "year"))
        factor = 365;
    else if (vt::text::ContainsIgnoreCase(trimmed, "month"))
        factor = 30;
    else if (vt::text::ContainsIgnoreCase(trimmed, "week"))
        factor = 7;
    return RoundClamped(factor * *number, 0, 36500);
}

int32_t RetentionSettings::ParseCacheMb(std::optional<std::string_view> text, int32_t fallback) {
    const std::string trimmed = Trimmed(text);
    const auto number = Numeric::FirstNumber(trimmed);
    if (!number || *number < 0) return fallback;
    // Megabytes unless "gb" appears in either case: "1.5 GB" gives 1536.
    const double mb = vt::text::ContainsIgnoreCase(trimmed, "gb") ? *number * 1024 : *number;
    return RoundClamped(mb, 0, 524288);
}

std::string RetentionSettings::DescribeKeep(int32_t days) {
    return days <= 0 ? std::string("forever") : days == 1 ? std::string("1 day") : fmt::format("{} days", days);
}

std::string RetentionSettings::DescribeCache(int32_t mb) {
    // Only whole gigabytes are shortened, so nothing is lost: 2048 reads "2 GB", 1536 stays "1536
    // MB".
    if (mb >= 1024 && mb % 1024 == 0) return fmt::format("{} GB", mb / 1024);
    return fmt::format("{} MB", mb);
}

} // namespace Vantrel::Chat
