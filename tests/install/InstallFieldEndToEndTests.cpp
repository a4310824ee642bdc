// The local install's quotes, field and charges ports as the ziverur screens call them: the program
// started with its demo company and called through the client's generated ports.

#include "TestSupport/InstallSession.h"
#include "TempDirectory.h"

#include "Install/InstallStore.h"
#include "Ziverur/Application/ChargedRecordQueriesRelayClient.h"
#include "Ziverur/Application/AppointmentBoardRelayClient.h"
#include "Ziverur/Application/AppointmentCommandsRelayClient.h"
#include "Ziverur/Application/BookingQueriesRelayClient.h"
#include "Ziverur/Application/ChargeRatingRelayClient.h"
#include "Ziverur/Application/ContainerQueriesRelayClient.h"
#include "Ziverur/Application/DispatchBoardRelayClient.h"
#include "Ziverur/Application/DispatchCommandsRelayClient.h"
#include "Ziverur/Application/DriverCommandsRelayClient.h"
#include "Ziverur/Application/DriverQueriesRelayClient.h"
#include "Ziverur/Application/Lane.h"
#include "Ziverur/Application/EquipmentCommandsRelayClient.h"
#include "Ziverur/Application/EquipmentQueriesRelayClient.h"
#include "Ziverur/Application/OperationsQueriesRelayClient.h"
#include "Ziverur/Application/OperationsStatusRelayClient.h"
#include "Ziverur/Application/OrderQueriesRelayClient.h"
#include "Ziverur/Application/QuoteCommandsRelayClient.h"
#include "Ziverur/Application/QuoteConversionRelayClient.h"
#include "Ziverur/Application/QuoteQueriesRelayClient.h"
#include "Ziverur/Application/QuoteTransitionsRelayClient.h"
#include "Ziverur/Application/TripQueriesRelayClient.h"
#include "Ziverur/Application/YardCommandsRelayClient.h"
#include "Ziverur/Application/YardQueriesRelayClient.h"
#include "Ziverur/Application/ZiverurRelayJson.h"

#include "vt/json_bind.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace Vantrel::Ziverur::Application;
using namespace vt::testing::install;

// Googletest builds a new fixture object for each test, so each test has its own directory and its
// changes don't reach another. The tests share one pattern: start an InstallProcess on Data(),
// sign in, build a relay from the access token and hand that relay to the clients. Locals go in
// reverse order, so the clients and the relay are gone before the install they call.
class InstallFieldEndToEnd : public ::testing::Test {
protected:
    // Held by the fixture rather than the test body, so the directory outlives the install that a
    // test starts as a local in its body.
    vt::testing::TempDirectory temp;
    // A child of the temporary directory. Nothing here creates it; the rating test, which opens
    // the store before an install has run, makes it first.
    std::filesystem::path Data() const { return temp.Path() / "install"; }
};

// Returns a copy of the first match, because plain auto drops the reference. That lets callers
// pass a temporary list straight from GetResult() and keep the row. With no match it throws, which
// ends the test there instead of reading past the end of the rows.
template <class Rows, class Pred> auto FindIn(const Rows& rows, Pred pred) {
    auto found = std::ranges::find_if(rows, pred);
    if (found == rows.end()) throw std::runtime_error("no such row");
    return *found;
}

