/*
 * Answers the accounting module's questions about the book as a whole (periods, dashboard,
 * reports, reconciliations, settings, permissions) and carries out the few commands on it. Calls
 * reach one port object per handler, registered at the end, and each port works inside a read or
 * write session of the install's store. Reports add up the journal month by month on every call,
 * while the dashboard goes through a kept summary that follows the store's generation. Amounts are
 * signed throughout, debits positive and credits negative, and are turned round where a figure is
 * shown as income, a liability or equity. Damaged records are mostly left out of listings, but a
 * command or a single record asked for by key is refused.
 */
#include "Install/Serving/Accounting/Application/BookAdministrationHandler.h"
#include "Install/Serving/Accounting/Application/BookReadsHandler.h"
#include "Install/Serving/Accounting/Application/DashboardQueriesHandler.h"
#include "Install/Serving/Accounting/Application/ReconcileCommandsHandler.h"
#include "Install/Serving/Accounting/Application/ReconcileQueriesHandler.h"
#include "Install/Serving/Accounting/Application/ReportQueriesHandler.h"
#include "Install/Serving/Accounting/Application/SampleLedgerQueriesHandler.h"
#include "Install/Serving/Accounting/Application/SettingsQueriesHandler.h"
#include "relay/Calendar.h"
#include "relay/accounting/Chart.h"
#include "relay/accounting/Context.h"
#include "relay/accounting/Serve.h"

#include "Accounting/Application/Books/Reconciliation.h"
#include "Accounting/Application/Books/Report.h"
#include "Accounting/Application/Dashboard/Dashboard.h"

#include "vt/culture.h"
#include "vt/format.h"

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>

