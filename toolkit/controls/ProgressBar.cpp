#include "Toolkit/Controls/ProgressBar.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {

ProgressBar::ProgressBar() {
    SetIsHitTestVisible(false);
}

void ProgressBar::SetValue(float value) {
    // Written so that a reversed range (Minimum above Maximum) settles on Minimum instead of failing,
    // and a NaN cannot slip through the comparisons.
    if (std::isnan(value)) value = m_minimum;
    m_value = std::max(std::min(value, m_maximum), m_minimum);
}

float ProgressBar::Fraction() const {
    const float range = m_maximum - m_minimum;
    if (!(range > 0)) return 0;
    return (m_value - m_minimum) / range;
}

void ProgressBar::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& c = theme.Colors;
    const auto& b = Bounds();
    const float h = b.Height();
    const float radius = h / 2;
    canvas.DrawRoundRect(b, radius, radius, Gfx::Paint(c.TrackBackground, true));

    const float f = Fraction();
    if (!(f > 0)) return;
    // Never narrower than tall, so that a small value still shows as a round dot.
    const float width = std::max(f * b.Width(), h);
    const auto fill = IsEffectivelyEnabled() ? m_fillColor.value_or(c.Accent) : c.AccentDisabled;
    canvas.DrawRoundRect(Gfx::Rect::FromXYWH(b.Left, b.Top, width, h), radius, radius,
                         Gfx::Paint(fill, true));
}

} // namespace Vantrel
