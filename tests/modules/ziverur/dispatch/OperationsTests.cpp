/*
 * Pins down how an operations snapshot and a yard status behave as values and as JSON. Small
 * helpers build snapshots from decimal text, and the tests then compare the derived scale, the
 * exact JSON, or the record that comes back from it. Amounts are compared as text where trailing
 * zeros matter, because numeric equality would hide a lost zero. Null and missing members get
 * separate attention, since a counter that was not reported must stay distinct from a counter of
 * zero.
 */
#include "WireForm.h"
#include "Ziverur/Application/OperationsSnapshot.h"
#include "Ziverur/Application/OperationsStatus.h"
#include "Ziverur/Application/ZiverurRelayJsonOptions.h"

#include "vt/exception.h"
#include "vt/json_bind.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using ziverur_tests::Read;
using ziverur_tests::Write;

using namespace Vantrel::Ziverur::Application;

// Parsing with the invariant culture makes the point the decimal separator whatever the machine's
// locale. The result keeps the digits as typed, so "1200.50" later prints with both decimals, and
// the optional type lets it stand beside std::nullopt in the tables.
std::optional<vt::Decimal> Amount(const char* text) {
    return vt::Decimal::Parse(text, vt::NumberStyles::Number, vt::CultureInfo::InvariantCulture());
}

// Sets the three amounts and a fixed day; the other members stay at their defaults, so a scale can
// differ between cases through these amounts alone.
OperationsSnapshot Unbilled(std::optional<vt::Decimal> quotes, std::optional<vt::Decimal> bookings,
                            std::optional<vt::Decimal> orders) {
    return OperationsSnapshot{.Today = vt::DateOnly(2025, 6, 3),
                              .UnbilledOnQuotes = quotes,
                              .UnbilledOnBookings = bookings,
                              .UnbilledOnOrders = orders};
}

