// Number parsing with .NET's rules. One scanner reads the text into decimal digits, a decimal-point
// position and a sign, as the styles allow; each type then turns those digits into its value.

#include "vt/number_parse.h"

#include "vt/decimal.h"
#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace vt {
namespace {

// The kind tells ScanNumber which trailing zeros to strip, whether a zero keeps its scale and
// whether "-0" keeps its sign. What text is accepted does not depend on it.
enum class ParseKind { Integer, Decimal, FloatingPoint };

// Digits kept beyond this only matter as "something non-zero follows", which a sticky digit records:
// 800 covers the longest exact double (767 significant digits) and every decimal.
constexpr size_t MaxStoredDigits = 800;
// Exponents are read up to nine digits; larger ones saturate (to an overflow or to zero).
constexpr int64_t ExponentLimit = 100'000'000;

// "-12.50" read as a decimal gives "1250", scale 2 and isNegative; "0.05" gives "5" with scale -1.
// A zero is the empty digit string, whatever its scale and sign. The scale has 64 bits so that
// adding a long exponent cannot overflow it.
struct ParsedNumber {
    std::string digits; // significant digits, no leading zeros
    int64_t scale = 0;  // value = 0.digits x 10^scale
    bool isNegative = false;
    bool hasNonZeroTail = false; // non-zero digits were dropped past MaxStoredDigits
};

bool IsWhite(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// An empty prefix never matches: the scanning loops advance by the prefix's length, so a match on
// an empty symbol would leave them on the same spot forever. pos may equal the text's length but
// not exceed it, or substr throws.
bool StartsWithAt(std::string_view text, size_t pos, std::string_view prefix) {
    return !prefix.empty() && text.substr(pos, prefix.size()) == prefix;
}

// The rest of the text may only hold NULs (as .NET allows).
bool OnlyNulsFrom(std::string_view text, size_t pos) {
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(pos), text.end(),
                       [](char c) { return c == '\0'; });
}

// Reads the whole text as a number; false when any part is not allowed by the styles.
bool ScanNumber(std::string_view text, NumberStyles styles, const NumberFormatInfo& info, ParseKind kind,
                ParsedNumber& number) {
    // StateParens is set only while a '(' waits for its ')', and StateNonZero from the first
    // significant digit on. The other bits stay set once seen and decide what may still follow.
    constexpr int StateSign = 1, StateParens = 2, StateDigits = 4, StateNonZero = 8, StateDecimal = 16,
                  StateCurrency = 32;
    const bool allowCurrency = HasStyle(styles, NumberStyles::AllowCurrencySymbol);
    // Emptied once the symbol has been taken, so a second one cannot match.
    std::string_view currencySymbol =
        allowCurrency ? std::string_view(info.CurrencySymbol) : std::string_view();
    // When currency is allowed its separators are tried first, but the plain number ones are
    // accepted too as long as no currency symbol has come.
    const std::string_view decimalSeparator =
        allowCurrency ? info.CurrencyDecimalSeparator : info.NumberDecimalSeparator;
    const std::string_view groupSeparator =
        allowCurrency ? info.CurrencyGroupSeparator : info.NumberGroupSeparator;

    int state = 0;
    size_t p = 0;
    const auto at = [&](size_t i) { return i < text.size() ? text[i] : '\0'; };
    // Takes a sign at `p` when the styles allow one there and none came yet.
    const auto takeSign = [&](bool allowed) {
        // A '(' sets StateSign as well, so parentheses and a sign exclude each other, and a
        // leading sign rules out a trailing one.
        if (!allowed || (state & StateSign) != 0) return false;
        if (StartsWithAt(text, p, info.PositiveSign)) {
            p += info.PositiveSign.size();
        } else if (StartsWithAt(text, p, info.NegativeSign)) {
            number.isNegative = true;
            p += info.NegativeSign.size();
        } else {
            return false;
        }
        state |= StateSign;
        return true;
    };

    // Leading white space, sign, parenthesis and currency symbol. White space after a sign is refused
    // unless a currency symbol came too ("-$ 12" but not "- 12").
    while (true) {
        const char ch = at(p);
        if (!IsWhite(ch) || !HasStyle(styles, NumberStyles::AllowLeadingWhite) ||
            ((state & StateSign) != 0 && (state & StateCurrency) == 0)) {
            if (takeSign(HasStyle(styles, NumberStyles::AllowLeadingSign))) continue;
            if (ch == '(' && HasStyle(styles, NumberStyles::AllowParentheses) && (state & StateSign) == 0) {
                state |= StateSign | StateParens;
                number.isNegative = true;
                ++p;
                continue;
            }
            if (StartsWithAt(text, p, currencySymbol)) {
                state |= StateCurrency;
                p += currencySymbol.size();
                currencySymbol = {};
                continue;
            }
            break;
        }
        ++p;
    }

    // Digits, the point and group separators.
    size_t trailingZeros = 0;
    // Leading zeros are not stored: before the point they change nothing, after it each lowers the
    // scale. From the first significant digit on, each digit before the point raises the scale,
    // even one that is no longer stored, so the magnitude stays right. "0.0120" gives "120" with
    // scale -1.
    while (true) {
        const char ch = at(p);
        if (IsAsciiDigit(ch)) {
            state |= StateDigits;
            if (ch != '0' || (state & StateNonZero) != 0) {
                if (number.digits.size() < MaxStoredDigits) {
                    number.digits += ch;
                    trailingZeros = ch == '0' ? trailingZeros + 1 : 0;
                } else if (ch != '0') {
                    number.hasNonZeroTail = true;
                }
                if ((state & StateDecimal) == 0) ++number.scale;
                state |= StateNonZero;
            } else if ((state & StateDecimal) != 0) {
                --number.scale;
            }
            ++p;
            continue;
        }
        if (HasStyle(styles, NumberStyles::AllowDecimalPoint) && (state & StateDecimal) == 0) {
            if (StartsWithAt(text, p, decimalSeparator)) {
                state |= StateDecimal;
                p += decimalSeparator.size();
                continue;
            }
            if (allowCurrency && (state & StateCurrency) == 0 &&
                StartsWithAt(text, p, info.NumberDecimalSeparator)) {
                state |= StateDecimal;
                p += info.NumberDecimalSeparator.size();
                continue;
            }
        }
        // A separator needs a digit before it and must come ahead of the point, but group lengths
        // are not checked: with a comma as separator, "1,2,3" reads as 123.
        if (HasStyle(styles, NumberStyles::AllowThousands) && (state & StateDigits) != 0 &&
            (state & StateDecimal) == 0) {
            if (StartsWithAt(text, p, groupSeparator)) {
                p += groupSeparator.size();
                continue;
            }
            if (allowCurrency && (state & StateCurrency) == 0 &&
                StartsWithAt(text, p, info.NumberGroupSeparator)) {
                p += info.NumberGroupSeparator.size();
                continue;
            }
        }
        break;
    }
    if ((state & StateDigits) == 0) return false;

    // Integers ignore trailing zeros of the digits (the scale keeps the magnitude); a decimal keeps them
    // because they are its scale; a double only drops the ones after the point.
    if (kind == ParseKind::Integer) {
        // "12.00" becomes "12" with scale 2. DigitsToInteger relies on this: any digit beyond the
        // scale is then known to be part of a real fraction.
        while (!number.digits.empty() && number.digits.back() == '0')
            number.digits.pop_back();
    }

    // Exponent: "e", an optional sign, digits. An "e" without digits is left for the trailing checks.
    if ((at(p) == 'E' || at(p) == 'e') && HasStyle(styles, NumberStyles::AllowExponent)) {
        // A second position is used so that p stays on the 'e' when no digits follow; the trailing
        // checks then refuse the text.
        size_t q = p + 1;
        bool negativeExponent = false;
        if (StartsWithAt(text, q, info.PositiveSign)) {
            q += info.PositiveSign.size();
        } else if (StartsWithAt(text, q, info.NegativeSign)) {
            q += info.NegativeSign.size();
            negativeExponent = true;
        }
        if (IsAsciiDigit(at(q))) {
            int64_t exponent = 0;
            while (IsAsciiDigit(at(q))) {
                // Once the limit is reached, digits are still consumed but no longer counted, so a
                // very long exponent stays in range and is not taken for trailing text.
                if (exponent < ExponentLimit) exponent = exponent * 10 + (at(q) - '0');
                ++q;
            }
            number.scale += negativeExponent ? -exponent : exponent;
            p = q;
        }
    }

    // Has to come after the exponent, which moves the point: "1.500" has three fractional digits
    // and drops two zeros to leave "15", while "100e-1" has one and leaves "10". The value is
    // unchanged. If digits were dropped, the stored zeros are not the number's last digits and
    // must stay.
    if (kind == ParseKind::FloatingPoint && !number.hasNonZeroTail) {
        const int64_t fractionalDigits = static_cast<int64_t>(number.digits.size()) - number.scale;
        if (fractionalDigits > 0) {
            const auto drop = std::min<int64_t>(static_cast<int64_t>(trailingZeros), fractionalDigits);
            number.digits.resize(number.digits.size() - static_cast<size_t>(drop));
        }
    }

    // Trailing white space, sign, closing parenthesis and currency symbol.
    while (true) {
        const char ch = at(p);
        if (!IsWhite(ch) || !HasStyle(styles, NumberStyles::AllowTrailingWhite)) {
            if (takeSign(HasStyle(styles, NumberStyles::AllowTrailingSign))) continue;
            if (ch == ')' && (state & StateParens) != 0) {
                // Clearing the bit allows one ')' for the '('. StateSign stays set, so "(5)-" is
                // refused.
                state &= ~StateParens;
                ++p;
                continue;
            }
            if (StartsWithAt(text, p, currencySymbol)) {
                p += currencySymbol.size();
                currencySymbol = {};
                continue;
            }
            break;
        }
        ++p;
    }
    if ((state & StateParens) != 0) return false;
    if (p < text.size() && !OnlyNulsFrom(text, p)) return false;
    if ((state & StateNonZero) == 0) {
        // Zero: the point's position only matters to a decimal ("0.00" has scale 2).
        if (kind != ParseKind::Decimal) number.scale = 0;
        if (kind == ParseKind::Integer && (state & StateDecimal) == 0) number.isNegative = false;
    }
    return true;
}

// Hexadecimal integers ("HexNumber"): white space and hex digits only; the bits are the value's
// two's-complement form, so "FFFFFFFF" is -1 for an Int32.
enum class ParseStatus { Ok, Format, Overflow };

// A sign, a separator or a "0x" prefix makes the text malformed. Overflow is only noted while
// scanning and reported at the end, because a bad character further on takes precedence over it.
ParseStatus ScanHex(std::string_view text, NumberStyles styles, int bits, uint64_t& value) {
    size_t p = 0;
    if (HasStyle(styles, NumberStyles::AllowLeadingWhite))
        while (p < text.size() && IsWhite(text[p]))
            ++p;
    const size_t start = p;
    value = 0;
    bool overflow = false;
    for (; p < text.size(); ++p) {
        const char c = text[p];
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        // Checks the top four bits of the width before they are shifted out. Leading zeros
        // therefore never overflow, while "1FFFFFFFF" does so for 32 bits at its ninth digit.
        if (bits < 64 ? (value >> (bits - 4)) != 0 : (value >> 60) != 0) overflow = true;
        value = (value << 4) | static_cast<uint64_t>(digit);
    }
    if (p == start) return ParseStatus::Format;
    if (HasStyle(styles, NumberStyles::AllowTrailingWhite))
        while (p < text.size() && IsWhite(text[p]))
            ++p;
    if (p < text.size() && !OnlyNulsFrom(text, p)) return ParseStatus::Format;
    if (bits < 64) value &= (uint64_t{1} << bits) - 1;
    return overflow ? ParseStatus::Overflow : ParseStatus::Ok;
}

// Bad styles are a mistake in the call and not in the text, so they throw from the TryParse
// methods as well.
void ValidateIntegerStyles(NumberStyles styles) {
    const auto bits = static_cast<int32_t>(styles);
    if ((bits & ~static_cast<int32_t>(NumberStyles::Any | NumberStyles::AllowHexSpecifier)) != 0)
        throw ArgumentException("An undefined NumberStyles value is being used.", "style");
    if (HasStyle(styles, NumberStyles::AllowHexSpecifier) &&
        (bits & ~static_cast<int32_t>(NumberStyles::HexNumber)) != 0)
        throw ArgumentException(
            "With the AllowHexSpecifier bit set in the enum bit field, the only other valid "
            "bits that can be combined into the enum value must be a subset of those in "
            "HexNumber.",
            "style");
}

void ValidateFloatStyles(NumberStyles styles) {
    ValidateIntegerStyles(styles);
    if (HasStyle(styles, NumberStyles::AllowHexSpecifier))
        throw ArgumentException(
            "The number style AllowHexSpecifier is not supported on floating point data types.", "style");
}

[[noreturn]] void ThrowBadText(std::string_view text) {
    throw FormatException("The input string '" + std::string(text) + "' was not in a correct format.");
}

// The integer in [-maxNegative, maxPositive] the digits spell, or Overflow (fractional digits that
// are not zero count as overflow, as .NET reports them).
ParseStatus DigitsToInteger(const ParsedNumber& number, uint64_t maxPositive, uint64_t maxNegative,
                            bool& negative, uint64_t& magnitude) {
    magnitude = 0;
    negative = number.isNegative;
    // Clearing the sign lets "-0" and "-0.0" through for an unsigned type too.
    if (number.digits.empty()) {
        negative = false;
        return ParseStatus::Ok;
    }
    // The largest UInt64 has 20 digits, so a longer number cannot fit. The limit also keeps the
    // loop below short when the text has a huge exponent, and keeps the value well within 128
    // bits.
    if (number.scale > 20 || number.scale < static_cast<int64_t>(number.digits.size()))
        return ParseStatus::Overflow;
    unsigned __int128 value = 0;
    // Runs up to the scale and puts back the zeros that were stripped: "12" with scale 4 gives
    // 1200.
    for (int64_t i = 0; i < number.scale; ++i) {
        const auto index = static_cast<size_t>(i);
        value =
            value * 10 + static_cast<unsigned>(index < number.digits.size() ? number.digits[index] - '0' : 0);
    }
    // For an unsigned type maxNegative is 0, so "-5" is an overflow and not malformed text.
    if (value > (negative ? maxNegative : maxPositive)) return ParseStatus::Overflow;
    magnitude = static_cast<uint64_t>(value);
    return ParseStatus::Ok;
}

template <class T> constexpr std::string_view OverflowMessage() {
    if constexpr (std::is_same_v<T, int32_t>)
        return "Value was either too large or too small for an Int32.";
    else if constexpr (std::is_same_v<T, int64_t>)
        return "Value was either too large or too small for an Int64.";
    else
        return "Value was either too large or too small for a UInt64.";
}

// Hex text goes through ScanHex and its bits are cast as they are; other text gets its digits from
// ScanNumber and its range check from DigitsToInteger. result is written only when the status is
// Ok.
template <class T>
ParseStatus ParseInteger(std::string_view text, NumberStyles styles, const CultureInfo& culture, T& result) {
    ValidateIntegerStyles(styles);
    constexpr int Bits = static_cast<int>(sizeof(T) * 8);
    if (HasStyle(styles, NumberStyles::AllowHexSpecifier)) {
        uint64_t bitsValue = 0;
        const ParseStatus status = ScanHex(text, styles, Bits, bitsValue);
        if (status == ParseStatus::Ok) result = static_cast<T>(bitsValue);
        return status;
    }
    ParsedNumber number;
    if (!ScanNumber(text, styles, culture.NumberFormat(), ParseKind::Integer, number))
        return ParseStatus::Format;
    const auto maxPositive = static_cast<uint64_t>(std::numeric_limits<T>::max());
    const uint64_t maxNegative = std::is_signed_v<T> ? maxPositive + 1 : 0;
    bool negative = false;
    uint64_t magnitude = 0;
    const ParseStatus status = DigitsToInteger(number, maxPositive, maxNegative, negative, magnitude);
    if (status != ParseStatus::Ok) return status;
    // Negating in unsigned arithmetic makes the lowest value work: for an Int32, magnitude
    // 2147483648 wraps around and casts to -2147483648, while negating a signed 32-bit value of
    // that size would overflow.
    result = negative ? static_cast<T>(0 - magnitude) : static_cast<T>(magnitude);
    return ParseStatus::Ok;
}

// Turns the status into an exception, keeping malformed text apart from a number that is out of
// range. ThrowBadText does not return, so its case cannot fall through.
template <class T>
T ParseIntegerOrThrow(std::string_view text, NumberStyles styles, const CultureInfo& culture) {
    T result{};
    switch (ParseInteger(text, styles, culture, result)) {
    case ParseStatus::Ok:
        return result;
    case ParseStatus::Format:
        ThrowBadText(text);
    case ParseStatus::Overflow:
        throw OverflowException(std::string(OverflowMessage<T>()));
    }
    return result;
}

template <class T>
std::optional<T> TryParseInteger(std::string_view text, NumberStyles styles, const CultureInfo& culture) {
    T result{};
    if (ParseInteger(text, styles, culture, result) != ParseStatus::Ok) return std::nullopt;
    return result;
}

// Writes the number as text, such as "0.15e1" for 1.5, and lets from_chars convert it, which does
// not depend on the C locale. The text has no sign; that is applied to the result, zero included.
// Numbers out of range become an infinity or a zero, so this never fails.
double DigitsToDouble(const ParsedNumber& number) {
    const double zero = number.isNegative ? -0.0 : 0.0;
    const double infinity = number.isNegative ? -HUGE_VAL : HUGE_VAL;
    if (number.digits.empty()) return zero;
    // Past these the value is certainly out of double's range either way.
    if (number.scale > 330) return infinity;
    if (number.scale < -330) return zero;
    std::string text = "0." + number.digits;
    // One more non-zero digit stands for all that were dropped. It is enough to lift a value off
    // the exact midpoint between two doubles, which would otherwise round as a tie.
    if (number.hasNonZeroTail) text += '1';
    text += 'e';
    text += std::to_string(number.scale);
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reports too large and too small with the same error and leaves value untouched,
    // so the scale has to tell which it was.
    if (result.ec == std::errc::result_out_of_range) return number.scale > 0 ? infinity : zero;
    return number.isNegative ? -value : value;
}

// The culture's symbols (and the invariant ones) for the values that have no digits.
std::optional<double> MatchSymbol(std::string_view text, NumberStyles styles, const NumberFormatInfo& info) {
    size_t begin = 0;
    size_t end = text.size();
    if (HasStyle(styles, NumberStyles::AllowLeadingWhite))
        while (begin < end && IsWhite(text[begin]))
            ++begin;
    if (HasStyle(styles, NumberStyles::AllowTrailingWhite))
        while (end > begin && (IsWhite(text[end - 1]) || text[end - 1] == '\0'))
            --end;
    const std::string_view value = text.substr(begin, end - begin);
    const auto is = [&](std::string_view candidate, std::string_view symbol) {
        // An empty culture symbol must not match empty text.
        return !symbol.empty() && text::EqualsIgnoreCase(candidate, symbol);
    };
    const auto positive = [&](std::string_view candidate) {
        return is(candidate, info.PositiveInfinitySymbol) || is(candidate, "Infinity");
    };
    const auto negative = [&](std::string_view candidate) {
        return is(candidate, info.NegativeInfinitySymbol) || is(candidate, "-Infinity");
    };
    const auto nan = [&](std::string_view candidate) {
        return is(candidate, info.NaNSymbol) || is(candidate, "NaN");
    };

    // The whole value is tried before a sign is split off, because "-Infinity" is a symbol in its
    // own right. After that "+Infinity", "+NaN" and "-NaN" are accepted as well.
    if (positive(value)) return HUGE_VAL;
    if (negative(value)) return -HUGE_VAL;
    if (nan(value)) return std::numeric_limits<double>::quiet_NaN();
    if (StartsWithAt(value, 0, info.PositiveSign)) {
        const std::string_view rest = value.substr(info.PositiveSign.size());
        if (positive(rest)) return HUGE_VAL;
        if (nan(rest)) return std::numeric_limits<double>::quiet_NaN();
    } else if (StartsWithAt(value, 0, info.NegativeSign)) {
        if (nan(value.substr(info.NegativeSign.size()))) return std::numeric_limits<double>::quiet_NaN();
    }
    return std::nullopt;
}

// Symbols are tried only when the scan for digits fails. DigitsToDouble gives a value for whatever
// was scanned, so an empty result means malformed text and never an overflow.
std::optional<double> ParseDouble(std::string_view text, NumberStyles styles, const CultureInfo& culture) {
    ValidateFloatStyles(styles);
    ParsedNumber number;
    if (ScanNumber(text, styles, culture.NumberFormat(), ParseKind::FloatingPoint, number))
        return DigitsToDouble(number);
    return MatchSymbol(text, styles, culture.NumberFormat());
}

enum class DecimalStatus { Ok, Format, Overflow };

// Decimal::FromDigits wants an exponent counted from the last digit, while the scale is counted
// from the first. Trailing zeros are kept on the way, so "12.50" goes in as "1250" with exponent
// -2.
DecimalStatus ParseDecimalValue(std::string_view text, NumberStyles styles, const CultureInfo& culture,
                                Decimal& result) {
    ValidateFloatStyles(styles);
    ParsedNumber number;
    if (!ScanNumber(text, styles, culture.NumberFormat(), ParseKind::Decimal, number))
        return DecimalStatus::Format;
    // A zero's scale goes down by one for each zero after the point, -2 for "0.00", and an
    // exponent can lift it above 0, as in "0e5", which the clamp turns into scale 0.
    if (number.digits.empty()) {
        // Zero keeps the scale its text shows ("0.00"), up to 28.
        const auto scale = static_cast<int32_t>(std::clamp<int64_t>(-number.scale, 0, Decimal::MaxScale));
        result = Decimal::FromDigits(number.isNegative, "", -scale);
        return DecimalStatus::Ok;
    }
    // 29 integer digits is the most a decimal holds; far below its last place everything rounds to zero.
    if (number.scale > 29) return DecimalStatus::Overflow;
    // Tested while the scale still has 64 bits, because the exponent below is narrowed to 32.
    if (number.scale < -2 * Decimal::MaxScale) {
        result = Decimal::FromDigits(number.isNegative, "", -Decimal::MaxScale);
        return DecimalStatus::Ok;
    }
    std::string digits = number.digits;
    // Must be added before the exponent is worked out, since it makes the digits one longer.
    if (number.hasNonZeroTail) digits += '1';
    const auto exponent = static_cast<int32_t>(number.scale - static_cast<int64_t>(digits.size()));
    // FromDigits can still overflow after the checks above; turning the exception into a status
    // lets TryParse give an empty result instead of throwing.
    try {
        result = Decimal::FromDigits(number.isNegative, digits, exponent);
    } catch (const OverflowException&) {
        return DecimalStatus::Overflow;
    }
    return DecimalStatus::Ok;
}

std::string_view TrimNuls(std::string_view text) {
    while (!text.empty() && text.front() == '\0')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == '\0')
        text.remove_suffix(1);
    return text;
}

