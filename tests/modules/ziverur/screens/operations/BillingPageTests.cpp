/*
 * Drives a BillingPage against a scripted transport and checks what the list, the foot line, the
 * rule note and the outcome dialog show. A test scripts the transport's answers first, loads or
 * requeries the page, ticks or selects rows, then reads the texts back or looks at the recorded
 * calls. The fixture shares the relay with the page's clients and gathers the page's events, so
 * work begun by a raised event can be awaited before anything is checked. A golden image covers
 * the drawn page.
 */
#include "ListPageFixture.h"

#include "Ziverur/Application/BillingCommandsRelayClient.h"
#include "Ziverur/Application/BillingQueriesRelayClient.h"
#include "Ziverur/Presentation/BillingPage.h"

#include "TestSupport/GoldenImage.h"

#include "Gfx/Surface.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/exception.h"

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using Vantrel::StatusTone;
using Vantrel::ViewItem;
using Vantrel::Markup::MainViewSection;
using Vantrel::Ziverur::Presentation::BillingPage;

// Parsing under the invariant culture makes "240.5" the same number whatever locale the test
// machine runs in.
vt::Decimal Amount(const char* text) {
    return vt::Decimal::Parse(text, vt::NumberStyles::Number, vt::CultureInfo::InvariantCulture());
}

// The defaults give a pending income line for ORG-1, so a call spells out just what differs.
// Quantity and rate are fixed at 2 and 85 whatever the amount is: a line of 40 still has a basis
// of 2 × 85, so the amount a test sees is the one it passed in, not a product.
BillingRow Line(std::string id, std::string owner, const char* amount, std::string customer = "ORG-1",
                ChargeDirection direction = ChargeDirection::Income,
                ChargeState state = ChargeState::Pending) {
    BillingRow row;
    row.Charge.Id = std::move(id);
    row.Charge.OwnerKind = ChargeOwnerKind::Order;
    row.Charge.OwnerRef = std::move(owner);
    row.Charge.Amount = Amount(amount);
    row.Charge.Direction = direction;
    row.Charge.State = state;
    row.Charge.Description = "Drayage";
    row.Charge.Qty = Amount("2");
    row.Charge.Rate = Amount("85");
    row.Charge.Provenance = "";
    // The invoice id goes with the Invoiced state, which lets the cell test tell a billed line
    // (INV-9) from an unbilled one (a dash).
    if (state == ChargeState::Invoiced) row.Charge.InvoiceId = "INV-9";
    row.CustomerOrganizationId = customer;
    // A customer other than ORG-1 has its id as its reference, which is why the blade summary for
    // such a line reads "Order for ORG-2".
    row.CustomerRef = customer == "ORG-1" ? "ACME" : customer;
    row.CustomerName = customer == "ORG-1" ? "Acme Foods" : "";
    row.Code = "DRAY";
    row.CodeName = "Drayage";
    return row;
}

// Binds the shared list fixture to the billing page and its query interface. The event handlers
// set up in Page capture this fixture, so a page must not raise events after the fixture is gone.
class BillingPageTest : public ListPageTest<BillingPage, BillingRow> {
protected:
    BillingPageTest() : ListPageTest("IBillingQueries") {}
    // Without queries the first port is null while the commands client is still passed in, so a
    // test can tell a missing database from missing commands.
    std::shared_ptr<BillingPage> Page(bool withQueries = true) override {
        auto page = std::make_shared<BillingPage>(
            withQueries ? std::make_shared<BillingQueriesRelayClient>(relay.Client) : nullptr,
            std::make_shared<BillingCommandsRelayClient>(relay.Client), Contracts());
        // Keeps the task of work the page starts on its own, since raising an event returns
        // nothing to wait on.
        page->Working.Add([this](const vt::Task<>& task) { work.push_back(task); });
        page->EditRequested.Add([this](const Charge& charge) { edits.push_back(charge.Id); });
        return page;
    }
    // Rows are indexes into the loaded list, not charge ids. Ticks add to those already set; a
    // test that wants a row off must untick it itself.
    static void Tick(BillingPage& page, std::initializer_list<size_t> rows) {
        for (size_t i : rows)
            page.View()->List()->SetTicked(Item(page, i), true);
    }
    // Reads the note's text and does not look at whether the note is visible, so visibility needs
    // its own check.
    static std::optional<std::string> Note(BillingPage& page) {
        const auto& note = page.View()->Frame()->RuleNote();
        if (!note) return std::nullopt;
        return note->Text();
    }

