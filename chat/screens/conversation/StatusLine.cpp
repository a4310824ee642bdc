/*
 * Draws a status dot, then a lead text in the same colour and a muted detail text, on one
 * vertically centred line.
 */
#include "Chat/Workspace/Presentation/StatusLine.h"

#include "Gfx/Canvas.h"
#include "Toolkit/Core/Theme.h"

namespace Vantrel::Chat::Presentation {

void StatusLine::OnDraw(Gfx::Canvas& canvas) {
    const auto& b = Bounds();
    const auto& colors = Theme().Colors;
    const float middle = b.Top + (b.Bottom - b.Top) / 2;
    const Gfx::Color state = m_isOk ? colors.StatusPassText : colors.TextMuted;
    canvas.DrawCircle(b.Left + 4, middle, 3.5f, Gfx::Paint(state));
    const auto font = Theme().Typography.Font(m_fontSize);
    // Text is drawn from its baseline, so it is moved below the middle to look centred: 4.2 at
    // font size 12.
    const float baseline = middle + 0.35f * m_fontSize;
    float x = b.Left + 14;
    if (!m_lead.empty()) {
        canvas.DrawSimpleText(m_lead, x, baseline, font, Gfx::Paint(state));
        // Without a lead, the detail starts at the lead's place.
        x += font.MeasureText(m_lead) + font.MeasureText(" ");
    }
    if (!m_detail.empty()) canvas.DrawSimpleText(m_detail, x, baseline, font, Gfx::Paint(colors.TextMuted));
}

} // namespace Vantrel::Chat::Presentation
