#include "Toolkit/Controls/Code128.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <string>
#include <vector>

using namespace Vantrel;

namespace {

// Widths ("212222") as the module string a scanner sees ("11011001100").
std::string ModuleString(std::string_view widths) {
    std::string modules;
    for (size_t i = 0; i < widths.size(); ++i)
        modules.append(static_cast<size_t>(widths[i] - '0'), i % 2 == 0 ? '1' : '0');
    return modules;
}

TEST(Code128Test, EverySymbolHasThreeBarsOfEvenWidthInElevenModules) {
    // The symbology's own self-check: each symbol spans 11 modules, its bars an even number of them
    // and every element 1 to 4 modules; the stop adds a 2-module bar. A slip in one digit of the table
    // breaks one of these.
    std::set<std::string_view> seen;
    for (int32_t value = 0; value < Code128::SymbolCount; ++value) {
        const auto pattern = Code128::Pattern(value);
        ASSERT_EQ(pattern.size(), value == Code128::Stop ? 7u : 6u) << value;
        int total = 0;
        int bars = 0;
        for (size_t i = 0; i < pattern.size(); ++i) {
            const int width = pattern[i] - '0';
            ASSERT_GE(width, 1) << value;
            ASSERT_LE(width, 4) << value;
            total += width;
            if (i % 2 == 0) bars += width;
        }
        EXPECT_EQ(total, value == Code128::Stop ? 13 : 11) << value;
        if (value != Code128::Stop) {
            EXPECT_EQ(bars % 2, 0) << value;
        }
        EXPECT_TRUE(seen.insert(pattern).second) << "duplicate pattern at " << value;
    }
}

TEST(Code128Test, PatternsMatchThePublishedModuleStrings) {
    // Rows of the published symbol table: value, character in code set A / B / C, module string.
    struct Row {
        int32_t Value;
        const char* Modules;
    };
    const Row rows[] = {
        {0, "11011001100"},    // space / space / 00
        {1, "11001101100"},    // ! / ! / 01
        {2, "11001100110"},    // " / " / 02
        {16, "10011101100"},   // 0 / 0 / 16
        {33, "10100011000"},   // A / A / 33
        {34, "10001011000"},   // B / B / 34
        {35, "10001000110"},   // C / C / 35
        {64, "10100001100"},   // NUL / ` / 64
        {65, "10010110000"},   // SOH / a / 65
        {95, "10111101000"},   // US / DEL / 95
        {99, "10111011110"},   // CODE C / CODE C / 99
        {100, "10111101110"},  // CODE B / FNC 4 / CODE B
        {101, "11101011110"},  // FNC 4 / CODE A / CODE A
        {102, "11110101110"},  // FNC 1
        {103, "11010000100"},  // Start A
        {104, "11010010000"},  // Start B
        {105, "11010011100"},  // Start C
        {106, "1100011101011"} // Stop
    };
    for (const auto& row : rows)
        EXPECT_EQ(ModuleString(Code128::Pattern(row.Value)), row.Modules) << row.Value;
    EXPECT_THROW(Code128::Pattern(107), vt::ArgumentOutOfRangeException);
    EXPECT_THROW(Code128::Pattern(-1), vt::ArgumentOutOfRangeException);
}

TEST(Code128Test, SymbolsSwitchCodeSetsAndEndWithCheckAndStop) {
    struct Case {
        std::string Value;
        std::vector<int32_t> Symbols;
    };
    const Case cases[] = {
        // (104 + 33 + 2·34 + 3·35) mod 103 = 1
        {"ABC", {104, 33, 34, 35, 1, 106}},
        // A leading tab starts in set A, where control characters are value + 64.
        {"\tA", {103, 73, 33, (103 + 73 + 2 * 33) % 103, 106}},
        // Lower case, control, lower case: CODE A before the tab, CODE B back before the letter.
        {"a\tb", {104, 65, 101, 73, 100, 66, (104 + 65 + 2 * 101 + 3 * 73 + 4 * 100 + 5 * 66) % 103, 106}},
        // Set A holds upper case and digits too, so it stays until a character forces set B.
        {"\t1Z~", {103, 73, 17, 58, 100, 94, (103 + 73 + 2 * 17 + 3 * 58 + 4 * 100 + 5 * 94) % 103, 106}},
        // NUL and DEL are characters like any other.
        {std::string("\0", 1), {103, 64, (103 + 64) % 103, 106}},
        {"\x7f", {104, 95, (104 + 95) % 103, 106}},
        // Digits stay in set B: no code set C packing.
        {"1234", {104, 17, 18, 19, 20, (104 + 17 + 36 + 57 + 80) % 103, 106}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Code128::Symbols(c.Value), c.Symbols) << c.Value;
}

TEST(Code128Test, ModulesExpandEverySymbolInOrder) {
    const auto modules = Code128::Modules("ABC");
    EXPECT_EQ(std::accumulate(modules.begin(), modules.end(), 0), 68);
    std::string expected;
    for (const int32_t symbol : {104, 33, 34, 35, 1, 106})
        expected += Code128::Pattern(symbol);
    std::string actual;
    for (const int32_t width : modules)
        actual += static_cast<char>('0' + width);
    EXPECT_EQ(actual, expected);
}

TEST(Code128Test, RefusesWhatItCannotCarry) {
    for (const std::string& value :
         {std::string(), std::string("caf\xc3\xa9"), std::string("\xe2\x82\xac")}) {
        EXPECT_FALSE(Code128::CanEncode(value)) << value;
        try {
            (void)Code128::Symbols(value);
            ADD_FAILURE() << "accepted " << value;
        } catch (const vt::ArgumentException& e) {
            EXPECT_EQ(e.ParamName(), "value");
            EXPECT_EQ(e.Message(),
                      "Code 128 encodes a non-empty value of ASCII 0–127 only. (Parameter 'value')");
        }
        EXPECT_THROW((void)Code128::Modules(value), vt::ArgumentException);
    }
    EXPECT_TRUE(Code128::CanEncode("CONT-4711 / x"));
}

} // namespace
