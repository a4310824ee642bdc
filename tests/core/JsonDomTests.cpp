/*
 * Checks the JSON value tree by itself, without binding to records: parsing, typed access, lookup,
 * building, copying, comparing and writing. Numbers are held as their source text and converted
 * when a typed getter asks, which is why several tests compare text and numeric results
 * separately. The Try getters report a number that doesn't fit as an empty result, where the plain
 * getters throw. A wrong kind of value throws a different exception from a number in the wrong
 * format or range.
 */
#include "vt/exception.h"
#include "vt/json.h"
#include "vt/json_reader.h"
#include "vt/json_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

using vt::json::JsonValueKind;
using vt::json::Parse;
using vt::json::Value;

TEST(JsonDomTests, KindsKeepTheirDotNetNumbers) {
    // The numbers are spelled out so that reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(JsonValueKind::Undefined), 0);
    EXPECT_EQ(static_cast<int>(JsonValueKind::Object), 1);
    EXPECT_EQ(static_cast<int>(JsonValueKind::Array), 2);
    EXPECT_EQ(static_cast<int>(JsonValueKind::String), 3);
    EXPECT_EQ(static_cast<int>(JsonValueKind::Number), 4);
    EXPECT_EQ(static_cast<int>(JsonValueKind::True), 5);
    EXPECT_EQ(static_cast<int>(JsonValueKind::False), 6);
    EXPECT_EQ(static_cast<int>(JsonValueKind::Null), 7);
    // A default value is Undefined, which is not the same as JSON null.
    EXPECT_EQ(Value().ValueKind(), JsonValueKind::Undefined);
}

TEST(JsonDomTests, NumbersKeepTheirSourceText) {
    // The 30-digit number fits neither a 64-bit integer nor a double without loss, so it would
    // change if it were converted on the way.
    for (const char* text : {"1.50", "1e2", "-0", "1E+15", "123456789012345678901234567890", "0.000001"}) {
        Value value = Parse(std::string("[") + text + "]");
        EXPECT_EQ(value[0].GetRawText(), text);
        EXPECT_EQ(vt::json::Serialize(value), std::string("[") + text + "]");
    }
}

