/*
 * Checks how a collection tab in a JSON form contract is parsed: the values read, the defaults for
 * what is left out, and the sentences recorded about it. The tests build their text through Tab,
 * which passes it to RecordFormContract::Parse, and then look at the contract or, through
 * CollectionOf, at its first tab. What the parser has to say lands in three lists: Problems and
 * NotDrawn on the contract, HostOwned on the collection. A faulty tab usually still yields a
 * contract, so one parse can be checked for both its values and its sentences. The later tests
 * also run the picker filter directly against made-up candidates.
 */
#include "Markup/Entity/RecordFormContract.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel::Markup {
namespace {

using Lines = std::vector<std::string>;

// A contract of one collection tab with the given members beside its kind and label.
std::shared_ptr<const RecordFormContract> Tab(const std::string& members) {
    // The comma is added only when there are members, because the parser refuses JSON with a stray
    // trailing comma. Members must be passed without a leading or closing comma. With
    // "authoring":"link" the tab object becomes label, kind, authoring.
    return RecordFormContract::Parse(std::optional<std::string>(R"({"tabs":[{"label":"Lines","kind":"collection")" +
                                                                (members.empty() ? "" : "," + members) + "}]}"));
}

// The result points into the contract, so the caller keeps the shared pointer from Tab in a
// variable for as long as it uses the reference. Collection is dereferenced unchecked, which
// relies on Tab always writing the kind "collection".
const RecordFormCollection& CollectionOf(const RecordFormContract& contract) {
    return *contract.Tabs.at(0).Collection;
}

// One column with a valid pixel width. Cases that are about something else start with it,
// otherwise the sentence about missing columns would join their expected problems.
const std::string OneColumn = R"("columns":[{"key":"fee","width":"120px"}])";

// Fixes the defaults: a tab with only a kind and a label is inline, its lists are empty and its
// optional parts are absent. The missing columns are reported, yet the collection object is still
// there to read.
TEST(RecordFormCollections, ABareTabReadsAsAnInlineTabWithNothingInIt) {
    auto contract = Tab("");
    const auto& c = CollectionOf(*contract);
    EXPECT_EQ(c.Authoring, "inline");
    EXPECT_TRUE(c.Inline());
    EXPECT_TRUE(c.Columns.empty() && c.Actions.empty() && c.Rules.empty() && c.HeaderActs.empty());
    EXPECT_FALSE(c.Header || c.Target || c.Dialog || c.Picker);
    EXPECT_TRUE(c.HostOwned.empty());
    EXPECT_EQ(contract->Problems, Lines{"tabs[0].columns: a collection tab names its columns"});
}

// One row of the table test: the JSON members given to Tab and the full content expected in each
// of the three lists. An empty list is a claim too, namely that nothing was recorded there.
struct Case {
    const char* name;
    std::string members;
    Lines problems;
    Lines notDrawn;
    Lines hostOwned;
};

TEST(RecordFormCollections, SentencesAndNotesOfTabCases) {
    // Order counts, because whole vectors are compared: edit.x is expected before keep although
    // keep is written first in the JSON. Conditions show the split between lists. The row action
    // condition "state == 'open'" parses as a predicate and leaves no note, while "a rate applies"
    // does not parse and is passed on in HostOwned with its path. Some members, such as rowShape,
    // leave no sentence at all, whereas the unknown zzz is listed in NotDrawn.
    const std::vector<Case> cases = {
        {"authoring capital", OneColumn + R"(,"authoring":"Dialog")",
         {"tabs[0].authoring: 'Dialog' is not an authoring mode (inline, dialog, link, none, dispatch)"}, {}, {}},
        {"column without width", R"("columns":[{"key":"fee"}])",
         {"tabs[0].columns[0].width: '' (fee) is not a track — a px width or minmax(floor,fr)"}, {}, {}},
        {"column widths", R"j("columns":[{"key":"a","width":"10em"},{"key":"b","width":"minmax(80px,2)"}])j",
         {"tabs[0].columns[0].width: '10em' (a) is not a track — a px width or minmax(floor,fr)",
          "tabs[0].columns[1].width: 'minmax(80px,2)' (b) is not a track — a px width or minmax(floor,fr)"},
         {}, {}},
        {"cell control and keep", R"("columns":[{"key":"d","width":"80px","keep":false,"edit":{"control":"DatePicker","interim":1,"x":2}},{"key":"e","width":"80px","keep":true,"edit":"TextBox"}])",
         {"tabs[0].columns[0].edit.control: 'DatePicker' (d) is not a control a collection cell edits with — "
          "TextBox, ComboBox, CheckBox"},
         {"tabs[0].columns[0].edit.x: the loader does not read this key, so nothing draws it",
          "tabs[0].columns[0].keep: false (d) — the tab keeps every column at every width; nothing drops this one"},
         {}},
        {"row actions", OneColumn + R"(,"rowActions":[{"act":"edit","enabledWhen":"state == 'open'"},
            {"act":"rate","enabledWhen":"a rate applies","refusal":"no"},{"act":"remove","placement":"tab"},
            {"act":"x","placement":"side"}])",
         {},
         {"tabs[0].rowActions[2].placement: 'remove' is drawn on each row, not at the tab as placed (AB#3550)",
          "tabs[0].rowActions[3].placement: 'side' is not a placement (row, tab) (AB#3550)"},
         {"tabs[0].rowActions[1].refusal: no", "tabs[0].rowActions[1].enabledWhen: a rate applies"}},
        {"dialog tab without dialog", OneColumn + R"(,"authoring":"dialog","dialog":"Row")",
         {"tabs[0].dialog: a dialog tab names the child form its rows open — without one Add has nothing to open"},
         {}, {}},
        {"embedded link tab", OneColumn + R"(,"authoring":"link","saveWrites":{"embedded":true})",
         {"tabs[0].saveWrites.embedded: a link tab's rows are records of their own — only an inline tab's rows are "
          "written with the record"},
         {}, {}},
        {"header acts", OneColumn + R"(,"headerActs":["rate",{"name":"rate","candidates":1},{},{"act":"x","enabledWhen":"maybe"}])",
         {"tabs[0].headerActs[0]: a header act is an object { act, label, enabledWhen }",
          "tabs[0].headerActs[2].act: a header act names the act it raises"},
         {"tabs[0].headerActs[1].candidates: a line with several matching rates does not open the pick dialog — "
          "Rate lines is not drawn from the contract (AB#3507)"},
         {"tabs[0].headerActs[3].enabledWhen: maybe"}},
        {"target number", OneColumn + R"(,"target":3)",
         {"tabs[0].target: names where the rows save — a sentence, or { collection | embedded, in }"}, {}, {}},
        {"empty rule", OneColumn + R"(,"rule":"")", {"tabs[0].rule: a tab rule is a sentence, or { when, rule }"}, {}, {}},
        {"rule with when only", OneColumn + R"(,"rule":{"when":"lines > 3"})",
         {"tabs[0].rule: a tab rule is a sentence, or { when, rule }"}, {}, {}},
        {"rule noted for the host", OneColumn + R"(,"rule":{"when":"lines > 3","rule":"At most three"})", {}, {},
         {"tabs[0].rule: lines > 3"}},
        {"tab keys", OneColumn + R"(,"visibleWhen":"x","tableWidth":1,"rowShape":2,"zzz":3)", {},
         {"tabs[0].tableWidth: the tier table is not sized to its tracks — the tab fills its width (AB#3550)",
          "tabs[0].zzz: the loader does not read this key, so nothing draws it"},
         {"tabs[0].visibleWhen: x"}},
        {"picker", OneColumn + R"(,"authoring":"link","picker":{"control":"ListBox","required":true})",
         {"tabs[0].picker.control: 'ListBox' is not a picker control (ComboBox, LookupBox)",
          "tabs[0].picker.options: a picker names the source it picks from"},
         {}, {"tabs[0].picker.required: true"}},
        {"picker filter", OneColumn + R"(,"picker":{"control":"LookupBox","options":{"source":"s","filter":"carrierId is maybe set","literal":[]}})",
         {}, {"tabs[0].picker.options.literal: the loader does not read this key, so nothing draws it"},
         {"tabs[0].picker.options.filter: carrierId is maybe set"}},
    };
    // Every case is parsed afresh and checked against all three lists. The expectations do not
    // stop the loop, so a single run shows every case that differs, labelled with its name.
    for (const auto& c : cases) {
        auto contract = Tab(c.members);
        EXPECT_EQ(contract->Problems, c.problems) << c.name;
        EXPECT_EQ(contract->NotDrawn, c.notDrawn) << c.name;
        EXPECT_EQ(CollectionOf(*contract).HostOwned, c.hostOwned) << c.name;
    }
}

