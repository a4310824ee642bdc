// The install's map geometry: the load from a geometry folder (once per edition of its file), the box
// and zoom-band look-up through the R*Tree with its cap, and the road layers made by their records.
#include "TempDirectory.h"

#include "Install/MapGeometry.h"
#include "Install/StoreUpgrades.h"
#include "Install/ZiverurRelay.h"

#include "Ziverur/Application/MapQueriesRelayClient.h"
#include "Ziverur/Application/RoadFeature.h"
#include "Ziverur/Application/ZiverurRelayJson.h"

#include "Application/Relay/RelayException.h"

#include "vt/json_bind.h"
#include "vt/json_reader.h"
#include "vt/record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace StoreUpgrades = Vantrel::Install::StoreUpgrades;
using Vantrel::Install::InstallStore;
using Vantrel::Install::MapGeometry;
using Vantrel::Application::GeoBounds;
using namespace Vantrel::Ziverur::Application;

constexpr const char* Columns =
    "layer\tclass\tid\tname\tmin_zoom\tmax_zoom\twest\tsouth\teast\tnorth\tgeometry\tproperties\tdemo\n";

// The ring is a triangle over three corners of the box, closed by repeating its first point as
// GeoJSON asks. Its bounds are still exactly the four given sides.
std::string Box(double west, double south, double east, double north) {
    return "{\"type\":\"Polygon\",\"coordinates\":[[[" + std::to_string(west) + "," + std::to_string(south) +
           "],[" + std::to_string(east) + "," + std::to_string(south) + "],[" + std::to_string(east) + "," +
           std::to_string(north) + "],[" + std::to_string(west) + "," + std::to_string(south) + "]]]}";
}

// The four sides are written as columns of their own, apart from the geometry, so a test can let
// the two differ. std::to_string writes six decimals, which is fine enough for the steps of
// 0.00001 degrees used below. With no geometry given, the box's own triangle is used.
std::string Row(const std::string& layer, const std::string& klass, const std::string& id,
                const std::string& name, int minZoom, int maxZoom, double west, double south, double east,
                double north, const std::string& properties = "{}", const std::string& geometry = "") {
    return layer + "\t" + klass + "\t" + id + "\t" + name + "\t" + std::to_string(minZoom) + "\t" +
           std::to_string(maxZoom) + "\t" + std::to_string(west) + "\t" + std::to_string(south) + "\t" +
           std::to_string(east) + "\t" + std::to_string(north) + "\t" +
           (geometry.empty() ? Box(west, south, east, north) : geometry) + "\t" + properties + "\t1\n";
}

// A county in two zoom bands, one far away, a road of each of two classes, a low and a high bridge.
std::string SmallFile() {
    // Order and numbers matter to the tests. The bridges are expected back in the order they have
    // here, and the two rows of county 06037 differ slightly in their sides (west -118.9 for zoom
    // 0 to 6, -118.95 for 7 to 22), which shows which row answered.
    return std::string(Columns) +
           Row("county", "", "06037", "Los Angeles", 0, 6, -118.9, 33.3, -117.6, 34.8) +
           Row("county", "", "06037", "Los Angeles", 7, 22, -118.95, 33.3, -117.65, 34.82) +
           Row("county", "", "34013", "Essex", 0, 22, -74.4, 40.7, -74.1, 40.9) +
           Row("road", "primary", "r-1", "I-710", 7, 22, -118.2, 33.76, -118.17, 34.06,
               R"({"name":"I-710","rttyp":"I"})") +
           Row("road", "local", "r-2", "Pier Avenue", 13, 22, -118.19, 33.73, -118.18, 33.74,
               R"({"name":"Pier Avenue","rttyp":"M"})") +
           Row("road_layer", "bridge", "brg-1", "I-710 overpass", 0, 22, -118.2, 33.8, -118.2, 33.8,
               R"({"id":"brg-1","structureNumber":"DEMO1","route":"I-710","featureIntersected":null,)"
               R"("facilityCarried":"I-710","clearanceUnderFt":13.25,"posting":null})",
               R"({"type":"Point","coordinates":[-118.2,33.8]})") +
           Row("road_layer", "bridge", "brg-2", "Ocean overpass", 0, 22, -118.1, 33.8, -118.1, 33.8,
               R"({"id":"brg-2","structureNumber":"DEMO2","clearanceUnderFt":16.5})",
               R"({"type":"Point","coordinates":[-118.1,33.8]})");
}

