#pragma once

// What the accounting handlers share: the book's records as the store keeps them (in the accounting
// wire form), reading and keeping them, refusing a command with the module's refusal, rounding to the
// cent, posting a journal entry and what a document still has open.
//
// The book lives in the install's one store beside the ziverur records. Its organisations and contacts
// are the ziverur ones (StoreKind<OrganizationSummary>, StoreKind<ContactRecord>); what accounting adds to
// them (terms of each role, tax id, e-mail, a contact's title and mobile) is kept beside them under the same
// key.

#include "Install/AccountingRelay.h"
#include "Install/InstallStore.h"
#include "relay/RelayKit.h"

#include "Accounting/Application/AccountingRelayJson.h"
#include "Accounting/Application/Books/BookSettings.h"
#include "Accounting/Application/Books/Reconciliation.h"
#include "Accounting/Application/Documents/Bills.h"
#include "Accounting/Application/Documents/Invoices.h"
#include "Accounting/Application/Ledger/Ledger.h"
#include "Accounting/Application/Parties/Contact.h"
#include "Accounting/Application/Parties/Organization.h"
#include "Accounting/Application/Pricing/Pricing.h"
#include "Accounting/Application/Settlement/SettlementRecords.h"

#include "Ziverur/Application/ZiverurRelayJson.h"

#include "vt/date_only.h"
#include "vt/decimal.h"
#include "vt/json_bind.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Install::Relay::Accounting {

using Session = InstallStore::Session;
namespace App = Vantrel::Accounting::Application;
using App::Documents::BillKind;
using App::Documents::BillStatus;
using App::Documents::InvoiceStatus;
using App::Ledger::JournalEntry;
using App::Ledger::Posting;
using App::Settlement::Allocation;
using App::Settlement::DocumentLine;

// The kinds of the marks the book keeps beside its records: a text or a list under a record's key, no
// record of a type of its own. The records' own kinds are their types' (StoreKind<T>, below; invoices
// and bills, one type under two kinds, BookDocument::Invoices and BookDocument::Bills).
namespace Kinds {
// A reversed entry's reversal, under the entry's id.
inline constexpr std::string_view Reversed = "acc.reversed";
// The bills a pay run paid, under the run's id.
inline constexpr std::string_view PayRun = "acc.payRun";
// The journal entry that posted a settlement, under "<kind>:<id>", as its month label, "|" and its id.
inline constexpr std::string_view SettlementEntry = "acc.settlementEntry";
// A finished reconciliation, under its id.
inline constexpr std::string_view Reconciled = "acc.reconciled";
// The offset a post made, under the id its sender named the post by (the offsets composer names each
// post once, so that one sent again after a failure is refused rather than posted twice).
inline constexpr std::string_view OffsetPost = "acc.offsetPost";
} // namespace Kinds

// The account codes the install posts its own entries to.
namespace Codes {
inline constexpr std::string_view Bank = "1-1010";
inline constexpr std::string_view Receivable = "1-1200";
// The contra account offsets settle through, both ways.
inline constexpr std::string_view Settlement = "1-1250";
inline constexpr std::string_view Payable = "2-2100";
inline constexpr std::string_view Income = "4-4900";
inline constexpr std::string_view Expense = "5-5900";
} // namespace Codes

const vt::json::SerializerOptions& Wire();

template <class T> std::string Out(const T& value) {
    return vt::json::Serialize(value, Wire());
}
// The module's refusal: the client raises AccountingRefusedException with the sentence.
[[noreturn]] void Refuse(std::string sentence);

// The record under the key; none when there is none, and the module's refusal saying it is damaged when
// it cannot be read.
template <class T> T Decoded(std::string_view kind, std::string_view key, const std::string& json) {
    try {
        return vt::json::Deserialize<T>(json, Wire());
    } catch (const vt::JsonException&) {
        Refuse(Relay::Damaged(kind, key));
    }
}
template <class T> std::optional<T> Get(const Session& session, std::string_view kind, std::string_view key) {
    auto json = session.Get(kind, key);
    if (!json) return std::nullopt;
    return Decoded<T>(kind, key, *json);
}
// Every record of a kind, for a command: it stops at one that cannot be read (refused, saying so) rather
// than act on part of the book.
template <class T> std::vector<T> List(const Session& session, std::string_view kind) {
    std::vector<T> records;
    for (const auto& [key, json] : session.List(kind))
        records.push_back(Decoded<T>(kind, key, json));
    return records;
}
// The record under the key for a read that lists it among others: none when there is none, and none
// (logged) when it cannot be read.
template <class T> std::optional<T> ReadableOne(const Session& session, std::string_view kind, std::string_view key) {
    const auto json = session.Get(kind, key);
    return json ? Relay::Readable<T>(kind, key, *json, Wire()) : std::nullopt;
}
// The same for a read: a record that cannot be read is left out (and logged) rather than failing the
// whole answer.
template <class T> std::vector<T> Readable(const Session& session, std::string_view kind) {
    return AllReadable<T>(session, kind, Wire());
}
template <class T> void Put(Session& session, std::string_view kind, std::string_view key, const T& record) {
    session.Put(kind, key, Out(record));
}

