/*
 * Follows a rated line from several fitting candidates to the one that is picked, and checks the
 * JSON on either side of rating. A line without a rate and with more than one candidate needs a
 * pick; Describe gives the text of a candidate, and Picked turns the line and one of its own
 * candidates into a rated line. The wire tests cover the derived flag, which is written but not
 * read, and the scale of decimals, which survives the trip. The helpers build one standard
 * candidate and one standard line for the tests to vary.
 */
#include "WireForm.h"
#include "Ziverur/Application/ChargeRules.h"
#include "Ziverur/Application/RatedLine.h"
#include "Ziverur/Application/RatingInput.h"
#include "Ziverur/Application/ZiverurRelayJsonOptions.h"

#include "vt/exception.h"
#include "vt/json_bind.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using ziverur_tests::Read;
using ziverur_tests::Write;

using namespace Vantrel::Ziverur::Application;

// Parsing from text keeps the written scale, so "12.50" and "12.5" are equal in value but can
// still be told apart when written to JSON.
vt::Decimal Dec(std::string_view text) {
    return vt::Decimal::ParseInvariant(text);
}

RateEndpoint Port(std::string ref) {
    return RateEndpoint{.Type = RateEndpointType::Port, .Ref = std::move(ref)};
}
RateEndpoint City(std::string ref, std::string state) {
    return RateEndpoint{.Type = RateEndpointType::City, .Ref = std::move(ref), .State = std::move(state)};
}

// Tariff TR-1 from the port USLAX to Long Beach, CA, from 2025-01-01 with no end, at 1234.5.
RateResolution Candidate(std::string rateId = "R-1", std::string_view amount = "1234.5") {
    return RateResolution{.RateId = std::move(rateId),
                          .TariffId = "TR-1",
                          .Rank = 6,
                          .MatchedEnd = City("Long Beach", "CA"),
                          .Basis = PriceBasis::Flat,
                          .Amount = Dec(amount),
                          .Origin = Port("USLAX"),
                          .Destination = City("Long Beach", "CA"),
                          .From = vt::DateOnly(2025, 1, 1),
                          .To = std::nullopt};
}

// Key, provenance and refusal have fixed values, so the tests of Picked can see which are kept,
// replaced or cleared. Passing {} gives a null candidate list, not an empty one.
RatedLine LineWith(vt::ReadOnlyList<RateResolution> candidates,
                   std::optional<vt::Decimal> rate = std::nullopt) {
    return RatedLine{.Key = "3",
                     .Rate = rate,
                     .Provenance = "Unrated: several rates fit",
                     .Refusal = "Pick one of the fitting rates.",
                     .Candidates = std::move(candidates)};
}

