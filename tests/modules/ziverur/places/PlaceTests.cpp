/*
 * Checks places end to end: code normalisation, JSON form, display text, search, tallies and the
 * set of catalogue picks. LongBeach, Depot and Entry supply the sample records, and tables of
 * cases run the text rules against them. The picks tests depend on call order, since each Toggle
 * changes what the next one does, and they rely on the same trimming and upper-casing that
 * NormaliseLocode is tested for.
 */
#include "WireForm.h"
#include "Ziverur/Application/CataloguePicks.h"
#include "Ziverur/Application/Place.h"
#include "Ziverur/Application/PlaceFacts.h"
#include "Ziverur/Application/PlaceTally.h"
#include "Ziverur/Application/ZiverurRelayJsonOptions.h"

#include "vt/exception.h"
#include "vt/json_bind.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using ziverur_tests::Read;
using ziverur_tests::Write;

using namespace Vantrel::Ziverur::Application;

// Each text member is filled in, which lets the search test tell members that are searched from
// those that are not.
Place LongBeach() {
    return Place{.Locode = "USLGB",
                 .Name = "Long Beach",
                 .Kind = PlaceKind::Seaport,
                 .Authority = "Port of Long Beach",
                 .Country = "US",
                 .TimeZone = "America/Los_Angeles"};
}

// The authority defaults to empty so that the summary falls back to the kind; a test passes text
// to exercise trimming.
Place Depot(std::string authority = "") {
    return Place{
        .Locode = "USONT", .Name = "Ontario", .Kind = PlaceKind::InlandDepot, .Authority = authority};
}