// Follows one quote from saving to booking. The steps change the stored quote, so their order
// matters: the refusals expected of a draft have to be asked for before it is sent.
TEST_F(InstallFieldEndToEnd, QuotesListSaveMoveAndBook) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    QuoteQueriesRelayClient queries(relay);
    QuoteCommandsRelayClient commands(relay);
    QuoteTransitionsRelayClient transitions(relay);
    QuoteConversionRelayClient conversion(relay);

    const auto rows = queries.ListAsync({}).GetResult();
    ASSERT_GE(rows.size(), 5u);
    EXPECT_TRUE(std::ranges::all_of(rows, [](const QuoteRow& row) { return row.Customer.has_value(); }));
    EXPECT_TRUE(std::ranges::any_of(rows, [](const QuoteRow& row) { return row.PastValid; }));
    EXPECT_TRUE(std::ranges::any_of(
        rows, [](const QuoteRow& row) { return row.ChargeCount > 0 && row.Value > vt::Decimal(0); }));
    // ChargesAsync answers with two lists, the quote's own charges and those that have left it. A
    // converted quote has its charges in MovedAway, because booking moves them.
    const auto booked =
        FindIn(rows, [](const QuoteRow& row) { return row.Quote.Status == QuoteStatus::Converted; });
    EXPECT_FALSE(queries.ChargesAsync(booked.Quote.Ref, {}).GetResult().MovedAway.empty());

    // A new quote with its lines and charges.
    const auto lane = queries.LaneChoicesAsync({}).GetResult()[0];
    const auto customer = queries.CustomerChoicesAsync({}).GetResult()[0];
    // This input has no Ref; the install gives one, and the test reads it from the result. The
    // same object is therefore used again below as the base of two refused saves and for a second,
    // separate draft.
    QuoteSave save{.Quote = Quote{.CustomerRef = "RFQ-T1",
                                  .Kind = QuoteKind::Quote,
                                  .CustomerOrganizationId = customer.Id,
                                  .LaneCode = lane.Code,
                                  .Equipment = "40HC",
                                  .ContainersExpected = 2},
                   .Create = true,
                   .Containers = {QuoteContainerLine{.Size = "40HC", .Qty = 2, .Note = "live load"}},
                   .Charges = {ChargeLineInput{.ChargeCodeId = "cc-dray",
                                               .Description = "Drayage",
                                               .Qty = 2,
                                               .Unit = "container",
                                               .Rate = vt::Decimal(500)}}};
    const auto saved = commands.SaveAsync(save, {}).GetResult();
    // The refusal text is streamed so that a failed assertion shows the install's reason. The
    // assertion has to stop the test, since the next lines dereference saved.Quote.
    ASSERT_TRUE(saved.Stored()) << saved.Refusal.value_or("");
    const auto ref = saved.Quote->Ref;
    EXPECT_EQ(saved.Quote->Status, QuoteStatus::Draft);
    ASSERT_EQ(queries.ContainersAsync(ref, {}).GetResult().size(), 1u);
    ASSERT_EQ(queries.ChargesAsync(ref, {}).GetResult().Own.size(), 1u);
    // The input line has no amount, so this one is worked out by the install: 2 containers at 500
    // make 1000.
    EXPECT_EQ(queries.ChargesAsync(ref, {}).GetResult().Own[0].Amount, vt::Decimal(1000));

    // The rules the editor runs are the install's too; a stale save is refused.
    auto sheet = save;
    // The copy differs from the save that was just stored only in its kind, so the kind is what
    // gets it refused: a price sheet can't carry this content.
    sheet.Quote.Kind = QuoteKind::PriceSheet;
    EXPECT_FALSE(commands.SaveAsync(sheet, {}).GetResult().Stored());
    // The copy names the stored quote but is built from the values sent, not from what SaveAsync
    // returned. Its refusal shows that knowing the Ref is not enough to overwrite a quote; an
    // editor has to save from what it last read.
    auto stale = save;
    stale.Create = false;
    stale.Quote.Ref = ref;
    EXPECT_FALSE(commands.SaveAsync(stale, {}).GetResult().Stored());

    // Only an accepted quote books, once; then it stays.
    EXPECT_FALSE(conversion.ConvertAsync(ref, {}).GetResult().Stored());
    // Still a draft here, so neither Accepted nor Converted can be reached directly. The path is
    // Draft, Sent, Accepted, and then ConvertAsync makes the booking.
    EXPECT_FALSE(transitions.TransitionAsync(ref, QuoteStatus::Accepted, {}).GetResult().Stored());
    EXPECT_FALSE(transitions.TransitionAsync(ref, QuoteStatus::Converted, {}).GetResult().Stored());
    ASSERT_TRUE(transitions.TransitionAsync(ref, QuoteStatus::Sent, {}).GetResult().Stored());
    ASSERT_TRUE(transitions.TransitionAsync(ref, QuoteStatus::Accepted, {}).GetResult().Stored());
    const auto booking = conversion.ConvertAsync(ref, {}).GetResult();
    ASSERT_TRUE(booking.Stored()) << booking.Refusal.value_or("");
    EXPECT_EQ(booking.Booking->FromQuoteRef, std::optional<std::string>(ref));
    // One quote line with Qty 2 becomes two containers on the booking, a row for each box, where
    // the quote itself had a single row.
    EXPECT_EQ(BookingQueriesRelayClient(relay).ContainersAsync(booking.Booking->Ref, {}).GetResult().size(),
              2u);
    // The charge is moved, not split by container: one line on the quote is one line on the
    // booking, and MovedFrom keeps the quote it came from.
    const auto moved = BookingQueriesRelayClient(relay).ChargesAsync(booking.Booking->Ref, {}).GetResult();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].MovedFrom, std::optional<std::string>(ref));
    EXPECT_FALSE(conversion.ConvertAsync(ref, {}).GetResult().Stored());
    // DeleteAsync answers with nothing when the quote was removed and with a reason when it was
    // kept. The reason has to name the booking, so that the user can see what holds the quote.
    const auto kept = commands.DeleteAsync(ref, {}).GetResult();
    ASSERT_TRUE(kept.has_value());
    EXPECT_NE(kept->find(booking.Booking->Ref), std::string::npos);

    // A draft goes.
    const auto draft = commands.SaveAsync(save, {}).GetResult();
    ASSERT_TRUE(draft.Stored());
    // Deleting a draft takes its container lines with it. A second delete finds no quote and gives
    // a reason, so a repeated call is told apart from one that did something.
    EXPECT_EQ(commands.DeleteAsync(draft.Quote->Ref, {}).GetResult(), std::nullopt);
    EXPECT_TRUE(queries.ContainersAsync(draft.Quote->Ref, {}).GetResult().empty());
    EXPECT_TRUE(commands.DeleteAsync(draft.Quote->Ref, {}).GetResult().has_value());
}

