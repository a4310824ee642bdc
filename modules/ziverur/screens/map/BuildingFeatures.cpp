#include "Ziverur/Presentation/BuildingFeatures.h"

#include "vt/json.h"
#include "vt/json_reader.h"

namespace Vantrel::Ziverur::Presentation {

using Vantrel::Application::GeometryFeature;

BuildingFeatures::BuildingFeatures(std::shared_ptr<Application::IMapQueries> port)
    : ReferenceFeatures(std::move(port), 15, &Application::IMapQueries::BuildingsAsync) {}

const Maps::PolygonStyle& BuildingFeatures::Style() {
    static const Maps::PolygonStyle style{.Fill = Maps::MapTone::Border,
                                          .FillOpacity = 0.85f,
                                          .Stroke = Maps::MapTone::TextDisabled,
                                          .StrokeOpacity = 0.6f,
                                          .StrokeWidth = 0.5f};
    return style;
}

const Maps::PolygonStyle& BuildingFeatures::AerialStyle() {
    static const Maps::PolygonStyle style{.Fill = Maps::MapTone::None,
                                          .FillOpacity = 0,
                                          .Stroke = Maps::MapTone::Text,
                                          .StrokeOpacity = 0.5f,
                                          .StrokeWidth = 0.5f};
    return style;
}

BuildingFeatures::PropertyMap BuildingFeatures::Properties(std::string_view json) {
    PropertyMap properties;
    if (json.empty()) return properties;
    const auto root = vt::json::Parse(json);
    if (root.ValueKind() != vt::json::JsonValueKind::Object)
        throw vt::FormatException("The feature's properties are not a JSON object.");
    for (const auto& member : root.EnumerateObject()) {
        const auto kind = member.Value.ValueKind();
        properties.insert_or_assign(member.Name,
                                    kind == vt::json::JsonValueKind::String ? member.Value.GetString()
                                    : kind == vt::json::JsonValueKind::Null ? std::string()
                                                                            : member.Value.GetRawText());
    }
    return properties;
}

std::string BuildingFeatures::Property(const PropertyMap& properties, std::string_view name) {
    const auto found = properties.find(name);
    return found == properties.end() ? std::string() : found->second;
}

std::string BuildingFeatures::Address(const PropertyMap& properties) {
    std::string address;
    for (const auto* part : {"address", "city"}) {
        const auto text = Property(properties, part);
        if (text.empty()) continue;
        if (!address.empty()) address += ", ";
        address += text;
    }
    return address;
}

MapFeatureBuilder::Features BuildingFeatures::Build(const GeometryFeature& record) const {
    const auto properties = Properties(record.PropertiesJson);
    const auto heightM = Property(properties, "height_m");
    const auto height = heightM.empty() ? std::string("height unknown") : heightM + " m";
    const auto address = Address(properties);
    const auto occupancy = properties.find("occupancy");
    return MapFeatureBuilder::Polygons(
        record, "building",
        MapFeatureDress{
            .Title = address.empty() ? height : address + " \u00B7 " + height,
            .Fields = {{.Label = "Height", .Value = height},
                       {.Label = "Occupancy",
                        .Value = occupancy == properties.end() ? std::string("\u2014") : occupancy->second},
                       {.Label = "Address", .Value = MapFeatureBuilder::OrDash(address)}},
            .Polygon = Style()});
}

} // namespace Vantrel::Ziverur::Presentation
