/*
 * A push button with optional text, a leading glyph and a trailing glyph, drawn in colours chosen
 * by variant and state. Update moves the hover and press progress towards the current state, and
 * FillColor blends the fill from them. Layout can size the button to its content, while OnDraw
 * places that content by alignment. Pointer clicks and the Enter and Space keys meet in OnClick,
 * which raises Clicked.
 */
#include "Toolkit/Controls/Button.h"

#include "Toolkit/Controls/FocusRing.h"
#include "Toolkit/Controls/IconRenderer.h"
#include "Toolkit/Core/Animation.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include <algorithm>

namespace Vantrel {

namespace {

constexpr Gfx::Color Transparent = 0x00FFFFFF;
constexpr float GlyphStroke = 1.5f;
constexpr float TrailingGlyphEdge = 12;
constexpr float TrailingGlyphSpace = 4;
constexpr float MeasuredTrailingAllowance = 16;

} // namespace

// The gap counts only when there is both a glyph and text: a glyph of 16, a gap of 6 and text of
// 40 make 62. The trailing glyph is left out; callers allow for it themselves.
float Button::ContentWidth(const Gfx::Font& font) const {
    const bool hasGlyph = m_glyph != IconGlyph::None;
    const float glyphPart = hasGlyph ? ResolvedGlyphSize() : 0;
    const float gap = hasGlyph && !m_text.empty() ? ResolvedGlyphGap() : 0;
    const float textPart = m_text.empty() ? 0 : GlyphFallback::Measure(m_text, font);
    return glyphPart + gap + textPart;
}

float Button::MeasuredWidth() const {
    const auto font = Theme().Typography.Font(m_fontSize);
    // The allowance of 16 equals the space of 4 and the edge of 12 that OnDraw gives the trailing
    // glyph.
    return ContentWidth(font) + 2 * m_contentPadding +
           (m_trailingGlyph != IconGlyph::None ? MeasuredTrailingAllowance : 0);
}

float Button::EffectiveCornerRadius() const {
    const float wanted = m_cornerRadius.value_or(Theme().CornerRadius.Medium);
    // Capped at half the height, where the ends become half circles: a wanted radius of 20 on a
    // button 24 high gives 12.
    return std::min(wanted, Bounds().Height() / 2);
}

Gfx::Color Button::LabelColor(const ColorTokens& colors) const {
    // Disabled comes first, so a custom text colour does not hide that the button is off.
    if (!IsEffectivelyEnabled()) return colors.TextDisabled;
    if (m_textColor) return *m_textColor;
    return m_variant == ButtonVariant::Primary ? colors.TextOnAccent : colors.Text;
}

Gfx::Color Button::FillColor(const ColorTokens& colors) const {
    // A disabled button ignores custom backgrounds and both progress values.
    if (!IsEffectivelyEnabled()) {
        switch (m_variant) {
        case ButtonVariant::Primary:
            return colors.AccentDisabled;
        case ButtonVariant::Secondary:
            return colors.ControlDisabled;
        default:
            return Transparent;
        }
    }
    const auto& interaction = Theme().Interaction;
    const Gfx::Color label = LabelColor(colors);
    // These defaults stand for variants that the switch below does not handle.
    Gfx::Color idle = Transparent;
    Gfx::Color hover = colors.SurfaceHover;
    Gfx::Color pressed = colors.SurfacePressed;
    switch (m_variant) {
    case ButtonVariant::Subtle:
        idle = m_background.value_or(Transparent);
        hover = m_hoverBackground.value_or(colors.SurfaceHover);
        pressed = m_pressedBackground.value_or(colors.SurfacePressed);
        break;
    case ButtonVariant::Primary:
    case ButtonVariant::Secondary: {
        const bool primary = m_variant == ButtonVariant::Primary;
        idle = m_background.value_or(primary ? colors.Accent : colors.Surface);
        if (interaction.UseStateLayers) {
            // State layers replace whatever hover and pressed colours were set.
            hover = Animation::Lerp(idle, label, interaction.HoverOpacity);
            // Both opacities add up because a pressed button is normally hovered too: 0.08 and
            // 0.10 mix 18% of the label colour into the idle fill.
            pressed = Animation::Lerp(idle, label, interaction.HoverOpacity + interaction.PressedOpacity);
        } else {
            hover = m_hoverBackground.value_or(primary ? colors.AccentHover : colors.SurfaceHover);
            pressed = m_pressedBackground.value_or(primary ? colors.AccentPressed : colors.SurfacePressed);
        }
        break;
    }
    }
    // Hover is blended first and press on top. Fully hovered and half pressed lies midway between
    // the hover and pressed colours; fully pressed gives the pressed colour whatever the hover
    // progress.
    return Animation::Lerp(Animation::Lerp(idle, hover, m_hoverProgress), pressed, m_pressProgress);
}

void Button::Update(float dt) {
    const float duration = Theme().Motion.StateChange();
    // Disabling a hovered button lets its hover progress run back to 0, so it does not light up at
    // once when enabled again.
    m_hoverProgress = Animation::Approach(m_hoverProgress,
                                          IsHovered() && IsEffectivelyEnabled() ? 1.0f : 0.0f, dt, duration);
    m_pressProgress = Animation::Approach(m_pressProgress, IsPressed() ? 1.0f : 0.0f, dt, duration);
    UiElement::Update(dt);
}

void Button::Layout() {
    if (m_autoSize && !IsParked()) {
        const auto font = Theme().Typography.Font(m_fontSize);
        const float textWidth = m_text.empty() ? 0 : GlyphFallback::Measure(m_text, font);
        const float glyphSlot = ResolvedGlyphSize() + ResolvedGlyphGap();
        // Each glyph takes a full slot of size plus gap. With padding 8, text 40, glyph size 16
        // and gap 6 the width is 78, or 100 with a trailing glyph as well.
        const float width = 2 * m_contentPadding + textWidth + (m_glyph != IconGlyph::None ? glyphSlot : 0) +
                            (m_trailingGlyph != IconGlyph::None ? glyphSlot : 0);
        const auto& b = Bounds();
        SelfSize(Gfx::Rect::FromXYWH(b.Left, b.Top, width, AutoHeight));
    }
    UiElement::Layout();
}

void Button::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto& b = Bounds();
    const float radius = EffectiveCornerRadius();
    const bool enabled = IsEffectivelyEnabled();

