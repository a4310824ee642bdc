/*
 * Checks the parsing of a whole form contract, from the grid measurements its widths rest on to
 * the header status, the parties tab and the audit of its members. Small builders wrap a fragment
 * of JSON in an otherwise valid contract, so that the sentences recorded come from the fragment
 * under test. Faults in content are collected in Problems and parsing goes on, while broken JSON
 * and wrongly shaped parts throw. References that name other fields are settled against the parsed
 * form, which is why several tests need more than one field or section.
 */
#include "Markup/Entity/RecordFormContract.h"
#include "Markup/Entity/RecordFormGrid.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel::Markup {
namespace {

using Lines = std::vector<std::string>;

// Takes text that is present. The case of no text at all needs an empty optional and calls Parse
// directly in its own test.
std::shared_ptr<const RecordFormContract> P(std::string_view json) {
    return RecordFormContract::Parse(json);
}

// One fields tab holding one section with the given members and fields.
std::string OneSection(const std::string& fields, const std::string& sectionMembers = R"("label":"Main")") {
    // Passing sectionMembers replaces the default label, so a caller who sets a span must give the
    // label again. The argument must not be empty, as a comma follows it directly. Empty fields
    // are fine and give a section with an empty list, which is not itself reported.
    return R"({"tabs":[{"label":"General","sections":[{)" + sectionMembers + R"(,"fields":[)" + fields + "]}]}]}";
}

// The reference points into the contract, which the caller must keep alive. Each lookup uses at,
// so a missing tab, section or field fails with an exception instead of reading past the end.
const RecordFormField& OnlyField(const RecordFormContract& contract) {
    return contract.Tabs.at(0).Sections.at(0).Fields.at(0);
}

// A column is 338 wide and neighbours are 12 apart: two give 338 + 12 + 338 = 688, three give
// 1038. Spans outside 1 to 3 are pulled to the nearest end, so 0 measures like 1 and 5 like 3.
TEST(RecordFormGrid, MeasuresTheSectionColumnsOfThePattern) {
    EXPECT_EQ(RecordFormGrid::MaxColumns(), 3);
    EXPECT_FLOAT_EQ(RecordFormGrid::SpanWidth(1), 338);
    EXPECT_FLOAT_EQ(RecordFormGrid::SpanWidth(2), 688);
    EXPECT_FLOAT_EQ(RecordFormGrid::SpanWidth(3), 1038);
    EXPECT_FLOAT_EQ(RecordFormGrid::SpanWidth(0), 338);
    EXPECT_FLOAT_EQ(RecordFormGrid::SpanWidth(5), 1038);
    // Each pair sits on an edge. A span needs its own width plus 32: 1038 + 32 = 1070 for three
    // columns and 688 + 32 = 720 for two, and one unit less drops a column. At width 0 one column
    // is still given, and 5000 does not go beyond three.
    const std::pair<float, int> widths[] = {{1070, 3}, {1069, 2}, {720, 2}, {719, 1}, {0, 1}, {5000, 3}};
    for (auto [width, columns] : widths)
        EXPECT_EQ(RecordFormGrid::ColumnsFor(width), columns) << width;
}

// A row of the table tests in this file: JSON, and the exact list of problems in the order they
// are recorded.
struct SentenceCase {
    const char* name;
    std::string json;
    Lines problems;
};

// Goes through the rules for tabs, sections and fields one fault at a time. A first fault does not
// end the checks: a tab without label and sections yields a sentence for each.
TEST(RecordFormContract, ProblemsOfContractCases) {
    // A well-formed field with the key "a", without its braces. The draft case places it beside
    // the draft so that draftFor finds its target and only the missing filterOnly is reported.
    const std::string tf = R"("key":"a","label":"A","control":"TextBox","width":150)";
    // Sentences about a field's own members begin with its path, while those about a reference to
    // another field begin with its key, or its label if it has no key, as in "Draft.draftFor". An
    // empty literal list satisfies a ComboBox but not the rows of a ScaleTable. Refused endpoint
    // kinds are not kept, so two bad entries also bring the sentence that the picker lists no
    // kinds.
    const std::vector<SentenceCase> cases = {
        {"empty object", "{}", {"tabs: the contract names no tabs — a record's strip always names its body"}},
        {"empty tabs array", R"({"tabs":[]})",
         {"tabs: the contract names no tabs — a record's strip always names its body"}},
        {"tab without label or sections", R"({"tabs":[{}]})",
         {"tabs[0].label: a tab needs a label; a blank tab reads as a rule, not a control",
          "tabs[0]: a fields tab with no sections has nothing to draw"}},
        {"capital kind", R"({"tabs":[{"label":"X","kind":"Fields"}]})",
         {"tabs[0].kind: 'Fields' is not a tab kind (fields, collection, parties)"}},
        {"blank section label", R"({"tabs":[{"label":"X","sections":[{"label":"  "}]}]})",
         {"tabs[0].sections[0].label: a section frame is titled"}},
        {"span zero", OneSection("", R"("label":"S","span":0)"), {"tabs[0].sections[0].span: 0 is not a column count 1–3"}},
        {"span fraction", OneSection("", R"("label":"S","span":2.5)"),
         {"tabs[0].sections[0].span: 2.5 is not a column count 1–3"}},
        {"span string", OneSection("", R"("label":"S","span":"2")"),
         {"tabs[0].sections[0].span: \"2\" is not a column count 1–3"}},
        {"span four", OneSection("", R"("label":"S","span":4)"), {"tabs[0].sections[0].span: 4 is not a column count 1–3"}},
        {"width missing", OneSection(R"({"key":"a","label":"A","control":"TextBox"})"),
         {"tabs[0].sections[0].fields[0].width: every field states its width — a ladder number or \"section\""}},
        {"width too small", OneSection(R"({"key":"a","label":"A","control":"TextBox","width":59.9})"),
         {"tabs[0].sections[0].fields[0].width: 59.9 is not a width — a number ≥ 60 or \"section\""}},
        {"width capital Section", OneSection(R"({"key":"a","label":"A","control":"TextBox","width":"Section"})"),
         {"tabs[0].sections[0].fields[0].width: \"Section\" is not a width — a number ≥ 60 or \"section\""}},
        {"width sixty", OneSection(R"({"key":"a","label":"A","control":"TextBox","width":60})"), {}},
        {"unknown control", OneSection(R"({"label":"Note","control":"Label","width":"section"})"),
         {"tabs[0].sections[0].fields[0].control: 'Label' (unkeyed) is not a library control — it needs a Design "
          "System card and a toolkit implementation first",
          "tabs[0].sections[0].fields[0].key: a Label that is not filterOnly stores a value and needs a key"}},
        {"read-only without key", OneSection(R"({"label":"Note","control":"ReadOnly","width":"section"})"), {}},
        {"text box without key", OneSection(R"({"label":"N","control":"TextBox","width":"section"})"),
         {"tabs[0].sections[0].fields[0].key: a TextBox that is not filterOnly stores a value and needs a key"}},
        {"filter-only text box", OneSection(R"({"label":"N","control":"TextBox","width":"section","filterOnly":true})"), {}},
        {"derived text box", OneSection(R"({"label":"N","control":"TextBox","width":"section","derive":"x"})"), {}},
        {"draft on a storing field",
         OneSection(R"({"key":"b","label":"B","control":"TextBox","width":100,"draftFor":"a"},{)" + tf + "}"),
         {"tabs[0].sections[0].fields[0].draftFor: a draft buffer stores nothing itself, so it is filterOnly"}},
        {"draft for a missing field",
         OneSection(R"({"label":"Draft","control":"TextBox","width":100,"filterOnly":true,"draftFor":"zzz"})"),
         {"Draft.draftFor: 'zzz' is not a field on this form"}},
        {"combo without options", OneSection(R"({"key":"a","label":"A","control":"ComboBox","width":100})"),
         {"tabs[0].sections[0].fields[0].options: a ComboBox lists its options — a literal list, a source, or "
          "optionsByKind"}},
        {"combo with empty literal",
         OneSection(R"({"key":"a","label":"A","control":"ComboBox","width":100,"options":{"literal":[]}})"), {}},
        {"drop-down by kind",
         OneSection(R"({"key":"a","label":"A","control":"DropDownButton","width":100,"optionsByKind":{"x":{}}})"), {}},
        {"add without takes",
         OneSection(R"({"key":"a","label":"A","control":"ComboBox","width":100,"options":{"source":"s","add":{"label":"New"}}})"),
         {"tabs[0].sections[0].fields[0].options.add: an Add entry names its label and the one field it takes"}},
        {"scale table with empty literal rows",
         OneSection(R"({"key":"a","label":"A","control":"ScaleTable","width":"section","rows":{"literal":[]}})"),
         {"tabs[0].sections[0].fields[0].rows: a ScaleTable lists its rows — a literal list or a source"}},
        {"read-only table without columns", OneSection(R"({"key":"a","label":"A","control":"ReadOnlyTable","width":"section"})"),
         {"tabs[0].sections[0].fields[0].columns: a ReadOnlyTable names its columns"}},
        {"endpoint picker kinds",
         OneSection(R"({"key":"a","label":"A","control":"EndpointPicker","width":"section","kinds":[3,{"kind":""}]})"),
         {"tabs[0].sections[0].fields[0].kinds: 3 is not a kind — a name or { kind, source, composedLabel, holds }",
          "tabs[0].sections[0].fields[0].kinds: {\"kind\":\"\"} is not a kind — a name or { kind, source, "
          "composedLabel, holds }",
          "tabs[0].sections[0].fields[0].kinds: an EndpointPicker lists its kinds"}},
        {"enabledWhen compare refused",
         OneSection(R"({"key":"a","label":"A","control":"TextBox","width":100,"enabledWhen":"carrier == 'x'"})"),
         {"tabs[0].sections[0].fields[0].enabledWhen: 'carrier == 'x'' is not a predicate the loader evaluates — "
          "only '<key> is set'"}},
        {"enabledWhen names a missing field",
         OneSection(R"({"key":"a","label":"A","control":"TextBox","width":100,"enabledWhen":"carrier is set"})"),
         {"a.enabledWhen: 'carrier' is not a field on this form"}},
        {"rows that fit", OneSection(R"({"key":"a","label":"A","control":"TextBox","width":150},)"
                                     R"({"key":"b","label":"B","control":"TextBox","width":150,"pair":true})"),
         {}},
        {"row too wide", OneSection(R"({"key":"a","label":"A","control":"TextBox","width":160},)"
                                    R"({"key":"b","label":"B","control":"TextBox","width":150,"pair":true})"),
         {"tabs[0].sections[0]: the row a + b needs 322 and the field area is 312"}},
        {"row past the largest integer", OneSection(R"({"key":"a","label":"A","control":"TextBox","width":1e30},)"
                                                    R"({"key":"b","label":"B","control":"TextBox","width":150,"pair":true})"),
         {"tabs[0].sections[0]: the row a + b needs 1000000015047466219876688855040 and the field area is 312"}},
        {"first field paired", OneSection(R"({"key":"a","label":"A","control":"TextBox","width":150,"pair":true})"),
         {"tabs[0].sections[0].fields[0].pair: the first field has no row to join"}},
    };
    // The row cases add 12 between paired fields: 150 + 12 + 150 = 312 just fills the area of a
    // one-column section, and 160 instead gives 322 and is reported. With 1e30 the sum is far
    // beyond an integer, so the sentence must print the nearest float in full; the added 162
    // vanishes in its rounding.
    for (const auto& c : cases) {
        auto contract = P(c.json);
        EXPECT_EQ(contract->Problems, c.problems) << c.name;
    }
}

TEST(RecordFormContract, ReadsTheDocumentTabsSectionsAndFields) {
    // Mixes short and long forms of the same member on purpose: kinds and columns hold both plain
    // strings and objects, and the literal options hold a string, a boolean, a null and a number.
    auto contract = P(R"({"entity":"orders","label":"Order","subline":"s","saveRule":"r","footer":"f",
      "tabs":[{"label":"General","emptyState":"none","saveWrites":"orders","sections":[
        {"label":"Main","span":2,"kicker":"k","readOnly":true,"fields":[
          {"key":"a","label":"A","control":"TextBox","width":"section","placeholder":"p","required":true,
           "default":false,"hint":"h"},
          {"key":"b","label":"B","control":"ComboBox","width":120,
           "options":{"literal":["x",true,null,3],"multi":true,"add":{"label":"New","takes":{"key":"k","label":"l"}}}},
          {"key":"c","label":"C","control":"EndpointPicker","width":"section","kinds":["port",{"kind":"terminal","source":"t"}],
           "columns":["one",{"label":"two"},{}],"default":{"x":1}}]}]}]})");
    EXPECT_EQ(contract->Entity, "orders");
    EXPECT_EQ(contract->Label, "Order");
    EXPECT_EQ(contract->SaveRule, "r");
    EXPECT_EQ(contract->Footer, "f");
    EXPECT_EQ(contract->Problems, Lines{});
    const auto& tab = contract->Tabs.at(0);
    // The tab states no kind, so this checks the default.
    EXPECT_EQ(tab.Kind, "fields");
    EXPECT_EQ(tab.EmptyState, "none");
    EXPECT_EQ(tab.SaveWrites, "orders");
    const auto& section = tab.Sections.at(0);
    EXPECT_EQ(section.Span, 2);
    EXPECT_TRUE(section.ReadOnly);
    EXPECT_EQ(section.Kicker, "k");
    const auto& a = section.Fields.at(0);
    // The width "section" sets a flag and takes the whole field area. For span 2 that is 688 less
    // 26, which is 662, and ResolvedWidth returns the same.
    EXPECT_TRUE(a.ToSection);
    EXPECT_FLOAT_EQ(a.FieldAreaWidth, 662);
    EXPECT_FLOAT_EQ(a.ResolvedWidth(), 662);
    EXPECT_TRUE(a.Required);
    // Booleans become text with a capital letter, so a comparison with "false" would not match.
    EXPECT_EQ(a.Default, "False");
    const auto& b = section.Fields.at(1);
    EXPECT_FLOAT_EQ(b.ResolvedWidth(), 120);
    ASSERT_TRUE(b.Options && b.Options->Literal);
    // Every literal is turned into text and keeps its place: null becomes an empty string instead
    // of being left out, so positions still match the JSON.
    EXPECT_EQ(*b.Options->Literal, (Lines{"x", "True", "", "3"}));
    EXPECT_TRUE(b.Options->Multi);
    // The key and label of the field that the entry takes come from the nested "takes" object, and
    // the last member stays empty as the JSON gives nothing for it.
    EXPECT_EQ(b.Options->Add, (RecordFormAdd{"New", "k", "l", std::nullopt}));
    const auto& c = section.Fields.at(2);
    ASSERT_EQ(c.Kinds.size(), 2u);
    EXPECT_EQ(c.Kinds[1], (RecordFormEndpointKind{"terminal", "t", std::nullopt, std::nullopt}));
    // A column may be a string or an object with a label. An object without one still holds its
    // place, as an empty string.
    EXPECT_EQ(c.Columns, (Lines{"one", "two", ""}));
    // A default that is an object is kept as its JSON text, not split into parts.
    EXPECT_EQ(c.Default, R"({"x":1})");
    // No field is marked as a pair, so each starts a row of its own and the three fields give
    // three rows.
    EXPECT_EQ(section.Rows().size(), 3u);
    EXPECT_EQ(contract->Fields().size(), 3u);
}

