/*
 * Checks trip records, the rules that name and parse trip ends, and the JSON text these values
 * take on the wire. Many cases start from MakeTrip, which fills the fields a test does not care
 * about, and then change only what is under test. The rule tests run tables of inputs through one
 * function, with unnamed enum numbers and malformed text beside the normal values. The wire tests
 * push values through Write and Read and compare exact text as well as the value that comes back,
 * so a renamed or reordered member fails here. No state is shared between tests.
 */
#include "WireForm.h"
#include "Ziverur/Application/Trip.h"
#include "Ziverur/Application/TripChoices.h"
#include "Ziverur/Application/TripDraft.h"
#include "Ziverur/Application/TripRules.h"
#include "Ziverur/Application/Trips.h"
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

// Leaves Date, Start, End and DriverId unset, so a pending trip from here needs a driver and has
// no window. The wire tests spell out "WO-1", "T1" and "S9" in literal JSON, so changing them here
// breaks the expected text there.
Trip MakeTrip(std::string ref, int32_t seq, TripStatus status = TripStatus::Pending) {
    return Trip{.Ref = std::move(ref),
                .OrderRef = "WO-1",
                .Seq = seq,
                .Type = TripType::PullFromTerminal,
                .From = TripEnd{.Kind = TripEndKind::Terminal, .Id = "T1"},
                .To = TripEnd{.Kind = TripEndKind::Site, .Id = "S9"},
                .Status = status};
}