// Assigns, unassigns and completes one trip. The board and duty rows are read once at the start
// and are copies, so they don't show the changes made later; the later steps take refs and names
// from them and read the trip again to check its outcome.
TEST_F(InstallFieldEndToEnd, DispatchGivesTripsToDriversAndCompletesThem) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    DispatchBoardRelayClient board(relay);
    DispatchCommandsRelayClient dispatch(relay);
    const auto rows = board.BoardAsync({}).GetResult();
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        EXPECT_EQ(row.Current.Trip.OrderRef, row.Order.Ref);
        EXPECT_FALSE(row.Current.From.empty());
        EXPECT_FALSE(row.Customer.empty());
    }
    // Five of the six drivers that ChoicesAsync lists further down; the remaining one is off
    // today.
    const auto duty = board.OnDutyAsync({}).GetResult();
    ASSERT_EQ(duty.size(), 5u);
    // Hours left follow each driver's trips today rather than one figure for all.
    EXPECT_TRUE(std::ranges::any_of(duty, [](const DutyRow& row) { return row.Driver.MinutesLeft < 660; }));
    // 660 minutes, or 11 hours, is the ceiling for a driver with no trips today. The check before
    // this one needs at least one driver below it, so a constant figure would fail.
    EXPECT_TRUE(std::ranges::all_of(duty, [](const DutyRow& row) { return row.Driver.MinutesLeft <= 660; }));
    const auto off = FindIn(DriverQueriesRelayClient(relay).ListAsync({}).GetResult(),
                            [](const DriverRow& row) { return row.OffToday; });
    // A driver who is off has 0 minutes left rather than the full 660, although no work has used
    // them up.
    EXPECT_EQ(off.MinutesLeft, 0);

    // An open trip nobody has: an off-duty driver cannot take it, one on duty with room can.
    const auto open =
        FindIn(rows, [](const BoardRow& row) { return row.Current.Trip.NeedsDriver() && !row.Held(); });
    const auto tripRef = open.Current.Trip.Ref;
    // Held trips were left out when this one was picked, so the driver is what the refusal is
    // about. Drivers are passed by organisation id.
    const auto refused = dispatch.TakeAsync(tripRef, off.Driver.OrganizationId, {}).GetResult();
    ASSERT_TRUE(refused.Refusal.has_value());
    // Picks a driver with nothing against him: below his trip limit, fit for a reefer if the order
    // needs one, and with at least 180 minutes, or 3 hours, left. Without these conditions the
    // take below could be refused for a reason the test isn't about.
    const auto free = FindIn(duty, [&](const DutyRow& row) {
        return !row.AtCapacity() && (!open.Reefer || row.Reefer()) && row.Driver.MinutesLeft >= 180;
    });
    const auto taken = dispatch.TakeAsync(tripRef, free.Id(), {}).GetResult();
    ASSERT_FALSE(taken.Refusal.has_value()) << *taken.Refusal;
    EXPECT_EQ(taken.Trip->DriverId, std::optional<std::string>(free.Id()));
    // No driver takes the trip back ("Unassign"); a second time there is nobody to take it from.
    const auto back = dispatch.TakeAsync(tripRef, "", {}).GetResult();
    ASSERT_FALSE(back.Refusal.has_value()) << *back.Refusal;
    EXPECT_FALSE(back.Trip->DriverId.has_value());
    // The trip itself no longer names a driver, so the result says separately who had it.
    EXPECT_TRUE(back.PriorDriver.has_value());
    EXPECT_TRUE(dispatch.TakeAsync(tripRef, "", {}).GetResult().Refusal.has_value());
    // The trip is given out again because the later steps complete it and expect this driver's
    // name on it.
    ASSERT_FALSE(dispatch.TakeAsync(tripRef, free.Id(), {}).GetResult().Refusal.has_value());

    // The customs hold is the board's own rule, and the install keeps it.
    const auto held = FindIn(rows, [](const BoardRow& row) { return row.Held(); });
    // The driver has taken a trip since the duty list was read, so a refusal by itself could have
    // another cause. The text is checked to make sure that the hold was the reason.
    const auto onHold = dispatch.TakeAsync(held.Current.Trip.Ref, free.Id(), {}).GetResult();
    ASSERT_TRUE(onHold.Refusal.has_value());
    EXPECT_NE(onHold.Refusal->find("hold"), std::string::npos);

    TripQueriesRelayClient tripQueries(relay);
    // Asked before the trip is completed, to fix the starting point: no refusal means that another
    // trip can be raised on this order. The same question is put again after completion.
    EXPECT_EQ(tripQueries.RaiseRefusalAsync(open.Order.Ref, {}).GetResult(), std::nullopt);
    const auto completed = dispatch.CompleteAsync(tripRef, {}).GetResult();
    ASSERT_FALSE(completed.Refusal.has_value()) << *completed.Refusal;
    EXPECT_EQ(completed.Trip->Status, TripStatus::Completed);
    // Completing is not repeatable: the second call is refused instead of moving the container
    // again. An unknown trip ref also comes back as a refusal in the result, not as an exception.
    EXPECT_TRUE(dispatch.CompleteAsync(tripRef, {}).GetResult().Refusal.has_value());
    EXPECT_TRUE(dispatch.TakeAsync("T-nothing", free.Id(), {}).GetResult().Refusal.has_value());

    // Read back through the order's own port, so the status and driver are checked as stored and
    // not just as the dispatch call returned them.
    const auto trips = OrderQueriesRelayClient(relay).TripsAsync(open.Order.Ref, {}).GetResult();
    const auto row = FindIn(trips, [&](const TripRow& trip) { return trip.Trip.Ref == tripRef; });
    EXPECT_EQ(row.Trip.Status, TripStatus::Completed);
    EXPECT_EQ(row.Driver, free.Driver.Name());

    // A finished empty return closes the order to further trips.
    const bool closed = std::ranges::any_of(
        completed.Moved, [](const Container& box) { return box.Status == ContainerStatus::Returned; });
    // The trip was picked for being open, not for its type, so the expected answer depends on what
    // it did. If completing it left a container Returned, a refusal is required; if not, the order
    // still has to accept trips.
    EXPECT_EQ(tripQueries.RaiseRefusalAsync(open.Order.Ref, {}).GetResult().has_value(), closed);
    const auto choices = tripQueries.ChoicesAsync(open.Order.Ref, {}).GetResult();
    EXPECT_EQ(choices.Terminals.size(), 6u);
    EXPECT_FALSE(choices.Yards.empty());
    // Includes the driver who is off today, so this is one more than the on-duty list.
    EXPECT_EQ(choices.Drivers.size(), 6u);
    EXPECT_TRUE(tripQueries.RaiseRefusalAsync("O-none", {}).GetResult().has_value());
}

