/*
 * Carries the accounting book's settlements over the relay: it posts offsets, reverses receipts,
 * payments and offsets, and lists settlements and the documents still open to them. Three ports
 * share the one AccountingRelay, and each call does its work inside a single Read or Write of the
 * store. A posting numbers its allocations, sets them against invoices and bills, marks the
 * cleared ones paid, then writes the journal entry and the settlement record. A reversal finds the
 * same documents through the allocations kept in that record, so the record has to stay in the
 * store with its allocations intact.
 */
#include "Install/Serving/Accounting/Application/SettlementCommandsHandler.h"
#include "Install/Serving/Accounting/Application/SettlementQueriesHandler.h"
#include "Install/Serving/Accounting/Application/SettlementStoreReadsHandler.h"
#include "relay/accounting/Context.h"
#include "relay/accounting/Serve.h"

#include "Accounting/Application/Settlement/SettlementRules.h"

#include <algorithm>

namespace Vantrel::Install::Relay::Accounting {

namespace {

using namespace App::Settlement;
using App::Parties::PartyRoleKind;

std::string KindWord(SettlementKind kind) {
    switch (kind) {
    case SettlementKind::Receipt:
        return "Receipt";
    case SettlementKind::Payment:
        return "Payment";
    default:
        return "Offset";
    }
}

// The allocations of a settlement, rounded to the cent and named for it.
vt::ReadOnlyList<Allocation> Named(const vt::ReadOnlyList<Allocation>& allocations, const std::string& id,
                                   SettlementKind kind, const vt::DateOnly& at, size_t& counter) {
    // The counter belongs to the caller and runs on between calls. An offset with two funding
    // allocations gives them the endings :1 and :2, and its first applied allocation then gets :3,
    // so no id repeats within the settlement.
    std::vector<Allocation> named;
    for (auto allocation : allocations) {
        allocation.Id = id + ":" + std::to_string(++counter);
        allocation.SettlementId = id;
        allocation.Kind = kind;
        allocation.Amount = Cents(allocation.Amount);
        allocation.At = at;
        named.push_back(std::move(allocation));
    }
    return vt::ReadOnlyList<Allocation>(std::move(named));
}

// Takes a settlement's allocations off the documents they were set against, opening them again.
void Release(Session& session, const vt::ReadOnlyList<Allocation>& allocations, const std::string& id,
             bool bills) {
    // One settlement may hold several allocations against the same document. The first pass over a
    // document strips them all, because the filter below goes by settlement id, so later ones are
    // skipped.
    std::vector<std::string> done;
    for (const auto& allocation : allocations) {
        if (std::ranges::find(done, allocation.DocumentId) != done.end()) continue;
        done.push_back(allocation.DocumentId);
        auto document = Get<BookDocument>(session, bills ? BookDocument::Bills : BookDocument::Invoices,
                                          allocation.DocumentId);
        // A document no longer found is passed over, so it does not stop the rest of the reversal.
        if (!document) continue;
        std::vector<Allocation> kept;
        for (const auto& other : document->Allocations)
            if (other.SettlementId != id) kept.push_back(other);
        // This has to come before the status checks below, which ask what is outstanding once the
        // settlement is gone.
        document->Allocations = vt::ReadOnlyList<Allocation>(std::move(kept));
        // Only a Paid document with something outstanding changes status: a bill goes back to
        // Approved and an invoice to Sent. Both are statuses OpenDocumentsAsync lists, so the
        // document can be settled again. Any other status is left as it was.
        if (bills && static_cast<BillStatus>(document->Status) == BillStatus::Paid &&
            document->Outstanding() > vt::Decimal())
            document->Status = static_cast<int32_t>(BillStatus::Approved);
        if (!bills && static_cast<InvoiceStatus>(document->Status) == InvoiceStatus::Paid &&
            document->Outstanding() > vt::Decimal())
            document->Status = static_cast<int32_t>(InvoiceStatus::Sent);
        KeepDocument(session, *document, bills);
    }
}

// Keeps the documents a settlement was set against, marking those it settled in full as paid.
void Settle(Session& session, std::vector<BookDocument> documents, bool bills) {
    // The documents arrive from Allocate with the new allocations already on them. One that is
    // settled in part keeps its status but is still written, or its allocation would be lost.
    for (auto& document : documents) {
        if (document.Outstanding().IsZero())
            document.Status =
                bills ? static_cast<int32_t>(BillStatus::Paid) : static_cast<int32_t>(InvoiceStatus::Paid);
        KeepDocument(session, document, bills);
    }
}

// Posts offsets and reverses every kind of settlement. A posting that breaks a rule answers with a
// Refusal in its outcome, while a reversal has no outcome to return and reports through Missing
// and Refuse.
class SettlementCommandsPort final : public App::SettlementCommandsHandler, BookContext {
public:
    using BookContext::BookContext;

