// The module's book pages: how they are composed over their ports and what a load shows on them.

#include "Accounting/Presentation/AccountingHostedModule.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

namespace Vantrel::Accounting::Presentation {

void AccountingHostedModule::ComposeBooks() {
    if (m_useCases->ReconcileQueries && m_useCases->Reconcile && m_useCases->BookReads) {
        m_reconcile = std::make_shared<ReconcilePage>(m_useCases->Reconcile, m_host);
        m_reconcile->SetFrame(m_dispatcher);
        m_reconcile->SetPermissions(m_permissions);
        m_reconcile->Working.Add([this](vt::Task<> task) { Track(std::move(task)); });
        m_reconcile->Finished.Add([this] { Track(LoadAsync()); });
        m_pages["Reconcile"] = m_reconcile;
    }
}

vt::Task<> AccountingHostedModule::LoadBooksAsync(vt::CancellationToken cancellation) {
    if (!m_reconcile) co_return;
    const auto load = ++m_booksLoads;
    std::optional<Reconciliation> reconciliation;
    vt::ReadOnlyList<MatchProposal> proposals = vt::ReadOnlyList<MatchProposal>::Empty();
    const auto ids = co_await m_useCases->BookReads->ReconciliationIdsAsync(cancellation);
    if (!ids.empty()) {
        reconciliation = co_await m_useCases->ReconcileQueries->OpenAsync(ids[0], cancellation);
        proposals = co_await m_useCases->ReconcileQueries->ProposalsAsync(ids[0], cancellation);
    }
    co_await FrameSwitchAwaitable(m_dispatcher);
    if (load != m_booksLoads) co_return;
    // A reload must not throw away matches the user made and has not finished; the next load after
    // Finish or Abandon shows the install's reconciliation again.
    if (reconciliation && !m_reconcile->HasUnfinishedMatches()) m_reconcile->Show(*reconciliation, proposals);
}

} // namespace Vantrel::Accounting::Presentation
