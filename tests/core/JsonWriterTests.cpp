/*
 * Pins down the exact text that the JSON writer produces and the exceptions it raises when it is
 * misused or handed data it cannot write. Output is reached by two routes: token calls on a
 * Writer, which tracks open containers and pending names, and whole values passed to WriteValue or
 * Serialize. Simple cases are compared with literal text, while larger documents go through both
 * routes and must agree byte for byte. Input trees mostly come from Parse, so number text and
 * member order from the source are expected to survive into the output.
 */
#include "vt/exception.h"
#include "vt/json.h"
#include "vt/json_reader.h"
#include "vt/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using vt::json::JsonEncoder;
using vt::json::Parse;
using vt::json::Serialize;
using vt::json::Value;
using vt::json::Writer;
using vt::json::WriterOptions;

namespace {

WriterOptions WithEncoder(JsonEncoder encoder) {
    WriterOptions options;
    options.Encoder = encoder;
    return options;
}

// The line break is set explicitly, so the expected layouts do not depend on what WriterOptions
// uses by default.
WriterOptions IndentedWith(std::string newLine) {
    WriterOptions options;
    options.Indented = true;
    options.NewLine = std::move(newLine);
    return options;
}

// Writes the text as a lone top-level string, so the result includes its surrounding quotes. Text
// that is not valid UTF-8 makes this throw instead of returning.
std::string Written(std::string_view text, JsonEncoder encoder) {
    Writer writer(WithEncoder(encoder));
    writer.WriteString(text);
    return writer.TakeOutput();
}

} // namespace

