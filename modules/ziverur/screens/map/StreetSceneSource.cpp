/*
 * Gathers the buildings and roads around one point into a StreetScene. LoadAsync derives a square
 * box from the point, asks the port for footprints and then for each road class in turn, and
 * parses the GeoJSON of every feature returned. A feature that fails to parse is left out and
 * counted, so one bad record doesn't cost the whole scene. An exception from the port itself isn't
 * caught here and ends the load.
 */
#include "Ziverur/Presentation/StreetSceneSource.h"

#include "Toolkit/Geography/GeoJson.h"
#include "Ziverur/Presentation/BuildingFeatures.h"

#include "vt/culture.h"
#include "vt/number_parse.h"

#include <array>
#include <cmath>
#include <string>

namespace Vantrel::Ziverur::Presentation {

namespace {

using Maps::GeoPoint;
using Maps::StreetBuilding;

// NaN never equals itself, so a plain comparison would treat two NaN coordinates as different
// points and leave a closing point in place.
bool Same(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// The buildings of one feature, numbered among the kept ones when it has several polygons.
std::vector<StreetBuilding> BuildingsOf(const Vantrel::Application::GeometryFeature& feature) {
    // Height and address are read once per feature, so all polygons of a multi-part building share
    // them.
    const auto properties = BuildingFeatures::Properties(feature.PropertiesJson);
    const auto height = StreetSceneSource::Height(BuildingFeatures::Property(properties, "height_m"));
    const auto address = BuildingFeatures::Address(properties);
    const auto shape = Maps::GeoJson::Parse(feature.GeometryJson);
    std::vector<StreetBuilding> buildings;
    for (const auto& polygon : shape.Polygons) {
        if (polygon.empty()) continue;
        // Just the first ring, the outer one in GeoJSON, is used; holes are dropped. It is copied
        // because the closing point may be removed below.
        auto ring = polygon.front();
        // Fewer than three points enclose no area, so such a polygon yields no building.
        if (ring.size() < 3) continue;
        // GeoJSON repeats the first point at the end of a ring. Dropping it turns a four-point
        // closed triangle into three distinct corners; the size check keeps the ring from falling
        // below three points.
        if (ring.size() > 3 && Same(ring.back().Latitude, ring.front().Latitude) &&
            Same(ring.back().Longitude, ring.front().Longitude))
            ring.pop_back();
        // Numbers follow the kept buildings, not the polygon positions: if the second of three
        // polygons is empty, the ids end in "#1" and "#2". The test uses the parsed polygon count,
        // so a feature with two polygons and one kept still gets "#1".
        const auto id =
            shape.Polygons.size() == 1 ? feature.Id : feature.Id + "#" + std::to_string(buildings.size() + 1);
        buildings.push_back(StreetBuilding{.Id = id,
                                           .Ring = std::move(ring),
                                           .HeightMetres = height,
                                           .Label = address.empty() ? std::nullopt : std::optional(address)});
    }
    return buildings;
}

} // namespace

// The point sits in the middle, with the corners HalfSideMetres away along both axes, so each side
// spans twice that distance.
Vantrel::Application::GeoBounds StreetSceneSource::Box(GeoPoint at) {
    const auto southWest = Maps::StreetView::Offset(at, -HalfSideMetres, -HalfSideMetres);
    const auto northEast = Maps::StreetView::Offset(at, HalfSideMetres, HalfSideMetres);
    return {.West = southWest.Longitude,
            .South = southWest.Latitude,
            .East = northEast.Longitude,
            .North = northEast.Latitude};
}

// Empty or unreadable text means an unknown height, not zero. The invariant culture makes "12.5"
// parse the same under any user locale.
std::optional<double> StreetSceneSource::Height(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto value =
        vt::Double::TryParse(text, vt::NumberStyles::Float, vt::CultureInfo::InvariantCulture());
    // "NaN" and "Infinity" read as numbers, but no building is that tall.
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

vt::Task<StreetScene> StreetSceneSource::LoadAsync(std::shared_ptr<Application::IMapQueries> port,
                                                   GeoPoint at, vt::CancellationToken cancellation) {
    const auto box = Box(at);
    int32_t skipped = 0;
    std::vector<StreetBuilding> buildings;
    const auto footprints = co_await port->BuildingsAsync(box, Zoom, cancellation);
    for (const auto& feature : footprints) {
        try {
            // The feature's buildings are collected in full before any are added, so a parse
            // failure can't leave half of them in the scene.
            auto made = BuildingsOf(feature);
            buildings.insert(buildings.end(), std::make_move_iterator(made.begin()),
                             std::make_move_iterator(made.end()));
        } catch (const std::exception&) {
            ++skipped;
        }
    }
    std::vector<std::vector<GeoPoint>> roads;
    // The classes are fetched one after another, so roads come out grouped with primary first and
    // local last.
    for (const auto* roadClass : {"primary", "secondary", "local"}) {
        const auto lines = co_await port->RoadsAsync(roadClass, box, Zoom, cancellation);
        for (const auto& feature : lines) {
            try {
                // A line needs two points to have a direction. Shorter ones are dropped without
                // raising the skipped count, which covers failed features alone.
                const auto shape = Maps::GeoJson::Parse(feature.GeometryJson);
                for (const auto& line : shape.Lines)
                    if (line.size() >= 2) roads.push_back(line);
            } catch (const std::exception&) {
                ++skipped;
            }
        }
    }
    co_return StreetScene{.At = at,
                          .Buildings = vt::ReadOnlyList<StreetBuilding>(std::move(buildings)),
                          .Roads = vt::ReadOnlyList<std::vector<GeoPoint>>(std::move(roads)),
                          .Skipped = skipped};
}

} // namespace Vantrel::Ziverur::Presentation