    std::vector<vt::Task<>> work;
    std::vector<std::string> edits;
};

TEST_F(BillingPageTest, WithoutAQueriesPortTheListSaysSoAndTheFootActionDoesNothing) {
    // The empty message is expected straight after construction, before any requery has run.
    auto page = Page(false);
    EXPECT_EQ(Empty(*page), "No database is connected, so there are no charges to bill.");
    page->RequeryAsync().GetResult();
    page->GenerateAsync().GetResult();
    // The commands client was there to be used, so an empty call log shows that GenerateAsync
    // stopped before sending.
    EXPECT_TRUE(relay.Transport->Calls().empty());
    EXPECT_FALSE(page->OutcomeDialog());
}

TEST_F(BillingPageTest, AnUnreachableInstallOrMissingAccountingBecomesTheEmptyMessage) {
    relay.Transport->Fault("IBillingQueries", "ListAsync", Unreachable("The install did not answer."));
    auto page = Page();
    page->RequeryAsync().GetResult();
    EXPECT_EQ(Empty(*page), "The install did not answer.");
    // The same page goes through three answers in turn, which shows that a requery replaces the
    // earlier message instead of leaving it standing.
    relay.Transport->Fault("IBillingQueries", "ListAsync", AccountingRefusal());
    page->RequeryAsync().GetResult();
    EXPECT_EQ(Empty(*page), BillingPage::AccountingMissing);
    // A successful answer with no rows has its own wording, distinct from both failures.
    Answer({});
    page->RequeryAsync().GetResult();
    EXPECT_EQ(Empty(*page), "Nothing in this state.");
}

TEST_F(BillingPageTest, CellsAndTexts) {
    // The amount is stored as a positive 40; the Expense direction is what puts it in parentheses.
    auto expense = Line("C2", "ORD-7", "40", "ORG-1", ChargeDirection::Expense);
    expense.Charge.Scope = ChargeScope::PerContainer;
    expense.Charge.ContainerLineId = "CL-1";
    expense.Charge.Unit = "hour";
    // 1.5 × 85 would be 127.50, yet the amount cell still reads (40.00): basis and amount are
    // shown independently.
    expense.Charge.Qty = Amount("1.5");
    auto invoiced = Line("C3", "ORD-7", "100", "ORG-1", ChargeDirection::Income, ChargeState::Invoiced);
    invoiced.Charge.Description = "";
    auto row = [](const BillingRow& r) { return Vantrel::MakeViewItem(r); };
    const auto page = Page();
    auto& records = page->Adapter();
    EXPECT_EQ(records.Cell(row(expense), "amount"), "(40.00)");
    EXPECT_EQ(records.Cell(row(expense), "basis"), "1.5 hour \u00D7 85.00");
    // With no unit set on the line, the basis falls back to "each".
    EXPECT_EQ(records.Cell(row(Line("C1", "ORD-7", "40")), "basis"), "2 each \u00D7 85.00");
    EXPECT_EQ(records.Cell(row(expense), "scope"), "container");
    EXPECT_EQ(records.Cell(row(expense), "containerLineId"), "CL-1");
    EXPECT_EQ(records.Cell(row(invoiced), "containerLineId"), "\u2014");
    EXPECT_EQ(records.Cell(row(invoiced), "scope"), "booking");
    EXPECT_EQ(records.Cell(row(invoiced), "charge"), "Drayage");
    EXPECT_EQ(records.Cell(row(invoiced), "invoiceId"), "INV-9");
    EXPECT_EQ(records.Cell(row(expense), "invoiceId"), "\u2014");
    EXPECT_EQ(records.Cell(row(expense), "direction"), "expense");
    EXPECT_EQ(records.Cell(row(invoiced), "state"), "Invoiced");
    EXPECT_EQ(records.Tone(row(invoiced), "state"), StatusTone::Pass);
    EXPECT_EQ(records.Tone(row(expense), "state"), StatusTone::Neutral);
    EXPECT_EQ(records.Tone(row(expense), "direction"), StatusTone::Warn);
    EXPECT_EQ(records.Tone(row(expense), "amount"), std::nullopt);
    EXPECT_FALSE(records.CanTick(row(invoiced)));
    // An expense may be ticked although it cannot be invoiced. It is refused later, through the
    // note, whereas an invoiced line is blocked at the tick itself.
    EXPECT_TRUE(records.CanTick(row(expense)));
    // An unknown column key throws rather than giving a blank cell, so a mistyped column shows up
    // at once.
    EXPECT_THROW(records.Cell(row(expense), "customer"), vt::ArgumentOutOfRangeException);
    EXPECT_THROW(records.Cell(nullptr, "amount"), vt::ArgumentNullException);

    Charge rated;
    rated.Provenance = "Rated by lane rate";
    EXPECT_EQ(BillingPage::ProvenanceText(rated), "rated from lane rate");
    Charge moved;
    moved.Provenance = "";
    moved.MovedFrom = "Q-12";
    EXPECT_EQ(BillingPage::ProvenanceText(moved), "typed, from Q-12");
}

