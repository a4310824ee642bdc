// The install's reference and commercial ports as the client calls them: places and terminals with their
// catalogues, shipping lines, lanes, rates and tariffs, the organisation views, billing, the service
// area, zones and the map, over the demo company.

#include "TestSupport/InstallSession.h"
#include "TempDirectory.h"

#include "Ziverur/Application/BillingCommandsRelayClient.h"
#include "Ziverur/Application/BillingQueriesRelayClient.h"
#include "Ziverur/Application/CityCommandsRelayClient.h"
#include "Ziverur/Application/CityQueriesRelayClient.h"
#include "Ziverur/Application/LaneCommandsRelayClient.h"
#include "Ziverur/Application/LaneQueriesRelayClient.h"
#include "Ziverur/Application/MapQueriesRelayClient.h"
#include "Ziverur/Application/PartyViewsRelayClient.h"
#include "Ziverur/Application/PlaceCommandsRelayClient.h"
#include "Ziverur/Application/PlaceQueriesRelayClient.h"
#include "Ziverur/Application/RateCommandsRelayClient.h"
#include "Ziverur/Application/RateQueriesRelayClient.h"
#include "Ziverur/Application/ServiceAreaCitiesRelayClient.h"
#include "Ziverur/Application/ServiceAreaCommandsRelayClient.h"
#include "Ziverur/Application/ServiceAreaQueriesRelayClient.h"
#include "Ziverur/Application/ServiceAreaRules.h"
#include "Ziverur/Application/ShippingLineCommandsRelayClient.h"
#include "Ziverur/Application/ShippingLineQueriesRelayClient.h"
#include "Ziverur/Application/TariffCommandsRelayClient.h"
#include "Ziverur/Application/TariffQueriesRelayClient.h"
#include "Ziverur/Application/TerminalCommandsRelayClient.h"
#include "Ziverur/Application/TerminalQueriesRelayClient.h"
#include "Ziverur/Application/ZiverurExceptions.h"
#include "Ziverur/Application/ZoneCommandsRelayClient.h"
#include "Ziverur/Application/ZoneQueriesRelayClient.h"
#include "Ziverur/Application/ZoneRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

using namespace Vantrel::Ziverur::Application;
using namespace vt::testing::install;
using Vantrel::Application::Relay::RelayClient;
using Vantrel::Application::Relay::RelayException;

// Returns a copy of the first match, so it may be called on a temporary list straight from
// GetResult() and the entry outlives that list. No match throws, which fails the test at that
// point instead of going on with an invalid iterator.
template <class List, class Pred> auto Pick(const List& list, Pred pred) {
    auto found = std::ranges::find_if(list, pred);
    if (found == list.end()) throw std::runtime_error("no such entry");
    return *found;
}

// Compares whole strings and minds case: "9022" does not find "90220".
template <class List> bool Has(const List& list, const std::string& value) {
    return std::ranges::find(list, value) != list.end();
}

// The order of the members is the order of construction: the directory, then the install that runs
// in it, then the relay that signs in to that install. Destruction runs the other way, so the
// install goes before its directory. Each test gets its own set, so the counts below always start
// from the untouched demo data.
class InstallReferencePorts : public ::testing::Test {
protected:
    vt::testing::TempDirectory temp;
    InstallProcess install{temp.Path() / "install"};
    std::shared_ptr<RelayClient> relay = Relay(install, SignIn(install).Access);
    // The day is taken in UTC, and the zone port's own "today" is compared with it further down. A
    // local date would differ from it for part of the day.
    vt::DateOnly today = vt::DateOnly::FromDateTime(vt::DateTime::UtcNow());
};

TEST_F(InstallReferencePorts, PlacesComeFromTheListAndTheLocodeCatalogue) {
    PlaceQueriesRelayClient queries(relay);
    PlaceCommandsRelayClient commands(relay);
    EXPECT_EQ(queries.HomeCountryAsync({}).GetResult(), std::optional<std::string>("US"));
    EXPECT_TRUE(std::ranges::any_of(queries.ListAsync({}).GetResult(),
                                    [](const Place& place) { return place.Locode == "USLGB"; }));

    // The catalogue marks what is already listed, puts the first country first and pages.
    const auto page =
        queries.CatalogueAsync("o", std::nullopt, LocodeKind::Seaports, 0, 3, std::string("US"), {})
            .GetResult();
    ASSERT_EQ(page.Rows.size(), 3u);
    // The total counts the whole match and not the page, so it must exceed the three rows asked
    // for.
    EXPECT_GT(page.Total, 3);
    EXPECT_EQ(page.Rows[0].Entry.Country, "US");
    const auto longBeach =
        queries.CatalogueAsync("uslgb", std::nullopt, LocodeKind::All, 0, 10, std::nullopt, {}).GetResult();
    // The search takes the code in lower case and finds exactly one row, which is the port the
    // list already holds.
    ASSERT_EQ(longBeach.Rows.size(), 1u);
    EXPECT_TRUE(longBeach.Rows[0].InList);
    EXPECT_EQ(longBeach.InYourList, 1);
    const auto reference =
        queries
            .ListReferenceAsync(LocodeQuery{.Country = std::string("CN"),
                                            .Excluding = vt::ReadOnlyList<std::string>({"CNSHA"})},
                                0, 10, {})
            .GetResult();
    // Asks for zero rows, because only the total is wanted as the number to compare with. If there
    // were N Chinese entries here, the query that excludes CNSHA must report N - 1.
    const auto chinese =
        queries.ListReferenceAsync(LocodeQuery{.Country = std::string("CN")}, 0, 0, {}).GetResult();
    EXPECT_EQ(reference.Total, chinese.Total - 1) << "the excluded code is not counted";

    const auto oakland =
        queries.CatalogueAsync("usoak", std::nullopt, LocodeKind::All, 0, 1, std::nullopt, {})
            .GetResult()
            .Rows[0]
            .Entry;
    const auto picks = vt::ReadOnlyList<LocodeEntry>({oakland});
    // Only what is new is returned: the first call gives one place, and the same pick a second
    // time gives an empty list and not a fault or a second entry.
    const auto added = commands.AddFromCatalogueAsync(picks, {}).GetResult();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].Kind, PlaceKind::Seaport);
    EXPECT_TRUE(commands.AddFromCatalogueAsync(picks, {}).GetResult().empty());

    auto place = added[0];
    // A changed name is accepted and the place still finds its reference entry, since the link
    // goes by the code and the code is untouched.
    place.Name = "Oakland (Outer Harbor)";
    const auto saved = commands.SaveAsync(place, {}).GetResult();
    ASSERT_TRUE(saved.Stored()) << saved.Refusal.value_or("");
    EXPECT_TRUE(saved.ReferenceEntry.has_value());
    // Three letters are no full locode, which has a two-letter country and a three-character
    // place, as in USOAK. The refusal comes back in the result and is not thrown.
    place.Locode = "OAK";
    EXPECT_FALSE(commands.SaveAsync(place, {}).GetResult().Stored());
}