TEST(ZiverurRatedLine, NeedsPickOnlyWithoutARateAndWithSeveralCandidates) {
    const vt::ReadOnlyList<RateResolution> two{Candidate("R-1"), Candidate("R-2", "99")};
    // A rate of zero is still a rate, so it settles the line like 10 does. A single candidate does
    // not ask for a pick, and a null list counts as no candidates.
    const struct {
        const char* name;
        RatedLine line;
        bool needsPick;
    } cases[] = {
        {"no rate, two candidates", LineWith(two), true},
        {"rate, two candidates", LineWith(two, Dec("10")), false},
        {"rate of zero, two candidates", LineWith(two, Dec("0")), false},
        {"no rate, one candidate", LineWith(vt::ReadOnlyList<RateResolution>{Candidate()}), false},
        {"no rate, no candidates", LineWith(vt::ReadOnlyList<RateResolution>::Empty()), false},
        {"no rate, candidates absent", LineWith({}), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.line.NeedsPick(), c.needsPick) << c.name;
}

TEST(ZiverurChargeRating, DescribeJoinsTariffEndsWindowAndAmount) {
    // The parts are the tariff, the two ends, the window and the amount, joined by a middle dot. A
    // window without an end reads "open", and the amount 1234.5 gets a thousands comma and two
    // decimals.
    EXPECT_EQ(ChargeRules::Describe(Candidate()),
              "TR-1 \u00B7 USLAX \u2192 Long Beach, CA \u00B7 2025-01-01 \u2013 open \u00B7 1,234.50");

    // Every call begins with a new candidate, so changes do not add up from one check to the next.
    const auto with = [](auto change) {
        auto candidate = Candidate();
        change(candidate);
        return ChargeRules::Describe(candidate);
    };
    // A missing first day reads "start", where a missing last day reads "open".
    EXPECT_EQ(with([](auto& c) { c.From = std::nullopt; }),
              "TR-1 \u00B7 USLAX \u2192 Long Beach, CA \u00B7 start \u2013 open \u00B7 1,234.50");
    // A missing end shows a dash but keeps its side of the arrow.
    EXPECT_EQ(with([](auto& c) { c.Origin = std::nullopt; }),
              "TR-1 \u00B7 \u2014 \u2192 Long Beach, CA \u00B7 2025-01-01 \u2013 open \u00B7 1,234.50");
    EXPECT_EQ(with([](auto& c) {
                  c.Destination = std::nullopt;
                  c.To = vt::DateOnly(2025, 12, 31);
              }),
              "TR-1 \u00B7 USLAX \u2192 \u2014 \u00B7 2025-01-01 \u2013 2025-12-31 \u00B7 1,234.50");
    // A city without a state shows its name alone; other kinds never show a state.
    EXPECT_EQ(with([](auto& c) { c.Destination = City("Ontario", ""); }),
              "TR-1 \u00B7 USLAX \u2192 Ontario \u00B7 2025-01-01 \u2013 open \u00B7 1,234.50");
    EXPECT_EQ(with([](auto& c) {
                  c.Destination = RateEndpoint{.Type = RateEndpointType::Zone, .Ref = "IE-1", .State = "CA"};
              }),
              "TR-1 \u00B7 USLAX \u2192 IE-1 \u00B7 2025-01-01 \u2013 open \u00B7 1,234.50");
    // Empty tariff and ref contribute nothing to their places.
    EXPECT_EQ(with([](auto& c) {
                  // Empty text is not the same as a missing end: it shows no dash, and the
                  // separators stay. That is why the result begins with a space and has two spaces
                  // before the arrow.
                  c.TariffId = "";
                  c.Origin = Port("");
              }),
              " \u00B7  \u2192 Long Beach, CA \u00B7 2025-01-01 \u2013 open \u00B7 1,234.50");
}

TEST(ZiverurChargeRating, DescribeFormatsTheAmountWithTwoDecimalsRoundingAwayFromZero) {
    // Halves move away from zero on both sides: 0.005 becomes 0.01 and -0.005 becomes -0.01.
    // Rounding comes before grouping, so 999.995 carries over to 1,000.00 and gains a comma. 2.675
    // is an exact half only as a decimal; a binary double would hold slightly less.
    const struct {
        const char* amount;
        const char* shown;
    } cases[] = {
        {"0", "0.00"},     {"12.5", "12.50"},   {"1234567.891", "1,234,567.89"}, {"0.005", "0.01"},
        {"2.675", "2.68"}, {"-0.005", "-0.01"}, {"-1234.5", "-1,234.50"},        {"999.995", "1,000.00"},
    };
    for (const auto& c : cases) {
        const auto text = ChargeRules::Describe(Candidate("R-1", c.amount));
        // The separator is part of the compared tail, so a stray sign or extra digit in front of
        // the amount would fail the check.
        const std::string tail = std::string(" \u00B7 ") + c.shown;
        // Stops the test if the text is too short, because the unsigned subtraction below would
        // wrap around.
        ASSERT_GE(text.size(), tail.size()) << c.amount;
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << c.amount;
    }
}

TEST(ZiverurChargeRating, PickedPutsTheCandidatesAmountOnTheLine) {
    const auto line =
        LineWith(vt::ReadOnlyList<RateResolution>{Candidate("R-1", "12.50"), Candidate("R-2", "99")});
    // Confirms the starting state, so the false at the end is the effect of picking.
    ASSERT_TRUE(line.NeedsPick());

    // The same candidate written with another scale is still the line's.
    const auto picked = ChargeRules::Picked(line, Candidate("R-1", "12.5"));
    EXPECT_EQ(picked.Key, "3");
    // Matching goes by value and not by scale: 12.5 finds the candidate stored as 12.50.
    EXPECT_EQ(picked.Rate, Dec("12.5"));
    EXPECT_EQ(picked.Provenance, "Rated by R-1");
    // The key stays, while the refusal and the candidates are dropped, as they described the
    // unrated line. The list becomes null and not empty.
    EXPECT_EQ(picked.Refusal, std::nullopt);
    EXPECT_TRUE(picked.Candidates.IsNull());
    EXPECT_FALSE(picked.NeedsPick());

    // Picking returns a new line and leaves the given one alone, so the other candidate can still
    // be picked from it.
    EXPECT_EQ(ChargeRules::Picked(line, Candidate("R-2", "99")).Provenance, "Rated by R-2");
}

TEST(ZiverurChargeRating, PickedRefusesACandidateThatIsNotTheLines) {
    const auto expectRefused = [](const RatedLine& line, const RateResolution& candidate) {
        try {
            ChargeRules::Picked(line, candidate);
            ADD_FAILURE() << "a foreign candidate was picked";
        } catch (const vt::ArgumentNullException&) {
            // The null variant is caught first because it is also an ArgumentException; in the
            // opposite order the general handler would accept it.
            ADD_FAILURE() << "the refusal is an argument error, not a missing argument";
        } catch (const vt::ArgumentException& e) {
            EXPECT_EQ(e.ParamName(), "candidate");
            EXPECT_EQ(e.Message(),
                      candidate.RateId + " is not one of this line's candidates. (Parameter 'candidate')");
        }
    };
    // A null list and an empty one are refused with the same error, so a null list is not treated
    // as a missing argument.
    expectRefused(LineWith({}), Candidate());
    expectRefused(LineWith(vt::ReadOnlyList<RateResolution>::Empty()), Candidate());

    const auto line = LineWith(vt::ReadOnlyList<RateResolution>{Candidate("R-1")});
    expectRefused(line, Candidate("R-9"));
    // Nested ends take part in the comparison.
    auto otherEnd = Candidate("R-1");
    // The id still matches here. The whole candidate is compared, down to the state of the matched
    // end, so an outdated copy with a familiar id is refused.
    otherEnd.MatchedEnd = City("Long Beach", "NY");
    expectRefused(line, otherEnd);
    auto otherDay = Candidate("R-1");
    otherDay.To = vt::DateOnly(2025, 6, 30);
    expectRefused(line, otherDay);
}

TEST(ZiverurChargeRatingWire, RatedLineWritesNeedsPickButNeverReadsIt) {
    const auto line = LineWith(vt::ReadOnlyList<RateResolution>{Candidate("R-1"), Candidate("R-2")});
    const auto json = Write(line);
    EXPECT_TRUE(
        json.starts_with(R"({"key":"3","rate":null,"provenance":"Unrated: several rates fit",)"
                         R"("refusal":"Pick one of the fitting rates.","candidates":[{"rateId":"R-1",)"))
        << json;
    // The derived flag comes last, after the candidates it depends on.
    EXPECT_TRUE(json.ends_with(R"(}],"needsPick":true})")) << json;

    // The JSON claims that a pick is needed, but the line has a rate and no candidates, so the
    // flag is worked out anew as false. The members left out read as null.
    const auto read =
        Read<RatedLine>(R"({"key":"0","rate":450.00,"provenance":"Rated by R-7","needsPick":true})");
    EXPECT_EQ(read.Rate, Dec("450"));
    EXPECT_EQ(read.Refusal, std::nullopt);
    EXPECT_TRUE(read.Candidates.IsNull());
    EXPECT_FALSE(read.NeedsPick());
    // 450.00 keeps its two decimals when written again, although it equals 450.
    EXPECT_EQ(Write(read), R"({"key":"0","rate":450.00,"provenance":"Rated by R-7","refusal":null,)"
                           R"("candidates":null,"needsPick":false})");
}

TEST(ZiverurChargeRatingWire, RatingInputTravelsWithItsQuantitysScale) {
    const RatingInput input{.Key = "0", .ChargeCodeId = "CC-DRAY", .Qty = Dec("2.50"), .Size = "40HC"};
    const auto json = Write(input);
    EXPECT_EQ(json, R"({"key":"0","chargeCodeId":"CC-DRAY","qty":2.50,"size":"40HC"})");
    EXPECT_EQ(Read<RatingInput>(json), input);
    EXPECT_EQ(Read<RatingInput>(R"({"key":"1"})").Qty, vt::Decimal::Zero);
    // A quantity must be a JSON number; one in quotes is refused, even if its text is a valid
    // number.
    EXPECT_THROW(Read<RatingInput>(R"({"qty":"2"})"), vt::JsonException);
}

} // namespace
