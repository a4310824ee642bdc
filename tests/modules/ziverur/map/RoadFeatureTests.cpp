/*
 * Checks how six kinds of road record turn into one common RoadFeature with a label, a severity
 * and display rows, and how those records travel as JSON. Each layer test starts from a full
 * record, compares its feature, then removes values one by one to walk down the label's fallbacks
 * and watch rows disappear. Two helpers at the bottom of that chain, the clearance grading and the
 * row filter, are tested first because the layers build on them. Rows are compared as plain
 * vectors, since the lists inside a feature are equal only when they are the same list.
 */
#include "WireForm.h"
#include "Ziverur/Application/Clearance.h"
#include "Ziverur/Application/HazmatRoute.h"
#include "Ziverur/Application/LowBridge.h"
#include "Ziverur/Application/RailCrossing.h"
#include "Ziverur/Application/RoadFeature.h"
#include "Ziverur/Application/TruckNetworkSegment.h"
#include "Ziverur/Application/TruckParking.h"
#include "Ziverur/Application/WeighStation.h"
#include "Ziverur/Application/ZiverurRelayJsonOptions.h"

#include "vt/json_bind.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using ziverur_tests::Read;
using ziverur_tests::Write;

using namespace Vantrel::Ziverur::Application;
using Vantrel::Application::GeoBounds;
using Field = RoadFeatureField;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();
const GeoBounds Box{.West = -118.3, .South = 33.7, .East = -118.2, .North = 33.8};
// Used both as input and as the expected text, so a feature has to carry the geometry on character
// for character, without parsing and rewriting it.
constexpr const char* Line = R"({"type":"LineString","coordinates":[[-118.3,33.7],[-118.2,33.8]]})";

// Takes the rows out of their list. Comparing the lists directly would compare identity, and two
// features built from the same record would differ although each row matches.
std::vector<Field> Rows(const RoadFeature& feature) {
    return feature.Fields.Vector();
}

// The parts of a feature every layer copies from its record.
void ExpectCopied(const RoadFeature& feature, const std::string& id, const char* kind) {
    EXPECT_EQ(feature.Id, id);
    EXPECT_EQ(feature.Kind, kind);
    EXPECT_EQ(feature.Bounds, Box);
    EXPECT_EQ(feature.GeometryJson, Line);
}

