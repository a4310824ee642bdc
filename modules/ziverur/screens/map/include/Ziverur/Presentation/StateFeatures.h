#pragma once

// State lines at every zoom, each state with its name and postal code.

#include "Ziverur/Presentation/ReferenceFeatures.h"

#include <memory>
#include <string>

namespace Vantrel::Ziverur::Presentation {

class StateFeatures final : public ReferenceFeatures<Vantrel::Application::GeometryFeature> {
public:
    explicit StateFeatures(std::shared_ptr<Application::IMapQueries> port);
    static const Maps::PolygonStyle& Style();

protected:
    MapFeatureBuilder::Features Build(const Vantrel::Application::GeometryFeature& record) const override;
};

} // namespace Vantrel::Ziverur::Presentation
