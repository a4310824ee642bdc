/*
 * Fixes the exact text that vt::ToString produces for integers, floating-point numbers, decimals,
 * booleans and characters under standard and custom format strings. Tables pair a value and a
 * format with the expected text, some for both en-US and the invariant culture. Calls that name no
 * culture also expect en-US results. Rounding depends on the route: standard formats round a
 * double's exact binary value, custom formats start from its first 15 significant digits, and
 * decimals are rounded as written, so 2.675 may end as 2.67 or 2.68.
 */
#include "vt/decimal.h"
#include "vt/exception.h"
#include "vt/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// Returns whatever culture is current, not one chosen by name, so the en-US expectations hold only
// while the process runs under that culture.
const vt::CultureInfo& EnUs() {
    return vt::CultureInfo::CurrentCulture();
}
const vt::CultureInfo& Invariant() {
    return vt::CultureInfo::InvariantCulture();
}

struct Case {
    std::string format;
    std::string enUs;
    std::string invariant;
};

// A template, so that the value reaches ToString in its own type: the width of the type decides
// the hexadecimal digits, and a double follows other rules than an integer. Each format is checked
// in both cultures, and the failure text names the format and the culture.
template <class T> void ExpectFormats(T value, const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(vt::ToString(value, c.format, EnUs()), c.enUs) << "format \"" << c.format << "\" en-US";
        EXPECT_EQ(vt::ToString(value, c.format, Invariant()), c.invariant)
            << "format \"" << c.format << "\" invariant";
    }
}

// Parsing with the invariant culture makes the point the decimal separator whatever culture is
// current. Trailing zeros in the text are kept, which the scale tests rely on.
vt::Decimal Dec(std::string_view text) {
    return vt::Decimal::Parse(text, vt::NumberStyles::Number, Invariant());
}

TEST(NumberFormatTests, IntegerStandardFormats) {
    // The number after the letter means significant digits for G, minimum digits for D and X, and
    // decimals for N, F, E, C and P. Thus G2 turns 1234 into 1.2E+03, and P0 multiplies by 100
    // first. Left out, it means two decimals for N, F and C and six for E. The case of the letter
    // carries over to the exponent sign and the hex digits.
    ExpectFormats(1234, {
                            {"", "1234", "1234"},
                            {"G", "1234", "1234"},
                            {"G2", "1.2E+03", "1.2E+03"},
                            {"g2", "1.2e+03", "1.2e+03"},
                            {"D", "1234", "1234"},
                            {"D6", "001234", "001234"},
                            {"N", "1,234.00", "1,234.00"},
                            {"N0", "1,234", "1,234"},
                            {"n1", "1,234.0", "1,234.0"},
                            {"F", "1234.00", "1234.00"},
                            {"F3", "1234.000", "1234.000"},
                            {"E", "1.234000E+003", "1.234000E+003"},
                            {"e2", "1.23e+003", "1.23e+003"},
                            {"C", "$1,234.00", "\u00a41,234.00"},
                            {"C0", "$1,234", "\u00a41,234"},
                            {"P0", "123,400%", "123,400 %"},
                            {"X", "4D2", "4D2"},
                            {"x8", "000004d2", "000004d2"},
                        });
    // D6 counts digits only, so the minus sign comes on top. Negative currency follows the
    // culture: a leading minus in en-US, parentheses in the invariant one. X prints the two's
    // complement bits and has no sign.
    ExpectFormats(-1234, {
                             {"", "-1234", "-1234"},
                             {"D6", "-001234", "-001234"},
                             {"N0", "-1,234", "-1,234"},
                             {"C", "-$1,234.00", "(\u00a41,234.00)"},
                             {"P1", "-123,400.0%", "-123,400.0 %"},
                             {"X", "FFFFFB2E", "FFFFFB2E"},
                         });
}

