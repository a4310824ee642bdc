#pragma once

// Turns the records of the install's reference layers into the map element's features: a road layer
// feature with its own geometry and severity, and a geometry feature split into one line or polygon
// feature per part of its GeoJSON. Stateless; every call parses the geometry afresh.

#include "Application/GeoBounds.h"
#include "Application/GeometryFeature.h"
#include "Toolkit/Geography/GeoBounds.h"
#include "Toolkit/Geography/GeoJson.h"
#include "Toolkit/Maps/MapFeature.h"
#include "Toolkit/Maps/MapStyles.h"
#include "Toolkit/Maps/MapTone.h"
#include "Ziverur/Application/RoadFeature.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

// What a reference layer puts on each part of one record: its texts, its fields and its style (none
// takes the layer's).
struct MapFeatureDress {
    std::optional<std::string> Label;
    std::optional<std::string> Title;
    std::vector<Maps::MapField> Fields;
    bool Mono = false;
    // The zones that claim a polygon; more than one hatches it.
    std::vector<std::string> HeldBy;
    std::optional<Maps::PolygonStyle> Polygon;
    std::optional<Maps::LineStyle> Line;
};

class MapFeatureBuilder final {
public:
    MapFeatureBuilder() = delete;

    using Features = std::vector<std::shared_ptr<const Maps::MapFeature>>;
    using LineMaker =
        std::function<std::shared_ptr<Maps::LineFeature>(std::string partId, const Maps::GeoLine&)>;
    using PolygonMaker =
        std::function<std::shared_ptr<Maps::PolygonFeature>(std::string partId, const Maps::GeoPolygon&)>;

    // The id of part `index` (from 0) of `count` parts of one kind: the id itself when there is one part,
    // else the id, "#" and the part's number from 1.
    static std::string Part(const std::string& id, size_t index, size_t count);
    // Warn draws in the warning text tone, Fail in the failure tone, anything else in the tone given.
    static Maps::MapTone ToneOf(Application::RoadSeverity severity, Maps::MapTone tone);
    // The map's box as the install's ports take it.
    static Vantrel::Application::GeoBounds Viewport(const Maps::GeoBounds& bounds);
    // The map's zoom as the ports take it: rounded half to even; not a number gives 0, and the ends of
    // the 32-bit range hold what lies beyond them.
    static int32_t WholeZoom(double zoom);
    static std::vector<Maps::MapField> Fields(const vt::ReadOnlyList<Application::RoadFeatureField>& fields);

    // Points first, then lines, then polygons, each counted apart for their part ids, all carrying the
    // feature's label, title and fields in the tone of its severity. Malformed geometry throws the
    // GeoJSON reader's FormatException.
    static Features From(const Application::RoadFeature& feature, Maps::MapPinShape shape, Maps::MapTone tone,
                         const Maps::DashPattern& dash);
    // One feature per line (polygon) of the geometry, made by `make` with its part id; malformed
    // geometry throws, a missing make is an ArgumentNullException naming "make".
    static Features Lines(const Vantrel::Application::GeometryFeature& geometry, const LineMaker& make);
    static Features Polygons(const Vantrel::Application::GeometryFeature& geometry, const PolygonMaker& make);

    // Every polygon (line) part of the geometry as a feature of the kind, dressed alike.
    static Features Polygons(const Vantrel::Application::GeometryFeature& geometry, const std::string& kind,
                             const MapFeatureDress& dress);
    static Features Lines(const Vantrel::Application::GeometryFeature& geometry, const std::string& kind,
                          const MapFeatureDress& dress);
    // The text, or the em dash when it is empty.
    static std::string OrDash(const std::string& text);
};

} // namespace Vantrel::Ziverur::Presentation
