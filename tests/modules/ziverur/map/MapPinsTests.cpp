/*
 * Checks the records behind the map's pins, selection and reach flags: what they derive, how they
 * compare, and the JSON they travel as. Derived members such as a port's caveat or the "any" flag
 * are written for the receiver but worked out again from stored members after reading. Lists take
 * part in equality by identity, so equal content is not enough for two records to be equal. Null
 * lists and empty lists are kept apart in memory and in JSON.
 */
#include "WireForm.h"
#include "Ziverur/Application/MapPins.h"
#include "Ziverur/Application/MapReach.h"
#include "Ziverur/Application/MapSelection.h"
#include "Ziverur/Application/ZiverurRelayJsonOptions.h"
#include "Ziverur/Application/ZoneHolding.h"

#include "vt/json_bind.h"

#include <gtest/gtest.h>

#include <concepts>
#include <limits>
#include <optional>
#include <string>

namespace {

using ziverur_tests::Read;
using ziverur_tests::Write;

using namespace Vantrel::Ziverur::Application;

// Only the placement word varies, so two pins from here differ in nothing else, and differences in
// their caveats come from that word.
PortPin Port(std::string placedBy) {
    return PortPin{.Locode = "USLAX",
                   .Name = "Los Angeles",
                   .Latitude = 33.74,
                   .Longitude = -118.26,
                   .PlacedBy = std::move(placedBy)};
}

TEST(MapPins, PortPinCaveatTakesOnlyTheExactLowerCaseWords) {
    // A pin built without a placement word counts as placed by its terminals, which carries no
    // caveat.
    EXPECT_EQ(PortPin{}.PlacedBy, "terminals");
    EXPECT_EQ(PortPin{}.Caveat(), std::nullopt);

    // The word is matched without trimming or case folding, so "City" and " city" give no caveat,
    // just as an unknown word would.
    const struct {
        const char* placedBy;
        std::optional<std::string> caveat;
    } cases[] = {
        {"locode", "placed by its UN/LOCODE point (the locality, about a kilometre)"},
        {"city", "placed by its city's point, not the port"},
        {"terminals", std::nullopt},
        {"LOCODE", std::nullopt},
        {"City", std::nullopt},
        {" city", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Port(c.placedBy).Caveat(), c.caveat) << c.placedBy;
}

TEST(MapPins, AnyLooksAtThePinListsOnly) {
    auto city = CityPin{.PlaceGeoid = "0644000", .Name = "Los Angeles", .State = "CA"};
    auto terminal = TerminalPin{.Id = "T4", .Name = "Pier 400", .PortLocode = "USLAX"};

    // The flag is true as soon as one of the three pin lists has an entry. Notes do not count: a
    // map with two notes and no pins still has nothing to show.
    EXPECT_FALSE(MapPins::Empty().Any());
    EXPECT_FALSE(MapPins{}.Any()) << "missing lists count as empty";
    // The extra parentheses are needed because the preprocessor splits macro arguments at commas
    // inside braces; the one-member cases below do without them.
    EXPECT_TRUE((MapPins{.Ports = vt::ReadOnlyList<PortPin>::Empty(),
                         .Terminals = vt::ReadOnlyList<TerminalPin>::Empty(),
                         .Cities = {city}}
                     .Any()));
    EXPECT_TRUE(MapPins{.Terminals = {terminal}}.Any());
    EXPECT_TRUE(MapPins{.Ports = {Port("terminals")}}.Any());
    EXPECT_FALSE((MapPins{.Ports = vt::ReadOnlyList<PortPin>::Empty(),
                          .Terminals = vt::ReadOnlyList<TerminalPin>::Empty(),
                          .Cities = vt::ReadOnlyList<CityPin>::Empty(),
                          .Notes = {"Terminals are not loaded.", "Cities are not loaded."}}
                      .Any()));
}

TEST(MapPins, EmptyIsOneSharedValueOfFourEmptyLists) {
    const MapPins& empty = MapPins::Empty();
    // Comparing addresses shows that each call returns the same object, not merely an equal one.
    EXPECT_EQ(&empty, &MapPins::Empty());
    // Unlike a default-built MapPins, whose lists are missing, the shared value holds real empty
    // lists, so they are written as [] and not as null.
    EXPECT_FALSE(empty.Ports.IsNull());
    EXPECT_FALSE(empty.Terminals.IsNull());
    EXPECT_FALSE(empty.Cities.IsNull());
    EXPECT_FALSE(empty.Notes.IsNull());
    EXPECT_EQ(Write(empty), R"({"ports":[],"terminals":[],"cities":[],"notes":[],"any":false})");
}

TEST(MapPins, ListMembersCompareByIdentity) {
    auto pins = MapPins{.Ports = {Port("city")}, .Notes = {"n"}};
    auto same = pins;
    EXPECT_EQ(pins, pins);
    EXPECT_EQ(pins, same) << "a copy shares its lists";
    auto equalContent = pins;
    // Assigning from braces builds a new list. Its content is the same, yet the records now
    // differ, so inequality here does not prove that any pin changed.
    equalContent.Ports = {Port("city")};
    EXPECT_NE(pins, equalContent);

    auto selection = MapSelection{.Kind = "port", .Title = "Los Angeles", .Facts = {{"Locode", "USLAX"}}};
    auto other = selection;
    other.Facts = {{"Locode", "USLAX"}};
    EXPECT_NE(selection, other);
}

TEST(MapPins, PinsCompareMemberWiseWithNaNEqualToNaN) {
    // Plain floating-point comparison makes NaN unequal to itself, and a pin without a usable
    // latitude would then differ from its own copy. Record equality treats two NaN values as
    // equal.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    auto a = Port("locode");
    a.Latitude = nan;
    auto b = a;
    EXPECT_EQ(a, b);
    b.Longitude = -118.27;
    EXPECT_NE(a, b);
    EXPECT_NE(Port("locode"), Port("city"));

    // A city pin and a city location share their members but are different types, never equal.
    static_assert(!std::equality_comparable_with<CityPin, CityLocation>);
    EXPECT_EQ((CityLocation{.PlaceGeoid = "1", .IsCdp = true}),
              (CityLocation{.PlaceGeoid = "1", .IsCdp = true}));
    EXPECT_NE((CityLocation{.PlaceGeoid = "1", .IsCdp = true}), (CityLocation{.PlaceGeoid = "1"}));
}

TEST(MapPins, PortPinWritesItsCaveatButNeverReadsIt) {
    auto json = Write(Port("city"));
    EXPECT_EQ(json, R"({"locode":"USLAX","name":"Los Angeles","latitude":33.74,"longitude":-118.26,)"
                    R"("placedBy":"city","caveat":"placed by its city\u0027s point, not the port"})");
    // The caveat in the text does not disturb reading, so the pin makes the round trip unchanged.
    EXPECT_EQ(Read<PortPin>(json), Port("city"));

    // The input has a caveat but no placement word. The word takes its default, and the caveat is
    // derived from that, so it comes out null.
    auto defaulted =
        Read<PortPin>(R"({"locode":"USLAX","caveat":"placed by its city's point, not the port"})");
    EXPECT_EQ(defaulted.PlacedBy, "terminals");
    EXPECT_EQ(defaulted.Caveat(), std::nullopt);
    EXPECT_EQ(Write(Port("terminals")).find(R"("caveat":null)") != std::string::npos, true);
}

TEST(MapPins, RecordsTravelInMemberOrder) {
    // Each expected text is compared whole, so reordering or renaming a member breaks these
    // checks.
    EXPECT_EQ(Write(CityPin{.PlaceGeoid = "0644000",
                            .Name = "Los Angeles",
                            .State = "CA",
                            .Latitude = 34.05,
                            .Longitude = -118.24,
                            .IsCdp = false}),
              R"({"placeGeoid":"0644000","name":"Los Angeles","state":"CA","latitude":34.05,)"
              R"("longitude":-118.24,"isCdp":false})");
    EXPECT_EQ(
        Write(TerminalPin{.Id = "T4",
                          .Name = "Pier 400",
                          .PortLocode = "USLAX",
                          .Code = "",
                          .Latitude = 33.73,
                          .Longitude = -118.25}),
        R"({"id":"T4","name":"Pier 400","portLocode":"USLAX","code":"","latitude":33.73,"longitude":-118.25})");
    EXPECT_EQ(Write(ZoneHolding{.ZoneId = "z1", .ZoneName = "Harbor"}),
              R"({"zoneId":"z1","zoneName":"Harbor"})");
    // A flag that was not set is written as false, not left out.
    EXPECT_EQ(Write(MapReach{.HasPins = true}), R"({"hasPins":true,"hasLayers":false})");
    EXPECT_EQ(Read<ServiceAreaReach>(R"({"canStore":true,"canResolve":true})"),
              (ServiceAreaReach{.CanStore = true, .CanResolve = true}));

    auto selection = Read<MapSelection>(
        R"({"kind":"terminal","title":"Pier 400","facts":[{"label":"Port","value":"USLAX"},{"label":"Code","value":""}]})");
    EXPECT_EQ(selection.Kind, "terminal");
    // Stops the test here if the count is wrong, since the next line indexes into the list.
    ASSERT_EQ(selection.Facts.size(), 2u);
    EXPECT_EQ(selection.Facts[0], (MapSelectionFact{.Label = "Port", .Value = "USLAX"}));
    EXPECT_TRUE(Read<MapSelection>(R"({"kind":"port","title":"x","facts":null})").Facts.IsNull());

    auto pins =
        Read<MapPins>(R"({"ports":[{"locode":"USLAX","placedBy":"locode"}],"terminals":[],"cities":null,)"
                      R"("notes":["Cities are not loaded."],"any":false})");
    // The input says "any":false, but one port is present, so the answer is true and is written as
    // true below.
    EXPECT_TRUE(pins.Any()) << "the computed member is derived, not read";
    EXPECT_TRUE(pins.Cities.IsNull());
    EXPECT_EQ(pins.Notes[0], "Cities are not loaded.");
    // Writing does not simply repeat the input: the port's missing name and coordinates appear as
    // "" and 0, its caveat is added, and the null list stays null. The j delimiter is needed
    // because the caveat ends in a parenthesis followed by a quote.
    EXPECT_EQ(Write(pins),
              R"({"ports":[{"locode":"USLAX","name":"","latitude":0,"longitude":0,"placedBy":"locode",)"
              R"j("caveat":"placed by its UN/LOCODE point (the locality, about a kilometre)"}],)j"
              R"("terminals":[],"cities":null,"notes":["Cities are not loaded."],"any":true})");
}

TEST(MapPins, ZoneHoldingsAndCityLocationsTravelAsMapsKeyedByText) {
    using Holdings = vt::ReadOnlyMap<std::string, vt::ReadOnlyList<ZoneHolding>>;
    // "Ab" would show any change of case in the keys, and its empty list shows that an entry
    // without holdings is kept.
    constexpr std::string_view json =
        R"({"90731":[{"zoneId":"z1","zoneName":"Harbor"},{"zoneId":"z2","zoneName":"South Bay"}],"Ab":[]})";
    auto holdings = Read<Holdings>(json);
    ASSERT_EQ(holdings.size(), 2u);
    EXPECT_EQ(holdings.At(std::string("90731"))[1], (ZoneHolding{.ZoneId = "z2", .ZoneName = "South Bay"}));
    EXPECT_EQ(Write(holdings), json) << "keys keep their case and order";

    using Locations = vt::ReadOnlyMap<std::string, CityLocation>;
    auto locations =
        Read<Locations>(R"({"0644000":{"placeGeoid":"0644000","name":"Los Angeles","state":"CA",)"
                        R"("latitude":34.05,"longitude":-118.24,"isCdp":false}})");
    // IsCdp is left out of the expected value because its default, false, is what the text
    // contains.
    EXPECT_EQ(locations.At(std::string("0644000")), (CityLocation{.PlaceGeoid = "0644000",
                                                                  .Name = "Los Angeles",
                                                                  .State = "CA",
                                                                  .Latitude = 34.05,
                                                                  .Longitude = -118.24}));
}

} // namespace
