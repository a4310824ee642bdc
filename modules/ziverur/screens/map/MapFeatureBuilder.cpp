/*
 * Turns GeoJSON geometry into the map's point, line and polygon features, one feature for each
 * part of the geometry. From dresses a road feature by its severity, while Lines and Polygons pass
 * each part to a caller's maker or fill it in from a MapFeatureDress. All of them go through
 * AddParts, which keeps the order of the parts and derives their ids.
 */
#include "Ziverur/Presentation/MapFeatureBuilder.h"

#include "vt/exception.h"

#include <cmath>
#include <limits>

namespace Vantrel::Ziverur::Presentation {

using namespace Vantrel::Maps;
using Application::RoadFeature;
using Application::RoadSeverity;

// A lone part keeps the plain id, and several are counted from one: "r7" in three parts gives
// "r7#1", "r7#2" and "r7#3".
std::string MapFeatureBuilder::Part(const std::string& id, size_t index, size_t count) {
    return count == 1 ? id : id + "#" + std::to_string(index + 1);
}

namespace {

// Each of the parts made into its feature under the part's id, in order, after what `out` holds.
template <class Parts, class Make>
void AddParts(MapFeatureBuilder::Features& out, const std::string& id, const Parts& parts, const Make& make) {
    const auto count = parts.size();
    for (size_t i = 0; i < count; ++i)
        out.push_back(make(MapFeatureBuilder::Part(id, i, count), parts[i]));
}

// The geometry's parts of one kind, each made by `make`; a null maker is an argument error naming "make".
template <class Make, class Parts>
MapFeatureBuilder::Features PartsOf(const Vantrel::Application::GeometryFeature& geometry, const Make& make,
                                    Parts GeoShape::*parts) {
    // Checked before the geometry is parsed, so a null maker is reported even where there are no
    // parts to make.
    if (!make) throw vt::ArgumentNullException("make");
    MapFeatureBuilder::Features out;
    // The parsed shape is a temporary that lives until AddParts returns. A maker is handed
    // references into it and must copy what it wants to keep.
    AddParts(out, geometry.Id, GeoJson::Parse(geometry.GeometryJson).*parts, make);
    return out;
}

} // namespace

// Warn and Fail override the layer's tone; any other severity keeps the tone passed in.
MapTone MapFeatureBuilder::ToneOf(RoadSeverity severity, MapTone tone) {
    if (severity == RoadSeverity::Warn) return MapTone::StatusWarnText;
    if (severity == RoadSeverity::Fail) return MapTone::StatusFail;
    return tone;
}

Vantrel::Application::GeoBounds MapFeatureBuilder::Viewport(const GeoBounds& bounds) {
    return {.West = bounds.West, .South = bounds.South, .East = bounds.East, .North = bounds.North};
}

// Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. NaN is dealt with first because
// it would slip through both range tests, and casting NaN or a value outside the range of int32_t
// is undefined behaviour.
int32_t MapFeatureBuilder::WholeZoom(double zoom) {
    if (std::isnan(zoom)) return 0;
    // nearbyint rounds in the default mode, half to even.
    const double whole = std::nearbyint(zoom);
    if (whole >= 2147483648.0) return std::numeric_limits<int32_t>::max();
    if (whole <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(whole);
}

std::vector<MapField>
MapFeatureBuilder::Fields(const vt::ReadOnlyList<Application::RoadFeatureField>& fields) {
    std::vector<MapField> out;
    for (const auto& field : fields)
        out.push_back(MapField{.Label = field.Label, .Value = field.Value, .Mono = field.Mono});
    return out;
}

// Parses the geometry once and returns its points, then its lines, then its polygons in one list.
// The shape applies to points and the dash to lines, while the tone chosen from the severity
// reaches all three.
MapFeatureBuilder::Features MapFeatureBuilder::From(const RoadFeature& feature, MapPinShape shape,
                                                    MapTone tone, const DashPattern& dash) {
    const auto shapeOf = GeoJson::Parse(feature.GeometryJson);
    const auto featureTone = ToneOf(feature.Severity, tone);
    const auto fields = Fields(feature.Fields);
    Features out;
    // Gives each part the full label, title and fields, so that any part of a split feature
    // describes the whole.
    auto carry = [&](MapFeature& made) {
        made.Label = feature.Label;
        made.Title = feature.Label;
        made.Fields = fields;
    };
    AddParts(out, feature.Id, shapeOf.Points, [&](std::string id, const auto& at) {
        auto point = std::make_shared<PointFeature>(std::move(id), feature.Kind, at);
        carry(*point);
        point->Shape = shape;
        point->Tone = featureTone;
        return point;
    });
    AddParts(out, feature.Id, shapeOf.Lines, [&](std::string id, const auto& points) {
        auto line = std::make_shared<LineFeature>(std::move(id), feature.Kind, points);
        carry(*line);
        line->Style = LineStyle{.Stroke = featureTone, .Opacity = 0.9f, .Width = 1.6f, .Dash = dash};
        return line;
    });
    AddParts(out, feature.Id, shapeOf.Polygons, [&](std::string id, const auto& rings) {
        auto polygon = std::make_shared<PolygonFeature>(std::move(id), feature.Kind, rings);
        carry(*polygon);
        polygon->Style = PolygonStyle{
            .Fill = featureTone, .FillOpacity = 0.25f, .Stroke = featureTone, .StrokeOpacity = 0.8f};
        return polygon;
    });
    return out;
}

MapFeatureBuilder::Features MapFeatureBuilder::Lines(const Vantrel::Application::GeometryFeature& geometry,
                                                     const LineMaker& make) {
    return PartsOf(geometry, make, &GeoShape::Lines);
}

MapFeatureBuilder::Features MapFeatureBuilder::Polygons(const Vantrel::Application::GeometryFeature& geometry,
                                                        const PolygonMaker& make) {
    return PartsOf(geometry, make, &GeoShape::Polygons);
}

namespace {

// Sets only what lines and polygons have in common. The callers add the style, and for polygons
// also Mono and HeldBy.
void Dress(MapFeature& feature, const MapFeatureDress& dress) {
    feature.Label = dress.Label;
    feature.Title = dress.Title;
    feature.Fields = dress.Fields;
}

} // namespace

MapFeatureBuilder::Features MapFeatureBuilder::Polygons(const Vantrel::Application::GeometryFeature& geometry,
                                                        const std::string& kind,
                                                        const MapFeatureDress& dress) {
    // Capturing kind and dress by reference is sound because the maker is run before this call
    // returns and is not stored.
    return Polygons(geometry, [&](std::string id, const GeoPolygon& rings) {
        auto polygon = std::make_shared<PolygonFeature>(std::move(id), kind, rings);
        Dress(*polygon, dress);
        polygon->Mono = dress.Mono;
        polygon->HeldBy = dress.HeldBy;
        polygon->Style = dress.Polygon;
        return polygon;
    });
}

MapFeatureBuilder::Features MapFeatureBuilder::Lines(const Vantrel::Application::GeometryFeature& geometry,
                                                     const std::string& kind, const MapFeatureDress& dress) {
    return Lines(geometry, [&](std::string id, const GeoLine& points) {
        auto line = std::make_shared<LineFeature>(std::move(id), kind, points);
        Dress(*line, dress);
        line->Style = dress.Line;
        return line;
    });
}

// Only an empty string becomes the dash; a string of spaces passes through unchanged.
std::string MapFeatureBuilder::OrDash(const std::string& text) {
    return text.empty() ? std::string("\u2014") : text;
}

} // namespace Vantrel::Ziverur::Presentation
