/*
 * Checks how C++ records, enums and collections turn into JSON text and back. The sample types are
 * described to the binder by VT_ macros or by a specialization of vt::json::Converter, and the
 * tests pass them through Serialize and Deserialize under a set of options. Tests that vary a
 * profile change their own copy of it, so no setting leaks into another test. Expected texts are
 * compared character by character, which makes member order, number format and escaping part of
 * what is checked. The converter specializations must stand before the first code that
 * instantiates them, so they come ahead of the record that holds their types.
 */
#include <gtest/gtest.h>

#include "vt/json_bind.h"
#include "vt/linq.h"

namespace Vantrel::JsonSamples {

// URLValue starts with a run of capitals so that its camel-case form, "urlValue", differs from
// merely lowering the first letter.
enum class Kind : int32_t { ImportPickup = 0, ExportDrop = 1, URLValue = 2 };
VT_ENUM(Kind, "Vantrel.JsonSamples.Kind", (ImportPickup, ExportDrop, URLValue))

enum class Mods : int32_t { None = 0, Shift = 1, Control = 2 };
// As flags, values can be combined: Shift | Control is 3, which has no name of its own and is
// written as both names joined by a comma.
VT_FLAGS(Mods, "Vantrel.JsonSamples.Mods", (None, Shift, Control))

struct Line {
    std::string Sku{};
    int32_t Quantity = 0;
    vt::Decimal Amount{};
};
// The first list names stored members, the second computed ones; this record has none of the
// latter.
VT_RECORD(Line, "Vantrel.JsonSamples.Line", (Sku, Quantity, Amount), ())

struct Order {
    std::string Ref{};
    std::string ContainerNum{};
    // The type is qualified because the member has the same name and would otherwise clash with
    // it. The default is not the zero value, so an Order read without a kind has ExportDrop.
    JsonSamples::Kind Kind = JsonSamples::Kind::ExportDrop;
    std::optional<std::string> Note{};
    std::optional<int32_t> Slot{};
    double Weight = 0;
    vt::DateOnly Day{};
    std::optional<vt::DateTimeOffset> ChangedAt{};
    // This list can be null as well as empty, and the two are told apart when reading and writing.
    vt::ReadOnlyList<Line> Lines{};
    vt::ReadOnlyMap<std::string, int32_t> Counts{};
    // Written to JSON but not read back; a default Order, whose list is null, gives 0.
    int32_t LineCount() const { return static_cast<int32_t>(Lines.size()); }
};
VT_RECORD(Order, "Vantrel.JsonSamples.Order",
          (Ref, ContainerNum, Kind, Note, Slot, Weight, Day, ChangedAt, Lines, Counts), (LineCount))
VT_JSON_NAMES(Order, (ContainerNum, "container_no"))

// A computed member among the stored ones, written at its declared place.
struct Priced {
    std::string Sku{};
    vt::Decimal Quantity{};
    vt::Decimal UnitPrice{};
    std::optional<std::string> Code{};
    // Worked from the stored members on each call, so it can't disagree with them: 3 times 12.345
    // gives 37.035.
    vt::Decimal Total() const { return Quantity * UnitPrice; }
};
VT_RECORD(Priced, "Vantrel.JsonSamples.Priced", (Sku, Quantity, UnitPrice, Code), (Total))
VT_RECORD_ORDER(Priced, (Sku, Quantity, UnitPrice, Total, Code))

// A view that extends a record with what only the view carries.
struct Stop {
    std::string Ref{};
    int32_t Seq = 0;
};
VT_RECORD(Stop, "Vantrel.JsonSamples.Stop", (Ref, Seq), ())
struct StopView : Stop {
    bool Late = false;
    std::string Label() const { return Ref + "#" + std::to_string(Seq); }
};
// Lists just the members the view adds; those of Stop come from its own declaration and go first.
VT_RECORD_ON(StopView, Stop, "Vantrel.JsonSamples.StopView", (Late), (Label))

// A hand-written form: "3x" for three.
struct Count {
    // Count has no record macro, so it supplies its name, equality and hash by hand.
    static constexpr std::string_view FullName = "Vantrel.JsonSamples.Count";
    int32_t Value = 0;
    friend bool operator==(const Count&, const Count&) = default;
    size_t GetHashCode() const { return std::hash<int32_t>{}(Value); }
};

} // namespace Vantrel::JsonSamples

