/*
 * Defines a bit set of parsing permissions, with operators to join and mask sets and a test for
 * whether one set contains another.
 */
#pragma once

#include <cstdint>

namespace vt {

// Which parts of a number's text a parser accepts (the .NET NumberStyles flags).
enum class NumberStyles : int32_t {
    None = 0,
    AllowLeadingWhite = 1,
    AllowTrailingWhite = 2,
    AllowLeadingSign = 4,
    AllowTrailingSign = 8,
    AllowParentheses = 16,
    AllowDecimalPoint = 32,
    AllowThousands = 64,
    AllowExponent = 128,
    AllowCurrencySymbol = 256,
    AllowHexSpecifier = 512,
    Integer = AllowLeadingWhite | AllowTrailingWhite | AllowLeadingSign,
    HexNumber = AllowLeadingWhite | AllowTrailingWhite | AllowHexSpecifier,
    Number = Integer | AllowTrailingSign | AllowDecimalPoint | AllowThousands,
    // Leaves out AllowThousands, which Double::DefaultStyles adds.
    Float = Integer | AllowDecimalPoint | AllowExponent,
    Currency = Number | AllowParentheses | AllowCurrencySymbol,
    // 383 | 128 = 511, every single flag except AllowHexSpecifier.
    Any = Currency | AllowExponent,
};

// A scoped enum has no built-in |, and constexpr lets constants such as Double::DefaultStyles use
// this one.
constexpr NumberStyles operator|(NumberStyles a, NumberStyles b) {
    return static_cast<NumberStyles>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr NumberStyles operator&(NumberStyles a, NumberStyles b) {
    return static_cast<NumberStyles>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
// Needs all bits of flag, not just one: Integer (7) does not have Float (167), though they share
// 7. None as flag gives true for every styles.
constexpr bool HasStyle(NumberStyles styles, NumberStyles flag) { return (styles & flag) == flag; }

} // namespace vt
