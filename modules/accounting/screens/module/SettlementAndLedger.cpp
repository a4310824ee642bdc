// The module's settlement and ledger pages: how they are composed and wired, what the module reads
// for them at load, and the posts and reversals it carries out for them.

#include "Accounting/Presentation/AccountingHostedModule.h"
#include "Accounting/Presentation/AccountingText.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include <exception>

namespace Vantrel::Accounting::Presentation {

using Application::Dashboard::AccountingPeriod;
using Application::Ledger::AccountFilter;
using Application::Settlement::SettlementKind;

namespace {

std::string MessageOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown failure.";
    }
}

} // namespace

void AccountingHostedModule::ComposeSettlement() {
    const auto& queries = m_useCases->SettlementQueries;
    const auto& commands = m_useCases->Settlement;
    m_offsets = std::make_shared<OffsetsPage>(queries);
    m_composer = std::make_shared<OffsetComposer>(m_host);
    m_receipts = std::make_shared<ReceivePaymentsPage>(queries);
    m_payments = std::make_shared<SendPaymentsPage>(queries);
    m_offsets->SetFrame(m_dispatcher);
    m_composer->SetFrame(m_dispatcher);
    m_composer->SetSource(m_useCases->SettlementDocuments, m_useCases->BillQueries);
    m_receipts->SetFrame(m_dispatcher);
    m_payments->SetFrame(m_dispatcher);

    m_offsets->ComposeRequested.Add([this] {
        std::vector<std::string> ids;
        for (const auto& pair : m_offsets->Rows())
            if (pair.CanOffset()) ids.push_back(pair.OrganizationId);
        const auto chosen = m_offsets->Selected();
        m_composer->SetOrganizations(ids, chosen ? std::optional<std::string>(chosen->OrganizationId)
                                                 : std::nullopt);
        m_shell->ShowPage(m_composer);
    });
    m_composer->Working.Add([this](vt::Task<> task) { Track(std::move(task)); });
    m_composer->Cancelled.Add([this] { m_shell->ShowPage(m_offsets); });
    m_composer->PostRequested.Add([this](const Offset& offset) {
        if (m_useCases->Settlement) {
            Track(PostOffsetAsync(offset));
            return;
        }
        m_composer->Finished(OffsetPostEnd::Refused);
        m_shell->ShowPage(m_offsets);
    });
    m_receipts->NewRequested.Add([this] {
        m_shell->SelectDestination("Invoices");
        m_shell->ShowPage(m_invoices);
        m_host->Notify(
            "A payment is received against its invoice: select the invoice and choose Record payment.", 0);
    });
    m_payments->NewRequested.Add([this] {
        m_shell->SelectDestination("Bills");
        if (m_bills) m_shell->ShowPage(m_bills);
        m_host->Notify("Bills are paid by a pay run: tick the approved bills and commit the run.", 0);
    });
    if (commands) {
        m_offsets->FilterChanged.Add([this] { Track(m_offsets->RequeryAsync()); });
        m_receipts->FilterChanged.Add([this] { Track(m_receipts->RequeryAsync()); });
        m_payments->FilterChanged.Add([this] { Track(m_payments->RequeryAsync()); });
        m_receipts->ReverseRequested.Add([this](const Application::Settlement::Receipt& receipt) {
            Track(ReverseAsync(SettlementKind::Receipt, receipt.Id, [this]() -> vt::Task<> {
                co_await m_receipts->RequeryAsync();
                co_await m_offsets->RequeryAsync();
            }));
        });
        m_payments->ReverseRequested.Add([this](const Application::Settlement::Payment& payment) {
            Track(ReverseAsync(SettlementKind::Payment, payment.Id, [this]() -> vt::Task<> {
                co_await m_payments->RequeryAsync();
                co_await m_offsets->RequeryAsync();
            }));
        });
    }
    m_pages["Offsets"] = m_offsets;
    m_pages["Receive payments"] = m_receipts;
    m_pages["Send payments"] = m_payments;
}

void AccountingHostedModule::ComposeLedger() {
    if (m_useCases->JournalQueries) {
        m_journal = std::make_shared<JournalPage>(m_useCases->JournalQueries, m_host);
        m_journal->SetFrame(m_dispatcher);
        m_journal->SetPermissions(m_permissions);
        m_journal->FilterChanged.Add([this] { Track(m_journal->RequeryAsync()); });
        m_journal->ReverseRequested.Add([this](const JournalEntry& entry) {
            if (m_useCases->Journal) Track(ReverseAsync(entry));
        });
        m_journal->NavigationRequested.Add([this](Application::Hosting::AccountingDestination destination) {
            RequestNavigation(std::move(destination));
        });
        m_pages["Journal"] = m_journal;
    }
    if (m_useCases->AccountQueries && m_useCases->Accounts) {
        m_chart =
            std::make_shared<ChartOfAccountsPage>(m_useCases->AccountQueries, m_useCases->Accounts, m_host);
        m_chart->SetFrame(m_dispatcher);
        m_chart->Working.Add([this](vt::Task<> task) { Track(std::move(task)); });
        m_chart->FilterChanged.Add([this] { Track(m_chart->RequeryAsync()); });
        m_chart->CreateRequested.Add([this] {
            m_host->Notify("New accounts come with a sample ledger on the Dashboard for now.", 0);
        });
        m_pages["Chart of accounts"] = m_chart;
    }
}

