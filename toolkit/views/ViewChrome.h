#pragma once

// The look every list, grid and tree shares: the rounded row fills, the hover fill, a centred
// baseline, and the box with its focus-coloured border.

#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/Theme.h"

#include "Toolkit/Core/Animation.h"
#include "Gfx/Canvas.h"
#include "Toolkit/Core/KeyEvent.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace Vantrel::ViewChrome {

constexpr float RowRadius = 5;

// The hover fill of a row on the surface: the text colour blended in when the theme asks for state
// layers, else the theme's hover token.
inline Gfx::Color HoverFill(const ThemeData& theme) {
    const auto& c = theme.Colors;
    return theme.Interaction.UseStateLayers
               ? Animation::Lerp(c.Surface, c.Text, theme.Interaction.HoverOpacity)
               : c.SurfaceHover;
}

inline void FillRow(Gfx::Canvas& canvas, const Gfx::Rect& rect, Gfx::Color color) {
    canvas.DrawRoundRect(rect, RowRadius, RowRadius, Gfx::Paint(color, true));
}

inline float Baseline(const Gfx::Font& font, float middle) {
    const auto metrics = font.Metrics();
    return middle - (metrics.Ascent + metrics.Descent) / 2;
}

// The set background, else Surface (ControlDisabled when disabled).
inline Gfx::Color Background(const Panel& panel, const ColorTokens& colors) {
    if (panel.Background()) return *panel.Background();
    return panel.IsEffectivelyEnabled() ? colors.Surface : colors.ControlDisabled;
}

// The background, then a border of width 2 when focused else 1.5, coloured BorderDisabled, Accent
// (focused) or Border.
inline void DrawBox(Gfx::Canvas& canvas, const Panel& panel, float radius, bool border = true) {
    const auto& c = panel.Theme().Colors;
    const auto& b = panel.Bounds();
    const auto fill = panel.ResolveBackground(c);
    if (fill.Alpha() != 0) canvas.DrawRoundRect(b, radius, radius, Gfx::Paint(fill, true));
    if (!border) return;
    const bool focused = panel.IsFocused();
    const auto color = !panel.IsEffectivelyEnabled() ? c.BorderDisabled : focused ? c.Accent : c.Border;
    canvas.DrawRoundRect(b, radius, radius, Gfx::Paint::MakeStroke(color, focused ? 2 : 1.5f));
}

// Where Up, Down, Home and End move the selection among count rows (count above 0) from current (-1
// for none): Up from none takes the last row, Down from none the first; nothing for other keys.
inline std::optional<int32_t> NavigatedIndex(Key key, int32_t current, int32_t count) {
    switch (key) {
    case Key::Up:
        return current < 0 ? count - 1 : std::max(0, current - 1);
    case Key::Down:
        return current < 0 ? 0 : std::min(current + 1, count - 1);
    case Key::Home:
        return 0;
    case Key::End:
        return count - 1;
    default:
        return std::nullopt;
    }
}

} // namespace Vantrel::ViewChrome
