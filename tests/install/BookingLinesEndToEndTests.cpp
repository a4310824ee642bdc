// A booking's container lines through the install program, as the booking editor saves them: a new line
// is given an id no stored line holds, so no order is moved onto it, and a container another open order
// or booking carries is refused; the same holds of the lines a quote is booked into and of an order's
// lines, and a store an earlier build left with its line counter behind its lines is mended on start.
// Each test ends with the store's check (TestSupport/InstallSession.h).

#include "TempDirectory.h"
#include "TestSupport/InstallSession.h"

#include "Ziverur/Application/BookingCommandsRelayClient.h"
#include "Ziverur/Application/BookingQueriesRelayClient.h"
#include "Ziverur/Application/OrderCommandsRelayClient.h"
#include "Ziverur/Application/OrderQueriesRelayClient.h"
#include "Ziverur/Application/QuoteConversionRelayClient.h"
#include "Ziverur/Application/QuoteQueriesRelayClient.h"
#include "Ziverur/Application/ZiverurRelayJson.h"

#include "vt/json_bind.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <set>

namespace {

using namespace Vantrel::Ziverur::Application;
using namespace vt::testing::install;
using Vantrel::Application::Relay::RelayClient;

const std::string Taken =
    "Container MSCU1031676 is on order O-50005 of booking B-10001, which is still under way; "
    "a booking takes a container no other open order or booking carries.";

class BookingLines : public ::testing::Test {
protected:
    vt::testing::TempDirectory temp;
    std::filesystem::path Data() const { return temp.Path() / "install"; }

    static Booking Stored(const std::shared_ptr<RelayClient>& relay, const std::string& ref) {
        for (const auto& row : BookingQueriesRelayClient(relay).ListAsync({}).GetResult())
            if (row.Booking.Ref == ref) return row.Booking;
        throw std::runtime_error("no booking " + ref);
    }

    static std::vector<BookingContainer> LinesOf(const std::shared_ptr<RelayClient>& relay,
                                                 const std::string& ref) {
        const auto lines = BookingQueriesRelayClient(relay).ContainersAsync(ref, {}).GetResult();
        return {lines.begin(), lines.end()};
    }

    // The booking's lines as the editor sends them back, with more after them.
    static BookingSave Save(const Booking& booking, const std::vector<BookingContainer>& lines,
                            std::vector<BookingContainerLine> more) {
        std::vector<BookingContainerLine> sent;
        for (const auto& line : lines)
            sent.push_back({line.Id(), line.Size, line.Number});
        sent.insert(sent.end(), more.begin(), more.end());
        return BookingSave{.Booking = booking,
                           .Containers = vt::ReadOnlyList<BookingContainerLine>(std::move(sent))};
    }

    static OrderRow OrderOf(const std::shared_ptr<RelayClient>& relay, const std::string& ref) {
        for (const auto& row : OrderQueriesRelayClient(relay).ListAsync({}).GetResult())
            if (row.Order.Ref == ref) return row;
        throw std::runtime_error("no order " + ref);
    }

    // Every line id of every booking, each once.
    static void ExpectEveryLineIdOnce(const std::shared_ptr<RelayClient>& relay) {
        std::multiset<std::string> ids;
        for (const auto& row : BookingQueriesRelayClient(relay).ListAsync({}).GetResult())
            for (const auto& line : LinesOf(relay, row.Booking.Ref))
                ids.insert(line.Id());
        for (const auto& id : ids)
            EXPECT_EQ(ids.count(id), 1u) << id;
    }

