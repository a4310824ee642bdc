#pragma once

// The shared engine behind number formatting: a number as its decimal digits, and the standard and
// custom format layouts that turn those digits into text. Private to vt_core.

#include "vt/culture.h"

#include <string>
#include <string_view>

namespace vt::detail {

enum class NumberKind { Integer, Decimal, FloatingPoint };

// value = 0.d1d2d3... x 10^scale; no leading zeros in digits; zero has no digits.
struct NumberBuffer {
    std::string digits;
    int scale = 0;
    bool isNegative = false;
    NumberKind kind = NumberKind::Integer;
};

// A standard format is a letter with an optional precision ("N2"); anything else is a custom format
// (symbol '\0'). An empty format is "G".
struct FormatSpecifier {
    char symbol = 'G';
    int precision = -1; // -1 when the format gives none
};

FormatSpecifier ParseFormatSpecifier(std::string_view format);

// Keeps `pos` digits, rounding half away from zero (the digits are exact, so a 5 at `pos` means the
// value is at or past the half), and drops trailing zeros.
void RoundNumber(NumberBuffer& number, int pos);

// "C", "E", "F", "G", "N", "P" (either case) over the digits; FormatException for other letters.
void AppendStandard(std::string& out, NumberBuffer& number, char symbol, int precision,
                    const NumberFormatInfo& info);
// A custom format: 0 # . , % ‰ E0 E+0 'literal' "literal" \c and up to three ';' sections.
void AppendCustom(std::string& out, NumberBuffer& number, std::string_view format,
                  const NumberFormatInfo& info);

[[noreturn]] void ThrowBadFormatSpecifier();

} // namespace vt::detail
