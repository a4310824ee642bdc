#include "vt/exception.h"
#include "vt/json.h"
#include "vt/json_reader.h"
#include "vt/json_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

namespace {

// Keeps the elements handed to it as their compact text, and the starts it was told of.
struct Collected final : vt::json::ElementSink {
    std::vector<std::string> elements;
    int begins = 0;
    int64_t throwAt = -1;
    void Begin() override {
        ++begins;
        elements.clear();
    }
    void Element(vt::json::Value element, int64_t index) override {
        if (index == throwAt) throw std::runtime_error("no room");
        EXPECT_EQ(index, static_cast<int64_t>(elements.size()));
        elements.push_back(vt::json::Serialize(element));
    }
};

constexpr std::string_view KeptFault[] = {"fault"};

} // namespace

TEST(JsonReaderTests, APartialReadKeepsOnlyWhatIsAskedFor) {
    struct Case {
        const char* text;
        const char* kept;
    };
    const Case cases[] = {
        // Members not asked for are checked and read as null, whatever they hold.
        {R"({"fault":{"code":"x"},"extra":[1,[2,{"a":3}]],"n":5})",
         R"({"fault":{"code":"x"},"extra":null,"n":null})"},
        // Under a kept member, containers below its first level read empty, of their kind.
        {R"({"fault":{"code":"x","details":[1,2,3],"inner":{"a":{"b":1}}}})",
         R"({"fault":{"code":"x","details":[],"inner":{}}})"},
        // The streamed member is kept whole when it is not an array.
        {R"({"value":{"lines":[{"a":[1]}]}})", R"({"value":{"lines":[{"a":[1]}]}})"},
        // A document that is not an object reads empty.
        {R"([1,2,{"a":3}])", "[]"},
        {R"("text")", R"("text")"},
    };
    for (const auto& c : cases) {
        Collected sink;
        const vt::json::PartialRead partial{
            .Kept = KeptFault, .KeptDepth = 1, .Streamed = "value", .Sink = &sink};
        EXPECT_EQ(vt::json::Serialize(Parse(c.text, {}, partial)), c.kept) << c.text;
        EXPECT_EQ(sink.begins, 0) << c.text;
    }
}

TEST(JsonReaderTests, AStreamedArrayHandsOverEachElementAsItIsRead) {
    Collected sink;
    const vt::json::PartialRead partial{.Kept = KeptFault, .Streamed = "value", .Sink = &sink};
    auto read = Parse(R"({"value":[1,{"a":[2,{"b":null}]},"t"],"fault":null})", {}, partial);
    EXPECT_EQ(vt::json::Serialize(read), R"({"value":[],"fault":null})");
    EXPECT_EQ(sink.elements, (std::vector<std::string>{"1", R"({"a":[2,{"b":null}]})", R"("t")"}));
    EXPECT_EQ(sink.begins, 1);

    // A repeated member begins the array again: the last one wins, as it does in the tree.
    Collected again;
    const vt::json::PartialRead twice{.Streamed = "value", .Sink = &again};
    Parse(R"({"value":[1,2],"value":[3]})", {}, twice);
    EXPECT_EQ(again.begins, 2);
    EXPECT_EQ(again.elements, std::vector<std::string>{"3"});
}

TEST(JsonReaderTests, APartialReadStillRefusesBadInputAndPassesOnTheSinksFailure) {
    Collected sink;
    const vt::json::PartialRead partial{.Kept = KeptFault, .Streamed = "value", .Sink = &sink};
    // A fault in a streamed array names the element it is in, counting those already handed over.
    try {
        Parse(R"({"value":[{"id":1},{"id":x}]})", {}, partial);
        FAIL();
    } catch (const vt::JsonException& error) {
        EXPECT_EQ(error.Path(), "$.value[1].id");
    }
    // What is only checked is still checked: bad text, too deep, a trailing comma.
    for (const std::string& text :
         std::vector<std::string>{R"({"other":[1,}})", R"({"fault":{"d":[1 2]}})",
                                  "{\"other\":" + Nested(80) + "}", R"({"value":[1,]})"})
        EXPECT_THROW(Parse(text, {}, partial), vt::JsonException) << text;
    // What the sink throws stops the reading and reaches the caller as it was thrown.
    sink.throwAt = 1;
    EXPECT_THROW(Parse(R"({"value":[1,2,3]})", {}, partial), std::runtime_error);
}

namespace {

// Writes down what a record binder is told, one line each, and the elements that are not records.
struct Binder final : vt::json::ElementSink, vt::json::RecordBinder {
    std::vector<std::string> names = {"id", "name", "tags"};
    bool repeatsMatter = false;
    // Readers for the first members, given the record BeginRecord answers (this binder's lines) and
    // `readPrefix` as their context; a record at an odd index is given none.
    std::vector<Members::TextReader> readers;
    std::string readPrefix = "read ";
    std::vector<std::string> told;
    void Begin() override { told.push_back("begin"); }
    void Element(vt::json::Value element, int64_t index) override {
        told.push_back(std::to_string(index) + " " + vt::json::Serialize(element));
    }
    vt::json::RecordBinder* Records() override { return this; }
    Members Names() override {
        return {.Names = names,
                .IgnoreCase = true,
                .RepeatsMatter = repeatsMatter,
                .Readers = readers,
                .Context = &readPrefix};
    }
    void* BeginRecord(int64_t index) override {
        told.push_back("{" + std::to_string(index));
        return readers.empty() || index % 2 == 1 ? nullptr : &told;
    }
    void EndRecord() override { told.push_back("}"); }
    void Unknown(std::string_view name) override { told.push_back("unknown " + std::string(name)); }
    void Repeated(int member, std::string_view name) override {
        told.push_back("again " + std::to_string(member) + " " + std::string(name));
    }
    void Text(int member, std::string_view name, JsonValueKind kind, std::string_view text) override {
        told.push_back(std::to_string(member) + " " + std::string(name) +
                       (kind == JsonValueKind::String ? " s " : " n ") + std::string(text));
    }
    void Whole(int member, std::string_view name, vt::json::Value value) override {
        told.push_back(std::to_string(member) + " " + std::string(name) + " = " + vt::json::Serialize(value));
    }
};

} // namespace

