/*
 * Checks the parsers that turn text into integers, doubles, decimals and Booleans: which spellings
 * a set of styles admits, what value comes out, and which exception and message a refusal gives.
 * Tables of inputs run through Parse, which throws, and often through TryParse, which returns an
 * empty optional for the same bad text. MessageOf turns a thrown exception into its message, so
 * one comparison covers both its type and its wording. EnUs and Invariant supply the two cultures;
 * the tests keep no state between them and can run in any order.
 */
#include "vt/decimal.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/number_parse.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

using vt::NumberStyles;

// Hands back whatever culture is current, so the "$" and "∞" cases hold only while that culture
// uses those symbols.
const vt::CultureInfo& EnUs() {
    return vt::CultureInfo::CurrentCulture();
}
const vt::CultureInfo& Invariant() {
    return vt::CultureInfo::InvariantCulture();
}

// Only E is caught: another exception type escapes and fails the test, and a call that throws
// nothing yields a text that matches no expected message.
template <class E> std::string MessageOf(auto&& call) {
    try {
        call();
    } catch (const E& e) {
        return e.Message();
    }
    return "no exception";
}

TEST(NumberParseTests, Int32AcceptsWhatTheStylesAllow) {
    struct Case {
        std::string text;
        NumberStyles styles;
        int32_t value;
    };
    // Each row is parsed under both cultures, so rows that need a currency symbol stay out of the
    // table. Hex digits fill the bit pattern rather than a magnitude: FFFFFFFF sets all 32 bits
    // and reads as -1, and leading zeros do not count towards the width. "1.000" passes because
    // its fraction is zero.
    const std::vector<Case> cases{
        {"42", NumberStyles::Integer, 42},
        {" \t42\r\n", NumberStyles::Integer, 42},
        {"-42", NumberStyles::Integer, -42},
        {"+42", NumberStyles::Integer, 42},
        {"0042", NumberStyles::Integer, 42},
        {"-0", NumberStyles::Integer, 0},
        {"2147483647", NumberStyles::Integer, 2147483647},
        {"-2147483648", NumberStyles::Integer, std::numeric_limits<int32_t>::min()},
        {"1,000", NumberStyles::Number, 1000},
        {"1.000", NumberStyles::Number, 1},
        {"42-", NumberStyles::Number, -42},
        {"(42)", NumberStyles::Currency, -42},
        {"1e3", NumberStyles::Integer | NumberStyles::AllowExponent, 1000},
        {"FF", NumberStyles::HexNumber, 255},
        {" 7fffffff ", NumberStyles::HexNumber, 2147483647},
        {"FFFFFFFF", NumberStyles::HexNumber, -1},
        {"00000000FFFFFFFF", NumberStyles::HexNumber, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vt::Int32::Parse(c.text, c.styles, EnUs()), c.value) << c.text;
        // TryParse returns an optional, which equals a plain value only when it holds one, so a
        // refusal fails here too.
        EXPECT_EQ(vt::Int32::TryParse(c.text, c.styles, Invariant()), c.value) << c.text;
    }
    EXPECT_EQ(vt::Int32::Parse("$1,000.00", NumberStyles::Currency, EnUs()), 1000);
    EXPECT_EQ(vt::Int32::Parse("-$ 5", NumberStyles::Currency, EnUs()), -5);
    // The escape takes exactly four hex digits, so this is the sign U+00A4, the invariant
    // culture's currency symbol, followed by the digit 5.
    EXPECT_EQ(vt::Int32::Parse("\u00a45", NumberStyles::Currency, Invariant()), 5);
    EXPECT_FALSE(vt::Int32::TryParse("$5", NumberStyles::Currency, Invariant()).has_value());
    // Trailing NULs are tolerated, as .NET does.
    EXPECT_EQ(vt::Int32::Parse(std::string_view("42\0\0", 4)), 42);
}

