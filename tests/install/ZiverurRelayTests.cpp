// The relay's kept lists against the store: after each kind of change, the lists of a relay that has
// answered them all along (records kept decoded, rows kept serialised) are those of a relay started
// afresh on the same store.

#include "TempDirectory.h"

#include "Install/DemoCompany.h"
#include "Install/InstallStore.h"
#include "Install/ZiverurRelay.h"

#include "Ziverur/Application/AppointmentBoard.h"
#include "Ziverur/Application/AppointmentBoardRelayClient.h"
#include "Ziverur/Application/AppointmentCommandsRelayClient.h"
#include "Ziverur/Application/AppointmentOutcomes.h"
#include "Ziverur/Application/Booking.h"
#include "Ziverur/Application/BookingCommandsRelayClient.h"
#include "Ziverur/Application/BookingContainer.h"
#include "Ziverur/Application/BookingQueriesRelayClient.h"
#include "Ziverur/Application/BookingRow.h"
#include "Ziverur/Application/BookingSave.h"
#include "Ziverur/Application/Charge.h"
#include "Ziverur/Application/ChargeLineInput.h"
#include "Ziverur/Application/Container.h"
#include "Ziverur/Application/ContainerCommandsRelayClient.h"
#include "Ziverur/Application/ContainerQueriesRelayClient.h"
#include "Ziverur/Application/ContainerRow.h"
#include "Ziverur/Application/ContainerTransitionsRelayClient.h"
#include "Ziverur/Application/Lifecycle.h"
#include "Ziverur/Application/Order.h"
#include "Ziverur/Application/OrderCommandsRelayClient.h"
#include "Ziverur/Application/TripDraft.h"
#include "Ziverur/Application/OrderQueriesRelayClient.h"
#include "Ziverur/Application/OrderRow.h"
#include "Ziverur/Application/OrganizationSummary.h"
#include "Ziverur/Application/Terminal.h"
#include "Ziverur/Application/Trip.h"
#include "Ziverur/Application/Yard.h"
#include "Ziverur/Application/ZiverurDriver.h"
#include "Ziverur/Application/ZiverurRelayJson.h"

#include "vt/json_bind.h"
#include "vt/json_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <thread>

namespace {

using namespace Vantrel::Ziverur::Application;
using Vantrel::Install::DemoCompany;
using Vantrel::Install::InstallStore;
using Vantrel::Install::ZiverurRelay;

template <class T> std::string Out(const T& value) {
    return vt::json::Serialize(value, ZiverurRelayJson().Options());
}

template <class T> T Value(const std::string& reply) {
    const auto envelope = vt::json::Parse(reply);
    const auto* value = envelope.TryGetProperty("value");
    if (!value) throw std::runtime_error("no value: " + reply.substr(0, 300));
    return vt::json::Read<T>(*value, ZiverurRelayJson().Options());
}

struct List {
    const char* Port;
    std::string_view Contract;
};
constexpr std::array<List, 3> Lists{
    {{"IOrderQueries", OrderQueriesRelayClient::Contract::ListAsync},
     {"IBookingQueries", BookingQueriesRelayClient::Contract::ListAsync},
     {"IContainerQueries", ContainerQueriesRelayClient::Contract::ListAsync}}};

class KeptLists : public ::testing::Test {
protected:
    vt::testing::TempDirectory temp;
    InstallStore store{temp.Path() / "install.sqlite"};
    vt::DateTimeOffset now = vt::DateTimeOffset::UtcNow();
    ZiverurRelay::Clock clock = [this] { return now; };
    ZiverurRelay relay{store, clock};

    void SetUp() override {
        DemoCompany::FillIfEmpty(store, relay.Today());
        ExpectAsAfresh("at first");
    }

    std::string Call(ZiverurRelay& on, const char* port, const char* method, std::string_view contract,
                     const std::string& args = "{}") {
        return on.Call(port, method, contract, vt::json::Parse(args));
    }

