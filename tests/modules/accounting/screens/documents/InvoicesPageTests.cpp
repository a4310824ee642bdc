#include "Accounting/Presentation/AccountingContracts.h"
#include "Accounting/Presentation/AccountingHostedModule.h"
#include "Accounting/Presentation/InvoicesPage.h"
#include "Accounting/Presentation/PaymentDialog.h"
#include "Toolkit/Controls/DatePicker.h"
#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Controls/TextBox.h"
#include "Gfx/Surface.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "EveryPort.h"
#include "TestSupport/GoldenImage.h"

#include "TestSupport/TestControls.h"
#include "vt/culture.h"
#include "vt/task_core.h"
#include "vt/timezone.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <tuple>
#include <vector>

namespace Vantrel::Accounting::Presentation {
namespace {

struct Fixture {
    std::shared_ptr<Queries> Reads = std::make_shared<Queries>();
    std::shared_ptr<Commands> Writes = std::make_shared<Commands>();
    std::shared_ptr<Host> Notices = std::make_shared<Host>();
    std::vector<vt::Task<>> Work;
    std::shared_ptr<InvoicesPage> Page = std::make_shared<InvoicesPage>(
        Vantrel::Testing::TestControls(), Reads, Writes, Notices, Today, Carried());

    Fixture() {
        Page->Working.Add([this](vt::Task<> task) { Work.push_back(std::move(task)); });
    }
    void Load() { Page->RequeryAsync().GetResult(); }
    std::string Cell(size_t row, const std::string& column) const {
        for (const auto& c : Page->GridView()->Columns())
            if (c->Id == column) return c->ValueSelector(Page->GridView()->Items()[row]).value_or("");
        return "?";
    }
    const Markup::BladeAction& Action(const std::string& name) const {
        for (const auto& action : Page->Actions())
            if (action.Name == name) return action;
        throw std::out_of_range(name);
    }
};

TEST(InvoicesPageTests, AMissingCommandsPortOrContractReaderIsRefused) {
    EXPECT_THROW(InvoicesPage(Vantrel::Testing::TestControls(), std::make_shared<Queries>(), nullptr,
                              std::make_shared<Host>(), Today, Carried()),
                 vt::ArgumentNullException);
    try {
        InvoicesPage(Vantrel::Testing::TestControls(), std::make_shared<Queries>(),
                     std::make_shared<Commands>(), std::make_shared<Host>(), Today, nullptr);
        ADD_FAILURE() << "a page without its contracts is refused";
    } catch (const vt::ArgumentNullException& refused) {
        EXPECT_EQ(refused.ParamName(), "contracts");
    }
}

TEST(InvoicesPageTests, CountsCellsAndTheBandFollowTheRowsAndTheTicks) {
    Fixture f;
    f.Reads->Rows = {Invoice("INV-1", "1000.005", "0.005", InvoiceStatus::Sent, vt::DateOnly(2026, 12, 17)),
                     Invoice("INV-2", "50", "80", InvoiceStatus::Sent, Today)};
    f.Load();
    EXPECT_EQ(f.Page->CountText(), "2 invoices");
    // Amounts round half away from zero; half a cent still outstanding shows as a cent, the row stays open.
    EXPECT_EQ(f.Cell(0, "amount"), "1,000.01");
    EXPECT_EQ(f.Cell(0, "outstanding"), "0.01");
    EXPECT_EQ(f.Cell(0, "status"), "Overdue");
    EXPECT_EQ(f.Cell(1, "status"), "Sent");
    EXPECT_EQ(f.Cell(0, "issued"), "1 Dec");
    EXPECT_EQ(f.Page->Foot()->Text(), "1,234.50 outstanding \u00b7 1 overdue (100.00)");
    f.Page->GridView()->SetTicked(f.Page->GridView()->Items()[1], true);
    EXPECT_EQ(f.Page->Foot()->Text(), "1 selected \u00b7 80.00 outstanding");
    EXPECT_EQ(f.Page->Foot()->CountText(), "1 selected \u00b7 80.00 outstanding");
    f.Page->GridView()->SetTicked(f.Page->GridView()->Items()[1], false);
    EXPECT_EQ(f.Page->Foot()->Text(), "1,234.50 outstanding \u00b7 1 overdue (100.00)");

    f.Reads->Rows = {f.Reads->Rows[0]};
    f.Load();
    EXPECT_EQ(f.Page->CountText(), "1 invoice");
    f.Reads->Rows.assign(1234, Invoice("INV-9", "1", "1", InvoiceStatus::Draft));
    f.Load();
    EXPECT_EQ(f.Page->CountText(), "1,234 invoices");
}

// A search or a status lists a part of the book: the band then adds up the invoices listed, in cents, as
// the book counts them (what sent invoices leave open, and those past due), never the whole book's.
TEST(InvoicesPageTests, TheBandOfASearchedListAddsUpTheInvoicesListed) {
    Fixture f;
    f.Reads->Rows = {Invoice("INV-1", "1000", "400.25", InvoiceStatus::Sent, vt::DateOnly(2026, 12, 17)),
                     Invoice("INV-2", "50", "50", InvoiceStatus::Draft),
                     Invoice("INV-3", "80", "80.10", InvoiceStatus::Sent)};
    f.Reads->Totals = InvoiceTotals{Money("78303.4"), 9, Money("1200")};
    f.Load();
    EXPECT_EQ(f.Page->Foot()->Text(), "78,303.40 outstanding \u00b7 9 overdue (1,200.00)");
    f.Page->Filters()->Search()->SetText("Pacific");
    f.Load();
    EXPECT_EQ(f.Page->Foot()->Text(), "480.35 outstanding \u00b7 1 overdue (400.25)");
    f.Page->Filters()->Search()->SetText("");
    f.Page->Filters()->Segments()->SetSelectedIndex(1);
    f.Reads->Rows = {Invoice("INV-2", "50", "50", InvoiceStatus::Draft)};
    f.Load();
    EXPECT_EQ(f.Page->Foot()->Text(), "0.00 outstanding \u00b7 0 overdue (0.00)");
}

// A draft sent from a list of drafts leaves it at once: the list is read again, not only its totals.
TEST(InvoicesPageTests, ASentDraftLeavesTheListOfDrafts) {
    Fixture f;
    f.Page->Filters()->Segments()->SetSelectedIndex(1);
    f.Reads->Rows = {Invoice("INV-7", "100", "100", InvoiceStatus::Draft)};
    f.Load();
    ASSERT_EQ(f.Page->CountText(), "1 invoice");
    f.Writes->SentInvoice = InvoiceDetail{Invoice("INV-7", "100", "100", InvoiceStatus::Sent),
                                          vt::ReadOnlyList<DocumentLine>::Empty(), std::nullopt};
    // The install's answer to the list's read after the send: no draft left.
    f.Reads->Rows.clear();
    f.Page->SendAsync(Invoice("INV-7", "100", "100", InvoiceStatus::Draft)).GetResult();
    EXPECT_EQ(f.Page->CountText(), "0 invoices");
    EXPECT_TRUE(f.Page->GridView()->Items().empty());
}

TEST(InvoicesPageTests, TheEmptyListSaysWhyAndBlankSearchesCountAsNone) {
    Fixture f;
    f.Load();
    EXPECT_EQ(f.Page->GridView()->EmptyMessage(),
              "No invoices yet. New invoice raises a draft, and nothing posts until it is sent.");
    f.Page->Filters()->Segments()->SetSelectedIndex(3);
    f.Page->Filters()->Search()->SetText("   ");
    f.Load();
    EXPECT_EQ(f.Page->GridView()->EmptyMessage(), "No overdue invoices.");
    f.Page->Filters()->Search()->SetText("  Bayline ");
    f.Load();
    EXPECT_EQ(f.Page->GridView()->EmptyMessage(), "No invoices match \u201cBayline\u201d.");
}

// Record payment asks how much arrived and when (the module's payment dialog) rather than paying the
// whole invoice without a word; the payment is held while it runs and the row takes the answer.
TEST(InvoicesPageTests, RecordPaymentAsksAndThePaymentIsHeldWhileItRunsAndTheRowTakesTheAnswer) {
    Fixture f;
    f.Reads->Rows = {Invoice("INV-1", "100", "40", InvoiceStatus::Sent)};
    f.Load();
    ASSERT_TRUE(f.Page->Select("INV-1"));
    std::vector<std::string> asked;
    f.Page->PaymentRequested.Add([&](const InvoiceSummary& invoice) { asked.push_back(invoice.Number); });
    EXPECT_TRUE(f.Action("recordPayment").Enabled);
    f.Page->Invoke("recordPayment");
    EXPECT_EQ(asked, std::vector<std::string>{"INV-1"});
    EXPECT_TRUE(f.Writes->Paid.empty()) << "nothing is paid before the amount and day are given";

    auto paying = f.Page->RecordPaymentAsync(f.Page->Rows()[0], Money("25"), vt::DateOnly(2026, 12, 28));
    ASSERT_EQ(f.Writes->Paid.size(), 1u);
    EXPECT_EQ(f.Writes->Paid[0].second, Money("25"));
    EXPECT_EQ(f.Writes->PaidOn, std::vector<vt::DateOnly>{vt::DateOnly(2026, 12, 28)});
    // A second press while the first call runs would record it twice.
    EXPECT_TRUE(f.Page->Paying("INV-1"));
    EXPECT_FALSE(f.Action("recordPayment").Enabled);
    f.Page->Invoke("recordPayment");
    EXPECT_EQ(asked.size(), 1u);

    auto part = Invoice("INV-1", "100", "15", InvoiceStatus::Sent);
    f.Reads->Totals = InvoiceTotals{Money("1194.5"), 0, Money("0")};
    f.Reads->Rows = {part};
    f.Writes->Payments[0].TrySetResult(InvoiceDetail{part, vt::ReadOnlyList<DocumentLine>::Empty(), std::nullopt});
    EXPECT_EQ(paying.GetResult(), std::nullopt);
    EXPECT_FALSE(f.Page->Paying("INV-1"));
    EXPECT_EQ(f.Cell(0, "outstanding"), "15.00");
    EXPECT_TRUE(f.Action("recordPayment").Enabled) << "what is still owed can be paid";
    ASSERT_FALSE(f.Notices->Notices.empty());
    EXPECT_EQ(f.Notices->Notices.back().first,
              "Payment of 25.00 recorded against INV-1, now Sent. Its receipt is listed under Receive payments.");
    EXPECT_EQ(f.Page->Foot()->Text(), "1,194.50 outstanding \u00b7 0 overdue (0.00)");
}

TEST(InvoicesPageTests, ARefusedPaymentSaysWhyAndReleasesTheAction) {
    Fixture f;
    f.Reads->Rows = {Invoice("INV-1", "100", "40", InvoiceStatus::Sent)};
    f.Load();
    f.Page->Select("INV-1");
    auto paying = f.Page->RecordPaymentAsync(f.Page->Rows()[0], Money("50"), Today);
    f.Writes->Payments[0].TrySetException(std::make_exception_ptr(
        vt::InvalidOperationException("A payment of 50.00 is more than the 40.00 outstanding on INV-1.")));
    EXPECT_EQ(paying.GetResult(), "A payment of 50.00 is more than the 40.00 outstanding on INV-1.");
    EXPECT_FALSE(f.Page->Paying("INV-1"));
    EXPECT_TRUE(f.Action("recordPayment").Enabled);
}

// A payment the install stored is stored for the dialog too when the totals, read again after it, cannot
// be: the dialog closes rather than stay open without a word, where a second press would record it twice.
// The totals' read is the page's own work, and its failure says the payment was recorded.
TEST(InvoicesPageTests, AStoredPaymentIsStoredWhenTheTotalsCannotBeReadAgain) {
    Fixture f;
    f.Reads->Rows = {Invoice("INV-1", "100", "40", InvoiceStatus::Sent)};
    f.Load();
    f.Reads->TotalsFailure =
        std::make_exception_ptr(vt::InvalidOperationException("The install could not be reached."));
    auto paying = f.Page->RecordPaymentAsync(f.Page->Rows()[0], Money("25"), Today);
    f.Writes->Payments[0].TrySetResult(InvoiceDetail{Invoice("INV-1", "100", "15", InvoiceStatus::Sent),
                                                     vt::ReadOnlyList<DocumentLine>::Empty(), std::nullopt});
    EXPECT_EQ(paying.GetResult(), std::nullopt);
    EXPECT_EQ(f.Cell(0, "outstanding"), "15.00");
    ASSERT_EQ(f.Work.size(), 1u);
    EXPECT_NO_THROW(f.Work[0].GetResult());
    ASSERT_FALSE(f.Notices->Notices.empty());
    EXPECT_EQ(f.Notices->Notices.back(),
              std::make_pair(std::string("The payment of 25.00 against INV-1 was recorded; the list could not be "
                                         "read again: The install could not be reached."),
                             2));
}

// An action the install did is told as done when the read after it fails: the sentence says so and that
// the list could not be read again, the page keeps the rows it showed but a deleted one (with the install's answer for the
// row acted on), and the work ends without a fault, which the module would tell as the action failing.
TEST(InvoicesPageTests, AnActionDoneIsToldAsDoneWhenTheReadAfterItFails) {
    const auto unreachable = [] {
        return std::make_exception_ptr(vt::InvalidOperationException("The install could not be reached."));
    };
    struct Case {
        std::string Action;
        InvoiceStatus Before;
        InvoiceStatus After;
        std::string Sentence;
    };
    for (const auto& c : std::vector<Case>{
             {"send", InvoiceStatus::Draft, InvoiceStatus::Sent,
              "Invoice INV-7 was sent; the list could not be read again: The install could not be reached."},
             {"void", InvoiceStatus::Sent, InvoiceStatus::Void,
              "Invoice INV-7 was voided; the list could not be read again: The install could not be reached."},
             {"delete", InvoiceStatus::Draft, InvoiceStatus::Draft,
              "Invoice INV-7 was deleted; the list could not be read again: The install could not be "
              "reached."}}) {
        SCOPED_TRACE(c.Action);
        Fixture f;
        f.Reads->Rows = {Invoice("INV-7", "100", "100", c.Before), Invoice("INV-8", "50", "50", InvoiceStatus::Sent)};
        f.Load();
        ASSERT_TRUE(f.Page->Select("INV-7"));
        const InvoiceDetail answer{Invoice("INV-7", "100", "100", c.After), vt::ReadOnlyList<DocumentLine>::Empty(),
                                   std::nullopt};
        f.Writes->SentInvoice = answer;
        f.Writes->VoidAnswer.Invoice = answer;
        f.Reads->TotalsFailure = unreachable();
        f.Reads->RosterFailure = unreachable();
        f.Page->Invoke(c.Action);
        for (auto& task : f.Work)
            EXPECT_NO_THROW(task.GetResult());
        ASSERT_FALSE(f.Notices->Notices.empty());
        EXPECT_EQ(f.Notices->Notices.back(), std::make_pair(c.Sentence, 2));
        if (c.Action == "delete") {
            // The deleted draft leaves the list; a second Delete of it would only be refused.
            ASSERT_EQ(f.Page->GridView()->Items().size(), 1u);
            EXPECT_EQ(f.Page->Rows()[0].Number, "INV-8");
            continue;
        }
        ASSERT_EQ(f.Page->GridView()->Items().size(), 2u);
        EXPECT_EQ(f.Page->Rows()[0].Status, c.After);
    }
}

TEST(InvoicesPageTests, AVoidedInvoiceTakesTheInstallsAnswerSoItOffersNoPayment) {
    Fixture f;
    f.Reads->Rows = {Invoice("INV-4", "100", "100", InvoiceStatus::Sent)};
    f.Load();
    ASSERT_TRUE(f.Page->Select("INV-4"));
    f.Writes->VoidAnswer.Invoice = InvoiceDetail{Invoice("INV-4", "100", "100", InvoiceStatus::Void),
                                                 vt::ReadOnlyList<DocumentLine>::Empty(), std::nullopt};
    // The install's list once the void is stored, which the page reads again.
    f.Reads->Rows = {f.Writes->VoidAnswer.Invoice->Summary};
    f.Page->Invoke("void");
    for (auto& task : f.Work)
        task.GetResult();
    EXPECT_EQ(f.Writes->Calls, std::vector<std::string>{"void INV-4"});
    EXPECT_EQ(f.Page->Rows()[0].Status, InvoiceStatus::Void);
    EXPECT_FALSE(f.Action("recordPayment").Enabled);
    EXPECT_FALSE(f.Action("void").Enabled);
}

// ---- the module: rail, pages and golden images --------------------------------------------------------

struct Module {
    Fixture Ports;
    std::shared_ptr<AccountingHostedModule> Accounting;
    explicit Module() {
        auto useCases = std::make_shared<AccountingUseCases>(EveryPort());
        useCases->InvoiceQueries = Ports.Reads;
        useCases->Invoices = Ports.Writes;
        auto factory = std::make_shared<AccountingNavigatorFactory>();
        Accounting =
            std::make_shared<AccountingHostedModule>(useCases, Ports.Notices, factory, ClockOn(Today),
                                                     NoPermissions());
    }
};

TEST(AccountingModuleTests, AModuleWithoutItsClockOrContractReaderIsRefused) {
    Fixture ports;
    const auto withContracts = std::make_shared<AccountingUseCases>(EveryPort());
    const auto withoutContracts = std::make_shared<AccountingUseCases>(EveryPort());
    withoutContracts->Contracts = nullptr;
    for (const auto& [useCases, clock, missing] :
         {std::tuple(withoutContracts, ClockOn(Today), "useCases.Contracts"),
          std::tuple(withContracts, std::shared_ptr<const vt::TimeProvider>(), "clock")}) {
        try {
            AccountingHostedModule(useCases, ports.Notices, std::make_shared<AccountingNavigatorFactory>(), clock,
                                   {});
            ADD_FAILURE() << "the module is made without " << missing;
        } catch (const vt::ArgumentNullException& refused) {
            EXPECT_EQ(refused.ParamName(), missing);
        }
    }
}

// Today is the clock's local date when the module is made, and stays so.
TEST(AccountingModuleTests, TodayIsTheClocksLocalDateWhenTheModuleIsMade) {
    Fixture ports;
    const auto clock = std::make_shared<vt::testing::FakeTimeProvider>(
        vt::DateTimeOffset(2026, 12, 18, 23, 30, 0, vt::TimeSpan::Zero()));
    clock->SetLocalTimeZone(vt::TimeZoneInfo::FindSystemTimeZoneById("Asia/Tokyo"));
    const auto useCases = std::make_shared<AccountingUseCases>(EveryPort());
    AccountingHostedModule module(useCases, ports.Notices, std::make_shared<AccountingNavigatorFactory>(), clock, {});
    EXPECT_EQ(module.Today(), vt::DateOnly(2026, 12, 19)) << "half past eight in the morning in Tokyo";
    clock->Advance(vt::TimeSpan::FromDays(3));
    EXPECT_EQ(module.Today(), vt::DateOnly(2026, 12, 19));
}

TEST(AccountingModuleTests, TheRailOpensThePagesAndItsActionRowIsNoPage) {
    Module m;
    auto& shell = *m.Accounting->AccountingRoot();
    EXPECT_EQ(m.Accounting->Key(), "accounting");
    EXPECT_EQ(shell.Nav()->Items().size(), 16u);
    EXPECT_EQ(shell.SelectedDestination(), "Dashboard");
    EXPECT_EQ(m.Accounting->PageAt(0), nullptr);
    EXPECT_EQ(m.Accounting->PageAt(16), nullptr);
    ASSERT_TRUE(shell.SelectDestination("Invoices"));
    EXPECT_EQ(shell.CurrentPage(), m.Accounting->Invoices());
    EXPECT_FALSE(shell.SelectDestination("Sample ledgers"));
}

TEST(AccountingGoldenTests, TheInvoicesPageInBothThemes) {
    for (bool dark : {true, false}) {
        Module m;
        m.Ports.Reads->Rows = {
            Invoice("INV-1303", "2116.92", "1616.92", InvoiceStatus::Sent, vt::DateOnly(2026, 12, 27)),
            Invoice("INV-1302", "618.32", "218.32", InvoiceStatus::Sent, vt::DateOnly(2026, 12, 10)),
            Invoice("INV-1300", "1539", "1539", InvoiceStatus::Draft),
            Invoice("INV-1290", "603", "0", InvoiceStatus::Paid)};
        m.Accounting->LoadAsync().GetResult();
        auto shell = m.Accounting->Shell();
        shell->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1280, 820));
        auto scene = std::make_shared<UiScene>();
        scene->SetTheme(dark ? ThemeData::Dark() : ThemeData::Light());
        scene->SetRoot(shell);
        m.Accounting->AccountingRoot()->SelectDestination("Invoices");
        m.Accounting->Invoices()->Select("INV-1303");
        for (auto& task : m.Ports.Work)
            task.GetResult();
        auto surface = Gfx::Surface::MakeRaster(1280, 820, 1);
        for (int i = 0; i < 4; ++i)
            scene->Render(surface->GetCanvas(), 0.5f);
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, std::string("accounting/invoices-") +
                                                              (dark ? "dark" : "light")));
    }
}

