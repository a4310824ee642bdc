#pragma once

// County outlines at every zoom, drawn in their layer's style.

#include "Ziverur/Presentation/ReferenceFeatures.h"

#include <memory>
#include <string>

namespace Vantrel::Ziverur::Presentation {

class CountyFeatures final : public ReferenceFeatures<Vantrel::Application::GeometryFeature> {
public:
    explicit CountyFeatures(std::shared_ptr<Application::IMapQueries> port);

protected:
    MapFeatureBuilder::Features Build(const Vantrel::Application::GeometryFeature& record) const override;
};

} // namespace Vantrel::Ziverur::Presentation