    // Every kept list as a relay started now answers it.
    void ExpectAsAfresh(const std::string& after) {
        ZiverurRelay fresh(store, clock);
        for (const auto& list : Lists)
            EXPECT_EQ(Call(relay, list.Port, "ListAsync", list.Contract), Call(fresh, list.Port, "ListAsync", list.Contract))
                << list.Port << " " << after;
    }

    std::vector<OrderRow> Orders() { return Value<std::vector<OrderRow>>(Call(relay, "IOrderQueries", "ListAsync", Lists[0].Contract)); }
};

TEST_F(KeptLists, FollowEveryKindOfChange) {
    const auto orders = Orders();
    ASSERT_EQ(orders.size(), static_cast<size_t>(store.Read([](InstallStore::Session& s) { return s.Count("order"); })));
    const auto bookings = Value<std::vector<BookingRow>>(Call(relay, "IBookingQueries", "ListAsync", Lists[1].Contract));
    ASSERT_EQ(bookings.size(), 24u);

    // An order saved with another lane.
    auto order = orders[3].Order;
    order.LaneCode = order.LaneCode == std::optional<std::string>("LGB-LA") ? "LGB-IE" : "LGB-LA";
    const auto saved = Value<OrderSaved>(Call(relay, "IOrderCommands", "SaveAsync",
                                              OrderCommandsRelayClient::Contract::SaveAsync,
                                              "{\"save\":" + Out(OrderSave{.Order = order}) + "}"));
    ASSERT_TRUE(saved.Stored()) << saved.Refusal.value_or("");
    ExpectAsAfresh("an order save");

    // Its container moved on: the order's status, the container's row and its booking's open orders.
    const auto& number = orders[3].ContainerNumbers[0];
    const auto rows = Value<std::vector<ContainerRow>>(Call(relay, "IContainerQueries", "ListAsync", Lists[2].Contract));
    const auto box = std::ranges::find_if(rows, [&](const ContainerRow& row) { return row.Container.Num == number; });
    ASSERT_NE(box, rows.end());
    const auto next = Lifecycle::Next(box->Container.Status, box->Container.PriorStatus);
    ASSERT_FALSE(next.empty());
    const auto moved =
        Value<ContainerSaved>(Call(relay, "IContainerTransitions", "TransitionAsync",
                                   ContainerTransitionsRelayClient::Contract::TransitionAsync,
                                   "{\"num\":" + Out(number) + ",\"to\":" + Out(next[0]) + "}"));
    ASSERT_TRUE(moved.Stored()) << moved.Refusal.value_or("");
    ExpectAsAfresh("a container move");

    // A booking saved with its first line's number changed to a container that is back (which no open
    // order carries): its orders now show that container.
    const auto& booking = bookings[5].Booking;
    auto lines = Value<std::vector<BookingContainer>>(Call(
        relay, "IBookingQueries", "ContainersAsync", BookingQueriesRelayClient::Contract::ContainersAsync,
        "{\"reference\":" + Out(booking.Ref) + "}"));
    ASSERT_FALSE(lines.empty());
    std::vector<BookingContainerLine> edited;
    for (const auto& line : lines)
        edited.push_back(BookingContainerLine{.LineId = line.LineId, .Size = line.Size, .Number = line.Number});
    const auto back = std::ranges::find_if(rows, [](const ContainerRow& row) {
        return row.Container.Status == ContainerStatus::Returned;
    });
    ASSERT_NE(back, rows.end());
    edited[0].Number = back->Container.Num;
    const auto bookingSaved = Value<BookingSaved>(
        Call(relay, "IBookingCommands", "SaveAsync", BookingCommandsRelayClient::Contract::SaveAsync,
             "{\"save\":" +
                 Out(BookingSave{.Booking = booking,
                                 .Containers = vt::ReadOnlyList<BookingContainerLine>(edited)}) +
                 "}"));
    ASSERT_TRUE(bookingSaved.Stored()) << bookingSaved.Refusal.value_or("");
    ExpectAsAfresh("a booking's line numbered again");

    // A party renamed underneath: every row that shows it.
    store.Write([&](InstallStore::Session& s) {
        auto customer = vt::json::Deserialize<OrganizationSummary>(*s.Get("organization", booking.CustomerOrganizationId),
                                                                   ZiverurRelayJson().Options());
        customer.Name += " Ltd";
        s.Put("organization", customer.Id, Out(customer));
    });
    ExpectAsAfresh("a party renamed");

    // An order's pending charge lines taken off in a save: its counts and totals.
    const auto billed = Orders();
    const auto pending = std::ranges::find_if(
        billed, [](const OrderRow& row) { return row.ChargeCount > 0 && row.PendingCount == row.ChargeCount; });
    ASSERT_NE(pending, billed.end());
    const auto cleared = Value<OrderSaved>(Call(
        relay, "IOrderCommands", "SaveAsync", OrderCommandsRelayClient::Contract::SaveAsync,
        "{\"save\":" +
            Out(OrderSave{.Order = pending->Order,
                          .Charges = vt::ReadOnlyList<ChargeLineInput>(std::vector<ChargeLineInput>{})}) +
            "}"));
    ASSERT_TRUE(cleared.Stored()) << cleared.Refusal.value_or("");
    ExpectAsAfresh("an order's charge lines taken off");

    // What the trip rows name changed underneath: a driver and a terminal renamed, then a trip removed.
    const auto withTrips = Orders();
    std::optional<Trip> driven, fromTerminal;
    for (const auto& row : withTrips)
        for (const auto& tripRow : row.TripList()) {
            if (!driven && tripRow.Trip.DriverId) driven = tripRow.Trip;
            if (!fromTerminal && tripRow.Trip.From.Kind == TripEndKind::Terminal) fromTerminal = tripRow.Trip;
        }
    ASSERT_TRUE(driven && fromTerminal);
    store.Write([&](InstallStore::Session& s) {
        auto driver = vt::json::Deserialize<ZiverurDriver>(*s.Get("driver", *driven->DriverId), ZiverurRelayJson().Options());
        driver.Last += "-Reyes";
        s.Put("driver", *driven->DriverId, Out(driver));
    });
    ExpectAsAfresh("a driver renamed");
    store.Write([&](InstallStore::Session& s) {
        auto terminal =
            vt::json::Deserialize<Terminal>(*s.Get("terminal", fromTerminal->From.Id), ZiverurRelayJson().Options());
        terminal.Name += " North";
        s.Put("terminal", fromTerminal->From.Id, Out(terminal));
    });
    ExpectAsAfresh("a terminal renamed");
    store.Write([&](InstallStore::Session& s) { s.Remove("trip", driven->Ref); });
    ExpectAsAfresh("a trip removed");

    // A yard renamed: the trips that start or end there show its new name.
    std::optional<Trip> viaYard;
    for (const auto& row : Orders())
        for (const auto& tripRow : row.TripList())
            if (!viaYard && tripRow.Trip.To.Kind == TripEndKind::Yard) viaYard = tripRow.Trip;
    ASSERT_TRUE(viaYard);
    store.Write([&](InstallStore::Session& s) {
        auto yard = vt::json::Deserialize<Yard>(*s.Get("yard", viaYard->To.Id), ZiverurRelayJson().Options());
        yard.Name += " East";
        s.Put("yard", viaYard->To.Id, Out(yard));
    });
    ExpectAsAfresh("a yard renamed");

    // A container made and deleted, an order deleted, a booking deleted with its lines.
    const auto made = Value<ContainerSaved>(
        Call(relay, "IContainerCommands", "SaveAsync", ContainerCommandsRelayClient::Contract::SaveAsync,
             "{\"create\":true,\"container\":" +
                 Out(Container{.Num = "TSTU1234567", .Status = ContainerStatus::Available}) + "}"));
    ASSERT_TRUE(made.Stored()) << made.Refusal.value_or("");
    ExpectAsAfresh("a container made");
    EXPECT_EQ(Call(relay, "IContainerCommands", "DeleteAsync",
                   ContainerCommandsRelayClient::Contract::DeleteAsync, "{\"num\":\"TSTU1234567\"}"),
              "{\"value\":null}");
    const auto remaining = Orders();
    const auto deletable = std::ranges::find_if(remaining, [](const OrderRow& row) {
        return row.Status != ContainerStatus::OutGated && row.Status != ContainerStatus::AtCustomer;
    });
    EXPECT_EQ(Call(relay, "IOrderCommands", "DeleteAsync", OrderCommandsRelayClient::Contract::DeleteAsync,
                   "{\"reference\":" + Out(deletable->Order.Ref) + "}"),
              "{\"value\":null}");
    ExpectAsAfresh("deletes");

    // The next day: the days to each last free day.
    now = now.AddDays(1);
    ExpectAsAfresh("a new day");
}

// The order list's trips name their ends as the order's own trip list does: a yard, a customer's site,
// a port and a terminal by their names, never by their ids.
TEST_F(KeptLists, TripEndsAreNamedAsTheOrdersTripsAre) {
    std::set<TripEndKind> kinds;
    for (const auto& row : Orders()) {
        if (row.TripList().empty()) continue;
        const auto own = Value<std::vector<TripRow>>(Call(relay, "IOrderQueries", "TripsAsync",
                                                          OrderQueriesRelayClient::Contract::TripsAsync,
                                                          "{\"orderRef\":" + Out(row.Order.Ref) + "}"));
        ASSERT_EQ(own.size(), row.TripList().size()) << row.Order.Ref;
        for (size_t i = 0; i < own.size(); ++i) {
            const auto& listed = row.TripList()[i];
            EXPECT_EQ(listed.From, own[i].From) << row.Order.Ref;
            EXPECT_EQ(listed.To, own[i].To) << row.Order.Ref;
            EXPECT_NE(listed.From, listed.Trip.From.Id) << row.Order.Ref << " names its start by id";
            EXPECT_NE(listed.To, listed.Trip.To.Id) << row.Order.Ref << " names its end by id";
            kinds.insert({listed.Trip.From.Kind, listed.Trip.To.Kind});
        }
    }
    EXPECT_TRUE(kinds.contains(TripEndKind::Yard));
    EXPECT_TRUE(kinds.contains(TripEndKind::Site));
}

// A demo made before its day's morning (made at night, or for a day ahead) stamps no record as changed
// later than now: a save keeps a stored change time that is ahead of the clock, so it would never move.
TEST(DemoChangeTimes, NoRecordIsChangedLaterThanTheDemoWasMade) {
    vt::testing::TempDirectory temp;
    InstallStore store(temp.Path() / "install.sqlite");
    ZiverurRelay relay(store);
    DemoCompany::FillIfEmpty(store, relay.Today().AddDays(1));
    const auto madeBy = vt::DateTimeOffset::UtcNow();
    size_t stamped = 0;
    for (const char* kind : {"order", "booking", "quote", "rate", "appointment"})
        for (const auto& [key, json] : store.Read([&](InstallStore::Session& s) { return s.List(kind); })) {
            const auto record = vt::json::Parse(json);
            const auto* at = record.TryGetProperty("changedAt");
            if (!at || at->ValueKind() != vt::json::JsonValueKind::String) continue;
            ++stamped;
            EXPECT_LE(vt::DateTimeOffset::Parse(at->GetString(), vt::CultureInfo::InvariantCulture()), madeBy)
                << kind << " " << key;
        }
    EXPECT_GT(stamped, 0u);
}

// Lists long enough to be kept in many blocks of rows: a row changed in one block, a run of rows
// taken out across blocks and many rows added inside one are each answered as a fresh relay answers.
TEST(KeptListsInBlocks, FollowChangesAcrossBlocks) {
    vt::testing::TempDirectory temp;
    InstallStore store(temp.Path() / "install.sqlite");
    ZiverurRelay relay(store);
    DemoCompany::FillIfEmpty(store, relay.Today());
    const auto number = [](int n) {
        const auto digits = std::to_string(10000000 + n);
        return "BNCU" + digits.substr(digits.size() - 7);
    };
    const auto put = [&](const std::vector<std::string>& numbers, ContainerStatus status) {
        store.Write([&](InstallStore::Session& session) {
            for (const auto& num : numbers)
                session.Put(
                    "container", num,
                    Out(Container{.Num = num, .Size = "40HC", .TerminalId = "term-apm", .Status = status}));
        });
    };
    const auto numbers = [&](int from, int to) {
        std::vector<std::string> all;
        for (int n = from; n < to; ++n)
            all.push_back(number(n));
        return all;
    };
    const auto& containers = Lists[2];
    const auto expectAsAfresh = [&](const std::string& after) {
        ZiverurRelay fresh(store);
        EXPECT_EQ(relay.Call(containers.Port, "ListAsync", containers.Contract, vt::json::Parse("{}")),
                  fresh.Call(containers.Port, "ListAsync", containers.Contract, vt::json::Parse("{}")))
            << after;
    };
    put(numbers(0, 1000), ContainerStatus::OnVessel);
    const auto served = relay.Serve(containers.Port, "ListAsync", containers.Contract, vt::json::Parse("{}"));
    ASSERT_TRUE(served.Packed);
    EXPECT_GT(served.Packed->Blocks().size(), 4u);
    expectAsAfresh("at first");

    put({number(500)}, ContainerStatus::Available);
    const auto after = relay.Serve(containers.Port, "ListAsync", containers.Contract, vt::json::Parse("{}"));
    // Only the changed row's block was packed again; the rest are the blocks of the answer before.
    size_t shared = 0;
    for (const auto& block : after.Packed->Blocks())
        shared += std::ranges::count(served.Packed->Blocks(), block);
    EXPECT_EQ(shared, after.Packed->Blocks().size() - 1);
    expectAsAfresh("a row changed");

    store.Write([&](InstallStore::Session& session) {
        for (const auto& num : numbers(200, 450))
            session.Remove("container", num);
    });
    expectAsAfresh("rows taken out across blocks");

    std::vector<std::string> inside;
    for (int i = 0; i < 600; ++i)
        inside.push_back(number(700) + "-" + std::to_string(1000 + i));
    put(inside, ContainerStatus::Available);
    expectAsAfresh("rows added inside one block");

    put(numbers(0, 1000), ContainerStatus::Available);
    expectAsAfresh("every row changed");
}

// Appointment requests and moves judged at noon (UTC, the install's clock) of the demo's day.
class AppointmentRequests : public ::testing::Test {
protected:
    vt::testing::TempDirectory temp;
    InstallStore store{temp.Path() / "install.sqlite"};
    vt::DateTimeOffset now = [] {
        const auto today = vt::DateTimeOffset::UtcNow().UtcDateTime();
        return vt::DateTimeOffset(vt::DateTime(today.Year(), today.Month(), today.Day(), 12, 0, 0, vt::DateTimeKind::Utc));
    }();
    ZiverurRelay relay{store, [this] { return now; }};

