#pragma once

// One road restriction layer (bridges, hazmat routes, the truck network, rail crossings, truck parking,
// weigh stations) from its own zoom, each feature in the tone of its severity. The features of its last
// answer that limit a truck (warn or fail) are kept for the map's warnings.

#include "Ziverur/Presentation/ReferenceFeatures.h"

#include "Toolkit/Geography/GeoPoint.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

class RoadLayerFeatures final : public ReferenceFeatures<Application::RoadFeature> {
public:
    RoadLayerFeatures(std::shared_ptr<Application::IMapQueries> port, std::string kind,
                      Maps::DashPattern dash, double minZoom, Maps::MapPinShape shape, Maps::MapTone tone);

    // One feature of the last answer that limits a truck: the record, the id of its first feature on
    // the map and where it stands.
    struct Limit {
        Application::RoadFeature Record;
        std::string FeatureId;
        Maps::GeoPoint At;
    };

    const std::string& Kind() const { return m_kind; }
    // The limits of the last answer, in its order; none below the layer's zoom.
    std::vector<Limit> Limits() const;

protected:
    vt::Task<vt::ReadOnlyList<Application::RoadFeature>> Ask(Application::IMapQueries& port,
                                                             Vantrel::Application::GeoBounds viewport,
                                                             int32_t zoom,
                                                             vt::CancellationToken cancellation) override;
    MapFeatureBuilder::Features Build(const Application::RoadFeature& record) const override;
    void Answered(const vt::ReadOnlyList<Application::RoadFeature>& records,
                  const Maps::MapFeatures& features) override;

private:
    std::string m_kind;
    Maps::DashPattern m_dash;
    Maps::MapPinShape m_shape;
    Maps::MapTone m_tone;
    mutable std::mutex m_lock;
    std::vector<Limit> m_limits;
};

} // namespace Vantrel::Ziverur::Presentation
