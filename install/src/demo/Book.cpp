/*
 * Writes a demo accounting book into a Session: parties, contacts, prices, invoices, bills,
 * settlements and a bank statement. AddBook runs the steps in a set order, because later ones read
 * what earlier ones stored: invoices need the customers, settlements need kept documents, and the
 * statement is drawn from the journal already posted. Amounts, dates and states follow from loop
 * counters and not from chance, so the same day and the same starting store give the same book.
 * AddBookVolume is a separate entry that adds bulk to a book that is already set up.
 */
#include "relay/accounting/Book.h"
#include "demo/Demo.h"
#include "relay/accounting/Chart.h"

#include "Accounting/Application/Books/Reconciliation.h"
#include "Accounting/Application/Pricing/Pricing.h"

#include "Ziverur/Application/Charge.h"
#include "Ziverur/Application/ChargeCodeSummary.h"
#include "Ziverur/Application/ContactSummary.h"
#include "Ziverur/Application/Order.h"
#include "Ziverur/Application/OrganizationSummary.h"
#include "Ziverur/Application/ZiverurRelayJson.h"

#include <algorithm>
#include <array>
#include <map>

namespace Vantrel::Install::Demo {

namespace {

using namespace Relay::Accounting;
using Relay::StoreKind;
namespace Zv = Vantrel::Ziverur::Application;
using App::Parties::PartyRole;
using App::Parties::PartyRoleKind;
using App::Settlement::SettlementKind;

// The organisations the book adds to the demo company's: more customers, the vendors a drayage company
// pays, and three that are both (they buy hauls and rent out yard space or chassis), so offsets have
// something to settle.
struct Party {
    // The form of the id matters. The part after the last hyphen becomes the mail domain, so
    // "org-cust-cascade" gives "cascade.example", and the prefix "org-both-" makes CustomerIds
    // leave the organisation out.
    const char* Id;
    const char* Name;
    bool Customer;
    bool Vendor;
    const char* City;
    const char* Postal;
};
// A row's position goes into its phone number as 10 + index, so the 22 rows give 10 to 31. Two
// digits hold up to index 89. Reordering rows also changes contact ids and names, which are
// counted along this table.
constexpr std::array<Party, 22> Parties{{
    {"org-cust-cascade", "Cascade Outdoor Supply", true, false, "Ontario", "91761"},
    {"org-cust-redwood", "Redwood Kitchenware", true, false, "Fontana", "92335"},
    {"org-cust-summit", "Summit Auto Parts", true, false, "Rialto", "92376"},
    {"org-cust-harbor", "Harbor Point Imports", true, false, "Wilmington", "90744"},
    {"org-cust-lumen", "Lumen Lighting Co.", true, false, "Commerce", "90040"},
    {"org-cust-verde", "Verde Garden Supply", true, false, "Chino", "91710"},
    {"org-cust-apex", "Apex Fitness Equipment", true, false, "Mira Loma", "91752"},
    {"org-cust-sierra", "Sierra Beverage Group", true, false, "City of Industry", "91746"},
    {"org-cust-oceanic", "Oceanic Toys", true, false, "Compton", "90220"},
    {"org-cust-keystone", "Keystone Flooring", true, false, "Perris", "92571"},
    {"org-both-coastline", "Coastline Logistics", true, true, "Carson", "90745"},
    {"org-both-portside", "Portside Warehousing", true, true, "Long Beach", "90813"},
    {"org-both-inland", "Inland Empire Transload", true, true, "Mira Loma", "91752"},
    {"org-ven-fuel", "Westar Fuel Cards", false, true, "Long Beach", "90802"},
    {"org-ven-chassis", "Pacific Chassis Pool", false, true, "Carson", "90745"},
    {"org-ven-tolls", "FasTrak Commercial", false, true, "Santa Ana", "92705"},
    {"org-ven-insure", "Pacific Motor Carriers Mutual", false, true, "Irvine", "92618"},
    {"org-ven-tyres", "Harbor Tyre & Service", false, true, "Wilmington", "90744"},
    {"org-ven-repair", "Dominguez Truck Repair", false, true, "Rancho Dominguez", "90220"},
    {"org-ven-software", "Dispatchly Software", false, true, "Irvine", "92618"},
    {"org-ven-landlord", "Harbor Plaza Properties", false, true, "Long Beach", "90802"},
    {"org-ven-perdiem", "Ocean Carrier Per Diem Desk", false, true, "Long Beach", "90802"},
}};

// The payment terms the book gives its customers; one customer's were typed in a way no rule reads.
constexpr std::array<const char*, 5> Terms{"Net 30", "Net 15", "Net 45", "Due on receipt", "End of month"};
constexpr std::string_view UnreadableTerms = "Net thirty";
// Has to be the id of an organisation with the Customer role; otherwise no party gets the
// unreadable terms, because AddParties gives vendor roles fixed ones.
constexpr std::string_view UnreadableTermsOf = "org-cust-oceanic";

struct Code {
    const char* Id;
    const char* Code;
    const char* Name;
    const char* Income;
    const char* Expense;
    bool Retired;
};
// Invoice picks rows by position: 0 for the haul, 1 for fuel, 2 for chassis and 8 for the gate
// fee. Add new codes at the end, or those lines change code and account without an error.
constexpr std::array<Code, 12> Codes{{
    {"acc-cc-dray", "DRAY-BASE", "Drayage linehaul", "4-4100", "5-5200", false},
    {"acc-cc-fsc", "FSC-ROAD", "Fuel surcharge", "4-4200", "5-5100", false},
    {"acc-cc-chas", "CHAS-DAY", "Chassis per day", "4-4300", "5-5300", false},
    {"acc-cc-det", "DET-HOUR", "Detention per hour", "4-4400", "5-5200", false},
    {"acc-cc-stor", "STOR-DAY", "Yard storage per day", "4-4500", "5-5940", false},
    {"acc-cc-prepull", "PREPULL-MOVE", "Pre-pull", "4-4600", "5-5200", false},
    {"acc-cc-toll", "TOLL-TRIP", "Toll recharge", "4-4700", "5-5500", false},
    {"acc-cc-pdm", "PDM-DAY", "Per diem recharge", "4-4800", "5-5600", false},
    {"acc-cc-term", "TERM-GATE", "Terminal gate fee", "4-4700", "5-5400", false},
    {"acc-cc-haz", "HAZ-MOVE", "Hazardous cargo", "4-4700", "5-5200", false},
    {"acc-cc-split", "SPLIT-MOVE", "Chassis split", "4-4300", "5-5300", true},
    {"acc-cc-clean", "CLEAN-BOX", "Container cleaning", "4-4900", "5-5900", true},
}};

// Names are handed out by counter modulo 28. The book makes 35 contacts (two for each of 13
// customers, one for each of 9 pure vendors), so the first seven names come up twice, under other
// ids and addresses.
constexpr std::array<const char*, 28> People{
    "Ava Thompson", "Noah Ramirez",  "Mia Chen",      "Ethan Patel",    "Olivia Nguyen", "Liam Garcia",
    "Sophia Rossi", "Mason Lee",     "Isabella Cruz", "Lucas Kim",      "Amelia Wright", "Logan Silva",
    "Harper Davis", "Elijah Moore",  "Evelyn Clark",  "James Young",    "Abigail Scott", "Benjamin Hall",
    "Emily Lopez",  "Henry Adams",   "Ella Turner",   "Sebastian Hill", "Grace Baker",   "Jack Nelson",
    "Chloe Carter", "Owen Mitchell", "Zoe Perez",     "Wyatt Roberts"};

std::string Email(std::string_view name, std::string_view id) {
    std::string local;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a plain char may hold.
    for (char c : name)
        local += c == ' ' ? '.' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return local + "@" + std::string(id.substr(id.rfind('-') + 1)) + ".example";
}

// Takes the charge code and the account from the same Code row, so that a line's price label and
// the account it is booked to cannot drift apart. It uses the Income side and therefore suits
// invoices; the bill lines set their account themselves.
DocumentLine Line(std::string id, std::string description, vt::Decimal quantity, vt::Decimal price,
                  const Code& code) {
    DocumentLine line{
        .Id = std::move(id), .Description = std::move(description), .Quantity = quantity, .UnitPrice = price};
    line.ChargeCodeId = code.Id;
    line.AccountCode = code.Income;
    return line;
}

void AddParties(Session& session) {
    // The loop variable must stay a reference: the phone number is worked out from the row's
    // address within Parties, which a copy would not have.
    for (const auto& party : Parties) {
        std::vector<Zv::OrganizationRole> roles;
        if (party.Customer) roles.push_back(Zv::OrganizationRole::Customer);
        if (party.Vendor) roles.push_back(Zv::OrganizationRole::Vendor);
        PutShared(session, StoreKind<Zv::OrganizationSummary>, party.Id,
                  Zv::OrganizationSummary{.Id = party.Id,
                                          .Name = party.Name,
                                          .Address = {.Line1 = "100 Commerce Way",
                                                      .City = party.City,
                                                      .State = "CA",
                                                      .PostalCode = party.Postal,
                                                      .Country = "US"},
                                          .Roles = vt::ReadOnlyList<Zv::OrganizationRole>(roles),
                                          .Phone = std::string("+1 562 555 02") +
                                                   std::to_string(10 + (&party - Parties.data()))});
    }
    // Every organisation gets its terms, a tax id and an address to send invoices to.
    int n = 0;
    // This second pass runs over the organisations in the store, those above and the ones already
    // there, so the demo's own organisations must be added before the book to get their terms and
    // tax ids.
    for (const auto& [id, json] : session.List(Relay::StoreKind<Relay::Z::OrganizationSummary>)) {
        const auto read = Shared<Zv::OrganizationSummary>(json);
        // An unreadable record gets no extras and does not move n on, so the terms and tax ids of
        // those after it stay in sequence.
        if (!read) continue;
        const auto& shared = *read;
        std::vector<PartyRole> roles;
        // A role other than Customer is treated as Vendor. Vendors get "Net 30", while customers
        // take turns through Terms: n = 6 gives 6 % 5 = 1, "Net 15".
        for (const auto role : shared.Roles) {
            const bool customer = role == Zv::OrganizationRole::Customer;
            roles.push_back(PartyRole{.Kind = customer ? PartyRoleKind::Customer : PartyRoleKind::Vendor,
                                      .IsEnabled = true,
                                      .Terms = !customer ? std::string("Net 30")
                                               : id == UnreadableTermsOf
                                                   ? std::string(UnreadableTerms)
                                                   : Terms[static_cast<size_t>(n % Terms.size())],
                                      .Address = {.Line1 = shared.Address.Line1,
                                                  .City = shared.Address.City,
                                                  .State = shared.Address.State,
                                                  .PostalCode = shared.Address.PostalCode,
                                                  .Country = shared.Address.Country}});
        }
        // The modulo applies before the sum and keeps the number at seven digits: n = 3 gives
        // 4100000 + 23757 = 4123757, and n = 200 gives 4100000 + 1583800 % 900000 = 4783800.
        Put(session, StoreKind<PartyExtras>, id,
            PartyExtras{.Roles = vt::ReadOnlyList<PartyRole>(std::move(roles)),
                        .TaxId = "95-" + std::to_string(4100000 + n * 7919 % 900000),
                        .Email = "accounts@" + id.substr(id.rfind('-') + 1) + ".example"});
        ++n;
    }
}

void AddBookContacts(Session& session) {
    // Two people at each customer and one at each vendor the book adds, beside the demo's own contacts.
    int n = 0;
    // n runs on across the parties and is not reset, which keeps contact ids and phone numbers
    // unique. An organisation that is both customer and vendor counts as a customer here and gets
    // two people.
    for (const auto& party : Parties)
        for (int k = 0; k < (party.Customer ? 2 : 1); ++k) {
            const auto* name = People[static_cast<size_t>(n % People.size())];
            const auto id = "ct-acc-" + std::to_string(100 + n);
            // The first contact is the primary one, so a pure vendor, which has a single contact,
            // still has a primary.
            const bool primary = k == 0;
            PutShared(session, StoreKind<Zv::ContactRecord>, id,
                      Zv::ContactRecord{
                          .Contact = {.Id = id,
                                      .Name = name,
                                      .Email = Email(name, party.Id),
                                      .Phone = "+1 310 555 0" + std::to_string(400 + n)},
                          .ActsFor = vt::ReadOnlyList<Zv::ContactAffiliation>(
                              {Zv::ContactAffiliation{.OrganizationId = party.Id,
                                                      .OrganizationName = party.Name,
                                                      .Role = primary ? "Accounts payable" : "Logistics",
                                                      .IsPrimary = primary}})});
            // Stored under the same id as the shared contact record, which is how the title and
            // mobile number are matched to the person.
            Put(session, StoreKind<ContactExtras>, id,
                ContactExtras{.Title = primary ? "Accounts payable lead" : "Logistics coordinator",
                              .Mobile = "+1 424 555 0" + std::to_string(500 + n)});
            ++n;
        }
}

void AddPricing(Session& session, const vt::DateOnly& today) {
    for (const auto& code : Codes)
        Put(session, StoreKind<App::Pricing::ChargeCode>, code.Id,
            App::Pricing::ChargeCode{.Id = code.Id,
                                     .Code = code.Code,
                                     .Name = code.Name,
                                     .IncomeAccount = code.Income,
                                     .ExpenseAccount = code.Expense,
                                     .IsRetired = code.Retired});
    using App::Pricing::TariffVersion;
    // Code refers to a charge code by its text, such as "DRAY-BASE", and not by its id. A null
    // Organisation leaves the tariff's OrganizationId empty, so one code can have a general tariff
    // beside a customer's own.
    struct Rate {
        const char* Id;
        const char* Code;
        const char* Name;
        const char* Organisation;
        // A whole number, and the cut for last year is integer division: 525 gives 525 - 26 = 499,
        // while 18 gives 18 - 0 = 18, so the fuel percentage is the same in both years.
        int Base;
        const char* Unit;
    };
    constexpr std::array<Rate, 6> Rates{
        {{"tar-dray-std", "DRAY-BASE", "Drayage, port to Inland Empire", nullptr, 525, "container"},
         {"tar-dray-sunridge", "DRAY-BASE", "Drayage for Sunridge", "org-cust-sunridge", 495, "container"},
         {"tar-fsc-std", "FSC-ROAD", "Fuel surcharge", nullptr, 18, "percent"},
         {"tar-chas-std", "CHAS-DAY", "Chassis per day", nullptr, 35, "day"},
         {"tar-det-std", "DET-HOUR", "Detention per hour", nullptr, 85, "hour"},
         {"tar-stor-pacific", "STOR-DAY", "Storage for Pacific Crest", "org-cust-pacific", 45, "day"}}};
    // Rates change on the first of January: last year's version ends the day before this date, so
    // the two neither overlap nor leave a gap.
    const auto year = vt::DateOnly(today.Year(), 1, 1);
    for (const auto& rate : Rates) {
        // Last year's rate, this year's, and (for the standard linehaul) a rise from next month.
        std::vector<TariffVersion> versions{
            TariffVersion{.EffectiveFrom = year.AddYears(-1),
                          .EffectiveTo = year.AddDays(-1),
                          .Rate = rate.Base - rate.Base / 20,
                          .Unit = rate.Unit},
            TariffVersion{.EffectiveFrom = year, .Rate = rate.Base, .Unit = rate.Unit}};
        // The string_view makes this a comparison of text; comparing two const char* would compare
        // addresses.
        if (std::string_view(rate.Id) == "tar-dray-std") {
            // Starting from the first of the month makes AddMonths land on a first as well. In
            // December this is the first of January, so the rise then begins with the new year.
            const auto next = vt::DateOnly(today.Year(), today.Month(), 1).AddMonths(1);
            // versions[1] is this year's rate. It must be closed the day before the rise starts,
            // or two versions would apply from that day on.
            versions[1].EffectiveTo = next.AddDays(-1);
            versions.push_back(TariffVersion{.EffectiveFrom = next, .Rate = 550, .Unit = rate.Unit});
        }
        Put(session, StoreKind<App::Pricing::Tariff>, rate.Id,
            App::Pricing::Tariff{.Id = rate.Id,
                                 .Code = rate.Code,
                                 .Name = rate.Name,
                                 .OrganizationId = rate.Organisation
                                                       ? std::optional<std::string>(rate.Organisation)
                                                       : std::nullopt,
                                 .Versions = vt::ReadOnlyList<TariffVersion>(std::move(versions))});
    }
}

// Leaves out organisations that are both customer and vendor, so the invoices made in bulk do not
// reach them and AddOffsets alone decides what they owe. Callers take a counter modulo the size of
// this list, so it must not be empty: run it after AddParties, which stores ten plain customers.
std::vector<std::string> CustomerIds(const Session& session) {
    std::vector<std::string> ids;
    for (const auto& [id, json] : session.List(Relay::StoreKind<Relay::Z::OrganizationSummary>)) {
        const auto shared = Shared<Zv::OrganizationSummary>(json);
        if (shared &&
            std::ranges::find(shared->Roles, Zv::OrganizationRole::Customer) != shared->Roles.end() &&
            !id.starts_with("org-both-"))
            ids.push_back(id);
    }
    return ids;
}

// Books money received against one invoice: it allocates the amount, keeps the changed invoice,
// posts the entry and stores the receipt. The invoice must have been kept before, as Allocate is
// given only its number and owner. The caller's own copy is not changed, so read the invoice again
// before using its outstanding amount.
App::Settlement::Receipt Receive(Session& session, const BookDocument& invoice, const vt::Decimal& amount,
                                 const vt::DateOnly& on) {
    // The number is drawn first because the allocation's id, the entry's text and the stored key
    // are all built from it.
    App::Settlement::Receipt receipt{.Id = NextNumber(session, "RCT-", 1000),
                                     .OrganizationId = invoice.OrganizationId,
                                     .Amount = amount,
                                     .BankAccountCode = std::string(Relay::Accounting::Codes::Bank),
                                     .At = on};
    receipt.Allocations = vt::ReadOnlyList<Allocation>({Allocation{.Id = receipt.Id + ":1",
                                                                   .SettlementId = receipt.Id,
                                                                   .Kind = SettlementKind::Receipt,
                                                                   .DocumentId = invoice.Number,
                                                                   .Amount = amount,
                                                                   .At = on}});
    auto paid = Allocate(session, invoice.OrganizationId, receipt.Allocations, false).front();
    // A part payment leaves the status alone; Paid is set once nothing is outstanding.
    if (paid.Outstanding().IsZero()) paid.Status = static_cast<int32_t>(InvoiceStatus::Paid);
    KeepInvoice(session, paid);
    // The two postings cancel out: the bank goes up by the amount and the receivable down by the
    // same, which keeps the entry balanced.
    PostSettlement(
        session, SettlementKind::Receipt, receipt.Id, on, "Receipt " + receipt.Id,
        {{Relay::Accounting::Codes::Bank, amount}, {Relay::Accounting::Codes::Receivable, -amount}});
    Put(session, StoreKind<App::Settlement::Receipt>, receipt.Id, receipt);
    return receipt;
}

// Builds a draft whose lines depend on n alone. It is not stored or posted here, so the caller
// must keep or issue it, yet each call uses up an invoice number.
BookDocument Invoice(Session& session, const std::string& customer, const vt::DateOnly& issued,
                     const vt::DateOnly& due, int n) {
    const auto& dray = Codes[0];
    const auto& fuel = Codes[1];
    const auto& chassis = Codes[2];
    // Ranges from 450 to 649. For n = 10: base 450 + 370 % 200 = 620, quantity 1 + 10 % 3 = 2,
    // fuel 620 × 2 × 0.18 = 223.20, and four chassis days at 35 = 140, in total 1603.20.
    const vt::Decimal base = 450 + (n * 37) % 200;
    std::vector<DocumentLine> lines{Line("L1", "Drayage, port to warehouse", 1 + n % 3, base, dray)};
    if (n % 2 == 0)
        lines.push_back(Line(
            "L2", "Fuel surcharge 18%", 1,
            vt::Decimal::Round(base * lines[0].Quantity * vt::Decimal::FromParts(18, 2, false), 2), fuel));
    if (n % 5 == 0) lines.push_back(Line("L3", "Chassis days", 2 + n % 4, 35, chassis));
    // One invoice carries a price with a tenth of a cent: the book keeps 3 × 12.345 = 37.04 open.
    if (n == 100)
        lines.push_back(
            Line("L4", "Gate fee recharge", 3, vt::Decimal::FromParts(12345, 3, false), Codes[8]));
    BookDocument invoice{.Number = NextNumber(session, "INV-", 1000, BookDocument::Invoices),
                         .OrganizationId = customer,
                         .Issued = issued,
                         .Due = due,
                         .Status = static_cast<int32_t>(InvoiceStatus::Draft),
                         .Lines = vt::ReadOnlyList<DocumentLine>(std::move(lines))};
    return invoice;
}

// Makes 300 invoices whose place in the run decides their state: 0 to 219 are settled or void, 220
// to 239 overdue, 240 to 279 sent and not past due, 280 to 299 drafts. The limits are tested again
// further down for posting and payment, so change both places together.
void AddInvoices(Session& session, const vt::DateOnly& today, const vt::DateOnly& first) {
    const auto customers = CustomerIds(session);
    const auto days = today.DayNumber() - first.DayNumber();
    std::optional<std::string> reversible;
    for (int n = 0; n < 300; ++n) {
        // Steps through the customers seven at a time, so neighbouring invoices go to different
        // ones: with 13 customers, n = 0, 1, 2 gives 0, 7, 1. If the list's length were a multiple
        // of 7, some customers would be passed over.
        const auto& customer = customers[static_cast<size_t>(n * 7 % static_cast<int>(customers.size()))];
        vt::DateOnly issued, due;
        if (n >= 280) { // drafts, being written this week
            issued = today.AddDays(-(n % 5));
            due = issued.AddDays(30);
        } else if (n >= 240) { // sent, not yet due; the first falls due today
            // Apart from the first, these fall due 1 to 25 days ahead: n = 264 gives 25 and n =
            // 265 starts again at 1. The issue date 30 days earlier is thus in the past; the test
            // on the next line matters once the range goes beyond 30 days.
            due = n == 240 ? today : today.AddDays(1 + (n - 240) % 25);
            issued = due.AddDays(-30) > today ? today : due.AddDays(-30);
        } else if (n >= 220) { // sent and overdue, some partly paid
            // Runs from 3 days overdue at n = 220 to 60 days at n = 239, which spreads the
            // invoices over different ages.
            due = today.AddDays(-3 * (n - 219));
            issued = due.AddDays(-30);
        } else { // the year behind: paid, and a few void
            // Spreads 220 invoices evenly from the first day to about 75 days ago. With days =
            // 440, n = 219 gives 219 × 365 / 220 = 363, so that one was issued 77 days ago and its
            // payment, at most 31 days later, is past too.
            issued = first.AddDays(n * (days - 75) / 220);
            due = issued.AddDays(30);
        }
        auto invoice = Invoice(session, customer, issued, due, n);
        // Drafts are kept without Issue, so they have no journal entry, no delivery and no
        // receipts.
        if (n >= 280) {
            KeepInvoice(session, invoice);
            continue;
        }
        invoice = Issue(session, std::move(invoice));
        invoice.Delivery = App::Documents::InvoiceDelivery{
            .At = vt::DateTimeOffset(issued.Year(), issued.Month(), issued.Day(), 9, 0, 0, vt::TimeSpan()),
            .To = "accounts@" + customer.substr(customer.rfind('-') + 1) + ".example",
            .Accepted = true,
            .Detail = "Left in this install's outbox."};
        // Must be kept before money is received or the entry reversed, because Receive and
        // RequireInvoice work from the stored invoice and not from this variable.
        KeepInvoice(session, invoice);
        // True for n = 5, 42, 79, 116, 153 and 190. These are voided two days after issue and get
        // no receipt.
        if (n < 220 && n % 37 == 5) {
            const auto reversal = Reverse(session, *invoice.EntryMonth, *invoice.EntryId, issued.AddDays(2));
            invoice.Status = static_cast<int32_t>(InvoiceStatus::Void);
            // From here the void invoice points to the reversing entry instead of the one that
            // issued it. Id and month change together, since the journal is stored by month.
            invoice.EntryId = reversal.Id;
            invoice.EntryMonth = PeriodLabel(reversal.Date);
            KeepInvoice(session, invoice);
        } else if (n < 220) {
            // Paid 12 to 31 days after issue, and not later than today, so no receipt lies in the
            // future.
            const auto on = std::min(issued.AddDays(12 + n % 20), today);
            if (n % 9 == 0) { // paid in two parts
                const auto half = Cents(invoice.Amount() / 2);
                Receive(session, invoice, half, on.AddDays(-5) < issued ? issued : on.AddDays(-5));
                // Reads back what Receive stored. Without it Outstanding() would still be the full
                // amount and the second receipt would pay the first half again. Taking the
                // remainder also leaves no stray cent when the total does not halve evenly.
                invoice = RequireInvoice(session, invoice.Number);
            }
            Receive(session, invoice, invoice.Outstanding(), on);
        } else if (n < 240 && n % 4 == 0) { // partly paid and overdue for the rest
            Receive(session, invoice, Cents(invoice.Amount() / 3), today.AddDays(-2));
        } else if (n == 239) {
            // n = 239 is not a multiple of 4, so it has no part payment, and its whole amount is
            // open for the receipt that is reversed below.
            reversible = invoice.Number;
        }
    }
    // A receipt set against the wrong invoice and reversed: the invoice is open again.
    if (reversible) {
        const auto invoice = RequireInvoice(session, *reversible);
        const auto receipt = Receive(session, invoice, invoice.Outstanding(), today.AddDays(-1));
        // Read again after Receive, which marked the stored invoice as paid. Emptying the
        // allocations is right here because this invoice has had no other receipt; with an earlier
        // one, that payment would be lost as well.
        auto reopened = RequireInvoice(session, *reversible);
        reopened.Allocations = vt::ReadOnlyList<Allocation>::Empty();
        reopened.Status = static_cast<int32_t>(InvoiceStatus::Sent);
        KeepInvoice(session, reopened);
        ReverseSettlementEntry(session, SettlementKind::Receipt, receipt.Id, today);
        // The receipt stays in the store, flagged and with its allocations, so what happened can
        // still be followed; the invoice and the journal carry the effect of the reversal.
        auto reversed = receipt;
        reversed.IsReversed = true;
        Put(session, StoreKind<App::Settlement::Receipt>, receipt.Id, reversed);
    }
}

struct VendorCost {
    const char* Vendor;
    const char* Description;
    const char* Account;
    // Whole units. A credit is Base / 10 in integer division, and an ordinary bill adds 0 to 299
    // to Base.
    int Base;
};
constexpr std::array<VendorCost, 9> Costs{{{"org-ven-fuel", "Diesel, fleet cards", "5-5100", 3800},
                                           {"org-ven-chassis", "Chassis rental", "5-5300", 1450},
                                           {"org-ven-tolls", "Bridge and road tolls", "5-5500", 420},
                                           {"org-ven-insure", "Auto liability premium", "5-5800", 2900},
                                           {"org-ven-tyres", "Tyres, drive axle", "5-5710", 1180},
                                           {"org-ven-repair", "Brake service", "5-5700", 860},
                                           {"org-ven-software", "Dispatch software", "5-5910", 390},
                                           {"org-ven-landlord", "Yard rent", "5-5940", 5200},
                                           {"org-ven-perdiem", "Per diem, late returns", "5-5600", 640}}};

// Makes 150 bills in bands by n: 0 to 109 are old and, unless they are credits, paid in full or in
// part; 110 to 129 are approved, 130 to 139 scheduled, and 140 to 149 wait for approval without a
// journal entry.
void AddBills(Session& session, const vt::DateOnly& today, const vt::DateOnly& first) {
    const auto days = today.DayNumber() - first.DayNumber();
    for (int n = 0; n < 150; ++n) {
        const auto& cost = Costs[static_cast<size_t>(n % static_cast<int>(Costs.size()))];
        // One bill in fifteen is a credit, starting at n = 7. There the vendor is row 7 with Base
        // 5200, so the credit is 520. An ordinary example is n = 10: row 1, 1450 + 530 % 300 =
        // 1680.
        const bool credit = n % 15 == 7;
        // The older bills are spread up to about 40 days ago. From n = 110 they come one a day,
        // from 40 days back to yesterday at n = 149.
        vt::DateOnly issued = n < 110 ? first.AddDays(n * (days - 40) / 110) : today.AddDays(-(150 - n));
        const vt::Decimal amount = credit ? cost.Base / 10 : cost.Base + (n * 53) % 300;
        DocumentLine line{.Id = "L1",
                          .Description =
                              credit ? std::string("Credit: ") + cost.Description : cost.Description,
                          .Quantity = 1,
                          .UnitPrice = amount};
        line.AccountCode = cost.Account;
        // HasDocument is false for n = 145, 147 and 149, which are all among the bills waiting for
        // approval. The numbers run from BILL-5001 to BILL-5150, clear of the 5900s that
        // AddOffsets uses.
        BookDocument bill{.Number = "BILL-" + std::to_string(5001 + n),
                          .OrganizationId = cost.Vendor,
                          .Issued = issued,
                          .Due = issued.AddDays(30),
                          .Status = static_cast<int32_t>(BillStatus::ToApprove),
                          .Kind = credit       ? BillKind::Credit
                                  : n % 7 == 3 ? BillKind::Expense
                                               : BillKind::Invoice,
                          .HasDocument = n < 145 || n % 2 == 0,
                          .Lines = vt::ReadOnlyList<DocumentLine>({line})};
        if (n >= 140) { // waiting for approval, a few without their document
            KeepDocument(session, bill, true);
            continue;
        }
        // Posting comes first because the bill has to carry the entry's id and month. Both are
        // needed to find the entry again, as there is a journal for each month.
        const auto entry = Post(session, BillEntry(session, bill, issued));
        bill.EntryId = entry.Id;
        bill.EntryMonth = PeriodLabel(entry.Date);
        bill.Status = static_cast<int32_t>(n >= 130 ? BillStatus::Scheduled : BillStatus::Approved);
        if (n < 110 && !credit) {
            const auto on = std::min(bill.Due.AddDays(-3), today);
            // A few are paid in part first.
            const auto paid = n % 11 == 0 ? Cents(bill.Amount() / 2) : bill.Amount();
            App::Settlement::Payment payment{.Id = NextNumber(session, "PAY-", 1000),
                                             .OrganizationId = bill.OrganizationId,
                                             .Amount = paid,
                                             .BankAccountCode = std::string(Relay::Accounting::Codes::Bank),
                                             .At = on};
            payment.Allocations = vt::ReadOnlyList<Allocation>({Allocation{.Id = payment.Id + ":1",
                                                                           .SettlementId = payment.Id,
                                                                           .Kind = SettlementKind::Payment,
                                                                           .DocumentId = bill.Number,
                                                                           .Amount = paid,
                                                                           .At = on}});
            // The allocation is set on the bill directly and not through Allocate, because this
            // bill is not in the store until KeepDocument runs at the end of the loop.
            bill.Allocations = payment.Allocations;
            if (bill.Outstanding().IsZero()) bill.Status = static_cast<int32_t>(BillStatus::Paid);
            PostSettlement(
                session, SettlementKind::Payment, payment.Id, on, "Payment " + payment.Id,
                {{Relay::Accounting::Codes::Payable, paid}, {Relay::Accounting::Codes::Bank, -paid}});
            Put(session, StoreKind<App::Settlement::Payment>, payment.Id, payment);
        }
        // The bill is written once, after its entry, status and allocations are set, so changes to
        // it have to come before this line.
        KeepDocument(session, bill, true);
    }
}

// The demo's order lines that ziverur shows as invoiced are on the book's invoices of those numbers,
// sent ten days ago and posted as ziverur's.
void AddBilledInvoices(Session& session, const vt::DateOnly& today) {
    // Gathers the charges by invoice number, so each number becomes one invoice however the
    // charges lie in the store. The map's order also makes the invoices be issued in order of
    // their numbers.
    std::map<std::string, std::vector<Zv::Charge>, std::less<>> billed;
    for (const auto& [key, json] : session.List(Relay::StoreKind<Relay::Z::Charge>))
        if (auto charge = Shared<Zv::Charge>(json); charge && charge->InvoiceId &&
                                                    charge->State == Zv::ChargeState::Invoiced &&
                                                    charge->Direction == Zv::ChargeDirection::Income)
            billed[*charge->InvoiceId].push_back(std::move(*charge));
    const auto issued = today.AddDays(-10);
    for (const auto& [number, charges] : billed) {
        // The customer is taken from the order of the first charge, so charges that share an
        // invoice number are expected to belong to one order. Without that order, or without a
        // customer on it, there is nobody to bill and the number is passed over.
        const auto order =
            SharedOf<Zv::Order>(session, Relay::StoreKind<Relay::Z::Order>, charges.front().OwnerRef);
        if (!order || order->CustomerOrganizationId.empty()) continue;
        std::vector<DocumentLine> lines;
        for (const auto& charge : charges) {
            DocumentLine line{.Id = "L" + std::to_string(lines.size() + 1),
                              .Description = charge.Description,
                              .Quantity = charge.Qty,
                              .UnitPrice = charge.Rate};
            const auto shared = SharedOf<Zv::ChargeCodeSummary>(
                session, Relay::StoreKind<Relay::Z::ChargeCodeSummary>, charge.ChargeCodeId);
            // The charge leads to the shared code, and that code's text to the book's own code. If
            // either is missing, the line is still added, with neither charge code nor income
            // account set here.
            if (const auto code = shared ? BookCodeOf(session, shared->Code) : std::nullopt) {
                line.ChargeCodeId = code->Id;
                line.AccountCode = code->IncomeAccount;
            }
            lines.push_back(std::move(line));
        }
        // Keeps the number the charges already show instead of drawing one with NextNumber, so
        // both sides speak of the same invoice. SourceKey leads back to the order.
        BookDocument invoice{.Number = number,
                             .OrganizationId = order->CustomerOrganizationId,
                             .Issued = issued,
                             .Due = issued.AddDays(30),
                             .Status = static_cast<int32_t>(InvoiceStatus::Draft),
                             .Lines = vt::ReadOnlyList<DocumentLine>(std::move(lines)),
                             .SourceModule = std::string("ziverur"),
                             .SourceKey = order->Ref};
        KeepInvoice(session, Issue(session, std::move(invoice)));
    }
}

// Three organisations both buy hauls and rent out space: what they owe is offset against what they
// are owed, and each keeps something open on both sides for the offsets roster.
void AddOffsets(Session& session, const vt::DateOnly& today) {
    int n = 0;
    for (const auto* id : {"org-both-coastline", "org-both-portside", "org-both-inland"}) {
        const auto issued = today.AddDays(-20 - n);
        // The arguments 400, 402 and 404 give first lines of 2 × 450 = 900, 1 × 524 = 524 and 3 ×
        // 598 = 1794. Each exceeds the rent of 300, 400 or 500 set against it, so part of every
        // invoice stays open.
        auto invoice = Issue(session, Invoice(session, id, issued, issued.AddDays(30), 400 + n * 2));
        KeepInvoice(session, invoice);
        const vt::Decimal rent = 300 + 100 * n;
        // Two equal bills for each organisation: the offset settles the first, and the second
        // remains open. Their numbers are 5900 + n * 2 + k, so the last pair is BILL-5904 and
        // BILL-5905.
        for (int k = 0; k < 2; ++k) {
            DocumentLine line{.Id = "L1",
                              .Description = k == 0 ? "Yard space" : "Chassis sublet",
                              .Quantity = 1,
                              .UnitPrice = rent};
            line.AccountCode = k == 0 ? "5-5940" : "5-5300";
            BookDocument bill{.Number = "BILL-" + std::to_string(5900 + n * 2 + k),
                              .OrganizationId = id,
                              .Issued = issued,
                              .Due = issued.AddDays(30),
                              .HasDocument = true,
                              .Lines = vt::ReadOnlyList<DocumentLine>({line})};
            const auto entry = Post(session, BillEntry(session, bill, issued));
            bill.EntryId = entry.Id;
            bill.EntryMonth = PeriodLabel(entry.Date);
            bill.Status = static_cast<int32_t>(BillStatus::Approved);
            KeepDocument(session, bill, true);
        }
        const auto offsetId = "OFF-" + std::to_string(101 + n);
        App::Settlement::Offset offset{.Id = offsetId, .OrganizationId = id, .At = today.AddDays(-5 + n)};
        // The receivable side of the offset, taken from line L1 of the invoice. Its amount must
        // match the payable side below, since one rent is used for both.
        offset.Funding = vt::ReadOnlyList<Allocation>({Allocation{.Id = offsetId + ":1",
                                                                  .SettlementId = offsetId,
                                                                  .Kind = SettlementKind::Offset,
                                                                  .DocumentId = invoice.Number,
                                                                  .LineId = std::string("L1"),
                                                                  .Amount = rent,
                                                                  .At = offset.At}});
        // Names the bill with k = 0. The amount equals that bill's total, so its outstanding
        // amount drops to nil and it is marked Paid in the loop below.
        offset.Applied =
            vt::ReadOnlyList<Allocation>({Allocation{.Id = offsetId + ":2",
                                                     .SettlementId = offsetId,
                                                     .Kind = SettlementKind::Offset,
                                                     .DocumentId = "BILL-" + std::to_string(5900 + n * 2),
                                                     .Amount = rent,
                                                     .At = offset.At}});
        // Only the changed invoice is kept here; its status needs no update because the offset
        // does not cover the whole amount.
        for (auto& document : Allocate(session, id, offset.Funding, false))
            KeepInvoice(session, document);
        for (auto& document : Allocate(session, id, offset.Applied, true)) {
            if (document.Outstanding().IsZero()) document.Status = static_cast<int32_t>(BillStatus::Paid);
            KeepDocument(session, document, true);
        }
        // The settlement account takes the rent once up and once down and ends at nil, while
        // receivable and payable each shrink by it. No bank account is involved, so the bank
        // statement does not show offsets.
        PostSettlement(session, SettlementKind::Offset, offsetId, offset.At, "Offset " + offsetId,
                       {{Relay::Accounting::Codes::Settlement, rent},
                        {Relay::Accounting::Codes::Receivable, -rent},
                        {Relay::Accounting::Codes::Payable, rent},
                        {Relay::Accounting::Codes::Settlement, -rent}});
        Put(session, StoreKind<App::Settlement::Offset>, offsetId, offset);
        ++n;
    }
    // The three offset ids above are written by hand, so the counter for this prefix is moved on
    // once for each of them. A fourth organisation in the loop needs a fourth call.
    session.Next("acc.number:OFF-");
    session.Next("acc.number:OFF-");
    session.Next("acc.number:OFF-");
}

// Last month's statement of the operating account: one line per bank movement, so that accepting the
// proposals brings the difference to nil.
void AddReconciliation(Session& session, const vt::DateOnly& today) {
    // Going to the first of the month before stepping back avoids trouble with month lengths, such
    // as a 31st with no match in the month before.
    const auto month = vt::DateOnly(today.Year(), today.Month(), 1).AddMonths(-1);
    std::vector<App::Books::BankLine> lines;
    vt::Decimal balance;
    for (const auto& entry : List<JournalEntry>(session, JournalKind(month))) {
        // An entry can have several bank postings, so they are added up to one statement line. The
        // flag is kept apart from the sum because postings that cancel out would otherwise look
        // like no movement.
        vt::Decimal moved;
        bool bank = false;
        for (const auto& posting : entry.Postings)
            if (posting.AccountCode == Relay::Accounting::Codes::Bank) {
                moved += posting.Amount;
                bank = true;
            }
        if (!bank) continue;
        // Adds up exactly the amounts that become lines, so the statement balance and the lines
        // agree.
        balance += moved;
        // Dereferences SourceKey, so an entry that reaches this line must have one. The opening
        // entry has none, but it is dated long before last month and is not in the journal read
        // here.
        lines.push_back(App::Books::BankLine{
            .Id = "BL-" + std::to_string(lines.size() + 1),
            .Date = entry.Date,
            .Description = (moved > vt::Decimal() ? "DEPOSIT " : "ACH DEBIT ") + *entry.SourceKey,
            .Amount = moved});
    }
    // Pads the month to two digits, so March ends in "-03" and the ids sort by date as text.
    const auto id = "REC-" + std::to_string(month.Year()) + "-" + (month.Month() < 10 ? "0" : "") +
                    std::to_string(month.Month());
    Put(session, StoreKind<App::Books::Reconciliation>, id,
        App::Books::Reconciliation{.Id = id,
                                   .AccountCode = std::string(Relay::Accounting::Codes::Bank),
                                   .Period = PeriodLabel(month),
                                   .StatementBalance = balance,
                                   .Lines = vt::ReadOnlyList<App::Books::BankLine>(std::move(lines))});
}

// The owner's capital that opened the bank account, on the book's first day.
void AddOpening(Session& session, const vt::DateOnly& first) {
    // Positive and negative postings sum to nil, 250000 against -250000. It is dated on the book's
    // first day so that the account has money before the first bill is paid.
    Post(session,
         JournalEntry{
             .Date = first,
             .Description = "Opening capital",
             .Postings = vt::ReadOnlyList<Posting>(
                 {Posting{.AccountCode = std::string(Relay::Accounting::Codes::Bank),
                          .AccountName = "Operating account",
                          .Amount = 250000},
                  Posting{.AccountCode = "3-3000", .AccountName = "Owner's capital", .Amount = -250000}})});
}

} // namespace

// The order is part of the contract: the book must be set up before anything is posted to it,
// parties come before the invoices that look up customers, and the reconciliation comes last
// because it reads the bank movements of last month.
void AddBook(Session& session, vt::DateOnly today, vt::DateTimeOffset) {
    SetUpBook(session, "drayage", today);
    // The first of the month, fourteen months back: a book made in March starts in January of the
    // year before. Invoices and bills spread their dates from here.
    const auto first = vt::DateOnly(today.Year(), today.Month(), 1).AddMonths(-14);
    AddParties(session);
    AddBookContacts(session);
    AddPricing(session, today);
    AddOpening(session, first);
    AddInvoices(session, today, first);
    AddBills(session, today, first);
    AddOffsets(session, today);
    AddBilledInvoices(session, today);
    AddReconciliation(session, today);
}

} // namespace Vantrel::Install::Demo

