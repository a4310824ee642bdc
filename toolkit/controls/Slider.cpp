/*
 * Keeps a value inside a range and maps it to a thumb position and back. Presses and drags reach
 * SetValue through SetValueFromPointer, and changes to either limit reach it through ClampToRange,
 * so clamping and the change event sit in one place. Drawing reads the value back through ThumbX,
 * which uses the same inset track as the pointer mapping.
 */
#include "Toolkit/Controls/Slider.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include <algorithm>

namespace Vantrel {

namespace {

constexpr float TrackHalfThickness = 2;
constexpr float ThumbRadius = 8;
constexpr float HoveredThumbRadius = 9;
constexpr float PressedThumbRadius = 10;

} // namespace

void Slider::SetValue(float value) {
    // The limits are ordered first because std::clamp requires low <= high, and setting one limit
    // before the other can leave them crossed for a while.
    const float low = std::min(m_minimum, m_maximum);
    const float high = std::max(m_minimum, m_maximum);
    const float clamped = std::clamp(value, low, high);
    if (clamped == m_value) return;
    m_value = clamped;
    ValueChanged.Raise(m_value);
}

void Slider::SetMinimum(float value) {
    m_minimum = value;
    ClampToRange();
}

void Slider::SetMaximum(float value) {
    m_maximum = value;
    ClampToRange();
}

// Passing the current value through SetValue raises ValueChanged only if the new limits move it.
// With value 3 in 0 to 10, a minimum of 5 makes it 5 and raises the event once.
void Slider::ClampToRange() {
    SetValue(m_value);
}

void Slider::SetValueFromPointer(float x) {
    const auto& b = Bounds();
    const float left = b.Left + TrackInset;
    const float length = b.Right - TrackInset - left;
    if (length <= 0) return;
    // Positions beyond the track stick to its ends. On a track 100 long, a pointer 25 past its
    // left end gives t = 0.25, which is 12.5 in a range of 0 to 50.
    const float t = std::clamp((x - left) / length, 0.0f, 1.0f);
    SetValue(m_minimum + t * (m_maximum - m_minimum));
}

float Slider::ThumbX() const {
    const auto& b = Bounds();
    const float left = b.Left + TrackInset;
    const float length = b.Right - TrackInset - left;
    const float range = m_maximum - m_minimum;
    // An empty range puts the thumb at the left end instead of dividing by zero.
    const float f = range > 0 ? (m_value - m_minimum) / range : 0.0f;
    return left + f * length;
}

void Slider::OnPointerDown(const PointerEvent& e) {
    SetValueFromPointer(e.X);
}

void Slider::OnPointerMove(const PointerEvent& e) {
    if (IsPressed()) SetValueFromPointer(e.X);
}

void Slider::OnDraw(Gfx::Canvas& canvas) {
    const auto& c = Theme().Colors;
    const bool enabled = IsEffectivelyEnabled();
    const auto& b = Bounds();
    const float cy = b.CenterY();
    const float left = b.Left + TrackInset;
    const float thumbX = ThumbX();

    const auto track =
        Gfx::Rect::FromLTRB(left, cy - TrackHalfThickness, b.Right - TrackInset, cy + TrackHalfThickness);
    canvas.DrawRoundRect(track, TrackHalfThickness, TrackHalfThickness,
                         Gfx::Paint(enabled ? c.TrackBackground : c.ControlDisabled, true));
    const auto fill = Gfx::Rect::FromLTRB(left, track.Top, thumbX, track.Bottom);
    if (fill.Width() > 0)
        canvas.DrawRoundRect(fill, TrackHalfThickness, TrackHalfThickness,
                             Gfx::Paint(enabled ? c.Accent : c.AccentDisabled, true));

    float radius = ThumbRadius;
    if (enabled && IsPressed())
        radius = PressedThumbRadius;
    else if (enabled && IsHovered())
        radius = HoveredThumbRadius;
    canvas.DrawCircle(thumbX, cy, radius, Gfx::Paint(enabled ? c.ThumbFill : c.TextDisabled, true));
    canvas.DrawCircle(thumbX, cy, radius, Gfx::Paint::MakeStroke(enabled ? c.BorderStrong : c.BorderDisabled, 1));
}

} // namespace Vantrel