namespace Vantrel::Install::Relay::Accounting {

namespace {

using namespace App::Books;
using namespace App::Dashboard;
using App::Ledger::Account;
using App::Ledger::AccountKind;

// Turns a period label into the first day of its month, the form in which months are passed around
// below. Refuse does not return, so the dereference after it is reached only with a month in hand.
vt::DateOnly MonthOrRefuse(std::string_view label) {
    const auto first = MonthOf(label);
    if (!first) Refuse("'" + std::string(label) + "' is not a period of the book; periods read as Aug 2026.");
    return *first;
}

// Only the one month's kind is listed, so the cost follows that month's entries and not the whole
// journal. An entry that cannot be read is logged and left out, and the sums built on this then go
// without it.
std::vector<JournalEntry> EntriesOfMonth(const Session& session, const vt::DateOnly& month) {
    return Readable<JournalEntry>(session, JournalKind(month));
}

// The fallback is for a book that has no frame kept; callers pass the month they are working on,
// so the span from first month to that month is then one month long. A frame that is there but
// damaged is refused, since Get does not skip it.
vt::DateOnly FirstMonth(const Session& session, const vt::DateOnly& fallback) {
    const auto frame = Get<BookFrame>(session, StoreKind<BookFrame>, "frame");
    return frame ? frame->FirstMonth : fallback;
}

// Cash is told by the code's prefix and not by the account's kind: 1-1010 counts, while 1-1200
// (receivables) and 1-1250 (settlement) do not. DashboardBook::Add uses the same prefix, and the
// two must change together if the cash and dashboard figures are to agree.
bool MovesCash(const JournalEntry& entry) {
    return std::ranges::any_of(entry.Postings,
                               [](const Posting& p) { return p.AccountCode.starts_with("1-10"); });
}

// The documents' own entries (not their reversals), by document number, from the book's first month.
std::map<std::string, JournalEntry, std::less<>> DocumentEntries(const Session& session,
                                                                 const vt::DateOnly& to) {
    // Every entry with a source key that reverses nothing goes in, whatever made it, and emplace
    // keeps the first one found under a key, so a later entry with the same key does not replace
    // it.
    std::map<std::string, JournalEntry, std::less<>> documents;
    // The walk goes back to the book's first month because a payment in August may settle an
    // invoice posted in March. The min keeps the start from falling after the end when the month
    // asked for lies before the book's first.
    Relay::EachMonth(std::min(FirstMonth(session, to), to), to, [&](const vt::DateOnly& month) {
        for (auto& entry : EntriesOfMonth(session, month))
            if (entry.SourceKey && !entry.ReversalOf) documents.emplace(*entry.SourceKey, std::move(entry));
    });
    return documents;
}

// Finds out whether an entry belongs to a settlement by trying its source key as a receipt's id
// and then as a payment's. An empty list means neither was found or could be read, and the entry
// then counts on the cash basis just as it was posted.
vt::ReadOnlyList<Allocation> SettledBy(const Session& session, const JournalEntry& entry) {
    if (!entry.SourceKey) return vt::ReadOnlyList<Allocation>::Empty();
    if (const auto receipt = ReadableOne<App::Settlement::Receipt>(
            session, StoreKind<App::Settlement::Receipt>, *entry.SourceKey))
        return receipt->Allocations;
    if (const auto payment = ReadableOne<App::Settlement::Payment>(
            session, StoreKind<App::Settlement::Payment>, *entry.SourceKey))
        return payment->Allocations;
    return vt::ReadOnlyList<Allocation>::Empty();
}

// A receipt or payment counts on the cash basis as the lines of the documents it settles, each in the
// share settled; the settled part leaves the control account it came through, and what is paid on
// account stays there. A reversal counts the same, the other way.
void CountSettlement(std::map<std::string, vt::Decimal, std::less<>>& movement, const JournalEntry& entry,
                     const Allocation& allocation, const JournalEntry& document) {
    // The control account is the document's first non-cash posting on an account that the
    // settlement's entry moves too. For an invoice posted 1-1200 +1000 and 4-4900 -1000, and a
    // receipt posted 1-1010 +400 and 1-1200 -400, it is 1-1200.
    const auto control = std::ranges::find_if(document.Postings, [&](const Posting& p) {
        return !p.AccountCode.starts_with("1-10") &&
               std::ranges::any_of(entry.Postings,
                                   [&](const Posting& q) { return q.AccountCode == p.AccountCode; });
    });
    // Without a shared account there is nothing to move the settlement away from, and a zero
    // control amount would be divided by below. In both cases the settlement keeps only its own
    // postings.
    if (control == document.Postings.end() || control->Amount.IsZero()) return;
    const vt::Decimal sign(entry.ReversalOf ? -1 : 1);
    // Continuing with the 1000 invoice and the 400 receipt: the share is 400 / 1000 = 0.4. The
    // absolute value keeps the share positive for bills too, whose control posting is a credit.
    const auto share = allocation.Amount / vt::Decimal::Abs(control->Amount);
    // Takes the sign of the document's control posting, the opposite of what the settlement posted
    // there. The receipt moved 1-1200 by -400 and this adds +400, leaving 0, while the income line
    // gets -1000 * 0.4 = -400. For a bill the control is negative and the same steps run with the
    // signs turned.
    const auto settled = sign * (control->Amount.IsNegative() ? -allocation.Amount : allocation.Amount);
    movement[control->AccountCode] += settled;
    vt::Decimal spread;
    const Posting* largest = nullptr;
    for (const auto& posting : document.Postings) {
        // The control posting is skipped by its address and not by its account code, so a second
        // posting on the same account is still spread like any other line.
        if (&posting == &*control) continue;
        const auto amount =
            vt::Decimal::Round(sign * posting.Amount * share, 2, vt::MidpointRounding::AwayFromZero);
        movement[posting.AccountCode] += amount;
        spread += amount;
        // The strict comparison leaves the first of several equally large lines in place, so the
        // same document always puts its odd cents on the same account. Example: lines of 33.33,
        // 33.33 and 33.34 settled by half round to -16.67 each, -50.01 in all against a settled
        // 50.00; the last line gets the cent back and ends at -16.66.
        if (!largest || vt::Decimal::Abs(posting.Amount) > vt::Decimal::Abs(largest->Amount))
            largest = &posting;
    }
    // The cents lost to rounding the shares go to the largest line, so the entry still balances.
    if (largest) movement[largest->AccountCode] -= settled + spread;
}

// The movement of each account over the months from `from` to `to` (first days), both included. On the
// cash basis only entries that move cash count, and a settlement stands for what it settles.
std::map<std::string, vt::Decimal, std::less<>> Movements(const Session& session, const vt::DateOnly& from,
                                                          const vt::DateOnly& to, bool cashOnly) {
    std::map<std::string, vt::Decimal, std::less<>> movement;
    // The accrual basis never looks at the documents, so it gets an empty map and is spared the
    // walk through the journal from the first month.
    const auto documents = cashOnly ? DocumentEntries(session, to) : decltype(DocumentEntries(session, to)){};
    Relay::EachMonth(from, to, [&](const vt::DateOnly& month) {
        for (const auto& entry : EntriesOfMonth(session, month)) {
            // On the cash basis an invoice or a bill is passed over here, as its entry moves no
            // cash; it comes in later through the settlements that pay it.
            if (cashOnly && !MovesCash(entry)) continue;
            // The entry's own postings go in whole first. CountSettlement then adds only
            // corrections to them, so for a settlement both parts are needed: without this one the
            // cash itself would be missing and the control account would be left with the opposite
            // amount.
            for (const auto& posting : entry.Postings)
                movement[posting.AccountCode] += posting.Amount;
            if (!cashOnly) continue;
            // An allocation whose document has no entry up to the last month is left alone, so its
            // amount stays on the control account, as money paid on account does.
            for (const auto& allocation : SettledBy(session, entry))
                if (const auto found = documents.find(allocation.DocumentId); found != documents.end())
                    CountSettlement(movement, entry, allocation, found->second);
        }
    });
    return movement;
}

// The net income of what postings moved on each account: their movement on income and expense accounts.
vt::Decimal NetIncomeOf(const Session& session, const std::map<std::string, vt::Decimal, std::less<>>& movement) {
    // The kinds are gathered once up front, so each moved account is a lookup. A code with no
    // readable account in the chart has no kind and does not count.
    std::map<std::string, AccountKind, std::less<>> kinds;
    for (const auto& account : Readable<Account>(session, StoreKind<App::Ledger::Account>))
        kinds.emplace(account.Code, account.Kind);
    // Subtracting turns the ledger's signs into a profit: income of -1000 and expenses of +300
    // give 0 + 1000 - 300 = 700. A loss comes out negative.
    vt::Decimal net;
    for (const auto& [code, amount] : movement) {
        const auto kind = kinds.find(code);
        if (kind != kinds.end() &&
            (kind->second == AccountKind::Income || kind->second == AccountKind::Expense))
            net -= amount;
    }
    return net;
}

class BookReadsPort final : public App::BookReadsHandler, BookContext {
public:
    using BookContext::BookContext;

