/*
 * Covers the driver rules and records: the minutes left in a day, the texts built from them, the
 * refusal to delete, the names shown, and the JSON forms. Most rules are driven from tables whose
 * rows carry a label or their input into the failure message. Trips and organizations come from
 * small builders that fix what the rule under test does not look at. Rules reached through a
 * driver row read its flags and trip list, so several tests change one row step by step and the
 * order of those steps matters. The JSON tests check defaults for absent members and that derived
 * members are recomputed after a read.
 */
#include "WireForm.h"
#include "Ziverur/Application/DriverRules.h"
#include "Ziverur/Application/ZiverurDriver.h"
#include "Ziverur/Application/ZiverurRelayJsonOptions.h"

#include "vt/exception.h"
#include "vt/json_bind.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace {

using ziverur_tests::Read;
using ziverur_tests::Write;

using namespace Vantrel::Ziverur::Application;

// The day being asked about; a trip dated otherwise, or not dated at all, uses none of its
// minutes.
const vt::DateOnly kDay(2025, 3, 4);

// Varies the date, the window and the status, and keeps order, sequence and driver fixed, so
// differences in the minutes left come from those four arguments.
Trip Planned(std::optional<vt::DateOnly> date, std::optional<vt::TimeOnly> start,
             std::optional<vt::TimeOnly> end, TripStatus status = TripStatus::Pending) {
    return Trip{.Ref = "WO-1:1",
                .OrderRef = "WO-1",
                .Seq = 1,
                .Date = date,
                .Start = start,
                .End = end,
                .DriverId = "D1",
                .Status = status};
}

// The day starts at 660 minutes and each usable window on that day is taken off: 07:00 to 12:00 is
// 300 minutes, leaving 360. Two windows of 300 and 390 add up to 690, and the result stops at 0
// instead of going to -30.
TEST(ZiverurDrivers, MinutesLeftSpendsTheDayBudgetOnDatedWindows) {
    const vt::TimeOnly seven(7, 0), noon(12, 0);
    const struct {
        const char* name;
        std::vector<Trip> trips;
        // Expected minutes. The window 08:00 to 09:29:59 counts as 89 whole minutes and leaves
        // 571, while one of 59 seconds counts as 0 and leaves 660.
        int32_t left;
    } cases[] = {
        {"no trips", {}, 660},
        {"one window", {Planned(kDay, seven, noon)}, 360},
        {"over budget floors at 0",
         {Planned(kDay, seven, noon), Planned(kDay, vt::TimeOnly(13, 0), vt::TimeOnly(19, 30))},
         0},
        {"exactly the budget", {Planned(kDay, vt::TimeOnly(6, 0), vt::TimeOnly(17, 0))}, 0},
        {"completed trips count", {Planned(kDay, seven, noon, TripStatus::Completed)}, 360},
        {"seconds are truncated", {Planned(kDay, vt::TimeOnly(8, 0), vt::TimeOnly(9, 29, 59))}, 571},
        {"sub-minute window plans nothing", {Planned(kDay, vt::TimeOnly(8, 0), vt::TimeOnly(8, 0, 59))}, 660},
        {"start only", {Planned(kDay, seven, std::nullopt)}, 660},
        {"end only", {Planned(kDay, std::nullopt, noon)}, 660},
        {"end equal to start", {Planned(kDay, seven, seven)}, 660},
        {"end before start", {Planned(kDay, noon, seven)}, 660},
        {"undated", {Planned(std::nullopt, seven, noon)}, 660},
        {"another day", {Planned(vt::DateOnly(2025, 3, 5), seven, noon)}, 660},
    };
    // A window needs both ends, with the end after the start, to count. A reversed one such as
    // 12:00 to 07:00 is ignored: it neither gives minutes back nor is read as running past
    // midnight. Completed trips still use up their time.
    for (const auto& c : cases)
        EXPECT_EQ(DriverRules::MinutesLeft(c.trips, kDay), c.left) << c.name;
}

TEST(ZiverurDrivers, MinutesLeftOfARecordListRefusesOnlyANullList) {
    EXPECT_EQ(DriverRules::MinutesLeft(vt::ReadOnlyList<Trip>::Empty(), kDay), 660);
    // One hour off the budget, 660 - 60, shows that this overload applies the same arithmetic as
    // the one taking a vector.
    EXPECT_EQ(DriverRules::MinutesLeft(
                  vt::ReadOnlyList<Trip>{Planned(kDay, vt::TimeOnly(7, 0), vt::TimeOnly(8, 0))}, kDay),
              600);
    try {
        DriverRules::MinutesLeft(vt::ReadOnlyList<Trip>(), kDay);
        FAIL() << "a null list was accepted";
    } catch (const vt::ArgumentNullException& e) {
        // The exception carries the parameter's name, so renaming the parameter in the rules can
        // break this check.
        EXPECT_EQ(e.ParamName(), "trips");
    }
}

