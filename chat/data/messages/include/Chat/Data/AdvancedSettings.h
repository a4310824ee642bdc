#pragma once

// The fixed lists of the advanced settings and the parsers that turn the free text of settings boxes
// (a number of days, weeks, months or years; a size in MB or GB; a count of lines or seconds) into
// numbers. Every parser falls back rather than fails: a box holds whatever the user typed.

#include "Chat/Data/ChatDelta.h"

#include "vt/collections.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Chat {

class Numeric final {
public:
    Numeric() = delete;
    // The first number written in the text: a sign, digits, then '.' or ',' and digits (',' is always
    // a decimal separator). A lone sign ends the search: later characters are not looked at.
    static std::optional<double> FirstNumber(std::optional<std::string_view> text);
};

class AdvancedSettings final {
public:
    AdvancedSettings() = delete;
    static const vt::ReadOnlyList<Experiment>& Experiments();
    static const vt::ReadOnlyList<std::string>& LogLevels();
    static const vt::ReadOnlyList<std::string>& ResetKeeps();
    // "Accounts, sessions and staged prompts are kept. Confirmation dialog first."
    static std::string ResetCaption();
    // The level as the list writes it, matched without regard to case; "Information" otherwise.
    static std::string NormaliseLevel(std::optional<std::string_view> text);
    // ArgumentException when min > max.
    static int32_t ParseSeconds(std::optional<std::string_view> text, int32_t fallback, int32_t min,
                                int32_t max);
};

class ComposerSettings final {
public:
    ComposerSettings() = delete;
    // 2 to 24 lines; the fallback unchanged when the text has no number or a negative one.
    static int32_t ParseLines(std::optional<std::string_view> text, int32_t fallback);
};

class RetentionSettings final {
public:
    RetentionSettings() = delete;
    // Days, 0 keeping for ever ("forever", "never"); weeks, months and years are counted in days.
    static int32_t ParseKeepDays(std::optional<std::string_view> text, int32_t fallback);
    // Megabytes; "gb" counts in units of 1024.
    static int32_t ParseCacheMb(std::optional<std::string_view> text, int32_t fallback);
    static std::string DescribeKeep(int32_t days);
    static std::string DescribeCache(int32_t mb);
};

} // namespace Vantrel::Chat
