#pragma once

// A geometric path: contours of lines, quadratic and cubic curves. Arcs and ovals are stored as
// cubic curves. Paths are plain values that can be built once and drawn every frame.

#include "Gfx/Matrix.h"
#include "Gfx/Point.h"
#include "Gfx/Rect.h"
#include "Gfx/RoundRect.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Vantrel::Gfx {

enum class PathFillType { Winding, EvenOdd };

// Move uses one point, Line one, Quad two (control, end), Cubic three, Close none.
enum class PathVerb : std::uint8_t { Move, Line, Quad, Cubic, Close };

enum class PathDirection { Clockwise, CounterClockwise };

class Path {
public:
    Path& MoveTo(float x, float y);
    Path& LineTo(float x, float y);
    Path& QuadTo(float x1, float y1, float x2, float y2);
    Path& CubicTo(float x1, float y1, float x2, float y2, float x3, float y3);
    Path& Close();

    // The arc of the oval inscribed in oval from startDegrees sweeping sweepDegrees (0° points right,
    // angles grow clockwise on screen). It joins the current point with a line unless forceMoveTo
    // or the path has no current point.
    Path& ArcTo(const Rect& oval, float startDegrees, float sweepDegrees, bool forceMoveTo);
    // An SVG elliptical arc from the current point to (x, y).
    Path& SvgArcTo(float rx, float ry, float xAxisRotateDegrees, bool largeArc, bool sweepClockwise, float x,
                   float y);

    // Closed contours of their own.
    Path& AddArc(const Rect& oval, float startDegrees, float sweepDegrees);
    Path& AddRect(const Rect& rect, PathDirection direction = PathDirection::Clockwise);
    Path& AddRoundRect(const RoundRect& rrect, PathDirection direction = PathDirection::Clockwise);
    Path& AddOval(const Rect& oval, PathDirection direction = PathDirection::Clockwise);
    Path& AddCircle(float cx, float cy, float radius, PathDirection direction = PathDirection::Clockwise);
    Path& AddPath(const Path& other, const Matrix& matrix = Matrix::Identity());

    void Reset();
    bool IsEmpty() const { return m_verbs.empty(); }
    std::optional<Point> LastPoint() const;

    PathFillType FillType() const { return m_fillType; }
    void SetFillType(PathFillType type) { m_fillType = type; }

    // The bounds of every point, control points included (cheap; at least as large as the ink).
    Rect Bounds() const;
    // The bounds of the curves themselves.
    Rect TightBounds() const;
    // True when (x, y) is inside the filled area under the fill type; open contours count as closed.
    bool Contains(float x, float y) const;

    void Transform(const Matrix& matrix);
    Path Transformed(const Matrix& matrix) const;

    std::span<const PathVerb> Verbs() const { return m_verbs; }
    std::span<const Point> Points() const { return m_points; }

    friend bool operator==(const Path&, const Path&) = default;

private:
    void InjectMoveIfNeeded();

    std::vector<PathVerb> m_verbs;
    std::vector<Point> m_points;
    PathFillType m_fillType = PathFillType::Winding;
    Point m_lastMove;
    bool m_afterClose = false;
};

} // namespace Vantrel::Gfx