// A field without a width is reported, as the cases above show, but can still be laid out:
// ResolvedWidth falls back to the field area. The areas are the span widths 338, 688 and 1038,
// each less 26.
TEST(RecordFormContract, FieldAreaFollowsTheSpan) {
    for (auto [span, area] : {std::pair{1, 312.0f}, {2, 662.0f}, {3, 1012.0f}}) {
        auto contract = P(OneSection(R"({"key":"a","label":"A","control":"TextBox"})",
                                     R"("label":"S","span":)" + std::to_string(span)));
        EXPECT_FLOAT_EQ(OnlyField(*contract).ResolvedWidth(), area) << span;
        // The stated width stays empty, so code can still tell a fallback from a width written in
        // the contract.
        EXPECT_FALSE(OnlyField(*contract).Width);
    }
}

TEST(RecordFormContract, PredicatesParseAndHold) {
    // Spaces around the text are ignored; the key and the quoted value come out without them.
    auto eq = RecordFormPredicate::Parse(" type == 'port' ");
    ASSERT_TRUE(eq);
    EXPECT_EQ(*eq, (RecordFormPredicate{"type", "port", false}));
    EXPECT_TRUE(eq->Holds("port"));
    // Values are compared by exact case.
    EXPECT_FALSE(eq->Holds("Port"));
    // A missing value equals nothing, so the == form fails on it, and the != form below holds for
    // the same reason.
    EXPECT_FALSE(eq->Holds(std::nullopt));
    auto ne = RecordFormPredicate::Parse("type != 'port'");
    ASSERT_TRUE(ne);
    EXPECT_TRUE(ne->Holds(std::nullopt));
    EXPECT_FALSE(ne->Holds("port"));
    // Keys may contain dots. The "is set" form has no value to compare, which is why the second
    // member is empty.
    auto set = RecordFormPredicate::Parse("carrier.id is set");
    ASSERT_TRUE(set);
    EXPECT_EQ(*set, (RecordFormPredicate{"carrier.id", std::nullopt, false}));
    // A value of blanks only counts as not set.
    EXPECT_FALSE(set->Holds("  "));
    EXPECT_TRUE(set->Holds("x"));
    // Near misses that must not parse: a single equals sign, capital IS, no text, a key starting
    // with a digit, and a value without quotes. They give an empty result, not an exception, which
    // lets the caller decide how to report the text.
    for (auto text : {"type = 'port'", "carrier IS set", "", "1x is set", "type == port"})
        EXPECT_FALSE(RecordFormPredicate::Parse(text)) << text;
    EXPECT_FALSE(RecordFormPredicate::Parse(std::nullopt));
}

