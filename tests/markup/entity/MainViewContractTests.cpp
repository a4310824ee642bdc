/*
 * Feeds JSON texts to MainViewContract::Parse and checks both the values the contract holds and
 * the sentences it reports about the document. A table of cases compares three lists: Problems for
 * broken rules, NotDrawn for members the view leaves out, and HostOwned for values handed on to
 * the host. Later tests read one full document, then cover defaults, rejected input and the static
 * helpers for tracks, filled text and foot conditions. A broken rule becomes a sentence and
 * parsing goes on, whereas malformed JSON or a member of the wrong kind can throw. The tests share
 * no mutable state, so they can run in any order.
 */
#include "Markup/Entity/MainViewContract.h"
#include "Markup/Entity/RecordFormContract.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel::Markup {
namespace {

using Lines = std::vector<std::string>;

// Takes a string_view, which cannot express an absent text, so the null case further down calls
// Parse directly with an empty optional.
std::shared_ptr<const MainViewContract> P(std::string_view json) {
    return MainViewContract::Parse(json);
}

// A contract with one kept column, so that a case shows only the sentences of its own members.
std::string WithColumn(const std::string& members) {
    // The argument is the inside of a JSON object, without braces or a leading comma. The comma is
    // added only when members follow, because a trailing comma makes Parse throw. The one column
    // is kept and has a valid px track, so it adds no sentence of its own.
    return R"({"columns":[{"key":"id","width":"120px","keep":true}])" + (members.empty() ? "" : "," + members) + "}";
}

struct SentenceCase {
    // Shown by SCOPED_TRACE when a comparison fails, so it should tell the cases apart.
    const char* name;
    // Where the JSON contains a parenthesis followed by a quote, as in minmax(180px,1fr)", the raw
    // string needs the J delimiter; the plain form would end there.
    std::string json;
    // The complete expected list in report order, not a subset. An empty list asserts that nothing
    // was reported, so a case also guards against extra sentences.
    Lines problems;
    // Order matters across kinds of sentence too: in the blade sections case the unread keys of
    // sections 2 and 3 come before the group sentence of section 1 and the glyph sentence of
    // section 3. Documentation keys such as note, hint and designNotes yield no sentence.
    Lines notDrawn;
    // Expected as path, colon and value. A string value appears bare (sort: name), while an object
    // appears as compact JSON, so {"a": [1, 2]} is reported as {"a":[1,2]}.
    Lines hostOwned;
};

// Sentences are compared word for word, so rewording one in the loader breaks its case here.
// Several rules can fire on one member: column a with width 1fr, keep and from gets both a width
// and a from sentence. Key names are case-sensitive, which is why Sort is reported as unread while
// sort goes to the host. A token repeated in a foot text, as in {a}{a}{b}, is reported once.
TEST(MainViewContract, SentencesOfContractCases) {
    // The fit rule adds the floors of kept columns and of droppable ones that appear at or before
    // the column checked. For B that is 120 + 100 + 200 + 180 = 600, plus 32 for the tick, so 620
    // is too small; A needs only 452 and passes at 600. The sums are floats: 9300000000000000000
    // is stored as 9300000300729368576, and adding 10 is lost in rounding. Two floors of 3e38
    // together exceed the largest float and print as inf.
    const std::vector<SentenceCase> cases = {
        {"empty object", "{}", {"columns: a main view lists something — it names at least one column"}, {}, {}},
        {"no keep column",
         R"({"columns":[{"key":"a","width":"100px","from":100}]})",
         {"columns: no column is keep — at a narrow list every column would drop"}, {}, {}},
        {"column rules",
         R"({"columns":[{"key":"a","width":"1fr","keep":true,"from":10},{"key":"b","width":"auto"},
             {"key":"c","width":"120","keep":true,"align":"center"},{"key":"d","width":"80px","keep":true,"align":"right"}]})",
         {"columns[0].width: '1fr' (a) is not a track — a px width or minmax(floor,fr); a bare fr has no floor to keep",
          "columns[0].from: a is keep — a kept column never drops, so it has no width to appear from",
          "columns[1].width: 'auto' (b) is not a track — a px width or minmax(floor,fr); a bare fr has no floor to keep",
          "columns[1].from: b may drop but says no list width it appears from",
          "columns[2].width: '120' (c) is not a track — a px width or minmax(floor,fr); a bare fr has no floor to keep",
          "columns[2].align: 'center' is not left or right",
          "columns[3]: d is right-aligned, and right implies mono"},
         {}, {}},
        {"fit rule",
         R"J({"ticks":{},"columns":[{"key":"k1","width":"120px","keep":true},{"key":"k2","width":"100px","keep":true},
             {"key":"A","width":"200px","from":600},{"key":"B","width":"minmax(180px,1fr)","from":620}]})J",
         {"columns.B.from: 620 is below the 632 its floors need — the fit rule (tick + kept + dropping at or before it)"},
         {}, {}},
        // Floors past what an integer holds, and past what a float holds once added, are named in full.
        {"fit rule past the largest integer",
         R"({"columns":[{"key":"k","width":"9300000000000000000px","keep":true},{"key":"B","width":"10px","from":700}]})",
         {"columns.B.from: 700 is below the 9300000300729368576 its floors need — the fit rule (tick + kept + "
          "dropping at or before it)"},
         {}, {}},
        {"fit rule far past the largest integer",
         R"({"columns":[{"key":"k","width":"12100000000000000000000000000px","keep":true},
             {"key":"B","width":"10px","from":700}]})",
         {"columns.B.from: 700 is below the 12100000399303199472511614976 its floors need — the fit rule (tick + "
          "kept + dropping at or before it)"},
         {}, {}},
        {"fit rule past the largest float",
         R"({"columns":[{"key":"k","width":"300000000000000000000000000000000000000px","keep":true},
             {"key":"B","width":"300000000000000000000000000000000000000px","from":700}]})",
         {"columns.B.from: 700 is below the inf its floors need — the fit rule (tick + kept + dropping at or before it)"},
         {}, {}},
        {"foot tokens",
         WithColumn(R"("footLeft":"{count} {order|orders}","footRight":"{total} due · {shown} of {count}",
                      "shownLine":"{a}{a}{b}","derived":{"b":1})"),
         {"footRight: {total} is not defined in derived — a foot expression is never a sample number",
          "shownLine: {a} is not defined in derived — a foot expression is never a sample number"},
         {}, {}},
        {"header actions",
         WithColumn(R"("headerActions":[{"label":"A","variant":"Primary"},{"label":"B","variant":"Primary"},{"label":"C"}])"),
         {"headerActions: 3 — at most two, the Primary create and one list-wide action",
          "headerActions: more than one Primary"},
         {}, {}},
        {"create without label", WithColumn(R"("canCreate":true,"newLabel":"")"),
         {"newLabel: a view that can create names its create action"}, {}, {}},
        {"canCreate as a string", WithColumn(R"("canCreate":"true")"), {}, {}, {}},
        {"filter and foot action",
         WithColumn(R"("filter":{"region":{},"depot":1},"footAction":{"glyph":"no-such-glyph","enabledWhen":"at least one lines ticked"})"),
         {"footAction.label: a foot action names what it does"},
         {"filter.region: an extra filter-bar control is not drawn by the loader yet — the host adds it",
          "filter.depot: an extra filter-bar control is not drawn by the loader yet — the host adds it",
          "footAction.glyph: 'no-such-glyph' is not in the toolkit's icon set, so  draws without it",
          "footAction.enabledWhen: 'at least one lines ticked' is not a condition the view evaluates ('at least one "
          "[<kind>] line ticked') — the action is drawn and never enabled"},
         {}},
        {"audit of the document",
         WithColumn(R"("sortOrder":1,"Sort":2,"sort":"name","uniqueness":{"a": [1, 2]},"note":"x","hint":"y",
                      "v2notes":1,"footLeftRuling":1,"rulingA":1,"designNotes":[],"groupBy":"kind")"),
         {},
         {"sortOrder: the view loader does not read this key, so nothing draws it",
          "Sort: the view loader does not read this key, so nothing draws it",
          "groupBy: the list's Group by switch and its two-level bands are not drawn (AB#3388)"},
         {"sort: name", R"(uniqueness: {"a":[1,2]})"}},
        {"audit of columns, ticks and foot",
         R"({"columns":[{"key":"id","width":"120px","keep":true,"tone":"x","groupBy":1,"derivedDefinition":true,
              "value":{"dot":"d","sub":"s","value":1,"other":2}},{"key":"n","width":"10px","keep":true,"value":"plain"}],
             "ticks":{"eligible":"e","ineligibleRow":1,"column":1,"bulk":{"decision":1,"odd":1},"delete":{"rule":"r"}},
             "footAction":{"label":"Go","calls":"c","see":1}})",
         {},
         {"columns[0].tone: the column's tone is not read — the cell's colour is the host's Tone hook with no default (AB#3550)",
          "columns[0].groupBy: the view loader does not read this key, so nothing draws it",
          "columns[0].value.sub: a second line under the cell is not drawn — DataGridColumn draws one line of text (AB#3520)",
          "columns[0].value.other: the view loader does not read this key, so nothing draws it",
          "ticks.ineligibleRow: a locked row's disabled fill is not drawn — the tick locks, the row does not (AB#3388)",
          "ticks.bulk.odd: the view loader does not read this key, so nothing draws it"},
         {"columns[0].derivedDefinition: true", "footAction.calls: c", "ticks.eligible: e", "ticks.delete.rule: r"}},
        {"blade actions",
         WithColumn(R"("blade":{"actions":[{"label":"Open"},{"label":"Edit"},{"label":"Off","enabled":false,"rule":""},
             {"label":"Del","last":true,"variant":"Danger","opens":"x","refusals":[{"clock":"c"}]}]})"),
         {"blade.actions[2]: Off is disabled and says no rule — a refused action carries its reason",
          "blade.actions: Edit comes first", "blade.actions: Delete is Subtle"},
         {}, {"blade.actions[3].opens: x", "blade.actions[3].refusals[0].clock: c"}},
        {"blade order rules",
         WithColumn(R"("blade":{"actions":[{"label":"A","last":true},{"label":"B","first":true},{"label":"C"}]})"),
         {"blade.actions: Edit comes first", "blade.actions: only the first action is first",
          "blade.actions: Delete is last"},
         {}, {}},
        {"blade sections",
         WithColumn(R"("blade":{"sections":[
             {"label":"P","kind":"Pairs"},
             {"label":"G","kind":"group","weird":1,"fields":[{"odd":1}]},
             {"label":"C","kind":"component","badge":1},
             {"label":"F","kind":"pairs","glyph":"no-such-glyph","fields":[{"label":"x"},{"label":"y","key":""},
                {"label":"z","literal":"","tone":"t","shownWhen":"w","zzz":1}]},
             {"label":"R","kind":"rows","fields":[{"label":"r"}]}],
             "incomplete":{"line":"Cannot dispatch"}})"),
         {"blade.sections[0].kind: 'Pairs' (P) is not a section kind (pairs | rows | note | stanzas | group | component)",
          "blade.sections[2].component: 'C' is a component section and names no component — nothing says what draws it",
          "blade.sections[3].fields[0]: 'x' names no key, derive or literal — nothing says what it shows",
          "blade.incomplete.line: 'Cannot dispatch' names no fields — the line is a lead, a colon and the fields, "
          "comma-separated"},
         {"blade.sections[2].badge: the section's badge is not drawn — the Expander header is its label alone (AB#3515)",
          "blade.sections[3].fields[2].shownWhen: the pair shows only while its condition holds — the blade draws it "
          "always, as — when empty (AB#3516)",
          "blade.sections[3].fields[2].zzz: the view loader does not read this key, so nothing draws it",
          "blade.sections[1]: 'G' is a group section — the blade draws pairs, rows, notes, stanzas and components; a "
          "group is not drawn yet (AB#3335 follow-up)",
          "blade.sections[3].glyph: 'no-such-glyph' is not in the toolkit's icon set, so F draws without it (AB#3514)"},
         {"blade.sections[3].fields[2].tone: t"}},
    };
    for (const auto& c : cases) {
        // Adds the case name to failures in this iteration, since the three comparisons below look
        // the same for each case.
        SCOPED_TRACE(c.name);
        const auto contract = P(c.json);
        // EXPECT rather than ASSERT, so a mismatch here still lets the other two lists and the
        // remaining cases be checked.
        EXPECT_EQ(contract->Problems.Vector(), c.problems);
        EXPECT_EQ(contract->NotDrawn.Vector(), c.notDrawn);
        EXPECT_EQ(contract->HostOwned.Vector(), c.hostOwned);
    }
}

