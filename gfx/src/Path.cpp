/*
 * Builds vector paths as a list of verbs plus a flat list of points, and answers bounds and
 * containment questions about them. Each verb takes a fixed number of points, so the two lists
 * must be extended together and walked in step. m_lastMove and m_afterClose hold the contour
 * state, from which drawing calls insert the Move that a contour has to start with. Arcs, ovals
 * and round rectangles are reduced to lines and cubics, and TightBounds and Contains work on the
 * chords that Flatten produces.
 */
#include "Gfx/Path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Vantrel::Gfx {

namespace {

constexpr double DegToRad = std::numbers::pi / 180.0;

// Points a verb consumes.
int PointCount(PathVerb verb) {
    // Has to agree with what the building methods push; a wrong count would shift the points of
    // later verbs in AddPath and TightBounds.
    switch (verb) {
    case PathVerb::Move:
    case PathVerb::Line:
        return 1;
    case PathVerb::Quad:
        return 2;
    case PathVerb::Cubic:
        return 3;
    case PathVerb::Close:
        return 0;
    }
    return 0;
}

// Calls sink(p0, p1) for every straight piece of the path, curves cut into `pieces` chords, every
// contour closed. Used for containment and tight bounds.
template <class Sink> void Flatten(const Path& path, int pieces, Sink&& sink) {
    auto verbs = path.Verbs();
    auto points = path.Points();
    std::size_t pi = 0;
    Point start{};
    Point current{};
    bool open = false;
    auto closeContour = [&] {
        // open is set only by Move, so a contour that Close has handled is not closed twice. One
        // that ends on its start needs no closing piece.
        if (open && (current.X != start.X || current.Y != start.Y)) sink(current, start);
        current = start;
        open = false;
    };
    for (PathVerb verb : verbs) {
        switch (verb) {
        case PathVerb::Move:
            closeContour();
            start = current = points[pi++];
            open = true;
            break;
        case PathVerb::Line:
            sink(current, points[pi]);
            current = points[pi++];
            break;
        case PathVerb::Quad: {
            Point c = points[pi], e = points[pi + 1];
            pi += 2;
            Point prev = current;
            for (int i = 1; i <= pieces; ++i) {
                // current stays at the curve's start during the loop, as each sample is computed
                // from it. At the last i, t is 1 and the sample is the end point.
                float t = float(i) / float(pieces), u = 1 - t;
                Point p{u * u * current.X + 2 * u * t * c.X + t * t * e.X,
                        u * u * current.Y + 2 * u * t * c.Y + t * t * e.Y};
                sink(prev, p);
                prev = p;
            }
            current = e;
            break;
        }
        case PathVerb::Cubic: {
            Point c1 = points[pi], c2 = points[pi + 1], e = points[pi + 2];
            pi += 3;
            Point prev = current;
            for (int i = 1; i <= pieces; ++i) {
                float t = float(i) / float(pieces), u = 1 - t;
                float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
                Point p{a * current.X + b * c1.X + c * c2.X + d * e.X,
                        a * current.Y + b * c1.Y + c * c2.Y + d * e.Y};
                sink(prev, p);
                prev = p;
            }
            current = e;
            break;
        }
        case PathVerb::Close:
            closeContour();
            break;
        }
    }
    closeContour();
}

} // namespace

// Close puts the pen back at the contour's start, so the next draw begins a new contour there:
// after MoveTo(10, 10), a line and Close, LineTo(5, 5) first stores a Move to (10, 10).
void Path::InjectMoveIfNeeded() {
    if (m_verbs.empty()) {
        MoveTo(0, 0);
    } else if (m_afterClose) {
        MoveTo(m_lastMove.X, m_lastMove.Y);
    }
}

Path& Path::MoveTo(float x, float y) {
    m_verbs.push_back(PathVerb::Move);
    m_points.push_back({x, y});
    m_lastMove = {x, y};
    m_afterClose = false;
    return *this;
}

Path& Path::LineTo(float x, float y) {
    InjectMoveIfNeeded();
    m_verbs.push_back(PathVerb::Line);
    m_points.push_back({x, y});
    return *this;
}