// A pull into the yard takes the box out of the terminal and stands it in the yard's loaded block.
TEST_F(InstallFieldEndToEnd, APullCompletedIntoTheYardGatesTheBoxIn) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    DispatchCommandsRelayClient dispatch(relay);
    const auto rows = DispatchBoardRelayClient(relay).BoardAsync({}).GetResult();
    // The row already has a driver and a container with a set appointment, so completing the trip
    // is the only change this test has to make.
    const auto pull = FindIn(rows, [](const BoardRow& row) {
        return row.Current.Trip.Type == TripType::PullFromTerminal &&
               row.Current.Trip.To.Kind == TripEndKind::Yard && row.Current.Trip.DriverId &&
               row.Status == ContainerStatus::ApptSet;
    });
    const auto done = dispatch.CompleteAsync(pull.Current.Trip.Ref, {}).GetResult();
    ASSERT_FALSE(done.Refusal.has_value()) << *done.Refusal;
    ASSERT_EQ(done.Moved.size(), 1u);
    // OutGated although the box now stands in a yard: the container's status records that it left
    // the terminal, and its place in the yard is a separate record, returned in GatedIn.
    EXPECT_EQ(done.Moved[0].Status, ContainerStatus::OutGated);
    // Compared with the install's own date, so the test doesn't depend on its own clock or time
    // zone agreeing with the install's.
    EXPECT_EQ(done.Moved[0].OutGatedOn,
              std::optional<vt::DateOnly>(DispatchBoardRelayClient(relay).TodayAsync({}).GetResult()));
    ASSERT_EQ(done.GatedIn.size(), 1u);
    EXPECT_EQ(done.GatedIn[0].YardId, pull.Current.Trip.To.Id);
    EXPECT_EQ(done.GatedIn[0].Position.substr(0, 2), "A-");
    // Read again after completion to see that the position was stored. An empty tile has no Unit
    // and an empty optional doesn't equal a number, so free tiles can't match.
    const auto board = YardQueriesRelayClient(relay).BoardAsync(pull.Current.Trip.To.Id, {}).GetResult();
    EXPECT_TRUE(std::ranges::any_of(board.Blocks[0].Tiles,
                                    [&](const YardTile& tile) { return tile.Unit == done.Moved[0].Num; }));
    // The order's next trip is the board's current one now.
    const auto after = FindIn(DispatchBoardRelayClient(relay).BoardAsync({}).GetResult(),
                              [&](const BoardRow& row) { return row.Order.Ref == pull.Order.Ref; });
    // The board has one current trip for an order. With the pull completed the same order is still
    // listed, now with the delivery that follows it.
    EXPECT_EQ(after.Current.Trip.Type, TripType::DeliverToConsignee);
}

// Takes one appointment through request, confirmation, move and cancellation, and checks after
// each step what happened to the container and its trip. The ref stays the same throughout.
TEST_F(InstallFieldEndToEnd, AppointmentsAreRequestedConfirmedMovedAndCancelled) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    AppointmentBoardRelayClient board(relay);
    AppointmentCommandsRelayClient commands(relay);
    // Every date in this test is counted from the install's own day, so a request is ahead of or
    // behind the day that the install judges it by.
    const auto today = board.TodayAsync({}).GetResult();
    const auto tomorrow = today.AddDays(1);

    const auto first = board.BoardAsync(tomorrow, {}).GetResult();
    ASSERT_EQ(first.Terminals.size(), 6u);
    ASSERT_FALSE(first.Needs.empty());
    const auto box = first.Needs[0].Container;
    // A free window of the container's terminal on the day after tomorrow.
    const auto day = today.AddDays(2);
    // Two windows are needed: the first for the request, the second for the repeated request that
    // is refused and later as the target of the move.
    const auto windows = board.BoardAsync(day, {}).GetResult().WindowsOf(box.TerminalId);
    ASSERT_GE(windows.size(), 2u);
    const auto requested = commands.RequestAsync(box.Num, box.TerminalId, day, windows[0], {}).GetResult();
    ASSERT_TRUE(requested.Appointment.has_value()) << requested.Refusal.value_or("");
    const auto ref = requested.Appointment->Ref;
    EXPECT_EQ(requested.Appointment->Status, AppointmentStatus::Requested);

    // Refusals: the same container again, a window the terminal lacks, a day gone by, an unknown box.
    EXPECT_TRUE(
        commands.RequestAsync(box.Num, box.TerminalId, day, windows[1], {}).GetResult().Refusal.has_value());
    EXPECT_TRUE(commands.RequestAsync(box.Num, box.TerminalId, day, vt::TimeOnly(3, 17), {})
                    .GetResult()
                    .Refusal.has_value());
    EXPECT_TRUE(commands.RequestAsync(box.Num, box.TerminalId, today.AddDays(-1), windows[0], {})
                    .GetResult()
                    .Refusal.has_value());
    EXPECT_TRUE(commands.RequestAsync("ABCU0000000", box.TerminalId, day, windows[0], {})
                    .GetResult()
                    .Refusal.has_value());

    const auto confirmed = commands.ConfirmAsync(ref, {}).GetResult();
    ASSERT_FALSE(confirmed.Refusal.has_value()) << *confirmed.Refusal;
    ASSERT_TRUE(confirmed.Container.has_value());
    // Confirming changes three records together: the appointment, the container, which becomes
    // ApptSet, and the trip, whose start is set to the window. A second confirmation is refused,
    // as the appointment is no longer waiting for one.
    EXPECT_EQ(confirmed.Container->Status, ContainerStatus::ApptSet);
    ASSERT_TRUE(confirmed.Trip.has_value());
    EXPECT_EQ(confirmed.Trip->Start, std::optional<vt::TimeOnly>(windows[0]));
    EXPECT_TRUE(commands.ConfirmAsync(ref, {}).GetResult().Refusal.has_value());

    // MoveAsync takes a window and no date, so the appointment stays on its day. The trip's start
    // has to follow, or the dispatcher would see the old time.
    const auto moved = commands.MoveAsync(ref, windows[1], {}).GetResult();
    ASSERT_FALSE(moved.Refusal.has_value()) << *moved.Refusal;
    EXPECT_EQ(moved.Appointment->Window, windows[1]);
    ASSERT_TRUE(moved.Trip.has_value());
    EXPECT_EQ(moved.Trip->Start, std::optional<vt::TimeOnly>(windows[1]));
    const auto shown = board.BoardAsync(day, {}).GetResult();
    // Slots are looked up by terminal and window within the board's day, and TryGetValue gives
    // null if there is no entry. Finding one shows that the board has followed the move.
    ASSERT_NE(shown.Slots.TryGetValue(AppointmentSlot{box.TerminalId, windows[1]}), nullptr);

    // No value means cancelled; the second call returns a reason because there is nothing left to
    // cancel. The container then goes back from ApptSet to Available, so it can be booked again.
    EXPECT_EQ(commands.CancelAsync(ref, {}).GetResult(), std::nullopt);
    EXPECT_TRUE(commands.CancelAsync(ref, {}).GetResult().has_value());
    const auto after = FindIn(ContainerQueriesRelayClient(relay).ListAsync({}).GetResult(),
                              [&](const ContainerRow& row) { return row.Container.Num == box.Num; });
    EXPECT_EQ(after.Container.Status, ContainerStatus::Available);
}

