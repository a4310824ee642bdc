/*
 * Draws postal code areas as unfilled dashed outlines: the base class gets the query to ask with,
 * and Build turns a record of its answer into polygon features.
 */
#include "Ziverur/Presentation/PostalCodeFeatures.h"

namespace Vantrel::Ziverur::Presentation {

using Vantrel::Application::GeometryFeature;

PostalCodeFeatures::PostalCodeFeatures(std::shared_ptr<Application::IMapQueries> port)
    : ReferenceFeatures(std::move(port), 9, &Application::IMapQueries::ZctasAsync) {}

const Maps::PolygonStyle& PostalCodeFeatures::Style() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid and copies of the style share one dash array.
    static const Maps::PolygonStyle style{.Fill = Maps::MapTone::None,
                                          .FillOpacity = 0,
                                          .Stroke = Maps::MapTone::TextMuted,
                                          .StrokeOpacity = 0.7f,
                                          .StrokeWidth = 0.8f,
                                          .Dash =
                                              std::make_shared<const Maps::DashArray>(Maps::DashArray{3, 3})};
    return style;
}

// A record with Id 97201 is labelled "97201" and titled "ZCTA 97201".
MapFeatureBuilder::Features PostalCodeFeatures::Build(const GeometryFeature& record) const {
    return MapFeatureBuilder::Polygons(
        record, "postal",
        MapFeatureDress{.Label = record.Id,
                        .Title = "ZCTA " + record.Id,
                        .Fields = {{.Label = "Postal code", .Value = record.Id, .Mono = true}},
                        .Mono = true,
                        .Polygon = Style()});
}

} // namespace Vantrel::Ziverur::Presentation
