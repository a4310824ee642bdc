#pragma once

// The raised card every popup panel draws under its rows: the level-3 shadow, the panel's fill and a
// one-pixel Border outline, rounded by the panel's corner radius. Shared so that drop-downs, flyouts
// and menus look alike.

#include "Toolkit/Core/Elevation.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

namespace Vantrel {

inline void DrawPopupCard(Gfx::Canvas& canvas, const Panel& popup) {
    const auto& theme = popup.Theme();
    const auto& b = popup.Bounds();
    const float radius = popup.CornerRadius();
    Elevation::DrawShadow(canvas, b, radius, theme.Shadows.Level3);
    canvas.DrawRoundRect(b, radius, radius, Gfx::Paint(popup.ResolveBackground(theme.Colors), true));
    canvas.DrawRoundRect(b, radius, radius, Gfx::Paint::MakeStroke(theme.Colors.Border, 1));
}

} // namespace Vantrel
