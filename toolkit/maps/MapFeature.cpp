/*
 * Supplies polygon, line and point features whose bounds are computed at construction, a list that
 * answers which features meet an area, and the tone for a warning's severity. The search compares
 * boxes only, so it can return a feature whose shape misses the area. The asynchronous call runs
 * FeaturesIn at once and returns a finished task.
 */
#include "Toolkit/Maps/MapFeature.h"

#include "Toolkit/Maps/IMapFeatures.h"
#include "Toolkit/Maps/MapWarning.h"

namespace Vantrel::Maps {

namespace {

GeoBounds BoundsOfRings(const std::vector<GeoRing>& rings) {
    GeoBounds bounds = GeoBounds::Empty();
    for (const auto& ring : rings)
        for (const auto& point : ring)
            bounds = bounds.Including(point);
    return bounds;
}

} // namespace

// The bounds are computed from m_rings, since the parameter has been moved from, so m_rings must
// stay declared before m_bounds.
PolygonFeature::PolygonFeature(std::string id, std::string kind, std::vector<GeoRing> rings)
    : MapFeature(std::move(id), std::move(kind)), m_rings(std::move(rings)),
      m_bounds(BoundsOfRings(m_rings)) {}

bool PolygonFeature::IsHatched(const PolygonStyle& layerStyle) const {
    // A feature's own Style replaces the layer's, even to switch hatching off, but two or more
    // entries in HeldBy hatch it regardless.
    return (Style ? Style->Hatched : layerStyle.Hatched) || HeldBy.size() > 1;
}

LineFeature::LineFeature(std::string id, std::string kind, std::vector<GeoPoint> points)
    : MapFeature(std::move(id), std::move(kind)), m_points(std::move(points)),
      m_bounds(GeoBounds::Of(m_points)) {}

PointFeature::PointFeature(std::string id, std::string kind, GeoPoint position)
    : MapFeature(std::move(id), std::move(kind)), m_position(position), m_bounds(GeoBounds::At(position)) {}

vt::Task<MapFeatures> SyncMapFeatures::FeaturesInAsync(GeoBounds bounds, double, vt::CancellationToken) {
    auto features = FeaturesIn(bounds);
    // Awaiting callers get an empty set where FeaturesIn gave a null one.
    if (features.IsNull()) features = MapFeatures::Empty();
    return vt::Task<MapFeatures>::FromResult(std::move(features));
}

MapFeatureList::MapFeatureList(std::vector<std::shared_ptr<const MapFeature>> items)
    : m_items(std::move(items)) {}

MapFeatures MapFeatureList::FeaturesIn(const GeoBounds& bounds) {
    std::vector<std::shared_ptr<const MapFeature>> found;
    for (const auto& feature : m_items)
        if (feature && feature->Bounds().Intersects(bounds)) found.push_back(feature);
    return MapFeatures(std::move(found));
}

MapTone MapWarning::ToneOf(MapWarningSeverity severity) {
    switch (severity) {
    case MapWarningSeverity::Warn:
        return MapTone::StatusWarnText;
    case MapWarningSeverity::Fail:
        return MapTone::StatusFail;
    default:
        return MapTone::Accent;
    }
}

} // namespace Vantrel::Maps