TEST_F(InstallFieldEndToEnd, YardsShowTheirTilesAndRefuseWhatWouldLoseAUnit) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    YardQueriesRelayClient queries(relay);
    YardCommandsRelayClient commands(relay);

    const auto rows = queries.ListAsync({}).GetResult();
    ASSERT_EQ(rows.size(), 2u);
    // A yard with at least one unit is needed, since the refusals below protect the units standing
    // in it.
    const auto busy = FindIn(rows, [](const YardRow& row) { return row.Occupied() > 0; });
    const auto board = queries.BoardAsync(busy.Yard.Id, {}).GetResult();
    ASSERT_TRUE(board.Yard.has_value());
    EXPECT_EQ(board.Yard->Id, busy.Yard.Id);
    EXPECT_EQ(board.Yards.size(), 2u);
    // The list and the board arrive at this figure through different queries, and they have to
    // agree.
    EXPECT_EQ(board.Occupied(), busy.Occupied());
    for (const auto& block : board.Blocks)
        for (const auto& tile : block.Tiles) {
            // Both or neither: an occupied tile says how long its unit has stood there, and a free
            // tile has no count, not even zero.
            EXPECT_EQ(tile.Unit.has_value(), tile.DaysInPosition.has_value()) << tile.Position;
            if (tile.Unit) { EXPECT_FALSE(tile.Detail.empty()) << tile.Position; }
        }
    // An unknown yard shows the first one.
    EXPECT_TRUE(queries.BoardAsync("yard-none", {}).GetResult().Yard.has_value());

    const auto refusal = commands.DeleteAsync(busy.Yard.Id, {}).GetResult();
    ASSERT_TRUE(refusal.has_value());
    EXPECT_NE(refusal->find("Gate them out"), std::string::npos);
    // Saving the yard with no blocks would leave its units without a position, so an edit that
    // takes occupied space away is refused just as deleting the yard is. The flag false marks an
    // edit; true below creates a yard.
    auto shrunk = busy.Yard;
    shrunk.Blocks = {};
    EXPECT_FALSE(commands.SaveAsync(shrunk, false, {}).GetResult().Refusal == std::nullopt);

    const auto made = commands
                          .SaveAsync(Yard{.Name = "Terminal Island Annex",
                                          .PlaceLocode = "uslgb",
                                          .Blocks = {YardBlockSize{.Block = YardBlock::A, .Positions = 4}}},
                                     true, {})
                          .GetResult();
    ASSERT_TRUE(made.Yard.has_value()) << made.Refusal.value_or("");
    // The place code is stored in capitals however it was typed: "uslgb" becomes "USLGB".
    EXPECT_EQ(made.Yard->PlaceLocode, "USLGB");
    // A block may be listed once. Sizes 2 and 3 for the same block are refused, not added up to 5
    // or settled by taking the last one.
    EXPECT_TRUE(commands
                    .SaveAsync(Yard{.Name = "Twice",
                                    .Blocks = {YardBlockSize{.Block = YardBlock::A, .Positions = 2},
                                               YardBlockSize{.Block = YardBlock::A, .Positions = 3}}},
                               true, {})
                    .GetResult()
                    .Refusal.has_value());
    EXPECT_EQ(commands.DeleteAsync(made.Yard->Id, {}).GetResult(), std::nullopt);
    // Two at the start, one made and one deleted leaves two. The count also shows that the refused
    // yard was not stored.
    EXPECT_EQ(queries.ListAsync({}).GetResult().size(), 2u);
}

