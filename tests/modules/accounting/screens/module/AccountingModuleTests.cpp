/*
 * Composes the accounting module over fake ports and drives it through its shell, rail, pages,
 * editor and payment dialog. Composed seeds the fakes, builds the module and loads it before a
 * test begins, and keeps the fakes within reach, so that a test can change stored rows or inspect
 * the calls sent. Other tests leave a port out and check that the refusal names it, or draw the
 * shell and compare it with a stored image. The last test puts the shell on a screen and runs
 * frames, since it checks reads that follow from a page being shown.
 */
#include "Accounting/Presentation/AccountingHostedModule.h"
#include "Gfx/Surface.h"
#include "Toolkit/Controls/NavigationView.h"
#include "Toolkit/Controls/StubPage.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "EveryPort.h"
#include "TestSupport/GoldenImage.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <functional>

namespace Vantrel::Accounting::Presentation {
namespace {

using Application::Parties::PartyRole;
using Application::Parties::PartyRoleKind;

// The module over every port the invoice and bill screens use.
struct Composed {
    // The fakes are held by their own types and shared with the module, so a test can alter a row
    // after loading and the next read returns the altered row.
    std::shared_ptr<Queries> Reads = std::make_shared<Queries>();
    std::shared_ptr<Commands> Writes = std::make_shared<Commands>();
    std::shared_ptr<ChargeCodes> Codes = std::make_shared<ChargeCodes>();
    std::shared_ptr<Contacts> People = std::make_shared<Contacts>();
    std::shared_ptr<BillQueries> BillReads = std::make_shared<BillQueries>();
    std::shared_ptr<BillCommands> BillWrites = std::make_shared<BillCommands>();
    std::shared_ptr<Host> Notices = std::make_shared<Host>();
    std::shared_ptr<AccountingHostedModule> Accounting;

    Composed() {
        // The two amounts are the total and what is still open. Tests address these rows by
        // position as well as by number: index 2 has to stay the draft INV-1300.
        Reads->Rows = {
            Invoice("INV-1303", "2116.92", "1616.92", InvoiceStatus::Sent, vt::DateOnly(2026, 12, 27)),
            Invoice("INV-1302", "618.32", "218.32", InvoiceStatus::Sent, vt::DateOnly(2026, 12, 10)),
            Invoice("INV-1300", "1539", "1539", InvoiceStatus::Draft),
            Invoice("INV-1290", "603", "0", InvoiceStatus::Paid)};
        Organization customer;
        customer.Id = "org-1";
        customer.Name = "Pacific Coast Freight";
        PartyRole role;
        role.Kind = PartyRoleKind::Customer;
        role.Terms = "Net 30";
        customer.Roles = vt::ReadOnlyList<PartyRole>({role});
        Reads->Customers = {customer};
        Codes->Codes = {ChargeCode{"acc-cc-dray", "DRAY-20", "Drayage", "4000", "5000", false, 0}};
        // B-1041 has to stay first and waiting for approval, because a test approves it through
        // index 0.
        BillReads->Rows = {Bill("B-1041", "1250", BillStatus::ToApprove, true),
                           Bill("B-1040", "86.40", BillStatus::ToApprove, false, BillKind::Expense),
                           Bill("B-1038", "2400", BillStatus::Approved, true),
                           Bill("B-1031", "310", BillStatus::Paid, true)};
        // This is a plain pointer that owns nothing. BillReads is declared above BillWrites, so
        // Composed lets go of it later.
        BillWrites->Book = BillReads.get();
        // EveryPort supplies a whole set of ports, and the six that the tests seed or inspect are
        // then replaced. The replacing has to come before the module is made from the set.
        auto useCases = std::make_shared<AccountingUseCases>(EveryPort());
        useCases->InvoiceQueries = Reads;
        useCases->Invoices = Writes;
        useCases->ChargeCodeQueries = Codes;
        useCases->ContactQueries = People;
        useCases->BillQueries = BillReads;
        useCases->Bills = BillWrites;
        Accounting = std::make_shared<AccountingHostedModule>(
            useCases, Notices, std::make_shared<AccountingNavigatorFactory>(), ClockOn(Today), NoPermissions());
        // The rows are seeded above because the load reads them. Waiting here means a test starts
        // with a loaded module, and a failed load throws out of the constructor.
        Accounting->LoadAsync().GetResult();
    }
    // The destructor's body runs before the members are destroyed, so contact reads still pending
    // are cancelled while the module and the fakes exist.
    ~Composed() { People->CancelUnsettled(); }
    AccountingShell& Shell() { return *Accounting->AccountingRoot(); }
    // Rows are found by their text, so tests do not depend on positions in the rail. A text that
    // no item has gives -1, which Click passes on as it is, so callers need the exact text.
    int32_t Row(const std::string& text) {
        const auto& items = Shell().Nav()->Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->Text == text) return static_cast<int32_t>(i);
        return -1;
    }
    // A click on a rail row as the rail raises it: the selection moves, then the row is invoked.
    void Click(const std::string& text) {
        const auto row = Row(text);
        Shell().Nav()->SetSelectedIndex(row);
        Shell().Nav()->ItemInvoked.Raise(row);
    }
};

TEST(AccountingModuleTests, NewInvoiceOpensTheEditorOverTheListAndARailClickLeavesItFirst) {
    Composed m;
    // No destination was chosen before this, yet the rail ends on Invoices, the list that the
    // editor lies over.
    m.Shell().ActionRowInvoked.Raise();
    auto editor = m.Accounting->InvoiceEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(m.Shell().CurrentPage(), editor);
    EXPECT_EQ(m.Shell().SelectedDestination(), std::optional<std::string>("Invoices"));
    // An editor without an invoice is one for a new invoice. Opened by the edit action, it holds
    // the chosen one.
    EXPECT_FALSE(editor->Invoice());

    // A clean editor leaves at once; the page chosen on the rail opens once it has closed.
    m.Click("Bills");
    EXPECT_FALSE(m.Accounting->Editing());
    EXPECT_EQ(m.Shell().CurrentPage(), m.Accounting->Bills());
    EXPECT_EQ(m.Shell().SelectedDestination(), std::optional<std::string>("Bills"));
}

TEST(AccountingModuleTests, EditingADraftFromTheListAndSavingItReadsTheListAgain) {
    Composed m;
    m.Shell().SelectDestination("Invoices");
    ASSERT_TRUE(m.Accounting->Invoices()->Select("INV-1300"));
    m.Accounting->Invoices()->Invoke("edit");
    auto editor = m.Accounting->InvoiceEditor();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->Invoice());
    EXPECT_EQ(editor->Invoice()->Number, "INV-1300");
    // The stored amount goes from 1539 to 2000 behind the page, so the row checked after the save
    // shows whether the list was read again.
    m.Reads->Rows[2].Amount = Money("2000");
    // Saving sends the update, closes the editor so that the list is the current page again, and
    // reads the list.
    editor->SaveAsync().GetResult();
    EXPECT_EQ(m.Writes->Calls, std::vector<std::string>{"update INV-1300"});
    EXPECT_EQ(m.Shell().CurrentPage(), m.Accounting->Invoices());
    EXPECT_EQ(m.Accounting->Invoices()->Rows()[2].Amount, Money("2000"));

