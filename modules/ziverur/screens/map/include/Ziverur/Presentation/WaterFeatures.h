/*
 * Declares a map layer that passes its port to the shared reference layer, keeps that base's way
 * of asking, and adds a polygon style and the step from record to drawable features.
 */
#pragma once

// Water bodies from zoom 9.

#include "Ziverur/Presentation/ReferenceFeatures.h"

#include <memory>
#include <string>

namespace Vantrel::Ziverur::Presentation {

class WaterFeatures final : public ReferenceFeatures<Vantrel::Application::GeometryFeature> {
public:
    explicit WaterFeatures(std::shared_ptr<Application::IMapQueries> port);
    static const Maps::PolygonStyle& Style();

protected:
    MapFeatureBuilder::Features Build(const Vantrel::Application::GeometryFeature& record) const override;
};

} // namespace Vantrel::Ziverur::Presentation