TEST_F(BillingPageTest, TicksDriveTheRefusalTheSumAndTheFootLine) {
    auto page =
        Loaded({Line("C1", "ORD-7", "40"), Line("C2", "ORD-7", "15", "ORG-1", ChargeDirection::Expense),
                Line("C3", "ORD-8", "60", "ORG-2"),
                Line("C4", "ORD-7", "100", "ORG-1", ChargeDirection::Income, ChargeState::Invoiced)});
    auto* records = &page->Adapter();
    const auto& rows = page->View()->Source();
    // The note sits under the blade's actions, so a row is open.
    page->View()->List()->SetSelectedItem(Item(*page, 0));
    EXPECT_EQ(Note(*page), std::nullopt);
    EXPECT_EQ(records->Derived("selected", rows), "0");
    EXPECT_EQ(records->Derived("sum", rows), "0.00");
    // The pending count takes in the expense C2 along with C1 and C3; only the invoiced C4 is left
    // out.
    EXPECT_EQ(records->Derived("pending", rows), "3");
    // No ticks gives no sum here, while the derived "sum" text above shows 0.00 for the same
    // state.
    EXPECT_EQ(records->TickedSum({}), std::nullopt);
    EXPECT_EQ(page->View()->Foot()->Text(), "4 shown \u00B7 3 pending \u00B7 0 ticked \u00B7 0.00 net");

    // An invoiced line cannot be ticked.
    EXPECT_FALSE(page->View()->List()->MayTick(Item(*page, 3)));

    Tick(*page, {0, 1});
    EXPECT_EQ(Note(*page),
              "An expense is what you pay, not what the customer pays. Untick it: only income lines go "
              "on an invoice.");
    // The expense is subtracted: 40 − 15 = 25.00.
    EXPECT_EQ(records->Derived("sum", rows), "25.00");
    EXPECT_EQ(page->View()->Foot()->Text(), "4 shown \u00B7 3 pending \u00B7 2 ticked \u00B7 25.00 net");

    // The expense comes off first so that its rule cannot be the one answering. C1 and C3 are then
    // both income and differ just in customer, ORG-1 against ORG-2.
    page->View()->List()->SetTicked(Item(*page, 1), false);
    Tick(*page, {2});
    EXPECT_EQ(page->Refusal(),
              "These lines belong to more than one customer. An invoice goes to one customer.");
    // With C1 alone left, the refusal clears on the page and the note on the open blade clears
    // with it.
    page->View()->List()->SetTicked(Item(*page, 2), false);
    EXPECT_EQ(page->Refusal(), std::nullopt);
    EXPECT_EQ(Note(*page), std::nullopt);
}

TEST_F(BillingPageTest, TheBladeTellsTheOwnersOtherLines) {
    auto page =
        Loaded({Line("C1", "ORD-7", "40"), Line("C2", "ORD-7", "15", "ORG-1", ChargeDirection::Expense),
                Line("C3", "ORD-8", "60", "ORG-2"),
                Line("C4", "ORD-7", "100", "ORG-1", ChargeDirection::Income, ChargeState::Invoiced)});
    auto& records = page->Adapter();
    // The blade of C1 lists the other lines of ORD-7 in loaded order: C2 and C4, without C1 itself
    // and without C3, which belongs to ORD-8.
    auto others = records.SectionRows(Item(*page, 0), MainViewSection{});
    ASSERT_EQ(others.size(), 2u);
    EXPECT_EQ(others[0], (std::vector<std::string>{"Drayage", "Pending", "(15.00)"}));
    EXPECT_EQ(others[1], (std::vector<std::string>{"Drayage", "Invoiced", "100.00"}));
    // The net covers the opened line and its siblings, billed or not: 40 − 15 + 100 = 125.00. Two
    // of those three lines are still pending.
    EXPECT_EQ(records.Summary(Item(*page, 0)), "Order for Acme Foods. 2 pending of 3 lines, 125.00 net.");
    EXPECT_EQ(records.Summary(Item(*page, 2)), "Order for ORG-2. 1 pending of 1 line, 60.00 net.");
}