    // An invoice opened by its number shows the list with it selected, and its editor over it.
    m.Accounting->OpenInvoiceAsync("INV-1303").GetResult();
    ASSERT_TRUE(m.Accounting->InvoiceEditor());
    EXPECT_EQ(m.Accounting->InvoiceEditor()->Invoice()->Number, "INV-1303");
}

TEST(AccountingModuleTests, TheComposedAppHoldsEveryPageUnderItsRailKeyAndItsTrackerNotifiesAFault) {
    Composed m;
    const auto& app = m.Accounting->App();
    EXPECT_EQ(app.Shell, m.Accounting->AccountingRoot());
    EXPECT_EQ(app.Invoices, m.Accounting->Invoices());
    EXPECT_EQ(app.Bills, m.Accounting->Bills());
    // The rail's destinations in its order, each with its own page: none stands in.
    const std::vector<std::string> rail = {"Dashboard",         "Invoices",      "Bills",        "Contacts",
                                           "Chart of accounts", "Organizations", "Charge codes", "Rates",
                                           "Journal",           "Reconcile",     "Reports",      "Settings",
                                           "Receive payments",  "Send payments", "Offsets"};
    std::vector<std::string> keys;
    for (const auto& [key, page] : app.Pages)
        keys.push_back(key);
    // Vectors are compared in order, so a page added, dropped or moved in the map fails here until
    // the expected list is changed with it.
    EXPECT_EQ(keys, rail);
    EXPECT_EQ(*app.Pages.TryGetValue(std::string("Invoices")), app.Invoices);
    EXPECT_EQ(*app.Pages.TryGetValue(std::string("Receive payments")), app.ReceivePayments);
    // A null page and a StubPage both fail, and the key is printed to tell which one it was.
    for (const auto& [key, page] : app.Pages)
        EXPECT_TRUE(page && !std::dynamic_pointer_cast<StubPage>(page)) << key;
    // Each named member has to be the very object held under its key, otherwise the rail would
    // show one page while code using the record worked on another.
    const std::vector<std::pair<std::string, std::shared_ptr<UiElement>>> members = {
        {"Dashboard", app.Dashboard},
        {"Contacts", app.Contacts},
        {"Chart of accounts", app.ChartOfAccounts},
        {"Organizations", app.Organizations},
        {"Charge codes", app.ChargeCodes},
        {"Rates", app.Rates},
        {"Journal", app.Journal},
        {"Reconcile", app.Reconcile},
        {"Reports", app.Reports},
        {"Settings", app.Settings},
        {"Send payments", app.SendPayments},
        {"Offsets", app.Offsets}};
    for (const auto& [key, member] : members)
        EXPECT_EQ(*app.Pages.TryGetValue(key), member) << key;
    // This page is kept apart from the rail's fifteen keys, so it is looked up among the shell's
    // extra pages.
    EXPECT_EQ(m.Shell().ExtraPages()["Sample ledgers"], app.SampleLedgers);

    // Pages compare by reference, and the printed form names the members' types in their order.
    EXPECT_EQ(app, AccountingApp(app));
    // The copy differs in one member only, and that is enough to make the records unequal.
    EXPECT_NE(app, vt::With(app, [](AccountingApp& other) { other.Bills = nullptr; }));
    const auto text = ToString(app);
    EXPECT_EQ(
        text.rfind("AccountingApp { Shell = Vantrel.Accounting.Presentation.AccountingShell, "
                   "Dashboard = Vantrel.Accounting.Presentation.DashboardPage, "
                   "Invoices = Vantrel.Accounting.Presentation.InvoicesPage, ",
                   0),
        0u)
        << text;
    EXPECT_NE(text.find(", OffsetComposer = Vantrel.Accounting.Presentation.OffsetComposer, Pages = "),
              std::string::npos)
        << text;

    // A record made on its own has a tracker of its own; the composed one reports faults as notices.
    EXPECT_TRUE(AccountingApp{}.Work);
    EXPECT_NE(AccountingApp{}.Work, app.Work);
    // The tracker takes the fault in: GetResult returns without throwing, and the exception's
    // message ends up in the notice.
    app.Work->Track(vt::Task<>::FromException(std::make_exception_ptr(vt::InvalidOperationException("boom"))))
        .GetResult();
    ASSERT_FALSE(m.Notices->Notices.empty());
    EXPECT_EQ(m.Notices->Notices.back(), std::make_pair(std::string("That did not complete: boom"), 3));
}

