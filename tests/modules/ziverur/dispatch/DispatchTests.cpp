/*
 * Checks which driver may take which trip, how the board is filtered and what its rows say. The
 * rule tests build a board row and a duty row with the helpers below, change one or two facts and
 * ask DispatchRules for its answer on a fixed day, so the clock plays no part. A refusal is an
 * exact sentence and nullopt means that nothing stands in the way; a hold is weighed first, then
 * the reefer endorsement, then insurance, then the daily limit. The last tests cover the JSON of
 * these rows and of the command answers.
 */
#include "WireForm.h"
#include "Ziverur/Application/BoardRow.h"
#include "Ziverur/Application/DispatchOutcomes.h"
#include "Ziverur/Application/DispatchRules.h"
#include "Ziverur/Application/DutyRow.h"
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

// Passed to the rules as today. The other dates in the tests, such as 2 and 4 June, are chosen as
// the days just before and after it.
const vt::DateOnly kToday(2025, 6, 3);

// The defaults give a pending trip for today with no driver and no planned window. Trips made with
// them differ only by ref, which is what sets the trip under test, "WO-7:2", apart from a driver's
// other trips.
Trip MakeTrip(std::string ref, std::optional<vt::DateOnly> date = kToday,
              std::optional<vt::TimeOnly> start = std::nullopt,
              std::optional<vt::TimeOnly> end = std::nullopt, TripStatus status = TripStatus::Pending) {
    return Trip{.Ref = std::move(ref),
                .OrderRef = "WO-7",
                .Seq = 2,
                .Type = TripType::DeliverToConsignee,
                .Date = date,
                .Start = start,
                .End = end,
                .DriverId = std::nullopt,
                .Status = status};
}

// OutGated and no reefer keep the hold and endorsement checks out of the way unless a test turns
// them on. The places, customer and two container numbers are the texts that the search tests look
// for.
BoardRow Row(Trip trip) {
    return BoardRow{.Order = Order{.Ref = "WO-7", .BookingRef = "BK-3", .CustomerOrganizationId = "org-acme"},
                    .Current = TripRow{.Trip = std::move(trip), .From = "Pier 400", .To = "Acme Ontario"},
                    .TripCount = 3,
                    .Status = ContainerStatus::OutGated,
                    .Numbers = vt::ReadOnlyList<std::string>{"MSCU7654321", "ABCU1234567"},
                    .Customer = "ACME Logistics",
                    .DriverName = std::nullopt,
                    .Reefer = false};
}

// A company driver with no daily limit, no trips and no endorsements: a row passes every check.
DutyRow Duty(std::vector<Trip> trips = {}, std::vector<Trip> today = {}) {
    // The two lists feed different checks: trips is the run sheet used for capacity and overlap,
    // today is the work that spends the hours budget. OpenToday stays 0 even when trips are given,
    // because Refusal counts the run sheet itself.
    return DutyRow{.Driver = DriverRow{.Driver = ZiverurDriver{.OrganizationId = "org-d1", .First = "Ana"},
                                       .Trips = vt::ReadOnlyList<Trip>(std::move(trips))},
                   .Today = vt::ReadOnlyList<Trip>(std::move(today)),
                   .OpenToday = 0};
}

// Works on its own copy, so the caller's row is untouched. The change is a plain function pointer,
// so only lambdas without captures can be passed.
DutyRow WithDriver(DutyRow duty, void (*change)(ZiverurDriver&)) {
    change(duty.Driver.Driver);
    return duty;
}

// Stands for no refusal, in the type that Refusal returns.
std::optional<std::string> None() {
    return std::nullopt;
}