TEST_F(InstallReferencePorts, TerminalsResolveTheirPartsAndRefuseADeleteWhileUsed) {
    TerminalQueriesRelayClient queries(relay);
    TerminalCommandsRelayClient commands(relay);
    // Kept to the end of the test: one terminal is added and deleted again, so the last listing
    // must have this size once more.
    const auto rows = queries.ListAsync({}).GetResult();
    const auto lbct = Pick(rows, [](const TerminalRow& row) { return row.Terminal.Id == "term-lbct"; });
    // The parts are optional and are dereferenced below, so a missing one has to stop the test
    // here.
    ASSERT_TRUE(lbct.Operator && lbct.Port && lbct.GateContact);
    EXPECT_EQ(lbct.Port->Locode, "USLGB");
    EXPECT_FALSE(lbct.LinesCalling.empty());
    // The phone asked for by contact id must be the one the list row already carries, so the two
    // queries cannot drift apart.
    EXPECT_EQ(queries.GatePhoneAsync(lbct.Terminal.GateContactId, {}).GetResult(),
              std::optional(lbct.GateContact->Phone));
    EXPECT_EQ(queries.GateContactChoicesAsync(lbct.Terminal.OperatorOrganizationId, {}).GetResult().size(),
              1u);

    // The catalogue in the user's ports only, and open to all.
    const auto mine = queries.CatalogueAsync("", CataloguePorts::InYourList, 0, 50, {}).GetResult();
    const auto all = queries.CatalogueAsync("", CataloguePorts::All, 0, 50, {}).GetResult();
    // Strictly less: equal totals would mean that the filter on the user's own ports leaves
    // nothing out.
    EXPECT_LT(mine.Total, all.Total);
    // The full catalogue pages by name; the demo's own terminal is found by its code.
    const auto byCode = queries.CatalogueAsync("y124", CataloguePorts::All, 0, 50, {}).GetResult();
    const auto its =
        Pick(byCode.Rows, [](const CatalogueTerminalRow& row) { return row.Entry.Code == "Y124"; });
    EXPECT_FALSE(its.InList);
    const auto added =
        commands.AddFromCatalogueAsync(vt::ReadOnlyList<CatalogueTerminal>({its.Entry}), {}).GetResult();
    ASSERT_EQ(added.size(), 1u);
    // The catalogue's code is the terminal's SMDG code; its FIRMS code is left for the user.
    EXPECT_EQ(added[0].Smdg, "Y124");
    EXPECT_EQ(added[0].Firms, "");
    EXPECT_TRUE(commands.AddFromCatalogueAsync(vt::ReadOnlyList<CatalogueTerminal>({its.Entry}), {})
                    .GetResult()
                    .empty());

    auto edited = added[0];
    edited.Firms = "W185";
    // The entry is otherwise unchanged from what was just stored, so the new FIRMS code is the
    // only reason left for a refusal, and the sentence has to quote it.
    const auto clash = commands.SaveAsync(edited, {}).GetResult();
    EXPECT_FALSE(clash.Stored());
    EXPECT_NE(clash.Refusal.value_or("").find("W185"), std::string::npos);

    // A terminal that lanes and boxes use stays; an unused one goes.
    EXPECT_EQ(FaultCode([&] { commands.DeleteAsync("term-lbct", {}).GetResult(); }), "refused");
    EXPECT_EQ(FaultCode([&] { commands.DeleteAsync(added[0].Id, {}).GetResult(); }), "none");
    EXPECT_EQ(queries.ListAsync({}).GetResult().size(), rows.size());
}

TEST_F(InstallReferencePorts, ShippingLinesKeepTheirPerDiemAndTerminals) {
    ShippingLineQueriesRelayClient queries(relay);
    ShippingLineCommandsRelayClient commands(relay);
    const auto lines = queries.ListAsync({}).GetResult();
    for (const auto& row : lines)
        EXPECT_EQ(PerDiemSchedule::Refusal(row.Line.PerDiem), std::nullopt) << row.Line.Scac;
    // This line is used to the end of the test: for its schedule, its desk contact, its terminals
    // and as the line that cannot be deleted.
    const auto one = Pick(lines, [](const ShippingLineRow& row) { return row.Line.Scac == "ONEY"; });
    ASSERT_TRUE(one.Line.PerDiem.has_value());
    EXPECT_EQ(one.Line.PerDiem->FreeDays, 3);
    EXPECT_FALSE(one.DeskContactStale);
    ASSERT_TRUE(one.DeskContact.has_value());
    // The desk contact's phone is looked up by id and must agree with the contact held in the list
    // row.
    EXPECT_EQ(queries.DeskReachAsync(one.DeskContact->Id, {}).GetResult().Phone, one.DeskContact->Phone);
    EXPECT_EQ(queries.LinkedTerminalsAsync(one.Line.OrganizationId, {}).GetResult().size(), 3u);

    // Overlapping tiers are refused with the module's own sentence.
    auto overlapping = *one.Line.PerDiem;
    // The first tier covers days 1 to 5 and the second starts on day 4 with no end, both for the
    // same size group. Days 4 and 5 would therefore cost both 90 and 180.
    overlapping.Tiers = vt::ReadOnlyList<PerDiemTier>(
        {PerDiemTier{.SizeGroup = "20GP", .FromDay = 1, .ToDay = 5, .DailyRate = vt::Decimal(90)},
         PerDiemTier{.SizeGroup = "20GP", .FromDay = 4, .DailyRate = vt::Decimal(180)}});
    const auto refused =
        commands
            .SaveAsync(ShippingLineSave{.Draft = ShippingLineDraft{.OrganizationId = one.Line.OrganizationId,
                                                                   .Scac = "ONEY",
                                                                   .IsNew = false,
                                                                   .PerDiem = overlapping}},
                       {})
            .GetResult();
    // The expected text comes from the rule itself and is not typed out, so the test checks that
    // the install answers with that very sentence, whatever its wording.
    EXPECT_EQ(refused.Refusal, std::optional(PerDiemSchedule::OverlapSentence()));

    // A new line under a new organisation, then gone again; a line with bookings stays.
    const auto created =
        commands
            .SaveAsync(
                ShippingLineSave{.Draft = ShippingLineDraft{.NewOrganizationName = std::string("Hapag-Lloyd"),
                                                            .Scac = "hlcu"},
                                 .TerminalIds = vt::ReadOnlyList<std::string>({"term-tti"})},
                {})
            .GetResult();
    // The created line is dereferenced below, so a refusal stops the test here and prints its
    // reason.
    ASSERT_TRUE(created.Stored()) << created.Refusal.value_or("");
    ASSERT_TRUE(created.CreatedOrganizationId.has_value());
    // The draft gave the code in lower case; it is stored in capitals.
    EXPECT_EQ(created.Line->Scac, "HLCU");
    // The demo's four lines and the new one. After the two deletes the count is back to four,
    // because only the new line went.
    EXPECT_EQ(queries.ListAsync({}).GetResult().size(), 5u);
    EXPECT_EQ(FaultCode([&] { commands.DeleteAsync(one.Line.OrganizationId, {}).GetResult(); }), "refused");
    // A line is deleted by the id of its organisation. The organisation was created by the same
    // save, so its id is known only from that answer.
    EXPECT_EQ(FaultCode([&] { commands.DeleteAsync(*created.CreatedOrganizationId, {}).GetResult(); }),
              "none");
    EXPECT_EQ(queries.ListAsync({}).GetResult().size(), 4u);
}