    RelayAnswer<SettlementOutcome<Offset>> OffsetAsync(Offset offset) override {
        using Outcome = SettlementOutcome<Offset>;
        // The repeat check, the numbering and all the postings share one Write, so the check and
        // the record it looks for belong to the same unit of work.
        return m_store.Write([&](Session& session) {
            // The id sent names the post; the offset is numbered in the book's series. A post named as
            // one made before (or as an offset, which an older build numbered by the name sent) is that
            // post sent again.
            const auto post = std::string(vt::text::Trim(offset.Id));
            if (!post.empty()) {
                // A repeat is recognised in two ways: the name sent is itself the id of a kept
                // offset, or it was remembered under OffsetPost with the number given to it then.
                // A reversed offset keeps its record, so sending its post again is still refused.
                std::optional<std::string> made;
                if (session.Get(StoreKind<App::Settlement::Offset>, post)) made = post;
                else if (const auto json = session.Get(Kinds::OffsetPost, post))
                    made = vt::json::Deserialize<std::string>(*json, Wire());
                if (made)
                    return Outcome{.Refusal = "Offset " + *made + " has already been posted; an offset posts once."};
            }
            if (!session.Get(StoreKind<Z::OrganizationSummary>, offset.OrganizationId))
                return Outcome{.Refusal = "No organisation " + offset.OrganizationId + " is in the book."};
            const auto id = NextNumber(session, "OFF-", 100);
            size_t counter = 0;
            // From here the book's number replaces the name sent, which lives on only in `post`.
            // The caller's reversed flag is dropped as well, so an offset cannot arrive already
            // reversed.
            offset.Id = id;
            offset.IsReversed = false;
            // Both sides are rounded to the cent before OffsetPool::Refuse compares them, so the
            // check sees the very amounts that will be posted.
            offset.Funding = Named(offset.Funding, id, SettlementKind::Offset, offset.At, counter);
            offset.Applied = Named(offset.Applied, id, SettlementKind::Offset, offset.At, counter);
            // Funding and cost sides must meet exactly, whatever the composer let through.
            if (auto refusal = OffsetPool::Refuse(offset)) return Outcome{.Refusal = std::move(refusal)};
            std::vector<BookDocument> invoices, bills;
            try {
                // Funding is set against the organisation's invoices and the applied side against
                // its bills. Both are allocated before either is settled, so a refusal on the bill
                // side returns before Settle has marked any invoice paid.
                invoices = Allocate(session, offset.OrganizationId, offset.Funding, false);
                bills = Allocate(session, offset.OrganizationId, offset.Applied, true);
            } catch (const Vantrel::Application::Relay::RelayException& refused) {
                // Only a fault coded "refused" becomes an answer for the user; anything else is
                // thrown on unchanged.
                if (refused.Fault().Code != "refused") throw;
                return Outcome{.Refusal = refused.Fault().Message};
            }
            Settle(session, std::move(invoices), false);
            Settle(session, std::move(bills), true);
            const auto amount = offset.Available();
            // The four lines sum to zero. For an amount of 100, Settlement takes 100 and gives 100
            // back, Receivable moves by -100 and Payable by 100, so the settlement account ends
            // where it began.
            PostSettlement(session, SettlementKind::Offset, id, offset.At, "Offset " + id,
                           {{Codes::Settlement, amount},
                            {Codes::Receivable, -amount},
                            {Codes::Payable, amount},
                            {Codes::Settlement, -amount}});
            Put(session, StoreKind<App::Settlement::Offset>, id, offset);
            // Links the name sent to the number given, which is what the repeat check above reads.
            // A post with a blank id has no name to remember, so a second sending is not
            // recognised.
            if (!post.empty()) session.Put(Kinds::OffsetPost, post, Out(id));
            // The caller gets the offset as kept, with the book's number in place of the id it
            // sent.
            return Outcome{.Saved = offset};
        });
    }

