#include "vt/decimal.h"
#include "vt/exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using vt::Decimal;
using vt::MidpointRounding;

Decimal D(std::string_view text) {
    return Decimal::ParseInvariant(text);
}

constexpr std::string_view kMax = "79228162514264337593543950335";
constexpr std::string_view kZero28 = "0.0000000000000000000000000000";

TEST(DecimalTests, TextKeepsTheScale) {
    struct Case {
        std::string_view text;
        std::string_view shown;
        int32_t scale;
    };
    const std::vector<Case> cases{
        {"12.50", "12.50", 2},
        {"-3", "-3", 0},
        {"0.000", "0.000", 3},
        {"-0.05", "-0.05", 2},
        {"1e2", "100", 0},
        {"1E+2", "100", 0},
        {"1.5E-3", "0.0015", 4},
        {"1.20e1", "12.0", 1},
        {"-0", "0", 0},
        {"-0.00", "0.00", 2},
        {"0.0000000000000000000000000001", "0.0000000000000000000000000001", 28},
        {kMax, kMax, 0},
        {"-79228162514264337593543950335", "-79228162514264337593543950335", 0},
        {"7922816251426433759354395033.5", "7922816251426433759354395033.5", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Decimal d = D(c.text);
        EXPECT_EQ(d.ToString(), c.shown);
        EXPECT_EQ(d.Scale(), c.scale);
    }
    EXPECT_FALSE(D("-0.00").IsNegative());
}

TEST(DecimalTests, ParseInvariantRejectsWhatIsNotAJsonNumber) {
    for (const std::string_view text : {"", "-", "01", "-01", "1.", ".5", "+1", "1e", "1e+", " 1", "1 ",
                                        "0x10", "1.2.3", "NaN", "1,000", "١"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Decimal::TryParseInvariant(text).has_value());
        try {
            (void)D(text);
            ADD_FAILURE() << "no exception";
        } catch (const vt::FormatException& e) {
            EXPECT_EQ(e.Message(),
                      "The input string '" + std::string(text) + "' was not in a correct format.");
        }
    }
}

TEST(DecimalTests, ParseInvariantOverflowIsNotAFormatError) {
    for (const std::string_view text : {"79228162514264337593543950336", "1e29", "-1e29", "1e999999999999"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Decimal::TryParseInvariant(text).has_value());
        try {
            (void)D(text);
            ADD_FAILURE() << "no exception";
        } catch (const vt::OverflowException& e) {
            EXPECT_EQ(e.Message(), "Value was either too large or too small for a Decimal.");
        }
    }
    // A huge negative exponent is merely too small to show.
    EXPECT_EQ(D("1e-999999999999").ToString(), kZero28);
    EXPECT_EQ(D("0e999999999999").ToString(), "0");
}

TEST(DecimalTests, FromDigitsRoundsHalfToEvenToWhatFits) {
    struct Case {
        bool negative;
        std::string digits;
        int32_t exponent;
        std::string_view shown;
    };
    const std::string thirtyDigits = "123456789012345678901234567890";
    const std::string zeros26(26, '0');
    const std::vector<Case> cases{
        {false, "1250", -2, "12.50"},
        {false, "0001", 0, "1"},
        {false, "12", 3, "12000"},
        {false, "7", 28, "70000000000000000000000000000"},
        {false, "000", -3, "0.000"},
        {false, "0", 5, "0"},
        {false, "0", -40, kZero28},
        // Below the last place of scale 28.
        {false, "1", -29, kZero28},
        {false, "5", -29, kZero28},
        {true, "5", -29, kZero28},
        {false, "15", -29, "0.0000000000000000000000000002"},
        {false, "25", -29, "0.0000000000000000000000000002"},
        {false, "251", -30, "0.0000000000000000000000000003"},
        {false, "51", -30, "0.0000000000000000000000000001"},
        {false, "6", -29, "0.0000000000000000000000000001"},
        {false, "1", -40, kZero28},
        // More digits than the mantissa holds.
        {false, thirtyDigits, -29, "1.2345678901234567890123456789"},
        {false, "1" + zeros26 + "25", -29, "0.1000000000000000000000000002"},
        {false, "1" + zeros26 + "35", -29, "0.1000000000000000000000000004"},
        {false, "1" + zeros26 + "25" + std::string(40, '0') + "1", -70, "0.1000000000000000000000000003"},
        {false, "1" + zeros26 + "25" + std::string(40, '0'), -69, "0.1000000000000000000000000002"},
        {false, std::string(29, '9'), -28, "10.000000000000000000000000000"},
        {false, "79228162514264337593543950336", -1, "7922816251426433759354395034"},
        {false, std::string(1000, '0') + "42", -1, "4.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digits + "e" + std::to_string(c.exponent));
        const Decimal d = Decimal::FromDigits(c.negative, c.digits, c.exponent);
        EXPECT_EQ(d.ToString(), c.shown);
    }
    EXPECT_THROW((void)Decimal::FromDigits(false, thirtyDigits, 0), vt::OverflowException);
    EXPECT_THROW((void)Decimal::FromDigits(false, "8", 28), vt::OverflowException);
    EXPECT_THROW((void)Decimal::FromDigits(false, "79228162514264337593543950336", 0), vt::OverflowException);
    EXPECT_THROW((void)Decimal::FromDigits(false, "12a", 0), vt::ArgumentException);
}

TEST(DecimalTests, FromPartsChecksItsArguments) {
    const Decimal d = Decimal::FromParts(1250, 2, true);
    EXPECT_EQ(d.ToString(), "-12.50");
    EXPECT_TRUE(d.IsNegative());
    EXPECT_EQ(d.Mantissa(), 1250u);
    EXPECT_EQ(Decimal::FromParts(0, 3, true).ToString(), "0.000");
    EXPECT_EQ(Decimal::FromParts(Decimal::MaxValue.Mantissa(), 0, false), Decimal::MaxValue);
    EXPECT_THROW((void)Decimal::FromParts(static_cast<unsigned __int128>(1) << 96, 0, false),
                 vt::OverflowException);
    try {
        (void)Decimal::FromParts(1, 29, false);
        ADD_FAILURE() << "no exception";
    } catch (const vt::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "scale");
    }
}

struct BinaryCase {
    std::string_view a;
    std::string_view b;
    std::string_view expected;
};

template <class Op> void CheckTable(const std::vector<BinaryCase>& cases, Op op) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " with " + std::string(c.b));
        EXPECT_EQ(op(D(c.a), D(c.b)).ToString(), c.expected);
    }
}