// A full specialization replaces the binder's usual handling of the type wherever it occurs,
// including inside lists and as a map value. Write and Read must stay inverse to each other: 3
// becomes "3x" and comes back as 3.
template <> struct vt::json::Converter<Vantrel::JsonSamples::Count> {
    static void Write(vt::json::Writer& writer, const Vantrel::JsonSamples::Count& value,
                      const vt::json::SerializerOptions&) {
        writer.WriteString(std::to_string(value.Value) + "x");
    }
    static Vantrel::JsonSamples::Count Read(const vt::json::Value& json, const vt::json::SerializerOptions&) {
        const auto& text = json.GetString();
        // The empty check has to come first, as back() on an empty string is undefined. The
        // exception carries no JSON path; the binder adds it by wrapping this one in a
        // JsonException.
        if (text.empty() || text.back() != 'x') throw vt::FormatException("A count ends with 'x'.");
        // Drops the closing letter before parsing, so "12x" is read as 12.
        return {std::stoi(text.substr(0, text.size() - 1))};
    }
};

namespace Vantrel::JsonSamples {
// A pair that travels without members.
struct Pair {
    static constexpr std::string_view FullName = "Vantrel.JsonSamples.Pair";
    int32_t First = 0;
    friend bool operator==(const Pair&, const Pair&) = default;
};
} // namespace Vantrel::JsonSamples

// Writes the value as {} and reads an object back as a default Pair, so First does not survive a
// round trip.
template <>
struct vt::json::Converter<Vantrel::JsonSamples::Pair>
    : vt::json::EmptyObjectConverter<Vantrel::JsonSamples::Pair> {};

namespace Vantrel::JsonSamples {
// Puts Count in a list and in a map keyed by an enum, to show that the converter is used at both
// places.
struct Tally {
    std::vector<Count> Counts{};
    vt::OrderedMap<Kind, Count> ByKind{};
};
VT_RECORD(Tally, "Vantrel.JsonSamples.Tally", (Counts, ByKind), ())
} // namespace Vantrel::JsonSamples

using namespace Vantrel::JsonSamples;
namespace json = vt::json;

namespace {
Order SampleOrder() {
    // Note and Slot are left out and so are written as null. The sum 0.1 + 0.2 needs 17 digits to
    // read back exactly, 12.50 has a trailing zero to keep, and the key "B" shows that map keys
    // are not camel-cased as member names are.
    return Order{.Ref = "A-17",
                 .ContainerNum = "MSCU1234567",
                 .Kind = Kind::URLValue,
                 .Weight = 0.1 + 0.2,
                 .Day = vt::DateOnly(2025, 3, 4),
                 .ChangedAt = vt::DateTimeOffset(2025, 3, 4, 8, 30, 0, vt::TimeSpan::FromHours(1)),
                 .Lines = {Line{"S1", 2, vt::Decimal::Parse("12.50")}},
                 .Counts = {{"B", 1}, {"a", 2}}};
}

// Runs the call and returns the path from its JsonException. Other exception types pass through
// and fail the calling test. The fallback text can't be mistaken for a path, since the expected
// paths start with "$".
std::string ErrorPath(const std::function<void()>& call) {
    try {
        call();
    } catch (const vt::JsonException& e) {
        return e.Path();
    }
    return "(no error)";
}
} // namespace

TEST(JsonBindTests, CamelCaseFollowsDotNet) {
    // A leading run of capitals is lowered, except the last one when a lower-case letter follows:
    // "IOStream" keeps its S and becomes "ioStream", while "ABC" is lowered whole. In "A1B" the
    // digit ends the run, so the B stays.
    const std::pair<const char*, const char*> cases[] = {
        {"Id", "id"},
        {"URLValue", "urlValue"},
        {"ABC", "abc"},
        {"ContainerNum", "containerNum"},
        {"already", "already"},
        {"A", "a"},
        {"IOStream", "ioStream"},
        {"A1B", "a1B"},
        {"", ""},
    };
    for (const auto& [name, camel] : cases)
        EXPECT_EQ(json::ToCamelCase(name), camel) << name;
}

TEST(JsonBindTests, StrictWritesStoredThenComputedMembers) {
    // The declared JSON name "container_no" is used as it stands, without the camel-case rule, and
    // lineCount comes last because it is computed.
    EXPECT_EQ(json::Serialize(SampleOrder(), json::Profiles::Strict()),
              R"({"ref":"A-17","container_no":"MSCU1234567","kind":2,"note":null,"slot":null,)"
              R"("weight":0.30000000000000004,"day":"2025-03-04","changedAt":"2025-03-04T08:30:00+01:00",)"
              R"("lines":[{"sku":"S1","quantity":2,"amount":12.50}],"counts":{"B":1,"a":2},"lineCount":1})");
}

