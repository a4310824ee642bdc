/*
 * Drives an OrdersPage against a scripted relay transport and checks what its list, notice bar,
 * blade, dialogs and bulk delete show. A typical test scripts the transport's next answer, builds
 * a page with the fixture, waits for the reload with GetResult and then reads the page's view or
 * the calls the transport recorded. A scripted answer stays in force until another replaces it, so
 * an answer has to be set before the step that reads it. Cell texts, figures and refusals are read
 * through a records adapter from OrdersPage::MakeRecords, separate from the page. The last tests
 * lay the page out at fixed sizes and compare a rendered frame with a stored image.
 */
#include "ListPageFixture.h"

#include "Ziverur/Application/OrderCommandsRelayClient.h"
#include "Ziverur/Application/OrderQueriesRelayClient.h"
#include "Ziverur/Presentation/OrdersPage.h"

#include "TestSupport/GoldenImage.h"

#include "Toolkit/Core/Panel.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Core/UiScene.h"
#include "Gfx/Surface.h"

#include "vt/exception.h"

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using Vantrel::InfoBarSeverity;
using Vantrel::ViewItem;
using Vantrel::Markup::EditorRequest;
using Vantrel::Markup::MainViewPair;
using Vantrel::Markup::MainViewSection;
using Vantrel::Ziverur::Presentation::OrdersPage;

// Leaving the driver empty makes a trip nobody drives, which the page shows as "unassigned" and
// counts in its tripsWithoutDriver figure.
Trip MakeTrip(std::string ref, int32_t seq, TripType type, std::optional<std::string> driver,
              TripStatus status = TripStatus::Pending) {
    Trip trip;
    trip.Ref = std::move(ref);
    trip.Seq = seq;
    trip.Type = type;
    trip.DriverId = std::move(driver);
    trip.Status = status;
    return trip;
}

// Builds an available order for one fixed customer, worth 1234.5, so a figure over n such orders
// is n times that value. The reference needs at least two characters, because the booking
// reference is cut from its end. Tests change the returned row for whatever else they need.
OrderRow MakeOrder(std::string ref, std::vector<std::string> containers, int32_t trips = 0, int32_t charges = 0) {
    OrderRow row;
    row.Order.Ref = std::move(ref);
    // Reads the reference back from the row, since the parameter was moved from on the line above.
    // "WO-05" gives "BK-05".
    row.Order.BookingRef = "BK-" + row.Order.Ref.substr(row.Order.Ref.size() - 2);
    row.Order.CustomerOrganizationId = "ORG-1";
    // The two names differ on purpose: the customer cell is expected to show "Acme", so a page
    // that fell back to the full name would be noticed.
    row.Customer = OrganizationSummary{.Id = "ORG-1", .Name = "Acme Freight Ltd", .TradingName = "Acme"};
    row.ContainerNumbers = vt::ReadOnlyList<std::string>(std::move(containers));
    row.TripCount = trips;
    row.ChargeCount = charges;
    row.Value = vt::Decimal::Parse("1234.5");
    row.Status = ContainerStatus::Available;
    return row;
}

// Supplies the page under test to the shared list tests and keeps what the page raises, so a test
// can look at editor requests after the fact.
class OrdersPageTest : public ListPageTest<OrdersPage, OrderRow> {
protected:
    OrdersPageTest() : ListPageTest("IOrderQueries") {}
    // Without queries the page gets a null read port but still a working commands client, so a
    // delete that slipped through would appear among the transport's calls. Both handlers capture
    // the fixture; the page is a local of the test body and so goes before the vectors they fill.
    std::shared_ptr<OrdersPage> Page(bool withQueries = true) override {
        auto page = std::make_shared<OrdersPage>(
            withQueries ? std::make_shared<OrderQueriesRelayClient>(relay.Client) : nullptr,
            std::make_shared<OrderCommandsRelayClient>(relay.Client), Contracts());
        page->Working.Add([this](const vt::Task<>& task) { work.push_back(task); });
        page->EditorRequested.Add([this](const EditorRequest& request) { requests.push_back(request); });
        return page;
    }
    static const OrderRow& Of(const ViewItem& item) { return OrdersPage::OrderRecords::Of(item); }

