/*
 * Arranges and draws a clickable card of three texts. Layout places them and works out m_textClip,
 * which Draw then applies to the children, so the clip is only as current as the last Layout. The
 * texts let clicks through to the card, which passes them on as Clicked.
 */
#include "Accounting/Presentation/Tile.h"

#include "Toolkit/Core/ColorTokens.h"
#include "Toolkit/Core/TextOf.h"

#include "Gfx/Canvas.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::Accounting::Presentation {

namespace {

std::shared_ptr<TextBlock> Text(float size, bool bold) {
    auto text = TextOf({}, size, bold);
    // A click anywhere on the tile is the tile's.
    text->SetIsHitTestVisible(false);
    return text;
}

} // namespace

Tile::Tile() : m_label(Text(11, true)), m_value(Text(22, false)), m_caption(Text(11, false)) {
    SetPadding(14);
    SetCornerRadius(8);
    SetElevated(true);
    SetShowBorder(true);
    SetRaiseOnHover(true);
    Children().Add(m_label);
    Children().Add(m_value);
    Children().Add(m_caption);
}

void Tile::Layout() {
    const auto b = Bounds();
    const float p = Padding();
    const float inner = b.Width() - 2 * p;
    if (inner > 0 && b.Height() > 0) {
        m_label->SetBounds(Gfx::Rect::FromXYWH(b.Left + p, b.Top + p, inner, 14));
        m_value->SetBounds(Gfx::Rect::FromXYWH(b.Left + p, b.Top + p + 18, inner, 28));
        // The caption starts 50 below the padding and is 14 high, hence 64. With a padding of 14
        // the card must be 92 high to show it; at 91 the caption gets empty bounds.
        m_caption->SetBounds(b.Height() - 2 * p >= 64
                                 ? Gfx::Rect::FromXYWH(b.Left + p, b.Top + p + 50, inner, 14)
                                 : Gfx::Rect{});
    } else {
        m_label->SetBounds({});
        m_value->SetBounds({});
        m_caption->SetBounds({});
    }
    Card::Layout();
    m_textClip = b;
    const auto captionTop = m_caption->Bounds().Top;
    const float line = m_caption->LineHeight();
    if (!m_caption->Bounds().IsEmpty() && line > 0) {
        // Whole lines down to the border, never a line cut through.
        const float lines = std::max(1.0f, std::floor((b.Bottom - 1 - captionTop) / line));
        // With a card from 0 to 120 and a line height of 15, the caption starts at 64 and (119 -
        // 64) / 15 floors to 3 lines, so the clip ends at 109.
        m_textClip = Gfx::Rect{b.Left, b.Top, b.Right, std::min(b.Bottom, captionTop + lines * line)};
    }
}

void Tile::Draw(Gfx::Canvas& canvas) {
    const auto& b = Bounds();
    if ((b.Width() <= 0 && b.Height() <= 0) || !IsVisible() || IsOutsideVisibleArea(canvas)) return;
    // The card draws itself before the clip is set, so the text clip cannot cut its border.
    OnDraw(canvas);
    const int saved = canvas.Save();
    canvas.ClipRect(m_textClip);
    ForEachChild([&canvas](UiElement& child) { child.Draw(canvas); });
    canvas.RestoreToCount(saved);
}

void Tile::SetSelected(bool value) {
    m_selected = value;
    SetBorderWidth(value ? 2.0f : 1.0f);
    if (value)
        SetBorderToken(&ColorTokens::Accent);
    else
        SetBorderColor(std::nullopt);
}

void Tile::OnClick() {
    Clicked.Raise();
}

} // namespace Vantrel::Accounting::Presentation