TEST(MainViewContract, ReadsTheWholeContract) {
    // The J delimiter is needed because the text contains a closing parenthesis followed by a
    // quote, in the minmax width and in titleFrom. The document mixes in odd but accepted input,
    // such as non-string kinds, spaces inside widths and a blank entry in the incomplete line, to
    // pin how it is normalised.
    const auto c = P(R"J({
      "entity":"order","plural":"Orders","singular":"order","newLabel":"New order","searchHint":"Find",
      "canCreate":true,"readOnly":true,"readOnlyNote":"Closed","subhead":"Today","kinds":["All","Import",3,true,null],
      "kindsFilter":"type","headerActions":[{"label":"Export","glyph":"download"}],
      "footLeft":"{count} orders","footRight":"{shown} shown","derived":{"total":{"sum":"amount"}},
      "footAction":{"label":"Mark Paid","enabledWhen":"At least one Import line ticked"},
      "columns":[{"key":"id","label":"Id","width":"minmax( 180px , 2fr )","keep":true},
                 {"key":"amt","width":"120 px","from":700,"align":"right","mono":true,"value":{"dot":"status"}}],
      "ticks":{"bulk":{"actions":["Delete","Mark Paid","",7,"Clear","Hold"]},"delete":{"enabled":"at least one line ticked","confirm":"Sure?"}},
      "blade":{"empty":{"title":"Nothing","body":"Pick one","titleFrom":"{count} open {plural} (review round 4)"},
               "title":"{id}","summary":"s","incomplete":{"line":"Not ready: chassis, , driver"},
               "sections":[{"label":"Money","kind":"pairs","open":false,"fields":[{"label":"A","key":"amt","mono":true,"derived":true}]},
                           {"label":"Parts","kind":"component","component":"map","columns":["a",1]}],
               "actions":[{"label":"Edit","first":true},{"label":"Delete","last":true,"confirm":"Delete?"}]}})J");
    // Unusual spacing and mixed value kinds are not problems. The second column also passes the
    // fit rule: 32 + 180 + 120 = 332, well under its 700.
    EXPECT_EQ(c->Problems.Vector(), Lines{});
    EXPECT_EQ(c->Entity, "order");
    EXPECT_EQ(c->NewLabel, "New order");
    EXPECT_TRUE(c->CanCreate);
    EXPECT_TRUE(c->ReadOnly);
    // Entries that are not strings are converted, not dropped: 3 becomes "3", true becomes "True"
    // with a capital, and null becomes an empty string, so positions are kept.
    EXPECT_EQ(c->Kinds.Vector(), (Lines{"All", "Import", "3", "True", ""}));
    EXPECT_EQ(c->KindsFilter, "type");
    // The document gives no variant, so Secondary is the default.
    EXPECT_EQ(c->HeaderActions[0], (MainViewHeaderAction{"Export", "download", "Secondary"}));
    // A derived definition is kept as JSON text under its name; the contract does not compute it.
    EXPECT_EQ(*c->Derived.TryGetValue("total"), R"({"sum":"amount"})");
    ASSERT_EQ(c->Columns.size(), 2u);
    // Only the 2fr share goes into the track. The 180px floor is not in the GridLength, whose
    // third value is 0; it is held in Floor, the figure the fit rule adds up.
    EXPECT_EQ(c->Columns[0].Track, (GridLength{2, GridUnitType::Star, 0, std::numeric_limits<float>::max()}));
    EXPECT_EQ(c->Columns[0].Floor, 180);
    EXPECT_EQ(c->Columns[1].Track.Type, GridUnitType::Pixel);
    // The space in "120 px" is accepted, and for a px width the floor is the width itself.
    EXPECT_EQ(c->Columns[1].Floor, 120);
    EXPECT_EQ(c->Columns[1].From, 700);
    EXPECT_TRUE(c->Columns[1].Right);
    EXPECT_EQ(c->Columns[1].Dot, "status");
    // A kept column has no width to appear from, so it shows even at 0.
    EXPECT_TRUE(c->Columns[0].ShowsAt(0));
    // The threshold is inclusive: at 699.5 the column is hidden, at exactly 700 it shows.
    EXPECT_FALSE(c->Columns[1].ShowsAt(699.5f));
    EXPECT_TRUE(c->Columns[1].ShowsAt(700));
    EXPECT_TRUE(c->Ticks.HasTicks);
    EXPECT_TRUE(c->Ticks.BulkDesigned);
    // Of Delete, Mark Paid, an empty string, 7, Clear and Hold, just two remain. Delete and Clear
    // are left out by name, the blank and the number because they are no usable label; the order
    // of the rest is kept.
    EXPECT_EQ(c->Ticks.SetActions.Vector(), (Lines{"Mark Paid", "Hold"}));
    // The member enabled holds a sentence here, not a boolean, so the flag stays false and the
    // text goes to DeleteWhen. DeleteOffered is still true, so callers should not take
    // DeleteEnabled alone as the answer.
    EXPECT_FALSE(c->Ticks.DeleteEnabled);
    EXPECT_EQ(c->Ticks.DeleteWhen, "at least one line ticked");
    EXPECT_TRUE(c->Ticks.DeleteOffered());
    ASSERT_TRUE(c->FootAction);
    // Name is the slug of the label "Mark Paid".
    EXPECT_EQ(c->FootAction->Name(), "mark-paid");
    // The condition is parsed against the document's own kinds, so Import is recognised because
    // the kinds list contains it.
    EXPECT_EQ(c->FootAction->Condition, (MainViewFootCondition{.Kind = "Import"}));
    // The citation in parentheses at the end is cut off, together with the space before it.
    EXPECT_EQ(c->Blade.EmptyTitleFrom, "{count} open {plural}");
    // EmptyTitle gives the plural, not the title "Nothing" from blade.empty. EmptyTitleFor instead
    // fills the titleFrom template with the count text it is given.
    EXPECT_EQ(c->EmptyTitle(), "Orders");
    EXPECT_EQ(c->EmptyTitleFor("1,204"), "1,204 open Orders");
    EXPECT_EQ(c->EmptyBody(), "Pick one");
    ASSERT_TRUE(c->Blade.Incomplete);
    // The line is split at the colon into a lead and a comma-separated field list. Fields are
    // trimmed and blank ones dropped, so "chassis, , driver" gives two.
    EXPECT_EQ(c->Blade.Incomplete->Lead, "Not ready");
    EXPECT_EQ(c->Blade.Incomplete->Fields.Vector(), (Lines{"chassis", "driver"}));
    // The predicate says whether a field is lacking. Lacking fields are listed after the lead, and
    // when there are none the result is nullopt rather than a bare lead.
    EXPECT_EQ(c->Blade.Incomplete->LineFor([](const std::string& f) { return f == "driver"; }), "Not ready: driver");
    EXPECT_EQ(c->Blade.Incomplete->LineFor([](const std::string&) { return false; }), std::nullopt);
    EXPECT_FALSE(c->Blade.Sections[0].Open);
    EXPECT_EQ(c->Blade.Sections[0].Fields[0],
              (MainViewPair{.Label = "A", .Key = "amt", .Mono = true, .IsDerived = true}));
    EXPECT_EQ(c->Blade.Sections[1].Component, "map");
    EXPECT_EQ(c->Blade.Sections[1].Columns.Vector(), (Lines{"a", "1"}));
    // Name does not simply follow the label: the test below gives an action labelled X the name
    // edit because it is marked first.
    EXPECT_EQ(c->Blade.Actions[0].Name, "edit");
    EXPECT_EQ(c->Blade.Actions[1].Name, "delete");
    EXPECT_EQ(c->Blade.Actions[1].Confirm, "Delete?");
}

