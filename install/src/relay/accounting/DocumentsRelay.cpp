/*
 * Answers the invoice and bill calls of the accounting application from the install's store, and
 * carries out the commands that change those documents. A command works inside one store write: it
 * checks its rules first, then keeps the changed documents and posts to the ledger in the same
 * session, so the order of steps within a command matters. Queries read either the store itself or
 * two caches, one of finished roster rows and one of open amounts. Both caches follow the store by
 * its generation number and read again just the documents reported as changed, falling back to a
 * full read when no list of changes is to be had.
 */
#include "Install/Serving/Accounting/Application/BillCommandsHandler.h"
#include "Install/Serving/Accounting/Application/BillQueriesHandler.h"
#include "Install/Serving/Accounting/Application/InvoiceCommandsHandler.h"
#include "Install/Serving/Accounting/Application/InvoiceQueriesHandler.h"
#include "relay/accounting/Context.h"
#include "relay/accounting/Serve.h"

#include "Accounting/Application/Documents/InvoiceRules.h"
#include "Ziverur/Application/ContactSummary.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace Vantrel::Install::Relay::Accounting {

namespace {

using namespace App::Documents;
using App::Parties::PartyRoleKind;

// An id with no name gives an empty text, so a roster row is still shown for it. The map's
// transparent comparison lets the id be looked up without building a string.
std::string NameOf(const std::map<std::string, std::string, std::less<>>& names, std::string_view id) {
    const auto found = names.find(id);
    return found == names.end() ? std::string() : found->second;
}

// The invoices as roster rows, each kept with its wire text and brought up to date from the store's
// changes, so that the list is written again after a write without reading every invoice back.
class InvoiceRows {
public:
    // The summary is what filters and searches test, the text is what the kept roster is joined
    // from. They must change together, or the two ways of reading the roster would disagree.
    struct Row {
        InvoiceSummary Summary;
        std::string Json;
    };

    // Calls `use` with the rows as the store last committed them, in number order.
    template <class F> auto With(InstallStore& store, F&& use) {
        // Held until `use` has returned, since the rows are handed over by reference. The mutex is
        // not recursive, so `use` must not call With on the same object again.
        std::scoped_lock lock(m_gate);
        // The read ends before `use` runs: what `use` sees is the rows alone, with no session open
        // behind them.
        store.Read([&](Session& session) { Update(store, session); });
        return use(m_rows);
    }

private:
    void Update(InstallStore& store, Session& session) {
        const auto generation = session.Generation();
        if (m_loaded && generation == m_generation) return;
        // No changes means either the first load or a store that gives no list for this span; both
        // lead to the full rebuild below.
        const auto changes = m_loaded ? store.ChangesBetween(m_generation, generation) : std::nullopt;
        // A customer's name is written into every row of that customer, so a changed organisation
        // touches rows whose invoices did not change. A full rebuild needs the names in any case.
        const bool names = !changes || std::ranges::any_of(*changes, [](const auto& change) {
            return change.first == StoreKind<Z::OrganizationSummary>;
        });
        // Read before any row is set, because Set takes the customer's name from this map.
        if (names) m_names = OrganisationNames(session);
        // Cleared first, so that an invoice deleted since the last load does not stay behind.
        if (!changes) {
            m_rows.clear();
            // One that cannot be read is left out of the roster (the log names it); opened, it says so.
            for (const auto& [number, json] : session.List(BookDocument::Invoices))
                if (const auto invoice =
                        Relay::Readable<BookDocument>(BookDocument::Invoices, number, json, Wire()))
                    Set(number, *invoice);
        } else {
            // The change list says which invoices to look at, not what became of them: each is
            // read as it stands now, so a number listed twice ends up the same as one listed once.
            for (const auto& [kind, number] : *changes) {
                if (kind != BookDocument::Invoices) continue;
                const auto json = session.Get(BookDocument::Invoices, number);
                // An invoice that was deleted and one that can no longer be read are treated
                // alike: the row goes.
                if (const auto invoice =
                        json ? Relay::Readable<BookDocument>(BookDocument::Invoices, number, *json, Wire())
                             : std::nullopt)
                    Set(number, *invoice);
                else
                    m_rows.erase(number);
            }
            // Rows of unchanged invoices still carry the old names, in the summary and in the
            // text, so both are written again for every row.
            if (names)
                for (auto& [number, row] : m_rows) {
                    row.Summary.CustomerName = Name(row.Summary.Customer);
                    row.Json = Out(row.Summary);
                }
        }
        // Set last, so that if anything above throws, the next call starts from the old generation
        // and goes over the same changes again.
        m_generation = generation;
        m_loaded = true;
    }

    void Set(const std::string& number, const BookDocument& invoice) {
        auto summary = InvoiceSummaryOf(invoice, Name(invoice.OrganizationId));
        // Written before the summary is moved into the row on the next line; the other way round
        // the text would be made from an emptied summary.
        auto json = Out(summary);
        m_rows.insert_or_assign(number, Row{std::move(summary), std::move(json)});
    }

    // Looks in the names as last read by Update, so it may be called just when m_names is of the
    // generation being loaded.
    std::string Name(std::string_view id) const {
        const auto found = m_names.find(id);
        return found == m_names.end() ? std::string() : found->second;
    }