    RelayAnswer<vt::ReadOnlyList<AccountingPeriod>> PeriodsAsync() override {
        return m_store.Read([&](Session& session) {
            std::vector<AccountingPeriod> periods;
            for (auto& label : Periods(session, Today()))
                periods.push_back(AccountingPeriod{std::move(label)});
            return vt::ReadOnlyList<AccountingPeriod>(std::move(periods));
        });
    }

    // Only the keys are used and the records are not decoded, so a damaged reconciliation is
    // listed as well; opening it is what gets refused.
    RelayAnswer<vt::ReadOnlyList<std::string>> ReconciliationIdsAsync() override {
        return m_store.Read([&](Session& session) {
            std::vector<std::string> ids;
            for (const auto& [key, json] : session.List(StoreKind<App::Books::Reconciliation>))
                ids.push_back(key);
            return vt::ReadOnlyList<std::string>(std::move(ids));
        });
    }
};

// What the dashboard reads of the book: each month's journal added up (its balances' movements by the
// day they were made, and the cash in and out over the month) and what it shows of each invoice and
// bill. Kept and brought up to date from the store's changes, so that a write reads again only the
// months and documents it changed: on a busy book the journal and the documents are most of what the
// dashboard costs.
class DashboardBook {
public:
    // What one day moved, not a balance: the snapshot reaches its balances by adding days up.
    // Payable is kept with its sign turned, so a positive figure is an amount owed.
    struct Day {
        vt::Decimal Cash, Receivable, Payable;
    };
    // Everything the dashboard needs of a month, so that its entries need not be held once they
    // are added up. CashIn and CashOut are both positive totals.
    struct Month {
        std::map<vt::DateOnly, Day> Days;
        vt::Decimal CashIn, CashOut;
        // What the month's postings move on each account, added up in the store's order.
        std::map<std::string, vt::Decimal, std::less<>> Movement;
        // The entries that do not balance, in the store's order.
        std::vector<UnbalancedEntry> Unbalanced;
        // The newest entries by date (of one date, in the store's order), as many as the dashboard shows.
        std::vector<ActivityEntry> Newest;
    };
    // The most recent entries the dashboard lists.
    static constexpr size_t ActivityShown = 12;
    // The few fields the attention list needs. Amount and Outstanding are worked out when the
    // record is read, so a showing of the dashboard does not go through lines and allocations
    // again.
    struct Document {
        std::string Number;
        std::string OrganizationId;
        vt::DateOnly Due;
        int32_t Status = 0;
        vt::Decimal Amount, Outstanding;
    };
    // By store key, in the store's order.
    using Documents = std::map<std::string, Document>;

    // Borrowed from inside With: the references and what MonthOf answers hold only while the
    // callback runs, so anything wanted afterwards has to be copied out.
    struct View {
        std::function<const Month&(const vt::DateOnly&)> MonthOf;
        const Documents& Invoices;
        const Documents& Bills;
    };

    // Calls `use` with the book as the session's store holds it.
    template <class F> auto With(InstallStore& store, const Session& session, F&& use) {
        // The lock is held for the whole of `use`, since the view points into the kept maps and
        // MonthOf may add to them. The mutex is not recursive, so `use` must not call With on the
        // same book again.
        std::scoped_lock lock(m_gate);
        // A read that began before the kept book was brought up to date reads what it sees itself and
        // keeps none of it.
        const bool keeps = Update(store, session);
        // Used only by a read older than the kept book. Its months are filled on demand like the
        // kept ones, but from its own session, and are gone when the call ends.
        Kept own;
        auto& kept = keeps ? m_kept : own;
        if (!keeps) {
            kept.Invoices = ReadAll(session, BookDocument::Invoices);
            kept.Bills = ReadAll(session, BookDocument::Bills);
        }
        // The return type is spelled out because a plain lambda would answer a copy, and the
        // function's reference would then dangle. References to months already handed out stay
        // good while others are added, as inserting into a std::map moves no element.
        const View view{.MonthOf = [&](const vt::DateOnly& at) -> const Month& {
                            // The journal kind is the key because it is also what the store
                            // reports as the kind of a changed entry; Update can then drop the
                            // month without working out any date.
                            const auto kind = JournalKind(at);
                            auto found = kept.Months.find(kind);
                            if (found == kept.Months.end())
                                found = kept.Months.emplace(kind, Add(EntriesOfMonth(session, at))).first;
                            return found->second;
                        },
                        .Invoices = kept.Invoices,
                        .Bills = kept.Bills};
        return use(view);
    }

private:
    struct Kept {
        // By the month's journal kind.
        std::map<std::string, Month> Months;
        Documents Invoices, Bills;
    };

    // Brings the kept book to the session's generation, and answers whether the session may use
    // it. It must be called with m_gate held. False means the session sees an older store than the
    // kept book, which must not be turned back for it.
    bool Update(InstallStore& store, const Session& session) {
        const auto generation = session.Generation();
        if (m_loaded && generation < m_generation) return false;
        if (m_loaded && generation == m_generation) return true;
        // No list of changes is at hand on the first call, or when the store gives none for the
        // span. Both cases lead to the full reload below.
        const auto changes = m_loaded ? store.ChangesBetween(m_generation, generation) : std::nullopt;
        if (!changes) {
            // Months are only dropped here and read again when asked for, whereas the documents
            // are needed in full by every snapshot and are read at once.
            m_kept.Months.clear();
            m_kept.Invoices = ReadAll(session, BookDocument::Invoices);
            m_kept.Bills = ReadAll(session, BookDocument::Bills);
        } else {
            // Changes come for every kind in the store. An invoice or bill is read again by its
            // key; any other kind is tried as a month, which erases that month when an entry in it
            // changed and does nothing for kinds such as settings or receipts.
            for (const auto& [kind, key] : *changes) {
                if (kind == BookDocument::Invoices)
                    ReadOne(session, kind, key, m_kept.Invoices);
                else if (kind == BookDocument::Bills)
                    ReadOne(session, kind, key, m_kept.Bills);
                else
                    m_kept.Months.erase(kind);
            }
        }
        // Set only after the reads have gone through. If one of them throws, the old generation
        // stands and the next call takes the same changes again, which gives the same result
        // because ReadOne always reads the record as the session sees it.
        m_generation = generation;
        m_loaded = true;
        return true;
    }