TEST_F(InstallFieldEndToEnd, EquipmentOnHireUnderBoxesIsKeptOnHire) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    EquipmentQueriesRelayClient queries(relay);
    EquipmentCommandsRelayClient commands(relay);

    const auto rows = queries.ListAsync({}).GetResult();
    const auto under = FindIn(rows, [](const EquipmentRow& row) { return !row.UnderContainers.empty(); });
    EXPECT_TRUE(under.Days.has_value());
    // Off-hiring would give back a chassis or genset that a container still depends on.
    // OffHireAsync puts its refusal in the result, while DeleteAsync raises a fault, so the next
    // line checks a fault code instead; "none" further down stands for a call that raised nothing.
    EXPECT_FALSE(commands.OffHireAsync(under.Unit.Num, {}).GetResult().Stored());
    EXPECT_EQ(FaultCode([&] { commands.DeleteAsync(under.Unit.Num, {}).GetResult(); }), "refused");

    const auto idle =
        FindIn(rows, [](const EquipmentRow& row) { return row.Unit.Status == EquipmentStatus::Idle; });
    // Days are counted for a unit on hire, so an idle one has no figure. It also can't be taken
    // off hire, because no hire is open.
    EXPECT_FALSE(idle.Days.has_value());
    EXPECT_FALSE(commands.OffHireAsync(idle.Unit.Num, {}).GetResult().Stored());
    const auto hired = commands.TransitionAsync(idle.Unit.Num, EquipmentStatus::OnHire, {}).GetResult();
    ASSERT_TRUE(hired.Stored()) << hired.Refusal.value_or("");
    // The transition fills in the hire date itself; the caller passes only the new status.
    EXPECT_EQ(hired.Unit->OnHireSince, std::optional<vt::DateOnly>(queries.TodayAsync({}).GetResult()));
    const auto back = commands.OffHireAsync(idle.Unit.Num, {}).GetResult();
    ASSERT_TRUE(back.Stored()) << back.Refusal.value_or("");
    EXPECT_EQ(FaultCode([&] { commands.DeleteAsync(idle.Unit.Num, {}).GetResult(); }), "none");
    EXPECT_EQ(FaultCode([&] { commands.DeleteAsync(idle.Unit.Num, {}).GetResult(); }), "refused");

    auto unit = EquipmentUnit{
        .Num = " trac5120999 ", .Kind = "Chassis", .Pool = "TRAC Intermodal", .Rate = vt::Decimal(30)};
    const auto made = commands.SaveAsync(unit, true, {}).GetResult();
    ASSERT_TRUE(made.Stored()) << made.Refusal.value_or("");
    // The number is trimmed and put in capitals before it is stored, so " trac5120999 " becomes
    // "TRAC5120999". Creating from the same raw text again is refused, because the number it leads
    // to is already taken.
    EXPECT_EQ(made.Unit->Num, "TRAC5120999");
    EXPECT_FALSE(commands.SaveAsync(unit, true, {}).GetResult().Stored());
    // The first edit of what was read is stored; a second from the same read is stale.
    EXPECT_TRUE(commands.SaveAsync(*made.Unit, false, {}).GetResult().Stored());
    EXPECT_FALSE(commands.SaveAsync(*made.Unit, false, {}).GetResult().Stored());

    ContainerQueriesRelayClient boxes(relay);
    // The flag chooses the list: true offers gensets, false offers chassis. Units in the shop are
    // left out of the chassis list, since they can't go under a box.
    const auto gensets = boxes.UnitChoicesAsync(true, {}).GetResult();
    ASSERT_FALSE(gensets.empty());
    EXPECT_TRUE(std::ranges::all_of(gensets, [](const EquipmentUnit& u) { return u.Kind == "Genset"; }));
    const auto chassis = boxes.UnitChoicesAsync(false, {}).GetResult();
    EXPECT_TRUE(std::ranges::none_of(chassis, [](const EquipmentUnit& u) {
        return u.Kind == "Genset" || u.Status == EquipmentStatus::InShop;
    }));
}

TEST_F(InstallFieldEndToEnd, DriversAreSavedAndKeptWhileTripsNameThem) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    DriverQueriesRelayClient queries(relay);
    DriverCommandsRelayClient commands(relay);

    const auto rows = queries.ListAsync({}).GetResult();
    const auto busy = FindIn(rows, [](const DriverRow& row) { return !row.Trips.empty(); });
    ASSERT_TRUE(busy.Contact.has_value());
    EXPECT_EQ(queries.ContactAsync(busy.Driver.ContactId, {}).GetResult().Name, busy.Contact->Name);
    EXPECT_EQ(queries.ContactChoicesAsync(busy.Driver.OrganizationId, {}).GetResult().size(), 1u);
    EXPECT_EQ(queries.OrganizationAsync(busy.Driver.OrganizationId, {}).GetResult().Id,
              busy.Driver.OrganizationId);
    // Refused because trips still name this driver; deleting the record would leave them pointing
    // at nobody.
    EXPECT_TRUE(commands.DeleteAsync(busy.Driver.OrganizationId, {}).GetResult().has_value());
    // A new driver is offered no customer and no organisation that already drives.
    const auto offered = queries.OrganizationChoicesAsync(std::nullopt, {}).GetResult();
    EXPECT_TRUE(std::ranges::none_of(
        offered, [&](const OrganizationSummary& o) { return o.Id == busy.Driver.OrganizationId; }));

    // The draft gives a name for a new organisation instead of the id of an existing one, so a
    // successful save creates both the organisation and its driver. TripsPerDay is text as typed:
    // "two" is refused, while "4" is read as the number 4.
    DriverDraft draft{.NewOrganizationName = "Reyes Haulage LLC",
                      .First = " Ana ",
                      .Last = "Reyes",
                      .Cdl = "CA-D9911",
                      .DomicileLocode = "uslgb",
                      .TripsPerDay = "two"};
    EXPECT_FALSE(commands.SaveAsync(draft, {}).GetResult().Stored());
    draft.TripsPerDay = "4";
    const auto saved = commands.SaveAsync(draft, {}).GetResult();
    ASSERT_TRUE(saved.Stored()) << saved.Refusal.value_or("");
    ASSERT_TRUE(saved.CreatedOrganizationId.has_value());
    // Spaces around the typed name are dropped: " Ana " is stored as "Ana".
    EXPECT_EQ(saved.Driver->First, "Ana");
    EXPECT_EQ(saved.Driver->TripsPerDay, std::optional<int32_t>(4));
    EXPECT_EQ(queries.OrganizationAsync(*saved.CreatedOrganizationId, {}).GetResult().Name,
              "Reyes Haulage LLC");
    const auto listed = FindIn(queries.ListAsync({}).GetResult(), [&](const DriverRow& row) {
        return row.Driver.OrganizationId == *saved.CreatedOrganizationId;
    });
    // With no trips yet, the new driver has the full 660 minutes. That also lets him be deleted,
    // unlike the busy driver above.
    EXPECT_EQ(listed.MinutesLeft, 660);
    EXPECT_EQ(commands.DeleteAsync(*saved.CreatedOrganizationId, {}).GetResult(), std::nullopt);
    EXPECT_TRUE(commands.DeleteAsync(*saved.CreatedOrganizationId, {}).GetResult().has_value());
}