    // Guards all the fields below; they are read and written with it held.
    std::mutex m_gate;
    bool m_loaded = false;
    // The store generation the rows stand for. It has a meaning only once m_loaded is true.
    uint64_t m_generation = 0;
    std::map<std::string, std::string, std::less<>> m_names;
    // Ordered by number, which the rosters rely on: they walk it backwards to list the newest
    // first.
    std::map<std::string, Row, std::less<>> m_rows;
};

// What each sent invoice and unpaid bill leaves open, kept by number and brought up to date from the
// store's changes, so that the organisations' balances are added up without reading every document
// back: the editor's customer choices are read each time an invoice is opened.
class OpenDocuments {
public:
    // Calls `use` with a read session and every organisation's open amounts as that session sees them.
    template <class F> auto With(InstallStore& store, F&& use) {
        // Taken before the store read, in the same order as in InvoiceRows. Keep to that order, so
        // that two threads cannot each wait for what the other holds.
        std::scoped_lock lock(m_gate);
        // Unlike in InvoiceRows, `use` runs inside the read: it goes on to read the organisations,
        // and these must come from the same generation as the amounts.
        return store.Read([&](Session& session) {
            Update(store, session);
            return use(session, Sum());
        });
    }

private:
    // Just what the sums need from a document, so that adding up the balances takes no reading or
    // parsing.
    struct Open {
        std::string Organization;
        vt::Decimal Amount;
    };
    using ByNumber = std::map<std::string, Open, std::less<>>;

    void Update(InstallStore& store, const Session& session) {
        const auto generation = session.Generation();
        if (m_loaded && generation == m_generation) return;
        // Has to come before m_loaded is cleared below, as it asks whether there is an earlier
        // state to start from. Clearing the flag means that a throw halfway leads to a full
        // rebuild at the next call, not to a half-updated set of amounts.
        const auto changes = m_loaded ? store.ChangesBetween(m_generation, generation) : std::nullopt;
        // Until this update is through, what is kept is no generation's.
        m_loaded = false;
        if (!changes) {
            m_invoices.clear();
            m_bills.clear();
            for (const auto& [number, json] : session.List(BookDocument::Invoices))
                if (const auto document =
                        Relay::Readable<BookDocument>(BookDocument::Invoices, number, json, Wire()))
                    Set(m_invoices, number, *document, false);
            for (const auto& [number, json] : session.List(BookDocument::Bills))
                if (const auto document =
                        Relay::Readable<BookDocument>(BookDocument::Bills, number, json, Wire()))
                    Set(m_bills, number, *document, true);
        } else {
            // Turned into a set, so that a document changed several times since the last update is
            // read once.
            for (const auto& [kind, number] : std::set(changes->begin(), changes->end())) {
                const bool bill = kind == BookDocument::Bills;
                // Changes to other kinds are passed over. A renamed organisation needs nothing
                // here, since the amounts are kept by its id and no name is held.
                if (!bill && kind != BookDocument::Invoices) continue;
                auto& documents = bill ? m_bills : m_invoices;
                const auto json = session.Get(kind, number);
                // A document that is gone or cannot be read owes nothing here, so its former
                // amount is dropped from the sums.
                if (const auto document =
                        json ? Relay::Readable<BookDocument>(kind, number, *json, Wire()) : std::nullopt)
                    Set(documents, number, *document, bill);
                else
                    documents.erase(number);
            }
        }
        m_generation = generation;
        m_loaded = true;
    }

    // Holds the rule that a document without an open amount has no entry. One that stops counting
    // must be erased, or its last amount would stay in the organisation's balance.
    static void Set(ByNumber& documents, const std::string& number, const BookDocument& document, bool bill) {
        if (auto amount = OpenOn(document, bill))
            documents.insert_or_assign(number, Open{document.OrganizationId, std::move(*amount)});
        else
            documents.erase(number);
    }

    // Added up in the order of the documents' numbers, invoices before bills, as a read of the whole
    // book adds them.
    OpenAmountsById Sum() const {
        // The first use of an id creates its entry, so an organisation with nothing open is simply
        // absent. What is owed to the book and by it are kept apart, not netted: invoices of
        // 120.00 and 80.00 and a bill of 50.00 for one organisation give 200.00 receivable and
        // 50.00 payable.
        OpenAmountsById open;
        for (const auto& [number, document] : m_invoices)
            open[document.Organization].Receivable += document.Amount;
        for (const auto& [number, document] : m_bills)
            open[document.Organization].Payable += document.Amount;
        return open;
    }

    std::mutex m_gate;
    bool m_loaded = false;
    uint64_t m_generation = 0;
    ByNumber m_invoices;
    ByNumber m_bills;
};

// Overdue is worked out from the day given and not stored, so the same row can pass on one day and
// fail on the day before. A void invoice matches none of the draft, sent and paid filters.
bool Shown(const InvoiceSummary& row, InvoiceFilter filter, const vt::DateOnly& today) {
    switch (filter) {
    case InvoiceFilter::All:
        return true;
    case InvoiceFilter::Draft:
        return row.Status == InvoiceStatus::Draft;
    case InvoiceFilter::Sent:
        return row.Status == InvoiceStatus::Sent;
    case InvoiceFilter::Overdue:
        return row.Chip(today) == "Overdue";
    case InvoiceFilter::Paid:
        return row.Status == InvoiceStatus::Paid;
    }
    // Reached for a filter value outside the enumeration, which shows nothing.
    return false;
}

// The caches are members, so they live as long as the port and are shared by all the calls it
// serves.
class InvoiceQueriesPort final : public App::InvoiceQueriesHandler, BookContext {
public:
    using BookContext::BookContext;

