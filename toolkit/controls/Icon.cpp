#include "Toolkit/Controls/Icon.h"

#include "Toolkit/Controls/IconRenderer.h"
#include "Toolkit/Core/Theme.h"

namespace Vantrel {

Icon::Icon() {
    SetIsHitTestVisible(false);
}

void Icon::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    // A disabled icon always looks disabled, whatever colour it was given.
    const bool disabled = !IsEnabled() || !IsEffectivelyEnabled();
    const Gfx::Color color = disabled ? theme.Colors.TextDisabled : m_color.value_or(theme.Colors.Text);
    IconRenderer::Draw(canvas, m_glyph, Bounds(), color, m_strokeWidth);
}

} // namespace Vantrel