// A condition may name just the last part of a key, such as "type" for "origin.type". The parser
// has to find the one field meant, first among the section's fields and then among the tab's.
TEST(RecordFormContract, VisibilityResolvesAgainstTheSectionThenTheTab) {
    // The extra text is placed just before the closing brace, so it has to bring its own leading
    // comma.
    auto field = [](const std::string& key, const std::string& extra = "") {
        return R"({"key":")" + key + R"(","label":"L","control":"TextBox","width":100)" + extra + "}";
    };
    const std::string when = R"(,"visibleWhen":"type == 'port'")";
    // The section holds one candidate: it wins, whatever the tab holds.
    auto one = P(R"({"tabs":[{"label":"T","sections":[{"label":"A","fields":[)" + field("origin.type") + "," +
                 field("x", when) + R"(]},{"label":"B","fields":[)" + field("dest.type") + "]}]}]}");
    // dest.type in the second section matches too, but it is not considered, since the first
    // section already gives a single match.
    ASSERT_TRUE(one->Tabs[0].Sections[0].Fields[1].Visibility);
    // The driver now holds the full key of the field found, not the short name written in the
    // condition, so later lookups need no second search.
    EXPECT_EQ(one->Tabs[0].Sections[0].Fields[1].Visibility->Driver, "origin.type");
    // Two candidates in the section and in the tab: dropped, silently.
    auto two = P(R"({"tabs":[{"label":"T","sections":[{"label":"A","fields":[)" + field("origin.type") + "," +
                 field("dest.type") + "," + field("x", when) + "]}]}]}");
    // Picking either field would be a guess, so the field is left without a visibility condition.
    EXPECT_FALSE(two->Tabs[0].Sections[0].Fields[2].Visibility);
    EXPECT_EQ(two->Problems, Lines{});
    // A section's own predicate looks only at the tab, where two candidates make it unresolved.
    auto section = P(R"({"tabs":[{"label":"T","sections":[{"label":"A","visibleWhen":"type == 'port'","fields":[)" +
                     field("origin.type") + R"(]},{"label":"B","fields":[)" + field("dest.type") + "]}]}]}");
    // The section does contain one match, origin.type, but that does not help its own condition:
    // the tab as a whole has two.
    EXPECT_FALSE(section->Tabs[0].Sections[0].Visibility);
    // With one match in the whole tab the section's condition resolves, here to a field inside
    // that same section.
    auto sectionOne = P(R"({"tabs":[{"label":"T","sections":[{"label":"A","visibleWhen":"type is set","fields":[)" +
                        field("origin.type") + "]}]}]}");
    ASSERT_TRUE(sectionOne->Tabs[0].Sections[0].Visibility);
    EXPECT_EQ(sectionOne->Tabs[0].Sections[0].Visibility->Driver, "origin.type");
}

