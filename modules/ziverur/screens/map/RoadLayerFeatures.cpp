#include "Ziverur/Presentation/RoadLayerFeatures.h"

namespace Vantrel::Ziverur::Presentation {

RoadLayerFeatures::RoadLayerFeatures(std::shared_ptr<Application::IMapQueries> port, std::string kind,
                                     Maps::DashPattern dash, double minZoom, Maps::MapPinShape shape,
                                     Maps::MapTone tone)
    : ReferenceFeatures(std::move(port), minZoom), m_kind(std::move(kind)), m_dash(std::move(dash)),
      m_shape(shape), m_tone(tone) {}

vt::Task<vt::ReadOnlyList<Application::RoadFeature>>
RoadLayerFeatures::Ask(Application::IMapQueries& port, Vantrel::Application::GeoBounds viewport, int32_t zoom,
                       vt::CancellationToken cancellation) {
    return port.RoadLayerAsync(m_kind, viewport, zoom, std::move(cancellation));
}

MapFeatureBuilder::Features RoadLayerFeatures::Build(const Application::RoadFeature& record) const {
    return MapFeatureBuilder::From(record, m_shape, m_tone, m_dash);
}

} // namespace Vantrel::Ziverur::Presentation
