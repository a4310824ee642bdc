/*
 * Drives the dispatch board page over a scripted relay transport, from a reload through picking a
 * trip to taking, unassigning or completing it. The usual path is that Answer scripts the three
 * board reads, Loaded reloads the page, PickRow picks an order and a button starts a task which
 * the page hands out through Working. Finish waits for those tasks, so it has to run before the
 * calls, the info bar or the reloaded board are checked. One test swaps the relay for a board
 * whose reads it completes by hand, to control which reload ends first. The last tests draw the
 * page and compare pixels or measured bounds.
 */
#include "ScreenFixture.h"

#include "Ziverur/Application/DispatchBoardRelayClient.h"
#include "Ziverur/Application/DispatchCommandsRelayClient.h"
#include "Ziverur/Application/DispatchRules.h"
#include "Ziverur/Presentation/DispatchPage.h"

#include "TestSupport/GoldenImage.h"

#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"
#include "Gfx/Surface.h"

#include <functional>
#include <typeinfo>

#include "TestSupport/TestControls.h"
#include "vt/task_core.h"

#include <string>
#include <vector>

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using Vantrel::InfoBarSeverity;
using Vantrel::Ziverur::Presentation::DispatchPage;

// Both the answer to TodayAsync and the date of the trips built here, so their time windows fall
// on the same day and can overlap.
const vt::DateOnly kToday(2025, 6, 3);
// Compared whole against the driver cards and the info bar, so it has to match the page's text to
// the letter, dash included.
const char* const kHold = "That container is on a customs hold \u2014 no driver may take the trip.";

// Every trip starts out with the window 08:00–09:30. Two trips built here therefore overlap unless
// a test moves one of them.
Trip MakeTrip(std::string ref, int32_t seq, TripType type, std::optional<std::string> driver = std::nullopt) {
    Trip trip;
    // Taken before the reference is moved away on the next line. "WO-900:1" gives "WO-900"; a
    // reference without a colon would be kept whole.
    trip.OrderRef = ref.substr(0, ref.find(':'));
    trip.Ref = std::move(ref);
    trip.Seq = seq;
    trip.Type = type;
    trip.Date = kToday;
    trip.Start = vt::TimeOnly(8, 0);
    trip.End = vt::TimeOnly(9, 30);
    trip.DriverId = std::move(driver);
    return trip;
}

// Builds an order with its first trip as the current one. Driver and status vary independently,
// which is what the filter, hold and completion tests rely on.
BoardRow MakeRow(std::string order, std::string customer, TripType type, std::optional<std::string> driver = std::nullopt,
                 std::optional<ContainerStatus> status = ContainerStatus::Available) {
    BoardRow row;
    row.Order.Ref = order;
    row.Current.Trip = MakeTrip(order + ":1", 1, type, driver);
    row.Current.From = "Pier 400";
    row.Current.To = customer + " DC";
    // The page prints this count, so an order's second trip reads "Trip 2 of 3".
    row.TripCount = 3;
    row.Status = status;
    // Drops the three characters "WO-" and pads the rest: WO-102 carries MSCU10200001, the number
    // the completion test expects. An order reference shorter than three characters would make
    // substr throw.
    row.Numbers = vt::ReadOnlyList<std::string>{"MSCU" + order.substr(3) + "00001"};
    // Moved last, because the destination above is built from it.
    row.Customer = std::move(customer);
    // Knows two drivers: any id other than org-ana is named Ben Ode.
    if (driver) row.DriverName = *driver == "org-ana" ? "Ana Ruiz" : "Ben Ode";
    return row;
}

// The surname here is "Driver", while the board rows say "Ana Ruiz", so a test can tell whether a
// text was built from the board or from the duty list.
DutyRow MakeDuty(std::string id, std::string first, std::vector<Trip> today = {}) {
    DutyRow duty;
    duty.Driver.Driver.OrganizationId = std::move(id);
    duty.Driver.Driver.First = std::move(first);
    duty.Driver.Driver.Last = "Driver";
    duty.Driver.Domicile = "USLAX";
    duty.Driver.MinutesLeft = 600;
    // Copied here and moved into the run sheet on the next line; the other way round this list
    // would be built from a vector already moved from.
    duty.Driver.Trips = vt::ReadOnlyList<Trip>(today);
    duty.Today = vt::ReadOnlyList<Trip>(std::move(today));
    return duty;
}

