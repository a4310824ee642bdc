#include "Toolkit/Core/Label.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/TextElide.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include "vt/text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantrel {

Gfx::Font Label::MakeFont() const {
    const auto& typography = Theme().Typography;
    if (m_mono) return typography.MonoFont(m_fontSize);
    if (m_bold) return typography.BoldFont(m_fontSize);
    return typography.Font(m_fontSize);
}

Gfx::Size Label::Measure() const {
    const Gfx::Font font = MakeFont();
    // Measured as it is drawn, with the fallback faces of characters the font lacks.
    float width = GlyphFallback::Measure(m_text, font);
    if (m_tracking > 0 && !m_text.empty()) {
        const auto clusters = vt::text::TextElements(m_text).size();
        width = std::max(0.0f, width + m_tracking * float(clusters - 1));
    }
    const auto metrics = font.Metrics();
    // Ties go to even, as the platform's rounding does.
    const float height = std::nearbyint(metrics.Descent - metrics.Ascent);
    return {width, height};
}

void Label::Layout() {
    if (m_autoSize && !IsParked()) {
        const auto size = Measure();
        const auto& b = Bounds();
        SelfSize(Gfx::Rect::FromXYWH(b.Left, b.Top, size.Width, size.Height));
    }
    UiElement::Layout();
}

void Label::SetColorToken(Gfx::Color ColorTokens::*token) {
    m_colorToken = token;
    m_color = token ? std::optional<Gfx::Color>(Theme().Colors.*token) : std::nullopt;
}

void Label::OnDraw(Gfx::Canvas& canvas) {
    const auto& colors = Theme().Colors;
    if (m_colorToken) m_color = colors.*m_colorToken;
    if (m_text.empty()) return;
    const Gfx::Font font = MakeFont();
    const Gfx::Paint paint(m_color.value_or(IsEffectivelyEnabled() ? colors.Text : colors.TextDisabled),
                           true);
    const auto& b = Bounds();
    std::string elided;
    std::string_view shown = m_text;
    // A label of no width is not cut: it has no box to fit, and shows its whole text.
    // The fitting case is checked first so an unchanged label costs no copy of its text per frame.
    // Bounds are kept as edges, so a width placed at a far-off left edge comes back from Right - Left
    // up to a rounding step short; a text that exactly filled its box must still count as fitting.
    const float box = b.Width() + std::max(std::abs(b.Left), std::abs(b.Right)) *
                                      std::numeric_limits<float>::epsilon();
    if (b.Width() > 0 && GlyphFallback::Measure(m_text, font) > box) {
        auto fitted = TextElide::Fit(m_text, font, box);
        if (!fitted) return;
        elided = std::move(*fitted);
        shown = elided;
    }
    const auto metrics = font.Metrics();
    const float baseline = b.CenterY() - (metrics.Ascent + metrics.Descent) / 2;
    GlyphFallback::DrawTracked(canvas, shown, b.Left, baseline, m_tracking, font, paint);
}

} // namespace Vantrel