    std::vector<vt::Task<>> work;
    // Requests in the order they were raised, one for each time the page asked for an editor.
    std::vector<EditorRequest> requests;
};

// Neither the reload nor the delete may throw here: both GetResult calls return normally and the
// empty text carries the reason. The delete is refused too, although its own port is present.
TEST_F(OrdersPageTest, WithoutAQueriesPortNothingIsCalledAndTheListSaysSo) {
    auto page = Page(false);
    page->RequeryAsync().GetResult();
    EXPECT_EQ(Empty(*page), OrdersPage::NoDatabase);
    page->DeleteAsync(Vantrel::MakeViewItem(MakeOrder("WO-01", {})), nullptr).GetResult();
    EXPECT_TRUE(relay.Transport->Calls().empty());
}

TEST_F(OrdersPageTest, AReloadShowsEveryOrderWithItsCellsAndFigures) {
    // Two numbers and one current trip without a driver. The container cell shows the first number
    // and how many follow it, here "MSCU1234565 +1".
    auto twin = MakeOrder("WO-02", {"MSCU1234565", "MSCU7654321"}, 2, 1);
    twin.Order.SecondContainerLineId = "L-2";
    twin.CurrentTrip = MakeTrip("T-1", 1, TripType::PullFromTerminal, std::nullopt);
    // Late on the 12th in its own offset, already the 13th in UTC.
    twin.Order.ChangedAt = vt::DateTimeOffset(vt::DateTime(2026, 3, 12, 23, 30, 0), vt::TimeSpan::FromHours(-8));
    auto noContainer = MakeOrder("WO-03", {});
    // MakeOrder fills in a status and a customer, so both are cleared to reach the texts for a
    // missing container record and an unknown customer.
    noContainer.Status.reset();
    noContainer.Customer.reset();
    auto driven = MakeOrder("WO-04", {"TGHU0000001"}, 1);
    driven.CurrentTrip = MakeTrip("T-9", 1, TripType::EmptyReturn, "DRV-7");
    // The trip itself holds only the driver's id, DRV-7. The name the driver cell must show is
    // found in the trip row alone.
    driven.TripRows = vt::ReadOnlyList<TripRow>({TripRow{.Trip = *driven.CurrentTrip, .From = "Yard", .To = "APM", .Driver = "Ana Ruiz"}});
    Answer({twin, noContainer, driven});
    auto page = Page();
    page->RequeryAsync().GetResult();
    ASSERT_EQ(page->View()->List()->Items().size(), 3u);
    // The adapter is made without a page and must stay alive as long as the reference taken from
    // it on the next line.
    const std::shared_ptr<Vantrel::Markup::IMainViewRecords> adapter = OrdersPage::MakeRecords();
    Vantrel::Markup::IMainViewRecords& records = *adapter;
    struct Case { size_t row; const char* key; const char* text; };
    // Each case names a row by its place in the list, which is the order of the answer: 0 is the
    // twin, 1 the order without a container, 2 the driven one. A dash stands for a value the order
    // does not have, while a trip that lacks a driver reads "unassigned" instead.
    const Case cases[] = {
        {0, "wo", "WO-02"}, {0, "ctrCell", "MSCU1234565 +1"}, {0, "customer", "Acme"}, {0, "tripCell", "Pull from terminal"},
        {0, "driverCell", "unassigned"}, {0, "valueCell", "1,234.50"}, {0, "statusCell", "Available"},
        {0, "changedCell", "12 Mar 2026"}, {1, "changedCell", "\u2014"}, {1, "ctrCell", "\u2014"}, {1, "status", "No container record"}, {1, "customerId", "not in Accounting"},
        {1, "tripCell", "\u2014"}, {1, "driverCell", "\u2014"}, {2, "driverCell", "Ana Ruiz"}};
    for (const auto& c : cases)
        EXPECT_EQ(records.Cell(Item(*page, c.row), c.key), c.text) << c.key << " of row " << c.row;
    // The figures are worked out over the whole source, not over one row.
    auto all = page->View()->Source();
    // Only the twin counts: it has a current trip and no driver. The second order has no trip at
    // all, and the third has a driver.
    EXPECT_EQ(records.Derived("tripsWithoutDriver", all), "1");
    // Three orders at 1,234.50 make 3,703.50, so the total adds the orders' values and not their
    // charge counts, which are 1, 0 and 0.
    EXPECT_EQ(records.Derived("chargesTotal", all), "3,703.50");
    // An unknown figure gives a dash, whereas an unknown cell key throws.
    EXPECT_EQ(records.Derived("somethingElse", all), "\u2014");
    // The twin has no lane code, hence "ad hoc, spot", and its trip count comes from TripCount,
    // since no trip rows were given for it.
    EXPECT_EQ(records.Summary(Item(*page, 0)),
              "Two containers on a twin chassis for Acme on ad hoc, spot. 2 trips, Pull from terminal.");
    EXPECT_EQ(records.Status(Item(*page, 1)), "No container record");
    auto rows = records.SectionRows(Item(*page, 2), MainViewSection{.Label = "Trips"});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"1. Empty return \u00B7 Yard \u2192 APM", "Pending", "Ana Ruiz"}));
    // Row 1 of the section is the second container, and its last cell gives its place on the
    // order, 2.
    EXPECT_EQ(records.SectionRows(Item(*page, 0), MainViewSection{.Label = "Containers"})[1],
              (std::vector<std::string>{"MSCU7654321", "\u2014", "2"}));
    EXPECT_TRUE(records.SectionRows(Item(*page, 0), MainViewSection{.Label = "Other"}).empty());
}

