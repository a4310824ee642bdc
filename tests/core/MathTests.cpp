/*
 * Fixes the numeric rules of vt::Math and vt::Convert for doubles, integers and decimals: which
 * way ties round, when a result is limited to the range and when it throws, and how NaN,
 * infinities and negative zero behave. Most tests walk a table of inputs and expected results,
 * with SCOPED_TRACE naming the row that failed. Where the wording of an error matters, the call
 * sits in a try block so that the message can be compared. Doubles and decimals are tested apart
 * because a decimal holds a value such as 1.005 exactly and a double does not.
 */
#include "vt/exception.h"
#include "vt/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using vt::Decimal;
using vt::Math;
using vt::MidpointRounding;

// NaN is unequal even to itself, so results are tested with std::isnan and not with EXPECT_EQ.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(MathTests, RoundHalvesToEvenUnlessTold) {
    struct Case {
        double value;
        double expected;
    };
    // Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4, and 2.4999 is no tie. 1e300 is
    // whole already and far outside any integer type, so it must come back unchanged.
    for (const auto& c : std::vector<Case>{
             {2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {-3.5, -4}, {1e300, 1e300}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Math::Round(c.value), c.expected);
    }
    EXPECT_EQ(Math::Round(2.5, MidpointRounding::AwayFromZero), 3);
    EXPECT_EQ(Math::Round(-2.5, MidpointRounding::AwayFromZero), -3);
    EXPECT_TRUE(std::isnan(Math::Round(kNaN)));
}

TEST(MathTests, RoundToDigitsScalesTheDouble) {
    struct Case {
        double value;
        int32_t digits;
        MidpointRounding mode;
        double expected;
    };
    using enum MidpointRounding;
    // The value is scaled by a power of ten, rounded and scaled back. 2.125 is exact in binary and
    // scales to 212.5, a true tie: to even gives 2.12, away from zero 2.13. The directed modes
    // ignore the half: -27.1 goes down to -28, and -27.9 goes up to -27.
    const std::vector<Case> cases{
        {2.125, 2, ToEven, 2.12},
        // 2.135 * 100 is 213.49999999999997: no midpoint is seen.
        {2.135, 2, ToEven, 2.13},
        {2.125, 2, AwayFromZero, 2.13},
        {-2.125, 2, AwayFromZero, -2.13},
        // 1.005 * 100 is 100.49999999999999, below the half.
        {1.005, 2, AwayFromZero, 1.0},
        {2.79, 1, ToZero, 2.7},
        {-2.71, 1, ToNegativeInfinity, -2.8},
        {2.71, 1, ToPositiveInfinity, 2.8},
        {-2.79, 1, ToPositiveInfinity, -2.7},
        {12345.6789, 0, ToEven, 12346},
        {0.1 + 0.2, 15, ToEven, 0.3},
        // Beyond 1e16 every double is whole already and comes back unchanged.
        {1.5e16, 2, ToEven, 1.5e16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " to " + std::to_string(c.digits));
        EXPECT_EQ(Math::Round(c.value, c.digits, c.mode), c.expected);
    }
    // The table above still accepts 15 digits; 16 is refused, and the exception names the
    // parameter.
    try {
        (void)Math::Round(1.0, 16);
        ADD_FAILURE() << "no exception";
    } catch (const vt::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "digits");
    }
    // A cast can put a number into the enum that is no usable mode; it is refused even though the
    // digit count is valid.
    EXPECT_THROW((void)Math::Round(1.0, 0, static_cast<MidpointRounding>(5)), vt::ArgumentException);
}

TEST(MathTests, DecimalOverloadsRoundTheDecimal) {
    EXPECT_EQ(Math::Round(Decimal::ParseInvariant("2.5")).ToString(), "2");
    // As a decimal, 1.005 is a real tie and rounds to 1.01, while the double in the test above
    // falls short of the half and gives 1.0.
    EXPECT_EQ(Math::Round(Decimal::ParseInvariant("1.005"), 2, MidpointRounding::AwayFromZero).ToString(),
              "1.01");
    EXPECT_EQ(Math::Floor(Decimal::ParseInvariant("-0.1")).ToString(), "-1");
    // The number of decimals survives: the result is "3.0", not "3".
    EXPECT_EQ(Math::Abs(Decimal::ParseInvariant("-3.0")).ToString(), "3.0");
    EXPECT_EQ(Math::Sign(Decimal::ParseInvariant("-0.001")), -1);
    EXPECT_EQ(Math::Sign(Decimal::ParseInvariant("0.00")), 0);
}