class DispatchPageTest : public ScreenTest {
protected:
    // Passing false leaves out the board port but keeps the commands client, so silence on the
    // relay shows that the page itself holds back.
    std::shared_ptr<DispatchPage> Page(bool withBoard = true) {
        auto page = std::make_shared<DispatchPage>(
            Vantrel::Testing::TestControls(),
            withBoard ? std::make_shared<DispatchBoardRelayClient>(relay.Client) : nullptr,
            std::make_shared<DispatchCommandsRelayClient>(relay.Client));
        page->Working.Add([this](const vt::Task<>& task) { work.push_back(task); });
        return page;
    }
    // The rows are turned into JSON here, so a change to them afterwards does not reach the page.
    // Make the changes first and then call this.
    void Answer(const std::vector<BoardRow>& board, const std::vector<DutyRow>& duty) {
        relay.Transport->Value("IDispatchBoard", "TodayAsync", Write(kToday));
        relay.Transport->Value("IDispatchBoard", "BoardAsync", ListJson(board));
        relay.Transport->Value("IDispatchBoard", "OnDutyAsync", ListJson(duty));
    }
    std::shared_ptr<DispatchPage> Loaded() {
        Answer(Board(), Duty());
        auto page = Page();
        page->RequeryAsync().GetResult();
        return page;
    }
    // The four rows cover each pairing of driver and hold: 0 has neither, 1 has a driver, 2 has
    // both, 3 has a hold alone. Tests pick them by these indexes, so new rows belong at the end.
    static std::vector<BoardRow> Board() {
        return {MakeRow("WO-101", "Acme", TripType::PullFromTerminal),
                MakeRow("WO-102", "Borealis", TripType::DeliverToConsignee, std::string("org-ana")),
                MakeRow("WO-103", "Cobalt", TripType::EmptyReturn, std::string("org-ben"), ContainerStatus::Held),
                MakeRow("WO-104", "Delta", TripType::RailZiverur, std::nullopt, ContainerStatus::Held)};
    }
    // Ana has no trips. Ben has one in the default window, one already completed from 06:00 to
    // 07:00, and one without a start time. Of these, the overlap warning is expected to name the
    // first, WO-900's.
    static std::vector<DutyRow> Duty() {
        auto busy = MakeTrip("WO-900:1", 1, TripType::EmptyReturn, std::string("org-ben"));
        auto early = MakeTrip("WO-901:2", 2, TripType::PullFromTerminal, std::string("org-ben"));
        early.Start = vt::TimeOnly(6, 0);
        early.End = vt::TimeOnly(7, 0);
        early.Status = TripStatus::Completed;
        auto open = MakeTrip("WO-902:1", 1, TripType::DeliverToConsignee, std::string("org-ben"));
        open.Start.reset();
        return {MakeDuty("org-ana", "Ana"), MakeDuty("org-ben", "Ben", {busy, early, open})};
    }
    // A light scene of 1280 × 820 showing the page.
    static std::shared_ptr<Vantrel::UiScene> Staged(const std::shared_ptr<DispatchPage>& page) {
        auto scene = std::make_shared<Vantrel::UiScene>();
        scene->SetTheme(Vantrel::ThemeData::Light());
        auto root = std::make_shared<Vantrel::Panel>();
        root->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
        page->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
        root->Children().Add(page);
        scene->SetRoot(root);
        return scene;
    }
    // Acts like a click: the selection moves and then the row is invoked. Selecting alone already
    // picks, and the invoke that follows a changed selection must leave the pick standing; a
    // further invoke on the same row takes it back.
    static void PickRow(DispatchPage& page, int32_t index) {
        page.Orders()->SetSelectedIndex(index);
        page.Orders()->ItemInvoked.Raise(index);
    }
    // A card that does not refuse gives an empty string, so positions still match the cards: 0 is
    // Ana, 1 is Ben.
    static std::vector<std::string> Refusals(const DispatchPage& page) {
        std::vector<std::string> refusals;
        for (const auto& card : page.Cards())
            refusals.push_back(card.Refusal().value_or(""));
        return refusals;
    }
    // GetResult rethrows the exception of a failed task, so waiting also checks that the work
    // ended well. The list is emptied afterwards, so that the next call waits for new tasks alone
    // and an empty list means nothing was started.
    void Finish() {
        for (auto& task : work)
            task.GetResult();
        work.clear();
    }

    std::vector<vt::Task<>> work;
};

