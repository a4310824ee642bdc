/*
 * Turns a level into a theme colour and draws it as a dot at the left edge, halfway down, with any
 * text to its right; LevelBar uses the same mapping, so dots and bars agree.
 */
#include "Monitor/Presentation/Shared/LevelDot.h"

#include "Gfx/Canvas.h"
#include "Toolkit/Core/GlyphFallback.h"

namespace Vantrel::Monitor::Presentation::Shared {

using Application::FaultLevel;

Gfx::Color LevelDot::ColorFor(FaultLevel level, const ThemeData& theme) {
    switch (level) {
    case FaultLevel::Error:
        return theme.Colors.StatusMismatch;
    case FaultLevel::Critical:
        return theme.Colors.StatusFail;
    default:
        return theme.Colors.StatusWarnText;
    }
}

void LevelDot::OnDraw(Gfx::Canvas& canvas) {
    const auto& b = Bounds();
    if (b.Width() <= 0 || b.Height() <= 0) return;
    const auto& theme = Theme();
    const float middle = b.Top + b.Height() / 2;
    canvas.DrawCircle(b.Left + 4, middle, 4, Gfx::Paint(ColorFor(m_level, theme), true));
    if (m_text.empty()) return;
    const auto font = theme.Typography.Font(m_fontSize);
    // Starts 8 clear of the dot's right edge and sits 0.35 of the font size below the middle,
    // 4.375 at size 12.5.
    GlyphFallback::Draw(canvas, m_text, b.Left + 16, middle + 0.35f * m_fontSize, Gfx::TextAlign::Left, font,
                        Gfx::Paint(theme.Colors.Text, true));
}

} // namespace Vantrel::Monitor::Presentation::Shared
