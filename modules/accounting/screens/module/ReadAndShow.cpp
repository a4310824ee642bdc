// The module's load. The dashboard, the page the module opens on, is read first and shown as soon as
// its own reads have answered: the first frame that shows the book waits for nothing it does not show.
// Every other page's data is then read, one read after another, and only once all of them have answered
// is any of it shown, so that the lists never show a book half old and half new and a failed read
// leaves every one of them as it was.
//
// A list page keeps its own answer when it has started a read of its own since the load began (the
// user's filter, a save coming back): the load takes each page's read ticket before it reads, and an
// answer whose ticket is no longer the page's latest is dropped as the page's own would be. A page
// whose filter the user has changed reads again under that filter instead of taking the load's
// unfiltered rows. Of loads that overlap, only the newest shows the pages that keep no tickets.

#include "Accounting/Presentation/AccountingHostedModule.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

namespace Vantrel::Accounting::Presentation {

namespace {

// A list page's read ticket at the start of a load; none for a page the module does not have.
template <class Page> std::optional<uint64_t> TicketOf(const std::shared_ptr<Page>& page) {
    if (!page) return std::nullopt;
    return page->StartRead();
}

} // namespace

template <class Page>
bool AccountingHostedModule::Takes(const std::shared_ptr<Page>& page, const std::optional<uint64_t>& ticket) {
    if (!page || !ticket || !page->IsLatestRead(*ticket)) return false;
    if (!m_refiltered.contains(page.get())) return true;
    Track(page->RequeryAsync());
    return false;
}

template <class Page> void AccountingHostedModule::NoteFilter(const std::shared_ptr<Page>& page) {
    if (!page) return;
    page->FilterChanged.Add([this, filtered = page.get()] { m_refiltered.insert(filtered); });
}

void AccountingHostedModule::NoteFilters() {
    NoteFilter(m_app.Invoices);
    NoteFilter(m_app.Bills);
    NoteFilter(m_app.Contacts);
    NoteFilter(m_app.ChartOfAccounts);
    NoteFilter(m_app.Organizations);
    NoteFilter(m_app.ChargeCodes);
    NoteFilter(m_app.Rates);
    NoteFilter(m_app.Journal);
    // The settlement lists read again on a filter only where the settlement commands are composed.
    if (m_useCases->Settlements) {
        NoteFilter(m_app.ReceivePayments);
        NoteFilter(m_app.SendPayments);
        NoteFilter(m_app.Offsets);
    }
}

vt::Task<> AccountingHostedModule::ReadAndShowAsync(vt::CancellationToken cancellation) {
    const auto load = ++m_loads;
    const auto& ports = *m_useCases;
    const auto invoicesTicket = TicketOf(m_app.Invoices);
    const auto billsTicket = TicketOf(m_app.Bills);
    const auto contactsTicket = TicketOf(m_app.Contacts);
    const auto chartTicket = TicketOf(m_app.ChartOfAccounts);
    const auto organizationsTicket = TicketOf(m_app.Organizations);
    const auto chargeCodesTicket = TicketOf(m_app.ChargeCodes);
    const auto ratesTicket = TicketOf(m_app.Rates);
    const auto journalTicket = TicketOf(m_app.Journal);
    const auto settlement = ports.SettlementQueries;
    const auto receiptsTicket = settlement ? TicketOf(m_app.ReceivePayments) : std::nullopt;
    const auto paymentsTicket = settlement ? TicketOf(m_app.SendPayments) : std::nullopt;
    const auto offsetsTicket = settlement ? TicketOf(m_app.Offsets) : std::nullopt;

    vt::ReadOnlyList<AccountingPeriod> read = vt::ReadOnlyList<AccountingPeriod>::Empty();
    if (ports.Book) read = co_await ports.Book->PeriodsAsync(cancellation);
    // The book's own list, not the stand-in month of an empty book, decides whether there is a prior one.
    const bool hasPriorPeriod = read.size() > 1;
    const auto periods =
        read.empty() ? vt::ReadOnlyList<AccountingPeriod>({AccountingPeriod::For(m_today)}) : read;
    const auto current = periods[0];

    if (m_app.Dashboard) {
        const auto snapshot = co_await ports.Dashboard->LoadAsync(m_today, current, cancellation);
        co_await FrameSwitchAwaitable(m_dispatcher);
        if (load == m_loads) {
            m_app.Dashboard->Show(snapshot);
            m_app.Dashboard->SetPeriods(periods);
        }
    }
    auto invoices = co_await ports.InvoiceQueries->RosterAsync(InvoiceFilter::All, "", m_today, cancellation);
    auto totals = co_await ports.InvoiceQueries->TotalsAsync(cancellation);
    std::optional<vt::ReadOnlyList<BillSummary>> bills;
    if (m_app.Bills) bills = co_await ports.BillQueries->RosterAsync(std::nullopt, "", cancellation);
    std::optional<vt::ReadOnlyList<Contact>> contacts;
    if (m_app.Contacts)
        contacts = co_await ports.ContactQueries->RosterAsync("", PartyShown::All, cancellation);
    std::optional<vt::ReadOnlyList<AccountTreeNode>> tree;
    if (m_app.ChartOfAccounts)
        tree = co_await ports.AccountQueries->TreeAsync(AccountFilter::Active, "", cancellation);
    std::optional<vt::ReadOnlyList<Organization>> organizations;
    if (m_app.Organizations)
        organizations = co_await ports.OrganizationQueries->RosterAsync("", PartyShown::All, cancellation);
    std::optional<vt::ReadOnlyList<ChargeCode>> chargeCodes;
    if (m_app.ChargeCodes) chargeCodes = co_await ports.ChargeCodeQueries->RosterAsync("", cancellation);
    std::optional<vt::ReadOnlyList<Tariff>> tariffs;
    if (m_app.Rates) tariffs = co_await ports.RateQueries->RosterAsync("", cancellation);
    std::optional<std::vector<JournalRow>> month;
    if (m_app.Journal)
        month = JournalPage::Prepare(co_await ports.JournalQueries->MonthAsync(current.Label, cancellation));
    std::optional<Reconciliation> reconciliation;
    vt::ReadOnlyList<MatchProposal> proposals = vt::ReadOnlyList<MatchProposal>::Empty();
    if (m_app.Reconcile) {
        const auto ids = co_await ports.Book->ReconciliationIdsAsync(cancellation);
        if (!ids.empty()) {
            reconciliation = co_await ports.ReconcileQueries->OpenAsync(ids[0], cancellation);
            proposals = co_await ports.ReconcileQueries->ProposalsAsync(ids[0], cancellation);
        }
    }
    std::optional<Report> report;
    if (m_app.Reports)
        report = co_await ports.Reports->RunAsync(ReportStatement::ProfitAndLoss, current.Label,
                                                  ReportBasis::Accrual, false, cancellation);
    std::optional<BookSettings> settings;
    auto permissions = vt::ReadOnlyList<PermissionRow>::Empty();
    if (m_app.Settings) {
        settings = co_await ports.Settings->SettingsAsync(cancellation);
        permissions = co_await ports.Settings->PermissionsAsync(cancellation);
    }
    std::optional<vt::ReadOnlyList<SampleLedger>> templates;
    if (m_app.SampleLedgers) templates = co_await ports.SampleLedgers->TemplatesAsync(cancellation);
    std::optional<vt::ReadOnlyList<Application::Settlement::Receipt>> receipts;
    std::optional<vt::ReadOnlyList<Application::Settlement::Payment>> payments;
    std::optional<vt::ReadOnlyList<Application::Settlement::OffsettablePair>> pairs;
    if (settlement) {
        receipts = co_await settlement->ReceiptRosterAsync("", cancellation);
        payments = co_await settlement->PaymentRosterAsync("", cancellation);
        pairs = co_await settlement->OffsettableRosterAsync("", cancellation);
    }

    co_await FrameSwitchAwaitable(m_dispatcher);
    const bool newest = load == m_loads;
    if (Takes(m_app.Invoices, invoicesTicket)) m_app.Invoices->Show(std::move(invoices), std::move(totals));
    if (bills && Takes(m_app.Bills, billsTicket)) m_app.Bills->Show(std::move(*bills));
    if (contacts && Takes(m_app.Contacts, contactsTicket)) m_app.Contacts->Show(std::move(*contacts));
    if (tree && Takes(m_app.ChartOfAccounts, chartTicket)) m_app.ChartOfAccounts->Show(*tree);
    if (organizations && Takes(m_app.Organizations, organizationsTicket))
        m_app.Organizations->Show(std::move(*organizations));
    if (chargeCodes && Takes(m_app.ChargeCodes, chargeCodesTicket))
        m_app.ChargeCodes->Show(std::move(*chargeCodes));
    if (tariffs && Takes(m_app.Rates, ratesTicket)) m_app.Rates->Show(std::move(*tariffs));
    if (month && newest) m_app.Journal->SetMonths(periods);
    if (month && Takes(m_app.Journal, journalTicket)) m_app.Journal->Show(std::move(*month), false);
    // A reload must not throw away matches the user made and has not finished; the next load after
    // Finish or Abandon shows the install's reconciliation again. One the install holds finished takes
    // no more matches: it is shown as the install holds it, whatever the page held.
    if (newest && reconciliation && (reconciliation->IsFinished || !m_app.Reconcile->HasUnfinishedMatches()))
        m_app.Reconcile->Show(*reconciliation, proposals);
    if (newest && report) {
        m_app.Reports->SetPeriods(periods);
        m_app.Reports->Show(*report, hasPriorPeriod);
    }
    if (newest && settings) m_app.Settings->Show(*settings, permissions);
    if (newest && templates) m_app.SampleLedgers->Show(*templates);
    if (receipts && Takes(m_app.ReceivePayments, receiptsTicket))
        m_app.ReceivePayments->Show(std::move(*receipts));
    if (payments && Takes(m_app.SendPayments, paymentsTicket)) m_app.SendPayments->Show(std::move(*payments));
    if (pairs && Takes(m_app.Offsets, offsetsTicket)) m_app.Offsets->Show(std::move(*pairs));
}

} // namespace Vantrel::Accounting::Presentation