std::optional<bool> ParseBoolean(std::string_view text) {
    // White space (Unicode's) and NULs around the word are ignored, as .NET does.
    const std::string trimmed = text::Trim(TrimNuls(text));
    // A second pass for NULs that lay inside the white space, as in " \0True". word points into
    // trimmed, which must live until the comparisons are done.
    const std::string_view word = TrimNuls(trimmed);
    if (text::EqualsIgnoreCase(word, "True")) return true;
    if (text::EqualsIgnoreCase(word, "False")) return false;
    return std::nullopt;
}

} // namespace

// Throws FormatException for malformed text, OverflowException for a value outside the range and
// ArgumentException for styles that are not allowed. Int64 and UInt64 work the same way within
// their own ranges.
int32_t Int32::Parse(std::string_view text, NumberStyles styles, const CultureInfo& culture) {
    return ParseIntegerOrThrow<int32_t>(text, styles, culture);
}
// Malformed text and overflow both give an empty result, so the caller cannot tell them apart.
std::optional<int32_t> Int32::TryParse(std::string_view text, NumberStyles styles,
                                       const CultureInfo& culture) {
    return TryParseInteger<int32_t>(text, styles, culture);
}

int64_t Int64::Parse(std::string_view text, NumberStyles styles, const CultureInfo& culture) {
    return ParseIntegerOrThrow<int64_t>(text, styles, culture);
}
std::optional<int64_t> Int64::TryParse(std::string_view text, NumberStyles styles,
                                       const CultureInfo& culture) {
    return TryParseInteger<int64_t>(text, styles, culture);
}

