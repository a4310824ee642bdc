/*
 * Serves the organisation and contact views and turns picked charge lines into a draft invoice.
 * The read ports join stored records in memory inside one store session: lists are loaded up
 * front, indexed by id where they are looked up, then walked to build rows. BillingRows is shared
 * by the billing list and by RaiseAsync, so an invoice is raised from the same join the user
 * picked from. RaiseAsync rebuilds those rows, checks the picks, keeps the invoice in the
 * accounting book and only then marks the charges with its number. ServePartyPorts ties the three
 * ports to one relay and one dispatch.
 */
#include "Install/Serving/Ziverur/Application/BillingCommandsHandler.h"
#include "Install/Serving/Ziverur/Application/BillingQueriesHandler.h"
#include "Install/Serving/Ziverur/Application/PartyViewsHandler.h"
#include "relay/ziverur/Ports.h"
#include "relay/RelayKit.h"

#include "relay/ziverur/Charges.h"
#include "relay/accounting/Book.h"

#include "Ziverur/Application/Billing.h"
#include "Ziverur/Application/Booking.h"
#include "Ziverur/Application/ChargeCodeSummary.h"
#include "Ziverur/Application/ContactSummary.h"
#include "Ziverur/Application/Order.h"
#include "Ziverur/Application/OrganizationRow.h"
#include "Ziverur/Application/OrganizationSummary.h"
#include "Ziverur/Application/ShippingLine.h"
#include "Ziverur/Application/Terminal.h"
#include "Ziverur/Application/ZiverurDriver.h"

#include <algorithm>
#include <tuple>

namespace Vantrel::Install::Relay {

namespace {

using namespace Vantrel::Ziverur::Application;

// The charge lines of bookings and orders, each with the customer it would be invoiced to. Quotes'
// lines are offers, not work done, so they are not billed.
std::vector<BillingRow> BillingRows(const Session& session) {
    // These four indexes are built once, before the loop, so that each charge costs lookups and
    // not another pass over the store.
    const auto bookings = ById<Booking>(session);
    const auto orders = ById<Order>(session);
    const auto organizations = ById<OrganizationSummary>(session);
    const auto codes = ById<ChargeCodeSummary>(session);
    std::vector<BillingRow> rows;
    for (auto& charge : All<Charge>(session)) {
        if (charge.OwnerKind == ChargeOwnerKind::Quote) continue;
        BillingRow row;
        // Stays empty when the owning booking or order can't be found; the row is still listed,
        // with its customer fields left blank, so a charge with a dangling owner doesn't vanish
        // from the list.
        std::optional<Booking> booking;
        // A charge on an order takes the order's own customer first and then reaches the booking
        // through the order. A charge on a booking goes straight to the booking.
        if (charge.OwnerKind == ChargeOwnerKind::Order) {
            if (const auto order = Find(orders, charge.OwnerRef)) {
                row.CustomerOrganizationId = order->CustomerOrganizationId;
                booking = Find(bookings, order->BookingRef);
            }
        } else {
            booking = Find(bookings, charge.OwnerRef);
        }
        if (booking) {
            // The booking's customer only fills a gap. If an order names customer A and its
            // booking names B, the row stays with A; with no customer on the order it becomes B.
            // CustomerRef is taken from the booking in both cases.
            if (row.CustomerOrganizationId.empty())
                row.CustomerOrganizationId = booking->CustomerOrganizationId;
            row.CustomerRef = booking->CustomerRef;
        }
        if (const auto organization = Find(organizations, row.CustomerOrganizationId))
            row.CustomerName = organization->Name;
        if (const auto code = Find(codes, charge.ChargeCodeId)) {
            row.Code = code->Code;
            row.CodeName = code->Name;
        }
        // The charge is moved into the row last, because the lookups above still read its owner
        // and charge code.
        row.Charge = std::move(charge);
        rows.push_back(std::move(row));
    }
    // Sorts by owner reference, then by line, so the lines of one booking or order sit together.
    // Lines that tie on both keep the order in which the store listed them.
    std::ranges::stable_sort(rows, [](const BillingRow& a, const BillingRow& b) {
        return std::tie(a.Charge.OwnerRef, a.Charge.Line) < std::tie(b.Charge.OwnerRef, b.Charge.Line);
    });
    return rows;
}

// Builds its views from scratch on each call and holds no state of its own between calls.
class PartyViewsPort final : public PartyViewsHandler, PortContext {
public:
    using PortContext::PortContext;