    static Document Of(const BookDocument& document) {
        return Document{.Number = document.Number,
                        .OrganizationId = document.OrganizationId,
                        .Due = document.Due,
                        .Status = document.Status,
                        .Amount = document.Amount(),
                        .Outstanding = document.Outstanding()};
    }

    // A document that cannot be read is logged and left out, so one damaged invoice does not keep
    // the dashboard from showing.
    static Documents ReadAll(const Session& session, std::string_view kind) {
        Documents documents;
        for (const auto& [key, json] : session.List(kind))
            if (const auto document = Relay::Readable<BookDocument>(kind, key, json, Wire()))
                documents.emplace(key, Of(*document));
        return documents;
    }

    // A key that is gone from the store, or whose record can no longer be read, is taken out.
    // Leaving the old copy would keep showing a document the book does not hold in that form.
    static void ReadOne(const Session& session, std::string_view kind, const std::string& key,
                        Documents& into) {
        const auto json = session.Get(kind, key);
        const auto document = json ? Relay::Readable<BookDocument>(kind, key, *json, Wire()) : std::nullopt;
        if (document)
            into.insert_or_assign(key, Of(*document));
        else
            into.erase(key);
    }

    // Goes through the entries once and fills every total of the month. It relies on the order in
    // which the vector lists them, both for the unbalanced entries and for ties among the newest.
    static Month Add(const std::vector<JournalEntry>& entries) {
        Month month;
        for (const auto& entry : entries) {
            if (!entry.IsBalanced()) month.Unbalanced.push_back({entry.Id, entry.OutBy()});
            auto& day = month.Days[entry.Date];
            for (const auto& posting : entry.Postings) {
                month.Movement[posting.AccountCode] += posting.Amount;
                // In and out are added per posting, not per entry: an entry moving 500 from one
                // 1-10 account to another adds 500 to CashIn and 500 to CashOut, and leaves the
                // day's Cash unchanged.
                if (posting.AccountCode.starts_with("1-10")) {
                    day.Cash += posting.Amount;
                    if (posting.Amount > vt::Decimal())
                        month.CashIn += posting.Amount;
                    else
                        month.CashOut -= posting.Amount;
                }
                if (posting.AccountCode == Codes::Receivable) day.Receivable += posting.Amount;
                // Payables are credits, so a bill posted as -800 raises the amount owed by 800 and
                // its payment of +800 lowers it again.
                if (posting.AccountCode == Codes::Payable) day.Payable -= posting.Amount;
            }
        }
        // The newest first, by the entry's date (the store keeps them in the order they were made).
        std::vector<const JournalEntry*> newest;
        for (const auto& entry : entries)
            newest.push_back(&entry);
        // Fewer entries than the dashboard shows must not push the middle iterator of the sort
        // past the end; with 5 entries all 5 are sorted and listed.
        const auto shown = std::min(newest.size(), ActivityShown);
        std::ranges::partial_sort(newest, newest.begin() + static_cast<std::ptrdiff_t>(shown),
                                  [](const JournalEntry* a, const JournalEntry* b) {
                                      // Pointers into the one vector compare in the store's order.
                                      // They settle ties within a date, which partial_sort alone
                                      // would leave in no fixed order.
                                      return b->Date < a->Date || (a->Date == b->Date && a < b);
                                  });
        for (auto at = newest.begin(); at != newest.begin() + static_cast<std::ptrdiff_t>(shown); ++at)
            month.Newest.push_back(ActivityEntry{.Key = (*at)->Id,
                                                 .When = DayText((*at)->Date),
                                                 .Description = (*at)->Description,
                                                 .Source = {"Journal", (*at)->Id}});
        return month;
    }

    // Guards the three members below, which change together: m_kept is the book as of
    // m_generation, and neither means anything until m_loaded is set.
    std::mutex m_gate;
    bool m_loaded = false;
    uint64_t m_generation = 0;
    Kept m_kept;
};

class DashboardQueriesPort final : public App::DashboardQueriesHandler, BookContext {
public:
    using BookContext::BookContext;

    // Asked for on every showing of the dashboard, and on a busy book its month is most of what the
    // module's first frame waits for: the snapshot is kept while the store and the day have not moved on.
    RelayAnswer<DashboardSnapshot> LoadAsync(vt::DateOnly asAt, AccountingPeriod period) override {
        // The key names both arguments because the balances follow the day and the profit,
        // cashflow and activity follow the period. Anything else the snapshot is made to depend
        // on, other than the store and the current day, has to join the key.
        return Kept<DashboardSnapshot>("dashboard:" + DayText(asAt) + ":" + period.Label,
                                       [&] { return Snapshot(asAt, period); });
    }

