#include "Application/ForeignText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Vantrel::Application::ForeignText::Printable;

TEST(ForeignText, ControlCharactersAndRunsOfSpaceBecomeOneSpace) {
    struct Case {
        std::string text;
        size_t max;
        std::string expected;
    };
    const Case cases[] = {
        {"Plain sentence.", 100, "Plain sentence."},
        {"  \t Line one.\r\n\r\nLine two.\n", 100, "Line one. Line two."},
        {std::string("a\0b", 3), 100, "a b"},
        {"\x1b[31mred\x1b[0m", 100, "[31mred [0m"},
        {"C1\xc2\x85next", 100, "C1 next"},
        {"right\u202eto left\u2066isolate\u2069", 100, "right to left isolate"},
        {"bad \xff byte", 100, "bad \uFFFD byte"},
        {"\x01\x02\x03", 100, ""},
        {"abcdef", 6, "abcdef"},
        {"abcdefg", 6, "abcde\u2026"},
        {"ab    cdefg", 4, "ab\u2026"},
        {"\u00e9\u00e9\u00e9\u00e9", 3, "\u00e9\u00e9\u2026"},
        {"anything", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Printable(c.text, c.max), c.expected) << c.text;
}

TEST(ForeignText, AHugeTextIsReadOnlyAsFarAsTheResultNeeds) {
    const std::string huge(64 * 1024 * 1024, 'x');
    const std::string cut = Printable(huge, 500);
    EXPECT_EQ(cut, std::string(499, 'x') + "\u2026");
}

} // namespace
