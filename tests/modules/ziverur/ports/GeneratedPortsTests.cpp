/*
 * Checks the clients for places, maps, trips, yards, billing and drivers by planting a reply or
 * fault, making the call, and comparing what the transport recorded. Records are tested in both
 * directions: a struct must serialize to the expected JSON, and the JSON must read back to an
 * equal struct. Refusals take two routes, as a sentence inside a normal answer or as a relay
 * fault, and the tests fix which ports turn a fault into a module exception. A planted reply stays
 * in force until another is set for the same operation, so a test can call twice on one reply or
 * replace it midway.
 */
#include "PortCallTest.h"

#include "Application/GeoBounds.h"
#include "Ziverur/Application/BillingCommandsRelayClient.h"
#include "Ziverur/Application/BillingQueriesRelayClient.h"
#include "Ziverur/Application/DriverCommandsRelayClient.h"
#include "Ziverur/Application/DriverQueriesRelayClient.h"
#include "Ziverur/Application/MapQueriesRelayClient.h"
#include "Ziverur/Application/PlaceCommandsRelayClient.h"
#include "Ziverur/Application/PlaceQueriesRelayClient.h"
#include "Ziverur/Application/TripQueriesRelayClient.h"
#include "Ziverur/Application/YardCommandsRelayClient.h"
#include "Ziverur/Application/YardQueriesRelayClient.h"
#include "Ziverur/Application/ZiverurExceptions.h"

#include "vt/date_only.h"
#include "vt/decimal.h"
#include "vt/exception.h"
#include "vt/json_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ziverur_tests;
using namespace Vantrel::Ziverur::Application;

// The module's own port clients over a recording transport: each call must reach the install under the
// port's interface name, the operation's name and the contract id the install knows it by, with the
// arguments keyed as the install reads them.
class GeneratedPorts : public PortCallTest {};

// Serves both as the record that is sent and as the value expected back. It has to agree field by
// field with RotterdamJson, so a change to one needs the same change to the other.
Place Rotterdam() {
    return Place{.Locode = "NLRTM",
                 .Name = "Rotterdam",
                 .Kind = PlaceKind::Seaport,
                 .Authority = "Port of Rotterdam",
                 .Country = "NL",
                 .TimeZone = "Europe/Amsterdam"};
}

constexpr const char* RotterdamJson =
    R"({"locode":"NLRTM","name":"Rotterdam","kind":0,"authority":"Port of Rotterdam","country":"NL",)"
    R"("timeZone":"Europe/Amsterdam","composedLabel":"NLRTM \u00B7 Rotterdam"})";

TEST_F(GeneratedPorts, PlaceQueriesSendTheirArgumentsAndReadTheirRecords) {
    PlaceQueriesRelayClient places(relay.Client);

    // The std::string around the bracket is needed because two C strings can't be joined with +.
    // The result is a JSON array of one place.
    relay.Transport->Value("IPlaceQueries", "ListAsync", std::string("[") + RotterdamJson + "]");
    auto list = places.ListAsync().GetResult();
    ExpectCall("IPlaceQueries", "ListAsync", PlaceQueriesRelayClient::Contract::ListAsync, "{}");
    ASSERT_EQ(list.size(), 1u);
    // Equality holds although the JSON carries the extra composedLabel, so the reader accepts a
    // computed member that it has no field to store in.
    EXPECT_EQ(list[0], Rotterdam());

    relay.Transport->Value("IPlaceQueries", "CatalogueAsync", R"({"rows":[],"total":42,"inYourList":3})");
    // LocodeKind::Seaports goes out as 1, while PlaceKind::Seaport in the place record is 0: the
    // two enums number the same word differently and must not be interchanged. "NL" and "BE"
    // differ so that a mix-up of country and firstCountry would show.
    auto page = places.CatalogueAsync("rott", "NL", LocodeKind::Seaports, 20, 10, "BE").GetResult();
    ExpectCall("IPlaceQueries", "CatalogueAsync", PlaceQueriesRelayClient::Contract::CatalogueAsync,
               R"({"text":"rott","country":"NL","kind":1,"skip":20,"take":10,"firstCountry":"BE"})");
    // The total is 42 although the reply has no rows, so it must be taken from the reply and not
    // counted from the page.
    EXPECT_EQ(page.Total, 42);
    EXPECT_EQ(page.InYourList, 3);

    relay.Transport->Value("IPlaceQueries", "HomeCountryAsync", R"("US")");
    EXPECT_EQ(places.HomeCountryAsync().GetResult(), "US");
    ExpectCall("IPlaceQueries", "HomeCountryAsync", PlaceQueriesRelayClient::Contract::HomeCountryAsync,
               "{}");

    // "No country" travels as null both ways, never as an empty text.
    relay.Transport->Value("IPlaceQueries", "CatalogueAsync", R"({"rows":[],"total":0,"inYourList":0})");
    places.CatalogueAsync("rott", std::nullopt, LocodeKind::Seaports, 0, 10, std::nullopt).GetResult();
    ExpectCall("IPlaceQueries", "CatalogueAsync", PlaceQueriesRelayClient::Contract::CatalogueAsync,
               R"({"text":"rott","country":null,"kind":1,"skip":0,"take":10,"firstCountry":null})");
    relay.Transport->Value("IPlaceQueries", "HomeCountryAsync", "null");
    EXPECT_EQ(places.HomeCountryAsync().GetResult(), std::nullopt);
}