// The lane falls back in steps: the lane's name if the lane is known, else the bare code, else "ad
// hoc, spot".
TEST_F(OrdersPageTest, TheBladePairsNameTheLaneAndTheMoney) {
    auto coded = MakeOrder("WO-05", {"A"});
    coded.Order.LaneCode = "NJ-PA";
    coded.PendingCount = 3;
    coded.NotYetInvoiced = vt::Decimal::Parse("99");
    // 14:07 at +02:00 is 12:07 in UTC. The pair must read 14:07, so the time is shown in the
    // offset it was recorded with.
    coded.Order.ChangedAt = vt::DateTimeOffset::Parse("2026-03-05T14:07:00+02:00");
    // Copied after the other fields are set, so the two orders differ in nothing but the known
    // lane.
    auto named = coded;
    named.Lane = Lane{.Code = "NJ-PA", .Name = "Newark to Allentown"};
    const std::shared_ptr<Vantrel::Markup::IMainViewRecords> adapter = OrdersPage::MakeRecords();
    Vantrel::Markup::IMainViewRecords& records = *adapter;
    // Wraps a fresh copy of the order for each question. The literal "lit" is what a label the
    // page does not fill itself falls back to, as the last check shows.
    auto pair = [&](const OrderRow& row, std::string label) {
        return records.Pair(Vantrel::MakeViewItem(OrderRow(row)), MainViewPair{.Label = std::move(label), .Literal = "lit"});
    };
    EXPECT_EQ(pair(coded, "Lane"), "NJ-PA");
    EXPECT_EQ(pair(named, "Lane"), "Newark to Allentown");
    EXPECT_EQ(pair(MakeOrder("WO-06", {}), "Lane"), "ad hoc, spot");
    EXPECT_EQ(pair(coded, "Last changed"), "5 Mar 2026 14:07");
    EXPECT_EQ(pair(MakeOrder("WO-06", {}), "Last changed"), "\u2014");
    // The amount comes from NotYetInvoiced, padded to two decimals, and the number of items from
    // PendingCount.
    EXPECT_EQ(pair(coded, "Not yet invoiced"), "99.00 \u00B7 3 items");
    EXPECT_EQ(pair(coded, "From booking"), "BK-05");
    EXPECT_EQ(pair(coded, "Anything"), "lit");
}

TEST_F(OrdersPageTest, AKeyThePageDoesNotKnowNamesTheContract) {
    const std::shared_ptr<Vantrel::Markup::IMainViewRecords> adapter = OrdersPage::MakeRecords();
    Vantrel::Markup::IMainViewRecords& records = *adapter;
    auto row = Vantrel::MakeViewItem(MakeOrder("WO-01", {}));
    try {
        records.Cell(row, "eta");
        // Reached only if Cell returns. FAIL ends the test here, so a page that quietly accepted
        // the key could not pass.
        FAIL();
    } catch (const vt::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "key");
        // Looks for the sentence inside the message, which leaves room for whatever the exception
        // type adds around it.
        EXPECT_NE(std::string(e.what()).find("Not a key in orders.view.json."), std::string::npos);
    }
}

