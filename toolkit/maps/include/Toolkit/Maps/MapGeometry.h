#pragma once

// The two geometry tests of map hit testing.

#include "Toolkit/Geography/GeoPoint.h"

#include "Gfx/Point.h"

#include <vector>

namespace Vantrel::Maps {

class MapGeometry final {
public:
    MapGeometry() = delete;

    // Even-odd rule over all rings together (so holes and several outer rings work), computed in
    // zoom-0 Mercator pixels; rings of fewer than three points are skipped.
    static bool Contains(const std::vector<std::vector<GeoPoint>>& rings, GeoPoint point);
    // Distance from p to the segment a–b in screen pixels; a = b measures to a.
    static float DistanceToSegment(Gfx::Point p, Gfx::Point a, Gfx::Point b);
};

} // namespace Vantrel::Maps