TEST(NumberParseTests, IntegerFormatErrorsNameTheText) {
    struct Case {
        std::string text;
        NumberStyles styles;
    };
    // Several rows are well formed under wider styles and fail only for the ones given: "(42)"
    // needs Currency and "42-" needs Number. The row with U+00A0 shows that a no-break space does
    // not count as white space.
    const std::vector<Case> cases{
        {"", NumberStyles::Integer},
        {" ", NumberStyles::Integer},
        {"4 2", NumberStyles::Integer},
        {"42a", NumberStyles::Integer},
        {"1,000", NumberStyles::Integer},
        {"1.0", NumberStyles::Integer},
        {"- 42", NumberStyles::Integer},
        {"--42", NumberStyles::Integer},
        {"42-", NumberStyles::Integer},
        {"(42)", NumberStyles::Number},
        {"(42", NumberStyles::Currency},
        {"\u00a042", NumberStyles::Integer},
        {"0x1F", NumberStyles::HexNumber},
        {"-FF", NumberStyles::HexNumber},
        {"99999999999x", NumberStyles::Integer}, // a bad character wins over the overflow
        {",1", NumberStyles::Number},
        {"1e3", NumberStyles::Integer},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessageOf<vt::FormatException>([&] { vt::Int32::Parse(c.text, c.styles); }),
                  "The input string '" + c.text + "' was not in a correct format.")
            << c.text;
        EXPECT_FALSE(vt::Int32::TryParse(c.text, c.styles).has_value()) << c.text;
    }
}

