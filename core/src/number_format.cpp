// vt::ToString for integers, doubles, floats, decimals and characters: the digits of the value, then
// the shared layout engine (number_layout.cpp).

#include "number_buffer.h"

#include "vt/decimal.h"
#include "vt/exception.h"
#include "vt/format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace vt {
namespace {

using detail::FormatSpecifier;
using detail::NumberBuffer;
using detail::NumberKind;

// Significant digits a custom format starts from, as .NET: it never shows more of a double than this.
constexpr int DoubleCustomDigits = 15;
// The exact value of 0.1f starts 0.10000000149; cut to seven digits it is 0.1 again.
constexpr int SingleCustomDigits = 7;
// Below this many significant digits "G" and "R" keep plain notation up to that decimal exponent.
constexpr int DoubleGeneralDigits = 15;
constexpr int SingleGeneralDigits = 7;

// Zero gives "0" here, while a NumberBuffer must hold no digits for zero; IntegerBuffer therefore
// skips the call. The longest uint64_t has 20 digits, so the buffer suffices.
std::string DecimalDigits(uint64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

NumberBuffer IntegerBuffer(bool negative, uint64_t magnitude) {
    NumberBuffer number;
    number.kind = NumberKind::Integer;
    number.isNegative = negative;
    if (magnitude != 0) number.digits = DecimalDigits(magnitude);
    // The point sits after the last digit, so scale equals the digit count: 1200 is 0.1200 x 10^4.
    number.scale = static_cast<int>(number.digits.size());
    return number;
}

// Takes the value in two forms: hex needs the bit pattern, the other formats the sign and
// magnitude. G, R, D and X are written directly; whatever leaves the switch without returning goes
// through a NumberBuffer and the layout functions.
std::string FormatInteger(bool negative, uint64_t magnitude, uint64_t twosComplement, int bits,
                          std::string_view format, const CultureInfo& culture) {
    const NumberFormatInfo& info = culture.NumberFormat();
    const FormatSpecifier spec = detail::ParseFormatSpecifier(format);
    std::string out;
    switch (spec.symbol) {
    case 'G':
    case 'g':
    case 'R':
    case 'r':
        // "G3" limits the significant digits, so it needs AppendStandard. "G", "G0" and "R" with
        // or without a precision write every digit.
        if (spec.precision >= 1 && (spec.symbol == 'G' || spec.symbol == 'g')) break;
        if (negative) out += info.NegativeSign;
        out += DecimalDigits(magnitude);
        return out;
    case 'D':
    case 'd': {
        const std::string digits = DecimalDigits(magnitude);
        if (negative) out += info.NegativeSign;
        // The precision counts digits only, not the sign: -42 with "D5" gives "-00042".
        if (spec.precision > static_cast<int>(digits.size()))
            out.append(static_cast<size_t>(spec.precision) - digits.size(), '0');
        out += digits;
        return out;
    }
    case 'X':
    case 'x': {
        // Cuts the sign extension back to the type's width: -1 with 8 bits gives "FF", not sixteen
        // F's. 64 bits is a separate case because shifting a uint64_t by 64 is undefined.
        const uint64_t mask = bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, twosComplement & mask, 16);
        const auto length = static_cast<int>(result.ptr - buffer);
        if (spec.precision > length) out.append(static_cast<size_t>(spec.precision - length), '0');
        for (const char* p = buffer; p != result.ptr; ++p)
            out += spec.symbol == 'X' && *p >= 'a' ? static_cast<char>(*p - 'a' + 'A') : *p;
        return out;
    }
    default:
        break;
    }
    NumberBuffer number = IntegerBuffer(negative, magnitude);
    // AppendCustom gets the whole format, since the specifier records only that it is custom. A
    // letter with no case above reaches AppendStandard, which rejects the ones it does not know.
    if (spec.symbol == '\0')
        detail::AppendCustom(out, number, format, info);
    else
        detail::AppendStandard(out, number, spec.symbol, spec.precision, info);
    return out;
}

// Every digit of the double's exact binary value. A double m x 2^e (m odd) with e < 0 has exactly -e
// digits after the point, so a fixed conversion with that many places involves no rounding at all.
NumberBuffer ExactDigits(double value, bool negative) {
    NumberBuffer number;
    number.kind = NumberKind::FloatingPoint;
    number.isNegative = negative;
    value = std::fabs(value);
    // Zero must leave before the bit arithmetic, because a zero mantissa has no lowest set bit to
    // find. The sign is already stored, so -0.0 stays negative.
    if (value == 0) return number;

    const auto bits = std::bit_cast<uint64_t>(value);
    const auto rawExponent = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
    // Subnormals have a raw exponent of 0, no implicit leading bit and the fixed exponent -1074.
    // Normal values gain the implicit bit, and 1075 is the bias 1023 plus the 52 fraction bits.
    int exponent = -1074;
    if (rawExponent != 0) {
        mantissa |= uint64_t{1} << 52;
        exponent = rawExponent - 1075;
    }
    // Moves the mantissa's trailing zero bits into the exponent, as if m were odd. For 0.5 the
    // exponent is -53 and the mantissa 2^52, giving -1 and so one decimal place.
    exponent += std::countr_zero(mantissa);
    const int places = exponent < 0 ? -exponent : 0;

    // 309 integer digits or 1074 places at most.
    char buffer[1500];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places);
    int scale = 0;
    bool afterPoint = false;
    // Leading zeros are never stored, but those after the point lower the scale: "0.0625" gives
    // "625" with scale -1, and "12.5" gives "125" with scale 2.
    for (const char* p = buffer; p != result.ptr; ++p) {
        if (*p == '.') {
            afterPoint = true;
        } else if (number.digits.empty() && *p == '0') {
            if (afterPoint) --scale;
        } else {
            number.digits += *p;
            if (!afterPoint) ++scale;
        }
    }
    // Dropping trailing zeros leaves the scale alone, so 100 becomes "1" with scale 3.
    while (!number.digits.empty() && number.digits.back() == '0')
        number.digits.pop_back();
    number.scale = scale;
    return number;
}

