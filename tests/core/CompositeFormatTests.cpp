/*
 * These tests check composite format strings, from the parsing of holes to the text each argument
 * yields. Two small types with their own ToString overloads stand for extension types, one that
 * accepts a format and culture and one that does not. Failures are turned into their message text
 * by a helper, so error cases compare strings just as the successful ones do.
 */
#include "vt/decimal.h"
#include "vt/exception.h"
#include "vt/format.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace composite_test {

// A value type that takes part in formatting the way date and enum types do.
struct Distance {
    double Kilometres;
};
// An empty format means the hole had none, and "0.0" is used instead: 12.25 prints as "12.3 km",
// while {0:0.00} gives "12.25 km".
std::string ToString(const Distance& value, std::string_view format, const vt::CultureInfo& culture) {
    return vt::ToString(value.Kilometres, format.empty() ? "0.0" : format, culture) + " km";
}

// A record-like type that only has a plain printed form.
struct Stop {
    std::string Name;
};
std::string ToString(const Stop& value) {
    return "Stop { Name = " + value.Name + " }";
}

} // namespace composite_test

namespace {

const vt::CultureInfo& Invariant() {
    return vt::CultureInfo::InvariantCulture();
}

// Returns fixed text when nothing is thrown, so a call that wrongly succeeds shows up as a
// mismatch. Exceptions of other types pass through to the test runner.
std::string FormatError(auto&& call) {
    try {
        call();
    } catch (const vt::FormatException& e) {
        return e.Message();
    }
    return "no exception";
}

TEST(CompositeFormatTests, HolesIndexesAndBraces) {
    EXPECT_EQ(vt::Format("{0} + {1} = {2}", 1, 2, 3), "1 + 2 = 3");
    EXPECT_EQ(vt::Format("{1}{0}{1}", "a", "b"), "bab");
    // The doubled braces give one literal brace each and the inner {0} is the hole, so the result
    // is "{5}".
    EXPECT_EQ(vt::Format("{{{0}}}", 5), "{5}");
    EXPECT_EQ(vt::Format("{{}}"), "{}");
    EXPECT_EQ(vt::Format("no holes"), "no holes");
    EXPECT_EQ(vt::Format("Raised from {0}. Delete would strand its quote.", "Q-17"),
              "Raised from Q-17. Delete would strand its quote.");
    // Spaces are accepted after the index and around the width. In the last hole D2 first turns 7
    // into "07", then width 3 pads it to " 07".
    EXPECT_EQ(vt::Format("{0 }|{0 ,3}|{0, 3 :D2}|", 7), "7|  7| 07|");
}

TEST(CompositeFormatTests, AlignmentPadsInUtf16Units) {
    EXPECT_EQ(vt::Format("[{0,5}]", 42), "[   42]");
    EXPECT_EQ(vt::Format("[{0,-5}]", 42), "[42   ]");
    EXPECT_EQ(vt::Format("[{0,2}]", 12345), "[12345]");
    // The letter takes two bytes in UTF-8 but one UTF-16 unit, so width 3 adds two spaces.
    // Counting bytes would add one.
    EXPECT_EQ(vt::Format("[{0,3}]", "\u00e9"), "[  \u00e9]");
    EXPECT_EQ(vt::Format("[{0,3}]", "\U0001F600"), "[ \U0001F600]"); // a surrogate pair is two units
    EXPECT_EQ(vt::Format("[{0,-8:N1}]", 1234.56), "[1,234.6 ]");
}

TEST(CompositeFormatTests, ArgumentsFormatByTheirOwnRules) {
    EXPECT_EQ(vt::Format("{0:N2}", 1234.5), "1,234.50");
    EXPECT_EQ(vt::Format("{0}", 0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(vt::Format("{0}", 1e15), "1E+15");
    EXPECT_EQ(vt::Format("{0:x4}", 255), "00ff");
    // The second section serves negative numbers and supplies its own sign, here the brackets, so
    // no minus appears.
    EXPECT_EQ(vt::Format("{0:0.00;(0.00)}", -1.5), "(1.50)");
    EXPECT_EQ(vt::Format("{0}", vt::Decimal::Parse("12.50")), "12.50");
    EXPECT_EQ(vt::Format("{0:C}", vt::Decimal::Parse("-3.5")), "-$3.50");
    EXPECT_EQ(vt::Format(Invariant(), "{0:C}", vt::Decimal::Parse("3.5")), "\u00a43.50");
    EXPECT_EQ(vt::Format("{0}", std::numeric_limits<double>::infinity()), "\u221e");
    EXPECT_EQ(vt::Format(Invariant(), "{0}", std::numeric_limits<double>::infinity()), "Infinity");
    EXPECT_EQ(vt::Format("{0}|{1}", true, false), "True|False");
    EXPECT_EQ(vt::Format("{0}{1}", 'x', u'\u00e9'), "x\u00e9");
}

TEST(CompositeFormatTests, TextOptionalsAndExtensionTypes) {
    const std::string owned = "owned";
    const std::string_view view = "view";
    const char* pointer = "pointer";
    const char* nullPointer = nullptr;
    EXPECT_EQ(vt::Format("{0} {1} {2} {3} [{4}]", owned, view, pointer, "literal", nullPointer),
              "owned view pointer literal []");
    // An empty optional prints as nothing, and a filled one passes the hole's format on to its
    // value.
    EXPECT_EQ(vt::Format("[{0}] [{1:N1}]", std::optional<int>(), std::optional<double>(2.25)), "[] [2.3]");
    EXPECT_EQ(vt::Format("[{0}]", std::optional<std::string>("x")), "[x]");
    EXPECT_EQ(vt::Format("{0} / {0:0.00}", composite_test::Distance{12.25}), "12.3 km / 12.25 km");
    EXPECT_EQ(vt::Format("{0}", composite_test::Stop{"Depot"}), "Stop { Name = Depot }");
}

TEST(CompositeFormatTests, BadSyntaxThrowsFormatException) {
    const std::string bad = "Input string was not in a correct format.";
    // An index as large as 1000000 is reported as bad syntax, not as an index past the arguments.
    // A space before the index is refused, although one after it is accepted.
    for (const char* format : {"{", "{0", "{0,", "{0,}", "{0,-}", "{0:N2", "{a}", "{-1}", "}", "a } b",
                               "{0:{}", "{0 x}", "{ 0}", "{0,5x}", "{1000000}"}) {
        EXPECT_EQ(FormatError([&] { vt::Format(format, 1); }), bad) << format;
    }
}

TEST(CompositeFormatTests, IndexPastTheArgumentsThrows) {
    const std::string message = "Index (zero based) must be greater than or equal to zero and less than the "
                                "size of the argument list.";
    // One argument allows index 0 only, so {1} is already too far; with no arguments even {0} is.
    EXPECT_EQ(FormatError([] { vt::Format("{1}", 1); }), message);
    EXPECT_EQ(FormatError([] { vt::Format("{0}"); }), message);
    // An argument's own bad format surfaces as its exception.
    EXPECT_EQ(FormatError([] { vt::Format("{0:D}", 1.5); }), "Format specifier was invalid.");
}

} // namespace
