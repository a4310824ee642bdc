#include "SurfaceStates.h"

#include "Toolkit/Controls/Chip.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/IconRenderer.h"
#include "Toolkit/Core/TextElide.h"

#include "Gfx/Canvas.h"

#include <algorithm>

namespace Vantrel {

namespace {

constexpr float GlyphSize = 14;
constexpr float GlyphAdvance = 20;
constexpr float RemoveAdvance = 24;
constexpr float IconStroke = 1.4f;

float Baseline(const Gfx::Font& font, float middle) {
    const auto metrics = font.Metrics();
    return middle - (metrics.Ascent + metrics.Descent) / 2;
}

} // namespace

float Chip::MeasuredWidth() const {
    const auto font = Theme().Typography.Font(m_fontSize);
    float width = GlyphFallback::Measure(m_text, font) + 2 * m_paddingX;
    if (m_glyph != IconGlyph::None) width += GlyphAdvance;
    if (m_isRemovable) width += RemoveAdvance;
    return m_maxWidth > 0 ? std::min(width, m_maxWidth) : width;
}

float Chip::RemoveZoneLeft() const {
    return Bounds().Right - m_paddingX - GlyphSize - 4;
}

void Chip::Update(float dt) {
    const float target = IsHovered() && IsEffectivelyEnabled() ? 1.0f : 0.0f;
    m_hover = Animation::Approach(m_hover, target, dt, Theme().Motion.StateChange());
    UiElement::Update(dt);
}

void Chip::Layout() {
    // A hidden chip stays hidden; any other chip, a new one included, takes its measured size.
    if (!IsParked()) {
        const auto& b = Bounds();
        SelfSize(Gfx::Rect::FromXYWH(b.Left, b.Top, MeasuredWidth(), m_pillHeight));
    }
    UiElement::Layout();
}

void Chip::OnPointerDown(const PointerEvent& e) {
    m_removeZonePressed = m_isRemovable && e.X >= RemoveZoneLeft();
}

void Chip::OnClick() {
    if (m_removeZonePressed) {
        Removed.Raise();
    } else {
        Clicked.Raise();
    }
}

void Chip::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& c = theme.Colors;
    const bool enabled = IsEffectivelyEnabled();
    const auto& b = Bounds();
    const float radius = b.Height() / 2;

    if (m_filled) {
        const auto fill = SurfaceStates::SurfaceFill(theme, enabled, IsPressed(), m_hover);
        canvas.DrawRoundRect(b, radius, radius, Gfx::Paint(fill, true));
    }
    const auto border = enabled ? m_borderColor.value_or(c.Border) : c.BorderDisabled;
    canvas.DrawRoundRect(b, radius, radius, Gfx::Paint::MakeStroke(border, 1));

    const auto textColor = enabled ? m_textColor.value_or(c.Text) : c.TextDisabled;
    const float middle = b.CenterY();
    float x = b.Left + m_paddingX;
    if (m_glyph != IconGlyph::None) {
        IconRenderer::Draw(canvas, m_glyph,
                           Gfx::Rect::FromXYWH(x, middle - GlyphSize / 2, GlyphSize, GlyphSize), textColor,
                           IconStroke);
        x += GlyphAdvance;
    }
    const auto font = theme.Typography.Font(m_fontSize);
    // A chip held narrower than its caption cuts the caption with "…" rather than run over the cross
    // or out of the pill.
    const float room = b.Right - m_paddingX - (m_isRemovable ? RemoveAdvance : 0) - x;
    const auto caption = TextElide::Fit(m_text, font, room);
    if (caption)
        GlyphFallback::Draw(canvas, *caption, x, Baseline(font, middle), Gfx::TextAlign::Left, font,
                            Gfx::Paint(textColor, true));

    if (m_isRemovable) {
        IconRenderer::Draw(canvas, IconGlyph::Close,
                           Gfx::Rect::FromXYWH(b.Right - m_paddingX - GlyphSize, middle - GlyphSize / 2,
                                               GlyphSize, GlyphSize),
                           enabled ? c.TextMuted : c.TextDisabled, IconStroke);
    }
}

void ChipRenderer::Draw(Gfx::Canvas& canvas, const Gfx::Rect& rect, std::string_view text, Gfx::Color color,
                        const Gfx::Font& font) {
    const float radius = rect.Height() / 2;
    canvas.DrawRoundRect(rect, radius, radius, Gfx::Paint(color.WithAlpha(34), true));
    canvas.DrawRoundRect(rect, radius, radius, Gfx::Paint::MakeStroke(color.WithAlpha(102), 1));
    GlyphFallback::Draw(canvas, text, rect.CenterX(), Baseline(font, rect.CenterY()), Gfx::TextAlign::Center,
                        font, Gfx::Paint(color, true));
}

} // namespace Vantrel
