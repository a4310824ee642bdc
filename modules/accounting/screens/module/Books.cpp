// The module's book pages: how they are composed over their ports, and the dashboard's period rebind.

#include "Accounting/Presentation/AccountingHostedModule.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

namespace Vantrel::Accounting::Presentation {

void AccountingHostedModule::ComposeBooks() {
    m_app.Dashboard = std::make_shared<DashboardPage>(m_navigator, m_host);
    m_app.Dashboard->Working.Add([this](vt::Task<> task) { Track(std::move(task)); });
    m_app.Dashboard->RetryRequested.Add([this] { Track(LoadAsync()); });
    m_app.Dashboard->NewInvoiceRequested.Add([this] { m_app.Shell->NewInvoiceInvoked.Raise(); });
    m_app.Dashboard->PeriodChanged.Add(
        [this](const AccountingPeriod& period) { Track(RebindAsync(period)); });
    // Shown again, the dashboard reads the book again: a receipt recorded on another page since shows in
    // its balances, as it does on the statements.
    m_app.Dashboard->ShownAgain.Add([this] { Track(RereadDashboardAsync()); });
    m_pages["Dashboard"] = m_app.Dashboard;
    m_app.Reconcile = std::make_shared<ReconcilePage>(m_useCases->Reconcile, m_host);
    Frame(*m_app.Reconcile);
    m_app.Reconcile->SetPermissions(m_permissions);
    m_app.Reconcile->Finished.Add(
        [this] { Track(ReadAgainAfter("The reconciliation was finished", LoadAsync(), "book")); });
    m_app.Reconcile->Refused.Add([this] { Track(LoadAsync()); });
    m_pages["Reconcile"] = m_app.Reconcile;
    m_app.Reports = std::make_shared<ReportsPage>(m_useCases->Reports, m_host);
    m_app.Reports->SetFrame(m_dispatcher);
    m_app.Reports->FilterChanged.Add([this] { Track(m_app.Reports->RequeryAsync()); });
    m_app.Reports->ShownAgain.Add([this] { Track(m_app.Reports->RequeryAsync()); });
    m_pages["Reports"] = m_app.Reports;
}

vt::Task<> AccountingHostedModule::RereadDashboardAsync() {
    // The snapshot is read for the book's current period, as the load reads it, so that the trend and
    // the activity stay what they were; a period picked since keeps its net income, read again beside it.
    const auto& listed = m_app.Dashboard->Periods()->Items();
    const auto current = listed.empty() ? AccountingPeriod::For(m_today) : AccountingPeriod{listed[0]};
    const auto selected = m_app.Dashboard->Periods()->SelectedItem();
    const auto load = m_loads;
    auto snapshot = co_await m_useCases->Dashboard->LoadAsync(m_today, current);
    std::optional<std::string> unread;
    if (selected && *selected != current.Label) {
        // Named, not a temporary of the awaited call: GCC 12 frees such a temporary twice in a coroutine.
        const AccountingPeriod picked{*selected};
        try {
            auto profit = co_await m_useCases->Dashboard->RebindPeriodAsync(picked);
            snapshot.ProfitAndLoss = std::move(profit);
        } catch (const std::exception& e) {
            unread = e.what();
        }
    }
    co_await FrameSwitchAwaitable(m_dispatcher);
    // A load begun meanwhile shows the book itself.
    if (load != m_loads) co_return;
    // The net income read here is the period picked when the read began: when another was picked
    // meanwhile (its own read shows it), or it could not be read, the tile keeps what it shows.
    const bool repicked = m_app.Dashboard->Periods()->SelectedItem() != selected;
    if ((repicked || unread) && m_app.Dashboard->Snapshot())
        snapshot.ProfitAndLoss = m_app.Dashboard->Snapshot()->ProfitAndLoss;
    m_app.Dashboard->Show(snapshot);
    if (unread && !repicked) m_host->Notify("Could not read " + *selected + ": " + *unread, 3);
}

vt::Task<> AccountingHostedModule::RebindAsync(AccountingPeriod period) {
    const auto rebind = ++m_rebinds;
    std::optional<std::string> failed;
    try {
        auto profit = co_await m_useCases->Dashboard->RebindPeriodAsync(period);
        co_await FrameSwitchAwaitable(m_dispatcher);
        // An answer for a period picked before the one picked since would cover it.
        if (rebind != m_rebinds) co_return;
        m_app.Dashboard->ShowNetIncome(profit);
    } catch (const std::exception& e) {
        failed = e.what();
    }
    if (!failed) co_return;
    co_await FrameSwitchAwaitable(m_dispatcher);
    if (rebind == m_rebinds) m_host->Notify("Could not read " + period.Label + ": " + *failed, 3);
}

} // namespace Vantrel::Accounting::Presentation