TEST_F(InstallFieldEndToEnd, ChargesAndTheirCodesPayeesAndContacts) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    OrderQueriesRelayClient orders(relay);
    BookingQueriesRelayClient bookings(relay);
    ChargedRecordQueriesRelayClient charged(relay);

    const auto codes = charged.ChargeCodeChoicesAsync({}, {}).GetResult();
    EXPECT_TRUE(std::ranges::none_of(codes, [](const ChargeCodeSummary& c) { return c.IsRetired; }));
    const auto withUsed = charged.ChargeCodeChoicesAsync({"cc-split"}, {}).GetResult();
    // The plain list leaves out retired codes. Passing the ids that a record already uses adds
    // those back, so an old charge can still show its code; here "cc-split" makes the list one
    // longer.
    EXPECT_EQ(withUsed.size(), codes.size() + 1);

    // A booking's pre-pull moved to its order shows on both sides.
    bool sawMove = false;
    // Not every booking has moved charges, so those without are skipped. The flag makes sure that
    // at least one was compared; without it, a demo with no moves would pass unchecked.
    for (const auto& row : bookings.ListAsync({}).GetResult()) {
        const auto moved = bookings.MovedToOrdersAsync(row.Booking.Ref, {}).GetResult();
        if (moved.empty()) continue;
        sawMove = true;
        const auto onOrder = orders.ChargesAsync(moved[0].OwnerRef, {}).GetResult();
        // Matched by charge id: what the booking shows as moved and what the order shows as its
        // own are one charge, not two with equal values.
        EXPECT_TRUE(std::ranges::any_of(onOrder, [&](const Charge& c) { return c.Id == moved[0].Id; }));
    }
    EXPECT_TRUE(sawMove);
    EXPECT_FALSE(orders.PayeeChoicesAsync({}).GetResult().empty());
    const auto customer = orders.OrganizationChoicesAsync({}).GetResult();
    const auto sunridge =
        FindIn(customer, [](const OrganizationSummary& o) { return o.Id == "org-cust-sunridge"; });
    // The demo's two people at the customer and the book's two: one list of contacts.
    EXPECT_EQ(charged.PartyContactsAsync(sunridge.Id, {}).GetResult().size(), 4u);
    // An unknown party gives an empty list and no fault.
    EXPECT_TRUE(charged.PartyContactsAsync("org-none", {}).GetResult().empty());
}

// Rates come from the rate ports; here two are put in the store before the install starts.
TEST_F(InstallFieldEndToEnd, RatingPricesALineOrOffersTheRatesToPick) {
    {
        // The store opens its database file inside this folder, and no install has run yet to
        // create it. The enclosing braces close the store again before the install starts on the
        // same file.
        std::filesystem::create_directories(Data());
        Vantrel::Install::InstallStore store(Data() / "install.sqlite");
        // The rows are written with the relay's own JSON options, so their field names and enum
        // values take the form that the relay's types are read with.
        const auto& wire = ZiverurRelayJson().Options();
        store.Write([&](Vantrel::Install::InstallStore::Session& session) {
            session.Put(
                "tariff", "TF-STD",
                vt::json::Serialize(Tariff{.Id = "TF-STD", .Direction = TariffDirection::Income}, wire));
            // Naming a party limits this tariff to one customer. The standard tariff above names
            // none, so it serves every customer without a better one.
            session.Put("tariff", "TF-SUN",
                        vt::json::Serialize(Tariff{.Id = "TF-SUN",
                                                   .Direction = TariffDirection::Income,
                                                   .PartyOrganizationId = "org-cust-sunridge"},
                                            wire));
            // The id is both the store key and the rate's own Id, so it is copied where the other
            // strings are moved. Each rate runs from port USLGB to "zone-test", the same two ends
            // as the lane below; that is what makes them fit it.
            auto rate = [&](std::string id, std::string tariff, std::string code, RatePrice price) {
                session.Put("rate", id,
                            vt::json::Serialize(
                                Rate{.Id = id,
                                     .TariffId = std::move(tariff),
                                     .ChargeCode = std::move(code),
                                     .Origin = RateEndpoint{.Type = RateEndpointType::Port, .Ref = "USLGB"},
                                     .Destination = RateEndpoint{.Type = RateEndpointType::Zone,
                                                                 .Ref = "zone-test"},
                                     .Price = std::move(price)},
                                wire));
            };
            // A lane of the test's own, so that no rate of the demo's prices it.
            session.Put("lane", "TST-ON",
                        vt::json::Serialize(Lane{.Code = "TST-ON",
                                                 .Name = "Long Beach to the test zone",
                                                 .PortLocode = "USLGB",
                                                 .OriginTerminalId = "term-lbct",
                                                 .DestinationKind = LaneDestinationKind::Zone,
                                                 .DestinationRef = "zone-test",
                                                 .Miles = 58},
                                            wire));
            // Two prices for the same code on the same lane, 700 in the standard tariff and 650 in
            // the customer's, so the result shows which tariff was used.
            rate("R-STD", "TF-STD", "DRAY", RatePrice{.Basis = PriceBasis::Flat, .Flat = vt::Decimal(700)});
            rate("R-SUN", "TF-SUN", "DRAY", RatePrice{.Basis = PriceBasis::Flat, .Flat = vt::Decimal(650)});
            rate("R-FSC1", "TF-STD", "FSC",
                 RatePrice{
                     .Basis = PriceBasis::PerMile, .PerMile = vt::Decimal(2), .Minimum = vt::Decimal(150)});
            // A second fuel rate in the same tariff with the same two ends. Nothing ranks one
            // above the other, which is what leads to the choice tested below.
            rate("R-FSC2", "TF-STD", "FSC", RatePrice{.Basis = PriceBasis::Flat, .Flat = vt::Decimal(160)});
        });
    }
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    ChargeRatingRelayClient rating(relay);
    // Four lines for four outcomes: one rate wins, two rates tie, a code has no rate on this lane,
    // and a code id is unknown. The result has an entry for each, so an unrated line doesn't stop
    // the others.
    const std::vector<RatingInput> lines{{.Key = "0", .ChargeCodeId = "cc-dray", .Qty = 1, .Size = "40HC"},
                                         {.Key = "1", .ChargeCodeId = "cc-fsc", .Qty = 1, .Size = "40HC"},
                                         {.Key = "2", .ChargeCodeId = "cc-det", .Qty = 1, .Size = "40HC"},
                                         {.Key = "3", .ChargeCodeId = "cc-none", .Qty = 1, .Size = "40HC"}};
    const auto sunridge = rating.RateLinesAsync("TST-ON", "org-cust-sunridge", lines, {}).GetResult();
    ASSERT_EQ(sunridge.size(), 4u);
    // Both tariffs have a drayage rate here, and the customer's own comes first: 650, not 700.
    EXPECT_EQ(sunridge[0].Rate, std::optional<vt::Decimal>(vt::Decimal(650)));
    EXPECT_EQ(sunridge[0].Provenance, "Rated by R-SUN");
    // The customer's tariff has no fuel rate, so the standard tariff is used, and there both rates
    // fit. The install doesn't choose for the user; it returns the two as candidates, at 150 and
    // 160.
    EXPECT_TRUE(sunridge[1].NeedsPick());
    ASSERT_EQ(sunridge[1].Candidates.size(), 2u);
    // 58 miles at 2 a mile is below the minimum.
    EXPECT_TRUE(std::ranges::any_of(sunridge[1].Candidates,
                                    [](const RateResolution& c) { return c.Amount == vt::Decimal(150); }));
    // An unrated line has no rate at all instead of a rate of 0, so it can't be taken for a free
    // service, and it carries a reason.
    for (size_t n : {2u, 3u}) {
        EXPECT_FALSE(sunridge[n].Rate.has_value());
        EXPECT_EQ(sunridge[n].Provenance, "Unrated");
        EXPECT_TRUE(sunridge[n].Refusal.has_value());
    }
    // Another customer gets the standard tariff; another lane fits neither end of these rates (the
    // demo's own rates price it).
    EXPECT_EQ(rating.RateLinesAsync("TST-ON", "org-cust-mesa", lines, {}).GetResult()[0].Rate,
              std::optional<vt::Decimal>(vt::Decimal(700)));
    // The test's rates end at "zone-test", so on this lane neither of its drayage rates may turn
    // up among the candidates.
    const auto basin = rating.RateLinesAsync("LGB-LA", "org-cust-sunridge", lines, {}).GetResult()[0];
    for (const auto& candidate : basin.Candidates)
        EXPECT_TRUE(candidate.RateId != "R-STD" && candidate.RateId != "R-SUN") << candidate.RateId;
    // A terminal-to-terminal rate prices the facility lane between those terminals: its destination is
    // the lane's destination terminal, not its origin.
    const auto rail = rating.RateLinesAsync("APM-SBD", "org-cust-mesa", lines, {}).GetResult();
    ASSERT_FALSE(rail.empty());
    EXPECT_EQ(rail[0].Rate, std::optional<vt::Decimal>(vt::Decimal(575)));
    EXPECT_EQ(rail[0].Provenance, "Rated by R-1004");
}

