/*
 * Rounds doubles, converts doubles and decimals to integers, and writes the text for argument
 * errors, following .NET's results where C++ differs or leaves the outcome undefined. Math::Round
 * with digits scales the value, rounds it to a whole number and scales back. The conversions test
 * the range before each cast, because casting an out-of-range double is undefined. Some of them
 * throw while TruncateToInt32 saturates, so they are not interchangeable. No state is kept between
 * calls.
 */
#include "vt/math.h"

#include "vt/exception.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace vt {

namespace {

constexpr std::array<double, 16> kRoundPower10{1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Doubles of 2^52 and more are already whole; below that, scaled values can be rounded directly.
constexpr double kRoundLimit = 1e16;

// The shortest text that reads back to the same double, laid out as .NET's default ToString does in
// en-US: plain for decimal exponents -5 < e < 15, otherwise d.dddE+XX.
std::string ShortestDoubleText(double value) {
    // NaN and infinities must leave here: to_chars writes them without an 'e', and the parsing
    // below depends on finding one.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "\u221e" : "-\u221e";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    const size_t ePos = text.find('e');
    std::string_view mantissa = text.substr(0, ePos);
    // The copy into a std::string supplies the terminator atoi needs, which a string_view lacks.
    // atoi takes the sign as well, so "+03" gives 3.
    const int exponent = std::atoi(std::string(text.substr(ePos + 1)).c_str());
    std::string sign;
    if (!mantissa.empty() && mantissa.front() == '-') {
        sign = "-";
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (const char c : mantissa) {
        if (c != '.') digits.push_back(c);
    }
    // 1234.5 arrives as "1.2345e+03": digits "12345", pointAt 4, giving "1234.5". 0.00012 has
    // pointAt -3, so three zeros follow "0.". 1e14 is padded with 14 zeros, while 1e15 becomes
    // "1E+15".
    if (exponent > -5 && exponent < 15) {
        std::string out = sign;
        const int pointAt = exponent + 1; // digits before the point
        if (pointAt <= 0) {
            out += "0.";
            out.append(static_cast<size_t>(-pointAt), '0');
            out += digits;
        } else if (static_cast<size_t>(pointAt) >= digits.size()) {
            out += digits;
            out.append(static_cast<size_t>(pointAt) - digits.size(), '0');
        } else {
            out += digits.substr(0, static_cast<size_t>(pointAt));
            out += '.';
            out += digits.substr(static_cast<size_t>(pointAt));
        }
        return out;
    }
    std::string out = sign + digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += fmt::format("E{}{:02}", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out;
}

// Being noreturn lets Convert::ToInt32 end on this call without a return value.
[[noreturn]] void ThrowInt32Overflow() {
    throw OverflowException("Value was either too large or too small for an Int32.");
}

} // namespace

namespace detail {

void ThrowMinGreaterThanMax(const std::string& min, const std::string& max) {
    throw ArgumentException(fmt::format("'{}' cannot be greater than {}.", min, max));
}

void ThrowAbsOfMinValue() {
    throw OverflowException("Negating the minimum value of a twos complement number is invalid.");
}

std::string MathText(int64_t value) {
    return fmt::format("{}", value);
}
std::string MathText(uint64_t value) {
    return fmt::format("{}", value);
}
std::string MathText(double value) {
    return ShortestDoubleText(value);
}
std::string MathText(const Decimal& value) {
    return value.ToString();
}

} // namespace detail

double Math::Round(double value) {
    // The program never changes the floating-point rounding mode, so nearbyint rounds halves to even.
    return std::nearbyint(value);
}

double Math::Round(double value, int32_t digits, MidpointRounding mode) {
    // Also keeps the index into kRoundPower10 in bounds. Both argument checks come before the
    // early return, so a bad argument throws even for a huge value.
    if (digits < 0 || digits > 15) {
        throw ArgumentOutOfRangeException("digits", "Rounding digits must be between 0 and 15, inclusive.");
    }
    const auto modeValue = static_cast<int32_t>(mode);
    if (modeValue < 0 || modeValue > 4) {
        throw ArgumentException(
            fmt::format("The value '{}' is not valid for this usage of the type MidpointRounding.",
                        modeValue),
            "mode");
    }
    // Infinities return here too. NaN fails the comparison and stays NaN through the arithmetic
    // below.
    if (std::fabs(value) >= kRoundLimit) return value;
    const double power10 = kRoundPower10[static_cast<size_t>(digits)];
    // The product is itself rounded, and the mode sees only that product: 1.005 * 100 is
    // 100.49999999999999, so AwayFromZero with two digits gives 1, not 1.01.
    value *= power10;
    switch (mode) {
    case MidpointRounding::ToEven:
        value = std::nearbyint(value);
        break;
    case MidpointRounding::AwayFromZero: {
        double whole = 0;
        // modf is exact and the fraction keeps the value's sign: -2.5 splits into -2 and -0.5,
        // then becomes -3. Adding 0.5 and flooring would wrongly lift 0.49999999999999994 to 1.
        const double fraction = std::modf(value, &whole);
        if (std::fabs(fraction) >= 0.5) whole += fraction < 0 ? -1.0 : 1.0;
        value = whole;
        break;
    }
    case MidpointRounding::ToZero:
        value = std::trunc(value);
        break;
    case MidpointRounding::ToNegativeInfinity:
        value = std::floor(value);
        break;
    case MidpointRounding::ToPositiveInfinity:
        value = std::ceil(value);
        break;
    }
    return value / power10;
}

int32_t Math::Sign(double value) {
    // Without this test NaN would fail both comparisons and return 0, as either zero does.
    if (std::isnan(value))
        throw ArithmeticException("Function does not accept floating point Not-a-Number values.");
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

int32_t Math::TruncateToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

namespace Convert {

int32_t ToInt32(double value) {
    // .NET's own steps: truncate, then look at what was cut to round halves to even.
    if (value >= 0) {
        // 2147483647.5 would round to the even 2147483648, which does not fit, so it is excluded.
        // Below it, a result of INT32_MAX has a rest under 0.5 and ++result cannot overflow.
        if (value < 2147483647.5) {
            auto result = static_cast<int32_t>(value);
            const double rest = value - result;
            // 2.5 stays 2 because 2 is even; 3.5 becomes 4.
            if (rest > 0.5 || (rest == 0.5 && (result & 1) != 0)) ++result;
            return result;
        }
    } else if (value >= -2147483648.5) {
        // The lower bound is inclusive because -2147483648.5 rounds to the even -2147483648, which
        // fits.
        auto result = static_cast<int32_t>(value);
        const double rest = value - result;
        if (rest < -0.5 || (rest == -0.5 && (result & 1) != 0)) --result;
        return result;
    }
    ThrowInt32Overflow(); // also NaN, which passes neither test
}

int64_t ToInt64(double value) {
    const double rounded = std::nearbyint(value);
    // [-2^63, 2^63): both bounds are exact doubles. NaN fails the test too.
    if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0)) {
        // .NET reaches this through a checked cast, hence the general overflow message.
        throw OverflowException("Arithmetic operation resulted in an overflow.");
    }
    return static_cast<int64_t>(rounded);
}

// How halves fall is decided by Decimal::Round, not here.
int32_t ToInt32(const Decimal& value) {
    return Decimal::Round(value).ToInt32();
}
int64_t ToInt64(const Decimal& value) {
    return Decimal::Round(value).ToInt64();
}

} // namespace Convert

} // namespace vt