TEST_F(GeneratedPorts, PlaceCommandsSendTheWholeRecordAndMapTheDirectoryRefusal) {
    PlaceCommandsRelayClient commands(relay.Client);

    // The saved place comes back nested under "place" beside two nulls, which is a different shape
    // from the bare record that the list query returns.
    relay.Transport->Value("IPlaceCommands", "SaveAsync",
                           std::string(R"({"place":)") + RotterdamJson +
                               R"(,"refusal":null,"referenceEntry":null})");
    // The argument check expects RotterdamJson whole, composedLabel included, so the client has to
    // write the computed label although the struct was built without it.
    auto saved = commands.SaveAsync(Rotterdam()).GetResult();
    ExpectCall("IPlaceCommands", "SaveAsync", PlaceCommandsRelayClient::Contract::SaveAsync,
               std::string(R"({"place":)") + RotterdamJson + "}");
    // Stored() must hold for an answer that has a place and a null refusal. The place is then
    // compared as well, since the flag says nothing about its contents.
    EXPECT_TRUE(saved.Stored());
    EXPECT_EQ(saved.Place, Rotterdam());

    // The code "refused" is the same one that the accounting faults in these tests carry. What
    // sets this fault apart is its type name, and the exception expected below corresponds to it.
    relay.Transport->Fault("IPlaceCommands", "AddFromCatalogueAsync",
                           {.Code = "refused",
                            .Message = "The location directory is not available.",
                            .Type = "Vantrel.Ziverur.Application.LocodeDirectoryUnavailableException"});
    EXPECT_THROW(commands.AddFromCatalogueAsync(vt::ReadOnlyList<LocodeEntry>::Empty()).GetResult(),
                 LocodeDirectoryUnavailableException);
    // The call is recorded even though it ended in an exception, so its arguments can still be
    // checked. An empty pick list goes out as [] and not as null.
    ExpectCall("IPlaceCommands", "AddFromCatalogueAsync",
               PlaceCommandsRelayClient::Contract::AddFromCatalogueAsync, R"({"picks":[]})");
}