// The payment dialog offers what is outstanding and today, refuses an amount that is no number or a
// missing day in its own error bar without sending anything, shows the install's refusal the same way
// and stays open with what was typed, and says Recorded once the payment is stored.
TEST(InvoicesPageTests, ThePaymentDialogAsksTheAmountAndTheDayAndSaysWhyItRefuses) {
    std::vector<std::pair<vt::Decimal, vt::DateOnly>> sent;
    std::optional<std::string> answer = "A payment of 50.00 is more than the 40.00 outstanding on INV-1.";
    PaymentDialog::Submit submit = [&](vt::Decimal amount, vt::DateOnly on) {
        sent.emplace_back(amount, on);
        return vt::FromResult(answer);
    };
    auto dialog = std::make_shared<PaymentDialog>(Invoice("INV-1", "100", "40", InvoiceStatus::Sent), Today,
                                                  submit, nullptr, vt::CultureInfo::InvariantCulture());
    int recorded = 0;
    dialog->Recorded.Add([&] { ++recorded; });
    const auto& fields = *dialog->Fields();
    EXPECT_EQ(dialog->Title(), "Record payment \u00b7 INV-1");
    EXPECT_EQ(fields.Amount()->Text(), "40.00");
    EXPECT_EQ(fields.ReceivedOn()->SelectedDate(), Today);

    fields.Amount()->SetText("forty");
    dialog->SubmitAsync().GetResult();
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(fields.Error()->IsOpen());
    EXPECT_EQ(fields.Error()->Message(), "The amount \u201cforty\u201d is not a number.");
    fields.Amount()->SetText("50");
    fields.ReceivedOn()->SetSelectedDate(std::nullopt);
    dialog->SubmitAsync().GetResult();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(fields.Error()->Message(), "Pick the day the payment was received.");

    fields.ReceivedOn()->SetSelectedDate(vt::DateOnly(2026, 12, 28));
    dialog->SubmitAsync().GetResult();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, Money("50"));
    EXPECT_EQ(sent[0].second, vt::DateOnly(2026, 12, 28));
    EXPECT_EQ(fields.Error()->Message(), *answer);
    EXPECT_EQ(recorded, 0);
    EXPECT_EQ(fields.Amount()->Text(), "50") << "what was typed stays";

    answer.reset();
    fields.Amount()->SetText("25");
    dialog->SubmitAsync().GetResult();
    EXPECT_EQ(recorded, 1);
    EXPECT_FALSE(fields.Error()->IsOpen());
}

// What the blade says is paid: what payments settled of a sent invoice, nothing of a draft or of a void
// one, whose outstanding the install reports as nothing although nothing was paid.
TEST(InvoicesPageTests, PaidIsWhatPaymentsSettledAndNothingOfAVoidInvoice) {
    struct Case {
        InvoiceSummary Row;
        std::string Paid;
    };
    const std::vector<Case> cases = {
        {Invoice("INV-1", "1539", "0", InvoiceStatus::Void), "0.00"},
        {Invoice("INV-2", "1539", "1539", InvoiceStatus::Draft), "0.00"},
        {Invoice("INV-3", "1539", "539", InvoiceStatus::Sent), "1000.00"},
        {Invoice("INV-4", "1539", "0", InvoiceStatus::Paid), "1539.00"},
        {Invoice("INV-5", "100", "120", InvoiceStatus::Sent), "0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vt::ToString(InvoicesPage::PaidOf(c.Row), "0.00", vt::CultureInfo::InvariantCulture()), c.Paid)
            << c.Row.Number;
}

} // namespace
} // namespace Vantrel::Accounting::Presentation
