/*
 * Makes polygon features of the kind "county" from the counties query, each labelled with its
 * name, or its id where the name is empty, followed by "County".
 */
#include "Ziverur/Presentation/CountyFeatures.h"

namespace Vantrel::Ziverur::Presentation {

using Vantrel::Application::GeometryFeature;

CountyFeatures::CountyFeatures(std::shared_ptr<Application::IMapQueries> port)
    : ReferenceFeatures(std::move(port), 0, &Application::IMapQueries::CountiesAsync) {}

MapFeatureBuilder::Features CountyFeatures::Build(const GeometryFeature& record) const {
    return MapFeatureBuilder::Polygons(
        record, "county",
        MapFeatureDress{.Label = (record.Name.empty() ? record.Id : record.Name) + " County"});
}

} // namespace Vantrel::Ziverur::Presentation