// A sign is accepted if the styles allow it, but a negative value other than zero is an overflow.
uint64_t UInt64::Parse(std::string_view text, NumberStyles styles, const CultureInfo& culture) {
    return ParseIntegerOrThrow<uint64_t>(text, styles, culture);
}
std::optional<uint64_t> UInt64::TryParse(std::string_view text, NumberStyles styles,
                                         const CultureInfo& culture) {
    return TryParseInteger<uint64_t>(text, styles, culture);
}

// There is no overflow error: a number beyond the range of double comes back as an infinity, and
// only malformed text gives a FormatException.
double Double::Parse(std::string_view text, NumberStyles styles, const CultureInfo& culture) {
    if (auto value = ParseDouble(text, styles, culture)) return *value;
    ThrowBadText(text);
}
std::optional<double> Double::TryParse(std::string_view text, NumberStyles styles,
                                       const CultureInfo& culture) {
    return ParseDouble(text, styles, culture);
}

// Accepts the two words in any letter case and nothing else, so "1" and "0" are refused.
bool Boolean::Parse(std::string_view text) {
    if (auto value = ParseBoolean(text)) return *value;
    throw FormatException("String '" + std::string(text) + "' was not recognized as a valid Boolean.");
}
std::optional<bool> Boolean::TryParse(std::string_view text) {
    return ParseBoolean(text);
}

// A number too large for a decimal throws OverflowException, as there is no infinity to return,
// while one far too small becomes zero with the largest scale.
Decimal Decimal::Parse(std::string_view text, NumberStyles styles, const CultureInfo& culture) {
    Decimal result;
    switch (ParseDecimalValue(text, styles, culture, result)) {
    case DecimalStatus::Ok:
        return result;
    case DecimalStatus::Format:
        ThrowBadText(text);
    case DecimalStatus::Overflow:
        throw OverflowException("Value was either too large or too small for a Decimal.");
    }
    return result;
}

std::optional<Decimal> Decimal::TryParse(std::string_view text, NumberStyles styles,
                                         const CultureInfo& culture) {
    Decimal result;
    if (ParseDecimalValue(text, styles, culture, result) != DecimalStatus::Ok) return std::nullopt;
    return result;
}

} // namespace vt
