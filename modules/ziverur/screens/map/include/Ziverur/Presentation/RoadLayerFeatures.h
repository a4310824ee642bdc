#pragma once

// One road restriction layer (bridges, hazmat routes, the truck network, rail crossings, truck parking,
// weigh stations) from its own zoom, each feature in the tone of its severity.

#include "Ziverur/Presentation/ReferenceFeatures.h"

#include <memory>
#include <string>

namespace Vantrel::Ziverur::Presentation {

class RoadLayerFeatures final : public ReferenceFeatures<Application::RoadFeature> {
public:
    RoadLayerFeatures(std::shared_ptr<Application::IMapQueries> port, std::string kind,
                      Maps::DashPattern dash, double minZoom, Maps::MapPinShape shape, Maps::MapTone tone);

    const std::string& Kind() const { return m_kind; }

protected:
    vt::Task<vt::ReadOnlyList<Application::RoadFeature>> Ask(Application::IMapQueries& port,
                                                             Vantrel::Application::GeoBounds viewport,
                                                             int32_t zoom,
                                                             vt::CancellationToken cancellation) override;
    MapFeatureBuilder::Features Build(const Application::RoadFeature& record) const override;

private:
    std::string m_kind;
    Maps::DashPattern m_dash;
    Maps::MapPinShape m_shape;
    Maps::MapTone m_tone;
};

} // namespace Vantrel::Ziverur::Presentation