    // The kept answer is filed under the filter alone, without the day. It is therefore used only
    // when the caller's day is the relay's own; for another day the overdue rows could differ, and
    // the list is worked out afresh from the rows.
    RelayAnswer<vt::ReadOnlyList<InvoiceSummary>> RosterAsync(InvoiceFilter filter, std::string query,
                                                              vt::DateOnly today) override {
        // The unsearched roster is what every invoices page opens with: it is kept until the book moves
        // on, so that many readers share one answer, and written from the kept rows' texts.
        if (vt::text::Trim(query).empty() && today == Today())
            return RelayAnswer<vt::ReadOnlyList<InvoiceSummary>>::Written(
                m_relay.KeptEnvelope("invoices:" + std::to_string(static_cast<int32_t>(filter)), [&] {
                    // Joins the kept texts into a JSON array by hand, so no summary is written out
                    // again. With rows a and b it gives [a,b], with none [].
                    return m_rows.With(m_store, [&](const auto& rows) {
                        std::string list = "[";
                        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
                            if (!Shown(row->second.Summary, filter, today)) continue;
                            // The list starts as the opening bracket, one character long, so a
                            // greater length means that a row is already in it and a comma is due.
                            if (list.size() > 1) list.push_back(',');
                            list.append(row->second.Json);
                        }
                        list.push_back(']');
                        return RelayDispatch::Enveloped(list);
                    });
                }));
        // Takes searches, and also an empty search for a day other than today; Matches lets every
        // row through in that case.
        return m_rows.With(m_store, [&](const auto& rows) {
            std::vector<InvoiceSummary> found;
            // The newest first.
            for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
                // A search looks at the number, the customer's id and the customer's name.
                const auto& summary = row->second.Summary;
                if (Shown(summary, filter, today) &&
                    Matches(query, {summary.Number, summary.Customer, summary.CustomerName}))
                    found.push_back(summary);
            }
            return vt::ReadOnlyList<InvoiceSummary>(std::move(found));
        });
    }

    RelayAnswer<InvoiceTotals> TotalsAsync() override {
        const auto today = Today();
        return m_store.Read([&](Session& session) {
            InvoiceTotals totals;
            for (const auto& invoice : Readable<BookDocument>(session, BookDocument::Invoices)) {
                // Drafts, paid and void invoices count towards neither figure.
                if (static_cast<InvoiceStatus>(invoice.Status) != InvoiceStatus::Sent) continue;
                const auto open = invoice.Outstanding();
                totals.Outstanding += open;
                // Due today is not yet overdue. With 100.00 open that was due yesterday and 40.00
                // due today, the outstanding total is 140.00, the overdue count 1 and the overdue
                // value 100.00.
                if (invoice.Due < today && open > vt::Decimal()) {
                    totals.OverdueCount += 1;
                    totals.OverdueValue += open;
                }
            }
            return totals;
        });
    }

    RelayAnswer<InvoiceDetail> OpenAsync(std::string number) override {
        return m_store.Read([&](Session& session) {
            return InvoiceDetailOf(session, RequireInvoice(session, number));
        });
    }

    RelayAnswer<vt::ReadOnlyList<App::Parties::Organization>> CustomerChoicesAsync() override {
        // The balances come from the kept amounts, while the organisations themselves are read in
        // the session that those amounts belong to.
        return m_open.With(m_store, [&](const Session& session, const OpenAmountsById& open) {
            std::vector<App::Parties::Organization> choices;
            for (auto& organisation : Organisations(session, open))
                if (organisation.Status == App::Parties::PartyStatus::Active &&
                    std::ranges::any_of(organisation.Roles, [](const App::Parties::PartyRole& role) {
                        // Both parts are needed: an organisation whose customer role has been
                        // switched off is not offered for a new invoice.
                        return role.Kind == PartyRoleKind::Customer && role.IsEnabled;
                    }))
                    choices.push_back(std::move(organisation));
            return vt::ReadOnlyList<App::Parties::Organization>(std::move(choices));
        });
    }

private:
    // Each cache has its own lock, so bringing the roster up to date does not hold up the customer
    // choices, nor the other way round.
    InvoiceRows m_rows;
    OpenDocuments m_open;
};

// The lines as the draft keeps them: a line new to it (no id yet), or one sent with the id of a line
// before it, is given one no other line of it holds, so that a payment set against one line is never
// taken for another.
vt::ReadOnlyList<DocumentLine> Identified(const vt::ReadOnlyList<DocumentLine>& lines) {
    return IdentifiedLines(lines);
}

// The contacts acting for an organisation, in the order the book keeps them (the order the invoice
// editor is given them in).
std::vector<Z::ContactRecord> ContactsFor(const Session& session, std::string_view organisationId) {
    // Goes through all contacts and leaves out any that gives no record. Archived contacts and
    // those without an address are still in the result, so the caller has to test for these.
    std::vector<Z::ContactRecord> contacts;
    for (const auto& [key, json] : session.List(StoreKind<Z::ContactRecord>))
        if (auto record = Shared<Z::ContactRecord>(json))
            if (std::ranges::any_of(record->ActsFor, [&](const Z::ContactAffiliation& at) {
                    return at.OrganizationId == organisationId;
                }))
                contacts.push_back(std::move(*record));
    return contacts;
}