// The theme is added to the image name, so "bills" drawn dark is compared with
// "accounting/bills-dark". Each name therefore needs two stored images.
void Render(const std::shared_ptr<UiElement>& root, bool dark, int width, int height,
            const std::string& name) {
    root->SetBounds(Gfx::Rect::FromXYWH(0, 0, static_cast<float>(width), static_cast<float>(height)));
    auto scene = std::make_shared<UiScene>();
    scene->SetTheme(dark ? ThemeData::Dark() : ThemeData::Light());
    scene->SetRoot(root);
    auto surface = Gfx::Surface::MakeRaster(width, height, 1);
    // The same surface is drawn four times, each step advancing by 0.5, and only the last frame is
    // compared.
    for (int i = 0; i < 4; ++i)
        scene->Render(surface->GetCanvas(), 0.5f);
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "accounting/" + name + (dark ? "-dark" : "-light")));
}

TEST(AccountingModuleTests, AMissingPortFailsTheCompositionNamingIt) {
    // The invoice and bill ports alone: the first port the book needs besides them is named.
    vt::ServiceCollection services;
    services.AddSingleton<Markup::ControlRegistry>(Vantrel::Testing::TestControls());
    services.AddSingleton<IInvoiceQueries>(std::make_shared<Queries>());
    services.AddSingleton<IInvoiceCommands>(std::make_shared<Commands>());
    services.AddSingleton<Application::IChargeCodeQueries>(std::make_shared<ChargeCodes>());
    services.AddSingleton<Application::IContactQueries>(std::make_shared<Contacts>());
    services.AddSingleton<Application::IBillQueries>(std::make_shared<BillQueries>());
    services.AddSingleton<Application::IBillCommands>(std::make_shared<BillCommands>());
    // The contracts are registered under a key and as a pointer to non-const, hence the cast of
    // what Carried returns.
    services.AddKeyedSingleton<Markup::CarriedContracts>(
        std::string(AccountingContracts::ServiceKey),
        std::const_pointer_cast<Markup::CarriedContracts>(Carried()));
    AccountingModuleRegistration::AddAccountingModule(services);
    auto provider = services.BuildServiceProvider();
    try {
        (void)provider->GetRequiredService<AccountingUseCases>();
        FAIL() << "the module was composed without its book";
    } catch (const vt::InvalidOperationException& e) {
        // The message has to carry the port's type name, so that whoever composes the module
        // learns what to register.
        EXPECT_NE(e.Message().find("IBookReads"), std::string::npos) << e.Message();
    }
}