TEST_F(BillingPageTest, EditOpensTheSelectedLinesOwnerAndNothingWithoutASelection) {
    auto page = Loaded({Line("C1", "ORD-7", "40")});
    // Nothing is selected yet, so the action must raise no edit request.
    page->View()->Frame()->ActionInvoked.Raise(std::string("edit"));
    EXPECT_TRUE(edits.empty());
    page->View()->List()->SetSelectedItem(Item(*page, 0));
    page->View()->Frame()->ActionInvoked.Raise(std::string("edit"));
    EXPECT_EQ(edits, (std::vector<std::string>{"C1"}));
}

TEST_F(BillingPageTest, GeneratingSendsTheTickedIdsTellsTheOutcomeAndReloads) {
    auto page = Loaded({Line("C1", "ORD-7", "40"), Line("C2", "ORD-7", "60"), Line("C3", "ORD-8", "10")});
    Tick(*page, {0, 1});
    // The scripted net of 1250 differs on purpose from the ticked 40 + 60, so the text checked
    // below proves that the dialog tells the returned figure and not the page's own sum.
    relay.Transport->Value("IBillingCommands", "RaiseAsync",
                           Write(BillingOutcome{.InvoiceId = "INV-1042",
                                                .Count = 2,
                                                .Net = Amount("1250"),
                                                .Records = vt::ReadOnlyList<std::string>({"ORD-7"})}));
    // The install bills the two lines: the reload shows them invoiced, and no longer ticked.
    auto billed = [](const char* id, const char* amount) {
        return Line(id, "ORD-7", amount, "ORG-1", ChargeDirection::Income, ChargeState::Invoiced);
    };
    // Scripted after the first load and before the foot action, so the reload that follows the
    // raise picks it up.
    Answer({billed("C1", "40"), billed("C2", "60"), Line("C3", "ORD-8", "10")});
    page->View()->FootActionInvoked.Raise(page->View()->Ticked());
    // Stops the test here if the action started no work, since the next line indexes into the
    // list.
    ASSERT_EQ(work.size(), 1u);
    work[0].GetResult();
    auto raise = CallsTo("RaiseAsync");
    ASSERT_EQ(raise.size(), 1u);
    // Just the ids of the ticked lines are sent, with no amounts, and the unticked C3 is absent.
    EXPECT_EQ(raise[0].ArgsJson, R"({"chargeIds":["C1","C2"]})");
    ASSERT_TRUE(page->OutcomeDialog());
    EXPECT_EQ(page->OutcomeDialog()->Title(), "Invoice raised");
    EXPECT_EQ(BillingPage::OutcomeText(*page->LastOutcome()),
              "INV-1042 raised in Accounting as a draft: 2 charges, net 1,250.00, from ORD-7. Accounting "
              "owns it from here.");
    // One call from the initial load and one from the reload after raising.
    EXPECT_EQ(CallsTo("ListAsync").size(), 2u);
    EXPECT_TRUE(page->View()->Ticked().empty());
    // Nobody listens to OpenInvoiceRequested yet, so the dialog offers a single button. Once a
    // handler is added below, the next dialog has a second one, placed first, that opens the
    // invoice.
    EXPECT_EQ(page->OutcomeDialog()->Buttons().size(), 1u);
    // Where accounting is composed beside ziverur, the raised invoice opens there.
    std::vector<std::string> opened;
    page->OpenInvoiceRequested.Add([&opened](const std::string& id) { opened.push_back(id); });
    Tick(*page, {2});
    // The earlier RaiseAsync answer is still in place, so this run also comes back as INV-1042.
    page->GenerateAsync().GetResult();
    ASSERT_EQ(page->OutcomeDialog()->Buttons().size(), 2u);
    page->OutcomeDialog()->Buttons()[0]->Clicked.Raise();
    EXPECT_EQ(opened, std::vector<std::string>{"INV-1042"});

    // Covers the singular "1 charge" and the comma between several records.
    EXPECT_EQ(
        BillingPage::OutcomeText(BillingOutcome{.InvoiceId = "INV-1",
                                                .Count = 1,
                                                .Net = Amount("5"),
                                                .Records = vt::ReadOnlyList<std::string>({"B-1", "B-2"})}),
        "INV-1 raised in Accounting as a draft: 1 charge, net 5.00, from B-1, B-2. Accounting owns it from "
        "here.");
    // A refusal replaces the whole sentence instead of being added to it.
    EXPECT_EQ(BillingPage::OutcomeText(BillingOutcome{.Refusal = "No accounting here."}),
              "No accounting here.");
    EXPECT_EQ(BillingPage::OutcomeText(BillingOutcome{}), "");

    // The install's refusal is told as not raised, and the list reloads all the same.
    relay.Transport->Value("IBillingCommands", "RaiseAsync",
                           Write(BillingOutcome{.Records = vt::ReadOnlyList<std::string>::Empty(),
                                                .Refusal = std::string("This install runs no accounting.")}));
    Tick(*page, {2});
    page->GenerateAsync().GetResult();
    EXPECT_EQ(page->OutcomeDialog()->Title(), "Invoice not raised");
    // The initial load plus one reload for each of the three generate runs, the refused one
    // included.
    EXPECT_EQ(CallsTo("ListAsync").size(), 4u);
    // A refused line is still pending after the reload: its tick stays for the user to try again.
    ASSERT_EQ(page->Picked().size(), 1u);
    EXPECT_EQ(page->Picked()[0].Charge.Id, "C3");
}