TEST_F(DispatchPageTest, WithoutABoardPortItSaysSoAndNeverCallsAPort) {
    auto page = Page(false);
    EXPECT_EQ(page->Notice()->Text(), DispatchPage::NoBoardNotice);
    EXPECT_EQ(page->OrdersCaption()->Text(), "ORDERS ON THE BOARD  0");
    // With no drivers the grid still has one row, 20 high, holding an empty text.
    ASSERT_EQ(page->DriversGrid()->Rows().size(), 1u);
    EXPECT_EQ(page->DriversGrid()->Rows()[0].Value, 20);
    ASSERT_EQ(page->DriversGrid()->Children().Count(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<Vantrel::TextBlock>(page->DriversGrid()->Children()[0])->Text(), "");
    page->RequeryAsync().GetResult();
    // Called directly with nothing picked. Neither may start a task, although the commands client
    // is there.
    page->Take(std::string("org-ana"));
    page->CompletePicked();
    EXPECT_TRUE(relay.Transport->Calls().empty());
    EXPECT_TRUE(work.empty());
}

TEST_F(DispatchPageTest, AReloadShowsTheBoardAndTheDriversWithTheirRunSheets) {
    auto page = Loaded();
    EXPECT_EQ(page->Today(), kToday);
    EXPECT_EQ(page->Orders()->Items().size(), 4u);
    EXPECT_EQ(page->OrdersCaption()->Text(), "ORDERS ON THE BOARD  4");
    EXPECT_EQ(page->Notice()->Text(), "");
    EXPECT_EQ(page->Pick(), nullptr);
    // A reload by itself picks nothing, which is also why the take buttons below are off.
    EXPECT_EQ(page->AssigningText()->Text(), DispatchPage::NoPickText);
    ASSERT_EQ(page->Cards().size(), 2u);
    // No trips: one "No trips" row; three trips: three rows.
    EXPECT_EQ(page->Cards()[0].Height(), 94);
    // Three trips against one row is 142 against 94, which makes 24 for each further trip row.
    EXPECT_EQ(page->Cards()[1].Height(), 142);
    for (const auto& card : page->Cards())
        EXPECT_FALSE(card.TakeButton()->IsEnabled());
    // The grid row takes the height of the taller card, Ben's, so the card is not cut off.
    EXPECT_EQ(page->DriversGrid()->Rows()[1].Value, 142);
    for (const char* operation : {"TodayAsync", "BoardAsync", "OnDutyAsync"})
        EXPECT_EQ(CallsTo(operation).size(), 1u) << operation;
}

TEST_F(DispatchPageTest, PickingAHeldOrderRefusesEveryDriverAndCompletion) {
    auto page = Loaded();
    PickRow(*page, 2); // held, with a driver
    ASSERT_NE(page->Pick(), nullptr);
    EXPECT_EQ(page->AssigningText()->Text(), "Assigning trip 1 of WO-103");
    // Ben holds this very trip, yet his card gives the customs hold as the reason: the hold is
    // judged before the question of who has the trip.
    EXPECT_EQ(Refusals(*page), (std::vector<std::string>{kHold, kHold}));
    for (const auto& card : page->Cards()) {
        EXPECT_FALSE(card.TakeButton()->IsEnabled());
        // The refusal text adds 36 to a card: 94 becomes 130 and 142 becomes 178.
        EXPECT_EQ(card.Height(), card.Duty().Today.Count() == 0 ? 130 : 178);
    }
    EXPECT_FALSE(page->CompleteButton()->IsEnabled());
    // A hold stops completion but not taking the driver off, so this depends on the trip having a
    // driver and not on the hold.
    EXPECT_TRUE(page->UnassignButton()->IsVisible());

    PickRow(*page, 3); // held, no driver
    EXPECT_FALSE(page->UnassignButton()->IsVisible());
    EXPECT_FALSE(page->CompleteButton()->IsEnabled());

    PickRow(*page, 1); // a driver, no hold
    EXPECT_TRUE(page->CompleteButton()->IsEnabled());
    EXPECT_TRUE(page->UnassignButton()->IsVisible());
    // Every driver may take it but the one who holds it already.
    const auto holder = page->Pick()->Current.Trip.DriverId.value_or("");
    // Makes sure the loop met the holder: for WO-102 that is Ana, whose button must be off while
    // Ben's is on.
    int held = 0;
    for (const auto& card : page->Cards()) {
        const bool holds = card.Duty().Driver.Driver.OrganizationId == holder;
        held += holds ? 1 : 0;
        EXPECT_EQ(card.TakeButton()->IsEnabled(), !holds) << card.Duty().Driver.Driver.OrganizationId;
    }
    EXPECT_EQ(held, 1);
}

// A driver who holds a trip at the same time may still be given the picked one, but his card says which
// trip it runs into and its button reads "Take anyway" before anything is sent.
TEST_F(DispatchPageTest, ADriverBusyAtThePickedTripsTimeIsWarnedOfBeforeTheTake) {
    auto page = Loaded();
    PickRow(*page, 0); // 08:00–09:30, no driver; Ben holds WO-900's trip at 08:00–09:30
    ASSERT_EQ(page->Cards().size(), 2u);
    const auto& ana = page->Cards()[0];
    const auto& ben = page->Cards()[1];
    // Ana has no trips, so her card shows the plain state beside Ben's warned one.
    EXPECT_EQ(ana.Warning(), std::nullopt);
    EXPECT_EQ(ana.TakeButton()->Text(), DispatchPage::TakeText);
    EXPECT_EQ(ben.Warning(), "Also holds trip 1 of WO-900 at 08:00\u201309:30 that day; the windows overlap.");
    // A warning is not a refusal. The button stays on and changes its text alone, which leaves the
    // decision with the dispatcher.
    EXPECT_EQ(ben.Refusal(), std::nullopt);
    EXPECT_TRUE(ben.TakeButton()->IsEnabled());
    EXPECT_EQ(ben.TakeButton()->Text(), DispatchPage::TakeAnywayText);
    // A warning takes the same 36 as a refusal: 142 + 36.
    EXPECT_EQ(ben.Height(), 178);
    EXPECT_TRUE(CallsTo("TakeAsync").empty());

    // "Take anyway" sends the take as any other.
    relay.Transport->Value("IDispatchCommands", "TakeAsync", R"({"trip":null})");
    // A take reads the board again and the cards with it, so the cards are fetched anew from here
    // on instead of through the two references above.
    page->Cards()[1].TakeButton()->Clicked.Raise();
    Finish();
    EXPECT_EQ(CallsTo("TakeAsync").back().ArgsJson, R"({"tripRef":"WO-101:1","driverId":"org-ben"})");

    // A refusal outweighs the warning: the held order's cards only refuse.
    PickRow(*page, 2);
    for (const auto& card : page->Cards()) {
        EXPECT_EQ(card.Warning(), std::nullopt);
        EXPECT_EQ(card.TakeButton()->Text(), DispatchPage::TakeText);
    }
}

TEST_F(DispatchPageTest, ASecondClickOnThePickedCardUnpicksIt) {
    auto page = Loaded();
    PickRow(*page, 0);
    ASSERT_NE(page->Pick(), nullptr);
    EXPECT_EQ(page->Pick()->Order.Ref, "WO-101");
    // Raised without touching the selection, which makes it a second click on the row already
    // picked.
    page->Orders()->ItemInvoked.Raise(0);
    EXPECT_EQ(page->Pick(), nullptr);
    EXPECT_EQ(page->AssigningText()->Text(), DispatchPage::NoPickText);
    for (const auto& card : page->Cards())
        EXPECT_FALSE(card.TakeButton()->IsEnabled());
}

TEST_F(DispatchPageTest, ChipsAndSearchNarrowTheOrdersAndKeepThePickWhileItShows) {
    auto page = Loaded();
    PickRow(*page, 1);
    // WO-101 and WO-104 have no driver and remain. WO-102 drops out, and a pick that is no longer
    // shown is let go.
    page->Chips()->SetSelectedIndex(1); // no driver
    EXPECT_EQ(page->Orders()->Items().size(), 2u);
    EXPECT_EQ(page->Pick(), nullptr) << "the picked order has a driver, so it is filtered out";
    page->Chips()->SetSelectedIndex(0);
    // Index 3 is WO-104 in the full list. After the search it stands at index 0 and is still
    // picked, so the pick follows the order and not its position.
    page->Orders()->SetSelectedIndex(3);
    page->Search()->SetText("delta");
    // The test raises the change itself, in place of a user typing into the box.
    page->Search()->TextChanged.Raise("delta");
    ASSERT_EQ(page->Orders()->Items().size(), 1u);
    ASSERT_NE(page->Pick(), nullptr);
    EXPECT_EQ(page->Pick()->Order.Ref, "WO-104");
    // The caption counts the orders shown, not the four that the board holds.
    EXPECT_EQ(page->OrdersCaption()->Text(), "ORDERS ON THE BOARD  1");

    page->Search()->SetText("nothing like it");
    page->Search()->TextChanged.Raise("nothing like it");
    EXPECT_TRUE(page->Orders()->Items().empty());
    EXPECT_EQ(page->Notice()->Text(), DispatchPage::NoMatchNotice);
    EXPECT_EQ(page->Pick(), nullptr);
    EXPECT_EQ(page->AssigningText()->Text(), DispatchPage::NoPickText);
}

TEST_F(DispatchPageTest, TakeReportsTheMoveAndLeavesNothingPicked) {
    auto page = Loaded();
    PickRow(*page, 1);
    // The prior driver in the answer is what turns the take into a move: the bar names him
    // together with the trip number. Without that field no bar opens, as the next take shows.
    relay.Transport->Value("IDispatchCommands", "TakeAsync",
                           R"({"trip":)" + Write(MakeTrip("WO-102:1", 1, TripType::DeliverToConsignee)) +
                               R"(,"priorDriver":"Ana Ruiz"})");
    page->Cards()[1].TakeButton()->Clicked.Raise();
    Finish();
    EXPECT_EQ(CallsTo("TakeAsync").back().ArgsJson, R"({"tripRef":"WO-102:1","driverId":"org-ben"})");
    // One read from loading the page and one after the take, so the board shows what the install
    // now holds.
    EXPECT_EQ(CallsTo("BoardAsync").size(), 2u);
    EXPECT_TRUE(page->Info()->IsOpen());
    EXPECT_EQ(page->Info()->Severity(), InfoBarSeverity::Info);
    EXPECT_EQ(page->Info()->Title(), "Moves trip 1 from Ana Ruiz.");
    EXPECT_EQ(page->InfoRowHeight(), DispatchPage::InfoRowOpen);
    EXPECT_EQ(page->Pick(), nullptr);

    // An unassigned trip taken: no bar, and the info row folds.
    PickRow(*page, 0);
    relay.Transport->Value("IDispatchCommands", "TakeAsync", R"({"trip":null})");
    page->Cards()[0].TakeButton()->Clicked.Raise();
    Finish();
    EXPECT_FALSE(page->Info()->IsOpen());
    EXPECT_EQ(page->InfoRowHeight(), DispatchPage::InfoRowClosed);

    // Unassign sends no driver.
    PickRow(*page, 1);
    page->UnassignButton()->Clicked.Raise();
    Finish();
    // Unassigning goes through the same TakeAsync operation, with an empty driver id in place of a
    // real one.
    EXPECT_EQ(CallsTo("TakeAsync").back().ArgsJson, R"({"tripRef":"WO-102:1","driverId":""})");
}

TEST_F(DispatchPageTest, RefusalsKeepTheTripPickedAndTheRulesSpeakBeforeThePort) {
    auto page = Loaded();
    PickRow(*page, 0);
    // The refusal comes inside a normal answer. The pick stays so that the dispatcher can try
    // another driver on the same trip.
    relay.Transport->Value("IDispatchCommands", "TakeAsync", R"({"refusal":"Ana Driver is off today."})");
    page->Cards()[0].TakeButton()->Clicked.Raise();
    Finish();
    EXPECT_EQ(page->Info()->Severity(), InfoBarSeverity::Error);
    EXPECT_EQ(page->Info()->Title(), "Ana Driver is off today.");
    ASSERT_NE(page->Pick(), nullptr);
    EXPECT_EQ(page->Pick()->Order.Ref, "WO-101");

    // A held trip: the rules refuse it on the page and nothing reaches the install.
    const size_t takes = CallsTo("TakeAsync").size();
    PickRow(*page, 2);
    // The buttons are off for a held trip, so both methods are called directly. The completion
    // comes second and its text is the one left in the bar.
    page->Take(std::string("org-ana"));
    page->CompletePicked();
    EXPECT_EQ(CallsTo("TakeAsync").size(), takes);
    EXPECT_TRUE(CallsTo("CompleteAsync").empty());
    // Shows that no task was even started: the rules answered before the page turned to the port.
    EXPECT_TRUE(work.empty());
    EXPECT_EQ(page->Info()->Severity(), InfoBarSeverity::Error);
    EXPECT_EQ(page->Info()->Title(), "That container is on a customs hold \u2014 the trip cannot be completed.");
    ASSERT_NE(page->Pick(), nullptr);
    EXPECT_EQ(page->Pick()->Order.Ref, "WO-103");
    // Ben is already the driver of WO-103, yet the bar gives the hold, the same order of reasons
    // as on the cards.
    page->Take(std::string("org-ben"));
    EXPECT_EQ(page->Info()->Title(), kHold);
    EXPECT_EQ(CallsTo("TakeAsync").size(), takes);
}

TEST_F(DispatchPageTest, CompletionListsTheContainersItMoved) {
    auto page = Loaded();
    PickRow(*page, 1);
    // The status travels as the number behind the enumerator, and the expected title takes its
    // wording from Order::Label, so neither repeats a value that could change.
    relay.Transport->Value("IDispatchCommands", "CompleteAsync",
                           R"({"moved":[{"num":"MSCU10200001","status":)" +
                               std::to_string(static_cast<int>(ContainerStatus::OutGated)) + "}]}");
    page->CompleteButton()->Clicked.Raise();
    Finish();
    EXPECT_EQ(CallsTo("CompleteAsync").back().ArgsJson, R"({"tripRef":"WO-102:1"})");
    EXPECT_EQ(page->Info()->Severity(), InfoBarSeverity::Success);
    EXPECT_EQ(page->Info()->Title(),
              "WO-102:1 is completed; MSCU10200001 is " + Order::Label(ContainerStatus::OutGated) + ".");
    EXPECT_EQ(page->InfoRowHeight(), DispatchPage::InfoRowOpen);
    EXPECT_EQ(page->Pick(), nullptr);

    // The scripted board has not changed, so after the reload WO-102 is back at index 1 and can be
    // picked for the next answer.
    PickRow(*page, 1);
    relay.Transport->Value("IDispatchCommands", "CompleteAsync", R"({"moved":[]})");
    page->CompletePicked();
    Finish();
    EXPECT_EQ(page->Info()->Title(), "WO-102:1 is completed; .");

    PickRow(*page, 1);
    // As with a take, a refusal turns the bar to Error and leaves the trip picked.
    relay.Transport->Value("IDispatchCommands", "CompleteAsync", R"({"refusal":"Trip WO-102:1 is already completed."})");
    page->CompletePicked();
    Finish();
    EXPECT_EQ(page->Info()->Severity(), InfoBarSeverity::Error);
    ASSERT_NE(page->Pick(), nullptr);
    EXPECT_EQ(page->Pick()->Current.Trip.Ref, "WO-102:1");
}

// A completion or a take the install did is said as done when the board cannot be read after it: the
// board keeps its rows and the work ends well (a failed task would read as the trip not moving).
TEST_F(DispatchPageTest, AMoveDoneIsSaidAsDoneWhenTheBoardCannotBeReadAfterIt) {
    auto page = Loaded();
    PickRow(*page, 1);
    relay.Transport->Value("IDispatchCommands", "CompleteAsync", R"({"moved":[]})");
    // Set after loading, so the fault hits the read that follows the completion and not the first
    // one.
    relay.Transport->Fault("IDispatchBoard", "BoardAsync", Unreachable());
    page->CompletePicked();
    // Finish would rethrow if the page let the failed read end its task, so this line guards the
    // rule that a move already done is not reported as failed.
    EXPECT_NO_THROW(Finish());
    EXPECT_EQ(page->Info()->Severity(), InfoBarSeverity::Warning);
    EXPECT_EQ(page->Info()->Title(),
              "WO-102:1 is completed; the board could not be read again: The install did not answer.");
    EXPECT_EQ(page->Orders()->Items().size(), 4u);

    relay.Transport->Value("IDispatchCommands", "TakeAsync", R"({"trip":null})");
    // The board fault is still in place, so the take runs into the same failed read. The pick
    // works because the rows of the last good read are still listed.
    PickRow(*page, 1);
    page->Take(std::string("org-ben"));
    EXPECT_NO_THROW(Finish());
    EXPECT_EQ(page->Info()->Title(), "WO-102:1 was assigned; the board could not be read again: The install did not "
                                     "answer.");
    EXPECT_EQ(page->Orders()->Items().size(), 4u);
}

TEST_F(DispatchPageTest, AnUnreachableInstallLeavesTheBoardAndSaysSoInTheStatusLine) {
    auto page = Loaded();
    relay.Transport->Fault("IDispatchBoard", "BoardAsync", Unreachable());
    // An install that cannot be reached does not fail the reload: the page puts the message in its
    // status line and keeps the rows it has.
    page->RequeryAsync().GetResult();
    EXPECT_EQ(page->StatusText()->Text(), "The install did not answer.");
    EXPECT_EQ(page->Orders()->Items().size(), 4u);
    // Any other failure fails the reload.
    relay.Transport->Fault("IDispatchBoard", "BoardAsync", {.Code = "boom", .Message = "Broken."});
    EXPECT_ANY_THROW(page->RequeryAsync().GetResult());
    // Even when the reload throws, the rows must not have been cleared beforehand.
    EXPECT_EQ(page->Orders()->Items().size(), 4u);
}

TEST_F(DispatchPageTest, AFocusedTripIsPickedWithTheFilterResetOrWarnedAbout) {
    auto page = Loaded();
    // Chip and search text together hide WO-103, so the trip can be shown only if the reload
    // resets both.
    page->Chips()->SetSelectedIndex(1);
    page->Search()->SetText("acme");
    page->Search()->TextChanged.Raise("acme");
    page->SetFocusTrip(std::string("WO-103:1"));
    page->RequeryAsync().GetResult();
    // The wish is spent by one reload; otherwise the next plain reload would jump back to this
    // trip.
    EXPECT_FALSE(page->FocusTrip().has_value());
    EXPECT_EQ(page->Chips()->SelectedIndex(), 0);
    EXPECT_EQ(page->Search()->Text(), "");
    ASSERT_NE(page->Pick(), nullptr);
    EXPECT_EQ(page->Pick()->Order.Ref, "WO-103");
    EXPECT_EQ(Refusals(*page), (std::vector<std::string>{kHold, kHold}));
    EXPECT_FALSE(page->Info()->IsOpen());

    // A later trip of an order is not on the board.
    page->SetFocusTrip(std::string("WO-103:2"));
    page->RequeryAsync().GetResult();
    EXPECT_EQ(page->Pick(), nullptr);
    EXPECT_TRUE(page->Info()->IsOpen());
    EXPECT_EQ(page->Info()->Severity(), InfoBarSeverity::Warning);
    EXPECT_EQ(page->Info()->Title(), DispatchPage::NotOnBoard);
    EXPECT_EQ(page->InfoRowHeight(), DispatchPage::InfoRowOpen);
}

// Asked for trip 2 of O-50005 the board picked trip 1 ("Assigning trip 1 of O-50005"). With the trip's
// row, a later trip of an order on the board gets a card of its own beside the order's current one, picked,
// and the take sends that trip; it is completed only once it is the current one.
TEST_F(DispatchPageTest, ALaterTripAskedForIsShownPickedAndTakenAsItself) {
    auto page = Loaded();
    TripRow later;
    later.Trip = MakeTrip("WO-101:2", 2, TripType::DeliverToConsignee, std::string("org-ana"));
    // Moved to 13:00–14:00, clear of Ben's 08:00–09:30. This is what makes the check for no
    // warning on his card meaningful.
    later.Trip.Start = vt::TimeOnly(13, 0);
    later.Trip.End = vt::TimeOnly(14, 0);
    later.From = "Acme DC";
    later.To = "Pier 400";
    later.Driver = "Ana Ruiz";
    page->SetFocusTrip(std::string("WO-101:2"), later);
    page->RequeryAsync().GetResult();
    ASSERT_TRUE(page->AskedRow());
    // The four rows of the board and the one asked for, which does not replace its order's current
    // trip.
    ASSERT_EQ(page->Orders()->Items().size(), 5u);
    EXPECT_EQ(page->Orders()->Items()[1]->TryAs<BoardRow>()->Current.Trip.Ref, "WO-101:2")
        << "right after its order's current trip";
    ASSERT_NE(page->Pick(), nullptr);
    EXPECT_EQ(page->Pick()->Current.Trip.Ref, "WO-101:2");
    EXPECT_EQ(page->AssigningText()->Text(), "Assigning trip 2 of WO-101");
    EXPECT_EQ(page->Pick()->TripOf(), "Trip 2 of 3");
    EXPECT_EQ(page->Pick()->DriverName, std::optional<std::string>("Ana Ruiz"));
    EXPECT_FALSE(page->Info()->IsOpen());
    EXPECT_FALSE(page->CompleteButton()->IsEnabled()) << "trip 1 is still to be done";
    // The cards are judged against trip 2: Ana holds it, Ben is free at 13:00.
    EXPECT_EQ(Refusals(*page), (std::vector<std::string>{DispatchRules::AlreadyHeld, ""}));
    EXPECT_EQ(page->Cards()[1].Warning(), std::nullopt);

    // A refusal keeps the later trip on the board and picked.
    relay.Transport->Value("IDispatchCommands", "TakeAsync", R"({"refusal":"Ben Driver is off today."})");
    page->Cards()[1].TakeButton()->Clicked.Raise();
    Finish();
    EXPECT_EQ(CallsTo("TakeAsync").back().ArgsJson, R"({"tripRef":"WO-101:2","driverId":"org-ben"})");
    ASSERT_NE(page->Pick(), nullptr);
    EXPECT_EQ(page->Pick()->Current.Trip.Ref, "WO-101:2");

    // A take that goes through lets it go, as does a reload that asks for no trip.
    relay.Transport->Value("IDispatchCommands", "TakeAsync", R"({"trip":null})");
    page->Cards()[1].TakeButton()->Clicked.Raise();
    Finish();
    // Once taken, the extra row is gone and the list is back to the four rows of the board.
    EXPECT_FALSE(page->AskedRow());
    EXPECT_EQ(page->Orders()->Items().size(), 4u);
    page->SetFocusTrip(std::string("WO-101:2"), later);
    page->RequeryAsync().GetResult();
    EXPECT_EQ(page->Orders()->Items().size(), 5u);
    // No trip is asked for this time, since the reload before it used up the request, and the
    // extra row goes with it.
    page->RequeryAsync().GetResult();
    EXPECT_FALSE(page->AskedRow());
    EXPECT_EQ(page->Orders()->Items().size(), 4u);

    // A completed trip, or one whose order is not on the board, is not on it: the board says so.
    later.Trip.Status = TripStatus::Completed;
    page->SetFocusTrip(std::string("WO-101:2"), later);
    page->RequeryAsync().GetResult();
    EXPECT_FALSE(page->AskedRow());
    EXPECT_EQ(page->Info()->Title(), DispatchPage::NotOnBoard);
}

// After "Pick driver" the board's order cards came out dark on the light theme until the pointer moved:
// a card bound while the list laid out was drawn in its first frame with the default theme.
TEST_F(DispatchPageTest, OrderCardsAreDrawnInTheScenesThemeFromTheirFirstFrame) {
    auto page = Loaded();
    auto shown = Show(page, 1, 1280, 820, Vantrel::ThemeData::Light());
    const auto list = page->Orders()->Bounds();
    // Between the first card's reference and status columns, under its top line: the card's own ground.
    const auto first = shown.Surface->PixelAt(static_cast<int>(list.Left) + 124, static_cast<int>(list.Top) + 40);
    const auto light = Vantrel::ThemeData::Light()->Colors.Surface;
    // Up to 24 levels of difference per channel are let through, far less than the distance
    // between a light ground and a dark one.
    EXPECT_NEAR(first.Red(), light.Red(), 24) << std::hex << first.Argb;
    EXPECT_NEAR(first.Green(), light.Green(), 24) << std::hex << first.Argb;
}

// A board whose reads the test answers by hand, one reload at a time.
class HeldBoard final : public IDispatchBoard {
public:
    // Completes at once, as the duty read does, so a reload waits on the board read alone.
    vt::Task<vt::DateOnly> TodayAsync(vt::CancellationToken) override {
        return vt::Task<vt::DateOnly>::FromResult(kToday);
    }
    vt::Task<vt::ReadOnlyList<BoardRow>> BoardAsync(vt::CancellationToken) override {
        // Each read gets its own source, so the index in Pending is the order in which the reloads
        // asked.
        Pending.emplace_back();
        return Pending.back().Task();
    }
    vt::Task<vt::ReadOnlyList<DutyRow>> OnDutyAsync(vt::CancellationToken) override {
        return vt::Task<vt::ReadOnlyList<DutyRow>>::FromResult(vt::ReadOnlyList<DutyRow>::Empty());
    }
    std::vector<vt::TaskCompletionSource<vt::ReadOnlyList<BoardRow>>> Pending;
};

TEST_F(DispatchPageTest, AReloadOvertakenByALaterOneNeverOverwritesItsRows) {
    auto board = std::make_shared<HeldBoard>();
    auto page = std::make_shared<DispatchPage>(Vantrel::Testing::TestControls(), board,
                                               std::make_shared<DispatchCommandsRelayClient>(relay.Client));
    // Both reloads are under way before either is answered. A wait here would block, as nothing
    // has completed the read yet.
    auto first = page->RequeryAsync();
    auto second = page->RequeryAsync();
    // Guards the indexing below: both reloads must have reached the board read by now.
    ASSERT_EQ(board->Pending.size(), 2u);
    const auto rows = Board();
    // The later reload is answered first, with two rows. The older one then comes in with a single
    // row, WO-103, which must be dropped.
    board->Pending[1].TrySetResult(vt::ReadOnlyList<BoardRow>({rows[0], rows[1]}));
    second.GetResult();
    board->Pending[0].TrySetResult(vt::ReadOnlyList<BoardRow>({rows[2]}));
    // An overtaken reload still has to finish without an exception; it just leaves the rows alone.
    first.GetResult();
    ASSERT_EQ(page->Board().size(), 2u);
    EXPECT_EQ(page->Orders()->Items().size(), 2u);
    EXPECT_EQ(page->Board()[0].Order.Ref, "WO-101");

    // In order, the later one still wins.
    auto third = page->RequeryAsync();
    auto fourth = page->RequeryAsync();
    // The usual order this time: the older answer of one row arrives first and the newer one of
    // three rows follows, so three rows must stand at the end.
    board->Pending[2].TrySetResult(vt::ReadOnlyList<BoardRow>({rows[3]}));
    board->Pending[3].TrySetResult(vt::ReadOnlyList<BoardRow>({rows[2], rows[3], rows[0]}));
    third.GetResult();
    fourth.GetResult();
    EXPECT_EQ(page->Board().size(), 3u);
}

TEST_F(DispatchPageTest, Golden) {
    auto board = Board();
    // Adds what the four standard rows lack: a reefer mark and an order with two containers.
    board.push_back(MakeRow("WO-105", "Evergreen Foods", TripType::PullFromTerminal));
    board.back().Reefer = true;
    board.back().Numbers = vt::ReadOnlyList<std::string>{"TGHU5550001", "TGHU5550002"};
    auto duty = Duty();
    duty[0].Driver.Driver.Endorsements = "Hazmat \u00B7 Tanker";
    // Comes after the changes to rows and duty list, as the answers are written out at this point.
    Answer(board, duty);
    auto page = Page();
    page->RequeryAsync().GetResult();
    // Picks the added order. It is free and has the default window, so Ben's card carries its
    // overlap warning in the picture.
    PickRow(*page, 4);
    auto scene = Staged(page);
    auto surface = Vantrel::Gfx::Surface::MakeRaster(1280, 820, 1);
    for (int i = 0; i < 3; ++i)
        scene->Render(surface->GetCanvas(), 1.0f / 60);
    EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, "ziverur/dispatch-board"));
}