// The fewest digits that read back to the same value.
template <class F> NumberBuffer ShortestDigits(F value, bool negative) {
    NumberBuffer number;
    number.kind = NumberKind::FloatingPoint;
    number.isNegative = negative;
    if (value == 0) return number;
    char buffer[64];
    // The value must still be of type F here. As a float 0.1f needs the single digit 1; widened to
    // double it would need 0.10000000149011612.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    const char* p = buffer;
    for (; p != result.ptr && *p != 'e'; ++p)
        if (*p != '.') number.digits += *p;
    int exponent = 0;
    if (p != result.ptr) {
        ++p;
        // from_chars accepts a minus sign but not a plus.
        if (*p == '+') ++p;
        std::from_chars(p, result.ptr, exponent);
    }
    while (!number.digits.empty() && number.digits.back() == '0')
        number.digits.pop_back();
    // Scientific text has one digit before the point and NumberBuffer has none, hence the extra 1:
    // 1.5e+03 becomes "15" with scale 4.
    number.scale = exponent + 1;
    return number;
}

template <class F>
std::string FormatBinaryFloat(F value, std::string_view format, const CultureInfo& culture) {
    constexpr bool Single = std::is_same_v<F, float>;
    const NumberFormatInfo& info = culture.NumberFormat();
    // NaN and infinities return before the format is parsed, so even an invalid format does not
    // throw for them.
    if (std::isnan(value)) return info.NaNSymbol;
    if (std::isinf(value)) return value > 0 ? info.PositiveInfinitySymbol : info.NegativeInfinitySymbol;

    // signbit also sees the sign of -0.0, which value < 0 would miss.
    const bool negative = std::signbit(value);
    FormatSpecifier spec = detail::ParseFormatSpecifier(format);
    std::string out;
    if (spec.symbol == '\0') {
        NumberBuffer number = ExactDigits(static_cast<double>(value), negative);
        detail::RoundNumber(number, Single ? SingleCustomDigits : DoubleCustomDigits);
        // Restores the value's own sign for AppendCustom, whatever RoundNumber did to it.
        number.isNegative = negative;
        detail::AppendCustom(out, number, format, info);
        return out;
    }
    switch (spec.symbol) {
    // R is handled as G with its precision discarded, so "R5" prints the same as "R". The letter's
    // case carries over.
    case 'R':
    case 'r':
        spec.symbol = spec.symbol == 'R' ? 'G' : 'g';
        spec.precision = -1;
        break;
    case 'G':
    case 'g':
        if (spec.precision == 0) spec.precision = -1;
        break;
    case 'C':
    case 'c':
    case 'E':
    case 'e':
    case 'F':
    case 'f':
    case 'N':
    case 'n':
    case 'P':
    case 'p':
        break;
    // D and X are valid for integers but end here for floating point.
    default:
        detail::ThrowBadFormatSpecifier();
    }
    if ((spec.symbol == 'G' || spec.symbol == 'g') && spec.precision == -1) {
        NumberBuffer number = ShortestDigits(value, negative);
        const int generalDigits = Single ? SingleGeneralDigits : DoubleGeneralDigits;
        // Taking the larger count means no shortest digit is rounded away: 0.1 + 0.2 has 17 digits
        // and keeps them all, while 0.1 has one digit and gets the general limit.
        const int maxDigits = std::max(static_cast<int>(number.digits.size()), generalDigits);
        detail::AppendStandard(out, number, spec.symbol, maxDigits, info);
        return out;
    }
    // Rounding to a given precision must start from the exact digits. 2.675 is really
    // 2.67499999..., so "F2" gives 2.67; the shortest digits would give 2.68. Widening a float to
    // double is exact.
    NumberBuffer number = ExactDigits(static_cast<double>(value), negative);
    detail::AppendStandard(out, number, spec.symbol, spec.precision, info);
    return out;
}