TEST(PlacesPlace, NormaliseLocodeTrimsAndUpperCasesOnly) {
    struct Case {
        std::optional<std::string_view> code;
        const char* expected;
    };
    // Trimming covers tabs and the no-break space as well as plain spaces, and upper-casing
    // reaches beyond ASCII, as the accented letter shows. Inner spaces, punctuation and wrong
    // lengths pass through, so "us lax" becomes "US LAX": the result is normalised, not validated.
    const std::vector<Case> cases = {
        {std::nullopt, ""},   {"", ""},
        {" \t\u00A0 ", ""},   {"  uslax ", "USLAX"},
        {"us lax", "US LAX"}, {"de-ham!", "DE-HAM!"},
        {"usl", "USL"},       {"\u00E9s", "\u00C9S"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Place::NormaliseLocode(c.code), c.expected) << (c.code ? *c.code : "(null)");
}

TEST(PlacesPlace, PlaceIsWrittenWithItsLabelAndReadWithItsDefaults) {
    auto json = Write(LongBeach());
    EXPECT_EQ(
        json,
        R"({"locode":"USLGB","name":"Long Beach","kind":0,"authority":"Port of Long Beach",)"
        R"("country":"US","timeZone":"America/Los_Angeles","composedLabel":"USLGB \u00B7 Long Beach"})");
    EXPECT_EQ(Read<Place>(json), LongBeach());

    // A missing kind falls back to Seaport, whose number is 0, and a null authority reads as empty
    // text. The stored label "x" is ignored in favour of one built from code and name.
    auto sparse = Read<Place>(R"({"locode":"USONT","name":"Ontario","authority":null,"composedLabel":"x"})");
    EXPECT_EQ(sparse.Kind, PlaceKind::Seaport);
    EXPECT_EQ(sparse.Authority, "");
    EXPECT_EQ(sparse.ComposedLabel(), "USONT \u00B7 Ontario");
}

TEST(PlacesPlace, PlaceSavedIsStoredExactlyWhenAPlaceCameBack) {
    EXPECT_TRUE((PlaceSaved{.Place = LongBeach()}).Stored());
    EXPECT_FALSE((PlaceSaved{.Refusal = "USLGB is already in your list."}).Stored());

    // The text says stored is true but its place is null. Stored looks at Place alone, so the
    // answer is false.
    auto refused = Read<PlaceSaved>(R"({"place":null,"refusal":"No such code.","stored":true})");
    EXPECT_FALSE(refused.Stored());
    EXPECT_EQ(refused.Refusal, "No such code.");
    EXPECT_FALSE(refused.ReferenceEntry.has_value());

    auto saved = PlaceSaved{.Place = LongBeach(), .ReferenceEntry = LocodeEntry{.Locode = "USLGB"}};
    auto json = Write(saved);
    // Fragments are searched for instead of the full text. The leading comma and closing brace
    // still fix the order: refusal, then referenceEntry, with stored at the very end.
    EXPECT_NE(json.find(R"(,"refusal":null,"referenceEntry":{"locode":"USLGB",)"), std::string::npos) << json;
    EXPECT_NE(json.find(R"(},"stored":true})"), std::string::npos) << json;
    EXPECT_EQ(Read<PlaceSaved>(json), saved);
}

TEST(PlacesPlace, CatalogueRowsAndPagesTravel) {
    auto page = PlaceCataloguePage{
        .Rows = {CatalogueRow{.Entry = LocodeEntry{.Locode = "USLGB", .Functions = LocodeFunctions::Port},
                              .InList = true}},
        .Total = 3,
        .InYourList = 1};
    // Rows is read into a new list, so its single row is compared instead of the page. The size
    // assertion ends the test before an empty list could be indexed.
    auto back = Read<PlaceCataloguePage>(Write(page));
    ASSERT_EQ(back.Rows.size(), 1u);
    EXPECT_EQ(back.Rows[0], page.Rows[0]);
    EXPECT_EQ(back.Total, 3);
    EXPECT_EQ(back.InYourList, 1);
    // All is 1 in this enum, whereas LocodeKind::All is written as 0, so the two numbers can't be
    // swapped.
    EXPECT_EQ(Write(CataloguePorts::All), "1");
}

TEST(PlacesFacts, KindLabelsAndKindsOfDirectoryEntries) {
    EXPECT_EQ(PlaceFacts::KindLabel(PlaceKind::Seaport), "Seaport");
    EXPECT_EQ(PlaceFacts::KindLabel(PlaceKind::InlandCity), "Inland city");
    EXPECT_EQ(PlaceFacts::KindLabel(PlaceKind::RailTerminal), "Rail terminal");
    EXPECT_EQ(PlaceFacts::KindLabel(PlaceKind::InlandDepot), "Inland depot");
    // Kinds outside the named values are shown as their number, sign included, instead of raising
    // an error.
    EXPECT_EQ(PlaceFacts::KindLabel(static_cast<PlaceKind>(7)), "7");
    EXPECT_EQ(PlaceFacts::KindLabel(static_cast<PlaceKind>(-2)), "-2");

    using F = LocodeFunctions;
    struct Case {
        F functions;
        PlaceKind kind;
    };
    // The flags are ranked: Port wins over Rail, and Rail over Multimodal. Port with all the
    // others is still a Seaport, and Rail with Multimodal is a RailTerminal. A value with none of
    // the three, such as 0 or 8, falls through to InlandCity.
    const std::vector<Case> cases = {
        {F::Port | F::Rail, PlaceKind::Seaport},
        {F::Port | F::Rail | F::Multimodal, PlaceKind::Seaport},
        {F::Rail | F::Multimodal, PlaceKind::RailTerminal},
        {F::Multimodal, PlaceKind::InlandDepot},
        {F::None, PlaceKind::InlandCity},
        {static_cast<F>(8), PlaceKind::InlandCity},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceFacts::KindOf(c.functions), c.kind) << vt::EnumName(c.functions);
}

TEST(PlacesFacts, TerminalCellIsTheCountInDigits) {
    EXPECT_EQ(PlaceFacts::TerminalCell(LongBeach(), 0), "0");
    EXPECT_EQ(PlaceFacts::TerminalCell(LongBeach(), 12), "12");
    // A blank place and a negative count still give plain digits, so the cell neither clamps nor
    // hides the number.
    EXPECT_EQ(PlaceFacts::TerminalCell(Place{}, -3), "-3");
}

TEST(PlacesFacts, SummaryLeadsWithTheAuthorityElseTheKind) {
    struct Case {
        Place place;
        int32_t count;
        const char* expected;
    };
    // The authority is trimmed before use, and one made of blanks counts as absent, so the kind
    // label leads instead. The singular is used for exactly 1; 0 and -1 both take "terminals".
    const std::vector<Case> cases = {
        {LongBeach(), 1, "Port of Long Beach. 1 terminal here."},
        {LongBeach(), 0, "Port of Long Beach. 0 terminals here."},
        {LongBeach(), 14, "Port of Long Beach. 14 terminals here."},
        {Depot(), 2, "Inland depot. 2 terminals here."},
        {Depot(" \t "), 1, "Inland depot. 1 terminal here."},
        {Depot("  Inland Empire Authority "), 3, "Inland Empire Authority. 3 terminals here."},
        {Depot(), -1, "Inland depot. -1 terminals here."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceFacts::Summary(c.place, c.count), c.expected);
}

TEST(PlacesFacts, MatchesLooksForASubstringInCodeNameAuthorityAndCountry) {
    struct Case {
        std::optional<std::string_view> search;
        bool kept;
    };
    // A null or blank search keeps the place. Other text is trimmed and compared without regard to
    // case, so " LONG " matches, and "of long" is found inside the authority. "angeles" and
    // "America" occur in the time zone alone, which is not searched, so both are refused.
    const std::vector<Case> cases = {
        {std::nullopt, true}, {"", true},         {"   ", true},        {"uslgb", true},
        {" LONG ", true},     {"of long", true},  {"BEACH", true},      {"us", true},
        {"angeles", false},   {"America", false}, {"Rotterdam", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceFacts::Matches(LongBeach(), c.search), c.kept) << (c.search ? *c.search : "(null)");
}

TEST(PlacesTally, CountsEachKindAndInlandCitiesOnlyInTheList) {
    EXPECT_EQ(PlaceTally::Of(std::vector<Place>{}), (PlaceTally{0, 0, 0, 0}));
    EXPECT_EQ(PlaceTally::Of(vt::ReadOnlyList<Place>::Empty()), (PlaceTally{0, 0, 0, 0}));

    // LongBeach appears twice on purpose, because duplicates are counted. Of the 6 places, 2 are
    // seaports, 1 is rail and 1 is a depot; the remaining 2 are inland cities, which show up in
    // InList but have no counter of their own.
    auto places = std::vector<Place>{LongBeach(),
                                     Depot(),
                                     Place{.Kind = PlaceKind::InlandCity},
                                     Place{.Kind = PlaceKind::RailTerminal},
                                     LongBeach(),
                                     Place{.Kind = PlaceKind::InlandCity}};
    EXPECT_EQ(PlaceTally::Of(places), (PlaceTally{.InList = 6, .Seaports = 2, .Rail = 1, .Depots = 1}));
    EXPECT_EQ(PlaceTally::Of(vt::ReadOnlyList<Place>(places)), PlaceTally::Of(places));

    // A null list must throw instead of counting as empty. The exception is caught by hand because
    // EXPECT_THROW would check its type but not the parameter name it carries.
    try {
        PlaceTally::Of(vt::ReadOnlyList<Place>());
        FAIL() << "a null list was counted";
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "places");
    }
}

// Country, Latitude and Functions are filled with fixed values so that comparing a stored pick
// with a fresh Entry reveals a member lost in the copy.
LocodeEntry Entry(std::string code, std::string name = "Somewhere") {
    return LocodeEntry{.Locode = std::move(code),
                       .Name = std::move(name),
                       .Country = "US",
                       .Latitude = 33.75,
                       .Functions = LocodeFunctions::Port};
}

TEST(PlacesPicks, ToggleTwiceLeavesThePicksAsTheyWere) {
    CataloguePicks picks;
    EXPECT_EQ(picks.Count(), 0);
    // Toggle returns the state after the call: true when the entry is now picked, false when it is
    // not.
    EXPECT_TRUE(picks.Toggle(Entry("USLGB")));
    EXPECT_TRUE(picks.IsPicked("USLGB"));
    EXPECT_FALSE(picks.Toggle(Entry("USLGB")));
    EXPECT_FALSE(picks.IsPicked("USLGB"));
    EXPECT_EQ(picks.Count(), 0);
}

TEST(PlacesPicks, BlankCodesAreNeverPicked) {
    CataloguePicks picks;
    // One real pick is made first, so the count staying at 1 shows that a blank code neither adds
    // an entry nor removes one.
    picks.Toggle(Entry("USLAX"));
    EXPECT_FALSE(picks.Toggle(Entry("")));
    EXPECT_FALSE(picks.Toggle(Entry(" \t ")));
    EXPECT_EQ(picks.Count(), 1);
    EXPECT_FALSE(picks.IsPicked(""));
    EXPECT_FALSE(picks.IsPicked("   "));
}

TEST(PlacesPicks, CodesMatchWhateverTheirCaseAndSurroundingBlanks) {
    CataloguePicks picks;
    EXPECT_TRUE(picks.Toggle(Entry("  uslgb ", "Long Beach")));
    ASSERT_EQ(picks.Count(), 1);
    // The copy carries the normalised code and every other member unchanged.
    EXPECT_EQ(picks.Entries()[0], Entry("USLGB", "Long Beach"));
    // The lookup normalises its argument too, so any casing and outer blanks find the pick. A
    // space inside the code makes it a different code.
    EXPECT_TRUE(picks.IsPicked(" uslgb  "));
    EXPECT_TRUE(picks.IsPicked("USLGB"));
    EXPECT_FALSE(picks.IsPicked("US LGB"));

    // The code alone identifies a pick. This entry has another name and a trailing tab, yet it
    // normalises to USLGB and so removes the existing pick.
    EXPECT_FALSE(picks.Toggle(Entry("UsLgB\t", "Other name")));
    EXPECT_EQ(picks.Count(), 0);
}

TEST(PlacesPicks, EntriesKeepPickOrderAndClearEmptiesThem) {
    CataloguePicks picks;
    for (auto code : {"USLGB", "usoak", "NLRTM", "USSAV"})
        picks.Toggle(Entry(code));
    // The first call removes NLRTM from third place and the second picks it again, in lower case.
    // It returns at the end, behind USSAV, because a new pick is appended and its old position is
    // not kept.
    picks.Toggle(Entry("NLRTM"));
    picks.Toggle(Entry("nlrtm"));
    std::vector<std::string> codes;
    for (const auto& e : picks.Entries())
        codes.push_back(e.Locode);
    EXPECT_EQ(codes, (std::vector<std::string>{"USLGB", "USOAK", "USSAV", "NLRTM"}));

    picks.Clear();
    EXPECT_EQ(picks.Count(), 0);
    EXPECT_TRUE(picks.Entries().empty());
    // Clear must reset the lookup as well as the list, or a cleared code would still be reported
    // as picked.
    EXPECT_FALSE(picks.IsPicked("USLGB"));
}

} // namespace
