/*
 * Walks the outline twice, first to sum its length and refuse a pattern it could not finish, then
 * to cut it into dashes. Whatever it refuses yields an empty path.
 */
#include "DashedStroke.h"

#include <cmath>
#include <vector>

namespace Vantrel::Detail {

namespace {

// A guard against a pattern so fine against the outline that the walk would never end.
constexpr float MaxDashes = 100000;

} // namespace

Gfx::Path DashPolyline(std::span<const Gfx::Point> points, bool closed, float on, float off) {
    Gfx::Path path;
    // Written as !(x > 0) so that NaN lengths are refused along with zero and negative ones.
    if (points.size() < 2 || !(on > 0) || !(off > 0)) return path;
    std::vector<Gfx::Point> outline(points.begin(), points.end());
    if (closed) outline.push_back(points.front());
    float total = 0;
    for (size_t i = 1; i < outline.size(); ++i)
        total += std::hypot(outline[i].X - outline[i - 1].X, outline[i].Y - outline[i - 1].Y);
    if (!std::isfinite(total) || total / (on + off) > MaxDashes) return path;

    bool drawing = true;
    float left = on; // length remaining in the current dash or gap
    bool open = false;
    for (size_t i = 1; i < outline.size(); ++i) {
        const auto a = outline[i - 1];
        const auto b = outline[i];
        const float length = std::hypot(b.X - a.X, b.Y - a.Y);
        if (length <= 0) continue;
        float at = 0;
        while (at < length) {
            const float step = std::min(left, length - at);
            const float t0 = at / length;
            const float t1 = (at + step) / length;
            if (drawing) {
                // A dash cut by a corner stays open. With on 6, off 4 and a first segment of 13,
                // dashes cover 0 to 6 and 10 to 13; the remaining 3 continue on the next segment
                // in the same contour, which joins the corner.
                if (!open) {
                    path.MoveTo(a.X + (b.X - a.X) * t0, a.Y + (b.Y - a.Y) * t0);
                    open = true;
                }
                path.LineTo(a.X + (b.X - a.X) * t1, a.Y + (b.Y - a.Y) * t1);
            }
            at += step;
            left -= step;
            if (left <= 0) {
                drawing = !drawing;
                left = drawing ? on : off;
                open = false;
            }
        }
    }
    return path;
}

} // namespace Vantrel::Detail
