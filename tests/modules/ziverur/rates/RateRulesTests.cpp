/*
 * Runs the rate rules on rates built by hand and compares their answers with written-out ones: the
 * kind and rank of an end, the classification of a whole rate, the overlap of windows, the search
 * for duplicates and the label of the empty's return. Most tests are tables walked by a loop,
 * built with three small helpers for ends, rates and days. The duplicate tests start from one
 * constant rate in a fixture and change copies of it, so a single edit accounts for each outcome.
 * Status is checked twice over, first against an empty list and later against lists that hold a
 * twin.
 */
#include "Ziverur/Application/RateRules.h"
#include "Ziverur/Application/Rates.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Vantrel::Ziverur::Application;
using Type = RateEndpointType;

// Fills in the state "CA" only when a city is built with the default ref and no state, so
// End(Type::City) is complete on its own. End(Type::City, "Carson") keeps its empty state, and the
// draft cases below depend on that.
RateEndpoint End(Type type, std::string ref = "X", std::string state = "") {
    if (type == Type::City && state.empty() && ref == "X") state = "CA";
    return RateEndpoint{.Type = type, .Ref = std::move(ref), .State = std::move(state)};
}

// Id, tariff and charge code are set here, so a "Draft" status in the tables comes from the ends
// and not from these fields. The window stays open on both sides.
Rate Between(std::optional<RateEndpoint> origin, std::optional<RateEndpoint> destination) {
    return Rate{
        .Id = "R1", .TariffId = "T1", .ChargeCode = "DRAY", .Origin = origin, .Destination = destination};
}

// Returns an optional so that a day and std::nullopt can stand in the same table column.
std::optional<vt::DateOnly> Day(int year, int month, int day) {
    return vt::DateOnly(year, month, day);
}

TEST(RateRules, EndKindAndRankOfEachEnd) {
    struct Case {
        std::optional<RateEndpoint> end;
        const char* kind;
        std::optional<int32_t> rank;
    };
    // Rank goes by the type of the end: site 1, terminal 2, port 3, zone 4, city 6. A missing end
    // has a dash as its kind and no rank, which is not the same as rank 0.
    const Case cases[] = {
        {std::nullopt, "\u2014", std::nullopt},
        {End(Type::Port), "CY", 3},
        {End(Type::Terminal), "CY", 2},
        {End(Type::Zone), "SD", 4},
        {End(Type::City), "SD", 6},
        {End(Type::Site), "SD", 1},
        // A type this client does not know is a door end without a rank.
        {End(static_cast<Type>(5)), "SD", std::nullopt},
        {End(static_cast<Type>(-1)), "SD", std::nullopt},
    };
    for (const auto& c : cases) {
        // The table has no name column, so the type of the end identifies a failing case.
        SCOPED_TRACE(c.end ? vt::EnumName(c.end->Type) : "none");
        EXPECT_EQ(RateRules::EndKind(c.end), c.kind);
        EXPECT_EQ(RateRules::Rank(c.end), c.rank);
    }
}

