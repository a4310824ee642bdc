/*
 * Checks the bookings list page from both ends: the record adapter is asked directly for cell,
 * pair, summary and refusal texts, and a live page is loaded from scripted relay answers and then
 * driven through its events. A page test scripts the answer or fault first, then requeries, then
 * reads the list or the editor requests. The fixture gathers those requests in one vector, so
 * their order and number tell which gesture raised what. The last test renders the loaded page and
 * compares it with a stored image.
 */
#include "ListPageFixture.h"

#include "Ziverur/Application/BookingCommandsRelayClient.h"
#include "Ziverur/Application/BookingQueriesRelayClient.h"
#include "Ziverur/Presentation/BookingsPage.h"

#include "TestSupport/GoldenImage.h"

#include "Gfx/Surface.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/UiScene.h"

#include <algorithm>

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using Vantrel::ViewItem;
using Vantrel::Markup::EditorRequest;
using Vantrel::Markup::MainViewPair;
using Vantrel::Ziverur::Presentation::BookingsPage;

// Gives each row the same customer, customer reference and value of 2500, so a test sets only the
// fields it checks. Of the containers counted in lines, numbered is how many already have their
// number.
BookingRow MakeBooking(std::string ref, int32_t lines, int32_t numbered) {
    BookingRow row;
    row.Booking.Ref = std::move(ref);
    row.Booking.CustomerRef = "PO-77";
    row.Booking.CustomerOrganizationId = "ORG-1";
    row.Customer = OrganizationSummary{.Id = "ORG-1", .Name = "Acme Freight Ltd", .TradingName = "Acme"};
    row.ContainerLines = lines;
    row.Numbered = numbered;
    row.Value = vt::Decimal::Parse("2500");
    return row;
}

// Takes the row by value, so a test can box the same named row many times and still change its own
// copy in between.
ViewItem Boxed(BookingRow row) { return Vantrel::MakeViewItem(std::move(row)); }

// Supplies the page under test and a separate record adapter, so texts and rules can be checked
// without loading a list.
class BookingsPageTest : public ListPageTest<BookingsPage, BookingRow> {
protected:
    BookingsPageTest() : ListPageTest("IBookingQueries") {}
    // With withQueries false the page gets a null queries client but still a real commands client.
    // Both clients share the fixture's relay, which is where answers and faults are scripted.
    std::shared_ptr<BookingsPage> Page(bool withQueries = true) override {
        auto page = std::make_shared<BookingsPage>(
            withQueries ? std::make_shared<BookingQueriesRelayClient>(relay.Client) : nullptr,
                                                   std::make_shared<BookingCommandsRelayClient>(relay.Client),
                                                   Contracts());
        // The handler writes into this fixture, so a page must not raise requests once the fixture
        // is gone.
        page->EditorRequested.Add([this](const EditorRequest& request) { requests.push_back(request); });
        return page;
    }
    // Collects the requests of each page the test makes and is not cleared in between, so checks
    // by index depend on the order of the gestures.
    std::vector<EditorRequest> requests;
    // Must stay declared before records: members are initialised in declaration order, and the
    // reference below is bound by dereferencing this pointer.
    const std::shared_ptr<Vantrel::Markup::IMainViewRecords> adapter = BookingsPage::MakeRecords();
    Vantrel::Markup::IMainViewRecords& records = *adapter;
};

