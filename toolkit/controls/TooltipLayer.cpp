/*
 * Works out where a tooltip goes beside an anchor point and paints it there. Draw measures the
 * text, hands the width to Place and paints the box it gets back. Nothing is kept between calls,
 * so text, anchor, area and opacity come in with each one.
 */
#include "Toolkit/Controls/TooltipLayer.h"

#include "Toolkit/Core/Elevation.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include <algorithm>

namespace Vantrel {

namespace {

constexpr float PointerGapX = 12;
constexpr float PointerGapBelow = 20;
constexpr float PointerGapAbove = 8;
constexpr float Radius = 6;
// Room for the shadow around the box inside the fading layer.
constexpr float LayerMargin = 20;

} // namespace

Gfx::Rect TooltipLayer::Place(float textWidth, Gfx::Point anchor, const Gfx::Rect& area) {
    const float width = textWidth + 2 * HorizontalPadding;
    float x = anchor.X + PointerGapX;
    // A box that would cross the right margin is pushed left to end on it. The left margin wins
    // when the box is wider than the area.
    if (x + width > area.Right - EdgeMargin)
        x = std::max(area.Right - EdgeMargin - width, area.Left + EdgeMargin);
    float y = anchor.Y + PointerGapBelow;
    // With no room below, the box flips above: an anchor at 100 puts its bottom edge at 92.
    if (y + BoxHeight > area.Bottom - EdgeMargin) y = anchor.Y - PointerGapAbove - BoxHeight;
    return Gfx::Rect::FromXYWH(x, y, width, BoxHeight);
}

void TooltipLayer::Draw(Gfx::Canvas& canvas, const ThemeData& theme, std::string_view text, Gfx::Point anchor,
                        const Gfx::Rect& area, float alpha) {
    const auto& colors = theme.Colors;
    const auto font = theme.Typography.Font(FontSize);
    const auto box = Place(GlyphFallback::Measure(text, font), anchor, area);
    const auto layerAlpha = static_cast<uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);

    // Shadow, fill, border and text fade as one picture; faded singly, they would show through
    // each other where they overlap.
    canvas.SaveLayerAlpha(box.Inflate(LayerMargin, LayerMargin), layerAlpha);
    Elevation::DrawShadow(canvas, box, Radius, theme.Shadows.Level2);
    canvas.DrawRoundRect(box, Radius, Radius, Gfx::Paint(colors.SurfaceHover, true));
    canvas.DrawRoundRect(box, Radius, Radius, Gfx::Paint::MakeStroke(colors.Border, 1));
    const auto metrics = font.Metrics();
    // An ascent of -12 and a descent of 4 put the baseline 4 below the centre, so the text reaches
    // 8 each way.
    GlyphFallback::Draw(canvas, text, box.Left + HorizontalPadding,
                        box.CenterY() - (metrics.Ascent + metrics.Descent) / 2, Gfx::TextAlign::Left, font,
                        Gfx::Paint(colors.Text, true));
    canvas.Restore();
}

} // namespace Vantrel
