#include "Ziverur/Presentation/MapFeatureBuilder.h"

#include "vt/exception.h"

#include <cmath>
#include <limits>

namespace Vantrel::Ziverur::Presentation {

using namespace Vantrel::Maps;
using Application::RoadFeature;
using Application::RoadSeverity;

std::string MapFeatureBuilder::Part(const std::string& id, size_t index, size_t count) {
    return count == 1 ? id : id + "#" + std::to_string(index + 1);
}

MapTone MapFeatureBuilder::ToneOf(RoadSeverity severity, MapTone tone) {
    if (severity == RoadSeverity::Warn) return MapTone::StatusWarnText;
    if (severity == RoadSeverity::Fail) return MapTone::StatusFail;
    return tone;
}

Vantrel::Application::GeoBounds MapFeatureBuilder::Viewport(const GeoBounds& bounds) {
    return {.West = bounds.West, .South = bounds.South, .East = bounds.East, .North = bounds.North};
}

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

MapFeatureBuilder::Features MapFeatureBuilder::From(const RoadFeature& feature, MapPinShape shape,
                                                    MapTone tone, const DashPattern& dash) {
    const auto shapeOf = GeoJson::Parse(feature.GeometryJson);
    const auto featureTone = ToneOf(feature.Severity, tone);
    const auto fields = Fields(feature.Fields);
    Features out;
    auto carry = [&](MapFeature& made) {
        made.Label = feature.Label;
        made.Title = feature.Label;
        made.Fields = fields;
    };
    const auto points = shapeOf.Points.size();
    for (size_t i = 0; i < points; ++i) {
        auto point =
            std::make_shared<PointFeature>(Part(feature.Id, i, points), feature.Kind, shapeOf.Points[i]);
        carry(*point);
        point->Shape = shape;
        point->Tone = featureTone;
        out.push_back(std::move(point));
    }
    const auto lines = shapeOf.Lines.size();
    for (size_t i = 0; i < lines; ++i) {
        auto line = std::make_shared<LineFeature>(Part(feature.Id, i, lines), feature.Kind, shapeOf.Lines[i]);
        carry(*line);
        line->Style = LineStyle{.Stroke = featureTone, .Opacity = 0.9f, .Width = 1.6f, .Dash = dash};
        out.push_back(std::move(line));
    }
    const auto polygons = shapeOf.Polygons.size();
    for (size_t i = 0; i < polygons; ++i) {
        auto polygon = std::make_shared<PolygonFeature>(Part(feature.Id, i, polygons), feature.Kind,
                                                        shapeOf.Polygons[i]);
        carry(*polygon);
        polygon->Style = PolygonStyle{
            .Fill = featureTone, .FillOpacity = 0.25f, .Stroke = featureTone, .StrokeOpacity = 0.8f};
        out.push_back(std::move(polygon));
    }
    return out;
}

MapFeatureBuilder::Features MapFeatureBuilder::Lines(const Vantrel::Application::GeometryFeature& geometry,
                                                     const LineMaker& make) {
    if (!make) throw vt::ArgumentNullException("make");
    const auto shape = GeoJson::Parse(geometry.GeometryJson);
    Features out;
    const auto count = shape.Lines.size();
    for (size_t i = 0; i < count; ++i)
        out.push_back(make(Part(geometry.Id, i, count), shape.Lines[i]));
    return out;
}

MapFeatureBuilder::Features MapFeatureBuilder::Polygons(const Vantrel::Application::GeometryFeature& geometry,
                                                        const PolygonMaker& make) {
    if (!make) throw vt::ArgumentNullException("make");
    const auto shape = GeoJson::Parse(geometry.GeometryJson);
    Features out;
    const auto count = shape.Polygons.size();
    for (size_t i = 0; i < count; ++i)
        out.push_back(make(Part(geometry.Id, i, count), shape.Polygons[i]));
    return out;
}

namespace {

void Dress(MapFeature& feature, const MapFeatureDress& dress) {
    feature.Label = dress.Label;
    feature.Title = dress.Title;
    feature.Fields = dress.Fields;
}

} // namespace

MapFeatureBuilder::Features MapFeatureBuilder::Polygons(const Vantrel::Application::GeometryFeature& geometry,
                                                        const std::string& kind,
                                                        const MapFeatureDress& dress) {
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

std::string MapFeatureBuilder::OrDash(const std::string& text) {
    return text.empty() ? std::string("\u2014") : text;
}

} // namespace Vantrel::Ziverur::Presentation
