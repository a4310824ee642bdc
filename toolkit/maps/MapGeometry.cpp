/*
 * Tests whether a geographic point lies inside a polygon's rings, and measures how far a point is
 * from a segment.
 */
#include "Toolkit/Maps/MapGeometry.h"

#include "Toolkit/Geography/WebMercator.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::Maps {

bool MapGeometry::Contains(const std::vector<std::vector<GeoPoint>>& rings, GeoPoint point) {
    const auto p = WebMercator::ProjectAt(point, 256.0);
    // Each edge crossed to the right of the point flips the flag across all rings, so a hole
    // cancels its outer ring whichever way it winds.
    bool inside = false;
    for (const auto& ring : rings) {
        if (ring.size() < 3) continue;
        auto previous = WebMercator::ProjectAt(ring.back(), 256.0);
        for (const auto& vertex : ring) {
            const auto current = WebMercator::ProjectAt(vertex, 256.0);
            // A horizontal edge fails the first test, so the division never meets a zero divisor.
            if ((current.Y > p.Y) != (previous.Y > p.Y) &&
                p.X < (previous.X - current.X) * (p.Y - current.Y) / (previous.Y - current.Y) + current.X)
                inside = !inside;
            previous = current;
        }
    }
    return inside;
}

float MapGeometry::DistanceToSegment(Gfx::Point p, Gfx::Point a, Gfx::Point b) {
    const float dx = b.X - a.X;
    const float dy = b.Y - a.Y;
    const float length = dx * dx + dy * dy;
    float t = 0;
    // length is squared. When a equals b, t stays 0 and the distance to a results.
    if (length != 0) t = std::clamp(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / length, 0.0f, 1.0f);
    const float nx = a.X + t * dx - p.X;
    const float ny = a.Y + t * dy - p.Y;
    return std::sqrt(nx * nx + ny * ny);
}

} // namespace Vantrel::Maps