TEST_F(OrdersPageTest, SearchFindsContainerNumbersWithoutRegardToCase) {
    // The two numbers share no prefix, so the search text can match one order only.
    Answer({MakeOrder("WO-01", {"MSCU1234565"}), MakeOrder("WO-02", {"TGHU0000001"})});
    auto page = Page();
    page->RequeryAsync().GetResult();
    page->View()->Strip()->Search()->SetText("tghu");
    // Showing the source again applies the search text. The source has to keep every order while a
    // filter is on, or the second Show below could not bring both back.
    page->View()->Show(page->View()->Source());
    ASSERT_EQ(page->View()->List()->Items().size(), 1u);
    EXPECT_EQ(Of(Item(*page, 0)).Order.Ref, "WO-02");
    // A text of blanks alone counts as no search.
    page->View()->Strip()->Search()->SetText("   ");
    page->View()->Show(page->View()->Source());
    EXPECT_EQ(page->View()->List()->Items().size(), 2u);
}

// These two faults are turned into notices, so the reload itself finishes without throwing. Each
// reload replaces the notice left by the one before.
TEST_F(OrdersPageTest, UnreachableAndAccountingNoticesShowInTheListAndTheBarUntilTheNextGoodReload) {
    auto page = Page();
    relay.Transport->Fault("IOrderQueries", "ListAsync", Unreachable("The install did not answer in time."));
    page->RequeryAsync().GetResult();
    EXPECT_EQ(Empty(*page), "The install did not answer in time.");
    // Taken once and read again after the later reloads, so the frame has to go on using this same
    // bar rather than make a new one for each notice.
    auto bar = page->View()->Frame()->NoticeBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->Message(), "The install did not answer in time.");
    EXPECT_EQ(bar->Severity(), InfoBarSeverity::Warning);

    relay.Transport->Fault("IOrderQueries", "ListAsync", AccountingRefusal());
    page->RequeryAsync().GetResult();
    EXPECT_EQ(Empty(*page), OrdersPage::AccountingMissing);
    EXPECT_EQ(bar->Title(), "Accounting not composed");

    // Replaces the scripted fault, so the next reload succeeds.
    Answer({MakeOrder("WO-01", {})});
    page->RequeryAsync().GetResult();
    EXPECT_EQ(bar->Message(), "");
    EXPECT_FALSE(bar->IsVisible());
    // The empty text goes back to its usual wording even though the list now holds a row and does
    // not need it.
    EXPECT_EQ(Empty(*page), OrdersPage::NoneYet);
}

// A fault that is neither of the two known notices reaches the caller as an exception, and the
// rows of the last good reload stay in the list.
TEST_F(OrdersPageTest, AnyOtherFailureKeepsTheRowsAndFaultsTheReload) {
    Answer({MakeOrder("WO-01", {})});
    auto page = Page();
    page->RequeryAsync().GetResult();
    // Scripted after the first reload so that there are rows to keep.
    relay.Transport->Fault("IOrderQueries", "ListAsync", {.Code = "contract_mismatch", .Message = "Old install."});
    EXPECT_ANY_THROW(page->RequeryAsync().GetResult());
    EXPECT_EQ(page->View()->List()->Items().size(), 1u);
}

// A transport whose one answer comes when the test gives it.
class HeldTransport final : public Relay::IRelayTransport {
public:
    // Ignores the call and hands out the same pending task each time, so one Give settles whatever
    // has been sent.
    vt::Task<Relay::RelayReply> SendAsync(Relay::RelayCall, vt::CancellationToken) override {
        return m_answer.Task();
    }
    void Give(Relay::RelayReply reply) { m_answer.SetResult(std::move(reply)); }

private:
    vt::TaskCompletionSource<Relay::RelayReply> m_answer;
};

