/*
 * Pins the exact results of the text and byte codecs in vt::encoding, vt::Convert and
 * vt::Base64Url, mostly by running tables of inputs through them. The tests are independent of one
 * another and share just a byte-copying helper and the UTF-8 form of U+FFFD. Two error policies
 * are held apart: malformed Unicode is replaced and the call succeeds, while malformed Base64 or
 * hex raises vt::FormatException.
 */
#include "vt/encoding.h"
#include "vt/exception.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Converting char to uint8_t wraps modulo 256, so '\xFB' becomes 0xFB whether or not char is
// signed.
Bytes BytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// A std::string rather than a literal, so that + can join it to the literals in the tables.
const std::string Fffd = "\xEF\xBF\xBD";

TEST(EncodingTests, SanitizeReplacesEachMaximalSubpart) {
    struct Case {
        std::string input;
        std::string expected;
    };
    // The first literal is split because a hex escape swallows every hex digit after it, and 'b'
    // is one. E2 82 can begin a valid sequence, so it yields one replacement; E0 80 cannot, since
    // E0 needs A0 to BF next, so each byte is replaced alone.
    const std::vector<Case> cases{
        {"a\x80"
         "b",
         "a" + Fffd + "b"},                              // lone continuation byte
        {"\xC0\xAF", Fffd + Fffd},                       // over-long lead, then a continuation
        {"\xE0\x80\x80", Fffd + Fffd + Fffd},            // over-long three-byte form
        {"\xED\xA0\x80", Fffd + Fffd + Fffd},            // encoded surrogate
        {"\xF4\x90\x80\x80", Fffd + Fffd + Fffd + Fffd}, // past U+10FFFF
        {"\xF0\x9F\x98", Fffd},                          // truncated emoji: one subpart
        {"\xF0\x9F\x98x", Fffd + "x"},
        {"\xE2\x82", Fffd},
        {"\xE2\x82\xE2\x82\xAC", Fffd + "\xE2\x82\xAC"},
        {"\xFF\xFE", Fffd + Fffd},
        {"ok \xE2\x82\xAC \xF0\x9F\x98\x80", "ok \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {Fffd, Fffd}, // a genuine replacement character is valid text
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vt::encoding::Utf8Sanitize(c.input), c.expected) << vt::Convert::ToHexString(c.input);
        // Text counts as valid exactly when sanitizing leaves it unchanged, so the table needs no
        // separate flag.
        EXPECT_EQ(vt::encoding::IsValidUtf8(c.input), c.input == c.expected)
            << vt::Convert::ToHexString(c.input);
    }
}

TEST(EncodingTests, Utf16Conversions) {
    const std::string text = "a\xE2\x82\xAC\xF0\x9F\x98\x80";
    // The eight bytes of text become four units: one each for 'a' and U+20AC, and the pair D83D
    // DE00 for U+1F600.
    const std::u16string units = u"a\u20AC\U0001F600";
    EXPECT_EQ(vt::encoding::Utf8ToUtf16(text), units);
    EXPECT_EQ(vt::encoding::Utf16ToUtf8(units), text);
    // Lone and reversed surrogates have no UTF-8 form.
    EXPECT_EQ(vt::encoding::Utf16ToUtf8(std::u16string{0xD800, u'x'}), Fffd + "x");
    EXPECT_EQ(vt::encoding::Utf16ToUtf8(std::u16string{0xDC00, 0xD800}), Fffd + Fffd);
    // A high surrogate as the last unit has no successor to pair with, and must still be replaced.
    EXPECT_EQ(vt::encoding::Utf16ToUtf8(std::u16string{u'x', 0xDBFF}), "x" + Fffd);
    EXPECT_EQ(vt::encoding::Utf8ToUtf16("\xF0\x9F\x98"), u"\uFFFD");
}

TEST(EncodingTests, Latin1ForHeaderBytes) {
    EXPECT_EQ(vt::encoding::Latin1ToUtf8("caf\xE9"), "caf\xC3\xA9");
    // U+20AC lies above FF, so the whole character becomes one '?', not one for each of its three
    // bytes.
    EXPECT_EQ(vt::encoding::Utf8ToLatin1("caf\xC3\xA9 \xE2\x82\xAC"), "caf\xE9 ?");
}