// Writes at most three bytes, enough for code points up to 0xFFFF, which is all a single char16_t
// can supply. U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

namespace detail {

std::string FormatSignedInteger(int64_t value, int bits, std::string_view format,
                                const CultureInfo& culture) {
    const bool negative = value < 0;
    // Negating in unsigned arithmetic keeps INT64_MIN defined: its magnitude 2^63 does not fit in
    // int64_t.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    return FormatInteger(negative, magnitude, static_cast<uint64_t>(value), bits, format, culture);
}

std::string FormatUnsignedInteger(uint64_t value, int bits, std::string_view format,
                                  const CultureInfo& culture) {
    return FormatInteger(false, value, value, bits, format, culture);
}

} // namespace detail

std::string ToString(double value, std::string_view format, const CultureInfo& culture) {
    return FormatBinaryFloat(value, format, culture);
}

// Kept apart from the double overload so that F is float, which selects the seven-digit limits and
// float's own shortest digits.
std::string ToString(float value, std::string_view format, const CultureInfo& culture) {
    return FormatBinaryFloat(value, format, culture);
}

std::string ToString(const Decimal& value, std::string_view format, const CultureInfo& culture) {
    NumberBuffer number;
    number.kind = NumberKind::Decimal;
    number.isNegative = value.IsNegative();
    unsigned __int128 mantissa = value.Mantissa();
    // Remainders arrive lowest digit first, hence the reverse afterwards. Trailing zeros are kept,
    // and a zero mantissa leaves the digits empty as NumberBuffer requires.
    while (mantissa != 0) {
        number.digits += static_cast<char>('0' + static_cast<int>(mantissa % 10));
        mantissa /= 10;
    }
    std::reverse(number.digits.begin(), number.digits.end());
    // A mantissa of 12345 with Scale 2 gives scale 3: 0.12345 x 10^3, or 123.45.
    number.scale = static_cast<int>(number.digits.size()) - value.Scale();

    const FormatSpecifier spec = detail::ParseFormatSpecifier(format);
    std::string out;
    if (spec.symbol == '\0') {
        detail::AppendCustom(out, number, format, culture.NumberFormat());
        return out;
    }
    detail::AppendStandard(out, number, spec.symbol, spec.precision, culture.NumberFormat());
    return out;
}

std::string ToString(char16_t value, std::string_view, const CultureInfo&) {
    std::string out;
    // A surrogate is half of a pair and has no UTF-8 form alone, so it becomes the replacement
    // character U+FFFD. Format and culture have no effect on characters.
    AppendUtf8(out, value >= 0xD800 && value <= 0xDFFF ? char32_t{0xFFFD} : char32_t{value});
    return out;
}

} // namespace vt