TEST(NumberParseTests, IntegerOverflowsNameTheType) {
    const std::string int32 = "Value was either too large or too small for an Int32.";
    // The last text is too long even for 64 bits, so overflow has to be noticed while digits are
    // gathered, not by a range check on a wrapped result.
    for (const char* text : {"2147483648", "-2147483649", "99999999999999999999999999"})
        EXPECT_EQ(MessageOf<vt::OverflowException>([&] { vt::Int32::Parse(text); }), int32) << text;
    // A fraction that is not zero counts as an overflow, not as a format error, since the styles
    // do allow the decimal point.
    EXPECT_EQ(MessageOf<vt::OverflowException>([] { vt::Int32::Parse("1.5", NumberStyles::Number); }), int32);
    EXPECT_EQ(
        MessageOf<vt::OverflowException>([] { vt::Int32::Parse("1FFFFFFFF", NumberStyles::HexNumber); }),
        int32);
    EXPECT_FALSE(vt::Int32::TryParse("2147483648").has_value());

    EXPECT_EQ(vt::Int64::Parse("-9223372036854775808"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(vt::Int64::Parse("9,223,372,036,854,775,807", NumberStyles::Number),
              std::numeric_limits<int64_t>::max());
    EXPECT_EQ(MessageOf<vt::OverflowException>([] { vt::Int64::Parse("9223372036854775808"); }),
              "Value was either too large or too small for an Int64.");

    EXPECT_EQ(vt::UInt64::Parse("18446744073709551615"), std::numeric_limits<uint64_t>::max());
    // A minus sign is legal for an unsigned type as long as the value is zero; "-1" below is
    // therefore an overflow and not a format error.
    EXPECT_EQ(vt::UInt64::Parse("-0"), 0u);
    EXPECT_EQ(vt::UInt64::Parse("FFFFFFFFFFFFFFFF", NumberStyles::HexNumber),
              std::numeric_limits<uint64_t>::max());
    for (const char* text : {"18446744073709551616", "-1"})
        EXPECT_EQ(MessageOf<vt::OverflowException>([&] { vt::UInt64::Parse(text); }),
                  "Value was either too large or too small for a UInt64.")
            << text;
}

TEST(NumberParseTests, UndefinedOrMixedHexStylesAreArgumentErrors) {
    EXPECT_THROW(vt::Int32::Parse("1", static_cast<NumberStyles>(1024)), vt::ArgumentException);
    // TryParse throws here as well: its empty result reports bad text, not a bad combination of
    // styles.
    EXPECT_THROW(vt::Int32::TryParse("1", NumberStyles::HexNumber | NumberStyles::AllowLeadingSign),
                 vt::ArgumentException);
    EXPECT_THROW(vt::Double::Parse("1", NumberStyles::HexNumber), vt::ArgumentException);
    try {
        vt::Double::Parse("1", NumberStyles::HexNumber);
    } catch (const vt::ArgumentException& e) {
        EXPECT_EQ(e.ParamName(), "style");
    }
}

TEST(NumberParseTests, DoublesReadWithTheDefaultStyles) {
    // Doubles just above 2^53 = 9007199254740992 are 2 apart, so ...993 lies midway between ...992
    // and ...994 and goes to the even one. A single nonzero digit far behind the point breaks that
    // tie upwards, so late digits cannot simply be dropped. An exponent too large for 32 bits must
    // still give infinity.
    const std::vector<std::pair<std::string, double>> cases{
        {"0.1", 0.1},
        {"1e2", 100.0},
        {"1E+15", 1e15},
        {"-1.5E-3", -0.0015},
        {"1,234.5", 1234.5},
        {" .5 ", 0.5},
        {"5.", 5.0},
        {"+7", 7.0},
        {"0.30000000000000004", 0.1 + 0.2},
        {"1.7976931348623157E+308", 1.7976931348623157E+308},
        {"5E-324", 5e-324},
        {"1e400", std::numeric_limits<double>::infinity()},
        {"-1e400", -std::numeric_limits<double>::infinity()},
        {"1e-400", 0.0},
        {"1e999999999999", std::numeric_limits<double>::infinity()},
        {"9007199254740993", 9007199254740992.0},                          // a tie goes to even
        {"9007199254740993.000000000000000000000001", 9007199254740994.0}, // just past the tie
        {"0.1000000000000000055511151231257827021181583404541015625", 0.1},
        {"2.2250738585072011e-308", 2.2250738585072011e-308},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(vt::Double::Parse(text), value) << text;
        EXPECT_EQ(vt::Double::TryParse(text, Invariant()), value) << text;
    }
    // The sign bit is checked on its own because -0.0 == 0.0, so EXPECT_EQ would not notice a lost
    // minus sign.
    EXPECT_TRUE(std::signbit(vt::Double::Parse("-0")));
    EXPECT_TRUE(std::signbit(vt::Double::Parse("-1e-400")));
    // A long run of digits past what a double can use still rounds correctly.
    EXPECT_EQ(vt::Double::Parse("1." + std::string(1000, '0') + "1"), 1.0);
    // Leading zeros must not use up the room kept for significant digits, or 12.5 would be lost
    // behind 400 of them.
    EXPECT_EQ(vt::Double::Parse(std::string(400, '0') + "12.5"), 12.5);
}

TEST(NumberParseTests, DoubleSymbolsInAnyCase) {
    const double inf = std::numeric_limits<double>::infinity();
    for (const vt::CultureInfo* culture : {&EnUs(), &Invariant()}) {
        EXPECT_EQ(vt::Double::Parse("Infinity", *culture), inf);
        EXPECT_EQ(vt::Double::Parse(" -infinity ", *culture), -inf);
        EXPECT_EQ(vt::Double::Parse("+INFINITY", *culture), inf);
        // NaN is unequal even to itself, so it is tested with isnan instead of EXPECT_EQ.
        EXPECT_TRUE(std::isnan(vt::Double::Parse("NaN", *culture)));
        EXPECT_TRUE(std::isnan(vt::Double::Parse("nan", *culture)));
        EXPECT_TRUE(std::isnan(vt::Double::Parse("-NaN", *culture)));
    }
    EXPECT_EQ(vt::Double::Parse("\u221e", EnUs()), inf);
    EXPECT_EQ(vt::Double::Parse("-\u221e", EnUs()), -inf);
    // The word itself is spelled correctly; the leading space is what NumberStyles::None refuses.
    EXPECT_FALSE(vt::Double::TryParse(" Infinity", NumberStyles::None).has_value());
}

TEST(NumberParseTests, DoubleFormatErrors) {
    for (const char* text :
         {"", "abc", "1.5.5", "e5", "1e", "1e+", "--1", "1 5", "Infinityx", "\u00a01", ",5"}) {
        EXPECT_EQ(MessageOf<vt::FormatException>([&] { vt::Double::Parse(text); }),
                  std::string("The input string '") + text + "' was not in a correct format.")
            << text;
    }
    EXPECT_FALSE(
        vt::Double::TryParse("1e5", NumberStyles::Integer | NumberStyles::AllowDecimalPoint).has_value());
    // Group separators are not checked for position, as in .NET.
    EXPECT_EQ(vt::Double::Parse("1,5"), 15.0);
}

// Shortest text reads back to the very same double, for values across the whole range.
TEST(NumberParseTests, ShortestTextRoundTrips) {
    // The fixed seed makes each run try the same values, so a failure can be repeated.
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 20000; ++i) {
        // Random bits spread the values over all exponents, tiny and huge alike, which a uniform
        // range of numbers would not do.
        const double value = std::bit_cast<double>(random());
        if (!std::isfinite(value)) continue;
        for (const vt::CultureInfo* culture : {&EnUs(), &Invariant()}) {
            const std::string text = vt::ToString(value, "R", *culture);
            const double back = vt::Double::Parse(text, *culture);
            // Comparing bits tells -0.0 from 0.0 and allows no rounding error at all.
            ASSERT_EQ(std::bit_cast<uint64_t>(back), std::bit_cast<uint64_t>(value)) << text;
        }
    }
}

// A decimal is its mantissa divided by ten to the scale: "12.50" is 1250 with scale 2, and its
// trailing zero survives. An exponent shifts that scale, so "1.50e1" goes from scale 2 to 1 and
// prints as 15.0, while "1e2" has no fraction to use up and becomes 100.
TEST(NumberParseTests, DecimalKeepsTheScaleOfItsText) {
    const auto d = vt::Decimal::Parse("12.50");
    EXPECT_EQ(d.Mantissa(), 1250u);
    EXPECT_EQ(d.Scale(), 2);
    EXPECT_EQ(vt::Decimal::Parse("0.00").Scale(), 2);
    EXPECT_EQ(vt::ToString(vt::Decimal::Parse(" -1,234.50 ")), "-1234.50");
    EXPECT_EQ(vt::ToString(vt::Decimal::Parse("5-")), "-5");
    EXPECT_EQ(vt::ToString(vt::Decimal::Parse("(5)", NumberStyles::Currency)), "-5");
    EXPECT_EQ(vt::ToString(vt::Decimal::Parse("$1,234.5", NumberStyles::Currency)), "1234.5");
    EXPECT_EQ(vt::ToString(vt::Decimal::Parse("1e2", NumberStyles::Float)), "100");
    EXPECT_EQ(vt::ToString(vt::Decimal::Parse("1.50e1", NumberStyles::Float)), "15.0");
    EXPECT_EQ(vt::ToString(vt::Decimal::Parse("79228162514264337593543950335")),
              "79228162514264337593543950335");
    // Of the 31 decimals 28 are kept. The cut falls before 901, so the last kept digit rounds up
    // from 8 to 9.
    EXPECT_EQ(vt::ToString(vt::Decimal::Parse("0.1234567890123456789012345678901")),
              "0.1234567890123456789012345679");
    EXPECT_EQ(vt::Decimal::Parse("1e-100", NumberStyles::Float), vt::Decimal::Zero);
}

TEST(NumberParseTests, DecimalErrors) {
    EXPECT_EQ(MessageOf<vt::FormatException>([] { vt::Decimal::Parse("1e2"); }),
              "The input string '1e2' was not in a correct format.");
    EXPECT_FALSE(vt::Decimal::TryParse("abc").has_value());
    // The first text is 2^96, one more than the largest mantissa; the second has far too many
    // digits.
    for (const std::string& text :
         {std::string("79228162514264337593543950336"), "1" + std::string(40, '0')}) {
        EXPECT_EQ(MessageOf<vt::OverflowException>([&] { vt::Decimal::Parse(text); }),
                  "Value was either too large or too small for a Decimal.")
            << text;
        EXPECT_FALSE(vt::Decimal::TryParse(text).has_value());
    }
    EXPECT_THROW(vt::Decimal::Parse("1e50", NumberStyles::Float), vt::OverflowException);
}

TEST(NumberParseTests, Booleans) {
    EXPECT_TRUE(vt::Boolean::Parse("true"));
    EXPECT_TRUE(vt::Boolean::Parse(" TRUE "));
    EXPECT_FALSE(vt::Boolean::Parse("False"));
    // The length is given because a plain C string would end at the NUL: tab, five letters and the
    // NUL make 7.
    EXPECT_FALSE(vt::Boolean::Parse(std::string_view("\tfalse\0", 7)));
    // Comparing with nullopt separates unrecognized text from a parsed false, which is a filled
    // optional.
    EXPECT_EQ(vt::Boolean::TryParse("yes"), std::nullopt);
    EXPECT_EQ(vt::Boolean::TryParse(""), std::nullopt);
    EXPECT_EQ(MessageOf<vt::FormatException>([] { vt::Boolean::Parse("1"); }),
              "String '1' was not recognized as a valid Boolean.");
}

} // namespace