// The invoice editor opens over four ports at the user's click: a module made without one of them is
// refused when it is made, naming the missing one, so that no click can find it missing.
TEST(AccountingModuleTests, AModuleWithoutTheInvoiceEditorsPortsIsRefusedNamingIt) {
    // Each case pairs the parameter name expected in the exception with a function that removes
    // just that port.
    const std::vector<std::pair<std::string, std::function<void(AccountingUseCases&)>>> cases = {
        {"useCases.InvoiceQueries", [](AccountingUseCases& u) { u.InvoiceQueries = nullptr; }},
        {"useCases.Invoices", [](AccountingUseCases& u) { u.Invoices = nullptr; }},
        {"useCases.ChargeCodeQueries", [](AccountingUseCases& u) { u.ChargeCodeQueries = nullptr; }},
        {"useCases.ContactQueries", [](AccountingUseCases& u) { u.ContactQueries = nullptr; }}};
    for (const auto& [name, drop] : cases) {
        // Every case starts from a full set. With a shared one, the ports dropped earlier would
        // still be absent and the wrong name could be reported.
        auto useCases = std::make_shared<AccountingUseCases>(EveryPort());
        drop(*useCases);
        try {
            // The constructor alone has to throw, so the object is not kept and nothing is loaded.
            AccountingHostedModule(useCases, std::make_shared<Host>(),
                                   std::make_shared<AccountingNavigatorFactory>(), ClockOn(Today),
                                   NoPermissions());
            // ADD_FAILURE records the failure and lets the loop go on to the other ports, where
            // FAIL would end the test.
            ADD_FAILURE() << "a module was made without " << name;
        } catch (const vt::ArgumentNullException& e) {
            EXPECT_EQ(e.ParamName(), name);
        }
    }
}

TEST(AccountingGoldenTests, TheInvoiceEditorAndTheBillsPageInBothThemes) {
    for (bool dark : {true, false}) {
        // Each picture gets a module of its own, so no selection, open editor or theme carries
        // over from the one before.
        Composed editing;
        editing.Shell().SelectDestination("Invoices");
        editing.Accounting->Invoices()->Select("INV-1300");
        editing.Accounting->Invoices()->Invoke("edit");
        ASSERT_TRUE(editing.Accounting->InvoiceEditor());
        Render(editing.Accounting->Shell(), dark, 1280, 820, "invoice-editor");

        Composed bills;
        bills.Shell().SelectDestination("Bills");
        bills.Accounting->Bills()->Select("B-1040");
        // The tick is set on a grid item by position, apart from the selection of B-1040 made by
        // its number.
        bills.Accounting->Bills()->GridView()->SetTicked(bills.Accounting->Bills()->GridView()->Items()[2], true);
        Render(bills.Accounting->Shell(), dark, 1280, 820, "bills");
    }
}