    // Changing the period needs one month's movement only, and takes it from the same kept book as
    // the snapshot. A month shown before and not changed since is not read from the journal again.
    RelayAnswer<ProfitAndLoss> RebindPeriodAsync(AccountingPeriod period) override {
        return m_store.Read([&](Session& session) {
            const auto month = MonthOrRefuse(period.Label);
            return m_book.With(m_store, session, [&](const DashboardBook::View& book) {
                return ProfitAndLoss{.Period = period, .NetIncome = NetIncomeOf(session, book.MonthOf(month).Movement)};
            });
        });
    }

private:
    // Shared by all calls to this port, which is why DashboardBook carries a lock of its own.
    DashboardBook m_book;

    // Two dates are at work: the balances and the overdue test go by asAt, while net income,
    // unbalanced entries and recent activity go by the period's month. Looking at March in August
    // therefore still shows August's balances.
    DashboardSnapshot Snapshot(vt::DateOnly asAt, const AccountingPeriod& period) {
        return m_store.Read([&](Session& session) {
            const auto month = MonthOrRefuse(period.Label);
            const auto settings = Get<BookSettings>(session, StoreKind<App::Books::BookSettings>, "book");
            DashboardSnapshot snapshot;
            snapshot.Book =
                BookProfile{.Name = settings ? settings->Name : "Book", .HasChart = HasChart(session)};
            // The balances as at the day: every movement up to the end of its month, less what came after it.
            const auto first = FirstMonth(session, month);
            vt::Decimal cash, receivable, payable;
            std::vector<CashflowMonth> cashflow;
            std::vector<AttentionItem> attention;
            std::vector<UnbalancedEntry> unbalanced;
            std::vector<ActivityEntry> activity;
            const auto names = OrganisationNames(session);
            m_book.With(m_store, session, [&](const DashboardBook::View& book) {
                Relay::EachMonth(first, vt::DateOnly(asAt.Year(), asAt.Month(), 1), [&](const vt::DateOnly& at) {
                    for (const auto& [day, moved] : book.MonthOf(at).Days) {
                        // Only asAt's own month can hold later days. For 9 August, all of July
                        // counts and an entry dated 12 August does not.
                        if (day > asAt) continue;
                        cash += moved.Cash;
                        receivable += moved.Receivable;
                        payable += moved.Payable;
                    }
                });
                // The months before the calendar's first are not shown.
                for (int back = 5; back >= 0; --back) {
                    // Six months, oldest first, ending with the period shown: for Aug 2026 they
                    // run from Mar 2026 (back = 5) to Aug 2026 (back = 0). Months without entries
                    // still appear, with zeros.
                    const auto shown = Relay::MonthsAfter(month, -back);
                    if (!shown) continue;
                    const auto at = *shown;
                    const auto& totals = book.MonthOf(at);
                    cashflow.push_back(CashflowMonth{.Label = PeriodLabel(at), .In = totals.CashIn, .Out = totals.CashOut});
                }
                const auto& shown = book.MonthOf(month);
                snapshot.ProfitAndLoss =
                    ProfitAndLoss{.Period = period, .NetIncome = NetIncomeOf(session, shown.Movement)};
                // Copied and not moved, as the month stays in the kept book for the next call. The
                // copies also outlive the view, which ends with the callback.
                unbalanced = shown.Unbalanced;
                activity = shown.Newest;
                for (const auto& [key, invoice] : book.Invoices)
                    // Every overdue invoice: the dashboard says how many it has no room for.
                    if (static_cast<InvoiceStatus>(invoice.Status) == InvoiceStatus::Sent && invoice.Due < asAt) {
                        // An invoice is overdue from the day after its due date. When the
                        // organisation has no name on record its id stands in, so the item is
                        // still listed.
                        const auto name = names.find(invoice.OrganizationId);
                        attention.push_back(AttentionItem{
                            .Key = invoice.Number,
                            .Title = invoice.Number + " is overdue",
                            .Detail = (name == names.end() ? invoice.OrganizationId : name->second) + " owes " +
                                      Money(invoice.Outstanding) + ", due " + DayText(invoice.Due),
                            .Kind = AttentionKind::Invoices,
                            .Target = {"Invoices", invoice.Number}});
                    }
                for (const auto& [key, bill] : book.Bills)
                    if (static_cast<BillStatus>(bill.Status) == BillStatus::ToApprove)
                        attention.push_back(AttentionItem{.Key = bill.Number,
                                                          .Title = bill.Number + " waits for approval",
                                                          .Detail = Money(bill.Amount) + ", due " + DayText(bill.Due),
                                                          .Kind = AttentionKind::Bills,
                                                          .Target = {"Bills", bill.Number}});
            });
            snapshot.Balances =
                Balances{.CashOnHand = cash, .Receivable = receivable, .Payable = payable, .AsAt = asAt};
            // Open reconciliations are those without a finish mark; the mark decides here just as
            // it does in RequireReconciliation.
            for (const auto& reconciliation :
                 Readable<Reconciliation>(session, StoreKind<App::Books::Reconciliation>))
                if (!session.Get(Kinds::Reconciled, reconciliation.Id))
                    attention.push_back(AttentionItem{.Key = reconciliation.Id,
                                                      .Title = "Reconcile " + reconciliation.Period,
                                                      .Detail = reconciliation.FinishLabel(),
                                                      .Kind = AttentionKind::Reconcile,
                                                      .Target = {"Reconcile", reconciliation.Id}});
            // Has to run before the list is moved into the snapshot just below, or there would be
            // nothing left to go through. The attention list ends up as overdue invoices, bills to
            // approve, reconciliations, then unbalanced entries.
            for (const auto& entry : unbalanced)
                attention.push_back(AttentionItem{.Key = entry.Key,
                                                  .Title = entry.Key + " does not balance",
                                                  .Detail = "Out by " + Money(entry.OutBy),
                                                  .Kind = AttentionKind::Journal,
                                                  .Target = {"Journal", entry.Key}});
            snapshot.Unbalanced = vt::ReadOnlyList<UnbalancedEntry>(std::move(unbalanced));
            snapshot.Attention = vt::ReadOnlyList<AttentionItem>(std::move(attention));
            snapshot.Cashflow = vt::ReadOnlyList<CashflowMonth>(std::move(cashflow));
            snapshot.Activity = vt::ReadOnlyList<ActivityEntry>(std::move(activity));
            return snapshot;
        });
    }
};

class ReportQueriesPort final : public App::ReportQueriesHandler, BookContext {
public:
    using BookContext::BookContext;

