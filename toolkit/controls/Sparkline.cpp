/*
 * Draws a series of numbers as a small line chart, with an optional wash below it and an optional
 * dot on the last finite sample. PlotPoints scales the samples into the bounds and marks each
 * non-finite one with an empty entry; OnDraw walks that list and starts a new run after each gap.
 * An empty list means there is nothing to draw.
 */
#include "Toolkit/Controls/Charts/Sparkline.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantrel::Charts {

namespace {

constexpr uint8_t AreaAlpha = 0x2E;

} // namespace

Sparkline::Sparkline() {
    SetIsHitTestVisible(false);
}

// A non-empty result has one entry per sample and holds at least two real points, which OnDraw
// relies on when it looks for the end dot.
std::vector<std::optional<Gfx::Point>> Sparkline::PlotPoints() const {
    const auto& b = Bounds();
    if (m_values.size() < 2 || b.Width() <= 4 || b.Height() <= 4) return {};
    double minimum = std::numeric_limits<double>::infinity();
    double maximum = -minimum;
    size_t finite = 0;
    for (const double value : m_values)
        if (std::isfinite(value)) {
            minimum = std::min(minimum, value);
            maximum = std::max(maximum, value);
            ++finite;
        }
    if (finite < 2) return {};
    // A flat series sits in the middle rather than on an edge.
    if (minimum >= maximum) {
        // Widening the range also avoids dividing by zero below: a series of 5s gets the range 4
        // to 6, so each sample scales to 0.5.
        minimum -= 1;
        maximum += 1;
    }
    // The larger inset leaves room for the end dot, whose radius is the stroke width plus 1.2.
    // OnDraw repeats this formula for the floor of the area, so the two must change together.
    const float inset = m_showEndDot ? m_strokeWidth + 1.5f : m_strokeWidth + 0.5f;
    const auto plot = Gfx::Rect::FromLTRB(b.Left + inset, b.Top + inset, b.Right - inset, b.Bottom - inset);
    const auto last = static_cast<float>(m_values.size() - 1);
    std::vector<std::optional<Gfx::Point>> points;
    points.reserve(m_values.size());
    for (size_t i = 0; i < m_values.size(); ++i) {
        if (!std::isfinite(m_values[i])) {
            points.emplace_back();
            continue;
        }
        // Gaps keep their place on the x axis: with five samples, index 2 lies at half the width
        // even if index 1 is missing.
        const float x = plot.Left + static_cast<float>(i) * plot.Width() / last;
        const float y =
            plot.Bottom - static_cast<float>((m_values[i] - minimum) / (maximum - minimum)) * plot.Height();
        points.emplace_back(Gfx::Point{x, y});
    }
    return points;
}

void Sparkline::OnDraw(Gfx::Canvas& canvas) {
    const auto points = PlotPoints();
    if (points.empty()) return;
    const auto& colors = Theme().Colors;
    const Gfx::Color color = IsEffectivelyEnabled() ? m_color.value_or(colors.Accent) : colors.TextDisabled;
    const float inset = m_showEndDot ? m_strokeWidth + 1.5f : m_strokeWidth + 0.5f;
    const float floor = Bounds().Bottom - inset;

    // A sample that is not a number breaks both the line and the area, so a gap shows where data is
    // missing instead of a slope that was never measured.
    Gfx::Path area;
    Gfx::Path line;
    bool inRun = false;
    Gfx::Point runEnd;
    // Drops from the last point of the run to the floor and closes the shape. It does nothing
    // outside a run, so leading or repeated gaps add no shapes.
    auto closeArea = [&] {
        if (inRun) area.LineTo(runEnd.X, floor).Close();
    };
    for (const auto& point : points) {
        if (!point) {
            closeArea();
            inRun = false;
            continue;
        }
        if (!inRun) {
            area.MoveTo(point->X, floor).LineTo(point->X, point->Y);
            line.MoveTo(point->X, point->Y);
            inRun = true;
        } else {
            area.LineTo(point->X, point->Y);
            line.LineTo(point->X, point->Y);
        }
        runEnd = *point;
    }
    // The loop closes a run only when it meets a gap, so a run that reaches the last sample is
    // closed here.
    closeArea();

    // The area is a flat wash under the line: no anti-aliasing, as vertices of one colour draw.
    if (m_showArea) canvas.DrawPath(area, Gfx::Paint(color.WithAlpha(AreaAlpha), false));
    auto stroke = Gfx::Paint::MakeStroke(color, m_strokeWidth, true);
    stroke.StrokeCap = Gfx::StrokeCap::Round;
    stroke.StrokeJoin = Gfx::StrokeJoin::Round;
    canvas.DrawPath(line, stroke);
    if (m_showEndDot) {
        // Searches from the back because the series may end in gaps. The dereference needs no
        // check, as PlotPoints returned at least two real points.
        const auto last =
            std::find_if(points.rbegin(), points.rend(), [](const auto& p) { return p.has_value(); });
        canvas.DrawCircle((*last)->X, (*last)->Y, m_strokeWidth + 1.2f, Gfx::Paint(color, true));
    }
}

} // namespace Vantrel::Charts
