#pragma once

// The accounting module as the host sees it: key "accounting", its shell with the rail, and the pages
// it composes once over the accounting ports. Pages never call each other; the module wires their
// events to each other, to the rail and to its work tracker, which turns a fault into a notice.

#include "Accounting/Application/Hosting/Hosting.h"
#include "Accounting/Application/IAccountCommands.h"
#include "Accounting/Application/IAccountQueries.h"
#include "Accounting/Application/IBillCommands.h"
#include "Accounting/Application/IBillQueries.h"
#include "Accounting/Application/IBookAdministration.h"
#include "Accounting/Application/IBookReads.h"
#include "Accounting/Application/IChargeCodeCommands.h"
#include "Accounting/Application/IChargeCodeQueries.h"
#include "Accounting/Application/IContactCommands.h"
#include "Accounting/Application/IContactQueries.h"
#include "Accounting/Application/IDashboardQueries.h"
#include "Accounting/Application/IInvoiceCommands.h"
#include "Accounting/Application/IInvoiceQueries.h"
#include "Accounting/Application/IJournalCommands.h"
#include "Accounting/Application/IJournalQueries.h"
#include "Accounting/Application/IOrganizationCommands.h"
#include "Accounting/Application/IOrganizationQueries.h"
#include "Accounting/Application/IRateCommands.h"
#include "Accounting/Application/IRateQueries.h"
#include "Accounting/Application/IReconcileCommands.h"
#include "Accounting/Application/IReconcileQueries.h"
#include "Accounting/Application/IReportQueries.h"
#include "Accounting/Application/ISampleLedgerQueries.h"
#include "Accounting/Application/ISettingsQueries.h"
#include "Accounting/Application/ISettlementCommands.h"
#include "Accounting/Application/ISettlementQueries.h"
#include "Accounting/Application/ISettlementStoreReads.h"
#include "Accounting/Presentation/AccountingApp.h"
#include "Accounting/Presentation/AccountingShell.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Accounting/Presentation/BillsPage.h"
#include "Accounting/Presentation/ChargeCodesPage.h"
#include "Accounting/Presentation/ChartOfAccountsPage.h"
#include "Accounting/Presentation/ContactsPage.h"
#include "Accounting/Presentation/DashboardPage.h"
#include "Accounting/Presentation/EditorInPlace.h"
#include "Accounting/Presentation/InvoiceEditorPage.h"
#include "Accounting/Presentation/InvoicesPage.h"
#include "Accounting/Presentation/JournalPage.h"
#include "Accounting/Presentation/PaymentDialog.h"
#include "Accounting/Presentation/OffsetComposer.h"
#include "Accounting/Presentation/OffsetsPage.h"
#include "Accounting/Presentation/OrganizationEditor.h"
#include "Accounting/Presentation/OrganizationsPage.h"
#include "Accounting/Presentation/RatesPage.h"
#include "Accounting/Presentation/ReceivePaymentsPage.h"
#include "Accounting/Presentation/ReconcilePage.h"
#include "Accounting/Presentation/ReportsPage.h"
#include "Accounting/Presentation/SampleLedgersPage.h"
#include "Accounting/Presentation/SendPaymentsPage.h"
#include "Accounting/Presentation/SettingsPage.h"
#include "Accounting/Presentation/TariffVersionDialog.h"
#include "Application/Screens/IHostedModule.h"
#include "Application/PendingWork.h"
#include "Markup/CarriedContracts.h"
#include "Markup/Entity/RecordEditorPage.h"
#include "Toolkit/Core/FrameDispatcher.h"

#include "vt/clock.h"
#include "vt/date_only.h"
#include "vt/services.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Vantrel::Accounting::Presentation {

// How the host makes the navigator for the module's shell; registered by the host's composition.
struct AccountingNavigatorFactory {
    static constexpr std::string_view FullName = "Vantrel.Accounting.AccountingNavigatorFactory";
    std::function<std::shared_ptr<IAccountingNavigator>(std::shared_ptr<ModuleShell>)> Make;
};