    RelayAnswer<Report> RunAsync(ReportStatement statement, std::string period, ReportBasis basis,
                                 bool comparative) override {
        return m_store.Read([&](Session& session) {
            const auto month = MonthOrRefuse(period);
            const auto first = FirstMonth(session, month);
            // A balance sheet or trial balance states where accounts stand, so it adds up
            // everything since the book's first month; profit and loss covers the chosen month
            // alone. For Aug 2026 in a book begun in January, the first two run from 1 January to
            // 31 August and the last from 1 August.
            const bool pointInTime = statement != ReportStatement::ProfitAndLoss;
            Report report{.Statement = statement,
                          .Period = period,
                          .Basis = basis,
                          .From = pointInTime ? first : month,
                          .To = Relay::LastDayOfMonth(month),
                          .Lines = Lines(session, statement, month, first, basis)};
            // Compares with the month before, which exists only after the book's first month. A
            // book without a frame has the asked month as its first, and so gets no comparison.
            if (comparative && statement != ReportStatement::TrialBalance && month > first)
                report.Comparative = Lines(session, statement, month.AddMonths(-1), first, basis);
            return report;
        });
    }

private:
    static vt::ReadOnlyList<ReportLine> Lines(const Session& session, ReportStatement statement,
                                              const vt::DateOnly& month, const vt::DateOnly& first,
                                              ReportBasis basis) {
        const auto accounts = Readable<Account>(session, StoreKind<App::Ledger::Account>);
        const bool cash = basis == ReportBasis::Cash;
        // The range is the only difference between the statements at this point; how the movement
        // is laid out is decided in the switch below.
        const auto movement = statement == ReportStatement::ProfitAndLoss
                                  ? Movements(session, month, month, cash)
                                  : Movements(session, first, month, cash);
        std::vector<ReportLine> lines;
        // A section's heading, its accounts and its total; a line given (the equity's earnings to date)
        // stands among its accounts and counts in its total.
        auto section = [&](const char* heading, const char* total, AccountKind kind, int sign,
                           std::optional<ReportLine> also = std::nullopt) {
            // The heading and the total are written even when no account in the section has moved,
            // so the statement keeps its shape in an empty book.
            lines.push_back(ReportLine{.Label = heading});
            vt::Decimal sum;
            for (const auto& account : accounts) {
                if (account.Kind != kind) continue;
                const auto found = movement.find(account.Code);
                if (found == movement.end() || found->second.IsZero()) continue;
                // The sign is -1 for kinds that normally stand in credit, so income of -1000 reads
                // 1000. An account standing the other way round shows as negative and lowers its
                // section's total.
                const auto amount = sign * found->second;
                sum += amount;
                lines.push_back(ReportLine{
                    .Label = account.Name, .Amount = amount, .AccountCode = account.Code, .Depth = 1});
            }
            if (also) {
                sum += also->Amount;
                lines.push_back(std::move(*also));
            }
            lines.push_back(ReportLine{.Label = total, .Amount = sum, .IsTotal = true});
            return sum;
        };
        switch (statement) {
        case ReportStatement::ProfitAndLoss: {
            // Both totals come back positive in the usual case: with 1000 of income and 300 of
            // expenses, net income is 1000 - 300 = 700, the figure NetIncomeOf gives for the same
            // movement.
            const auto income = section("Income", "Total income", AccountKind::Income, -1);
            const auto expenses = section("Expenses", "Total expenses", AccountKind::Expense, 1);
            lines.push_back(ReportLine{.Label = "Net income", .Amount = income - expenses, .IsTotal = true});
            break;
        }
        case ReportStatement::BalanceSheet: {
            section("Assets", "Total assets", AccountKind::Asset, 1);
            const auto liabilities = section("Liabilities", "Total liabilities", AccountKind::Liability, -1);
            // What the income and expense accounts have earned is the owners' until it is closed to an
            // equity account: it stands in the equity and counts in its total.
            vt::Decimal earnings;
            // Example: receipts of 1000, expenses of 300 and 200 still owed give assets of 900.
            // Earnings are 1000 - 300 = 700, and 200 of liabilities plus 700 of equity meet the
            // 900. Without the earnings the two sides would differ by 700.
            for (const auto& account : accounts)
                if (account.Kind == AccountKind::Income || account.Kind == AccountKind::Expense)
                    if (const auto found = movement.find(account.Code); found != movement.end())
                        earnings -= found->second;
            const auto equity = section("Equity", "Total equity", AccountKind::Equity, -1,
                                        ReportLine{.Label = "Earnings to date", .Amount = earnings, .Depth = 1});
            lines.push_back(ReportLine{
                .Label = "Total liabilities and equity", .Amount = liabilities + equity, .IsTotal = true});
            break;
        }
        // The trial balance lists each moved account with its ledger sign, credits negative, so
        // the amounts cancel out when all postings balance. The last line is then nil, and is
        // written even so.
        default: {
            vt::Decimal sum;
            for (const auto& account : accounts) {
                const auto found = movement.find(account.Code);
                if (found == movement.end() || found->second.IsZero()) continue;
                sum += found->second;
                lines.push_back(ReportLine{.Label = account.Code + " " + account.Name,
                                           .Amount = found->second,
                                           .AccountCode = account.Code});
            }
            lines.push_back(ReportLine{.Label = "Out of balance", .Amount = sum, .IsTotal = true});
        }
        }
        return vt::ReadOnlyList<ReportLine>(std::move(lines));
    }
};

// The reconciliation as the book holds it, finished when its finish was kept.
Reconciliation RequireReconciliation(const Session& session, std::string_view id) {
    auto reconciliation = Get<Reconciliation>(session, StoreKind<App::Books::Reconciliation>, id);
    if (!reconciliation) Missing("No reconciliation " + std::string(id) + " is in the book.");
    // The mark overrides whatever the record's own field says, so whoever writes a finished
    // reconciliation must write the mark too.
    reconciliation->IsFinished = session.Get(Kinds::Reconciled, id).has_value();
    return std::move(*reconciliation);
}

// The bank account's movement in an entry.
std::optional<vt::Decimal> BankAmount(const JournalEntry& entry, std::string_view account) {
    // None means the entry does not touch the account, which callers treat differently from an
    // amount of zero. Several postings on the account are summed: +500 and a charge of -20 give
    // 480, the one figure a statement line would show.
    std::optional<vt::Decimal> amount;
    for (const auto& posting : entry.Postings)
        if (posting.AccountCode == account) amount = amount.value_or(vt::Decimal()) + posting.Amount;
    return amount;
}

class ReconcileQueriesPort final : public App::ReconcileQueriesHandler, BookContext {
public:
    using BookContext::BookContext;

