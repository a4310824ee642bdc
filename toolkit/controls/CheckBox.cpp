/*
 * A check box with an optional label, toggled by a click or the space bar, which share OnClick so
 * that both flip the state and raise CheckedChanged. Update eases m_hover, and OnDraw blends it
 * into the fill and border colours.
 */
#include "SurfaceStates.h"

#include "Toolkit/Controls/CheckBox.h"
#include "Toolkit/Controls/FocusRing.h"
#include "Toolkit/Core/GlyphFallback.h"

#include "Gfx/Canvas.h"

namespace Vantrel {

Gfx::Rect CheckBox::BoxBounds() const {
    const auto& b = Bounds();
    // The box sits at the left edge, centred vertically. OnDraw takes the focus ring, the tick and
    // the label's start from this rectangle, so a custom size moves them together.
    const float edge = m_boxSize.value_or(DefaultBoxSize);
    const float top = b.CenterY() - edge / 2;
    return {b.Left, top, b.Left + edge, top + edge};
}

void CheckBox::Update(float dt) {
    const float target = IsHovered() && IsEffectivelyEnabled() ? 1.0f : 0.0f;
    m_hover = Animation::Approach(m_hover, target, dt, Theme().Motion.StateChange());
    UiElement::Update(dt);
}

void CheckBox::Layout() {
    if (m_autoSize && !IsParked()) {
        // Only the height is replaced; position and width stay as given. It happens before the
        // base layout runs, and parked elements are left alone.
        const auto& b = Bounds();
        SelfSize({b.Left, b.Top, b.Right, b.Top + StandardHeight});
    }
    UiElement::Layout();
}

void CheckBox::OnClick() {
    // The state flips before the event, so a handler that reads it sees the same value it is
    // passed.
    m_isChecked = !m_isChecked;
    CheckedChanged.Raise(m_isChecked);
}

bool CheckBox::OnKeyDown(const KeyEvent& e) {
    // Other keys, shortcut combinations and a disabled box go to the base class, which decides
    // whether the key was handled.
    if (e.Key != Key::Space || e.IsShortcut() || !IsEffectivelyEnabled()) return UiElement::OnKeyDown(e);
    OnClick();
    return true;
}

void CheckBox::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& c = theme.Colors;
    const bool enabled = IsEffectivelyEnabled();
    const auto box = BoxBounds();
    // Scales the tick with the box: its offsets and stroke width are written for DefaultBoxSize,
    // so a box twice that size doubles them.
    const float s = box.Width() / DefaultBoxSize;
    const float radius = theme.CornerRadius.Small;
    FocusRing::Draw(canvas, *this, box, radius);

    if (m_isChecked) {
        Gfx::Color fill;
        if (!enabled) {
            fill = c.AccentDisabled;
        } else if (IsPressed()) {
            fill = SurfaceStates::PressedOf(theme, c.Accent, c.TextOnAccent, c.AccentPressed);
        } else {
            fill = Animation::Lerp(
                c.Accent, SurfaceStates::HoverOf(theme, c.Accent, c.TextOnAccent, c.AccentHover), m_hover);
        }
        canvas.DrawRoundRect(box, radius, radius, Gfx::Paint(fill, true));
        auto tick = Gfx::Paint::MakeStroke(enabled ? c.TextOnAccent : c.TextDisabled, 2 * s);
        tick.StrokeCap = Gfx::StrokeCap::Round;
        // Both strokes meet at this point, and the round caps fill the corner between them.
        const float midX = box.Left + 7.5f * s;
        const float midY = box.Bottom - 4.5f * s;
        canvas.DrawLine(box.Left + 4 * s, box.CenterY() + s, midX, midY, tick);
        canvas.DrawLine(midX, midY, box.Right - 3.5f * s, box.Top + 5 * s, tick);
    } else {
        canvas.DrawRoundRect(
            box, radius, radius,
            Gfx::Paint(SurfaceStates::SurfaceFill(theme, enabled, IsPressed(), m_hover), true));
        const auto border = enabled ? Animation::Lerp(c.BorderStrong, c.AccentHover, m_hover) : c.BorderDisabled;
        canvas.DrawRoundRect(box, radius, radius, Gfx::Paint::MakeStroke(border, 1.5f));
    }

    if (!m_text.empty()) {
        const auto font = theme.Typography.Font(m_fontSize);
        const auto metrics = font.Metrics();
        const float baseline = Bounds().CenterY() - (metrics.Ascent + metrics.Descent) / 2;
        // The disabled colour overrides a custom text colour, which applies only while the box is
        // enabled.
        const auto color = enabled ? m_textColor.value_or(c.Text) : c.TextDisabled;
        GlyphFallback::Draw(canvas, m_text, box.Right + 8, baseline, Gfx::TextAlign::Left, font,
                            Gfx::Paint(color, true));
    }
}

} // namespace Vantrel