TEST(RecordFormCollections, ReadsColumnsActsRulesAndTargets) {
    // The widths carry stray spaces on purpose: "120 px" and "minmax( 80px , 2fr )" must read the
    // same as their tight forms. The custom raw string delimiter is needed because the text itself
    // contains a closing bracket followed by a quote.
    auto contract = Tab(R"j("authoring":"inline","emptyState":"No lines","readOnly":true,
      "columns":[{"key":"a","label":"A","width":"120 px","align":"right","mono":true,"derive":"d",
                  "visibleWhen":"kind == 'x'","requiredWhen":"odd","whenEmpty":"—",
                  "edit":{"control":"ComboBox","options":{"literal":["x"]},"default":"x","format":"0.00"}},
                 {"key":"b","width":"minmax( 80px , 2fr )","align":"Right"}],
      "rowRules":[{"when":"paid","reads":"Paid {on}","readOnly":true}],
      "movedFrom":{"key":"k","when":"moved","reads":"Moved","carries":"x"},
      "refusal":{"when":"w","rule":"r"},"saveWrites":{"collection":"lines","embedded":true},
      "target":{"collection":"lines","embedded":true,"in":"order"},
      "header":[{"key":"h","label":"H","control":"TextBox","width":100}])j");
    const auto& c = CollectionOf(*contract);
    // Stops the test here if a column was lost, since the lines below index both columns.
    ASSERT_EQ(c.Columns.size(), 2u);
    const auto& a = c.Columns[0];
    // For a plain pixel width the floor is the width itself, 120. For minmax the floor is the
    // first argument and the star value the second, so the other column gives 80 and 2.
    EXPECT_FLOAT_EQ(a.Floor, 120);
    EXPECT_EQ(a.Track.Type, GridUnitType::Pixel);
    EXPECT_TRUE(a.Right && a.Mono);
    EXPECT_EQ(a.Visibility, (RecordFormPredicate{"kind", "x", false}));
    // The text "odd" is not a predicate, so the typed requirement stays empty and the original
    // text turns up in HostOwned below.
    EXPECT_FALSE(a.Requirement);
    EXPECT_EQ(a.WhenEmpty, "—");
    ASSERT_TRUE(a.Edit);
    EXPECT_EQ(a.Edit->Control, "ComboBox");
    EXPECT_EQ(a.Edit->Format, "0.00");
    const auto& b = c.Columns[1];
    EXPECT_FLOAT_EQ(b.Floor, 80);
    EXPECT_EQ(b.Track.Type, GridUnitType::Star);
    EXPECT_FLOAT_EQ(b.Track.Value, 2);
    // Alignment is matched by case: "right" on the first column counts, "Right" on this one does
    // not.
    EXPECT_FALSE(b.Right);
    // movedFrom has no field of its own here; it becomes one more row rule, placed after those
    // from rowRules and not read-only.
    EXPECT_EQ(c.Rules, (std::vector<RecordFormRowRule>{{"paid", "Paid {on}", true}, {"moved", "Moved", false}}));
    EXPECT_EQ(c.RefusalRule, "r");
    EXPECT_EQ(c.WritesCollection, "lines");
    EXPECT_TRUE(c.Embedded);
    EXPECT_EQ(c.Target, (RecordFormTarget{std::nullopt, "lines", true, "order"}));
    ASSERT_TRUE(c.Header);
    EXPECT_EQ(c.Header->Span, 3);
    // A header spans three columns, which measure 1038 in the form grid. The field area is 26
    // narrower, hence 1012.
    EXPECT_FLOAT_EQ(c.Header->Fields[0].FieldAreaWidth, 1012);
    EXPECT_TRUE(c.ReadOnly);
    EXPECT_EQ(c.EmptyState, "No lines");
    // The sentences keep the path in the JSON, so carries is listed under movedFrom even though
    // that member was turned into a row rule.
    EXPECT_EQ(c.HostOwned, (Lines{"tabs[0].columns[0].requiredWhen: odd", "tabs[0].movedFrom.carries: x"}));
    // The contract's fields include the collection's header fields.
    ASSERT_EQ(contract->Fields().size(), 1u);
    EXPECT_EQ(contract->Fields()[0]->Key, "h");
}