// The ports the module's pages read and command, and the contract files its pages read (those beside
// the program when none).
struct AccountingUseCases {
    static constexpr std::string_view FullName = "Vantrel.Accounting.AccountingUseCases";
    std::shared_ptr<IInvoiceQueries> InvoiceQueries;
    std::shared_ptr<IInvoiceCommands> Invoices;
    std::shared_ptr<Application::IChargeCodeQueries> ChargeCodeQueries;
    std::shared_ptr<Application::IContactQueries> ContactQueries;
    std::shared_ptr<Application::IBillQueries> BillQueries;
    std::shared_ptr<Application::IBillCommands> Bills;
    std::shared_ptr<const Markup::CarriedContracts> Contracts;
    // The ledger and settlement ports; a page whose ports are absent stays a placeholder.
    std::shared_ptr<Application::IBookReads> Book;
    std::shared_ptr<Application::IAccountQueries> AccountQueries;
    std::shared_ptr<Application::IAccountCommands> Accounts;
    std::shared_ptr<Application::IJournalQueries> JournalQueries;
    std::shared_ptr<Application::IJournalCommands> Journal;
    // The first of every settlement port registered, none when the host registers none: the settlement
    // pages then show no rows and nothing posts or reverses.
    std::shared_ptr<Application::ISettlementQueries> SettlementQueries;
    std::shared_ptr<Application::ISettlementCommands> Settlements;
    std::shared_ptr<Application::ISettlementStoreReads> SettlementDocuments;
    // Pricing and parties: a page whose commands are missing stays a stand-in.
    std::shared_ptr<Application::IChargeCodeCommands> ChargeCodes;
    std::shared_ptr<Application::IRateQueries> RateQueries;
    std::shared_ptr<Application::IRateCommands> Rates;
    std::shared_ptr<Application::IOrganizationQueries> OrganizationQueries;
    std::shared_ptr<Application::IOrganizationCommands> Organizations;
    std::shared_ptr<Application::IContactCommands> Contacts;
    // The bank reconciliation's ports.
    std::shared_ptr<Application::IReconcileQueries> ReconcileQueries;
    std::shared_ptr<Application::IReconcileCommands> Reconcile;
    std::shared_ptr<Application::IDashboardQueries> Dashboard;
    std::shared_ptr<Application::IReportQueries> Reports;
    // The book's own settings, its permissions and the sample ledgers an empty book starts from.
    std::shared_ptr<Application::ISettingsQueries> Settings;
    std::shared_ptr<Application::ISampleLedgerQueries> SampleLedgers;
    std::shared_ptr<Application::IBookAdministration> Administration;
};

class AccountingHostedModule final : public Vantrel::Application::IHostedModule {
public:
    static constexpr std::string_view FullName = "Vantrel.Accounting.AccountingHostedModule";

    // A missing use case bundle, host, navigator factory, clock or contract reader (useCases.Contracts),
    // or a bundle without the invoice editor's ports (its invoice reads and commands, charge code and
    // contact reads), is refused (ArgumentNullException naming it). Today is the clock's local date
    // when the module is made, and stays so while it lives; the first of the permission sources is the
    // module's, and the shell is made from the description when there is one.
    AccountingHostedModule(std::shared_ptr<AccountingUseCases> useCases,
                           std::shared_ptr<IAccountingHostServices> host,
                           std::shared_ptr<AccountingNavigatorFactory> navigatorFor,
                           std::shared_ptr<const vt::TimeProvider> clock,
                           std::vector<std::shared_ptr<IAccountingPermissions>> permissions,
                           std::optional<ShellDescription> shellDescription = std::nullopt,
                           std::shared_ptr<FrameDispatcher> dispatcher = nullptr);

    std::string Key() const override { return "accounting"; }
    std::string Label() const override { return "Accounting"; }
    IconGlyph Glyph() const override { return IconGlyph::Branch; }
    std::shared_ptr<UiElement> Shell() const override { return m_app.Shell; }
    // Brings the permissions up to date, then reads and shows the book. A failure shows the dashboard's
    // unreadable state and fails the load; an install that cannot be reached is said on the lists instead.
    vt::Task<> LoadAsync(vt::CancellationToken cancellation = {}) override;
    // Reads every page's data, one read after another, then shows it all; nothing is shown unless every
    // read succeeded.
    vt::Task<> ReadAndShowAsync(vt::CancellationToken cancellation = {});

