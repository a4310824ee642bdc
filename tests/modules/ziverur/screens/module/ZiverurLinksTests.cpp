/*
 * Checks how a module's pages, rail and record editors are tied together by one table of links,
 * with canned answers from the relay and recording editors. SetUp() fills the use cases and the
 * answers, Module() builds and loads the module from them, and a test then raises a page event,
 * picks a rail row or calls a link directly. The outcome is read mainly from the requests the
 * editors kept, the page the shell shows and the number of calls the transport saw. The reload
 * after a save runs as work of its own, so a test waits on WhenIdleAsync() before it counts.
 */
#include "ScreenFixture.h"

#include "Ziverur/Application/BookingCommandsRelayClient.h"
#include "Ziverur/Application/BookingQueriesRelayClient.h"
#include "Ziverur/Application/BookingRow.h"
#include "Ziverur/Application/DispatchBoardRelayClient.h"
#include "Ziverur/Application/DispatchCommandsRelayClient.h"
#include "Ziverur/Application/OrderCommandsRelayClient.h"
#include "Ziverur/Application/OrderQueriesRelayClient.h"
#include "Ziverur/Application/OrderRow.h"
#include "Ziverur/Application/OrderTransitionsRelayClient.h"
#include "Ziverur/Presentation/BookingsPage.h"
#include "Ziverur/Presentation/DispatchPage.h"
#include "Ziverur/Presentation/OrderEditorPage.h"
#include "Ziverur/Presentation/OrdersPage.h"
#include "Ziverur/Presentation/RecordEditors.h"
#include "Ziverur/Presentation/ZiverurHostedModule.h"
#include "Ziverur/Presentation/ZiverurLinks.h"

#include "Toolkit/Core/Panel.h"

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using namespace Vantrel::Ziverur::Presentation;

// An editor that is only its element and its Closed event.
class PlainEditor final : public IRecordEditor {
public:
    // Gives the same element on each call, which lets a test compare it by pointer with the page
    // the shell shows.
    std::shared_ptr<Vantrel::UiElement> Element() const override { return m_element; }
    vt::Event<bool>& Closed() override { return m_closed; }

private:
    std::shared_ptr<Vantrel::UiElement> m_element = std::make_shared<Vantrel::Panel>();
    vt::Event<bool> m_closed;
};

// Records every request; an order request gets a real order editor (unloaded), any other a plain one.
class RecordingEditors final : public IRecordEditors {
public:
    // While this is empty, an order request gets a plain editor like any other.
    std::function<std::shared_ptr<IRecordEditor>(const EditorRequest&)> OrderEditor;
    std::vector<EditorRequest> Requests;
    std::shared_ptr<IRecordEditor> Open(const EditorRequest& request) override {
        // Noted before an editor is made, so the list keeps the order in which editors were asked
        // for.
        Requests.push_back(request);
        if (request.Noun == "order" && OrderEditor) return OrderEditor(request);
        return std::make_shared<PlainEditor>();
    }
};

class ZiverurLinksTest : public ScreenTest {
protected:
    // The base class goes first, as the use cases are built on what it prepares. Clients added by
    // a single test have to be set before it calls Module(), which hands the bundle to the module.
    void SetUp() override {
        ScreenTest::SetUp();
        useCases = Bundle();
        useCases->Orders = std::make_shared<OrderQueriesRelayClient>(relay.Client);
        useCases->OrderCommands = std::make_shared<OrderCommandsRelayClient>(relay.Client);
        useCases->OrderTransitions = std::make_shared<OrderTransitionsRelayClient>(relay.Client);
        useCases->Bookings = std::make_shared<BookingQueriesRelayClient>(relay.Client);
        useCases->BookingCommands = std::make_shared<BookingCommandsRelayClient>(relay.Client);
        editors = std::make_shared<RecordingEditors>();
        // Reads the use cases when an order is opened, not when the callback is set. The editor is
        // made without an order, as the tests need only its events and its element.
        editors->OrderEditor = [this](const EditorRequest&) {
            return std::make_shared<OrderRecordEditor>(
                OrderEditorPage::Create(useCases->Orders, std::nullopt, std::nullopt, nullptr,
                                        useCases->OrderCommands, useCases->OrderTransitions, Contracts()));
        };
        // One order, WO-7, and one booking, BK-3, are all that the lists hold. Tests that select
        // Items()[0] or look up an owner by its reference depend on these two.
        OrderRow order;
        order.Order.Ref = "WO-7";
        relay.Transport->Value("IOrderQueries", "ListAsync", "[" + Write(order) + "]");
        BookingRow booking;
        booking.Booking.Ref = "BK-3";
        relay.Transport->Value("IBookingQueries", "ListAsync", "[" + Write(booking) + "]");
    }
    std::shared_ptr<ZiverurHostedModule> Module() {
        auto module = std::make_shared<ZiverurHostedModule>(nullptr, useCases, nullptr, nullptr,
                                                            ZiverurMapTiles{}, editors);
        // Waits for the first load to finish, so the calls it makes are already counted when a
        // test takes its starting number.
        module->LoadAsync().GetResult();
        return module;
    }
    // Counts from the start of the test, the module's own load included, so callers compare two
    // readings instead of expecting a fixed number.
    size_t Lists(const std::string& port) {
        size_t count = 0;
        for (const auto& call : relay.Transport->Calls())
            if (call.Operation == "ListAsync" && call.Port == port) ++count;
        return count;
    }

