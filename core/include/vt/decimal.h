#pragma once

// vt::Decimal: the .NET decimal. A 96-bit unsigned mantissa, a sign and a scale 0-28; the value is
// mantissa / 10^scale. The scale is part of the value's text ("12.50" stays 12.50), but equality,
// ordering and hashing go by the number alone (1 == 1.00). Arithmetic is exact where the result fits
// and otherwise rounded half to even, as .NET does; nothing ever wraps.

#include "vt/culture.h"
#include "vt/midpoint_rounding.h"
#include "vt/number_styles.h"

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace vt {

class Decimal {
public:
    static const Decimal Zero;
    static const Decimal One;
    static const Decimal MinusOne;
    static const Decimal MaxValue; // 79228162514264337593543950335
    static const Decimal MinValue;

    static constexpr int32_t MaxScale = 28;

    constexpr Decimal() = default;

    // Every integer converts exactly (at scale 0), as in .NET.
    template <std::integral T>
    requires(!std::same_as<T, bool>) constexpr Decimal(T value) {
        if constexpr (std::is_signed_v<T>) {
            const auto wide = static_cast<int64_t>(value);
            const uint64_t magnitude =
                wide < 0 ? 0 - static_cast<uint64_t>(wide) : static_cast<uint64_t>(wide);
            m_low = magnitude;
            m_negative = wide < 0;
        } else {
            m_low = static_cast<uint64_t>(value);
        }
    }

    // A value from its parts. mantissa must be below 2^96 (else OverflowException) and scale within
    // 0..28 (else ArgumentOutOfRangeException).
    static Decimal FromParts(unsigned __int128 mantissa, int32_t scale, bool negative);

    // digits x 10^exponent, digits being ASCII '0'-'9' of any length (leading zeros allowed). The scale
    // is -exponent when that fits ("1250" with exponent -2 is 12.50); more digits than fit are rounded
    // half to even, dropping scale (to 28 at most). Too large: OverflowException; too small to show
    // becomes zero at scale 28.
    static Decimal FromDigits(bool negative, std::string_view digits, int32_t exponent);

    // The double rounded to 15 significant digits, as .NET converts it (0.1 becomes 0.1).
    // NaN, infinities and magnitudes of 2^96 and above: OverflowException.
    static Decimal FromDouble(double value);

    // Culture-aware parsing (defined with the other number parsers).
    static Decimal Parse(std::string_view text, NumberStyles styles = NumberStyles::Number,
                         const CultureInfo& culture = CultureInfo::CurrentCulture());
    static std::optional<Decimal> TryParse(std::string_view text, NumberStyles styles = NumberStyles::Number,
                                           const CultureInfo& culture = CultureInfo::CurrentCulture());

    // A JSON number's text, taken exactly: "-12.50" keeps its scale, "1e2" is 100. Anything else:
    // FormatException; too large: OverflowException.
    static Decimal ParseInvariant(std::string_view jsonNumber);
    // The same, absent instead of an exception (for bad text and for overflow).
    static std::optional<Decimal> TryParseInvariant(std::string_view jsonNumber);

    unsigned __int128 Mantissa() const { return (static_cast<unsigned __int128>(m_high) << 64) | m_low; }
    int32_t Scale() const { return m_scale; }
    // Zero is never negative: a negative result that is zero is stored as plain zero, which is also how
    // .NET shows it.
    bool IsNegative() const { return m_negative; }
    bool IsZero() const { return m_low == 0 && m_high == 0; }

    // The invariant "G" text: every stored digit, '-' for negatives, no exponent and no groups.
    std::string ToString() const;
    // Equal values hash equally whatever their scale.
    size_t GetHashCode() const noexcept;

    double ToDouble() const; // the nearest double
    int32_t ToInt32() const; // truncated; OverflowException out of range
    int64_t ToInt64() const; // truncated; OverflowException out of range

    // Rounds to `decimals` places (0..28); a value with fewer places is returned as it is.
    static Decimal Round(const Decimal& d, int32_t decimals = 0,
                         MidpointRounding mode = MidpointRounding::ToEven);
    static Decimal Round(const Decimal& d, MidpointRounding mode) { return Round(d, 0, mode); }
    static Decimal Truncate(const Decimal& d);
    static Decimal Floor(const Decimal& d);
    static Decimal Ceiling(const Decimal& d);
    static Decimal Abs(const Decimal& d);
    static Decimal Negate(const Decimal& d);

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    friend Decimal operator%(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& d) { return Negate(d); }
    friend Decimal operator+(const Decimal& d) { return d; }

    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }
    Decimal& operator*=(const Decimal& other) { return *this = *this * other; }
    Decimal& operator/=(const Decimal& other) { return *this = *this / other; }
    Decimal& operator%=(const Decimal& other) { return *this = *this % other; }
    Decimal& operator++() { return *this += One; }
    Decimal& operator--() { return *this -= One; }
    Decimal operator++(int) {
        Decimal before = *this;
        *this += One;
        return before;
    }
    Decimal operator--(int) {
        Decimal before = *this;
        *this -= One;
        return before;
    }

    // By value: 1 == 1.0 == 1.00. Weak ordering because equal values can still print differently.
    friend bool operator==(const Decimal& a, const Decimal& b) { return Compare(a, b) == 0; }
    friend std::weak_ordering operator<=>(const Decimal& a, const Decimal& b) { return Compare(a, b) <=> 0; }
    // -1, 0 or 1.
    static int32_t Compare(const Decimal& a, const Decimal& b);

private:
    struct RawTag {};
    constexpr Decimal(RawTag, uint64_t low, uint32_t high, uint8_t scale, bool negative)
        : m_low(low), m_high(high), m_scale(scale), m_negative(negative) {}

    uint64_t m_low = 0;
    uint32_t m_high = 0;
    uint8_t m_scale = 0;
    bool m_negative = false;
};

inline constexpr Decimal Decimal::Zero{};
inline constexpr Decimal Decimal::One{1};
inline constexpr Decimal Decimal::MinusOne{-1};
inline constexpr Decimal Decimal::MaxValue{RawTag{}, 0xFFFF'FFFF'FFFF'FFFFull, 0xFFFF'FFFFu, 0, false};
inline constexpr Decimal Decimal::MinValue{RawTag{}, 0xFFFF'FFFF'FFFF'FFFFull, 0xFFFF'FFFFu, 0, true};

// Prints ToString(), so test failures read as numbers.
std::ostream& operator<<(std::ostream& out, const Decimal& value);

} // namespace vt

template <> struct std::hash<vt::Decimal> {
    size_t operator()(const vt::Decimal& value) const noexcept { return value.GetHashCode(); }
};