    // On booking B-10000 (one line, MSKU1007919 on order O-50001), the lines the Containers tab adds.
    static void WalkTheContainersTab(const std::shared_ptr<RelayClient>& relay) {
        BookingCommandsRelayClient commands(relay);
        auto booking = Stored(relay, "B-10000");
        const auto lines = LinesOf(relay, "B-10000");
        ASSERT_EQ(lines.size(), 1u);
        ASSERT_EQ(lines[0].Number, "MSKU1007919");

        // A container another booking's open order carries is refused, and nothing of the save is kept.
        const auto refused =
            commands.SaveAsync(Save(booking, lines, {{std::nullopt, "40HC", "MSCU1031676"}}), {}).GetResult();
        EXPECT_FALSE(refused.Stored());
        EXPECT_EQ(refused.Refusal, Taken);
        EXPECT_EQ(LinesOf(relay, "B-10000").size(), 1u);

        // Containers nobody carries, and a line still to be advised: each new line has an id of its own.
        const auto saved =
            commands
                .SaveAsync(Save(booking, lines,
                                {{std::nullopt, "40HC", "tghu 1234567"}, {std::nullopt, "20GP", ""}}),
                           {})
                .GetResult();
        ASSERT_TRUE(saved.Stored()) << saved.Refusal.value_or("");
        booking = *saved.Booking;
        const auto after = LinesOf(relay, "B-10000");
        ASSERT_EQ(after.size(), 3u);
        EXPECT_EQ(after[0].Id(), "B-10000:L1");
        EXPECT_EQ(after[1].Number, "TGHU1234567");
        for (const auto& line : {after[1], after[2]})
            EXPECT_NE(line.Id(), "B-10000:L1");
        ExpectEveryLineIdOnce(relay);
        // The order on the first line still carries its own container.
        const auto order = OrderOf(relay, "O-50001");
        EXPECT_EQ(std::vector<std::string>(order.ContainerNumbers.begin(), order.ContainerNumbers.end()),
                  std::vector<std::string>{"MSKU1007919"});
        EXPECT_EQ(order.Status, ContainerStatus::Available);

        // The line's container changed to one another open order carries is refused as well; one changed
        // back to its own is not asked again.
        auto changed = Save(booking, {}, {});
        std::vector<BookingContainerLine> edited;
        for (const auto& line : after)
            edited.push_back({line.Id(), line.Size, line.Number});
        edited[2].Number = "MSCU1031676";
        changed.Containers = vt::ReadOnlyList<BookingContainerLine>(edited);
        EXPECT_EQ(commands.SaveAsync(changed, {}).GetResult().Refusal, Taken);

        // A line sent as the booking's own that is another booking's, or one sent twice.
        edited[2] = {std::string("B-10001:L1"), "40HC", ""};
        changed.Containers = vt::ReadOnlyList<BookingContainerLine>(edited);
        EXPECT_EQ(
            commands.SaveAsync(changed, {}).GetResult().Refusal,
            "Line B-10001:L1 is not one of booking B-10000's container lines; reopen the booking and add the "
            "container as a new line.");
        edited[2] = {edited[1].LineId, "20GP", ""};
        changed.Containers = vt::ReadOnlyList<BookingContainerLine>(edited);
        EXPECT_NE(commands.SaveAsync(changed, {}).GetResult().Refusal.value_or("").find("is sent twice"),
                  std::string::npos);
        // Two lines of one container.
        edited[2] = {std::nullopt, "40HC", "MSKU1007919"};
        changed.Containers = vt::ReadOnlyList<BookingContainerLine>(edited);
        EXPECT_EQ(commands.SaveAsync(changed, {}).GetResult().Refusal,
                  "Container MSKU1007919 is on line 1 of this booking already; a booking takes each "
                  "container once.");
        // The line its order carries stays.
        changed.Containers =
            vt::ReadOnlyList<BookingContainerLine>(std::vector<BookingContainerLine>{edited[1]});
        EXPECT_EQ(commands.SaveAsync(changed, {}).GetResult().Refusal,
                  "The line of container MSKU1007919 is on order O-50001; take it off the order before "
                  "removing the "
                  "line from the booking.");
        EXPECT_EQ(LinesOf(relay, "B-10000").size(), 3u);
    }
};

TEST_F(BookingLines, ANewLineTakesAnIdOfItsOwnAndNoContainerAnotherOpenOrderCarries) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    WalkTheContainersTab(relay);
}

