/*
 * The tests drive an OffsetComposer over in-memory queries and check which lines it shows, how it
 * spreads funds and what it sends when Post is clicked. Choosing an organisation starts a load
 * that is handed out as a task, so a test must run that work before it looks at the lines. Tests
 * that only need lines set them directly and skip the load. A click hands an offset to the
 * fixture, which merely records it; the test then plays the poster and reports the end through
 * Finished.
 */
#include "Accounting/Presentation/OffsetComposer.h"
#include "Markup/Entity/RecordFormGrid.h"

#include "LedgerScreenFakes.h"

#include <gtest/gtest.h>

namespace Vantrel::Accounting::Presentation {
namespace {

// The amount goes in twice, as the line's own amount and as what is open on it, so the line starts
// wholly open.
OffsetLine Line(std::string document, std::string id, std::string open) {
    return OffsetLine{document, DocumentLine{id, "Line " + id, Money("1"), Money(open)}, Money(open), {}};
}

// Allocations are what has already been settled on the document: a line of 50 with an allocation
// of 20 loads with 30 open. Each document made here belongs to org-1.
SettleableDocument Document(std::string id, std::vector<std::pair<std::string, std::string>> lines,
                            std::vector<Allocation> allocations = {}) {
    std::vector<DocumentLine> made;
    for (const auto& [line, amount] : lines)
        made.push_back(DocumentLine{line, "Line " + line, Money("1"), Money(amount)});
    return SettleableDocument{id, "org-1", vt::ReadOnlyList<DocumentLine>(std::move(made)),
                              vt::ReadOnlyList<Allocation>(std::move(allocations))};
}

// The event handlers capture this, so a Composing must stay where it was built and not be copied
// or moved.
struct Composing {
    std::shared_ptr<AskingHost> Notices = std::make_shared<AskingHost>();
    std::shared_ptr<OpenDocuments> Documents = std::make_shared<OpenDocuments>();
    std::shared_ptr<BillQueries> Bills = std::make_shared<BillQueries>();
    // Built from Notices, so it has to stay declared after it.
    std::shared_ptr<OffsetComposer> Composer = std::make_shared<OffsetComposer>(Notices);
    // Offsets in the order they were sent. Nothing answers them, so the composer stays in its
    // posting state until a test calls Finished.
    std::vector<Offset> Posted;
    std::vector<vt::Task<>> Work;

