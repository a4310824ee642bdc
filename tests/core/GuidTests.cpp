/*
 * Checks vt::Guid in its three shapes: sixteen bytes, text in several formats, and a value that
 * can be compared, ordered and hashed. Most tests start from one fixed value and turn it from one
 * shape into another, so the byte layout, formatting and parsing must agree with each other.
 * Refused text is checked by its exact message, which depends on the order in which the parser
 * looks at length, dashes and digits.
 */
#include "vt/exception.h"
#include "vt/guid.h"

#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

namespace {

// All sixteen bytes differ, so any swapped or misplaced byte shows up in a comparison.
const std::string Known = "00112233-4455-6677-8899-aabbccddeeff";

TEST(GuidTests, ByteArrayUsesMixedEndianLayout) {
    const vt::Guid guid = vt::Guid::Parse(Known);
    // The first three groups are stored with their lowest byte first: 00112233 becomes 33 22 11
    // 00, 4455 becomes 55 44, and 6677 becomes 77 66. The last eight bytes keep the order of the
    // text.
    const std::vector<uint8_t> expected{0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                        0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    EXPECT_EQ(guid.ToByteArray(), expected);
    EXPECT_EQ(vt::Guid(expected), guid);
    EXPECT_EQ(vt::Guid(expected).ToString(), Known);

    // One byte short of the required sixteen; the error names the constructor's parameter.
    try {
        (void)vt::Guid(std::vector<uint8_t>(15));
        ADD_FAILURE();
    } catch (const vt::ArgumentException& e) {
        EXPECT_EQ(e.ParamName(), "b");
    }
}

TEST(GuidTests, TextForms) {
    const vt::Guid guid = vt::Guid::Parse(Known);
    struct Case {
        std::string format;
        std::string text;
    };
    // An empty format means D, and the lower-case d counts the same.
    const std::vector<Case> cases{
        {"", Known},
        {"D", Known},
        {"d", Known},
        {"N", "00112233445566778899aabbccddeeff"},
        {"B", "{" + Known + "}"},
        {"P", "(" + Known + ")"},
        {"X", "{0x00112233,0x4455,0x6677,{0x88,0x99,0xaa,0xbb,0xcc,0xdd,0xee,0xff}}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(guid.ToString(c.format), c.text) << c.format;
    EXPECT_THROW((void)guid.ToString("Z"), vt::FormatException);
    // A format is a single letter; repeating a valid one does not make it valid.
    EXPECT_THROW((void)guid.ToString("DD"), vt::FormatException);
    EXPECT_EQ(vt::Guid::Empty().ToString(), "00000000-0000-0000-0000-000000000000");
}

TEST(GuidTests, ParseAcceptsEveryFormInAnyCase) {
    const vt::Guid expected = vt::Guid::Parse(Known);
    // Upper, lower and mixed case are all read, with or without dashes, braces or parentheses, and
    // white space around the text is ignored.
    for (const std::string text :
         {"00112233-4455-6677-8899-AABBCCDDEEFF", "00112233445566778899AaBbCcDdEeFf",
          "{00112233-4455-6677-8899-aabbccddeeff}", "(00112233-4455-6677-8899-AABBCCDDEEFF)",
          "  00112233-4455-6677-8899-aabbccddeeff\t"}) {
        EXPECT_EQ(vt::Guid::Parse(text), expected) << text;
        EXPECT_EQ(vt::Guid::TryParse(text), expected) << text;
    }
}

TEST(GuidTests, ParseRefusesBadText) {
    struct Case {
        std::string text;
        std::string message;
    };
    // The length picks the form. With 36 characters the dashes are checked before the digits, so
    // the text ending in gg but without dashes gets the dash message. With 32 characters no dashes
    // are expected, and a trailing z is reported as a bad digit.
    const std::vector<Case> cases{
        {"", "Unrecognized Guid format."},
        {"0011", "Unrecognized Guid format."},
        {"[00112233-4455-6677-8899-aabbccddeeff]", "Unrecognized Guid format."},
        {"00112233-4455-6677-8899-aabbccddeefg", "Guid string should only contain hexadecimal characters."},
        {"0011223344556677889900aabbccddeeffgg", "Dashes are in the wrong position for GUID parsing."},
        {"001122334-455-6677-8899-aabbccddeeff", "Dashes are in the wrong position for GUID parsing."},
        {"00112233445566778899aabbccddeefz", "Guid string should only contain hexadecimal characters."},
        {"{00112233-4455-6677-8899-aabbccddeeff)",
         "Could not find a brace, or the length between the previous token and the brace was zero (i.e., "
         "'0x,'etc.)."},
    };
    for (const auto& c : cases) {
        // TryParse answers the same bad text with an empty result where Parse throws.
        EXPECT_FALSE(vt::Guid::TryParse(c.text).has_value()) << c.text;
        try {
            (void)vt::Guid::Parse(c.text);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const vt::FormatException& e) {
            EXPECT_EQ(e.Message(), c.message) << c.text;
        }
    }
}

TEST(GuidTests, NewGuidIsRandomVersionFour) {
    std::unordered_set<vt::Guid> seen;
    for (int i = 0; i < 100; ++i) {
        const vt::Guid guid = vt::Guid::NewGuid();
        // With dashes, the third group starts at 8 + 1 + 4 + 1 = 14 and the fourth at 14 + 4 + 1 =
        // 19; these two digits are not random.
        const std::string text = guid.ToString();
        EXPECT_EQ(text[14], '4') << text;                                         // version
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text; // RFC 4122 variant
        EXPECT_NE(guid, vt::Guid::Empty());
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(GuidTests, OrderAndHashAgreeWithEquality) {
    const vt::Guid a = vt::Guid::Parse("00000000-0000-0000-0000-000000000001");
    const vt::Guid b = vt::Guid::Parse("10000000-0000-0000-0000-000000000000");
    // a has its only 1 in the last digit and b in the first, so the first group must weigh most.
    EXPECT_LT(a, b);
    EXPECT_FALSE(b < a);
    EXPECT_EQ(a, vt::Guid::Parse(a.ToString("N")));
    EXPECT_EQ(a.GetHashCode(), vt::Guid::Parse(a.ToString("B")).GetHashCode());
    // The set knows equality only through the order: b is given twice and must be kept once.
    const std::set<vt::Guid> ordered{b, a, b};
    EXPECT_EQ(ordered.size(), 2u);
    EXPECT_EQ(*ordered.begin(), a);
}

} // namespace
