/*
 * Shows cities as map points marked as inside the service area, excluded from it, or neither. A
 * viewport request queries the port, remembers every city returned, and builds one point per city
 * from the current reason and exclusion sets. Those sets are replaced through the setters, and one
 * lock guards them and the remembered cities. Points carry the status they had when built, so a
 * changed set shows up only in features requested later.
 */
#include "Ziverur/Presentation/WorldCityFeatures.h"

#include "Ziverur/Presentation/MapFeatureBuilder.h"

#include "vt/text.h"

namespace Vantrel::Ziverur::Presentation {

using Application::ServiceAreaCity;

WorldCityFeatures::WorldCityFeatures(std::shared_ptr<Application::IServiceAreaCities> port)
    : m_port(std::move(port)) {}

vt::Task<Maps::MapFeatures> WorldCityFeatures::FeaturesInAsync(Maps::GeoBounds bounds, double zoom,
                                                               vt::CancellationToken cancellation) {
    // Below the minimum zoom the port isn't asked and no city is remembered; the caller gets an
    // already finished, empty result.
    if (zoom < MinZoom) return vt::Task<Maps::MapFeatures>::FromResult(Maps::MapFeatures::Empty());
    // The coroutine receives an owning pointer so the object outlives the query even if the caller
    // lets go of it. This requires the instance to be held by a shared_ptr.
    return Run(shared_from_this(), bounds, std::move(cancellation));
}

vt::Task<Maps::MapFeatures> WorldCityFeatures::Run(std::shared_ptr<WorldCityFeatures> self,
                                                   Maps::GeoBounds bounds,
                                                   vt::CancellationToken cancellation) {
    // The port takes south, west, north, east in that order, and Limit caps the request. The lock
    // is not held while waiting.
    const auto cities = co_await self->m_port->InBoxAsync(bounds.South, bounds.West, bounds.North,
                                                          bounds.East, Limit, cancellation);
    {
        // This scope must close before Feature is called below, because Feature takes the same
        // lock.
        const std::lock_guard lock(self->m_lock);
        // A city seen again overwrites its earlier entry, so panning back refreshes it instead of
        // duplicating it. Cities outside the current view stay remembered.
        for (const auto& city : cities)
            self->m_seen.insert_or_assign(city.PlaceGeoid, city);
    }
    std::vector<std::shared_ptr<const Maps::MapFeature>> features;
    features.reserve(cities.size());
    for (const auto& city : cities)
        features.push_back(self->Feature(city));
    co_return Maps::MapFeatures(std::move(features));
}

// Returns a copy, so the caller can walk it without the lock while further requests add cities.
std::map<std::string, ServiceAreaCity, std::less<>> WorldCityFeatures::Seen() const {
    const std::lock_guard lock(m_lock);
    return m_seen;
}

std::optional<ServiceAreaCity> WorldCityFeatures::SeenCity(std::string_view placeGeoid) const {
    const std::lock_guard lock(m_lock);
    const auto found = m_seen.find(placeGeoid);
    if (found == m_seen.end()) return std::nullopt;
    return found->second;
}

// The new map is built before locking, so the lock covers little more than a pointer swap. A
// reader already holding the old map keeps it alive and unchanged.
void WorldCityFeatures::SetInArea(Reasons reasons) {
    auto replaced = std::make_shared<const Reasons>(std::move(reasons));
    const std::lock_guard lock(m_lock);
    m_inArea = std::move(replaced);
}

void WorldCityFeatures::SetExcluded(Excluded excluded) {
    auto replaced = std::make_shared<const Excluded>(std::move(excluded));
    const std::lock_guard lock(m_lock);
    m_excluded = std::move(replaced);
}

// Takes both pointers under the lock, then reads the sets without it, which works because their
// contents are const. Neither pointer may be null here; the setters always store a real object.
std::shared_ptr<const Maps::PointFeature> WorldCityFeatures::Feature(const ServiceAreaCity& city) const {
    std::shared_ptr<const Reasons> inArea;
    std::shared_ptr<const Excluded> excluded;
    {
        const std::lock_guard lock(m_lock);
        inArea = m_inArea;
        excluded = m_excluded;
    }
    const bool isExcluded = excluded->contains(city.PlaceGeoid);
    const auto found = inArea->find(city.PlaceGeoid);
    // A city listed with no reasons is treated like one not listed at all.
    const std::vector<std::string> reasons =
        found == inArea->end() ? std::vector<std::string>() : found->second;
    // Exclusion wins over any reasons. The tone and the "Service area" field below repeat this
    // precedence, so change all three together.
    const std::string status = isExcluded ? "excluded"
                               : !reasons.empty()
                                   ? "in your service area \u00B7 " + vt::text::Join(" \u00B7 ", reasons)
                                   : "not in your service area";
    auto point = std::make_shared<Maps::PointFeature>(city.PlaceGeoid, "city",
                                                      Maps::GeoPoint{city.Latitude, city.Longitude});
    point->Shape = city.IsCdp ? Maps::MapPinShape::HollowDot : Maps::MapPinShape::Dot;
    point->Tone = isExcluded         ? Maps::MapTone::StatusWarnText
                  : !reasons.empty() ? Maps::MapTone::Accent
                                     : Maps::MapTone::TextMuted;
    point->Label = city.Name;
    // A CDP outside the area reads as its label, then "CDP", then "not in your service area",
    // separated by dots.
    point->Title = city.Label() + (city.IsCdp ? " \u00B7 CDP" : "") + " \u00B7 " + status;
    point->Fields = {{.Label = "City", .Value = city.Label()},
                     {.Label = "County", .Value = MapFeatureBuilder::OrDash(city.County)},
                     {.Label = "Market", .Value = MapFeatureBuilder::OrDash(city.CbsaTitle)},
                     {.Label = "Service area",
                      .Value = isExcluded         ? std::string("Excluded")
                               : !reasons.empty() ? vt::text::Join(", ", reasons)
                                                  : std::string("No")}};
    return point;
}

} // namespace Vantrel::Ziverur::Presentation