// A geometry feature as clients read it before answers said where they were cut.
struct EarlierFeature {
    std::string Id;
    std::string Name;
    GeoBounds Bounds;
    std::string GeometryJson;
    std::string PropertiesJson;
};
// The record carries the name of today's feature but has no More member, so reading an answer with
// it shows what a client that does not know the mark gets.
VT_RECORD(EarlierFeature, "Vantrel.Application.GeometryFeature", (Id, Name, Bounds, GeometryJson, PropertiesJson),
          ())

struct Geometry {
    // The order of these members matters: folder and store are initialised from temp, and in
    // reverse the store is destroyed before the directory it lives in.
    vt::testing::TempDirectory temp;
    std::filesystem::path folder = temp.Path() / "geometry";
    InstallStore store{temp.Path() / "install.sqlite"};

    explicit Geometry(const std::string& file = SmallFile()) {
        // The upgrade comes first because it makes the tables that Refresh fills; only the
        // geometry tables are made, not those of other upgrades.
        store.RunUpgrades(StoreUpgrades::Only({StoreUpgrades::GeometryTables}));
        Write(file);
        // Refresh returns true when it loaded a file, so a fixture that failed to load shows up
        // here. EXPECT is used because the ASSERT macros do not work in a constructor.
        EXPECT_TRUE(MapGeometry::Refresh(store, folder));
    }
    void Write(const std::string& file) const {
        std::filesystem::create_directories(folder);
        // Replaces the whole file. Binary mode keeps the line ends as written on each platform,
        // and the unnamed stream is closed at the end of the statement, so a Refresh that follows
        // reads the complete text.
        std::ofstream(folder / "features.tsv", std::ios::binary) << file;
    }
    std::vector<Vantrel::Application::GeometryFeature>
    InBox(const std::string& layer, const std::string& klass, GeoBounds box, int32_t zoom) {
        return store.Read(
            [&](InstallStore::Session& s) { return MapGeometry::InBox(s, layer, klass, box, zoom); });
    }
    std::vector<RoadFeature> RoadLayer(const std::string& kind, GeoBounds box) {
        // The zoom is fixed at 10, which lies inside the band of 0 to 22 that the road layer rows
        // in these tests have.
        return store.Read([&](InstallStore::Session& s) { return MapGeometry::RoadLayer(s, kind, box, 10); });
    }
};

// Holds both roads and both bridges of SmallFile and overlaps county 06037, which is larger than
// the box; Essex, near -74 degrees, lies far outside.
const GeoBounds LongBeach{.West = -118.3, .South = 33.7, .East = -118.0, .North = 33.9};

// Takes a list of either feature type, as both have an Id, and keeps the order of the answer, so
// comparing the result also checks the order.
std::vector<std::string> Ids(const auto& features) {
    std::vector<std::string> ids;
    for (const auto& feature : features)
        ids.push_back(feature.Id);
    return ids;
}

