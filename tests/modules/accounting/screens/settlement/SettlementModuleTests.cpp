/*
 * The tests run the whole accounting module over fake ports, acting through its pages and checking
 * the commands, notices and rows that result. The Settling fixture fills the fakes, builds the
 * module and completes a first load, so each test starts with its pages already shown. Changes
 * made to a fake afterwards reach the pages only through another read. Where the order of answers
 * matters, a test sets Hold, so that receipt reads wait in Held until it answers them by hand. The
 * golden tests at the end draw selected pages in both themes and compare them with stored images.
 */
#include "Accounting/Presentation/AccountingHostedModule.h"
#include "Gfx/Surface.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "TestSupport/GoldenImage.h"
#include "EveryPort.h"

#include <gtest/gtest.h>

namespace Vantrel::Accounting::Presentation {
namespace {

// The dashboard of a book with nothing posted, under the name it is given.
struct NamedBook final : Application::IDashboardQueries {
    // Read afresh by each LoadAsync, so a test can rename the book after the module is built and
    // tell a new load from the first one.
    std::string Name = "Book";
    // Answers at once with a finished task, so the dashboard never waits on this port. The period
    // asked for is handed back in the snapshot.
    vt::Task<Application::Dashboard::DashboardSnapshot> LoadAsync(vt::DateOnly,
                                                                  Application::Dashboard::AccountingPeriod period,
                                                                  vt::CancellationToken) override {
        Application::Dashboard::DashboardSnapshot snapshot;
        snapshot.Book.Name = Name;
        snapshot.ProfitAndLoss.Period = std::move(period);
        return vt::FromResult(std::move(snapshot));
    }
    vt::Task<Application::Dashboard::ProfitAndLoss>
    RebindPeriodAsync(Application::Dashboard::AccountingPeriod period, vt::CancellationToken) override {
        return vt::FromResult(Application::Dashboard::ProfitAndLoss{std::move(period), Money("0")});
    }
};

// The module over the invoice, bill, settlement, journal and chart ports.
struct Settling {
    // The fakes are shared with the module, so a test can change what a port answers, or look at
    // what it was sent, while the module is running.
    std::shared_ptr<Queries> Reads = std::make_shared<Queries>();
    std::shared_ptr<Commands> Writes = std::make_shared<Commands>();
    std::shared_ptr<BillQueries> BillReads = std::make_shared<BillQueries>();
    std::shared_ptr<BillCommands> BillWrites = std::make_shared<BillCommands>();
    std::shared_ptr<SettlementQueries> Settled = std::make_shared<SettlementQueries>();
    std::shared_ptr<SettlementCommands> Settle = std::make_shared<SettlementCommands>();
    std::shared_ptr<OpenDocuments> Documents = std::make_shared<OpenDocuments>();
    std::shared_ptr<JournalQueries> JournalReads = std::make_shared<JournalQueries>();
    std::shared_ptr<JournalCommands> JournalWrites = std::make_shared<JournalCommands>();
    std::shared_ptr<AccountQueries> AccountReads = std::make_shared<AccountQueries>();
    std::shared_ptr<AccountCommands> AccountWrites = std::make_shared<AccountCommands>();
    std::shared_ptr<AskingHost> Notices = std::make_shared<AskingHost>();
    std::shared_ptr<NamedBook> Book = std::make_shared<NamedBook>();
    // Built at the end of the constructor, once the fakes it reads from have been filled.
    std::shared_ptr<AccountingHostedModule> Accounting;

