/*
 * Lets the user choose a range with two thumbs on one track. A press picks the nearer thumb, and
 * the press and the moves after it go through Apply, which converts the pointer position to a
 * value and calls that thumb's setter. The setters clamp against the other thumb and raise
 * RangeChanged. ValueToX serves drawing and thumb picking, XToValue the way back.
 */
#include "Toolkit/Controls/RangeSlider.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include "vt/math.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {

namespace {

constexpr float TrackHalfThickness = 2;
constexpr float ThumbRadius = 8;
constexpr float ActiveThumbRadius = 9;

} // namespace

void RangeSlider::SetLowerValue(float value) {
    // The other thumb is the limit, so the two can meet but not cross: in a range of 0 to 100 with
    // the upper value at 60, setting 80 gives 60. This needs m_minimum <= m_upper, which Apply
    // checks beforehand.
    const float clamped = vt::Math::Clamp(value, m_minimum, m_upper);
    if (clamped == m_lower) return;
    m_lower = clamped;
    RangeChanged.Raise(m_lower, m_upper);
}

void RangeSlider::SetUpperValue(float value) {
    const float clamped = vt::Math::Clamp(value, m_lower, m_maximum);
    if (clamped == m_upper) return;
    m_upper = clamped;
    RangeChanged.Raise(m_lower, m_upper);
}

float RangeSlider::TrackLeft() const {
    return Bounds().Left + TrackInset;
}

float RangeSlider::TrackRight() const {
    return Bounds().Right - TrackInset;
}

float RangeSlider::ValueToX(float value) const {
    const float range = m_maximum - m_minimum;
    // An empty or reversed range has no scale to divide by, so every value then maps to the left
    // end.
    const float f = range > 0 ? (value - m_minimum) / range : 0.0f;
    return TrackLeft() + (TrackRight() - TrackLeft()) * f;
}

float RangeSlider::XToValue(float x) const {
    // On a track from 10 to 210, x 60 gives t 0.25. Positions beyond the track count as its ends,
    // and the lower limit of 1 keeps a track with no width from dividing by zero.
    const float t = std::clamp((x - TrackLeft()) / std::max(1.0f, TrackRight() - TrackLeft()), 0.0f, 1.0f);
    return m_minimum + t * (m_maximum - m_minimum);
}

void RangeSlider::Apply(float x) {
    const float value = XToValue(x);
    // With crossed bounds the chosen thumb has no valid range; a drag then leaves it where it is
    // instead of failing in the middle of pointer input.
    if (m_dragUpper) {
        if (m_lower <= m_maximum) SetUpperValue(value);
    } else if (m_minimum <= m_upper) {
        SetLowerValue(value);
    }
}

void RangeSlider::OnPointerDown(const PointerEvent& e) {
    // Decided once per press: the drag keeps its thumb even when the pointer passes the other one,
    // where the setter stops it.
    m_dragUpper = std::abs(e.X - ValueToX(m_upper)) <= std::abs(e.X - ValueToX(m_lower));
    Apply(e.X);
}

void RangeSlider::OnPointerMove(const PointerEvent& e) {
    if (IsPressed()) Apply(e.X);
}

void RangeSlider::OnDraw(Gfx::Canvas& canvas) {
    const auto& c = Theme().Colors;
    const bool enabled = IsEffectivelyEnabled();
    const float cy = Bounds().CenterY();

    const auto track =
        Gfx::Rect::FromLTRB(TrackLeft(), cy - TrackHalfThickness, TrackRight(), cy + TrackHalfThickness);
    canvas.DrawRoundRect(track, TrackHalfThickness, TrackHalfThickness,
                         Gfx::Paint(enabled ? c.TrackBackground : c.ControlDisabled, true));
    const float lowerX = ValueToX(m_lower);
    const float upperX = ValueToX(m_upper);
    const auto fill = Gfx::Rect::FromLTRB(lowerX, track.Top, upperX, track.Bottom);
    if (fill.Width() > 0)
        canvas.DrawRoundRect(fill, TrackHalfThickness, TrackHalfThickness,
                             Gfx::Paint(enabled ? c.Accent : c.AccentDisabled, true));

    // Both thumbs grow together: the control as a whole is what the pointer is on.
    const float radius = enabled && (IsPressed() || IsHovered()) ? ActiveThumbRadius : ThumbRadius;
    for (const float x : {lowerX, upperX}) {
        canvas.DrawCircle(x, cy, radius, Gfx::Paint(enabled ? c.ThumbFill : c.TextDisabled, true));
        canvas.DrawCircle(x, cy, radius, Gfx::Paint::MakeStroke(enabled ? c.BorderStrong : c.BorderDisabled, 1));
    }
}

} // namespace Vantrel
