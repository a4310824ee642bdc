/*
 * Keeps the accounting book over an install session: it composes organisations, turns invoices and
 * bills into journal entries, and posts, reverses and settles them. A document holds lines and
 * allocations, and what is open on it is worked out from those two on each call. InvoiceEntry and
 * BillEntry turn a document into postings; Post checks them, updates the account balances and
 * files the entry under its month. Allocate and Issue hand back changed documents without saving
 * them, so the caller must keep them. Refused input leaves through Refuse or Missing, which throw,
 * or as a sentence from the functions that return a refusal.
 */
#include "relay/accounting/Book.h"

#include "relay/FreshIds.h"

#include "relay/Amounts.h"
#include "relay/Calendar.h"

#include "Accounting/Application/Documents/InvoiceRules.h"

#include "Ziverur/Application/ContactSummary.h"
#include "Ziverur/Application/OrganizationSummary.h"
#include "Ziverur/Application/ZiverurRelayJson.h"

#include "vt/culture.h"
#include "vt/format.h"
#include "vt/json_reader.h"
#include "vt/json_writer.h"
#include "vt/text.h"

#include <algorithm>
#include <array>
#include <set>
#include <variant>

namespace Vantrel::Install::Relay::Accounting {

namespace {

using namespace App::Parties;
namespace Zv = Vantrel::Ziverur::Application;

// The position gives the month: MonthOf adds one to the index and PeriodLabel takes one off. The
// spelling goes into labels stored with settlement entries and on issued invoices, so a changed
// name would make those labels unreadable to MonthOf.
constexpr std::array<const char*, 12> MonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Pads to two digits so that month kinds share one form: 3 gives 03 and 11 stays 11.
std::string Two(int32_t n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

Address AddressOf(const Zv::OrganizationAddress& address) {
    return Address{.Line1 = address.Line1,
                   .Line2 = address.Line2,
                   .City = address.City,
                   .State = address.State,
                   .PostalCode = address.PostalCode,
                   .Country = address.Country};
}

// Starts from the shared record, lays accounting's extras over it, then adds the open amounts.
// Nothing is saved; the result is built afresh for each answer.
Organization Compose(const Zv::OrganizationSummary& shared, const std::optional<PartyExtras>& extras,
                     const OpenAmounts& open) {
    Organization organization{.Id = shared.Id,
                              .Name = shared.Name,
                              .Status = shared.Status == Zv::OrganizationStatus::Active
                                            ? PartyStatus::Active
                                            : PartyStatus::Inactive,
                              .Address = AddressOf(shared.Address),
                              .TradingName = shared.TradingName.value_or(""),
                              .TaxId = shared.TaxId.value_or(""),
                              .Phone = shared.Phone.value_or("")};
    std::vector<PartyRole> roles;
    if (extras) {
        // Status and email come from the extras even when that email is empty, while an empty
        // trading name or tax id leaves the shared one in place.
        organization.Status = extras->Status;
        organization.Email = extras->Email;
        if (!extras->TradingName.empty()) organization.TradingName = extras->TradingName;
        if (!extras->TaxId.empty()) organization.TaxId = extras->TaxId;
        roles.assign(extras->Roles.begin(), extras->Roles.end());
    }
    // A ziverur role that accounting has not seen yet takes the defaults of a new role.
    for (const auto role : shared.Roles) {
        // A shared role other than Customer counts as Vendor here, so a further role kind would
        // need a case of its own.
        const auto kind =
            role == Zv::OrganizationRole::Customer ? PartyRoleKind::Customer : PartyRoleKind::Vendor;
        if (std::ranges::none_of(roles, [&](const PartyRole& r) { return r.Kind == kind; })) {
            // Status and address come from the organisation as composed so far, so an inactive
            // status set by the extras carries over to the new role.
            auto fresh = OrganizationRules::NewRole(kind);
            fresh.Status = organization.Status;
            fresh.Address = organization.Address;
            roles.push_back(std::move(fresh));
        }
    }
    // Sorting by kind gives the same order whether a role came from the extras or from the shared
    // record.
    std::ranges::stable_sort(roles, {}, &PartyRole::Kind);
    // The balance is overwritten on roles read from the extras too, so a figure kept there does
    // not show.
    for (auto& role : roles)
        role.Balance = Cents(role.Kind == PartyRoleKind::Customer ? open.Receivable : open.Payable);
    organization.Roles = vt::ReadOnlyList<PartyRole>(std::move(roles));
    return organization;
}

// Appends one posting with the account's name as it stands now. A code with no account gets the
// code as its name instead of an error, because Post is where an unknown account is refused.
void PostingTo(std::vector<Posting>& postings, const Session& session, std::string_view code,
               const vt::Decimal& amount, std::optional<std::string> memo) {
    const auto account = Get<App::Ledger::Account>(session, StoreKind<App::Ledger::Account>, code);
    postings.push_back(Posting{.AccountCode = std::string(code),
                               .AccountName = account ? account->Name : std::string(code),
                               .Amount = amount,
                               .Memo = std::move(memo)});
}

// The line's own account wins, then the account of its charge code, then the book's default. A
// charge code that can't be read falls through to the default, so a line still gets an account.
std::string LineAccount(const Session& session, const DocumentLine& line, bool expense) {
    if (line.AccountCode && !line.AccountCode->empty()) return *line.AccountCode;
    if (line.ChargeCodeId)
        if (const auto code = Get<App::Pricing::ChargeCode>(session, StoreKind<App::Pricing::ChargeCode>,
                                                            *line.ChargeCodeId))
            return expense ? code->ExpenseAccount : code->IncomeAccount;
    return std::string(expense ? Codes::Expense : Codes::Income);
}

// Builds one posting for the whole document and one against it for each line. The entry has no id
// yet; Post gives it one.
JournalEntry DocumentEntry(const Session& session, const BookDocument& document, const vt::DateOnly& on,
                           bool bill) {
    // An invoice raises the receivable and the income; a bill the expense and the payable; a credit
    // note the other way round.
    const bool credit = bill && document.Kind == BillKind::Credit;
    // Debits are positive. For lines of 60 and 40, an invoice posts 100 to receivable and -60 and
    // -40 to income; a bill posts -100 to payable and 60 and 40 to expense; a credit note posts
    // 100 to payable and -60 and -40 to expense.
    const vt::Decimal sign = (bill ? -1 : 1) * (credit ? -1 : 1);
    std::vector<Posting> postings;
    PostingTo(postings, session, bill ? Codes::Payable : Codes::Receivable, sign * document.Amount(),
              std::nullopt);
    // Lines are rounded one by one, just as Amount() adds them up, so the postings come to exactly
    // zero. Rounding only the total could leave a cent over, and Post would refuse the entry.
    for (const auto& line : document.Lines)
        PostingTo(postings, session, LineAccount(session, line, bill), -sign * Cents(line.Amount()),
                  line.Description);
    return JournalEntry{.Date = on,
                        .Description = std::string(bill ? "Bill " : "Invoice ") + document.Number,
                        .Postings = vt::ReadOnlyList<Posting>(std::move(postings)),
                        .SourceModule = std::string(document.SourceModule.value_or("accounting")),
                        .SourceKey = document.Number};
}

} // namespace

// The same options read and write stored records, so a change to them also affects how records
// already in the store are read.
const vt::json::SerializerOptions& Wire() {
    return App::AccountingRelayJson().Options();
}

// Throws every time, so the code after a check can rely on what was checked: Post uses the account
// it looked up without testing it again.
void Refuse(std::string sentence) {
    throw Install::Refused(std::move(sentence), AccountingRelay::RefusedType);
}

// Throws like Refuse but under another type, which lets a caller tell a record that is not there
// from a request that is turned down.
void Missing(std::string sentence) {
    throw Install::Refused(std::move(sentence), AccountingRelay::MissingType);
}

// Halves go away from zero on both sides: 0.125 becomes 0.13 and -0.125 becomes -0.13. A reversal
// therefore rounds to exactly the opposite of its entry.
vt::Decimal Cents(const vt::Decimal& amount) {
    return vt::Decimal::Round(amount, 2, vt::MidpointRounding::AwayFromZero);
}

const vt::Decimal& LargestAmount() {
    return Relay::LargestFigure();
}

// The sign is ignored and the limit itself is already too large. The result is a sentence to show,
// or nothing when the amount fits.
std::optional<std::string> AmountRefusal(const std::string& what, const vt::Decimal& amount) {
    if (vt::Decimal::Abs(amount) < LargestAmount()) return std::nullopt;
    return what + " comes to more than the book takes; amounts stay below " + Money(LargestAmount()) + ".";
}

std::string Money(const vt::Decimal& amount) {
    return vt::ToString(amount, "N2", vt::CultureInfo::InvariantCulture());
}

// Rounds before adding: two lines of 0.495 count as 0.50 each and make 1.00, not 0.99.
// DocumentEntry and StoredText round in the same way and must stay in step with this.
vt::Decimal BookDocument::Amount() const {
    vt::Decimal sum;
    for (const auto& line : Lines)
        sum += Cents(line.Amount());
    return sum;
}

// Takes off only the allocations that name this line. They are matched by id, so two lines sharing
// an id would both be reduced by the same allocation; IdentifiedLines gives lines ids of their
// own.
vt::Decimal BookDocument::OpenOnLine(const DocumentLine& line) const {
    auto open = Cents(line.Amount());
    for (const auto& allocation : Allocations)
        if (allocation.LineId == line.Id) open -= allocation.Amount;
    return open;
}

// Allocations to a line are taken off within OpenOnLine, and those to the document as a whole in
// the second loop, so none is counted twice. With lines of 60 and 40, 10 allocated to the first
// line and 20 to the document, 70 is left. The result is never below zero.
vt::Decimal BookDocument::Outstanding() const {
    vt::Decimal open;
    for (const auto& line : Lines)
        open += OpenOnLine(line);
    for (const auto& allocation : Allocations)
        if (!allocation.LineId) open -= allocation.Amount;
    return open > vt::Decimal() ? open : vt::Decimal();
}

// The journal is split by month, so March 2025 is kept under acc.journal:2025-03. Finding an entry
// takes its month as well as its id, and a change to this format would lose sight of entries
// already stored.
std::string JournalKind(const vt::DateOnly& date) {
    return "acc.journal:" + std::to_string(date.Year()) + "-" + Two(date.Month());
}

// Reads back what PeriodLabel writes for a year of four digits: Mar 2025 gives 1 March 2025. The
// match is exact, so a full month name, lower case or extra spaces give nothing.
std::optional<vt::DateOnly> MonthOf(std::string_view label) {
    if (label.size() != 8 || label[3] != ' ') return std::nullopt;
    const auto name = label.substr(0, 3);
    const auto found = std::ranges::find(MonthNames, name);
    if (found == MonthNames.end()) return std::nullopt;
    int32_t year = 0;
    for (char c : label.substr(4)) {
        if (c < '0' || c > '9') return std::nullopt;
        year = year * 10 + (c - '0');
    }
    // Year 0000 passes the digit test but is no calendar year, so it is turned away before a date
    // is made from it.
    if (year < 1) return std::nullopt;
    return vt::DateOnly(year, static_cast<int32_t>(found - MonthNames.begin()) + 1, 1);
}

// Callers store this label beside an entry's id, and MonthOf turns it back into the month the
// entry is filed under.
std::string PeriodLabel(const vt::DateOnly& date) {
    return std::string(MonthNames[static_cast<size_t>(date.Month() - 1)]) + " " + std::to_string(date.Year());
}

std::string DayText(const vt::DateOnly& date) {
    return std::to_string(date.Day()) + " " + PeriodLabel(date);
}

// Checks the whole entry before writing any of it: balances change on copies of the accounts,
// which are stored only once the postings are known to come to zero. A refusal part of the way
// through therefore leaves the accounts and the journal as they were.
JournalEntry Post(Session& session, JournalEntry entry) {
    std::vector<Posting> postings;
    vt::Decimal sum;
    std::map<std::string, App::Ledger::Account, std::less<>> accounts;
    for (auto posting : entry.Postings) {
        // Rounding comes before the sum, so the balance test runs on the very amounts that are
        // stored.
        posting.Amount = Cents(posting.Amount);
        sum += posting.Amount;
        // An account is read once and then worked on in the map. A second read for a later posting
        // to the same account would miss the change made by the first.
        auto known = accounts.find(posting.AccountCode);
        if (known == accounts.end()) {
            auto account =
                Get<App::Ledger::Account>(session, StoreKind<App::Ledger::Account>, posting.AccountCode);
            if (!account) Refuse("No account " + posting.AccountCode + " is in the chart of accounts.");
            if (account->IsArchived)
                Refuse("Account " + posting.AccountCode + " is archived; nothing posts to it any more.");
            known = accounts.emplace(posting.AccountCode, std::move(*account)).first;
            // Counted when the account is first met, so an entry with two postings to one account,
            // say -60 and -40, adds one to its count and -100 to its balance.
            known->second.EntryCount += 1;
        }
        known->second.Balance += posting.Amount;
        postings.push_back(std::move(posting));
    }
    // The test is for exactly zero, with no tolerance; an entry out by a single cent is refused.
    if (!sum.IsZero())
        Refuse("The entry does not balance: its postings are out by " + Money(sum) + ". Nothing was posted.");
    entry.Postings = vt::ReadOnlyList<Posting>(std::move(postings));
    // An id already set is kept; otherwise a number is drawn, and only after the checks, so a
    // refused entry does not reach this step.
    if (entry.Id.empty()) entry.Id = NextNumber(session, "JE-", 100000);
    for (const auto& [code, account] : accounts)
        Put(session, StoreKind<App::Ledger::Account>, code, account);
    // The entry's own date picks the month it is filed under, so a caller that needs it again must
    // remember the month of this date.
    Put(session, JournalKind(entry.Date), entry.Id, entry);
    return entry;
}

// A label that can't be read and an id that is not in that month both give nothing, so the caller
// can't tell the two apart.
std::optional<JournalEntry> EntryOf(const Session& session, std::string_view month, std::string_view id) {
    const auto first = MonthOf(month);
    if (!first) return std::nullopt;
    return Get<JournalEntry>(session, JournalKind(*first), id);
}

namespace {
// The kind's number in front keeps settlements of different kinds apart when they share an id. The
// number is part of the stored key, so renumbering the enum would cut existing settlements off
// from their entries.
std::string SettlementKey(App::Settlement::SettlementKind kind, const std::string& id) {
    return std::to_string(static_cast<int32_t>(kind)) + ":" + id;
}
} // namespace

// Posts the legs as given, so they must already carry their signs and come to zero, or Post
// refuses them. It then records where the entry went, which is what ReverseSettlementEntry looks
// up.
JournalEntry PostSettlement(Session& session, App::Settlement::SettlementKind kind, const std::string& id,
                            const vt::DateOnly& on, std::string description,
                            const std::vector<std::pair<std::string_view, vt::Decimal>>& legs) {
    std::vector<Posting> postings;
    for (const auto& [code, amount] : legs)
        PostingTo(postings, session, code, amount, std::nullopt);
    auto entry = Post(session, JournalEntry{.Date = on,
                                            .Description = std::move(description),
                                            .Postings = vt::ReadOnlyList<Posting>(std::move(postings)),
                                            .SourceModule = std::string("accounting"),
                                            .SourceKey = id});
    // Keeps the month and the id together, as in Mar 2025|JE-100007, because an entry can't be
    // found by its id alone. A later posting with the same kind and id replaces this record.
    session.Put(Kinds::SettlementEntry, SettlementKey(kind, id),
                Out(PeriodLabel(entry.Date) + "|" + entry.Id));
    return entry;
}

// Does nothing when no entry was recorded for the settlement. The record stays after the reversal,
// so a second call reaches Reverse again and is refused there.
void ReverseSettlementEntry(Session& session, App::Settlement::SettlementKind kind, const std::string& id,
                            const vt::DateOnly& on) {
    const auto json = session.Get(Kinds::SettlementEntry, SettlementKey(kind, id));
    if (!json) return;
    const auto where = vt::json::Deserialize<std::string>(*json, Wire());
    // The first bar is the divider, which works because a period label holds none.
    const auto bar = where.find('|');
    Reverse(session, where.substr(0, bar), where.substr(bar + 1), on);
}

// Tries the exact code first, ignoring case, and then the family. An exact match is returned even
// when that code is retired; the family search passes over retired ones.
std::optional<App::Pricing::ChargeCode> BookCodeOf(const Session& session, std::string_view ziverurCode) {
    const auto codes = Readable<App::Pricing::ChargeCode>(session, StoreKind<App::Pricing::ChargeCode>);
    for (const auto& code : codes)
        if (vt::text::EqualsIgnoreCase(code.Code, ziverurCode)) return code;
    // The given code, trimmed and in capitals, is compared with the family of each book code. The
    // first match in the order read is taken when several codes share a family.
    const auto family = vt::text::ToUpperInvariant(vt::text::Trim(ziverurCode));
    for (const auto& code : codes)
        if (!code.IsRetired && App::Pricing::ChargeCodeRules::FamilyOf(code.Code) == family) return code;
    return std::nullopt;
}

// Gives the next number of a series, the base being added to the running count: with JE- and
// 100000, a count of 7 makes JE-100007.
std::string NextNumber(Session& session, std::string_view series, int64_t base, std::string_view heldUnder) {
    const auto sequence = "acc.number:" + std::string(series);
    // A series the install counts passes over every number its records hold, whatever the caller names.
    for (const auto& counter : AllCounters())
        if (counter.Sequence == sequence && counter.Base == base) return NewId(session, counter);
    // A number that already has a record under heldUnder counts as taken. With heldUnder empty, no
    // number is looked up in the store.
    return FreshId(
        session, sequence, [&](int64_t n) { return std::string(series) + std::to_string(base + n); },
        [&](const std::string& number) { return !heldUnder.empty() && session.Get(heldUnder, number); });
}

// Reads all names in one pass for callers that need to look them up by id. A record that can't be
// read is left out, so callers must allow for an absent name.
std::map<std::string, std::string, std::less<>> OrganisationNames(const Session& session) {
    std::map<std::string, std::string, std::less<>> names;
    for (const auto& [key, json] : session.List(StoreKind<Z::OrganizationSummary>))
        if (const auto shared = Shared<Zv::OrganizationSummary>(json)) names.emplace(key, shared->Name);
    return names;
}

// No value means the document doesn't count towards what is owed, which differs from an open
// amount of zero. The stored status is a plain number, so the bill flag must be right for it to be
// read as the right enum.
std::optional<vt::Decimal> OpenOn(const BookDocument& document, bool bill) {
    if (!bill) {
        if (static_cast<InvoiceStatus>(document.Status) != InvoiceStatus::Sent) return std::nullopt;
        return document.Outstanding();
    }
    // Bills count until they are paid, those still to approve included, whereas an invoice counts
    // only while it is sent.
    if (static_cast<BillStatus>(document.Status) == BillStatus::Paid) return std::nullopt;
    const auto amount = document.Outstanding();
    return document.Kind == BillKind::Credit ? -amount : amount;
}

// Goes through each stored invoice and bill. Open credit notes are negative, so a bill of 500 and
// a credit of 120 from one organisation leave a payable of 380.
OpenAmountsById OpenByOrganisation(const Session& session) {
    OpenAmountsById open;
    for (const auto& invoice : Readable<BookDocument>(session, BookDocument::Invoices))
        if (const auto amount = OpenOn(invoice, false)) open[invoice.OrganizationId].Receivable += *amount;
    for (const auto& bill : Readable<BookDocument>(session, BookDocument::Bills))
        if (const auto amount = OpenOn(bill, true)) open[bill.OrganizationId].Payable += *amount;
    return open;
}

// Adds up the open amounts of the whole book to answer for one organisation. For many at once use
// Organisations, which does that once, instead of calling this in a loop.
Organization OrganisationOf(const Session& session, std::string_view id) {
    const auto shared = SharedOf<Zv::OrganizationSummary>(session, StoreKind<Z::OrganizationSummary>, id);
    if (!shared) Missing("No organisation " + std::string(id) + " is in the book.");
    const auto open = OpenByOrganisation(session);
    const auto found = open.find(id);
    return Compose(*shared, Get<PartyExtras>(session, StoreKind<PartyExtras>, id),
                   found == open.end() ? OpenAmounts{} : found->second);
}

std::vector<Organization> Organisations(const Session& session) {
    return Organisations(session, OpenByOrganisation(session));
}

// Loads the extras into a map first, so each organisation is joined to them by key without another
// read. The shared records decide who is listed: extras with no shared record are left out.
std::vector<Organization> Organisations(const Session& session, const OpenAmountsById& open) {
    std::map<std::string, PartyExtras, std::less<>> extras;
    for (const auto& [key, json] : session.List(StoreKind<PartyExtras>))
        if (auto read = Relay::Readable<PartyExtras>(StoreKind<PartyExtras>, key, json, Wire()))
            extras.emplace(key, std::move(*read));
    std::vector<Organization> organisations;
    for (const auto& [key, json] : session.List(StoreKind<Z::OrganizationSummary>)) {
        const auto shared = Shared<Zv::OrganizationSummary>(json);
        if (!shared) continue;
        const auto more = extras.find(key);
        const auto owing = open.find(key);
        organisations.push_back(Compose(*shared,
                                        more == extras.end() ? std::nullopt : std::optional(more->second),
                                        owing == open.end() ? OpenAmounts{} : owing->second));
    }
    return organisations;
}

// A void invoice shows nothing outstanding although its lines still add up. The name comes from
// the caller, so a list can look the names up once for all its invoices.
App::Documents::InvoiceSummary InvoiceSummaryOf(const BookDocument& invoice, std::string customerName) {
    const auto status = static_cast<InvoiceStatus>(invoice.Status);
    return {.Number = invoice.Number,
            .Customer = invoice.OrganizationId,
            .Issued = invoice.Issued,
            .Due = invoice.Due,
            .Amount = invoice.Amount(),
            .Outstanding = status == InvoiceStatus::Void ? vt::Decimal() : invoice.Outstanding(),
            .Status = status,
            .CustomerName = std::move(customerName)};
}

// Works without a session, so the lines come back with no charge code; the overload that takes a
// session fills the codes in.
App::Documents::InvoiceDetail InvoiceDetailOf(const BookDocument& invoice, std::string customerName) {
    std::vector<App::Settlement::DocumentLine> lines(invoice.Lines.begin(), invoice.Lines.end());
    // What a line carries of its code is said afresh on every answer, never taken from what was kept.
    for (auto& line : lines)
        line.ChargeCode.reset();
    return {.Summary = InvoiceSummaryOf(invoice, std::move(customerName)),
            .Lines = vt::ReadOnlyList<App::Settlement::DocumentLine>(std::move(lines)),
            .Delivery = invoice.Delivery,
            .SendsTo = invoice.SendsTo};
}

// Looks up the customer's name and the present code for each line's charge code id, so a renamed
// code shows its new name on old invoices. A customer not found gives an empty name.
App::Documents::InvoiceDetail InvoiceDetailOf(const Session& session, const BookDocument& invoice) {
    const auto names = OrganisationNames(session);
    const auto name = names.find(invoice.OrganizationId);
    auto detail = InvoiceDetailOf(invoice, name == names.end() ? std::string() : name->second);
    std::map<std::string, std::string, std::less<>> codes;
    for (const auto& code : Readable<App::Pricing::ChargeCode>(session, StoreKind<App::Pricing::ChargeCode>))
        codes.emplace(code.Id, code.Code);
    std::vector<App::Settlement::DocumentLine> lines(detail.Lines.begin(), detail.Lines.end());
    for (auto& line : lines) {
        if (!line.ChargeCodeId) continue;
        // An id with no readable charge code leaves the field unset, as the other overload cleared
        // it.
        if (const auto found = codes.find(*line.ChargeCodeId); found != codes.end()) line.ChargeCode = found->second;
    }
    detail.Lines = vt::ReadOnlyList<App::Settlement::DocumentLine>(std::move(lines));
    return detail;
}

// Returns a copy, so changes to it reach the store only when the caller keeps the document again.
BookDocument RequireInvoice(const Session& session, std::string_view number) {
    auto invoice = Get<BookDocument>(session, BookDocument::Invoices, number);
    if (!invoice) Missing("No invoice " + std::string(number) + " is in the book.");
    return std::move(*invoice);
}

BookDocument RequireBill(const Session& session, std::string_view number) {
    auto bill = Get<BookDocument>(session, BookDocument::Bills, number);
    if (!bill) Missing("No bill " + std::string(number) + " is in the book.");
    return std::move(*bill);
}

// Only builds the entry; Post must be called to number, check and store it.
JournalEntry InvoiceEntry(const Session& session, const BookDocument& invoice, const vt::DateOnly& on) {
    return DocumentEntry(session, invoice, on, false);
}

JournalEntry BillEntry(const Session& session, const BookDocument& bill, const vt::DateOnly& on) {
    return DocumentEntry(session, bill, on, true);
}

// Turns the sign of each posting and keeps the source, so that entry and reversal together come to
// zero on each account. The id is left empty for Post to fill, and ReversalOf points back to the
// entry.
JournalEntry ReversalOf(const JournalEntry& entry, const vt::DateOnly& on, std::string description) {
    std::vector<Posting> postings;
    for (auto posting : entry.Postings) {
        posting.Amount = -posting.Amount;
        postings.push_back(std::move(posting));
    }
    return JournalEntry{.Date = on,
                        .Description = std::move(description),
                        .Postings = vt::ReadOnlyList<Posting>(std::move(postings)),
                        .SourceModule = entry.SourceModule,
                        .SourceKey = entry.SourceKey,
                        .ReversalOf = entry.Id};
}

// Posts the opposite entry on the given date and leaves the first one untouched. The month is
// where the first entry is filed; the reversal goes under the month of its own date. Post's rules
// hold here too, so an entry on an account archived since is refused.
JournalEntry Reverse(Session& session, std::string_view month, std::string_view id, const vt::DateOnly& on) {
    const auto entry = EntryOf(session, month, id);
    if (!entry) Missing("No journal entry " + std::string(id) + " is in " + std::string(month) + ".");
    if (entry->ReversalOf)
        Refuse("Entry " + entry->Id + " is itself a reversal; post a new entry instead of reversing it.");
    // This mark is what stops an entry from being reversed twice, which would put its amounts back
    // on the accounts.
    if (session.Get(Kinds::Reversed, entry->Id)) Refuse("Entry " + entry->Id + " has already been reversed.");
    auto reversal = Post(session, ReversalOf(*entry, on, "Reversal of " + entry->Id));
    // Written after the posting, so a reversal that Post refuses leaves no mark and can be tried
    // again. The quotes make the id a JSON string.
    session.Put(Kinds::Reversed, entry->Id, "\"" + reversal.Id + "\"");
    return reversal;
}

// Returns the first reason a draft can't be taken, or nothing when it can. It doesn't throw, so
// the caller decides what to do with the sentence.
std::optional<std::string> DraftRefusal(const Session& session, std::string_view customerId,
                                        const vt::ReadOnlyList<DocumentLine>& lines) {
    if (vt::text::Trim(customerId).empty()) return std::string("An invoice needs a customer; pick one.");
    if (!session.Get(StoreKind<Z::OrganizationSummary>, customerId))
        return "No organisation " + std::string(customerId) + " is in the book; pick the customer again.";
    if (lines.empty()) return std::string("An invoice needs at least one line.");
    std::vector<std::string_view> ids;
    vt::Decimal total;
    size_t position = 0;
    for (const auto& line : lines) {
        // A line is named by its place on the invoice, as the editor shows it; a new line has no id yet.
        const auto name = "Line " + std::to_string(++position);
        if (line.Quantity < vt::Decimal() || line.UnitPrice < vt::Decimal())
            return name + " has a negative quantity or price; raise a credit note instead.";
        // Empty ids are not compared, since several new lines may lack one at the same time.
        if (!line.Id.empty() && std::ranges::find(ids, line.Id) != ids.end())
            return "Two lines share the id " + line.Id + "; each line needs its own.";
        ids.push_back(line.Id);
        // The price is what the customer is charged a unit: never rounded here without a word.
        if (Cents(line.UnitPrice) != line.UnitPrice)
            return name + " has a unit price of " + line.UnitPrice.ToString() +
                   ", more than the 2 decimals of the book's currency (USD); enter it in whole cents.";
        if (auto refusal = AmountRefusal(name, line.Quantity)) return refusal;
        if (auto refusal = AmountRefusal(name, line.UnitPrice)) return refusal;
        // A quantity finer than the book keeps would be an invoice line of nothing, or of a rounding.
        if (auto refusal = Relay::PlacesRefusal(name, "quantity", line.Quantity, Relay::QuantityPlaces))
            return refusal;
        // The product is tested before Amount() is called on the line, as two figures within the
        // limit can still multiply to one far beyond it. LargestAmount() is not below itself, so
        // the call always yields the refusal sentence.
        if (!Relay::ProductWithin(line.Quantity, line.UnitPrice)) return AmountRefusal(name, LargestAmount());
        if (auto refusal = AmountRefusal(name, line.Amount())) return refusal;
        // Adds rounded amounts, as BookDocument::Amount does. Lines that each fit can still come
        // to too much together, hence the last check on the total.
        total += Cents(line.Amount());
    }
    return AmountRefusal("The invoice", total);
}

namespace {

// The due date, or why the calendar has no room for it.
std::variant<vt::DateOnly, std::string> DueOrWhy(const Session& session, std::string_view customerId,
                                                 const vt::DateOnly& issued, const std::optional<vt::DateOnly>& due) {
    using App::Documents::InvoiceRules;
    // A due date that is given wins as it stands, even over the customer's terms.
    if (due) return *due;
    auto leaves = [&](const std::string& by) {
        return "The issue date " + DayText(issued) + " leaves no room in the calendar for the invoice's due date (" + by +
               "; the calendar ends on " + DayText(vt::DateOnly::MaxValue()) +
               "); give an earlier issue date, or a due date.";
    };
    if (const auto extras = Get<PartyExtras>(session, StoreKind<PartyExtras>, customerId))
        for (const auto& role : extras->Roles)
            if (role.Kind == PartyRoleKind::Customer) {
                // DueOn gives nothing both for terms it can't read and for a date past the
                // calendar's end. Trying the same terms from the earliest date tells the two
                // apart: if that works, the issue date is to blame; if not, the search goes on to
                // the thirty days below.
                if (auto byTerms = InvoiceRules::DueOn(role.Terms, issued)) return *byTerms;
                // Terms the book reads that give no date from this one run past the calendar's end.
                if (InvoiceRules::DueOn(role.Terms, vt::DateOnly::MinValue()))
                    return leaves("by the customer's terms, " + vt::text::Trim(role.Terms));
            }
    // Used when there is no customer role or its terms can't be read: an invoice issued on 1 March
    // is due on 31 March.
    if (const auto byDefault = Relay::DaysAfter(issued, 30)) return *byDefault;
    return leaves("thirty days on");
}

} // namespace

// Gives the reason as a sentence where DueFor throws it. Both ask DueOrWhy, so a draft that passes
// here gets its date from DueFor as long as the customer's terms stay the same.
std::optional<std::string> DueRefusal(const Session& session, std::string_view customerId, const vt::DateOnly& issued,
                                      const std::optional<vt::DateOnly>& due) {
    auto found = DueOrWhy(session, customerId, issued, due);
    if (auto* why = std::get_if<std::string>(&found)) return std::move(*why);
    return std::nullopt;
}

vt::DateOnly DueFor(const Session& session, std::string_view customerId, const vt::DateOnly& issued,
                    const std::optional<vt::DateOnly>& due) {
    auto found = DueOrWhy(session, customerId, issued, due);
    if (auto* why = std::get_if<std::string>(&found)) Refuse(std::move(*why));
    return std::get<vt::DateOnly>(found);
}

namespace {

// A document as the store keeps it: each line's amount is the one the book counts, rounded to the cent,
// so that a stored document's lines add up to its amount. The amount is read back from the quantity and
// price, never from what is stored.
std::string StoredText(const BookDocument& document) {
    auto json = vt::json::Parse(Out(document));
    if (auto* lines = json.TryGetProperty("lines"); lines && lines->ValueKind() == vt::json::JsonValueKind::Array) {
        size_t index = 0;
        // The JSON lines are in the order of document.Lines, so one index walks both. A quantity
        // of 1.5 at 0.33 comes to 0.495 and is written as 0.50.
        for (auto& line : lines->EnumerateArray())
            if (index < document.Lines.size() && line.ValueKind() == vt::json::JsonValueKind::Object)
                line.Set("amount", vt::json::Value::Number(Out(Cents(document.Lines[index++].Amount()))));
    }
    return vt::json::Serialize(json, Wire().ToWriterOptions());
}

} // namespace

void KeepInvoice(Session& session, const BookDocument& invoice) {
    KeepDocument(session, invoice, false);
}

// The document's number is its key, so keeping it again replaces the earlier record. The flag
// picks the kind, and a wrong one would file a bill among the invoices.
void KeepDocument(Session& session, const BookDocument& document, bool bill) {
    session.Put(bill ? BookDocument::Bills : BookDocument::Invoices, document.Number, StoredText(document));
}

// Returns a copy in which the lines that Repeats points out get new ids. The others keep theirs,
// since allocations refer to lines by id.
vt::ReadOnlyList<DocumentLine> IdentifiedLines(const vt::ReadOnlyList<DocumentLine>& lines) {
    std::vector<DocumentLine> kept(lines.begin(), lines.end());
    std::vector<std::string> ids;
    for (const auto& line : kept)
        ids.push_back(line.Id);
    // Holds the ids of all lines from the start, so a new id can't clash with one further down. If
    // L1 and L2 are in use, the first new id is L3.
    std::set<std::string, std::less<>> held(ids.begin(), ids.end());
    int64_t next = 0;
    for (const auto at : Repeats(ids)) {
        auto& line = kept[at];
        do
            line.Id = "L" + std::to_string(++next);
        while (held.contains(line.Id));
        held.insert(line.Id);
    }
    return vt::ReadOnlyList<DocumentLine>(std::move(kept));
}

// Goes over the stored invoices and bills and rewrites those whose line ids change. A record that
// can't be read is left as it is.
void MendDocumentLineIds(Session& session) {
    for (const bool bills : {false, true})
        for (const auto& [key, json] : session.List(bills ? BookDocument::Bills : BookDocument::Invoices)) {
            auto document = Relay::Readable<BookDocument>(bills ? BookDocument::Bills : BookDocument::Invoices, key, json,
                                                   Wire());
            if (!document) continue;
            auto lines = IdentifiedLines(document->Lines);
            // Compares ids only, in order, so documents already in order are not written again and
            // a repeated run has nothing to do for them.
            if (std::ranges::equal(lines, document->Lines, {}, &DocumentLine::Id, &DocumentLine::Id)) continue;
            document->Lines = std::move(lines);
            Put(session, bills ? BookDocument::Bills : BookDocument::Invoices, key, *document);
        }
}

// Posts the entry only for a draft; with another status the invoice comes back unchanged, so
// issuing it twice doesn't post twice. The caller must keep the returned invoice, or the entry
// stands while the stored invoice is still a draft.
BookDocument Issue(Session& session, BookDocument invoice) {
    if (static_cast<InvoiceStatus>(invoice.Status) == InvoiceStatus::Draft) {
        const auto entry = Post(session, InvoiceEntry(session, invoice, invoice.Issued));
        invoice.EntryId = entry.Id;
        // The month is stored with the id because Reverse and EntryOf need both to find the entry.
        invoice.EntryMonth = PeriodLabel(entry.Date);
        invoice.Status = static_cast<int32_t>(InvoiceStatus::Sent);
    }
    return invoice;
}

// Checks and applies the allocations to copies of the documents and returns those touched, in
// order of their number. The store is not written, so a refusal on the last allocation undoes the
// earlier ones by itself.
std::vector<BookDocument> Allocate(const Session& session, std::string_view organizationId,
                                   const vt::ReadOnlyList<Allocation>& allocations, bool toBills) {
    std::map<std::string, BookDocument, std::less<>> touched;
    for (auto allocation : allocations) {
        // Rounded before the test, so 0.004 becomes nothing and is refused.
        allocation.Amount = Cents(allocation.Amount);
        if (allocation.Amount <= vt::Decimal())
            Refuse("An allocation to " + allocation.DocumentId + " must be more than nothing.");
        // A document is loaded and checked once, and later allocations then see the earlier ones.
        // On an invoice with 100 open, 60 is taken and a further 50 is refused, as only 40 is
        // left.
        auto at = touched.find(allocation.DocumentId);
        if (at == touched.end()) {
            auto document = Get<BookDocument>(session, toBills ? BookDocument::Bills : BookDocument::Invoices,
                                              allocation.DocumentId);
            if (!document)
                Missing("No " + std::string(toBills ? "bill " : "invoice ") + allocation.DocumentId +
                        " is in the book.");
            if (document->OrganizationId != organizationId)
                Refuse(std::string(toBills ? "Bill " : "Invoice ") + allocation.DocumentId +
                       " belongs to another organisation; settle it with its own.");
            // A bill must be past approval and not yet paid; an invoice must be sent, so drafts
            // and void invoices can't be settled.
            const bool open = toBills ? static_cast<BillStatus>(document->Status) != BillStatus::ToApprove &&
                                            static_cast<BillStatus>(document->Status) != BillStatus::Paid
                                      : static_cast<InvoiceStatus>(document->Status) == InvoiceStatus::Sent;
            if (!open)
                Refuse(std::string(toBills ? "Bill " : "Invoice ") + allocation.DocumentId +
                       " is not open for settlement.");
            at = touched.emplace(allocation.DocumentId, std::move(*document)).first;
        }
        auto& document = at->second;
        if (allocation.LineId) {
            const auto line = std::ranges::find_if(
                document.Lines, [&](const DocumentLine& l) { return l.Id == *allocation.LineId; });
            if (line == document.Lines.end())
                Missing("No line " + *allocation.LineId + " is on " + document.Number + ".");
            // Measured against what is left on this line, so an allocation can't spill over to the
            // document's other lines.
            const auto open = document.OpenOnLine(*line);
            if (allocation.Amount > open)
                Refuse("The allocation of " + Money(allocation.Amount) + " to line " + *allocation.LineId +
                       " of " + document.Number + " is more than the " + Money(open) + " open on it.");
        } else if (allocation.Amount > document.Outstanding()) {
            Refuse("The allocation of " + Money(allocation.Amount) + " to " + document.Number +
                   " is more than the " + Money(document.Outstanding()) + " outstanding on it.");
        }
        // The list is read-only, so it is copied, extended and put back. This must happen before
        // the next allocation is checked, as the open amounts are worked out from it.
        std::vector<Allocation> kept(document.Allocations.begin(), document.Allocations.end());
        kept.push_back(std::move(allocation));
        document.Allocations = vt::ReadOnlyList<Allocation>(std::move(kept));
    }
    std::vector<BookDocument> documents;
    for (auto& [number, document] : touched)
        documents.push_back(std::move(document));
    return documents;
}

} // namespace Vantrel::Install::Relay::Accounting