TEST(RateRules, ClassificationOfARateByItsEnds) {
    struct Case {
        std::optional<RateEndpoint> origin;
        std::optional<RateEndpoint> destination;
        const char* service;
        const char* moveType;
        // With one door end it is that end, whichever side it is on: city to port and port to city
        // both give the city. A lone port origin gives none, because there is no destination to
        // fall back on.
        std::optional<RateEndpoint> doorEnd;
        // This is the rank of the door end, not of the origin or of the better end: terminal (2)
        // to port (3) gives 3.
        std::optional<int32_t> rank;
        // Follows the kinds alone. Zone to a city with a blank state is still door to door,
        // although its status is "Draft".
        bool doorToDoor;
        // Status writes the pair with spaces, "CY / SD", while the service is "CY/SD", so one
        // cannot be compared with the other.
        const char* status;
    };
    const auto port = End(Type::Port, "USLAX");
    const auto terminal = End(Type::Terminal, "T4");
    const auto city = End(Type::City, "Carson", "CA");
    const auto site = End(Type::Site, "S9");
    const auto zone = End(Type::Zone, "Z1");
    const Case cases[] = {
        {port, city, "CY/SD", "Port \u2192 City", city, 6, false, "CY / SD"},
        {city, port, "SD/CY", "City \u2192 Port", city, 6, false, "SD / CY"},
        {site, terminal, "SD/CY", "Site \u2192 Terminal", site, 1, false, "SD / CY"},
        // Yard to yard: the destination stands in as the door end.
        {terminal, port, "CY/CY", "Terminal \u2192 Port", port, 3, false, "CY / CY"},
        // Door to door: the destination, and the rate cannot be stored.
        {zone, city, "SD/SD", "Zone \u2192 City", city, 6, true, "Blocked"},
        {port, zone, "CY/SD", "Port \u2192 Zone", zone, 4, false, "CY / SD"},
        // Missing ends.
        {std::nullopt, city, "\u2014/SD", "\u2014", city, 6, false, "Draft"},
        {city, std::nullopt, "SD/\u2014", "\u2014", city, 6, false, "Draft"},
        {port, std::nullopt, "CY/\u2014", "\u2014", std::nullopt, std::nullopt, false, "Draft"},
        {std::nullopt, std::nullopt, "\u2014/\u2014", "\u2014", std::nullopt, std::nullopt, false, "Draft"},
        // Incomplete ends make a draft even where the kinds would block it.
        {port, End(Type::City, "Carson"), "CY/SD", "Port \u2192 City", End(Type::City, "Carson"), 6, false,
         "Draft"},
        {End(Type::Port, "   "), city, "CY/SD", "Port \u2192 City", city, 6, false, "Draft"},
        {zone, End(Type::City, "Carson", " "), "SD/SD", "Zone \u2192 City", End(Type::City, "Carson", " "), 6,
         true, "Draft"},
    };
    for (const auto& c : cases) {
        const Rate rate = Between(c.origin, c.destination);
        SCOPED_TRACE(std::string(c.service) + " " + c.moveType);
        EXPECT_EQ(RateRules::Service(rate), c.service);
        EXPECT_EQ(RateRules::MoveType(rate), c.moveType);
        EXPECT_EQ(RateRules::DoorEnd(rate), c.doorEnd);
        EXPECT_EQ(RateRules::Rank(rate), c.rank);
        EXPECT_EQ(RateRules::IsDoorToDoor(rate), c.doorToDoor);
        // An empty list leaves nothing to be a duplicate of, so the status here depends on the
        // rate alone.
        EXPECT_EQ(RateRules::Status(rate, std::vector<Rate>{}), c.status);
    }
}

TEST(RateRules, DatesOverlapWithOpenSidesAndSharedDays) {
    struct Case {
        std::optional<vt::DateOnly> aFrom, aTo, bFrom, bTo;
        bool overlap;
    };
    // Both limits belong to the window: one ending on June 30 overlaps one starting on June 30,
    // but not one starting on July 1. A missing limit is unbounded on that side. In the reversed
    // row June 1 lies after May 20, so the answer is false.
    const Case cases[] = {
        {Day(2025, 1, 1), Day(2025, 6, 30), Day(2025, 6, 30), std::nullopt, true},
        {Day(2025, 1, 1), Day(2025, 6, 30), Day(2025, 7, 1), std::nullopt, false},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, true},
        {std::nullopt, Day(2025, 1, 1), Day(2025, 1, 1), Day(2025, 1, 1), true},
        {std::nullopt, Day(2024, 12, 31), Day(2025, 1, 1), std::nullopt, false},
        // The calendar's own ends still fall inside an open window.
        {Day(9999, 12, 31), std::nullopt, std::nullopt, std::nullopt, true},
        {std::nullopt, Day(1, 1, 1), std::nullopt, std::nullopt, true},
        // A reversed window holds no day of its own and overlaps nothing that lies outside it.
        {Day(2025, 6, 1), Day(2025, 5, 1), Day(2025, 5, 10), Day(2025, 5, 20), false},
    };
    for (const auto& c : cases) {
        const Rate a{.Id = "A", .From = c.aFrom, .To = c.aTo};
        const Rate b{.Id = "B", .From = c.bFrom, .To = c.bTo};
        EXPECT_EQ(RateRules::DatesOverlap(a, b), c.overlap) << a << " / " << b;
        // Overlap has to be symmetric, so each pair is listed once and checked in both orders.
        EXPECT_EQ(RateRules::DatesOverlap(b, a), c.overlap) << b << " / " << a;
    }
}

// Holds a complete port to city rate whose own status is "CY / SD", so any other status comes from
// what a test changed or listed. The rate is const, which forces each test to edit a copy.
class RateDuplicates : public ::testing::Test {
protected:
    const Rate m_rate{.Id = "R1",
                      .TariffId = "T1",
                      .ChargeCode = "DRAY",
                      .Origin = End(Type::Port, "USLAX"),
                      .Destination = End(Type::City, "Carson", "CA"),
                      .From = Day(2025, 1, 1),
                      .To = Day(2025, 6, 30)};

    // Everything but the id is copied, so the result is a duplicate of the base rate until a test
    // changes something, or passes the same id.
    Rate Other(std::string id) const {
        Rate other = m_rate;
        other.Id = std::move(id);
        return other;
    }
};