// The window draws in bands: the board, its order cards scrolled across the list's round edges, comes
// out as when drawn directly.
TEST_F(DispatchPageTest, TheBoardDrawnInBandsIsTheBoardDrawnDirectly) {
    auto board = Board();
    // With these the board has 20 orders, enough for the list to scroll to the offsets used below.
    // Types take turns and each second order has a driver, so the cards differ from one another.
    for (int i = 0; i < 16; ++i)
        board.push_back(MakeRow("WO-2" + std::to_string(10 + i), "Granite Tools", TripType(i % 4),
                                i % 2 ? std::optional<std::string>("org-ana") : std::nullopt));
    Answer(board, Duty());
    auto page = Page();
    page->RequeryAsync().GetResult();
    PickRow(*page, 1);
    auto scene = Staged(page);
    auto direct = Vantrel::Gfx::Surface::MakeRaster(1280, 820, 1);
    // One band stands for drawing directly and gives the picture to compare with.
    direct->DrawInBands(1);
    auto banded = Vantrel::Gfx::Surface::MakeRaster(1280, 820, 1);
    // Stops the test if the surface does not take six bands, because comparing two direct drawings
    // would prove nothing.
    ASSERT_EQ(banded->DrawInBands(6), 6);
    // Fractional offsets put card edges between whole pixels, where drawing in bands is most
    // likely to differ.
    for (const float scrolled : {130.3f, 611.7f}) {
        SCOPED_TRACE(scrolled);
        page->Orders()->SetScrollOffset(scrolled);
        // Both surfaces are drawn from the one scene at the same scroll offset, so the bands are
        // the one intended difference between them.
        for (int i = 0; i < 2; ++i)
            scene->Render(direct->GetCanvas(), 1.0f / 60);
        for (int i = 0; i < 2; ++i)
            scene->Render(banded->GetCanvas(), 1.0f / 60);
        const auto a = direct->Pixels();
        const auto b = banded->Pixels();
        // The loop below indexes both buffers with one counter, so they must be equally long.
        ASSERT_EQ(a.size(), b.size());
        size_t differing = 0;
        for (size_t i = 0; i < a.size(); ++i)
            differing += a[i] != b[i] ? 1 : 0;
        // The round corners of a card may come out a few levels apart along a few pixels (their
        // anti-aliasing is not the same in a band); text or a card drawn wrong differs by thousands.
        EXPECT_LT(differing, 100u);
    }
}

