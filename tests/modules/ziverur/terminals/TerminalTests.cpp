/*
 * Checks the terminal records in JSON and the text worked out from them: display cells, the
 * summary, the search match and the list of what is still to complete. Pier400 gives a fully
 * filled terminal and RowOf wraps a terminal in a row with nothing joined. Tests then set Port,
 * Operator, LinesCalling or Calls on the row to see which source a fact is taken from. Row lists
 * compare by identity, which several tests rely on.
 */
#include "WireForm.h"
#include "Ziverur/Application/Terminal.h"
#include "Ziverur/Application/TerminalFacts.h"
#include "Ziverur/Application/ZiverurRelayJsonOptions.h"

#include "vt/json_bind.h"
#include "vt/record.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using ziverur_tests::Read;
using ziverur_tests::Write;

using namespace Vantrel::Ziverur::Application;

// What the facts show for blank text. It is joined into the expected sentences below.
const std::string kDash = "\u2014";

// Sets each stored member, so the round trip below can notice a lost one. Kind is the exception:
// Marine is also the default, so it is the sparse text with kind 3 that shows Kind is really read.
Terminal Pier400() {
    return Terminal{.Id = "T-400",
                    .Name = "Pier 400",
                    .OperatorOrganizationId = "ORG-APM",
                    .Firms = "Y258",
                    .Kind = TerminalKind::Marine,
                    .PortLocode = "USLAX",
                    .Gate = "Mon-Fri 07:00-17:00",
                    .AppointmentSystem = "Emodal",
                    .ChassisPool = "Pool of Pools",
                    .DualTransactions = true,
                    .GateContactId = "C-9",
                    .TimeZone = "America/Los_Angeles",
                    .CatalogueId = "CAT-1",
                    .Smdg = "APMT",
                    .Address = "2500 Navy Way",
                    .Latitude = 33.7361,
                    .Longitude = -118.2628};
}

// The code agrees with Pier400's PortLocode, as the id in Apm agrees with its operator. Joining
// them to the row is still up to each test, because RowOf looks nothing up.
Place LosAngeles() {
    return Place{.Locode = "USLAX", .Name = "Los Angeles", .Kind = PlaceKind::Seaport};
}

OrganizationSummary Apm() {
    return OrganizationSummary{.Id = "ORG-APM", .Name = "APM Terminals"};
}

// The bare row: a terminal with nothing joined.
TerminalRow RowOf(Terminal terminal) {
    return TerminalRow{.Terminal = std::move(terminal)};
}

// ---- records ----

TEST(TerminalsRecords, FromCatalogueIsTrueExactlyForANonEmptyCatalogueId) {
    EXPECT_FALSE(Terminal{}.FromCatalogue());
    // A single space counts as a catalogue id: the check is for empty text, without trimming.
    EXPECT_TRUE((Terminal{.CatalogueId = " "}).FromCatalogue());
    EXPECT_TRUE(Pier400().FromCatalogue());
}

TEST(TerminalsRecords, TerminalIsWrittenInMemberOrderAndReadBackWithDefaults) {
    auto json = Write(Pier400());
    EXPECT_EQ(json,
              R"({"id":"T-400","name":"Pier 400","operatorOrganizationId":"ORG-APM","firms":"Y258",)"
              R"("kind":0,"portLocode":"USLAX","gate":"Mon-Fri 07:00-17:00","appointmentSystem":"Emodal",)"
              R"("chassisPool":"Pool of Pools","dualTransactions":true,"gateContactId":"C-9",)"
              R"("timeZone":"America/Los_Angeles","catalogueId":"CAT-1","smdg":"APMT",)"
              R"("address":"2500 Navy Way","latitude":33.7361,"longitude":-118.2628,"fromCatalogue":true})");
    EXPECT_EQ(Read<Terminal>(json), Pier400());

    // Computed members on the wire are not read; never-null text reads a null as empty.
    auto sparse =
        Read<Terminal>(R"({"id":"T-1","kind":3,"gate":null,"catalogueId":null,"fromCatalogue":true})");
    EXPECT_EQ(sparse.Kind, TerminalKind::Cfs);
    EXPECT_EQ(sparse.Gate, "");
    EXPECT_FALSE(sparse.FromCatalogue());
    EXPECT_FALSE(sparse.DualTransactions.has_value());
    EXPECT_FALSE(sparse.Latitude.has_value());
}

