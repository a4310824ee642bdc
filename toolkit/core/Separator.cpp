/*
 * Draws a single stroked line through the middle of its bounds along its orientation, and stays
 * out of hit testing.
 */
#include "Toolkit/Core/Separator.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

namespace Vantrel {

Separator::Separator() {
    SetIsHitTestVisible(false);
}

void Separator::OnDraw(Gfx::Canvas& canvas) {
    // An explicit colour wins; otherwise the theme's border colour is read at each draw.
    const auto color = m_color.value_or(Theme().Colors.Border);
    const auto paint = Gfx::Paint::MakeStroke(color, m_thickness, true);
    const auto& b = Bounds();
    if (m_orientation == Vantrel::Orientation::Horizontal) {
        canvas.DrawLine(b.Left, b.CenterY(), b.Right, b.CenterY(), paint);
    } else {
        canvas.DrawLine(b.CenterX(), b.Top, b.CenterX(), b.Bottom, paint);
    }
}

} // namespace Vantrel