    const std::shared_ptr<AccountingShell>& AccountingRoot() const { return m_app.Shell; }
    const std::shared_ptr<InvoicesPage>& Invoices() const { return m_app.Invoices; }
    const std::shared_ptr<BillsPage>& Bills() const { return m_app.Bills; }
    const std::shared_ptr<ChargeCodesPage>& ChargeCodes() const { return m_app.ChargeCodes; }
    const std::shared_ptr<RatesPage>& Rates() const { return m_app.Rates; }
    const std::shared_ptr<OrganizationsPage>& Organizations() const { return m_app.Organizations; }
    const std::shared_ptr<OrganizationEditor>& OrganizationEditing() const {
        return m_app.OrganizationEditor;
    }
    const std::shared_ptr<ContactsPage>& Contacts() const { return m_app.Contacts; }
    // The tariff version dialog last opened from the rates page, until it is dismissed.
    const std::shared_ptr<TariffVersionDialog>& VersionDialog() const { return m_versionDialog; }
    // The payment dialog while it is open.
    const std::shared_ptr<PaymentDialog>& PaymentDialogShown() const { return m_paymentDialog; }
    // The editor in place while it is shown, whatever its record; none otherwise.
    std::shared_ptr<UiElement> ShownEditor() const;
    // The editor shown in place of its roster, while it is the shown page; none otherwise.
    std::shared_ptr<InvoiceEditorPage> InvoiceEditor() const;
    bool Editing() const;
    // Opens the invoice editor over the invoices list: a new draft without an invoice.
    void OpenInvoiceEditor(std::optional<InvoiceSummary> invoice);
    // Shows the invoices list with that invoice selected and opens it in the editor.
    vt::Task<> OpenInvoiceAsync(std::string number);
    const std::shared_ptr<IAccountingNavigator>& Navigator() const { return m_navigator; }
    Vantrel::Application::PendingWork& Work() { return *m_app.Work; }
    // The composed module: its shell, pages, destination map and work tracker.
    const AccountingApp& App() const { return m_app; }
    // The page of a rail row: none for the action row and rows past the end.
    std::shared_ptr<UiElement> PageAt(int32_t row) const;
    vt::DateOnly Today() const { return m_today; }