// "carrier is set" is reduced to the key "carrier" in EnabledBy. A comparison could not be stored
// that way, and the cases above show it being refused. The key must belong to a field of the form,
// so carrier is declared here as well.
TEST(RecordFormContract, EnabledWhenSetsTheEnablingKey) {
    auto contract = P(OneSection(R"({"key":"carrier","label":"C","control":"TextBox","width":100},)"
                                 R"({"key":"driver","label":"D","control":"TextBox","width":100,"enabledWhen":"carrier is set"})"));
    EXPECT_EQ(contract->Tabs[0].Sections[0].Fields[1].EnabledBy, "carrier");
    EXPECT_EQ(contract->Problems, Lines{});
}

TEST(RecordFormContract, FailsOnlyForTextAndShape) {
    // No text at all has its own exception type, apart from the failures of text that is there but
    // cannot be read.
    EXPECT_THROW(RecordFormContract::Parse(std::optional<std::string>()), vt::ArgumentNullException);
    // Besides malformed JSON, these put a number, string or boolean where an object belongs, or an
    // array at the root. The width 1e60 lies beyond the largest float, about 3.4e38, whereas 1e30
    // in the cases above still fits and is only reported. The last text fails on its trailing
    // comma.
    const char* failing[] = {
        "not json", "[1]", R"({"tabs":[1]})", R"({"tabs":[{"label":"T","sections":["s"]}]})",
        R"({"tabs":[{"label":"T","sections":[{"label":"S","fields":[true]}]}]})",
        R"({"tabs":[{"label":"T","sections":[{"label":"S","fields":[{"key":"a","control":"ReadOnlyTable","width":100,"columns":[1]}]}]}]})",
        R"({"tabs":[{"label":"T","sections":[{"label":"S","fields":[{"key":"a","control":"TextBox","width":1e60}]}]}]})",
        R"({"tabs":[],})"};
    for (const char* json : failing)
        EXPECT_ANY_THROW(P(json)) << json;
}

