/*
 * Shows one picture centred over a dimmed backdrop until a click dismisses it; m_picture alone
 * decides whether anything is drawn.
 */
#include "Chat/Workspace/Presentation/Lightbox.h"

#include "Gfx/Canvas.h"
#include "Gfx/Image.h"
#include "Gfx/RoundRect.h"
#include "Toolkit/Core/Theme.h"

#include <algorithm>

namespace Vantrel::Chat::Presentation {

void Lightbox::OnClick() {
    // Dropping the picture is what closes the view, since OnDraw returns early without one.
    m_picture.reset();
}

void Lightbox::OnDraw(Gfx::Canvas& canvas) {
    const auto& b = Bounds();
    if (!m_picture || b.Width() <= 0 || m_picture->Width() <= 0 || m_picture->Height() <= 0) return;
    const auto& theme = Theme();
    canvas.DrawRect(b, Gfx::Paint(theme.Colors.Backdrop, false));
    const float width = static_cast<float>(m_picture->Width());
    const float height = static_cast<float>(m_picture->Height());
    // Shrinks the picture to fit within 92 percent of both sides but never enlarges it. A 2000 by
    // 1000 picture in a 1000 by 800 view takes min(1, 0.46, 0.736), so it is drawn 920 by 460.
    const float scale = std::min({1.0f, 0.92f * b.Width() / width, 0.92f * b.Height() / height});
    const float w = width * scale;
    const float h = height * scale;
    const auto target = Gfx::Rect::FromXYWH(b.Left + (b.Width() - w) / 2, b.Top + (b.Height() - h) / 2, w, h);
    const int saved = canvas.Save();
    canvas.ClipRoundRect(Gfx::RoundRect(target, 8, 8), true);
    canvas.DrawImageRect(*m_picture, target, Gfx::SamplingOptions::Linear());
    // The rounded clip has to go before the hint is drawn, because the hint lies below the
    // picture.
    canvas.RestoreToCount(saved);
    const auto font = theme.Typography.Font(11);
    const std::string hint = "click to close";
    const float baseline = std::min(b.Bottom - 8, target.Bottom + 20);
    canvas.DrawSimpleText(hint, b.Left + (b.Width() - font.MeasureText(hint)) / 2, baseline, font,
                          Gfx::Paint(theme.Colors.TextMuted));
}

} // namespace Vantrel::Chat::Presentation
