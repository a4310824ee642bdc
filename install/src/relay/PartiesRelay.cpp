/*
 * Answers the relay's organisation and contact lists by joining stored records in memory, and
 * refuses billing calls without reading the store. Both lists load the kinds they need inside a
 * single store.Read, index or group some of them, and then build their rows in one pass. The
 * billing handlers are given no store: listing throws a refusal, while raising returns an ordinary
 * outcome that carries the same sentence. AddPartyRelays is the entry point that registers both
 * groups.
 */
#include "ReferenceRelays.h"

#include "../RelaySupport.h"

#include "Vantrel/Ziverur/Application/Billing.h"
#include "Vantrel/Ziverur/Application/ContactSummary.h"
#include "Vantrel/Ziverur/Application/Order.h"
#include "Vantrel/Ziverur/Application/OrganizationRow.h"
#include "Vantrel/Ziverur/Application/OrganizationSummary.h"
#include "Vantrel/Ziverur/Application/ShippingLine.h"
#include "Vantrel/Ziverur/Application/Terminal.h"
#include "Vantrel/Ziverur/Application/ZiverurDriver.h"

#include <algorithm>

namespace Carrowen::Install {

namespace {

using namespace Vantrel::Ziverur::Application;

// Invoices are drafted in accounting, which this install does not run.
constexpr const char* NoAccounting = "Billing drafts invoices in accounting, and this install runs no "
                                     "accounting; bill these charges from your "
                                     "accounting system.";

// The handlers keep the store by reference and run after this function has returned, so the store
// must outlive them.
void AddPartyViews(ZiverurRelay& relay, InstallStore& store) {
    relay.Add("IPartyViews", "OrganizationsAsync", "def250d6af36de12", [&store](const vt::json::Value&) {
        return store.Read([](Session& session) {
            // Each kind is loaded once, ahead of the loop, so that building a row costs in-memory
            // searches and no further store reads.
            const auto contacts = All<ContactRecord>(session, "contact");
            const auto lines = ById<ShippingLine>(session, "shippingLine");
            const auto lineChoices = ById<LineChoice>(session, "line");
            const auto drivers = ById<ZiverurDriver>(session, "driver");
            const auto terminals = All<Terminal>(session, "terminal");
            const auto links = All<LineTerminal>(session, "lineTerminal");
            std::vector<OrganizationRow> rows;
            for (const auto& organization : All<OrganizationSummary>(session, "organization")) {
                std::vector<std::string> classes;
                std::vector<ContactRecord> people;
                std::vector<Terminal> operated;
                // Testing for any matching affiliation adds a contact once even if it names this
                // organisation twice; a contact acting for two organisations appears under both.
                for (const auto& record : contacts)
                    if (std::ranges::any_of(record.ActsFor, [&](const ContactAffiliation& at) {
                            return at.OrganizationId == organization.Id;
                        }))
                        people.push_back(record);
                for (const auto& terminal : terminals)
                    if (terminal.OperatorOrganizationId == organization.Id) operated.push_back(terminal);
                auto line = Find(lines, organization.Id);
                // A full shippingLine record wins. Without one, an entry of kind "line" stands in
                // with just its organisation id and SCAC, the other fields keeping their defaults,
                // and the organisation still counts as a shipping line below.
                if (!line && lineChoices.contains(organization.Id)) {
                    const auto& choice = lineChoices.find(organization.Id)->second;
                    line = ShippingLine{.OrganizationId = choice.OrganizationId, .Scac = choice.Scac};
                }
                auto driver = Find(drivers, organization.Id);
                // Customer comes from the stored roles, the other classes from the records found
                // above. A customer operating two terminals gets "Customer", "Terminal operator",
                // in that order. The classes must be settled before the row is built, because
                // building it moves operated away.
                if (std::ranges::find(organization.Roles, OrganizationRole::Customer) !=
                    organization.Roles.end())
                    classes.emplace_back("Customer");
                if (line) classes.emplace_back("Shipping line");
                if (!operated.empty()) classes.emplace_back("Terminal operator");
                if (driver) classes.emplace_back("Driver");
                // Counted from the links alone, so the figure does not depend on whether a line
                // was found above.
                const auto lineTerminals = std::ranges::count_if(links, [&](const LineTerminal& link) {
                    return link.LineOrganizationId == organization.Id;
                });
                rows.push_back(OrganizationRow{
                    .Organization = organization,
                    .Classes = vt::ReadOnlyList<std::string>(std::move(classes)),
                    .People = vt::ReadOnlyList<ContactRecord>(std::move(people)),
                    .Line = line,
                    .LineTerminals = static_cast<int32_t>(lineTerminals),
                    .Operated = operated.empty() ? vt::ReadOnlyList<Terminal>()
                                                 : vt::ReadOnlyList<Terminal>(std::move(operated)),
                    .Driver = driver});
            }
            return Out(vt::ReadOnlyList<OrganizationRow>(std::move(rows)));
        });
    });
    relay.Add("IPartyViews", "ContactsAsync", "2b00fc1870aa235d", [&store](const vt::json::Value&) {
        return store.Read([](Session& session) {
            const auto organizations = ById<OrganizationSummary>(session, "organization");
            // Grouped by contact id up front, so each contact finds its nominations without
            // another pass over the orders. Parties without a contact are skipped, and a contact
            // named in two roles on one order gets two entries.
            std::map<std::string, std::vector<ContactNomination>, std::less<>> nominations;
            for (const auto& order : All<Order>(session, "order"))
                for (const auto& party : order.Parties)
                    if (!party.ContactId.empty())
                        nominations[party.ContactId].push_back(
                            ContactNomination{.Record = order.Ref, .Role = party.Role});
            std::vector<ContactRow> rows;
            // A row stands for an affiliation, not a contact: someone acting for three
            // organisations gives three rows with the same nominations, and someone acting for
            // none gives no row.
            for (const auto& record : All<ContactRecord>(session, "contact"))
                for (const auto& at : record.ActsFor)
                    rows.push_back(ContactRow{.Contact = record.Contact,
                                              .At = at,
                                              .Organization = Find(organizations, at.OrganizationId),
                                              .Nominations = vt::ReadOnlyList<ContactNomination>(
                                                  Find(nominations, record.Contact.Id)
                                                      .value_or(std::vector<ContactNomination>{}))});
            return Out(vt::ReadOnlyList<ContactRow>(std::move(rows)));
        });
    });
}

void AddBilling(ZiverurRelay& relay) {
    // The return type is spelled out because a lambda that only throws would otherwise be deduced
    // to return void.
    relay.Add("IBillingQueries", "ListAsync", "10ef41dc3bce55f0", [](const vt::json::Value&) -> std::string {
        throw RelayRefusal(NoAccounting, AccountingNotComposed);
    });
    // The charge ids are read and then dropped, since the outcome is the same whichever charges
    // are named.
    relay.Add("IBillingCommands", "RaiseAsync", "80848f23fc016192", [](const vt::json::Value& args) {
        (void)Arg<std::vector<std::string>>(args, "chargeIds");
        return Out(BillingOutcome{.Records = vt::ReadOnlyList<std::string>::Empty(),
                                  .Refusal = std::string(NoAccounting)});
    });
}

} // namespace

// The clock stays unnamed because nothing here stamps a record; the parameter keeps the signature
// declared in the header.
void AddPartyRelays(ZiverurRelay& relay, InstallStore& store, const ZiverurRelay::Clock&) {
    AddPartyViews(relay, store);
    AddBilling(relay);
}

} // namespace Carrowen::Install