TEST(MathTests, ClampLimitsAndRefusesCrossedBounds) {
    EXPECT_EQ(Math::Clamp(5, 0, 10), 5);
    EXPECT_EQ(Math::Clamp(-1, 0, 10), 0);
    EXPECT_EQ(Math::Clamp(11, 0, 10), 10);
    // The value and the bounds differ in type and must be compared in 64 bits. Cut down to 32
    // bits, 2 to the power 40 would become 0 and the result would be 0, not 10.
    EXPECT_EQ(Math::Clamp(int64_t{1} << 40, 0, 10), 10);
    EXPECT_EQ(Math::Clamp(0.5, 1.0, 2.0), 1.0);
    EXPECT_TRUE(std::isnan(Math::Clamp(kNaN, 0.0, 1.0)));
    EXPECT_EQ(Math::Clamp(Decimal::ParseInvariant("1.25"), 0, 1).ToString(), "1");

    struct Case {
        std::function<void()> call;
        std::string message;
    };
    // In these rows the lower bound exceeds the upper one, so the check must come before any
    // clamping. The message shows both bounds in their general format, which is why 1e20 appears
    // as 1E+20 and the decimal 1.50 keeps its trailing zero.
    const std::vector<Case> cases{
        {[] { (void)Math::Clamp(1, 5, 3); }, "'5' cannot be greater than 3."},
        {[] { (void)Math::Clamp(uint64_t{1}, 5, 3); }, "'5' cannot be greater than 3."},
        {[] { (void)Math::Clamp(1.0, 5.5, 3.0); }, "'5.5' cannot be greater than 3."},
        {[] { (void)Math::Clamp(1.0, 1e20, -1e-7); }, "'1E+20' cannot be greater than -1E-07."},
        {[] { (void)Math::Clamp(1.0, kInf, 0.25); }, "'\u221e' cannot be greater than 0.25."},
        {[] {
             (void)Math::Clamp(Decimal::One, Decimal::ParseInvariant("1.50"), Decimal::ParseInvariant("1.2"));
         },
         "'1.50' cannot be greater than 1.2."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            c.call();
            ADD_FAILURE() << "no exception";
        } catch (const vt::ArgumentException& e) {
            EXPECT_EQ(e.Message(), c.message);
            // The catch clause would also accept a derived exception; the full name pins the exact
            // type.
            EXPECT_EQ(e.TypeFullName(), "System.ArgumentException");
        }
    }
}

TEST(MathTests, TruncateToInt32Saturates) {
    struct Case {
        double value;
        int32_t expected;
    };
    // The fraction is cut towards zero, values beyond the range stop at its limits and NaN becomes
    // 0. The range has to be tested before converting, since a C++ cast from a double that does
    // not fit is undefined behaviour.
    for (const auto& c : std::vector<Case>{{2.9, 2},
                                           {-2.9, -2},
                                           {kNaN, 0},
                                           {kInf, INT32_MAX},
                                           {-kInf, INT32_MIN},
                                           {3e9, INT32_MAX},
                                           {-3e9, INT32_MIN},
                                           {2147483647.9, INT32_MAX},
                                           {-2147483648.9, INT32_MIN}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Math::TruncateToInt32(c.value), c.expected);
    }
}

