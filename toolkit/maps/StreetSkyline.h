#pragma once
// What nearer buildings of the street view already hide, column by column: for each pixel column one
// run of rows that an opaque fill covers in full. A building whose every pixel lies in these runs would
// be painted over entirely, so it need not be drawn. One run a column suits buildings standing on the
// ground; keeping only one errs towards drawing something that was in fact hidden, never the other way.

#include "Gfx/Point.h"
#include "Gfx/Rect.h"

#include <span>
#include <vector>

namespace Vantrel::Maps {

class StreetSkyline final {
public:
    // Starts empty over the view's pixel columns.
    void Reset(const Gfx::Rect& view);
    // Marks the pixels the convex hull of the points covers in full (partly covered edge pixels are not).
    // Only for points whose hull an opaque fill paints wholly.
    void Cover(std::span<const Gfx::Point> points);
    // Whether every pixel the rectangle reaches inside the view is covered.
    bool Hides(const Gfx::Rect& reach) const;

private:
    struct Run {
        float Top = 0;
        float Bottom = 0;
    };

    int m_left = 0;
    float m_top = 0;
    float m_bottom = 0;
    std::vector<Run> m_runs;
    std::vector<Gfx::Point> m_points;
    std::vector<Gfx::Point> m_hull;
};

} // namespace Vantrel::Maps
