// The module's book pages: how they are composed over their ports and what a load shows on them.

#include "Accounting/Presentation/AccountingHostedModule.h"
#include "Toolkit/Controls/StubPage.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

namespace Vantrel::Accounting::Presentation {

void AccountingHostedModule::ComposeBooks() {
    if (m_useCases->DashboardQueries && m_useCases->BookReads) {
        m_dashboard = std::make_shared<DashboardPage>(m_navigator, m_host);
        m_dashboard->Working.Add([this](vt::Task<> task) { Track(std::move(task)); });
        m_dashboard->RetryRequested.Add([this] { Track(LoadAsync()); });
        m_dashboard->NewInvoiceRequested.Add([this] { m_shell->NewInvoiceInvoked.Raise(); });
        m_dashboard->PeriodChanged.Add(
            [this](const AccountingPeriod& period) { Track(RebindAsync(period)); });
        m_pages["Dashboard"] = m_dashboard;
    }
    if (m_useCases->ReconcileQueries && m_useCases->Reconcile && m_useCases->BookReads) {
        m_reconcile = std::make_shared<ReconcilePage>(m_useCases->Reconcile, m_host);
        m_reconcile->SetFrame(m_dispatcher);
        m_reconcile->SetPermissions(m_permissions);
        m_reconcile->Working.Add([this](vt::Task<> task) { Track(std::move(task)); });
        m_reconcile->Finished.Add([this] { Track(LoadAsync()); });
        m_pages["Reconcile"] = m_reconcile;
    }
    if (m_useCases->ReportQueries && m_useCases->BookReads) {
        m_reports = std::make_shared<ReportsPage>(m_useCases->ReportQueries, m_host);
        m_reports->SetFrame(m_dispatcher);
        m_reports->FilterChanged.Add([this] { Track(m_reports->RequeryAsync()); });
        m_pages["Reports"] = m_reports;
    } else {
        m_pages["Reports"] =
            std::make_shared<StubPage>("Reports", "Profit and loss, balance sheet and trial balance.");
    }
}

vt::Task<> AccountingHostedModule::LoadBooksAsync(vt::CancellationToken cancellation) {
    if (!m_reconcile && !m_dashboard && !m_reports) co_return;
    const auto load = ++m_booksLoads;
    auto periods = co_await m_useCases->BookReads->PeriodsAsync(cancellation);
    // The book's own list, not the stand-in month of an empty book, decides whether there is a prior one.
    const bool hasPriorPeriod = periods.size() > 1;
    if (periods.empty()) periods = vt::ReadOnlyList<AccountingPeriod>({AccountingPeriod::For(m_today)});
    std::optional<DashboardSnapshot> snapshot;
    if (m_dashboard)
        snapshot = co_await m_useCases->DashboardQueries->LoadAsync(m_today, periods[0], cancellation);
    std::optional<Reconciliation> reconciliation;
    vt::ReadOnlyList<MatchProposal> proposals = vt::ReadOnlyList<MatchProposal>::Empty();
    auto ids = vt::ReadOnlyList<std::string>::Empty();
    if (m_reconcile) ids = co_await m_useCases->BookReads->ReconciliationIdsAsync(cancellation);
    if (m_reconcile && !ids.empty()) {
        reconciliation = co_await m_useCases->ReconcileQueries->OpenAsync(ids[0], cancellation);
        proposals = co_await m_useCases->ReconcileQueries->ProposalsAsync(ids[0], cancellation);
    }
    std::optional<Report> report;
    if (m_reports)
        report = co_await m_useCases->ReportQueries->RunAsync(
            ReportStatement::ProfitAndLoss, periods[0].Label, ReportBasis::Accrual, false, cancellation);
    co_await FrameSwitchAwaitable(m_dispatcher);
    if (load != m_booksLoads) co_return;
    if (snapshot) {
        m_dashboard->Show(*snapshot);
        m_dashboard->SetPeriods(periods);
    }
    // A reload must not throw away matches the user made and has not finished; the next load after
    // Finish or Abandon shows the install's reconciliation again.
    if (reconciliation && !m_reconcile->HasUnfinishedMatches()) m_reconcile->Show(*reconciliation, proposals);
    if (report) {
        m_reports->SetPeriods(periods);
        m_reports->Show(*report, hasPriorPeriod);
    }
}

vt::Task<> AccountingHostedModule::RebindAsync(AccountingPeriod period) {
    std::optional<std::string> failed;
    try {
        auto profit = co_await m_useCases->DashboardQueries->RebindPeriodAsync(period);
        co_await FrameSwitchAwaitable(m_dispatcher);
        m_dashboard->ShowNetIncome(profit);
    } catch (const std::exception& e) {
        failed = e.what();
    }
    if (failed) m_host->Notify("Could not read " + period.Label + ": " + *failed, 3);
}

} // namespace Vantrel::Accounting::Presentation
