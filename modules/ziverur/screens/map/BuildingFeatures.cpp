/*
 * Turns the JSON text of a feature's properties into a flat map of strings, from which Property
 * and Address then read, and supplies the outline without fill that the map page sets as the
 * buildings' imagery style.
 */
#include "Ziverur/Presentation/BuildingFeatures.h"

#include "vt/json.h"
#include "vt/json_reader.h"

namespace Vantrel::Ziverur::Presentation {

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
        // When a name occurs twice, the later member replaces the earlier one.
        properties.insert_or_assign(member.Name,
                                    kind == vt::json::JsonValueKind::String ? member.Value.GetString()
                                    : kind == vt::json::JsonValueKind::Null ? std::string()
                                                                            : member.Value.GetRawText());
    }
    return properties;
}

// A missing property and a null one both come back empty, so callers cannot tell them apart.
std::string BuildingFeatures::Property(const PropertyMap& properties, std::string_view name) {
    const auto found = properties.find(name);
    return found == properties.end() ? std::string() : found->second;
}

// Joins only the parts that have text: "12 Main St" and "Reno" give "12 Main St, Reno", and the
// city alone gives "Reno" without a comma.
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

} // namespace Vantrel::Ziverur::Presentation