// What of an element and its descendants that are shown reaches past a right edge, by kind of element.
void Overflowing(const Vantrel::UiElement& element, float right, std::vector<std::string>& found) {
    // A hidden element ends the walk for everything beneath it, as its children are not shown
    // either.
    if (!element.IsVisible()) return;
    // Half a pixel is allowed for rounding: against an edge of 500, 500.4 passes and 500.6 is
    // reported. An element without width shows nothing and is skipped, though its children are
    // still looked at.
    if (element.Bounds().Width() > 0 && element.Bounds().Right > right + 0.5f)
        found.push_back(typeid(element).name() + std::string(" to ") +
                        std::to_string(element.Bounds().Right));
    // The children are held to the same outer edge and not to their parent's, so what counts is
    // whether something leaves the pane.
    for (const auto& child : element.Children().Items())
        Overflowing(*child, right, found);
}

// On a 1024 px window the page is about 760 px wide: the chips keep to the page, the orders caption to
// its one line left of "Complete trip", the drivers caption to its one line, and the order and driver
// cards to their panes, in both themes.
TEST_F(DispatchPageTest, ANarrowBoardKeepsItsChipsCaptionAndCardsInside) {
    auto board = Board();
    // Changes the customer alone; the destination was built earlier and still reads "Acme DC".
    board[0].Customer = "Evergreen Foods International Holdings";
    Answer(board, Duty());
    // A new page for each theme, so that nothing laid out or picked in the first round carries
    // over to the second.
    for (const bool dark : {false, true}) {
        auto page = Page();
        page->RequeryAsync().GetResult();
        PickRow(*page, 1);
        // Has to come before the checks, as the bounds read below are those left by this drawing.
        auto surface =
            Drawn(page, 3, 760, 700, dark ? Vantrel::ThemeData::Dark() : Vantrel::ThemeData::Light());

        EXPECT_LE(page->Chips()->Bounds().Right, 760.5f);
        // Staying inside the page is not enough, since chips squeezed below their preferred width
        // would pass the check above with their text cut.
        EXPECT_GE(page->Chips()->Bounds().Width(), page->Chips()->PreferredWidth() - 0.5f) << "a chip is cut";
        EXPECT_EQ(page->OrdersCaption()->Lines().size(), 1u);
        EXPECT_EQ(page->DriversCaption()->Lines().size(), 1u);
        EXPECT_LE(page->OrdersCaption()->Bounds().Right, page->CompleteButton()->Bounds().Left);
        // Gathers the offenders instead of stopping at the first, so that a failure lists each
        // element with the edge it reached.
        std::vector<std::string> past;
        Overflowing(*page->Orders(), page->Orders()->Bounds().Right, past);
        Overflowing(*page->DriversGrid(), page->DriversGrid()->Bounds().Right, past);
        EXPECT_EQ(past, std::vector<std::string>{});
        // What a dispatcher reads a card for is never cut: the trips' windows and the drivers' hours left.
        std::vector<std::string> kept;
        // A std::function because the lambda has to call itself for the children.
        std::function<void(const Vantrel::UiElement&)> walk = [&](const Vantrel::UiElement& element) {
            if (const auto* label = dynamic_cast<const Vantrel::Label*>(&element)) {
                const auto& text = label->Text();
                // Finds windows that start on the hour, such as 08:00–09:30; the other search
                // finds the drivers' remaining time.
                const bool window = text.find(":00\u2013") != std::string::npos;
                if (window || text.find("m left") != std::string::npos) {
                    kept.push_back(text);
                    // Compares the width the text needs with the width the label was given,
                    // allowing half a pixel for rounding.
                    EXPECT_LE(label->Measure().Width, label->Bounds().Width() + 0.5f)
                        << "cut: " << text;
                }
            }
            for (const auto& child : element.Children().Items())
                walk(*child);
        };
        walk(*page->Orders());
        walk(*page->DriversGrid());
        // Without this the test would pass with nothing checked if the wording of the windows or
        // hours changed and no label matched.
        EXPECT_FALSE(kept.empty());
        EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, dark ? "ziverur/dispatch-board-narrow-dark"
                                                                        : "ziverur/dispatch-board-narrow"));
    }
}

} // namespace
} // namespace ziverur_tests
