/*
 * Checks what an order derives from its stored fields, and that JSON carries those derived values
 * out without reading them back. The two line ids decide the twin flag and the line list, and
 * lists that may be stored as null are handed out through accessors that give an empty list
 * instead. Save results and board-style rows keep the same split between stored and computed
 * members. The tests share only the Read and Write helpers, so their order does not matter.
 */
#include "WireForm.h"
#include "Ziverur/Application/Order.h"
#include "Ziverur/Application/OrderRow.h"
#include "Ziverur/Application/RecordParty.h"
#include "Ziverur/Application/ZiverurRelayJsonOptions.h"

#include "vt/json_bind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ziverur_tests::Read;
using ziverur_tests::Write;

using namespace Vantrel::Ziverur::Application;
using S = ContainerStatus;

TEST(ZiverurOrder, LineIdsAndTwin) {
    struct Case {
        std::string first;
        std::string second;
        bool twin;
        std::vector<std::string> lineIds;
    };
    // The second id alone decides IsTwin. The list has no items when both ids are empty, one when
    // only the first is set, and two whenever the second is set, even if the first is empty.
    const Case cases[] = {
        {"", "", false, {}},
        {"BK-1:1", "", false, {"BK-1:1"}},
        {"BK-1:1", "BK-1:2", true, {"BK-1:1", "BK-1:2"}},
        // The first slot is kept even when empty, so the second line stays second.
        {"", "BK-1:2", true, {"", "BK-1:2"}},
        // No trimming: a blank id counts as set.
        {" ", "", false, {" "}},
    };
    for (const Case& c : cases) {
        const Order order{.Ref = "WO-1", .ContainerLineId = c.first, .SecondContainerLineId = c.second};
        EXPECT_EQ(order.IsTwin(), c.twin) << "'" << c.first << "','" << c.second << "'";
        EXPECT_EQ(order.LineIds().Vector(), c.lineIds) << "'" << c.first << "','" << c.second << "'";
        // Holds for the row with two empty ids as well, so callers can loop over the lines without
        // a null check.
        EXPECT_FALSE(order.LineIds().IsNull());
    }
}

TEST(ZiverurOrder, PartyListIsNeverNull) {
    const Order without{.Ref = "WO-1"};
    EXPECT_FALSE(without.PartyList().IsNull());
    EXPECT_TRUE(without.PartyList().empty());

    const vt::ReadOnlyList<RecordParty> parties{RecordParty{.Role = "customer", .OrganizationId = "ORG-1"}};
    const Order with{.Ref = "WO-1", .Parties = parties};
    // List equality is identity, so this shows that the accessor hands out the stored list itself
    // and not a copy with the same parties.
    EXPECT_TRUE(with.PartyList() == parties);
}

