#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/StatusBar.h"
#include "Toolkit/Core/TextElide.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

namespace Vantrel {

namespace {

constexpr float BarCornerRadius = 6;
constexpr float EdgeInset = 10;
constexpr float TextGap = 12;
constexpr float DefaultLeadingWidth = 120;
constexpr float ItemHeightInset = 8;
constexpr float LeadingHeightInset = 10;

} // namespace

StatusBar::StatusBar() {
    SetCornerRadius(BarCornerRadius);
}

void StatusBar::SetLeadingContent(std::shared_ptr<UiElement> value) {
    if (value == m_leading) return;
    if (m_leading) Children().Remove(m_leading);
    m_leading = std::move(value);
    if (m_leading) Children().Add(m_leading);
}

void StatusBar::Layout() {
    const auto b = Bounds();
    const float cy = b.CenterY();
    float x = b.Right - EdgeInset;
    m_textRight = x;
    for (int32_t i = Children().Count() - 1; i >= 0; --i) {
        const auto child = Children()[static_cast<size_t>(i)];
        if (child == m_leading) continue;
        const float w = child->Bounds().Width();
        float h = child->Bounds().Height();
        if (h <= 0) h = b.Height() - ItemHeightInset;
        x -= w;
        child->Place(Gfx::Rect::FromLTRB(x, cy - h / 2, x + w, cy + h / 2));
        child->SetIsArranged(true);
        m_textRight = x;
        x -= m_spacing;
    }

    m_textStart = b.Left + EdgeInset;
    if (m_leading) {
        float w = m_leading->Bounds().Width();
        float h = m_leading->Bounds().Height();
        if (w <= 0) w = DefaultLeadingWidth;
        if (h <= 0) h = b.Height() - LeadingHeightInset;
        const float left = b.Left + EdgeInset;
        m_leading->Place(Gfx::Rect::FromLTRB(left, cy - h / 2, left + w, cy + h / 2));
        m_leading->SetIsArranged(true);
        m_textStart = left + w + TextGap;
    }
    Panel::Layout();
}

Gfx::Color StatusBar::ResolveBackground(const ColorTokens& colors) const {
    return Background().value_or(colors.Surface);
}

void StatusBar::OnDraw(Gfx::Canvas& canvas) {
    Panel::OnDraw(canvas);
    const auto& theme = Theme();
    const auto& c = theme.Colors;
    const auto& b = Bounds();
    const float radius = CornerRadius();
    canvas.DrawRoundRect(b, radius, radius, Gfx::Paint::MakeStroke(c.Border, 1));

    if (m_text.empty()) return;
    const float width = m_textRight - TextGap - m_textStart;
    if (width <= 0) return;
    const auto font = theme.Typography.Font(m_fontSize);
    const auto shown = TextElide::Fit(m_text, font, width);
    if (!shown || shown->empty()) return;
    const auto metrics = font.Metrics();
    GlyphFallback::Draw(canvas, *shown, m_textStart, b.CenterY() - (metrics.Ascent + metrics.Descent) / 2,
                        Gfx::TextAlign::Left, font, Gfx::Paint(m_textColor.value_or(c.TextMuted), true));
}

} // namespace Vantrel
