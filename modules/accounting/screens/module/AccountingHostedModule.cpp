#include "Accounting/Presentation/AccountingHostedModule.h"

#include "Accounting/Presentation/AccountingContracts.h"
#include "Accounting/Presentation/ChargeCodeEditorPage.h"
#include "Accounting/Presentation/ContactEditorPage.h"
#include "Kernel/Application/Relay/RelayException.h"
#include "Toolkit/Controls/StubPage.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/datetime.h"
#include "vt/exception.h"

namespace Vantrel::Accounting::Presentation {

namespace {

struct Destination {
    const char* Name;
    const char* Sentence;
};

// Destinations whose pages come with later builds: each shows what it will hold.
const std::vector<Destination>& Stubs() {
    static const std::vector<Destination> stubs = {
        {"Dashboard", "What is owed, what is due and how the month stands. Invoices are open meanwhile."},
        {"Chart of accounts", "The accounts of the book."},
        {"Receive payments", "Receipts from customers."},
        {"Send payments", "Payments to suppliers."},
        {"Offsets", "Settlements that offset documents against each other."},
        {"Reconcile", "Matching the bank's lines with the book."},
        {"Journal", "Every posted entry, month by month."},
        {"Settings", "The book's settings and permissions."}};
    return stubs;
}

// The first service of a sequence that is there; none for an empty one.
template <class T> std::shared_ptr<T> FirstOf(const std::vector<std::shared_ptr<T>>& services) {
    for (const auto& service : services)
        if (service) return service;
    return nullptr;
}

} // namespace

AccountingHostedModule::AccountingHostedModule(std::shared_ptr<AccountingUseCases> useCases,
                                               std::shared_ptr<IAccountingHostServices> host,
                                               std::shared_ptr<AccountingNavigatorFactory> navigatorFor,
                                               std::shared_ptr<const vt::TimeProvider> clock,
                                               std::vector<std::shared_ptr<IAccountingPermissions>> permissions,
                                               std::optional<ShellDescription> shellDescription,
                                               std::shared_ptr<FrameDispatcher> dispatcher)
    : m_useCases(std::move(useCases)), m_host(std::move(host)), m_permissions(FirstOf(permissions)),
      m_dispatcher(std::move(dispatcher)), m_work([this](std::exception_ptr fault) {
          try {
              std::rethrow_exception(fault);
          } catch (const std::exception& e) {
              m_host->Notify(std::string("That did not complete: ") + e.what(), 3);
          } catch (...) {
              m_host->Notify("That did not complete: an unknown failure.", 3);
          }
      }) {
    vt::ArgumentException::ThrowIfNull(m_useCases, "useCases");
    vt::ArgumentException::ThrowIfNull(m_host, "host");
    vt::ArgumentException::ThrowIfNull(navigatorFor, "navigatorFor");
    vt::ArgumentException::ThrowIfNull(clock, "clock");
    vt::ArgumentException::ThrowIfNull(m_useCases->Contracts, "useCases.Contracts");
    m_today = vt::DateOnly::FromDateTime(clock->GetLocalNow().DateTime());
    m_shell = std::make_shared<AccountingShell>(std::move(shellDescription));
    if (navigatorFor->Make) m_navigator = navigatorFor->Make(m_shell);
    Compose();
}

void AccountingHostedModule::Track(vt::Task<> task) {
    (void)m_work.Track(std::move(task));
}

const Markup::CarriedContracts& AccountingHostedModule::Contracts() const {
    return *m_contracts;
}

void AccountingHostedModule::Compose() {
    m_contracts = m_useCases->Contracts;
    ComposeInvoices();
    ComposeBills();
    ComposePricing();
    ComposeParties();
    for (const auto& stub : Stubs())
        m_pages[stub.Name] = std::make_shared<StubPage>(stub.Name, stub.Sentence);
    ComposeSettlement();
    ComposeLedger();
    ComposeBooks();
    ComposeAdministration();
    WirePartyNavigation();
    WireRail();
    m_shell->NewInvoiceInvoked.Add([this] {
        m_shell->SelectDestination("Invoices");
        OpenInvoiceEditor(std::nullopt);
    });
    m_shell->SelectDestination("Dashboard");
    m_shell->ShowPage(m_pages["Dashboard"]);
}

void AccountingHostedModule::ComposeInvoices() {
    m_invoices = std::make_shared<InvoicesPage>(m_useCases->InvoiceQueries, m_useCases->Invoices, m_host,
                                                m_today, m_contracts);
    m_invoices->SetFrame(m_dispatcher);
    m_invoices->Working.Add([this](vt::Task<> task) { Track(std::move(task)); });
    m_invoices->FilterChanged.Add([this] { Track(m_invoices->RequeryAsync()); });
    m_invoices->Deleted.Add([this] { Track(m_invoices->RequeryAsync()); });
    m_invoices->BulkSendRequested.Add([this] { Track(m_invoices->SendTickedAsync()); });
    m_invoices->CreateRequested.Add([this] { OpenInvoiceEditor(std::nullopt); });
    m_invoices->EditRequested.Add([this](const InvoiceSummary& invoice) { OpenInvoiceEditor(invoice); });
    m_invoices->NavigationRequested.Add([this](Application::Hosting::AccountingDestination destination) {
        RequestNavigation(std::move(destination));
    });
    m_pages["Invoices"] = m_invoices;
}

void AccountingHostedModule::ComposeBills() {
    if (!m_useCases->Bills) {
        m_pages["Bills"] = std::make_shared<StubPage>("Bills", "Supplier bills and their pay runs.");
        return;
    }
    m_bills = std::make_shared<BillsPage>(m_useCases->BillQueries, m_useCases->Bills, m_host, m_today);
    m_bills->SetFrame(m_dispatcher);
    m_bills->SetPermissions(m_permissions);
    m_bills->Working.Add([this](vt::Task<> task) { Track(std::move(task)); });
    m_bills->FilterChanged.Add([this] { Track(m_bills->RequeryAsync()); });
    m_pages["Bills"] = m_bills;
}

void AccountingHostedModule::ComposePricing() {
    if (m_useCases->ChargeCodes) {
        m_chargeCodes = std::make_shared<ChargeCodesPage>(m_useCases->ChargeCodeQueries,
                                                          m_useCases->ChargeCodes, m_host, m_contracts);
        m_chargeCodes->SetFrame(m_dispatcher);
        m_chargeCodes->Working.Add([this](vt::Task<> task) { Track(std::move(task)); });
        m_chargeCodes->FilterChanged.Add([this] { Track(m_chargeCodes->RequeryAsync()); });
        m_chargeCodes->CreateRequested.Add([this] { OpenChargeCodeEditor(std::nullopt); });
        m_chargeCodes->EditRequested.Add([this](const ChargeCode& code) { OpenChargeCodeEditor(code); });
        m_pages["Charge codes"] = m_chargeCodes;
    } else {
        m_pages["Charge codes"] = std::make_shared<StubPage>("Charge codes", "What the book charges for.");
    }
    if (m_useCases->Rates) {
        m_rates = std::make_shared<RatesPage>(m_useCases->RateQueries, m_today);
        m_rates->SetFrame(m_dispatcher);
        m_rates->FilterChanged.Add([this] { Track(m_rates->RequeryAsync()); });
        auto track = [this](vt::Task<> task) { Track(std::move(task)); };
        m_rates->NewVersionRequested.Add([this, track](const Tariff& tariff) {
            OpenVersionDialog(TariffVersionDialog::NewVersion(m_useCases->Rates, tariff, m_today, track));
        });
        m_rates->EndDateRequested.Add([this, track](const Tariff& tariff) {
            OpenVersionDialog(TariffVersionDialog::EndDate(m_useCases->Rates, tariff, m_today, track));
        });
        m_pages["Rates"] = m_rates;
    } else {
        m_pages["Rates"] = std::make_shared<StubPage>("Rates", "Tariffs and their versions.");
    }
}

void AccountingHostedModule::ComposeParties() {
    if (m_useCases->Organizations) {
        m_organizations = std::make_shared<OrganizationsPage>(m_useCases->OrganizationQueries,
                                                              m_useCases->Organizations, m_host);
        m_organizations->SetFrame(m_dispatcher);
        m_organizations->Working.Add([this](vt::Task<> task) { Track(std::move(task)); });
        m_organizations->FilterChanged.Add([this] { Track(m_organizations->RequeryAsync()); });
        m_organizationEditor = std::make_shared<OrganizationEditor>(m_useCases->Organizations, m_host);
        m_organizationEditor->SetFrame(m_dispatcher);
        m_organizationEditor->Working.Add([this](vt::Task<> task) { Track(std::move(task)); });
        m_organizationEditor->Saved.Add([this](const Organization&) {
            Returned(m_organizations, true, [this] { return m_organizations->RequeryAsync(); });
        });
        m_organizationEditor->Cancelled.Add([this] { Returned(m_organizations, false, nullptr); });
        m_organizations->EditorRequested.Add([this](const Organization& organization, const bool& isNew) {
            m_organizationEditor->Edit(organization, isNew);
            ShowEditor(m_organizationEditor, m_organizations,
                       [this] { m_organizationEditor->RequestBack(); });
        });
        m_pages["Organizations"] = m_organizations;
    } else {
        m_pages["Organizations"] = std::make_shared<StubPage>("Organizations", "Customers and suppliers.");
    }
    if (m_useCases->Contacts && m_useCases->ContactQueries) {
        m_contacts = std::make_shared<ContactsPage>(m_useCases->ContactQueries, m_useCases->Contacts, m_host,
                                                    m_contracts);
        m_contacts->SetFrame(m_dispatcher);
        m_contacts->Working.Add([this](vt::Task<> task) { Track(std::move(task)); });
        m_contacts->FilterChanged.Add([this] { Track(m_contacts->RequeryAsync()); });
        m_contacts->CreateRequested.Add([this] { OpenContactEditor(std::nullopt); });
        m_contacts->EditRequested.Add([this](const Contact& contact) { OpenContactEditor(contact); });
        m_pages["Contacts"] = m_contacts;
    } else {
        m_pages["Contacts"] =
            std::make_shared<StubPage>("Contacts", "The people at customers and suppliers.");
    }
}

void AccountingHostedModule::ShowEditor(std::shared_ptr<UiElement> editor, std::shared_ptr<UiElement> roster,
                                        std::function<void()> requestBack) {
    m_editing = EditorInPlace{editor, std::move(roster), std::move(requestBack)};
    m_shell->ShowPage(std::move(editor));
}

void AccountingHostedModule::Returned(const std::shared_ptr<UiElement>& roster, bool saved,
                                      const std::function<vt::Task<>()>& requery) {
    m_shell->ShowPage(roster);
    if (saved && requery) Track(requery());
    Left();
}

void AccountingHostedModule::OpenChargeCodeEditor(std::optional<ChargeCode> code) {
    auto editor = ChargeCodeEditorPage::Create(m_useCases->ChargeCodeQueries, m_useCases->ChargeCodes,
                                               std::move(code), Contracts());
    editor->SetFrame(m_dispatcher);
    editor->Working.Add([this](vt::Task<> task) { Track(std::move(task)); });
    editor->Closed.Add([this](const bool& saved) {
        Returned(m_chargeCodes, saved, [this] { return m_chargeCodes->RequeryAsync(); });
    });
    std::weak_ptr<ChargeCodeEditorPage> weak = editor;
    ShowEditor(editor, m_chargeCodes, [weak] {
        if (auto alive = weak.lock()) alive->Form()->Frame()->RequestBack();
    });
    Track(editor->LoadAsync());
}

void AccountingHostedModule::OpenContactEditor(std::optional<Contact> contact) {
    auto editor = ContactEditorPage::Create(m_useCases->ContactQueries, m_useCases->Contacts, m_host,
                                            std::move(contact), std::nullopt, Contracts());
    editor->SetFrame(m_dispatcher);
    editor->Working.Add([this](vt::Task<> task) { Track(std::move(task)); });
    editor->Closed.Add([this](const bool& saved) {
        Returned(m_contacts, saved, [this] { return m_contacts->RequeryAsync(); });
    });
    std::weak_ptr<ContactEditorPage> weak = editor;
    ShowEditor(editor, m_contacts, [weak] {
        if (auto alive = weak.lock()) alive->Form()->Frame()->RequestBack();
    });
    Track(editor->LoadAsync());
}

void AccountingHostedModule::OpenVersionDialog(std::shared_ptr<TariffVersionDialog> dialog) {
    dialog->SetFrame(m_dispatcher);
    dialog->Saved.Add([this](const std::optional<Tariff>&) {
        m_versionDialog.reset();
        Track(m_rates->RequeryAsync());
    });
    m_versionDialog = dialog;
    if (auto scene = m_shell->Scene())
        scene->ShowDialog(dialog, [this, weak = std::weak_ptr<TariffVersionDialog>(dialog)] {
            if (m_versionDialog && m_versionDialog == weak.lock()) m_versionDialog.reset();
        });
}

std::shared_ptr<UiElement> AccountingHostedModule::ShownEditor() const {
    return Editing() ? m_editing->Page : nullptr;
}

void AccountingHostedModule::WireRail() {
    auto nav = m_shell->Nav();
    nav->SelectionChanged.Add([this](int32_t row) {
        if (Editing()) return;
        if (auto page = PageAt(row)) m_shell->ShowPage(page);
    });
    nav->ItemInvoked.Add([this](int32_t row) {
        auto page = PageAt(row);
        if (!page) return;
        if (Editing()) {
            // The editor leaves first, after any question about unsaved changes; the rail keeps
            // pointing at its list meanwhile, and the chosen page opens once the editor has closed.
            m_returnTo = page == m_editing->Roster ? nullptr : page;
            if (auto key = KeyOf(m_editing->Roster)) m_shell->SelectDestination(*key);
            if (m_editing->RequestBack) m_editing->RequestBack();
            return;
        }
        if (page != m_shell->CurrentPage()) m_shell->ShowPage(page);
    });
}

std::optional<std::string> AccountingHostedModule::KeyOf(const std::shared_ptr<UiElement>& page) const {
    for (const auto& [key, shown] : m_pages)
        if (shown == page) return key;
    return std::nullopt;
}

bool AccountingHostedModule::Editing() const {
    return m_editing && m_editing->Page && m_editing->Page == m_shell->CurrentPage();
}

std::shared_ptr<InvoiceEditorPage> AccountingHostedModule::InvoiceEditor() const {
    if (!Editing()) return nullptr;
    return std::dynamic_pointer_cast<InvoiceEditorPage>(m_editing->Page);
}

void AccountingHostedModule::Left() {
    if (!m_returnTo) return;
    auto page = std::move(m_returnTo);
    m_returnTo.reset();
    if (auto key = KeyOf(page)) m_shell->SelectDestination(*key);
    if (page != m_shell->CurrentPage()) m_shell->ShowPage(page);
}

void AccountingHostedModule::OpenInvoiceEditor(std::optional<InvoiceSummary> invoice) {
    if (!m_useCases->ChargeCodeQueries || !m_useCases->ContactQueries) {
        m_host->Notify("The invoice editor needs the charge codes and contacts of the books, which this host "
                       "does not compose.",
                       2);
        return;
    }
    auto editor = InvoiceEditorPage::Create(m_useCases->InvoiceQueries, m_useCases->Invoices,
                                            m_useCases->ChargeCodeQueries, m_useCases->ContactQueries, m_host,
                                            m_today, std::move(invoice), Contracts());
    editor->SetFrame(m_dispatcher);
    editor->Working.Add([this](vt::Task<> task) { Track(std::move(task)); });
    std::weak_ptr<InvoiceEditorPage> weak = editor;
    editor->Closed.Add([this](const bool& saved) {
        m_shell->ShowPage(m_invoices);
        if (saved) Track(m_invoices->RequeryAsync());
        Left();
    });
    m_editing = EditorInPlace{editor, m_invoices, [weak] {
                                  if (auto alive = weak.lock()) alive->Form()->Frame()->RequestBack();
                              }};
    m_shell->ShowPage(editor);
    Track(editor->LoadAsync());
}

vt::Task<> AccountingHostedModule::OpenInvoiceAsync(std::string number) {
    auto detail = co_await m_useCases->InvoiceQueries->OpenAsync(number);
    // An invoice raised elsewhere since the list was read is listed before it is selected.
    co_await m_invoices->RequeryAsync();
    co_await FrameSwitchAwaitable(m_dispatcher);
    if (Editing() && m_editing->RequestBack) m_editing->RequestBack();
    if (Editing()) co_return;
    m_shell->SelectDestination("Invoices");
    m_invoices->Select(number);
    OpenInvoiceEditor(detail.Summary);
}

std::shared_ptr<UiElement> AccountingHostedModule::PageAt(int32_t row) const {
    const auto& items = m_shell->Nav()->Items();
    if (row <= 0 || row >= static_cast<int32_t>(items.size())) return nullptr;
    const auto found = m_pages.find(items[static_cast<size_t>(row)]->Text);
    return found == m_pages.end() ? nullptr : found->second;
}

vt::Task<> AccountingHostedModule::LoadAsync(vt::CancellationToken cancellation) {
    if (m_permissions) co_await m_permissions->RefreshAsync(cancellation);
    // An install that cannot be reached is a state of the page, as on every other module's lists,
    // not a failure of the module: the list says so and the next requery tries again.
    std::optional<std::string> unreachable;
    std::exception_ptr failure;
    try {
        co_await m_invoices->RequeryAsync(cancellation);
        if (m_bills) co_await m_bills->RequeryAsync(cancellation);
        co_await LoadLedgerAsync(cancellation);
        if (m_chargeCodes) co_await m_chargeCodes->RequeryAsync(cancellation);
        if (m_rates) co_await m_rates->RequeryAsync(cancellation);
        if (m_organizations) co_await m_organizations->RequeryAsync(cancellation);
        if (m_contacts) co_await m_contacts->RequeryAsync(cancellation);
        co_await LoadBooksAsync(cancellation);
        co_await LoadAdministrationAsync(cancellation);
    } catch (const Vantrel::Application::Relay::RelayUnreachableException& e) {
        unreachable = e.Fault().Message;
    } catch (const vt::OperationCanceledException&) {
        throw;
    } catch (const std::exception& e) {
        // The dashboard says why the book is not shown; whoever started the load hears of it too.
        failure = std::current_exception();
        unreachable = e.what();
    }
    if (unreachable) {
        co_await FrameSwitchAwaitable(m_dispatcher);
        if (m_dashboard) m_dashboard->ShowUnreadable(*unreachable);
        if (failure) std::rethrow_exception(failure);
        m_invoices->ShowUnreachable(*unreachable);
        if (m_bills) m_bills->ShowUnreachable(*unreachable);
        if (m_chargeCodes) m_chargeCodes->ShowUnreachable(*unreachable);
        if (m_rates) m_rates->ShowUnreachable(*unreachable);
        if (m_organizations) m_organizations->ShowUnreachable(*unreachable);
        if (m_contacts) m_contacts->ShowUnreachable(*unreachable);
    }
}

vt::ServiceCollection& AccountingModuleRegistration::AddAccountingModule(vt::ServiceCollection& services) {
    using P = vt::IServiceProvider;
    services.TryAddSingleton<AccountingUseCases>([](P& provider) {
        auto useCases = std::make_shared<AccountingUseCases>(
            AccountingUseCases{provider.GetRequiredService<IInvoiceQueries>(),
                               provider.GetRequiredService<IInvoiceCommands>(),
                               provider.GetService<Application::IChargeCodeQueries>(),
                               provider.GetService<Application::IContactQueries>(),
                               provider.GetService<Application::IBillQueries>(),
                               provider.GetService<Application::IBillCommands>(),
                               AccountingContracts::Over(),
                               provider.GetService<Application::IBookReads>(),
                               provider.GetService<Application::IAccountQueries>(),
                               provider.GetService<Application::IAccountCommands>(),
                               provider.GetService<Application::IJournalQueries>(),
                               provider.GetService<Application::IJournalCommands>(),
                               FirstOf(provider.GetServices<Application::ISettlementQueries>()),
                               FirstOf(provider.GetServices<Application::ISettlementCommands>()),
                               provider.GetService<Application::ISettlementStoreReads>(),
                               provider.GetService<Application::IChargeCodeCommands>(),
                               provider.GetService<Application::IRateQueries>(),
                               provider.GetService<Application::IRateCommands>(),
                               provider.GetService<Application::IOrganizationQueries>(),
                               provider.GetService<Application::IOrganizationCommands>(),
                               provider.GetService<Application::IContactCommands>(),
                               provider.GetService<Application::IReconcileQueries>(),
                               provider.GetService<Application::IReconcileCommands>(),
                               provider.GetService<Application::IDashboardQueries>()});
        useCases->Settings = provider.GetService<Application::ISettingsQueries>();
        useCases->SampleLedgers = provider.GetService<Application::ISampleLedgerQueries>();
        useCases->Administration = provider.GetService<Application::IBookAdministration>();
        useCases->ReportQueries = provider.GetService<Application::IReportQueries>();
        return useCases;
    });
    services.TryAddSingleton<vt::TimeProvider>(std::shared_ptr<vt::TimeProvider>(
        std::shared_ptr<void>(), const_cast<vt::TimeProvider*>(&vt::TimeProvider::System())));
    services.TryAddEnumerable<Vantrel::Application::IHostedModule, AccountingHostedModule>(
        vt::ServiceLifetime::Singleton, [](P& provider) {
            return std::make_shared<AccountingHostedModule>(
                provider.GetRequiredService<AccountingUseCases>(),
                provider.GetRequiredService<IAccountingHostServices>(),
                provider.GetRequiredService<AccountingNavigatorFactory>(),
                provider.GetRequiredService<vt::TimeProvider>(), provider.GetServices<IAccountingPermissions>(),
                std::nullopt, provider.GetService<FrameDispatcher>());
        });
    services.TryAddSingleton<AccountingHostedModule>([](P& provider) {
        for (const auto& module : provider.GetServices<Vantrel::Application::IHostedModule>())
            if (auto accounting = std::dynamic_pointer_cast<AccountingHostedModule>(module))
                return accounting;
        throw vt::InvalidOperationException("The accounting module is not among the hosted modules.");
    });
    return services;
}

} // namespace Vantrel::Accounting::Presentation