TEST(MainViewContract, DefaultsAndLaterMembersWin) {
    // A repeated member does not throw; the later one wins, so plural is B. The bulk status "not
    // designed" switches bulk off and also empties SetActions, although actions lists X.
    const auto c = P(R"({"plural":"A","plural":"B","ticks":{"bulk":{"status":"not designed","actions":["X"]}}})");
    EXPECT_EQ(c->Plural, "B");
    EXPECT_EQ(c->KindsFilter, "kind");
    // An absent list is null, not empty, which a reader of Kinds has to allow for.
    EXPECT_TRUE(c->Kinds.IsNull());
    EXPECT_FALSE(c->Ticks.BulkDesigned);
    EXPECT_TRUE(c->Ticks.SetActions.empty());
    EXPECT_FALSE(c->Ticks.DeleteOffered());
    EXPECT_TRUE(c->Blade.Actions.empty());
    // No titleFrom at all gives nullopt. That differs from a titleFrom that is nothing but a
    // citation, which gives an empty string below.
    EXPECT_EQ(c->Blade.EmptyTitleFrom, std::nullopt);
    EXPECT_EQ(c->EmptyTitle(), "B");
    // Without a singular the body falls back to the word record.
    EXPECT_EQ(c->EmptyBody(), "Select a record to read it.");
    // One action may be both first and last without breaking an order rule. First decides the
    // name, so it is edit, yet last still applies the rule that Delete is Subtle, which the
    // Primary variant breaks.
    const auto single = P(R"({"blade":{"actions":[{"label":"X","first":true,"last":true,"variant":"Primary"}]}})");
    EXPECT_EQ(single->Blade.Actions[0].Name, "edit");
    EXPECT_EQ(single->Problems.Vector(), (Lines{"columns: a main view lists something — it names at least one column",
                                               "blade.actions: Delete is Subtle"}));
    const auto cited = P(R"J({"plural":"Orders","blade":{"empty":{"title":"T","titleFrom":"(review round 2)"}}})J");
    EXPECT_EQ(cited->Blade.EmptyTitleFrom, "");
    EXPECT_EQ(cited->EmptyTitle(), "Orders");
}