// Record payment on a draft posts the draft before it records the payment: the accountant is asked
// first, with the amount, and Cancel sends nothing and leaves the dialog open. A sent invoice is asked
// nothing beyond the dialog.
TEST(AccountingModuleTests, APaymentOnADraftAsksFirstNamingTheAmountAndThePosting) {
    Composed c;
    auto& invoices = *c.Accounting->Invoices();
    ASSERT_TRUE(invoices.Select("INV-1300"));
    invoices.Invoke("recordPayment");
    const auto dialog = c.Accounting->PaymentDialogShown();
    ASSERT_TRUE(dialog);
    dialog->Fields()->Amount()->SetText("600");
    c.Notices->Confirms = false;
    auto declined = dialog->SubmitAsync();
    // Declining finishes the submit within the call, with no payment to wait for.
    ASSERT_TRUE(declined.IsCompleted()) << "declined, no payment is on its way";
    declined.GetResult();
    ASSERT_EQ(c.Notices->Asked.size(), 1u);
    EXPECT_EQ(c.Notices->Asked[0][0], "Post INV-1300 and record 600.00?");
    EXPECT_EQ(c.Notices->Asked[0][1],
              "INV-1300 is a draft and has not been sent. Recording the payment posts the draft to the book as "
              "it is stored, then records 600.00 received against it. Neither can be taken back here.");
    EXPECT_EQ(c.Notices->Asked[0][2], "Post and record");
    EXPECT_TRUE(c.Writes->Paid.empty()) << "declined, nothing is posted";
    EXPECT_EQ(c.Accounting->PaymentDialogShown(), dialog) << "and the dialog stays open";

    c.Notices->Confirms = true;
    // The task is left pending on purpose. The fake has noted the payment but answers only when
    // the test settles it, so waiting here would never end.
    auto recording = dialog->SubmitAsync();
    ASSERT_EQ(c.Writes->Paid.size(), 1u);
    EXPECT_EQ(c.Writes->Paid[0], std::make_pair(std::string("INV-1300"), Money("600")));
    // The answer matches the payment: 1539 - 600 leaves 939 open, and the draft has become a sent
    // invoice.
    c.Writes->Payments[0].TrySetResult(InvoiceDetail{Invoice("INV-1300", "1539", "939", InvoiceStatus::Sent),
                                                     vt::ReadOnlyList<DocumentLine>::Empty(), std::nullopt});
    recording.GetResult();

    ASSERT_TRUE(invoices.Select("INV-1303"));
    invoices.Invoke("recordPayment");
    ASSERT_TRUE(c.Accounting->PaymentDialogShown());
    auto sent = c.Accounting->PaymentDialogShown()->SubmitAsync();
    // The two questions are the declined and the confirmed one for INV-1300, so the sent invoice
    // added none.
    EXPECT_EQ(c.Notices->Asked.size(), 2u) << "a sent invoice is asked nothing more";
    ASSERT_EQ(c.Writes->Paid.size(), 2u);
    c.Writes->Payments[1].TrySetResult(InvoiceDetail{Invoice("INV-1303", "2116.92", "0", InvoiceStatus::Paid),
                                                     vt::ReadOnlyList<DocumentLine>::Empty(), std::nullopt});
    sent.GetResult();
}

} // namespace
} // namespace Vantrel::Accounting::Presentation

namespace Vantrel::Accounting::Presentation {
namespace {

// Whatever changed the book while a list page was not shown (an approval on another page, a pay run,
// someone else), the page reads again as it is shown: every list page of the module does, each time a
// showing of it begins.
TEST(AccountingModuleTests, EveryListPageReadsAgainWhenItIsShownAgain) {
    Composed c;
    const auto& shell = c.Accounting->AccountingRoot();
    ShellOnScreen screen(shell);
    // Showing a page starts its read as frames run, so each change of page below is followed by
    // frames before anything is checked.
    screen.Frames(2);
    size_t lists = 0;
    for (const auto& [key, page] : c.Accounting->App().Pages) {
        auto list = std::dynamic_pointer_cast<Markup::GridListPage>(page);
        // Pages that are not grid lists, such as the dashboard, are passed over.
        if (!list) continue;
        ++lists;
        shell->ShowPage(list);
        screen.Frames(2);
        // Going to the dashboard for a frame ends the first showing. Without it the next ShowPage
        // would not begin a new one.
        shell->ShowPage(c.Accounting->Dashboard());
        screen.Frames(1);
        // StartRead hands out a mark that stays the latest until another read starts. If it is no
        // longer the latest after the page is shown, the page has read by itself.
        const auto before = list->StartRead();
        shell->ShowPage(list);
        screen.Frames(2);
        EXPECT_FALSE(list->IsLatestRead(before)) << key << " shown again read nothing";
        // A new mark is taken while the page stays on screen. It has to survive three more frames,
        // which shows that frames alone start no read.
        const auto after = list->StartRead();
        screen.Frames(3);
        EXPECT_TRUE(list->IsLatestRead(after)) << key << " reads once a showing, not once a frame";
    }
    // Guards the loop against passing with nothing checked, should the cast stop matching the
    // pages.
    EXPECT_GE(lists, 11u);

    // A bill approved elsewhere while the bills were not shown is approved there once they are.
    shell->ShowPage(c.Accounting->Bills());
    screen.Frames(2);
    shell->ShowPage(c.Accounting->Dashboard());
    screen.Frames(1);
    // The row changes in the fake while the dashboard is up, so the page can learn of it only by
    // reading again.
    c.BillReads->Rows[0].Status = BillStatus::Approved;
    shell->ShowPage(c.Accounting->Bills());
    screen.Frames(2);
    ASSERT_TRUE(c.Accounting->Bills()->Select("B-1041"));
    EXPECT_EQ(c.Accounting->Bills()->Selected()->Status, BillStatus::Approved);
}

} // namespace
} // namespace Vantrel::Accounting::Presentation