TEST(DecimalTests, AdditionTakesTheLargerScale) {
    CheckTable(
        {
            {"1.5", "2.25", "3.75"},
            {"1.0", "2", "3.0"},
            {"0.1", "0.2", "0.3"},
            {"-1.50", "1.5", "0.00"},
            {"-2", "0.5", "-1.5"},
            {"1", "0.0000000000000000000000000001", "1.0000000000000000000000000001"},
            // 29 significant digits do not fit at scale 28: the sum loses its last place, half to even.
            {"5", "0.0000000000000000000000000005", "5.0000000000000000000000000005"},
            {"8", "0.0000000000000000000000000005", "8.000000000000000000000000000"},
            {"8", "0.0000000000000000000000000015", "8.000000000000000000000000002"},
            {"7.9228162514264337593543950335", "1", "8.922816251426433759354395034"},
            {kMax, "0.1", kMax},
            {kMax, "-0.4", kMax},
            {kMax, "-1", "79228162514264337593543950334"},
        },
        [](const Decimal& a, const Decimal& b) { return a + b; });
    CheckTable({{"5", "5.00", "0.00"}, {"1", "3.25", "-2.25"}, {"-1.1", "-1.1", "0.0"}},
               [](const Decimal& a, const Decimal& b) { return a - b; });
    EXPECT_THROW((void)(Decimal::MaxValue + D("0.5")), vt::OverflowException);
    EXPECT_THROW((void)(Decimal::MaxValue + 1), vt::OverflowException);
    EXPECT_THROW((void)(Decimal::MinValue - 1), vt::OverflowException);
}