// Why a contact cannot be the recipient of the customer's invoices; none when it can.
std::optional<std::string> RecipientRefusal(const Session& session, std::string_view customerId,
                                            std::string_view contactId) {
    // The tests run in a fixed order and the first that fails gives the sentence, so the user is
    // told one thing to put right at a time. A contact that is absent and one that gives no record
    // get the same answer.
    const auto json = session.Get(StoreKind<Z::ContactRecord>, contactId);
    const auto record = json ? Shared<Z::ContactRecord>(*json) : std::nullopt;
    if (!record) return "No contact " + std::string(contactId) + " is in the book; pick the recipient again.";
    const auto& contact = record->Contact;
    if (contact.IsArchived) return contact.Name + " is archived; pick another recipient.";
    if (vt::text::Trim(contact.Email).empty())
        return contact.Name + " has no e-mail address; add one to the contact or pick another recipient.";
    // A contact may act for several organisations; one affiliation with this customer is enough,
    // primary or not.
    if (std::ranges::none_of(record->ActsFor, [&](const Z::ContactAffiliation& at) {
            return at.OrganizationId == customerId;
        }))
        return contact.Name + " does not act for this customer; pick one of its contacts.";
    return std::nullopt;
}

// The recipient a draft is kept with: none for a blank pick (the customer's primary contact).
std::optional<std::string> PickedRecipient(const std::optional<std::string>& sendsTo) {
    // Nothing given and a text of blanks both mean no pick, and blanks around an id are taken off:
    // " c-12 " is kept as "c-12". Without this a blank pick would be looked up as a contact and
    // refused.
    if (!sendsTo) return std::nullopt;
    const auto id = vt::text::Trim(*sendsTo);
    if (id.empty()) return std::nullopt;
    return std::string(id);
}

// Where an invoice sent with no address given goes: the contact it was saved with; else the customer's
// primary contact, as the editor shows it; else the customer's address on file. The address, or the
// sentence saying why there is none.
struct Destination {
    // May be empty with no refusal set, which means that no address was found anywhere. The caller
    // has to test for that; Send has its own sentence for it.
    std::string Address;
    std::optional<std::string> Refusal;
};
Destination DestinationOf(const Session& session, const BookDocument& invoice) {
    // The pick was checked when the draft was saved, but the contact may have been archived or
    // changed since, so it is checked again. A refused pick ends here and does not fall through to
    // the primary contact, so the invoice does not go to somebody the user did not choose.
    if (invoice.SendsTo) {
        if (auto refusal = RecipientRefusal(session, invoice.OrganizationId, *invoice.SendsTo))
            return {.Refusal = "The recipient picked for " + invoice.Number + " cannot take it: " + *refusal};
        // Both dereferences rest on RecipientRefusal having just found and read this contact in
        // the same session. Keep that check in front of this line.
        const auto record = Shared<Z::ContactRecord>(*session.Get(StoreKind<Z::ContactRecord>, *invoice.SendsTo));
        return {.Address = std::string(vt::text::Trim(record->Contact.Email))};
    }
    for (const auto& record : ContactsFor(session, invoice.OrganizationId)) {
        const bool primary = std::ranges::any_of(record.ActsFor, [&](const Z::ContactAffiliation& at) {
            return at.OrganizationId == invoice.OrganizationId && at.IsPrimary;
        });
        // Contacts that are not primary are passed over, even when they have an address.
        if (!primary) continue;
        if (!record.Contact.IsArchived && !vt::text::Trim(record.Contact.Email).empty())
            return {.Address = std::string(vt::text::Trim(record.Contact.Email))};
        // The first primary contact settles the matter. If it is archived or has no address, the
        // organisation's own address is tried next, not another contact.
        break;
    }
    // The address on file may itself be blank, so this too can return an empty address.
    if (const auto extras = Get<PartyExtras>(session, StoreKind<PartyExtras>, invoice.OrganizationId))
        return {.Address = std::string(vt::text::Trim(extras->Email))};
    return {};
}

// The calls that draft, update, send and pay are thin: they settle the recipient or the day and
// pass on to Create, Update, Send and Pay, so that each rule stands in one place.
class InvoiceCommandsPort final : public App::InvoiceCommandsHandler, BookContext {
public:
    using BookContext::BookContext;

    RelayAnswer<InvoiceCreateOutcome> CreateDraftAsync(std::string customerId, vt::DateOnly issued,
                                                       vt::ReadOnlyList<DocumentLine> lines,
                                                       std::optional<vt::DateOnly> due) override {
        // No recipient is stored, so the customer's primary contact is looked up when the invoice
        // is sent, not now.
        return Create(customerId, std::nullopt, issued, lines, due);
    }

    RelayAnswer<InvoiceCreateOutcome> CreateDraftToAsync(std::string customerId, std::optional<std::string> sendsTo,
                                                         vt::DateOnly issued, vt::ReadOnlyList<DocumentLine> lines,
                                                         std::optional<vt::DateOnly> due) override {
        return Create(customerId, PickedRecipient(sendsTo), issued, lines, due);
    }

    // A draft saved without a recipient keeps the one it was saved with before, if its customer is the same.
    RelayAnswer<InvoiceCreateOutcome> UpdateDraftAsync(std::string number, std::string customerId,
                                                       vt::DateOnly issued,
                                                       vt::ReadOnlyList<DocumentLine> lines,
                                                       std::optional<vt::DateOnly> due) override {
        // The flag says that the caller named no recipient at all, which is different from a blank
        // pick.
        return Update(number, customerId, std::nullopt, true, issued, lines, due);
    }

    RelayAnswer<InvoiceCreateOutcome> UpdateDraftToAsync(std::string number, std::string customerId,
                                                         std::optional<std::string> sendsTo, vt::DateOnly issued,
                                                         vt::ReadOnlyList<DocumentLine> lines,
                                                         std::optional<vt::DateOnly> due) override {
        // With the flag off a blank pick clears the recipient saved before, so the invoice goes
        // back to the customer's primary contact.
        return Update(number, customerId, PickedRecipient(sendsTo), false, issued, lines, due);
    }