TEST(JsonBindTests, ADeclaredOrderPlacesComputedMembersAmongTheStoredOnes) {
    Priced line{"S1", vt::Decimal(3), vt::Decimal::Parse("12.345"), std::nullopt};
    const std::string text = R"({"sku":"S1","quantity":3,"unitPrice":12.345,"total":37.035,"code":null})";
    EXPECT_EQ(json::Serialize(line, json::Profiles::Strict()), text);
    // The printed form uses the same declared order as the JSON; an empty optional prints as
    // nothing after the equals sign.
    EXPECT_EQ(vt::RecordToString(line),
              "Priced { Sku = S1, Quantity = 3, UnitPrice = 12.345, Total = 37.035, Code =  }");
    // The computed member read back is computed again, whatever the text said.
    auto back = json::Deserialize<Priced>(
        R"({"sku":"S1","quantity":3,"unitPrice":12.345,"total":1,"code":"X"})", json::Profiles::Strict());
    EXPECT_EQ(back.Total(), vt::Decimal::Parse("37.035"));
    EXPECT_EQ(back.Code, "X");
    EXPECT_EQ(
        json::Serialize(json::Deserialize<Priced>(text, json::Profiles::Strict()), json::Profiles::Strict()),
        text);
}

TEST(JsonBindTests, EmptyObjectValuesTravelAsBraces) {
    std::vector<Pair> pairs{{1}, {2}};
    EXPECT_EQ(json::Serialize(pairs, json::Profiles::Strict()), "[{},{}]");
    // The member "first" is accepted but ignored, so both pairs come back with First at 0.
    auto back = json::Deserialize<std::vector<Pair>>(R"([{},{"first":3}])", json::Profiles::Strict());
    EXPECT_EQ(back, (std::vector<Pair>{{0}, {0}}));
    // An element that is not an object is still refused.
    EXPECT_THROW(json::Deserialize<std::vector<Pair>>("[1]", json::Profiles::Strict()), vt::JsonException);
}

TEST(JsonBindTests, RoundTripKeepsValues) {
    auto order = SampleOrder();
    auto text = json::Serialize(order, json::Profiles::Strict());
    auto back = json::Deserialize<Order>(text, json::Profiles::Strict());
    // Lists and counts are compared by content here and then replaced with the originals, so that
    // the record comparison below turns on the remaining members.
    EXPECT_TRUE(vt::SequenceEqual(back.Lines, order.Lines));
    EXPECT_EQ(back.Counts.Entries(), order.Counts.Entries());
    back.Lines = order.Lines;
    back.Counts = order.Counts;
    EXPECT_EQ(back, order);
    EXPECT_EQ(back.Lines[0].Amount.ToString(), "12.50") << "decimals keep their scale";
}

TEST(JsonBindTests, NullsMissingMembersAndUnknownMembers) {
    const auto& strict = json::Profiles::Strict();
    // Covers several cases at once: null for text, for an optional and for a list, an unknown
    // member with nested content that must be skipped whole, and a value for the computed
    // lineCount, which has no place to be stored.
    auto order = json::Deserialize<Order>(
        R"({"ref":null,"note":null,"lines":null,"extra":{"deep":[1,2]},"lineCount":9,"kind":1})", strict);
    EXPECT_EQ(order.Ref, "") << "text members read null as empty";
    EXPECT_EQ(order.Note, std::nullopt);
    // A null list stays null rather than turning empty; the [] case below is its counterpart.
    EXPECT_TRUE(order.Lines.IsNull());
    EXPECT_EQ(order.Kind, Kind::ExportDrop);
    EXPECT_EQ(order.Weight, 0.0);
    EXPECT_EQ(json::Deserialize<Order>(R"({"lines":[]})", strict).Lines.IsNull(), false);

    EXPECT_EQ(ErrorPath([&] { json::Deserialize<Order>(R"({"slot":"x"})", strict); }), "$.slot");
    // A plain double can't hold null, unlike text, optionals and lists, so this is an error at the
    // member.
    EXPECT_EQ(ErrorPath([&] { json::Deserialize<Order>(R"({"weight":null})", strict); }), "$.weight");
    // With no member or index entered yet, the path is the root alone.
    EXPECT_EQ(ErrorPath([&] { json::Deserialize<Line>("null", strict); }), "$");

    auto closed = strict;
    // With skipping off an unknown member is an error, and its message must name both the member
    // and the record type.
    closed.SkipUnknownMembers = false;
    try {
        json::Deserialize<Line>(R"({"sku":"a","colour":"red"})", closed);
        FAIL();
    } catch (const vt::JsonException& e) {
        EXPECT_NE(e.Message().find("'colour'"), std::string::npos);
        EXPECT_NE(e.Message().find("Vantrel.JsonSamples.Line"), std::string::npos);
    }

    auto quiet = strict;
    quiet.WriteNulls = false;
    // Besides the empty optionals, the null list and the null map are left out. Zero, empty text
    // and the default day are values, not nulls, so they stay.
    EXPECT_EQ(json::Serialize(Order{}, quiet),
              R"({"ref":"","container_no":"","kind":1,"weight":0,"day":"0001-01-01","lineCount":0})");
}

