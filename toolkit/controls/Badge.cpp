/*
 * Shows a short text or a count as a rounded pill, and shrinks to a plain dot when there is
 * nothing to write. Layout keeps the top left corner it was given and chooses the size itself, so
 * an owner can place the badge with any width, lay it out and read the width back.
 */
#include "Toolkit/Controls/Badge.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include <algorithm>
#include <string>

namespace Vantrel {

Badge::Badge() {
    SetIsHitTestVisible(false);
}

// A text that is set wins over the count, even an empty one. Counts of 100 and more read 99+, and
// zero or less gives the dot.
std::string Badge::Content() const {
    if (m_text) return *m_text;
    if (m_count >= 100) return "99+";
    if (m_count <= 0) return {};
    return std::to_string(m_count);
}

void Badge::Layout() {
    // A hidden badge stays hidden: sizing itself would undo the hide idiom.
    if (!IsParked()) {
        const auto& b = Bounds();
        const auto content = Content();
        if (content.empty()) {
            SelfSize(Gfx::Rect::FromXYWH(b.Left, b.Top, DotSize, DotSize));
        } else {
            const auto font = Theme().Typography.Font(m_fontSize);
            // The text gets 6 on either side. The minimum width equals the height, so a narrow
            // digit sits in a circle.
            const float width = std::max(PillHeight, GlyphFallback::Measure(content, font) + 12);
            SelfSize(Gfx::Rect::FromXYWH(b.Left, b.Top, width, PillHeight));
        }
    }
    UiElement::Layout();
}

void Badge::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& b = Bounds();
    const float radius = b.Height() / 2;
    canvas.DrawRoundRect(b, radius, radius, Gfx::Paint(m_background.value_or(theme.Colors.Accent), true));
    const auto content = Content();
    if (content.empty()) return;
    const auto font = theme.Typography.Font(m_fontSize);
    const auto metrics = font.Metrics();
    GlyphFallback::Draw(canvas, content, b.CenterX(), b.CenterY() - (metrics.Ascent + metrics.Descent) / 2,
                        Gfx::TextAlign::Center, font, Gfx::Paint(theme.Colors.TextOnAccent, true));
}

} // namespace Vantrel