    // All the refusals come before the first change to the session, so a refused draft leaves
    // nothing behind.
    InvoiceCreateOutcome Create(const std::string& customerId, const std::optional<std::string>& sendsTo,
                                const vt::DateOnly& issued, const vt::ReadOnlyList<DocumentLine>& lines,
                                const std::optional<vt::DateOnly>& due) {
        return m_store.Write([&](Session& session) {
            if (auto refusal = DraftRefusal(session, customerId, lines))
                return InvoiceCreateOutcome{.Refusal = std::move(refusal)};
            if (sendsTo)
                if (auto refusal = RecipientRefusal(session, customerId, *sendsTo))
                    return InvoiceCreateOutcome{.Refusal = std::move(refusal)};
            if (auto refusal = DueRefusal(session, customerId, issued, due))
                return InvoiceCreateOutcome{.Refusal = std::move(refusal)};
            // The number is asked for only after the checks have passed, so a refused draft does
            // not take one.
            BookDocument invoice{.Number = NextNumber(session, "INV-", 1000, BookDocument::Invoices),
                                 .OrganizationId = customerId,
                                 .Issued = issued,
                                 .Due = DueFor(session, customerId, issued, due),
                                 .Status = static_cast<int32_t>(InvoiceStatus::Draft),
                                 .Lines = Identified(lines),
                                 .SendsTo = sendsTo};
            KeepInvoice(session, invoice);
            return InvoiceCreateOutcome{.Created = InvoiceDetailOf(session, invoice)};
        });
    }

    // Replaces the customer, dates and lines as a whole; the lines given are the full new set, not
    // additions. The number and the status stay as they were.
    InvoiceCreateOutcome Update(const std::string& number, const std::string& customerId,
                                const std::optional<std::string>& sendsTo, bool keepRecipient,
                                const vt::DateOnly& issued, const vt::ReadOnlyList<DocumentLine>& lines,
                                const std::optional<vt::DateOnly>& due) {
        return m_store.Write([&](Session& session) {
            auto invoice = RequireInvoice(session, number);
            // The summary is made just to ask the rule, so the customer's name is left blank and
            // the organisations need not be read.
            const auto state = InvoiceRules::EditState(InvoiceSummaryOf(invoice, ""));
            if (!state.Allowed) return InvoiceCreateOutcome{.Refusal = state.Why};
            if (auto refusal = DraftRefusal(session, customerId, lines))
                return InvoiceCreateOutcome{.Refusal = std::move(refusal)};
            if (sendsTo)
                if (auto refusal = RecipientRefusal(session, customerId, *sendsTo))
                    return InvoiceCreateOutcome{.Refusal = std::move(refusal)};
            if (auto refusal = DueRefusal(session, customerId, issued, due))
                return InvoiceCreateOutcome{.Refusal = std::move(refusal)};
            // A saved recipient stays only when the caller named none and the customer is the
            // same; with a new customer it is cleared, since that contact may not act for them.
            // This must stand before the next line, which overwrites the customer it compares
            // with.
            if (!keepRecipient || invoice.OrganizationId != customerId) invoice.SendsTo = sendsTo;
            invoice.OrganizationId = customerId;
            invoice.Issued = issued;
            invoice.Due = DueFor(session, customerId, issued, due);
            invoice.Lines = Identified(lines);
            KeepInvoice(session, invoice);
            return InvoiceCreateOutcome{.Created = InvoiceDetailOf(session, invoice)};
        });
    }

    RelayAnswer<InvoiceSendResult> SendAsync(std::string number, std::string toAddress) override {
        return m_store.Write([&](Session& session) { return Send(session, number, toAddress); });
    }

    RelayAnswer<InvoiceBulkSendResult> SendEachAsync(vt::ReadOnlyList<std::string> numbers) override {
        // All the invoices are sent in one write, and a refusal is noted without stopping the
        // rest.
        return m_store.Write([&](Session& session) {
            std::vector<std::string> sent;
            std::vector<InvoiceSendRefusal> refused;
            for (const auto& number : numbers) {
                // Looked up before Send is called, so that an unknown number becomes one entry
                // among the refusals.
                const auto invoice = Get<BookDocument>(session, BookDocument::Invoices, number);
                if (!invoice) {
                    refused.push_back({number, "No invoice " + number + " is in the book."});
                    continue;
                }
                // The empty address makes each invoice go to its own recipient, as there is no
                // single address that would fit them all.
                auto result = Send(session, number, "");
                if (result.Outcome && result.Outcome->Accepted)
                    sent.push_back(number);
                else
                    refused.push_back({number, result.Outcome ? result.Outcome->Detail.value_or("") : ""});
            }
            return InvoiceBulkSendResult{.Sent = vt::ReadOnlyList<std::string>(std::move(sent)),
                                         .Refused = vt::ReadOnlyList<InvoiceSendRefusal>(std::move(refused))};
        });
    }

    RelayAnswer<InvoiceDetail> RecordPaymentAsync(std::string number, vt::Decimal amount) override {
        return Pay(number, amount, Today());
    }