    // The fakes are filled before the module is built because the first load, on the last line,
    // reads them.
    Settling() {
        BillReads->Rows = {Bill("BILL-7", "140", BillStatus::Approved, true)};
        // The two sums match the open lines set below: 100 + 30 = 130 on the invoice and 80 + 60 =
        // 140 on the bill.
        Settled->Pairs = {OffsettablePair{"org-1", "Pacific Coast Freight", Money("130"), Money("140")}};
        Settled->Receipts = {ReceiptOf("RCT-1001", "150", {AllocationTo("INV-1", "a", "150")})};
        std::vector<DocumentLine> invoice = {
            DocumentLine{"a", "Drayage, port to warehouse", Money("1"), Money("100")},
            DocumentLine{"b", "Chassis split", Money("1"), Money("30")}};
        std::vector<DocumentLine> bill = {DocumentLine{"c", "Fuel, December", Money("1"), Money("80")},
                                          DocumentLine{"d", "Tolls", Money("1"), Money("60")}};
        Documents->Documents = {
            SettleableDocument{"INV-1", "org-1", vt::ReadOnlyList<DocumentLine>(invoice), {}},
            SettleableDocument{"BILL-7", "org-1", vt::ReadOnlyList<DocumentLine>(bill), {}}};
        // The first two entries balance. JE-100203 does not: 300 against 287.5 leaves 12.5 over,
        // and the journal's golden image is drawn with that entry selected.
        JournalReads->Entries = {Entry("JE-100201", {"150", "-150"}, "ReceivePayments"),
                                 Entry("JE-100202", {"86.40", "-86.40"}),
                                 Entry("JE-100203", {"300", "-287.5"})};
        AccountReads->Roots = {
            AccountTreeNode(AccountOf("1-1000", "Assets"),
                            {AccountTreeNode(AccountOf("1-1100", "Bank", "1-1000", "12500", 4)),
                             AccountTreeNode(AccountOf("1-1250", "Contra settlement control", "1-1000"))})};
        // Starts from EveryPort() and replaces the ports the tests look into. The replacements
        // must come before the module is made, because it is given a copy of this struct; the copy
        // still points at the same fakes.
        auto useCases = EveryPort();
        useCases.InvoiceQueries = Reads;
        useCases.Invoices = Writes;
        useCases.BillQueries = BillReads;
        useCases.Bills = BillWrites;
        useCases.AccountQueries = AccountReads;
        useCases.Accounts = AccountWrites;
        useCases.JournalQueries = JournalReads;
        useCases.Journal = JournalWrites;
        useCases.SettlementQueries = Settled;
        useCases.Settlements = Settle;
        useCases.SettlementDocuments = Documents;
        useCases.Dashboard = Book;
        Accounting = std::make_shared<AccountingHostedModule>(
            std::make_shared<AccountingUseCases>(useCases), Notices,
            std::make_shared<AccountingNavigatorFactory>(), ClockOn(Today), NoPermissions());
        // Finishes the first load here and rethrows any failure. It also leaves its traces in what
        // the fakes record, so tests that count reads compare with a count taken beforehand or
        // clear the record first.
        Accounting->LoadAsync().GetResult();
    }
    AccountingShell& Shell() { return *Accounting->AccountingRoot(); }
    // Opens the composer the way a user does: go to Offsets, select the pair, then invoke compose,
    // which acts on the selection. ASSERT_TRUE needs a function that returns void, and a failure
    // leaves this function, not the calling test.
    void Compose() {
        Shell().SelectDestination("Offsets");
        ASSERT_TRUE(Accounting->Offsets()->Select("org-1"));
        Accounting->Offsets()->Invoke("compose");
    }
};

// Follows one offset from the click to the notice. The fake command answers at once, so the
// outcome can be checked straight after PostClicked.
TEST(SettlementModuleTests, APostedOffsetIsAnnouncedTheOffsetsShowAgainAndTheComposerStartsOver) {
    Settling m;
    m.Compose();
    auto composer = m.Accounting->Composer();
    EXPECT_EQ(m.Shell().CurrentPage(), composer);
    ASSERT_EQ(composer->CostLines().size(), 2u);
    composer->FundAll();
    composer->ApplyAll();
    composer->PostClicked();
    ASSERT_EQ(m.Settle->Offsets.size(), 1u);
    const auto id = m.Settle->Offsets[0].Id;
    // 130 is all the invoice has open; the bill's 140 is settled only that far.
    EXPECT_EQ(m.Notices->Notices.back(),
              std::make_pair("Offset " + id + " posted through 1-1250 \u2014 130.00 settled both ways.", 1));
    EXPECT_EQ(m.Shell().CurrentPage(), m.Accounting->Offsets());
    // The documents are read once when the composer opens and once more after the post, which is
    // what clears the applied amounts.
    EXPECT_EQ(m.Documents->Asked.size(), 2u);
    EXPECT_EQ(composer->Applied(), Money("0"));
    EXPECT_FALSE(composer->Posting());
}

TEST(SettlementModuleTests, ARefusedOffsetLeavesTheComposerShownAndReadyForAnother) {
    Settling m;
    // Makes the settlement command answer with this refusal, whose text is then shown to the user
    // word for word.
    m.Settle->Refusal = "Offset lines must belong to org-1.";
    m.Compose();
    auto composer = m.Accounting->Composer();
    composer->FundAll();
    composer->ApplyAll();
    composer->PostClicked();
    EXPECT_EQ(m.Notices->Notices.back(),
              std::make_pair(std::string("Offset lines must belong to org-1."), 2));
    EXPECT_EQ(m.Shell().CurrentPage(), composer);
    EXPECT_FALSE(composer->Posting());
    // Post is enabled again because the refusal left the funded and applied amounts in place.
    EXPECT_TRUE(composer->PostButton()->IsEnabled());
}

TEST(SettlementModuleTests, AReceiptIsReversedOnlyOnceTheUserConfirms) {
    Settling m;
    ASSERT_TRUE(m.Accounting->Receipts()->Select("RCT-1001"));
    // With the question answered no, neither a command nor a notice may follow.
    m.Notices->Confirms = false;
    m.Accounting->Receipts()->Invoke("reverse");
    EXPECT_TRUE(m.Settle->Reversed.empty());
    EXPECT_TRUE(m.Notices->Notices.empty());

    m.Notices->Confirms = true;
    // Taken after the first load and the declined attempt, so only reads caused by the confirmed
    // reversal are counted.
    const auto reads = m.Settled->Asked.size();
    m.Accounting->Receipts()->Invoke("reverse");
    ASSERT_EQ(m.Settle->Reversed.size(), 1u);
    EXPECT_EQ(m.Settle->Reversed[0], std::make_pair(SettlementKind::Receipt, std::string("RCT-1001")));
    EXPECT_EQ(
        m.Notices->Notices.back(),
        std::make_pair(std::string("RCT-1001 reversed \u2014 every line it settled is open again."), 1));
    // The receipts and the offsets are read again.
    EXPECT_EQ(m.Settled->Asked.size(), reads + 2);
}

// The journal's reverse command is left unanswered until the test completes it through Held, which
// gives the time in which a second request can arrive.
TEST(SettlementModuleTests, AJournalReversalIsConfirmedAndASecondOneWaitsForTheFirst) {
    Settling m;
    auto journal = m.Accounting->Journal();
    ASSERT_TRUE(journal->Select("JE-100202"));
    m.Notices->Confirms = false;
    journal->Invoke("reverse");
    EXPECT_EQ(m.Notices->Asked, std::vector<std::string>{"Reverse JE-100202?"});
    EXPECT_TRUE(m.JournalWrites->Reversed.empty());

    m.Notices->Confirms = true;
    journal->Invoke("reverse");
    ASSERT_EQ(m.JournalWrites->Reversed.size(), 1u);
    // The first reversal is still pending, so this one must end in a notice and send no second
    // command.
    journal->Invoke("reverse");
    EXPECT_EQ(m.JournalWrites->Reversed.size(), 1u);
    EXPECT_EQ(m.Notices->Notices.back(),
              std::make_pair(std::string("JE-100202 is already being reversed."), 2));

    // Counted just before the answer, so that the one extra read below can only come from the
    // finished reversal.
    const auto months = m.JournalReads->Months.size();
    auto reversing = Entry("JE-100210", {"-86.40", "86.40"});
    // Completing the held answer runs the rest of the reversal within this call, so the notice and
    // the new read can be checked on the next lines.
    m.JournalWrites->Held[0].TrySetResult(reversing);
    EXPECT_EQ(m.Notices->Notices.back(),
              std::make_pair(std::string("JE-100202 reversed by JE-100210 \u2014 the original stays."), 1));
    EXPECT_EQ(m.JournalReads->Months.size(), months + 1);
    // Done: the entry may be asked for again (the install answers for what is already reversed).
    journal->Invoke("reverse");
    EXPECT_EQ(m.JournalWrites->Reversed.size(), 2u);
    // Answered, so that the module is not left waiting on it when the test ends.
    m.JournalWrites->Held[1].TrySetResult(Entry("JE-100211", {"-86.40", "86.40"}));
}

TEST(SettlementModuleTests, OfTwoLoadsThatOverlapOnlyTheNewerShowsWhatItRead) {
    Settling m;
    // Both loads now stop at their receipts, and Held keeps the reads in the order they were made:
    // 0 is the older load's and 1 the newer's.
    m.Settled->Hold = true;
    auto older = m.Accounting->LoadAsync();
    auto newer = m.Accounting->LoadAsync();
    ASSERT_EQ(m.Settled->Held.size(), 2u);
    m.Settled->Held[1].TrySetResult(vt::ReadOnlyList<Receipt>({ReceiptOf("RCT-NEW", "1", {})}));
    newer.GetResult();
    // The older answer arrives last. Its load still ends without an error, but its rows must not
    // replace RCT-NEW.
    m.Settled->Held[0].TrySetResult(vt::ReadOnlyList<Receipt>({ReceiptOf("RCT-OLD", "1", {})}));
    older.GetResult();
    ASSERT_EQ(m.Accounting->Receipts()->Rows().size(), 1u);
    EXPECT_EQ(m.Accounting->Receipts()->Rows()[0].Id, "RCT-NEW");
}

TEST(SettlementModuleTests, ALoadShowsNothingUntilEveryReadHasAnsweredAndAFailedReadShowsNothingAtAll) {
    Settling m;
    ASSERT_EQ(m.Accounting->Bills()->Rows().size(), 1u);
    // Kept for comparison: the chart is emptied below, so this text must stay the same while the
    // load waits and differ once it has finished.
    const auto accounts = m.Accounting->Chart()->CountText();
    m.BillReads->Rows.push_back(Bill("BILL-8", "60", BillStatus::ToApprove, true));
    m.AccountReads->Roots = {};
    m.Settled->Hold = true;

    // The receipts are the last read: everything before them has answered, and no page shows it yet.
    auto load = m.Accounting->LoadAsync();
    // A held receipts read shows that the load has got as far as its last read, so the unchanged
    // pages below are held back on purpose and not merely unread.
    ASSERT_EQ(m.Settled->Held.size(), 1u);
    EXPECT_EQ(m.Accounting->Bills()->Rows().size(), 1u);
    EXPECT_EQ(m.Accounting->Chart()->CountText(), accounts);
    m.Settled->Held[0].TrySetResult(vt::ReadOnlyList<Receipt>({ReceiptOf("RCT-NEW", "1", {})}));
    load.GetResult();
    EXPECT_EQ(m.Accounting->Bills()->Rows().size(), 2u);
    EXPECT_NE(m.Accounting->Chart()->CountText(), accounts);
    EXPECT_EQ(m.Accounting->Receipts()->Rows()[0].Id, "RCT-NEW");

    // A failed last read leaves every page as it was, and fails the load.
    m.BillReads->Rows.push_back(Bill("BILL-9", "70", BillStatus::ToApprove, true));
    auto failing = m.Accounting->LoadAsync();
    // Held keeps the answered read too, so the failing load's read is the second one, at index 1.
    ASSERT_EQ(m.Settled->Held.size(), 2u);
    m.Settled->Held[1].TrySetException(std::make_exception_ptr(vt::InvalidOperationException("no receipts")));
    // GetResult rethrows the exception that the read was failed with.
    EXPECT_THROW(failing.GetResult(), vt::InvalidOperationException);
    // Still two rows and not three: BILL-9 had been read by the failed load but was never shown.
    EXPECT_EQ(m.Accounting->Bills()->Rows().size(), 2u);
    EXPECT_EQ(m.Accounting->Receipts()->Rows()[0].Id, "RCT-NEW");
}

TEST(SettlementModuleTests, TheDashboardShowsTheBookWithoutWaitingForTheOtherPagesReads) {
    Settling m;
    // Renamed after the first load, so seeing this name proves that the second load has reached
    // the dashboard.
    m.Book->Name = "Harbour books";
    m.BillReads->Rows.push_back(Bill("BILL-8", "60", BillStatus::ToApprove, true));
    m.Settled->Hold = true;
    // The receipts are the last read: the dashboard, which the module opens on, shows the book already;
    // the lists wait to show theirs together.
    auto load = m.Accounting->LoadAsync();
    ASSERT_EQ(m.Settled->Held.size(), 1u);
    // Asserted because the next line reads through the snapshot.
    ASSERT_TRUE(m.Accounting->Dashboard()->Snapshot());
    EXPECT_EQ(m.Accounting->Dashboard()->Snapshot()->Book.Name, "Harbour books");
    // BILL-8 has been added to the fake, but the bills page still shows only the first load's row.
    EXPECT_EQ(m.Accounting->Bills()->Rows().size(), 1u);
    m.Settled->Held[0].TrySetResult(vt::ReadOnlyList<Receipt>({ReceiptOf("RCT-NEW", "1", {})}));
    load.GetResult();
    EXPECT_EQ(m.Accounting->Bills()->Rows().size(), 2u);
    EXPECT_EQ(m.Accounting->Dashboard()->Snapshot()->Book.Name, "Harbour books");
}

// Covers two ways in which a page's own read outranks the rows a load brings: a newer read made
// while the load is waiting, and a filter set before the load begins.
TEST(SettlementModuleTests, APageThatReadItselfDuringALoadOrWasFilteredBeforeItKeepsItsOwnRows) {
    Settling m;
    m.BillReads->Rows = {Bill("BILL-7", "140", BillStatus::Approved, true),
                         Bill("BILL-8", "60", BillStatus::ToApprove, true)};
    m.Settled->Hold = true;
    auto load = m.Accounting->LoadAsync();
    ASSERT_EQ(m.Settled->Held.size(), 1u);
    // The bills are read again while the load waits on its last read: that read is the newer one.
    m.BillReads->Rows.push_back(Bill("BILL-9", "70", BillStatus::ToApprove, true));
    // Only the settlement reads are held, so the page's own read can finish while the load is
    // still waiting.
    m.Accounting->Bills()->RequeryAsync().GetResult();
    m.Settled->Held[0].TrySetResult(vt::ReadOnlyList<Receipt>({ReceiptOf("RCT-NEW", "1", {})}));
    load.GetResult();
    // The load read two bills before BILL-9 was added, and the page's own read found three. Two
    // rows here would mean the load had overwritten the newer read.
    EXPECT_EQ(m.Accounting->Bills()->Rows().size(), 3u);
    EXPECT_EQ(m.Accounting->Receipts()->Rows()[0].Id, "RCT-NEW");

    // A list the user has filtered is read again under its filter, not shown the load's whole list.
    m.Settled->Hold = false;
    m.Accounting->Bills()->Filters()->Segments()->SetSelectedIndex(2);
    // Changing the segment starts a read of its own. It has to finish before Asked is cleared, or
    // it could be counted with the load's reads.
    m.Accounting->Work().WhenIdleAsync().GetResult();
    m.BillReads->Asked.clear();
    m.Accounting->LoadAsync().GetResult();
    // The read under the filter may still be under way when the load's own task ends, so the
    // module's work is waited for as well.
    m.Accounting->Work().WhenIdleAsync().GetResult();
    ASSERT_EQ(m.BillReads->Asked.size(), 2u);
    // The load asks for bills of every status first; the page then asks again under its own
    // filter.
    EXPECT_EQ(m.BillReads->Asked[0], std::nullopt);
    EXPECT_EQ(m.BillReads->Asked[1], BillsPage::StatusOf(2));
    for (const auto& row : m.Accounting->Bills()->Rows())
        EXPECT_EQ(std::optional<BillStatus>(row.Status), BillsPage::StatusOf(2)) << row.Number;
}

// Draws the element at a fixed 1280 by 820, the same size for its bounds and for the surface, and
// compares the result with the image for that name and theme, such as accounting/journal-dark.
void Render(const std::shared_ptr<UiElement>& root, bool dark, const std::string& name) {
    root->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    auto scene = std::make_shared<UiScene>();
    scene->SetTheme(dark ? ThemeData::Dark() : ThemeData::Light());
    scene->SetRoot(root);
    auto surface = Gfx::Surface::MakeRaster(1280, 820, 1);
    // Four passes of 0.5 move the scene on by 2.0 in all, and only what the surface holds after
    // the last pass is compared.
    for (int i = 0; i < 4; ++i)
        scene->Render(surface->GetCanvas(), 0.5f);
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "accounting/" + name + (dark ? "-dark" : "-light")));
}

