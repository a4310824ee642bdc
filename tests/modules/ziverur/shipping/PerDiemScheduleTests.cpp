/*
 * Pins down when PerDiemSchedule::Refusal accepts a per diem schedule and which sentence it gives
 * when it does not. Two small builders make the schedules, and an expected value of nullopt means
 * the schedule is accepted. The table also fixes the order of the checks: free days first, then
 * the form of the tiers, then how the tiers of one size follow each other. A second test covers
 * tiers that tie on their first day.
 */
#include "Ziverur/Application/ShippingLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Vantrel::Ziverur::Application;

// The sentences are written out by hand, not taken from the code under test, so a change of
// wording there fails these tests.
const std::string FreeDaysSentence = "Free days are a whole number of days, zero or more.";
const std::string TierSentence = "Each tier needs a size, a first day of 1 or more, a last day on or after "
                                 "it, and a daily rate of zero or more.";
const std::string OverlapSentence =
    "Tiers of one size do not overlap; the last tier is open-ended. Per diem is days "
    "past free time \u00D7 the tier\u2019s daily rate, raised on PDM-210-DAY.";

// The default rate is a valid one, so a case that leaves it out can be refused only for its size
// or its days.
PerDiemTier Tier(std::string size, int32_t from, std::optional<int32_t> to,
                 vt::Decimal rate = vt::Decimal(75)) {
    return PerDiemTier{.SizeGroup = std::move(size), .FromDay = from, .ToDay = to, .DailyRate = rate};
}

// An empty vector passed here still gives a list. The "null tier list" case skips this helper
// because it needs Tiers left unset.
PerDiemSchedule Schedule(std::vector<PerDiemTier> tiers, int32_t freeDays = 4) {
    return PerDiemSchedule{.FreeDays = freeDays, .Tiers = vt::ReadOnlyList<PerDiemTier>(std::move(tiers))};
}

// Used as a last day: the tier has no end and runs on from its first day.
constexpr auto Open = std::nullopt;

TEST(PerDiemSchedule, RefusalTable) {
    struct Case {
        const char* what;
        std::optional<PerDiemSchedule> schedule;
        std::optional<std::string> expected;
    };
    // Both ends of a tier count as part of it. Days 1 to 5 followed by 5 onwards share day 5 and
    // are refused, while 1 to 5 followed by 6 onwards fit. A gap is allowed (1 to 5, then 9
    // onwards), and so is a first tier that starts after day 1.
    const Case cases[] = {
        {"no schedule", std::nullopt, std::nullopt},
        {"no tiers, no free days", Schedule({}, 0), std::nullopt},
        {"null tier list", PerDiemSchedule{.FreeDays = 3}, std::nullopt},
        {"negative free days", Schedule({}, -1), FreeDaysSentence},
        // Free days are checked before the tiers.
        {"negative free days and bad tiers", Schedule({Tier("45GP", 0, Open)}, -1), FreeDaysSentence},
        {"lower-case size", Schedule({Tier("40hc", 1, Open)}), TierSentence},
        {"unknown size", Schedule({Tier("45GP", 1, Open)}), TierSentence},
        {"empty size", Schedule({Tier("", 1, Open)}), TierSentence},
        {"first day 0", Schedule({Tier("20GP", 0, Open)}), TierSentence},
        {"last day before first", Schedule({Tier("20GP", 5, 4), Tier("20GP", 6, Open)}), TierSentence},
        {"negative rate", Schedule({Tier("20GP", 1, Open, vt::Decimal::ParseInvariant("-0.01"))}),
         TierSentence},
        // A malformed tier anywhere in the list wins over an overlap earlier in it.
        {"overlap then malformed",
         Schedule({Tier("20GP", 1, 5), Tier("20GP", 5, Open), Tier("40GP", 0, Open)}), TierSentence},
        {"one-day tier", Schedule({Tier("20GP", 1, 5), Tier("20GP", 5, 5), Tier("20GP", 6, Open)}),
         OverlapSentence},
        {"one-day tier that fits", Schedule({Tier("20GP", 1, 4), Tier("20GP", 5, 5), Tier("20GP", 6, Open)}),
         std::nullopt},
        {"single open tier", Schedule({Tier("20GP", 1, Open)}), std::nullopt},
        {"single closed tier", Schedule({Tier("20GP", 1, 10)}), OverlapSentence},
        {"touching on day 5", Schedule({Tier("20GP", 1, 5), Tier("20GP", 5, Open)}), OverlapSentence},
        {"back to back", Schedule({Tier("20GP", 1, 5), Tier("20GP", 6, Open)}), std::nullopt},
        {"gap", Schedule({Tier("20GP", 1, 5), Tier("20GP", 9, Open)}), std::nullopt},
        {"first tier late", Schedule({Tier("20GP", 3, Open)}), std::nullopt},
        {"listed out of order", Schedule({Tier("20GP", 6, Open), Tier("20GP", 1, 5)}), std::nullopt},
        {"two open tiers", Schedule({Tier("20GP", 1, Open), Tier("20GP", 8, Open)}), OverlapSentence},
        {"open tier before the last", Schedule({Tier("20GP", 1, Open), Tier("20GP", 8, 9)}), OverlapSentence},
        {"All apart from a size", Schedule({Tier("20GP", 1, Open), Tier("All", 1, Open)}), std::nullopt},
        {"sizes checked apart",
         Schedule({Tier("40HC", 1, 4), Tier("All", 1, 2), Tier("40HC", 5, Open), Tier("All", 3, Open)}),
         std::nullopt},
        {"one bad group among good",
         Schedule({Tier("40HC", 1, Open), Tier("40RH", 1, 3), Tier("45HC", 1, Open)}), OverlapSentence},
        {"zero rate", Schedule({Tier("40GP", 1, Open, vt::Decimal(0))}), std::nullopt},
    };
    for (const auto& c : cases) {
        // Puts the name of the case into a failure message, since the loop reports the same source
        // line for all of them.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PerDiemSchedule::Refusal(c.schedule), c.expected);
    }
}

TEST(PerDiemSchedule, EqualFirstDaysKeepListOrder) {
    // Two tiers starting on day 1: sorted stably, so the closed one listed first precedes the open one
    // (and is then overlapped by it); the open one listed first is a tier before the last without a
    // last day. Both orders are refused, by the same sentence.
    EXPECT_EQ(PerDiemSchedule::Refusal(Schedule({Tier("20GP", 1, 3), Tier("20GP", 1, Open)})),
              OverlapSentence);
    EXPECT_EQ(PerDiemSchedule::Refusal(Schedule({Tier("20GP", 1, Open), Tier("20GP", 1, 3)})),
              OverlapSentence);
    // Ties the text above to the one the schedule class hands out, so the two cannot drift apart.
    EXPECT_EQ(PerDiemSchedule::OverlapSentence(), OverlapSentence);
}

} // namespace
