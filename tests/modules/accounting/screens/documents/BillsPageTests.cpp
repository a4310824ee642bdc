#include "Accounting/Presentation/BillsPage.h"
#include "Toolkit/Controls/SegmentedControl.h"

#include "AccountingScreenFakes.h"
#include "Accounting/Application/AccountingRelayJsonOptions.h"
#include "TestSupport/TestControls.h"

#include "vt/json_bind.h"

#include <map>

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

BillSummary PartlyPaid(std::string number, std::string amount, std::string paid, BillStatus status,
                       BillKind kind = BillKind::Invoice) {
    auto bill = Bill(std::move(number), std::move(amount), status, true, kind);
    bill.Paid = Money(paid);
    return bill;
}

TEST(BillsPageTests, SegmentsAskForTheirStatusAndTheFootSumsWhatIsLeftToPay) {
    EXPECT_EQ(BillsPage::StatusOf(0), std::nullopt);
    EXPECT_EQ(BillsPage::StatusOf(-1), std::nullopt);
    EXPECT_EQ(BillsPage::StatusOf(1), BillStatus::ToApprove);
    EXPECT_EQ(BillsPage::StatusOf(4), BillStatus::Paid);
    Bills b;
    b.Load();
    EXPECT_EQ(b.Page->CountText(), "5 bills");
    // The credit note lowers what is owed: 120.50 + 80 + 1,000 - 15.
    EXPECT_EQ(b.Page->Foot()->Text(), "5 bills \u00b7 1,185.50 to pay");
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

// What is to pay is what is still open: a payment made counts off its bill, a credit note's open
// amount counts off what is owed, a paid bill counts nothing whatever an install says of it.
TEST(BillsPageTests, ToPayIsWhatIsStillOpenCreditNotesTakenOff) {
    struct Case {
        std::vector<BillSummary> Rows;
        std::string Foot;
    };
    const std::vector<Case> cases = {
        {{PartlyPaid("B-1", "3800", "1900", BillStatus::Approved)}, "1 bill \u00b7 1,900.00 to pay"},
        {{PartlyPaid("B-1", "3800", "1900", BillStatus::Approved),
          PartlyPaid("B-2", "1040", "0", BillStatus::ToApprove, BillKind::Credit)},
         "2 bills \u00b7 860.00 to pay"},
        // A credit note partly offset takes off only what is left of it.
        {{Bill("B-1", "500", BillStatus::Approved, true),
          PartlyPaid("B-2", "300", "100", BillStatus::Approved, BillKind::Credit)},
         "2 bills \u00b7 300.00 to pay"},
        // An install that does not say what is paid: the whole amount of an unpaid bill, none of a paid one.
        {{Bill("B-1", "250", BillStatus::Approved, true), Bill("B-2", "99", BillStatus::Paid, true)},
         "2 bills \u00b7 250.00 to pay"},
        {{PartlyPaid("B-1", "250", "250", BillStatus::Scheduled)}, "1 bill \u00b7 0.00 to pay"},
    };
    for (const auto& c : cases) {
        Bills b;
        b.Reads->Rows = c.Rows;
        b.Load();
        EXPECT_EQ(b.Page->Foot()->Text(), c.Foot);
    }
}

TEST(BillsPageTests, TheBladeSaysWhatIsPaidAndWhatIsOutstanding) {
    Bills b;
    b.Reads->Rows = {PartlyPaid("B-1", "3800", "1900", BillStatus::Approved), Bill("B-2", "80", BillStatus::ToApprove, true)};
    b.Load();
    const auto facts = [&] {
        std::map<std::string, std::string> pairs;
        for (const auto& pair : BillsPage::Facts(*b.Page->Selected(), Today))
            pairs[pair.Label] = pair.Value;
        return pairs;
    };
    ASSERT_TRUE(b.Page->Select("B-1"));
    EXPECT_EQ(facts()["Amount"], "3,800.00");
    EXPECT_EQ(facts()["Paid"], "1,900.00");
    EXPECT_EQ(facts()["Outstanding"], "1,900.00");
    // Nothing said of what is paid: the figure is not made up.
    ASSERT_TRUE(b.Page->Select("B-2"));
    EXPECT_EQ(facts()["Paid"], "\u2014");
    EXPECT_EQ(facts()["Outstanding"], "80.00");
}

// The install's roster before it said what is paid reads as it did, and the new member reads back.
TEST(BillsPageTests, ARosterRowWithoutThePaidAmountStillReads) {
    const auto& options = Application::AccountingRelayJsonOptions();
    auto old = vt::json::Deserialize<BillSummary>(
        R"({"number":"B-1","vendor":"org-9","due":"2026-12-28","amount":12.5,"status":1,"kind":0,)"
        R"("hasDocument":true,"vendorName":"Harbor"})",
        options);
    EXPECT_EQ(old.Paid, std::nullopt);
    EXPECT_EQ(old.Outstanding(), Money("12.5"));
    auto paid = PartlyPaid("B-2", "10", "4", BillStatus::Approved);
    EXPECT_EQ(vt::json::Deserialize<BillSummary>(vt::json::Serialize(paid, options), options), paid);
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
    // The list reads the bill again: the row and the blade say it is approved, and Approve is shut.
    ASSERT_EQ(b.Page->Selected()->Number, "B-1");
    EXPECT_EQ(b.Page->Selected()->Status, BillStatus::Approved);
    EXPECT_EQ(b.Page->Frame()->BadgeElement()->Text(), std::optional<std::string>("Approved"));
    EXPECT_FALSE(b.Action("approve")->Enabled);
    EXPECT_EQ(b.Action("approve")->Rule, std::optional<std::string>("Already approved."));
    EXPECT_TRUE(b.Action("schedule")->Enabled);

    b.Reads->Rows.push_back(Bill("B-6", "5", BillStatus::ToApprove, true));
    b.Load();
    b.Page->SetPermissions(std::make_shared<Denied>());
    b.Page->Select("B-6");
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
    // The run is asked about first, naming the bill, the count and the amount; Cancel pays nothing.
    b.Notices->Confirms = false;
    b.Page->CommitPayRunAsync().GetResult();
    ASSERT_EQ(b.Notices->Asked.size(), 1u);
    EXPECT_EQ(b.Notices->Asked[0][0], "Pay 1 bill \u2014 1,000.00?");
    EXPECT_NE(b.Notices->Asked[0][1].find("B-3 (Harbor Fuel Supply, 1,000.00)"), std::string::npos)
        << b.Notices->Asked[0][1];
    EXPECT_EQ(b.Notices->Asked[0][2], BillsPage::PayRunConfirm);
    EXPECT_TRUE(b.Writes->Runs.empty());
    EXPECT_FALSE(b.Page->Committing());
    EXPECT_EQ(b.Page->PayRun(), std::vector<std::string>{"B-3"});

    b.Notices->Confirms = true;
    b.Page->CommitPayRunAsync().GetResult();
    ASSERT_EQ(b.Writes->Runs.size(), 1u);
    EXPECT_EQ(b.Writes->Runs[0], std::vector<std::string>{"B-3"});
    EXPECT_EQ(b.Notices->Notices.back(),
              std::make_pair(std::string("Pay run PR-100 committed \u2014 1,000.00 paid for 1 bill, one bank line."), 1));
    // The list is read again: the paid bill is no longer ticked into the next run.
    EXPECT_TRUE(b.Page->PayRun().empty());
    EXPECT_EQ(b.Page->Rows()[2].Status, BillStatus::Paid);
}

// An approval or a pay run the install did is told as done when the list cannot be read after it: the
// rows stay, the work ends without a fault (the module would tell that as the action failing, and a
// second pay run would pay again), and a committed run's bills are no longer ticked into another.
TEST(BillsPageTests, AnApprovalOrAPayRunDoneIsToldAsDoneWhenTheListCannotBeReadAgain) {
    const auto unreachable =
        std::make_exception_ptr(vt::InvalidOperationException("The install could not be reached."));
    {
        Bills b;
        b.Load();
        ASSERT_TRUE(b.Page->Select("B-1"));
        b.Reads->Failure = unreachable;
        b.Page->Invoke("approve");
        for (auto& task : b.Work)
            EXPECT_NO_THROW(task.GetResult());
        EXPECT_EQ(b.Writes->Approved, std::vector<std::string>{"B-1"});
        EXPECT_EQ(b.Notices->Notices.back(),
                  std::make_pair(std::string("Bill B-1 was approved; the list could not be read again: The install "
                                             "could not be reached."),
                                 2));
        EXPECT_EQ(b.Page->GridView()->Items().size(), 5u);
    }
    {
        Bills b;
        b.Load();
        b.Page->GridView()->SetTicked(b.Page->GridView()->Items()[2], true);
        b.Reads->Failure = unreachable;
        EXPECT_NO_THROW(b.Page->CommitPayRunAsync().GetResult());
        ASSERT_EQ(b.Writes->Runs.size(), 1u);
        EXPECT_EQ(b.Notices->Notices.back(),
                  std::make_pair(std::string("Pay run PR-100 was committed (1,000.00 paid); the list could not be "
                                             "read again: The install could not be reached."),
                                 2));
        EXPECT_EQ(b.Page->GridView()->Items().size(), 5u);
        EXPECT_TRUE(b.Page->PayRun().empty());
    }
}

// A run of bills partly paid already pays what is left of each, and says so before and after.
TEST(BillsPageTests, APayRunAsksForWhatIsLeftOnEachBill) {
    Bills b;
    b.Reads->Rows = {PartlyPaid("B-1", "3800", "1900", BillStatus::Approved),
                     PartlyPaid("B-2", "500", "0", BillStatus::Scheduled)};
    b.Load();
    for (const auto& item : b.Page->GridView()->Items())
        b.Page->GridView()->SetTicked(item, true);
    EXPECT_EQ(b.Page->Foot()->CountText(), "2 selected \u00b7 2,400.00 in the pay run");
    b.Page->CommitPayRunAsync().GetResult();
    ASSERT_EQ(b.Notices->Asked.size(), 1u);
    EXPECT_EQ(b.Notices->Asked[0][0], "Pay 2 bills \u2014 2,400.00?");
    EXPECT_NE(b.Notices->Asked[0][1].find("B-1 (Harbor Fuel Supply, 1,900.00), B-2 (Harbor Fuel Supply, 500.00)"),
              std::string::npos)
        << b.Notices->Asked[0][1];
    EXPECT_EQ(b.Notices->Notices.back().first, "Pay run PR-100 committed \u2014 2,400.00 paid for 2 bills, one bank line.");
}

// The install pays each vendor once: a run over two vendors' bills says it made two bank lines.
TEST(BillsPageTests, APayRunOverTwoVendorsSaysItMadeABankLineForEach) {
    Bills b;
    auto other = Bill("B-2", "600", BillStatus::Approved, true);
    other.Vendor = "org-8";
    other.VendorName = "Pacific Tire";
    b.Reads->Rows = {Bill("B-1", "400", BillStatus::Approved, true), other,
                     Bill("B-3", "100", BillStatus::Scheduled, true)};
    b.Load();
    for (const auto& item : b.Page->GridView()->Items())
        b.Page->GridView()->SetTicked(item, true);
    b.Page->CommitPayRunAsync().GetResult();
    EXPECT_EQ(b.Notices->Notices.back().first,
              "Pay run PR-100 committed \u2014 1,100.00 paid for 3 bills, 2 bank lines, one for each vendor.");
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