TEST_F(BookingsPageTest, CellsPairsAndFiguresReadTheRow) {
    auto plain = MakeBooking("BK-1", 5, 2);
    // This row loses its customer but keeps the organisation id, while the third row loses both.
    // That difference decides whether the customer cell reads "not in Accounting" or a dash.
    auto empty = MakeBooking("BK-2", 0, 0);
    empty.Customer.reset();
    empty.Booking.LaneCode = "NJ-PA";
    auto nobody = MakeBooking("BK-3", 1, 1);
    nobody.Customer.reset();
    nobody.Booking.CustomerOrganizationId.clear();
    EXPECT_EQ(records.Cell(Boxed(plain), "ctrCell"), "2 of 5");
    EXPECT_EQ(records.Cell(Boxed(empty), "ctrCell"), "\u2014");
    // The same zero counts read differently by place: the list cell shows a dash, the labelled
    // pair spells out "0 of 0".
    EXPECT_EQ(records.Pair(Boxed(empty), MainViewPair{.Label = "Numbers advised"}), "0 of 0");
    EXPECT_EQ(records.Cell(Boxed(plain), "laneCell"), "ad hoc, spot");
    EXPECT_EQ(records.Cell(Boxed(empty), "laneCell"), "NJ-PA");
    EXPECT_EQ(records.Cell(Boxed(empty), "customer"), "not in Accounting");
    EXPECT_EQ(records.Cell(Boxed(nobody), "customer"), "\u2014");
    EXPECT_EQ(records.Cell(Boxed(plain), "valueCell"), "2,500.00");
    EXPECT_EQ(records.Cell(Boxed(plain), "eta"), "\u2014");
    EXPECT_EQ(records.Pair(Boxed(plain), MainViewPair{.Label = "From quote"}), "raised directly");
    // An unknown column key throws instead of giving an empty text, so a misspelt key in a
    // contract does not pass as a blank cell.
    EXPECT_THROW(records.Cell(Boxed(plain), "eta2"), vt::ArgumentOutOfRangeException);
    // The summary counts in words and leaves out a customer that is not there.
    EXPECT_EQ(records.Summary(Boxed(plain)), "5 containers for Acme.");
    EXPECT_EQ(records.Summary(Boxed(nobody)), "1 container.");
    auto none = nobody;
    none.ContainerLines = 0;
    EXPECT_EQ(records.Summary(Boxed(none)), "No containers.");

    auto a = MakeBooking("BK-4", 1, 1), b = MakeBooking("BK-5", 1, 1), c = MakeBooking("BK-6", 1, 1);
    a.SharesCustRef = b.SharesCustRef = c.SharesCustRef = true;
    c.Booking.CustomerRef = "po-77";
    // All three rows carry the shared flag, yet the figure is 2, so it is not a plain count of
    // flagged rows. The references are PO-77 twice and po-77 once, which makes two spellings.
    EXPECT_EQ(records.Derived("sharedRefs", {Boxed(a), Boxed(b), Boxed(c)}), "2");
    // Adds up container lines, not bookings: 5 + 0 + 1 = 6.
    EXPECT_EQ(records.Derived("bookingContainers", {Boxed(plain), Boxed(empty), Boxed(nobody)}), "6");
}

TEST_F(BookingsPageTest, RaisingAnOrderIsRefusedByTheContractsOwnRules) {
    auto page = Page();
    const auto& actions = page->View()->Contract().Blade.Actions;
    // The action is copied out of the page's own contract, so the refusals below are judged by the
    // rules declared there and not by rules written in the test.
    auto raise = *std::find_if(actions.begin(), actions.end(), [](const auto& a) { return a.Name == "action-1"; });
    auto cancelled = MakeBooking("BK-1", 1, 1);
    cancelled.Booking.Status = BookingStatus::Cancelled;
    EXPECT_EQ(records.Refusal(Boxed(cancelled), raise), "The booking is cancelled, so no order can be raised from it.");
    // The sentence counts what is missing: 5 containers less 2 numbered leaves 3.
    EXPECT_EQ(records.Refusal(Boxed(MakeBooking("BK-2", 5, 2)), raise),
              "3 containers still wait for their numbers from the shipping line.");
    // With 2 of 2 numbered and no cancellation nothing stands in the way, and no refusal is an
    // empty optional, not an empty string.
    EXPECT_EQ(records.Refusal(Boxed(MakeBooking("BK-3", 2, 2)), raise), std::nullopt);
    auto open = MakeBooking("BK-4", 1, 1);
    open.OpenOrders = 1;
    // One open order is enough to keep a booking out of a bulk delete; the otherwise equal row
    // below may be deleted.
    EXPECT_FALSE(records.CanBulk(Boxed(open), "delete"));
    EXPECT_TRUE(records.CanBulk(Boxed(MakeBooking("BK-5", 1, 1)), "delete"));
}