    void ReverseAsync(SettlementKind kind, std::string id) override {
        const auto today = Today();
        m_store.Write([&](Session& session) {
            switch (kind) {
            case SettlementKind::Receipt:
                ReverseBank<Receipt>(session, StoreKind<App::Settlement::Receipt>, kind, id, false, today);
                break;
            case SettlementKind::Payment:
                ReverseBank<Payment>(session, StoreKind<App::Settlement::Payment>, kind, id, true, today);
                break;
            default: {
                auto offset = Get<Offset>(session, StoreKind<App::Settlement::Offset>, id);
                // The lines after this dereference the offset, so they rely on Missing not
                // returning.
                if (!offset) Missing("No offset " + id + " is in the book.");
                if (offset->IsReversed) Refuse("Offset " + id + " has already been reversed.");
                // Mirrors the posting: funding comes off invoices and the applied side off bills.
                // Swapping the flags would look the ids up among the wrong documents.
                Release(session, offset->Funding, id, false);
                Release(session, offset->Applied, id, true);
                ReverseSettlementEntry(session, kind, id, today);
                // The record is flagged rather than removed, which is how a second reversal is
                // recognised and refused.
                offset->IsReversed = true;
                Put(session, StoreKind<App::Settlement::Offset>, id, *offset);
            }
            }
        });
    }

private:
    // The shared reversal of receipts, whose allocations lie on invoices, and payments, whose
    // allocations lie on bills. T needs Allocations and IsReversed, and recordKind must be the
    // store kind of T. Both checks come before the first change.
    template <class T>
    static void ReverseBank(Session& session, std::string_view recordKind, SettlementKind kind,
                            const std::string& id, bool bills, const vt::DateOnly& today) {
        auto settlement = Get<T>(session, recordKind, id);
        if (!settlement)
            Missing("No " + vt::text::ToLowerInvariant(KindWord(kind)) + " " + id + " is in the book.");
        if (settlement->IsReversed) Refuse(KindWord(kind) + " " + id + " has already been reversed.");
        Release(session, settlement->Allocations, id, bills);
        ReverseSettlementEntry(session, kind, id, today);
        settlement->IsReversed = true;
        Put(session, recordKind, id, *settlement);
    }
};

class SettlementQueriesPort final : public App::SettlementQueriesHandler, BookContext {
public:
    using BookContext::BookContext;

    RelayAnswer<vt::ReadOnlyList<Receipt>> ReceiptRosterAsync(std::string query) override {
        return m_store.Read([&](Session& session) {
            return Roster<Receipt>(session, StoreKind<App::Settlement::Receipt>, query);
        });
    }

    RelayAnswer<vt::ReadOnlyList<Payment>> PaymentRosterAsync(std::string query) override {
        return m_store.Read([&](Session& session) {
            return Roster<Payment>(session, StoreKind<App::Settlement::Payment>, query);
        });
    }