TEST(ZiverurDispatch, RefusalTakesTheFirstFailingCheck) {
    const std::string hold = "That container is on a customs hold \u2014 no driver may take the trip.";
    const std::string reefer = "No reefer endorsement; this move carries a genset.";
    // This row fails on two counts, the hold and the missing endorsement, so the sentence that
    // comes back shows which is weighed first.
    auto held = Row(MakeTrip("WO-7:2"));
    held.Status = ContainerStatus::Held;
    held.Reefer = true;
    auto needsReefer = Row(MakeTrip("WO-7:2"));
    needsReefer.Reefer = true;
    // Fails three checks at once: no endorsement, insurance that ended two days before today, and
    // a limit of 0 that even an empty run sheet reaches. The tests below take the earlier
    // obstacles away one at a time to show the order.
    auto lapsed = [](ZiverurDriver& d) {
        d.Subcontracted = true;
        d.InsuranceExpiry = vt::DateOnly(2025, 6, 1);
        d.TripsPerDay = 0;
    };
    auto reeferDriver = [](ZiverurDriver& d) { d.Endorsements = "Hazmat \u00B7 Reefer"; };

    EXPECT_EQ(DispatchRules::Refusal(held, WithDriver(Duty(), lapsed), kToday), hold);
    EXPECT_EQ(DispatchRules::Refusal(held, WithDriver(Duty(), reeferDriver), kToday), hold);
    // With the hold gone, the endorsement is the next thing to fail, ahead of the lapsed
    // insurance.
    EXPECT_EQ(DispatchRules::Refusal(needsReefer, WithDriver(Duty(), lapsed), kToday), reefer);
    EXPECT_EQ(DispatchRules::Refusal(needsReefer, WithDriver(Duty(), reeferDriver), kToday), None());
    // Insurance is weighed before the daily limit, which a limit of 0 would otherwise fail.
    EXPECT_EQ(DispatchRules::Refusal(Row(MakeTrip("WO-7:2")), WithDriver(Duty(), lapsed), kToday),
              "Insurance expired 1 Jun 2025. A subcontractor cannot be dispatched uninsured.");
    EXPECT_EQ(DispatchRules::Refusal(Row(MakeTrip("WO-7:2")), Duty(), kToday), None());
}

TEST(ZiverurDispatch, TheDriverWhoHoldsTheTripCannotTakeItAgain) {
    auto held = MakeTrip("WO-7:2");
    // This is the organization id that Duty gives its driver; the match between the two is what
    // makes the trip already held.
    held.DriverId = "org-d1";
    EXPECT_EQ(DispatchRules::Refusal(Row(held), Duty(), kToday), DispatchRules::AlreadyHeld);
    // Another driver may take it over.
    held.DriverId = "org-d2";
    EXPECT_EQ(DispatchRules::Refusal(Row(held), Duty(), kToday), None());
}

TEST(ZiverurDispatch, HeldIsOnlyTheHeldStatus) {
    auto row = Row(MakeTrip("WO-7:2"));
    // A row without a container status counts as not held, so a missing status does not block
    // dispatch.
    row.Status = std::nullopt;
    EXPECT_FALSE(row.Held());
    EXPECT_EQ(DispatchRules::Refusal(row, Duty(), kToday), None());
    row.Status = ContainerStatus::Held;
    EXPECT_TRUE(row.Held());
}