// ---- header status, parties, audit -----------------------------------------------------------------

std::shared_ptr<const RecordFormContract> WithStatus(const std::string& status) {
    // The tab around the status is complete and valid, so any problem found comes from the status
    // given. The argument is inserted as raw JSON and need not be an object.
    return P(R"({"tabs":[{"label":"T","sections":[{"label":"S","fields":[{"key":"a","label":"A","control":"TextBox","width":100}]}]}],"headerStatus":)" +
             status + "}");
}

TEST(RecordFormContract, HeaderStatusCases) {
    // A person's move may be written as the full "Closed · Close order", as the target "Closed" or
    // as the label "Close order"; all three match the one transition. "Closed · Close" matches
    // none and is reported with its index. If the status names no transitions there is nothing to
    // compare with, so "X" in the last case passes. A graph stands in for the transitions of a
    // settable badge.
    const std::vector<SentenceCase> cases = {
        {"empty", "{}", {}},
        {"bad control", R"({"control":"Chip"})", {"headerStatus.control: 'Chip' is not StatusBadge or Badge"}},
        {"settable badge without transitions", R"({"control":"StatusBadge","settable":true})",
         {"headerStatus: a settable StatusBadge names its transitions (or the graph that holds them)"}},
        {"with a graph", R"({"control":"StatusBadge","settable":true,"graph":"orders"})", {}},
        {"empty settable", R"({"settable":{}})",
         {"headerStatus.settable.byPerson: a settable object lists the moves a person makes; without it nobody can "
          "move the status"}},
        {"empty byPerson", R"({"settable":{"byPerson":[]}})",
         {"headerStatus.settable.byPerson: empty — a settable object names at least one move a person makes"}},
        {"moves", R"({"transitions":{"Open":["Closed · Close order"]},"settable":{"byPerson":
            ["Closed · Close order","Closed","Close order","Closed · Close", 3, " "]}})",
         {"headerStatus.settable.byPerson[3]: 'Closed · Close' is not a move the transitions offer from any state",
          "headerStatus.settable.byPerson[4]: a move is written \"To · Menu label\" (or just \"To\")",
          "headerStatus.settable.byPerson[5]: a move is written \"To · Menu label\" (or just \"To\")"}},
        {"byEvents number", R"({"settable":{"byPerson":["X"],"byEvents":3}})",
         {"headerStatus.settable.byEvents: says in words which moves events make; a Number is not that"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithStatus(c.json)->Problems, c.problems) << c.name;

    // An empty object still creates a status, with the control "Badge" and no moves. That differs
    // from an array, which leaves the contract without a status and raises no exception.
    auto empty = WithStatus("{}");
    ASSERT_TRUE(empty->HeaderStatus);
    EXPECT_EQ(empty->HeaderStatus->Control, "Badge");
    EXPECT_FALSE(empty->HeaderStatus->Settable);
    EXPECT_FALSE(empty->HeaderStatus->Moves());
    EXPECT_FALSE(WithStatus("[]")->HeaderStatus);
}