TEST(DecimalTests, MultiplicationAddsScalesAndReducesWhenNeeded) {
    CheckTable(
        {
            {"1.1", "1.1", "1.21"},
            {"1.0", "2.50", "2.500"},
            {"1234.56", "1.0825", "1336.411200"},
            {"-3", "0.5", "-1.5"},
            {"0", "-1.5", "0.0"},
            {"0.00000000000001", "0.000000000000001", kZero28},
            {"0.00000000000005", "0.000000000000001", kZero28},
            {"0.00000000000015", "0.000000000000001", "0.0000000000000000000000000002"},
            {"0.1000000000000000000000000001", "0.3", "0.0300000000000000000000000000"},
            {kMax, "1.0", kMax},
            {kMax, "0.5", "39614081257132168796771975168"},
            {"3.3333333333333333333333333333", "3", "10.000000000000000000000000000"},
            {"1.0000000000000000000000000001", "1.0000000000000000000000000001",
             "1.0000000000000000000000000002"},
        },
        [](const Decimal& a, const Decimal& b) { return a * b; });
    EXPECT_THROW((void)(Decimal::MaxValue * 2), vt::OverflowException);
    EXPECT_THROW((void)(D("10000000000000000") * D("10000000000000")), vt::OverflowException);
    try {
        (void)(Decimal::MinValue * D("1.1"));
        ADD_FAILURE() << "no exception";
    } catch (const vt::OverflowException& e) {
        EXPECT_EQ(e.Message(), "Value was either too large or too small for a Decimal.");
    }
}

TEST(DecimalTests, DivisionIsExactWhenItCanBe) {
    CheckTable(
        {
            {"1", "3", "0.3333333333333333333333333333"},
            {"2", "3", "0.6666666666666666666666666667"},
            {"10", "3", "3.3333333333333333333333333333"},
            {"100", "3", "33.333333333333333333333333333"},
            {"10", "4", "2.5"},
            {"1.00", "1", "1.00"},
            {"1", "1.00", "1"},
            {"10", "1.0", "10"},
            {"1", "0.5", "2"},
            {"100", "0.5", "200"},
            {"-7", "2", "-3.5"},
            {"7", "-0.25", "-28"},
            {"0", "5", "0"},
            {"0.00", "1", "0.00"},
            {"1", "0.0000000000000000000000000008", "1250000000000000000000000000"},
            // Exact halves at the last place round to even.
            {"0.0000000000000000000000000001", "2", "0"},
            {"0.0000000000000000000000000003", "2", "0.0000000000000000000000000002"},
            {kMax, "1", kMax},
            {kMax, "10", "7922816251426433759354395033.5"},
            {kMax, "-3", "-26409387504754779197847983445"},
            // Rounded up to a whole 1 (and, being inexact, shown without trailing zeros).
            {"79228162514264337593543950334", "79228162514264337593543950335", "1"},
            {"1", "79228162514264337593543950335", "0"},
            {"7", "79228162514264337593543950335", "0.0000000000000000000000000001"},
        },
        [](const Decimal& a, const Decimal& b) { return a / b; });
    EXPECT_THROW((void)(Decimal::MaxValue / D("0.1")), vt::OverflowException);
    EXPECT_EQ((D("1") / D("0.0000000000000000000000000001")).ToString(), "10000000000000000000000000000");
    EXPECT_THROW((void)(D("10") / D("0.0000000000000000000000000001")), vt::OverflowException);
    try {
        (void)(Decimal::One / D("0.00"));
        ADD_FAILURE() << "no exception";
    } catch (const vt::DivideByZeroException& e) {
        EXPECT_EQ(e.Message(), "Attempted to divide by zero.");
    }
}

TEST(DecimalTests, RemainderFollowsTheDividend) {
    CheckTable(
        {
            {"5.5", "2", "1.5"},
            {"-7", "3", "-1"},
            {"7", "-3", "1"},
            {"10", "3.0", "1.0"},
            {"1", "3.00", "1"},
            {"6", "3", "0"},
            {"3.0", "3", "0.0"},
            {"0.00", "3", "0.00"},
            {"1", "0.3", "0.1"},
            {"-0.5", "0.2", "-0.1"},
            {kMax, "0.0000000000000000000123456789", "0.0000000000000000000107475876"},
            {kMax, "2", "1"},
        },
        [](const Decimal& a, const Decimal& b) { return a % b; });
    EXPECT_THROW((void)(D("5") % Decimal::Zero), vt::DivideByZeroException);
}

