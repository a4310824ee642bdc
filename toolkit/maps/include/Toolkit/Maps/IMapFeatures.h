#pragma once

// Where a layer's features come from: asked with the visible rectangle and the fractional zoom, at most
// once per layer at a time. The answer is read on the frame thread and must not change afterwards; a
// source may answer at once (an already-completed task), and then the map asks again on every move.

#include "Toolkit/Maps/MapFeature.h"

#include "vt/cancellation.h"
#include "vt/collections.h"
#include "vt/task.h"

#include <memory>
#include <vector>

namespace Vantrel::Maps {

using MapFeatures = vt::ReadOnlyList<std::shared_ptr<const MapFeature>>;

class IMapFeatures {
public:
    virtual ~IMapFeatures() = default;
    virtual vt::Task<MapFeatures> FeaturesInAsync(GeoBounds bounds, double zoom,
                                                  vt::CancellationToken cancellation = {}) = 0;
    // Whether the last answer held only part of what lies in its rectangle, because the source gives
    // no more than a cap at a time (a closer zoom asks for less). Read on the frame thread.
    virtual bool LastAnswerCut() const { return false; }
};

// A source that answers at once: FeaturesIn gives the features, zoom and cancellation are ignored, and
// a null answer is an empty list.
class SyncMapFeatures : public IMapFeatures {
public:
    vt::Task<MapFeatures> FeaturesInAsync(GeoBounds bounds, double zoom,
                                          vt::CancellationToken cancellation = {}) final;

protected:
    virtual MapFeatures FeaturesIn(const GeoBounds& bounds) = 0;
};

// A fixed list of features: every one whose bounds meet the asked rectangle, in list order. A feature
// with empty bounds never meets anything.
class MapFeatureList final : public SyncMapFeatures {
public:
    explicit MapFeatureList(std::vector<std::shared_ptr<const MapFeature>> items);

    const std::vector<std::shared_ptr<const MapFeature>>& Items() const { return m_items; }

protected:
    MapFeatures FeaturesIn(const GeoBounds& bounds) override;

private:
    std::vector<std::shared_ptr<const MapFeature>> m_items;
};

} // namespace Vantrel::Maps
