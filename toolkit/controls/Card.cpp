/*
 * Draws a panel with a shadow that rises on hover, an optional border and a padded slot for its
 * children. Update eases m_hover between 0 and 1, and OnDraw uses that value to blend the resting
 * shadow into the raised one. Border colours chosen by token are looked up in the theme again on
 * each draw, so they follow a theme change.
 */
#include "Toolkit/Core/Animation.h"
#include "Toolkit/Controls/Card.h"
#include "Toolkit/Core/Elevation.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include <algorithm>

namespace Vantrel {

namespace {

// Below this much hover the card keeps the exact resting shadow, so a card that is merely settling
// back does not draw a shadow that differs from its neighbours by a rounding step.
constexpr float RestingThreshold = 0.05f;

float LerpFloat(float from, float to, float t) {
    return from + (to - from) * t;
}

} // namespace

Card::Card() {
    SetCornerRadius(8);
}

void Card::Update(float dt) {
    // Turning m_raiseOnHover off while the pointer is over the card makes the target 0, so the
    // shadow eases back instead of jumping.
    const float target = m_raiseOnHover && IsHovered() ? 1.0f : 0.0f;
    m_hover = Animation::Approach(m_hover, target, dt, Theme().Motion.StateChange());
    Panel::Update(dt);
}

void Card::Layout() {
    if (ChildLayout() == ChildLayoutStyle::Slot) {
        const auto b = Bounds();
        const float px = m_paddingX.value_or(m_padding);
        const float py = m_paddingY.value_or(m_padding);
        // Each child gets this same rectangle, so several children overlap. The floor at zero
        // stops large padding from inverting it: width 20 with padding 16 gives width 0, not -12.
        const Gfx::Rect inner{b.Left + px, b.Top + py, b.Left + px + std::max(0.0f, b.Width() - 2 * px),
                              b.Top + py + std::max(0.0f, b.Height() - 2 * py)};
        ForEachChild([&inner](UiElement& child) {
            child.Place(inner);
            child.SetIsArranged(true);
        });
    }
    Panel::Layout();
}

void Card::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    if (m_borderToken) m_borderColor = theme.Colors.*m_borderToken;
    const auto& bounds = Bounds();
    const float radius = CornerRadius();
    if (m_elevated) {
        // A local copy, so the blend below leaves the theme's own shadow alone. Fields that are
        // not blended keep their Level1 values.
        ShadowSpec shadow = theme.Shadows.Level1;
        if (m_hover >= RestingThreshold) {
            const auto& raised = theme.Shadows.Level2;
            shadow.KeyColor = Animation::Lerp(shadow.KeyColor, raised.KeyColor, m_hover);
            shadow.KeyOffsetY = LerpFloat(shadow.KeyOffsetY, raised.KeyOffsetY, m_hover);
            shadow.KeyBlur = LerpFloat(shadow.KeyBlur, raised.KeyBlur, m_hover);
        }
        Elevation::DrawShadow(canvas, bounds, radius, shadow);
    }
    if (radius > 0) {
        std::optional<Gfx::Color> border;
        if (m_showBorder) border = ResolveBorderColor(theme.Colors);
        Elevation::DrawSurface(canvas, bounds, radius, ResolveBackground(theme.Colors), border, m_borderWidth);
        // The rounded path paints fill and border itself and skips Panel::OnDraw. With a zero
        // radius the panel paints first and the border goes on top of it.
        return;
    }
    Panel::OnDraw(canvas);
    if (m_showBorder) {
        canvas.DrawRoundRect(bounds, radius, radius,
                             Gfx::Paint::MakeStroke(ResolveBorderColor(theme.Colors), m_borderWidth));
    }
}

void Card::SetBorderToken(Gfx::Color ColorTokens::*token) {
    m_borderToken = token;
    // A null token also clears the stored colour, so ResolveBorderColor falls back to the theme's
    // Border.
    m_borderColor = token ? std::optional<Gfx::Color>(Theme().Colors.*token) : std::nullopt;
}

Gfx::Color Card::ResolveBackground(const ColorTokens& colors) const {
    return Background().value_or(colors.Surface);
}

Gfx::Color Card::ResolveBorderColor(const ColorTokens& colors) const {
    return m_borderColor.value_or(colors.Border);
}

} // namespace Vantrel
