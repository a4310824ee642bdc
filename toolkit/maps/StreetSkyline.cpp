/*
 * Records, per pixel column, one run of rows already covered by opaque shapes, and answers whether
 * a rectangle lies wholly within those runs. Reset must come first to size the columns; Cover then
 * adds hulls, nearest shape first, with Hides asked before each farther one. Every rounding leans
 * towards reporting less cover.
 */
#include "StreetSkyline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantrel::Maps {

namespace {

// Taken off each covered run, against rounding in the projection and the rasteriser.
constexpr float Margin = 0.5f;

// Its sign tells which way o, a, b turn; zero means collinear. Doubles limit cancellation between
// close points.
double Cross(Gfx::Point o, Gfx::Point a, Gfx::Point b) {
    return (double(a.X) - o.X) * (double(b.Y) - o.Y) - (double(a.Y) - o.Y) * (double(b.X) - o.X);
}

// The convex hull by the monotone chain; sorts the points.
void Hull(std::vector<Gfx::Point>& points, std::vector<Gfx::Point>& hull) {
    hull.clear();
    std::sort(points.begin(), points.end(),
              [](Gfx::Point a, Gfx::Point b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); });
    if (points.size() < 3) return;
    hull.resize(2 * points.size());
    size_t k = 0;
    for (const auto& p : points) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    // The way back starts at the second-last point, and lower keeps it from popping the first
    // chain. Collinear input ends with two points, which Cover rejects.
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    // The first point was added again at the end and is dropped.
    hull.resize(k - 1);
}

// The rows a convex polygon spans on the vertical line at x; empty (top > bottom) off the polygon.
std::pair<float, float> SpanAt(const std::vector<Gfx::Point>& hull, float x) {
    float top = std::numeric_limits<float>::infinity(), bottom = -top;
    for (size_t i = 0; i < hull.size(); ++i) {
        const auto a = hull[i], b = hull[(i + 1) % hull.size()];
        if (x < std::min(a.X, b.X) || x > std::max(a.X, b.X)) continue;
        // A vertical edge would divide by zero below, so both its ends count instead.
        if (a.X == b.X) {
            top = std::min({top, a.Y, b.Y});
            bottom = std::max({bottom, a.Y, b.Y});
            continue;
        }
        const float y = a.Y + (b.Y - a.Y) * ((x - a.X) / (b.X - a.X));
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    return {top, bottom};
}

} // namespace

void StreetSkyline::Reset(const Gfx::Rect& view) {
    m_left = int(std::floor(view.Left));
    m_top = std::floor(view.Top);
    m_bottom = std::ceil(view.Bottom);
    // Fresh runs have Top equal to Bottom, which Cover treats as empty and Hides can never accept.
    m_runs.assign(size_t(std::max(0, int(std::ceil(view.Right)) - m_left)), {});
}

void StreetSkyline::Cover(std::span<const Gfx::Point> points) {
    m_points.assign(points.begin(), points.end());
    Hull(m_points, m_hull);
    if (m_hull.size() < 3) return;
    float minX = m_hull.front().X, maxX = minX;
    for (const auto& p : m_hull) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
    }
    // A column is covered where the polygon spans it at both its edges: a convex polygon's top is
    // highest and its bottom lowest at one of them.
    const int first = std::max(m_left, int(std::ceil(minX)));
    const int last = std::min(m_left + int(m_runs.size()), int(std::floor(maxX)));
    if (first >= last) return;
    auto previous = SpanAt(m_hull, float(first));
    for (int c = first; c < last; ++c) {
        const auto next = SpanAt(m_hull, float(c + 1));
        const Run run{std::max(previous.first, next.first) + Margin,
                      std::min(previous.second, next.second) - Margin};
        previous = next;
        if (!(run.Top < run.Bottom)) continue;
        // Touching runs merge: 10–20 and 15–30 become 10–30. Of separate ones the longer stays, so
        // 25–40 replaces 10–20; joining them would claim the uncovered gap.
        auto& kept = m_runs[size_t(c - m_left)];
        if (!(kept.Top < kept.Bottom))
            kept = run;
        else if (run.Top <= kept.Bottom && kept.Top <= run.Bottom)
            kept = {std::min(kept.Top, run.Top), std::max(kept.Bottom, run.Bottom)};
        else if (run.Bottom - run.Top > kept.Bottom - kept.Top)
            kept = run;
    }
}

bool StreetSkyline::Hides(const Gfx::Rect& reach) const {
    const int first = std::max(m_left, int(std::floor(reach.Left)));
    const int last = std::min(m_left + int(m_runs.size()), int(std::ceil(reach.Right)));
    const float top = std::max(m_top, std::floor(reach.Top)),
                bottom = std::min(m_bottom, std::ceil(reach.Bottom));
    // A rectangle wholly outside the view has no pixel to show, so it counts as hidden.
    if (first >= last || !(top < bottom)) return true;
    for (int c = first; c < last; ++c) {
        const auto& run = m_runs[size_t(c - m_left)];
        if (!(run.Top <= top && run.Bottom >= bottom)) return false;
    }
    return true;
}

} // namespace Vantrel::Maps