    RelayAnswer<Reconciliation> OpenAsync(std::string id) override {
        return m_store.Read([&](Session& session) { return RequireReconciliation(session, id); });
    }

    RelayAnswer<vt::ReadOnlyList<MatchProposal>> ProposalsAsync(std::string id) override {
        return m_store.Read([&](Session& session) {
            const auto reconciliation = RequireReconciliation(session, id);
            // A finished reconciliation takes no more matches.
            if (reconciliation.IsFinished) return vt::ReadOnlyList<MatchProposal>::Empty();
            // An entry may answer one statement line only. The list starts with entries matched
            // already and grows with each proposal, so two lines of the same amount are not
            // offered the same entry.
            std::vector<std::string> taken;
            for (const auto& line : reconciliation.Lines)
                if (line.MatchedEntryId) taken.push_back(*line.MatchedEntryId);
            std::vector<MatchProposal> proposals;
            for (const auto& line : reconciliation.Lines) {
                if (line.MatchedEntryId) continue;
                std::optional<MatchProposal> best;
                // Candidates come from the calendar month of the line's date. FinishAsync looks in
                // that same month, so a proposal taken up there is found again.
                for (const auto& entry :
                     EntriesOfMonth(session, vt::DateOnly(line.Date.Year(), line.Date.Month(), 1))) {
                    if (std::ranges::find(taken, entry.Id) != taken.end()) continue;
                    const auto amount = BankAmount(entry, reconciliation.AccountCode);
                    if (!amount || *amount != line.Amount) continue;
                    const bool sameDay = entry.Date == line.Date;
                    // A same-month candidate is kept until one of the same day turns up. With a
                    // line of 50.00 on 9 August, and entries of 50.00 on 3, 5 and 9 August in that
                    // order, the 3rd is held, the 5th passed over and the 9th replaces it.
                    if (best && !sameDay) continue;
                    best = MatchProposal{.BankLineId = line.Id,
                                         .EntryId = entry.Id,
                                         .EntryDescription = entry.Description,
                                         .Amount = *amount,
                                         .Why = sameDay ? "Same amount on the same day"
                                                        : "Same amount in the same month"};
                    if (sameDay) break;
                }
                if (best) {
                    taken.push_back(best->EntryId);
                    proposals.push_back(std::move(*best));
                }
            }
            return vt::ReadOnlyList<MatchProposal>(std::move(proposals));
        });
    }
};

class ReconcileCommandsPort final : public App::ReconcileCommandsHandler, BookContext {
public:
    using BookContext::BookContext;