// Below 13.5 ft fails, from 13.5 up to but not including 14 warns, and 14 or more is free. Both
// limits belong to the milder side. NaN gets no severity, so an unknown clearance is not drawn as
// a failure, while zero and minus infinity do fail.
TEST(RoadClearance, GradeAgainstTruckHeight) {
    const struct {
        double feet;
        RoadSeverity severity;
    } cases[] = {
        {13.49, RoadSeverity::Fail}, {0, RoadSeverity::Fail},     {-Infinity, RoadSeverity::Fail},
        {13.5, RoadSeverity::Warn},  {13.99, RoadSeverity::Warn}, {14.0, RoadSeverity::None},
        {16.75, RoadSeverity::None}, {NaN, RoadSeverity::None},   {Infinity, RoadSeverity::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Clearance::Grade(c.feet), c.severity) << c.feet;
}

// The height becomes inches, is rounded to six places, floored, and split by 12. For 13.95 ft that
// is 167.4 in, floored to 167, or 13' 11". Flooring never shows more room than there is. The
// rounding before it only removes floating-point noise: 13.9999999999 ft is 167.9999999988 in and
// becomes 168, while 167.99988 keeps its shortfall.
TEST(RoadClearance, FeetAndInchesFloorAfterRoundingAwayNoise) {
    const struct {
        double feet;
        const char* text;
    } cases[] = {
        {13.5, "13' 6\""},
        {14, "14' 0\""},
        {13.49, "13' 5\""},         // 161.88 in, floored
        {13.95, "13' 11\""},        // 167.4 in, floored
        {13.9999999999, "14' 0\""}, // the six-place rounding restores the inch
        {13.99999, "13' 11\""},     // 167.99988 in is a real shortfall and stays one
        {0, "0' 0\""},
        {NaN, "0' 0\""},
        {-0.5, "0' -6\""},
        {-13.5, "-13' -6\""},
        {-0.01, "0' -1\""},
        {Infinity, "178956970' 7\""},    // saturates at 2147483647 in
        {1e20, "178956970' 7\""},        // too large to round, saturates
        {-Infinity, "-178956970' -8\""}, // saturates at -2147483648 in
    };
    // Negative heights show how the split works: -13.5 ft is -162 in, and division towards zero
    // gives -13 and a remainder of -6, so both parts carry the sign. At the upper end 2147483647
    // is 178956970 times 12 plus 7.
    for (const auto& c : cases)
        EXPECT_EQ(Clearance::FeetAndInches(c.feet), c.text) << c.feet;
}

TEST(RoadFields, KeepsRowsWithAValueInOrder) {
    // A row is kept only if its value is present and not empty, so B and C both fall out, and the
    // rest keep their order. The third member marks a value drawn in mono and is false when left
    // out.
    auto fields =
        RoadFeature::FieldsOf({{"A", "1"}, {"B", std::nullopt, true}, {"C", "", true}, {"D", "x", true}});
    EXPECT_EQ(fields.Vector(), (std::vector<Field>{{"A", "1", false}, {"D", "x", true}}));

    auto none = RoadFeature::FieldsOf({{"A", std::nullopt}, {"B", ""}});
    // Rows that are all dropped still give a real, empty list and not a null one, so a reader of
    // Fields can tell "no rows" from a list that was never set.
    EXPECT_FALSE(none.IsNull());
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(RoadFeature::FieldsOf({}).empty());
    EXPECT_NE(RoadFeature::FieldsOf({{"A", "1"}}), RoadFeature::FieldsOf({{"A", "1"}}))
        << "a new list each time";
}

// A full record that the tests thin out. The clearance sits exactly on the 13.5 ft limit, where
// the grade is a warning and no longer a failure.
LowBridge Bridge() {
    return LowBridge{.Id = "b1",
                     .StructureNumber = "53C0123",
                     .Route = "I-710",
                     .FeatureIntersected = "Union Pacific",
                     .FacilityCarried = "Anaheim St",
                     .ClearanceUnderFt = 13.5,
                     .Posting = "13-6",
                     .Bounds = Box,
                     .GeometryJson = Line};
}

TEST(RoadLowBridge, FeatureCarriesClearanceRowsAndGrade) {
    auto bridge = Bridge();
    auto feature = bridge.Feature();
    ExpectCopied(feature, "b1", "bridge");
    EXPECT_EQ(feature.Label, "Anaheim St");
    EXPECT_EQ(feature.Severity, RoadSeverity::Warn);
    // The record's own severity and the one in its feature have to agree, because the map takes
    // its tone from the feature.
    EXPECT_EQ(bridge.Severity(), RoadSeverity::Warn);
    // The clearance row shows the floored inches next to the feet with two decimals, so the exact
    // figure stays visible even when the inches were cut.
    EXPECT_EQ(Rows(feature), (std::vector<Field>{{"Clearance", "13' 6\" (13.50 ft)", false},
                                                 {"Under", "Union Pacific", false},
                                                 {"Route", "I-710", false},
                                                 {"Structure", "53C0123", true},
                                                 {"Posting", "13-6", false}}));
}

TEST(RoadLowBridge, SparseBridgeFallsBackAndDropsRows) {
    auto bridge = Bridge();
    bridge.FacilityCarried = std::nullopt;
    bridge.FeatureIntersected = "";
    bridge.Route = std::nullopt;
    bridge.Posting = std::nullopt;
    // 12.25 ft is exactly 147 in, or 12' 3", which is under 13.5 ft and therefore a failure.
    bridge.ClearanceUnderFt = 12.25;
    auto feature = bridge.Feature();
    // With no carried facility the label moves on to the structure number. The missing route and
    // posting lose their rows, and so does the crossed feature, whose text is empty but present.
    EXPECT_EQ(feature.Label, "53C0123");
    EXPECT_EQ(feature.Severity, RoadSeverity::Fail);
    EXPECT_EQ(Rows(feature), (std::vector<Field>{{"Clearance", "12' 3\" (12.25 ft)", false},
                                                 {"Structure", "53C0123", true}}));

    // An empty label is still a label; only a missing one moves on. The clearance row never drops.
    bridge.FacilityCarried = "";
    bridge.StructureNumber = "";
    bridge.ClearanceUnderFt = NaN;
    feature = bridge.Feature();
    EXPECT_EQ(feature.Label, "");
    EXPECT_EQ(feature.Severity, RoadSeverity::None);
    // An unknown clearance still gives a row. The inches read as zero and only the "NaN" beside
    // them, together with the absent severity, says that nothing is known.
    EXPECT_EQ(Rows(feature), (std::vector<Field>{{"Clearance", "0' 0\" (NaN ft)", false}}));
}

HazmatRoute Hazmat(HazmatDesignation designation) {
    return HazmatRoute{.Id = "h1",
                       .RouteId = "CA-47",
                       .Designation = designation,
                       .Classes = {"3", "8"},
                       .RouteName = "Terminal Island Fwy",
                       .RestrictionText = "No class 1 at any time",
                       .Jurisdiction = "Caltrans",
                       .Bounds = Box,
                       .GeometryJson = Line};
}

TEST(RoadHazmat, SeverityAndRows) {
    // Only a restricted route has a severity; designated and preferred ones are drawn in the
    // layer's own tone.
    const struct {
        HazmatDesignation designation;
        const char* word;
        RoadSeverity severity;
    } cases[] = {
        {HazmatDesignation::Designated, "designated", RoadSeverity::None},
        {HazmatDesignation::Restricted, "restricted", RoadSeverity::Fail},
        {HazmatDesignation::Preferred, "preferred", RoadSeverity::None},
    };
    for (const auto& c : cases) {
        auto route = Hazmat(c.designation);
        auto feature = route.Feature();
        ExpectCopied(feature, "h1", "hazmat");
        EXPECT_EQ(route.Severity(), c.severity) << c.word;
        EXPECT_EQ(feature.Severity, c.severity) << c.word;
        EXPECT_EQ(feature.Label, "Terminal Island Fwy");
        // The restriction text travels but is never a row.
        EXPECT_EQ(Rows(feature), (std::vector<Field>{{"Designation", c.word, false},
                                                     {"Classes", "3, 8", true},
                                                     {"Jurisdiction", "Caltrans", false}}));
    }
}

TEST(RoadHazmat, NoClassesNoRowAndLabelFromRouteId) {
    // Runs once with an empty list and once with a null one. Both must end without a Classes row,
    // so the feature may not assume that the list is set.
    for (auto classes : {vt::ReadOnlyList<std::string>::Empty(), vt::ReadOnlyList<std::string>()}) {
        auto route = Hazmat(HazmatDesignation::Designated);
        route.Classes = classes;
        route.RouteName = std::nullopt;
        route.Jurisdiction = std::nullopt;
        auto feature = route.Feature();
        // The route id alone would say little on a map, so this fallback puts words before it,
        // unlike the bare id used by the truck network.
        EXPECT_EQ(feature.Label, "Hazmat route CA-47");
        EXPECT_EQ(Rows(feature), (std::vector<Field>{{"Designation", "designated", false}}));
    }
}

TEST(RoadTruckNetwork, LabelChainAndNetworkWord) {
    auto segment = TruckNetworkSegment{.Id = "n1",
                                       .Designation = TruckNetworkDesignation::NationalNetwork,
                                       .Route = "I-710",
                                       .LocalName = "Long Beach Fwy",
                                       .DesignationLabel = "Interstate",
                                       .Bounds = Box,
                                       .GeometryJson = Line};
    auto feature = segment.Feature();
    ExpectCopied(feature, "n1", "truck_network");
    // The label tries the route, then the local name, then the id. The local name is also a row of
    // its own, so it shows there even while the route is the label.
    EXPECT_EQ(feature.Label, "I-710");
    EXPECT_EQ(feature.Severity, RoadSeverity::None);
    EXPECT_EQ(Rows(feature), (std::vector<Field>{{"Network", "national network", false},
                                                 {"Name", "Long Beach Fwy", false},
                                                 {"Basis", "Interstate", false}}));

    // Removes the route and the basis together: the label moves to the local name, which keeps its
    // Name row, and the Basis row goes.
    segment.Designation = TruckNetworkDesignation::StateReported;
    segment.Route = std::nullopt;
    segment.DesignationLabel = std::nullopt;
    feature = segment.Feature();
    EXPECT_EQ(feature.Label, "Long Beach Fwy");
    EXPECT_EQ(Rows(feature),
              (std::vector<Field>{{"Network", "state reported", false}, {"Name", "Long Beach Fwy", false}}));
    segment.LocalName = std::nullopt;
    EXPECT_EQ(segment.Feature().Label, "n1");
}

// Status comes from a plain bool and has a row in both states. Public has a third state, unknown,
// which drops the Type row so that the crossing is not called private by mistake.
TEST(RoadRailCrossing, StatusTypeAndLabel) {
    auto crossing = RailCrossing{.Id = "r1",
                                 .CrossingId = "810578K",
                                 .Open = true,
                                 .Public = true,
                                 .WarningDevice = "Gates",
                                 .Railroad = "UP",
                                 .Street = "Henry Ford Ave",
                                 .Bounds = Box,
                                 .GeometryJson = Line};
    auto feature = crossing.Feature();
    ExpectCopied(feature, "r1", "rail_crossing");
    EXPECT_EQ(feature.Label, "Henry Ford Ave");
    EXPECT_EQ(Rows(feature), (std::vector<Field>{{"Status", "open", false},
                                                 {"Type", "public", false},
                                                 {"Warning", "Gates", false},
                                                 {"Railroad", "UP", false},
                                                 {"Crossing", "810578K", true}}));

    crossing.Open = false;
    crossing.Public = false;
    crossing.WarningDevice = std::nullopt;
    crossing.Street = std::nullopt;
    feature = crossing.Feature();
    EXPECT_EQ(feature.Label, "Crossing 810578K");
    EXPECT_EQ(Rows(feature), (std::vector<Field>{{"Status", "closed", false},
                                                 {"Type", "private", false},
                                                 {"Railroad", "UP", false},
                                                 {"Crossing", "810578K", true}}));

    crossing.Public = std::nullopt;
    // The warning device was removed above, so the second row would be Type if there were one.
    // Finding the railroad at index 1 shows that it is gone.
    EXPECT_EQ(crossing.Feature().Fields[1], (Field{"Railroad", "UP", false})) << "no Type row";
}

TEST(RoadTruckParking, LabelChainAndSpaces) {
    auto parking = TruckParking{.Id = "p1",
                                .Name = "Harbor Truck Stop",
                                .HighwayRoute = "I-110",
                                .MilePost = "4.2",
                                .Spaces = 0,
                                .Bounds = Box,
                                .GeometryJson = Line};
    auto feature = parking.Feature();
    ExpectCopied(feature, "p1", "truck_parking");
    EXPECT_EQ(feature.Label, "Harbor Truck Stop");
    // Zero spaces is a known count and keeps its row; only an absent count drops it. A test of the
    // number for truth instead of presence would lose this row.
    EXPECT_EQ(Rows(feature),
              (std::vector<Field>{
                  {"Spaces", "0", false}, {"Highway", "I-110", false}, {"Mile post", "4.2", false}}));

    parking.Name = std::nullopt;
    parking.Spaces = std::nullopt;
    feature = parking.Feature();
    EXPECT_EQ(feature.Label, "I-110");
    EXPECT_EQ(Rows(feature), (std::vector<Field>{{"Highway", "I-110", false}, {"Mile post", "4.2", false}}));

    parking.HighwayRoute = std::nullopt;
    // A negative count is written as it stands, with no clamping to zero. With name and route both
    // missing, the label ends in a fixed text and not in the id.
    parking.Spaces = -12;
    feature = parking.Feature();
    EXPECT_EQ(feature.Label, "Truck parking");
    EXPECT_EQ(Rows(feature), (std::vector<Field>{{"Spaces", "-12", false}, {"Mile post", "4.2", false}}));
}

TEST(RoadWeighStation, KindWordAndLabelChain) {
    auto station = WeighStation{.Id = "w1",
                                .Kind = WeighStationKind::Enforcement,
                                .Name = "Castaic",
                                .Roadway = "I-5",
                                .Direction = "N",
                                .StationType = "Fixed",
                                .Bounds = Box,
                                .GeometryJson = Line};
    auto feature = station.Feature();
    ExpectCopied(feature, "w1", "weigh_station");
    // The label tries the name, then the roadway, then the id. The kind is written as a word and
    // its row remains when the optional values are gone.
    EXPECT_EQ(feature.Label, "Castaic");
    EXPECT_EQ(Rows(feature), (std::vector<Field>{{"Kind", "enforcement", false},
                                                 {"Roadway", "I-5", false},
                                                 {"Direction", "N", false},
                                                 {"Type", "Fixed", false}}));

    station.Kind = WeighStationKind::WeighInMotion;
    station.Name = std::nullopt;
    EXPECT_EQ(station.Feature().Label, "I-5");
    station.Roadway = std::nullopt;
    station.Direction = std::nullopt;
    station.StationType = std::nullopt;
    feature = station.Feature();
    EXPECT_EQ(feature.Label, "w1");
    EXPECT_EQ(Rows(feature), (std::vector<Field>{{"Kind", "weigh-in-motion", false}}));
}

// Two calls to Feature build two lists, so the features differ although their rows match. Code
// that looks for changes by comparing features will see one after each rebuild.
TEST(RoadFeatureRecord, FieldsListsCompareByIdentity) {
    auto bridge = Bridge();
    auto a = bridge.Feature();
    auto b = bridge.Feature();
    EXPECT_EQ(Rows(a), Rows(b));
    EXPECT_NE(a, b) << "equal rows in distinct lists";
    // Once both share a list the features are equal, which shows that nothing but the list had set
    // them apart.
    b.Fields = a.Fields;
    EXPECT_EQ(a, b);
    // Under IEEE rules NaN differs from itself, so a plain member comparison would make this
    // feature unequal to its own copy. The copy is taken after the change and shares the list of
    // rows, leaving the bound as the only thing tested.
    b.Bounds.North = NaN;
    auto c = b;
    EXPECT_EQ(b, c) << "a NaN bound equals a NaN bound";
}

TEST(RoadFeatureRecord, LayerRecordsWriteComputedMembersAndReadOnlyStoredOnes) {
    auto bridge = Bridge();
    auto json = Write(bridge);
    EXPECT_EQ(
        json,
        R"({"id":"b1","structureNumber":"53C0123","route":"I-710","featureIntersected":"Union Pacific",)"
        R"("facilityCarried":"Anaheim St","clearanceUnderFt":13.5,"posting":"13-6",)"
        R"("bounds":{"west":-118.3,"south":33.7,"east":-118.2,"north":33.8},)"
        R"("geometryJson":"{\u0022type\u0022:\u0022LineString\u0022,\u0022coordinates\u0022:)"
        R"([[-118.3,33.7],[-118.2,33.8]]}","severity":1,)"
        R"("feature":{"id":"b1","kind":"bridge","label":"Anaheim St","fields":[)"
        R"j({"label":"Clearance","value":"13\u0027 6\u0022 (13.50 ft)","mono":false},)j"
        R"({"label":"Under","value":"Union Pacific","mono":false},)"
        R"({"label":"Route","value":"I-710","mono":false},)"
        R"({"label":"Structure","value":"53C0123","mono":true},)"
        R"({"label":"Posting","value":"13-6","mono":false}],"severity":1,)"
        R"("bounds":{"west":-118.3,"south":33.7,"east":-118.2,"north":33.8},)"
        R"("geometryJson":"{\u0022type\u0022:\u0022LineString\u0022,\u0022coordinates\u0022:)"
        R"([[-118.3,33.7],[-118.2,33.8]]}","more":false}})");
    // Reading the same text back ignores severity and feature and restores a record equal to the
    // first one.
    EXPECT_EQ(Read<LowBridge>(json), bridge);

    // Missing members read as their zero values; the hazmat route's computed members are skipped.
    auto route =
        Read<HazmatRoute>(R"({"id":"h1","routeId":"CA-47","designation":1,"severity":0,"feature":null})");
    // The JSON claims severity 0 and a null feature, but designation 1 is Restricted, so the
    // severity worked out from it is Fail. A stored severity cannot override the record's own
    // data.
    EXPECT_EQ(route.Designation, HazmatDesignation::Restricted);
    EXPECT_EQ(route.Severity(), RoadSeverity::Fail);
    // A missing list reads as null and not as empty, and building the feature from it still works:
    // the Classes row is simply left out.
    EXPECT_TRUE(route.Classes.IsNull());
    EXPECT_EQ(route.RouteName, std::nullopt);
    EXPECT_EQ(Rows(route.Feature()), (std::vector<Field>{{"Designation", "restricted", false}}));

    // A row without "mono" reads as not mono, so the member may be omitted.
    EXPECT_EQ(Read<RoadFeatureField>(R"({"label":"Spaces","value":"12"})"), (Field{"Spaces", "12", false}));
    EXPECT_EQ(Read<RailCrossing>(R"({"public":null,"open":true})").Public, std::nullopt);
    EXPECT_EQ(Read<TruckParking>(R"({"spaces":40})").Spaces, 40);
    EXPECT_EQ(Read<WeighStation>(R"({"kind":1})").Kind, WeighStationKind::Enforcement);
    // Enums are read by number only; the name is refused. Numbers in quotes and a null for a value
    // that is not optional are refused as well, so a malformed record throws and does not read as
    // zero.
    EXPECT_THROW(Read<WeighStation>(R"({"kind":"Enforcement"})"), vt::JsonException);
    EXPECT_THROW(Read<TruckParking>(R"({"spaces":"40"})"), vt::JsonException);
    EXPECT_THROW(Read<LowBridge>(R"({"clearanceUnderFt":null})"), vt::JsonException);
}

} // namespace