// The act's name may come from "act" or, failing that, from "name", and a missing label falls back
// to the act. That is why "rate" appears as both.
TEST(RecordFormCollections, HeaderActsKeepTheirPlaceAndNames) {
    auto contract = Tab(OneColumn + R"(,"headerActs":["x",{"name":"rate"},{"act":"a","label":"Apply","enabledWhen":"n is set"}])");
    const auto& acts = CollectionOf(*contract).HeaderActs;
    // The bare string "x" is dropped, so two acts remain of three entries. Stored positions can
    // therefore differ from the positions named in the sentences, which count the entries as
    // written.
    ASSERT_EQ(acts.size(), 2u);
    EXPECT_EQ(acts[0].Act, "rate");
    EXPECT_EQ(acts[0].Label, "rate");
    EXPECT_EQ(acts[1].Enabled, (RecordFormPredicate{"n", std::nullopt, false}));
}

// A child dialog is parsed into a form of its own. Flat fields are wrapped in a single tab and
// section, so the same tab and section types serve both; without a title that tab is labelled
// "Row".
TEST(RecordFormCollections, ChildDialogs) {
    const std::string field = R"({"key":"driver","label":"Driver","control":"TextBox","width":100,"enabledWhen":"carrier is set"})";
    auto contract = Tab(OneColumn + R"(,"authoring":"dialog","dialog":{"fields":[)" + field + R"(],"saveRule":{"rule":"Check"}})");
    const auto& dialog = *CollectionOf(*contract).Dialog;
    EXPECT_EQ(dialog.Title, "");
    ASSERT_EQ(dialog.Form->Tabs.size(), 1u);
    EXPECT_EQ(dialog.Form->Tabs[0].Label, "Row");
    EXPECT_EQ(dialog.Form->SaveRule, "Check");
    EXPECT_TRUE(dialog.Form->Problems.empty());
    // The dialog's own check names the field; the contract's cross-field check does not see dialog fields.
    EXPECT_EQ(contract->Problems, Lines{"tabs[0].dialog: driver.enabledWhen: 'carrier' is not a field in this dialog"});

    // An empty section list counts as having no fields, so the dialog is reported even though it
    // has a title.
    auto empty = Tab(OneColumn + R"(,"authoring":"dialog","dialog":{"title":"Stop","sections":[]})");
    EXPECT_EQ(empty->Problems,
              Lines{"tabs[0].dialog: a child dialog names its fields — without them Save commits an empty row"});
    // When both are given, sections win over the flat fields: the malformed {"bad":1} leaves no
    // sentence. The enabling condition now resolves because carrier is in the same dialog.
    auto both = Tab(OneColumn + R"(,"dialog":{"title":"Stop","sections":[{"label":"S","fields":[)" + field +
                    R"(,{"key":"carrier","label":"C","control":"TextBox","width":100}]}],"fields":[{"bad":1}]})");
    EXPECT_EQ(both->Problems, Lines{});
    EXPECT_EQ(CollectionOf(*both).Dialog->Form->Tabs[0].Label, "Stop");
    EXPECT_EQ(CollectionOf(*both).Dialog->Form->Tabs[0].Sections[0].Fields.size(), 2u);
}