    const std::shared_ptr<OffsetsPage>& Offsets() const { return m_app.Offsets; }
    const std::shared_ptr<OffsetComposer>& Composer() const { return m_app.OffsetComposer; }
    const std::shared_ptr<ReceivePaymentsPage>& Receipts() const { return m_app.ReceivePayments; }
    const std::shared_ptr<SendPaymentsPage>& Payments() const { return m_app.SendPayments; }
    const std::shared_ptr<JournalPage>& Journal() const { return m_app.Journal; }
    const std::shared_ptr<ChartOfAccountsPage>& Chart() const { return m_app.ChartOfAccounts; }
    const std::shared_ptr<ReconcilePage>& Reconcile() const { return m_app.Reconcile; }
    const std::shared_ptr<DashboardPage>& Dashboard() const { return m_app.Dashboard; }
    const std::shared_ptr<ReportsPage>& Reports() const { return m_app.Reports; }
    const std::shared_ptr<SettingsPage>& Settings() const { return m_app.Settings; }
    const std::shared_ptr<SampleLedgersPage>& SampleLedgers() const { return m_app.SampleLedgers; }
    // Reads the book again and comes back to the dashboard, as after a book was set up.
    vt::Task<> ReloadToDashboardAsync();
    // Reads the dashboard's figures again for the period it shows, as when it is shown again.
    vt::Task<> RereadDashboardAsync();
    // Reads the net income of another period for the dashboard; a failure keeps the figure shown.
    vt::Task<> RebindAsync(AccountingPeriod period);
    // Posts the composed offset and answers the composer; a posted offset shows the offsets again.
    vt::Task<> PostOffsetAsync(Offset offset);
    // Reverses a receipt or a payment once the user confirms, then reads the lists again.
    vt::Task<> ReverseAsync(Application::Settlement::SettlementKind kind, std::string id,
                            std::function<vt::Task<>()> reload);
    // Reverses a journal entry once the user confirms; a second request for an entry whose reversal is
    // still on its way is refused.
    vt::Task<> ReverseAsync(JournalEntry entry);

private:
    void Track(vt::Task<> task);
    // The read after an action that was done (done says what it did): its failure tells the user that
    // and that the page could not be read again, never that the action failed.
    vt::Task<> ReadAgainAfter(std::string done, vt::Task<> read, std::string what = "list");
    // Frames a page on the module's dispatcher; the work the page starts is tracked.
    template <class Page> void Frame(Page& page) {
        page.SetFrame(m_dispatcher);
        page.Working.Add([this](vt::Task<> task) { Track(std::move(task)); });
    }
    // A roster that keeps no read ticket of its own reads again, under a new one, when its filter
    // changes.
    template <class Page> void RereadOnFilter(const std::shared_ptr<Page>& page);
    // A list page reads again, under a new ticket, each time a showing of it begins: what an action on
    // another page (an approval, a pay run, a payment) or anyone else changed meanwhile shows there.
    template <class Page> void RereadWhenShown(const std::shared_ptr<Page>& page);
    void RereadListsWhenShown();
    void Compose();
    void ComposeInvoices();
    void ComposeBills();
    void ComposeSettlement();
    void ComposeLedger();
    void ComposePricing();
    void ComposeParties();
    // Shows an editor in place of its roster; the roster comes back when it closes.
    void ShowEditor(std::shared_ptr<UiElement> editor, std::shared_ptr<UiElement> roster,
                    std::function<void()> requestBack);
    void Returned(const std::shared_ptr<UiElement>& roster, bool saved,
                  const std::function<vt::Task<>()>& requery);
    // Wires an editor that is shown in place of its roster: its frame, its tracked work, and its close,
    // which brings the roster back and, after a save, runs the requery.
    void Attend(Markup::RecordEditorPage& editor, std::shared_ptr<UiElement> roster,
                std::function<vt::Task<>()> requery);
    // An editor over a form contract: attended, shown in place of its roster (its form's Back leaves
    // it), and loading.
    template <class Editor>
    void OpenInPlace(const std::shared_ptr<Editor>& editor, std::shared_ptr<UiElement> roster,
                     std::function<vt::Task<>()> requery);
    void OpenVersionDialog(std::shared_ptr<TariffVersionDialog> dialog);
    // Asks how much of the invoice was paid and when, records it, lists the receipt at once and shows
    // the editor open on the invoice (if any) as the install then holds it.
    void OpenPaymentDialog(const InvoiceSummary& invoice, std::shared_ptr<InvoiceEditorPage> editor);
    void OpenChargeCodeEditor(std::optional<ChargeCode> code);
    void OpenContactEditor(std::optional<Contact> contact);
    void ComposeBooks();
    void ComposeAdministration();
    // Hands a page's request for a destination to the navigator, tracked.
    void RequestNavigation(Application::Hosting::AccountingDestination destination);
    void WirePartyNavigation();
    // Remembers the list pages whose filter the user has changed: a load reads those again under it.
    void NoteFilters();
    template <class Page> void NoteFilter(const std::shared_ptr<Page>& page);
    // Whether a load's answer for the page, read under that ticket, is still the page's to show; a
    // page whose filter the user changed reads again instead.
    template <class Page>
    bool Takes(const std::shared_ptr<Page>& page, const std::optional<uint64_t>& ticket);
    void WireRail();
    // After an editor closed: the page chosen on the rail while it was open, if any.
    void Left();
    std::optional<std::string> KeyOf(const std::shared_ptr<UiElement>& page) const;
    const Markup::CarriedContracts& Contracts() const;

    std::shared_ptr<AccountingUseCases> m_useCases;
    std::shared_ptr<IAccountingHostServices> m_host;
    std::shared_ptr<IAccountingPermissions> m_permissions;
    std::shared_ptr<FrameDispatcher> m_dispatcher;
    vt::DateOnly m_today;
    std::shared_ptr<IAccountingNavigator> m_navigator;
    AccountingApp m_app;
    std::shared_ptr<const Markup::CarriedContracts> m_contracts;
    uint64_t m_loads = 0;
    // Each period picked on the dashboard; only the latest pick's net income is shown.
    uint64_t m_rebinds = 0;
    std::set<const UiElement*> m_refiltered;
    std::set<std::string> m_reversing;
    std::shared_ptr<TariffVersionDialog> m_versionDialog;
    std::shared_ptr<PaymentDialog> m_paymentDialog;
    std::map<std::string, std::shared_ptr<UiElement>> m_pages;
    std::optional<EditorInPlace> m_editing;
    std::shared_ptr<UiElement> m_returnTo;
};

class AccountingModuleRegistration final {
public:
    AccountingModuleRegistration() = delete;

    // Adds the use cases (each settlement port the first of those registered, none without), the
    // system clock when no clock is registered, and the hosted module (one object for both
    // registrations).
    static vt::ServiceCollection& AddAccountingModule(vt::ServiceCollection& services);
};

} // namespace Vantrel::Accounting::Presentation