    std::shared_ptr<ZiverurUseCases> useCases;
    std::shared_ptr<RecordingEditors> editors;
};

TEST_F(ZiverurLinksTest, TheTableConnectsTheRowsWhosePagesAreBuilt) {
    auto module = Module();
    const auto& app = module->App();
    ASSERT_TRUE(app.Links);
    // Composed once already; a second connection of the same map finds the same rows.
    auto probe = std::make_shared<ZiverurLinks>(app.Shell, app.Work, editors);
    EXPECT_EQ(probe->Connect(app.Pages),
              (std::vector<std::string>{"New booking.NewBookingInvoked", "Containers.AppointmentRequested",
                                        "Quotes.Booked", "Home.NavigateRequested", "Cities.NavigateRequested",
                                        "Terminals.AppointmentsRequested", "Billing.EditRequested"}));
    for (const auto& row : ZiverurLinks::PageEvents())
        EXPECT_FALSE(row.Event.empty());
    // The shell is required, and leaving it out is refused in the constructor.
    EXPECT_THROW(ZiverurLinks(nullptr, app.Work, editors), vt::ArgumentNullException);
}

TEST_F(ZiverurLinksTest, NewBookingOpensABookingEditorFromAnyRowAndClosingUnsavedReturnsToBookings) {
    auto module = Module();
    const auto& app = module->App();
    // Starting from Orders tells the two possible returns apart: closing the editor leads to
    // Bookings, not back to the page the user came from.
    app.Shell->SelectDestination("Orders");
    // Row 0 of the rail is "New booking", which opens an editor instead of a page of its own.
    app.Shell->Nav()->SetSelectedIndex(0);
    ASSERT_EQ(editors->Requests.size(), 1u);
    EXPECT_EQ(editors->Requests[0].Noun, "booking");
    // No record in the request means that a new booking is wanted.
    EXPECT_FALSE(editors->Requests[0].Record);
    ASSERT_EQ(app.Links->OpenEditors().size(), 1u);
    EXPECT_EQ(app.Shell->CurrentPage(), app.Links->OpenEditors()[0]->Element());
    const size_t before = Lists("IBookingQueries");
    // The event's value says whether something was saved. With false the editor goes away and the
    // list is not read again.
    app.Links->OpenEditors()[0]->Closed().Raise(false);
    EXPECT_EQ(app.Shell->CurrentPage(), app.Bookings);
    EXPECT_TRUE(app.Links->OpenEditors().empty());
    EXPECT_EQ(Lists("IBookingQueries"), before);
}

// An editor left open when the user picks another rail row is off the screen for good: it is let go,
// not kept for the rest of the session (each "New booking" left that way used to stay).
TEST_F(ZiverurLinksTest, AnEditorLeftByARailRowIsLetGo) {
    auto module = Module();
    const auto& app = module->App();
    app.Shell->SelectDestination("Orders");
    app.Shell->Nav()->SetSelectedIndex(0);
    ASSERT_EQ(app.Links->OpenEditors().size(), 1u);
    // A weak pointer, so that the test itself does not keep the editor's element alive.
    std::weak_ptr<Vantrel::UiElement> editor = app.Links->OpenEditors()[0]->Element();
    app.Shell->SelectDestination("Containers");
    EXPECT_EQ(app.Shell->CurrentPage(), app.Pages.at("Containers"));
    EXPECT_TRUE(app.Links->OpenEditors().empty());
    // Kept until the next row, as the one leaving may be raising the event that led there.
    app.Shell->SelectDestination("Orders");
    // The first row change takes the editor off the open list and the second frees it. Freeing it
    // at the first could destroy an object whose event is still being raised.
    EXPECT_TRUE(editor.expired());
}