TEST_F(BookingsPageTest, WhileANoticeIsHeldNoEditorOpens) {
    auto page = Page();
    // The fault has to be in place before the requery, since the refused load is what puts the
    // notice on the list.
    relay.Transport->Fault("IBookingQueries", "ListAsync", AccountingRefusal());
    page->RequeryAsync().GetResult();
    EXPECT_EQ(page->View()->List()->EmptyMessage(), BookingsPage::AccountingMissing);
    page->RequestEditor(nullptr, std::nullopt);
    EXPECT_TRUE(requests.empty());
    // The frame may have no primary button, so its state is checked only when there is one.
    if (auto primary = page->View()->Frame()->PrimaryButton()) {
        EXPECT_FALSE(primary->IsEnabled());
    }

    Answer({MakeBooking("BK-9", 1, 1), MakeBooking("BK-10", 1, 0)});
    // A good load lifts the notice: the very call that was ignored above now raises a request,
    // with no record because none was passed.
    page->RequeryAsync().GetResult();
    page->RequestEditor(nullptr, std::nullopt);
    // Asserted, not merely expected, because the next line indexes the vector.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].Record);
    // The action works on the selected row, so the selection must come before the event. Index 1
    // is BK-10.
    page->View()->List()->SetSelectedItem(page->View()->List()->Items()[1]);
    page->View()->Frame()->ActionInvoked.Raise("action-1");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].Reference, "BK-10");
    // Raising an order opens the booking where orders are raised.
    EXPECT_EQ(requests[1].Tab, std::optional<std::string>("Orders"));
    // A double click on a row opens it as Edit does.
    page->View()->List()->RowActivated.Raise(page->View()->List()->Items()[1]);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].Reference, "BK-10");
    EXPECT_FALSE(requests[2].Tab);
    // The digits are joined across the dashes, so 7 and 42 give 742. A reference with no digits,
    // or with a number too large to hold, gives -1.
    EXPECT_EQ(BookingsPage::BookingRecords::ReferenceNumber("BK-7-42"), 742);
    EXPECT_EQ(BookingsPage::BookingRecords::ReferenceNumber("BK"), -1);
    EXPECT_EQ(BookingsPage::BookingRecords::ReferenceNumber("99999999999999999999"), -1);
}

// The search filters as the user types once the typing pauses, as the dispatch board's does, and at
// once on Enter; a search that leaves no row says so rather than that there are no bookings.
TEST_F(BookingsPageTest, SearchFiltersAsYouTypeAndSaysWhenNothingMatches) {
    auto page = Loaded({MakeBooking("BK-9", 1, 1), MakeBooking("BK-10", 1, 0)});
    const auto& list = page->View()->List();
    const auto& search = page->View()->Strip()->Search();
    // Matches BK-10 but not BK-9, so the filter shows as a drop from two rows to one.
    search->SetText("BK-1");
    EXPECT_EQ(list->Items().size(), 2u) << "not while the user is still typing";
    page->Update(BookingsPage::SearchDelay / 2);
    EXPECT_EQ(list->Items().size(), 2u);
    // Together with the first half this just passes the delay; the extra 0.01 keeps float rounding
    // from leaving the sum short of it.
    page->Update(BookingsPage::SearchDelay / 2 + 0.01f);
    ASSERT_EQ(list->Items().size(), 1u);
    EXPECT_EQ(list->Items()[0]->TryAs<BookingRow>()->Booking.Ref, "BK-10");

    search->SetText("nothing like it");
    page->Update(BookingsPage::SearchDelay + 0.01f);
    EXPECT_TRUE(list->Items().empty());
    EXPECT_EQ(list->EmptyMessage(), BookingsPage::NoneMatch);

    // Enter filters at once, and the pending pause no longer refilters.
    search->SetText("");
    search->SearchRequested.Raise("");
    // No Update has run since the text was cleared, so the two rows can only have come back
    // through Enter.
    EXPECT_EQ(list->Items().size(), 2u);
    search->SetText("zzz");
    search->SearchRequested.Raise("zzz");
    EXPECT_EQ(list->EmptyMessage(), BookingsPage::NoneMatch);
    // A reload that finds nothing at all still says there is no booking yet.
    Answer({});
    page->RequeryAsync().GetResult();
    // The search text is still "zzz" here, so the message depends on whether any bookings were
    // loaded and not just on a search being present.
    EXPECT_EQ(list->EmptyMessage(), "No booking yet.");
}

