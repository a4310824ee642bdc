#pragma once

// Census places from zoom 8, each pin toned by its place in the company's service area. Every city a
// request delivers is remembered (newest wins) for the service area page, which reads them on the
// frame thread while requests complete on others: the remembered cities and the area's reasons and
// exclusions sit behind one lock, and the page's maps are replaced whole, never changed in place.

#include "Toolkit/Maps/IMapFeatures.h"
#include "Ziverur/Application/IServiceAreaCities.h"
#include "Ziverur/Application/ServiceAreaCity.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

class WorldCityFeatures final : public Maps::IMapFeatures,
                                public std::enable_shared_from_this<WorldCityFeatures> {
public:
    static constexpr double MinZoom = 8;
    static constexpr int32_t Limit = 2500;

    using Reasons = std::map<std::string, std::vector<std::string>, std::less<>>;
    using Excluded = std::set<std::string, std::less<>>;

    explicit WorldCityFeatures(std::shared_ptr<Application::IServiceAreaCities> port);

    vt::Task<Maps::MapFeatures> FeaturesInAsync(Maps::GeoBounds bounds, double zoom,
                                                vt::CancellationToken cancellation = {}) override;

    // The cities delivered so far, by place id: a copy, safe to read on any thread.
    std::map<std::string, Application::ServiceAreaCity, std::less<>> Seen() const;
    std::optional<Application::ServiceAreaCity> SeenCity(std::string_view placeGeoid) const;

    // What puts each city in the service area (by place id), and the cities taken out of it.
    void SetInArea(Reasons reasons);
    void SetExcluded(Excluded excluded);

    std::shared_ptr<const Maps::PointFeature> Feature(const Application::ServiceAreaCity& city) const;

private:
    static vt::Task<Maps::MapFeatures> Run(std::shared_ptr<WorldCityFeatures> self, Maps::GeoBounds bounds,
                                           vt::CancellationToken cancellation);

    std::shared_ptr<Application::IServiceAreaCities> m_port;
    mutable std::mutex m_lock;
    std::map<std::string, Application::ServiceAreaCity, std::less<>> m_seen;
    std::shared_ptr<const Reasons> m_inArea = std::make_shared<const Reasons>();
    std::shared_ptr<const Excluded> m_excluded = std::make_shared<const Excluded>();
};

} // namespace Vantrel::Ziverur::Presentation