TEST(JsonBindTests, ErrorPathsNameTheFailingValue) {
    const auto& strict = json::Profiles::Strict();
    // Paths use JSON names and indexes from zero. A key with a space is put in brackets and
    // quotes, as in $.counts['b c']. The last number is 2147483648, one more than a 32-bit integer
    // can hold, and "2025-3-4" fails because month and day need two digits.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"lines":[{"quantity":1},{"quantity":1.5}]})", "$.lines[1].quantity"},
        {R"({"lines":[{},{"amount":"12"}]})", "$.lines[1].amount"},
        {R"({"counts":{"a":1,"b c":true}})", "$.counts['b c']"},
        {R"({"day":"2025-3-4"})", "$.day"},
        {R"({"changedAt":12})", "$.changedAt"},
        {R"({"lines":{}})", "$.lines"},
        {R"({"lines":[{"quantity":2147483648}]})", "$.lines[0].quantity"},
    };
    for (const auto& [text, path] : cases) {
        EXPECT_EQ(ErrorPath([&] { json::Deserialize<Order>(text, strict); }), path) << text;
    }
    try {
        json::Deserialize<Line>(R"({"quantity":true})", strict);
        FAIL();
    } catch (const vt::JsonException& e) {
        // The message names the .NET type, System.Int32, not the C++ one.
        EXPECT_EQ(e.Message(), "The JSON value could not be converted to System.Int32. Path: $.quantity.");
    }
}

TEST(JsonBindTests, ProfilesDiffer) {
    // The web profile has to match names without regard to case and take numbers from quoted text;
    // the strict profile does neither.
    const char* text = R"({"REF":"x","slot":"12","weight":"1.5"})";
    auto web = json::Deserialize<Order>(text, json::Profiles::Web());
    EXPECT_EQ(web.Ref, "x");
    EXPECT_EQ(web.Slot, 12);
    EXPECT_EQ(web.Weight, 1.5);
    EXPECT_THROW(json::Deserialize<Order>(R"({"slot":"12"})", json::Profiles::Strict()), vt::JsonException);
    // To the strict profile "REF" is merely an unknown member, so it is skipped without an error
    // and Ref keeps its default.
    EXPECT_EQ(json::Deserialize<Order>(R"({"REF":"x"})", json::Profiles::Strict()).Ref, "")
        << "Strict matches names exactly";
    EXPECT_THROW(json::Deserialize<Order>("{\"ref\":\"x\",}", json::Profiles::Strict()), vt::JsonException);
    auto lenient = json::Profiles::Strict();
    lenient.AllowTrailingCommas = true;
    lenient.AllowComments = true;
    // The text has both a comma before the closing brace and a comment, so it needs both options
    // set above.
    EXPECT_EQ(json::Deserialize<Order>("{\"ref\":\"x\", /* c */}", lenient).Ref, "x");

    // Options built from scratch apply no naming rule, so members appear as declared.
    auto asDeclared = json::SerializerOptions{};
    EXPECT_EQ(json::Serialize(Line{"a", 1, vt::Decimal::Parse("1")}, asDeclared),
              R"({"Sku":"a","Quantity":1,"Amount":1})");
    auto indented = json::Profiles::Strict();
    indented.Indented = true;
    indented.NewLine = "\r\n";
    EXPECT_EQ(json::Serialize(Line{"a", 1, {}}, indented),
              "{\r\n  \"sku\": \"a\",\r\n  \"quantity\": 1,\r\n  \"amount\": 0\r\n}");
}