// Hours and minutes come from division that truncates toward zero, so each part of a negative
// value carries its own sign: -125 gives -2 and -05. For -30 the hour part is 0 and shows no sign.
// INT_MIN is included because it has no positive counterpart in 32 bits, so code that negated
// first would overflow; its remainder is -8.
TEST(ZiverurDrivers, HoursLeftShowsHoursAndTwoDigitMinutes) {
    const struct {
        int32_t minutes;
        const char* text;
    } cases[] = {
        {125, "2h 05m left"},  {0, "0h 00m left"},      {660, "11h 00m left"},
        {59, "0h 59m left"},   {60, "1h 00m left"},     {6000, "100h 00m left"},
        {-30, "0h -30m left"}, {-125, "-2h -05m left"}, {INT_MIN, "-35791394h -08m left"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DriverRules::HoursLeft(c.minutes), c.text) << c.minutes;
}

// The flag is looked at before the minutes, so 125 minutes are hidden once it is set, and 0
// minutes reads "off today" and not "0h 00m left".
TEST(ZiverurDrivers, HoursLeftOfARowIsOffTodayWhateverItsMinutes) {
    DriverRow row{.Driver = ZiverurDriver{.OrganizationId = "D1"}, .MinutesLeft = 125};
    EXPECT_EQ(DriverRules::HoursLeft(row), "2h 05m left");
    row.OffToday = true;
    EXPECT_EQ(DriverRules::HoursLeft(row), "off today");
    row.MinutesLeft = 0;
    EXPECT_EQ(DriverRules::HoursLeft(row), "off today");
}

// The refusal depends on the number of trips in the row's list, whatever their date or status.
TEST(ZiverurDrivers, DeleteIsRefusedWhileAnyTripNamesTheDriver) {
    DriverRow row{.Driver = ZiverurDriver{.OrganizationId = "D1"}, .Trips = vt::ReadOnlyList<Trip>::Empty()};
    EXPECT_EQ(DriverRules::DeleteRefusal(row), std::nullopt);
    // A row without its trip list has nothing to count; the install keeps the last word.
    row.Trips = nullptr;
    EXPECT_EQ(DriverRules::DeleteRefusal(row), std::nullopt);

    // Finished and without a date, yet it still blocks the delete, because the driver is named on
    // it.
    const auto done = Planned(std::nullopt, std::nullopt, std::nullopt, TripStatus::Completed);
    row.Trips = vt::ReadOnlyList<Trip>{done};
    EXPECT_EQ(DriverRules::DeleteRefusal(row),
              "1 trip names this driver. A driver on a trip cannot be deleted.");
    // The same trip appears twice and the message still says 3: entries are counted, not distinct
    // trips.
    row.Trips = vt::ReadOnlyList<Trip>{done, Planned(kDay, std::nullopt, std::nullopt), done};
    EXPECT_EQ(DriverRules::DeleteRefusal(row),
              "3 trips name this driver. A driver on a trip cannot be deleted.");
}

// The singular is tied to exactly 1. Zero and negative counts take the plural form, and the
// function words any number it is given, leaving the decision to refuse to its caller.
TEST(ZiverurDrivers, TripsNameItUsesTheSingularOnlyForOne) {
    EXPECT_EQ(DriverRules::TripsNameIt(1), "1 trip names this driver. A driver on a trip cannot be deleted.");
    EXPECT_EQ(DriverRules::TripsNameIt(0), "0 trips name this driver. A driver on a trip cannot be deleted.");
    EXPECT_EQ(DriverRules::TripsNameIt(-1),
              "-1 trips name this driver. A driver on a trip cannot be deleted.");
    EXPECT_EQ(DriverRules::TripsNameIt(12),
              "12 trips name this driver. A driver on a trip cannot be deleted.");
}

// Each part is trimmed before joining and the result is trimmed again, which removes the joining
// space when one part is empty: "Ana" and "" give "Ana". Spaces inside a part stay as typed.
// Trimming covers Unicode spaces too, as the no-break space and the em space in the last case
// show.
TEST(ZiverurDrivers, PrefillNameTrimsEachPartAndTheWhole) {
    const struct {
        const char* first;
        const char* last;
        const char* name;
    } cases[] = {
        {"  Ana ", " Ruiz", "Ana Ruiz"},
        {"Ana", "", "Ana"},
        {"", "Ruiz", "Ruiz"},
        {"", "", ""},
        {" \t", "\n ", ""},
        {"Ana  Maria", "de la Cruz", "Ana  Maria de la Cruz"},
        {"\u00A0Jos\u00E9", "Ruiz\u2003", "Jos\u00E9 Ruiz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DriverRules::PrefillName(c.first, c.last), c.name)
            << "[" << c.first << "][" << c.last << "]";
}

// Without a second argument the organization has no trading name at all, which the name rules meet
// separately from an empty one.
OrganizationSummary Org(std::string name, std::optional<std::string> tradingName = std::nullopt) {
    return OrganizationSummary{.Id = "D1", .Name = std::move(name), .TradingName = std::move(tradingName)};
}

// Two names with different fallbacks. The registered name is the organization's whenever there is
// an organization, even if that name is empty, and otherwise the person's joined names. The shown
// name tries the driver's trading name, then the organization's, then the registered name.
TEST(ZiverurDrivers, RowNamesPreferTradingNamesThenTheRegisteredName) {
    const struct {
        const char* name;
        ZiverurDriver driver;
        std::optional<OrganizationSummary> organization;
        // Expected registered name; a trading name has no influence on it.
        const char* registered;
        // Expected shown name. An empty trading name is passed over, but one made of a single
        // space is not empty, so it wins and is shown as it is.
        const char* shown;
    } cases[] = {
        {"person only", {.First = "Ana"}, std::nullopt, "Ana", "Ana"},
        {"person, both names", {.First = "Ana", .Last = "Ruiz"}, std::nullopt, "Ana Ruiz", "Ana Ruiz"},
        // Only the joined whole is trimmed, so space inside either name stays.
        {"person, padded names", {.First = " Ana ", .Last = "Ruiz "}, std::nullopt, "Ana  Ruiz", "Ana  Ruiz"},
        {"nobody", {}, std::nullopt, "", ""},
        {"organisation name wins",
         {.First = "Ana"},
         Org("Ana Freight LLC"),
         "Ana Freight LLC",
         "Ana Freight LLC"},
        {"empty organisation name stays empty", {.First = "Ana"}, Org(""), "", ""},
        {"organisation trading name",
         {.First = "Ana"},
         Org("Ana Freight LLC", "AF Logistics"),
         "Ana Freight LLC",
         "AF Logistics"},
        {"empty organisation trading name",
         {},
         Org("Ana Freight LLC", ""),
         "Ana Freight LLC",
         "Ana Freight LLC"},
        {"driver trading name first",
         {.TradingName = "Speedy"},
         Org("Ana Freight LLC", "AF Logistics"),
         "Ana Freight LLC",
         "Speedy"},
        {"driver trading name without organisation",
         {.First = "Ana", .TradingName = " "},
         std::nullopt,
         "Ana",
         " "},
    };
    for (const auto& c : cases) {
        // The row holds just these two members because both names are derived from them on each
        // call.
        const DriverRow row{.Driver = c.driver, .Organization = c.organization};
        EXPECT_EQ(row.RegisteredName(), c.registered) << c.name;
        EXPECT_EQ(row.Name(), c.shown) << c.name;
    }
}

TEST(ZiverurDrivers, RecordsReadTheirDeclaredDefaults) {
    const auto driver = Read<ZiverurDriver>(R"({"organizationId":"D1"})");
    // Equality with a record built from the id alone checks the default of every other member in
    // one step.
    EXPECT_EQ(driver, ZiverurDriver{.OrganizationId = "D1"});
    EXPECT_EQ(driver.TripsPerDay, std::nullopt);
    EXPECT_FALSE(driver.Subcontracted);

    // A draft that does not say otherwise creates a driver.
    const auto draft = Read<DriverDraft>(R"({"organizationId":null,"newOrganizationName":"Ana Ruiz"})");
    EXPECT_TRUE(draft.IsNew);
    // The draft holds trips per day as text, so its default is an empty string, whereas the stored
    // driver has an optional number that defaults to null.
    EXPECT_EQ(draft.TripsPerDay, "");
    EXPECT_EQ(Read<DriverDraft>(R"({"isNew":false})").IsNew, false);

    const auto row =
        Read<DriverRow>(R"({"driver":{"organizationId":"D1"},"organization":null,"domicile":"Newark",)"
                        R"("trips":[],"minutesLeft":300})");
    EXPECT_EQ(row.Contact, std::nullopt);
    EXPECT_FALSE(row.InsuranceLapsed);
    EXPECT_FALSE(row.OffToday);
    EXPECT_TRUE(row.Trips.empty());
    // An empty array must not turn into a null list; empty() alone would not be enough to tell the
    // two apart.
    EXPECT_FALSE(row.Trips.IsNull());
}

TEST(ZiverurDrivers, DriverWritesEveryMemberInOrder) {
    // Some members are left unset on purpose, so the expected text shows them written as empty
    // strings instead of being dropped.
    const ZiverurDriver driver{.OrganizationId = "D1",
                               .First = "Jos\u00E9",
                               .TripsPerDay = 3,
                               .Subcontracted = true,
                               .InsuranceExpiry = vt::DateOnly(2025, 12, 31),
                               .ChangedAt = vt::DateTimeOffset(2025, 3, 4, 8, 30, 0, vt::TimeSpan::Zero()),
                               .OffDutyOn = kDay};
    const auto json = Write(driver);
    EXPECT_EQ(json,
              R"({"organizationId":"D1","first":"Jos\u00E9","last":"","cdl":"","twic":"","endorsements":"",)"
              R"("domicileLocode":"","tripsPerDay":3,"subcontracted":true,"settlement":"","insurer":"",)"
              R"("insuranceExpiry":"2025-12-31","contactId":"","changedAt":"2025-03-04T08:30:00+00:00",)"
              R"("tradingName":"","offDutyOn":"2025-03-04"})");
    EXPECT_EQ(Read<ZiverurDriver>(json), driver);
}

TEST(ZiverurDrivers, RowWritesItsNamesButNeverReadsThem) {
    const DriverRow row{.Driver = ZiverurDriver{.OrganizationId = "D1", .First = "Ana"},
                        .Organization = Org("Ana Freight LLC", "AF Logistics"),
                        .Domicile = "Newark",
                        .Trips = vt::ReadOnlyList<Trip>::Empty(),
                        .MinutesLeft = 660};
    const auto json = Write(row);
    // The two derived names follow the stored members and close the object, which the brace in the
    // searched text confirms.
    EXPECT_NE(json.find(R"("offToday":false,"registeredName":"Ana Freight LLC","name":"AF Logistics"})"),
              std::string::npos)
        << json;
    const auto back = Read<DriverRow>(json);
    // The name comes out the same because the driver and the organization it is built from were
    // read back.
    EXPECT_EQ(back.Name(), "AF Logistics");
    EXPECT_EQ(back.Driver, row.Driver);
    EXPECT_EQ(back.Organization, row.Organization);
    // The trip list is a new list object after the read, so the rows compare unequal.
    EXPECT_NE(back, row);

    // Both names in this text contradict the driver, and there is no organization, so the expected
    // "Ana" can only come from the driver's first name.
    const auto renamed = Read<DriverRow>(R"({"driver":{"organizationId":"D1","first":"Ana"},"trips":null,)"
                                         R"("name":"Someone else","registeredName":"X"})");
    EXPECT_EQ(renamed.Name(), "Ana");
    EXPECT_EQ(renamed.RegisteredName(), "Ana");
}

// The stored flag follows the presence of a driver. It is written for readers of the JSON but has
// no member of its own to be set from.
TEST(ZiverurDrivers, SavedIsStoredExactlyWhenADriverCameBack) {
    const DriverSaved stored{.Driver = ZiverurDriver{.OrganizationId = "D9"}, .CreatedOrganizationId = "D9"};
    EXPECT_TRUE(stored.Stored());
    const DriverSaved refused{.Refusal = "That licence is on another driver."};
    EXPECT_FALSE(refused.Stored());

    const auto json = Write(refused);
    EXPECT_EQ(json, R"({"driver":null,"refusal":"That licence is on another driver.",)"
                    R"("createdOrganizationId":null,"stored":false})");
    // Unlike rows and snapshots, this record holds no list, so a round trip gives back an equal
    // value.
    EXPECT_EQ(Read<DriverSaved>(json), refused);
    // A true flag beside a null driver is ignored on reading, so text from outside cannot make a
    // refused save look stored.
    EXPECT_FALSE(Read<DriverSaved>(R"({"driver":null,"stored":true})").Stored());
    EXPECT_EQ(Read<DriverSaved>(Write(stored)), stored);
}

} // namespace
