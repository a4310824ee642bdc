/*
 * Implements radio buttons and the group that coordinates them. Checking or clicking a grouped
 * button goes to RadioGroup::Select, which records the selection and then calls SetChecked on the
 * members; a button without a group changes only itself. Buttons own their group through a shared
 * pointer while the group holds them weakly, so the two do not keep each other alive.
 */
#include "SurfaceStates.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/RadioButton.h"

#include "Gfx/Canvas.h"

#include <algorithm>

namespace Vantrel {

// --- RadioGroup -------------------------------------------------------------------------------------

std::vector<std::shared_ptr<RadioButton>> RadioGroup::Members() const {
    std::vector<std::shared_ptr<RadioButton>> live;
    live.reserve(m_members.size());
    for (const auto& member : m_members)
        if (auto button = member.lock()) live.push_back(std::move(button));
    return live;
}

void RadioGroup::Select(const std::shared_ptr<RadioButton>& button) {
    // Selecting the current button again raises nothing. A null button passes this test and clears
    // the selection, unchecking every member.
    if (button && button == m_selected.lock()) return;
    // Recorded before the members change, so that a Checked handler that asks the group already
    // sees the new selection.
    m_selected = button;
    // Members are collected first: a Checked handler may move buttons between groups.
    for (const auto& member : Members())
        member->SetChecked(member == button);
    // Called last, when the loop has updated the members; button is null when the selection was
    // cleared.
    if (m_selectionChanged) m_selectionChanged(button);
}

void RadioGroup::Join(RadioButton& button) {
    // shared_from_this needs a button that a shared_ptr already owns, so a button cannot join a
    // group from its own constructor.
    m_members.push_back(std::static_pointer_cast<RadioButton>(button.shared_from_this()));
}

void RadioGroup::Leave(const RadioButton& button) {
    std::erase_if(m_members, [&](const std::weak_ptr<RadioButton>& member) {
        auto locked = member.lock();
        // Entries whose button has been destroyed go in the same pass, so they do not pile up in
        // the list.
        return !locked || locked.get() == &button;
    });
}

// --- RadioButton ------------------------------------------------------------------------------------

void RadioButton::SetGroup(std::shared_ptr<RadioGroup> value) {
    // Leaving comes first even when the group stays the same; otherwise the button would be listed
    // twice.
    if (m_group) m_group->Leave(*this);
    m_group = std::move(value);
    if (m_group) m_group->Join(*this);
}

void RadioButton::SetIsChecked(bool value) {
    if (value && m_group) {
        m_group->Select(std::static_pointer_cast<RadioButton>(shared_from_this()));
        return;
    }
    // Unchecking the selected button from code leaves its group without a selection, so that a later
    // click on it selects it again instead of being ignored as a repeat.
    if (!value && m_group && m_group->Selected().get() == this) m_group->m_selected.reset();
    SetChecked(value);
}

void RadioButton::SetChecked(bool value) {
    // Select calls this on every member, so an unchanged state must return here or Checked would
    // be raised again. Unchecking raises no event.
    if (value == m_isChecked) return;
    m_isChecked = value;
    if (value) Checked.Raise();
}

void RadioButton::OnClick() {
    if (m_group)
        m_group->Select(std::static_pointer_cast<RadioButton>(shared_from_this()));
    else
        SetChecked(true);
}

void RadioButton::Update(float dt) {
    // m_hover moves gradually between 0 and 1, and OnDraw uses it as the blend factor for fill and
    // ring. Disabling the button under the pointer makes it fall back to 0.
    m_hover = Animation::Approach(m_hover, IsHovered() && IsEffectivelyEnabled() ? 1.0f : 0.0f, dt,
                                  Theme().Motion.StateChange());
    UiElement::Update(dt);
}

void RadioButton::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& c = theme.Colors;
    const bool enabled = IsEffectivelyEnabled();
    const auto& b = Bounds();
    const float cx = b.Left + CircleRadius;
    const float cy = b.CenterY();

    if (m_isChecked) {
        Gfx::Color fill;
        if (!enabled)
            fill = c.AccentDisabled;
        else if (IsPressed())
            fill = SurfaceStates::PressedOf(theme, c.Accent, c.TextOnAccent, c.AccentPressed);
        else
            fill = Animation::Lerp(
                c.Accent, SurfaceStates::HoverOf(theme, c.Accent, c.TextOnAccent, c.AccentHover), m_hover);
        canvas.DrawCircle(cx, cy, CircleRadius, Gfx::Paint(fill, true));
        canvas.DrawCircle(cx, cy, DotRadius, Gfx::Paint(enabled ? c.TextOnAccent : c.TextDisabled, true));
    } else {
        const auto fill =
            enabled
                ? Animation::Lerp(c.Surface, SurfaceStates::HoverOf(theme, c.Surface, c.Text, c.SurfaceHover),
                                  m_hover)
                : c.ControlDisabled;
        canvas.DrawCircle(cx, cy, CircleRadius, Gfx::Paint(fill, true));
        const auto ring = enabled ? Animation::Lerp(c.BorderStrong, c.AccentHover, m_hover) : c.BorderDisabled;
        canvas.DrawCircle(cx, cy, CircleRadius, Gfx::Paint::MakeStroke(ring, 1.5f));
    }

    if (!m_text.empty()) {
        const auto font = theme.Typography.Font(m_fontSize);
        const auto metrics = font.Metrics();
        const float baseline = cy - (metrics.Ascent + metrics.Descent) / 2;
        const auto color = enabled ? m_textColor.value_or(c.Text) : c.TextDisabled;
        GlyphFallback::Draw(canvas, m_text, b.Left + TextOffset, baseline, Gfx::TextAlign::Left, font,
                            Gfx::Paint(color, true));
    }
}

} // namespace Vantrel