TEST_F(RateDuplicates, SameRateUnderAnotherIdIsADuplicate) {
    // Only itself: no duplicate.
    EXPECT_FALSE(RateRules::DuplicateOf(m_rate, std::vector<Rate>{m_rate}));
    // A saved rate is normally in the list it is checked against. Its own id must rule it out, or
    // it would be reported as its own duplicate.
    EXPECT_EQ(RateRules::Status(m_rate, std::vector<Rate>{m_rate}), "CY / SD");

    // Saved again under another id with the charge code and ends written differently.
    Rate again = Other("R2");
    // Letter case and surrounding spaces are ignored in the charge code, refs and state as they
    // are varied here. The tariff id is stricter, as the next test shows.
    again.ChargeCode = "dray";
    again.Origin = End(Type::Port, " uslax ");
    again.Destination = End(Type::City, "CARSON", "ca ");
    // The new window starts on the last day of the old one. That single shared day is enough for
    // the two to clash.
    again.From = Day(2025, 6, 30);
    again.To.reset();
    const std::vector<Rate> all{m_rate, again};
    // The match comes back exactly as listed, with " uslax " and "dray" unchanged; normalising
    // serves the comparison only.
    EXPECT_EQ(RateRules::DuplicateOf(m_rate, all), again);
    EXPECT_EQ(RateRules::Status(m_rate, all), "Duplicate");
    EXPECT_EQ(RateRules::DuplicateOf(again, all), m_rate);
}

TEST_F(RateDuplicates, EachConditionMustHold) {
    struct Case {
        const char* what;
        Rate candidate;
    };
    // Starts from a twin that would match and applies one change, so a case that finds nothing
    // points at that one condition.
    auto with = [this](auto change) {
        Rate other = Other("R2");
        change(other);
        return other;
    };
    const Case cases[] = {
        {"another tariff", with([](Rate& r) { r.TariffId = "T2"; })},
        {"tariff ids compare with case", with([](Rate& r) { r.TariffId = "t1"; })},
        {"another charge code", with([](Rate& r) { r.ChargeCode = "FUEL"; })},
        {"another origin", with([](Rate& r) { r.Origin = End(Type::Port, "USLGB"); })},
        {"same ref, another kind", with([](Rate& r) { r.Origin = End(Type::Terminal, "USLAX"); })},
        {"city in another state", with([](Rate& r) { r.Destination = End(Type::City, "Carson", "NV"); })},
        {"no origin", with([](Rate& r) { r.Origin.reset(); })},
        {"no destination", with([](Rate& r) { r.Destination.reset(); })},
        {"reversed ends", with([](Rate& r) { std::swap(r.Origin, r.Destination); })},
        {"later window", with([](Rate& r) {
             // July 1 is the day after the base window ends, and December 31, 2024 in the next
             // case is the day before it starts. An error of one day on either side would turn
             // these into duplicates.
             r.From = Day(2025, 7, 1);
             r.To.reset();
         })},
        {"earlier window", with([](Rate& r) {
             r.From.reset();
             r.To = Day(2024, 12, 31);
         })},
        {"the same id", Other("R1")},
    };
    for (const auto& c : cases) {
        // Each candidate is alone in its list, so no other entry can hide or cause a match.
        EXPECT_FALSE(RateRules::DuplicateOf(m_rate, std::vector<Rate>{c.candidate})) << c.what;
    }
}

TEST_F(RateDuplicates, FirstMatchInOrderAndTheRatesOwnIdTrimmed) {
    const Rate first = Other("R2");
    const Rate second = Other("R3");
    // Both candidates match equally well. The position in the list decides, not the id, so
    // swapping them swaps the answer.
    EXPECT_EQ(RateRules::DuplicateOf(m_rate, std::vector<Rate>{first, second}), first);
    EXPECT_EQ(RateRules::DuplicateOf(m_rate, std::vector<Rate>{second, first}), second);

    // The edited rate's id is trimmed before it is compared; the stored ids are taken as they are.
    Rate edited = m_rate;
    edited.Id = " R1 ";
    EXPECT_FALSE(RateRules::DuplicateOf(edited, std::vector<Rate>{m_rate}));
    // The stored " R1" keeps its space, differs from "R1" and so counts as another rate.
    EXPECT_EQ(RateRules::DuplicateOf(m_rate, std::vector<Rate>{Other(" R1")}), Other(" R1"));

    // A rate without both ends has no duplicate, even of a rate without ends.
    const Rate open = Between(std::nullopt, End(Type::City, "Carson", "CA"));
    Rate openTwin = open;
    // The twin now differs in its id alone, which leaves the missing origin as the only reason for
    // finding nothing.
    openTwin.Id = "R9";
    EXPECT_FALSE(RateRules::DuplicateOf(open, std::vector<Rate>{openTwin}));

    // An empty list finds nothing; a null list is refused.
    EXPECT_FALSE(RateRules::DuplicateOf(m_rate, vt::ReadOnlyList<Rate>::Empty()));
    EXPECT_EQ(RateRules::DuplicateOf(m_rate, vt::ReadOnlyList<Rate>{first}), first);
    // Braces without items give a null list, unlike Empty(), which is a real list of length zero.
    // Only the null one throws.
    EXPECT_THROW(RateRules::DuplicateOf(m_rate, vt::ReadOnlyList<Rate>{}), vt::ArgumentNullException);
    EXPECT_THROW(RateRules::Status(m_rate, vt::ReadOnlyList<Rate>{}), vt::ArgumentNullException);
    EXPECT_EQ(RateRules::Status(m_rate, vt::ReadOnlyList<Rate>{first}), "Duplicate");
}

