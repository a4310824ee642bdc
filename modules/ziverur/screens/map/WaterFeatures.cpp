/*
 * Turns water records into filled, borderless map polygons with a title and detail fields. The
 * constructor gives the base class the water query and a minimum zoom of 9, and Build dresses one
 * record at a time. All polygons share the one style object from Style.
 */
#include "Ziverur/Presentation/WaterFeatures.h"

#include "Ziverur/Presentation/BuildingFeatures.h"

namespace Vantrel::Ziverur::Presentation {

using Vantrel::Application::GeometryFeature;

WaterFeatures::WaterFeatures(std::shared_ptr<Application::IMapQueries> port)
    : ReferenceFeatures(std::move(port), 9, &Application::IMapQueries::WaterAsync) {}

// Full opacity hides what is drawn beneath. With no stroke, adjoining pieces of one water body
// show no outline between them.
const Maps::PolygonStyle& WaterFeatures::Style() {
    static const Maps::PolygonStyle style{.Fill = Maps::MapTone::Water,
                                          .FillOpacity = 1,
                                          .Stroke = Maps::MapTone::None,
                                          .StrokeOpacity = 1,
                                          .StrokeWidth = 0};
    return style;
}

MapFeatureBuilder::Features WaterFeatures::Build(const GeometryFeature& record) const {
    const auto properties = BuildingFeatures::Properties(record.PropertiesJson);
    const auto name = BuildingFeatures::Property(properties, "name");
    auto kind = BuildingFeatures::Property(properties, "kind");
    // The fallback must come before the dress is built, since both the title and the "Kind" field
    // use it.
    if (kind.empty()) kind = "water";
    // Name "Mirror" with kind "lake" gives "Mirror · lake"; with neither, the title is just
    // "water".
    MapFeatureDress dress{.Title = name.empty() ? kind : name + " \u00B7 " + kind,
                          .Fields = {{.Label = "Water", .Value = MapFeatureBuilder::OrDash(name)},
                                     {.Label = "Kind", .Value = kind}},
                          .Polygon = Style()};
    // Only a real name becomes a label; unnamed water is still drawn and titled.
    if (!name.empty()) dress.Label = name;
    return MapFeatureBuilder::Polygons(record, "water", dress);
}

} // namespace Vantrel::Ziverur::Presentation