TEST(TerminalsRecords, TerminalSavedIsStoredExactlyWhenATerminalCameBack) {
    EXPECT_TRUE((TerminalSaved{.Terminal = Pier400()}).Stored());
    // The text claims "stored":true on purpose. Stored follows the terminal, which is null here,
    // and not the flag on the wire.
    auto refused =
        Read<TerminalSaved>(R"({"terminal":null,"refusal":"Y258 is already in use.","stored":true})");
    EXPECT_FALSE(refused.Stored());
    EXPECT_EQ(refused.Refusal, "Y258 is already in use.");
    EXPECT_EQ(Write(TerminalSaved{}), R"({"terminal":null,"refusal":null,"stored":false})");
}

TEST(TerminalsRecords, RowWithNullListsGivesEmptyComputedListsAndWritesThem) {
    // Both stored lists start out null. The computed Lines and LineCalls must still give empty
    // lists, and the count must be 0.
    auto row = RowOf(Terminal{.Id = "T-1"});
    EXPECT_TRUE(row.LinesCalling.IsNull());
    EXPECT_FALSE(row.Lines().IsNull());
    EXPECT_TRUE(row.Lines().empty());
    EXPECT_FALSE(row.LineCalls().IsNull());
    EXPECT_TRUE(row.LineCalls().empty());
    EXPECT_EQ(TerminalFacts::LineCount(row), 0);

    auto json = Write(row);
    // The closing brace in the pattern makes these four the last members, in this order. The
    // stored lists are written as null and the computed ones as [].
    EXPECT_NE(json.find(R"("linesCalling":null,"calls":null,"lineCalls":[],"lines":[]})"), std::string::npos)
        << json;
    // The empty computed lists in the text must not leak into the stored members, which come back
    // null as they were.
    auto back = Read<TerminalRow>(json);
    EXPECT_TRUE(back.LinesCalling.IsNull());
    EXPECT_TRUE(back.Calls.IsNull());
    EXPECT_EQ(back.Terminal, row.Terminal);
}

TEST(TerminalsRecords, RowListsAreReturnedAsTheSameListsAndCompareByIdentity) {
    auto row = RowOf(Pier400());
    row.LinesCalling = vt::ReadOnlyList<std::string>{"Maersk", "MSC"};
    row.Calls = vt::ReadOnlyList<LineCall>{LineCall{.Line = "Maersk", .FreeTime = "4 days"}};
    // These compare list identity, so they show that the accessor hands out the stored list itself
    // and not a copy.
    EXPECT_EQ(row.Lines(), row.LinesCalling);
    EXPECT_EQ(row.LineCalls(), row.Calls);
    EXPECT_EQ(TerminalFacts::LineCount(row), 2);

    // A list with the same two names is still another list, so the rows differ. The copy made by
    // With shares its lists with the row, and its GateContact was already unset, so that one is
    // equal.
    auto sameContent = row;
    sameContent.LinesCalling = vt::ReadOnlyList<std::string>{"Maersk", "MSC"};
    EXPECT_NE(sameContent, row);
    EXPECT_EQ(vt::With(row, [](TerminalRow& r) { r.GateContact = std::nullopt; }), row);
}

TEST(TerminalsRecords, LineCountCountsLinesCallingNotCalls) {
    auto row = RowOf(Pier400());
    // Two calls without LinesCalling count as 0. One name in LinesCalling then gives 1, although
    // the two calls are still there.
    row.Calls = vt::ReadOnlyList<LineCall>{LineCall{.Line = "Maersk"}, LineCall{.Line = "MSC"}};
    EXPECT_EQ(TerminalFacts::LineCount(row), 0);
    row.LinesCalling = vt::ReadOnlyList<std::string>{"CMA CGM"};
    EXPECT_EQ(TerminalFacts::LineCount(row), 1);
}

