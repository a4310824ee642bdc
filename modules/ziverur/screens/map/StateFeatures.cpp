/*
 * Turns state records into outlined map polygons with a label, a title and detail fields. The
 * constructor hands the base class the query to run and a minimum zoom of 0, and Build then
 * dresses one record at a time. Every state shares the single style object that Style returns.
 */
#include "Ziverur/Presentation/StateFeatures.h"

#include "Ziverur/Presentation/BuildingFeatures.h"

namespace Vantrel::Ziverur::Presentation {

using Vantrel::Application::GeometryFeature;

StateFeatures::StateFeatures(std::shared_ptr<Application::IMapQueries> port)
    : ReferenceFeatures(std::move(port), 0, &Application::IMapQueries::StatesAsync) {}

// The interior is left unpainted, so only the border is drawn over whatever lies beneath. The
// static is built once, on first use, and the returned reference stays valid afterwards.
const Maps::PolygonStyle& StateFeatures::Style() {
    static const Maps::PolygonStyle style{.Fill = Maps::MapTone::None,
                                          .FillOpacity = 0,
                                          .Stroke = Maps::MapTone::TextMuted,
                                          .StrokeOpacity = 0.9f,
                                          .StrokeWidth = 1.4f};
    return style;
}

MapFeatureBuilder::Features StateFeatures::Build(const GeometryFeature& record) const {
    const auto properties = BuildingFeatures::Properties(record.PropertiesJson);
    const auto code = BuildingFeatures::Property(properties, "state");
    // The label falls back to the record id, while the "State" field shows a dash for the same
    // missing name.
    MapFeatureDress dress{
        .Label = record.Name.empty() ? record.Id : record.Name,
        .Fields = {{.Label = "State", .Value = MapFeatureBuilder::OrDash(record.Name)},
                   {.Label = "Code", .Value = MapFeatureBuilder::OrDash(code), .Mono = true}},
        .Polygon = Style()};
    // A name "Ohio" with code "OH" gives "Ohio · OH". Without a name the title stays unset, even
    // when a code exists.
    if (!record.Name.empty()) dress.Title = code.empty() ? record.Name : record.Name + " \u00B7 " + code;
    return MapFeatureBuilder::Polygons(record, "state", dress);
}

} // namespace Vantrel::Ziverur::Presentation