// The reload throws, and the list must still carry the reason. The fault's message is shown as it
// is; the third fault has none, so its sentence is built around the code, "failed".
TEST_F(OrdersPageTest, AFailedFirstReadSaysWhyWhereTheRowsWouldBeNeverThatThereAreNone) {
    // Whatever the failure, the empty list says it rather than "No order yet".
    for (const auto& [fault, sentence] :
         {std::pair{Relay::RelayFault{.Code = "failed", .Message = "The relay answered HTTP 500."},
                    std::string("The relay answered HTTP 500.")},
          std::pair{Relay::RelayFault{.Code = "contract_mismatch", .Message = "Old install."},
                    std::string("Old install.")},
          std::pair{Relay::RelayFault{.Code = "failed"},
                    std::string(
                        "The install answered with a failure (failed) and did not say what went wrong.")}}) {
        // A new page for each fault, so no rows or text of the case before can make this one pass.
        auto page = Page();
        relay.Transport->Fault("IOrderQueries", "ListAsync", fault);
        EXPECT_ANY_THROW(page->RequeryAsync().GetResult());
        EXPECT_EQ(Empty(*page), sentence);
        EXPECT_TRUE(page->View()->List()->Items().empty());
    }
    // A value of the wrong shape is no empty list either.
    auto page = Page();
    // The answer arrives, but as an object where a list is expected, so reading it fails. The
    // exact wording is left open: the text must only be something other than "none yet" and not
    // blank.
    relay.Transport->Value("IOrderQueries", "ListAsync", R"({"rows":5})");
    EXPECT_ANY_THROW(page->RequeryAsync().GetResult());
    EXPECT_NE(Empty(*page), OrdersPage::NoneYet);
    EXPECT_FALSE(Empty(*page).empty());
}

TEST_F(OrdersPageTest, WhileTheInstallIsAskedTheListSaysItIsLoading) {
    // This page is built by hand because its queries need the held transport; its commands still
    // go through the fixture's relay.
    auto held = std::make_shared<HeldTransport>();
    auto page = std::make_shared<OrdersPage>(
        std::make_shared<OrderQueriesRelayClient>(std::make_shared<Relay::RelayClient>(held, "test")),
        std::make_shared<OrderCommandsRelayClient>(relay.Client), Contracts());
    // Kept instead of waited for: nothing has answered yet, so GetResult here would never return.
    // The page must set the loading text before it first waits, because the next line checks it at
    // once.
    auto reload = page->RequeryAsync();
    EXPECT_EQ(Empty(*page), std::string(OrdersPage::Loading));
    // The answer has to be given before GetResult. An empty list is a good answer, so the text
    // moves from loading to "none yet".
    held->Give(Relay::RelayReply{.Value = vt::json::Parse("[]")});
    reload.GetResult();
    EXPECT_EQ(Empty(*page), OrdersPage::NoneYet);
}

// The install answers a delete with a sentence if a rule forbids it and with null if it was done.
// A refusal is an ordinary answer: the task does not throw, and the list is not read again.
TEST_F(OrdersPageTest, ARefusedDeleteIsARuleNoteAndASuccessfulOneReloads) {
    Answer({MakeOrder("WO-01", {}, 1)});
    auto page = Page();
    page->RequeryAsync().GetResult();
    // The inner quotes belong to the answer, which is a JSON string.
    relay.Transport->Value("IOrderCommands", "DeleteAsync", R"("WO-01 has a trip on the road.")");
    page->DeleteAsync(Item(*page, 0), nullptr).GetResult();
    EXPECT_EQ(page->View()->Frame()->RuleNote()->Text(), "WO-01 has a trip on the road.");
    // Still the one read from the first reload.
    EXPECT_EQ(CallsTo("ListAsync").size(), 1u);
    EXPECT_EQ(CallsTo("DeleteAsync")[0].ArgsJson, R"({"reference":"WO-01"})");

    relay.Transport->Value("IOrderCommands", "DeleteAsync", "null");
    // Set before the delete, since a delete that succeeds reads the list again by itself.
    Answer({});
    page->DeleteAsync(Item(*page, 0), nullptr).GetResult();
    EXPECT_EQ(CallsTo("ListAsync").size(), 2u);
    EXPECT_TRUE(page->View()->List()->Items().empty());
}

