// Laying out a number's digits as text: the standard formats (C, E, F, G, N, P) and custom formats,
// following .NET's rules character for character, since this text is shown and stored.

#include "number_buffer.h"

#include "vt/exception.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <vector>

namespace vt::detail {
namespace {

constexpr std::string_view PerMille = "\u2030";

// .NET's pattern tables; '#' is the number, '$' the currency symbol, '%' the percent symbol, '-' the
// negative sign.
constexpr std::string_view PositiveCurrencyPatterns[] = {"$#", "#$", "$ #", "# $"};
// The culture's pattern number is the index, so the order of the entries matters. Parentheses and
// spaces are copied as they stand: "($#)" shows a negative amount with no negative sign.
constexpr std::string_view NegativeCurrencyPatterns[] = {"($#)", "-$#",  "$-#",   "$#-",   "(#$)", "-#$",
                                                         "#-$",  "#$-",  "-# $",  "-$ #",  "# $-", "$ #-",
                                                         "$ -#", "#- $", "($ #)", "(# $)", "$- #"};
constexpr std::string_view PositivePercentPatterns[] = {"# %", "#%", "%#", "% #"};
constexpr std::string_view NegativePercentPatterns[] = {"-# %", "-#%",  "-%#",  "%-#",  "%#-",  "#-%",
                                                        "#%-",  "-% #", "# %-", "% #-", "% -#", "#- %"};
constexpr int NumberGroupSize = 3;

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsPerMilleAt(std::string_view format, size_t index) {
    return format.substr(index, PerMille.size()) == PerMille;
}

// The length of the UTF-8 sequence that starts with `lead` (1 for stray bytes).
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Pads the digits with zeros up to minDigits and writes longer ones whole: value 4 with minDigits
// 3 and positiveSign gives "E+004". A negative value gets its sign whatever positiveSign says.
void AppendExponent(std::string& out, const NumberFormatInfo& info, int value, char expChar, int minDigits,
                    bool positiveSign) {
    out += expChar;
    if (value < 0) {
        out += info.NegativeSign;
        value = -value;
    } else if (positiveSign) {
        out += info.PositiveSign;
    }
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    const auto length = static_cast<int>(result.ptr - buffer);
    if (length < minDigits) out.append(static_cast<size_t>(minDigits - length), '0');
    out.append(buffer, result.ptr);
}

// The scale decides the form: 0.000123 is "123" with scale -3 and is written in full, while scale
// -4 gives "1.23E-05". On the large side the limit is maxDigits, so "12345" with scale 7 and
// maxDigits 5 becomes "1.2345E+06". Nothing is rounded here; that has to be done before the call.
void AppendGeneral(std::string& out, const NumberBuffer& number, int maxDigits, const NumberFormatInfo& info,
                   char expChar, bool suppressScientific) {
    int digPos = number.scale;
    bool scientific = false;
    if (!suppressScientific && (digPos > maxDigits || digPos < -3)) {
        digPos = 1;
        scientific = true;
    }
    const std::string& digits = number.digits;
    size_t cur = 0;
    if (digPos > 0) {
        do {
            out += cur < digits.size() ? digits[cur++] : '0';
        } while (--digPos > 0);
    } else {
        out += '0';
    }
    // digPos is still negative only after the lone zero above. Testing it as well lets a number
    // with no digits and scale -2 come out as "0.00".
    if (cur < digits.size() || digPos < 0) {
        out += info.NumberDecimalSeparator;
        if (digPos < 0) out.append(static_cast<size_t>(-digPos), '0');
        out.append(digits, cur);
    }
    if (scientific) AppendExponent(out, info, number.scale - 1, expChar, 2, true);
}

// Expects a number already rounded to the wanted decimals, since further digits are dropped, not
// rounded. Missing places become zeros on both sides of the point. The sign is left to the caller,
// because patterns put it in different spots.
void AppendFixed(std::string& out, const NumberBuffer& number, int decimals, bool grouped,
                 std::string_view decimalSeparator, std::string_view groupSeparator) {
    const std::string& digits = number.digits;
    size_t cur = 0;
    int digPos = number.scale;
    if (digPos > 0) {
        std::string whole;
        whole.reserve(static_cast<size_t>(digPos));
        for (; digPos > 0; --digPos)
            whole += cur < digits.size() ? digits[cur++] : '0';
        if (grouped && !groupSeparator.empty()) {
            // The first group takes what is left over after whole threes, or three digits if
            // nothing is, so no separator comes first: seven digits give "1,234,567".
            const size_t head =
                whole.size() % NumberGroupSize == 0 ? NumberGroupSize : whole.size() % NumberGroupSize;
            out.append(whole, 0, head);
            for (size_t i = head; i < whole.size(); i += NumberGroupSize) {
                out += groupSeparator;
                out.append(whole, i, NumberGroupSize);
            }
        } else {
            out += whole;
        }
    } else {
        out += '0';
    }
    if (decimals > 0) {
        out += decimalSeparator;
        // A negative scale means zeros between the point and the first digit. 0.005 has scale -2,
        // so with three decimals two zeros go out here and one place is left for the 5.
        if (digPos < 0) {
            const int zeros = std::min(-digPos, decimals);
            out.append(static_cast<size_t>(zeros), '0');
            decimals -= zeros;
        }
        for (; decimals > 0; --decimals)
            out += cur < digits.size() ? digits[cur++] : '0';
    }
}

// maxDigits includes the digit before the point: 12345 rounded to three digits is "123" with scale
// 5 and gives "1.23E+004".
void AppendScientific(std::string& out, const NumberBuffer& number, int maxDigits,
                      const NumberFormatInfo& info, char expChar) {
    const std::string& digits = number.digits;
    size_t cur = 0;
    out += cur < digits.size() ? digits[cur++] : '0';
    if (maxDigits != 1) out += info.NumberDecimalSeparator;
    for (int i = 1; i < maxDigits; ++i)
        out += cur < digits.size() ? digits[cur++] : '0';
    // Moving the first digit in front of the point costs one power of ten. Zero has no digits and
    // would otherwise show an exponent of -1.
    const int exponent = digits.empty() ? 0 : number.scale - 1;
    AppendExponent(out, info, exponent, expChar, 3, true);
}

// The pattern alone places the sign and the symbols; AppendFixed writes the bare number at '#'.
// Percent patterns use the plain number separators.
void AppendPattern(std::string& out, std::string_view pattern, const NumberBuffer& number, int decimals,
                   const NumberFormatInfo& info, bool currency) {
    for (char c : pattern) {
        switch (c) {
        case '#':
            if (currency)
                AppendFixed(out, number, decimals, true, info.CurrencyDecimalSeparator,
                            info.CurrencyGroupSeparator);
            else
                AppendFixed(out, number, decimals, true, info.NumberDecimalSeparator,
                            info.NumberGroupSeparator);
            break;
        case '-':
            out += info.NegativeSign;
            break;
        case '$':
            out += info.CurrencySymbol;
            break;
        case '%':
            out += info.PercentSymbol;
            break;
        default:
            out += c;
            break;
        }
    }
}

template <size_t N> std::string_view PatternAt(const std::string_view (&table)[N], int index) {
    return table[index >= 0 && static_cast<size_t>(index) < N ? static_cast<size_t>(index) : 0];
}

// Where a custom format's section for positive (0), negative (1) or zero (2) values starts; the first
// section stands in for a missing or empty one.
size_t FindSection(std::string_view format, int section) {
    if (section == 0) return 0;
    size_t src = 0;
    while (true) {
        if (src >= format.size()) return 0;
        const char ch = format[src++];
        switch (ch) {
        case '\'':
        case '"':
            // Quoted text is skipped so that a ';' inside it does not end the section. The loop's
            // own test consumes the closing quote; an unclosed one stops at the end or at a NUL.
            while (src < format.size() && format[src] != '\0' && format[src++] != ch) {
            }
            break;
        case '\\':
            if (src < format.size() && format[src] != '\0') ++src;
            break;
        case ';':
            // section counts the separators still to pass. In "0;(0);zero" the zero section starts
            // after the second ';'. In "0;;zero" the negative section is empty, so the first one
            // is used.
            if (--section != 0) break;
            if (src < format.size() && format[src] != '\0' && format[src] != ';') return src;
            return 0;
        case '\0':
            return 0;
        default:
            break;
        }
    }
}

} // namespace

void ThrowBadFormatSpecifier() {
    throw FormatException("Format specifier was invalid.");
}

// "N2" gives {'N', 2} and "N" gives {'N', -1}, where -1 asks for the default precision. Other
// text, such as "0.00" or "N2x", gives the symbol '\0'. The letter is not checked here:
// AppendStandard throws for one it does not know.
FormatSpecifier ParseFormatSpecifier(std::string_view format) {
    if (format.empty()) return {'G', -1};
    const char c = format[0];
    if (IsAsciiLetter(c)) {
        int precision = 0;
        size_t i = 1;
        while (i < format.size() && IsAsciiDigit(format[i])) {
            // Nine digits at most, as .NET: a larger precision is a malformed specifier.
            if (precision >= 100'000'000) ThrowBadFormatSpecifier();
            precision = precision * 10 + (format[i++] - '0');
        }
        if (i >= format.size() || format[i] == '\0') return {c, format.size() == 1 ? -1 : precision};
    }
    // A leading NUL ends the format, which then means "G".
    return {c == '\0' ? 'G' : '\0', -1};
}

// Keeps the first pos digits, rounding half away from zero by the next digit alone, then strips
// trailing zeros. For fixed decimals pos is the scale plus the decimals: 12.345 is "12345" with
// scale 2, so two decimals give pos 4 and "1235". A pos past the end only strips zeros.
void RoundNumber(NumberBuffer& number, int pos) {
    std::string& digits = number.digits;
    const int count = static_cast<int>(digits.size());
    int i = std::clamp(pos, 0, count);
    // With a negative pos the first dropped place is a zero ahead of the digits, so nothing may
    // round up; i == pos is false then.
    if (i == pos && i < count && digits[static_cast<size_t>(i)] >= '5') {
        // Nines that carry would become trailing zeros, so they are dropped: "1996" cut to three
        // digits turns into "2" with the scale still 4, that is 2000.
        while (i > 0 && digits[static_cast<size_t>(i - 1)] == '9')
            --i;
        if (i > 0) {
            ++digits[static_cast<size_t>(i - 1)];
        } else {
            // No digit is left to take the carry, so a new leading one is made: "996" with scale 3
            // at pos 2 becomes "1" with scale 4.
            ++number.scale;
            digits[0] = '1';
            i = 1;
        }
    } else {
        while (i > 0 && digits[static_cast<size_t>(i - 1)] == '0')
            --i;
    }
    digits.resize(static_cast<size_t>(i));
    if (i == 0) {
        // Integers and decimals have no negative zero; doubles keep the sign ("-0.00").
        if (number.kind != NumberKind::FloatingPoint) number.isNegative = false;
        number.scale = 0;
    }
}

// Rounds the buffer in place, so the number is changed by the call. Rounding comes before the sign
// is chosen because RoundNumber may clear it: a decimal -0.001 as "F2" must read "0.00".
void AppendStandard(std::string& out, NumberBuffer& number, char symbol, int precision,
                    const NumberFormatInfo& info) {
    switch (symbol) {
    case 'C':
    case 'c': {
        const int decimals = precision < 0 ? info.CurrencyDecimalDigits : precision;
        RoundNumber(number, number.scale + decimals);
        const std::string_view pattern =
            number.isNegative ? PatternAt(NegativeCurrencyPatterns, info.CurrencyNegativePattern)
                              : PatternAt(PositiveCurrencyPatterns, info.CurrencyPositivePattern);
        AppendPattern(out, pattern, number, decimals, info, true);
        return;
    }
    case 'F':
    case 'f': {
        const int decimals = precision < 0 ? info.NumberDecimalDigits : precision;
        RoundNumber(number, number.scale + decimals);
        if (number.isNegative) out += info.NegativeSign;
        AppendFixed(out, number, decimals, false, info.NumberDecimalSeparator, {});
        return;
    }
    case 'N':
    case 'n': {
        const int decimals = precision < 0 ? info.NumberDecimalDigits : precision;
        RoundNumber(number, number.scale + decimals);
        if (number.isNegative) out += info.NegativeSign;
        AppendFixed(out, number, decimals, true, info.NumberDecimalSeparator, info.NumberGroupSeparator);
        return;
    }
    case 'E':
    case 'e': {
        // The precision counts digits after the point, so the one before it is added.
        const int digits = (precision < 0 ? 6 : precision) + 1;
        RoundNumber(number, digits);
        if (number.isNegative) out += info.NegativeSign;
        AppendScientific(out, number, digits, info, symbol);
        return;
    }
    case 'G':
    case 'g': {
        int maxDigits = precision;
        // A decimal's plain "G" shows every stored digit, trailing zeros included, and never an exponent.
        const bool keepDigits = number.kind == NumberKind::Decimal && precision == -1;
        if (!keepDigits) {
            // A precision of 0 means the same as none: all the digits there are. The value also
            // becomes AppendGeneral's limit for switching to an exponent.
            if (maxDigits < 1) maxDigits = static_cast<int>(number.digits.size());
            RoundNumber(number, maxDigits);
        }
        // A plain decimal skipped RoundNumber, which would have cleared the sign of a zero, so
        // that case is caught here.
        if (number.isNegative && !(keepDigits && number.digits.empty())) out += info.NegativeSign;
        AppendGeneral(out, number, maxDigits, info, symbol == 'G' ? 'E' : 'e', keepDigits);
        return;
    }
    case 'P':
    case 'p': {
        const int decimals = precision < 0 ? info.PercentDecimalDigits : precision;
        // Multiplying by 100 is a shift of the scale and must come before rounding, which depends
        // on it: 0.1234 goes from scale 0 to 2, so "P1" keeps three digits and shows 12.3.
        number.scale += 2;
        RoundNumber(number, number.scale + decimals);
        const std::string_view pattern =
            number.isNegative ? PatternAt(NegativePercentPatterns, info.PercentNegativePattern)
                              : PatternAt(PositivePercentPatterns, info.PercentPositivePattern);
        AppendPattern(out, pattern, number, decimals, info, false);
        return;
    }
    default:
        ThrowBadFormatSpecifier();
    }
}

// The first pass over the section counts its places, then the number is scaled and rounded to fit;
// the second pass writes the text, pairing places with digits. Both passes must step over quotes,
// escapes and exponents alike, or places and digits get out of step.
void AppendCustom(std::string& out, NumberBuffer& number, std::string_view format,
                  const NumberFormatInfo& info) {
    const size_t length = format.size();
    const auto at = [&](size_t i) { return i < length ? format[i] : '\0'; };

    // digitCount counts the places and decimalPos those before the point. firstDigit and lastDigit
    // span from the first '0' to just past the last one: "#,##0.00" gives 6, 4, 3 and 6.
    int digitCount = 0;
    int decimalPos = -1;
    int firstDigit = INT_MAX;
    int lastDigit = 0;
    bool scientific = false;
    int thousandPos = -1;
    int thousandCount = 0;
    bool thousandSeps = false;
    size_t section = FindSection(format, number.digits.empty() ? 2 : number.isNegative ? 1 : 0);
    size_t src = 0;
    char ch = '\0';

    // Measure the section; rounding to zero may move the number to the zero section, measured again.
    while (true) {
        digitCount = 0;
        decimalPos = -1;
        firstDigit = INT_MAX;
        lastDigit = 0;
        scientific = false;
        thousandPos = -1;
        thousandSeps = false;
        int scaleAdjust = 0;
        src = section;
        while (src < length && (ch = format[src++]) != '\0' && ch != ';') {
            switch (ch) {
            case '#':
                ++digitCount;
                break;
            case '0':
                if (firstDigit == INT_MAX) firstDigit = digitCount;
                ++digitCount;
                lastDigit = digitCount;
                break;
            case '.':
                if (decimalPos < 0) decimalPos = digitCount;
                break;
            case ',':
                // A comma counts only after a place and before the point. Commas at one spot add
                // up, as each may divide by a thousand; a comma at a later spot proves the earlier
                // one was for grouping. "#,##0," both groups and divides.
                if (digitCount > 0 && decimalPos < 0) {
                    if (thousandPos >= 0) {
                        if (thousandPos == digitCount) {
                            ++thousandCount;
                            break;
                        }
                        thousandSeps = true;
                    }
                    thousandPos = digitCount;
                    thousandCount = 1;
                }
                break;
            case '%':
                scaleAdjust += 2;
                break;
            case '\'':
            case '"':
                while (src < length && format[src] != '\0' && format[src++] != ch) {
                }
                break;
            case '\\':
                if (src < length && format[src] != '\0') ++src;
                break;
            case 'E':
            case 'e':
                // The letter starts an exponent only if a zero follows, with or without a sign
                // between; otherwise it is plain text.
                if (at(src) == '0' || ((at(src) == '+' || at(src) == '-') && at(src + 1) == '0')) {
                    while (++src < length && format[src] == '0') {
                    }
                    scientific = true;
                }
                break;
            default:
                if (IsPerMilleAt(format, src - 1)) {
                    scaleAdjust += 3;
                    src += PerMille.size() - 1;
                }
                break;
            }
        }
        if (decimalPos < 0) decimalPos = digitCount;
        if (thousandPos >= 0) {
            // Commas right before the point divide by a thousand each; elsewhere they ask for groups.
            if (thousandPos == decimalPos)
                scaleAdjust -= thousandCount * 3;
            else
                thousandSeps = true;
        }
        if (!number.digits.empty()) {
            number.scale += scaleAdjust;
            // An exponent format keeps as many significant digits as it has places. Otherwise it
            // is the integer digits plus the decimals: 12.345 under "0.00" gives 2 + 3 - 1 = 4.
            const int pos = scientific ? digitCount : number.scale + digitCount - decimalPos;
            RoundNumber(number, pos);
            if (number.digits.empty()) {
                // -0.001 under "0.00;(0.00);zero" ends up here and moves to the third section. The
                // next round finds no digits and leaves the loop, so this repeats once at most.
                const size_t zeroSection = FindSection(format, 2);
                if (zeroSection != section) {
                    section = zeroSection;
                    continue;
                }
            }
        } else {
            if (number.kind != NumberKind::FloatingPoint) number.isNegative = false;
            number.scale = 0;
        }
        break;
    }

    // Both become distances from the point: firstDigit is the highest integer place that must show
    // a zero, lastDigit is minus the decimals up to the last '0'. "#,##0.00" gives 1 and -2.
    firstDigit = firstDigit < decimalPos ? decimalPos - firstDigit : 0;
    lastDigit = lastDigit > decimalPos ? decimalPos - lastDigit : 0;
    int digPos = 0;
    int adjust = 0;
    if (scientific) {
        digPos = decimalPos;
        adjust = 0;
    } else {
        // digPos is the place of the next digit and reaches 0 at the point. adjust is the mismatch
        // with the format: 1234 under "0" gives 3, three digits too many; 5 under "000" gives -2,
        // two places with no digit.
        digPos = number.scale > decimalPos ? number.scale : decimalPos;
        adjust = number.scale - decimalPos;
    }
    src = section;

    // Digit positions (counted from the point) after which a group separator goes.
    std::vector<int> separatorPositions;
    if (thousandSeps && !info.NumberGroupSeparator.empty()) {
        // Only integer digits that will be written count, forced zeros included, not unfilled '#'
        // places. Seven of them give separators at 3 and 6.
        const int totalDigits = digPos + (adjust < 0 ? adjust : 0);
        const int numDigits = firstDigit > totalDigits ? firstDigit : totalDigits;
        for (int groupTotal = NumberGroupSize; numDigits > groupTotal; groupTotal += NumberGroupSize)
            separatorPositions.push_back(groupTotal);
    }
    int separatorIndex = static_cast<int>(separatorPositions.size()) - 1;
    const auto appendSeparatorIfDue = [&] {
        // Works from the largest position down: with seven digits the first separator follows the
        // digit at digPos 7. It must therefore run before digPos is lowered.
        if (thousandSeps && digPos > 1 && separatorIndex >= 0 &&
            digPos == separatorPositions[static_cast<size_t>(separatorIndex)] + 1) {
            out += info.NumberGroupSeparator;
            --separatorIndex;
        }
    };

    // Kept so that a sign can still be inserted in front at the end. That happens when the scale
    // is 0, which includes -0.5 as well as zero, and only if the section wrote something.
    const size_t start = out.size();
    if (number.isNegative && section == 0 && number.scale != 0) out += info.NegativeSign;

    const std::string& digits = number.digits;
    size_t cur = 0;
    bool decimalWritten = false;
    while (src < length && (ch = format[src++]) != '\0' && ch != ';') {
        if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
            // More integer digits than the format has places: they all go before the first place.
            while (adjust > 0) {
                // 1234 under "0" sends 1, 2 and 3 out here and leaves the 4 to the place itself. A
                // '.' triggers this too, so ".0" still shows the integer part.
                out += cur < digits.size() ? digits[cur++] : '0';
                appendSeparatorIfDue();
                --digPos;
                --adjust;
            }
        }
        switch (ch) {
        case '#':
        case '0': {
            char digit = '\0';
            // The number has no digit for this place: a '0', or a '#' after one, shows a zero, and
            // an earlier '#' shows nothing. In 0.05 under "0.00" this also fills the first
            // decimal.
            if (adjust < 0) {
                ++adjust;
                digit = digPos <= firstDigit ? '0' : '\0';
            } else {
                // Once the digits run out, zeros go only as far as the last '0': 2 under "0.0#"
                // gives "2.0".
                digit = cur < digits.size() ? digits[cur++] : (digPos > lastDigit ? '0' : '\0');
            }
            if (digit != '\0') {
                out += digit;
                appendSeparatorIfDue();
            }
            --digPos;
            break;
        }
        case '.':
            // Points after the first are dropped. The point is written only if a forced decimal or
            // a leftover digit follows, so 5 under "0.##" is just "5".
            if (digPos != 0 || decimalWritten) break;
            if (lastDigit < 0 || (decimalPos < digitCount && cur < digits.size())) {
                out += info.NumberDecimalSeparator;
                decimalWritten = true;
            }
            break;
        case '%':
            out += info.PercentSymbol;
            break;
        case ',':
            break;
        case '\'':
        case '"':
            while (src < length && format[src] != '\0' && format[src] != ch)
                out += format[src++];
            if (src < length && format[src] != '\0') ++src;
            break;
        case '\\':
            if (src < length && format[src] != '\0') {
                // An escaped character is copied with all its bytes; the minimum stops a sequence
                // cut short by the end of the format.
                const size_t n =
                    std::min(SequenceLength(static_cast<unsigned char>(format[src])), length - src);
                out.append(format, src, n);
                src += n;
            }
            break;
        case 'E':
        case 'e': {
            // Writing an exponent clears the flag, so a second one in the same section is copied
            // as text.
            if (!scientific) {
                out += ch;
                if (src < length && (format[src] == '+' || format[src] == '-')) out += format[src++];
                while (src < length && format[src] == '0')
                    out += format[src++];
                break;
            }
            bool positiveSign = false;
            int exponentDigits = 0;
            if (at(src) == '0') {
                ++exponentDigits;
            } else if (at(src) == '+' && at(src + 1) == '0') {
                positiveSign = true;
            } else if (!(at(src) == '-' && at(src + 1) == '0')) {
                out += ch;
                break;
            }
            while (++src < length && format[src] == '0')
                ++exponentDigits;
            exponentDigits = std::min(exponentDigits, 10);
            // Each place before the point takes one power of ten: 12345 is "1.23E+04" under
            // "0.00E+00" and "12.3E+3" under "00.0E+0".
            const int exponent = digits.empty() ? 0 : number.scale - decimalPos;
            AppendExponent(out, info, exponent, ch, exponentDigits, positiveSign);
            scientific = false;
            break;
        }
        default:
            if (IsPerMilleAt(format, src - 1)) {
                out += info.PerMilleSymbol;
                src += PerMille.size() - 1;
            } else {
                out += ch;
            }
            break;
        }
    }
    // A double that rounds to zero keeps its sign ("-0.00"), as .NET shows it.
    if (number.isNegative && section == 0 && number.scale == 0 && out.size() > start)
        out.insert(start, info.NegativeSign);
}

} // namespace vt::detail