// A ziverur record (an organisation or a contact) read in its wire form; none when an older build left
// it in a form this one cannot read, which the book then leaves out rather than fail the whole read.
template <class T> std::optional<T> Shared(std::string_view json) {
    try {
        return vt::json::Deserialize<T>(json, Vantrel::Ziverur::Application::ZiverurRelayJson().Options());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
template <class T>
std::optional<T> SharedOf(const Session& session, std::string_view kind, std::string_view key) {
    const auto json = session.Get(kind, key);
    return json ? Shared<T>(*json) : std::nullopt;
}

template <class T>
void PutShared(Session& session, std::string_view kind, std::string_view key, const T& record) {
    session.Put(kind, key,
                vt::json::Serialize(record, Vantrel::Ziverur::Application::ZiverurRelayJson().Options()));
}

// A record the call names that the book does not hold: the client raises a key-not-found error.
[[noreturn]] void Missing(std::string sentence);

// The amount rounded to the cent, half away from zero: what the book stores and posts.
vt::Decimal Cents(const vt::Decimal& amount);
// The amount as the install's sentences write it: group separators and two decimals.
std::string Money(const vt::Decimal& amount);
// The book takes amounts below 10^21, whatever they are of (a payment, a line, a document).
const vt::Decimal& LargestAmount();
// "<what> comes to more than the book takes; ..." for an amount of 10^21 or more, else none.
std::optional<std::string> AmountRefusal(const std::string& what, const vt::Decimal& amount);

// An invoice or a bill as the book keeps it. Status is the InvoiceStatus of an invoice and the
// BillStatus of a bill; the lines keep the quantities and prices the client sent, exactly, while every
// amount the book adds up is a line's amount rounded to the cent.
struct BookDocument {
    // The kinds invoices and bills are kept under, each under its number.
    static constexpr std::string_view Invoices = "acc.invoice";
    static constexpr std::string_view Bills = "acc.bill";

    std::string Number;
    std::string OrganizationId;
    vt::DateOnly Issued;
    vt::DateOnly Due;
    int32_t Status = 0;
    BillKind Kind = BillKind::Invoice;
    bool HasDocument = false;
    vt::ReadOnlyList<DocumentLine> Lines = vt::ReadOnlyList<DocumentLine>::Empty();
    vt::ReadOnlyList<Allocation> Allocations = vt::ReadOnlyList<Allocation>::Empty();
    std::optional<App::Documents::InvoiceDelivery> Delivery;
    // An invoice's recipient as the draft was saved: the id of the contact it is sent to; none for the
    // customer's primary contact.
    std::optional<std::string> SendsTo;
    std::optional<std::string> SourceModule;
    std::optional<std::string> SourceKey;
    // The journal entry that posted it, once it has been posted.
    std::optional<std::string> EntryId;
    std::optional<std::string> EntryMonth;

    // The sum of the lines' amounts, each rounded to the cent; a credit note's is the same, positive.
    vt::Decimal Amount() const;
    // What is still open on one line: its rounded amount less what is allocated to it.
    vt::Decimal OpenOnLine(const DocumentLine& line) const;
    // What is still open on the whole document, never below 0.
    vt::Decimal Outstanding() const;
};
VT_RECORD(BookDocument, "Vantrel.Install.Accounting.BookDocument",
          (Number, OrganizationId, Issued, Due, Status, Kind, HasDocument, Lines, Allocations, Delivery,
           SendsTo, SourceModule, SourceKey, EntryId, EntryMonth),
          ())

// What accounting keeps of an organisation beyond the ziverur record it shares.
struct PartyExtras {
    App::Parties::PartyStatus Status = App::Parties::PartyStatus::Active;
    vt::ReadOnlyList<App::Parties::PartyRole> Roles = vt::ReadOnlyList<App::Parties::PartyRole>::Empty();
    std::string TradingName;
    std::string TaxId;
    std::string Email;
};
VT_RECORD(PartyExtras, "Vantrel.Install.Accounting.PartyExtras", (Status, Roles, TradingName, TaxId, Email),
          ())

// What accounting keeps of a contact beyond the ziverur record it shares.
struct ContactExtras {
    std::string Title;
    std::string Mobile;
};
VT_RECORD(ContactExtras, "Vantrel.Install.Accounting.ContactExtras", (Title, Mobile), ())

} // namespace Vantrel::Install::Relay::Accounting

namespace Vantrel::Install::Relay {

// The kinds the book's records are kept under, one for each type. What accounting adds to the ziverur
// organisations and contacts (PartyExtras, ContactExtras) is kept under the shared record's key.
namespace AccountingApp = Vantrel::Accounting::Application;
// The book's settings, under "book" (its frame is kept beside them, StoreKind<Accounting::BookFrame>).
template <> inline constexpr std::string_view StoreKind<AccountingApp::Books::BookSettings> = "acc.settings";
template <>
inline constexpr std::string_view StoreKind<AccountingApp::Books::PermissionRow> = "acc.permission";
template <> inline constexpr std::string_view StoreKind<AccountingApp::Ledger::Account> = "acc.account";
template <> inline constexpr std::string_view StoreKind<AccountingApp::Settlement::Receipt> = "acc.receipt";
template <> inline constexpr std::string_view StoreKind<AccountingApp::Settlement::Payment> = "acc.payment";
template <> inline constexpr std::string_view StoreKind<AccountingApp::Settlement::Offset> = "acc.offset";
template <>
inline constexpr std::string_view StoreKind<AccountingApp::Pricing::ChargeCode> = "acc.chargeCode";
template <> inline constexpr std::string_view StoreKind<AccountingApp::Pricing::Tariff> = "acc.tariff";
template <>
inline constexpr std::string_view StoreKind<AccountingApp::Books::Reconciliation> = "acc.reconciliation";
template <> inline constexpr std::string_view StoreKind<Accounting::PartyExtras> = "acc.party";
template <> inline constexpr std::string_view StoreKind<Accounting::ContactExtras> = "acc.contact";

} // namespace Vantrel::Install::Relay

namespace Vantrel::Install::Relay::Accounting {

// The kind a month's journal entries are kept under: "acc.journal:" and yyyy-MM, so that a month is
// read without reading the others.
std::string JournalKind(const vt::DateOnly& date);
// "Aug 2026" → 1 August 2026; none when the text is no period label.
std::optional<vt::DateOnly> MonthOf(std::string_view label);
// The label of a date's period ("Aug 2026").
std::string PeriodLabel(const vt::DateOnly& date);
// A day as the install's sentences write it ("9 Aug 2026").
std::string DayText(const vt::DateOnly& date);

// Posts an entry: every posting rounded to the cent, the whole summing to zero at two decimals (else
// refused, and nothing is kept), each account known to the chart and not archived; keeps the entry
// under its month, gives it an id when it has none and moves the accounts' balances and entry counts
// on. Answers the entry as kept.
JournalEntry Post(Session& session, JournalEntry entry);
// The entry kept under its id in a month; none when there is none.
std::optional<JournalEntry> EntryOf(const Session& session, std::string_view month, std::string_view id);

// Posts the entry of a settlement (its legs: account codes and signed amounts, the account names taken
// from the chart) and remembers it under the settlement, so that reversing the settlement reverses it.
JournalEntry PostSettlement(Session& session, App::Settlement::SettlementKind kind, const std::string& id,
                            const vt::DateOnly& on, std::string description,
                            const std::vector<std::pair<std::string_view, vt::Decimal>>& legs);
// Posts the reversal of the entry a settlement posted.
void ReverseSettlementEntry(Session& session, App::Settlement::SettlementKind kind, const std::string& id,
                            const vt::DateOnly& on);

// The book's charge code for a ziverur charge code: the one of that code, else the first in use of that
// family ("DRAY" finds "DRAY-BASE"); none when the book has neither.
std::optional<App::Pricing::ChargeCode> BookCodeOf(const Session& session, std::string_view ziverurCode);

// The next number of a numbered series ("INV-" 1001, 1002, ...), allocated inside the transaction. Given
// the kind the series' records are kept under, a number a record of that kind holds already (the demo
// numbers the invoices of its orders after the orders) is passed over, never written over; a series the
// install counts (relay/FreshIds.h) passes over the numbers its own kinds hold without being told.
std::string NextNumber(Session& session, std::string_view series, int64_t base, std::string_view heldUnder = {});

// The organisations by id with their display names (the ziverur organisation records).
std::map<std::string, std::string, std::less<>> OrganisationNames(const Session& session);

// The balances of an organisation's two roles: what its sent invoices and its approved or scheduled
// bills still have open (a credit note lowers what is owed to the vendor).
struct OpenAmounts {
    vt::Decimal Receivable;
    vt::Decimal Payable;
};
using OpenAmountsById = std::map<std::string, OpenAmounts, std::less<>>;
// What a kept document leaves open on its organisation's role (a credit note's negative); none for a
// document that counts in no balance (an invoice not sent, a bill paid).
std::optional<vt::Decimal> OpenOn(const BookDocument& document, bool bill);
// Every organisation's open amounts, from every kept invoice and bill; an organisation that has no
// document counting in its balances has none here.
OpenAmountsById OpenByOrganisation(const Session& session);

// An organisation as accounting shows it: the shared record, what accounting keeps beside it, and
// its roles' balances computed from the open invoices and bills.
App::Parties::Organization OrganisationOf(const Session& session, std::string_view id);
std::vector<App::Parties::Organization> Organisations(const Session& session);
// The organisations with their roles' balances taken from the open amounts given, which must be the
// session's own.
std::vector<App::Parties::Organization> Organisations(const Session& session, const OpenAmountsById& open);

// The invoice roster row and detail of a kept invoice.
App::Documents::InvoiceSummary InvoiceSummaryOf(const BookDocument& invoice, std::string customerName);
App::Documents::InvoiceDetail InvoiceDetailOf(const BookDocument& invoice, std::string customerName);
// The detail with the customer's name and each line's charge code resolved from the book.
App::Documents::InvoiceDetail InvoiceDetailOf(const Session& session, const BookDocument& invoice);

// The document under the number; a key-not-found error naming it when there is none.
BookDocument RequireInvoice(const Session& session, std::string_view number);
BookDocument RequireBill(const Session& session, std::string_view number);

// The entry that posts a sent invoice (receivable against each line's income account) or an approved
// bill (each line's expense account against payables), the credit note's the other way round.
JournalEntry InvoiceEntry(const Session& session, const BookDocument& invoice, const vt::DateOnly& on);
JournalEntry BillEntry(const Session& session, const BookDocument& bill, const vt::DateOnly& on);
// The entry that undoes another: its postings negated, on the date given, naming it as the one reversed.
JournalEntry ReversalOf(const JournalEntry& entry, const vt::DateOnly& on, std::string description);
// Posts the reversal of the entry, refusing the reversal of a reversal and of an entry already reversed.
JournalEntry Reverse(Session& session, std::string_view month, std::string_view id, const vt::DateOnly& on);

// Creates or replaces a draft invoice's lines, refusing lines that cannot be invoiced; answers the
// sentence that refuses it, or none.
std::optional<std::string> DraftRefusal(const Session& session, std::string_view customerId,
                                        const vt::ReadOnlyList<DocumentLine>& lines);
// The due date of an invoice raised on a date for a customer: the one given, else the customer's terms,
// else thirty days on. One past the calendar's end is refused with the sentence DueRefusal gives.
std::optional<std::string> DueRefusal(const Session& session, std::string_view customerId, const vt::DateOnly& issued,
                                      const std::optional<vt::DateOnly>& due);
vt::DateOnly DueFor(const Session& session, std::string_view customerId, const vt::DateOnly& issued,
                    const std::optional<vt::DateOnly>& due);
// Keeps an invoice; a draft stays unposted.
void KeepInvoice(Session& session, const BookDocument& invoice);

// The lines as a document keeps them: a line with no id, or with one an earlier line of the document
// holds, is given one no line of it holds ("L" and a number), so that an allocation names one line.
vt::ReadOnlyList<DocumentLine> IdentifiedLines(const vt::ReadOnlyList<DocumentLine>& lines);
// Gives the lines of stored invoices and bills that share an id within their document ids of their own,
// the first of them keeping it (and the allocations that name it).
void MendDocumentLineIds(Session& session);
// Sends a draft or sent invoice: a draft is posted on its issue date and becomes sent.
BookDocument Issue(Session& session, BookDocument invoice);

// Sets a settlement's allocations against their documents, refusing an allocation to a document of
// another organisation, above its line's (or its document's) open amount, or against a document that is
// not open; answers the documents changed (not yet kept).
std::vector<BookDocument> Allocate(const Session& session, std::string_view organizationId,
                                   const vt::ReadOnlyList<Allocation>& allocations, bool toBills);
// Keeps a document under its kind.
void KeepDocument(Session& session, const BookDocument& document, bool bill);

} // namespace Vantrel::Install::Relay::Accounting