TEST_F(InstallReferencePorts, LanesRatesAndTariffsHoldTogether) {
    LaneQueriesRelayClient lanes(relay);
    LaneCommandsRelayClient laneCommands(relay);
    // This lane serves as the pattern for the refused saves below and is deleted at the end of the
    // lane checks, so whatever needs it has to come before that.
    const auto oc =
        Pick(lanes.ListAsync({}).GetResult(), [](const LaneRow& row) { return row.Lane.Code == "LGB-OC"; });
    EXPECT_EQ(oc.ActiveRates, 1);
    ASSERT_TRUE(oc.Origin && oc.Port);
    // The demo's lanes out of Long Beach end in the zones their drayage rates price: each row names
    // its zone as the zone is named, none reads "terminal gone" or unpriced, and none counts as
    // terminal to terminal.
    for (const auto& [code, zone, name] : {std::tuple{"LGB-IE", "zone-ie", "Inland Empire"},
                                           std::tuple{"LGB-LA", "zone-la", "LA basin"}}) {
        const auto row = Pick(lanes.ListAsync({}).GetResult(),
                              [&](const LaneRow& r) { return r.Lane.Code == std::string(code); });
        EXPECT_EQ(row.Lane.DestinationKind, LaneDestinationKind::Zone) << code;
        EXPECT_EQ(row.Lane.DestinationRef, zone) << code;
        // Stops before DestinationName() is read, and the streamed code tells which of the two
        // lanes failed.
        ASSERT_TRUE(row.DestinationZone) << code;
        EXPECT_EQ(row.DestinationName(), name) << code;
        EXPECT_GE(row.ActiveRates, 1) << code;
        EXPECT_EQ(row.Lane.ServiceType(), "SD") << code;
    }
    // A lane's port is its origin terminal's; a lane orders use stays.
    auto wrongPort = oc.Lane;
    // The code is changed along with the port, so the refusal cannot be put down to a code that is
    // already taken. What remains wrong is the port, which no longer belongs to the lane's origin
    // terminal.
    wrongPort.Code = "LAX-OC";
    wrongPort.PortLocode = "USLAX";
    EXPECT_FALSE(laneCommands.SaveAsync(wrongPort, true, {}).GetResult().Stored());
    // The true saves the lane as a new one, so the unchanged LGB-OC is refused as already there.
    EXPECT_FALSE(laneCommands.SaveAsync(oc.Lane, true, {}).GetResult().Stored());
    EXPECT_EQ(FaultCode([&] { laneCommands.DeleteAsync("LGB-IE", {}).GetResult(); }), "refused");
    // This lane had one active rate above and still goes, so an active rate alone does not hold a
    // lane.
    EXPECT_EQ(FaultCode([&] { laneCommands.DeleteAsync("LGB-OC", {}).GetResult(); }), "none");

    RateQueriesRelayClient rates(relay);
    RateCommandsRelayClient rateCommands(relay);
    const auto row = Pick(rates.ListAsync({}).GetResult(),
                          [](const RateRow& row) { return row.Rate.Id == "R-LGB-IE-DRAY"; });
    // The row carries names and not codes or ids: the port and the zone are already resolved for
    // display.
    EXPECT_EQ(row.OriginLabel, "Long Beach");
    EXPECT_EQ(row.DestinationLabel, "Inland Empire");
    EXPECT_TRUE(row.Tariff.has_value());
    EXPECT_EQ(
        Pick(rates.ListAsync({}).GetResult(), [](const RateRow& row) { return row.Rate.Id == "R-2001"; })
            .PartyName,
        "Sunridge Home Goods");
    EXPECT_FALSE(rates.ChoicesAsync({}).GetResult().Zones.empty());

    // A copy is a duplicate; an edit moves ChangedAt and one from before it is stale.
    EXPECT_FALSE(rateCommands.SaveAsync(row.Rate, true, {}).GetResult().Stored());
    auto edited = row.Rate;
    edited.Price.Minimum = vt::Decimal(500);
    // The edit still carries the ChangedAt it was read with, which is the current one, so this
    // save is stored and the rate gets a new ChangedAt.
    const auto saved = rateCommands.SaveAsync(edited, false, {}).GetResult();
    ASSERT_TRUE(saved.Stored()) << saved.Refusal.value_or("");
    EXPECT_NE(saved.Rate->ChangedAt, row.Rate.ChangedAt);
    // The same object once more. Its ChangedAt is now the one from before the first save, so the
    // install sees an edit based on an older rate and refuses it. Saving again would take the rate
    // returned in the first answer.
    const auto stale = rateCommands.SaveAsync(edited, false, {}).GetResult();
    EXPECT_NE(stale.Refusal.value_or("").find("changed"), std::string::npos);
    EXPECT_EQ(FaultCode([&] { rateCommands.DeleteAsync("R-0", {}).GetResult(); }), "refused");

    TariffQueriesRelayClient tariffs(relay);
    TariffCommandsRelayClient tariffCommands(relay);
    const auto standard = Pick(tariffs.ListAsync({}).GetResult(),
                               [](const TariffRow& row) { return row.Tariff.Id == "TAR-LGB-STD"; });
    // The six rates are also what holds the tariff: the delete below must be refused with the
    // rule's sentence for exactly that number. A rate added to the demo tariff changes both lines.
    EXPECT_EQ(standard.Rates(), 6);
    EXPECT_EQ(tariffCommands.DeleteAsync("TAR-LGB-STD", {}).GetResult(),
              std::optional(TariffRules::RatesOnIt(6)));
    // A move answers with the tariff when it is made and with a refusal when it is not. Draft to
    // active is allowed; the way back to draft is not, once the tariff is active.
    EXPECT_TRUE(
        tariffCommands.MoveAsync("TAR-LGB-NEXT", TariffStatus::Active, {}).GetResult().Tariff.has_value());
    EXPECT_TRUE(
        tariffCommands.MoveAsync("TAR-LGB-NEXT", TariffStatus::Draft, {}).GetResult().Refusal.has_value());
    // The demo's customers, with those the book adds.
    EXPECT_EQ(tariffs.PartyChoicesAsync(TariffDirection::Income, {}).GetResult().size(), 18u);
    // The end is one day before the start, so the period is empty and the draft is refused. The
    // next draft has the same direction and market but names no dates, and it is stored.
    const auto created = tariffCommands
                             .SaveAsync(TariffDraft{.Direction = TariffDirection::Cost,
                                                    .Market = "uslgb",
                                                    .From = today,
                                                    .To = today.AddDays(-1)},
                                        true, {})
                             .GetResult();
    EXPECT_TRUE(created.Refusal.has_value());
    const auto draft =
        tariffCommands.SaveAsync(TariffDraft{.Direction = TariffDirection::Cost, .Market = "uslgb"}, true, {})
            .GetResult();
    ASSERT_TRUE(draft.Tariff.has_value()) << draft.Refusal.value_or("");
    // The market was given in lower case and is kept as the capital locode.
    EXPECT_EQ(draft.Tariff->Market, "USLGB");
    // This delete answers with a refusal sentence or nothing. The new draft has no rates on it, so
    // nothing is expected, unlike the standard tariff above.
    EXPECT_EQ(tariffCommands.DeleteAsync(draft.Tariff->Id, {}).GetResult(), std::nullopt);
}

