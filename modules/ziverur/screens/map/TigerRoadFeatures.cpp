/*
 * Draws the roads of one class as map lines, with one instance per class. The class, fixed at
 * construction, decides the minimum zoom, the line style and the argument sent with each road
 * query. Ask fetches the records for a viewport and Build turns each into lines with a title and
 * detail fields.
 */
#include "Ziverur/Presentation/TigerRoadFeatures.h"

#include "Ziverur/Presentation/BuildingFeatures.h"

namespace Vantrel::Ziverur::Presentation {

using Vantrel::Application::GeometryFeature;

// The base class is initialised first, so MinZoomFor reads roadClass before it is moved into
// m_class. The style is computed from m_class because roadClass is spent by then, which requires
// m_class to be declared ahead of m_style.
TigerRoadFeatures::TigerRoadFeatures(std::shared_ptr<Application::IMapQueries> port, std::string roadClass)
    : ReferenceFeatures(std::move(port), MinZoomFor(roadClass)), m_class(std::move(roadClass)),
      m_style(StyleFor(m_class)) {}

Maps::LineStyle TigerRoadFeatures::StyleFor(const std::string& roadClass) {
    // These values serve any class other than primary and secondary, such as "local", and are the
    // faintest and thinnest.
    Maps::LineStyle style{
        .Stroke = Maps::MapTone::TextDisabled, .Opacity = 0.6f, .Width = 0.8f, .WidthFromZoom10 = 1.1f};
    if (roadClass == "primary")
        style = {.Stroke = Maps::MapTone::Text, .Opacity = 0.75f, .Width = 1.3f, .WidthFromZoom10 = 2.4f};
    else if (roadClass == "secondary")
        style = {.Stroke = Maps::MapTone::TextMuted, .Opacity = 0.7f, .Width = 1.0f, .WidthFromZoom10 = 1.7f};
    // Set after the branches because they replace the whole style, which would discard a radius
    // set earlier.
    style.MarkerRadius = 5;
    return style;
}

// Bigger roads appear sooner: primary from 7, secondary from 10, the rest from 13.
double TigerRoadFeatures::MinZoomFor(const std::string& roadClass) {
    return roadClass == "primary" ? 7 : roadClass == "secondary" ? 10 : 13;
}

// Each threshold is two levels above the one in MinZoomFor, so lines show before their names do.
// Keep the two in step when changing either.
double TigerRoadFeatures::LabelMinZoomFor(const std::string& roadClass) {
    return roadClass == "primary" ? 9 : roadClass == "secondary" ? 12 : 15;
}

// The road query takes the class as an extra argument, so it is issued here instead of being
// passed to the base constructor as a member pointer.
vt::Task<vt::ReadOnlyList<GeometryFeature>> TigerRoadFeatures::Ask(Application::IMapQueries& port,
                                                                   Vantrel::Application::GeoBounds viewport,
                                                                   int32_t zoom,
                                                                   vt::CancellationToken cancellation) {
    return port.RoadsAsync(m_class, viewport, zoom, std::move(cancellation));
}

MapFeatureBuilder::Features TigerRoadFeatures::Build(const GeometryFeature& record) const {
    const auto properties = BuildingFeatures::Properties(record.PropertiesJson);
    const auto name = BuildingFeatures::Property(properties, "name");
    // An unnamed road is titled by its class, for example "local road", and shows a dash in the
    // "Road" field.
    MapFeatureDress dress{
        .Title = name.empty() ? m_class + " road" : name,
        .Fields = {{.Label = "Road", .Value = MapFeatureBuilder::OrDash(name)},
                   {.Label = "Class", .Value = m_class},
                   {.Label = "Route type",
                    .Value = MapFeatureBuilder::OrDash(BuildingFeatures::Property(properties, "rttyp"))}},
        .Line = m_style};
    // Unnamed roads get no label, so the map isn't filled with repeated fallback titles.
    if (!name.empty()) dress.Label = name;
    return MapFeatureBuilder::Lines(record, "road", dress);
}

} // namespace Vantrel::Ziverur::Presentation