TEST(JsonWriterTests, EscapingMatchesBothEncodersByteForByte) {
    struct Case {
        // Held as std::string because one case starts with a NUL byte: built with an explicit
        // length of 3, it keeps its bytes, where a plain C string would end before the first one.
        std::string input;
        const char* defaultText;
        const char* relaxedText;
    };
    // Control characters, including U+007F and U+0085, are escaped by both encoders, with
    // uppercase hex digits. A code point above U+FFFF becomes a surrogate pair under Default:
    // U+1F600 less 0x10000 is 0xF600, whose top ten bits give D83D and whose low ten bits give
    // DE00.
    const Case cases[] = {
        {"plain text 123", R"("plain text 123")", R"("plain text 123")"},
        {"\"", R"("\u0022")", R"("\"")"},
        {"\\", R"("\\")", R"("\\")"},
        {"&'+<>`", R"("\u0026\u0027\u002B\u003C\u003E\u0060")", R"("&'+<>`")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")", R"("\b\f\n\r\t")"},
        {std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001F")", R"("\u0000\u0001\u001F")"},
        {"\x7f", R"("\u007F")", R"("\u007F")"},
        {"/", R"("/")", R"("/")"},
        {"é", R"("\u00E9")", "\"é\""},
        {"\xC2\x85", R"("\u0085")", R"("\u0085")"}, // a C1 control
        {"€ Łódź", R"("\u20AC \u0141\u00F3d\u017A")", "\"€ Łódź\""},
        {"\xEF\xBF\xBF", R"("\uFFFF")", "\"\xEF\xBF\xBF\""},
        {"\xEF\xBF\xBD", R"("\uFFFD")", "\"\xEF\xBF\xBD\""}, // a genuine U+FFFD is no error
        {"😀", R"("\uD83D\uDE00")", "\"😀\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Written(c.input, JsonEncoder::Default), c.defaultText) << c.input;
        EXPECT_EQ(Written(c.input, JsonEncoder::Relaxed), c.relaxedText) << c.input;
    }
}

TEST(JsonWriterTests, NamesAreEscapedLikeValues) {
    Writer writer;
    writer.WriteStartObject();
    // This overload takes a member name and its value together; the name must pass through the
    // same escaping as the value.
    writer.WriteString("<é>", "x");
    writer.WriteEndObject();
    EXPECT_EQ(writer.Output(), R"({"\u003C\u00E9\u003E":"x"})");
}

TEST(JsonWriterTests, InvalidUtf8IsRefused) {
    // In order: a lead byte without its continuation, an encoded surrogate, overlong two-byte and
    // three-byte forms, a code point past U+10FFFF, a byte that can never lead, a sequence cut off
    // at the end of the text, and a stray continuation byte.
    for (std::string bad : {"\xC3\x28", "\xED\xA0\x80", "\xC0\x80", "\xE0\x80\x80", "\xF4\x90\x80\x80",
                            "\xF5\x80\x80\x80", "abc\xE2\x82", "\x80"}) {
        for (JsonEncoder encoder : {JsonEncoder::Default, JsonEncoder::Relaxed}) {
            // Caught by hand because the message is compared too. ADD_FAILURE does not leave the
            // test, so the remaining inputs still run.
            try {
                Written(bad, encoder);
                ADD_FAILURE() << "accepted";
            } catch (const vt::ArgumentException& error) {
                EXPECT_EQ(error.Message(), "Cannot write invalid UTF-8 text.");
            }
        }
    }
}

TEST(JsonWriterTests, IndentedLayout) {
    Value value = Parse(R"({"a":1,"b":[1,{"c":null}],"d":[],"e":{},"f":"x"})");
    // Indentation is two spaces per level, and empty containers stay closed on one line even in
    // indented output.
    EXPECT_EQ(Serialize(value, IndentedWith("\n")), "{\n"
                                                    "  \"a\": 1,\n"
                                                    "  \"b\": [\n"
                                                    "    1,\n"
                                                    "    {\n"
                                                    "      \"c\": null\n"
                                                    "    }\n"
                                                    "  ],\n"
                                                    "  \"d\": [],\n"
                                                    "  \"e\": {},\n"
                                                    "  \"f\": \"x\"\n"
                                                    "}");
    EXPECT_EQ(Serialize(Parse("[1,[]]"), IndentedWith("\r\n")), "[\r\n  1,\r\n  []\r\n]");
    EXPECT_EQ(Serialize(Parse("[]"), IndentedWith("\n")), "[]");
    EXPECT_EQ(Serialize(Parse("7"), IndentedWith("\n")), "7");
    EXPECT_EQ(Serialize(value), R"({"a":1,"b":[1,{"c":null}],"d":[],"e":{},"f":"x"})");
}

TEST(JsonWriterTests, NumbersAsDotNetWritesThem) {
    struct Case {
        double number;
        const char* text;
    };
    // The cases sit on both sides of the switch to exponent form: 123456789012345 and 0.0001 are
    // written plainly, 1E+15 and 1E-05 are not. Exponents carry a sign and at least two digits,
    // and negative zero keeps its sign.
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1.5, "1.5"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e15, "1E+15"},
        {123456789012345.0, "123456789012345"},
        {1e-5, "1E-05"},
        {0.0001, "0.0001"},
        {1.5e-7, "1.5E-07"},
        {-2.5e300, "-2.5E+300"},
        {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
        {5e-324, "5E-324"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vt::json::NumberText(c.number), c.text);

    Writer writer;
    writer.WriteStartArray();
    // The smallest int64 is spelled as a subtraction because 9223372036854775808 does not fit in
    // the type, and the minus would be applied only after the literal is read.
    writer.WriteNumber(int64_t{-9223372036854775807 - 1});
    writer.WriteNumber(std::numeric_limits<uint64_t>::max());
    writer.WriteNumber(42);
    // Number text is copied as given, so the trailing zero of 1234.50 survives; as a double it
    // would be lost.
    writer.WriteNumber("1234.50");
    writer.WriteNumber(2.5);
    writer.WriteEndArray();
    EXPECT_EQ(writer.Output(), "[-9223372036854775808,18446744073709551615,42,1234.50,2.5]");

    // JSON has no spelling for NaN or the infinities. They raise JsonException, whereas malformed
    // number text, as in the check after this loop, raises ArgumentException.
    for (double bad :
         {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
        EXPECT_THROW(Writer().WriteNumber(bad), vt::JsonException);
    EXPECT_THROW(Writer().WriteNumber("1,5"), vt::ArgumentException);
}

TEST(JsonWriterTests, MisuseIsRefused) {
    {
        Writer writer;
        writer.WriteStartObject();
        EXPECT_THROW(writer.WriteNumber(1), vt::InvalidOperationException); // value without a name
        // From here a name is waiting for its value. Another name, or closing the object, is
        // refused in that state, and the same writer goes through the refusals one after another.
        writer.WritePropertyName("a");
        EXPECT_THROW(writer.WritePropertyName("b"), vt::InvalidOperationException);
        EXPECT_THROW(writer.WriteEndObject(), vt::InvalidOperationException);
        EXPECT_THROW(writer.WriteEndArray(), vt::InvalidOperationException);
    }
    {
        Writer writer;
        // A name is valid only directly inside an object, so it is refused both at the top level
        // and in an array.
        EXPECT_THROW(writer.WritePropertyName("a"), vt::InvalidOperationException);
        writer.WriteStartArray();
        EXPECT_THROW(writer.WritePropertyName("a"), vt::InvalidOperationException);
        writer.WriteEndArray();
        EXPECT_THROW(writer.WriteNull(), vt::InvalidOperationException); // a second top-level value
        EXPECT_THROW(writer.WriteEndArray(), vt::InvalidOperationException);
    }
    EXPECT_THROW(Writer().WriteValue(Value()), vt::InvalidOperationException);
}

TEST(JsonWriterTests, DepthLimit) {
    WriterOptions options;
    options.MaxDepth = 3;
    Writer writer(options);
    writer.WriteStartArray();
    writer.WriteStartArray();
    writer.WriteStartArray();
    // Three open arrays already fill the limit. The refused start must not count as opened, so the
    // depth read next is still 3.
    EXPECT_THROW(writer.WriteStartObject(), vt::InvalidOperationException);
    EXPECT_EQ(writer.CurrentDepth(), 3);

    vt::json::ReaderOptions deep;
    // The reader's own limit has to be raised as well, or the 1000 nested arrays would be rejected
    // before the writer saw them.
    deep.MaxDepth = 1000;
    std::string text = std::string(1000, '[') + std::string(1000, ']');
    EXPECT_EQ(Serialize(Parse(text, deep)), text);
    Value tooDeep = Parse(text, deep);
    // Wrapping the 1000 levels in one more array makes 1001, one past what a default writer
    // accepts; the check before shows that 1000 is still written.
    EXPECT_THROW(Serialize(Value::Array().Push(std::move(tooDeep))), vt::InvalidOperationException);
}

TEST(JsonWriterTests, RawValuesAreCheckedUnlessTold) {
    Writer writer;
    writer.WriteStartObject();
    writer.WritePropertyName("raw");
    // The raw text is checked but not reformatted, so its inner spaces appear in the output.
    writer.WriteRawValue(R"({"x": [1, 2]})");
    writer.WritePropertyName("trusted");
    // Passing true skips the check, and the fragment lands in the output unchanged. The writer
    // still counts it as the member's value, which is why the object can be closed afterwards.
    writer.WriteRawValue("{oops", true);
    writer.WriteEndObject();
    EXPECT_EQ(writer.Output(), R"({"raw":{"x": [1, 2]},"trusted":{oops})");
    EXPECT_THROW(Writer().WriteRawValue("[1,"), vt::JsonException);
}

TEST(JsonWriterTests, TextRoundTripsThroughBothEncoders) {
    const std::string text =
        R"({"s":"a\"b\\c\n\u0001<&>é😀","n":[1.50,-0,1e2,12345678901234567890],"o":{"":null}})";
    // The comparison is between parsed values, not texts, since the two encoders spell the same
    // string differently.
    Value value = Parse(text);
    for (JsonEncoder encoder : {JsonEncoder::Default, JsonEncoder::Relaxed})
        EXPECT_EQ(Parse(Serialize(value, WithEncoder(encoder))), value);
}

namespace {

// Writes a DOM value one token at a time, as a caller of the streaming writer would.
void WriteTokens(Writer& writer, const Value& value) {
    switch (value.ValueKind()) {
    case vt::json::JsonValueKind::Object:
        writer.WriteStartObject();
        for (const vt::json::Member& member : value.EnumerateObject()) {
            writer.WritePropertyName(member.Name);
            WriteTokens(writer, member.Value);
        }
        writer.WriteEndObject();
        break;
    case vt::json::JsonValueKind::Array:
        writer.WriteStartArray();
        for (const Value& item : value.EnumerateArray())
            WriteTokens(writer, item);
        writer.WriteEndArray();
        break;
    case vt::json::JsonValueKind::String:
        writer.WriteString(value.GetString());
        break;
    case vt::json::JsonValueKind::Number:
        // Goes through the text overload so that 1.50 and -0 keep their source spelling;
        // converting to double first would turn 1.50 into 1.5.
        writer.WriteNumber(std::string_view(value.GetNumberText()));
        break;
    case vt::json::JsonValueKind::Null:
        writer.WriteNull();
        break;
    // True and False both arrive here and are told apart by GetBoolean.
    default:
        writer.WriteBoolean(value.GetBoolean());
        break;
    }
}

} // namespace

TEST(JsonWriterTests, WholeValuesAreWrittenAsTheirTokensWouldBe) {
    // Mixes a name that needs escaping, an empty name, empty and nested containers, exact number
    // spellings and a string of over 5000 bytes, so that the whole-value route meets the same
    // situations as the token route.
    const Value value = Parse(R"({"a\u00e9<":[1.50,-0,1e2,{"":null},[],{},[[true,false]]],"s":"x\"\\\n\u0001\u007f)" +
                              std::string(5000, 'y') + "é😀" + R"(","o":{"k":{"l":[{}]}},"e":"","n":null})");
    WriterOptions compact;
    WriterOptions relaxed = WithEncoder(JsonEncoder::Relaxed);
    WriterOptions indented = IndentedWith("\n");
    WriterOptions indentedRelaxed = IndentedWith("\r\n");
    indentedRelaxed.Encoder = JsonEncoder::Relaxed;
    for (const WriterOptions& options : {compact, relaxed, indented, indentedRelaxed}) {
        Writer tokens(options);
        WriteTokens(tokens, value);
        EXPECT_EQ(Serialize(value, options), tokens.Output());

        // Inside open containers the value takes its place, indentation and separators included, and
        // the writer carries on after it.
        Writer nestedTokens(options);
        Writer nestedWhole(options);
        // Both writers get an identical start and stop with the name "v" pending, so any
        // difference in the output must come from how the value itself is written.
        for (Writer* writer : {&nestedTokens, &nestedWhole}) {
            writer->WriteStartArray();
            writer->WriteNumber(1);
            writer->WriteStartObject();
            writer->WritePropertyName("v");
        }
        WriteTokens(nestedTokens, value);
        nestedWhole.WriteValue(value);
        for (Writer* writer : {&nestedTokens, &nestedWhole}) {
            // Writing on after the value shows that the separator and nesting state was left
            // right: a comma is due here, and the object and array must still be open.
            writer->WriteString("after", "x");
            writer->WriteEndObject();
            writer->WriteValue(Value::String("last"));
            writer->WriteEndArray();
        }
        EXPECT_EQ(nestedWhole.Output(), nestedTokens.Output());
        // The outer array is closed, so the document is complete and a further top-level value is
        // refused.
        EXPECT_THROW(nestedWhole.WriteValue(Value::Null()), vt::InvalidOperationException);
    }
}

TEST(JsonWriterTests, LongTextIsEscapedWholeAcrossItsPieces) {
    // Long text is escaped a few thousand bytes at a time; a sequence or an escape that falls on a
    // boundary is written whole.
    for (size_t length : {4092u, 4093u, 4094u, 4095u, 4096u, 4097u, 12290u}) {
        const std::string plain(length, 'a');
        const std::string text = plain + "😀é\x01" + plain + "<";
        EXPECT_EQ(Written(text, JsonEncoder::Default),
                  "\"" + plain + "\\uD83D\\uDE00\\u00E9\\u0001" + plain + "\\u003C\"")
            << length;
        EXPECT_EQ(Written(text, JsonEncoder::Relaxed), "\"" + plain + "😀é\\u0001" + plain + "<\"") << length;
        EXPECT_EQ(Serialize(Value::Array().Push(Value::String(text))),
                  "[" + Written(text, JsonEncoder::Default) + "]");
        // The text ends after three of the emoji's four bytes. It must be refused as incomplete at
        // every one of these lengths, not held back as a sequence that continues in a next piece.
        EXPECT_THROW(Written(plain + "\xF0\x9F\x98", JsonEncoder::Relaxed), vt::ArgumentException) << length;
    }
}

TEST(JsonWriterTests, WholeValuesKeepTheDepthLimitAndRefuseUndefined) {
    WriterOptions options;
    options.MaxDepth = 3;
    try {
        // Four levels against a limit of 3: the innermost array is the one refused, so the message
        // reports a current depth of 3.
        Serialize(Parse("[[[[]]]]"), options);
        ADD_FAILURE() << "accepted";
    } catch (const vt::InvalidOperationException& error) {
        EXPECT_EQ(error.Message(), "CurrentDepth (3) is equal to or larger than the maximum allowed depth of 3. "
                                   "Cannot write the next JSON object or array.");
    }
    EXPECT_EQ(Serialize(Parse("[[[]]]"), options), "[[[]]]");
    // The undefined value follows one that can be written, so the refusal comes from inside the
    // tree and not from its root.
    EXPECT_THROW(Serialize(Value::Array().Push(Value::Number(1)).Push(Value())), vt::InvalidOperationException);
    EXPECT_THROW(Serialize(Value::Object().Add("a", Value())), vt::InvalidOperationException);
}

// Writing into a string the caller keeps replaces what it held, for documents larger and smaller than
// the last; a document that cannot be written leaves it empty. Whole values written one after another on
// one thread (into memory the thread keeps) each come out whole and alone.
TEST(JsonWriterTests, WritingIntoAKeptStringReplacesWhatItHeld) {
    const Value large = Parse("[\"" + std::string(3 * 1024 * 1024, 'x') + "\",{\"a\":1}]");
    const Value small = Parse(R"({"b":[true,null,"é"]})");
    std::string out = "left over";
    // Alternating sizes makes the kept string both grow and shrink. If old content were not
    // dropped, a small document would come out with the tail of the 3 MiB one behind it.
    for (const Value* value : {&small, &large, &small, &large, &small}) {
        Serialize(*value, out);
        EXPECT_EQ(out, Serialize(*value));
        Writer writer(IndentedWith("\n"));
        writer.WriteValue(*value);
        EXPECT_EQ(Serialize(*value, IndentedWith("\n")), writer.Output());
    }
    // Compared with a literal, because the loop above only checks the writing routes against each
    // other.
    EXPECT_EQ(Serialize(small), R"({"b":[true,null,"\u00E9"]})");
    EXPECT_THROW(Serialize(Value::Array().Push(Value()), out), vt::InvalidOperationException);
    EXPECT_EQ(out, "");
    // Fails once more through the returning overload, then writes a good document on the same
    // thread: nothing of the abandoned array, such as its opening bracket, may show up in the next
    // result.
    EXPECT_THROW(Serialize(Value::Array().Push(Value())), vt::InvalidOperationException);
    EXPECT_EQ(Serialize(small), R"({"b":[true,null,"\u00E9"]})");
}