// ---- display facts ----

TEST(TerminalsFacts, KindLabelNamesEveryKindAndNumbersUnknownOnes) {
    EXPECT_EQ(TerminalFacts::KindLabel(TerminalKind::Marine), "Marine");
    EXPECT_EQ(TerminalFacts::KindLabel(TerminalKind::RailRamp), "Rail ramp");
    EXPECT_EQ(TerminalFacts::KindLabel(TerminalKind::Depot), "Depot");
    EXPECT_EQ(TerminalFacts::KindLabel(TerminalKind::Cfs), "CFS");
    // Casts make values outside the four named kinds. These are shown as their number, sign
    // included, and do not fail.
    EXPECT_EQ(TerminalFacts::KindLabel(static_cast<TerminalKind>(7)), "7");
    EXPECT_EQ(TerminalFacts::KindLabel(static_cast<TerminalKind>(-2)), "-2");
}

TEST(TerminalsFacts, DashTrimsOrGivesAnEmDash) {
    EXPECT_EQ(TerminalFacts::Dash(std::nullopt), kDash);
    EXPECT_EQ(TerminalFacts::Dash(""), kDash);
    // Trimming covers Unicode blanks as well, here a no-break space and an ideographic space, so
    // text made of nothing else becomes a dash. Blanks inside the text stay, as in "Mon - Fri".
    EXPECT_EQ(TerminalFacts::Dash(" \t\u00A0\u3000 "), kDash);
    EXPECT_EQ(TerminalFacts::Dash("  24/7 gate \n"), "24/7 gate");
    EXPECT_EQ(TerminalFacts::Dash("Mon - Fri"), "Mon - Fri");
}

TEST(TerminalsFacts, PortCellPrefersTheListedPlaceThenTheCodeThenNoPort) {
    auto listed = RowOf(Pier400());
    listed.Port = LosAngeles();
    EXPECT_EQ(TerminalFacts::PortCell(listed), "USLAX \u00B7 Los Angeles");

    // Without a listed place the code is shown exactly as typed, with its lower case and trailing
    // space. Summary differs here: it trims the code.
    auto unlisted = RowOf(Terminal{.PortLocode = "uslgb "});
    EXPECT_EQ(TerminalFacts::PortCell(unlisted), "uslgb ");

    EXPECT_EQ(TerminalFacts::PortCell(RowOf(Terminal{})), "no port");
}

TEST(TerminalsFacts, OperatorCellNamesTheOperatorOrSaysWhyNot) {
    // The three outcomes depend on two things: a joined operator gives its name, an id without a
    // joined operator gives "not in Accounting", and no id at all gives "to pick".
    auto known = RowOf(Pier400());
    known.Operator = Apm();
    EXPECT_EQ(TerminalFacts::OperatorCell(known), "APM Terminals");
    EXPECT_EQ(TerminalFacts::OperatorCell(RowOf(Pier400())), "not in Accounting");
    EXPECT_EQ(TerminalFacts::OperatorCell(RowOf(Terminal{})), "to pick");
}

TEST(TerminalsFacts, SummaryJoinsKindPortOperatorGateAndAppointments) {
    auto full = RowOf(Pier400());
    full.Port = LosAngeles();
    full.Operator = Apm();
    EXPECT_EQ(TerminalFacts::Summary(full), "Marine at Los Angeles, registered as APM Terminals. "
                                            "Gate Mon-Fri 07:00-17:00. Appointments through Emodal.");

    // Copies the full row and changes only its terminal, so the port and operator stay joined. An
    // empty gate and a blank appointment system both turn into the dash.
    auto ramp = full;
    ramp.Terminal = vt::With(Pier400(), [](Terminal& t) {
        t.Kind = TerminalKind::RailRamp;
        t.Gate = "";
        t.AppointmentSystem = "  ";
    });
    EXPECT_EQ(TerminalFacts::Summary(ramp), "Rail ramp at Los Angeles, registered as APM Terminals. Gate " +
                                                kDash + ". Appointments through " + kDash + ".");

    // The operator cell is placed in the sentence as it is, hence "registered as to pick". A
    // missing port is a dash here, not the "no port" of the port cell.
    EXPECT_EQ(TerminalFacts::Summary(RowOf(Terminal{.Kind = TerminalKind::Cfs})),
              "CFS at " + kDash + ", registered as to pick. Gate " + kDash + ". Appointments through " +
                  kDash + ".");

    // With no place joined, the port code takes the place of the name and loses its outer spaces.
    // Kind is not set and comes out as Marine.
    auto unknownOperator = RowOf(Terminal{.OperatorOrganizationId = "ORG-X", .PortLocode = " USOAK "});
    EXPECT_EQ(TerminalFacts::Summary(unknownOperator),
              "Marine at USOAK, registered as not in Accounting. Gate " + kDash + ". Appointments through " +
                  kDash + ".");
}