TEST_F(InstallFieldEndToEnd, TheDaysCountersAndStatusLine) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    const auto snapshot = OperationsQueriesRelayClient(relay).SnapshotAsync({}).GetResult();
    EXPECT_EQ(snapshot.Today, DispatchBoardRelayClient(relay).TodayAsync({}).GetResult());
    // The counters are optional, so a missing figure differs from zero. The assertion has to come
    // first because the next lines dereference this one.
    ASSERT_TRUE(snapshot.TripsWithoutDriver.has_value());
    // The counter and the list behind it come in the same snapshot and have to match, or a screen
    // would announce a number of trips that it can't list.
    EXPECT_EQ(static_cast<size_t>(*snapshot.TripsWithoutDriver), snapshot.NeedingDriver.size());
    EXPECT_GT(*snapshot.TripsWithoutDriver, 0);
    // The board has one row for an order, so its row count is the number of orders on it.
    EXPECT_EQ(snapshot.OrdersOnBoard,
              std::optional<int32_t>(
                  static_cast<int32_t>(DispatchBoardRelayClient(relay).BoardAsync({}).GetResult().size())));
    EXPECT_GT(snapshot.UnbilledOnOrders.value_or(vt::Decimal(0)), vt::Decimal(0));
    EXPECT_GT(snapshot.UnbilledOnQuotes.value_or(vt::Decimal(0)), vt::Decimal(0));
    EXPECT_EQ(snapshot.ChassisOffHireDue, std::optional<int32_t>(1));
    // Only its presence is checked; any number passes, including 0.
    EXPECT_TRUE(snapshot.ContainerNumbersMissing.has_value());

    OperationsStatusRelayClient status(relay);
    const auto yard = YardQueriesRelayClient(relay).ListAsync({}).GetResult()[0].Yard;
    // The status line's yard text depends on the yard id passed in: it starts with that yard's
    // name, and without an id the line has no yard part. The driver counts have to agree with the
    // duty list and the snapshot.
    const auto line = status.ReadAsync(std::nullopt, yard.Id, {}).GetResult();
    ASSERT_TRUE(line.Yard.has_value());
    EXPECT_TRUE(line.Yard->starts_with(yard.Name));
    EXPECT_EQ(line.OnDuty, std::optional<int32_t>(5));
    EXPECT_EQ(line.WithoutDriver, snapshot.TripsWithoutDriver);
    EXPECT_FALSE(status.ReadAsync(std::nullopt, std::nullopt, {}).GetResult().Yard.has_value());
}

} // namespace