TEST_F(GeneratedPorts, MapQueriesSendTheViewportAsAnObjectAndReadHoldingsByCode) {
    MapQueriesRelayClient map(relay.Client);

    relay.Transport->Value("IMapQueries", "RoadLayerAsync", "[]");
    // The four edges have different values, so a swapped pair would show in the JSON. Whole
    // numbers are expected without a decimal part: -73 and 41, beside -74.5 and 40.25.
    auto viewport = Vantrel::Application::GeoBounds{.West = -74.5, .South = 40.25, .East = -73, .North = 41};
    EXPECT_TRUE(map.RoadLayerAsync("lowBridges", viewport, 12).GetResult().empty());
    ExpectCall(
        "IMapQueries", "RoadLayerAsync", MapQueriesRelayClient::Contract::RoadLayerAsync,
        R"({"kind":"lowBridges","viewport":{"west":-74.5,"south":40.25,"east":-73,"north":41},"zoom":12})");

    relay.Transport->Value("IMapQueries", "ZctasAsync", "[]");
    // The same viewport is sent again, this time as the first argument and without a layer kind,
    // so its object form must be the same in both operations.
    map.ZctasAsync(viewport, 9).GetResult();
    ExpectCall("IMapQueries", "ZctasAsync", MapQueriesRelayClient::Contract::ZctasAsync,
               R"({"viewport":{"west":-74.5,"south":40.25,"east":-73,"north":41},"zoom":9})");

    // The reply is an object whose property names are the codes themselves, here one code holding
    // two zones. It reads into a map from code to list, not into a list of records.
    relay.Transport->Value(
        "IMapQueries", "ZoneHoldingsAsync",
        R"({"07302":[{"zoneId":"Z1","zoneName":"Hudson"},{"zoneId":"Z4","zoneName":"Metro"}]})");
    auto holdings = map.ZoneHoldingsAsync().GetResult();
    ExpectCall("IMapQueries", "ZoneHoldingsAsync", MapQueriesRelayClient::Contract::ZoneHoldingsAsync, "{}");
    ASSERT_EQ(holdings.Count(), 1);
    // Count() above counts codes and gives 1; this size counts the zones under "07302" and gives
    // 2. It is fatal because the next line takes the second zone, Z4, by index.
    ASSERT_EQ(holdings.At("07302").size(), 2u);
    EXPECT_EQ(holdings.At("07302")[1], (ZoneHolding{.ZoneId = "Z4", .ZoneName = "Metro"}));

    // One flag is true and the other false, so a client that read both from one property, or
    // crossed them, would fail the comparison.
    relay.Transport->Value("IMapQueries", "ReachAsync", R"({"hasPins":true,"hasLayers":false})");
    EXPECT_EQ(map.ReachAsync().GetResult(), (MapReach{.HasPins = true, .HasLayers = false}));
    ExpectCall("IMapQueries", "ReachAsync", MapQueriesRelayClient::Contract::ReachAsync, "{}");
}

TEST_F(GeneratedPorts, TripQueriesMapTheAccountingRefusalAndReadANullSentenceAsNone) {
    TripQueriesRelayClient trips(relay.Client);

    // Ports, sites and yards are empty arrays while drivers is null. The client must keep that
    // difference.
    relay.Transport->Value("ITripQueries", "ChoicesAsync",
                           R"({"terminals":[{"id":"T4","name":"Maher"}],"ports":[],"sites":[],"yards":[],)"
                           R"("drivers":null})");
    auto choices = trips.ChoicesAsync("O-88").GetResult();
    ExpectCall("ITripQueries", "ChoicesAsync", TripQueriesRelayClient::Contract::ChoicesAsync,
               R"({"orderRef":"O-88"})");
    ASSERT_EQ(choices.Terminals.size(), 1u);
    EXPECT_EQ(choices.Terminals[0], (TripChoice{.Id = "T4", .Name = "Maher"}));
    // IsNull() asks whether the reply had no list, which a check for emptiness could not tell
    // apart from an empty one.
    EXPECT_TRUE(choices.Drivers.IsNull());

    relay.Transport->Value("ITripQueries", "RaiseRefusalAsync", "null");
    EXPECT_EQ(trips.RaiseRefusalAsync("O-88").GetResult(), std::nullopt);
    ExpectCall("ITripQueries", "RaiseRefusalAsync", TripQueriesRelayClient::Contract::RaiseRefusalAsync,
               R"({"orderRef":"O-88"})");

    // Replaces the choices planted earlier for the same operation, so the client and argument that
    // have just succeeded now have to fail with the mapped exception.
    relay.Transport->Fault("ITripQueries", "ChoicesAsync",
                           {.Code = "refused",
                            .Message = "Accounting is not composed.",
                            .Type = "Vantrel.Ziverur.Application.AccountingNotComposedException"});
    EXPECT_THROW(trips.ChoicesAsync("O-88").GetResult(), AccountingNotComposedException);
}