TEST(RecordFormContract, HeaderStatusTransitionsAndMoves) {
    // The entries under "Open" test the separator: it needs a space on both sides, so
    // "Shipped·Ship" stays whole, while the other text is trimmed and split.
    auto contract = WithStatus(R"({"control":"StatusBadge","field":"status","default":"Open",
      "transitions":{"Open":["Shipped·Ship", " Closed · Close order ", null, ""],"Shipped":["Closed"],"Odd":3},
      "settable":{"byPerson":["Closed"],"byEvents":"the carrier's scans"}})");
    const auto& status = *contract->HeaderStatus;
    EXPECT_TRUE(status.Moves());
    EXPECT_EQ(status.Default, "Open");
    EXPECT_EQ(status.ByEvents, "the carrier's scans");
    // "Odd" holds a number instead of a list and is left out, so only Open and Shipped count.
    EXPECT_EQ(status.Transitions.size(), 2u);
    // Text without a separator serves as both target and label. The null and the empty string are
    // skipped, leaving two of the four entries.
    EXPECT_EQ(status.Transitions.at("Open"),
              (std::vector<RecordFormTransition>{{"Shipped·Ship", "Shipped·Ship"}, {"Closed", "Close order"}}));
    // byPerson narrows the moves of a state to those it names: "Shipped·Ship" is possible from
    // Open but not listed, so only Closed remains.
    EXPECT_EQ(status.PersonMoves("Open"), (std::vector<RecordFormTransition>{{"Closed", "Close order"}}));
    // A state without transitions gives an empty list and does not fail.
    EXPECT_EQ(status.PersonMoves("Nowhere"), std::vector<RecordFormTransition>{});
    // Without a settable object nothing is narrowed, and both transitions are returned.
    auto all = WithStatus(R"({"transitions":{"Open":["A","B"]}})");
    EXPECT_EQ(all->HeaderStatus->PersonMoves("Open").size(), 2u);
    // A number inside a list of moves does throw, although a null there is skipped and a number in
    // place of the whole list is ignored.
    EXPECT_ANY_THROW(WithStatus(R"({"transitions":{"Open":[3]}})"));
}

