#include "Accounting/Presentation/BillsPage.h"
#include "Toolkit/Controls/SegmentedControl.h"

#include "AccountingScreenFakes.h"
#include "TestSupport/TestControls.h"

#include <gtest/gtest.h>

namespace Vantrel::Accounting::Presentation {
namespace {

struct Denied final : Application::Hosting::IAccountingPermissions {
    vt::Task<> RefreshAsync(vt::CancellationToken) override { co_return; }
    bool Allows(std::string_view) const override { return false; }
};

struct Bills {
    std::shared_ptr<BillQueries> Reads = std::make_shared<BillQueries>();
    std::shared_ptr<BillCommands> Writes = std::make_shared<BillCommands>();
    std::shared_ptr<Host> Notices = std::make_shared<Host>();
    std::shared_ptr<BillsPage> Page =
        std::make_shared<BillsPage>(Vantrel::Testing::TestControls(), Reads, Writes, Notices, Today);
    std::vector<vt::Task<>> Work;

    Bills() {
        Writes->Book = Reads.get();
        Page->Working.Add([this](vt::Task<> task) { Work.push_back(std::move(task)); });
        Reads->Rows = {Bill("B-1", "120.50", BillStatus::ToApprove, true),
                       Bill("B-2", "80", BillStatus::ToApprove, false),
                       Bill("B-3", "1000", BillStatus::Approved, true),
                       Bill("B-4", "40", BillStatus::Paid, true),
                       Bill("B-5", "15", BillStatus::Approved, true, BillKind::Credit)};
    }
    void Load() { Page->RequeryAsync().GetResult(); }
    const Markup::BladeAction* Action(const std::string& name) const {
        for (const auto& action : Page->Actions())
            if (action.Name == name) return &action;
        return nullptr;
    }
    void Run() {
        for (auto& task : Work)
            task.GetResult();
        Work.clear();
    }
};

TEST(BillsPageTests, SegmentsAskForTheirStatusAndTheFootSumsWhatIsLeftToPay) {
    EXPECT_EQ(BillsPage::StatusOf(0), std::nullopt);
    EXPECT_EQ(BillsPage::StatusOf(-1), std::nullopt);
    EXPECT_EQ(BillsPage::StatusOf(1), BillStatus::ToApprove);
    EXPECT_EQ(BillsPage::StatusOf(4), BillStatus::Paid);
    Bills b;
    b.Load();
    EXPECT_EQ(b.Page->CountText(), "5 bills");
    EXPECT_EQ(b.Page->Foot()->Text(), "5 bills \u00b7 1,215.50 to pay");
    b.Reads->Rows = {Bill("B-4", "40", BillStatus::Paid, true)};
    b.Load();
    EXPECT_EQ(b.Page->CountText(), "1 bill");
    EXPECT_EQ(b.Page->Foot()->Text(), "1 bill \u00b7 0.00 to pay");
    b.Page->Filters()->Segments()->SetSelectedIndex(1);
    b.Reads->Rows.clear();
    b.Load();
    EXPECT_EQ(b.Reads->Asked.back(), BillStatus::ToApprove);
    EXPECT_EQ(b.Page->GridView()->EmptyMessage(), "No bills to approve.");
}

TEST(BillsPageTests, ApprovalWaitsForTheDocumentAndThePermission) {
    Bills b;
    b.Load();
    ASSERT_TRUE(b.Page->Select("B-2"));
    ASSERT_TRUE(b.Action("attach"));
    EXPECT_FALSE(b.Action("approve")->Enabled);
    EXPECT_EQ(b.Action("approve")->Rule, std::optional<std::string>(BillsPage::NoDocument));
    b.Page->Invoke("approve");
    EXPECT_TRUE(b.Work.empty());

    ASSERT_TRUE(b.Page->Select("B-3"));
    EXPECT_EQ(b.Action("attach"), nullptr);
    EXPECT_EQ(b.Action("approve")->Rule, std::optional<std::string>("Already approved."));
    EXPECT_TRUE(b.Action("schedule")->Enabled);

    ASSERT_TRUE(b.Page->Select("B-1"));
    EXPECT_TRUE(b.Action("approve")->Enabled);
    EXPECT_FALSE(b.Action("schedule")->Enabled);
    b.Page->Invoke("approve");
    b.Run();
    EXPECT_EQ(b.Writes->Approved, std::vector<std::string>{"B-1"});
    EXPECT_EQ(b.Notices->Notices.back(), std::make_pair(std::string("B-1 approved."), 1));

    b.Page->SetPermissions(std::make_shared<Denied>());
    b.Page->Select("B-1");
    EXPECT_FALSE(b.Action("approve")->Enabled);
    EXPECT_EQ(b.Action("approve")->Rule,
              std::optional<std::string>(
                  "Your role can't approve bills \u2014 an Admin grants it in Settings \u203a Permissions."));
}

TEST(BillsPageTests, APayRunCommitsTheTickedBillsOnceAndNeverAnEmptyOne) {
    Bills b;
    b.Load();
    b.Page->CommitPayRunAsync().GetResult();
    EXPECT_TRUE(b.Writes->Runs.empty());
    EXPECT_EQ(b.Notices->Notices.back(), std::make_pair(std::string(BillsPage::NothingTicked), 0));

    const auto& items = b.Page->GridView()->Items();
    // Only what a pay run can pay ticks: approved bills, not ones to approve, paid ones or credit notes.
    EXPECT_FALSE(b.Page->GridView()->MayTick(items[0]));
    EXPECT_TRUE(b.Page->GridView()->MayTick(items[2]));
    EXPECT_FALSE(b.Page->GridView()->MayTick(items[3]));
    EXPECT_FALSE(b.Page->GridView()->MayTick(items[4]));
    b.Page->GridView()->SetTicked(items[2], true);
    EXPECT_EQ(b.Page->PayRun(), std::vector<std::string>{"B-3"});
    b.Page->CommitPayRunAsync().GetResult();
    ASSERT_EQ(b.Writes->Runs.size(), 1u);
    EXPECT_EQ(b.Writes->Runs[0], std::vector<std::string>{"B-3"});
    EXPECT_EQ(b.Notices->Notices.back(),
              std::make_pair(std::string("Pay run PR-100 committed \u2014 one bank line."), 1));
    // The list is read again: the paid bill is no longer ticked into the next run.
    EXPECT_TRUE(b.Page->PayRun().empty());
    EXPECT_EQ(b.Page->Rows()[2].Status, BillStatus::Paid);
}

// Each roster answer is held until the test settles it.
struct HeldBills final : Application::IBillQueries {
    std::deque<vt::TaskCompletionSource<vt::ReadOnlyList<BillSummary>>> Held;
    vt::Task<vt::ReadOnlyList<BillSummary>> RosterAsync(std::optional<BillStatus>, std::string,
                                                        vt::CancellationToken) override {
        Held.emplace_back();
        return Held.back().Task();
    }
};

TEST(BillsPageTests, OnlyTheNewestOfOverlappingRequeriesShowsItsRows) {
    auto reads = std::make_shared<HeldBills>();
    auto page =
        std::make_shared<BillsPage>(Vantrel::Testing::TestControls(), reads, std::make_shared<BillCommands>(),
                                    std::make_shared<Host>(), Today);
    auto older = page->RequeryAsync();
    auto newer = page->RequeryAsync();
    ASSERT_EQ(reads->Held.size(), 2u);
    reads->Held[1].TrySetResult(
        vt::ReadOnlyList<BillSummary>({Bill("B-NEW", "1", BillStatus::Approved, true)}));
    newer.GetResult();
    reads->Held[0].TrySetResult(
        vt::ReadOnlyList<BillSummary>({Bill("B-OLD", "1", BillStatus::Approved, true)}));
    older.GetResult();
    ASSERT_EQ(page->Rows().size(), 1u);
    EXPECT_EQ(page->Rows()[0].Number, "B-NEW");
}

} // namespace
} // namespace Vantrel::Accounting::Presentation