TEST(MainViewContract, WrongKindsAndBrokenTextFail) {
    // These throw instead of adding a sentence: an unclosed object, an array as root, a trailing
    // comma, and non-objects where an object is expected. A numeric from must be written as an
    // integer that fits 32 bits, so 700.5, 700.0 and 3000000000 all fail.
    for (const char* text : {"{", "[]", "{\"a\":1,}", R"({"columns":[{"from":700.5}]})",
                             R"({"columns":[{"from":700.0}]})", R"({"columns":[{"from":3000000000}]})",
                             R"({"columns":["x"]})", R"({"headerActions":["x"]})", R"({"blade":[]})",
                             R"({"blade":{"actions":[1]}})", R"({"blade":{"sections":[{"fields":[1]}]}})",
                             R"({"blade":{"actions":[{"refusals":["r"]}]}})"}) {
        EXPECT_ANY_THROW(P(text)) << text;
    }
    EXPECT_THROW(MainViewContract::Parse(std::optional<std::string>()), vt::ArgumentNullException);
    // A from given as a string does not throw, unlike a bad number; it reads as absent.
    EXPECT_EQ(P(R"({"columns":[{"key":"a","width":"1px","from":"700"}]})")->Columns[0].From, std::nullopt);
}

TEST(MainViewContract, TracksFillAndCounts) {
    struct TrackCase {
        const char* width;
        bool isTrack;
        float floor;
    };
    // The unit is case-sensitive, so 120PX is refused while 120px passes. A refused width reports
    // a floor of 0, which is why IsTrack must be checked before Floor is used. The floors here are
    // exact in a float, so comparing with EXPECT_EQ is sound.
    for (const auto& t : {TrackCase{"120px", true, 120}, TrackCase{"120 px", true, 120},
                          TrackCase{"minmax( 180px , 1fr )", true, 180}, TrackCase{"12.5px", true, 12.5f},
                          TrackCase{"1fr", false, 0}, TrackCase{"auto", false, 0}, TrackCase{"120", false, 0},
                          TrackCase{"120PX", false, 0}}) {
        auto r = MainViewContract::Track(t.width);
        EXPECT_EQ(r.IsTrack, t.isTrack) << t.width;
        EXPECT_EQ(r.Floor, t.floor) << t.width;
    }
    // Builds a token lookup that knows only count. The inner lambda captures it by value, because
    // it is used after this call has returned and its parameter is gone.
    auto values = [](std::optional<std::string> count) {
        return [count](const std::string& token) -> std::optional<std::string> {
            if (token == "count") return count;
            return std::nullopt;
        };
    };
    // In a pair such as {line|lines} the singular is taken for 1; 0 and 1,204 take the plural.
    EXPECT_EQ(MainViewContract::Fill("{count} {line|lines}", values("1")), "1 line");
    EXPECT_EQ(MainViewContract::Fill("{count} {line|lines}", values("0")), "0 lines");
    EXPECT_EQ(MainViewContract::Fill("{count} {order|orders}", values("1,204")), "1,204 orders");
    // Nothing stands before the pair, so it comes out plural although count is 1. A token the
    // lookup does not know stays in the text as written.
    EXPECT_EQ(MainViewContract::Fill("{line|lines} {missing}", values("1")), "lines {missing}");
    // The literal 1 before the pair picks the singular although count is empty. The separator left
    // dangling by the empty count is removed too.
    EXPECT_EQ(MainViewContract::Fill("1 {day|days} · {count}", values("")), "1 day");
    // Outer spaces and the thousands comma are accepted; a sign or a decimal point gives nullopt
    // rather than a rounded or negative count.
    EXPECT_EQ(MainViewContract::AsCount(" 1,204 "), 1204);
    EXPECT_EQ(MainViewContract::AsCount("-1"), std::nullopt);
    EXPECT_EQ(MainViewContract::AsCount("1.5"), std::nullopt);
    // A blank singular counts as missing. Otherwise the article follows the first letter in either
    // case, so both order and Item take "an", and the word keeps its own casing.
    EXPECT_EQ(MainViewContract::DefaultEmptyBody("  "), "Select a record to read it.");
    EXPECT_EQ(MainViewContract::DefaultEmptyBody("order"), "Select an order to read it.");
    EXPECT_EQ(MainViewContract::DefaultEmptyBody("Item"), "Select an Item to read it.");
    // Only the citation at the end goes; parentheses in the middle of the text stay.
    EXPECT_EQ(MainViewContract::WithoutCitation("{count} open (round 4) orders (review round 4)"),
              "{count} open (round 4) orders");
    // Outer spaces are trimmed, a run of inner spaces becomes one hyphen, and letters are lowered.
    EXPECT_EQ(MainViewContract::Slug("  Mark   Paid "), "mark-paid");
}