TEST_F(InstallReferencePorts, OrganisationViewsGatherTheirParts) {
    PartyViewsRelayClient views(relay);
    const auto organisations = views.OrganizationsAsync({}).GetResult();
    const auto sunridge = Pick(
        organisations, [](const OrganizationRow& row) { return row.Organization.Id == "org-cust-sunridge"; });
    EXPECT_TRUE(Has(sunridge.Classes, "Customer"));
    // The demo's two people at the customer and the book's two.
    EXPECT_EQ(sunridge.People.size(), 4u);
    const auto maersk = Pick(
        organisations, [](const OrganizationRow& row) { return row.Organization.Id == "org-line-maersk"; });
    // Only an organisation that is a shipping line has this part, and the same goes for the driver
    // part checked below.
    ASSERT_TRUE(maersk.Line.has_value());
    EXPECT_EQ(maersk.LineTerminals, 2);
    const auto operatorRow =
        Pick(organisations, [](const OrganizationRow& row) { return row.Organization.Id == "org-op-lbct"; });
    EXPECT_EQ(operatorRow.OperatedTerminals().size(), 1u);
    EXPECT_TRUE(Pick(organisations, [](const OrganizationRow& row) {
                    return row.Organization.Id == "org-driver-1";
                }).Driver.has_value());
    const auto contacts = views.ContactsAsync({}).GetResult();
    // The demo's contacts, the book's and the people of the demo's organisations, one row each.
    EXPECT_EQ(contacts.size(), 73u);
    // The row's organisation is optional, so the size alone would not show a contact that lost its
    // organisation.
    EXPECT_TRUE(
        std::ranges::all_of(contacts, [](const ContactRow& row) { return row.Organization.has_value(); }));
}

TEST_F(InstallReferencePorts, BillingRaisesADraftInvoiceFromOneCustomersPendingIncome) {
    BillingQueriesRelayClient queries(relay);
    BillingCommandsRelayClient commands(relay);
    // This listing is taken before anything is invoiced. The amounts and customers used below come
    // from it, so the later calls cannot change what they are compared with.
    const auto rows = queries.ListAsync({}).GetResult();
    ASSERT_FALSE(rows.empty());
    EXPECT_TRUE(std::ranges::none_of(
        rows, [](const BillingRow& row) { return row.Charge.OwnerKind == ChargeOwnerKind::Quote; }));
    // Both conditions count: a pending cost line is not billed to a customer, and an income line
    // that is already invoiced cannot be billed again.
    const auto pending = [](const BillingRow& row) {
        return row.Charge.State == ChargeState::Pending && row.Charge.Direction == ChargeDirection::Income;
    };
    // The lines of one order: every one carries the order's customer, its name and its code's name.
    const auto first = Pick(rows, [&](const BillingRow& row) {
        return pending(row) && row.Charge.OwnerKind == ChargeOwnerKind::Order &&
               !row.CustomerOrganizationId.empty();
    });
    std::vector<std::string> ids;
    // Gathers the pending income lines with the same owner reference. The line picked above is
    // among them, so the list is never empty when the invoice is raised.
    for (const auto& row : rows)
        if (pending(row) && row.Charge.OwnerRef == first.Charge.OwnerRef) {
            EXPECT_EQ(row.CustomerOrganizationId, first.CustomerOrganizationId);
            EXPECT_FALSE(row.CustomerName.empty());
            EXPECT_FALSE(row.CodeName.empty());
            ids.push_back(row.Charge.Id);
        }
    // Any pending income line of another customer will do, whatever owns it. It is used twice: to
    // mix the customers, and later for the second invoice.
    const auto other = Pick(rows, [&](const BillingRow& row) {
        return pending(row) && !row.CustomerOrganizationId.empty() &&
               row.CustomerOrganizationId != first.CustomerOrganizationId;
    });

    // Refusals: two customers, a line that is not listed; nothing is invoiced by them.
    auto mixed = ids;
    mixed.push_back(other.Charge.Id);
    const auto twoCustomers = commands.RaiseAsync(vt::ReadOnlyList<std::string>(mixed), {}).GetResult();
    EXPECT_FALSE(twoCustomers.Raised());
    EXPECT_EQ(twoCustomers.Refusal,
              "These lines belong to more than one customer. An invoice goes to one customer.");
    // One id that is not in the listing is enough for a refusal, so the call does not quietly skip
    // it and invoice nothing.
    const auto unknown = commands.RaiseAsync(vt::ReadOnlyList<std::string>({"O-0:1"}), {}).GetResult();
    EXPECT_FALSE(unknown.Raised());
    EXPECT_TRUE(unknown.Refusal.has_value());

    // The same ids were part of the refused call above. That they can be raised now shows that the
    // refusal left them pending.
    const auto raised = commands.RaiseAsync(vt::ReadOnlyList<std::string>(ids), {}).GetResult();
    ASSERT_TRUE(raised.Raised()) << raised.Refusal.value_or("");
    EXPECT_EQ(raised.Count, static_cast<int32_t>(ids.size()));
    // One record, because the lines were gathered by a single owner reference, however many lines
    // there are.
    EXPECT_EQ(raised.Records.size(), 1u);
    EXPECT_EQ(raised.Records[0], first.Charge.OwnerRef);
    // The expected net is added up from the first listing. For lines of 100 and 25.50 it would be
    // 125.50, and the invoice must match it exactly.
    vt::Decimal net;
    for (const auto& row : rows)
        if (std::ranges::find(ids, row.Charge.Id) != ids.end()) net = net + row.Charge.Amount;
    EXPECT_EQ(raised.Net, net);

    // The lines are invoiced now, so raising them again is refused with the rule's sentence, and a
    // second invoice gets the next number.
    const auto after = queries.ListAsync({}).GetResult();
    // Each line is looked up again by its id, so one that dropped out of the listing fails in Pick
    // instead of being passed over.
    for (const auto& id : ids) {
        const auto row = Pick(after, [&](const BillingRow& r) { return r.Charge.Id == id; });
        EXPECT_EQ(row.Charge.State, ChargeState::Invoiced);
        EXPECT_EQ(row.Charge.InvoiceId, raised.InvoiceId);
    }
    const auto again = commands.RaiseAsync(vt::ReadOnlyList<std::string>(ids), {}).GetResult();
    EXPECT_EQ(again.Refusal, "An invoiced line is Accounting's now; only pending lines can be billed.");
    // This line was in the refused mixed call too and is still pending, so it can be billed on its
    // own.
    const auto next = commands.RaiseAsync(vt::ReadOnlyList<std::string>({other.Charge.Id}), {}).GetResult();
    ASSERT_TRUE(next.Raised());
    EXPECT_NE(next.InvoiceId, raised.InvoiceId);
}