TEST(MapGeometry, AViewportFindsTheFeaturesOfItsLayerClassAndZoomBand) {
    Geometry geometry;
    // The county once, in the band of the zoom; the one across the country not at all.
    const auto far = geometry.InBox("county", "", LongBeach, 5);
    ASSERT_EQ(Ids(far), std::vector<std::string>{"06037"});
    // -118.9 is the west side in the row for zoom 0 to 6, so zoom 5 chose that row; zoom 9 below
    // gives -118.95 from the row for 7 to 22.
    EXPECT_DOUBLE_EQ(far[0].Bounds.West, -118.9);
    const auto near = geometry.InBox("county", "", LongBeach, 9);
    ASSERT_EQ(Ids(near), std::vector<std::string>{"06037"});
    EXPECT_DOUBLE_EQ(near[0].Bounds.West, -118.95);
    EXPECT_EQ(near[0].Name, "Los Angeles");
    EXPECT_NE(near[0].GeometryJson, far[0].GeometryJson);

    // A road class answers only its own roads, and a local street only from its zoom on.
    EXPECT_EQ(Ids(geometry.InBox("road", "primary", LongBeach, 12)), std::vector<std::string>{"r-1"});
    // r-2 starts at zoom 13, so 12 finds nothing and 13 finds it: the lower end belongs to the
    // band.
    EXPECT_TRUE(geometry.InBox("road", "local", LongBeach, 12).empty());
    const auto local = geometry.InBox("road", "local", LongBeach, 13);
    ASSERT_EQ(Ids(local), std::vector<std::string>{"r-2"});
    // The properties come back character for character as they stood in the file.
    EXPECT_EQ(local[0].PropertiesJson, R"({"name":"Pier Avenue","rttyp":"M"})");

    // A box beside every feature finds none; a zoom past the bands' ends is taken as the nearest end.
    EXPECT_TRUE(
        geometry.InBox("county", "", GeoBounds{.West = -100, .South = 40, .East = -99, .North = 41}, 9)
            .empty());
    // A zoom of 40 is answered by the county's upper band, which ends at 22, and -3 by the lower
    // one, which starts at 0.
    EXPECT_EQ(geometry.InBox("county", "", LongBeach, 40).size(), 1u);
    EXPECT_EQ(geometry.InBox("county", "", LongBeach, -3).size(), 1u);
}

TEST(MapGeometry, AViewportThatIsNoBoxIsABadRequest) {
    Geometry geometry;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One box each with a side that is not a number, south above north, west beyond east, and an
    // endless side. NaN needs a check of its own, because any ordering comparison with it is false
    // and a test such as west > east would let it through. The third case means that a box across
    // the 180th meridian is refused too.
    for (const auto& box : {GeoBounds{.West = nan, .South = 33, .East = -118, .North = 34},
                            GeoBounds{.West = -118, .South = 34, .East = -117, .North = 33},
                            GeoBounds{.West = -117, .South = 33, .East = -118, .North = 34},
                            GeoBounds{.West = -118, .South = 33, .East = INFINITY, .North = 34}}) {
        // A try block instead of EXPECT_THROW, because the fault's code is checked as well as the
        // type.
        try {
            geometry.InBox("county", "", box, 9);
            ADD_FAILURE() << "a viewport " << box.West << " " << box.South << " " << box.East << " "
                          << box.North;
        } catch (const Vantrel::Application::Relay::RelayException& error) {
            EXPECT_EQ(error.Fault().Code, "bad_request");
        }
    }
}