    RelayAnswer<InvoiceDetail> RecordPaymentOnAsync(std::string number, vt::Decimal amount,
                                                    vt::DateOnly receivedOn) override {
        const auto today = Today();
        // The day itself is allowed; only a later one is refused. With today the 10th, a payment
        // of the 10th is recorded and one of the 11th is not.
        if (receivedOn > today)
            Refuse("A payment is recorded on the day it arrived, and " +
                   vt::ToString(receivedOn, "d MMM yyyy", vt::CultureInfo::InvariantCulture()) +
                   " has not come yet.");
        return Pay(number, amount, receivedOn);
    }

    // A receipt of the amount on the day, set against the invoice; the invoice is paid once nothing is
    // outstanding on it.
    InvoiceDetail Pay(const std::string& number, const vt::Decimal& amount, const vt::DateOnly& on) {
        // The answer is the invoice alone, so a reason for saying no goes through Refuse. The
        // lines after each Refuse count on it not returning.
        return m_store.Write([&](Session& session) {
            auto invoice = RequireInvoice(session, number);
            const auto state = InvoiceRules::RecordPaymentState(InvoiceSummaryOf(invoice, ""));
            if (!state.Allowed) Refuse(*state.Why);
            // The book keeps whole cents: an amount finer than that is the caller's to settle, never
            // rounded here without a word.
            if (Cents(amount) != amount)
                Refuse("A payment of " + amount.ToString() +
                       " has more than the 2 decimals of the book's currency (USD); enter it in whole cents.");
            if (amount <= vt::Decimal()) Refuse("A payment must be more than nothing.");
            if (auto refusal = AmountRefusal("A payment", amount)) Refuse(std::move(*refusal));
            // Paying exactly what is open is allowed: with 100.00 outstanding, 100.00 is taken and
            // 100.01 refused. So a receipt never leaves a part that is set against nothing.
            const auto outstanding = invoice.Outstanding();
            if (amount > outstanding)
                Refuse("A payment of " + Money(amount) + " is more than the " + Money(outstanding) +
                       " outstanding on " + number + ".");
            App::Settlement::Receipt receipt{.Id = NextNumber(session, "RCT-", 1000, StoreKind<App::Settlement::Receipt>),
                                             .OrganizationId = invoice.OrganizationId,
                                             .Amount = amount,
                                             .BankAccountCode = std::string(Codes::Bank),
                                             .At = on};
            // One receipt settles one invoice, so there is a single allocation for the full
            // amount. Its id is the receipt's with ":1" added: RCT-1007 gives RCT-1007:1.
            receipt.Allocations =
                vt::ReadOnlyList<Allocation>({Allocation{.Id = receipt.Id + ":1",
                                                         .SettlementId = receipt.Id,
                                                         .Kind = App::Settlement::SettlementKind::Receipt,
                                                         .DocumentId = number,
                                                         .Amount = amount,
                                                         .At = on}});
            // A draft that takes a payment is issued first, so that the receivable it settles is posted.
            if (static_cast<InvoiceStatus>(invoice.Status) == InvoiceStatus::Draft)
                KeepInvoice(session, Issue(session, invoice));
            // Allocate is given the session and the allocations, not the invoice, so an invoice
            // just issued must already be kept by now. With one allocation there is one changed
            // document to take.
            auto changed = Allocate(session, invoice.OrganizationId, receipt.Allocations, false).front();
            // A part payment leaves the status alone: of 100.00, a payment of 60.00 leaves 40.00
            // open, and a second one of 40.00 makes the invoice paid.
            if (changed.Outstanding().IsZero()) changed.Status = static_cast<int32_t>(InvoiceStatus::Paid);
            KeepInvoice(session, changed);
            PostReceipt(session, receipt);
            return InvoiceDetailOf(session, changed);
        });
    }

    RelayAnswer<InvoiceVoidResult> VoidAsync(std::string number) override {
        const auto today = Today();
        return m_store.Write([&](Session& session) {
            auto invoice = RequireInvoice(session, number);
            const auto state = InvoiceRules::VoidState(InvoiceSummaryOf(invoice, ""));
            if (!state.Allowed) return InvoiceVoidResult{.Refusal = state.Why};
            // Voiding now would leave receipts set against an invoice that no longer asks for
            // money, so the payments have to be undone first.
            if (!invoice.Allocations.empty())
                return InvoiceVoidResult{.Refusal = "Payments are set against " + number +
                                                    "; reverse them before voiding it."};
            // An invoice that was never posted has no entry, and then only its status changes.
            if (invoice.EntryId && invoice.EntryMonth) {
                const auto reversal = Reverse(session, *invoice.EntryMonth, *invoice.EntryId, today);
                // The id and the month are replaced together, because Reverse is given both to
                // find an entry. The month comes from the reversal's own date, so an invoice
                // posted in March and reversed in May points to May.
                invoice.EntryId = reversal.Id;
                invoice.EntryMonth = PeriodLabel(reversal.Date);
            }
            invoice.Status = static_cast<int32_t>(InvoiceStatus::Void);
            KeepInvoice(session, invoice);
            return InvoiceVoidResult{.Invoice =
                                         InvoiceDetailOf(session, invoice)};
        });
    }

