/*
 * Implements a decimal number held as a sign, a 96-bit integer mantissa and a scale of 0 to 28,
 * whose value is mantissa / 10^scale. Operators work in 128-bit integers where the operands allow
 * and switch to the 256-bit helper where they might not; sums and products too large for the
 * format go through Reduce, which rounds once, half to even. Results are built by FromParts, which
 * enforces the limits and removes the sign from zero. Comparison and hashing rely on that, and on
 * treating equal values with different scales alike. Text and double input is turned into the same
 * mantissa and scale form.
 */
#include "vt/decimal.h"

#include "vt/exception.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>

namespace vt {

namespace {

using u128 = unsigned __int128;

constexpr u128 kMax96 = (static_cast<u128>(1) << 96) - 1;
constexpr int32_t kMaxScale = Decimal::MaxScale;

// Holds 10^0 to 10^38, the powers of ten that fit in 128 bits. The multiplication after the last
// entry wraps, which is defined for unsigned values, and its result is not stored.
constexpr std::array<u128, 39> kPow10 = [] {
    std::array<u128, 39> table{};
    u128 value = 1;
    for (auto& entry : table) {
        entry = value;
        value *= 10;
    }
    return table;
}();

// Exactly the powers .NET scales doubles by; literals, so each is the nearest double.
constexpr std::array<double, 29> kDoublePow10{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                              1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19,
                                              1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28};

[[noreturn]] void ThrowOverflow() {
    throw OverflowException("Value was either too large or too small for a Decimal.");
}

// The exponent must be 0 to 19: 10^19 is the largest power of ten below 2^64, and a larger one
// would be cut off by the cast.
uint64_t Pow10U64(int32_t exponent) {
    return static_cast<uint64_t>(kPow10[static_cast<size_t>(exponent)]);
}

// An unsigned 256-bit integer, enough for any aligned sum or product of two mantissas.
struct U256 {
    // Least significant word first, so w[0] holds bits 0 to 63. The loops below go upward to carry
    // and downward to compare or divide.
    std::array<uint64_t, 4> w{};

    static U256 From(u128 value) {
        U256 result;
        result.w[0] = static_cast<uint64_t>(value);
        result.w[1] = static_cast<uint64_t>(value >> 64);
        return result;
    }

    static U256 Mul(u128 a, u128 b) {
        const std::array<uint64_t, 2> x{static_cast<uint64_t>(a), static_cast<uint64_t>(a >> 64)};
        const std::array<uint64_t, 2> y{static_cast<uint64_t>(b), static_cast<uint64_t>(b >> 64)};
        U256 result;
        for (size_t i = 0; i < 2; ++i) {
            u128 carry = 0;
            for (size_t j = 0; j < 2; ++j) {
                // Cannot overflow: the largest product of two 64-bit words plus two more such
                // words is exactly 2^128 - 1.
                const u128 t = static_cast<u128>(x[i]) * y[j] + result.w[i + j] + carry;
                result.w[i + j] = static_cast<uint64_t>(t);
                carry = t >> 64;
            }
            // A plain store is enough, since no earlier row has written to word i + 2.
            result.w[i + 2] = static_cast<uint64_t>(carry);
        }
        return result;
    }

    // A carry out of the top word would be lost. The aligned mantissas added here are below 2^96 *
    // 10^28, far under that limit.
    static U256 Add(const U256& a, const U256& b) {
        U256 result;
        u128 carry = 0;
        for (size_t i = 0; i < 4; ++i) {
            const u128 t = static_cast<u128>(a.w[i]) + b.w[i] + carry;
            result.w[i] = static_cast<uint64_t>(t);
            carry = t >> 64;
        }
        return result;
    }

    // a - b with a >= b.
    static U256 Sub(const U256& a, const U256& b) {
        U256 result;
        uint64_t borrow = 0;
        for (size_t i = 0; i < 4; ++i) {
            const uint64_t t = a.w[i] - b.w[i];
            // A word borrows if b's word is larger, or if the words are equal and the borrow from
            // below takes the zero difference under zero.
            const uint64_t borrowOut = (a.w[i] < b.w[i]) || (t < borrow) ? 1 : 0;
            result.w[i] = t - borrow;
            borrow = borrowOut;
        }
        return result;
    }

    static int Compare(const U256& a, const U256& b) {
        for (size_t i = 4; i-- > 0;) {
            if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
        }
        return 0;
    }

    // Position of the highest set bit, counted from 1, and 0 for a zero value. The test for zero
    // also protects __builtin_clzll, which is undefined for 0.
    int BitLength() const {
        for (size_t i = 4; i-- > 0;) {
            if (w[i] != 0) return static_cast<int>(i * 64) + 64 - __builtin_clzll(w[i]);
        }
        return 0;
    }