TEST_F(ZiverurLinksTest, ASavedEditorReloadsItsList) {
    auto module = Module();
    const auto& app = module->App();
    app.Shell->SelectDestination("Bookings");
    // The edit action works on the selected row, so the selection has to come first; it is where
    // the reference BK-3 comes from.
    app.Bookings->View()->List()->SetSelectedItem(app.Bookings->View()->List()->Items()[0]);
    app.Bookings->View()->Frame()->ActionInvoked.Raise("edit");
    ASSERT_EQ(editors->Requests.size(), 1u);
    EXPECT_EQ(editors->Requests[0].Reference, "BK-3");
    // Taken once the editor is open, so that only the reload caused by saving is counted.
    const size_t before = Lists("IBookingQueries");
    app.Links->OpenEditors()[0]->Closed().Raise(true);
    // The reload is queued when the editor closes, and counting before the work is idle could miss
    // it.
    app.Work->WhenIdleAsync().GetResult();
    EXPECT_EQ(app.Shell->CurrentPage(), app.Bookings);
    EXPECT_EQ(Lists("IBookingQueries"), before + 1);
}

TEST_F(ZiverurLinksTest, AnOrderRaisedFromABookingEditorComesBackToItAndRefreshesBoth) {
    auto module = Module();
    const auto& app = module->App();
    // A bare panel stands for the booking editor. RaiseOrder() only has to know which element to
    // show again, and that element is not in the list of open editors.
    auto bookingEditor = std::make_shared<Vantrel::Panel>();
    app.Shell->ShowPage(bookingEditor);
    int refreshed = 0;
    // Called to refresh the booking editor, and only after the order was saved. It returns a
    // finished task, so nothing is left to wait for but the links' own work.
    app.Links->RaiseOrder("BK-3", bookingEditor, [&] {
        ++refreshed;
        return vt::Task<>::CompletedTask();
    });
    ASSERT_EQ(editors->Requests.size(), 1u);
    EXPECT_EQ(editors->Requests[0].Noun, "order");
    EXPECT_EQ(editors->Requests[0].Reference, "BK-3");
    // The reference names the booking to raise from, while the empty record says that the order is
    // new.
    EXPECT_FALSE(editors->Requests[0].Record);
    // The editor opened last is at the back of the list.
    auto order = std::dynamic_pointer_cast<OrderRecordEditor>(app.Links->OpenEditors().back());
    ASSERT_TRUE(order);
    EXPECT_EQ(app.Shell->CurrentPage(), order->Element());

    // Unsaved: back to the booking editor, nothing reloaded.
    const size_t before = Lists("IOrderQueries");
    order->Closed().Raise(false);
    EXPECT_EQ(app.Shell->CurrentPage(), bookingEditor);
    EXPECT_EQ(refreshed, 0);

    // Closing ended the first editor, so the saved case needs a new one.
    app.Links->RaiseOrder("BK-3", bookingEditor, [&] {
        ++refreshed;
        return vt::Task<>::CompletedTask();
    });
    app.Links->OpenEditors().back()->Closed().Raise(true);
    app.Work->WhenIdleAsync().GetResult();
    EXPECT_EQ(app.Shell->CurrentPage(), bookingEditor);
    // Saving refreshes the booking editor once and reads the orders once, while the page to return
    // to stays the same as in the unsaved case.
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(Lists("IOrderQueries"), before + 1);
}