    RelayAnswer<std::optional<std::string>> FinishAsync(std::string id,
                                                        vt::ReadOnlyList<BankLineMatch> matches) override {
        // Every check comes before the first write, so a refusal, answered as a sentence, leaves
        // the reconciliation as it was.
        return m_store.Write([&](Session& session) -> std::optional<std::string> {
            auto reconciliation = RequireReconciliation(session, id);
            if (reconciliation.IsFinished) return "Reconciliation " + id + " is already finished.";
            std::vector<BankLine> lines(reconciliation.Lines.begin(), reconciliation.Lines.end());
            // The matches sent replace earlier ones altogether; a line not named in them ends up
            // unmatched, even if it was matched before.
            for (auto& line : lines)
                line.MatchedEntryId.reset();
            // Views into the ids held by `matches`, which lives through the whole call. They catch
            // an entry used for two lines, which would explain the same money twice.
            std::vector<std::string_view> entries;
            for (const auto& match : matches) {
                const auto line =
                    std::ranges::find_if(lines, [&](const BankLine& l) { return l.Id == match.BankLineId; });
                if (line == lines.end())
                    return "No statement line " + match.BankLineId + " is on " + id + ".";
                if (std::ranges::find(entries, match.EntryId) != entries.end())
                    return "Entry " + match.EntryId + " is matched to two statement lines; match it once.";
                const auto entry = EntryOf(session, PeriodLabel(line->Date), match.EntryId);
                // An entry not found in the line's month and one that does not move the bank
                // account both end as no amount, and get the same refusal.
                const auto amount = entry ? BankAmount(*entry, reconciliation.AccountCode) : std::nullopt;
                if (!amount)
                    return "Entry " + match.EntryId + " does not move " + reconciliation.AccountCode +
                           " that month.";
                if (*amount != line->Amount)
                    return "Entry " + match.EntryId + " moves " + Money(*amount) + ", not the " +
                           Money(line->Amount) + " of line " + line->Id + ".";
                entries.push_back(match.EntryId);
                line->MatchedEntryId = match.EntryId;
            }
            // The new matches were set on a copy, so they have to be put back before the record is
            // asked whether it can finish and what difference is left.
            reconciliation.Lines = vt::ReadOnlyList<BankLine>(std::move(lines));
            if (!reconciliation.CanFinish())
                return "The matched lines leave " + Money(vt::Decimal::Abs(reconciliation.Difference())) +
                       " unexplained; a reconciliation finishes at a difference of nil.";
            reconciliation.IsFinished = true;
            Put(session, StoreKind<App::Books::Reconciliation>, id, reconciliation);
            // Written in the same transaction as the record, so the two cannot part. Readers only
            // ask whether the mark is there; its text is not looked at.
            session.Put(Kinds::Reconciled, id, "true");
            return std::nullopt;
        });
    }
};

class SettingsQueriesPort final : public App::SettingsQueriesHandler, BookContext {
public:
    using BookContext::BookContext;

    // Before a book is set up this answers starting values and keeps nothing, so CreatedOn is
    // simply today's date on each call until settings are stored.
    RelayAnswer<BookSettings> SettingsAsync() override {
        return m_store.Read([&](Session& session) {
            return Get<BookSettings>(session, StoreKind<App::Books::BookSettings>, "book")
                .value_or(BookSettings{.Name = "New book",
                                       .Currency = "USD",
                                       .FiscalYearStart = "1 January",
                                       .Country = "United States",
                                       .CreatedOn = Today()});
        });
    }

    RelayAnswer<vt::ReadOnlyList<PermissionRow>> PermissionsAsync() override {
        return m_store.Read([&](Session& session) {
            return vt::ReadOnlyList<PermissionRow>(
                Readable<PermissionRow>(session, StoreKind<App::Books::PermissionRow>));
        });
    }
};

class SampleLedgerQueriesPort final : public App::SampleLedgerQueriesHandler, BookContext {
public:
    using BookContext::BookContext;

    RelayAnswer<vt::ReadOnlyList<SampleLedger>> TemplatesAsync() override {
        return vt::ReadOnlyList<SampleLedger>(SampleLedgers());
    }
};

class BookAdministrationPort final : public App::BookAdministrationHandler, BookContext {
public:
    using BookContext::BookContext;

    // Changes only a permission the book already has: an unknown action is an error and no new row
    // is made. A damaged row is refused, where the listing above would leave it out.
    void SetPermissionAsync(std::string action, bool granted) override {
        m_store.Write([&](Session& session) {
            auto row = Get<PermissionRow>(session, StoreKind<App::Books::PermissionRow>, action);
            if (!row) Missing("No permission " + action + " is kept by the book.");
            row->Granted = granted;
            Put(session, StoreKind<App::Books::PermissionRow>, action, *row);
        });
    }

    void CreateBooksAsync(std::string templateId) override {
        const auto today = Today();
        m_store.Write([&](Session& session) { SetUpBook(session, templateId, today); });
    }
};

} // namespace

// Makes one instance of each port for the dispatch, so all dashboard calls share one kept book
// instead of building it anew each time.
void ServeBookPorts(AccountingRelay& relay, RelayDispatch& dispatch) {
    App::ServeBookReads(dispatch, std::make_shared<BookReadsPort>(relay));
    App::ServeDashboardQueries(dispatch, std::make_shared<DashboardQueriesPort>(relay));
    App::ServeReportQueries(dispatch, std::make_shared<ReportQueriesPort>(relay));
    App::ServeReconcileQueries(dispatch, std::make_shared<ReconcileQueriesPort>(relay));
    App::ServeReconcileCommands(dispatch, std::make_shared<ReconcileCommandsPort>(relay));
    App::ServeSettingsQueries(dispatch, std::make_shared<SettingsQueriesPort>(relay));
    App::ServeSampleLedgerQueries(dispatch, std::make_shared<SampleLedgerQueriesPort>(relay));
    App::ServeBookAdministration(dispatch, std::make_shared<BookAdministrationPort>(relay));
}

} // namespace Vantrel::Install::Relay::Accounting