    RelayAnswer<vt::ReadOnlyList<OffsettablePair>> OffsettableRosterAsync(std::string query) override {
        return m_store.Read([&](Session& session) {
            std::vector<OffsettablePair> pairs;
            for (const auto& organisation : Organisations(session)) {
                const auto receivable = organisation.BalanceFor(PartyRoleKind::Customer);
                const auto payable = organisation.BalanceFor(PartyRoleKind::Vendor);
                // An organisation is left out only when both balances are zero; one that owes or
                // is owed on a single side is still listed.
                if (receivable.IsZero() && payable.IsZero()) continue;
                if (!Matches(query, {organisation.Name, organisation.Id})) continue;
                pairs.push_back(OffsettablePair{.OrganizationId = organisation.Id,
                                                .Name = organisation.Name,
                                                .Receivable = receivable,
                                                .Payable = payable});
            }
            return vt::ReadOnlyList<OffsettablePair>(std::move(pairs));
        });
    }

private:
    // Lists settlements of one type that match the query, in the reverse of the order Readable
    // gives them.
    template <class T>
    static vt::ReadOnlyList<T> Roster(const Session& session, std::string_view kind, std::string_view query) {
        const auto names = OrganisationNames(session);
        std::vector<T> rows;
        for (auto& settlement : Readable<T>(session, kind)) {
            const auto name = names.find(settlement.OrganizationId);
            // The name shown comes from the organisations as they stand now, not from the stored
            // settlement. It is set before the match so that a search finds the current name; an
            // organisation not found leaves the row without one.
            settlement.OrganizationName.reset();
            if (name != names.end()) settlement.OrganizationName = name->second;
            if (Matches(query, {settlement.Id, settlement.OrganizationId, settlement.OrganizationName.value_or("")}))
                rows.push_back(std::move(settlement));
        }
        std::ranges::reverse(rows);
        return vt::ReadOnlyList<T>(std::move(rows));
    }
};

class SettlementStoreReadsPort final : public App::SettlementStoreReadsHandler, BookContext {
public:
    using BookContext::BookContext;

    RelayAnswer<vt::ReadOnlyList<SettleableDocument>>
    OpenDocumentsAsync(std::string organizationId) override {
        return m_store.Read([&](Session& session) {
            if (!session.Get(StoreKind<Z::OrganizationSummary>, organizationId))
                Missing("No organisation " + organizationId + " is in the book.");
            std::vector<SettleableDocument> documents;
            // Adds a document only if it belongs to the organisation and has something left to
            // settle. The status rules differ between invoices and bills, so the loops below apply
            // them first.
            auto add = [&](const BookDocument& document) {
                if (document.OrganizationId != organizationId || document.Outstanding() <= vt::Decimal())
                    return;
                std::vector<DocumentLine> lines;
                for (auto line : document.Lines) {
                    const auto amount = line.Amount();
                    // A line whose amount has fractions of a cent is sent as one unit at the
                    // rounded amount: 3 at 0.333 comes to 0.999 and goes out as 1 at 1.00. Other
                    // lines keep their quantity and price. The line is a copy, so the stored
                    // document is unchanged.
                    if (Cents(amount) != amount) {
                        line.Quantity = 1;
                        line.UnitPrice = Cents(amount);
                    }
                    lines.push_back(std::move(line));
                }
                documents.push_back(
                    SettleableDocument{.Id = document.Number,
                                       .OrganizationId = document.OrganizationId,
                                       .Lines = vt::ReadOnlyList<DocumentLine>(std::move(lines)),
                                       .Allocations = document.Allocations});
            };
            for (const auto& invoice : Readable<BookDocument>(session, BookDocument::Invoices))
                if (static_cast<InvoiceStatus>(invoice.Status) == InvoiceStatus::Sent) add(invoice);
            for (const auto& bill : Readable<BookDocument>(session, BookDocument::Bills)) {
                const auto status = static_cast<BillStatus>(bill.Status);
                // Credits are never offered here, even when approved.
                if (bill.Kind != BillKind::Credit &&
                    (status == BillStatus::Approved || status == BillStatus::Scheduled))
                    add(bill);
            }
            return vt::ReadOnlyList<SettleableDocument>(std::move(documents));
        });
    }
};

} // namespace

void ServeSettlementPorts(AccountingRelay& relay, RelayDispatch& dispatch) {
    // Each port is its own shared object built on the same relay, which must outlive them if the
    // context keeps a reference to it.
    App::ServeSettlementCommands(dispatch, std::make_shared<SettlementCommandsPort>(relay));
    App::ServeSettlementQueries(dispatch, std::make_shared<SettlementQueriesPort>(relay));
    App::ServeSettlementStoreReads(dispatch, std::make_shared<SettlementStoreReadsPort>(relay));
}

} // namespace Vantrel::Install::Relay::Accounting