TEST(TerminalsFacts, MatchesSearchesNameFirmsAndTheShownCellsOnly) {
    auto row = RowOf(Pier400());
    row.Port = LosAngeles();
    row.Operator = Apm();
    // A row with no operator id and no listed port, so its searchable cells hold "to pick" and
    // "USCHI".
    auto unpicked = RowOf(Terminal{.Name = "Ramp 7", .PortLocode = "USCHI"});

    struct Case {
        // Points at one of the two rows above, which outlive the table.
        const TerminalRow* row;
        std::optional<std::string_view> search;
        bool expected;
    };
    // The search term is trimmed and case is ignored, so "  uslax " and "TO PI" both match, and a
    // blank term matches any row here. Address, time zone, appointment system and id are not
    // searched: "navy way", "america", "emodal" and "T-400" find nothing. Wording that a row does
    // not show does not match either, so "no port" misses a row with a port code.
    const std::vector<Case> cases = {
        {&row, std::nullopt, true},    {&row, "", true},
        {&row, " \t ", true},          {&row, "pier", true},
        {&row, "y25", true},           {&row, "  uslax ", true},
        {&row, "angeles", true},       {&row, "apm term", true},
        {&row, "navy way", false},     {&row, "america", false},
        {&row, "emodal", false},       {&row, "T-400", false},
        {&unpicked, "TO PI", true},    {&unpicked, "uschi", true},
        {&unpicked, "no port", false}, {&unpicked, "accounting", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TerminalFacts::Matches(*c.row, c.search), c.expected)
            << c.row->Terminal.Name << " / " << (c.search ? *c.search : "(null)");
}

// ---- still to complete ----

TEST(TerminalsRules, StillMissingNamesEmptyOperatorTimeZoneAndGateInOrder) {
    struct Case {
        Terminal terminal;
        std::vector<std::string> expected;
    };
    // A gate of three spaces counts as filled in, because only empty text is missing; Dash would
    // show that same gate as blank. The names come in the order operator, time zone, gate hours,
    // whichever of them are absent.
    const std::vector<Case> cases = {
        {Terminal{}, {"operator", "time zone", "gate hours"}},
        {Terminal{.Gate = "   "}, {"operator", "time zone"}},
        {Terminal{.OperatorOrganizationId = "ORG-1", .Gate = "24/7"}, {"time zone"}},
        {Terminal{.TimeZone = "UTC"}, {"operator", "gate hours"}},
        {Pier400(), {}},
    };
    // Compares the vectors inside, since comparing the lists themselves would test identity.
    for (const auto& c : cases)
        EXPECT_EQ(TerminalRules::StillMissing(c.terminal).Vector(), c.expected) << ToString(c.terminal);
}

TEST(TerminalsRules, StillMissingGivesANewListOnEveryCall) {
    // Equal content in two separate lists: a caller cannot rely on comparing the results directly.
    // A complete terminal gives an empty list, not a null one.
    auto first = TerminalRules::StillMissing(Terminal{});
    auto second = TerminalRules::StillMissing(Terminal{});
    EXPECT_NE(first, second);
    EXPECT_EQ(first.Vector(), second.Vector());
    EXPECT_FALSE(TerminalRules::StillMissing(Pier400()).IsNull());
}

} // namespace