TEST(JsonReaderTests, AStreamedArrayOfRecordsIsBoundMemberByMember) {
    Binder binder;
    binder.repeatsMatter = true;
    const vt::json::PartialRead partial{.Kept = KeptFault, .Streamed = "value", .Sink = &binder};
    const std::string longText(5000, 'x');
    auto read = Parse(R"({"value":[{"id":1,"NAME":"a\u00e9","odd":{"x":[1,{"id":2}]},"tags":["t",{"u":null}],)"
                      R"("i\u0064":2.5,"name":")" + longText + R"("},7,[{"id":3}],{},{"tags":null,"x":true}],)"
                      R"("fault":null})",
                      {}, partial);
    EXPECT_EQ(vt::json::Serialize(read), R"({"value":[],"fault":null})");
    const std::vector<std::string> told = {"begin",
                                           "{0",
                                           "0 id n 1",
                                           "1 NAME s a\xC3\xA9",
                                           "unknown odd",
                                           R"(2 tags = ["t",{"u":null}])",
                                           "again 0 id",
                                           "0 id n 2.5",
                                           "again 1 name",
                                           "1 name s " + longText,
                                           "}",
                                           "1 7",
                                           R"(2 [{"id":3}])",
                                           "{3",
                                           "}",
                                           "{4",
                                           "2 tags = null",
                                           "unknown x",
                                           "}"};
    EXPECT_EQ(binder.told, told);

    // A fault inside a record names the element and the member it is in.
    try {
        Parse(R"({"value":[{"id":1},{"name":"n","tags":[1,}]}]})", {}, partial);
        FAIL();
    } catch (const vt::JsonException& error) {
        EXPECT_EQ(error.Path(), "$.value[1].tags[1]");
    }
    try {
        Parse(R"({"value":[{"id":1},{"id":x}]})", {}, partial);
        FAIL();
    } catch (const vt::JsonException& error) {
        EXPECT_EQ(error.Path(), "$.value[1].id");
    }
}

namespace {

// Takes a text as it stands, declines "2.5" (it then goes to Text) and throws at "boom".
bool ReadLine(void* record, JsonValueKind kind, std::string_view text, const void* context) {
    if (text == "2.5") return false;
    if (text == "boom") throw std::runtime_error("boom");
    static_cast<std::vector<std::string>*>(record)->push_back(*static_cast<const std::string*>(context) +
                                                              (kind == JsonValueKind::String ? "s " : "n ") +
                                                              std::string(text));
    return true;
}

} // namespace

TEST(JsonReaderTests, AMembersReaderTakesItsTextStraightIntoTheRecord) {
    Binder binder;
    binder.readers = {&ReadLine, &ReadLine};
    const vt::json::PartialRead partial{.Kept = KeptFault, .Streamed = "value", .Sink = &binder};
    // Long enough, and escaped, to come from the parser in parts.
    const std::string longText(5000, 'x');
    Parse(R"({"value":[{"id":1,"NAME":"a\u00e9","skip":"\u0041)" + longText + R"(","tags":"t","id":2.5,)"
          R"("n\u0061me":"\u0042)" + longText + R"(","id":null},{"id":3,"name":"b"},{}]})",
          {}, partial);
    const std::vector<std::string> told = {"begin",
                                           "{0",
                                           "read n 1",
                                           "read s a\xC3\xA9",
                                           "unknown skip",
                                           "2 tags s t",
                                           "0 id n 2.5",
                                           "read s B" + longText,
                                           "0 id = null",
                                           "}",
                                           "{1",
                                           "0 id n 3",
                                           "1 name s b",
                                           "}",
                                           "{2",
                                           "}"};
    EXPECT_EQ(binder.told, told);

    // What a reader throws stops the reading and reaches the caller as it was thrown.
    EXPECT_THROW(Parse(R"({"value":[{"id":"boom"},{"id":1,}]})", {}, partial), std::runtime_error);
}

// The tree a text builds is weighed as it is built: many small values are stopped at the budget, wherever
// they stand, while a text of the same size in a few long strings is read.
TEST(JsonReaderTests, ATreePastItsBudgetIsStoppedAsItIsBuilt) {
    std::string zeros = "{\"a\":[0";
    while (zeros.size() < 200000)
        zeros += ",0";
    zeros += "]}";
    const ReaderOptions budget{.MaxValueBytes = 1 << 20};
    try {
        Parse(zeros, budget);
        FAIL() << "a list of 100,000 values was read within 1 MiB";
    } catch (const vt::json::ValuesPastBudget& past) {
        EXPECT_TRUE(past.Path().starts_with("$.a[")) << past.Path();
    }
    // Names count as well as values.
    std::string names = "{";
    for (int i = 0; names.size() < 200000; ++i)
        names += (i ? ",\"" : "\"") + std::to_string(i) + "\":null";
    names += "}";
    EXPECT_THROW(Parse(names, budget), vt::json::ValuesPastBudget);
    const std::string strings = "[\"" + std::string(400000, 'x') + "\",\"" + std::string(400000, 'y') + "\"]";
    EXPECT_EQ(Parse(strings, budget).GetArrayLength(), 2);
    // No budget: the list is read.
    EXPECT_EQ(Parse(zeros).GetProperty("a").GetArrayLength(), static_cast<int32_t>((zeros.size() - 7) / 2));
}
