/*
 * Draws progress as an arc over a full track circle. With a known value OnDraw sizes the arc by
 * Fraction; when indeterminate it draws a fixed sweep starting at m_angle, which Update turns and
 * for which it keeps requesting frames while the ring is shown.
 */
#include "Toolkit/Controls/ProgressRing.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {

namespace {

constexpr float FullTurn = 360;
// Twelve o'clock, as the canvas measures angles (clockwise from three o'clock).
constexpr float TopAngle = -90;

} // namespace

ProgressRing::ProgressRing() {
    SetIsHitTestVisible(false);
}

float ProgressRing::Fraction() const {
    const float range = m_maximum - m_minimum;
    // The negated test also catches a NaN range, so an empty, reversed or NaN range counts as no
    // progress.
    if (!(range > 0)) return 0;
    const float f = (m_value - m_minimum) / range;
    return std::isnan(f) ? 0 : std::clamp(f, 0.0f, 1.0f);
}

void ProgressRing::Update(float dt) {
    if (m_isIndeterminate && !Theme().Motion.IsReduced() && m_revolutionSeconds > 0) {
        // A revolution of 2 seconds and a dt of 0.25 add 45 degrees. fmod keeps the sign of its
        // input, hence the correction below.
        m_angle = std::fmod(m_angle + FullTurn / m_revolutionSeconds * dt, FullTurn);
        if (m_angle < 0) m_angle += FullTurn;
        if (IsEffectivelyShown()) RequestFrame();
    }
    UiElement::Update(dt);
}

void ProgressRing::OnDraw(Gfx::Canvas& canvas) {
    const auto& b = Bounds();
    // The stroke is centred on r, so half its thickness lies outside: a 40 pixel square with
    // thickness 4 gives r 16 and an outer edge at 18.
    const float r = std::min(b.Width(), b.Height()) / 2 - m_thickness;
    if (!(r > 0)) return;
    const auto& c = Theme().Colors;
    const float cx = b.CenterX();
    const float cy = b.CenterY();
    const auto square = Gfx::Rect::FromLTRB(cx - r, cy - r, cx + r, cy + r);

    auto stroke = Gfx::Paint::MakeStroke(c.TrackBackground, m_thickness);
    stroke.StrokeCap = Gfx::StrokeCap::Round;
    canvas.DrawCircle(cx, cy, r, stroke);

    stroke.Color = IsEffectivelyEnabled() ? m_color.value_or(c.Accent) : c.AccentDisabled;
    if (m_isIndeterminate) {
        canvas.DrawArc(square, m_angle, IndeterminateSweep, false, stroke);
        return;
    }
    const float f = Fraction();
    if (f > 0) canvas.DrawArc(square, TopAngle, f * FullTurn, false, stroke);
}

} // namespace Vantrel
