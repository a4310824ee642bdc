/*
 * Draws lines, arrows, rectangles, ellipses, polygons and arcs, each fitted to its element's
 * bounds. Shared helpers decide whether a fill is visible and build the stroke paint, with the
 * theme's border colour standing in for a missing stroke colour. Fills go down before strokes, so
 * the outline stays whole on top. Line and Arrow take their end points from LineEndPoints, while
 * RegularPolygon and Arc first build a path in Outline and then paint it.
 */
#include "DashedStroke.h"

#include "Toolkit/Controls/Arc.h"
#include "Toolkit/Controls/Arrow.h"
#include "Toolkit/Controls/Ellipse.h"
#include "Toolkit/Controls/Line.h"
#include "Toolkit/Controls/Rectangle.h"
#include "Toolkit/Controls/RegularPolygon.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Vantrel {

namespace {

// A closed arc keeps just short of a full turn: a whole turn would leave no straight edge back to the
// centre and the pie would collapse into an oval.
constexpr float MaxClosedSweep = 359.99f;
// Below this length, dividing by it would give no usable direction for an arrow head.
constexpr float MinShaftLength = 0.001f;

// A fully transparent fill counts as none and saves the draw call.
bool Fills(const std::optional<Gfx::Color>& fill) {
    return fill && fill->Alpha() != 0;
}

Gfx::Color StrokeColor(const ThemeData& theme, const std::optional<Gfx::Color>& stroke) {
    return stroke.value_or(theme.Colors.Border);
}

Gfx::Paint StrokePaint(const ThemeData& theme, const std::optional<Gfx::Color>& stroke, float width,
                       Gfx::StrokeCap cap, Gfx::StrokeJoin join = Gfx::StrokeJoin::Miter) {
    auto paint = Gfx::Paint::MakeStroke(StrokeColor(theme, stroke), width, true);
    paint.StrokeCap = cap;
    paint.StrokeJoin = join;
    return paint;
}

// Fill first, then the outline over it, as every closed shape draws.
void FillAndStroke(Gfx::Canvas& canvas, const ThemeData& theme, const Gfx::Path& path,
                   const std::optional<Gfx::Color>& fill, const std::optional<Gfx::Color>& stroke,
                   float strokeWidth, Gfx::StrokeCap cap, Gfx::StrokeJoin join) {
    if (Fills(fill)) canvas.DrawPath(path, Gfx::Paint(*fill, true));
    if (strokeWidth > 0) canvas.DrawPath(path, StrokePaint(theme, stroke, strokeWidth, cap, join));
}

} // namespace

// The order of the pair matters to Arrow: the first point is its start and the second its end.
// DiagonalUp therefore runs from the bottom left to the top right.
std::pair<Gfx::Point, Gfx::Point> LineEndPoints(const Gfx::Rect& b, LineDirection direction) {
    switch (direction) {
    case LineDirection::Vertical:
        return {{b.CenterX(), b.Top}, {b.CenterX(), b.Bottom}};
    case LineDirection::DiagonalDown:
        return {{b.Left, b.Top}, {b.Right, b.Bottom}};
    case LineDirection::DiagonalUp:
        return {{b.Left, b.Bottom}, {b.Right, b.Top}};
    case LineDirection::Horizontal:
        // Horizontal shares the return below the switch, which also catches a value outside the
        // enumeration.
        break;
    }
    return {{b.Left, b.CenterY()}, {b.Right, b.CenterY()}};
}

void Line::OnDraw(Gfx::Canvas& canvas) {
    // Written as a negation so that a NaN width is turned away too.
    if (!(m_strokeWidth > 0)) return;
    const auto [p0, p1] = LineEndPoints(Bounds(), m_direction);
    const auto paint = StrokePaint(Theme(), m_stroke, m_strokeWidth, Gfx::StrokeCap::Round);
    if (m_dashLength > 0) {
        const Gfx::Point ends[] = {p0, p1};
        // Gaps are 0.6 of a dash: dashes of 10 leave gaps of 6.
        canvas.DrawPath(Detail::DashPolyline(ends, false, m_dashLength, 0.6f * m_dashLength), paint);
        return;
    }
    canvas.DrawLine(p0.X, p0.Y, p1.X, p1.Y, paint);
}

void Rectangle::OnDraw(Gfx::Canvas& canvas) {
    const Gfx::RoundRect shape(Bounds(), m_cornerRadius);
    if (Fills(m_fill)) canvas.DrawRoundRect(shape, Gfx::Paint(*m_fill, true));
    if (m_strokeWidth > 0)
        canvas.DrawRoundRect(shape, StrokePaint(Theme(), m_stroke, m_strokeWidth, Gfx::StrokeCap::Butt));
}

void Ellipse::OnDraw(Gfx::Canvas& canvas) {
    if (Fills(m_fill)) canvas.DrawOval(Bounds(), Gfx::Paint(*m_fill, true));
    if (m_strokeWidth > 0)
        canvas.DrawOval(Bounds(), StrokePaint(Theme(), m_stroke, m_strokeWidth, Gfx::StrokeCap::Butt));
}

