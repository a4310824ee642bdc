/*
 * Lays a bar's children out in one row from the left padding, each centred on the bar's middle
 * line, and strokes a border over what the panel itself draws. A fill set on the bar wins over the
 * theme's surface colour.
 */
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Controls/ToolBar.h"

#include "Gfx/Canvas.h"

namespace Vantrel {

namespace {

constexpr float BarCornerRadius = 8;
constexpr float ItemHeightInset = 12;

} // namespace

ToolBar::ToolBar() {
    SetCornerRadius(BarCornerRadius);
}

void ToolBar::Layout() {
    const auto b = Bounds();
    const float cy = b.CenterY();
    float x = b.Left + m_padding;
    ForEachChild([&](UiElement& child) {
        const float w = child.Bounds().Width();
        float h = child.Bounds().Height();
        // A child with no height yet takes the bar's less the inset: 28 in a bar 40 high.
        if (h <= 0) h = b.Height() - ItemHeightInset;
        child.Place(Gfx::Rect::FromLTRB(x, cy - h / 2, x + w, cy + h / 2));
        child.SetIsArranged(true);
        x += w + m_spacing;
    });
    Panel::Layout();
}

Gfx::Color ToolBar::ResolveBackground(const ColorTokens& colors) const {
    return Background().value_or(colors.Surface);
}

void ToolBar::OnDraw(Gfx::Canvas& canvas) {
    Panel::OnDraw(canvas);
    const float radius = CornerRadius();
    canvas.DrawRoundRect(Bounds(), radius, radius, Gfx::Paint::MakeStroke(Theme().Colors.Border, 1));
}

} // namespace Vantrel
