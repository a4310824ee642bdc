/*
 * Checks the sentence that refuses to remove a tariff with rates on it, the line count that a
 * tariff row derives, and the JSON form of drafts and save results. Records go through Write and
 * come back through Read; the exact strings fix member names, order and nulls, and the comparisons
 * after reading show that nothing is lost.
 */
#include "WireForm.h"
#include "Ziverur/Application/Tariffs.h"
#include "Ziverur/Application/ZiverurRelayJsonOptions.h"

#include "vt/json_bind.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using ziverur_tests::Read;
using ziverur_tests::Write;

using namespace Vantrel::Ziverur::Application;

TEST(TariffRules, RatesOnItKeepsOneWordingAndPlainDigits) {
    struct Case {
        int32_t count;
        const char* text;
    };
    // Only a count of exactly 1 takes the singular "rate is"; zero and negative counts take the
    // plural. Digits are never grouped, so 12000 has no comma, and the count is not clamped.
    const Case cases[] = {
        {3, "3 rates are on this tariff. Archive it instead."},
        {1, "1 rate is on this tariff. Archive it instead."},
        {0, "0 rates are on this tariff. Archive it instead."},
        {12000, "12000 rates are on this tariff. Archive it instead."},
        {-4, "-4 rates are on this tariff. Archive it instead."},
        {std::numeric_limits<int32_t>::min(), "-2147483648 rates are on this tariff. Archive it instead."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TariffRules::RatesOnIt(c.count), c.text);
}

TEST(TariffRecords, RowCountsItsLines) {
    // A row that was never given lines counts 0, just like one with an empty list.
    EXPECT_EQ(TariffRow{}.Rates(), 0);
    EXPECT_EQ(TariffRow{.Lines = vt::ReadOnlyList<TariffRateLine>::Empty()}.Rates(), 0);
    const TariffRow row{.Tariff = Tariff{.Id = "T1"},
                        .Party = "Acme",
                        .Lines = {TariffRateLine{.Rate = Rate{.Id = "R1"}, .Pair = "USLAX \u2192 Carson, CA"},
                                  TariffRateLine{.Rate = Rate{.Id = "R2"}, .Pair = "T4 \u2192 Z1"}}};
    EXPECT_EQ(row.Rates(), 2);

    const std::string json = Write(row);
    // The derived count is written as the last member, after the lines.
    EXPECT_TRUE(json.ends_with("],\"rates\":2}")) << json;
    const auto read = Read<TariffRow>(json);
    ASSERT_EQ(read.Lines.size(), 2u);
    EXPECT_EQ(read.Lines[1].Pair, "T4 \u2192 Z1");
    EXPECT_EQ(read.Rates(), 2);
    // The count in the JSON is not taken over: it says 7, but the lines are empty, so the row
    // answers 0.
    EXPECT_EQ(
        Read<TariffRow>("{\"tariff\":{\"id\":\"T1\"},\"party\":\"Acme\",\"lines\":[],\"rates\":7}").Rates(),
        0);
}

TEST(TariffRecords, DraftAndSavedOnTheWire) {
    const TariffDraft fresh{.Market = "USLAX"};
    // Unset members are written as null and not left out, while the note is an empty string.
    EXPECT_EQ(Write(fresh),
              "{\"id\":null,\"direction\":null,\"partyOrganizationId\":null,\"market\":\"USLAX\","
              "\"from\":null,\"to\":null,\"note\":\"\"}");
    EXPECT_EQ(Read<TariffDraft>(Write(fresh)), fresh);

    const TariffDraft edited{.Id = "T1",
                             .Direction = TariffDirection::Cost,
                             .PartyOrganizationId = "ORG-7",
                             .From = vt::DateOnly(2025, 1, 1),
                             .To = vt::DateOnly(2025, 12, 31),
                             .Note = "Annual"};
    const auto read = Read<TariffDraft>(Write(edited));
    EXPECT_EQ(read, edited);
    EXPECT_EQ(read.Direction, TariffDirection::Cost);

    // A save answers with either a tariff or a refusal; the other member is null.
    const auto refused =
        Read<TariffSaved>("{\"tariff\":null,\"refusal\":\"An active tariff already covers it.\"}");
    EXPECT_FALSE(refused.Tariff);
    EXPECT_EQ(refused.Refusal, "An active tariff already covers it.");
    const TariffSaved stored{.Tariff = Tariff{.Id = "T1", .Status = TariffStatus::Archived}};
    // Enums travel as integers, here 3 for Archived and 0 for the direction left at its default.
    EXPECT_EQ(Write(stored), "{\"tariff\":{\"id\":\"T1\",\"direction\":0,\"partyOrganizationId\":null,"
                             "\"market\":\"\",\"note\":\"\",\"from\":null,\"to\":null,\"status\":3,"
                             "\"changedAt\":null,\"isStandard\":true},\"refusal\":null}");
    EXPECT_EQ(Read<TariffSaved>(Write(stored)), stored);
}

} // namespace