TEST_F(RateDuplicates, DraftAndBlockedComeBeforeDuplicate) {
    Rate blocked = m_rate;
    // Zone to city is door to door, which is what blocks the rate.
    blocked.Origin = End(Type::Zone, "Z1");
    Rate blockedTwin = blocked;
    blockedTwin.Id = "R2";
    // Shows that the twin really is found, so "Blocked" in the next check is a matter of
    // precedence and not of a failed search.
    EXPECT_TRUE(RateRules::DuplicateOf(blocked, std::vector<Rate>{blockedTwin}));
    EXPECT_EQ(RateRules::Status(blocked, std::vector<Rate>{blockedTwin}), "Blocked");

    Rate draft = m_rate;
    // The city has no state, which makes the rate incomplete.
    draft.Destination = End(Type::City, "Carson");
    Rate draftTwin = draft;
    draftTwin.Id = "R2";
    EXPECT_EQ(RateRules::Status(draft, std::vector<Rate>{draftTwin}), "Draft");
}

TEST(RateRules, ReturnLabelNamesWhereTheEmptyGoes) {
    // "T9" is left out of the terminals on purpose of the table below, where its label falls back
    // to the bare ref.
    const RateEndpointNames names{.Ports = {{"USLGB", "Port of Long Beach"}},
                                  .Terminals = {{"T4", "Pier 400"}},
                                  .Zones = vt::ReadOnlyMap<std::string, std::string>::Empty()};
    const auto label = [&names](const RateEndpoint& end) { return names.Label(end); };
    const auto origin = End(Type::Terminal, "T4");

    struct Case {
        std::optional<RateReturn> back;
        std::optional<RateEndpoint> origin;
        const char* label;
    };
    // The type of the return decides which field counts. None ignores its ref, SameAsOrigin labels
    // the rate's origin and is empty without one, and Terminal and Port label their own ref. An
    // unknown type gives an empty label even though "T4" has a name.
    const Case cases[] = {
        {std::nullopt, origin, ""},
        {RateReturn{.Type = RateReturnType::None, .Ref = "T4"}, origin, ""},
        {RateReturn{.Type = RateReturnType::SameAsOrigin}, origin, "Pier 400"},
        {RateReturn{.Type = RateReturnType::SameAsOrigin}, std::nullopt, ""},
        {RateReturn{.Type = RateReturnType::Terminal, .Ref = "T4"}, std::nullopt, "Pier 400"},
        {RateReturn{.Type = RateReturnType::Terminal, .Ref = "T9"}, origin, "T9"},
        {RateReturn{.Type = RateReturnType::Terminal, .Ref = ""}, origin, ""},
        {RateReturn{.Type = RateReturnType::Port, .Ref = "USLGB"}, origin, "Port of Long Beach"},
        {RateReturn{.Type = RateReturnType::Port}, origin, ""},
        {RateReturn{.Type = static_cast<RateReturnType>(8), .Ref = "T4"}, origin, ""},
    };
    for (const auto& c : cases) {
        Rate rate = Between(c.origin, End(Type::City, "Carson", "CA"));
        rate.Return = c.back;
        EXPECT_EQ(RateRules::ReturnLabel(rate, label), c.label) << rate;
    }

    // The naming function gets an end of the return's kind with an empty state.
    Rate rate = Between(origin, std::nullopt);
    // The origin is a terminal and the return a port, so passing the origin to the naming function
    // by mistake would show in the comparison.
    rate.Return = RateReturn{.Type = RateReturnType::Port, .Ref = "USLGB"};
    std::optional<RateEndpoint> seen;
    RateRules::ReturnLabel(rate, [&seen](const RateEndpoint& end) {
        seen = end;
        return std::string("x");
    });
    EXPECT_EQ(seen, End(Type::Port, "USLGB"));

    EXPECT_THROW(RateRules::ReturnLabel(rate, nullptr), vt::ArgumentNullException);
}

} // namespace
