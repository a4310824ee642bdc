#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"

namespace Vantrel {

Gfx::Color Panel::ResolveBackground(const ColorTokens&) const {
    return m_background.value_or(Gfx::Color(0x00FFFFFF));
}

void Panel::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    auto color = ResolveBackground(theme.Colors);
    if (color.Alpha() == 0) return;
    if (m_cornerRadius > 0) {
        canvas.DrawRoundRect(Bounds(), m_cornerRadius, m_cornerRadius, Gfx::Paint(color, true));
    } else {
        // A root whose background is the colour the frame was just cleared to has nothing to paint.
        if (color.Alpha() == 255)
            if (const UiScene* scene = UiScene::Rendering(); scene && scene->IsFreshClear(*this, color))
                return;
        canvas.DrawRect(Bounds(), Gfx::Paint(color, false));
    }
}

} // namespace Vantrel