    Composing() {
        Composer->SetSource(Documents, Bills);
        Composer->PostRequested.Add([this](const Offset& offset) { Posted.push_back(offset); });
        Composer->Working.Add([this](vt::Task<> task) { Work.push_back(std::move(task)); });
        // INV-1 has 100 + (50 - 20) = 130 open and BILL-7 has 80 + 60 = 140, so full funding still
        // leaves 10 of the cost uncovered.
        Documents->Documents = {
            Document("INV-1", {{"a", "100"}, {"b", "50"}}, {AllocationTo("INV-1", "b", "20")}),
            Document("BILL-7", {{"c", "80"}, {"d", "60"}})};
        Bills->Rows = {Bill("BILL-7", "140", BillStatus::Approved, true)};
    }
    // GetResult waits for each load and rethrows its failure into the test. The list is then
    // emptied so that a later Run does not take the same result twice.
    void Run() {
        for (auto& task : Work)
            task.GetResult();
        Work.clear();
    }
    // Sets the choice and finishes the load it starts, so the lines are ready when this returns.
    void Choose(const std::string& organization) {
        Composer->SetOrganizations({"org-1", "org-2"}, organization);
        Run();
    }
};

// The picker names each organisation as people know it; what it picks is still the organisation's id.
TEST(OffsetComposerTests, ThePickerShowsNamesAndPicksIds) {
    Composing c;
    c.Composer->SetOrganizationChoices({{"org-1", "Coastline Logistics"}, {"org-2", ""}}, std::string("org-1"));
    c.Run();
    EXPECT_EQ(c.Composer->Picker()->Items(), (std::vector<std::string>{"Coastline Logistics", "org-2"}));
    EXPECT_EQ(c.Composer->Picker()->DisplayedText(), "Coastline Logistics");
    EXPECT_EQ(c.Composer->OrganizationId(), "org-1");
    EXPECT_EQ(c.Documents->Asked, std::vector<std::string>{"org-1"});
    // Picking by index starts a load just as setting the choices did, so the documents are asked
    // for a second time, now for org-2.
    c.Composer->Picker()->SetSelectedIndex(1);
    c.Run();
    EXPECT_EQ(c.Composer->OrganizationId(), "org-2");
    EXPECT_EQ(c.Documents->Asked, (std::vector<std::string>{"org-1", "org-2"}));
    EXPECT_EQ(c.Composer->Build("OFF-1").OrganizationId, "org-2");
}

TEST(OffsetComposerTests, AnEmptyComposerShowsNothingAvailableAndRefusesToPost) {
    Composing c;
    EXPECT_EQ(c.Composer->Summary()->Text(),
              "Available 0.00   \u00b7   Applied 0.00   \u00b7   Unapplied 0.00");
    EXPECT_TRUE(c.Composer->PostingNote()->Text().empty());
    EXPECT_FALSE(c.Composer->PostButton()->IsEnabled());
    // The disabled button gives its reason in the tooltip, while the posting note stays empty.
    EXPECT_EQ(c.Composer->PostButton()->Tooltip(),
              std::optional<std::string>(
                  "Nothing funds this offset \u2014 tick the invoice lines that pay for it."));
}

TEST(OffsetComposerTests, LinesLoadOnTheirSideWithWhatIsStillOpen) {
    Composing c;
    c.Choose("org-1");
    EXPECT_EQ(c.Documents->Asked, std::vector<std::string>{"org-1"});
    ASSERT_EQ(c.Composer->ReceivableLines().size(), 2u);
    ASSERT_EQ(c.Composer->CostLines().size(), 2u);
    // Line b is 50 with 20 already allocated, which leaves 30.
    EXPECT_EQ(c.Composer->ReceivableLines()[1].Open, Money("30"));
    EXPECT_EQ(c.Composer->CostLines()[0].DocumentId, "BILL-7");
    EXPECT_EQ(c.Composer->ReceivableRows()[1]->Text(), "[ ]  Line b   owed 30.00   funds 0.00");

    // Opened again with no organisation chosen, it shows none of the lines it showed before.
    c.Composer->SetOrganizations({"org-1"}, std::nullopt);
    c.Run();
    EXPECT_TRUE(c.Composer->ReceivableLines().empty());
    EXPECT_TRUE(c.Composer->CostLines().empty());
    EXPECT_EQ(c.Composer->OrganizationId(), "");
}

TEST(OffsetComposerTests, TheCostSideTakesOnlyWhatTheReceivableSideFunds) {
    Composing c;
    // The lines are set directly, so there is no load to run and no organisation is chosen.
    c.Composer->SetLines({Line("INV-1", "a", "100"), Line("INV-1", "b", "30")},
                         {Line("BILL-7", "c", "80"), Line("BILL-7", "d", "60"), Line("BILL-7", "e", "10")});
    // Nothing funded: a ticked cost line takes nothing.
    c.Composer->ToggleCost(0);
    EXPECT_EQ(c.Composer->CostLines()[0].Applied, Money("0"));

    // Line b brings in 30. The earlier tick on cost line c applied nothing, so ticking it again
    // applies funds instead of clearing it.
    c.Composer->ToggleReceivable(1);
    c.Composer->ToggleCost(0);
    EXPECT_EQ(c.Composer->CostLines()[0].Applied, Money("30"));
    // 30 of 80 is a part payment: the tick is 1 and the row shows it as [-].
    EXPECT_EQ(c.Composer->CostLines()[0].Tick(), 1);
    EXPECT_EQ(c.Composer->CostRows()[0]->Text(), "[-]  Line c   cost 80.00   applied 30.00   balance 50.00");

    c.Composer->FundAll();
    c.Composer->ApplyAll();
    // The funds are now 100 + 30 = 130 and are spent down the list: 80 on c, the remaining 50 on d
    // out of its 60, and nothing is left for e.
    EXPECT_EQ(c.Composer->CostLines()[0].Applied, Money("80"));
    EXPECT_EQ(c.Composer->CostLines()[1].Applied, Money("50"));
    EXPECT_EQ(c.Composer->CostLines()[2].Applied, Money("0"));
    EXPECT_EQ(c.Composer->Unapplied(), Money("0"));
    EXPECT_TRUE(c.Composer->PostButton()->IsEnabled());
    EXPECT_EQ(c.Composer->PostingNote()->Text(),
              "Posts 130.00 through 1-1250 Contra settlement control \u2014 payable debits the control, the "
              "control credits receivable. Nothing moves through the bank.");
}

TEST(OffsetComposerTests, TheSidesStandSideBySideOnlyWhereThreeFormColumnsFit) {
    Composing c;
    for (float width : {400.0f, 700.0f, 1000.0f, 1400.0f}) {
        c.Composer->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, 600));
        EXPECT_EQ(c.Composer->SideBySide(), Markup::RecordFormGrid::ColumnsFor(width) > 2) << width;
    }
    // The bounds are still 1400 wide from the last pass of the loop, so only the collapse width
    // changes here.
    c.Composer->SetCollapseWidth(400);
    EXPECT_FALSE(c.Composer->SideBySide());
}