vt::Task<> AccountingHostedModule::LoadLedgerAsync(vt::CancellationToken cancellation) {
    const auto load = ++m_ledgerLoads;
    vt::ReadOnlyList<AccountingPeriod> periods = vt::ReadOnlyList<AccountingPeriod>::Empty();
    if (m_useCases->BookReads) periods = co_await m_useCases->BookReads->PeriodsAsync(cancellation);
    if (periods.empty()) periods = vt::ReadOnlyList<AccountingPeriod>({AccountingPeriod::For(m_today)});
    const auto current = periods[0];
    std::optional<vt::ReadOnlyList<AccountTreeNode>> tree;
    if (m_chart)
        tree = co_await m_useCases->AccountQueries->TreeAsync(AccountFilter::Active, "", cancellation);
    std::optional<std::vector<JournalRow>> month;
    if (m_journal)
        month = JournalPage::Prepare(
            co_await m_useCases->JournalQueries->MonthAsync(current.Label, cancellation));
    std::optional<vt::ReadOnlyList<Application::Settlement::Receipt>> receipts;
    std::optional<vt::ReadOnlyList<Application::Settlement::Payment>> payments;
    std::optional<vt::ReadOnlyList<Application::Settlement::OffsettablePair>> pairs;
    if (const auto& settlement = m_useCases->SettlementQueries) {
        receipts = co_await settlement->ReceiptRosterAsync("", cancellation);
        payments = co_await settlement->PaymentRosterAsync("", cancellation);
        pairs = co_await settlement->OffsettableRosterAsync("", cancellation);
    }
    co_await FrameSwitchAwaitable(m_dispatcher);
    // A later load has read the book since: its reads are the newer ones.
    if (load != m_ledgerLoads) co_return;
    if (tree) m_chart->Show(*tree);
    if (month) {
        m_journal->SetMonths(periods);
        m_journal->Show(std::move(*month), false);
    }
    if (receipts) m_receipts->Show(*receipts);
    if (payments) m_payments->Show(*payments);
    if (pairs) m_offsets->Show(*pairs);
}

vt::Task<> AccountingHostedModule::PostOffsetAsync(Offset offset) {
    bool posted = false;
    std::exception_ptr failure;
    try {
        auto outcome = co_await m_useCases->Settlement->OffsetAsync(offset);
        if (!outcome.Saved) {
            co_await FrameSwitchAwaitable(m_dispatcher);
            m_host->Notify(outcome.Refusal.value_or("The install refused the offset."), 2);
            m_composer->Finished(OffsetPostEnd::Refused);
            co_return;
        }
        posted = true;
        m_host->Notify("Offset " + outcome.Saved->Id + " posted through " + OffsetComposer::ControlAccount +
                           " \u2014 " + AccountingText::Money(outcome.Saved->Spent()) + " settled both ways.",
                       1);
        co_await m_offsets->RequeryAsync();
        co_await FrameSwitchAwaitable(m_dispatcher);
        m_composer->Finished(OffsetPostEnd::Posted);
        m_shell->ShowPage(m_offsets);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    co_await FrameSwitchAwaitable(m_dispatcher);
    m_host->Notify("The offset could not be posted: " + MessageOf(failure), 3);
    // Posted but not read back: the lines are read again all the same, so it cannot be posted twice.
    m_composer->Finished(posted ? OffsetPostEnd::Posted : OffsetPostEnd::Failed);
}

vt::Task<> AccountingHostedModule::ReverseAsync(SettlementKind kind, std::string id,
                                                std::function<vt::Task<>()> reload) {
    if (!co_await m_host->ConfirmAsync(
            "Reverse " + id + "?",
            "Everything it settled is open again. The record stays \u2014 it is reversed, never deleted.",
            "Reverse", {}))
        co_return;
    std::exception_ptr failure;
    try {
        co_await m_useCases->Settlement->ReverseAsync(kind, id);
        m_host->Notify(id + " reversed \u2014 every line it settled is open again.", 1);
        co_await reload();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) m_host->Notify(id + " could not be reversed: " + MessageOf(failure), 3);
}

vt::Task<> AccountingHostedModule::ReverseAsync(JournalEntry entry) {
    if (m_reversing.contains(entry.Id)) {
        m_host->Notify(entry.Id + " is already being reversed.", 2);
        co_return;
    }
    m_reversing.insert(entry.Id);
    std::exception_ptr failure;
    try {
        if (co_await m_host->ConfirmAsync("Reverse " + entry.Id + "?",
                                          "A reversing entry is posted today with every amount turned round. "
                                          "The original stays.",
                                          "Reverse", {})) {
            auto reversing = co_await m_useCases->Journal->ReverseAsync(
                entry.Id, AccountingPeriod::For(entry.Date).Label, m_today);
            m_host->Notify(entry.Id + " reversed by " + reversing.Id + " \u2014 the original stays.", 1);
            co_await m_journal->RequeryAsync();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    co_await FrameSwitchAwaitable(m_dispatcher);
    m_reversing.erase(entry.Id);
    if (failure) m_host->Notify("Could not reverse " + entry.Id + ": " + MessageOf(failure), 3);
}

} // namespace Vantrel::Accounting::Presentation
