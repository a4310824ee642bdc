#pragma once

// Reading numbers and booleans from text with .NET's rules: NumberStyles say which parts the text may
// have (white space, signs, point, group separators, exponent, currency symbol, parentheses, hex), the
// culture gives the symbols. Parse throws FormatException for text that is not a number and
// OverflowException for a number outside the type; TryParse returns nothing instead. White space here
// is only tab to carriage return and space.

#include "vt/culture.h"
#include "vt/number_styles.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace vt {

class Int32 final {
public:
    Int32() = delete;
    static int32_t Parse(std::string_view text, NumberStyles styles = NumberStyles::Integer,
                         const CultureInfo& culture = CultureInfo::CurrentCulture());
    static int32_t Parse(std::string_view text, const CultureInfo& culture) {
        return Parse(text, NumberStyles::Integer, culture);
    }
    static std::optional<int32_t> TryParse(std::string_view text, NumberStyles styles = NumberStyles::Integer,
                                           const CultureInfo& culture = CultureInfo::CurrentCulture());
    static std::optional<int32_t> TryParse(std::string_view text, const CultureInfo& culture) {
        return TryParse(text, NumberStyles::Integer, culture);
    }
};

class Int64 final {
public:
    Int64() = delete;
    static int64_t Parse(std::string_view text, NumberStyles styles = NumberStyles::Integer,
                         const CultureInfo& culture = CultureInfo::CurrentCulture());
    static int64_t Parse(std::string_view text, const CultureInfo& culture) {
        return Parse(text, NumberStyles::Integer, culture);
    }
    static std::optional<int64_t> TryParse(std::string_view text, NumberStyles styles = NumberStyles::Integer,
                                           const CultureInfo& culture = CultureInfo::CurrentCulture());
    static std::optional<int64_t> TryParse(std::string_view text, const CultureInfo& culture) {
        return TryParse(text, NumberStyles::Integer, culture);
    }
};

class UInt64 final {
public:
    UInt64() = delete;
    static uint64_t Parse(std::string_view text, NumberStyles styles = NumberStyles::Integer,
                          const CultureInfo& culture = CultureInfo::CurrentCulture());
    static uint64_t Parse(std::string_view text, const CultureInfo& culture) {
        return Parse(text, NumberStyles::Integer, culture);
    }
    static std::optional<uint64_t> TryParse(std::string_view text,
                                            NumberStyles styles = NumberStyles::Integer,
                                            const CultureInfo& culture = CultureInfo::CurrentCulture());
    static std::optional<uint64_t> TryParse(std::string_view text, const CultureInfo& culture) {
        return TryParse(text, NumberStyles::Integer, culture);
    }
};

// Correctly rounded. Too large a magnitude reads as an infinity and too small as zero (never an
// OverflowException, as in .NET Core 3.0 and later). The culture's NaN and infinity symbols are read
// in any case, and so are the invariant "Infinity" and "NaN".
class Double final {
public:
    static constexpr NumberStyles DefaultStyles = NumberStyles::Float | NumberStyles::AllowThousands;
    Double() = delete;
    static double Parse(std::string_view text, NumberStyles styles = DefaultStyles,
                        const CultureInfo& culture = CultureInfo::CurrentCulture());
    static double Parse(std::string_view text, const CultureInfo& culture) {
        return Parse(text, DefaultStyles, culture);
    }
    static std::optional<double> TryParse(std::string_view text, NumberStyles styles = DefaultStyles,
                                          const CultureInfo& culture = CultureInfo::CurrentCulture());
    static std::optional<double> TryParse(std::string_view text, const CultureInfo& culture) {
        return TryParse(text, DefaultStyles, culture);
    }
};

// "true" / "false" in any case, with white space around.
class Boolean final {
public:
    Boolean() = delete;
    static bool Parse(std::string_view text);
    static std::optional<bool> TryParse(std::string_view text);
};

} // namespace vt