// Every list page deletes through the shared road: a fault the install answers instead of a sentence
// still reaches the user as the rule note, the row stays, and the task fails for the pending-work report.
TEST_F(OrdersPageTest, ADeleteThatFailsSaysSoOnTheListAndKeepsTheRow) {
    Answer({MakeOrder("WO-01", {})});
    auto page = Page();
    page->RequeryAsync().GetResult();
    relay.Transport->Fault("IOrderCommands", "DeleteAsync",
                           {.Code = "not_permitted", .Message = "Your role does not allow deleting orders."});
    // The task throws and the note is written as well. The note joins the order's reference to the
    // fault's own message.
    EXPECT_ANY_THROW(page->DeleteAsync(Item(*page, 0), nullptr).GetResult());
    ASSERT_TRUE(page->View()->Frame()->RuleNote());
    EXPECT_EQ(page->View()->Frame()->RuleNote()->Text(), "WO-01 was not deleted: Your role does not allow deleting orders.");
    EXPECT_EQ(CallsTo("ListAsync").size(), 1u);
    EXPECT_EQ(page->View()->List()->Items().size(), 1u);
}

TEST_F(OrdersPageTest, BulkDeleteGoesRowByRowInTickOrderAndOnlyOverOrdersWithoutTripsOrCharges) {
    // The fourth order has one trip, which bars it from the bulk delete.
    Answer({MakeOrder("WO-01", {}), MakeOrder("WO-02", {}), MakeOrder("WO-03", {}), MakeOrder("WO-04", {}, 1)});
    auto page = Page();
    page->RequeryAsync().GetResult();
    auto& list = *page->View()->List();
    const std::shared_ptr<Vantrel::Markup::IMainViewRecords> adapter = OrdersPage::MakeRecords();
    Vantrel::Markup::IMainViewRecords& records = *adapter;
    EXPECT_FALSE(records.CanBulk(Item(*page, 3), "delete"));
    EXPECT_TRUE(records.CanBulk(Item(*page, 0), "delete"));
    // The same order passes for another action, so having trips counts against deleting only.
    EXPECT_TRUE(records.CanBulk(Item(*page, 3), "mark-paid"));
    EXPECT_EQ(page->Bulk()->Title(3), "Delete 3 orders?");
    relay.Transport->Value("IOrderCommands", "DeleteAsync", "null");
    // Ticked as WO-03, WO-01, WO-02, an order unlike that of the list, so the calls show which of
    // the two the delete follows.
    std::vector<ViewItem> ticked = {Item(*page, 2), Item(*page, 0), Item(*page, 1)};
    for (auto& item : ticked)
        list.SetTicked(item, true);
    // The vector is passed by pointer and has to outlive the task, which GetResult sees to.
    page->Bulk()->DeleteAsync(&ticked, nullptr).GetResult();
    auto deletes = CallsTo("DeleteAsync");
    ASSERT_EQ(deletes.size(), 3u);
    EXPECT_EQ(deletes[0].ArgsJson, R"({"reference":"WO-03"})");
    EXPECT_EQ(deletes[2].ArgsJson, R"({"reference":"WO-02"})");
    // One read for the first load and one after each of the three deletes.
    EXPECT_EQ(CallsTo("ListAsync").size(), 4u);
    // The scripted list still returns all four orders, so the ticks are gone because the page
    // cleared them, not because their rows vanished.
    EXPECT_TRUE(list.TickedItems().empty());
}

TEST_F(OrdersPageTest, ABulkDeleteThatFailsStopsAtThatRowAndKeepsTheTicks) {
    Answer({MakeOrder("WO-01", {}), MakeOrder("WO-02", {})});
    auto page = Page();
    page->RequeryAsync().GetResult();
    // The same fault answers every delete, so a single recorded call proves that the second row
    // was never tried.
    relay.Transport->Fault("IOrderCommands", "DeleteAsync", Unreachable());
    std::vector<ViewItem> ticked = {Item(*page, 0), Item(*page, 1)};
    for (auto& item : ticked)
        page->View()->List()->SetTicked(item, true);
    // An unreachable install faults a bulk delete, while for a reload it is only a notice.
    EXPECT_ANY_THROW(page->Bulk()->DeleteAsync(&ticked, nullptr).GetResult());
    EXPECT_EQ(CallsTo("DeleteAsync").size(), 1u);
    // Both ticks remain, the failed row's included, so the user can try the same selection again.
    EXPECT_EQ(page->View()->List()->TickedItems().size(), 2u);
    EXPECT_THROW(page->Bulk()->Confirm(nullptr), vt::ArgumentNullException);
}