TEST_F(InstallReferencePorts, TheServiceAreaGrowsAndShrinksByRules) {
    ServiceAreaQueriesRelayClient queries(relay);
    ServiceAreaCommandsRelayClient commands(relay);
    ServiceAreaCitiesRelayClient cities(relay);
    const auto listing = queries.ListAsync({}).GetResult();
    // Looks a city up by its exact name among the members of the given listing, so the same check
    // serves the listings before and after a change.
    auto inside = [](const ServiceAreaListing& listing, std::string_view name) {
        return std::ranges::any_of(listing.Cities,
                                   [&](const ServiceAreaMember& member) { return member.City.Name == name; });
    };
    EXPECT_TRUE(inside(listing, "Ontario"));
    EXPECT_TRUE(inside(listing, "Anaheim"));
    EXPECT_FALSE(inside(listing, "Tustin"));
    EXPECT_FALSE(inside(listing, "Moreno Valley"));
    // Exactly one exclusion at the start. The count matters again further down, and the entry is
    // indexed in the next line.
    ASSERT_EQ(listing.Excluded.size(), 1u);
    EXPECT_FALSE(listing.ExcludedReasons.At(listing.Excluded[0].PlaceGeoid).empty());

    // Riverside County: one new city, one already inside.
    const ServiceAreaRule county{
        .Kind = ServiceAreaRuleKind::County, .Key = "06065", .Label = "Riverside County"};
    // A preview stores nothing: the rule can still be added right after it. The one city it would
    // add turns up in the listing as Moreno Valley.
    const auto preview = queries.PreviewAsync(county, {}).GetResult();
    EXPECT_EQ(preview.Adds, 1);
    EXPECT_EQ(preview.AlreadyInside, 1);
    // Adding answers nothing when the rule is stored and a sentence when it is not, so the same
    // rule a second time must give a value.
    EXPECT_EQ(commands.AddAsync(county, {}).GetResult(), std::nullopt);
    EXPECT_TRUE(commands.AddAsync(county, {}).GetResult().has_value());
    EXPECT_TRUE(inside(queries.ListAsync({}).GetResult(), "Moreno Valley"));
    // The rule is removed by the id it works out for itself. This has to happen before the steps
    // below, which add Moreno Valley as a single city.
    EXPECT_EQ(commands.RemoveAsync(county.Id(), {}).GetResult(), std::nullopt);

    // A radius around a terminal takes in the cities near it.
    const auto anchors = queries.AnchorsAsync({}).GetResult();
    const auto lbct = Pick(anchors, [](const ServiceAreaAnchor& anchor) { return anchor.Id == "term-lbct"; });
    // Only cities already inside are counted here, and the rule is never added, so the count of
    // rules below is not touched.
    EXPECT_GT(queries.PreviewAsync(ServiceAreaRules::RadiusRule(lbct, 10), {}).GetResult().AlreadyInside, 0);

    // Cities one by one: searched, added, added again (refused) and left out.
    const auto moreno = cities.SearchAsync("moreno", 5, {}).GetResult();
    ASSERT_EQ(moreno.size(), 1u);
    EXPECT_EQ(commands.AddCityAsync(moreno[0], {}).GetResult(), std::nullopt);
    EXPECT_TRUE(commands.AddCityAsync(moreno[0], {}).GetResult().has_value());
    EXPECT_EQ(commands.ExcludeCityAsync(moreno[0], {}).GetResult(), std::nullopt);
    const auto anaheim = cities.SearchAsync("anaheim", 5, {}).GetResult()[0];
    EXPECT_EQ(commands.ExcludeCityAsync(anaheim, {}).GetResult(), std::nullopt);
    const auto after = queries.ListAsync({}).GetResult();
    EXPECT_FALSE(inside(after, "Moreno Valley"));
    EXPECT_FALSE(inside(after, "Anaheim"));
    // Two cities were left out, yet there is only one exclusion more than at the start. Leaving
    // out Moreno Valley took back its own addition, while Anaheim, which was inside from the
    // start, needed an exclusion. That also explains the single extra rule: the county rule came
    // and went, and so did the one for Moreno Valley.
    EXPECT_EQ(after.Excluded.size(), 2u);
    EXPECT_EQ(after.Rules.size(), listing.Rules.size() + 1);

    // The city list shows who holds each code; including Anaheim again lifts its exclusion.
    CityQueriesRelayClient cityQueries(relay);
    const auto cityListing = cityQueries.ListAsync({}).GetResult();
    const auto compton =
        Pick(cityListing.Rows, [](const CityView& view) { return view.City.Name == "Compton"; });
    // The holder is given by the zone's name and not by its id.
    EXPECT_EQ(Pick(compton.Codes, [](const CityCode& code) { return code.PostalCode == "90221"; }).HeldBy,
              std::optional<std::string>("LA basin"));
    const auto anaheimView =
        Pick(cityListing.Rows, [](const CityView& view) { return view.City.Name == "Anaheim"; });
    EXPECT_TRUE(anaheimView.Excluded);
    // The city view from the listing is handed back to include the city again, and the service
    // area must then show it without another step.
    EXPECT_EQ(CityCommandsRelayClient(relay).IncludeAsync(anaheimView, {}).GetResult(), std::nullopt);
    EXPECT_TRUE(inside(queries.ListAsync({}).GetResult(), "Anaheim"));
    EXPECT_EQ(cities.CountiesAsync("CA", {}).GetResult().size(), 4u);
    // The corners go in as south, west, north, east, latitude before longitude, with the largest
    // number of cities last. The four found lie well under the limit of 50, so the box and not the
    // limit decides the count.
    EXPECT_EQ(cities.InBoxAsync(33.7, -118.3, 33.9, -118.1, 50, {}).GetResult().size(), 4u);
}