Path& Path::QuadTo(float x1, float y1, float x2, float y2) {
    InjectMoveIfNeeded();
    m_verbs.push_back(PathVerb::Quad);
    m_points.push_back({x1, y1});
    m_points.push_back({x2, y2});
    return *this;
}

Path& Path::CubicTo(float x1, float y1, float x2, float y2, float x3, float y3) {
    InjectMoveIfNeeded();
    m_verbs.push_back(PathVerb::Cubic);
    m_points.push_back({x1, y1});
    m_points.push_back({x2, y2});
    m_points.push_back({x3, y3});
    return *this;
}

Path& Path::Close() {
    if (!m_verbs.empty() && m_verbs.back() != PathVerb::Close) {
        m_verbs.push_back(PathVerb::Close);
        m_afterClose = true;
    }
    return *this;
}

// Angles start at the right-hand side and grow clockwise, with y pointing down. Without a forced
// move a line joins the open contour to the arc's start; AddRoundRect gets its straight sides that
// way.
Path& Path::ArcTo(const Rect& oval, float startDegrees, float sweepDegrees, bool forceMoveTo) {
    double cx = oval.CenterX(), cy = oval.CenterY();
    double rx = oval.Width() / 2, ry = oval.Height() / 2;
    double sweep = std::clamp(double(sweepDegrees), -360.0, 360.0) * DegToRad;
    double a0 = double(startDegrees) * DegToRad;
    float sx = float(cx + rx * std::cos(a0)), sy = float(cy + ry * std::sin(a0));
    if (forceMoveTo || m_verbs.empty() || m_afterClose)
        MoveTo(sx, sy);
    else
        LineTo(sx, sy);
    // A zero sweep or empty oval still leaves the start point in the path. The negated tests also
    // stop NaN radii.
    if (sweep == 0 || !(rx > 0) || !(ry > 0)) return *this;
    // Each cubic covers at most 90°. The 1e-9 keeps rounding from splitting an exact 90° in two,
    // while 100° becomes two pieces of 50°.
    int segments = std::max(1, int(std::ceil(std::abs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    double step = sweep / segments;
    // Handle length relative to the radius, about 0.5523 for 90°. It takes the sign of the sweep,
    // so negative arcs get their handles turned round.
    double k = 4.0 / 3.0 * std::tan(step / 4);
    for (int i = 0; i < segments; ++i) {
        double s0 = a0 + step * i, s1 = s0 + step;
        double c0 = std::cos(s0), n0 = std::sin(s0), c1 = std::cos(s1), n1 = std::sin(s1);
        CubicTo(float(cx + rx * (c0 - k * n0)), float(cy + ry * (n0 + k * c0)),
                float(cx + rx * (c1 + k * n1)), float(cy + ry * (n1 - k * c1)), float(cx + rx * c1),
                float(cy + ry * n1));
    }
    return *this;
}

Path& Path::SvgArcTo(float rxIn, float ryIn, float xAxisRotateDegrees, bool largeArc, bool sweepClockwise,
                     float x, float y) {
    InjectMoveIfNeeded();
    // This is the current point only because the call above has run; right after Close it would be
    // the end of the closed contour.
    Point from = m_points.back();
    if (from.X == x && from.Y == y) return *this;
    double rx = std::abs(double(rxIn)), ry = std::abs(double(ryIn));
    if (rx == 0 || ry == 0) return LineTo(x, y);
    // Endpoint to centre parameterisation, as SVG defines it (implementation notes F.6.5, F.6.6).
    double phi = double(xAxisRotateDegrees) * DegToRad;
    double cphi = std::cos(phi), sphi = std::sin(phi);
    double dx2 = (double(from.X) - x) / 2, dy2 = (double(from.Y) - y) / 2;
    double x1p = cphi * dx2 + sphi * dy2, y1p = -sphi * dx2 + cphi * dy2;
    double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    // Radii too short to span both ends are scaled up until they just do: from (0, 0) to (10, 0)
    // with radii 3, lambda is 25 / 9 and both become 5.
    if (lambda > 1) {
        double s = std::sqrt(lambda);
        rx *= s;
        ry *= s;
    }
    double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
    // Rounding can push num slightly below zero when the radii were just scaled, hence the floor
    // before the root.
    double coef = den == 0 ? 0 : std::sqrt(std::max(0.0, num / den));
    // Two centres can fit both end points; the sign picks the one that matches the flags.
    if (largeArc == sweepClockwise) coef = -coef;
    double cxp = coef * rx * y1p / ry, cyp = -coef * ry * x1p / rx;
    double cx = cphi * cxp - sphi * cyp + (double(from.X) + x) / 2;
    double cy = sphi * cxp + cphi * cyp + (double(from.Y) + y) / 2;
    auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    double theta = angle(1, 0, (x1p - cxp) / rx, (y1p - cyp) / ry);
    double delta = angle((x1p - cxp) / rx, (y1p - cyp) / ry, (-x1p - cxp) / rx, (-y1p - cyp) / ry);
    // atan2 gives at most a half turn either way, so the flag settles the direction: -90° becomes
    // 270° for a clockwise arc.
    if (!sweepClockwise && delta > 0)
        delta -= 2 * std::numbers::pi;
    else if (sweepClockwise && delta < 0)
        delta += 2 * std::numbers::pi;
    int segments = std::max(1, int(std::ceil(std::abs(delta) / (std::numbers::pi / 2) - 1e-9)));
    double step = delta / segments;
    double k = 4.0 / 3.0 * std::tan(step / 4);
    auto map = [&](double ux, double uy) {
        double px = ux * rx, py = uy * ry;
        return Point{float(cphi * px - sphi * py + cx), float(sphi * px + cphi * py + cy)};
    };
    for (int i = 0; i < segments; ++i) {
        double s0 = theta + step * i, s1 = s0 + step;
        double c0 = std::cos(s0), n0 = std::sin(s0), c1 = std::cos(s1), n1 = std::sin(s1);
        Point p1 = map(c0 - k * n0, n0 + k * c0);
        Point p2 = map(c1 + k * n1, n1 - k * c1);
        // The last piece ends on the exact x and y given, so rounding in map does not move the
        // next segment's start.
        Point p3 = i == segments - 1 ? Point{x, y} : map(c1, n1);
        CubicTo(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y);
    }
    return *this;
}

Path& Path::AddArc(const Rect& oval, float startDegrees, float sweepDegrees) {
    return ArcTo(oval, startDegrees, sweepDegrees, true);
}

// Both directions start at the top left. With the Winding fill, a counter-clockwise rectangle
// inside a clockwise one brings the count to 1 - 1 = 0 and cuts a hole.
Path& Path::AddRect(const Rect& r, PathDirection direction) {
    MoveTo(r.Left, r.Top);
    if (direction == PathDirection::Clockwise) {
        LineTo(r.Right, r.Top);
        LineTo(r.Right, r.Bottom);
        LineTo(r.Left, r.Bottom);
    } else {
        LineTo(r.Left, r.Bottom);
        LineTo(r.Right, r.Bottom);
        LineTo(r.Right, r.Top);
    }
    return Close();
}

Path& Path::AddOval(const Rect& oval, PathDirection direction) {
    float sweep = direction == PathDirection::Clockwise ? 360.0f : -360.0f;
    ArcTo(oval, 0, sweep, true);
    return Close();
}

Path& Path::AddCircle(float cx, float cy, float radius, PathDirection direction) {
    // A zero, negative or NaN radius adds nothing, not even a Move.
    if (!(radius > 0)) return *this;
    return AddOval(Rect{cx - radius, cy - radius, cx + radius, cy + radius}, direction);
}

Path& Path::AddRoundRect(const RoundRect& rrect, PathDirection direction) {
    const Rect& r = rrect.Rect;
    float rx = rrect.EffectiveRadiusX(), ry = rrect.EffectiveRadiusY();
    if (rx <= 0 || ry <= 0) return AddRect(r, direction);
    // Each box below holds the full ellipse of one corner. Close draws the last straight side.
    float w = 2 * rx, h = 2 * ry;
    Rect tl{r.Left, r.Top, r.Left + w, r.Top + h};
    Rect tr{r.Right - w, r.Top, r.Right, r.Top + h};
    Rect br{r.Right - w, r.Bottom - h, r.Right, r.Bottom};
    Rect bl{r.Left, r.Bottom - h, r.Left + w, r.Bottom};
    if (direction == PathDirection::Clockwise) {
        ArcTo(tl, 180, 90, true);
        ArcTo(tr, 270, 90, false);
        ArcTo(br, 0, 90, false);
        ArcTo(bl, 90, 90, false);
    } else {
        ArcTo(tl, 270, -90, true);
        ArcTo(bl, 180, -90, false);
        ArcTo(br, 90, -90, false);
        ArcTo(tr, 0, -90, false);
    }
    return Close();
}

Path& Path::AddPath(const Path& other, const Matrix& matrix) {
    for (Point p : other.m_points)
        m_points.push_back(matrix.MapPoint(p));
    m_verbs.insert(m_verbs.end(), other.m_verbs.begin(), other.m_verbs.end());
    // The current contour state follows the appended path.
    for (std::size_t i = 0, pi = m_points.size() - other.m_points.size(); i < other.m_verbs.size(); ++i) {
        if (other.m_verbs[i] == PathVerb::Move) m_lastMove = m_points[pi];
        pi += std::size_t(PointCount(other.m_verbs[i]));
    }
    if (!other.m_verbs.empty()) m_afterClose = other.m_verbs.back() == PathVerb::Close;
    return *this;
}

void Path::Reset() {
    m_verbs.clear();
    m_points.clear();
    m_lastMove = {};
    m_afterClose = false;
}

std::optional<Point> Path::LastPoint() const {
    if (m_points.empty()) return std::nullopt;
    return m_points.back();
}

// Includes control points, so it can exceed the curve: a quad (0, 0), (5, 10), (10, 0) reaches
// down to 10 here but to 5 in TightBounds.
Rect Path::Bounds() const {
    if (m_points.empty()) return {};
    Rect b{m_points[0].X, m_points[0].Y, m_points[0].X, m_points[0].Y};
    for (Point p : m_points) {
        b.Left = std::min(b.Left, p.X);
        b.Top = std::min(b.Top, p.Y);
        b.Right = std::max(b.Right, p.X);
        b.Bottom = std::max(b.Bottom, p.Y);
    }
    return b;
}

Rect Path::TightBounds() const {
    if (m_points.empty()) return {};
    Rect b{m_points[0].X, m_points[0].Y, m_points[0].X, m_points[0].Y};
    // Only the end of each piece is used; its start is an earlier end or a Move point.
    Flatten(*this, 32, [&](Point, Point p) {
        b.Left = std::min(b.Left, p.X);
        b.Top = std::min(b.Top, p.Y);
        b.Right = std::max(b.Right, p.X);
        b.Bottom = std::max(b.Bottom, p.Y);
    });
    // Move points start segments; include them too.
    for (std::size_t i = 0, pi = 0; i < m_verbs.size(); ++i) {
        if (m_verbs[i] == PathVerb::Move) {
            Point p = m_points[pi];
            b.Left = std::min(b.Left, p.X);
            b.Top = std::min(b.Top, p.Y);
            b.Right = std::max(b.Right, p.X);
            b.Bottom = std::max(b.Bottom, p.Y);
        }
        pi += std::size_t(PointCount(m_verbs[i]));
    }
    return b;
}

bool Path::Contains(float x, float y) const {
    if (m_verbs.empty() || !Bounds().Inflate(0.001f, 0.001f).Contains(x, y)) return false;
    int winding = 0;
    Flatten(*this, 16, [&](Point a, Point b) {
        // Crossing number of a ray to the right, with half-open edges so shared vertices count once.
        if ((a.Y <= y) == (b.Y <= y)) return;
        double t = (double(y) - a.Y) / (double(b.Y) - a.Y);
        double xi = a.X + t * (double(b.X) - a.X);
        if (xi > x) winding += b.Y > a.Y ? 1 : -1;
    });
    // Each crossing changes the sum by 1 up or down, so its low bit tells whether the number of
    // crossings is odd.
    return m_fillType == PathFillType::Winding ? winding != 0 : (winding & 1) != 0;
}

void Path::Transform(const Matrix& matrix) {
    for (Point& p : m_points)
        p = matrix.MapPoint(p);
    // Without this, a draw after Close would start at the untransformed position.
    m_lastMove = matrix.MapPoint(m_lastMove);
}

Path Path::Transformed(const Matrix& matrix) const {
    Path copy = *this;
    copy.Transform(matrix);
    return copy;
}

} // namespace Vantrel::Gfx