    bool FitsIn96() const { return w[3] == 0 && w[2] == 0 && (w[1] >> 32) == 0; }
    u128 Low128() const { return (static_cast<u128>(w[1]) << 64) | w[0]; }

    // Divides in place; returns the remainder.
    uint64_t DivSmall(uint64_t divisor) {
        u128 remainder = 0;
        for (size_t i = 4; i-- > 0;) {
            // Shortcut for leading words smaller than the divisor: the quotient word is 0 and the
            // word itself is the remainder, so the costly 128-bit division is skipped.
            if (remainder == 0 && w[i] < divisor) {
                remainder = w[i];
                w[i] = 0;
                continue;
            }
            // The remainder is below the divisor, so each quotient fits in 64 bits.
            const u128 current = (remainder << 64) | w[i];
            w[i] = static_cast<uint64_t>(current / divisor);
            remainder = current % divisor;
        }
        return static_cast<uint64_t>(remainder);
    }

    // The remainder of a division by a divisor below 2^96, taken 32 bits at a time so nothing overflows.
    u128 ModSmall(u128 divisor) const {
        u128 remainder = 0;
        for (size_t i = 8; i-- > 0;) {
            // Reads the eight 32-bit pieces from the top down: i / 2 picks the word and i % 2 its
            // upper or lower half.
            const uint64_t piece = (w[i / 2] >> (32 * (i % 2))) & 0xFFFF'FFFFu;
            remainder = ((remainder << 32) | piece) % divisor;
        }
        return remainder;
    }
};

// What was cut off by a rounding step: how it compares with one half of the last kept unit, and
// whether it was anything at all.
struct Cut {
    // The defaults describe a step that cut nothing, which no rounding mode rounds up.
    int halfCmp = -1;
    bool nonzero = false;
};

// Decides whether to add one to the magnitude, so up means away from zero. That is why the two
// directed modes look at the sign: toward negative infinity grows only negative magnitudes. With
// ToEven, an exact half moves only an odd last digit, so 2.5 gives 2 and 3.5 gives 4.
bool ShouldRoundUp(MidpointRounding mode, Cut cut, bool odd, bool negative) {
    switch (mode) {
    case MidpointRounding::ToEven:
        return cut.halfCmp > 0 || (cut.halfCmp == 0 && odd);
    case MidpointRounding::AwayFromZero:
        return cut.halfCmp >= 0;
    case MidpointRounding::ToZero:
        return false;
    case MidpointRounding::ToNegativeInfinity:
        return negative && cut.nonzero;
    case MidpointRounding::ToPositiveInfinity:
        return !negative && cut.nonzero;
    }
    return false;
}

// Checks the numeric value because an enum can be cast from an arbitrary integer, and
// ShouldRoundUp would quietly truncate for an unknown one.
void ValidateMode(MidpointRounding mode) {
    const auto value = static_cast<int32_t>(mode);
    if (value < 0 || value > 4) {
        throw ArgumentException(
            fmt::format("The value '{}' is not valid for this usage of the type MidpointRounding.", value),
            "mode");
    }
}

// Removes the lowest `count` decimal digits of value, reporting what was cut.
Cut DropDigits(U256& value, int32_t count) {
    Cut cut;
    if (count <= 0) return cut;
    // The digits next to the cut are saved for the final division, 1 to 19 of them, as they decide
    // the comparison with one half. For count 25, the lowest 19 digits go first and the last
    // division removes 6.
    const int32_t last = (count - 1) % 19 + 1;
    bool sticky = false;
    for (int32_t lower = count - last; lower > 0;) {
        const int32_t chunk = std::min(lower, 19);
        // Lower digits matter only in being zero or not. That is enough to tell an exact half from
        // slightly more than a half.
        sticky |= value.DivSmall(Pow10U64(chunk)) != 0;
        lower -= chunk;
    }
    const uint64_t divisor = Pow10U64(last);
    const uint64_t remainder = value.DivSmall(divisor);
    const uint64_t half = divisor / 2;
    // The divisor is a power of ten of at least 10, so half is exact. If the remainder equals
    // half, a nonzero lower digit pushes the cut above the midpoint.
    cut.halfCmp = remainder < half ? -1 : remainder > half ? 1 : (sticky ? 1 : 0);
    cut.nonzero = remainder != 0 || sticky;
    return cut;
}

// The value/10^scale as a Decimal: digits are dropped (rounding half to even) until the scale is at
// most 28 and the mantissa fits in 96 bits; if that would need a negative scale, the value is too large.
Decimal Reduce(const U256& value, int32_t scale, bool negative) {
    int32_t drop = std::max(0, scale - kMaxScale);
    const int bits = value.BitLength();
    // A lower bound on the digits to drop (77/256 is just under log10(2)), so at most a step or two more.
    if (bits > 96) drop = std::max(drop, ((bits - 97) * 77) >> 8);
    for (;; ++drop) {
        // Dropping more digits than the scale has would remove digits left of the decimal point,
        // so the value does not fit.
        if (drop > scale) ThrowOverflow();
        // Each attempt starts again from the full value, because rounding an already rounded
        // number can go wrong. Cutting two digits from 1349 gives 13, but cutting one at a time
        // gives 135 and then 14.
        U256 kept = value;
        const Cut cut = DropDigits(kept, drop);
        if (!kept.FitsIn96()) continue;
        u128 mantissa = kept.Low128();
        if (ShouldRoundUp(MidpointRounding::ToEven, cut, (mantissa & 1) != 0, negative)) {
            ++mantissa;
            // Rounding up 2^96 - 1 needs a 97th bit, so one more digit has to go.
            if (mantissa > kMax96) continue;
        }
        return Decimal::FromParts(mantissa, scale - drop, negative);
    }
}

// |a| compared with |b|.
int CompareMagnitude(const Decimal& a, const Decimal& b) {
    u128 ma = a.Mantissa();
    u128 mb = b.Mantissa();
    const int32_t sa = a.Scale();
    const int32_t sb = b.Scale();
    if (sa != sb) {
        const int32_t diff = std::abs(sa - sb);
        // Up to nine digits of alignment fit in 128 bits; wider gaps are compared in 256 bits. The
        // operand with the smaller scale is the one multiplied, so both mantissas count the same
        // unit.
        if (diff > 9) {
            const U256 wa = sa < sb ? U256::Mul(ma, kPow10[static_cast<size_t>(diff)]) : U256::From(ma);
            const U256 wb = sb < sa ? U256::Mul(mb, kPow10[static_cast<size_t>(diff)]) : U256::From(mb);
            return U256::Compare(wa, wb);
        }
        // Below 2^96 * 10^9 < 2^126: no overflow.
        if (sa < sb) {
            ma *= kPow10[static_cast<size_t>(diff)];
        } else {
            mb *= kPow10[static_cast<size_t>(diff)];
        }
    }
    return ma < mb ? -1 : ma > mb ? 1 : 0;
}

void AppendDigits(std::string& out, u128 value) {
    // Also covers zero, which must yield one digit; the loop below would write nothing for it.
    if (value <= UINT64_MAX) {
        char buffer[20];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<uint64_t>(value));
        out.append(buffer, result.ptr);
        return;
    }
    // Nineteen digits at a time keeps the 128-bit divisions few.
    constexpr uint64_t kChunk = 10'000'000'000'000'000'000ull;
    char buffer[40];
    char* const end = buffer + sizeof buffer;
    char* begin = end;
    while (value != 0) {
        auto chunk = static_cast<uint64_t>(value % kChunk);
        value /= kChunk;
        // While higher digits remain, a chunk is written with all 19 digits, inner zeros included.
        // The top chunk stops at its first digit, so no leading zeros appear. The buffer is filled
        // from the end backwards.
        for (int i = 0; i < 19 && (value != 0 || chunk != 0); ++i) {
            *--begin = static_cast<char>('0' + chunk % 10);
            chunk /= 10;
        }
    }
    out.append(begin, end);
}

// Strips trailing zeros while the scale allows: the canonical form of a value for hashing.
void Normalise(u128& mantissa, int32_t& scale) {
    if (mantissa == 0) {
        scale = 0;
        return;
    }
    // 1.50 is 150 at scale 2 and becomes 15 at scale 1, the same pair as 1.5. Zeros left of the
    // decimal point stay, since the scale cannot go below 0.
    while (scale > 0 && mantissa % 10 == 0) {
        mantissa /= 10;
        --scale;
    }
}

// Spreads each input bit across the word. The shifts with xor and the odd multipliers are all
// reversible, so distinct inputs keep distinct outputs.
uint64_t Mix(uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    x ^= x >> 31;
    return x;
}

// A JSON number's pieces: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
struct JsonNumberParts {
    // The two views point into the text being parsed, so this struct must not outlive that text.
    bool negative = false;
    std::string_view integer;
    std::string_view fraction;
    int64_t exponent = 0;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Accepts the whole text or nothing: surrounding spaces, a leading plus, a bare minus and a point
// without digits after it all give an empty result. It checks form only; whether the number fits
// is decided in FromDigits.
std::optional<JsonNumberParts> SplitJsonNumber(std::string_view text) {
    JsonNumberParts parts;
    size_t pos = 0;
    const size_t size = text.size();
    parts.negative = pos < size && text[pos] == '-';
    if (parts.negative) ++pos;
    const size_t intStart = pos;
    // A leading zero ends the integer part, so 01 stops at the 1 and is rejected by the final
    // length test.
    if (pos < size && text[pos] == '0') {
        ++pos;
    } else {
        while (pos < size && IsDigit(text[pos]))
            ++pos;
    }
    if (pos == intStart) return std::nullopt;
    parts.integer = text.substr(intStart, pos - intStart);
    if (pos < size && text[pos] == '.') {
        const size_t fracStart = ++pos;
        while (pos < size && IsDigit(text[pos]))
            ++pos;
        if (pos == fracStart) return std::nullopt;
        parts.fraction = text.substr(fracStart, pos - fracStart);
    }
    if (pos < size && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        bool expNegative = false;
        if (pos < size && (text[pos] == '+' || text[pos] == '-')) expNegative = text[pos++] == '-';
        const size_t expStart = pos;
        for (; pos < size && IsDigit(text[pos]); ++pos) {
            // Past a billion the result is zero or an overflow either way; stop counting there.
            if (parts.exponent < 1'000'000'000) parts.exponent = parts.exponent * 10 + (text[pos] - '0');
        }
        if (pos == expStart) return std::nullopt;
        if (expNegative) parts.exponent = -parts.exponent;
    }
    if (pos != size) return std::nullopt;
    return parts;
}

Decimal FromJsonParts(const JsonNumberParts& parts) {
    // The fraction digits are joined to the integer, so the exponent falls by their count: 12.50e1
    // becomes the digits 1250 with exponent -1, which is 125.0. The clamp keeps extreme exponents
    // within int32_t.
    const auto exponent = static_cast<int32_t>(std::clamp<int64_t>(
        parts.exponent - static_cast<int64_t>(parts.fraction.size()), INT32_MIN, INT32_MAX));
    // Without a fraction the integer view can be passed on as it is, with no string to allocate.
    if (parts.fraction.empty()) return Decimal::FromDigits(parts.negative, parts.integer, exponent);
    std::string digits;
    digits.reserve(parts.integer.size() + parts.fraction.size());
    digits.append(parts.integer).append(parts.fraction);
    return Decimal::FromDigits(parts.negative, digits, exponent);
}

} // namespace

// The checked way to build a value. Excess mantissa bits throw rather than being rounded, so
// callers must round first. The sign is dropped for zero, which keeps negative zero out of
// comparison, hashing and text.
Decimal Decimal::FromParts(unsigned __int128 mantissa, int32_t scale, bool negative) {
    if (mantissa > kMax96) ThrowOverflow();
    if (scale < 0 || scale > kMaxScale) {
        throw ArgumentOutOfRangeException("scale",
                                          "Decimal's scale value must be between 0 and 28, inclusive.");
    }
    return Decimal(RawTag{}, static_cast<uint64_t>(mantissa), static_cast<uint32_t>(mantissa >> 64),
                   static_cast<uint8_t>(scale), negative && mantissa != 0);
}

// The value is digits * 10^exponent. Extra fractional digits are rounded half to even; too many
// integer digits throw.
Decimal Decimal::FromDigits(bool negative, std::string_view digits, int32_t exponent) {
    for (const char c : digits) {
        if (c < '0' || c > '9')
            throw ArgumentException("The digits must be the characters '0' to '9'.", "digits");
    }
    const size_t first = digits.find_first_not_of('0');
    // No nonzero digit, or no digits, means zero. The scale is still kept, so 0.00 with exponent
    // -2 stays at scale 2, limited to 0 to 28.
    if (first == std::string_view::npos) {
        return FromParts(
            0, static_cast<int32_t>(std::clamp<int64_t>(-static_cast<int64_t>(exponent), 0, kMaxScale)),
            false);
    }
    const std::string_view significant = digits.substr(first);
    const auto count = static_cast<int64_t>(significant.size());
    const int64_t scale = -static_cast<int64_t>(exponent);

    if (scale < 0) {
        // An integer with -scale zeros appended; 29 digits is already beyond 2^96.
        if (count - scale > 29) ThrowOverflow();
        u128 value = 0;
        for (const char c : significant)
            value = value * 10 + static_cast<u128>(c - '0');
        // At most 29 digits in total remain below 10^29, which fits in 128 bits, and FromParts
        // then rejects what exceeds 96 bits. The digits 12 with exponent 3 give 12000 at scale 0.
        value *= kPow10[static_cast<size_t>(-scale)];
        return FromParts(value, 0, negative);
    }

    // Start with the fewest digits to drop that bring the scale down to 28 and leave no more than
    // 29 digits. The loop drops more if the mantissa is still too big, reading the original digits
    // again so that rounding happens once.
    int64_t drop = std::max<int64_t>(0, scale - kMaxScale);
    drop = std::max(drop, count - 29);
    for (;; ++drop) {
        if (drop > scale) ThrowOverflow();
        // May be zero or negative for tiny values, leaving a mantissa of 0 that can still round
        // up. For 6e-29 the scale is 29, drop is 1 and keep is 0; the first dropped digit 6 rounds
        // the result to 1e-28.
        const int64_t keep = count - drop;
        u128 mantissa = 0;
        for (int64_t i = 0; i < keep; ++i)
            mantissa = mantissa * 10 + static_cast<u128>(significant[i] - '0');
        if (mantissa > kMax96) continue;
        if (drop > 0) {
            // The first dropped digit sits at index keep (a virtual leading zero when keep < 0).
            const int firstDropped = keep >= 0 ? significant[static_cast<size_t>(keep)] - '0' : 0;
            const size_t restStart = static_cast<size_t>(std::max<int64_t>(keep + 1, 0));
            const bool sticky = significant.find_first_not_of('0', restStart) != std::string_view::npos;
            Cut cut;
            cut.halfCmp = firstDropped < 5 ? -1 : firstDropped > 5 ? 1 : (sticky ? 1 : 0);
            cut.nonzero = firstDropped != 0 || sticky;
            if (ShouldRoundUp(MidpointRounding::ToEven, cut, (mantissa & 1) != 0, negative)) {
                ++mantissa;
                if (mantissa > kMax96) continue;
            }
        }
        return FromParts(mantissa, static_cast<int32_t>(scale - drop), negative);
    }
}

Decimal Decimal::FromDouble(double value) {
    // The steps of .NET's conversion, floating-point operations included, so the same double gives the
    // same digits: scale to a 15-digit integer, round it half to even, then drop trailing zeros.
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // With this bias the magnitude lies from 2^(exp-1) up to but not including 2^exp. Zero and
    // subnormals come out far below -94 and return Zero; infinities and NaN give 1025 and throw as
    // overflow.
    const int32_t exp = static_cast<int32_t>((bits >> 52) & 0x7FF) - 1022;
    if (exp < -94) return Zero; // below 10^-28 / 2 whatever the digits
    if (exp > 96) ThrowOverflow();

    const bool negative = value < 0;
    double scaled = std::fabs(value);
    // Estimates the power of ten that brings the value to 15 integer digits. For 0.1, exp is -3,
    // the shift gives -1 and power is 15, so scaled is 1e14; after the zeros are stripped, 1 at
    // scale 1 remains.
    int32_t power = 14 - ((exp * 19728) >> 16); // 19728 / 65536 is log10(2)
    if (power >= 0) {
        power = std::min(power, kMaxScale);
        scaled *= kDoublePow10[static_cast<size_t>(power)];
    } else if (power != -1 || scaled >= 1e15) {
        scaled /= kDoublePow10[static_cast<size_t>(-power)];
    } else {
        power = 0;
    }
    // The estimate can be one too small, leaving 14 digits; one more factor of ten restores the
    // fifteenth.
    if (scaled < 1e14 && power < kMaxScale) {
        scaled *= 10;
        ++power;
    }
    // Half to even holds under the default floating-point rounding mode, which nearbyint follows.
    auto mantissa = static_cast<uint64_t>(std::nearbyint(scaled));
    if (mantissa == 0) return Zero;
    // A negative power means digits were divided away, so zeros take their place in an integer at
    // scale 0. FromParts still checks the 96-bit limit.
    if (power < 0) {
        const u128 wide = static_cast<u128>(mantissa) * kPow10[static_cast<size_t>(-power)];
        return FromParts(wide, 0, negative);
    }
    while (power > 0 && mantissa % 10 == 0) {
        mantissa /= 10;
        --power;
    }
    return FromParts(mantissa, power, negative);
}

Decimal Decimal::ParseInvariant(std::string_view jsonNumber) {
    const auto parts = SplitJsonNumber(jsonNumber);
    if (!parts) {
        throw FormatException(fmt::format("The input string '{}' was not in a correct format.", jsonNumber));
    }
    return FromJsonParts(*parts);
}

// Bad syntax and overflow both give an empty result, while ParseInvariant reports them as two
// different exceptions. Values too small to represent are no failure: they round, possibly to
// zero.
std::optional<Decimal> Decimal::TryParseInvariant(std::string_view jsonNumber) {
    const auto parts = SplitJsonNumber(jsonNumber);
    if (!parts) return std::nullopt;
    try {
        return FromJsonParts(*parts);
    } catch (const OverflowException&) {
        return std::nullopt;
    }
}

// Prints as many decimals as the scale, so 150 at scale 2 is 1.50.
std::string Decimal::ToString() const {
    std::string digits;
    AppendDigits(digits, Mantissa());
    std::string out;
    out.reserve(digits.size() + 3);
    if (m_negative) out.push_back('-');
    if (m_scale == 0) {
        out.append(digits);
        return out;
    }
    const size_t scale = m_scale;
    // No digits are left for the integer part, so zeros fill the gap: 5 at scale 3 becomes 0.005,
    // and zero at scale 2 becomes 0.00.
    if (digits.size() <= scale) {
        out.append("0.");
        out.append(scale - digits.size(), '0');
        out.append(digits);
    } else {
        out.append(digits, 0, digits.size() - scale);
        out.push_back('.');
        out.append(digits, digits.size() - scale, std::string::npos);
    }
    return out;
}

// Hashes the normalised form, because 1.0 and 1.00 compare equal and must share a hash.
size_t Decimal::GetHashCode() const noexcept {
    u128 mantissa = Mantissa();
    int32_t scale = m_scale;
    Normalise(mantissa, scale);
    uint64_t h = Mix(static_cast<uint64_t>(mantissa) ^ 0x9e3779b97f4a7c15ull);
    // The upper mantissa uses bits 0 to 31, the scale starts at bit 40 and the sign is bit 63, so
    // the three do not overlap.
    h = Mix(h ^ static_cast<uint64_t>(mantissa >> 64) ^ (static_cast<uint64_t>(scale) << 40) ^
            (m_negative ? 1ull << 63 : 0));
    return static_cast<size_t>(h);
}

double Decimal::ToDouble() const {
    const u128 mantissa = Mantissa();
    double result = 0;
    if (mantissa < (static_cast<u128>(1) << 53) && m_scale <= 22) {
        // Both operands are exact doubles, so the one rounding of the division gives the nearest value.
        result = static_cast<double>(static_cast<uint64_t>(mantissa)) / kDoublePow10[m_scale];
    } else {
        // Beyond the exact range, dividing could round twice, so the decimal text is parsed to the
        // nearest double instead. The sign is left out here and applied at the end.
        const std::string text = Abs(*this).ToString();
        std::from_chars(text.data(), text.data() + text.size(), result);
    }
    return m_negative ? -result : result;
}

// Truncates toward zero, so -1.9 gives -1. The negative limit is one larger, since -2^63 is a
// valid int64_t.
int64_t Decimal::ToInt64() const {
    const u128 whole = Mantissa() / kPow10[m_scale];
    const u128 limit = m_negative ? static_cast<u128>(1) << 63 : (static_cast<u128>(1) << 63) - 1;
    if (whole > limit) throw OverflowException("Value was either too large or too small for an Int64.");
    const auto magnitude = static_cast<uint64_t>(whole);
    // Negating as unsigned avoids the signed overflow that a magnitude of 2^63 would cause.
    return m_negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

int32_t Decimal::ToInt32() const {
    const u128 whole = Mantissa() / kPow10[m_scale];
    const u128 limit = m_negative ? static_cast<u128>(1) << 31 : (static_cast<u128>(1) << 31) - 1;
    if (whole > limit) throw OverflowException("Value was either too large or too small for an Int32.");
    const auto magnitude = static_cast<int64_t>(whole);
    return static_cast<int32_t>(m_negative ? -magnitude : magnitude);
}

// Rounding 2.345 to two places divides 2345 by 10: the quotient is 234 and the remainder 5 is an
// exact half. ToEven therefore gives 2.34 and AwayFromZero 2.35. A bad mode throws even when there
// is nothing to round.
Decimal Decimal::Round(const Decimal& d, int32_t decimals, MidpointRounding mode) {
    if (decimals < 0 || decimals > kMaxScale) {
        throw ArgumentOutOfRangeException("decimals",
                                          "Decimal can only round to between 0 and 28 digits of precision.");
    }
    ValidateMode(mode);
    // The scale is not extended, so 1.5 rounded to three places stays 1.5.
    if (d.m_scale <= decimals) return d;
    const u128 divisor = kPow10[static_cast<size_t>(d.m_scale - decimals)];
    const u128 mantissa = d.Mantissa();
    u128 quotient = mantissa / divisor;
    const u128 remainder = mantissa % divisor;
    const u128 half = divisor / 2;
    Cut cut;
    cut.halfCmp = remainder < half ? -1 : remainder > half ? 1 : 0;
    cut.nonzero = remainder != 0;
    // The increment cannot pass 96 bits, because the quotient is at most a tenth of a valid
    // mantissa.
    if (ShouldRoundUp(mode, cut, (quotient & 1) != 0, d.m_negative)) ++quotient;
    return FromParts(quotient, decimals, d.m_negative);
}

Decimal Decimal::Truncate(const Decimal& d) {
    return Round(d, 0, MidpointRounding::ToZero);
}
// Rounds toward negative infinity, so -2.1 becomes -3, where Truncate gives -2.
Decimal Decimal::Floor(const Decimal& d) {
    return Round(d, 0, MidpointRounding::ToNegativeInfinity);
}
Decimal Decimal::Ceiling(const Decimal& d) {
    return Round(d, 0, MidpointRounding::ToPositiveInfinity);
}

Decimal Decimal::Abs(const Decimal& d) {
    Decimal result = d;
    result.m_negative = false;
    return result;
}

Decimal Decimal::Negate(const Decimal& d) {
    Decimal result = d;
    // Zero stays non-negative; Compare would otherwise rank a negative zero below zero.
    result.m_negative = !d.m_negative && !d.IsZero();
    return result;
}

int32_t Decimal::Compare(const Decimal& a, const Decimal& b) {
    if (a.m_negative != b.m_negative) return a.m_negative ? -1 : 1;
    const int magnitude = CompareMagnitude(a, b);
    // For two negative numbers the larger magnitude is the smaller value, so the result is
    // flipped.
    return a.m_negative ? -magnitude : magnitude;
}

Decimal operator+(const Decimal& a, const Decimal& b) {
    const u128 ma = a.Mantissa();
    const u128 mb = b.Mantissa();
    const int32_t sa = a.Scale();
    const int32_t sb = b.Scale();
    const bool na = a.IsNegative();
    const bool nb = b.IsNegative();
    // The result takes the larger scale: 1.5 + 2.25 is 150 + 225, or 375 at scale 2. Digits are
    // given up only if the result exceeds 96 bits.
    const int32_t scale = std::max(sa, sb);
    const int32_t diff = std::abs(sa - sb);
    if (diff <= 9) {
        // Aligned mantissas stay below 2^126, so plain 128-bit arithmetic is exact.
        const u128 xa = sa < scale ? ma * kPow10[static_cast<size_t>(diff)] : ma;
        const u128 xb = sb < scale ? mb * kPow10[static_cast<size_t>(diff)] : mb;
        if (na == nb) {
            const u128 sum = xa + xb;
            if (sum <= kMax96) return Decimal::FromParts(sum, scale, na);
            return Reduce(U256::From(sum), scale, na);
        }
        // With opposite signs the smaller magnitude is subtracted from the larger, whose sign
        // wins. This keeps the unsigned subtraction from wrapping, and FromParts clears the sign
        // if the result is zero.
        const u128 difference = xa >= xb ? xa - xb : xb - xa;
        const bool negative = xa >= xb ? na : nb;
        if (difference <= kMax96) return Decimal::FromParts(difference, scale, negative);
        return Reduce(U256::From(difference), scale, negative);
    }
    const U256 wa = sa < scale ? U256::Mul(ma, kPow10[static_cast<size_t>(diff)]) : U256::From(ma);
    const U256 wb = sb < scale ? U256::Mul(mb, kPow10[static_cast<size_t>(diff)]) : U256::From(mb);
    if (na == nb) return Reduce(U256::Add(wa, wb), scale, na);
    if (U256::Compare(wa, wb) >= 0) return Reduce(U256::Sub(wa, wb), scale, na);
    return Reduce(U256::Sub(wb, wa), scale, nb);
}

Decimal operator-(const Decimal& a, const Decimal& b) {
    return a + Decimal::Negate(b);
}

Decimal operator*(const Decimal& a, const Decimal& b) {
    // Scales add up, to as much as 56, and trailing zeros are kept: 1.50 * 2.0 is 3.000. Reduce
    // brings a scale above 28 back into range.
    const int32_t scale = a.Scale() + b.Scale();
    const bool negative = a.IsNegative() != b.IsNegative();
    const u128 ma = a.Mantissa();
    const u128 mb = b.Mantissa();
    // Two mantissas below 2^64 have a product that fits in 128 bits, so the 256-bit multiplication
    // is not needed.
    if ((ma >> 64) == 0 && (mb >> 64) == 0) {
        const u128 product = ma * mb;
        if (product <= kMax96 && scale <= kMaxScale) return Decimal::FromParts(product, scale, negative);
        return Reduce(U256::From(product), scale, negative);
    }
    return Reduce(U256::Mul(ma, mb), scale, negative);
}

Decimal operator/(const Decimal& a, const Decimal& b) {
    const u128 divisor = b.Mantissa();
    if (divisor == 0) throw DivideByZeroException();
    const bool negative = a.IsNegative() != b.IsNegative();
    const u128 dividend = a.Mantissa();
    u128 quotient = dividend / divisor;
    u128 remainder = dividend % divisor;
    int32_t scale = a.Scale() - b.Scale();

    if (remainder == 0) {
        // Exact at the natural scale: keep it (a negative one becomes trailing zeros of an integer).
        if (scale < 0) {
            // Comparing with the limit divided by the power tests the product without computing
            // it, so the multiplication below cannot wrap.
            if (quotient > kMax96 / kPow10[static_cast<size_t>(-scale)]) ThrowOverflow();
            quotient *= kPow10[static_cast<size_t>(-scale)];
            scale = 0;
        }
        return Decimal::FromParts(quotient, scale, negative);
    }

    // Not exact: take as many more digits as the mantissa and scale allow. The remainder stays below the
    // divisor (< 2^96), so nine digits at a time fit in 128 bits.
    bool singleSteps = false;
    // Long division in blocks of digits. For 1 / 3 the steps are 9, 9, 9 and 1, giving 28 threes
    // at scale 28. The loop ends when the division becomes exact, the scale is full or the
    // mantissa has no room.
    while (scale < kMaxScale && remainder != 0) {
        const int32_t step = singleSteps ? 1 : std::min(9, kMaxScale - scale);
        const u128 shifted = remainder * kPow10[static_cast<size_t>(step)];
        const u128 next = quotient * kPow10[static_cast<size_t>(step)] + shifted / divisor;
        if (next > kMax96) {
            if (step == 1) break;
            // Nine more digits did not fit, but fewer might, so the same remainder is tried again
            // one digit at a time. Quotient and remainder are untouched until a step is accepted.
            singleSteps = true;
            continue;
        }
        quotient = next;
        remainder = shifted % divisor;
        scale += step;
    }
    if (scale < 0) {
        // The mantissa is full while the last digit still stands left of the units, so the
        // quotient is too large.
        if (remainder != 0) ThrowOverflow();
        if (quotient > kMax96 / kPow10[static_cast<size_t>(-scale)]) ThrowOverflow();
        quotient *= kPow10[static_cast<size_t>(-scale)];
        scale = 0;
    }
    if (remainder != 0) {
        // Doubling the remainder compares it with half the divisor without losing a bit when the
        // divisor is odd.
        const u128 twice = remainder * 2;
        Cut cut;
        cut.halfCmp = twice < divisor ? -1 : twice > divisor ? 1 : 0;
        cut.nonzero = true;
        if (ShouldRoundUp(MidpointRounding::ToEven, cut, (quotient & 1) != 0, negative)) {
            ++quotient;
            if (quotient > kMax96) {
                // 2^96 itself: one digit fewer (its last digit is 6, so the shorter value rounds up).
                if (scale == 0) ThrowOverflow();
                quotient = quotient / 10 + 1;
                --scale;
            }
        }
    }
    // An inexact division shows no trailing zeros, as in .NET.
    while (scale > 0 && quotient % 10 == 0) {
        quotient /= 10;
        --scale;
    }
    return Decimal::FromParts(quotient, scale, negative);
}

Decimal operator%(const Decimal& a, const Decimal& b) {
    const u128 mb = b.Mantissa();
    if (mb == 0) throw DivideByZeroException();
    // Tested after the divisor, so 0 % 0 throws. A zero dividend is returned with its own scale.
    if (a.IsZero()) return a;
    const int cmp = CompareMagnitude(a, b);
    const int32_t scale = std::max(a.Scale(), b.Scale());
    if (cmp == 0) return Decimal::FromParts(0, scale, false);
    // A dividend smaller than the divisor is its own remainder, so no alignment is needed.
    // Returning here also guarantees the size bound used below.
    if (cmp < 0) return a;
    const u128 ma = a.Mantissa();
    u128 remainder = 0;
    if (a.Scale() >= b.Scale()) {
        // |b| < |a| < 2^96 at a's scale, so the aligned divisor fits.
        remainder = ma % (mb * kPow10[static_cast<size_t>(a.Scale() - b.Scale())]);
    } else {
        // Here the dividend is the one scaled up, which may pass 128 bits; the divisor stays below
        // 2^96, as ModSmall requires.
        remainder = U256::Mul(ma, kPow10[static_cast<size_t>(b.Scale() - a.Scale())]).ModSmall(mb);
    }
    // The sign follows the dividend: -7 % 3 is -1 and 7 % -3 is 1. At the larger scale, 5.5 % 2 is
    // 55 % 20 = 15, or 1.5.
    return Decimal::FromParts(remainder, scale, a.IsNegative());
}

std::ostream& operator<<(std::ostream& out, const Decimal& value) {
    return out << value.ToString();
}

} // namespace vt