std::string PartiesTab(const std::string& members) {
    // As with the other builders, the joining comma is written only if members follow, which keeps
    // the bare tab valid JSON.
    return R"({"tabs":[{"label":"Parties","kind":"parties")" + (members.empty() ? "" : "," + members) + "}]}";
}

TEST(RecordFormContract, PartiesTabCases) {
    // A role given as a string is refused and not kept, so the tab is then also reported as having
    // no roles. A role missing from saveWrites.fields is reported only when that object names at
    // least one field; with an empty object nothing is said. Faulty card fields are quoted by
    // value, without an index.
    const std::vector<SentenceCase> cases = {
        {"no roles", PartiesTab(""), {"tabs[0].roles: a parties tab names its roles"}},
        {"empty roles", PartiesTab(R"("roles":[])"), {"tabs[0].roles: a parties tab names its roles"}},
        {"string role", PartiesTab(R"("roles":["shipper"])"),
         {"tabs[0].roles[0]: a role is an object { key, label, required }", "tabs[0].roles: a parties tab names its roles"}},
        {"role without key", PartiesTab(R"("roles":[{"label":"X"}])"), {"tabs[0].roles[0]: a role names its key"}},
        {"role writes nothing", PartiesTab(R"("roles":[{"key":"shipper"},{"key":"consignee"}],
            "saveWrites":{"fields":{"shipper":"shipperId"}})"),
         {"tabs[0].roles[1]: 'consignee' writes no field — saveWrites.fields names none for it"}},
        {"no writes named", PartiesTab(R"("roles":[{"key":"shipper"}],"saveWrites":{"fields":{}})"), {}},
        {"bad card field", PartiesTab(R"("roles":[{"key":"a"}],"cardFields":["Phone",{"label":"Mail"},4])"),
         {"tabs[0].cardFields: 'Phone' is not a card field { label, derive, mono }",
          "tabs[0].cardFields: '4' is not a card field { label, derive, mono }"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(P(c.json)->Problems, c.problems) << c.name;

    // One parties tab with each part filled in, plus two odd values: a number for the contact
    // options and true as a written field.
    auto contract = P(PartiesTab(R"("roles":[{"key":"shipper","required":true,"sameFieldAs":"x"}],
      "card":{"organization":{"options":{"source":"orgs"}},"contact":{"options":3}},
      "cardFields":[{"label":"Phone","derive":"phone","mono":true}],"emptyState":"e","cardFieldsReadOnly":"ro",
      "saveWrites":{"fields":{"shipper":true}})"));
    const auto& parties = *contract->Tabs[0].Parties;
    // The role has no label, so its key is used for both.
    EXPECT_EQ(parties.Roles, (std::vector<RecordFormPartyRole>{{"shipper", "shipper", true, "x", std::nullopt}}));
    ASSERT_TRUE(parties.Organization);
    EXPECT_EQ(parties.Organization->Source, "orgs");
    // Options that are not an object leave the contact source empty; the contract is still built.
    EXPECT_FALSE(parties.Contact);
    EXPECT_EQ(parties.CardFields, (std::vector<RecordFormCardField>{{"Phone", "phone", true}}));
    // The value true is turned into text by the same rule as a default, with a capital letter.
    EXPECT_EQ(parties.Writes.at("shipper"), "True");
    EXPECT_EQ(parties.EmptyState, "e");
    EXPECT_EQ(parties.ReadOnlyNote, "ro");
    EXPECT_FALSE(contract->Tabs[0].Collection);
}

// Shows where members end up when they are not part of the typed form. NotDrawn takes unknown keys
// and known ones that the loader does not draw, HostOwned takes those passed on with their value,
// and some, such as ruling, hint, tree and $schema, leave no trace. None of this counts as a
// problem.
TEST(RecordFormContract, AuditSortsEveryMember) {
    auto contract = P(R"({"v1a":1,"ruling":2,"loadRuling":3,"hint":"h","vx":4,"entityModel":"order",
      "identifiedBy":[ "a", 1 ],"catalogue":true,"$schema":"s",
      "tabs":[{"label":"T","sections":[{"label":"S","endpoint":null,"component":"x","fields":[
        {"key":"a","label":"A","control":"TextBox","width":100,"mono":true,"Label":"z","unique":true,"tree":1}]}]}]})");
    EXPECT_EQ(contract->Problems, Lines{});
    // "Label" is listed as unknown although "label" is read, because keys are matched by exact
    // case. Here the sentences follow the order of the document, from the root down to the field.
    EXPECT_EQ(contract->NotDrawn,
              (Lines{"vx: the loader does not read this key, so nothing draws it",
                     "catalogue: the form's catalogue dialog is not built from the contract — the host builds its own "
                     "(AB#3549)",
                     "tabs[0].sections[0].component: the section's shared component (PostalCodeList) is not drawn "
                     "from the contract (AB#3622)",
                     "tabs[0].sections[0].fields[0].mono: the field is not drawn in the mono face (AB#3550)",
                     "tabs[0].sections[0].fields[0].Label: the loader does not read this key, so nothing draws it"}));
    // Values are written out as compact JSON, so the spaces inside the identifiedBy array
    // disappear. A member that is present but null is still listed, with the word null, while
    // plain strings appear without quotes.
    EXPECT_EQ(contract->HostOwned, (Lines{"entityModel: order", "identifiedBy: [\"a\",1]",
                                          "tabs[0].sections[0].endpoint: null",
                                          "tabs[0].sections[0].fields[0].unique: true"}));
}

} // namespace
} // namespace Vantrel::Markup