    // Returns one row for each organisation, including those with no people, terminals or line.
    // The classes are worked out here: Customer comes from the organisation's roles, while the
    // other three follow from linked records.
    RelayAnswer<vt::ReadOnlyList<OrganizationRow>> OrganizationsAsync() override {
        using Result = vt::ReadOnlyList<OrganizationRow>;
        return m_store.Read([](Session& session) -> Result {
            const auto contacts = All<ContactRecord>(session);
            const auto lines = ById<ShippingLine>(session);
            const auto lineChoices = ById<LineChoice>(session);
            const auto drivers = ById<ZiverurDriver>(session);
            const auto terminals = All<Terminal>(session);
            const auto links = All<LineTerminal>(session);
            std::vector<OrganizationRow> rows;
            for (const auto& organization : All<OrganizationSummary>(session)) {
                std::vector<std::string> classes;
                std::vector<ContactRecord> people;
                std::vector<Terminal> operated;
                for (const auto& record : contacts)
                    if (std::ranges::any_of(record.ActsFor, [&](const ContactAffiliation& at) {
                            // any_of adds a contact once to an organisation even if it has several
                            // affiliations there. The same contact can still appear under other
                            // organisations it acts for.
                            return at.OrganizationId == organization.Id;
                        }))
                        people.push_back(record);
                for (const auto& terminal : terminals)
                    if (terminal.OperatorOrganizationId == organization.Id) operated.push_back(terminal);
                auto line = Find(lines, organization.Id);
                // An organisation chosen as a line but without a detailed line record gets a
                // minimal one from the choice, holding just its id and SCAC. It therefore still
                // counts as a shipping line in the classes below.
                if (!line && lineChoices.contains(organization.Id)) {
                    const auto& choice = lineChoices.find(organization.Id)->second;
                    line = ShippingLine{.OrganizationId = choice.OrganizationId, .Scac = choice.Scac};
                }
                auto driver = Find(drivers, organization.Id);
                if (std::ranges::find(organization.Roles, OrganizationRole::Customer) !=
                    organization.Roles.end())
                    classes.emplace_back("Customer");
                if (line) classes.emplace_back("Shipping line");
                if (!operated.empty()) classes.emplace_back("Terminal operator");
                if (driver) classes.emplace_back("Driver");
                // Counts the links by organisation id alone, whether or not a line was found
                // above.
                const auto lineTerminals = std::ranges::count_if(links, [&](const LineTerminal& link) {
                    return link.LineOrganizationId == organization.Id;
                });
                // The local vectors are moved out here, so whatever depends on them, such as the
                // test of operated for the class names, has to come earlier.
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
            return vt::ReadOnlyList<OrganizationRow>(std::move(rows));
        });
    }

    // Gives one row per affiliation, not per contact: a contact acting for two organisations
    // yields two rows, and one acting for none yields no row. Both rows of the first carry the
    // same nominations, since these belong to the contact.
    RelayAnswer<vt::ReadOnlyList<ContactRow>> ContactsAsync() override {
        using Result = vt::ReadOnlyList<ContactRow>;
        return m_store.Read([](Session& session) -> Result {
            const auto organizations = ById<OrganizationSummary>(session);
            // Gathers the orders' parties by contact id first, so that the rows below need one
            // lookup each. A contact named twice on one order gets two nominations, one for each
            // role entry; parties without a contact are passed over.
            std::map<std::string, std::vector<ContactNomination>, std::less<>> nominations;
            for (const auto& order : All<Order>(session))
                for (const auto& party : order.Parties)
                    if (!party.ContactId.empty())
                        nominations[party.ContactId].push_back(
                            ContactNomination{.Record = order.Ref, .Role = party.Role});
            std::vector<ContactRow> rows;
            for (const auto& record : All<ContactRecord>(session))
                for (const auto& at : record.ActsFor)
                    rows.push_back(ContactRow{.Contact = record.Contact,
                                              .At = at,
                                              .Organization = Find(organizations, at.OrganizationId),
                                              .Nominations = vt::ReadOnlyList<ContactNomination>(
                                                  Find(nominations, record.Contact.Id)
                                                      .value_or(std::vector<ContactNomination>{}))});
            return vt::ReadOnlyList<ContactRow>(std::move(rows));
        });
    }
};

class BillingQueriesPort final : public BillingQueriesHandler, PortContext {
public:
    using PortContext::PortContext;

    // Lists charges whatever their state, so lines already invoiced are included as well.
    RelayAnswer<vt::ReadOnlyList<BillingRow>> ListAsync() override {
        using Result = vt::ReadOnlyList<BillingRow>;
        return m_store.Read(
            [](Session& session) -> Result { return vt::ReadOnlyList<BillingRow>(BillingRows(session)); });
    }
};

class BillingCommandsPort final : public BillingCommandsHandler, PortContext {
public:
    using PortContext::PortContext;

