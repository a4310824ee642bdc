/*
 * Lets ledger screen tests run against in-memory ports, with builders that turn short texts into
 * receipts, allocations, entries and accounts. A test fills the public vectors, drives a screen,
 * then reads the recorded calls back. Where a fake has a Held queue, a call can return an
 * unfinished task, and the test completes it through the matching element to choose when the
 * screen gets its answer. Commands only record and answer: they do not alter the rows that the
 * queries return, so a test that expects changed rows after a command sets them itself.
 */
#pragma once

// Stand-ins of the settlement, journal and chart ports that the ledger screen tests drive: rows set by
// the test, every call recorded, and answers held open where a test settles them itself.

#include "Accounting/Application/IAccountCommands.h"
#include "Accounting/Application/IAccountQueries.h"
#include "Accounting/Application/IJournalCommands.h"
#include "Accounting/Application/IJournalQueries.h"
#include "Accounting/Application/ISettlementCommands.h"
#include "Accounting/Application/ISettlementQueries.h"
#include "Accounting/Application/ISettlementStoreReads.h"

#include "AccountingScreenFakes.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Accounting::Presentation {
namespace {

using Application::Ledger::Account;
using Application::Ledger::AccountFilter;
using Application::Ledger::AccountKind;
using Application::Ledger::AccountTreeNode;
using Application::Ledger::JournalEntry;
using Application::Ledger::Posting;
using Application::Settlement::Allocation;
using Application::Settlement::Offset;
using Application::Settlement::OffsettablePair;
using Application::Settlement::Payment;
using Application::Settlement::Receipt;
using Application::Settlement::SettleableDocument;
using Application::Settlement::SettlementKind;
using Application::Settlement::SettlementOutcome;

// The id is the document and line joined without a separator: "INV-7" and "2" give "INV-72". Id is
// filled before LineId because braces evaluate left to right and LineId moves line away. The
// settlement id is the same "S" on each allocation, whatever receipt it is put in.
inline Allocation AllocationTo(std::string document, std::string line, std::string amount) {
    return Allocation{.Id = document + line,
                      .SettlementId = "S",
                      .DocumentId = document,
                      .LineId = std::move(line),
                      .Amount = Money(amount),
                      .At = Today};
}

// Organization, account and date are fixed, so receipts built here differ only in id, amount,
// allocations and the reversed flag.
inline Receipt ReceiptOf(std::string id, std::string amount, std::vector<Allocation> allocations,
                         bool reversed = false) {
    Receipt receipt{id,
                    "org-1",
                    Money(amount),
                    "1-1000",
                    vt::DateOnly(2026, 12, 3),
                    vt::ReadOnlyList<Allocation>(std::move(allocations))};
    receipt.IsReversed = reversed;
    return receipt;
}

// Each roster answer is held until the test settles it when Hold is set.
struct SettlementQueries final : Application::ISettlementQueries {
    std::vector<Receipt> Receipts;
    std::vector<Payment> Payments;
    std::vector<OffsettablePair> Pairs;
    std::vector<std::string> Asked;
    // Only the receipts roster looks at this flag. Payments and pairs are answered at once even
    // while it is set.
    bool Hold = false;
    // Sources are added at the back and not removed, so Held[n] belongs to the nth held read. A
    // deque also keeps references to earlier sources valid as later reads add more.
    std::deque<vt::TaskCompletionSource<vt::ReadOnlyList<Receipt>>> Held;
    vt::Task<vt::ReadOnlyList<Receipt>> ReceiptRosterAsync(std::string query,
                                                           vt::CancellationToken) override {
        // Recorded before the Hold check, so a held read is already in Asked while its answer is
        // pending. The prefix tells the three rosters apart in one list: a search for "acme"
        // leaves "receipts acme". The query does not filter the rows.
        Asked.push_back("receipts " + query);
        if (!Hold) return vt::FromResult(vt::ReadOnlyList<Receipt>(Receipts));
        Held.emplace_back();
        return Held.back().Task();
    }
    vt::Task<vt::ReadOnlyList<Payment>> PaymentRosterAsync(std::string query,
                                                           vt::CancellationToken) override {
        Asked.push_back("payments " + query);
        return vt::FromResult(vt::ReadOnlyList<Payment>(Payments));
    }
    vt::Task<vt::ReadOnlyList<OffsettablePair>> OffsettableRosterAsync(std::string query,
                                                                       vt::CancellationToken) override {
        Asked.push_back("pairs " + query);
        return vt::FromResult(vt::ReadOnlyList<OffsettablePair>(Pairs));
    }
};

// Offsets are answered by the test when Hold is set; otherwise posted as sent.
struct SettlementCommands final : Application::ISettlementCommands {
    // Offsets as they were sent, including those later refused or still held.
    std::vector<Offset> Offsets;
    std::vector<std::pair<SettlementKind, std::string>> Reversed;
    std::optional<std::string> Refusal;
    bool Hold = false;
    std::deque<vt::TaskCompletionSource<SettlementOutcome<Offset>>> Held;
    vt::Task<SettlementOutcome<Offset>> OffsetAsync(Offset offset, vt::CancellationToken) override {
        Offsets.push_back(offset);
        // Hold is tested before Refusal, so with both set the call waits and the test decides the
        // outcome itself.
        if (Hold) {
            Held.emplace_back();
            return Held.back().Task();
        }
        // An outcome carries either the offset or the refusal text, with the other side empty.
        if (Refusal) return vt::FromResult(SettlementOutcome<Offset>{std::nullopt, Refusal});
        return vt::FromResult(SettlementOutcome<Offset>{offset, std::nullopt});
    }
    // Hold and Refusal play no part in a reversal. The kind is stored beside the id, so a test can
    // tell a receipt's reversal from a payment's.
    vt::Task<> ReverseAsync(SettlementKind kind, std::string id, vt::CancellationToken) override {
        Reversed.emplace_back(kind, id);
        co_return;
    }
};

struct OpenDocuments final : Application::ISettlementStoreReads {
    std::vector<SettleableDocument> Documents;
    std::vector<std::string> Asked;
    // Unlike the rosters above, this one does filter: rows must match the organization id exactly.
    // With documents of "org-1" and "org-2", asking for "org-1" returns the first organization's
    // alone, and an unknown id gives an empty list.
    vt::Task<vt::ReadOnlyList<SettleableDocument>> OpenDocumentsAsync(std::string organization,
                                                                      vt::CancellationToken) override {
        Asked.push_back(organization);
        std::vector<SettleableDocument> documents;
        for (const auto& document : Documents)
            if (document.OrganizationId == organization) documents.push_back(document);
        return vt::FromResult(vt::ReadOnlyList<SettleableDocument>(std::move(documents)));
    }
};

// Records every question; answers with Confirms, or holds the answer when Hold is set.
struct AskingHost final : IAccountingHostServices {
    std::vector<std::pair<std::string, int32_t>> Notices;
    std::vector<std::string> Asked;
    bool Confirms = true;
    bool Hold = false;
    std::deque<vt::TaskCompletionSource<bool>> Held;
    void Notify(std::string message, int32_t level) override {
        Notices.emplace_back(std::move(message), level);
    }
    // Only the title is kept; the other two texts are dropped. Confirms is read at the moment of
    // the call, so changing it afterwards does not affect a question already answered. With Hold
    // set it is ignored, and the test supplies the bool through Held.
    vt::Task<bool> ConfirmAsync(std::string title, std::string, std::string, vt::CancellationToken) override {
        Asked.push_back(std::move(title));
        if (!Hold) return vt::FromResult(Confirms);
        Held.emplace_back();
        return Held.back().Task();
    }
};

// Makes one posting per amount and numbers the accounts from the index: {"50", "-50"} gives
// "1-1000" named "Account 0" and "1-1001" named "Account 1". The amounts are not checked to
// balance, and an empty list gives an entry with no postings.
inline JournalEntry Entry(std::string id, std::vector<std::string> amounts,
                          std::optional<std::string> source = std::nullopt) {
    std::vector<Posting> postings;
    for (size_t i = 0; i < amounts.size(); ++i)
        postings.push_back(Posting{"1-" + std::to_string(1000 + i), "Account " + std::to_string(i),
                                   Money(amounts[i]), std::nullopt});
    // The key "KEY-1" is present exactly when a source is given, so an entry made without one has
    // neither.
    return JournalEntry{id,
                        vt::DateOnly(2026, 12, 4),
                        "Entry " + id,
                        vt::ReadOnlyList<Posting>(std::move(postings)),
                        source,
                        source ? std::optional<std::string>("KEY-1") : std::nullopt,
                        std::nullopt};
}

struct JournalQueries final : Application::IJournalQueries {
    std::vector<JournalEntry> Entries;
    std::vector<std::string> Months;
    // Entries come back whole for any month; dates are not compared with it. What was asked for is
    // seen in Months.
    vt::Task<vt::ReadOnlyList<JournalEntry>> MonthAsync(std::string month, vt::CancellationToken) override {
        Months.push_back(month);
        return vt::FromResult(vt::ReadOnlyList<JournalEntry>(Entries));
    }
};

// Each reversal is held until the test settles it.
struct JournalCommands final : Application::IJournalCommands {
    std::vector<std::string> Reversed;
    std::deque<vt::TaskCompletionSource<JournalEntry>> Held;
    // There is no Hold flag here: each call stays pending until the test sets a result on its
    // element of Held, and that result is the reversing entry the screen receives. The reason and
    // the date are not recorded.
    vt::Task<JournalEntry> ReverseAsync(std::string id, std::string, vt::DateOnly,
                                        vt::CancellationToken) override {
        Reversed.push_back(id);
        Held.emplace_back();
        return Held.back().Task();
    }
};

// Accounts are always of the Asset kind. The balance is given as text and the entry count apart
// from it, so a test can pair a zero balance with existing entries.
inline Account AccountOf(std::string code, std::string name, std::optional<std::string> parent = std::nullopt,
                         std::string balance = "0", int32_t entries = 0) {
    return Account{code, name, AccountKind::Asset, std::move(parent), Money(balance), entries, false};
}

struct AccountQueries final : Application::IAccountQueries {
    std::vector<AccountTreeNode> Roots;
    std::vector<std::pair<AccountFilter, std::string>> Asked;
    // The filter and the query are recorded as a pair but not applied, so Roots comes back in full
    // whatever was asked.
    vt::Task<vt::ReadOnlyList<AccountTreeNode>> TreeAsync(AccountFilter filter, std::string query,
                                                          vt::CancellationToken) override {
        Asked.emplace_back(filter, query);
        return vt::FromResult(vt::ReadOnlyList<AccountTreeNode>(Roots));
    }
};

struct AccountCommands final : Application::IAccountCommands {
    // Deletes and archives share one list, so their order shows: a refused delete followed by an
    // archive reads "delete 1-1000", "archive 1-1000".
    std::vector<std::string> Calls;
    std::optional<std::string> Refusal;
    vt::Task<std::optional<std::string>> DeleteAsync(std::string code, vt::CancellationToken) override {
        Calls.push_back("delete " + code);
        // Handed back as it stands: empty when the test set none, otherwise the text the screen is
        // to deal with. The call is recorded in both cases.
        return vt::FromResult(Refusal);
    }
    vt::Task<> ArchiveAsync(std::string code, vt::CancellationToken) override {
        Calls.push_back("archive " + code);
        co_return;
    }
};

} // namespace
} // namespace Vantrel::Accounting::Presentation
