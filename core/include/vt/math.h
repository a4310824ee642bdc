#pragma once

// vt::Math and vt::Convert: the .NET rounding and clamping rules. Math::Round halves to even unless a
// mode is named (formatting, by contrast, rounds halves away from zero); Convert rounds halves to even
// and refuses values out of range; TruncateToInt32 is the sound form of a (int)double cast.

#include "vt/decimal.h"
#include "vt/midpoint_rounding.h"

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

namespace vt {

namespace detail {
[[noreturn]] void ThrowMinGreaterThanMax(const std::string& min, const std::string& max);
[[noreturn]] void ThrowAbsOfMinValue();
// The values' .NET text, for the messages.
std::string MathText(int64_t value);
std::string MathText(uint64_t value);
std::string MathText(double value);
std::string MathText(const Decimal& value);

template <class T> std::string MathTextOf(T value) {
    if constexpr (std::is_same_v<T, Decimal>) {
        return MathText(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return MathText(static_cast<double>(value));
    } else if constexpr (std::is_signed_v<T>) {
        return MathText(static_cast<int64_t>(value));
    } else {
        return MathText(static_cast<uint64_t>(value));
    }
}

template <class T>
concept MathNumber = (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) || std::is_same_v<T, Decimal>;
} // namespace detail

class Math final {
public:
    Math() = delete;

    // Nearest integer, halves to even (2.5 -> 2, 3.5 -> 4).
    static double Round(double value);
    // To `digits` places (0..15) by scaling with a power of ten, as .NET does: the scaled double decides,
    // so 1.005 to 2 places away from zero is 1 (1.005 * 100 is 100.49999999999999).
    static double Round(double value, int32_t digits, MidpointRounding mode = MidpointRounding::ToEven);
    static double Round(double value, MidpointRounding mode) { return Round(value, 0, mode); }
    static Decimal Round(const Decimal& value, int32_t decimals = 0,
                         MidpointRounding mode = MidpointRounding::ToEven) {
        return Decimal::Round(value, decimals, mode);
    }
    static Decimal Round(const Decimal& value, MidpointRounding mode) {
        return Decimal::Round(value, 0, mode);
    }

    static double Truncate(double value) { return std::trunc(value); }
    static double Floor(double value) { return std::floor(value); }
    static double Ceiling(double value) { return std::ceil(value); }
    static Decimal Truncate(const Decimal& value) { return Decimal::Truncate(value); }
    static Decimal Floor(const Decimal& value) { return Decimal::Floor(value); }
    static Decimal Ceiling(const Decimal& value) { return Decimal::Ceiling(value); }

    // The minimum value of a signed integer has no absolute value: OverflowException.
    template <detail::MathNumber T> static T Abs(T value) {
        if constexpr (std::is_same_v<T, Decimal>) {
            return Decimal::Abs(value);
        } else if constexpr (std::is_floating_point_v<T>) {
            return std::fabs(value);
        } else if constexpr (std::is_signed_v<T>) {
            if (value == std::numeric_limits<T>::min()) detail::ThrowAbsOfMinValue();
            return value < 0 ? static_cast<T>(-value) : value;
        } else {
            return value;
        }
    }

    // -1, 0 or 1; NaN has no sign: ArithmeticException.
    static int32_t Sign(double value);
    static int32_t Sign(const Decimal& value) { return value.IsZero() ? 0 : value.IsNegative() ? -1 : 1; }
    template <std::integral T> static int32_t Sign(T value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

    // value limited to [min, max]; min > max is a caller's error: ArgumentException "'5' cannot be greater
    // than 3.". The bounds take value's type, so Clamp(count, 0, 10) works for any integer count.
    template <detail::MathNumber T>
    static T Clamp(T value, std::type_identity_t<T> min, std::type_identity_t<T> max) {
        if (min > max) detail::ThrowMinGreaterThanMax(detail::MathTextOf(min), detail::MathTextOf(max));
        if (value < min) return min;
        if (value > max) return max;
        return value;
    }

    // The larger or smaller value; for doubles NaN wins and 0.0 is larger than -0.0, as in .NET.
    template <detail::MathNumber T> static T Max(T a, std::type_identity_t<T> b) {
        if constexpr (std::is_floating_point_v<T>) {
            if (a != b) return std::isnan(a) ? a : (b < a ? a : b);
            return std::signbit(b) ? a : b;
        } else {
            return b > a ? b : a;
        }
    }
    template <detail::MathNumber T> static T Min(T a, std::type_identity_t<T> b) {
        if constexpr (std::is_floating_point_v<T>) {
            if (a != b && !std::isnan(a)) return a < b ? a : b;
            return std::signbit(a) ? a : b;
        } else {
            return b < a ? b : a;
        }
    }

    // A double cut to an int32_t without undefined behaviour: fraction dropped, out-of-range values
    // saturate at the int32_t limits and NaN gives 0.
    static int32_t TruncateToInt32(double value);
};

// Conversions that round halves to even and throw OverflowException when the result does not fit.
// (A namespace, not a class: the Base64 and hex conversions join it from vt/encoding.h.)
namespace Convert {
int32_t ToInt32(double value);
int64_t ToInt64(double value);
int32_t ToInt32(const Decimal& value);
int64_t ToInt64(const Decimal& value);
} // namespace Convert

} // namespace vt