TEST_F(ZiverurLinksTest, BoardRequestsFocusTheBoardAndSelectItsRow) {
    auto module = Module();
    const auto& app = module->App();
    std::vector<std::string> focused;
    // Takes the place of the board's own focusing, so the number can be seen exactly as the links
    // pass it on.
    app.Links->Focus.AppointmentContainer = [&](const std::string& number) { focused.push_back(number); };
    // Spaces and tabs are dropped and letters raised, so a number typed as " mscu 123 4567 " finds
    // the container MSCU1234567.
    app.Links->AppointmentForContainer(" mscu 123\t4567 ");
    EXPECT_EQ(focused, (std::vector<std::string>{"MSCU1234567"}));
    EXPECT_EQ(app.Shell->SelectedDestination(), "Appointments");

    // The test sets no hook for terminals, so the request is read back from Kept(), where the
    // links hold what was asked for.
    app.Links->AppointmentsForTerminal("T-9");
    EXPECT_EQ(app.Links->Kept().AppointmentTerminal, "T-9");

    // An order editor's trip asks the dispatch board for a driver, through the editor half of the table.
    app.Shell->SelectDestination("Orders");
    app.Orders->View()->List()->SetSelectedItem(app.Orders->View()->List()->Items()[0]);
    app.Orders->View()->Frame()->ActionInvoked.Raise("edit");
    auto order = std::dynamic_pointer_cast<OrderRecordEditor>(app.Links->OpenEditors().back());
    ASSERT_TRUE(order);
    // Nothing in the test connects this event: opening the editor through the links did, and that
    // is what the raise checks.
    order->Page()->PickDriverRequested.Raise("TR-2");
    EXPECT_EQ(app.Links->Kept().DispatchTrip, "TR-2");
    EXPECT_EQ(app.Shell->SelectedDestination(), "Dispatch");
    EXPECT_EQ(app.Shell->CurrentPage(), app.Pages.at("Dispatch"));
}

TEST_F(ZiverurLinksTest, PickDriverLandsOnTheDispatchBoardWithTheTripPicked) {
    // Set before Module() because the dispatch page is made from these clients when the module is
    // built.
    useCases->Dispatch = std::make_shared<DispatchBoardRelayClient>(relay.Client);
    useCases->DispatchCommands = std::make_shared<DispatchCommandsRelayClient>(relay.Client);
    BoardRow row;
    row.Order.Ref = "WO-7";
    row.Current.Trip.Ref = "TR-2";
    row.Current.Trip.OrderRef = "WO-7";
    // A second row with its own order and trip references, so that the board has something else it
    // could wrongly pick.
    BoardRow other = row;
    other.Order.Ref = "WO-8";
    other.Current.Trip.Ref = "TR-9";
    relay.Transport->Value("IDispatchBoard", "TodayAsync", Write(vt::DateOnly(2026, 3, 10)));
    // The other row comes first in the answer, so a board that merely picked its first row would
    // end up with TR-9 and fail.
    relay.Transport->Value("IDispatchBoard", "BoardAsync", "[" + Write(other) + "," + Write(row) + "]");
    relay.Transport->Value("IDispatchBoard", "OnDutyAsync", "[]");
    auto module = Module();
    const auto& app = module->App();
    ASSERT_TRUE(app.Dispatch);
    EXPECT_EQ(app.Pages.at("Dispatch"), app.Dispatch);
    // The load done by Module() has already read the board once, and the reload below is measured
    // against it.
    const size_t loads = CallsTo("BoardAsync").size();
    EXPECT_EQ(loads, 1u) << "the module's first load reads the board";

    app.Shell->SelectDestination("Orders");
    app.Orders->View()->List()->SetSelectedItem(app.Orders->View()->List()->Items()[0]);
    app.Orders->View()->Frame()->ActionInvoked.Raise("edit");
    auto order = std::dynamic_pointer_cast<OrderRecordEditor>(app.Links->OpenEditors().back());
    ASSERT_TRUE(order);
    order->Page()->PickDriverRequested.Raise("TR-2");
    // The trip can be picked only once the reloaded board has arrived, so the test waits before
    // looking at it.
    app.Work->WhenIdleAsync().GetResult();
    EXPECT_EQ(app.Shell->CurrentPage(), app.Dispatch);
    EXPECT_EQ(CallsTo("BoardAsync").size(), loads + 1) << "selecting the board reloads it";
    // The wish to focus a trip is used up when its row is picked. If it stayed, a later reload
    // would pick the same trip again over the user's own choice.
    EXPECT_FALSE(app.Dispatch->FocusTrip().has_value());
    ASSERT_NE(app.Dispatch->Pick(), nullptr);
    EXPECT_EQ(app.Dispatch->Pick()->Current.Trip.Ref, "TR-2");

    // A later trip of the order, with its row as the editor read it, is the trip the board picks.
    TripRow later;
    // TR-3 is in none of the board's answers, which still show TR-2 for WO-7. The board can pick
    // it only from the row handed over, and the sequence number 2 in that row gives the "trip 2"
    // in the text.
    later.Trip.Ref = "TR-3";
    later.Trip.OrderRef = "WO-7";
    later.Trip.Seq = 2;
    // Leaves the board first, so PickDriver() has to bring it back as well as pick the trip.
    app.Shell->SelectDestination("Orders");
    app.Links->PickDriver("TR-3", later);
    app.Work->WhenIdleAsync().GetResult();
    ASSERT_NE(app.Dispatch->Pick(), nullptr);
    EXPECT_EQ(app.Dispatch->Pick()->Current.Trip.Ref, "TR-3");
    EXPECT_EQ(app.Dispatch->AssigningText()->Text(), "Assigning trip 2 of WO-7");
}