TEST(OffsetComposerTests, AnOffsetWithoutItsOrganizationIsNeverSent) {
    Composing c;
    // Funds and cost are both 100, so the missing organisation is the only thing that can stop
    // this offset.
    c.Composer->SetLines({Line("INV-1", "a", "100")}, {Line("BILL-7", "c", "100")});
    c.Composer->FundAll();
    c.Composer->ApplyAll();
    c.Composer->PostClicked();
    EXPECT_TRUE(c.Posted.empty());
    ASSERT_FALSE(c.Notices->Notices.empty());
    EXPECT_EQ(c.Notices->Notices.back(), std::make_pair(std::string(OffsetComposer::NoOrganization), 2));
}

TEST(OffsetComposerTests, OneOffsetKeepsOneIdUntilItIsPostedAndPostWaitsForTheAnswer) {
    Composing c;
    c.Choose("org-1");
    c.Composer->FundAll();
    c.Composer->ApplyAll();
    c.Composer->PostClicked();
    ASSERT_EQ(c.Posted.size(), 1u);
    const auto id = c.Posted[0].Id;
    EXPECT_EQ(id.size(), 8u);
    EXPECT_EQ(c.Posted[0].OrganizationId, "org-1");
    // There is one funding entry for each funded line, a and b. Each entry's id is built from the
    // offset's id, the document and the line.
    EXPECT_EQ(c.Posted[0].Funding.size(), 2u);
    EXPECT_EQ(c.Posted[0].Funding[1].Id, id + "-INV-1-b");
    EXPECT_EQ(c.Posted[0].Spent(), Money("130"));

    // While it is on its way Post is held, and a second click sends nothing.
    EXPECT_TRUE(c.Composer->Posting());
    EXPECT_FALSE(c.Composer->PostButton()->IsEnabled());
    c.Composer->PostClicked();
    EXPECT_EQ(c.Posted.size(), 1u);

    // A failed answer may still have posted: the retry carries the same id.
    c.Composer->Finished(OffsetPostEnd::Failed);
    // Nothing is funded again before this click: a failed end keeps the applied amounts as well as
    // the id.
    c.Composer->PostClicked();
    ASSERT_EQ(c.Posted.size(), 2u);
    EXPECT_EQ(c.Posted[1].Id, id);

    // Once posted the lines are read again with nothing applied, and the next offset gets a new id.
    c.Documents->Documents = {Document("INV-1", {{"a", "10"}}), Document("BILL-7", {{"c", "10"}})};
    // A posted end starts a fresh load, so Run must follow before the new lines can be read.
    c.Composer->Finished(OffsetPostEnd::Posted);
    c.Run();
    EXPECT_FALSE(c.Composer->PendingId());
    ASSERT_EQ(c.Composer->ReceivableLines().size(), 1u);
    EXPECT_EQ(c.Composer->Available(), Money("0"));
    c.Composer->FundAll();
    c.Composer->ApplyAll();
    c.Composer->PostClicked();
    ASSERT_EQ(c.Posted.size(), 3u);
    EXPECT_NE(c.Posted[2].Id, id);

    // A refused offset is composed afresh.
    const auto refused = c.Posted[2].Id;
    c.Composer->Finished(OffsetPostEnd::Refused);
    // A refusal changes the id but keeps the amounts, so Post sends again without another FundAll
    // or ApplyAll.
    c.Composer->PostClicked();
    ASSERT_EQ(c.Posted.size(), 4u);
    EXPECT_NE(c.Posted[3].Id, refused);
}

} // namespace
} // namespace Vantrel::Accounting::Presentation