// A zoom no map is drawn at is refused with a sentence, not read as the nearest one; a radius wider
// than a service area reaches is neither previewed nor stored.
TEST_F(InstallReferencePorts, AZoomOrARadiusOutsideWhatAMapDrawsIsRefused) {
    MapQueriesRelayClient map(relay);
    const Vantrel::Application::GeoBounds box{
        .West = -118.21, .South = 33.72, .East = -118.17, .North = 33.75};
    // The first two values lie directly next to the allowed range of 0 to 30 on either side. The
    // largest and smallest 32-bit values make sure that the number is neither wrapped nor cut down
    // on its way to the check.
    for (const int32_t zoom :
         {-1, 31, 99, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
        SCOPED_TRACE(zoom);
        // The sentence names the value as it was sent: for 31 it ends "31 is not one a map is
        // drawn at."
        const std::string sentence = "The zoom must be a whole number from 0 to 30; " + std::to_string(zoom) +
                                     " is not one a map is drawn at.";
        // Four different operations take a zoom, and each has to refuse it. They are kept as
        // functions so that each runs in its own try block and one that is taken does not hide the
        // others.
        for (const auto& call : std::vector<std::function<void()>>{
                 [&] { (void)map.StatesAsync(box, zoom, {}).GetResult(); },
                 [&] { (void)map.BuildingsAsync(box, zoom, {}).GetResult(); },
                 [&] { (void)map.RoadsAsync("local", box, zoom, {}).GetResult(); },
                 [&] { (void)map.RoadLayerAsync("bridge", box, zoom, {}).GetResult(); }}) {
            try {
                call();
                // Reached only when the call returned without a fault. The failure is not fatal,
                // so the remaining calls and zooms are still tried.
                ADD_FAILURE() << "taken";
            } catch (const Vantrel::Application::Relay::RelayException& e) {
                // Looks for the sentence inside the message, so other text around it does not
                // matter.
                EXPECT_NE(e.Message().find(sentence), std::string::npos) << e.Message();
            }
        }
    }
    // Both ends of the range belong to it, so 0 and 30 are taken while -1 and 31 were refused.
    EXPECT_NO_THROW((void)map.StatesAsync(box, 0, {}).GetResult());
    EXPECT_NO_THROW((void)map.StatesAsync(box, 30, {}).GetResult());

    ServiceAreaQueriesRelayClient queries(relay);
    ServiceAreaCommandsRelayClient commands(relay);
    const auto anchors = queries.AnchorsAsync({}).GetResult();
    const auto lbct = Pick(anchors, [](const ServiceAreaAnchor& anchor) { return anchor.Id == "term-lbct"; });
    // Counted before the refused calls, to show afterwards that none of them stored a rule.
    const auto rules = queries.ListAsync({}).GetResult().Rules.size();
    // 501 is the first radius over the limit, and the largest 32-bit value shows that a huge
    // number is refused in the same way.
    for (const int32_t miles : {501, std::numeric_limits<int32_t>::max()}) {
        SCOPED_TRACE(miles);
        const std::string sentence = "The radius may be at most 500 miles; " + std::to_string(miles) +
                                     " miles is wider than a service area reaches.";
        const auto rule = ServiceAreaRules::RadiusRule(lbct, miles);
        // The preview carries the sentence in its result, while adding returns it directly. The
        // text has to be the same in both.
        EXPECT_EQ(queries.PreviewAsync(rule, {}).GetResult().Refusal, std::optional<std::string>(sentence));
        EXPECT_EQ(commands.AddAsync(rule, {}).GetResult(), std::optional<std::string>(sentence));
    }
    EXPECT_EQ(queries.ListAsync({}).GetResult().Rules.size(), rules);
    // The limit itself is allowed. This comes after the count of rules, because this call does
    // store one.
    EXPECT_EQ(commands.AddAsync(ServiceAreaRules::RadiusRule(lbct, 500), {}).GetResult(), std::nullopt);
}

TEST_F(InstallReferencePorts, ZonesHoldCodesFromADayOn) {
    ZoneQueriesRelayClient queries(relay);
    ZoneCommandsRelayClient commands(relay);
    const auto listing = queries.ListAsync({}).GetResult();
    // The three demo zones and the system's floor, which is never deleted.
    ASSERT_EQ(listing.Rows.size(), 4u);
    EXPECT_EQ(Pick(listing.Rows, [](const ZoneRow& row) { return row.Zone.IsFallback(); }).Zone.Id, "zone-fallback");
    EXPECT_EQ(commands.DeleteAsync("zone-fallback", {}).GetResult(),
              "The fallback is the system\u2019s floor. It is never edited or deleted.");
    // The code is held by two zones at once, LA basin and zone-oc. That is allowed and only
    // reported, and the rest of the test works with this code.
    EXPECT_TRUE(Has(listing.OverlappingCodes, "90220"));
    const auto others = queries
                            .OtherHoldersAsync(std::string("zone-la"),
                                               vt::ReadOnlyList<std::string>({"90220", "90221"}), today, {})
                            .GetResult();
    // Two codes are asked about and one comes back: 90221 has no holder other than the zone named,
    // so it is left out. For 90220 the other holder is zone-oc.
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0].Holders[0].Id, "zone-oc");
    EXPECT_FALSE(ZoneRules::AlsoHeld(others).empty());

    // North Orange County gives up 90220 from tomorrow: it still holds it today.
    const auto oc = Pick(listing.Rows, [](const ZoneRow& row) { return row.Zone.Id == "zone-oc"; });
    std::vector<std::string> kept;
    // An edit sends the full list of codes the zone is to hold, so a code is given up by leaving
    // it out.
    for (const auto& membership : oc.Codes)
        if (membership.PostalCode != "90220") kept.push_back(membership.PostalCode);
    // The codes apply from the day given, here tomorrow, and the reason is sent with the edit.
    // Today's holding must stay as it was, which the two checks below read on either side of the
    // change.
    const auto saved =
        commands
            .SaveEditAsync(oc.Zone, false, vt::ReadOnlyList<std::string>(kept), today.AddDays(1),
                           "Compton warehouses run from the LA basin desk", {})
            .GetResult();
    ASSERT_TRUE(saved.Zone.has_value()) << saved.Refusal.value_or("");
    EXPECT_TRUE(Has(queries.CodesOnAsync("zone-oc", today, {}).GetResult(), "90220"));
    EXPECT_FALSE(Has(queries.CodesOnAsync("zone-oc", today.AddDays(1), {}).GetResult(), "90220"));
    const auto picks =
        CityQueriesRelayClient(relay).PickRowsAsync(std::nullopt, today.AddDays(1), {}).GetResult();
    // No zone is named, so every holder counts as another one. From tomorrow only the LA basin is
    // left of the two that hold 90220 today.
    EXPECT_EQ(Pick(picks, [](const ZonePickRow& row) { return row.Code == "90220"; }).OtherHolders.size(),
              1u);
    // Taken back from the same day, it is held again without a gap.
    kept.push_back("90220");
    // The same start day is used as for the giving up, so that no day remains on which the zone is
    // without the code.
    ASSERT_TRUE(
        commands
            .SaveEditAsync(oc.Zone, false, vt::ReadOnlyList<std::string>(kept), today.AddDays(1), "Undo", {})
            .GetResult()
            .Zone.has_value());
    EXPECT_TRUE(Has(queries.CodesOnAsync("zone-oc", today.AddDays(1), {}).GetResult(), "90220"));
    // Far beyond the edit, to show that the restored holding has no end.
    EXPECT_TRUE(Has(queries.CodesOnAsync("zone-oc", today.AddDays(400), {}).GetResult(), "90220"));
    // Four digits are no postal code, so the whole edit is refused, although the zone and the day
    // are valid.
    EXPECT_TRUE(
        commands.SaveEditAsync(oc.Zone, false, vt::ReadOnlyList<std::string>({"9022"}), today, "typo", {})
            .GetResult()
            .Refusal);

    // A zone that lanes or rates name stays; a new one with none goes.
    EXPECT_TRUE(commands.DeleteAsync("zone-ie", {}).GetResult().has_value());
    const auto created =
        commands
            .SaveEditAsync(Zone{.Name = "South Bay"}, true, vt::ReadOnlyList<std::string>({"90745"}), today,
                           "New customer in Carson", {})
            .GetResult();
    // The id of the new zone exists only in this answer and is needed for the queries and the
    // delete below.
    ASSERT_TRUE(created.Zone.has_value()) << created.Refusal.value_or("");
    EXPECT_EQ(queries.CodesOnAsync(created.Zone->Id, today, {}).GetResult().size(), 1u);
    EXPECT_EQ(commands.DeleteAsync(created.Zone->Id, {}).GetResult(), std::nullopt);
    // The three demo zones and the fallback again: the refused deletes removed nothing and the new
    // zone is gone.
    EXPECT_EQ(queries.ListAsync({}).GetResult().Rows.size(), 4u);
}

