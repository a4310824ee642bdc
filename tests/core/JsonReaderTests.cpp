#include "vt/exception.h"
#include "vt/json.h"
#include "vt/json_reader.h"
#include "vt/json_writer.h"

#include <gtest/gtest.h>

#include <string>

using vt::json::JsonValueKind;
using vt::json::Parse;
using vt::json::ReaderOptions;

namespace {

ReaderOptions Lenient() {
    ReaderOptions options;
    options.AllowComments = true;
    options.AllowTrailingCommas = true;
    return options;
}

std::string Nested(int levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

} // namespace

TEST(JsonReaderTests, ReadsEveryKindAndKeepsOrder) {
    auto value = Parse(" {\"s\":\"a\\\"b\\u00e9\\n\",\"n\":-1.5e3,\"t\":true,\"f\":false,\"z\":null,"
                       "\"a\":[],\"o\":{},\"é\":\"\xF0\x9F\x98\x80\"} ");
    auto members = value.EnumerateObject();
    ASSERT_EQ(members.size(), 8u);
    EXPECT_EQ(members[0].Value.GetString(), "a\"b\xC3\xA9\n");
    EXPECT_EQ(members[1].Value.GetRawText(), "-1.5e3");
    EXPECT_EQ(members[2].Value.ValueKind(), JsonValueKind::True);
    EXPECT_EQ(members[3].Value.ValueKind(), JsonValueKind::False);
    EXPECT_EQ(members[4].Value.ValueKind(), JsonValueKind::Null);
    EXPECT_EQ(members[5].Value.GetArrayLength(), 0);
    EXPECT_TRUE(members[6].Value.EnumerateObject().empty());
    EXPECT_EQ(members[7].Name, "é");
    EXPECT_EQ(members[7].Value.GetString(), "\xF0\x9F\x98\x80");
    EXPECT_EQ(Parse("\"\\ud83d\\ude00\"").GetString(), "\xF0\x9F\x98\x80");
}

TEST(JsonReaderTests, ByteOrderMarkIsSkipped) {
    EXPECT_EQ(Parse("\xEF\xBB\xBF[1]").GetArrayLength(), 1);
    EXPECT_THROW(Parse("[1]\xEF\xBB\xBF"), vt::JsonException);
}

TEST(JsonReaderTests, DepthLimit) {
    EXPECT_NO_THROW(Parse(Nested(64)));
    EXPECT_THROW(Parse(Nested(65)), vt::JsonException);
    ReaderOptions options;
    options.MaxDepth = 3;
    EXPECT_NO_THROW(Parse(R"({"a":[{"b":1}]})", options));
    EXPECT_THROW(Parse(R"({"a":[{"b":[1]}]})", options), vt::JsonException);
    options.MaxDepth = 0; // the default
    EXPECT_NO_THROW(Parse(Nested(64), options));
    EXPECT_THROW(Parse(Nested(65), options), vt::JsonException);
    options.MaxDepth = 1000;
    EXPECT_NO_THROW(Parse(Nested(1000), options));
    options.MaxDepth = 1001;
    EXPECT_THROW(Parse("1", options), vt::ArgumentOutOfRangeException);
    // Far deeper than any limit still fails cleanly.
    EXPECT_THROW(Parse(std::string(200000, '[')), vt::JsonException);
}

TEST(JsonReaderTests, SizeLimit) {
    ReaderOptions options;
    options.MaxBytes = 5;
    EXPECT_NO_THROW(Parse("[1,2]", options));
    EXPECT_THROW(Parse("[1, 2]", options), vt::JsonException);
}

TEST(JsonReaderTests, CommentsAndTrailingCommasOnlyWhenAllowed) {
    struct Case {
        const char* text;
        size_t length;
    };
    const Case cases[] = {
        {"[1,2,]", 2},           {"{\"a\":1,}", 1},   {"// note\n[1]", 1},
        {"[1 /* two */, 2]", 2}, {"[1] // after", 1}, {"{\"a\": /* x */ 1}", 1},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(Parse(c.text), vt::JsonException) << c.text;
        auto value = Parse(c.text, Lenient());
        size_t length = value.ValueKind() == JsonValueKind::Array ? value.EnumerateArray().size()
                                                                  : value.EnumerateObject().size();
        EXPECT_EQ(length, c.length) << c.text;
    }
    // Still only one trailing comma, and never a leading one.
    EXPECT_THROW(Parse("[1,,]", Lenient()), vt::JsonException);
    EXPECT_THROW(Parse("[,1]", Lenient()), vt::JsonException);
    EXPECT_THROW(Parse("[1] /* open", Lenient()), vt::JsonException);
}

TEST(JsonReaderTests, BadInputIsRejectedWithItsPosition) {
    struct Case {
        const char* text;
        int64_t line;
        int64_t byte;
    };
    const Case cases[] = {
        {"", 0, 0},
        {"   ", 0, 3},
        {"{\"a\" }", 0, 5},
        {"{\"a\":}", 0, 5},
        {"[1 2]", 0, 3},
        {"[1] x", 0, 4},
        {"{\n  \"a\": 1,\n  \"b\": ]\n}", 2, 7},
        {"{\n  \"a\": 1\n  \"b\": 2\n}", 2, 2},
        {"[\n1,\n2,\n]", 3, 0},
        {"{\"a\":", 0, 5},
        {"\"abc", 0, 4},
        {"[\"a\xC3\x28\"]", 0, 3},    // broken two-byte sequence
        {"[\"\xED\xA0\x80\"]", 0, 2}, // an encoded surrogate
        {"[\"\xC0\x80\"]", 0, 2},     // an overlong form
        {"[\"a\tb\"]", 0, 3},         // a raw control character
        {"[01]", 0, 2},
        {"[+1]", 0, 1},
        {"{'a':1}", 0, 1},
        {"NaN", 0, 0},
    };
    for (const Case& c : cases) {
        try {
            Parse(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const vt::JsonException& error) {
            EXPECT_EQ(error.LineNumber(), c.line) << c.text << " -> " << error.Message();
            EXPECT_EQ(error.BytePositionInLine(), c.byte) << c.text << " -> " << error.Message();
        }
    }
    EXPECT_THROW(Parse("[\"\\uD800\"]"), vt::JsonException);
    EXPECT_THROW(Parse("[\"\\uDC00\"]"), vt::JsonException);
    EXPECT_THROW(Parse(std::string("[\"a\0b\"]", 7)), vt::JsonException);
}

TEST(JsonReaderTests, ErrorsNameThePathAndUseTheDotNetLayout) {
    try {
        Parse(R"({"orders":[{"id":1},{"id":x}]})");
        FAIL();
    } catch (const vt::JsonException& error) {
        EXPECT_EQ(error.Path(), "$.orders[1].id");
        EXPECT_NE(error.Message().find(" Path: $.orders[1].id | LineNumber: 0 | BytePositionInLine: 26."),
                  std::string::npos)
            << error.Message();
    }
    try {
        Parse(R"({"a b":[1,}})");
        FAIL();
    } catch (const vt::JsonException& error) {
        EXPECT_EQ(error.Path(), "$['a b'][1]");
    }
}

TEST(JsonReaderTests, NumbersAreNotConvertedWhileReading) {
    for (const char* text : {"1e400", "-1e400", "1e-400", "123456789012345678901234567890.000", "-0.0"}) {
        EXPECT_EQ(Parse(text).GetRawText(), text);
    }
}