TEST_F(BookingsPageTest, ThreeColumnsSortByWhatTheyStandFor) {
    auto ref = [](std::string r) { return MakeBooking(std::move(r), 1, 1); };
    auto lines = [](std::string r, int32_t all, int32_t numbered, const char* value) {
        auto row = MakeBooking(std::move(r), all, numbered);
        // The invariant culture makes "999.99" read the same on every machine, whatever its
        // decimal separator.
        row.Value = vt::Decimal::Parse(value, vt::NumberStyles::Number, vt::CultureInfo::InvariantCulture());
        return row;
    };
    struct Case {
        std::string column;
        std::vector<BookingRow> rows;
        // References in the expected order. Descending is checked as the exact reverse, so the
        // rows of a case must not tie.
        std::vector<std::string> ascending;
    };
    // References sort by their joined digits: SPOT has none and counts as -1, then 9, 10 and 742.
    // Containers sort by the numbered count first and the total second, so 2 of 3 comes before 2
    // of 5. Values sort as amounts, where text order would put 1,000.00 and 20,000.00 before
    // 999.99.
    const std::vector<Case> cases = {
        {"ref", {ref("BK-10"), ref("BK-9"), ref("SPOT"), ref("BK-7-42")}, {"SPOT", "BK-9", "BK-10", "BK-7-42"}},
        {"ctrCell",
         {lines("A", 5, 2, "1"), lines("B", 3, 2, "1"), lines("C", 9, 1, "1"), lines("D", 0, 0, "1")},
         {"D", "C", "B", "A"}},
        {"valueCell",
         {lines("A", 1, 1, "1000"), lines("B", 1, 1, "999.99"), lines("C", 1, 1, "-5"), lines("D", 1, 1, "20000")},
         {"C", "B", "A", "D"}},
    };
    for (const auto& c : cases) {
        Answer(c.rows);
        // A new page for each case keeps the sort of the previous case from carrying over.
        auto page = Page();
        page->RequeryAsync().GetResult();
        auto grid = page->View()->List();
        // Reads the visible items afresh at each call, so it has to be called after the sort it
        // checks.
        auto shown = [&] {
            std::vector<std::string> refs;
            for (const auto& item : grid->VisibleItems())
                refs.push_back(BookingsPage::BookingRecords::Of(item).Booking.Ref);
            return refs;
        };
        grid->ApplySort(c.column, Vantrel::SortDirection::Ascending, false, true);
        EXPECT_EQ(shown(), c.ascending) << c.column;
        grid->ApplySort(c.column, Vantrel::SortDirection::Descending, false, true);
        EXPECT_EQ(shown(), std::vector<std::string>(c.ascending.rbegin(), c.ascending.rend())) << c.column;
    }
    // Other columns keep comparing their texts.
    auto page = Page();
    // Checks both directions: the three columns must have a comparer, and every other column must
    // have none.
    for (const auto& column : page->View()->List()->Columns())
        EXPECT_EQ(static_cast<bool>(column->Comparer),
                  column->Id == "ref" || column->Id == "ctrCell" || column->Id == "valueCell")
            << column->Id;
}

// Beside the blade in a 1280-px window the list uses its width: the customer's reference and the
// containers show too; lane and value give way first.
TEST_F(BookingsPageTest, BesideTheBladeAt1280TheListUsesItsWidth) {
    EXPECT_EQ(ColumnsIn1280Window(Page()),
              (std::vector<std::string>{"ref", "statusCell", "customer", "custRefCell", "ctrCell"}));
}

TEST_F(BookingsPageTest, Golden) {
    std::vector<BookingRow> rows;
    for (int i = 0; i < 24; ++i) {
        // The counts, vessel and status vary with different periods, so the picture mixes the cell
        // texts. Nothing depends on time or chance, which a stored image needs.
        auto row = MakeBooking("BK-" + std::to_string(300 + i), 1 + i % 4, i % 3);
        row.Booking.Vessel = i % 2 ? "MSC Aurora" : "";
        if (i % 5 == 3) row.Booking.Status = BookingStatus::Confirmed;
        rows.push_back(row);
    }
    Answer(rows);
    auto page = Page();
    page->RequeryAsync().GetResult();
    auto scene = std::make_shared<Vantrel::UiScene>();
    auto root = std::make_shared<Vantrel::Panel>();
    root->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    page->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    root->Children().Add(page);
    scene->SetRoot(root);
    // Selected after the load, because before it there is no third item to pick.
    page->View()->List()->SetSelectedItem(page->View()->List()->Items()[2]);
    auto surface = Vantrel::Gfx::Surface::MakeRaster(1280, 820, 1);
    // The frames advance the scene by 3/60 of a second in total, and the comparison sees what the
    // last one left on the surface.
    for (int i = 0; i < 3; ++i)
        scene->Render(surface->GetCanvas(), 1.0f / 60);
    EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, "ziverur/bookings-list"));
}

} // namespace
} // namespace ziverur_tests