TEST(MathTests, ConvertHalvesToEvenAndRefusesOverflow) {
    struct Case {
        double value;
        int32_t expected;
    };
    // The range applies to the rounded value: 2147483647.4 rounds down to INT32_MAX, and
    // -2147483648.5 is a tie that goes to the even INT32_MIN, so both fit.
    for (const auto& c : std::vector<Case>{{2.5, 2},
                                           {3.5, 4},
                                           {-2.5, -2},
                                           {-3.5, -4},
                                           {0.5, 0},
                                           {1.5, 2},
                                           {2.6, 3},
                                           {-2.6, -3},
                                           {2147483647.4, INT32_MAX},
                                           {-2147483648.5, INT32_MIN}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(vt::Convert::ToInt32(c.value), c.expected);
    }
    // 2147483647.5 is a tie whose even neighbour is 2147483648, one too many, and -2147483648.6
    // rounds to -2147483649.
    for (const double bad : {2147483647.5, -2147483648.6, kNaN, kInf, -kInf}) {
        SCOPED_TRACE(bad);
        try {
            (void)vt::Convert::ToInt32(bad);
            ADD_FAILURE() << "no exception";
        } catch (const vt::OverflowException& e) {
            EXPECT_EQ(e.Message(), "Value was either too large or too small for an Int32.");
        }
    }
    EXPECT_EQ(vt::Convert::ToInt64(2.5), 2);
    // The magnitude is 2 to the power 52 plus 1, where doubles no longer have fractions. Rounding
    // by adding a half would itself be rounded and land on the next even number.
    EXPECT_EQ(vt::Convert::ToInt64(-4503599627370497.0), -4503599627370497);
    EXPECT_EQ(vt::Convert::ToInt64(-9223372036854775808.0), std::numeric_limits<int64_t>::min());
    // The lowest int64_t is a power of two and exact as a double, so it converts; the same
    // magnitude with a plus sign is one above the highest and throws.
    EXPECT_THROW((void)vt::Convert::ToInt64(9223372036854775808.0), vt::OverflowException);
    EXPECT_THROW((void)vt::Convert::ToInt64(kNaN), vt::OverflowException);

    EXPECT_EQ(vt::Convert::ToInt32(Decimal::ParseInvariant("2.5")), 2);
    EXPECT_EQ(vt::Convert::ToInt32(Decimal::ParseInvariant("-3.5")), -4);
    // A decimal holds all 19 digits and the fraction, so this rounds down to INT64_MAX; a double
    // could not tell it from the value that overflows.
    EXPECT_EQ(vt::Convert::ToInt64(Decimal::ParseInvariant("9223372036854775807.4")), INT64_MAX);
    EXPECT_THROW((void)vt::Convert::ToInt32(Decimal::ParseInvariant("2147483647.5")), vt::OverflowException);
}

TEST(MathTests, AbsSignMaxMin) {
    EXPECT_EQ(Math::Abs(-5), 5);
    EXPECT_EQ(Math::Abs(-2.5), 2.5);
    // The lowest int32_t has no positive counterpart in its type, so Abs throws and does not wrap
    // around.
    try {
        (void)Math::Abs(std::numeric_limits<int32_t>::min());
        ADD_FAILURE() << "no exception";
    } catch (const vt::OverflowException& e) {
        EXPECT_EQ(e.Message(), "Negating the minimum value of a twos complement number is invalid.");
    }
    EXPECT_EQ(Math::Sign(-0.0), 0);
    EXPECT_EQ(Math::Sign(-7), -1);
    EXPECT_THROW((void)Math::Sign(kNaN), vt::ArithmeticException);

    // Here NaN wins in Max, unlike the sequence version vt::Max, where it loses. Both argument
    // orders are tested because a single comparison would give a different answer for each.
    EXPECT_TRUE(std::isnan(Math::Max(kNaN, 1.0)));
    EXPECT_TRUE(std::isnan(Math::Max(1.0, kNaN)));
    EXPECT_TRUE(std::isnan(Math::Min(1.0, kNaN)));
    // 0.0 and -0.0 compare equal, so only the sign bit shows which was returned: Max prefers the
    // positive zero and Min the negative one.
    EXPECT_FALSE(std::signbit(Math::Max(-0.0, 0.0)));
    EXPECT_TRUE(std::signbit(Math::Min(0.0, -0.0)));
    EXPECT_EQ(Math::Max(int64_t{3}, 7), 7);
    EXPECT_EQ(Math::Min(Decimal::ParseInvariant("1.0"), 2).ToString(), "1.0");
}

} // namespace
