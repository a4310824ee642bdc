/*
 * Checks the values that equipment records derive, such as days on hire, status labels and the
 * stored flag, and the JSON those records travel as. Units come from one helper and are measured
 * against a fixed today, so results do not depend on the clock. The JSON tests compare text from
 * Write and feed text to Read, which shows that derived values are written but worked out again
 * after reading.
 */
#include "WireForm.h"
#include "Ziverur/Application/EquipmentUnit.h"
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

const vt::DateOnly kToday(2026, 1, 5);
// A value that none of the named statuses has. It must end in the idle answers: no day count, not
// on hire, label "Idle".
const auto kUnknownStatus = static_cast<EquipmentStatus>(9);

EquipmentUnit Unit(EquipmentStatus status, std::optional<vt::DateOnly> since) {
    return EquipmentUnit{
        .Num = "CH-101", .Kind = "Chassis 40'", .Pool = "DCLI", .Status = status, .OnHireSince = since};
}

// The count is today minus the start, without clamping: a start of 6 Jan against 5 Jan gives -1.
// It is null when the start is missing or the status is neither OnHire nor OffHireDue.
TEST(ZiverurEquipment, DaysOnHireCountsOnlyWhileHireRuns) {
    const struct {
        const char* name;
        EquipmentStatus status;
        std::optional<vt::DateOnly> since;
        std::optional<int32_t> days;
    } cases[] = {
        {"due off hire, ten days in", EquipmentStatus::OffHireDue, kToday.AddDays(-10), 10},
        {"on hire since today", EquipmentStatus::OnHire, kToday, 0},
        {"hire starting tomorrow", EquipmentStatus::OnHire, kToday.AddDays(1), -1},
        {"across a year end", EquipmentStatus::OnHire, vt::DateOnly(2025, 12, 31), 5},
        {"on hire, start unknown", EquipmentStatus::OnHire, std::nullopt, std::nullopt},
        {"in shop", EquipmentStatus::InShop, kToday.AddDays(-10), std::nullopt},
        {"idle", EquipmentStatus::Idle, kToday.AddDays(-10), std::nullopt},
        {"status outside the enum", kUnknownStatus, kToday.AddDays(-10), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Unit(c.status, c.since).DaysOnHire(kToday), c.days) << c.name;
}

TEST(ZiverurEquipment, OnHireAndLabelCoverEveryStatusAndAnUnknownOne) {
    const struct {
        EquipmentStatus status;
        bool onHire;
        const char* label;
    } cases[] = {
        {EquipmentStatus::OnHire, true, "On hire"},
        {EquipmentStatus::OffHireDue, true, "Off-hire due"},
        {EquipmentStatus::InShop, false, "In shop"},
        {EquipmentStatus::Idle, false, "Idle"},
        {kUnknownStatus, false, "Idle"},
    };
    for (const auto& c : cases) {
        // OnHire rests on the status alone: these units have no start date, yet two of the
        // statuses still count as on hire.
        EXPECT_EQ(Unit(c.status, std::nullopt).OnHire(), c.onHire) << static_cast<int>(c.status);
        EXPECT_EQ(EquipmentUnit::Label(c.status), c.label) << static_cast<int>(c.status);
    }
}

TEST(ZiverurEquipment, ShortShowsDayAndMonthWithoutYear) {
    EXPECT_EQ(EquipmentUnit::Short(std::nullopt), "\u2014");
    EXPECT_EQ(EquipmentUnit::Short(vt::DateOnly(2026, 1, 5)), "5 Jan");
    EXPECT_EQ(EquipmentUnit::Short(vt::DateOnly(2025, 3, 3)), "3 Mar");
    EXPECT_EQ(EquipmentUnit::Short(vt::DateOnly(2025, 11, 14)), "14 Nov");
    // The earliest date is treated as a real date; only null gives the dash.
    EXPECT_EQ(EquipmentUnit::Short(vt::DateOnly(1, 1, 1)), "1 Jan");
}

TEST(ZiverurEquipment, UnitWireFormWritesOnHireAndNeverReadsIt) {
    auto unit = Unit(EquipmentStatus::OffHireDue, vt::DateOnly(2025, 3, 4));
    // Parsed from text so that the decimal keeps both places and is written as 12.50, not 12.5.
    unit.Rate = vt::Decimal::ParseInvariant("12.50");
    unit.LastKnown = "Yard <B>";
    const std::string json = Write(unit);
    // Status travels as a number, null members are written out, and the apostrophe and angle
    // brackets are escaped. Member order matters because the whole text is compared.
    EXPECT_EQ(json, R"({"num":"CH-101","kind":"Chassis 40\u0027","pool":"DCLI","status":1,)"
                    R"("onHireSince":"2025-03-04","rate":12.50,"lastInspection":null,)"
                    R"("lastKnown":"Yard \u003CB\u003E","inShopSince":null,"changedAt":null,)"
                    R"("returnBy":null,"onHire":true})");
    EXPECT_EQ(Read<EquipmentUnit>(json), unit);

    // A computed member sent by the install has no say over the status it derives from.
    const auto idle = Read<EquipmentUnit>(R"({"num":"G-7","kind":"Genset","pool":"Own","onHire":true})");
    EXPECT_EQ(idle.Status, EquipmentStatus::Idle);
    EXPECT_FALSE(idle.OnHire());
    EXPECT_EQ(idle.Rate, vt::Decimal(0));
    EXPECT_EQ(idle.LastKnown, "");
    EXPECT_EQ(idle.OnHireSince, std::nullopt);

    // A status given by name and a date without zero-padded month and day both throw, rather than
    // falling back to a default.
    EXPECT_THROW(Read<EquipmentUnit>(R"({"num":"G-7","status":"Idle"})"), vt::JsonException);
    EXPECT_THROW(Read<EquipmentUnit>(R"({"num":"G-7","onHireSince":"2025-3-4"})"), vt::JsonException);
}

TEST(ZiverurEquipment, SavedIsStoredExactlyWhenAUnitCameBack) {
    const EquipmentSaved refused{.Refusal = "The unit is under a container."};
    EXPECT_FALSE(refused.Stored());
    EXPECT_FALSE(EquipmentSaved{}.Stored());
    // The unit decides: with a refusal set as well, the result still counts as stored.
    const EquipmentSaved stored{.Unit = Unit(EquipmentStatus::Idle, std::nullopt), .Refusal = "ignored"};
    EXPECT_TRUE(stored.Stored());

    EXPECT_EQ(Write(refused), R"({"unit":null,"refusal":"The unit is under a container.","stored":false})");
    const auto read = Read<EquipmentSaved>(R"({"unit":{"num":"CH-1"},"stored":false})");
    EXPECT_TRUE(read.Stored());
    EXPECT_EQ(read.Refusal, std::nullopt);
}

} // namespace

namespace {

TEST(ZiverurEquipment, RowCarriesItsContainersOnTheWire) {
    // Days is a stored member, not worked out from the unit: it stays 3 although this hire starts
    // on kToday.
    const EquipmentRow row{.Unit = Unit(EquipmentStatus::OnHire, kToday),
                           .Days = 3,
                           .UnderContainers = vt::ReadOnlyList<Container>{Container{.Num = "ABCU1234567"}}};
    const std::string json = Write(row);
    EXPECT_NE(json.find(R"("days":3,"underContainers":[{"num":"ABCU1234567",)"), std::string::npos) << json;
    const auto read = Read<EquipmentRow>(json);
    ASSERT_EQ(read.UnderContainers.size(), 1u);
    EXPECT_EQ(read.UnderContainers[0], row.UnderContainers[0]);
    EXPECT_EQ(read.Unit, row.Unit);

    // A null list is read as null and stays distinct from an empty one.
    const auto bare = Read<EquipmentRow>(R"({"unit":{"num":"G-7"},"days":null,"underContainers":null})");
    EXPECT_EQ(bare.Days, std::nullopt);
    EXPECT_TRUE(bare.UnderContainers.IsNull());
}

} // namespace
