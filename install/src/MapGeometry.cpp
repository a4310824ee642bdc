/*
 * Keeps map features in SQLite and answers which of them a viewport shows at a given zoom. Refresh
 * loads features.tsv into map_feature, then gives each new row a box in map_box, an R-tree sharing
 * its row id; lookups join the two tables, so a row without a box is never found. InBox and
 * RoadLayer both read through RowsIn, which checks the viewport and caps the answer; RoadLayer
 * then turns each row into the record type of its kind. MakeTables has to run before Refresh,
 * while lookups answer with nothing when map_feature does not exist.
 */
#include "Install/MapGeometry.h"

#include "CatalogueFile.h"

#include "Install/RelayDispatch.h"

#include "Ziverur/Application/HazmatRoute.h"
#include "Ziverur/Application/LowBridge.h"
#include "Ziverur/Application/RailCrossing.h"
#include "Ziverur/Application/RoadFeature.h"
#include "Ziverur/Application/TruckNetworkSegment.h"
#include "Ziverur/Application/TruckParking.h"
#include "Ziverur/Application/WeighStation.h"
#include "Ziverur/Application/ZiverurRelayJson.h"

#include "vt/json_bind.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

namespace Vantrel::Install {

namespace {

using namespace Vantrel::Ziverur::Application;
using Vantrel::Application::GeoBounds;
using Vantrel::Application::GeometryFeature;
using Session = InstallStore::Session;
using SqlValue = InstallStore::SqlValue;

// Zooms asked for are clamped to 0 through this before the query: 25 is looked up as 22, so a
// feature whose max_zoom is 22 still shows.
constexpr int32_t MaxZoom = 22;

// Order matters, since the index needs map_feature to exist. SQLite's rtree wants each dimension
// as a minimum and maximum pair after the id, hence west, east, south, north here against west,
// south, east, north in map_feature.
constexpr std::array<const char*, 3> Tables{
    "CREATE TABLE IF NOT EXISTS map_feature(id INTEGER PRIMARY KEY, layer TEXT NOT NULL, class TEXT NOT "
    "NULL, fid TEXT NOT NULL, name TEXT NOT NULL, min_zoom INTEGER NOT NULL, max_zoom INTEGER NOT NULL, "
    "west REAL NOT NULL, south REAL NOT NULL, east REAL NOT NULL, north REAL NOT NULL, geometry TEXT NOT "
    "NULL, properties TEXT NOT NULL, demo INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS map_feature_layer ON map_feature(layer, class)",
    // The boxes of the features, by the feature's row id: a viewport finds its features without
    // reading the rest of the country.
    "CREATE VIRTUAL TABLE IF NOT EXISTS map_box USING rtree(id, west, east, south, north)",
};

// The thirteen parameters follow the column order of features.tsv as Refresh lists it; the file's
// id column goes into fid, and SQLite assigns the row id itself.
constexpr const char* PutFeature =
    "INSERT INTO map_feature(layer, class, fid, name, min_zoom, max_zoom, west, south, east, north, "
    "geometry, properties, demo) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)";

// Two boxes overlap when each starts before the other ends, so ?1 is the viewport's east and ?2
// its west. A viewport from -100 to -90 finds a feature from -101 to -99, because -101 <= -90 and
// -99 >= -100. Boxes that only touch count too. Ordering by id makes a capped answer keep the same
// features each time.
constexpr const char* InBoxQuery =
    "SELECT f.fid, f.name, f.west, f.south, f.east, f.north, f.geometry, f.properties FROM map_box b "
    "JOIN map_feature f ON f.id = b.id WHERE b.west <= ?1 AND b.east >= ?2 AND b.south <= ?3 AND "
    "b.north >= ?4 AND f.layer = ?5 AND f.class = ?6 AND f.min_zoom <= ?7 AND f.max_zoom >= ?7 "
    "ORDER BY f.id LIMIT ?8";

std::string Text(const SqlValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    return {};
}

// An integer cell is widened to double; a null or text cell reads as 0.
double Real(const SqlValue& value) {
    if (const auto* real = std::get_if<double>(&value)) return *real;
    if (const auto* number = std::get_if<int64_t>(&value)) return static_cast<double>(*number);
    return 0;
}

bool TableExists(const Session& session) {
    const std::array<SqlValue, 1> name{std::string("map_feature")};
    return !session.Query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1", name).empty();
}

// The finite check is needed besides the comparisons: a NaN edge compares false with everything
// and would pass them. A box of no width or height is accepted, but one across the antimeridian,
// such as west 170 and east -170, is refused.
void CheckViewport(const GeoBounds& viewport) {
    const bool finite = std::isfinite(viewport.West) && std::isfinite(viewport.South) &&
                        std::isfinite(viewport.East) && std::isfinite(viewport.North);
    if (!finite || viewport.South > viewport.North || viewport.West > viewport.East)
        throw BadRequest("The map's viewport is not a box of degrees with its west and south before its "
                         "east and north.");
}

struct Row {
    std::string Id;
    std::string Name;
    GeoBounds Bounds;
    std::string Geometry;
    std::string Properties;
};

// The rows of one query, at most the cap, and whether the box held more than that.
struct Rows {
    std::vector<Row> Found;
    bool Cut = false;
};

Rows RowsIn(const Session& session, std::string_view layer, std::string_view roadClass,
            const GeoBounds& viewport, int32_t zoom) {
    // Checked before the table is looked for, so a bad viewport is refused even by a store that
    // has no features.
    CheckViewport(viewport);
    if (!TableExists(session)) return {};
    const std::array<SqlValue, 8> values{viewport.East,
                                         viewport.West,
                                         viewport.North,
                                         viewport.South,
                                         std::string(layer),
                                         std::string(roadClass),
                                         static_cast<int64_t>(std::clamp(zoom, 0, MaxZoom)),
                                         // One past the cap tells a cut answer from one that fills it.
                                         static_cast<int64_t>(MapGeometry::MaxFeatures) + 1};
    Rows rows;
    for (auto& row : session.Query(InBoxQuery, values))
        rows.Found.push_back(Row{.Id = Text(row[0]),
                           .Name = Text(row[1]),
                           .Bounds = GeoBounds{.West = Real(row[2]),
                                               .South = Real(row[3]),
                                               .East = Real(row[4]),
                                               .North = Real(row[5])},
                           .Geometry = Text(row[6]),
                           .Properties = Text(row[7])});
    // Exactly MaxFeatures rows is a full answer and not a cut one. The one row beyond it only
    // proves there is more, and is dropped.
    if (rows.Found.size() > static_cast<size_t>(MapGeometry::MaxFeatures)) {
        rows.Found.resize(static_cast<size_t>(MapGeometry::MaxFeatures));
        rows.Cut = true;
    }
    return rows;
}

// Marks the last feature of a cut answer.
template <class Feature> std::vector<Feature> Marked(std::vector<Feature> features, bool cut) {
    // The flag travels on the last feature, so an empty list has nowhere to carry it.
    if (cut && !features.empty()) features.back().More = true;
    return features;
}

// The stored properties are the layer record's wire form; the row's box and geometry complete it.
template <class Record> RoadFeature FeatureOf(const Row& row) {
    auto record = vt::json::Deserialize<Record>(row.Properties, ZiverurRelayJson().Options());
    // Set after the parse, so the row's own columns win over whatever the properties held for
    // these two.
    record.Bounds = row.Bounds;
    record.GeometryJson = row.Geometry;
    return record.Feature();
}

using FeatureMaker = RoadFeature (*)(const Row&);

// Matches the kind exactly and gives null for one not listed. The same string is the class that
// RoadLayer queries, so a new kind needs its entry here and rows stored under that name.
FeatureMaker MakerOf(std::string_view kind) {
    static constexpr std::array<std::pair<std::string_view, FeatureMaker>, 6> Makers{{
        {"bridge", &FeatureOf<LowBridge>},
        {"hazmat", &FeatureOf<HazmatRoute>},
        {"truck_network", &FeatureOf<TruckNetworkSegment>},
        {"rail_crossing", &FeatureOf<RailCrossing>},
        {"truck_parking", &FeatureOf<TruckParking>},
        {"weigh_station", &FeatureOf<WeighStation>},
    }};
    for (const auto& [name, maker] : Makers)
        if (name == kind) return maker;
    return nullptr;
}

// The box index refuses a box turned inside out with a message of its own; say which feature it is.
void RefuseInsideOutBoxes(const Session& session) {
    // Only rows that have no box yet are looked at, so this has to run after the load and before
    // the boxes are inserted. Equal edges pass, which lets a point be a feature.
    const auto inverted = session.Query("SELECT fid FROM map_feature WHERE id NOT IN (SELECT id FROM map_box) AND "
                                        "(west > east OR south > north) ORDER BY id LIMIT 1");
    if (!inverted.empty())
        throw std::runtime_error("The catalogue file features.tsv has the feature '" + Text(inverted[0][0]) +
                                 "' whose box has its west past its east or its south past its north.");
}

} // namespace

void MapGeometry::MakeTables(Session& session) {
    for (const auto* statement : Tables)
        session.Execute(statement);
}

std::filesystem::path MapGeometry::BesideProgram() {
    return CatalogueFile::BesideProgram("geometry");
}

bool MapGeometry::Refresh(InstallStore& store, const std::filesystem::path& folder) {
    std::error_code error;
    // With the error code given, a folder that cannot be examined counts as having no file instead
    // of throwing.
    if (folder.empty() || !std::filesystem::exists(folder / "features.tsv", error)) return false;
    uint64_t fingerprint = 14695981039346656037ull;
    const auto features = CatalogueFile::Read(folder, "features.tsv",
                                              {"layer", "class", "id", "name", "min_zoom", "max_zoom", "west",
                                               "south", "east", "north", "geometry", "properties", "demo"},
                                              fingerprint);
    // SQLite's integers are signed, so a fingerprint of 2^63 or more is stored as a negative
    // number with the same bits.
    const auto edition = static_cast<int64_t>(fingerprint);
    return store.Write([&](Session& session) {
        if (CatalogueFile::Loaded(session, "geometry", edition)) return false;
        // The boxes go first: they are found through the demo rows that the next statement
        // deletes. Rows whose demo is not 1 stay, with their boxes.
        session.Execute("DELETE FROM map_box WHERE id IN (SELECT id FROM map_feature WHERE demo = 1)");
        session.Execute("DELETE FROM map_feature WHERE demo = 1");
        using enum CatalogueFile::CellKind;
        // Text and Whole are CellKind's enumerators here, where Text hides the function above. The
        // kinds stand in the file's column order.
        features.Load(session, PutFeature,
                      {Text, Text, Text, Text, Whole, Whole, BoxLongitude, BoxLatitude, BoxLongitude, BoxLatitude, Text,
                       Text, Whole});
        RefuseInsideOutBoxes(session);
        session.Execute(
            "INSERT INTO map_box(id, west, east, south, north) SELECT id, west, east, south, north "
            "FROM map_feature WHERE id NOT IN (SELECT id FROM map_box)");
        // Noted last, so a load that throws on the way does not reach it.
        CatalogueFile::NoteLoaded(session, "geometry", edition);
        return true;
    });
}

bool MapGeometry::Any(const Session& session) {
    // The table is tested first because selecting from a missing one is an error in SQLite.
    return TableExists(session) && !session.Query("SELECT 1 FROM map_feature LIMIT 1").empty();
}

std::vector<GeometryFeature> MapGeometry::InBox(const Session& session, std::string_view layer,
                                                std::string_view roadClass, const GeoBounds& viewport,
                                                int32_t zoom) {
    std::vector<GeometryFeature> features;
    auto rows = RowsIn(session, layer, roadClass, viewport, zoom);
    for (auto& row : rows.Found)
        features.push_back(GeometryFeature{.Id = std::move(row.Id),
                                           .Name = std::move(row.Name),
                                           .Bounds = row.Bounds,
                                           .GeometryJson = std::move(row.Geometry),
                                           .PropertiesJson = std::move(row.Properties)});
    return Marked(std::move(features), rows.Cut);
}

std::vector<RoadFeature> MapGeometry::RoadLayer(const Session& session, std::string_view kind,
                                                const GeoBounds& viewport, int32_t zoom) {
    std::vector<RoadFeature> features;
    // A layer this install does not keep has no features, as a road class it does not know has none.
    const auto maker = MakerOf(kind);
    // Returns before RowsIn, so an unknown kind gives an empty list even when the viewport is one
    // that would be refused.
    if (!maker) return features;
    const auto rows = RowsIn(session, "road_layer", kind, viewport, zoom);
    for (const auto& row : rows.Found)
        features.push_back(maker(row));
    return Marked(std::move(features), rows.Cut);
}

} // namespace Vantrel::Install