// Expects d to have length 1 and to point towards the tip. A tip at (100, 50), d of (1, 0) and a
// length of 10 put the base at (90, 50); with w = 5.5 the back corners are (90, 55.5) and (90,
// 44.5).
std::array<Gfx::Point, 3> Arrow::HeadTriangle(Gfx::Point tip, Gfx::Point d, float headLength) {
    const float w = 0.55f * headLength;
    const Gfx::Point base{tip.X - d.X * headLength, tip.Y - d.Y * headLength};
    return {tip, Gfx::Point{base.X - w * d.Y, base.Y + w * d.X},
            Gfx::Point{base.X + w * d.Y, base.Y - w * d.X}};
}

void Arrow::OnDraw(Gfx::Canvas& canvas) {
    if (!(m_strokeWidth > 0)) return;
    const auto [p0, p1] = LineEndPoints(Bounds(), m_direction);
    const auto color = StrokeColor(Theme(), m_stroke);
    // The shaft is drawn before the length test, so a collapsed arrow skips only its heads.
    canvas.DrawLine(p0.X, p0.Y, p1.X, p1.Y,
                    StrokePaint(Theme(), m_stroke, m_strokeWidth, Gfx::StrokeCap::Round));
    const float length = std::hypot(p1.X - p0.X, p1.Y - p0.Y);
    // A shaft of no length has no direction to point a head in.
    if (!(length >= MinShaftLength)) return;
    const Gfx::Point u{(p1.X - p0.X) / length, (p1.Y - p0.Y) / length};
    const Gfx::Paint fill(color, true);
    auto drawHead = [&](Gfx::Point tip, Gfx::Point direction) {
        const auto corners = HeadTriangle(tip, direction, m_headLength);
        Gfx::Path head;
        head.MoveTo(corners[0].X, corners[0].Y).LineTo(corners[1].X, corners[1].Y);
        head.LineTo(corners[2].X, corners[2].Y).Close();
        canvas.DrawPath(head, fill);
    };
    if (m_arrowEnd) drawHead(p1, u);
    // The start head points away from the shaft, hence the reversed direction.
    if (m_arrowStart) drawHead(p0, {-u.X, -u.Y});
}

// Builds a polygon, or a star once there is an inset. Five sides with an inset of 0.4 give 10
// vertices, where each odd one sits at 0.6 of the radius. Fewer than three sides are drawn as a
// triangle, and the cap of 0.95 keeps the inner vertices off the centre.
Gfx::Path RegularPolygon::Outline() const {
    const int32_t n = std::max<int32_t>(3, m_sides);
    // NaN counts as no inset.
    const float k = m_pointInset > 0 ? std::min(m_pointInset, 0.95f) : 0.0f;
    const int32_t count = k > 0 ? 2 * n : n;
    const auto& b = Bounds();
    const float rx = b.Width() / 2;
    const float ry = b.Height() / 2;
    const float cx = b.CenterX();
    const float cy = b.CenterY();
    Gfx::Path path;
    for (int32_t i = 0; i < count; ++i) {
        // Taking off a quarter turn puts the first vertex at the top middle. The two radii are
        // separate, so bounds that are not square stretch the shape.
        const double angle = i * 2 * std::numbers::pi / count - std::numbers::pi / 2;
        const float factor = k > 0 && i % 2 == 1 ? 1 - k : 1;
        const float x = cx + static_cast<float>(std::cos(angle)) * rx * factor;
        const float y = cy + static_cast<float>(std::sin(angle)) * ry * factor;
        if (i == 0)
            path.MoveTo(x, y);
        else
            path.LineTo(x, y);
    }
    path.Close();
    return path;
}

void RegularPolygon::OnDraw(Gfx::Canvas& canvas) {
    FillAndStroke(canvas, Theme(), Outline(), m_fill, m_stroke, m_strokeWidth, Gfx::StrokeCap::Butt,
                  Gfx::StrokeJoin::Round);
}

Gfx::Path Arc::Outline() const {
    const auto& b = Bounds();
    Gfx::Path path;
    if (!m_closed) {
        if (std::abs(m_sweepAngle) >= 360)
            path.AddOval(b);
        else
            path.ArcTo(b, m_startAngle, m_sweepAngle, true);
        return path;
    }
    path.MoveTo(b.CenterX(), b.CenterY());
    // Passing false joins the arc to the centre with a straight edge instead of starting a new
    // contour; Close adds the other edge.
    path.ArcTo(b, m_startAngle, std::clamp(m_sweepAngle, -MaxClosedSweep, MaxClosedSweep), false);
    path.Close();
    return path;
}

void Arc::OnDraw(Gfx::Canvas& canvas) {
    const auto path = Outline();
    // An open arc ignores its fill, since filling it would paint the area between the curve and
    // its chord.
    if (m_closed && Fills(m_fill)) canvas.DrawPath(path, Gfx::Paint(*m_fill, true));
    if (m_strokeWidth > 0)
        canvas.DrawPath(path, StrokePaint(Theme(), m_stroke, m_strokeWidth, Gfx::StrokeCap::Round));
}

} // namespace Vantrel