// A missing amount takes part as zero, so one gap is enough to keep the result from going
// negative: -5, missing and -7 give 0. With all three present no zero joins in, and -5, -1.5 and
// -7 give -1.5.
TEST(ZiverurOperations, UnbilledScaleIsTheLargestAmountWithMissingOnesAsZero) {
    const struct {
        const char* name;
        OperationsSnapshot snapshot;
        // Expected text rather than a number, so a result of 1200.5 would fail against "1200.50".
        const char* scale;
    } cases[] = {
        {"quotes lead, bookings missing", Unbilled(Amount("1200.50"), std::nullopt, Amount("800")),
         "1200.50"},
        {"all missing", Unbilled(std::nullopt, std::nullopt, std::nullopt), "0"},
        {"all negative", Unbilled(Amount("-5"), Amount("-1.5"), Amount("-7")), "-1.5"},
        {"negative beside a missing one", Unbilled(Amount("-5"), std::nullopt, Amount("-7")), "0"},
        {"orders lead", Unbilled(Amount("1"), Amount("2"), Amount("3.25")), "3.25"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.snapshot.UnbilledScale().ToString(), c.scale) << c.name;
}

// 5.0 and 5.00 are equal as numbers, so only the printed text shows which one was kept. A later
// amount has to be strictly larger to replace an earlier one.
TEST(ZiverurOperations, UnbilledScaleKeepsTheFirstOfEqualAmountsWithItsScale) {
    EXPECT_EQ(Unbilled(Amount("5.0"), Amount("5.00"), std::nullopt).UnbilledScale().ToString(), "5.0");
}

TEST(ZiverurOperations, SnapshotWritesEveryMemberThenTheScale) {
    // A mix of zero, null and non-zero members, so the expected text shows a counter of 0 and an
    // unknown counter being written differently.
    const OperationsSnapshot snapshot{.Today = vt::DateOnly(2025, 6, 3),
                                      .ContainerNumbersMissing = 2,
                                      .UnratedChargeLines = 0,
                                      .UnbilledOnQuotes = Amount("1200.50"),
                                      .UnbilledOnBookings = std::nullopt,
                                      .UnbilledOnOrders = Amount("800"),
                                      .OrdersOnBoard = 7,
                                      .TripsWithoutDriver = 1,
                                      .NeedingDriver =
                                          vt::ReadOnlyList<BoardTrip>{BoardTrip{.OrderRef = "WO-9",
                                                                                .Route = "T4 \u2192 Acme",
                                                                                .Leg = "Trip 1 of 2",
                                                                                .Container = "ABCU1234567",
                                                                                .Window = "07:00\u201308:30",
                                                                                .Held = true}},
                                      .AtOrPastLastFreeDay = 3,
                                      .Held = 1,
                                      .ChassisOffHireDue = std::nullopt};
    const std::string json = Write(snapshot);
    EXPECT_EQ(json, "{\"today\":\"2025-06-03\",\"containerNumbersMissing\":2,\"unratedChargeLines\":0,"
                    "\"unbilledOnQuotes\":1200.50,\"unbilledOnBookings\":null,\"unbilledOnOrders\":800,"
                    "\"ordersOnBoard\":7,\"tripsWithoutDriver\":1,\"needingDriver\":[{\"orderRef\":\"WO-9\","
                    "\"route\":\"T4 \\u2192 Acme\",\"leg\":\"Trip 1 of 2\",\"container\":\"ABCU1234567\","
                    "\"window\":\"07:00\\u201308:30\",\"held\":true}],\"atOrPastLastFreeDay\":3,\"held\":1,"
                    "\"chassisOffHireDue\":null,\"unbilledScale\":1200.50}");

    // The list comes back as a new list object, so the records differ only by that identity.
    const auto back = Read<OperationsSnapshot>(json);
    ASSERT_EQ(back.NeedingDriver.size(), 1u);
    // The trips inside the lists compare by value, so the content did survive the read.
    EXPECT_EQ(back.NeedingDriver[0], snapshot.NeedingDriver[0]);
    EXPECT_NE(back, snapshot);
    auto same = back;
    // Putting the original list object back removes the one expected difference; equality then
    // proves that the other members made the round trip.
    same.NeedingDriver = snapshot.NeedingDriver;
    EXPECT_EQ(same, snapshot);
}

TEST(ZiverurOperations, SnapshotFromAnOlderInstallHasTheLaterCountersNull) {
    // The text stops after the three amounts and a scale, so the later counters are absent here,
    // while unratedChargeLines is present as an explicit null. Both must read as no value.
    const auto snapshot = Read<OperationsSnapshot>(
        "{\"today\":\"2025-06-03\",\"containerNumbersMissing\":0,\"unratedChargeLines\":null,"
        "\"unbilledOnQuotes\":null,\"unbilledOnBookings\":12.5,\"unbilledOnOrders\":null,\"unbilledScale\":"
        "99}");
    EXPECT_EQ(snapshot.Today, vt::DateOnly(2025, 6, 3));
    EXPECT_EQ(snapshot.ContainerNumbersMissing, 0);
    EXPECT_EQ(snapshot.UnratedChargeLines, std::nullopt);
    EXPECT_FALSE(snapshot.OrdersOnBoard.has_value());
    EXPECT_FALSE(snapshot.TripsWithoutDriver.has_value());
    // An absent list reads as a null list, which is not the same as an empty one that would say no
    // trip needs a driver.
    EXPECT_TRUE(snapshot.NeedingDriver.IsNull());
    EXPECT_FALSE(snapshot.AtOrPastLastFreeDay.has_value());
    EXPECT_FALSE(snapshot.Held.has_value());
    EXPECT_FALSE(snapshot.ChassisOffHireDue.has_value());
    // The scale on the wire is never read back: it is worked out from the amounts.
    EXPECT_EQ(snapshot.UnbilledScale().ToString(), "12.5");
}

TEST(ZiverurOperations, SnapshotReadRefusesMalformedValues) {
    // One fault per text: a date without zero padding, a number in quotes, a fraction for a whole
    // count, an object where a list belongs, and an array in place of the record itself.
    const char* bad[] = {
        "{\"today\":\"2025-6-3\"}",
        "{\"today\":\"2025-06-03\",\"ordersOnBoard\":\"7\"}",
        "{\"today\":\"2025-06-03\",\"held\":1.5}",
        "{\"today\":\"2025-06-03\",\"needingDriver\":{}}",
        "[]",
    };
    for (const char* json : bad)
        EXPECT_THROW(Read<OperationsSnapshot>(json), vt::JsonException) << json;
}

TEST(ZiverurOperations, StatusRoundTripsWithNullCounts) {
    const OperationsStatus status{.Yard = "Yard 2 \u00B7 Harbor", .OnDuty = 4, .WithoutDriver = std::nullopt};
    const std::string json = Write(status);
    EXPECT_EQ(json, "{\"yard\":\"Yard 2 \\u00B7 Harbor\",\"onDuty\":4,\"withoutDriver\":null}");
    EXPECT_EQ(Read<OperationsStatus>(json), status);
    // An empty object is accepted and gives the defaults, so no member of the status is required
    // on the wire.
    EXPECT_EQ(Read<OperationsStatus>("{}"), OperationsStatus{});
    // A null count prints as nothing, which leaves two spaces before the closing brace.
    EXPECT_EQ(ToString(status),
              "OperationsStatus { Yard = Yard 2 \u00B7 Harbor, OnDuty = 4, WithoutDriver =  }");
}

} // namespace