    RelayAnswer<std::optional<std::string>> DeleteAsync(std::string number) override {
        // No value means success and a text is the reason for refusing. The return type is written
        // out because the two kinds of return could not be deduced to one type.
        return m_store.Write([&](Session& session) -> std::optional<std::string> {
            const auto invoice = RequireInvoice(session, number);
            const auto state = InvoiceRules::DeleteState(InvoiceSummaryOf(invoice, ""));
            if (!state.Allowed) return state.Why;
            // Only the document goes. No ledger entry is reversed here, unlike in VoidAsync, so it
            // is DeleteState that decides what may be removed.
            session.Remove(BookDocument::Invoices, number);
            return std::nullopt;
        });
    }

private:
    // Works in the caller's session and opens no write of its own, so that SendEachAsync can call
    // it many times within one write.
    InvoiceSendResult Send(Session& session, const std::string& number, std::string_view toAddress) {
        auto invoice = RequireInvoice(session, number);
        // Takes the invoice by reference and shows it as it stands at the call. It is used only
        // before Issue, so the caller gets back the invoice unchanged.
        auto refused = [&](std::string why) {
            return InvoiceSendResult{.Invoice =
                                         InvoiceDetailOf(session, invoice),
                                     .Outcome = DeliveryOutcome{.Accepted = false, .Detail = std::move(why)}};
        };
        const auto state = InvoiceRules::SendState(InvoiceSummaryOf(invoice, ""));
        if (!state.Allowed) return refused(*state.Why);
        // With no address given the invoice goes to its recipient (Destination above).
        std::string address(vt::text::Trim(toAddress));
        // An address typed by the user wins over the saved recipient, which is then not even
        // checked.
        if (address.empty()) {
            auto destination = DestinationOf(session, invoice);
            if (destination.Refusal) return refused(std::move(*destination.Refusal));
            address = std::move(destination.Address);
        }
        // Covers both an organisation without an address and a lookup that found nothing.
        if (address.empty())
            return refused(
                "No e-mail address is on file for this customer; add one to the organisation or type one.");
        // The only test of form made here: "a@b" passes and "accounts" does not. It applies to
        // typed and looked-up addresses alike.
        if (address.find('@') == std::string::npos)
            return refused("'" + address + "' is not an e-mail address.");
        // Comes after the last refusal, so that a send that is turned down does not issue the
        // invoice.
        invoice = Issue(session, std::move(invoice));
        // Set after Issue, whose result replaces the whole invoice. Accepted here records that the
        // invoice was left in the outbox, not that it reached anyone.
        invoice.Delivery = InvoiceDelivery{.At = m_relay.TheClock()(),
                                           .To = std::string(address),
                                           .Accepted = true,
                                           .Detail = "Left in this install's outbox."};
        KeepInvoice(session, invoice);
        return InvoiceSendResult{.Invoice = InvoiceDetailOf(session, invoice),
                                 .Outcome =
                                     DeliveryOutcome{.Accepted = true, .Detail = invoice.Delivery->Detail}};
    }

    // The two postings cancel out, as an entry must balance: a receipt of 250.00 puts 250.00 on
    // the bank account and takes 250.00 off the receivable.
    static void PostReceipt(Session& session, const App::Settlement::Receipt& receipt) {
        PostSettlement(session, App::Settlement::SettlementKind::Receipt, receipt.Id, receipt.At,
                       "Receipt " + receipt.Id,
                       {{Codes::Bank, receipt.Amount}, {Codes::Receivable, -receipt.Amount}});
        Put(session, StoreKind<App::Settlement::Receipt>, receipt.Id, receipt);
    }
};

BillSummary BillSummaryOf(const BookDocument& bill, std::string vendorName) {
    // The settled part is derived, not stored: a bill of 300.00 with 120.00 still outstanding
    // shows 180.00 as paid.
    return {.Number = bill.Number,
            .Vendor = bill.OrganizationId,
            .Due = bill.Due,
            .Amount = bill.Amount(),
            .Status = static_cast<BillStatus>(bill.Status),
            .Kind = bill.Kind,
            .HasDocument = bill.HasDocument,
            .VendorName = std::move(vendorName),
            // What its payments and offsets have settled: the roster's sums of what is to pay take it off.
            .Paid = bill.Amount() - bill.Outstanding()};
}

class BillQueriesPort final : public App::BillQueriesHandler, BookContext {
public:
    using BookContext::BookContext;

    RelayAnswer<vt::ReadOnlyList<BillSummary>> RosterAsync(std::optional<BillStatus> status,
                                                           std::string query) override {
        // Reads all the bills at each call; no rows are kept between calls as they are for
        // invoices.
        return m_store.Read([&](Session& session) {
            const auto names = OrganisationNames(session);
            std::vector<BillSummary> rows;
            for (const auto& bill : Readable<BookDocument>(session, BookDocument::Bills)) {
                auto row = BillSummaryOf(bill, NameOf(names, bill.OrganizationId));
                // With no status given, bills of every status pass, and the search then narrows
                // them by number, vendor id or vendor name.
                if ((!status || row.Status == *status) &&
                    Matches(query, {row.Number, row.Vendor, row.VendorName}))
                    rows.push_back(std::move(row));
            }
            // Turned round so that the last bill read is listed first, like the invoice roster.
            std::ranges::reverse(rows);
            return vt::ReadOnlyList<BillSummary>(std::move(rows));
        });
    }
};

class BillCommandsPort final : public App::BillCommandsHandler, BookContext {
public:
    using BookContext::BookContext;