namespace Vantrel::Install::Demo {

// Needs a book set up by SetUpBook and at least one plain customer, since the two accounts are
// dereferenced and the customer count is used as a divisor. Each entry has two postings, so
// postings / 2 entries are made, and an odd number is rounded down: 5 gives two entries.
void AddBookVolume(Session& session, vt::DateOnly today, int postings, int invoices) {
    using namespace Relay::Accounting;
    // Kept straight to the store, the accounts' balances moved once at the end: what posting them one
    // by one would keep, without reading the accounts back for each.
    const auto kind = JournalKind(today);
    const auto customers = CustomerIds(session);
    // Both accounts are held as copies while the loop runs, so nothing in the loop may change the
    // stored ones, or the writes after it would undo that.
    auto fuel = *Get<App::Ledger::Account>(session, StoreKind<App::Ledger::Account>, "5-5100");
    auto bank =
        *Get<App::Ledger::Account>(session, StoreKind<App::Ledger::Account>, Relay::Accounting::Codes::Bank);
    for (int n = 0; n < postings / 2; ++n) {
        // Two decimals are implied, so amounts run from 20.00 at n = 0 to 109.99 at n = 8999 and
        // then start again.
        const vt::Decimal amount =
            vt::Decimal::FromParts(static_cast<unsigned __int128>(2000 + n % 9000), 2, false);
        // The date stays within the current month because the entries go to that month's journal:
        // on the 10th, n % 10 goes back 0 to 9 days, no further than the 1st.
        const JournalEntry entry{
            .Id = NextNumber(session, "JE-", 100000),
            .Date = today.AddDays(-(n % today.Day())),
            .Description = "Fuel card " + std::to_string(n),
            .Postings = vt::ReadOnlyList<Posting>(
                {Posting{.AccountCode = fuel.Code, .AccountName = fuel.Name, .Amount = amount},
                 Posting{.AccountCode = bank.Code, .AccountName = bank.Name, .Amount = -amount}})};
        // Stands in for what posting would do to the accounts, so balance and entry count must
        // move with the entry on both sides.
        fuel.Balance += amount;
        bank.Balance -= amount;
        fuel.EntryCount += 1;
        bank.EntryCount += 1;
        Put(session, kind, entry.Id, entry);
    }
    Put(session, StoreKind<App::Ledger::Account>, fuel.Code, fuel);
    Put(session, StoreKind<App::Ledger::Account>, bank.Code, bank);
    for (int n = 0; n < invoices; ++n) {
        // Issued 0 to 27 days ago and due 30 days after issue. n + 1 only varies the lines, so the
        // hundredth invoice gets the one with a tenth of a cent in its price.
        auto invoice =
            Invoice(session, customers[static_cast<size_t>(n % static_cast<int>(customers.size()))],
                    today.AddDays(-(n % 28)), today.AddDays(30 - n % 28), n + 1);
        // Every third invoice is a draft. The others get the Sent status directly and not through
        // Issue, so they add documents to the book but no journal entries.
        invoice.Status = static_cast<int32_t>(n % 3 == 0 ? InvoiceStatus::Draft : InvoiceStatus::Sent);
        KeepInvoice(session, invoice);
    }
}

} // namespace Vantrel::Install::Demo