// A store an earlier build left: the demo's lines numbered within their bookings while the line counter
// stayed at nothing, and the line a save then gave B-10000 taking the id of the line order O-50001
// carries, which moved the order onto that line's container. On start the counter goes on from every id
// stored and the later line is given an id of its own, so the order carries its own container again.
TEST_F(BookingLines, AStoreWhoseLineCounterIsBehindIsMendedOnStart) {
    { InstallProcess made(Data()); }
    const auto line = vt::json::Serialize(BookingContainer{.BookingRef = "B-10000",
                                                           .Seq = 2,
                                                           .Size = "40HC",
                                                           .Number = "MSCU1031676",
                                                           .LineId = "B-10000:L1"},
                                          ZiverurRelayJson().Options());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((Data() / "install.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* put = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(
                  db, "INSERT INTO records(kind, key, json) VALUES('bookingLine', 'B-10000:0002', ?1)", -1,
                  &put, nullptr),
              SQLITE_OK);
    sqlite3_bind_text(put, 1, line.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(put), SQLITE_DONE);
    sqlite3_finalize(put);
    EXPECT_EQ(sqlite3_exec(db, "DELETE FROM sequences WHERE name = 'line'; PRAGMA user_version = 18;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    auto lines = LinesOf(relay, "B-10000");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Id(), "B-10000:L1");
    EXPECT_NE(lines[1].Id(), "B-10000:L1");
    const auto order = OrderOf(relay, "O-50001");
    EXPECT_EQ(std::vector<std::string>(order.ContainerNumbers.begin(), order.ContainerNumbers.end()),
              std::vector<std::string>{"MSKU1007919"});
    ExpectEveryLineIdOnce(relay);

    // The line no order carries is taken off again; new lines are then numbered past every id stored.
    lines.pop_back();
    const auto saved = BookingCommandsRelayClient(relay)
                           .SaveAsync(Save(Stored(relay, "B-10000"), lines, {}), {})
                           .GetResult();
    ASSERT_TRUE(saved.Stored()) << saved.Refusal.value_or("");
    WalkTheContainersTab(relay);
}

// A quote booked is given lines of ids no stored line holds; an order raised on a line of another
// booking is refused; a booking is not deleted from under the orders that name its lines.
TEST_F(BookingLines, AQuoteBookedAndAnOrderRaisedTakeNoLineAnotherHolds) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    std::optional<Quote> accepted;
    for (const auto& row : QuoteQueriesRelayClient(relay).ListAsync({}).GetResult())
        if (row.Quote.Status == QuoteStatus::Accepted && row.Quote.Kind == QuoteKind::Quote)
            accepted = row.Quote;
    ASSERT_TRUE(accepted);
    const auto booked = QuoteConversionRelayClient(relay).ConvertAsync(accepted->Ref, {}).GetResult();
    ASSERT_TRUE(booked.Stored()) << booked.Refusal.value_or("");
    EXPECT_FALSE(LinesOf(relay, booked.Booking->Ref).empty());
    ExpectEveryLineIdOnce(relay);

    OrderCommandsRelayClient orders(relay);
    Order foreign{.BookingRef = booked.Booking->Ref,
                  .CustomerOrganizationId = booked.Booking->CustomerOrganizationId,
                  .ContainerLineId = "B-10001:L2"};
    const auto refused = orders.RaiseAsync(foreign, {}).GetResult();
    EXPECT_FALSE(refused.Stored());
    EXPECT_EQ(refused.Refusal, "Line B-10001:L2 is not one of booking " + booked.Booking->Ref +
                                   "'s container lines; pick one of the booking's lines.");
    foreign.ContainerLineId = LinesOf(relay, booked.Booking->Ref)[0].Id();
    const auto raised = orders.RaiseAsync(foreign, {}).GetResult();
    EXPECT_TRUE(raised.Stored()) << raised.Refusal.value_or("");

    // A booking whose one order is done (its container returned) keeps the lines that order names.
    ASSERT_EQ(OrderOf(relay, "O-50085").Status, ContainerStatus::Returned);
    EXPECT_EQ(BookingCommandsRelayClient(relay).DeleteAsync("B-10021", {}).GetResult(),
              "Its orders stay on record. A booking with orders cannot be deleted.");
    EXPECT_EQ(LinesOf(relay, "B-10021").size(), 1u);
}

} // namespace