    RelayAnswer<std::optional<std::string>> ApproveAsync(std::string number) override {
        return m_store.Write([&](Session& session) -> std::optional<std::string> {
            auto bill = RequireBill(session, number);
            // Any status but the one awaiting approval gets this answer, which keeps a bill from
            // being posted to the ledger twice.
            if (static_cast<BillStatus>(bill.Status) != BillStatus::ToApprove)
                return "Bill " + number + " has already been approved.";
            if (!bill.HasDocument)
                return "Attach the vendor's document to " + number + " before approving it.";
            // A bill enters the ledger when it is approved, and the entry is made with the bill's
            // own issue date, not today's.
            const auto entry = Post(session, BillEntry(session, bill, bill.Issued));
            bill.EntryId = entry.Id;
            bill.EntryMonth = PeriodLabel(entry.Date);
            bill.Status = static_cast<int32_t>(BillStatus::Approved);
            // Kept only now, when the entry's id and month and the new status are all set, so the
            // kept bill points to its posting.
            KeepDocument(session, bill, true);
            return std::nullopt;
        });
    }

    RelayAnswer<PayRunOutcome> CommitPayRunAsync(vt::ReadOnlyList<std::string> numbers) override {
        const auto today = Today();
        return m_store.Write([&](Session& session) {
            if (numbers.empty()) return PayRunOutcome{.Refusal = "Pick at least one approved bill to pay."};
            // The first loop only checks and sorts the bills by vendor, and the writing starts
            // after it. One unfit bill thus refuses the whole run before anything is paid. Each
            // vendor then gets one payment, however many of its bills are picked.
            std::map<std::string, std::vector<BookDocument>, std::less<>> byVendor;
            // Views into the caller's list, which outlives them.
            std::vector<std::string_view> seen;
            for (const auto& number : numbers) {
                // A number given twice is taken once; otherwise the bill's open amount would be
                // paid out twice.
                if (std::ranges::find(seen, number) != seen.end()) continue;
                seen.push_back(number);
                auto bill = RequireBill(session, number);
                const auto status = static_cast<BillStatus>(bill.Status);
                if (status != BillStatus::Approved && status != BillStatus::Scheduled)
                    return PayRunOutcome{.Refusal = "Bill " + number + " is not approved for payment."};
                if (bill.Kind == BillKind::Credit)
                    return PayRunOutcome{.Refusal =
                                             "Credit note " + number +
                                             " is not paid out; it is taken off what is owed to the vendor."};
                byVendor[bill.OrganizationId].push_back(std::move(bill));
            }
            // One run number covers the payments to all the vendors, and appears in the text of
            // each posting.
            const auto run = NextNumber(session, "PR-", 100, Kinds::PayRun);
            for (auto& [vendor, bills] : byVendor) {
                App::Settlement::Payment payment{.Id = NextNumber(session, "PAY-", 1000, StoreKind<App::Settlement::Payment>),
                                                 .OrganizationId = vendor,
                                                 .BankAccountCode = std::string(Codes::Bank),
                                                 .At = today};
                std::vector<Allocation> allocations;
                for (const auto& bill : bills) {
                    const auto open = bill.Outstanding();
                    // A bill with nothing left open adds no amount and gets no allocation.
                    if (open <= vt::Decimal()) continue;
                    payment.Amount += open;
                    // Numbered by the allocations made so far, so skipped bills leave no gaps.
                    // Open bills of 100.00 and 40.00 under payment PAY-1003 give PAY-1003:1 and
                    // PAY-1003:2, and a payment of 140.00.
                    allocations.push_back(
                        Allocation{.Id = payment.Id + ":" + std::to_string(allocations.size() + 1),
                                   .SettlementId = payment.Id,
                                   .Kind = App::Settlement::SettlementKind::Payment,
                                   .DocumentId = bill.Number,
                                   .Amount = open,
                                   .At = today});
                }
                payment.Allocations = vt::ReadOnlyList<Allocation>(std::move(allocations));
                for (auto& bill : Allocate(session, vendor, payment.Allocations, true)) {
                    // Set without testing what is left, because each allocation was made for the
                    // bill's full open amount.
                    bill.Status = static_cast<int32_t>(BillStatus::Paid);
                    KeepDocument(session, bill, true);
                }
                // The mirror of a receipt: the payable is settled by the amount and the bank
                // account goes down by the same, so the entry adds up to nothing.
                PostSettlement(session, App::Settlement::SettlementKind::Payment, payment.Id, today,
                               "Payment " + payment.Id + " in pay run " + run,
                               {{Codes::Payable, payment.Amount}, {Codes::Bank, -payment.Amount}});
                Put(session, StoreKind<App::Settlement::Payment>, payment.Id, payment);
            }
            // Kept last, under the run's number, as the list of bills the run was asked for.
            session.Put(Kinds::PayRun, run, Out(numbers));
            return PayRunOutcome{.Number = run};
        });
    }
};

} // namespace

// The search is taken as one piece and not split into words: "inv-10" finds "INV-1004", while
// "1004 inv" does not.
bool Matches(std::string_view query, std::initializer_list<std::string_view> texts) {
    const auto wanted = vt::text::Trim(query);
    if (wanted.empty()) return true;
    return std::ranges::any_of(
        texts, [&](std::string_view text) { return vt::text::ContainsIgnoreCase(text, wanted); });
}

// One port of each sort is made and serves all calls. The ports hold the relay and its store by
// reference, so the relay must outlive them.
void ServeDocumentPorts(AccountingRelay& relay, RelayDispatch& dispatch) {
    App::ServeInvoiceQueries(dispatch, std::make_shared<InvoiceQueriesPort>(relay));
    App::ServeInvoiceCommands(dispatch, std::make_shared<InvoiceCommandsPort>(relay));
    App::ServeBillQueries(dispatch, std::make_shared<BillQueriesPort>(relay));
    App::ServeBillCommands(dispatch, std::make_shared<BillCommandsPort>(relay));
}

} // namespace Vantrel::Install::Relay::Accounting