TEST(ZiverurOrder, LabelOfEveryStatus) {
    struct Case {
        S status;
        const char* label;
    };
    // Values outside the enum fall back to their number as text, as 42 and -3 show. A label can
    // therefore be asked for where Lifecycle::Next would throw.
    const Case cases[] = {
        {S::OnVessel, "On vessel"},          {S::Available, "Available"},    {S::ApptSet, "Appt set"},
        {S::OutGated, "Out-gated"},          {S::AtCustomer, "At customer"}, {S::EmptyReady, "Empty ready"},
        {S::PastReturnBy, "Past return-by"}, {S::Returned, "Returned"},      {S::Held, "Held"},
        {static_cast<S>(42), "42"},          {static_cast<S>(-3), "-3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Order::Label(c.status), c.label);
}

TEST(ZiverurOrder, EqualityComparesPartiesByIdentity) {
    const auto party = RecordParty{.Role = "billTo", .OrganizationId = "ORG-2"};
    // Both orders hold the same party but in two separately built lists, so they count as
    // different. Code that compares orders to detect a change must expect this after a reload.
    const Order a{.Ref = "WO-1", .Parties = vt::ReadOnlyList<RecordParty>{party}};
    const Order b{.Ref = "WO-1", .Parties = vt::ReadOnlyList<RecordParty>{party}};
    EXPECT_NE(a, b);
    // Copying an order shares its party list, so the copy is equal until one of its own fields is
    // changed.
    Order copy = a;
    EXPECT_EQ(copy, a);
    copy.OwnerObjectId = "u-7";
    EXPECT_NE(copy, a);
}

TEST(ZiverurOrderWire, WritesComputedMembersAndSkipsThemOnRead) {
    const Order order{
        .Ref = "WO-1",
        .BookingRef = "BK-1",
        .CustomerOrganizationId = "ORG-1",
        .ContainerLineId = "BK-1:1",
        .SecondContainerLineId = "BK-1:2",
        .Parties = vt::ReadOnlyList<RecordParty>{RecordParty{.Role = "customer", .OrganizationId = "ORG-1"}}};
    const std::string json = Write(order);
    // Stored members come first and the computed partyList, isTwin and lineIds follow, which is
    // why the party appears twice. The contactId that was not set is written as an empty string,
    // while the unset laneCode is null.
    EXPECT_EQ(json, "{\"ref\":\"WO-1\",\"bookingRef\":\"BK-1\",\"customerOrganizationId\":\"ORG-1\","
                    "\"laneCode\":null,\"containerLineId\":\"BK-1:1\",\"secondContainerLineId\":\"BK-1:2\","
                    "\"changedAt\":null,"
                    "\"parties\":[{\"role\":\"customer\",\"organizationId\":\"ORG-1\",\"contactId\":\"\"}],"
                    "\"ownerObjectId\":null,"
                    "\"partyList\":[{\"role\":\"customer\",\"organizationId\":\"ORG-1\",\"contactId\":\"\"}],"
                    "\"isTwin\":true,\"lineIds\":[\"BK-1:1\",\"BK-1:2\"]}");
    // Members are compared one by one because reading builds a new party list, and whole-order
    // equality would fail on its identity.
    const auto read = Read<Order>(json);
    EXPECT_EQ(read.Ref, "WO-1");
    EXPECT_EQ(read.SecondContainerLineId, "BK-1:2");
    ASSERT_EQ(read.Parties.size(), 1u);
    EXPECT_EQ(read.Parties[0], order.Parties[0]);

    // Computed members in the JSON do not override the stored ones.
    const auto lying = Read<Order>("{\"ref\":\"WO-2\",\"isTwin\":true,\"lineIds\":[\"X\"]}");
    // The answers come from the line ids, which this JSON lacks, so the claimed twin and the line
    // "X" have no effect. The absent parties stay null in the field; only PartyList turns that
    // into an empty list.
    EXPECT_FALSE(lying.IsTwin());
    EXPECT_TRUE(lying.LineIds().empty());
    EXPECT_TRUE(lying.Parties.IsNull());
}

TEST(ZiverurOrderSaved, StoredOnlyWhenAnOrderCameBack) {
    EXPECT_FALSE(OrderSaved{}.Stored());
    EXPECT_FALSE(OrderSaved{.Refusal = "No."}.Stored());
    EXPECT_TRUE(OrderSaved{.Order = Order{.Ref = "WO-1"}}.Stored());
    // A result without order or refusal still writes all its members, with stored worked out as
    // false.
    EXPECT_EQ(Write(OrderSaved{}), "{\"order\":null,\"refusal\":null,\"stored\":false}");
}

TEST(ZiverurOrderSave, WritesTheEmptyTripListsAsArrays) {
    const OrderSave save{.Order = Order{.Ref = "WO-1"},
                         .Charges = vt::ReadOnlyList<ChargeLineInput>::Empty(),
                         .RemovedTrips = vt::ReadOnlyList<std::string>::Empty(),
                         .RaisedTrips = vt::ReadOnlyList<TripDraft>::Empty(),
                         .EditedTrips = vt::ReadOnlyList<TripEdit>::Empty()};
    const std::string json = Write(save);
    // The closing brace in the searched text fixes these four lists as the last members, in this
    // order. They must be empty arrays, since a null list would be written as null.
    EXPECT_NE(json.find("\"charges\":[],\"removedTrips\":[],\"raisedTrips\":[],\"editedTrips\":[]}"),
              std::string::npos)
        << json;
}

TEST(ZiverurOrderRow, AbsentListsReadAsEmpty) {
    const auto row = Read<OrderRow>("{\"order\":{\"ref\":\"WO-1\"},\"chargeCount\":2,\"pendingCount\":1,"
                                    "\"tripCount\":0,\"value\":450.00,\"notYetInvoiced\":0}");
    EXPECT_EQ(row.Order.Ref, "WO-1");
    // Decimals compare by value here, so 450.00 equals 450 although it was read with two places.
    EXPECT_EQ(row.Value, vt::Decimal::ParseInvariant("450"));
    EXPECT_EQ(row.Status, std::nullopt);
    // The field keeps the difference between absent and empty; the accessors below hide it from
    // callers.
    EXPECT_TRUE(row.TripRows.IsNull());
    EXPECT_FALSE(row.TripList().IsNull());
    EXPECT_TRUE(row.TripList().empty());
    EXPECT_FALSE(row.Numbers().IsNull());
    EXPECT_TRUE(row.Numbers().empty());

    const OrderRow full{.Order = Order{.Ref = "WO-2"},
                        .Status = S::OutGated,
                        .ContainerNumbers = vt::ReadOnlyList<std::string>{"ABCU1234567"}};
    // As with an order's parties, the accessor must return the stored list itself, not a rebuilt
    // one.
    EXPECT_TRUE(full.Numbers() == full.ContainerNumbers);
    const std::string json = Write(full);
    // The row has no trips set, yet tripList is written as an empty array because it comes from
    // the accessor. The container numbers appear twice, once as stored and once as computed.
    EXPECT_NE(json.find("\"status\":3,\"containerNumbers\":[\"ABCU1234567\"],\"tripList\":[],"
                        "\"numbers\":[\"ABCU1234567\"]}"),
              std::string::npos)
        << json;
}

} // namespace
