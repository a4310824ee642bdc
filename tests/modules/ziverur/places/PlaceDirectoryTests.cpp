#include "WireForm.h"
#include "Ziverur/Application/CatalogueTerminal.h"
#include "Ziverur/Application/IsoCountry.h"
#include "Ziverur/Application/LocodeEntry.h"
#include "Ziverur/Application/PostalCity.h"
#include "Ziverur/Application/ZiverurRelayJsonOptions.h"

#include "vt/json_bind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ziverur_tests::Read;
using ziverur_tests::Write;

using namespace Vantrel::Ziverur::Application;

TEST(PlacesDirectories, ComposedLabelsJoinCodeAndNameWithTheMiddleDot) {
    EXPECT_EQ((IsoCountry{.Code = "NL", .Name = "Netherlands (Kingdom of the)"}).ComposedLabel(),
              "NL \u00B7 Netherlands (Kingdom of the)");
    // With no name the separator and its trailing space remain, so a label is the code, the dot
    // and whatever the name holds, even nothing.
    EXPECT_EQ((IsoCountry{.Code = "US"}).ComposedLabel(), "US \u00B7 ");
    EXPECT_EQ((LocodeEntry{.Locode = "USLAX", .Name = "Los Angeles"}).ComposedLabel(),
              "USLAX \u00B7 Los Angeles");
    EXPECT_EQ((LocodeEntry{.Locode = "USLAX"}).ComposedLabel(), "USLAX \u00B7 ");
}