// An answer holds at most the cap, in the file's order, and its last feature says when the box held
// more; a box that holds exactly the cap is whole.
TEST(MapGeometry, AQueryAnswersAtMostItsCapAndMarksTheLastFeatureOfACutAnswer) {
    // One count above the cap and one exactly at it: the second would catch a mark set merely
    // because the answer is full.
    for (const int held : {MapGeometry::MaxFeatures + 100, MapGeometry::MaxFeatures}) {
        SCOPED_TRACE(held);
        std::string file = Columns;
        for (int i = 0; i < held; ++i) {
            // Each feature lies 0.00001 degrees east of the one before. From -118.2 there is room
            // for about 20,000 of them before the viewport's east side at -118.0, so a cap near
            // that number would need smaller steps.
            const double west = -118.2 + i * 1e-5;
            file += Row("building", "", "b-" + std::to_string(i), "", 15, 22, west, 33.74, west + 1e-5, 33.741,
                        R"({"height_m":"12.5"})");
            // Buildings and stations alternate in the file, so a cap counted over both layers
            // together would leave either answer short. The point is the same in each row; the
            // look-up goes by the four side columns, which do move.
            file += Row("road_layer", "weigh_station", "w-" + std::to_string(i), "", 0, 22, west, 33.74, west,
                        33.74, R"({"id":"w-)" + std::to_string(i) + R"(","name":"Scale"})",
                        R"({"type":"Point","coordinates":[-118.2,33.74]})");
        }
        Geometry geometry(file);
        const bool cut = held > MapGeometry::MaxFeatures;
        const auto buildings = geometry.InBox("building", "", LongBeach, 16);
        ASSERT_EQ(buildings.size(), static_cast<size_t>(MapGeometry::MaxFeatures));
        EXPECT_EQ(buildings.front().Id, "b-0");
        // With 100 too many, the features left out are the last ones of the file.
        EXPECT_EQ(buildings.back().Id, "b-" + std::to_string(MapGeometry::MaxFeatures - 1));
        EXPECT_EQ(buildings.back().More, cut);
        // Only the last feature may carry the mark. Stepping back from end() needs a list that is
        // not empty, which the size check above ensures.
        EXPECT_TRUE(std::ranges::none_of(buildings.begin(), buildings.end() - 1,
                                         [](const auto& feature) { return feature.More; }));
        // The road layers go through another method and make another type of feature, so cap and
        // mark are checked for them separately.
        const auto stations = geometry.RoadLayer("weigh_station", LongBeach);
        ASSERT_EQ(stations.size(), static_cast<size_t>(MapGeometry::MaxFeatures));
        EXPECT_EQ(stations.back().More, cut);
        EXPECT_FALSE(stations.front().More);
    }
}

// The mark travels as a member that a client made before it skips, and an answer without it (from an
// install made before) reads as whole.
TEST(MapGeometry, TheCutMarkIsAMemberEarlierReadersSkip) {
    // The options are those of the relay's own JSON, so the test sees the member names and the
    // handling of unknown members that clients see.
    const auto& wire = ZiverurRelayJson().Options();
    const Vantrel::Application::GeometryFeature last{.Id = "b-1", .GeometryJson = "{}", .More = true};
    const auto text = vt::json::Serialize(std::vector{last}, wire);
    EXPECT_NE(text.find(R"("more":true)"), std::string::npos) << text;
    const auto earlier = vt::json::Deserialize<std::vector<EarlierFeature>>(text, wire);
    ASSERT_EQ(earlier.size(), 1u);
    EXPECT_EQ(earlier[0].GeometryJson, "{}");
    // The other direction: text written without the member is read by today's type, and More must
    // come out false.
    const auto whole = vt::json::Deserialize<Vantrel::Application::GeometryFeature>(
        vt::json::Serialize(EarlierFeature{.Id = "b-1"}, wire), wire);
    EXPECT_FALSE(whole.More);
}