TEST(JsonDomTests, IntegersComeOnlyFromIntegralTextInRange) {
    struct Case {
        const char* text;
        std::optional<int32_t> int32;
        std::optional<int64_t> int64;
    };
    // The values sit on both sides of the limits: 2147483647 fits 32 bits and 2147483648 needs 64.
    // "1.0" and "1e2" are whole in value but refused for their form.
    const Case cases[] = {
        {"12", 12, 12},
        {"-0", 0, 0},
        {"2147483647", 2147483647, 2147483647},
        {"2147483648", std::nullopt, 2147483648LL},
        {"-2147483648", std::numeric_limits<int32_t>::min(), -2147483648LL},
        {"9223372036854775807", std::nullopt, std::numeric_limits<int64_t>::max()},
        {"9223372036854775808", std::nullopt, std::nullopt},
        {"1.0", std::nullopt, std::nullopt},
        {"1e2", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        Value value = Value::Number(c.text);
        EXPECT_EQ(value.TryGetInt32(), c.int32) << c.text;
        EXPECT_EQ(value.TryGetInt64(), c.int64) << c.text;
        if (!c.int32) {
            try {
                (void)value.GetInt32();
                // Unlike FAIL, this records the failure and lets the loop go on to the remaining
                // cases.
                ADD_FAILURE() << c.text;
            } catch (const vt::FormatException& error) {
                EXPECT_EQ(error.Message(), "Either the JSON value is not in a supported format, or is out of "
                                           "range of the Int32 type.");
            }
        }
    }
    EXPECT_EQ(Value::Number("18446744073709551615").GetUInt64(), std::numeric_limits<uint64_t>::max());
    EXPECT_THROW((void)Value::Number("-1").GetUInt64(), vt::FormatException);
}

TEST(JsonDomTests, DoublesReadAnyNumberTextButNotInfinity) {
    EXPECT_DOUBLE_EQ(Value::Number("1e2").GetDouble(), 100.0);
    EXPECT_DOUBLE_EQ(Value::Number("1.50").GetDouble(), 1.5);
    // A number too small for a double becomes 0, but one too large is refused instead of becoming
    // infinity.
    EXPECT_EQ(Value::Number("1e-400").GetDouble(), 0.0);
    EXPECT_FALSE(Value::Number("1e400").TryGetDouble());
    EXPECT_THROW((void)Value::Number("-1e400").GetDouble(), vt::FormatException);
}

TEST(JsonDomTests, WrongKindThrowsTheDotNetMessage) {
    Value array = Parse("[1]");
    try {
        (void)array.GetProperty("a");
        FAIL();
    } catch (const vt::InvalidOperationException& error) {
        EXPECT_EQ(error.Message(),
                  "The requested operation requires an element of type 'Object', but the target element has "
                  "type 'Array'.");
    }
    Value text = Value::String("x");
    EXPECT_THROW((void)text.GetInt32(), vt::InvalidOperationException);
    EXPECT_THROW((void)text.GetBoolean(), vt::InvalidOperationException);
    EXPECT_THROW((void)text.EnumerateArray(), vt::InvalidOperationException);
    // Null is a kind of its own and is not read as empty text.
    EXPECT_THROW((void)Value::Null().GetString(), vt::InvalidOperationException);
    EXPECT_THROW((void)Value::Number("1").GetString(), vt::InvalidOperationException);
}

TEST(JsonDomTests, DuplicateMembersAreKeptAndTheLastWins) {
    Value value = Parse(R"({"a":1,"b":2,"a":3})");
    // Stops the test on a wrong count, because the next lines index into the list.
    ASSERT_EQ(value.EnumerateObject().size(), 3u);
    EXPECT_EQ(value.EnumerateObject()[0].Name, "a");
    EXPECT_EQ(value.EnumerateObject()[1].Name, "b");
    EXPECT_EQ(value.GetProperty("a").GetInt32(), 3);
    EXPECT_EQ(vt::json::Serialize(value), R"({"a":1,"b":2,"a":3})");
}

TEST(JsonDomTests, PropertyLookups) {
    Value value = Parse(R"({"Name":"x","ÉTAT":"y","name":"z"})");
    EXPECT_EQ(value.TryGetProperty("missing"), nullptr);
    EXPECT_THROW((void)value.GetProperty("missing"), vt::KeyNotFoundException);
    // Case matters unless the second argument says otherwise.
    EXPECT_EQ(value.TryGetProperty("NAME"), nullptr);
    // Case-insensitive lookups take the last match too.
    ASSERT_NE(value.TryGetProperty("NAME", true), nullptr);
    // Both "Name" and "name" match, and the later one, "z", is returned.
    EXPECT_EQ(value.TryGetProperty("NAME", true)->GetString(), "z");
    // Ignoring case also has to work beyond ASCII, here for the accented letter.
    ASSERT_NE(value.TryGetProperty("état", true), nullptr);
    EXPECT_EQ(value.TryGetProperty("état", true)->GetString(), "y");
    EXPECT_EQ(value.TryGetProperty("nam", true), nullptr);
}

TEST(JsonDomTests, BuildersMakeWhatTheyName) {
    Value value = Value::Object()
                      .Add("id", Value::Number(42))
                      .Add("amount", Value::Number("1234.50"))
                      .Add("ratio", Value::Number(0.1))
                      .Add("tags", Value::Array().Push(Value::String("a")).Push(Value::Null()))
                      .Add("ok", Value::Bool(true));
    EXPECT_EQ(vt::json::Serialize(value),
              R"({"id":42,"amount":1234.50,"ratio":0.1,"tags":["a",null],"ok":true})");
    // Set replaces the value of an existing member and appends the member when it is absent.
    value.Set("id", Value::Number(uint64_t{7}));
    value.Set("new", Value::Bool(false));
    EXPECT_EQ(value.GetProperty("id").GetInt32(), 7);
    EXPECT_EQ(value.EnumerateObject().back().Name, "new");
    // JSON numbers allow neither a leading zero nor a plus sign, so the text is checked when the
    // value is built.
    EXPECT_THROW(Value::Number("01"), vt::ArgumentException);
    EXPECT_THROW(Value::Number("+1"), vt::ArgumentException);
    EXPECT_THROW(Value::Number(std::numeric_limits<double>::quiet_NaN()), vt::JsonException);
    EXPECT_THROW(Value::Array().Add("a", Value::Null()), vt::InvalidOperationException);
}

TEST(JsonDomTests, CloneIsDeepAndEqualityIsStructural) {
    Value original = Parse(R"({"a":[1,{"b":"c"}],"d":null})");
    Value copy = original.Clone();
    EXPECT_EQ(copy, original);
    // The lookup returns a pointer into the tree, so this push changes the copy itself. The
    // original must still have two elements.
    copy.TryGetProperty("a")->Push(Value::Number(2));
    EXPECT_NE(copy, original);
    EXPECT_EQ(original.GetProperty("a").GetArrayLength(), 2);
    // Number texts are compared as written.
    EXPECT_NE(Parse("1.0"), Parse("1"));
    // Member order takes part in equality.
    EXPECT_NE(Parse(R"({"a":1,"b":2})"), Parse(R"({"b":2,"a":1})"));
}

TEST(JsonDomTests, RawTextOfNonNumbersIsTheirCompactForm) {
    // The spacing of the source is not kept, and "<" is written as an escape, so this is the value
    // written anew rather than the text that was parsed.
    EXPECT_EQ(Parse("{ \"a\" : [ 1 , \"<\" ] }").GetRawText(), R"({"a":[1,"\u003C"]})");
    EXPECT_EQ(Parse("true").GetRawText(), "true");
}