TEST_F(ZiverurLinksTest, AChargeOpensItsOwnersEditorOnItsChargesTab) {
    auto module = Module();
    const auto& app = module->App();
    // Only the kind and the reference of the owner are filled in, which is enough to find the list
    // to read and the row to open.
    Charge charge;
    charge.OwnerKind = ChargeOwnerKind::Order;
    charge.OwnerRef = "WO-7";
    const size_t before = Lists("IOrderQueries");
    // The returned task covers both the reading of the list and the opening of the editor, so the
    // checks can follow directly.
    app.Links->OpenChargeOwnerAsync(charge).GetResult();
    EXPECT_EQ(Lists("IOrderQueries"), before + 1) << "the owner's list is read again first";
    ASSERT_EQ(editors->Requests.size(), 1u);
    EXPECT_EQ(editors->Requests[0].Noun, "order");
    EXPECT_EQ(editors->Requests[0].Reference, "WO-7");
    EXPECT_EQ(editors->Requests[0].Tab, "Charges");
    // It returns to the owner's list.
    app.Links->OpenEditors().back()->Closed().Raise(false);
    EXPECT_EQ(app.Shell->CurrentPage(), app.Orders);

    // The same charge with another owner kind goes to the bookings list and a booking editor,
    // still on the Charges tab.
    charge.OwnerKind = ChargeOwnerKind::Booking;
    charge.OwnerRef = "BK-3";
    app.Links->OpenChargeOwnerAsync(charge).GetResult();
    ASSERT_EQ(editors->Requests.size(), 2u);
    EXPECT_EQ(editors->Requests[1].Noun, "booking");
    EXPECT_EQ(editors->Requests[1].Tab, "Charges");

    // An owner the list does not hold, and a quote the quotes list does not hold, open nothing.
    charge.OwnerRef = "BK-404";
    app.Links->OpenChargeOwnerAsync(charge).GetResult();
    charge.OwnerKind = ChargeOwnerKind::Quote;
    charge.OwnerRef = "Q-1";
    app.Links->OpenChargeOwnerAsync(charge).GetResult();
    EXPECT_EQ(editors->Requests.size(), 2u);
}

// A page that is not part of the module yet, as it plugs into the table.
class ContainersLikePage final : public Vantrel::Panel {
public:
    vt::Event<std::string> AppointmentRequested;
};

TEST_F(ZiverurLinksTest, APagePlugsInWithOneRow) {
    auto module = Module();
    const auto& links = module->App().Links;
    // A row holds the page's name, the event's name, the event as a member pointer and what to do
    // with its value. The handler gets the links as an argument and captures nothing, so the row
    // can be used with any set of links.
    auto row = PageEvent::On<ContainersLikePage>(
        "Containers", "AppointmentRequested", &ContainersLikePage::AppointmentRequested,
        [](ZiverurLinks& to, const std::string& number) { to.AppointmentForContainer(number); });
    // The stand-in under the row has no such event.
    EXPECT_FALSE(row.Connect(*module->App().Pages.at("Containers"), links));
    ContainersLikePage page;
    ASSERT_TRUE(row.Connect(page, links));
    // The number goes through the same tidying as one typed by hand, so "tgbu 1234567" is kept as
    // TGBU1234567.
    page.AppointmentRequested.Raise("tgbu 1234567");
    EXPECT_EQ(links->Kept().AppointmentContainer, "TGBU1234567");
    EXPECT_EQ(module->App().Shell->SelectedDestination(), "Appointments");
}

TEST_F(ZiverurLinksTest, AQuoteBookedReloadsTheBookings) {
    auto module = Module();
    const size_t before = Lists("IBookingQueries");
    // Called directly, without a quotes page raising its event, so this covers the reload alone. A
    // booked quote adds a booking, and the bookings list would not show it until read again.
    module->App().Links->QuoteBooked();
    module->App().Work->WhenIdleAsync().GetResult();
    EXPECT_EQ(Lists("IBookingQueries"), before + 1);
}

} // namespace
} // namespace ziverur_tests