// Each picture gets a Settling of its own, so no selection or page carries over from one image to
// the next.
TEST(AccountingGoldenTests, TheOffsetComposerTheJournalAndTheChartInBothThemes) {
    for (bool dark : {true, false}) {
        Settling composing;
        composing.Compose();
        // Line a funds 100 and line c takes 80 of it, so the image shows an offset with 20 still
        // unapplied.
        composing.Accounting->Composer()->ToggleReceivable(0);
        composing.Accounting->Composer()->ToggleCost(0);
        Render(composing.Accounting->Shell(), dark, "offset-composer");

        Settling journal;
        journal.Shell().SelectDestination("Journal");
        journal.Accounting->Journal()->Select("JE-100203");
        Render(journal.Accounting->Shell(), dark, "journal");

        Settling chart;
        chart.Shell().SelectDestination("Chart of accounts");
        chart.Accounting->Chart()->Select("1-1100");
        Render(chart.Accounting->Shell(), dark, "chart-of-accounts");
    }
}

TEST(AccountingGoldenTests, ReceivePaymentsSendPaymentsAndOffsetsInBothThemes) {
    for (bool dark : {true, false}) {
        Settling receipts;
        // Added after the fixture's first load, so the module has to load again before the page
        // can show it. It has no allocations, unlike RCT-1001.
        receipts.Settled->Receipts.push_back(ReceiptOf("RCT-1002", "86.40", {}, true));
        receipts.Accounting->LoadAsync().GetResult();
        receipts.Shell().SelectDestination("Receive payments");
        receipts.Accounting->Receipts()->Select("RCT-1001");
        Render(receipts.Accounting->Shell(), dark, "receive-payments");

        Settling payments;
        // Of the 140 paid, 80 is allocated to line c, which leaves 60 of the payment without an
        // allocation.
        Payment payment{"PMT-2001",
                        "org-1",
                        Money("140"),
                        "1-1100",
                        vt::DateOnly(2026, 12, 9),
                        vt::ReadOnlyList<Allocation>({AllocationTo("BILL-7", "c", "80")})};
        payments.Settled->Payments = {payment};
        // The payment was set after the first load, so this read must come before Select can find
        // PMT-2001.
        payments.Accounting->LoadAsync().GetResult();
        payments.Shell().SelectDestination("Send payments");
        payments.Accounting->Payments()->Select("PMT-2001");
        Render(payments.Accounting->Shell(), dark, "send-payments");

        // No second load is needed here, because the org-1 pair was in place before the fixture's
        // first load.
        Settling offsets;
        offsets.Shell().SelectDestination("Offsets");
        offsets.Accounting->Offsets()->Select("org-1");
        Render(offsets.Accounting->Shell(), dark, "offsets");
    }
}

} // namespace
} // namespace Vantrel::Accounting::Presentation