TEST_F(OrdersPageTest, TheActionsOpenTheEditorAndAHeldContainerRefusesItsTrips) {
    auto held = MakeOrder("WO-07", {"A"});
    held.Status = ContainerStatus::Held;
    Answer({held, MakeOrder("WO-08", {"B"})});
    auto page = Page();
    page->RequeryAsync().GetResult();
    const auto& actions = page->View()->Contract().Blade.Actions;
    // Looked up by name because its place among the contract's actions is not fixed here. The
    // check below must pass before the iterator is used.
    auto trips = std::find_if(actions.begin(), actions.end(), [](const auto& a) { return a.Name == "action-1"; });
    ASSERT_NE(trips, actions.end());
    const std::shared_ptr<Vantrel::Markup::IMainViewRecords> adapter = OrdersPage::MakeRecords();
    Vantrel::Markup::IMainViewRecords& records = *adapter;
    // The expected text is the contract's own rule, so rewording the contract does not break this
    // check. An order whose container is not held gets no refusal at all.
    EXPECT_EQ(records.Refusal(Item(*page, 0), *trips), trips->Refusals[0].Rule);
    EXPECT_EQ(records.Refusal(Item(*page, 1), *trips), std::nullopt);

    // The actions apply to the selected order, so WO-08 is selected before any is raised.
    page->View()->List()->SetSelectedItem(Item(*page, 1));
    page->View()->Frame()->ActionInvoked.Raise("action-1");
    page->View()->Frame()->ActionInvoked.Raise("edit");
    page->View()->Frame()->ActionInvoked.Raise("action-9");
    // Three actions were raised but only two are known; "action-9" is passed over without an
    // error.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Reference, "WO-08");
    // The trips action opens the editor on its tab, while plain editing names no tab.
    EXPECT_EQ(requests[0].Tab, "Trips");
    EXPECT_EQ(requests[1].Tab, std::nullopt);
    // Deleting asks first: it opens a dialog instead of raising an editor request.
    page->View()->Frame()->ActionInvoked.Raise("delete");
    ASSERT_TRUE(page->OpenDialog());
    EXPECT_EQ(page->OpenDialog()->Title(), "Delete WO-08?");
}

// The columns in view at rest, with the list scrolled fully left, and whether it scrolls sideways.
std::vector<std::string> InView(const Vantrel::DataGrid& list) {
    std::vector<std::string> keys;
    // Columns, offsets and widths run in step and share one index.
    const auto& columns = list.VisibleColumns();
    // A column counts only if its right edge fits, with half a pixel for rounding, so one cut off
    // at the border is left out. The scroll offset is not subtracted, which is why the list must
    // be at rest.
    for (size_t i = 0; i < columns.size(); ++i)
        if (list.ColumnOffsets()[i] + list.ColumnWidths()[i] <= list.ViewportWidth() + 0.5f)
            keys.push_back(columns[i]->Id);
    return keys;
}

// Beside the blade in a 1280-px window a dispatcher still reads each order's number, status, container,
// customer and date at once; the trip, driver and value are a sideways scroll away, never dropped.
TEST_F(OrdersPageTest, BesideTheBladeAt1280TheListKeepsWhatADispatcherReads) {
    // In display order. The comparisons below check the order as well as the names.
    const std::vector<std::string> every = {"wo",         "statusCell", "ctrCell",    "customer",
                                            "changedCell", "tripCell",  "driverCell", "valueCell"};
    auto page = Page();
    EXPECT_EQ(ColumnsIn1280Window(page), every);
    EXPECT_EQ(InView(*page->View()->List()),
              (std::vector<std::string>{"wo", "statusCell", "ctrCell", "customer", "changedCell"}));
    EXPECT_TRUE(page->View()->List()->ShowsHorizontalBar());
    // The first problem is read only if the check fails, so an empty list is never indexed.
    EXPECT_TRUE(page->View()->Problems().empty()) << page->View()->Problems()[0];
    // With nothing selected the empty blade folds and every column is in view.
    auto unselected = Page();
    EXPECT_EQ(ColumnsIn1280WindowWithNothingSelected(unselected), every);
    EXPECT_EQ(InView(*unselected->View()->List()), every);
}