TEST(DecimalTests, EqualityOrderingAndHashGoByValue) {
    EXPECT_EQ(D("1"), D("1.0"));
    EXPECT_EQ(D("1.0"), D("1.00000000000000000000000"));
    EXPECT_EQ(D("-0.0"), Decimal::Zero);
    EXPECT_NE(D("1.01"), D("1.1"));
    EXPECT_EQ(D("1").GetHashCode(), D("1.00").GetHashCode());
    EXPECT_EQ(D("-2.50").GetHashCode(), D("-2.5").GetHashCode());
    EXPECT_EQ(D("0.000").GetHashCode(), Decimal::Zero.GetHashCode());
    EXPECT_NE(D("2.5").GetHashCode(), D("-2.5").GetHashCode());
    std::unordered_set<Decimal> set{D("1"), D("1.0"), D("1.00"), D("2")};
    EXPECT_EQ(set.size(), 2u);

    // Ascending; includes scale differences too large for 128 bits once aligned.
    const std::vector<std::string_view> ascending{"-79228162514264337593543950335",
                                                  "-2",
                                                  "-1.5",
                                                  "-0.0000000000000000000000000001",
                                                  "0",
                                                  "0.0000000000000000000000000001",
                                                  "1",
                                                  "1.0000000000000000000000000001",
                                                  "1.01",
                                                  "7922816251426433759354395033.5",
                                                  kMax};
    for (size_t i = 0; i < ascending.size(); ++i) {
        for (size_t j = 0; j < ascending.size(); ++j) {
            SCOPED_TRACE(std::string(ascending[i]) + " vs " + std::string(ascending[j]));
            EXPECT_EQ(D(ascending[i]) < D(ascending[j]), i < j);
            EXPECT_EQ(Decimal::Compare(D(ascending[i]), D(ascending[j])), i < j ? -1 : i > j ? 1 : 0);
        }
    }
}

TEST(DecimalTests, RoundingModes) {
    struct Case {
        std::string_view value;
        int32_t decimals;
        MidpointRounding mode;
        std::string_view expected;
    };
    using enum MidpointRounding;
    const std::vector<Case> cases{
        {"2.5", 0, ToEven, "2"},
        {"3.5", 0, ToEven, "4"},
        {"-2.5", 0, ToEven, "-2"},
        {"2.51", 0, ToEven, "3"},
        {"2.5", 0, AwayFromZero, "3"},
        {"-2.5", 0, AwayFromZero, "-3"},
        {"2.49", 0, AwayFromZero, "2"},
        {"2.7", 0, ToZero, "2"},
        {"-2.7", 0, ToZero, "-2"},
        {"2.1", 0, ToNegativeInfinity, "2"},
        {"-2.1", 0, ToNegativeInfinity, "-3"},
        {"2.1", 0, ToPositiveInfinity, "3"},
        {"-2.1", 0, ToPositiveInfinity, "-2"},
        {"-0.4", 0, ToPositiveInfinity, "0"},
        {"1.2345", 2, ToEven, "1.23"},
        {"1.235", 2, ToEven, "1.24"},
        {"1.245", 2, ToEven, "1.24"},
        {"1.245", 2, AwayFromZero, "1.25"},
        {"1.20", 3, ToEven, "1.20"},
        {"1.2000", 2, ToEven, "1.20"},
        {"0.0000000000000000000000000005", 27, ToEven, "0.000000000000000000000000000"},
        {kMax, 0, ToEven, kMax},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " to " + std::to_string(c.decimals));
        EXPECT_EQ(Decimal::Round(D(c.value), c.decimals, c.mode).ToString(), c.expected);
    }
    EXPECT_EQ(Decimal::Round(D("2.5")).ToString(), "2");
    EXPECT_EQ(Decimal::Round(D("2.5"), AwayFromZero).ToString(), "3");
    EXPECT_EQ(Decimal::Truncate(D("-1.7")).ToString(), "-1");
    EXPECT_EQ(Decimal::Floor(D("-1.5")).ToString(), "-2");
    EXPECT_EQ(Decimal::Floor(D("1.50")).ToString(), "1");
    EXPECT_EQ(Decimal::Ceiling(D("1.01")).ToString(), "2");
    EXPECT_EQ(Decimal::Ceiling(D("-0.5")).ToString(), "0");
    EXPECT_EQ(Decimal::Abs(D("-1.50")).ToString(), "1.50");
    EXPECT_EQ(Decimal::Negate(D("1.50")).ToString(), "-1.50");
    EXPECT_EQ((-Decimal::Zero).ToString(), "0");

    try {
        (void)Decimal::Round(D("1"), 29);
        ADD_FAILURE() << "no exception";
    } catch (const vt::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "decimals");
    }
    try {
        (void)Decimal::Round(D("1"), 0, static_cast<MidpointRounding>(7));
        ADD_FAILURE() << "no exception";
    } catch (const vt::ArgumentException& e) {
        EXPECT_EQ(
            e.Message(),
            "The value '7' is not valid for this usage of the type MidpointRounding. (Parameter 'mode')");
    }
}