TEST_F(InstallReferencePorts, TheMapPinsPortsTerminalsAndTheServiceArea) {
    MapQueriesRelayClient map(relay);
    const auto reach = map.ReachAsync({}).GetResult();
    EXPECT_TRUE(reach.HasPins);
    EXPECT_TRUE(reach.HasLayers);
    const auto pins = map.PinsAsync({}).GetResult();
    const auto longBeach = Pick(pins.Ports, [](const PortPin& pin) { return pin.Locode == "USLGB"; });
    // A port with terminals is placed by them, and one without falls back on the position in the
    // locode catalogue, as USONT does below. The first is therefore compared within 0.1 degrees
    // and not exactly.
    EXPECT_EQ(longBeach.PlacedBy, "terminals");
    EXPECT_NEAR(longBeach.Latitude, 33.75, 0.1);
    EXPECT_EQ(Pick(pins.Ports, [](const PortPin& pin) { return pin.Locode == "USONT"; }).PlacedBy, "locode");
    EXPECT_EQ(pins.Terminals.size(), 6u);
    EXPECT_FALSE(pins.Cities.empty());

    const auto terminal = map.DescribeAsync("terminal", "term-tti", {}).GetResult();
    EXPECT_EQ(terminal.Title, "Total Terminals International");
    EXPECT_FALSE(terminal.Facts.empty());
    EXPECT_EQ(map.DescribeAsync("city", "0615044", {}).GetResult().Title, "Compton, CA");
    // A kind of pin the map does not know is refused with a fault, not answered with an empty
    // card.
    EXPECT_EQ(FaultCode([&] { map.DescribeAsync("volcano", "x", {}).GetResult(); }), "refused");

    const auto holdings = map.ZoneHoldingsAsync({}).GetResult();
    // Both zones show up here because the edits to 90220 in the zone test ran against another
    // install.
    EXPECT_EQ(holdings.At(std::string("90220")).size(), 2u);
    // A code that no zone holds has no entry at all, so a reader has to ask for the key first
    // instead of expecting an empty list.
    EXPECT_FALSE(holdings.ContainsKey(std::string("92551")));
}

// The install's demo geometry covers three port metros: around each terminal every reference layer
// and every road layer answers, at the zooms the map asks them from.
TEST_F(InstallReferencePorts, EveryMapLayerAnswersGeometryAroundEachMetro) {
    MapQueriesRelayClient map(relay);
    // The boxes are only a few hundredths of a degree wide, the size of a terminal's surroundings.
    // The layers that need more room get a wider box further down.
    const std::vector<std::pair<std::string, Vantrel::Application::GeoBounds>> metros{
        {"Long Beach", {.West = -118.21, .South = 33.72, .East = -118.17, .North = 33.75}},
        {"Newark", {.West = -74.16, .South = 40.67, .East = -74.13, .North = 40.70}},
        {"Savannah", {.West = -81.16, .South = 32.11, .East = -81.13, .North = 32.14}}};
    for (const auto& [name, box] : metros) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(map.StatesAsync(box, 5, {}).GetResult().empty());
        EXPECT_FALSE(map.CountiesAsync(box, 8, {}).GetResult().empty());
        EXPECT_FALSE(map.ZctasAsync(box, 10, {}).GetResult().empty());
        EXPECT_FALSE(map.RoadsAsync("local", box, 14, {}).GetResult().empty());
        // Too low a zoom for a layer gives an empty answer and no fault, unlike a zoom outside 0
        // to 30. The same box had streets at zoom 14, so the zoom alone makes the difference.
        EXPECT_TRUE(map.RoadsAsync("local", box, 12, {}).GetResult().empty()) << "local streets from zoom 13";
        const auto buildings = map.BuildingsAsync(box, 16, {}).GetResult();
        ASSERT_FALSE(buildings.empty());
        // The features carry their properties as JSON text, so the height is looked for by its
        // quoted key.
        EXPECT_NE(buildings[0].PropertiesJson.find("\"height_m\""), std::string::npos);
        EXPECT_TRUE(map.BuildingsAsync(box, 14, {}).GetResult().empty()) << "buildings from zoom 15";
        // Widened by 0.6 degrees on each side: for Long Beach, west goes from -118.21 to -118.81
        // and north from 33.75 to 34.35.
        const Vantrel::Application::GeoBounds metro{.West = box.West - 0.6,
                                                    .South = box.South - 0.6,
                                                    .East = box.East + 0.6,
                                                    .North = box.North + 0.6};
        EXPECT_FALSE(map.WaterAsync(metro, 9, {}).GetResult().empty());
        EXPECT_FALSE(map.RoadsAsync("primary", metro, 7, {}).GetResult().empty());
        EXPECT_FALSE(map.RoadsAsync("secondary", metro, 10, {}).GetResult().empty());
        for (const auto* kind :
             {"bridge", "hazmat", "truck_network", "rail_crossing", "truck_parking", "weigh_station"}) {
            const auto features = map.RoadLayerAsync(kind, metro, 9, {}).GetResult();
            // At least four features per layer in each metro, so one metro cannot pass on the data
            // of another. The loop below then checks that only the kind asked for comes back.
            EXPECT_GE(features.size(), 4u) << kind;
            for (const auto& feature : features)
                EXPECT_EQ(feature.Kind, kind);
        }
    }
}

} // namespace