// A map query whose viewport leaves out a side is refused with a sentence, rather than read as a box at
// 0 degrees; a whole viewport is answered.
TEST(MapGeometry, AViewportWithoutItsFourSidesIsRefused) {
    using Contract = Vantrel::Ziverur::Application::MapQueriesRelayClient::Contract;
    Geometry geometry;
    // The relay works on the fixture's store, so the query goes through the same call and JSON
    // path as a client's and still finds the rows of SmallFile.
    Vantrel::Install::ZiverurRelay relay(geometry.store);
    const auto call = [&](const std::string& method, const std::string& contract, const std::string& args) {
        return vt::json::Parse(relay.Call("IMapQueries", method, contract, vt::json::Parse(args)));
    };
    // The second value lists the missing sides as the message must name them, in the order west,
    // south, east, north.
    for (const auto& [viewport, missing] : std::vector<std::pair<std::string, std::string>>{
             {"{}", "west, south, east, north"}, {R"({"west":-118.3,"south":33.7,"east":-118.0})", "north"}}) {
        SCOPED_TRACE(viewport);
        for (const auto& [method, contract, extra] : std::vector<std::array<std::string, 3>>{
                 {"CountiesAsync", std::string(Contract::CountiesAsync), ""},
                 {"RoadsAsync", std::string(Contract::RoadsAsync), R"("roadClass":"primary",)"},
                 {"RoadLayerAsync", std::string(Contract::RoadLayerAsync), R"("kind":"bridge",)"}}) {
            // The extra member brings its own trailing comma, so an empty one leaves valid JSON
            // too: for roads the arguments become {"roadClass":"primary","viewport":{},"zoom":9}.
            const auto reply = call(method, contract, "{" + extra + R"("viewport":)" + viewport + R"(,"zoom":9})");
            const auto* fault = reply.TryGetProperty("fault");
            ASSERT_TRUE(fault) << method << ": " << reply.GetRawText();
            EXPECT_EQ(fault->GetProperty("code").GetString(), "bad_request");
            // Compared as a whole sentence, so a change of wording in the relay has to be made
            // here as well.
            EXPECT_EQ(fault->GetProperty("message").GetString(),
                      "The map's viewport leaves out its " + missing + "; a viewport names all four sides.");
        }
    }
    const auto whole = call("CountiesAsync", std::string(Contract::CountiesAsync),
                            R"({"viewport":{"west":-118.3,"south":33.7,"east":-118.0,"north":33.9},"zoom":9})");
    ASSERT_TRUE(whole.TryGetProperty("value")) << whole.GetRawText();
    // One county, although 06037 has two rows: zoom 9 falls only in the band of 7 to 22.
    EXPECT_EQ(whole.GetProperty("value").GetArrayLength(), 1);
}

TEST(MapGeometry, TheFileLoadsOncePerEditionAndAChangedOneReplacesTheDemoRows) {
    Geometry geometry;
    EXPECT_TRUE(geometry.store.Read([](InstallStore::Session& s) { return MapGeometry::Any(s); }));
    // The fixture has already loaded this text, so false means that nothing was loaded again.
    EXPECT_FALSE(MapGeometry::Refresh(geometry.store, geometry.folder)) << "the same file again";
    // A folder that does not exist is no error; Refresh answers false and leaves the store alone.
    EXPECT_FALSE(MapGeometry::Refresh(geometry.store, geometry.temp.Path() / "none"));

    geometry.Write(std::string(Columns) +
                   Row("county", "", "06059", "Orange", 0, 22, -118.1, 33.4, -117.4, 33.95));
    EXPECT_TRUE(MapGeometry::Refresh(geometry.store, geometry.folder));
    EXPECT_EQ(Ids(geometry.InBox("county", "", LongBeach, 9)), std::vector<std::string>{"06059"});
    // The new file says nothing of roads, yet the old road is gone: a load replaces the earlier
    // rows as a set and does not merge by layer or id.
    EXPECT_TRUE(geometry.InBox("road", "primary", LongBeach, 12).empty());
    // Boxes and features are kept in two tables that have to be filled and cleared together. A box
    // left behind by the replaced rows would make the first count larger.
    const auto boxes = geometry.store.Read([](InstallStore::Session& s) {
        return s.Query("SELECT (SELECT count(*) FROM map_box), (SELECT count(*) FROM map_feature)");
    });
    EXPECT_EQ(boxes.front()[0], boxes.front()[1]) << "every feature has one box and no box is left over";

    // A malformed file names itself and loads nothing.
    geometry.Write(std::string(Columns) + "county\t\t1\tx\t0\n");
    // The row ends after five of its thirteen cells. The error comes before anything is replaced
    // for good, so Orange is still found afterwards.
    EXPECT_THROW(MapGeometry::Refresh(geometry.store, geometry.folder), std::runtime_error);
    EXPECT_EQ(Ids(geometry.InBox("county", "", LongBeach, 9)), std::vector<std::string>{"06059"});
}