    // Raises one invoice for the picked charges. A refusal comes back as an outcome with a
    // sentence and no records, and each refusal is decided before anything is kept.
    RelayAnswer<BillingOutcome> RaiseAsync(vt::ReadOnlyList<std::string> chargeIds) override {
        using Result = BillingOutcome;
        return m_store.Write([&](Session& session) -> Result {
            auto refused = [](std::string sentence) {
                return BillingOutcome{.Records = vt::ReadOnlyList<std::string>::Empty(),
                                      .Refusal = std::move(sentence)};
            };
            // The rows are read again in the writing session, so the invoice uses the charges as
            // stored now and not as the client last saw them. Only the ids come from the client.
            const auto rows = BillingRows(session);
            std::vector<BillingRow> picked;
            for (const auto& id : chargeIds) {
                const auto row =
                    std::ranges::find_if(rows, [&](const BillingRow& r) { return r.Charge.Id == id; });
                if (row == rows.end())
                    return refused(
                        "A picked line is no longer on the list. Reload and pick the lines again.");
                // An id sent twice is billed once: picks c1, c2, c1 give two invoice lines, in the
                // order first picked.
                if (std::ranges::none_of(picked, [&](const BillingRow& r) { return r.Charge.Id == id; }))
                    picked.push_back(*row);
            }
            // The code below reads the customer and owner from picked.front(), so an empty pick
            // must be turned away here at the latest. One customer is used for the whole invoice.
            if (auto refusal = BillingRules::Refusal(picked)) return refused(std::move(*refusal));
            // The lines go to accounting as one draft invoice of the customer's, numbered by the book;
            // from here accounting owns them.
            const auto& customer = picked.front().CustomerOrganizationId;
            const auto today = Today();
            std::vector<Accounting::DocumentLine> invoiceLines;
            std::vector<Charge> lines;
            std::vector<std::string> records;
            for (const auto& row : picked) {
                // Ids run L1, L2 and so on within this invoice. The charge's amount becomes the
                // unit price of a single unit, and the code's name stands in for an empty
                // description.
                Accounting::DocumentLine line{
                    .Id = "L" + std::to_string(invoiceLines.size() + 1),
                    .Description = row.Charge.Description.empty() ? row.CodeName : row.Charge.Description,
                    .Quantity = 1,
                    .UnitPrice = row.Charge.Amount};
                // If the book has no matching code, the line goes in without a charge code or
                // income account.
                if (const auto code = Accounting::BookCodeOf(session, row.Code)) {
                    line.ChargeCodeId = code->Id;
                    line.AccountCode = code->IncomeAccount;
                }
                invoiceLines.push_back(std::move(line));
            }
            // The source key holds only the first picked line's owner, even if the lines come from
            // several bookings or orders; the outcome's Records name them all.
            Accounting::BookDocument invoice{
                .Number = Accounting::NextNumber(session, "INV-", 1000, Accounting::BookDocument::Invoices),
                .OrganizationId = customer,
                .Issued = today,
                .Due = Accounting::DueFor(session, customer, today, std::nullopt),
                .Status = static_cast<int32_t>(Accounting::InvoiceStatus::Draft),
                .Lines = vt::ReadOnlyList<Accounting::DocumentLine>(std::move(invoiceLines)),
                .SourceModule = std::string("ziverur"),
                .SourceKey = picked.front().Charge.OwnerRef};
            Accounting::KeepInvoice(session, invoice);
            const auto& invoiceId = invoice.Number;
            // This pass needs the invoice number, so it follows the invoice. Writing the number on
            // the charge is what links it back to accounting.
            for (const auto& row : picked) {
                auto charge = row.Charge;
                charge.State = ChargeState::Invoiced;
                charge.InvoiceId = invoiceId;
                Relay::KeepCharge(session, charge);
                // Owners are listed once, in pick order. Three lines owned by B1, B1 and O2 give
                // Count 3 and Records B1, O2.
                if (std::ranges::find(records, charge.OwnerRef) == records.end())
                    records.push_back(charge.OwnerRef);
                lines.push_back(std::move(charge));
            }
            const auto net = Charge::Net(lines);
            return BillingOutcome{.InvoiceId = invoiceId,
                                  .Count = static_cast<int32_t>(lines.size()),
                                  .Net = net,
                                  .Records = vt::ReadOnlyList<std::string>(std::move(records))};
        });
    }
};

} // namespace

// The three ports are built on the same relay, so what one writes is what the others read.
void ServePartyPorts(ZiverurRelay& relay, RelayDispatch& dispatch) {
    ServePartyViews(dispatch, std::make_shared<PartyViewsPort>(relay));
    ServeBillingQueries(dispatch, std::make_shared<BillingQueriesPort>(relay));
    ServeBillingCommands(dispatch, std::make_shared<BillingCommandsPort>(relay));
}

} // namespace Vantrel::Install::Relay