    void SetUp() override { DemoCompany::FillIfEmpty(store, relay.Today()); }

    AppointmentBoard Board(vt::DateOnly day) {
        return Value<AppointmentBoard>(relay.Call("IAppointmentBoard", "BoardAsync",
                                                  AppointmentBoardRelayClient::Contract::BoardAsync,
                                                  vt::json::Parse("{\"date\":" + Out(day) + "}")));
    }
    AppointmentRequested Request(const std::string& num, const std::string& terminal, vt::DateOnly day, vt::TimeOnly window) {
        return Value<AppointmentRequested>(relay.Call(
            "IAppointmentCommands", "RequestAsync", AppointmentCommandsRelayClient::Contract::RequestAsync,
            vt::json::Parse("{\"containerNum\":" + Out(num) + ",\"terminalId\":" + Out(terminal) +
                            ",\"date\":" + Out(day) + ",\"window\":" + Out(window) + "}")));
    }
    AppointmentMoved Move(const std::string& ref, vt::TimeOnly window) {
        return Value<AppointmentMoved>(relay.Call(
            "IAppointmentCommands", "MoveAsync", AppointmentCommandsRelayClient::Contract::MoveAsync,
            vt::json::Parse("{\"appointmentRef\":" + Out(ref) + ",\"window\":" + Out(window) + "}")));
    }
};

TEST_F(AppointmentRequests, AnImportIsBookedAtItsOwnTerminalInAWindowStillOpen) {
    const auto today = relay.Today();
    const auto board = Board(today);
    const auto need = std::ranges::find_if(board.Needs, [](const NeedsRow& row) { return !row.Container.TerminalId.empty(); });
    ASSERT_NE(need, board.Needs.end());
    const auto box = need->Container;
    const auto other = std::ranges::find_if(board.Terminals, [&](const Terminal& t) { return t.Id != box.TerminalId; });
    ASSERT_NE(other, board.Terminals.end());
    const auto own = board.WindowsOf(box.TerminalId);
    ASSERT_GE(own.size(), 2u);
    const auto late = own[own.size() - 1];
    ASSERT_GE(late, vt::TimeOnly(12, 0)) << "the test wants a window still open at noon";

    // Another terminal, even in a free window of a later day.
    const auto elsewhere = Request(box.Num, other->Id, today.AddDays(1), board.WindowsOf(other->Id)[0]);
    ASSERT_TRUE(elsewhere.Refusal.has_value());
    EXPECT_EQ(*elsewhere.Refusal, box.Num + " is at " + need->Terminal + "; ask for a window there.");
    // A window that closed this morning.
    const auto closed = Request(box.Num, box.TerminalId, today, own[0]);
    EXPECT_EQ(closed.Refusal, "The " + Appointments::WindowLabel(own[0]) + " window is over for today; pick a later one.");
    // The afternoon window is open, and the appointment cannot move back into the morning.
    const auto booked = Request(box.Num, box.TerminalId, today, late);
    ASSERT_TRUE(booked.Appointment.has_value()) << booked.Refusal.value_or("");
    EXPECT_EQ(Move(booked.Appointment->Ref, own[0]).Refusal,
              "The " + Appointments::WindowLabel(own[0]) + " window is over for today; pick a later one.");
}

// Many saves of one order as it was read, sent at once, each raising a trip and changing its charge
// lines: the store keeps exactly one of them, whatever each read before it was written, and refuses the
// others as stale; the order has that one's lines and one more trip.
TEST_F(KeptLists, SavesOfOneOrderAtOnceKeepOneAndRefuseTheRest) {
    const auto orders = Orders();
    const auto open = std::ranges::find_if(orders, [](const OrderRow& r) { return r.PendingCount == r.ChargeCount; });
    ASSERT_NE(open, orders.end());
    const auto row = *open;
    const auto tripsBefore = row.TripCount;
    constexpr int Savers = 12;
    std::atomic<int> stored{0}, stale{0};
    std::vector<std::thread> savers;
    for (int n = 0; n < Savers; ++n)
        savers.emplace_back([&, n] {
            const auto line = ChargeLineInput{.ChargeCodeId = "DRAY", .Description = "Saver " + std::to_string(n),
                                              .Qty = vt::Decimal(1), .Unit = "container",
                                              .Rate = vt::Decimal(100 + n)};
            const auto save = OrderSave{
                .Order = row.Order,
                .Charges = vt::ReadOnlyList<ChargeLineInput>(std::vector<ChargeLineInput>{line}),
                .RaisedTrips = vt::ReadOnlyList<TripDraft>(std::vector<TripDraft>{
                    {.Type = TripType::EmptyReturn, .From = TripEnd{TripEndKind::Site, "WH-" + std::to_string(n)},
                     .To = TripEnd{TripEndKind::Site, "WH-0"}}})};
            const auto saved = Value<OrderSaved>(Call(relay, "IOrderCommands", "SaveAsync",
                                                      OrderCommandsRelayClient::Contract::SaveAsync,
                                                      "{\"save\":" + Out(save) + "}"));
            if (saved.Stored())
                ++stored;
            else if (saved.Refusal && saved.Refusal->find("after you opened it") != std::string::npos)
                ++stale;
        });
    for (auto& saver : savers)
        saver.join();
    EXPECT_EQ(stored.load(), 1);
    EXPECT_EQ(stale.load(), Savers - 1);
    const auto listed = Orders();
    const auto after = std::ranges::find_if(listed, [&](const OrderRow& r) { return r.Order.Ref == row.Order.Ref; });
    ASSERT_NE(after, listed.end());
    ASSERT_EQ(after->TripCount, tripsBefore + 1);
    ASSERT_EQ(after->ChargeCount, 1);
    ExpectAsAfresh("saves of one order at once");
}

// A save checks the order as it is stored now, also right after a save of its own: once another writer of
// the store changed the order, a save of what the last save answered is refused as stale, and a save of
// the order as it is now keeps what that writer kept.
TEST_F(KeptLists, ASaveMeetsTheOrderAsItIsStoredNow) {
    const auto save = [&](const Order& order) {
        return Value<OrderSaved>(Call(relay, "IOrderCommands", "SaveAsync", OrderCommandsRelayClient::Contract::SaveAsync,
                                      "{\"save\":" + Out(OrderSave{.Order = order}) + "}"));
    };
    const auto first = save(Orders()[2].Order);
    ASSERT_TRUE(first.Stored()) << first.Refusal.value_or("");
    const auto second = save(*first.Order);
    ASSERT_TRUE(second.Stored()) << second.Refusal.value_or("");
    EXPECT_GT(*second.Order->ChangedAt, *first.Order->ChangedAt);
    EXPECT_FALSE(save(*first.Order).Stored());

    auto elsewhere = *second.Order;
    elsewhere.OwnerObjectId = "owner-elsewhere";
    elsewhere.ChangedAt = elsewhere.ChangedAt->AddSeconds(5);
    store.Write([&](InstallStore::Session& s) { s.Put("order", elsewhere.Ref, Out(elsewhere)); });
    const auto stale = save(*second.Order);
    EXPECT_FALSE(stale.Stored());
    EXPECT_NE(stale.Refusal.value_or("").find("after you opened it"), std::string::npos);
    const auto third = save(elsewhere);
    ASSERT_TRUE(third.Stored()) << third.Refusal.value_or("");
    EXPECT_EQ(third.Order->OwnerObjectId, std::optional<std::string>("owner-elsewhere"));
    ExpectAsAfresh("saves of an order changed between them");
}

// Saves that reach the store together, each putting a container on an order of its own that it did not
// carry: they are written together (the store's generation moves on once or twice, not once a save),
// and the containers rule holds among them all the same. Of two that bring lines of the same number,
// one is kept and the other refused, naming the order that now carries it; one that brings the number
// an earlier command of the same transaction gave another order's line is refused, naming that order.
TEST_F(KeptLists, SavesWrittenTogetherEachBringingAContainerStillRefuseOneTakenTwice) {
    constexpr int Savers = 10;
    std::vector<Order> movers;
    std::optional<Order> plain, renumbered;
    for (const auto& row : Orders()) {
        const bool single = !row.Order.ContainerLineId.empty() && row.Order.SecondContainerLineId.empty();
        if (single && movers.size() < static_cast<size_t>(Savers))
            movers.push_back(row.Order);
        else if (single && !renumbered)
            renumbered = row.Order;
        else if (!plain)
            plain = row.Order;
    }
    ASSERT_EQ(movers.size(), static_cast<size_t>(Savers));
    ASSERT_TRUE(plain && renumbered);
    const auto save = [&](const Order& order) {
        return Value<OrderSaved>(Call(relay, "IOrderCommands", "SaveAsync", OrderCommandsRelayClient::Contract::SaveAsync,
                                      "{\"save\":" + Out(OrderSave{.Order = order}) + "}"));
    };
    // A booking line of its own for each saver, on its order's booking, numbered with a container no order
    // carries: the last two savers' lines have the same number, and the first's the number the other
    // order's line is given.
    const auto lineId = [](int n) { return "batch-line-" + std::to_string(n); };
    const std::string given = "TSTU9000099";
    const auto number = [&](int n) { return n == 0 ? given : "TSTU90000" + std::to_string(10 + std::min(n, Savers - 2)); };

    // The writer is held by a command that adds the lines until every other waits behind it. The first
    // to follow keeps its order as it is, the next gives the other order's line the first saver's number,
    // and the saves come after them in the same transaction, the lines committed after the relay last
    // read the store.
    std::promise<void> holding, release;
    const auto released = release.get_future().share();
    std::thread holder([&] {
        store.Write([&](InstallStore::Session& s) {
            for (int n = 0; n < Savers; ++n) {
                const auto& bookingRef = movers[static_cast<size_t>(n)].BookingRef;
                s.Put("bookingLine", bookingRef + ":" + std::to_string(9000 + n),
                      Out(BookingContainer{.BookingRef = bookingRef, .Seq = 9000 + n, .Size = "40HC",
                                           .Number = number(n), .LineId = lineId(n)}));
            }
            holding.set_value();
            released.wait();
        });
    });
    holding.get_future().wait();
    const auto before = store.Generation();
    const auto queued = [] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); };
    OrderSaved kept;
    std::thread first([&] { kept = save(*plain); });
    queued();
    std::thread renumbering([&] {
        store.Write([&](InstallStore::Session& s) {
            for (const auto& [key, json] : s.List("bookingLine")) {
                auto line = vt::json::Deserialize<BookingContainer>(json, ZiverurRelayJson().Options());
                if (line.Id() != renumbered->ContainerLineId) continue;
                line.Number = given;
                s.Put("bookingLine", key, Out(line));
            }
        });
    });
    queued();
    std::vector<OrderSaved> saved(Savers);
    std::vector<std::thread> savers;
    for (int n = 0; n < Savers; ++n)
        savers.emplace_back([&, n] {
            auto order = movers[static_cast<size_t>(n)];
            order.ContainerLineId = lineId(n);
            saved[static_cast<size_t>(n)] = save(order);
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    release.set_value();
    holder.join();
    first.join();
    renumbering.join();
    for (auto& saver : savers)
        saver.join();

    const auto under = [](const std::string& number, const std::string& ref) {
        return "Container " + number + " is on order " + ref +
               ", which is still under way; an order takes a container no other order carries.";
    };
    EXPECT_TRUE(kept.Stored()) << kept.Refusal.value_or("");
    EXPECT_EQ(saved[0].Refusal.value_or(""), under(given, renumbered->Ref));
    for (int n = 1; n < Savers - 2; ++n)
        EXPECT_TRUE(saved[static_cast<size_t>(n)].Stored()) << n << ": " << saved[static_cast<size_t>(n)].Refusal.value_or("");
    const auto& one = saved[Savers - 2];
    const auto& other = saved[Savers - 1];
    ASSERT_NE(one.Stored(), other.Stored()) << "one of the two that bring " << number(Savers - 2) << " is kept";
    const auto& carried = one.Stored() ? movers[Savers - 2] : movers[Savers - 1];
    EXPECT_EQ((one.Stored() ? other : one).Refusal.value_or(""), under(number(Savers - 2), carried.Ref));
    EXPECT_LE(store.Generation() - before, 2u) << "the lines' command, then the rest written together";
    const auto listed = Orders();
    const auto carrier = std::ranges::find_if(listed, [&](const OrderRow& row) { return row.Order.Ref == carried.Ref; });
    ASSERT_NE(carrier, listed.end());
    EXPECT_EQ(carrier->Order.ContainerLineId, one.Stored() ? lineId(Savers - 2) : lineId(Savers - 1));
    ExpectAsAfresh("saves written together");
}

} // namespace