// Covers the two sides of a picker: reading it from the tab, and deciding with its filter which
// candidates may be offered.
TEST(RecordFormCollections, PickerAndItsFilter) {
    auto contract = Tab(OneColumn + R"(,"picker":{"control":"ComboBox","key":"id","label":"name","width":240,
        "options":{"source":"orders","filter":"not already linked to this order"}})");
    const auto& picker = *CollectionOf(*contract).Picker;
    EXPECT_EQ(picker.Width, 240);
    EXPECT_EQ(picker.Options.Source, "orders");
    ASSERT_TRUE(picker.Filter);
    EXPECT_TRUE(picker.Filter->NotLinked);
    // Unlike a wrong control name, which is recorded as a sentence, this input ends the parse with
    // an exception. The picker above with the whole width 240 is read normally.
    EXPECT_ANY_THROW(Tab(OneColumn + R"(,"picker":{"width":240.5,"options":{}})"));

    auto notSet = RecordFormPickerFilter::Parse("carrierId is not set");
    ASSERT_TRUE(notSet);
    EXPECT_EQ(*notSet, (RecordFormPickerFilter{false, "carrierId", false}));
    EXPECT_FALSE(RecordFormPickerFilter::Parse("carrierId is maybe set"));
    EXPECT_FALSE(RecordFormPickerFilter::Parse(std::nullopt));

    // Stand for the ids already linked and for two candidates: one with no value under any key,
    // one with the value "x" under every key. Passes asks the callback for a value by key, so no
    // real record is needed.
    const std::set<std::string, std::less<>> linked = {"a"};
    auto none = [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
    auto some = [](std::string_view) -> std::optional<std::string> { return "x"; };
    // The not-linked form looks at the id: "a" is in the set and is refused, "b" is not and
    // passes. A candidate without an id cannot be in the set, so it passes as well.
    EXPECT_FALSE(picker.Filter->Passes(none, "a", linked));
    EXPECT_TRUE(picker.Filter->Passes(none, "b", linked));
    EXPECT_TRUE(picker.Filter->Passes(none, std::nullopt, linked));
    // The set and not-set forms look at the value and ignore the links: "a" passes here although
    // it is linked, and is refused once the callback returns a value.
    EXPECT_TRUE(notSet->Passes(none, "a", linked));
    EXPECT_FALSE(notSet->Passes(some, "a", linked));
    auto isSet = *RecordFormPickerFilter::Parse("carrierId is set");
    EXPECT_TRUE(isSet.Passes(some, "a", linked));
    EXPECT_FALSE(isSet.Passes(none, "a", linked));
}

} // namespace
} // namespace Vantrel::Markup
