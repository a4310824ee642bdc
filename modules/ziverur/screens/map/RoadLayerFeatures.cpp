/*
 * Asks the map port for one kind of road record, draws the answer, and keeps the records that
 * carry a restriction as limits with a feature to point at. Ask fetches and Build dresses one
 * record; Answered gets the records with the features made of them and replaces the limits, which
 * Limits hands out as a copy. m_lock guards that list between the two.
 */
#include "Ziverur/Presentation/RoadLayerFeatures.h"

#include "Toolkit/Maps/MapView.h"

#include <map>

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

std::vector<RoadLayerFeatures::Limit> RoadLayerFeatures::Limits() const {
    const std::lock_guard lock(m_lock);
    return m_limits;
}

void RoadLayerFeatures::Answered(const vt::ReadOnlyList<Application::RoadFeature>& records,
                                 const Maps::MapFeatures& features) {
    // The first feature made of each record: its id is the record's, or the record's and "#1".
    std::map<std::string, std::shared_ptr<const Maps::MapFeature>, std::less<>> first;
    for (const auto& feature : features) {
        const auto& id = feature->Id();
        const auto mark = id.rfind('#');
        // try_emplace keeps the first feature under an id: "r7#1" and "r7#2" both reduce to "r7",
        // and "r7#1" stays if it comes first.
        first.try_emplace(mark == std::string::npos ? id : id.substr(0, mark), feature);
    }
    std::vector<Limit> limits;
    for (const auto& record : records) {
        if (record.Severity == Application::RoadSeverity::None) continue;
        const auto made = first.find(record.Id);
        // A record that could not be drawn has nothing to point at.
        if (made == first.end()) continue;
        limits.push_back(
            Limit{.Record = record, .FeatureId = made->second->Id(), .At = Maps::MapView::CentreOf(*made->second)});
    }
    // The list is built before the lock is taken, so a caller of Limits waits no longer than the
    // move.
    const std::lock_guard lock(m_lock);
    m_limits = std::move(limits);
}

} // namespace Vantrel::Ziverur::Presentation