// A box is four sides in degrees: one left empty, out of range or not a number is refused with the
// file and line named, and the store keeps what it had.
TEST(MapGeometry, ABoxCellThatIsNoCoordinateIsRefusedNamingTheFileAndLine) {
    Geometry geometry;
    const auto before = Ids(geometry.InBox("county", "", LongBeach, 9));
    // Box holds the four side cells with their tabs, in the order west, south, east, north; Says
    // is the part of the message that must appear. "nan" and "inf" are there because common number
    // parsers accept both, so a successful parse alone does not make a coordinate.
    const struct {
        const char* Box;
        const char* Says;
    } cases[] = {
        {"-118.1\t\t-117.4\t33.95", "features.tsv on line 2 holds '' where a latitude"},
        {"\t33.4\t-117.4\t33.95", "where a longitude"},
        {"-118.1\tnan\t-117.4\t33.95", "holds 'nan' where a latitude"},
        {"-118.1\t33.4\tinf\t33.95", "holds 'inf' where a longitude"},
        {"-118.1\t33.4\t-117.4\t91", "holds '91' where a latitude of at most 90 degrees"},
        {"-181\t33.4\t-117.4\t33.95", "holds '-181' where a longitude of at most 180 degrees"},
    };
    for (const auto& c : cases) {
        // All other cells are valid, including the geometry, so only the side under test can cause
        // the refusal. The text differs from case to case, so none is passed over as an edition
        // already loaded.
        geometry.Write(std::string(Columns) + "county\t\t06059\tOrange\t0\t22\t" + c.Box + "\t" +
                       Box(-118.1, 33.4, -117.4, 33.95) + "\t{}\t1\n");
        try {
            MapGeometry::Refresh(geometry.store, geometry.folder);
            ADD_FAILURE() << c.Box << " was loaded";
        } catch (const std::runtime_error& refused) {
            EXPECT_NE(std::string(refused.what()).find(c.Says), std::string::npos) << refused.what();
        }
        // Checked after each case, so a refusal that had already removed the old rows would show
        // up with the cell that caused it.
        EXPECT_EQ(Ids(geometry.InBox("county", "", LongBeach, 9)), before) << c.Box;
    }
}

TEST(MapGeometry, AStoreWithoutTheUpgradeHasNoGeometryRatherThanAFault) {
    vt::testing::TempDirectory temp;
    // RunUpgrades is not called here, so the geometry tables were never made; Any and InBox must
    // answer without an SQL error for a missing table.
    InstallStore store(temp.Path() / "install.sqlite");
    store.Read([](InstallStore::Session& s) {
        EXPECT_FALSE(MapGeometry::Any(s));
        EXPECT_TRUE(MapGeometry::InBox(s, "state", "", LongBeach, 4).empty());
    });
}

TEST(MapGeometry, RoadLayerFeaturesAreMadeByTheirRecords) {
    Geometry geometry;
    const auto bridges = geometry.RoadLayer("bridge", LongBeach);
    ASSERT_EQ(Ids(bridges), (std::vector<std::string>{"brg-1", "brg-2"}));
    EXPECT_EQ(bridges[0].Kind, "bridge");
    // The label is the road, I-710, and not the name column, which says "I-710 overpass".
    EXPECT_EQ(bridges[0].Label, "I-710");
    // The clearance decides the severity: 13.25 ft gives Fail, while the 16.5 ft of the second
    // bridge gives None.
    EXPECT_EQ(bridges[0].Severity, RoadSeverity::Fail) << "13.25 ft is under a truck's height";
    EXPECT_EQ(bridges[1].Severity, RoadSeverity::None);
    EXPECT_EQ(bridges[0].GeometryJson, R"({"type":"Point","coordinates":[-118.2,33.8]})");
    EXPECT_DOUBLE_EQ(bridges[0].Bounds.West, -118.2);
    // Stops the test here if there are no fields, since the next line reads the first one.
    ASSERT_FALSE(bridges[0].Fields.empty());
    EXPECT_EQ(bridges[0].Fields[0].Label, "Clearance");
    // Neither kind has a row in the file, and both give an empty list rather than an exception.
    EXPECT_TRUE(geometry.RoadLayer("hazmat", LongBeach).empty());
    EXPECT_TRUE(geometry.RoadLayer("volcano", LongBeach).empty());
}

} // namespace