TEST_F(GeneratedPorts, YardPortsSendTheDraftWithItsComputedSize) {
    YardCommandsRelayClient commands(relay.Client);
    YardQueriesRelayClient queries(relay.Client);

    // No id and no change time are set, and they go out as an empty text and as null. The
    // "positions" beside the blocks is computed from them: 12 + 4 = 16. Blocks A and C are
    // numbered 0 and 2, so the gap shows that the enum value is sent and not the index in the
    // list.
    Yard draft{.Name = "North lot",
               .PlaceLocode = "USNYC",
               .Blocks = vt::ReadOnlyList<YardBlockSize>{{.Block = YardBlock::A, .Positions = 12},
                                                         {.Block = YardBlock::C, .Positions = 4}}};
    relay.Transport->Value("IYardCommands", "SaveAsync", R"({"yard":null,"refusal":"The name is taken."})");
    auto saved = commands.SaveAsync(draft, true).GetResult();
    ExpectCall("IYardCommands", "SaveAsync", YardCommandsRelayClient::Contract::SaveAsync,
               R"({"draft":{"id":"","name":"North lot","placeLocode":"USNYC",)"
               R"("blocks":[{"block":0,"positions":12},{"block":2,"positions":4}],)"
               R"("changedAt":null,"positions":16},"create":true})");
    // The refused save returns normally, with an empty yard and the reason in Refusal. A caller
    // has to look at the answer, as no exception reports the refusal.
    EXPECT_EQ(saved.Yard, std::nullopt);
    EXPECT_EQ(saved.Refusal, "The name is taken.");

    relay.Transport->Value("IYardCommands", "DeleteAsync", R"("The yard still holds 3 units.")");
    EXPECT_EQ(commands.DeleteAsync("Y-2").GetResult(), "The yard still holds 3 units.");
    ExpectCall("IYardCommands", "DeleteAsync", YardCommandsRelayClient::Contract::DeleteAsync,
               R"({"id":"Y-2"})");

    relay.Transport->Value("IYardQueries", "PlaceChoicesAsync", std::string("[") + RotterdamJson + "]");
    EXPECT_EQ(queries.PlaceChoicesAsync().GetResult()[0], Rotterdam());
    ExpectCall("IYardQueries", "PlaceChoicesAsync", YardQueriesRelayClient::Contract::PlaceChoicesAsync,
               "{}");

    // A refusal of a port that maps none arrives as the relay's own exception.
    relay.Transport->Fault("IYardQueries", "BoardAsync",
                           {.Code = "refused",
                            .Message = "Accounting is not composed.",
                            .Type = "Vantrel.Ziverur.Application.AccountingNotComposedException"});
    EXPECT_THROW(queries.BoardAsync("Y-2").GetResult(), Vantrel::Application::Relay::RelayException);
    ExpectCall("IYardQueries", "BoardAsync", YardQueriesRelayClient::Contract::BoardAsync,
               R"({"yardId":"Y-2"})");
}

TEST_F(GeneratedPorts, BillingSendsTheChargeIdsAsAnArrayAndReadsTheOutcome) {
    BillingCommandsRelayClient commands(relay.Client);
    BillingQueriesRelayClient queries(relay.Client);

    // The amount is a bare JSON number with a trailing zero, and the records are order references,
    // not the charge ids that were sent. The outcome must therefore come from the reply and not
    // from the arguments.
    relay.Transport->Value(
        "IBillingCommands", "RaiseAsync",
        R"({"invoiceId":"INV-7","count":2,"net":1234.50,"records":["O-1","O-2"],"refusal":null})");
    auto outcome = commands.RaiseAsync(vt::ReadOnlyList<std::string>{"C-1", "C-9"}).GetResult();
    ExpectCall("IBillingCommands", "RaiseAsync", BillingCommandsRelayClient::Contract::RaiseAsync,
               R"({"chargeIds":["C-1","C-9"]})");
    EXPECT_TRUE(outcome.Raised());
    EXPECT_EQ(outcome.Count, 2);
    EXPECT_EQ(outcome.Net, vt::Decimal::ParseInvariant("1234.50"));
    // The comparison above is by decimal value; this one also pins the text, so a reader that
    // reduced 1234.50 to 1234.5 would be caught here.
    EXPECT_EQ(outcome.Net.ToString(), "1234.50");
    ASSERT_EQ(outcome.Records.size(), 2u);
    EXPECT_EQ(outcome.Records[1], "O-2");

    relay.Transport->Fault("IBillingQueries", "ListAsync",
                           {.Code = "refused",
                            .Message = "Accounting is not composed.",
                            .Type = "Vantrel.Ziverur.Application.AccountingNotComposedException"});
    EXPECT_THROW(queries.ListAsync().GetResult(), AccountingNotComposedException);
    ExpectCall("IBillingQueries", "ListAsync", BillingQueriesRelayClient::Contract::ListAsync, "{}");
}

