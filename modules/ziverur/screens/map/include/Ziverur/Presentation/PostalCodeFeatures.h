#pragma once

// Postal-code areas (ZCTAs) from zoom 9, labelled with their codes.

#include "Ziverur/Presentation/ReferenceFeatures.h"

#include <memory>
#include <string>

namespace Vantrel::Ziverur::Presentation {

class PostalCodeFeatures final : public ReferenceFeatures<Vantrel::Application::GeometryFeature> {
public:
    explicit PostalCodeFeatures(std::shared_ptr<Application::IMapQueries> port);
    static const Maps::PolygonStyle& Style();

protected:
    MapFeatureBuilder::Features Build(const Vantrel::Application::GeometryFeature& record) const override;
};

} // namespace Vantrel::Ziverur::Presentation