TEST(JsonBindTests, EnumsAsNumbersNamesAndCamelCaseNames) {
    auto names = json::Profiles::Strict();
    names.Enums = json::EnumFormat::Name;
    auto camel = json::Profiles::Strict();
    camel.Enums = json::EnumFormat::CamelCaseName;
    EXPECT_EQ(json::Serialize(Kind::URLValue, json::Profiles::Strict()), "2");
    EXPECT_EQ(json::Serialize(Kind::URLValue, names), "\"URLValue\"");
    EXPECT_EQ(json::Serialize(Kind::URLValue, camel), "\"urlValue\"");
    EXPECT_EQ(json::Serialize(Mods::Shift | Mods::Control, camel), "\"shift, control\"");
    // No member has the value 7, so there is no name to write even in the name format.
    EXPECT_EQ(json::Serialize(static_cast<Kind>(7), names), "7") << "an undefined value stays a number";

    EXPECT_EQ(json::Deserialize<Kind>("\"urlValue\"", camel), Kind::URLValue);
    // The camel-case format also reads the name as declared, not just the form it writes.
    EXPECT_EQ(json::Deserialize<Kind>("\"ExportDrop\"", camel), Kind::ExportDrop);
    EXPECT_EQ(json::Deserialize<Kind>("1", camel), Kind::ExportDrop) << "names also accept numbers";
    EXPECT_EQ(json::Deserialize<Mods>("\"shift, control\"", camel), Mods::Shift | Mods::Control);
    EXPECT_THROW(json::Deserialize<Kind>("\"ExportDrop\"", json::Profiles::Strict()), vt::JsonException)
        << "enums as numbers refuse text";
    EXPECT_THROW(json::Deserialize<Kind>("\"Nope\"", camel), vt::JsonException);
    // Strict enums refuse numbers, bare or in quotes, but names are still matched without regard
    // to case, as "urlvalue" shows.
    auto strictNames = camel;
    strictNames.StrictEnums = true;
    EXPECT_THROW(json::Deserialize<Kind>("1", strictNames), vt::JsonException);
    EXPECT_THROW(json::Deserialize<Kind>("\"1\"", strictNames), vt::JsonException);
    EXPECT_EQ(json::Deserialize<Kind>("\"urlvalue\"", strictNames), Kind::URLValue);
}

