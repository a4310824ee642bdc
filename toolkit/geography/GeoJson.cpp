/*
 * Turns the text of one geometry into a GeoShape by descending one array level per helper: Lines
 * calls Positions, which calls Position. Parse checks size, syntax, root kind, type and the
 * coordinates array in that order, then picks the helper whose depth suits the type. The root's
 * type is handed down all the way for use in messages. The first fault throws, so a caller never
 * gets a half-filled shape.
 */
#include "Toolkit/Geography/GeoJson.h"

#include "vt/exception.h"
#include "vt/json_reader.h"
#include "vt/text.h"

#include <fmt/format.h>

namespace Vantrel::Maps {

namespace {

using vt::json::JsonValueKind;
using vt::json::Value;

// Ends every failed structural check; the lines after a check rely on this not returning, since
// they read the value as the kind just tested.
[[noreturn]] void Refuse(std::string message) {
    throw vt::FormatException(std::move(message));
}

std::string KindOf(const Value& value) {
    return std::string(vt::json::KindName(value.ValueKind()));
}

GeoPoint Position(const Value& element, std::string_view type) {
    if (element.ValueKind() != JsonValueKind::Array)
        Refuse(fmt::format("{}: a position must be an array, found {}.", type, KindOf(element)));
    const auto ordinates = element.EnumerateArray();
    if (ordinates.size() < 2)
        Refuse(fmt::format("{}: a position needs [longitude, latitude]; found {} ordinate(s).", type,
                           ordinates.size()));
    if (ordinates[0].ValueKind() != JsonValueKind::Number ||
        ordinates[1].ValueKind() != JsonValueKind::Number)
        Refuse(fmt::format("{}: a position's ordinates must be numbers.", type));
    // GeoJSON puts longitude first and GeoPoint latitude first, so the two are swapped here:
    // [-80.45, 26.15] becomes latitude 26.15, longitude -80.45.
    return {ordinates[1].GetDouble(), ordinates[0].GetDouble()};
}

GeoLine Positions(const Value& element, std::string_view type) {
    if (element.ValueKind() != JsonValueKind::Array)
        Refuse(fmt::format("{}: expected an array of positions, found {}.", type, KindOf(element)));
    GeoLine points;
    points.reserve(element.EnumerateArray().size());
    for (const auto& position : element.EnumerateArray())
        points.push_back(Position(position, type));
    return points;
}

// Serves both the lines of a MultiLineString and the rings of one polygon, which are nested alike;
// ring closure and vertex counts are not checked.
std::vector<GeoLine> Lines(const Value& element, std::string_view type) {
    if (element.ValueKind() != JsonValueKind::Array)
        Refuse(fmt::format("{}: expected an array of lines, found {}.", type, KindOf(element)));
    std::vector<GeoLine> lines;
    lines.reserve(element.EnumerateArray().size());
    for (const auto& line : element.EnumerateArray())
        lines.push_back(Positions(line, type));
    return lines;
}

} // namespace

vt::ReadOnlyList<GeoPoint> GeoShape::AllPoints() const {
    std::vector<GeoPoint> all(Points.begin(), Points.end());
    for (const auto& line : Lines)
        all.insert(all.end(), line.begin(), line.end());
    for (const auto& polygon : Polygons)
        for (const auto& ring : polygon)
            all.insert(all.end(), ring.begin(), ring.end());
    return all;
}

GeoBounds GeoShape::Bounds() const {
    const auto all = AllPoints();
    return GeoBounds::Of(std::span<const GeoPoint>(all.begin(), all.end()));
}

// Counts vertices, not entries: a LineString with coordinates [] parses to a list holding one line
// of no points, and that shape is still empty.
bool GeoShape::IsEmpty() const {
    if (!Points.empty()) return false;
    for (const auto& line : Lines)
        if (!line.empty()) return false;
    for (const auto& polygon : Polygons)
        for (const auto& ring : polygon)
            if (!ring.empty()) return false;
    return true;
}

GeoShape GeoJson::Parse(std::string_view geometryJson) {
    if (vt::text::IsNullOrWhiteSpace(geometryJson))
        throw vt::ArgumentException("The GeoJSON geometry is empty.", "geometryJson");
    // Tested before parsing, so that oversized text is turned away without the work; the shift
    // turns bytes into MiB, 67108864 >> 20 being 64.
    if (geometryJson.size() > MaxBytes)
        Refuse(fmt::format("GeoJSON geometry is larger than {} MiB.", MaxBytes >> 20));
    Value root;
    try {
        root = vt::json::Parse(geometryJson, {.MaxDepth = MaxDepth, .MaxBytes = MaxBytes});
    } catch (const vt::JsonException& e) {
        // Callers see a syntax error as the same exception type as a refused geometry, with the
        // parser's exception kept as its cause.
        throw vt::FormatException("GeoJSON geometry is not valid JSON: " + e.Message(),
                                  std::current_exception());
    }
    if (root.ValueKind() != JsonValueKind::Object)
        Refuse("GeoJSON geometry must be an object; found " + KindOf(root) + ".");
    const Value* typeMember = root.TryGetProperty("type");
    if (!typeMember || typeMember->ValueKind() != JsonValueKind::String)
        Refuse("GeoJSON geometry has no string 'type'.");
    const std::string type = typeMember->GetString();
    if (type == "Feature" || type == "FeatureCollection")
        Refuse("'" + type + "' is not a geometry; pass its 'geometry' member.");
    if (type == "GeometryCollection")
        Refuse("GeometryCollection is not drawn: no reference loader writes one, and the map draws one shape "
               "per "
               "feature.");
    static constexpr std::string_view Known[] = {"Point",           "MultiPoint", "LineString",
                                                 "MultiLineString", "Polygon",    "MultiPolygon"};
    // The match is exact, so "point" is refused. Because unknown names stop here, the final else
    // below can only mean MultiPolygon; a type added to this list needs its own branch.
    if (std::find(std::begin(Known), std::end(Known), type) == std::end(Known))
        Refuse("'" + type + "' is not a GeoJSON geometry type.");
    const Value* coordinates = root.TryGetProperty("coordinates");
    if (!coordinates || coordinates->ValueKind() != JsonValueKind::Array)
        Refuse(type + " has no 'coordinates' array.");

    GeoShape shape{.Type = type};
    if (type == "Point") {
        // A Point with coordinates [] is refused for having too few ordinates, whereas a
        // MultiPoint with [] gives an empty shape.
        shape.Points = vt::ReadOnlyList<GeoPoint>({Position(*coordinates, type)});
    } else if (type == "MultiPoint") {
        shape.Points = Positions(*coordinates, type);
    } else if (type == "LineString") {
        // A single line is stored as a list of one, as a single polygon is below, so readers of
        // the shape handle single and multi types alike.
        shape.Lines = vt::ReadOnlyList<GeoLine>(std::vector<GeoLine>{Positions(*coordinates, type)});
    } else if (type == "MultiLineString") {
        shape.Lines = Lines(*coordinates, type);
    } else if (type == "Polygon") {
        shape.Polygons = vt::ReadOnlyList<GeoPolygon>(std::vector<GeoPolygon>{Lines(*coordinates, type)});
    } else {
        // The extra array level is walked here, and Lines refuses an element that is not itself an
        // array.
        std::vector<GeoPolygon> polygons;
        for (const auto& polygon : coordinates->EnumerateArray())
            polygons.push_back(Lines(polygon, type));
        shape.Polygons = std::move(polygons);
    }
    return shape;
}

} // namespace Vantrel::Maps
