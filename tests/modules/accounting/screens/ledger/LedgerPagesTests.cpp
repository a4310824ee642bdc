/*
 * Checks the journal page and the chart of accounts page, each built over fakes that record what
 * is read, sent, asked and notified. A test fills a fake or hands entries to the page, acts
 * through the page's own calls and controls, then compares the page's texts with what the fakes
 * recorded. Journal and Chart each hold one page with its own fakes, so the tests share no state.
 * Actions on the chart hand their tasks out through Working, and their outcome is checked after
 * Run has waited for them.
 */
#include "Accounting/Presentation/ChartOfAccountsPage.h"
#include "Accounting/Presentation/JournalPage.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Controls/SegmentedControl.h"

#include "LedgerScreenFakes.h"
#include "TestSupport/TestControls.h"

#include <gtest/gtest.h>

namespace Vantrel::Accounting::Presentation {
namespace {

using Application::Hosting::AccountingModuleId;

// The result points into the vector passed in, so it holds only while that vector lives unchanged.
// Null means the action is not offered at all, which differs from one that is offered but
// disabled.
const Markup::BladeAction* ActionNamed(const std::vector<Markup::BladeAction>& actions,
                                       const std::string& name) {
    for (const auto& action : actions)
        if (action.Name == name) return &action;
    return nullptr;
}

vt::ReadOnlyList<AccountingPeriod> Months(std::vector<std::string> labels) {
    std::vector<AccountingPeriod> periods;
    for (auto& label : labels)
        periods.push_back(AccountingPeriod{std::move(label)});
    return vt::ReadOnlyList<AccountingPeriod>(std::move(periods));
}

// Members are initialised in the order they are declared, so Page has to stay below the fakes it
// is built from.
struct Journal {
    std::shared_ptr<JournalQueries> Reads = std::make_shared<JournalQueries>();
    std::shared_ptr<AskingHost> Notices = std::make_shared<AskingHost>();
    std::shared_ptr<JournalPage> Page =
        std::make_shared<JournalPage>(Vantrel::Testing::TestControls(), Reads, Notices);
};

TEST(JournalPageTests, AnEntryOutOfBalanceSaysByHowMuchAndAManualOneHasNoSource) {
    Journal j;
    // JE-1 adds up to 100 - 112.5 = -12.5, and the notice gives the difference without its sign,
    // as 12.50. JE-2 adds up to zero.
    j.Page->Show(
        vt::ReadOnlyList<JournalEntry>({Entry("JE-1", {"100", "-112.5"}), Entry("JE-2", {"40", "-40"})}),
        false);
    EXPECT_EQ(j.Page->CountText(), "2 entries");
    EXPECT_EQ(j.Page->Rows()[0].Amount, "100.00");
    EXPECT_EQ(j.Page->Rows()[0].Source, "Manual");
    ASSERT_TRUE(j.Page->Select("JE-1"));
    EXPECT_EQ(j.Page->Frame()->BadgeElement()->Text(), std::optional<std::string>("Out of balance"));
    EXPECT_EQ(j.Page->Frame()->NoticeBar()->Message(), "This entry is 12.50 out of balance.");
    // With no source the action is left out of the list, not merely disabled.
    EXPECT_EQ(ActionNamed(j.Page->Actions(), "openSource"), nullptr);
    ASSERT_TRUE(ActionNamed(j.Page->Actions(), "reverse"));

    // The true flag says that more entries exist than were handed over, so the count speaks of
    // this page alone and the bar opens.
    j.Page->Show(vt::ReadOnlyList<JournalEntry>({Entry("JE-1", {"1"})}), true);
    EXPECT_EQ(j.Page->Foot()->Text(), "1 entry on this page");
    EXPECT_TRUE(j.Page->Bar()->IsOpen());
    EXPECT_EQ(j.Page->Bar()->Message(), JournalPage::MorePages);
}

TEST(JournalPageTests, OpenSourceNavigatesByTheModuleNameWhateverItsCase) {
    Journal j;
    std::vector<AccountingDestination> went;
    j.Page->NavigationRequested.Add([&](const AccountingDestination& to) { went.push_back(to); });
    j.Page->OpenSource(Entry("JE-3", {"5", "-5"}, "invoices"));
    ASSERT_EQ(went.size(), 1u);
    EXPECT_EQ(went[0].Module, AccountingModuleId::Invoices);
    EXPECT_EQ(went[0].RecordKey, std::optional<std::string>("KEY-1"));
    // No destination matches this module name, so the event is not raised, the count stays at 1
    // and the user gets a notice instead.
    j.Page->OpenSource(Entry("JE-4", {"5", "-5"}, "payroll"));
    EXPECT_EQ(went.size(), 1u);
    EXPECT_EQ(j.Notices->Notices.back(), std::make_pair(std::string("No screen shows payroll."), 2));
}

TEST(JournalPageTests, RefillingTheMonthsKeepsTheChosenOneAndReadsNothing) {
    Journal j;
    int changed = 0;
    j.Page->FilterChanged.Add([&] { ++changed; });
    // No month listed: nothing to read.
    j.Page->RequeryAsync().GetResult();
    EXPECT_TRUE(j.Reads->Months.empty());

    // With no earlier choice the first month listed is taken, so the order of the labels matters.
    j.Page->SetMonths(Months({"Dec 2026", "Nov 2026", "Oct 2026"}));
    EXPECT_EQ(j.Page->Month(), std::optional<std::string>("Dec 2026"));
    j.Page->Filters()->List()->SetSelectedIndex(1);
    EXPECT_EQ(changed, 1);
    // The choice is kept by label, not by position: Nov 2026 moves from index 1 to index 2, and
    // index 1 now holds Dec 2026.
    j.Page->SetMonths(Months({"Jan 2027", "Dec 2026", "Nov 2026"}));
    EXPECT_EQ(j.Page->Month(), std::optional<std::string>("Nov 2026"));
    // The chosen month is gone from this list, so the page falls back to the first one.
    j.Page->SetMonths(Months({"Feb 2027"}));
    EXPECT_EQ(j.Page->Month(), std::optional<std::string>("Feb 2027"));
    // Only the pick by hand raised the event. Code that refills the months has to requery by
    // itself, even when the chosen month changes.
    EXPECT_EQ(changed, 1);
    j.Page->RequeryAsync().GetResult();
    EXPECT_EQ(j.Reads->Months, std::vector<std::string>{"Feb 2027"});
}

struct Chart {
    std::shared_ptr<AccountQueries> Reads = std::make_shared<AccountQueries>();
    std::shared_ptr<AccountCommands> Writes = std::make_shared<AccountCommands>();
    std::shared_ptr<AskingHost> Notices = std::make_shared<AskingHost>();
    std::shared_ptr<ChartOfAccountsPage> Page =
        std::make_shared<ChartOfAccountsPage>(Vantrel::Testing::TestControls(), Reads, Writes, Notices);
    std::vector<vt::Task<>> Work;
    Chart() {
        // The handler captures this, so a Chart must stay where it was constructed and not be
        // copied or moved.
        Page->Working.Add([this](vt::Task<> task) { Work.push_back(std::move(task)); });
        Reads->Roots = {AccountTreeNode(AccountOf("1-1000", "Assets"),
                                        {AccountTreeNode(AccountOf("1-1100", "Bank", "1-1000", "-1200", 4)),
                                         AccountTreeNode(AccountOf("1-1900", "Suspense", "1-1000"))})};
    }
    // GetResult waits for each task and rethrows its failure into the test. Clearing afterwards
    // keeps a later Run from taking the same tasks twice.
    void Run() {
        for (auto& task : Work)
            task.GetResult();
        Work.clear();
    }
};

TEST(ChartOfAccountsPageTests, TheTreeCountsEveryAccountAndShowsBalancesThatAreNotZero) {
    Chart c;
    c.Page->RequeryAsync().GetResult();
    EXPECT_EQ(c.Page->CountText(), "3 accounts");
    EXPECT_EQ(c.Page->Foot()->Text(), "3 accounts");
    const auto& root = c.Page->Tree()->Nodes()[0];
    EXPECT_FALSE(root->Badge);
    EXPECT_EQ(root->Children[0]->Badge, std::optional<std::string>("-1,200.00"));
    // An index past either end still gives a filter: too high gives Archived, below zero gives
    // Active.
    EXPECT_EQ(ChartOfAccountsPage::FilterOf(7), AccountFilter::Archived);
    EXPECT_EQ(ChartOfAccountsPage::FilterOf(-1), AccountFilter::Active);
}

TEST(ChartOfAccountsPageTests, EveryChangeOfTheSearchTextReadsTheTreeAgain) {
    Chart c;
    int changed = 0;
    c.Page->FilterChanged.Add([&] { ++changed; });
    c.Page->Filters()->Search()->SetText("ba");
    c.Page->Filters()->Search()->SetText("ban");
    EXPECT_EQ(changed, 2);
    c.Page->Filters()->Segments()->SetSelectedIndex(2);
    // The read takes the segment and the search text as they stand now, so both changes arrive in
    // one request.
    c.Page->RequeryAsync().GetResult();
    EXPECT_EQ(c.Reads->Asked.back(), std::make_pair(AccountFilter::Archived, std::string("ban")));
}

TEST(ChartOfAccountsPageTests, DeleteAndArchiveAskFirstAndReadTheTreeAgain) {
    Chart c;
    c.Page->RequeryAsync().GetResult();
    ASSERT_TRUE(c.Page->Select("1-1100"));
    const auto* remove = ActionNamed(c.Page->Actions(), "delete");
    ASSERT_TRUE(remove);
    EXPECT_FALSE(remove->Enabled);
    EXPECT_EQ(remove->Rule, c.Page->Selected()->DeleteRule());
    EXPECT_TRUE(ActionNamed(c.Page->Actions(), "archive")->Enabled);
    // Invoke itself honours the disabled state: no task is started, and the list of questions
    // further down shows that none was asked for 1-1100.
    c.Page->Invoke("delete");
    EXPECT_TRUE(c.Work.empty());

    // Declined: nothing is sent.
    ASSERT_TRUE(c.Page->Select("1-1900"));
    c.Notices->Confirms = false;
    c.Page->Invoke("delete");
    c.Run();
    EXPECT_TRUE(c.Writes->Calls.empty());
    EXPECT_EQ(c.Notices->Asked, std::vector<std::string>{"Delete 1-1900?"});

    // Confirmed: deleted, and the tree read again without it.
    c.Notices->Confirms = true;
    const auto reads = c.Reads->Asked.size();
    // The last child, 1-1900, is taken out of the fake's tree by hand, so the next read finds
    // 1-1000 and 1-1100 and the count drops from 3 to 2.
    c.Reads->Roots[0].Children().pop_back();
    c.Page->Invoke("delete");
    c.Run();
    EXPECT_EQ(c.Writes->Calls, std::vector<std::string>{"delete 1-1900"});
    EXPECT_EQ(c.Reads->Asked.size(), reads + 1);
    EXPECT_EQ(c.Page->CountText(), "2 accounts");

    // The install's refusal is all the user sees, and nothing is read again.
    c.Writes->Refusal = "1-1000 has child accounts.";
    c.Page->Select("1-1000");
    c.Page->Invoke("delete");
    c.Run();
    EXPECT_EQ(c.Notices->Notices.back(), std::make_pair(std::string("1-1000 has child accounts."), 2));
    EXPECT_EQ(c.Reads->Asked.size(), reads + 1);

    c.Page->Select("1-1100");
    c.Page->Invoke("archive");
    c.Run();
    EXPECT_EQ(c.Writes->Calls.back(), "archive 1-1100");
    EXPECT_EQ(c.Notices->Notices.back(), std::make_pair(std::string("1-1100 archived."), 1));
    // Two reads since the count was taken: one after the delete and one after the archive. The
    // refused delete added none.
    EXPECT_EQ(c.Reads->Asked.size(), reads + 2);
}

} // namespace
} // namespace Vantrel::Accounting::Presentation