TEST(PlacesDirectories, IsPortTestsThePortBitAlone) {
    using F = LocodeFunctions;
    struct Case {
        F functions;
        bool port;
    };
    // Port is combined with each other flag and with both, so comparing the whole value with Port
    // would fail on the mixed rows. Rail with Multimodal shows that a nonzero value is not enough.
    const std::vector<Case> cases = {
        {F::None, false},
        {F::Port, true},
        {F::Port | F::Rail, true},
        {F::Port | F::Multimodal, true},
        {F::Rail | F::Multimodal, false},
        {F::Rail, false},
        {F::Port | F::Rail | F::Multimodal, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ((LocodeEntry{.Functions = c.functions}).IsPort(), c.port) << vt::EnumName(c.functions);
}

// An unset list counts as 0, the same as an empty one. Repeats are not merged: 90210 appears twice
// among three entries and the result is 3.
TEST(PlacesDirectories, PostalCodesCountsTheListDuplicatesIncluded) {
    EXPECT_EQ((PostalCity{.Codes = vt::ReadOnlyList<std::string>::Empty()}).PostalCodes(), 0);
    EXPECT_EQ((PostalCity{}).PostalCodes(), 0);
    EXPECT_EQ((PostalCity{.Codes = {"90210", "90211", "90210"}}).PostalCodes(), 3);
}

TEST(PlacesDirectories, PagesCompareTheirListsByIdentity) {
    auto entries = vt::ReadOnlyList<LocodeEntry>{LocodeEntry{.Locode = "NLRTM"}};
    // Both pages hold copies of one list, so they are equal. The next pair has the same total and
    // an equal entry, but separately built lists, and must differ.
    EXPECT_EQ((LocodePage{.Entries = entries, .Total = 9}), (LocodePage{.Entries = entries, .Total = 9}));
    EXPECT_NE((LocodePage{.Entries = entries, .Total = 9}),
              (LocodePage{.Entries = {LocodeEntry{.Locode = "NLRTM"}}, .Total = 9}));
    // A page past the end: nothing on it, but the list still has matches.
    auto past = Read<LocodePage>(R"({"entries":[],"total":1200})");
    // An empty list and a null list are different states, and an empty array in the text must give
    // the first.
    EXPECT_TRUE(past.Entries.empty());
    EXPECT_FALSE(past.Entries.IsNull());
    EXPECT_EQ(past.Total, 1200);
}

TEST(PlacesDirectories, LocodeEntryWritesItsComputedMembersAndReadsOnlyStoredOnes) {
    // Subdivision is left unset and is expected as null. Port with Rail is written as 3.
    auto entry = LocodeEntry{.Locode = "NLRTM",
                             .Name = "Rotterdam",
                             .Country = "NL",
                             .Latitude = 51.9,
                             .Longitude = 4.5,
                             .Functions = LocodeFunctions::Port | LocodeFunctions::Rail};
    auto json = Write(entry);
    EXPECT_EQ(json,
              R"({"locode":"NLRTM","name":"Rotterdam","country":"NL","subdivision":null,"latitude":51.9,)"
              R"("longitude":4.5,"functions":3,"isPort":true,"composedLabel":"NLRTM \u00B7 Rotterdam"})");
    // This record holds no list, so the whole value can be compared after the round trip.
    EXPECT_EQ(Read<LocodeEntry>(json), entry);

    // The value 6 is made of bits 2 and 4 and lacks the port bit 1, so IsPort is false although
    // the text says true. The label "x" is likewise dropped and rebuilt from the code and a
    // missing name.
    auto odd = Read<LocodeEntry>(R"({"locode":"DEDUI","functions":6,"isPort":true,"composedLabel":"x"})");
    EXPECT_FALSE(odd.IsPort());
    EXPECT_EQ(odd.ComposedLabel(), "DEDUI \u00B7 ");
    EXPECT_FALSE(odd.Latitude.has_value());
    EXPECT_EQ(Read<LocodeEntry>("{}").Functions, LocodeFunctions::None);
    EXPECT_THROW(Read<LocodeEntry>(R"({"functions":"Port"})"), vt::JsonException);
}

TEST(PlacesDirectories, AnEmptyQueryStandsForTheWholeList) {
    // An unset Excluding list is written as null, not as an empty array, and kind 0 is All, which
    // is also what a missing kind reads as.
    EXPECT_EQ(Write(LocodeQuery{}),
              R"({"text":null,"firstCountry":null,"country":null,"kind":0,"excluding":null})");
    auto query = LocodeQuery{
        .Text = "rott", .FirstCountry = "NL", .Kind = LocodeKind::Seaports, .Excluding = {"NLRTM"}};
    // Members are compared one at a time because Excluding comes back as a new list.
    auto back = Read<LocodeQuery>(Write(query));
    EXPECT_EQ(back.Text, query.Text);
    EXPECT_EQ(back.FirstCountry, query.FirstCountry);
    EXPECT_FALSE(back.Country.has_value());
    EXPECT_EQ(back.Kind, LocodeKind::Seaports);
    ASSERT_EQ(back.Excluding.size(), 1u);
    EXPECT_EQ(back.Excluding[0], "NLRTM");
    EXPECT_EQ(Read<LocodeQuery>("{}").Kind, LocodeKind::All);
}

TEST(PlacesDirectories, PostalRecordsKeepTheirOptionalMembersApartFromEmptyText) {
    // Four members are missing from the text. CityLsad and PlaceGeoid read as no value, while
    // Method and Edition read as empty text.
    auto link = Read<CityPostalCode>(
        R"({"country":"US","postalCode":"90210","state":"CA","city":"Beverly Hills","isCdp":false,"overlapPct":97.5})");
    EXPECT_FALSE(link.CityLsad.has_value());
    EXPECT_FALSE(link.PlaceGeoid.has_value());
    EXPECT_EQ(link.IsCdp, false);
    EXPECT_EQ(link.OverlapPct, 97.5);
    EXPECT_EQ(link.Method, "");
    EXPECT_EQ(link.Edition, "");

    auto city = PostalCity{.Country = "US",
                           .State = "CA",
                           .City = "Beverly Hills",
                           .Codes = {"90210", "90211"},
                           .Edition = "2020"};
    EXPECT_EQ(Write(city), R"({"country":"US","state":"CA","city":"Beverly Hills","placeGeoid":null,)"
                           R"("codes":["90210","90211"],"edition":"2020","postalCodes":2})");
    // The text claims 5 codes but has no codes array, so the recomputed count is 0.
    EXPECT_EQ(Read<PostalCity>(R"({"postalCodes":5})").PostalCodes(), 0);
}

TEST(PlacesDirectories, TerminalCatalogueRowsTravelWithTheirMarks) {
    auto terminal = CatalogueTerminal{
        .Id = "smdg-1", .Locode = "USLAX", .Code = "APM", .Name = "Pier 400", .Operator = "APM Terminals"};
    // Total and InYourList are stored numbers, independent of the rows held: here one row travels
    // with a total of 51.
    auto page = TerminalCataloguePage{
        .Rows = {CatalogueTerminalRow{.Entry = terminal, .InList = true, .AddsPort = false}},
        .Total = 51,
        .InYourList = 1};
    auto json = Write(page);
    EXPECT_EQ(json, R"({"rows":[{"entry":{"id":"smdg-1","locode":"USLAX","code":"APM","name":"Pier 400",)"
                    R"("operator":"APM Terminals","address":"","latitude":null,"longitude":null},)"
                    R"("inList":true,"addsPort":false}],"total":51,"inYourList":1})");
    auto back = Read<TerminalCataloguePage>(json);
    ASSERT_EQ(back.Rows.size(), 1u);
    EXPECT_EQ(back.Rows[0], page.Rows[0]);
    EXPECT_EQ(back.Total, 51);
    EXPECT_EQ(back.InYourList, 1);

    // One coordinate may be present without the other; the missing one stays unset instead of
    // becoming zero.
    auto plain = Read<CatalogueTerminalPage>(R"({"entries":[{"id":"smdg-2","latitude":33.7}],"total":4})");
    EXPECT_EQ(plain.Entries[0].Latitude, 33.7);
    EXPECT_FALSE(plain.Entries[0].Longitude.has_value());
}

} // namespace
