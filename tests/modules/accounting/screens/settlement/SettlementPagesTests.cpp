/*
 * Drives the receipts, payments and offsets pages over a fake query source and checks what their
 * grids, count text, foot and actions show. A test fills the fake, builds a page on it and waits
 * for RequeryAsync before it reads rows or texts, since these follow from the load. A selection
 * then decides whether an action is enabled, and Invoke raises the page's event for an enabled
 * action. The test and the page share the fake, so its lists can be changed between two loads.
 */
#include "Accounting/Presentation/OffsetsPage.h"
#include "Accounting/Presentation/ReceivePaymentsPage.h"
#include "Accounting/Presentation/SendPaymentsPage.h"
#include "Toolkit/Controls/SearchBox.h"

#include "LedgerScreenFakes.h"
#include "TestSupport/TestControls.h"

#include <gtest/gtest.h>

namespace Vantrel::Accounting::Presentation {
namespace {

// The result points into the vector passed in, so it is good only as long as that vector stays
// alive and unchanged. An unknown name gives null, which keeps a missing action apart from a
// disabled one.
const Markup::BladeAction* ActionNamed(const std::vector<Markup::BladeAction>& actions,
                                       const std::string& name) {
    for (const auto& action : actions)
        if (action.Name == name) return &action;
    return nullptr;
}

TEST(SettlementPagesTests, ReceiptsCountEachInvoiceOnceAndTheFootLeavesOutReversedReceipts) {
    auto queries = std::make_shared<SettlementQueries>();
    // RCT-1 pays two lines of one invoice and so counts 1; RCT-2 pays two invoices and counts 2.
    // Both use line id l1, so counting distinct line ids would give wrong figures. The trailing
    // true marks RCT-3 as reversed.
    queries->Receipts = {
        ReceiptOf("RCT-1", "100", {AllocationTo("INV-1", "l1", "40"), AllocationTo("INV-1", "l2", "60")}),
        ReceiptOf("RCT-2", "250.50", {AllocationTo("INV-2", "l1", "50"), AllocationTo("INV-3", "l1", "200")}),
        ReceiptOf("RCT-3", "1000", {AllocationTo("INV-4", "l1", "1000")}, true)};
    auto page = std::make_shared<ReceivePaymentsPage>(Vantrel::Testing::TestControls(), queries);
    page->RequeryAsync().GetResult();
    // Columns are fetched by position, so the header is checked too: a reordered grid then fails
    // on the header's name, not on a puzzling value.
    const auto& count = page->GridView()->Columns()[4];
    EXPECT_EQ(count->Header, "Invoices");
    EXPECT_EQ(count->ValueSelector(page->GridView()->Items()[0]), std::optional<std::string>("1"));
    EXPECT_EQ(count->ValueSelector(page->GridView()->Items()[1]), std::optional<std::string>("2"));
    EXPECT_EQ(page->CountText(), "3 receipts");
    // The reversed receipt still counts among the 3, as it is listed, but its 1000 is left out of
    // the sum: 100 + 250.50 = 350.50.
    EXPECT_EQ(page->Foot()->Text(), "3 receipts \u00b7 350.50 received");
    // The list itself tells the reversed receipt from the others.
    const auto& status = page->GridView()->Columns()[5];
    EXPECT_EQ(status->Header, "Status");
    EXPECT_EQ(status->ValueSelector(page->GridView()->Items()[2]), std::optional<std::string>("Reversed"));
    // An ordinary receipt has an empty text as its status, not a missing value.
    EXPECT_EQ(status->ValueSelector(page->GridView()->Items()[0]), std::optional<std::string>(""));

    // A reversed receipt offers no second reversal.
    ASSERT_TRUE(page->Select("RCT-3"));
    const auto* reverse = ActionNamed(page->Actions(), "reverse");
    ASSERT_TRUE(reverse);
    EXPECT_FALSE(reverse->Enabled);
    // A disabled action carries the reason in Rule, so the user can be told why.
    EXPECT_EQ(reverse->Rule, std::optional<std::string>(ReceivePaymentsPage::AlreadyReversed));
    int raised = 0;
    page->ReverseRequested.Add([&](const Receipt&) { ++raised; });
    // Invoke must check the rule itself: a disabled action called by name raises nothing.
    page->Invoke("reverse");
    EXPECT_EQ(raised, 0);
    ASSERT_TRUE(page->Select("RCT-1"));
    page->Invoke("reverse");
    EXPECT_EQ(raised, 1);

    // The selection survives a reload that still lists it.
    page->RequeryAsync().GetResult();
    ASSERT_TRUE(page->GridView()->SelectedItem());
    EXPECT_EQ(page->GridView()->SelectedItem()->TryAs<Receipt>()->Id, "RCT-1");
}

TEST(SettlementPagesTests, ThePaymentsPageSpeaksOfBillsAndWhatWasSent) {
    auto queries = std::make_shared<SettlementQueries>();
    queries->Payments = {Payment{"PAY-1", "org-9", Money("80"), "1-1000", Today, {}}};
    auto page = std::make_shared<SendPaymentsPage>(Vantrel::Testing::TestControls(), queries);
    page->RequeryAsync().GetResult();
    EXPECT_EQ(page->GridView()->Columns()[4]->Header, "Bills");
    EXPECT_EQ(page->CountText(), "1 payment");
    EXPECT_EQ(page->Foot()->Text(), "1 payment \u00b7 80.00 sent");
    // The whole log is compared, so a second query, or a read of anything but payments, would fail
    // here.
    EXPECT_EQ(queries->Asked, std::vector<std::string>{"payments "});
}

TEST(SettlementPagesTests, ThePayeeIsNamedWhereTheInstallSaysTheNameAndByIdOnlyWhereItDoesNot) {
    auto queries = std::make_shared<SettlementQueries>();
    // The organization's name is set apart from the other fields and may be absent. The payee
    // column then falls back to the organization id, as PAY-2 shows.
    Payment named{"PAY-1", "org-ven-chassis", Money("80"), "1-1000", Today, {}};
    named.OrganizationName = "Chassis Pool West";
    Payment unnamed{"PAY-2", "org-ven-fuel", Money("20"), "1-1000", Today, {}};
    queries->Payments = {named, unnamed};
    auto page = std::make_shared<SendPaymentsPage>(Vantrel::Testing::TestControls(), queries);
    page->RequeryAsync().GetResult();
    const auto& payee = page->GridView()->Columns()[1];
    EXPECT_EQ(payee->Header, "Payee");
    EXPECT_EQ(payee->ValueSelector(page->GridView()->Items()[0]), std::optional<std::string>("Chassis Pool West"));
    EXPECT_EQ(payee->ValueSelector(page->GridView()->Items()[1]), std::optional<std::string>("org-ven-fuel"));
}

TEST(SettlementPagesTests, WithoutQueriesThePagesStayEmptyAndReadNothing) {
    // A null query source is allowed: the requery must still finish, and the page then reads as an
    // empty list.
    auto receipts = std::make_shared<ReceivePaymentsPage>(Vantrel::Testing::TestControls(), nullptr);
    auto offsets = std::make_shared<OffsetsPage>(Vantrel::Testing::TestControls(), nullptr);
    receipts->RequeryAsync().GetResult();
    offsets->RequeryAsync().GetResult();
    EXPECT_TRUE(receipts->Rows().empty());
    EXPECT_TRUE(offsets->Rows().empty());
    EXPECT_EQ(receipts->CountText(), "0 receipts");
}

TEST(SettlementPagesTests, OnlyTheNewestOfOverlappingRequeriesShowsItsRows) {
    auto queries = std::make_shared<SettlementQueries>();
    // With Hold set, the fake leaves its receipt queries pending in Held, in the order they were
    // asked, so the test decides which one is answered first.
    queries->Hold = true;
    auto page = std::make_shared<ReceivePaymentsPage>(Vantrel::Testing::TestControls(), queries);
    auto older = page->RequeryAsync();
    auto newer = page->RequeryAsync();
    ASSERT_EQ(queries->Held.size(), 2u);
    queries->Held[1].TrySetResult(vt::ReadOnlyList<Receipt>({ReceiptOf("RCT-NEW", "5", {})}));
    newer.GetResult();
    // The older query is answered last. Its rows must be dropped, or RCT-OLD would replace the
    // newer list; its task must still finish, or the wait below would hang.
    queries->Held[0].TrySetResult(vt::ReadOnlyList<Receipt>({ReceiptOf("RCT-OLD", "5", {})}));
    older.GetResult();
    ASSERT_EQ(page->Rows().size(), 1u);
    EXPECT_EQ(page->Rows()[0].Id, "RCT-NEW");
}

TEST(SettlementPagesTests, AnOrganizationThatCannotOffsetOffersTheComposerDisabled) {
    auto queries = std::make_shared<SettlementQueries>();
    // The smaller side is what can be offset: 320 of 500 for org-1, nothing for org-2, which has
    // 90 payable but nothing receivable. Both are listed, yet the foot counts one.
    queries->Pairs = {OffsettablePair{"org-1", "Pacific Coast Freight", Money("500"), Money("320")},
                      OffsettablePair{"org-2", "Harbor Fuel", Money("0"), Money("90")}};
    auto page = std::make_shared<OffsetsPage>(Vantrel::Testing::TestControls(), queries);
    page->RequeryAsync().GetResult();
    EXPECT_EQ(page->CountText(), "2 organizations");
    // Of the organisations with anything open, only one has something open on both sides.
    EXPECT_EQ(page->Foot()->Text(), "1 organization holds both roles \u00b7 320.00 offsettable");
    int composed = 0;
    page->ComposeRequested.Add([&] { ++composed; });

    ASSERT_TRUE(page->Select("org-2"));
    const auto* compose = ActionNamed(page->Actions(), "compose");
    ASSERT_TRUE(compose);
    EXPECT_FALSE(compose->Enabled);
    EXPECT_EQ(compose->Rule,
              std::optional<std::string>("Nothing is owed to you \u2014 an offset needs both sides."));
    page->Invoke("compose");
    EXPECT_EQ(composed, 0);

    ASSERT_TRUE(page->Select("org-1"));
    // The actions are asked for again after the new selection, because whether compose is enabled
    // depends on the selected organization.
    EXPECT_TRUE(ActionNamed(page->Actions(), "compose")->Enabled);
    page->Invoke("compose");
    EXPECT_EQ(composed, 1);
    page->RequeryAsync().GetResult();
    EXPECT_EQ(page->Selected()->OrganizationId, "org-1");
}

// The footer counts the organisations that hold both roles with something open on each, however many the
// list shows: a customer or a vendor alone, or one whose credit notes leave nothing owed, is not one.
TEST(SettlementPagesTests, TheFooterCountsOnlyOrganisationsOwedAndOwingBothWays) {
    auto queries = std::make_shared<SettlementQueries>();
    // One page serves all the cases, so the foot has to be worked out afresh on each load, with
    // nothing carried over from the case before.
    auto page = std::make_shared<OffsetsPage>(Vantrel::Testing::TestControls(), queries);
    struct Case {
        std::vector<OffsettablePair> Pairs;
        const char* Foot;
    };
    // In the last case Coastline gives 5 and Portside 1, so 6.00, while Bayline has nothing
    // payable. In the second, the -520 of Harbor Plaza must not pull the total below 0.00.
    const Case cases[] = {
        {{}, "0 organizations hold both roles \u00b7 0.00 offsettable"},
        {{OffsettablePair{"v", "Harbor Plaza", Money("0"), Money("-520")},
          OffsettablePair{"c", "Bayline", Money("75"), Money("0")}},
         "0 organizations hold both roles \u00b7 0.00 offsettable"},
        {{OffsettablePair{"a", "Coastline", Money("10"), Money("5")},
          OffsettablePair{"b", "Portside", Money("1"), Money("2")},
          OffsettablePair{"c", "Bayline", Money("75"), Money("0")}},
         "2 organizations hold both roles \u00b7 6.00 offsettable"}};
    for (const auto& c : cases) {
        queries->Pairs = c.Pairs;
        page->RequeryAsync().GetResult();
        EXPECT_EQ(page->Foot()->Text(), c.Foot);
    }
}

} // namespace
} // namespace Vantrel::Accounting::Presentation