// A label is fixed display text, not the enumerator's name. A number with no enumerator is not an
// error: it comes back as its decimal text, sign included, so -1 gives "-1".
TEST(ZiverurTrips, LabelNamesEachTypeAndNumbersTheRest) {
    const struct {
        TripType type;
        const char* label;
    } cases[] = {
        {TripType::PullFromTerminal, "Pull from terminal"},
        {TripType::DeliverToConsignee, "Deliver to consignee"},
        {TripType::EmptyReturn, "Empty return"},
        {TripType::RailZiverur, "Rail drayage"},
        {static_cast<TripType>(7), "7"},
        {static_cast<TripType>(-1), "-1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Trips::Label(c.type), c.label);
}

// Completed trips are dropped first, then the lowest Seq among the rest wins. An empty list and a
// list of only completed trips give the same nullopt, so a caller cannot tell them apart by the
// result.
TEST(ZiverurTrips, CurrentIsThePendingTripWithTheLowestSeq) {
    EXPECT_EQ(Trips::Current(std::vector<Trip>{}), std::nullopt);
    EXPECT_EQ(Trips::Current(std::vector<Trip>{MakeTrip("a", 1, TripStatus::Completed),
                                               MakeTrip("b", 2, TripStatus::Completed)}),
              std::nullopt);

    // Seq decides, not input order or completed trips with a lower Seq.
    const std::vector<Trip> mixed{MakeTrip("three", 3), MakeTrip("one", 1, TripStatus::Completed),
                                  MakeTrip("two", 2)};
    // The fatal check ends the test here if nothing was found, because dereferencing an empty
    // optional on the next step would be undefined.
    ASSERT_TRUE(Trips::Current(mixed).has_value());
    EXPECT_EQ(Trips::Current(mixed)->Ref, "two");

    // Equal Seq keeps input order, even when the later one is dated earlier.
    auto later = MakeTrip("later", 1);
    later.Date = vt::DateOnly(2025, 1, 1);
    // "zero" has the lowest Seq but is completed, so the choice is between the two trips with Seq
    // 1, and the one listed first must win.
    const std::vector<Trip> tied{MakeTrip("first", 1), later, MakeTrip("zero", 0, TripStatus::Completed)};
    EXPECT_EQ(Trips::Current(tied)->Ref, "first");
    // Negative sequence numbers are still ordered.
    EXPECT_EQ(Trips::Current(std::vector<Trip>{MakeTrip("p", 1), MakeTrip("n", -4)})->Ref, "n");
}

// A ReadOnlyList has a null state that differs from an empty list. Empty() means there is nothing
// to choose from and gives nullopt, while a default-built list is null and throws.
TEST(ZiverurTrips, CurrentOfARecordListRefusesOnlyANullList) {
    const vt::ReadOnlyList<Trip> trips{MakeTrip("b", 5), MakeTrip("a", 4)};
    EXPECT_EQ(Trips::Current(trips)->Ref, "a");
    EXPECT_EQ(Trips::Current(vt::ReadOnlyList<Trip>::Empty()), std::nullopt);
    // Written as try and catch, not EXPECT_THROW, because the exception's parameter name is
    // checked too. An exception of another type is not caught here and still fails the test.
    try {
        Trips::Current(vt::ReadOnlyList<Trip>());
        FAIL() << "a null list was accepted";
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "trips");
    }
}

// An empty driver id counts as no driver, but a single space counts as one, so the id is not
// trimmed. A completed trip needs no driver whatever the field holds.
TEST(ZiverurTrips, NeedsDriverOnlyWhenPendingWithoutADriver) {
    const struct {
        TripStatus status;
        std::optional<std::string> driver;
        bool needs;
    } cases[] = {
        {TripStatus::Pending, std::nullopt, true},
        {TripStatus::Pending, "", true},
        {TripStatus::Pending, " ", false},
        {TripStatus::Pending, "D1", false},
        {TripStatus::Completed, std::nullopt, false},
        {TripStatus::Completed, "", false},
    };
    for (const auto& c : cases) {
        auto trip = MakeTrip("t", 1, c.status);
        trip.DriverId = c.driver;
        // Cases share one source line, so the trip is streamed out to show which of them failed.
        EXPECT_EQ(trip.NeedsDriver(), c.needs) << trip;
    }
}

// Both times known gives "HH:mm" twice with an en dash between; either one missing gives a lone em
// dash, not half a window. Seconds are cut, not rounded: 07:05:59 shows as 07:05.
TEST(ZiverurTrips, WindowShowsHoursAndMinutesOnlyWhenBothEndsAreKnown) {
    const struct {
        std::optional<vt::TimeOnly> start, end;
        const char* window;
    } cases[] = {
        {vt::TimeOnly(7, 5), vt::TimeOnly(16, 30), "07:05\u201316:30"},
        {vt::TimeOnly(7, 5, 59), vt::TimeOnly(0, 0, 1), "07:05\u201300:00"}, // seconds never shown
        {vt::TimeOnly(13, 0), vt::TimeOnly(9, 0), "13:00\u201309:00"},       // 24-hour, no order check
        {vt::TimeOnly(7, 5), std::nullopt, "\u2014"},
        {std::nullopt, vt::TimeOnly(16, 30), "\u2014"},
        {std::nullopt, std::nullopt, "\u2014"},
    };
    for (const auto& c : cases) {
        auto trip = MakeTrip("t", 1);
        // The date is set in each case, so a lone dash can only come from a missing Start or End.
        trip.Date = vt::DateOnly(2025, 3, 4);
        trip.Start = c.start;
        trip.End = c.end;
        EXPECT_EQ(trip.Window(), c.window);
    }
}

TEST(ZiverurTrips, RouteJoinsTheTwoEndNames) {
    // The route uses the names held by the row, not the ids inside the trip, which are "T1" and
    // "S9" here.
    EXPECT_EQ((TripRow{.Trip = MakeTrip("t", 1), .From = "Pier A", .To = "Acme DC"}).Route(),
              "Pier A \u2192 Acme DC");
    // Names left out are empty text, and the arrow keeps the space on both sides of it.
    EXPECT_EQ((TripRow{.Trip = MakeTrip("t", 1)}).Route(), " \u2192 ");
}

TEST(ZiverurTripRules, KindNamesAndKindsRoundTrip) {
    const struct {
        TripEndKind kind;
        const char* name;
    } cases[] = {{TripEndKind::Terminal, "terminal"},
                 {TripEndKind::Port, "port"},
                 {TripEndKind::Site, "site"},
                 {TripEndKind::Yard, "yard"}};
    for (const auto& c : cases) {
        EXPECT_EQ(TripRules::KindName(c.kind), c.name);
        EXPECT_EQ(TripRules::KindOf(c.name), c.kind);
    }
    // The round trip holds only for the four named kinds. An unnamed kind is written as "7", but
    // KindOf refuses "7" in the list below.
    EXPECT_EQ(TripRules::KindName(static_cast<TripEndKind>(7)), "7");
    // Matching is exact, with no trimming or case folding. "0" is refused although Terminal
    // travels as 0 in JSON.
    for (const char* other : {"Terminal", "YARD", " port", "site ", "", "depot", "7", "0"})
        EXPECT_EQ(TripRules::KindOf(other), std::nullopt) << other;
    EXPECT_EQ(TripRules::KindOf(std::nullopt), std::nullopt);
}

TEST(ZiverurTripRules, EndTextIsKindColonId) {
    EXPECT_EQ(TripRules::EndText(TripEnd{.Kind = TripEndKind::Yard, .Id = "Y12"}), "yard:Y12");
    EXPECT_EQ(TripRules::EndText(TripEnd{.Kind = TripEndKind::Terminal, .Id = "a:b"}), "terminal:a:b");
}

// The text splits at the first colon, so "yard:a:b" gives the id "a:b" and "port::" gives the id
// ":". An empty id, an unknown kind or no colon at all gives nullopt instead of an exception.
TEST(ZiverurTripRules, EndOfParsesKeysAndGivesNoneForMalformedOnes) {
    const struct {
        const char* text;
        std::optional<TripEnd> end;
    } cases[] = {
        {"terminal:T1", TripEnd{.Kind = TripEndKind::Terminal, .Id = "T1"}},
        {"yard:a:b", TripEnd{.Kind = TripEndKind::Yard, .Id = "a:b"}},
        {"site: S 1 ", TripEnd{.Kind = TripEndKind::Site, .Id = " S 1 "}}, // the id is not trimmed
        {"port::", TripEnd{.Kind = TripEndKind::Port, .Id = ":"}},
        {"terminal:", std::nullopt},
        {":T1", std::nullopt},
        {"T1", std::nullopt},
        {"", std::nullopt},
        {"Terminal:T1", std::nullopt},
        {"depot:T1", std::nullopt},
        {" port:P1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TripRules::EndOf(c.text), c.end) << c.text;
    EXPECT_EQ(TripRules::EndOf(std::nullopt), std::nullopt);

    // An id containing a colon survives the round trip because no kind name has one, which makes
    // the first colon the separator in each case.
    for (auto kind : {TripEndKind::Terminal, TripEndKind::Port, TripEndKind::Site, TripEndKind::Yard}) {
        const TripEnd end{.Kind = kind, .Id = "x:y"};
        EXPECT_EQ(TripRules::EndOf(TripRules::EndText(end)), end);
    }
}

TEST(ZiverurTripWire, TripIsWrittenWithItsComputedMembersAndReadWithDefaults) {
    auto trip = MakeTrip("TR-1", 2);
    trip.Date = vt::DateOnly(2025, 3, 4);
    trip.Start = vt::TimeOnly(7, 30);
    trip.End = vt::TimeOnly(9, 0);
    const std::string json = Write(trip);
    EXPECT_EQ(json, R"({"ref":"TR-1","orderRef":"WO-1","seq":2,"type":0,)"
                    R"("from":{"kind":0,"id":"T1"},"to":{"kind":2,"id":"S9"},)"
                    R"("date":"2025-03-04","start":"07:30:00","end":"09:00:00","driverId":null,"status":0,)"
                    R"("needsDriver":true,"window":"07:30\u201309:00"})");
    EXPECT_EQ(Read<Trip>(json), trip);

    // Status, date, window and driver are optional on the wire; computed members are never read.
    const auto sparse = Read<Trip>(R"({"ref":"TR-1","orderRef":"WO-1","seq":2,"type":0,)"
                                   R"("from":{"kind":0,"id":"T1"},"to":{"kind":2,"id":"S9"},)"
                                   R"("needsDriver":false,"window":"xx"})");
    // The text sent needsDriver false and window "xx", yet the result equals a plain MakeTrip
    // trip, whose computed values follow from the stored fields.
    EXPECT_EQ(sparse, MakeTrip("TR-1", 2));
    EXPECT_EQ(sparse.Status, TripStatus::Pending);
    EXPECT_FALSE(sparse.Date || sparse.Start || sparse.End || sparse.DriverId);
    EXPECT_TRUE(sparse.NeedsDriver());
    EXPECT_EQ(sparse.Window(), "\u2014");

    // Enums travel as numbers, so a name is refused. Times need two hour digits, so "7:30" is
    // refused too.
    EXPECT_THROW(Read<Trip>(R"({"type":"EmptyReturn"})"), vt::JsonException);
    EXPECT_THROW(Read<Trip>(R"({"start":"7:30"})"), vt::JsonException);
}

TEST(ZiverurTripWire, DraftsEditsAndRowsRoundTrip) {
    const TripDraft empty;
    // Unset members of a draft are written as null, not left out, and reading a text without them
    // gives the same empty draft.
    EXPECT_EQ(Write(empty),
              R"({"type":null,"from":null,"to":null,"date":null,"start":null,"end":null,"driverId":null})");
    EXPECT_EQ(Read<TripDraft>("{}"), empty);

    const TripEdit edit{.Ref = "TR-1",
                        .Draft = TripDraft{.Type = TripType::EmptyReturn,
                                           .To = TripEnd{.Kind = TripEndKind::Yard, .Id = "Y12"},
                                           .DriverId = "D7"}};
    const auto editJson = Write(edit);
    EXPECT_EQ(editJson, R"({"ref":"TR-1","draft":{"type":2,"from":null,"to":{"kind":3,"id":"Y12"},)"
                        R"("date":null,"start":null,"end":null,"driverId":"D7"}})");
    EXPECT_EQ(Read<TripEdit>(editJson), edit);
    // Printed form: enum members by name, a missing value as nothing.
    EXPECT_EQ(ToString(edit.Draft),
              "TripDraft { Type = EmptyReturn, From = , To = TripEnd { Kind = Yard, Id = Y12 }, "
              "Date = , Start = , End = , DriverId = D7 }");

    const TripRow row{.Trip = MakeTrip("t", 1), .From = "Pier A", .To = "Acme DC"};
    const auto rowJson = Write(row);
    // The closing brace in the searched text pins the computed route as the last member.
    EXPECT_NE(rowJson.find(R"("driver":null,"route":"Pier A \u2192 Acme DC"})"), std::string::npos)
        << rowJson;
    EXPECT_EQ(Read<TripRow>(rowJson), row);
}

// Copies of one list are equal, but a new list with the same items is not. Code that compares
// choices to detect a change must keep the same list object.
TEST(ZiverurTripWire, ChoiceListsCompareByIdentity) {
    const vt::ReadOnlyList<TripChoice> drivers{TripChoice{.Id = "D1", .Name = "Ana"}};
    const TripChoices a{.Drivers = drivers};
    EXPECT_EQ(a, (TripChoices{.Drivers = drivers}));
    EXPECT_NE(a, (TripChoices{.Drivers = {TripChoice{.Id = "D1", .Name = "Ana"}}}));

    const auto json =
        Write(TripChoices{.Terminals = vt::ReadOnlyList<TripChoice>::Empty(), .Drivers = drivers});
    EXPECT_EQ(
        json,
        R"({"terminals":[],"ports":null,"sites":null,"yards":null,"drivers":[{"id":"D1","name":"Ana"}]})");
    // The lists read back are new objects, so their contents are checked one by one; comparing the
    // whole record with the one written would fail.
    const auto back = Read<TripChoices>(json);
    EXPECT_FALSE(back.Terminals.IsNull());
    EXPECT_TRUE(back.Ports.IsNull());
    ASSERT_EQ(back.Drivers.size(), 1u);
    EXPECT_EQ(back.Drivers[0], drivers[0]);
}

} // namespace