TEST_F(GeneratedPorts, DriverPortsSendANewDriversEditingAsNullAndReadTheStoredDriver) {
    DriverCommandsRelayClient commands(relay.Client);
    DriverQueriesRelayClient queries(relay.Client);

    relay.Transport->Value("IDriverQueries", "OrganizationChoicesAsync", "[]");
    queries.OrganizationChoicesAsync(std::nullopt).GetResult();
    ExpectCall("IDriverQueries", "OrganizationChoicesAsync",
               DriverQueriesRelayClient::Contract::OrganizationChoicesAsync, R"({"editing":null})");
    // No new reply is planted, because the empty array set above still answers. What changes is
    // the argument: an organization id now travels as a text where the new driver's went as null.
    queries.OrganizationChoicesAsync("ORG-3").GetResult();
    ExpectCall("IDriverQueries", "OrganizationChoicesAsync",
               DriverQueriesRelayClient::Contract::OrganizationChoicesAsync, R"({"editing":"ORG-3"})");

    relay.Transport->Value("IDriverQueries", "ContactChoicesAsync",
                           R"([{"id":"P-1","name":"Ana Ruiz","title":"Dispatcher"}])");
    auto contacts = queries.ContactChoicesAsync("ORG-3").GetResult();
    ExpectCall("IDriverQueries", "ContactChoicesAsync",
               DriverQueriesRelayClient::Contract::ContactChoicesAsync, R"({"organizationId":"ORG-3"})");
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0], (ContactChoice{.Id = "P-1", .Name = "Ana Ruiz", .Title = "Dispatcher"}));

    // Covers four ways of reading in one record: texts, a null number that becomes an empty
    // optional, a true flag, and a date written year, month, day, so 2025-03-04 is 4 March.
    relay.Transport->Value("IDriverCommands", "ToggleOffTodayAsync",
                           R"({"organizationId":"ORG-3","first":"Sam","last":"Kerr","tripsPerDay":null,)"
                           R"("subcontracted":true,"offDutyOn":"2025-03-04"})");
    auto driver = commands.ToggleOffTodayAsync("ORG-3").GetResult();
    ExpectCall("IDriverCommands", "ToggleOffTodayAsync",
               DriverCommandsRelayClient::Contract::ToggleOffTodayAsync, R"({"organizationId":"ORG-3"})");
    EXPECT_EQ(driver.Last, "Kerr");
    EXPECT_TRUE(driver.Subcontracted);
    EXPECT_EQ(driver.TripsPerDay, std::nullopt);
    EXPECT_EQ(driver.OffDutyOn, vt::DateOnly(2025, 3, 4));

    // A null sentence is a delete carried out, not a failure.
    relay.Transport->Value("IDriverCommands", "DeleteAsync", "null");
    EXPECT_EQ(commands.DeleteAsync("ORG-3").GetResult(), std::nullopt);
    ExpectCall("IDriverCommands", "DeleteAsync", DriverCommandsRelayClient::Contract::DeleteAsync,
               R"({"organizationId":"ORG-3"})");

    // The command port maps nothing: even the accounting refusal stays a relay exception there.
    relay.Transport->Fault("IDriverCommands", "SaveAsync",
                           {.Code = "refused",
                            .Message = "Accounting is not composed.",
                            .Type = "Vantrel.Ziverur.Application.AccountingNotComposedException"});
    // Runs the save and hands back whatever it threw, or a null pointer when nothing was thrown.
    // Catching everything keeps the exception for a check of its type by name. Both returns must
    // yield std::exception_ptr, or the lambda's return type could not be deduced.
    auto failure = [&] {
        try {
            commands.SaveAsync(DriverDraft{.First = "Sam", .Last = "Kerr"}).GetResult();
        } catch (...) {
            return std::current_exception();
        }
        return std::exception_ptr();
    }();
    // Fatal, so that the type lookup below is not handed a null pointer when the save went
    // through.
    ASSERT_TRUE(failure);
    // Compares the exact type name. EXPECT_THROW also accepts derived types, so it would miss a
    // mapped exception that inherited from the relay's own.
    EXPECT_EQ(vt::TypeFullNameOf(failure), "Vantrel.Application.Relay.RelayException");
    // The failed save was still recorded, so its arguments can be read. Just two members of the
    // draft are checked: with no organization given, organizationId is null and isNew is true,
    // although the initializer sets neither.
    auto args = vt::json::Parse(Sent().ArgsJson);
    EXPECT_EQ(args.GetProperty("draft").GetProperty("organizationId").GetRawText(), "null");
    EXPECT_EQ(args.GetProperty("draft").GetProperty("isNew").GetRawText(), "true");
}

} // namespace
