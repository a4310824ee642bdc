#pragma once

// The install's map geometry: states, counties, postal-code cells, water, roads, buildings and the
// road restriction layers of the ziverur map. The features live in a table of their own beside the
// records with an SQLite R*Tree of their boxes (made by a numbered store upgrade), are filled from the
// file of a geometry folder (install/geometry, written by scripts/make-map-geometry; every generated
// row is flagged as demo data) and are found by box and zoom: a feature may have several rows, each
// simplified for a band of zooms, and a query takes the band of its zoom.

#include "Install/InstallStore.h"

#include "Application/GeoBounds.h"
#include "Application/GeometryFeature.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace Vantrel::Ziverur::Application {
struct RoadFeature;
}

namespace Vantrel::Install {

class MapGeometry final {
public:
    MapGeometry() = delete;

    // The store step that makes the geometry table and its box index (StoreUpgrades numbers it).
    static void MakeTables(InstallStore::Session& session);

    // The most features one query answers, however many the box holds; the last feature of an answer
    // cut there says so (More), so that the map can ask its user to zoom in.
    static constexpr int32_t MaxFeatures = 2500;

    // The folder "geometry" beside the running program.
    static std::filesystem::path BesideProgram();
    // Fills the table from the folder's file when it differs from what the store last loaded (a
    // fingerprint is kept in the store), in one transaction: the demo rows are replaced, others kept.
    // Returns whether it loaded anything; a folder without the file loads nothing. A malformed file
    // throws std::runtime_error naming file and line.
    static bool Refresh(InstallStore& store, const std::filesystem::path& folder);

    // Whether the store holds any geometry (false before the upgrade too).
    static bool Any(const InstallStore::Session& session);

    // The features of a layer ("state", "county", "zcta", "water", "road", "building") and class (the
    // road class; empty for the others) whose boxes meet the viewport and whose zoom band holds the
    // zoom, in the file's order, at most MaxFeatures (the last marked when there were more). A
    // viewport that is not a box of finite degrees with south below north fails as a bad request.
    static std::vector<Vantrel::Application::GeometryFeature>
    InBox(const InstallStore::Session& session, std::string_view layer, std::string_view roadClass,
          const Vantrel::Application::GeoBounds& viewport, int32_t zoom);

    // The features of one road restriction layer ("bridge", "hazmat", "truck_network", "rail_crossing",
    // "truck_parking", "weigh_station"), each made by its layer record from the stored row, so that its
    // rows and severity follow the record's rules, capped and marked as InBox. Another kind has none.
    static std::vector<Vantrel::Ziverur::Application::RoadFeature>
    RoadLayer(const InstallStore::Session& session, std::string_view kind,
              const Vantrel::Application::GeoBounds& viewport, int32_t zoom);
};

} // namespace Vantrel::Install