namespace {

// Every operation of these ports answers in its own form: a wrong contract id, argument key or answer
// shape fails the call.
TEST_F(InstallReferencePorts, EveryOperationAnswersInItsForm) {
    const Vantrel::Application::GeoBounds box{.West = -118.4, .South = 33.6, .East = -117.2, .North = 34.2};
    // Each entry pairs a name with a call that is only run in the loop at the end. The calls reach
    // the relay and the day through the fixture and make their own client, so none depends on an
    // earlier one.
    const std::vector<std::pair<const char*, std::function<void()>>> calls{
        {"countries",
         // The demo's twelve, and every ISO country when the reference catalogue is loaded.
         [&] { EXPECT_GE(PlaceQueriesRelayClient(relay).CountryChoicesAsync({}).GetResult().size(), 12u); }},
        {"operators",
         [&] {
             EXPECT_FALSE(TerminalQueriesRelayClient(relay).OperatorChoicesAsync({}).GetResult().empty());
         }},
        {"terminal ports",
         [&] { EXPECT_EQ(TerminalQueriesRelayClient(relay).PortChoicesAsync({}).GetResult().size(), 5u); }},
        {"line terminals",
         [&] {
             EXPECT_EQ(ShippingLineQueriesRelayClient(relay).TerminalChoicesAsync({}).GetResult().size(), 6u);
         }},
        {"line organisations",
         [&] {
             // The line being edited is named, so its own organisation has to be among the
             // choices. Another line's organisation is not offered, since it is not the one named.
             const auto choices = ShippingLineQueriesRelayClient(relay)
                                      .OrganizationChoicesAsync(std::string("org-line-msc"), {})
                                      .GetResult();
             EXPECT_TRUE(std::ranges::any_of(
                 choices, [](const OrganizationSummary& o) { return o.Id == "org-line-msc"; }));
             EXPECT_FALSE(std::ranges::any_of(
                 choices, [](const OrganizationSummary& o) { return o.Id == "org-line-cma"; }));
         }},
        {"desks",
         [&] {
             // The line's import desk and the person the book keeps at the line.
             EXPECT_EQ(ShippingLineQueriesRelayClient(relay)
                           .DeskChoicesAsync("org-line-msc", {})
                           .GetResult()
                           .size(),
                       2u);
         }},
        {"lane terminals",
         [&] { EXPECT_EQ(LaneQueriesRelayClient(relay).TerminalChoicesAsync({}).GetResult().size(), 6u); }},
        {"lane ports",
         [&] { EXPECT_EQ(LaneQueriesRelayClient(relay).PortChoicesAsync({}).GetResult().size(), 5u); }},
        {"all rates", [&] { EXPECT_EQ(RateQueriesRelayClient(relay).AllAsync({}).GetResult().size(), 9u); }},
        {"rate names",
         [&] {
             const auto names = RateQueriesRelayClient(relay).NamesAsync({}).GetResult();
             // The names are fetched once and then resolve an endpoint from its type and reference
             // together, without another query.
             EXPECT_EQ(names.Label(RateEndpoint{.Type = RateEndpointType::Terminal, .Ref = "term-apm"}),
                       "APM Terminals Pier 400");
         }},
        {"markets",
         [&] { EXPECT_EQ(TariffQueriesRelayClient(relay).MarketChoicesAsync({}).GetResult().size(), 5u); }},
        {"area reach",
         [&] { EXPECT_TRUE(ServiceAreaQueriesRelayClient(relay).ReachAsync({}).GetResult().CanStore); }},
        {"find cities",
         [&] {
             // Two ids go in and one city comes back: an unknown id is dropped and does not fail
             // the call.
             EXPECT_EQ(ServiceAreaCitiesRelayClient(relay)
                           .FindAsync(vt::ReadOnlyList<std::string>({"0643000", "nowhere"}), {})
                           .GetResult()
                           .size(),
                       1u);
         }},
        {"city markets",
         [&] {
             EXPECT_EQ(
                 ServiceAreaCitiesRelayClient(relay).MarketsAsync("riverside", 10, {}).GetResult().size(),
                 1u);
         }},
        {"states",
         [&] { EXPECT_EQ(ServiceAreaCitiesRelayClient(relay).StatesAsync({}).GetResult().size(), 1u); }},
        {"zone today", [&] { EXPECT_EQ(ZoneQueriesRelayClient(relay).TodayAsync({}).GetResult(), today); }},
        {"layers",
         [&] {
             // The wide box is used for each layer here, so an empty answer comes from the kind
             // asked for and not from a place without data.
             MapQueriesRelayClient map(relay);
             EXPECT_FALSE(map.CountiesAsync(box, 9, {}).GetResult().empty());
             EXPECT_FALSE(map.BuildingsAsync(box, 16, {}).GetResult().empty());
             EXPECT_TRUE(map.RoadsAsync("motorway", box, 12, {}).GetResult().empty());
             EXPECT_FALSE(map.WaterAsync(box, 9, {}).GetResult().empty());
             EXPECT_FALSE(map.ZctasAsync(box, 11, {}).GetResult().empty());
             EXPECT_TRUE(map.RoadLayerAsync("lowBridges", box, 12, {}).GetResult().empty())
                 << "no such layer";
             // The same box and zoom as the unknown layer above, so it is the name alone that made
             // that answer empty.
             EXPECT_FALSE(map.RoadLayerAsync("bridge", box, 12, {}).GetResult().empty());
         }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        // A failed expectation inside a call is reported by itself, while a fault of the call
        // shows up here as its code. Neither stops the loop, and the trace gives the name of the
        // operation.
        EXPECT_EQ(FaultCode(call), "none");
    }
}

} // namespace
