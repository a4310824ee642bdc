/*
 * Builds the accounting pages over the use cases, wires their events to editors, dialogs and
 * navigation, and registers the module with the service container. Pages collect in m_pages while
 * Compose runs and then move to m_app.Pages, which the rail uses to turn a row into a page. An
 * editor takes the place of its list: m_editing remembers the pair, and m_returnTo holds a page
 * picked from the rail until the editor has closed. Work started from an event goes through Track,
 * so its failure reaches the user as a notice. LoadAsync fills the pages afterwards, or tells them
 * why they cannot be filled.
 */
#include "Accounting/Presentation/AccountingHostedModule.h"

#include "Accounting/Presentation/RosterPage.h"

#include "Accounting/Presentation/AccountingContracts.h"
#include "Accounting/Presentation/ChargeCodeEditorPage.h"
#include "Accounting/Presentation/ContactEditorPage.h"
#include "Application/Relay/RelayException.h"
#include "Markup/ControlRegistry.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/datetime.h"
#include "vt/exception.h"

namespace Vantrel::Accounting::Presentation {

namespace {

// Starts a page's requery under a new read ticket. These pages keep no ticket of their own reads:
// taking one here is what tells a load under way that a newer read of the page has begun.
template <class Page> vt::Task<> Reread(const std::shared_ptr<Page>& page) {
    (void)page->StartRead();
    return page->RequeryAsync();
}

// The first service of a sequence that is there; none for an empty one.
template <class T> std::shared_ptr<T> FirstOf(const std::vector<std::shared_ptr<T>>& services) {
    // Null entries are passed over, so {null, A, B} gives A.
    for (const auto& service : services)
        if (service) return service;
    return nullptr;
}

} // namespace

// The shell and the pending work must exist before Compose runs, because the pages' handlers and
// the rail wiring use both. Permissions may be missing, in which case m_permissions stays null and
// LoadAsync skips their refresh.
AccountingHostedModule::AccountingHostedModule(
    std::shared_ptr<AccountingUseCases> useCases, std::shared_ptr<IAccountingHostServices> host,
    std::shared_ptr<AccountingNavigatorFactory> navigatorFor, std::shared_ptr<const vt::TimeProvider> clock,
    std::vector<std::shared_ptr<IAccountingPermissions>> permissions,
    std::optional<ShellDescription> shellDescription, std::shared_ptr<FrameDispatcher> dispatcher)
    : m_useCases(std::move(useCases)), m_host(std::move(host)), m_permissions(FirstOf(permissions)),
      m_dispatcher(std::move(dispatcher)) {
    // The arguments are already moved into the members, so the members are what is tested. The
    // bundle comes before its fields because the checks further down dereference it.
    vt::ArgumentException::ThrowIfNull(m_useCases, "useCases");
    vt::ArgumentException::ThrowIfNull(m_host, "host");
    vt::ArgumentException::ThrowIfNull(navigatorFor, "navigatorFor");
    vt::ArgumentException::ThrowIfNull(clock, "clock");
    vt::ArgumentException::ThrowIfNull(m_useCases->Contracts, "useCases.Contracts");
    // The invoice editor opens over these whenever the user asks for it: a bundle without one is
    // refused here rather than failing the user's click.
    vt::ArgumentException::ThrowIfNull(m_useCases->InvoiceQueries, "useCases.InvoiceQueries");
    vt::ArgumentException::ThrowIfNull(m_useCases->Invoices, "useCases.Invoices");
    vt::ArgumentException::ThrowIfNull(m_useCases->ChargeCodeQueries, "useCases.ChargeCodeQueries");
    vt::ArgumentException::ThrowIfNull(m_useCases->ContactQueries, "useCases.ContactQueries");
    // The local date is read once, and pages and dialogs are all given this value, so they agree
    // on what today is.
    m_today = vt::DateOnly::FromDateTime(clock->GetLocalNow().DateTime());
    m_app.Shell = std::make_shared<AccountingShell>(std::move(shellDescription));
    if (navigatorFor->Make) m_navigator = navigatorFor->Make(m_app.Shell);
    // An exception_ptr has no readable message of its own, so it is rethrown to reach what().
    // Something thrown that is not a std::exception still gets a notice, with a fixed sentence.
    m_app.Work = std::make_shared<Vantrel::Application::PendingWork>([this](std::exception_ptr fault) {
        try {
            std::rethrow_exception(fault);
        } catch (const std::exception& e) {
            m_host->Notify(std::string("That did not complete: ") + e.what(), 3);
        } catch (...) {
            m_host->Notify("That did not complete: an unknown failure.", 3);
        }
    });
    Compose();
}

// For work nobody awaits: the task is handed to PendingWork, whose fault handler from the
// constructor notifies the host.
void AccountingHostedModule::Track(vt::Task<> task) {
    (void)m_app.Work->Track(std::move(task));
}

// The action named by done has already succeeded when the read runs, so the two are told apart:
// done says what was achieved and what names the thing read again, as in "The payment was
// recorded" with "invoice".
vt::Task<> AccountingHostedModule::ReadAgainAfter(std::string done, vt::Task<> read, std::string what) {
    return ReadAgainTold(m_host, std::move(done), std::move(read), std::move(what));
}

template <class Page> void AccountingHostedModule::RereadOnFilter(const std::shared_ptr<Page>& page) {
    // The page owns this event, so a handler holding a shared pointer to the page would keep it
    // alive for good. The weak pointer avoids that cycle and makes a late call do nothing.
    page->FilterChanged.Add([this, weak = std::weak_ptr<Page>(page)] {
        if (auto alive = weak.lock()) Track(Reread(alive));
    });
}

// A null page is ignored, so the caller may pass the whole list of pages without checking which
// were composed.
template <class Page> void AccountingHostedModule::RereadWhenShown(const std::shared_ptr<Page>& page) {
    if (!page) return;
    page->ShownAgain.Add([this, weak = std::weak_ptr<Page>(page)] {
        if (auto alive = weak.lock()) Track(Reread(alive));
    });
}

// Must run after the Compose methods: a page not yet created is null here and would be skipped
// without any sign, and then not refresh when shown again.
void AccountingHostedModule::RereadListsWhenShown() {
    RereadWhenShown(m_app.Invoices);
    RereadWhenShown(m_app.Bills);
    RereadWhenShown(m_app.ChargeCodes);
    RereadWhenShown(m_app.Rates);
    RereadWhenShown(m_app.Organizations);
    RereadWhenShown(m_app.Contacts);
    RereadWhenShown(m_app.Offsets);
    RereadWhenShown(m_app.ReceivePayments);
    RereadWhenShown(m_app.SendPayments);
    RereadWhenShown(m_app.Journal);
    RereadWhenShown(m_app.ChartOfAccounts);
}

// Dereferences m_contracts, so it may be called once Compose has set that pointer in its first
// step.
const Markup::CarriedContracts& AccountingHostedModule::Contracts() const {
    return *m_contracts;
}

// Order matters throughout: contracts, then pages, then the wiring between pages, then the page
// map. The shell's events are attached here too, so Compose is meant to run once, from the
// constructor.
void AccountingHostedModule::Compose() {
    // Set before the Compose methods, which build their pages with the registry and contracts it
    // carries.
    m_contracts = m_useCases->Contracts;
    ComposeInvoices();
    ComposeBills();
    ComposePricing();
    ComposeParties();
    ComposeSettlement();
    ComposeLedger();
    ComposeBooks();
    ComposeAdministration();
    WirePartyNavigation();
    WireRail();
    NoteFilters();
    RereadListsWhenShown();
    m_app.Shell->NewInvoiceInvoked.Add([this] {
        // The rail moves to the list first, so that it points at the page the new editor will
        // return to.
        m_app.Shell->SelectDestination("Invoices");
        OpenInvoiceEditor(std::nullopt);
    });
    m_app.Shell->SelectDestination("Dashboard");
    // m_app.Pages is still empty at this point, so the selection made above finds no page through
    // PageAt. The dashboard is therefore shown directly from m_pages.
    m_app.Shell->ShowPage(m_pages["Dashboard"]);
    // The rail's destinations in its order, then any page without a row.
    vt::OrderedMap<std::string, std::shared_ptr<UiElement>> pages;
    // A key must equal the text of its rail row letter for letter, because PageAt looks pages up
    // by that text. A key without a composed page is left out.
    for (const char* key : {"Dashboard", "Invoices", "Bills", "Contacts", "Chart of accounts",
                            "Organizations", "Charge codes", "Rates", "Journal", "Reconcile", "Reports",
                            "Settings", "Receive payments", "Send payments", "Offsets"})
        if (const auto found = m_pages.find(key); found != m_pages.end())
            pages.TryAdd(found->first, found->second);
    // TryAdd keeps an existing key and its place, so this pass appends just the pages the list
    // above did not name.
    for (const auto& [key, page] : m_pages)
        pages.TryAdd(key, page);
    m_app.Pages = vt::ReadOnlyMap<std::string, std::shared_ptr<UiElement>>(std::move(pages));
    // From here on m_app.Pages is the one map to ask; m_pages was needed during composition alone.
    m_pages.clear();
}

void AccountingHostedModule::ComposeInvoices() {
    m_app.Invoices = std::make_shared<InvoicesPage>(m_contracts->Controls(), m_useCases->InvoiceQueries,
                                                    m_useCases->Invoices, m_host, m_today, m_contracts);
    Frame(*m_app.Invoices);
    // The handlers capture this and reach the page through m_app, so none of them holds a shared
    // pointer back to the page that owns the event.
    m_app.Invoices->FilterChanged.Add([this] { Track(m_app.Invoices->RequeryAsync()); });
    m_app.Invoices->BulkSendRequested.Add([this] { Track(m_app.Invoices->SendTickedAsync()); });
    m_app.Invoices->CreateRequested.Add([this] { OpenInvoiceEditor(std::nullopt); });
    m_app.Invoices->EditRequested.Add([this](const InvoiceSummary& invoice) { OpenInvoiceEditor(invoice); });
    // Asked for from the list, so there is no editor to reload once the payment is recorded.
    m_app.Invoices->PaymentRequested.Add([this](const InvoiceSummary& invoice) { OpenPaymentDialog(invoice, nullptr); });
    m_app.Invoices->NavigationRequested.Add([this](Application::Hosting::AccountingDestination destination) {
        RequestNavigation(std::move(destination));
    });
    m_pages["Invoices"] = m_app.Invoices;
}

void AccountingHostedModule::ComposeBills() {
    m_app.Bills = std::make_shared<BillsPage>(m_contracts->Controls(), m_useCases->BillQueries,
                                              m_useCases->Bills, m_host, m_today);
    Frame(*m_app.Bills);
    m_app.Bills->SetPermissions(m_permissions);
    m_app.Bills->FilterChanged.Add([this] { Track(m_app.Bills->RequeryAsync()); });
    m_pages["Bills"] = m_app.Bills;
}

void AccountingHostedModule::ComposePricing() {
    m_app.ChargeCodes =
        std::make_shared<ChargeCodesPage>(m_contracts->Controls(), m_useCases->ChargeCodeQueries,
                                          m_useCases->ChargeCodes, m_host, m_contracts);
    Frame(*m_app.ChargeCodes);
    RereadOnFilter(m_app.ChargeCodes);
    m_app.ChargeCodes->CreateRequested.Add([this] { OpenChargeCodeEditor(std::nullopt); });
    m_app.ChargeCodes->EditRequested.Add([this](const ChargeCode& code) { OpenChargeCodeEditor(code); });
    m_pages["Charge codes"] = m_app.ChargeCodes;
    m_app.Rates = std::make_shared<RatesPage>(m_contracts->Controls(), m_useCases->RateQueries, m_today);
    m_app.Rates->SetFrame(m_dispatcher);
    RereadOnFilter(m_app.Rates);
    // Handed to the dialogs so that their work is tracked here as well and a failure is notified
    // in the same way.
    auto track = [this](vt::Task<> task) { Track(std::move(task)); };
    m_app.Rates->NewVersionRequested.Add([this, track](const Tariff& tariff) {
        OpenVersionDialog(TariffVersionDialog::NewVersion(m_useCases->Rates, tariff, m_today, track));
    });
    m_app.Rates->EndDateRequested.Add([this, track](const Tariff& tariff) {
        OpenVersionDialog(TariffVersionDialog::EndDate(m_useCases->Rates, tariff, m_today, track));
    });
    m_pages["Rates"] = m_app.Rates;
}

void AccountingHostedModule::ComposeParties() {
    m_app.Organizations = std::make_shared<OrganizationsPage>(
        m_contracts->Controls(), m_useCases->OrganizationQueries, m_useCases->Organizations, m_host);
    Frame(*m_app.Organizations);
    RereadOnFilter(m_app.Organizations);
    // One organization editor serves every opening, so Attend is called once, here. Calling it
    // again per opening would add another Closed handler, and one close would then run Returned
    // several times.
    m_app.OrganizationEditor = std::make_shared<OrganizationEditor>(m_useCases->Organizations, m_host);
    Attend(*m_app.OrganizationEditor, m_app.Organizations,
           [this] { return Reread(m_app.Organizations); });
    m_app.Organizations->EditorRequested.Add([this](const Organization& organization, const bool& isNew) {
        // The record goes into the editor before the editor is put on screen.
        m_app.OrganizationEditor->Edit(organization, isNew);
        ShowEditor(m_app.OrganizationEditor, m_app.Organizations,
                   [this] { m_app.OrganizationEditor->RequestBack(); });
    });
    m_pages["Organizations"] = m_app.Organizations;
    m_app.Contacts = std::make_shared<ContactsPage>(m_contracts->Controls(), m_useCases->ContactQueries,
                                                    m_useCases->Contacts, m_host, m_contracts);
    Frame(*m_app.Contacts);
    RereadOnFilter(m_app.Contacts);
    m_app.Contacts->CreateRequested.Add([this] { OpenContactEditor(std::nullopt); });
    m_app.Contacts->EditRequested.Add([this](const Contact& contact) { OpenContactEditor(contact); });
    m_pages["Contacts"] = m_app.Contacts;
}

void AccountingHostedModule::ShowEditor(std::shared_ptr<UiElement> editor, std::shared_ptr<UiElement> roster,
                                        std::function<void()> requestBack) {
    // Recorded before the page is shown, because Editing() compares this page with the shell's
    // current one. The entry is not cleared on closing: showing another page is enough to make
    // Editing() false.
    m_editing = EditorInPlace{editor, std::move(roster), std::move(requestBack)};
    m_app.Shell->ShowPage(std::move(editor));
}

// Runs when an editor closes. The roster is shown first, which ends the editing state, so that
// Left can then move the rail and have the selection handler act on it.
void AccountingHostedModule::Returned(const std::shared_ptr<UiElement>& roster, bool saved,
                                      const std::function<vt::Task<>()>& requery) {
    m_app.Shell->ShowPage(roster);
    // Closing without saving leaves the list as it was, so nothing is read. After a save the list
    // is read again even if Left goes on to another page.
    if (saved && requery) Track(ReadAgainAfter("The record was saved", requery()));
    Left();
}

// Call once for each editor instance, since every call adds a Closed handler. OpenInPlace is given
// a new editor each time; the reused organization editor is attended in ComposeParties.
void AccountingHostedModule::Attend(Markup::RecordEditorPage& editor, std::shared_ptr<UiElement> roster,
                                    std::function<vt::Task<>()> requery) {
    Frame(editor);
    editor.Closed.Add([this, roster = std::move(roster), requery = std::move(requery)](const bool& saved) {
        Returned(roster, saved, requery);
    });
}

template <class Editor>
void AccountingHostedModule::OpenInPlace(const std::shared_ptr<Editor>& editor,
                                         std::shared_ptr<UiElement> roster,
                                         std::function<vt::Task<>()> requery) {
    // The roster is copied here and moved in the ShowEditor call below, so these two steps cannot
    // be swapped as they stand.
    Attend(*editor, roster, std::move(requery));
    std::weak_ptr<Editor> weak = editor;
    // This callback is kept in m_editing; through the weak pointer it asks the editor to go back
    // without owning it.
    ShowEditor(editor, std::move(roster), [weak] {
        if (auto alive = weak.lock()) alive->Form()->Frame()->RequestBack();
    });
    // Loading starts once the editor is on screen, and a failed load is notified through Track.
    Track(editor->LoadAsync());
}

void AccountingHostedModule::OpenChargeCodeEditor(std::optional<ChargeCode> code) {
    OpenInPlace(ChargeCodeEditorPage::Create(m_useCases->ChargeCodeQueries, m_useCases->ChargeCodes,
                                             std::move(code), Contracts()),
                m_app.ChargeCodes, [this] { return Reread(m_app.ChargeCodes); });
}

void AccountingHostedModule::OpenContactEditor(std::optional<Contact> contact) {
    OpenInPlace(ContactEditorPage::Create(m_useCases->ContactQueries, m_useCases->Contacts, m_host,
                                          std::move(contact), std::nullopt, Contracts()),
                m_app.Contacts, [this] { return Reread(m_app.Contacts); });
}

void AccountingHostedModule::OpenVersionDialog(std::shared_ptr<TariffVersionDialog> dialog) {
    dialog->SetFrame(m_dispatcher);
    dialog->Saved.Add([this](const std::optional<Tariff>&) {
        // The dialog is let go before the rates are read again, so a failure of that read cannot
        // leave the module holding a finished dialog.
        m_versionDialog.reset();
        Track(ReadAgainAfter("The rate was saved", Reread(m_app.Rates)));
    });
    m_versionDialog = dialog;
    if (auto scene = m_app.Shell->Scene())
        scene->ShowDialog(dialog, [this, weak = std::weak_ptr<TariffVersionDialog>(dialog)] {
            // Releases the dialog just if it is still the one held. Were dialog A to close after B
            // had replaced it, the pointers would differ and B would be kept.
            if (m_versionDialog && m_versionDialog == weak.lock()) m_versionDialog.reset();
        });
}

// Null as soon as another page is current, even though m_editing may still hold the last editor.
std::shared_ptr<UiElement> AccountingHostedModule::ShownEditor() const {
    return Editing() ? m_editing->Page : nullptr;
}

void AccountingHostedModule::WireRail() {
    auto nav = m_app.Shell->Nav();
    nav->SelectionChanged.Add([this](int32_t row) {
        // Code moves the selection too: the handler below points the rail back at the roster while
        // the editor is open. Reacting to that would replace the editor before it had asked about
        // unsaved changes.
        if (Editing()) return;
        if (auto page = PageAt(row)) m_app.Shell->ShowPage(page);
    });
    nav->ItemInvoked.Add([this](int32_t row) {
        auto page = PageAt(row);
        if (!page) return;
        if (Editing()) {
            // The editor leaves first, after any question about unsaved changes; the rail keeps
            // pointing at its list meanwhile, and the chosen page opens once the editor has closed.
            m_returnTo = page == m_editing->Roster ? nullptr : page;
            if (auto key = KeyOf(m_editing->Roster)) m_app.Shell->SelectDestination(*key);
            if (m_editing->RequestBack) m_editing->RequestBack();
            return;
        }
        // The selection handler may already have shown this page, and showing it twice is avoided.
        if (page != m_app.Shell->CurrentPage()) m_app.Shell->ShowPage(page);
    });
}

// The reverse of the page map, found by comparing pointers one after another; a page that is not
// in the map has no key.
std::optional<std::string> AccountingHostedModule::KeyOf(const std::shared_ptr<UiElement>& page) const {
    for (const auto& [key, shown] : m_app.Pages)
        if (shown == page) return key;
    return std::nullopt;
}

// The comparison with the current page is what decides: m_editing keeps its last value after an
// editor has closed.
bool AccountingHostedModule::Editing() const {
    return m_editing && m_editing->Page && m_editing->Page == m_app.Shell->CurrentPage();
}

// The cast gives null when the open editor is of another kind, such as a contact's.
std::shared_ptr<InvoiceEditorPage> AccountingHostedModule::InvoiceEditor() const {
    if (!Editing()) return nullptr;
    return std::dynamic_pointer_cast<InvoiceEditorPage>(m_editing->Page);
}

void AccountingHostedModule::Left() {
    if (!m_returnTo) return;
    // Emptied before any page is shown, so handlers set off by the calls below cannot follow the
    // same request a second time.
    auto page = std::move(m_returnTo);
    m_returnTo.reset();
    if (auto key = KeyOf(page)) m_app.Shell->SelectDestination(*key);
    // Selecting the destination may have shown the page through the rail's handler, hence the
    // test. A page without a key is shown by this line alone.
    if (page != m_app.Shell->CurrentPage()) m_app.Shell->ShowPage(page);
}

void AccountingHostedModule::OpenInvoiceEditor(std::optional<InvoiceSummary> invoice) {
    auto editor = InvoiceEditorPage::Create(m_useCases->InvoiceQueries, m_useCases->Invoices,
                                            m_useCases->ChargeCodeQueries, m_useCases->ContactQueries, m_host,
                                            m_today, std::move(invoice), Contracts());
    // The handler is stored on the editor's own event, so a shared pointer in it would keep the
    // editor alive after closing.
    std::weak_ptr<InvoiceEditorPage> weak = editor;
    editor->PaymentRequested.Add([this, weak](const InvoiceSummary& shown) { OpenPaymentDialog(shown, weak.lock()); });
    OpenInPlace(editor, m_app.Invoices, [this] { return m_app.Invoices->RequeryAsync(); });
}

void AccountingHostedModule::OpenPaymentDialog(const InvoiceSummary& invoice,
                                               std::shared_ptr<InvoiceEditorPage> editor) {
    // The invoice is captured by value because the dialog outlives this call, and the reference
    // passed in may not.
    auto submit = [this, invoice](vt::Decimal amount, vt::DateOnly on) {
        return m_app.Invoices->RecordPaymentAsync(invoice, amount, on);
    };
    // A payment on a draft posts the draft first: the accountant is asked, with the amount, before either.
    PaymentDialog::Ask ask;
    // For any other status ask stays empty, so no question is handed to the dialog.
    if (invoice.Status == InvoiceStatus::Draft)
        ask = [this, invoice](vt::Decimal amount, vt::DateOnly) {
            return m_host->ConfirmAsync(PaymentDialog::DraftQuestion(invoice, amount),
                                        PaymentDialog::DraftExplanation(invoice, amount), PaymentDialog::DraftConfirm);
        };
    auto dialog = std::make_shared<PaymentDialog>(
        invoice, m_today, std::move(submit), [this](vt::Task<> task) { Track(std::move(task)); },
        vt::CultureInfo::CurrentCulture(), std::move(ask));
    dialog->SetFrame(m_dispatcher);
    std::weak_ptr<InvoiceEditorPage> weakEditor = editor;
    dialog->Recorded.Add([this, weakEditor] {
        m_paymentDialog.reset();
        // The receipt is listed at once, and an editor open on the invoice shows it paid (or part paid).
        Track(ReadAgainAfter("The payment was recorded", m_app.ReceivePayments->RequeryAsync(),
                             "list of receipts"));
        // The lock is null if the payment was asked for from the list or the editor has gone
        // since; then the receipts alone are read. The two reads are tracked apart, so one failing
        // does not stop the other.
        if (auto open = weakEditor.lock())
            Track(ReadAgainAfter("The payment was recorded", open->ReloadAsync(), "invoice"));
    });
    m_paymentDialog = dialog;
    if (auto scene = m_app.Shell->Scene())
        scene->ShowDialog(dialog, [this, weak = std::weak_ptr<PaymentDialog>(dialog)] {
            // As with the version dialog, a late close must not release a newer payment dialog.
            if (m_paymentDialog && m_paymentDialog == weak.lock()) m_paymentDialog.reset();
        });
}

// The number is taken by value: the coroutine uses it after suspending, when a caller's string
// might be gone.
vt::Task<> AccountingHostedModule::OpenInvoiceAsync(std::string number) {
    // Read before anything on screen changes, so a number that cannot be opened ends here with the
    // current page untouched.
    auto detail = co_await m_useCases->InvoiceQueries->OpenAsync(number);
    // An invoice raised elsewhere since the list was read is listed before it is selected.
    co_await m_app.Invoices->RequeryAsync();
    // The awaited reads may resume on another thread, and what follows touches the shell and its
    // pages.
    co_await FrameSwitchAwaitable(m_dispatcher);
    if (Editing() && m_editing->RequestBack) m_editing->RequestBack();
    // An editor still shown after being asked to leave wins: the request to open the invoice is
    // dropped rather than covering the user's unsaved work.
    if (Editing()) co_return;
    m_app.Shell->SelectDestination("Invoices");
    m_app.Invoices->Select(number);
    OpenInvoiceEditor(detail.Summary);
}

std::shared_ptr<UiElement> AccountingHostedModule::PageAt(int32_t row) const {
    const auto& items = m_app.Shell->Nav()->Items();
    // Row 0 is the "New invoice" action in the shell's own rail and a negative row is no
    // selection, so neither has a page. With 16 items, rows 1 to 15 pass.
    if (row <= 0 || row >= static_cast<int32_t>(items.size())) return nullptr;
    const auto* found = m_app.Pages.TryGetValue(items[static_cast<size_t>(row)]->Text);
    return found ? *found : nullptr;
}

// An unreachable relay ends normally with the reason on the pages. Cancellation passes straight
// through, and any other failure is shown on the dashboard and then rethrown to the caller.
vt::Task<> AccountingHostedModule::LoadAsync(vt::CancellationToken cancellation) {
    // An install that cannot be reached is a state of the page, as on every other module's lists,
    // not a failure of the module: the list says so and the next requery tries again.
    std::optional<std::string> unreachable;
    std::exception_ptr failure;
    try {
        if (m_permissions) co_await m_permissions->RefreshAsync(cancellation);
        co_await ReadAndShowAsync(cancellation);
    } catch (const Vantrel::Application::Relay::RelayUnreachableException& e) {
        // The handlers just note the message, because C++ allows no co_await inside a catch block;
        // the switch to the frame thread has to wait until after them.
        unreachable = e.Fault().Message;
    } catch (const vt::OperationCanceledException&) {
        // Caught ahead of the general handler so that a cancelled load is not shown as an
        // unreadable book.
        throw;
    } catch (const std::exception& e) {
        // The dashboard says why the book is not shown; whoever started the load hears of it too.
        failure = std::current_exception();
        unreachable = e.what();
    }
    if (unreachable) {
        co_await FrameSwitchAwaitable(m_dispatcher);
        if (m_app.Dashboard) m_app.Dashboard->ShowUnreadable(*unreachable);
        // Leaves before the lists are told, so they speak of an unreachable install just when the
        // relay reported one.
        if (failure) std::rethrow_exception(failure);
        m_app.Invoices->ShowUnreachable(*unreachable);
        if (m_app.Bills) m_app.Bills->ShowUnreachable(*unreachable);
        if (m_app.ChargeCodes) m_app.ChargeCodes->ShowUnreachable(*unreachable);
        if (m_app.Rates) m_app.Rates->ShowUnreachable(*unreachable);
        if (m_app.Organizations) m_app.Organizations->ShowUnreachable(*unreachable);
        if (m_app.Contacts) m_app.Contacts->ShowUnreachable(*unreachable);
    }
}

vt::ServiceCollection& AccountingModuleRegistration::AddAccountingModule(vt::ServiceCollection& services) {
    using P = vt::IServiceProvider;
    // The book's 24 ports are required: a composition without one fails with the container's sentence
    // naming it. The settlement ports are optional (their pages then stay empty).
    services.TryAddSingleton<AccountingUseCases>([](P& provider) {
        // The values are matched to the struct's fields by position, so this order must follow its
        // declaration. A braced list is evaluated left to right, so the first required port
        // missing here is the one reported.
        auto useCases = std::make_shared<AccountingUseCases>(AccountingUseCases{
            provider.GetRequiredService<IInvoiceQueries>(),
            provider.GetRequiredService<IInvoiceCommands>(),
            provider.GetRequiredService<Application::IChargeCodeQueries>(),
            provider.GetRequiredService<Application::IContactQueries>(),
            provider.GetRequiredService<Application::IBillQueries>(),
            provider.GetRequiredService<Application::IBillCommands>(),
            provider.GetRequiredKeyedService<Markup::CarriedContracts>(AccountingContracts::ServiceKey),
            provider.GetRequiredService<Application::IBookReads>(),
            provider.GetRequiredService<Application::IAccountQueries>(),
            provider.GetRequiredService<Application::IAccountCommands>(),
            provider.GetRequiredService<Application::IJournalQueries>(),
            provider.GetRequiredService<Application::IJournalCommands>(),
            FirstOf(provider.GetServices<Application::ISettlementQueries>()),
            FirstOf(provider.GetServices<Application::ISettlementCommands>()),
            provider.GetService<Application::ISettlementStoreReads>(),
            provider.GetRequiredService<Application::IChargeCodeCommands>(),
            provider.GetRequiredService<Application::IRateQueries>(),
            provider.GetRequiredService<Application::IRateCommands>(),
            provider.GetRequiredService<Application::IOrganizationQueries>(),
            provider.GetRequiredService<Application::IOrganizationCommands>(),
            provider.GetRequiredService<Application::IContactCommands>(),
            provider.GetRequiredService<Application::IReconcileQueries>(),
            provider.GetRequiredService<Application::IReconcileCommands>(),
            provider.GetRequiredService<Application::IDashboardQueries>()});
        // Assigned by name after the positional fields, and required just as strictly.
        useCases->Settings = provider.GetRequiredService<Application::ISettingsQueries>();
        useCases->SampleLedgers = provider.GetRequiredService<Application::ISampleLedgerQueries>();
        useCases->Administration = provider.GetRequiredService<Application::IBookAdministration>();
        useCases->Reports = provider.GetRequiredService<Application::IReportQueries>();
        return useCases;
    });
    // The shared pointer is made from an empty one, so it points at the system clock without
    // owning it and will not delete it. The cast removes const because the service is registered
    // under the non-const type.
    services.TryAddSingleton<vt::TimeProvider>(std::shared_ptr<vt::TimeProvider>(
        std::shared_ptr<void>(), const_cast<vt::TimeProvider*>(&vt::TimeProvider::System())));
    services.TryAddEnumerable<Vantrel::Application::IHostedModule, AccountingHostedModule>(
        vt::ServiceLifetime::Singleton, [](P& provider) {
            return std::make_shared<AccountingHostedModule>(
                provider.GetRequiredService<AccountingUseCases>(),
                provider.GetRequiredService<IAccountingHostServices>(),
                provider.GetRequiredService<AccountingNavigatorFactory>(),
                provider.GetRequiredService<vt::TimeProvider>(),
                provider.GetServices<IAccountingPermissions>(), std::nullopt,
                provider.GetService<FrameDispatcher>());
        });
    // Lets callers ask for the module by its own type and get the instance the host runs.
    // Constructing another here would give them a second set of pages, disconnected from those on
    // screen.
    services.TryAddSingleton<AccountingHostedModule>([](P& provider) {
        for (const auto& module : provider.GetServices<Vantrel::Application::IHostedModule>())
            if (auto accounting = std::dynamic_pointer_cast<AccountingHostedModule>(module))
                return accounting;
        throw vt::InvalidOperationException("The accounting module is not among the hosted modules.");
    });
    return services;
}

} // namespace Vantrel::Accounting::Presentation
