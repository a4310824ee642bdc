#include "SurfaceStates.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/ToggleSwitch.h"

#include "Gfx/Canvas.h"

#include <algorithm>

namespace Vantrel {

namespace {

// The rim left between the knob and the track when no knob size is given, both sides together.
constexpr float KnobInset = 6;
constexpr float LabelGap = 8;
// A hovered track that is off moves this far toward the text colour: it stands out more, never less.
constexpr float HoverLift = 0.2f;

} // namespace

float ToggleSwitch::KnobRadius() const {
    if (m_knobSize) return *m_knobSize / 2;
    return std::max(0.0f, std::min(EffectiveTrackHeight(), EffectiveTrackWidth()) - KnobInset) / 2;
}

void ToggleSwitch::Update(float dt) {
    const auto& motion = Theme().Motion;
    const float target = m_isOn ? 1.0f : 0.0f;
    // The slide uses the plain medium duration: a state-change override that speeds up hover fades
    // must not make the knob jump.
    m_knobPosition = m_knobPosition < 0
                         ? target
                         : Animation::Approach(m_knobPosition, target, dt, motion.MediumDuration());
    m_hover = Animation::Approach(m_hover, IsHovered() && IsEffectivelyEnabled() ? 1.0f : 0.0f, dt,
                                  motion.StateChange());
    UiElement::Update(dt);
}

void ToggleSwitch::Layout() {
    if (m_autoSize && !IsParked()) {
        const auto& b = Bounds();
        SelfSize({b.Left, b.Top, b.Right, b.Top + StandardHeight});
    }
    UiElement::Layout();
}

void ToggleSwitch::OnClick() {
    m_isOn = !m_isOn;
    Toggled.Raise(m_isOn);
}

void ToggleSwitch::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& c = theme.Colors;
    const bool enabled = IsEffectivelyEnabled();
    const auto& b = Bounds();
    const float tw = EffectiveTrackWidth();
    const float th = EffectiveTrackHeight();
    const float cy = b.CenterY();
    // Before the first update the knob rests where the state puts it.
    const float position = m_knobPosition < 0 ? (m_isOn ? 1.0f : 0.0f) : m_knobPosition;

    Gfx::Color track;
    if (!enabled) {
        track = m_isOn ? c.AccentDisabled : c.ControlDisabled;
    } else {
        const auto off = Animation::Lerp(
            c.BorderStrong,
            SurfaceStates::HoverOf(theme, c.BorderStrong, c.Text, Animation::Lerp(c.BorderStrong, c.Text, HoverLift)),
            m_hover);
        const auto on = Animation::Lerp(
            c.Accent, SurfaceStates::HoverOf(theme, c.Accent, c.TextOnAccent, c.AccentHover), m_hover);
        track = Animation::Lerp(off, on, position);
    }
    const auto trackRect = Gfx::Rect::FromLTRB(b.Left, cy - th / 2, b.Left + tw, cy + th / 2);
    canvas.DrawRoundRect(trackRect, th / 2, th / 2, Gfx::Paint(track, true));

    const float knobX = b.Left + th / 2 + position * (tw - th);
    const float radius = KnobRadius();
    canvas.DrawCircle(knobX, cy, radius, Gfx::Paint(enabled ? c.ThumbFill : c.TextDisabled, true));
    canvas.DrawCircle(knobX, cy, radius, Gfx::Paint::MakeStroke(enabled ? c.Border : c.BorderDisabled, 1));

    if (!m_text.empty()) {
        const auto font = theme.Typography.Font(m_fontSize);
        const auto metrics = font.Metrics();
        const float baseline = cy - (metrics.Ascent + metrics.Descent) / 2;
        const auto color = enabled ? m_textColor.value_or(c.Text) : c.TextDisabled;
        GlyphFallback::Draw(canvas, m_text, b.Left + tw + LabelGap, baseline, Gfx::TextAlign::Left, font,
                            Gfx::Paint(color, true));
    }
}

} // namespace Vantrel
