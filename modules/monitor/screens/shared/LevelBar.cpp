/*
 * Paints a level's bar inside its bounds, either as one full block or as a surface-coloured track
 * with the level's colour over its left part.
 */
#include "Monitor/Presentation/Shared/LevelBar.h"

#include "Monitor/Presentation/Shared/LevelDot.h"

#include "Gfx/Canvas.h"

#include <algorithm>

namespace Vantrel::Monitor::Presentation::Shared {

void LevelBar::OnDraw(Gfx::Canvas& canvas) {
    const auto& b = Bounds();
    if (b.Width() <= 0 || b.Height() <= 0) return;
    const auto& theme = Theme();
    const auto colour = LevelDot::ColorFor(m_level, theme);
    if (m_solid) {
        canvas.DrawRect(b, Gfx::Paint(colour, true));
        return;
    }
    canvas.DrawRect(b, Gfx::Paint(theme.Colors.Surface, true));
    // A share of 1.5 fills the track and -0.2 leaves it bare, while the stored value stays as set.
    const double fraction = std::clamp(m_fraction, 0.0, 1.0);
    if (fraction > 0)
        canvas.DrawRect(
            Gfx::Rect::FromXYWH(b.Left, b.Top, static_cast<float>(b.Width() * fraction), b.Height()),
            Gfx::Paint(colour, true));
}

} // namespace Vantrel::Monitor::Presentation::Shared