TEST(JsonBindTests, ScalarsAndCollections) {
    const auto& strict = json::Profiles::Strict();
    // The exponent is worked out, so 1e2 prints as 100, while trailing zeros in 0.1000 are kept as
    // scale.
    EXPECT_EQ(json::Deserialize<vt::Decimal>("1e2", strict).ToString(), "100");
    EXPECT_EQ(json::Deserialize<vt::Decimal>("0.1000", strict).ToString(), "0.1000");
    EXPECT_EQ(json::Deserialize<double>("1E+15", strict), 1e15);
    EXPECT_EQ(json::Serialize(1e15, strict), "1E+15");
    // JSON has no form for NaN, so writing it throws instead of producing text that can't be read.
    EXPECT_THROW(json::Serialize(std::nan(""), strict), vt::JsonException);
    EXPECT_THROW(json::Deserialize<uint8_t>("256", strict), vt::JsonException);
    // Although 1e2 equals 100, an integer must be written without an exponent.
    EXPECT_THROW(json::Deserialize<int32_t>("1e2", strict), vt::JsonException);
    EXPECT_EQ(json::Deserialize<int64_t>("-0", strict), 0);
    EXPECT_EQ(json::Deserialize<std::vector<std::optional<int32_t>>>("[1,null]", strict),
              (std::vector<std::optional<int32_t>>{1, std::nullopt}));
    EXPECT_EQ(json::Serialize(std::vector<std::string>{"<a&b>", "\u00e9"}, strict),
              R"(["\u003Ca\u0026b\u003E","\u00E9"])");
    auto map = json::Deserialize<vt::OrderedMap<std::string, int32_t>>(R"({"b":1,"a":2,"b":3})", strict);
    // The repeated "b" replaces the value but keeps its first position, so the keys are b, a
    // rather than a, b.
    EXPECT_EQ(map.Keys(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(map.At("b"), 3) << "a repeated key takes its last value";
    auto dom = json::Deserialize<json::Value>(R"({"x":[1,"y"]})", strict);
    EXPECT_EQ(json::Serialize(dom, strict), R"({"x":[1,"y"]})");
}

TEST(JsonBindTests, ConvertersAndEnumKeys) {
    const auto& strict = json::Profiles::Strict();
    Tally tally{.Counts = {{3}, {4}}, .ByKind = {{Kind::ExportDrop, {1}}}};
    auto text = json::Serialize(tally, strict);
    // Enum keys are written by name even though the strict profile writes enum values as numbers,
    // since JSON keys must be text.
    EXPECT_EQ(text, R"({"counts":["3x","4x"],"byKind":{"ExportDrop":"1x"}})");
    auto back = json::Deserialize<Tally>(text, strict);
    EXPECT_EQ(back.Counts[1].Value, 4);
    EXPECT_EQ(back.ByKind.At(Kind::ExportDrop).Value, 1);
    try {
        // The second element lacks its "x", so Count's converter throws a FormatException. It must
        // arrive as a JsonException that holds the element's path and the first exception inside
        // it.
        json::Deserialize<Tally>(R"({"counts":["3x","4"]})", strict);
        FAIL();
    } catch (const vt::JsonException& e) {
        EXPECT_EQ(e.Path(), "$.counts[1]");
        EXPECT_NE(e.InnerException(), nullptr);
    }
    // A key that names no enum member is reported with that key as the last step of the path.
    EXPECT_EQ(ErrorPath([&] { json::Deserialize<Tally>(R"({"byKind":{"Sideways":"1x"}})", strict); }),
              "$.byKind.Sideways");
}

TEST(JsonBindTests, DepthIsBounded) {
    auto shallow = json::Profiles::Strict();
    shallow.MaxDepth = 2;
    // Two nested lists reach the limit of 2 exactly and still pass; a third goes over it. Parse is
    // called without these options, so the limit tested is the one Read applies.
    EXPECT_NO_THROW(json::Read<std::vector<std::vector<int32_t>>>(json::Parse("[[1]]"), shallow));
    EXPECT_THROW(json::Read<std::vector<std::vector<std::vector<int32_t>>>>(json::Parse("[[[1]]]"), shallow),
                 vt::JsonException);
}

namespace {

struct FloatHolder {
    float Scale = 0;
};
VT_RECORD(FloatHolder, "Tests.FloatHolder", (Scale), ())

TEST(JsonBindFloats, AFloatIsWrittenInItsOwnShortestForm) {
    const auto& options = vt::json::Profiles::Strict();
    EXPECT_EQ(vt::json::Serialize(FloatHolder{1.55f}, options), R"({"scale":1.55})");
    EXPECT_EQ(vt::json::Serialize(FloatHolder{1.1f}, options), R"({"scale":1.1})");
    EXPECT_EQ(vt::json::Serialize(FloatHolder{720}, options), R"({"scale":720})");
    EXPECT_EQ(vt::json::Deserialize<FloatHolder>(R"({"scale":1.55})", options).Scale, 1.55f);
}

} // namespace

// A record on another one has the base's members before its own, in equality, hashing, printing and
// JSON; the base it is cut down to travels as the base.
TEST(JsonBindTests, ARecordOnAnotherHasTheBasesMembersFirst) {
    // The inner braces fill the Stop base and the value after them fills Late.
    StopView view{{"A-1", 2}, true};
    EXPECT_EQ(view, (StopView{{"A-1", 2}, true}));
    EXPECT_NE(view, (StopView{{"A-1", 3}, true})) << "the base's members take part";
    EXPECT_NE(view, (StopView{{"A-1", 2}, false}));
    EXPECT_EQ(GetHashCode(view), GetHashCode(StopView{{"A-1", 2}, true}));
    EXPECT_NE(GetHashCode(view), GetHashCode(StopView{{"A-2", 2}, true}));
    // Printing gives "True" with a capital, while the JSON below has a lower-case true.
    EXPECT_EQ(ToString(view), "StopView { Ref = A-1, Seq = 2, Late = True, Label = A-1#2 }");
    const std::string text = R"({"ref":"A-1","seq":2,"late":true,"label":"A-1#2"})";
    EXPECT_EQ(json::Serialize(view, json::Profiles::Strict()), text);
    EXPECT_EQ(json::Deserialize<StopView>(text, json::Profiles::Strict()), view);
    // The type is chosen at compile time from the argument, so a view passed as a Stop reference
    // loses late and label.
    EXPECT_EQ(json::Serialize(static_cast<const Stop&>(view), json::Profiles::Strict()), R"({"ref":"A-1","seq":2})");
    EXPECT_EQ(ToString(Stop{"A-1", 2}), "Stop { Ref = A-1, Seq = 2 }");
}
