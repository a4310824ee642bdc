#pragma once

// The fill of a small control's surface by state (disabled, pressed, hovered with an easing
// progress), shared by the check box and the chip so that both react alike. With the theme's state
// layers the text colour is blended over the surface instead of using the fixed hover tokens.

#include "Toolkit/Core/Animation.h"
#include "Toolkit/Core/Theme.h"

namespace Vantrel::SurfaceStates {

inline Gfx::Color HoverOf(const ThemeData& theme, Gfx::Color base, Gfx::Color content, Gfx::Color token) {
    return theme.Interaction.UseStateLayers ? Animation::Lerp(base, content, theme.Interaction.HoverOpacity)
                                            : token;
}

inline Gfx::Color PressedOf(const ThemeData& theme, Gfx::Color base, Gfx::Color content, Gfx::Color token) {
    const auto& interaction = theme.Interaction;
    return interaction.UseStateLayers
               ? Animation::Lerp(base, content, interaction.HoverOpacity + interaction.PressedOpacity)
               : token;
}

// The surface fill: ControlDisabled, the pressed colour, or Surface eased toward its hover colour.
inline Gfx::Color SurfaceFill(const ThemeData& theme, bool enabled, bool pressed, float hover) {
    const auto& c = theme.Colors;
    if (!enabled) return c.ControlDisabled;
    if (pressed) return PressedOf(theme, c.Surface, c.Text, c.SurfacePressed);
    return Animation::Lerp(c.Surface, HoverOf(theme, c.Surface, c.Text, c.SurfaceHover), hover);
}

} // namespace Vantrel::SurfaceStates