TEST(ZiverurDispatch, InsuranceCoversTheTripsDayItself) {
    const auto subcontractor = [](vt::DateOnly expiry, bool subcontracted) {
        auto duty = Duty();
        duty.Driver.Driver.Subcontracted = subcontracted;
        duty.Driver.Driver.InsuranceExpiry = expiry;
        return duty;
    };
    const vt::DateOnly june2(2025, 6, 2), june3(2025, 6, 3), june4(2025, 6, 4);
    const std::string lapsedJune2 =
        "Insurance expired 2 Jun 2025. A subcontractor cannot be dispatched uninsured.";
    // Cover runs through the expiry date itself, so refusal needs an expiry earlier than the
    // trip's day: ending on 3 June passes for a trip on 3 June and fails for one on 4 June. An
    // undated trip is weighed on today's date. For a driver who is not subcontracted the date is
    // not weighed.
    const struct {
        const char* name;
        std::optional<vt::DateOnly> tripDay;
        vt::DateOnly expiry;
        bool subcontracted;
        std::optional<std::string> refusal;
    } cases[] = {
        {"expires on the trip's day", june3, june3, true, None()},
        {"expired the day before", june3, june2, true, lapsedJune2},
        {"company drivers are never refused", june3, june2, false, None()},
        {"undated trip weighed against today", std::nullopt, june2, true, lapsedJune2},
        {"undated trip, insured today", std::nullopt, june3, true, None()},
        {"trip tomorrow, cover ends today", june4, june3, true,
         "Insurance expired 3 Jun 2025. A subcontractor cannot be dispatched uninsured."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DispatchRules::Refusal(Row(MakeTrip("WO-7:2", c.tripDay)),
                                         subcontractor(c.expiry, c.subcontracted), kToday),
                  c.refusal)
            << c.name;
}

TEST(ZiverurDispatch, CapacityCountsOtherPendingTripsOnTheTripsDay) {
    // Puts the trips on the run sheet and leaves the list of today's work empty, so the hours
    // budget cannot be what refuses.
    const auto limited = [](std::optional<int32_t> perDay, std::vector<Trip> trips) {
        auto duty = Duty(std::move(trips));
        duty.Driver.Driver.TripsPerDay = perDay;
        return duty;
    };
    const Trip a = MakeTrip("A"), b = MakeTrip("B"), c = MakeTrip("C");
    const Trip itself = MakeTrip("WO-7:2");
    const Trip done = MakeTrip("D", kToday, std::nullopt, std::nullopt, TripStatus::Completed);
    const Trip tomorrow = MakeTrip("E", vt::DateOnly(2025, 6, 4));
    const Trip undated = MakeTrip("F", std::nullopt);
    const std::string atThree = "At capacity \u2014 3 open trips on the run sheet.";
    // What counts is a pending trip on the same day that is not the trip itself, and refusal
    // starts when that count reaches the limit: a and b are 2 of 3 and pass, a, b and c are 3 of 3
    // and do not. The sentence gives the count, not the limit, so three trips against a limit of 2
    // still read as 3.
    const struct {
        const char* name;
        std::optional<int32_t> perDay;
        std::vector<Trip> trips;
        std::optional<std::string> refusal;
    } cases[] = {
        {"three others at a limit of 3", 3, {a, b, c}, atThree},
        {"two others pass", 3, {a, b}, None()},
        {"the trip itself does not count", 3, {a, b, itself}, None()},
        {"completed trips do not count", 3, {a, b, done}, None()},
        {"other days do not count", 3, {a, b, tomorrow}, None()},
        {"an undated trip counts as today's", 3, {a, b, undated}, atThree},
        {"no limit never refuses", std::nullopt, {a, b, c, undated}, None()},
        {"over the limit gives the count", 2, {a, b, c}, atThree},
    };
    for (const auto& k : cases)
        EXPECT_EQ(DispatchRules::Refusal(Row(itself), limited(k.perDay, k.trips), kToday), k.refusal)
            << k.name;

    // An undated other trip is today's, so it does not count against a trip dated tomorrow.
    EXPECT_EQ(DispatchRules::Refusal(Row(MakeTrip("WO-7:2", vt::DateOnly(2025, 6, 4))),
                                     limited(1, {undated, a}), kToday),
              None());
    // Trip E is dated 4 June like the trip asked about, so it alone fills the limit of 1. The
    // undated trip belongs to 3 June and is not in the count.
    EXPECT_EQ(DispatchRules::Refusal(Row(MakeTrip("WO-7:2", vt::DateOnly(2025, 6, 4))),
                                     limited(1, {undated, tomorrow}), kToday),
              "At capacity \u2014 1 open trips on the run sheet.");
}

// The budget is 660 minutes, as the two busy trips show: 660 - 600 leaves 60 and 660 - 570 leaves
// 90. Refusal needs a plan longer than what is left, so 90 planned against 90 left passes.
TEST(ZiverurDispatch, HoursWeighThePlannedWindowAgainstTodaysBudget) {
    const vt::TimeOnly six(6, 0);
    // 600 minutes of other work today leave 60.
    const Trip busy = MakeTrip("X", kToday, six, vt::TimeOnly(16, 0));
    const Trip busier = MakeTrip("Y", kToday, six, vt::TimeOnly(15, 30)); // 570: leaves 90
    // In the seconds case 07:00 to 07:59:59 counts as 59 minutes, and work from 06:00 to 16:02
    // leaves 660 - 602 = 58, so it is refused by one minute. A window that ends before it starts
    // is not carried over midnight; it plans 0 minutes and passes even though the other work, 600
    // + 570, is already over the budget.
    const struct {
        const char* name;
        Trip trip;
        // Other work on today's date, pending or completed. The trip under test may be listed too
        // and must be left out: 570 minutes plus its own 90 would leave nothing for it.
        std::vector<Trip> today;
        std::optional<std::string> refusal;
    } cases[] = {
        {"90 planned, 60 left",
         MakeTrip("WO-7:2", kToday, vt::TimeOnly(7, 0), vt::TimeOnly(8, 30)),
         {busy},
         "1h 00m left; this trip plans 1h 30m."},
        {"90 planned, 90 left",
         MakeTrip("WO-7:2", kToday, vt::TimeOnly(7, 0), vt::TimeOnly(8, 30)),
         {busier},
         None()},
        {"seconds are truncated",
         MakeTrip("WO-7:2", kToday, vt::TimeOnly(7, 0), vt::TimeOnly(7, 59, 59)),
         {MakeTrip("X", kToday, six, vt::TimeOnly(16, 2))},
         "0h 58m left; this trip plans 0h 59m."},
        {"end before start plans nothing",
         MakeTrip("WO-7:2", kToday, vt::TimeOnly(22, 0), vt::TimeOnly(1, 0)),
         {busy, busier},
         None()},
        {"no end plans nothing",
         MakeTrip("WO-7:2", kToday, vt::TimeOnly(7, 0), std::nullopt),
         {busy, busier},
         None()},
        {"the trip itself is not other work",
         MakeTrip("WO-7:2", kToday, vt::TimeOnly(7, 0), vt::TimeOnly(8, 30)),
         {busier, MakeTrip("WO-7:2", kToday, vt::TimeOnly(7, 0), vt::TimeOnly(8, 30))},
         None()},
        {"a trip tomorrow still spends today's budget",
         MakeTrip("WO-7:2", vt::DateOnly(2025, 6, 4), vt::TimeOnly(7, 0), vt::TimeOnly(8, 30)),
         {busy},
         "1h 00m left; this trip plans 1h 30m."},
        {"undated other work is not counted",
         MakeTrip("WO-7:2", kToday, vt::TimeOnly(7, 0), vt::TimeOnly(8, 30)),
         {MakeTrip("X", std::nullopt, six, vt::TimeOnly(16, 0))},
         None()},
        {"completed work today still counts",
         MakeTrip("WO-7:2", kToday, vt::TimeOnly(7, 0), vt::TimeOnly(8, 30)),
         {MakeTrip("X", kToday, six, vt::TimeOnly(16, 0), TripStatus::Completed)},
         "1h 00m left; this trip plans 1h 30m."},
    };
    // The run sheet is left empty, so a refusal here can only come from the hours.
    for (const auto& c : cases)
        EXPECT_EQ(DispatchRules::Refusal(Row(c.trip), Duty({}, c.today), kToday), c.refusal) << c.name;
}

// Marcus held O-50017 at 06:00–08:00 and was given O-50078 at 06:00–08:00 with no word: no rule refuses
// a driver two trips at once, but the board is told which trip the new one runs into.
TEST(ZiverurDispatch, OverlapFindsThePendingTripWhoseWindowTheTripRunsInto) {
    const vt::TimeOnly six(6, 0), seven(7, 0), eight(8, 0), ten(10, 0);
    // Gives the other trip its own order and number, because the warning sentence at the end names
    // both.
    const auto held = [&](std::string ref, std::optional<vt::DateOnly> date, std::optional<vt::TimeOnly> start,
                          std::optional<vt::TimeOnly> end, TripStatus status = TripStatus::Pending) {
        auto trip = MakeTrip(std::move(ref), date, start, end, status);
        trip.OrderRef = "O-50017";
        trip.Seq = 1;
        return trip;
    };
    const Trip same = held("T-17-1", kToday, six, eight);
    // Two windows overlap when each starts before the other ends, so 06:00-08:00 and 08:00-10:00
    // only touch. Both trips need a start and an end, and must fall on the same day. Of several
    // overlaps the earliest start wins, not the first in the list: against 06:00-10:00, T-1 at
    // 11:00 is clear, and T-17-1 at 06:00 beats T-2 at 08:00 although it is listed last.
    const struct {
        const char* name;
        Trip trip;
        std::vector<Trip> sheet;
        std::optional<std::string> overlap;
    } cases[] = {
        {"the same window", MakeTrip("WO-7:2", kToday, six, eight), {same}, "T-17-1"},
        {"a window starting inside", MakeTrip("WO-7:2", kToday, seven, ten), {same}, "T-17-1"},
        {"a window around it", MakeTrip("WO-7:2", kToday, vt::TimeOnly(5, 0), ten), {same}, "T-17-1"},
        {"windows that only touch", MakeTrip("WO-7:2", kToday, eight, ten), {same}, std::nullopt},
        {"another day", MakeTrip("WO-7:2", vt::DateOnly(2025, 6, 4), six, eight), {same}, std::nullopt},
        {"an undated trip is today's", MakeTrip("WO-7:2", std::nullopt, six, eight), {same}, "T-17-1"},
        {"a completed trip is done", MakeTrip("WO-7:2", kToday, six, eight),
         {held("T-17-1", kToday, six, eight, TripStatus::Completed)}, std::nullopt},
        {"the trip itself", MakeTrip("WO-7:2", kToday, six, eight), {MakeTrip("WO-7:2", kToday, six, eight)},
         std::nullopt},
        {"no window of its own", MakeTrip("WO-7:2", kToday, std::nullopt, std::nullopt), {same}, std::nullopt},
        {"another trip without a full window", MakeTrip("WO-7:2", kToday, six, eight),
         {held("T-17-1", kToday, six, std::nullopt)}, std::nullopt},
        {"the earliest that overlaps", MakeTrip("WO-7:2", kToday, six, ten),
         {held("T-1", kToday, vt::TimeOnly(11, 0), vt::TimeOnly(12, 0)), held("T-2", kToday, eight, ten), same},
         "T-17-1"},
    };
    for (const auto& c : cases) {
        const auto found = DispatchRules::Overlap(Row(c.trip), Duty(c.sheet), kToday);
        // Reduces the trip found to its ref, so that a hit and a miss can be compared with one
        // optional string.
        EXPECT_EQ(found ? std::optional<std::string>(found->Ref) : std::nullopt, c.overlap) << c.name;
    }
    // Two trips at once is no reason to refuse the driver.
    EXPECT_EQ(DispatchRules::Refusal(Row(MakeTrip("WO-7:2", kToday, six, eight)), Duty({same}), kToday), None());
    // The sentence needs the trip's start and end, which a trip returned by Overlap has, since one
    // without a full window is passed over.
    EXPECT_EQ(DispatchRules::OverlapWarning(same),
              "Also holds trip 1 of O-50017 at 06:00\u201308:00 that day; the windows overlap.");
}

TEST(ZiverurDispatch, RefusalSentences) {
    EXPECT_EQ(DispatchRules::CapacityRefusal(12345), "At capacity \u2014 12345 open trips on the run sheet.");
    EXPECT_EQ(DispatchRules::CapacityRefusal(1), "At capacity \u2014 1 open trips on the run sheet.");
    // The day is written without a leading zero, and the month as a short English name.
    EXPECT_EQ(DispatchRules::InsuranceRefusal(vt::DateOnly(2025, 3, 3)),
              "Insurance expired 3 Mar 2025. A subcontractor cannot be dispatched uninsured.");
    EXPECT_EQ(DispatchRules::InsuranceRefusal(vt::DateOnly(2025, 12, 25)),
              "Insurance expired 25 Dec 2025. A subcontractor cannot be dispatched uninsured.");
    // The arguments are minutes left and then minutes planned; swapping them would still give a
    // plausible sentence.
    EXPECT_EQ(DispatchRules::HoursRefusal(60, 90), "1h 00m left; this trip plans 1h 30m.");
    // Minutes are padded to two digits, so 605 becomes 10h 05m.
    EXPECT_EQ(DispatchRules::HoursRefusal(0, 605), "0h 00m left; this trip plans 10h 05m.");
    // What is left can be negative once other work exceeds the budget. The split rounds towards
    // zero and both parts carry the sign: -65 is -1 hour and -5 minutes.
    EXPECT_EQ(DispatchRules::HoursRefusal(-65, -5), "-1h -05m left; this trip plans 0h -05m.");
}

TEST(ZiverurDispatch, HasReeferReadsItemsSeparatedByDotOrComma) {
    // An item must equal the word in full, letter case aside, after white space around it, a
    // no-break space included, is trimmed. Slash and semicolon do not separate, so "Reefer/Hazmat"
    // is a single item that does not match.
    const struct {
        const char* endorsements;
        bool reefer;
    } cases[] = {
        {"Hazmat \u00B7 Reefer", true},
        {"reefer,TWIC", true},
        {"REEFER", true},
        {" \tReefer\u00A0", true},
        {"Tanker\u00B7reefer", true},
        {"Reefers", false},
        {"Reefer/Hazmat", false},
        {"", false},
        {"Reefer;Hazmat", false},
        {"Re efer", false},
        {",,\u00B7", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DispatchRules::HasReefer(c.endorsements), c.reefer) << c.endorsements;
}

TEST(ZiverurDispatch, MatchesFiltersByChipThenSearchesTheRowsData) {
    // The trip carries only the driver's id; the name that the search finds is set on the row.
    auto withDriver = Row(MakeTrip("WO-7:2"));
    withDriver.Current.Trip.DriverId = "org-d1";
    withDriver.DriverName = "Ana Ruiz";
    const auto open = Row(MakeTrip("WO-7:2"));
    const struct {
        const char* name;
        BoardRow row;
        BoardChip chip;
        const char* query;
        bool matches;
    } cases[] = {
        {"all, blank query", open, BoardChip::All, "   ", true},
        {"no driver, trip has one", withDriver, BoardChip::NoDriver, "", false},
        {"no driver, trip has one, matching query", withDriver, BoardChip::NoDriver, "Ana", false},
        {"no driver, open trip", open, BoardChip::NoDriver, "", true},
        {"type chip of the trip's type", open, BoardChip::DeliverToConsignee, "", true},
        {"type chip of another type", open, BoardChip::PullFromTerminal, "", false},
        {"unknown chip filters nothing", open, static_cast<BoardChip>(42), "", true},
        {"customer, trimmed and case-blind", open, BoardChip::All, "  acme ", true},
        {"order reference", open, BoardChip::All, "wo-7", true},
        {"driver name", withDriver, BoardChip::All, "RUIZ", true},
        {"route across its arrow", open, BoardChip::All, "400 \u2192 acme", true},
        {"second container number", open, BoardChip::All, "abcu1234567", true},
        {"part of a container number", open, BoardChip::All, "7654", true},
        {"the driver line is not searched", open, BoardChip::All, "no driver", false},
        {"the trip-of label is not searched", open, BoardChip::All, "Trip 2", false},
        {"nothing found", open, BoardChip::All, "zzz", false},
        {"found, but the chip fails", open, BoardChip::EmptyReturn, "acme", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DispatchRules::Matches(c.row, c.chip, c.query), c.matches) << c.name;

    // One filter per chip and query, asked of every row in turn, answers as Matches does row by row.
    for (const auto& c : cases) {
        // The same filter object answers for rows that match and rows that do not, so anything it
        // keeps from one row to the next must not change a later answer.
        BoardFilter filter(c.chip, c.query);
        for (const auto& other : cases)
            EXPECT_EQ(filter.Matches(other.row), DispatchRules::Matches(other.row, c.chip, c.query))
                << c.name << " asked of the row of " << other.name;
    }
}

TEST(ZiverurDispatch, CompleteRefusalNeedsADriverAndNoHold) {
    auto row = Row(MakeTrip("WO-7:2"));
    EXPECT_EQ(DispatchRules::CompleteRefusal(row), "Give trip WO-7:2 to a driver before completing it.");
    // An empty driver id counts as no driver, exactly like a missing one.
    row.Current.Trip.DriverId = "";
    EXPECT_EQ(DispatchRules::CompleteRefusal(row), "Give trip WO-7:2 to a driver before completing it.");
    row.Current.Trip.DriverId = "org-d1";
    EXPECT_EQ(DispatchRules::CompleteRefusal(row), None());
    // The driver stays in place, so the hold is the only reason left to refuse. The sentence
    // differs from the one given when a driver is to take the trip.
    row.Status = ContainerStatus::Held;
    EXPECT_EQ(DispatchRules::CompleteRefusal(row),
              "That container is on a customs hold \u2014 the trip cannot be completed.");
}

TEST(ZiverurDispatch, MatchesComparesUnderTheUsersCulture) {
    auto row = Row(MakeTrip("WO-7:2"));
    row.Customer = "Gro\u00DFhandel Stra\u00DFe \u00C9lan";
    // Container numbers and driver name are emptied so that they cannot match by accident; the
    // customer's name is the text these queries aim at.
    row.Numbers = vt::ReadOnlyList<std::string>::Empty();
    row.DriverName = "";
    // The culture sets letter case aside where a per-character upper-casing cannot (the sharp s has no
    // simple capital, yet the capital sharp s is its upper case), but tells accents and "ss" apart.
    EXPECT_TRUE(DispatchRules::Matches(row, BoardChip::All, "STRA\u1E9EE"));
    // The sharp s is not expanded to "ss", even though some upper-casing routines would do so.
    EXPECT_FALSE(DispatchRules::Matches(row, BoardChip::All, "STRASSE"));
    EXPECT_TRUE(DispatchRules::Matches(row, BoardChip::All, "\u00E9lan"));
    EXPECT_FALSE(DispatchRules::Matches(row, BoardChip::All, "elan"));
    // A query of characters that collation ignores is found everywhere, as the culture's search finds it.
    EXPECT_TRUE(DispatchRules::Matches(row, BoardChip::All, "\u00AD"));
    // A null container list reads as none.
    row.Numbers = vt::ReadOnlyList<std::string>();
    // The usual numbers from Row would match this query through MSCU7654321. With a null list the
    // search must answer false without failing.
    EXPECT_FALSE(DispatchRules::Matches(row, BoardChip::All, "MSCU"));
}

TEST(ZiverurDispatch, BoardRowTexts) {
    auto row = Row(MakeTrip("WO-7:2"));
    EXPECT_EQ(row.TripOf(), "Trip 2 of 3");
    EXPECT_EQ(row.Trip(), row.Current.Trip);
    EXPECT_EQ(row.DriverLine(), "no driver");
    // Only a missing name gives "no driver"; an empty one is shown as it is.
    row.DriverName = "";
    EXPECT_EQ(row.DriverLine(), "");
    row.DriverName = "Ana Ruiz";
    EXPECT_EQ(row.DriverLine(), "Ana Ruiz");
    // The hold takes the place of the driver's name, which is still set at this point.
    row.Status = ContainerStatus::Held;
    EXPECT_EQ(row.DriverLine(), "held \u2014 cannot dispatch");
    row.Current.Trip.Seq = 12;
    // Large counts are written without a thousands separator.
    row.TripCount = 1000;
    EXPECT_EQ(row.TripOf(), "Trip 12 of 1000");
}

TEST(ZiverurDispatch, DutyRowFacts) {
    auto duty = Duty();
    duty.Driver.Driver.TripsPerDay = 4;
    // Capacity compares OpenToday with the limit: 4 of 4 is full, 3 of 4 is not. It relies on the
    // stored count, whereas Refusal counts the run sheet, so whoever fills the row must keep the
    // two in step.
    duty.OpenToday = 4;
    EXPECT_TRUE(duty.AtCapacity());
    duty.OpenToday = 3;
    EXPECT_FALSE(duty.AtCapacity());
    duty.OpenToday = 9;
    // Without a limit the row is never at capacity, even with 9 open trips.
    duty.Driver.Driver.TripsPerDay = std::nullopt;
    EXPECT_FALSE(duty.AtCapacity());
    EXPECT_EQ(duty.Id(), "org-d1");
    EXPECT_FALSE(duty.Reefer());
    duty.Driver.Driver.Endorsements = "TWIC, reefer";
    EXPECT_TRUE(duty.Reefer());
}

TEST(ZiverurDispatch, RefusalToleratesRowsWithoutTheirLists) {
    auto duty = Duty();
    // A default-constructed list is null, unlike the one from Empty(), and stands for a row that
    // arrived without it.
    duty.Driver.Trips = vt::ReadOnlyList<Trip>();
    duty.Today = vt::ReadOnlyList<Trip>();
    // The limit here and the full window on the trip below bring the capacity and hours checks
    // into play; without them the null lists might not be touched at all.
    duty.Driver.Driver.TripsPerDay = 1;
    EXPECT_EQ(DispatchRules::Refusal(Row(MakeTrip("WO-7:2", kToday, vt::TimeOnly(7, 0), vt::TimeOnly(8, 0))),
                                     duty, kToday),
              None());
}

TEST(ZiverurDispatch, BoardRowWritesItsComputedMembersAndReadsThemNever) {
    auto row = Row(MakeTrip("WO-7:2"));
    row.Status = ContainerStatus::Held;
    const std::string json = Write(row);
    // The text ends where the computed members begin: trip is the first of them and follows the
    // stored reefer flag.
    const std::string tail =
        ",\"customer\":\"ACME Logistics\",\"driverName\":null,\"reefer\":false,\"trip\":{";
    EXPECT_NE(json.find("\"tripCount\":3,\"status\":8,\"numbers\":[\"MSCU7654321\",\"ABCU1234567\"]" + tail),
              std::string::npos)
        << json;
    // The dash is searched for in escaped form. The doubled backslash in the literal stands for
    // one backslash in the JSON, so non-ASCII text is expected as an escape and not as raw bytes.
    EXPECT_NE(
        json.find(
            "\"held\":true,\"tripOf\":\"Trip 2 of 3\",\"driverLine\":\"held \\u2014 cannot dispatch\"}"),
        std::string::npos)
        << json;
    const auto back = Read<BoardRow>(json);
    EXPECT_EQ(back.Current, row.Current);
    EXPECT_EQ(back.Status, ContainerStatus::Held);
    // Compared through Vector() because reading builds a new list, which is not the same one even
    // when its contents agree.
    EXPECT_EQ(back.Numbers.Vector(), row.Numbers.Vector());
    EXPECT_EQ(Read<BoardRow>("{\"status\":null}").Status, std::nullopt);
    EXPECT_THROW(Read<BoardRow>("{\"status\":\"Held\"}"), vt::JsonException);
}

TEST(ZiverurDispatch, DutyRowWritesItsComputedMembers) {
    auto duty = Duty();
    duty.Driver.Driver.TripsPerDay = 2;
    duty.OpenToday = 2;
    duty.Driver.Driver.Endorsements = "Reefer";
    const std::string json = Write(duty);
    // Ends with the closing brace, so the three computed members must come last and in this order.
    // Two open trips against a limit of 2 make atCapacity true.
    EXPECT_NE(json.find(",\"openToday\":2,\"id\":\"org-d1\",\"atCapacity\":true,\"reefer\":true}"),
              std::string::npos)
        << json;
    // The JSON still contains the computed members; reading must pass over them and keep the
    // stored count.
    EXPECT_EQ(Read<DutyRow>(json).OpenToday, 2);
}

TEST(ZiverurDispatch, CommandAnswersDefaultTheirLaterMembers) {
    // The priorDriver member is absent on purpose: an answer without it must still be read and
    // give nullopt.
    const auto taken = Read<TripTaken>("{\"trip\":null,\"refusal\":\"Driver is off today.\"}");
    EXPECT_EQ(
        taken,
        (TripTaken{.Trip = std::nullopt, .Refusal = "Driver is off today.", .PriorDriver = std::nullopt}));
    const TripTaken moved{.Trip = MakeTrip("WO-7:2"), .Refusal = std::nullopt, .PriorDriver = "Bo Lind"};
    EXPECT_EQ(Read<TripTaken>(Write(moved)), moved);

    const auto completed = Read<TripCompleted>("{\"trip\":null,\"moved\":[],\"refusal\":null}");
    // A missing gatedIn reads as null while the empty array in moved reads as an empty list, so
    // the reader can tell "not given" from "none".
    EXPECT_TRUE(completed.GatedIn.IsNull());
    EXPECT_TRUE(completed.Moved.empty());
    EXPECT_FALSE(completed.Moved.IsNull());
    const TripCompleted done{.Trip = std::nullopt,
                             .Moved = vt::ReadOnlyList<Container>::Empty(),
                             .Refusal = std::nullopt,
                             .GatedIn = vt::ReadOnlyList<YardPosition>()};
    // Writing keeps the same distinction: the empty list becomes [] and the null one becomes null,
    // so it survives a round trip.
    EXPECT_EQ(Write(done), "{\"trip\":null,\"moved\":[],\"refusal\":null,\"gatedIn\":null}");
}

} // namespace