TEST(NumberFormatTests, HexadecimalUsesTheTypeWidth) {
    // Narrow types are not widened before printing: with sign extension to int, -1 as int8_t would
    // come out as FFFFFFFF, not FF.
    EXPECT_EQ(vt::ToString(int8_t{-1}, "X"), "FF");
    EXPECT_EQ(vt::ToString(int16_t{-2}, "x"), "fffe");
    EXPECT_EQ(vt::ToString(int64_t{-1}, "X"), "FFFFFFFFFFFFFFFF");
    // The precision is a minimum, so 12 digits are filled with zeros even beyond the eight that a
    // 32-bit value can need.
    EXPECT_EQ(vt::ToString(0xff0a, "x12"), "00000000ff0a");
    EXPECT_EQ(vt::ToString(0xff0a, "X12"), "00000000FF0A");
    EXPECT_EQ(vt::ToString(uint8_t{255}, "x"), "ff");
}

TEST(NumberFormatTests, IntegerLimits) {
    // The magnitude of this value does not fit in int64_t, so the digits cannot be obtained by
    // simply negating it.
    EXPECT_EQ(vt::ToString(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(vt::ToString(std::numeric_limits<int64_t>::min(), "N0"), "-9,223,372,036,854,775,808");
    EXPECT_EQ(vt::ToString(std::numeric_limits<uint64_t>::max()), "18446744073709551615");
    EXPECT_EQ(vt::ToString(std::numeric_limits<int32_t>::min(), "D12"), "-002147483648");
    EXPECT_EQ(vt::ToString(uint16_t{65535}, "N0"), "65,535");
    EXPECT_EQ(vt::ToString(0, "N2"), "0.00");
    EXPECT_EQ(vt::ToString(0, "E"), "0.000000E+000");
}

TEST(NumberFormatTests, ShortestRoundTripDoublesInDotNetLayout) {
    // Each text is the shortest one that reads back as the same double. The change to exponent
    // form does not depend on size alone: 1e15 switches, while the larger 1234567890123456.8 stays
    // plain. For small values, 0.0001 is still plain and 1E-05 is not. Negative zero keeps its
    // sign.
    const std::vector<std::pair<double, std::string>> cases{
        {0.1 + 0.2, "0.30000000000000004"},
        {1e15, "1E+15"},
        {1e14, "100000000000000"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.7, "1234567890123456.8"}, // 17 digits stay plain up to 17 places
        {1.2345678901234568E+17, "1.2345678901234568E+17"},
        {1e-5, "1E-05"},
        {0.0001, "0.0001"},
        {-0.00012, "-0.00012"},
        {1.5e-7, "1.5E-07"},
        {-60.0, "-60"},
        {0.0, "0"},
        {-0.0, "-0"},
        {1.7976931348623157E+308, "1.7976931348623157E+308"},
        {5e-324, "5E-324"},
        {100.0, "100"},
        {1.0 / 3.0, "0.3333333333333333"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(vt::ToString(value), text);
        EXPECT_EQ(vt::ToString(value, "R"), text);
        EXPECT_EQ(vt::ToString(value, "G"), text);
        EXPECT_EQ(vt::ToString(value, "G", Invariant()), text);
    }
    EXPECT_EQ(vt::ToString(1e15, "r"), "1e+15");
    EXPECT_EQ(vt::ToString(1e-5, "g"), "1e-05");
}

TEST(NumberFormatTests, DoublePrecisionGeneralFormats) {
    EXPECT_EQ(vt::ToString(1.0 / 3.0, "G15"), "0.333333333333333");
    // Seventeen digits bring out the binary error in 0.1, and G15 above is short enough to hide
    // the same kind of error.
    EXPECT_EQ(vt::ToString(0.1, "G17"), "0.10000000000000001");
    EXPECT_EQ(vt::ToString(0.1 + 0.2, "G15"), "0.3");
    // Exponent form starts when the exponent reaches the precision: 1234.5678 has exponent 3 and
    // three digits are asked for. The next value, with exponent -4, stays plain.
    EXPECT_EQ(vt::ToString(1234.5678, "G3"), "1.23E+03");
    EXPECT_EQ(vt::ToString(0.000123456, "G2"), "0.00012");
    // A precision of zero counts as none given, so both the digits and the fraction survive.
    EXPECT_EQ(vt::ToString(12.5, "G0"), "12.5");
}

TEST(NumberFormatTests, FloatsUseTheirOwnShortestDigits) {
    // The digits must come from the float itself. Widened to double first, 0.1f would print as
    // 0.10000000149011612.
    EXPECT_EQ(vt::ToString(0.1f), "0.1");
    EXPECT_EQ(vt::ToString(1e7f), "1E+07");
    EXPECT_EQ(vt::ToString(16777216.0f), "16777216");
    EXPECT_EQ(vt::ToString(3.4028235e38f), "3.4028235E+38");
    // A fixed format does show the float's exact stored value, rounded to ten places, whereas the
    // custom format below starts from shortened digits and gives 0.1.
    EXPECT_EQ(vt::ToString(0.1f, "F10"), "0.1000000015");
    EXPECT_EQ(vt::ToString(0.1f, "0.##########"), "0.1");
}

// Standard formats round the exact binary value half away from zero.
TEST(NumberFormatTests, DoubleRoundingIsHalfAwayFromZeroOnTheExactValue) {
    // The notes beside the rows give the stored value, which decides the rounding, not the
    // literal. 0.125 is stored exactly, so its tie goes up to 0.13. For P0 the factor 100 must be
    // applied to the digits: 0.995 is stored a little low and gives 99%, but multiplying the
    // double by 100 would yield exactly 99.5 and then 100%.
    const std::vector<std::tuple<double, std::string, std::string>> cases{
        {2.675, "F2", "2.67"},       // 2.67499999999999982236431605997495353221893310546875
        {0.125, "F2", "0.13"},       // exactly a half
        {0.375, "N2", "0.38"},       //
        {0.5, "F0", "1"},            //
        {1.5, "F0", "2"},            //
        {2.5, "F0", "3"},            //
        {-2.5, "F0", "-3"},          //
        {1.005, "F2", "1.00"},       // 1.00499999999999989...
        {999.995, "N2", "1,000.00"}, // 999.99500000000000454...: the carry reaches a new group
        {1.045, "N2", "1.04"},       // 1.04499999999999992894...
        {0.995, "P0", "99%"},        // 0.99499999999999999555910790149937 x 100
        {1.25, "E1", "1.3E+000"},    //
        {9.5, "F0", "10"},           //
        {-0.001, "F2", "-0.00"},     // doubles keep the sign of a value that rounds to zero
        {-0.0, "F2", "-0.00"},       //
        {1e21, "F0", "1000000000000000000000"},
        {123456789.125, "N2", "123,456,789.13"},
    };
    for (const auto& [value, format, text] : cases)
        EXPECT_EQ(vt::ToString(value, format), text) << format;
}

TEST(NumberFormatTests, DoubleStandardFormatsPerCulture) {
    // 1234.5 is exact in binary, so three decimals in exponent form leave a true tie in 1.2345,
    // which goes up to 1.235.
    ExpectFormats(1234.5, {
                              {"N2", "1,234.50", "1,234.50"},
                              {"C", "$1,234.50", "\u00a41,234.50"},
                              {"F3", "1234.500", "1234.500"},
                              {"E", "1.234500E+003", "1.234500E+003"},
                              {"e3", "1.235e+003", "1.235e+003"},
                          });
    ExpectFormats(-1234.5, {{"C", "-$1,234.50", "(\u00a41,234.50)"}, {"N1", "-1,234.5", "-1,234.5"}});
    // 0.125 is 12.5 percent; without decimals the tie goes up to 13. The invariant culture puts a
    // space before the sign, en-US does not.
    ExpectFormats(0.125, {{"P", "12.50%", "12.50 %"}, {"P0", "13%", "13 %"}});
    ExpectFormats(-0.125, {{"P", "-12.50%", "-12.50 %"}});
}

TEST(NumberFormatTests, NaNAndInfinitiesUseTheCultureSymbols) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Neither the standard nor the custom formats change these texts, so the special values have
    // to be handled before the format is applied.
    for (const char* format : {"", "R", "F2", "N0", "0.00", "E"}) {
        EXPECT_EQ(vt::ToString(inf, format, EnUs()), "\u221e");
        EXPECT_EQ(vt::ToString(-inf, format, EnUs()), "-\u221e");
        EXPECT_EQ(vt::ToString(inf, format, Invariant()), "Infinity");
        EXPECT_EQ(vt::ToString(-inf, format, Invariant()), "-Infinity");
        EXPECT_EQ(vt::ToString(nan, format, EnUs()), "NaN");
        EXPECT_EQ(vt::ToString(nan, format, Invariant()), "NaN");
    }
    EXPECT_EQ(vt::ToString(std::numeric_limits<float>::infinity()), "\u221e");
}

TEST(NumberFormatTests, CustomFormats) {
    // A 0 forces a digit and # shows one only if it is significant, so zero under "#" gives no
    // text and 0.45 under "#.##" loses its leading zero. Semicolons separate the sections for
    // positive, negative and zero values. The negative section replaces the automatic minus: -1.5
    // becomes (1.50), and a minus appears only if the section contains one. Quotes and backslashes
    // mark literal text.
    const std::vector<std::tuple<double, std::string, std::string>> cases{
        {12.5, "0.00", "12.50"},
        {12.5, "0.0", "12.5"},
        {12.5, "0.#", "12.5"},
        {12.5, "0.##", "12.5"},
        {12.0, "0.##", "12"},
        {12.5, "#", "13"},
        {0.0, "#", ""},
        {0.0, "0", "0"},
        {7.0, "000", "007"},
        {7.0, "00", "07"},
        {1234.0, "###", "1234"},
        {0.45, "#.##", ".45"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {1234567.0, "#,##0,", "1,235"},         // a comma before the point divides by a thousand
        {1234567890.0, "#,##0,,", "1,235"},     //
        {0.256, "0%", "26%"},                   //
        {0.0015, "0.0\u2030", "1.5\u2030"},     //
        {42.0, "'#'0", "#42"},                  //
        {42.0, "\"[\"0\"]\"", "[42]"},          //
        {42.0, "\\#0\\%", "#42%"},              //
        {42.0, "0 'km'", "42 km"},              //
        {12345.0, "0.00E+00", "1.23E+04"},      //
        {12345.0, "0.0e0", "1.2e4"},            //
        {0.00012345, "0.0E-0", "1.2E-4"},       //
        {0.00012345, "0.0E+000", "1.2E-004"},   //
        {-1.5, "0.00;(0.00)", "(1.50)"},        //
        {1.5, "0.00;(0.00)", "1.50"},           //
        {0.0, "0.00;(0.00);'zero'", "zero"},    //
        {0.001, "0.00;(0.00);'zero'", "zero"},  // rounds to zero: the zero section
        {-0.001, "0.00;(0.00);'zero'", "zero"}, //
        {-5.0, "0;;'zero'", "-5"},              // an empty section falls back to the first
        {-5.0, "#,##0", "-5"},                  //
        {2.675, "0.00", "2.68"},                // custom formats start from 15 significant digits
        {0.1 + 0.2, "0.####################", "0.3"},
        {-0.0001, "0.##", "-0"}, // a double that rounds to zero keeps its sign
        {1e20, "0", "100000000000000000000"},
        {-1234.5, "#,##0.00 ;-#,##0.00 ", "-1,234.50 "},
    };
    for (const auto& [value, format, text] : cases)
        EXPECT_EQ(vt::ToString(value, format), text) << format;
    // Integers choose sections by the same rules as doubles.
    EXPECT_EQ(vt::ToString(-5, "0;(0)"), "(5)");
    EXPECT_EQ(vt::ToString(0, "0;(0);zero"), "zero");
    EXPECT_EQ(vt::ToString(5, "0;(0);zero"), "5");
    // A comma between digit places turns on grouping for the whole number; it need not stand at
    // the thousands position.
    EXPECT_EQ(vt::ToString(1234567, "#,#"), "1,234,567");
    EXPECT_EQ(vt::ToString(-7, "000"), "-007");
    // The percent sign is printed exactly where the custom format has it, so there is no space
    // even in the invariant culture, unlike with P.
    EXPECT_EQ(vt::ToString(0.5, "0%", Invariant()), "50%");
}

TEST(NumberFormatTests, DecimalKeepsItsScaleUnderGeneral) {
    EXPECT_EQ(vt::ToString(Dec("12.50")), "12.50");
    EXPECT_EQ(vt::ToString(Dec("3")), "3");
    EXPECT_EQ(vt::ToString(Dec("0.00")), "0.00");
    // The sign of a zero is dropped but its two decimals are kept, as decimals show no negative
    // zero.
    EXPECT_EQ(vt::ToString(Dec("-0.00")), "0.00");
    EXPECT_EQ(vt::ToString(Dec("-1234.5600")), "-1234.5600");
    // The general format writes a decimal out in full however small it is; a double of this size
    // would use an exponent.
    EXPECT_EQ(vt::ToString(Dec("0.0000000000000000000000000001")), "0.0000000000000000000000000001");
    // An explicit precision brings the exponent form back, even for a decimal.
    EXPECT_EQ(vt::ToString(Dec("1234.5"), "G2"), "1.2E+03");
    // G0 drops the trailing zero that the plain form keeps.
    EXPECT_EQ(vt::ToString(Dec("12.50"), "G0"), "12.5");
    EXPECT_EQ(vt::ToString(vt::Decimal::MaxValue), "79228162514264337593543950335");
}

TEST(NumberFormatTests, DecimalFormatsRoundTheExactValue) {
    // Decimals hold these values exactly, so the ties are real and go away from zero: 2.675 gives
    // 2.68, where the double gives 2.67. Custom formats agree, with 12.345 giving 12.35. The
    // 29-digit row is the largest decimal and must pass through grouping without losing a digit.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases{
        {"2.675", "F2", "2.68"},
        {"0.125", "F2", "0.13"},
        {"-2.5", "F0", "-3"},
        {"-0.004", "F2", "0.00"}, // decimals have no negative zero
        {"1234.5", "N2", "1,234.50"},
        {"1234.5", "C", "$1,234.50"},
        {"-1234.5", "C", "-$1,234.50"},
        {"0.125", "P", "12.50%"},
        {"0.5", "P0", "50%"},
        {"12.345", "0.00", "12.35"},
        {"79228162514264337593543950335", "N0", "79,228,162,514,264,337,593,543,950,335"},
        {"1234.5678", "E2", "1.23E+003"},
        {"-1.5", "0.0;(0.0)", "(1.5)"},
    };
    for (const auto& [text, format, expected] : cases)
        EXPECT_EQ(vt::ToString(Dec(text), format), expected) << text;
    EXPECT_EQ(vt::ToString(Dec("-1234.5"), "C", Invariant()), "(\u00a41,234.50)");
}

TEST(NumberFormatTests, BooleansAndCharacters) {
    EXPECT_EQ(vt::ToString(true), "True");
    // Booleans ignore the format, even a letter that means hexadecimal for integers.
    EXPECT_EQ(vt::ToString(false, "X"), "False");
    EXPECT_EQ(vt::ToString(u'A'), "A");
    EXPECT_EQ(vt::ToString(u'\u00e9'), "\u00e9");
    EXPECT_EQ(vt::ToString(u'\u20ac'), "\u20ac");
    // 0xD800 is half of a surrogate pair and no character on its own, so the replacement character
    // is written in its place.
    EXPECT_EQ(vt::ToString(static_cast<char16_t>(0xD800)), "\ufffd");
}

TEST(NumberFormatTests, BadFormatSpecifiersThrow) {
    // Runs the call and returns the exception text, or a marker if nothing was thrown. The marker
    // is built as a std::string because both return statements must deduce the same type.
    const auto message = [](auto&& call) {
        try {
            call();
        } catch (const vt::FormatException& e) {
            return e.Message();
        }
        return std::string("no exception");
    };
    // D and X are for integers only: a double refuses both, and a decimal refuses X as well.
    EXPECT_EQ(message([] { vt::ToString(1.5, "D"); }), "Format specifier was invalid.");
    EXPECT_EQ(message([] { vt::ToString(1.5, "X"); }), "Format specifier was invalid.");
    EXPECT_EQ(message([] { vt::ToString(15, "Z"); }), "Format specifier was invalid.");
    EXPECT_EQ(message([] { vt::ToString(Dec("1"), "X2"); }), "Format specifier was invalid.");
    // F is a valid letter for an integer; it is the ten-digit precision that is refused.
    EXPECT_EQ(message([] { vt::ToString(1, "F1000000000"); }), "Format specifier was invalid.");
    // A letter followed by something other than digits is a custom format of literals.
    EXPECT_EQ(vt::ToString(15, "Zz"), "Zz");
}

} // namespace
