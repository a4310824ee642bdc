/*
 * Computes step sizes, port positions and connection curves, plus the measurements taken along
 * those curves. EdgePath gives the curve as a path and EdgePolyline as points; both take their
 * control points from ControlOffset, so what is drawn and what is measured stay the same shape.
 * The distance, midpoint and arrowhead functions then work on any point list, with a defined
 * answer for empty lists and for points that coincide.
 */
#include "Chat/Workspace/Workflows/Ui/WorkflowNodeMetrics.h"

#include "vt/exception.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantrel::Workflows::Ui {
namespace {

constexpr float Degenerate = 1e-6f;

float Length(Gfx::Point v) {
    return std::sqrt(v.X * v.X + v.Y * v.Y);
}

} // namespace

// Two ports need (2 + 1) * 22 = 66, three need 88; a single port or none keeps the minimum of 54.
float WorkflowNodeMetrics::HeightFor(int32_t portCount) {
    if (portCount <= 1) return MinHeight;
    return std::max(MinHeight, static_cast<float>(portCount + 1) * PortPitch);
}

Gfx::Rect WorkflowNodeMetrics::RectOf(Gfx::Point position, int32_t outPorts, int32_t inPorts) {
    return {position.X, position.Y, position.X + Width,
            position.Y + std::max(HeightFor(outPorts), HeightFor(inPorts))};
}

Gfx::Point WorkflowNodeMetrics::PortCentre(const Gfx::Rect& rect, WorkflowPortSide side, int32_t index,
                                           int32_t count) {
    if (count <= 0)
        throw vt::ArgumentOutOfRangeException("count", "A node with no ports has no port centres.");
    const float x = side == WorkflowPortSide::Out ? rect.Right : rect.Left;
    // The index counts from 0. Dividing by count + 1 leaves a gap at both ends: two ports on a
    // height of 66 sit 22 and 44 below the top.
    const float y = rect.Top + static_cast<float>(index + 1) * (rect.Bottom - rect.Top) / static_cast<float>(count + 1);
    return {x, y};
}

float WorkflowNodeMetrics::ControlOffset(Gfx::Point a, Gfx::Point b) {
    // Half the horizontal distance, kept within 40 to 160: ports 200 apart give 100, ports 20
    // apart give 40.
    float c = std::clamp(std::abs(b.X - a.X) * 0.5f, 40.0f, 160.0f);
    // A backward connection swings out far enough to loop around the steps it joins.
    if (b.X < a.X) c = std::max(c, std::abs(b.Y - a.Y) * 0.25f + 180);
    return c;
}

Gfx::Path WorkflowNodeMetrics::EdgePath(Gfx::Point a, Gfx::Point b) {
    const float c = ControlOffset(a, b);
    Gfx::Path path;
    // Both control points lie level with their ends, so the curve leaves a rightwards and enters b
    // from the left.
    path.MoveTo(a.X, a.Y).CubicTo(a.X + c, a.Y, b.X - c, b.Y, b.X, b.Y);
    return path;
}

std::vector<Gfx::Point> WorkflowNodeMetrics::EdgePolyline(Gfx::Point a, Gfx::Point b, int32_t segments) {
    // Fewer than two segments gives the straight line from a to b.
    const int32_t n = segments < 2 ? 1 : segments;
    const float c = ControlOffset(a, b);
    const Gfx::Point p1{a.X + c, a.Y};
    const Gfx::Point p2{b.X - c, b.Y};
    std::vector<Gfx::Point> points;
    points.reserve(static_cast<size_t>(n) + 1);
    points.push_back(a);
    for (int32_t i = 1; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        const float u = 1 - t;
        // The cubic Bézier weights, which add up to 1. The two ends are pushed as given, outside
        // the loop, so rounding cannot move them off their ports.
        const float w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
        points.push_back({w0 * a.X + w1 * p1.X + w2 * p2.X + w3 * b.X, w0 * a.Y + w1 * p1.Y + w2 * p2.Y + w3 * b.Y});
    }
    points.push_back(b);
    return points;
}

float WorkflowNodeMetrics::DistanceToSegment(Gfx::Point a, Gfx::Point b, Gfx::Point p) {
    const Gfx::Point ab = b - a;
    const float lengthSquared = ab.X * ab.X + ab.Y * ab.Y;
    if (lengthSquared <= Degenerate) return Length(p - a);
    const Gfx::Point ap = p - a;
    // Clamping t keeps the nearest point on the segment; beyond an end, the distance is to that
    // end.
    const float t = std::clamp((ap.X * ab.X + ap.Y * ab.Y) / lengthSquared, 0.0f, 1.0f);
    return Length(p - (a + ab * t));
}

float WorkflowNodeMetrics::DistanceToPolyline(std::span<const Gfx::Point> points, Gfx::Point p) {
    // The largest float stands for no line at all, so a test against a tolerance fails.
    if (points.empty()) return std::numeric_limits<float>::max();
    if (points.size() == 1) return Length(p - points[0]);
    float best = std::numeric_limits<float>::max();
    for (size_t i = 1; i < points.size(); ++i) best = std::min(best, DistanceToSegment(points[i - 1], points[i], p));
    return best;
}

Gfx::Point WorkflowNodeMetrics::PolylineMidpoint(std::span<const Gfx::Point> points) {
    if (points.empty()) return {};
    if (points.size() == 1) return points[0];
    float total = 0;
    for (size_t i = 1; i < points.size(); ++i) total += Length(points[i] - points[i - 1]);
    const float half = total / 2;
    float before = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const float length = Length(points[i] - points[i - 1]);
        // With segments of 10 and 30, half is 20: the second segment reaches it, and f = (20 - 10)
        // / 30 puts the midpoint a third of the way along it.
        if (before + length >= half) {
            const float f = length <= Degenerate ? 0 : (half - before) / length;
            return points[i - 1] + (points[i] - points[i - 1]) * f;
        }
        before += length;
    }
    // Reached only if rounding keeps the running sum below half.
    return points.back();
}

WorkflowNodeMetrics::Arrowhead WorkflowNodeMetrics::ArrowheadAt(std::span<const Gfx::Point> points) {
    if (points.empty()) return {{1, 0}, {0, 0}};
    if (points.size() == 1) return {{1, 0}, points[0]};
    const Gfx::Point tip = points.back();
    const Gfx::Point d = tip - points[points.size() - 2];
    const float length = Length(d);
    // Without a usable last segment the arrow points right, the way a connection enters an input
    // port.
    if (length <= Degenerate) return {{1, 0}, tip};
    return {{d.X / length, d.Y / length}, tip};
}

} // namespace Vantrel::Workflows::Ui