TEST(EncodingTests, Base64RoundTrips) {
    struct Case {
        std::string bytes;
        std::string base64;
    };
    // RFC 4648 test vectors, plus the two characters that differ between the alphabets.
    const std::vector<Case> cases{{"", ""},
                                  {"f", "Zg=="},
                                  {"fo", "Zm8="},
                                  {"foo", "Zm9v"},
                                  {"foob", "Zm9vYg=="},
                                  {"fooba", "Zm9vYmE="},
                                  {"foobar", "Zm9vYmFy"},
                                  {"\xFB\xFF", "+/8="}};
    // In the last row the bits of FB FF split into 62, 63 and 60, which are '+', '/' and '8', and
    // one '=' fills the group.
    for (const auto& c : cases) {
        EXPECT_EQ(vt::Convert::ToBase64String(c.bytes), c.base64);
        EXPECT_EQ(vt::Convert::ToBase64String(BytesOf(c.bytes)), c.base64);
        EXPECT_EQ(vt::Convert::FromBase64String(c.base64), BytesOf(c.bytes)) << c.base64;
    }
    // Spaces, tabs and line breaks are skipped anywhere, even before the padding, leaving
    // "Zm9vYmE=".
    EXPECT_EQ(vt::Convert::FromBase64String(" Zm9v\r\nYmE\t= "), BytesOf("fooba"));
}

TEST(EncodingTests, BadBase64IsAFormatException) {
    const std::string message =
        "The input is not a valid Base-64 string as it contains a non-base 64 character, "
        "more than two padding characters, or an illegal character among the padding "
        "characters.";
    // Padding is required here and must end the input. The URL alphabet is refused, and so is a
    // vertical tab, unlike the white space skipped above.
    for (const std::string bad :
         {"Zm9", "Zg", "Zm9v=", "Zg=", "Z===", "Zg==Zg==", "Zm9v!", "Zg=a", "=Zg=", "Zm-_", "Zm9v\v"}) {
        try {
            (void)vt::Convert::FromBase64String(bad);
            // ADD_FAILURE records the failure without leaving the test, so the remaining inputs
            // are still tried.
            ADD_FAILURE() << "accepted " << bad;
        } catch (const vt::FormatException& e) {
            EXPECT_EQ(e.Message(), message) << bad;
        }
    }
}

TEST(EncodingTests, Base64UrlHasNoPadding) {
    EXPECT_EQ(vt::Base64Url::Encode(Bytes{0xFB, 0xFF}), "-_8");
    EXPECT_EQ(vt::Base64Url::Encode(std::string_view("f")), "Zg");
    EXPECT_EQ(vt::Base64Url::Encode(std::string_view("foo")), "Zm9v");
    EXPECT_EQ(vt::Base64Url::Decode("-_8"), (Bytes{0xFB, 0xFF}));
    // Padding may be left out when decoding, but if given it must be complete: "-_8=" passes while
    // "Zg=" and "Zg===" below fail.
    EXPECT_EQ(vt::Base64Url::Decode("-_8="), (Bytes{0xFB, 0xFF}));
    EXPECT_EQ(vt::Base64Url::Decode("Zg"), BytesOf("f"));
    EXPECT_EQ(vt::Base64Url::Decode(""), Bytes{});
    // "Z" and "Zm9vY" leave one character over, which carries six bits, too few for a byte.
    for (const std::string bad : {"+/8", "Z", "Zg=", "Zg===", "Zm9vY"})
        EXPECT_THROW((void)vt::Base64Url::Decode(bad), vt::FormatException) << bad;
}

TEST(EncodingTests, Hex) {
    EXPECT_EQ(vt::Convert::ToHexString(Bytes{0x0A, 0xFF, 0x00}), "0AFF00");
    EXPECT_EQ(vt::Convert::ToHexStringLower(Bytes{0x0A, 0xFF, 0x00}), "0aff00");
    EXPECT_EQ(vt::Convert::ToHexString(std::string_view("")), "");
    EXPECT_EQ(vt::Convert::FromHexString("0aFf00"), (Bytes{0x0A, 0xFF, 0x00}));
    // Each bad input breaks one rule alone: "abc" has just hex digits but an odd length, "0g" an
    // even length but a bad digit.
    try {
        (void)vt::Convert::FromHexString("abc");
        ADD_FAILURE();
    } catch (const vt::FormatException& e) {
        EXPECT_EQ(e.Message(), "The input is not a valid hex string as its length is not a multiple of 2.");
    }
    try {
        (void)vt::Convert::FromHexString("0g");
        ADD_FAILURE();
    } catch (const vt::FormatException& e) {
        EXPECT_EQ(e.Message(), "The input is not a valid hex string as it contains a non-hex character.");
    }
}

} // namespace
