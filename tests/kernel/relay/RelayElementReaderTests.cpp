#include "Application/Relay/RelayElementReader.h"

#include "vt/date_only.h"
#include "vt/decimal.h"
#include "vt/exception.h"
#include "vt/guid.h"
#include "vt/json_bind.h"
#include "vt/json_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Vantrel::Application::Relay::RelayElementReader;

struct Part {
    std::string Code;
    int32_t Count = 0;
};
VT_RECORD(Part, "Vantrel.Tests.Part", (Code, Count), ())

struct Row {
    std::string Ref;
    int32_t Count = 7;
    bool Urgent = false;
    std::optional<std::string> Note;
    std::vector<Part> Parts;
    std::optional<Part> Main;
};
VT_RECORD(Row, "Vantrel.Tests.Row", (Ref, Count, Urgent, Note, Parts, Main), ())

enum class Shade : int32_t { Light = 0, Dark = 1 };
VT_ENUM(Shade, "Vantrel.Tests.Shade", (Light, Dark))

// A member of every scalar kind a record's text can be read into.
struct Entry {
    std::string Text;
    int32_t Small = 0;
    uint8_t Byte = 0;
    int64_t Large = 0;
    double Ratio = 0;
    vt::Decimal Amount;
    std::optional<int32_t> Maybe;
    std::optional<std::string> Label;
    Shade Tone = Shade::Light;
    std::optional<vt::DateOnly> Day;
    vt::Guid Id;
};
VT_RECORD(Entry, "Vantrel.Tests.Entry", (Text, Small, Byte, Large, Ratio, Amount, Maybe, Label, Tone, Day, Id), ())

constexpr std::string_view Kept[] = {"fault"};

// The list read as the relay reads a reply (its elements bound as the parser reads them), and the same
// list bound from the whole tree: either the text of the bound rows or the error's message.
template <class T> std::string Streamed(const std::string& list, const vt::json::SerializerOptions& options) {
    RelayElementReader<T> reader(options);
    try {
        const vt::json::PartialRead partial{.Kept = Kept, .Streamed = "value", .Sink = reader.Sink()};
        auto reply = vt::json::Parse(R"({"value":)" + list + "}", {}, partial);
        auto rows = reader.Take(*reply.TryGetProperty("value"));
        if (!rows) return "not taken";
        return vt::json::Serialize(*rows, options);
    } catch (const vt::JsonException& error) {
        return error.what();
    }
}

template <class T> std::string Whole(const std::string& list, const vt::json::SerializerOptions& options) {
    try {
        return vt::json::Serialize(vt::json::Deserialize<T>(list, options), options);
    } catch (const vt::JsonException& error) {
        return error.what();
    }
}

TEST(RelayElementReader, BindsAListAsItIsReadExactlyAsFromTheWholeTree) {
    auto strict = vt::json::Profiles::Strict();
    auto skipping = strict;
    skipping.SkipUnknownMembers = true;
    auto noDuplicates = skipping;
    noDuplicates.DuplicateNames = vt::json::DuplicateNameHandling::Error;
    const std::vector<std::pair<std::string, const vt::json::SerializerOptions*>> cases = {
        {R"([])", &strict},
        {R"([{"ref":"A-1","count":2,"urgent":true,"note":"n","parts":[{"code":"x","count":1}],"main":{"code":"m"}},)"
         R"({"ref":null,"note":null,"main":null},{}])",
         &strict},
        // A member left out keeps its default; a repeated one reads as its last.
        {R"([{"count":3,"count":4}])", &skipping},
        {R"([{"count":3,"count":4}])", &noDuplicates},
        // Unknown members: refused, or skipped whatever they hold.
        {R"([{"ref":"a","extra":{"deep":[1,{"x":2}]}}])", &strict},
        {R"([{"ref":"a","extra":{"deep":[1,{"x":2}]},"more":[[]],"count":1}])", &skipping},
        // Values that do not fit name where they are, and the first one fails the list.
        {R"([{"ref":"a"},{"count":"many"}])", &skipping},
        {R"([{"ref":"a"},{"parts":[{"code":"x"},{"count":1.5}]}])", &skipping},
        {R"([{"ref":"a"},{"urgent":null},{"count":"x"}])", &skipping},
        {R"([{"ref":"a"},7,{"ref":"b"}])", &skipping},
        {R"([null])", &skipping},
        {R"([[{"ref":"a"}]])", &skipping},
        // A string or a number given to a member that is a record or a list.
        {R"([{"ref":"a","parts":"x"}])", &skipping},
        {R"([{"ref":"a","main":5}])", &skipping},
        // Names written with escapes, outside and inside a member that is a container: each failure names
        // the member it is in.
        {R"([{"r\u0065f":"a","m\u0061in":{"c\u006fde":"m"}}])", &strict},
        {R"([{"m\u0061in":{"c\u006fde":"x","count":1.5}}])", &skipping},
        {R"([{"p\u0061rts":[{"c\u006fde":"x"},{"c\u006funt":"x"}]}])", &skipping},
        {R"([{"c\u006funt":"m\u0061ny"}])", &skipping},
    };
    for (const auto& [list, options] : cases)
        EXPECT_EQ(Streamed<std::vector<Row>>(list, *options), Whole<std::vector<Row>>(list, *options)) << list;

    // Elements that are not records are gathered whole and bound as the tree binds them.
    for (const std::string list : {R"(["a",null,"c"])", R"(["a",1])", R"([{"a":1}])"})
        EXPECT_EQ(Streamed<std::vector<std::string>>(list, skipping), Whole<std::vector<std::string>>(list, skipping))
            << list;
    for (const std::string list : {R"([[{"code":"x"}],[]])", R"([[1]])"})
        EXPECT_EQ(Streamed<std::vector<std::vector<Part>>>(list, skipping),
                  (Whole<std::vector<std::vector<Part>>>(list, skipping)))
            << list;
}