TEST(MainViewContract, FootConditions) {
    const vt::ReadOnlyList<std::string> kinds{"All", "import"};
    struct ConditionCase {
        const char* text;
        std::optional<std::string> singular;
        bool parses;
        std::optional<std::string> kind;
    };
    // Extra spaces and a capital At are tolerated, but a kind must match the list's casing, so
    // Import fails against import. All is refused although it is listed. The noun is line or the
    // singular passed in, which is matched without regard to case: Line parses only once LINE is
    // given as the singular. A parsed condition with no kind accepts any ticked line.
    for (const auto& c : {ConditionCase{"at least one line ticked", std::nullopt, true, std::nullopt},
                          ConditionCase{"  at least one  line   ticked ", std::nullopt, true, std::nullopt},
                          ConditionCase{"At least one import line ticked", std::nullopt, true, "import"},
                          ConditionCase{"at least one Import line ticked", std::nullopt, false, std::nullopt},
                          ConditionCase{"at least one All line ticked", std::nullopt, false, std::nullopt},
                          ConditionCase{"at least one lines ticked", std::nullopt, false, std::nullopt},
                          ConditionCase{"at least one Line ticked", std::nullopt, false, std::nullopt},
                          ConditionCase{"at least one Line ticked", "LINE", true, std::nullopt},
                          ConditionCase{"at least one Order ticked", "order", true, std::nullopt}}) {
        auto parsed = MainViewFootAction::ParseCondition(c.text, kinds, c.singular);
        EXPECT_EQ(parsed.has_value(), c.parses) << c.text;
        if (parsed) {
            EXPECT_EQ(parsed->Kind, c.kind) << c.text;
        }
    }
    // With no kinds list, a condition that names a kind cannot be resolved and gives nullopt.
    EXPECT_FALSE(MainViewFootAction::ParseCondition("at least one import line ticked", nullptr, std::nullopt));

    struct Row {
        std::string kind;
    };
    // EnabledFor reads rows through this callback and the key it is given, so the test can use a
    // row type of its own.
    auto cell = [](const Row& row, const std::string& key) -> std::optional<std::string> {
        return key == "kind" ? std::optional<std::string>(row.kind) : std::nullopt;
    };
    const std::vector<Row> none;
    const std::vector<Row> exports{{"export"}};
    const std::vector<Row> mixed{{"export"}, {"import"}};
    // An action without EnabledWhen has no condition to meet and is enabled even with no rows
    // ticked.
    MainViewFootAction free{.Label = "Go"};
    EXPECT_TRUE(free.EnabledFor(none, cell, "kind"));
    // EnabledFor goes by the parsed Condition, so the text "x" does not matter here. A condition
    // without a kind needs at least one row of whatever kind.
    MainViewFootAction any{.Label = "Go", .EnabledWhen = "x", .Condition = MainViewFootCondition{}};
    EXPECT_FALSE(any.EnabledFor(none, cell, "kind"));
    EXPECT_TRUE(any.EnabledFor(exports, cell, "kind"));
    // One matching row is enough: export plus import passes, export alone does not.
    MainViewFootAction imports{.Label = "Go", .EnabledWhen = "x", .Condition = MainViewFootCondition{.Kind = "import"}};
    EXPECT_FALSE(imports.EnabledFor(exports, cell, "kind"));
    EXPECT_TRUE(imports.EnabledFor(mixed, cell, "kind"));
    // A text that is set but has no parsed Condition keeps the action disabled whatever is ticked,
    // in line with the "never enabled" sentence in the cases above.
    MainViewFootAction broken{.Label = "Go", .EnabledWhen = "whenever"};
    EXPECT_FALSE(broken.EnabledFor(mixed, cell, "kind"));
}

TEST(MainViewContract, DocumentationKeys) {
    // These keys and the refused ones below mark the edges: rulingX and footRuling pass but
    // xRulings does not, and v needs a digit after it, so v2Note passes while v and vx fail.
    // Matching is case-sensitive, so Note and V2 are refused.
    for (const char* key : {"note", "hint", "rulingX", "footRuling", "v2Note", "v10Notes"})
        EXPECT_TRUE(RecordFormContract::IsDocumentationKey(key)) << key;
    for (const char* key : {"v", "vx", "Note", "Hint", "xRulings", "V2"})
        EXPECT_FALSE(RecordFormContract::IsDocumentationKey(key)) << key;
    EXPECT_THROW(RecordFormContract::IsDocumentationKey(std::nullopt), vt::ArgumentNullException);
}

} // namespace
} // namespace Vantrel::Markup
