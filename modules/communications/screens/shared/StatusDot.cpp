/*
 * Draws a coloured dot with a label beside it and supplies the list cell template that fills it. A
 * tone number links the parts: ToneFor or a caller's Describe function yields it, and ColorFor
 * resolves it against the theme at drawing time.
 */
#include "Communications/Presentation/Shared/StatusDot.h"

#include "Gfx/Canvas.h"
#include "Toolkit/Core/GlyphFallback.h"

namespace Vantrel::Communications::Presentation::Shared {

using Application::Messages::MessageState;

Gfx::Color StatusDot::ColorFor(int32_t tone, const ThemeData& theme) {
    switch (tone) {
    case 0:
        return theme.Colors.StatusPassText;
    case 1:
        return theme.Colors.StatusWarnText;
    case 2:
        return theme.Colors.StatusMismatch;
    default:
        return theme.Colors.StatusFail;
    }
}

// A state without a case of its own gets 3, which ColorFor paints in the failure colour.
int32_t StatusDot::ToneFor(MessageState state) {
    switch (state) {
    case MessageState::Delivered:
        return 0;
    case MessageState::Queued:
        return 1;
    case MessageState::Bounced:
        return 2;
    default:
        return 3;
    }
}

std::shared_ptr<const ItemTemplate> StatusDot::Cell(Describe describe) {
    return std::make_shared<ItemTemplate>(
        [] { return std::make_shared<StatusDot>(); },
        [describe = std::move(describe)](UiElement& element, const ViewItem& item, int32_t) {
            // The cast holds because the factory above creates nothing but StatusDot elements.
            auto& dot = static_cast<StatusDot&>(element);
            // An empty item clears the label, so a reused element does not keep the previous row's
            // text.
            if (!item) {
                dot.SetText("");
                return;
            }
            auto [tone, text] = describe(item);
            dot.SetTone(tone);
            dot.SetText(std::move(text));
        });
}

void StatusDot::OnDraw(Gfx::Canvas& canvas) {
    const auto& b = Bounds();
    if (b.Width() <= 0 || b.Height() <= 0) return;
    const auto& theme = Theme();
    const float middle = b.Top + b.Height() / 2;
    // The circle is 8 across and starts at the left edge; the label begins at 16, leaving a gap of
    // 8. The text's y lies 0.35 of the font size below the middle, 4.375 at size 12.5, to look
    // vertically centred.
    canvas.DrawCircle(b.Left + 4, middle, 4, Gfx::Paint(ColorFor(m_tone, theme), true));
    const auto font = theme.Typography.Font(m_fontSize);
    GlyphFallback::Draw(canvas, m_label, b.Left + 16, middle + 0.35f * m_fontSize, Gfx::TextAlign::Left, font,
                        Gfx::Paint(theme.Colors.Text, true));
}

} // namespace Vantrel::Communications::Presentation::Shared