TEST_F(BillingPageTest, Golden) {
    std::vector<BillingRow> rows;
    const char* owners[] = {"ORD-1040", "ORD-1041", "BKG-220", "ORD-1042"};
    for (int i = 0; i < 14; ++i) {
        // The remainders mix the cases: rows 4 and 9 are expenses, rows 5 and 11 are invoiced, and
        // every third row from 0 costs 240.50. Changing any of them changes the picture and so the
        // golden image.
        auto row = Line("C" + std::to_string(i), owners[i % 4], i % 3 ? "85" : "240.5",
                        i % 4 == 2 ? "ORG-2" : "ORG-1",
                        i % 5 == 4 ? ChargeDirection::Expense : ChargeDirection::Income,
                        i % 6 == 5 ? ChargeState::Invoiced : ChargeState::Pending);
        // The same remainder picks BKG-220 and ORG-2, so the booking rows stay consistent in
        // owner, kind and customer.
        if (i % 4 == 2) row.Charge.OwnerKind = ChargeOwnerKind::Booking;
        row.Charge.Description = i % 2 ? "Fuel surcharge" : "Drayage";
        rows.push_back(row);
    }
    auto page = Loaded(rows);
    auto scene = std::make_shared<Vantrel::UiScene>();
    // The theme is set explicitly so the picture does not hang on a default.
    scene->SetTheme(Vantrel::ThemeData::Light());
    auto root = std::make_shared<Vantrel::Panel>();
    // Root, page and surface share the size 1280 × 820 and must change together, along with the
    // golden image.
    root->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    page->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    root->Children().Add(page);
    scene->SetRoot(root);
    page->View()->List()->SetSelectedItem(Item(*page, 0));
    // Rows 0 and 1 are pending income lines of ORG-1, so the ticked net is 240.50 + 85.00 =
    // 325.50.
    Tick(*page, {0, 1});
    auto surface = Vantrel::Gfx::Surface::MakeRaster(1280, 820, 1);
    // The fixed step of 1/60 second keeps the drawn state independent of machine speed; the
    // comparison sees the third frame.
    for (int i = 0; i < 3; ++i)
        scene->Render(surface->GetCanvas(), 1.0f / 60);
    EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, "ziverur/billing-list"));
}

} // namespace
// The fixture lives in the unnamed namespace closed above, but its name is still visible here
// within the same source file.
TEST_F(BillingPageTest, ARefusalTickedBeforeARowIsOpenShowsWhenOneOpens) {
    auto page =
        Loaded({Line("C1", "ORD-7", "40"), Line("C2", "ORD-7", "15", "ORG-1", ChargeDirection::Expense)});
    // Ticking comes before selecting on purpose: the refusal arises while no blade is open and
    // must still appear when one opens. A lone expense is enough to cause it.
    Tick(*page, {1});
    page->View()->List()->SetSelectedItem(Item(*page, 1));
    // Must come before the next line, which dereferences the note.
    ASSERT_NE(page->View()->Frame()->RuleNote(), nullptr);
    EXPECT_TRUE(page->View()->Frame()->RuleNote()->IsVisible());
    EXPECT_EQ(Note(*page),
              "An expense is what you pay, not what the customer pays. Untick it: only income lines go "
              "on an invoice.");
}

} // namespace ziverur_tests