    const Gfx::Color fill = FillColor(colors);
    // A clear fill is skipped, which is the idle case of a Subtle button without a background.
    if (fill.Alpha() != 0) canvas.DrawRoundRect(b, radius, radius, Gfx::Paint(fill, true));
    FocusRing::Draw(canvas, *this, b, radius);
    // The border is drawn over the fill and focus ring, moved in by half its width so that it
    // stays inside the bounds.
    if (m_variant == ButtonVariant::Secondary)
        canvas.DrawRoundRect(b.Inflate(-0.5f, -0.5f), radius, radius,
                             Gfx::Paint::MakeStroke(enabled ? colors.Border : colors.BorderDisabled, 1));

    const bool hasGlyph = m_glyph != IconGlyph::None;
    // Without text or a leading glyph nothing more is drawn, not even the trailing glyph.
    if (m_text.empty() && !hasGlyph) return;
    const auto font = theme.Typography.Font(m_fontSize);
    const float width = ContentWidth(font);
    // Centring uses the leading glyph and text alone, so adding a trailing glyph does not shift
    // them.
    float x = b.CenterX() - width / 2;
    if (m_contentAlignment == Alignment::Start)
        x = b.Left + m_contentPadding;
    else if (m_contentAlignment == Alignment::End)
        x = b.Right - m_contentPadding - width;
    const auto metrics = font.Metrics();
    const float baseline = b.CenterY() - (metrics.Ascent + metrics.Descent) / 2;
    const Gfx::Color label = LabelColor(colors);

    float textX = x;
    if (hasGlyph) {
        const float size = ResolvedGlyphSize();
        IconRenderer::Draw(canvas, m_glyph, Gfx::Rect::FromXYWH(x, b.CenterY() - size / 2, size, size), label,
                           GlyphStroke);
        // The gap is added even without text, but textX is then unused.
        textX = x + size + ResolvedGlyphGap();
    }
    if (!m_text.empty())
        GlyphFallback::Draw(canvas, m_text, textX, baseline, Gfx::TextAlign::Left, font,
                            Gfx::Paint(label, true));
    if (m_trailingGlyph != IconGlyph::None)
        IconRenderer::Draw(canvas, m_trailingGlyph,
                           Gfx::Rect::FromXYWH(x + width + TrailingGlyphSpace,
                                               b.CenterY() - TrailingGlyphEdge / 2, TrailingGlyphEdge,
                                               TrailingGlyphEdge),
                           label, GlyphStroke);
}

void Button::OnClick() {
    Clicked.Raise();
}

bool Button::OnKeyDown(const KeyEvent& e) {
    // Shortcut combinations, other keys and a disabled button go to the base class, which decides
    // whether the key was handled.
    if ((e.Key != Key::Enter && e.Key != Key::Space) || e.IsShortcut() || !IsEffectivelyEnabled())
        return UiElement::OnKeyDown(e);
    OnClick();
    return true;
}

} // namespace Vantrel