TEST(RelayElementReader, ReadsEachKindOfTextAsTheWholeTreeReadsIt) {
    auto strict = vt::json::Profiles::Strict();
    auto lenient = strict;
    lenient.SkipUnknownMembers = true;
    lenient.CaseInsensitiveNames = true;
    lenient.NumbersFromStrings = true;
    lenient.Enums = vt::json::EnumFormat::CamelCaseName;
    auto strictEnums = lenient;
    strictEnums.StrictEnums = true;
    const std::string escaped(5000, 'x');
    const std::vector<std::string> lists = {
        R"([{"text":"a","small":-5,"byte":255,"large":9007199254740993,"ratio":0.25,"amount":1.50,"maybe":3,)"
        R"("label":"l","tone":"dark","day":"2026-03-01","id":"6f9619ff-8b86-d011-b42d-00c04fc964ff",)"
        R"("small":7},{"maybe":null,"label":null,"day":null}])",
        // Out of their declared order, and under names in another case.
        R"([{"Tone":1,"Small":2,"TEXT":"t"},{"large":-1,"text":"u","text":"v"}])",
        // Numbers in strings, where the options read them.
        R"([{"small":"12","amount":"3.25","ratio":"1e2","maybe":"4"}])",
        // Texts that do not fit their member fail the list, naming it.
        R"([{"small":2147483648}])", R"([{"byte":-1}])", R"([{"byte":256}])", R"([{"small":1.5}])",
        R"([{"ratio":1e999}])", R"([{"amount":1e40}])", R"([{"tone":"pale"}])", R"([{"tone":"1"}])",
        R"([{"tone":1}])", R"([{"day":"2026-02-30"}])", R"([{"id":"not-a-guid"}])", R"([{"text":5}])",
        R"([{"small":"x"}])", R"([{"label":7}])",
        // A member that fails, with members read after it in its record and records after it.
        R"([{"text":"a"},{"small":"x","text":"b","byte":1,"maybe":2.5},{"text":"c","small":1}])",
        // A text the parser unescaped, and one long enough to come in parts.
        R"([{"text":"a\u00e9\"b","label":"\u0041"}])", R"([{"text":")" + escaped + R"(\n","label":")" + escaped + R"("}])",
    };
    for (const auto* options : {&strict, &lenient, &strictEnums})
        for (const auto& list : lists)
            EXPECT_EQ(Streamed<std::vector<Entry>>(list, *options), Whole<std::vector<Entry>>(list, *options))
                << list.substr(0, 200);
}

TEST(RelayElementReader, ARepeatedListBeginsAgainAndAValueThatIsNotAListIsNotTaken) {
    auto options = vt::json::Profiles::Strict();
    RelayElementReader<std::vector<Part>> reader(options);
    const vt::json::PartialRead partial{.Streamed = "value", .Sink = reader.Sink()};
    auto reply = vt::json::Parse(R"({"value":[{"code":"a"},{"code":"b"}],"value":[{"code":"c"}]})", {}, partial);
    auto parts = reader.Take(*reply.TryGetProperty("value"));
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 1u);
    EXPECT_EQ((*parts)[0].Code, "c");

    RelayElementReader<std::vector<Part>> other(options);
    EXPECT_FALSE(other.Take(vt::json::Parse("[]"))) << "nothing was handed over";
}

} // namespace
