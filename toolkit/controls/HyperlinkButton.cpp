/*
 * Implements a text link that fades its colour and underline on hover and raises Clicked when
 * clicked. Update moves m_hoverProgress between 0 and 1, and OnDraw reads it for both effects,
 * while Layout fits the element to its text.
 */
#include "Toolkit/Controls/HyperlinkButton.h"

#include "Toolkit/Core/Animation.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include <algorithm>

namespace Vantrel {

namespace {

// Below this the underline would be a faint smear rather than a fade.
constexpr float UnderlineThreshold = 0.05f;
constexpr float UnderlineDrop = 3;

} // namespace

HyperlinkButton::HyperlinkButton() {
    SetCursor(CursorType::Hand);
}

HyperlinkButton::HyperlinkButton(std::string text) : HyperlinkButton() {
    m_text = std::move(text);
}

void HyperlinkButton::Update(float dt) {
    // A disabled link heads for 0 even under the pointer, so disabling it during a hover fades the
    // progress out.
    m_hoverProgress =
        Animation::Approach(m_hoverProgress, IsHovered() && IsEffectivelyEnabled() ? 1.0f : 0.0f, dt,
                            Theme().Motion.StateChange());
    UiElement::Update(dt);
}

void HyperlinkButton::Layout() {
    const auto font = Theme().Typography.Font(m_fontSize);
    const auto& b = Bounds();
    const float width = m_text.empty() ? 0 : GlyphFallback::Measure(m_text, font);
    // The width comes from the text, whatever was given before. The height is only raised: font
    // size 14 needs at least 21, and a taller slot is kept, with the text centred in it.
    SelfSize(Gfx::Rect::FromXYWH(b.Left, b.Top, width, std::max(b.Height(), 1.5f * m_fontSize)));
    UiElement::Layout();
}

void HyperlinkButton::OnDraw(Gfx::Canvas& canvas) {
    if (m_text.empty()) return;
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const bool enabled = IsEffectivelyEnabled();
    Gfx::Color color = m_color.value_or(colors.Accent);
    // Disabled wins over pressed, and pressed over the hover blend. The last two replace even a
    // link's own m_color.
    if (!enabled)
        color = colors.TextDisabled;
    else if (IsPressed())
        color = colors.AccentPressed;
    else if (m_hoverColor)
        color = Animation::Lerp(color, *m_hoverColor, m_hoverProgress);

    const auto font = theme.Typography.Font(m_fontSize);
    const auto metrics = font.Metrics();
    const auto& b = Bounds();
    const float baseline = b.CenterY() - (metrics.Ascent + metrics.Descent) / 2;
    GlyphFallback::Draw(canvas, m_text, b.Left, baseline, Gfx::TextAlign::Left, font,
                        Gfx::Paint(color, true));

    if (enabled && m_hoverUnderline && m_hoverProgress > UnderlineThreshold) {
        // Clamped before the cast, as converting a float outside the range of uint8_t is
        // undefined. A progress of 0.5 gives alpha 127.
        const auto alpha = static_cast<uint8_t>(std::clamp(m_hoverProgress * 255.0f, 0.0f, 255.0f));
        const float width = GlyphFallback::Measure(m_text, font);
        const float y = baseline + UnderlineDrop;
        canvas.DrawRect(Gfx::Rect::FromLTRB(b.Left, y, b.Left + width, y + 1),
                        Gfx::Paint(color.WithAlpha(alpha), false));
    }
}

void HyperlinkButton::OnClick() {
    Clicked.Raise();
}

} // namespace Vantrel