// In a 1024 x 700 window the list is narrower than its columns: every one still shows, and scrolling
// sideways brings the driver and the value into view.
TEST_F(OrdersPageTest, InANarrowWindowTheDriverAndValueAreASidewaysScrollAway) {
    // Keeps what the window takes up around the page the same as at 1280 x 820 and takes it from
    // the smaller window instead.
    constexpr float width = 1024 - (1280 - PageWidthIn1280Window);
    constexpr float height = 700 - (820 - PageHeightIn820Window);
    // Run with the blade empty and filled, since an order being selected changes the room left for
    // the list.
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        auto page = Loaded({MakeOrder("WO-01", {"MSCU1234565"}), MakeOrder("WO-02", {"TGHU0000001"})});
        if (selected) page->View()->List()->SetSelectedItem(Item(*page, 0));
        auto shown = Show(page, 2, width, height);
        const auto& list = page->View()->List();
        EXPECT_EQ(page->View()->VisibleColumns().size(), 8u);
        const auto inView = InView(*list);
        ASSERT_GE(inView.size(), 2u);
        EXPECT_EQ(inView[0], "wo");
        // The value column must start out of view, or the scrolling below would prove nothing.
        EXPECT_EQ(std::count(inView.begin(), inView.end(), "valueCell"), 0);
        ASSERT_TRUE(list->ShowsHorizontalBar());
        // Shift with the wheel starts the way; the Right key goes the rest of it.
        EXPECT_TRUE(list->OnScroll(-1, 0, Vantrel::KeyModifiers::Shift));
        EXPECT_GT(list->HorizontalOffset(), 0);
        // Presses Right until the list no longer takes the key. The limit of 40 keeps a list that
        // always takes it from hanging the test.
        for (int i = 0; i < 40 && list->OnKeyDown({Vantrel::Key::Right}); ++i) {
        }
        shown.Render(2);
        // The right edge of the last column as seen in the viewport, hence less the scrolled
        // distance. The two checks hold it to within half a pixel of the border, neither cut off
        // nor scrolled past.
        const float right = list->ColumnOffsets().back() + list->ColumnWidths().back() - list->HorizontalOffset();
        EXPECT_LE(right, list->ViewportWidth() + 0.5f) << "the value column ends in view";
        EXPECT_GE(right, list->ViewportWidth() - 0.5f);
    }
}

TEST_F(OrdersPageTest, Golden) {
    std::vector<OrderRow> rows;
    const char* customers[] = {"Acme", "Bolt Logistics", "Crane & Sons", "Delta Haulage"};
    for (int i = 0; i < 30; ++i) {
        // Everything is derived from the index, so each run draws the same rows. Index 2 gives
        // WO-4102 with container MSCU1000074, two trips and no charges.
        auto row = MakeOrder("WO-" + std::to_string(4100 + i), {"MSCU" + std::to_string(1000000 + 37 * i)}, i % 3, i % 2);
        row.Customer->TradingName = customers[i % 4];
        // The steps of 4 and 5 overlap on some rows, such as 17, so the picture also holds an
        // order with both an undriven trip and a held container.
        if (i % 4 == 1) row.CurrentTrip = MakeTrip("T-" + std::to_string(i), 1, TripType::DeliverToConsignee, std::nullopt);
        if (i % 5 == 2) row.Status = ContainerStatus::Held;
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
    // Row 1 has a current trip without a driver, which puts a filled blade into the picture.
    page->View()->List()->SetSelectedItem(Item(*page, 1));
    auto surface = Vantrel::Gfx::Surface::MakeRaster(1280, 820, 1);
    // A fixed time step, so anything that moves stands at the same point in each run when the last
    // frame is compared.
    for (int i = 0; i < 3; ++i)
        scene->Render(surface->GetCanvas(), 1.0f / 60);
    EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, "ziverur/orders-list"));
}

} // namespace
} // namespace ziverur_tests