TEST(DecimalTests, IntegerConversions) {
    EXPECT_EQ(Decimal(std::numeric_limits<int32_t>::min()).ToString(), "-2147483648");
    EXPECT_EQ(Decimal(std::numeric_limits<int64_t>::min()).ToString(), "-9223372036854775808");
    EXPECT_EQ(Decimal(std::numeric_limits<uint64_t>::max()).ToString(), "18446744073709551615");
    EXPECT_EQ(Decimal(42u).ToString(), "42");
    EXPECT_EQ(Decimal(7) * D("1.5"), D("10.5"));

    EXPECT_EQ(D("2147483647.9").ToInt32(), 2147483647);
    EXPECT_EQ(D("-2147483648.9").ToInt32(), -2147483648);
    EXPECT_EQ(D("-1.9").ToInt32(), -1);
    EXPECT_EQ(D("-9223372036854775808.5").ToInt64(), std::numeric_limits<int64_t>::min());
    try {
        (void)D("2147483648").ToInt32();
        ADD_FAILURE() << "no exception";
    } catch (const vt::OverflowException& e) {
        EXPECT_EQ(e.Message(), "Value was either too large or too small for an Int32.");
    }
    try {
        (void)Decimal::MaxValue.ToInt64();
        ADD_FAILURE() << "no exception";
    } catch (const vt::OverflowException& e) {
        EXPECT_EQ(e.Message(), "Value was either too large or too small for an Int64.");
    }
}

TEST(DecimalTests, FromDoubleKeepsFifteenSignificantDigits) {
    struct Case {
        double value;
        std::string_view expected;
    };
    const std::vector<Case> cases{
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {1.0, "1"},
        {100.0, "100"},
        {-2.5, "-2.5"},
        {1234.5678, "1234.5678"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {123456789.123456789, "123456789.123457"},
        {1e20, "100000000000000000000"},
        {7.9e28, "79000000000000000000000000000"},
        {1e-28, "0.0000000000000000000000000001"},
        {1e-30, "0"},
        {-0.0, "0"},
        {5e-324, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Decimal::FromDouble(c.value).ToString(), c.expected);
    }
    for (const double bad :
         {8e28, -8e28, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW((void)Decimal::FromDouble(bad), vt::OverflowException);
    }
}

TEST(DecimalTests, ToDoubleIsTheNearestDouble) {
    EXPECT_EQ(D("0.1").ToDouble(), 0.1);
    EXPECT_EQ(D("-1234.56").ToDouble(), -1234.56);
    EXPECT_EQ(D("0.3333333333333333333333333333").ToDouble(), 1.0 / 3.0);
    EXPECT_EQ(Decimal::MaxValue.ToDouble(), 79228162514264337593543950335.0);
    EXPECT_EQ(D("0.0000000000000000000000000001").ToDouble(), 1e-28);
    EXPECT_EQ(D("9007199254740993").ToDouble(), 9007199254740992.0); // a tie: to the even neighbour
}

TEST(DecimalTests, CompoundOperatorsAndConstants) {
    Decimal total = Decimal::Zero;
    for (int i = 0; i < 10; ++i)
        total += D("0.10");
    EXPECT_EQ(total.ToString(), "1.00");
    total -= 1;
    total *= 3;
    EXPECT_EQ(total.ToString(), "0.00");
    Decimal counter = Decimal::MinusOne;
    ++counter;
    EXPECT_EQ(counter, Decimal::Zero);
    EXPECT_EQ(Decimal::MaxValue.ToString(), kMax);
    EXPECT_EQ(Decimal::MinValue, -Decimal::MaxValue);
    EXPECT_EQ(Decimal::One.ToString(), "1");
    std::ostringstream out;
    out << D("-12.50");
    EXPECT_EQ(out.str(), "-12.50");
}

} // namespace
