/*
 * Puts scrolling around a panel: children are drawn clipped to the rounded bounds with the bar on
 * top, and presses, moves and wheel turns go to m_scroll. Each of these asks ScrollExtent() anew,
 * so the bar follows content that grows or shrinks.
 */
#include "Toolkit/Views/VirtualScrollPanel.h"

#include "Gfx/Canvas.h"

namespace Vantrel {

void VirtualScrollPanel::Draw(Gfx::Canvas& canvas) {
    const auto& b = Bounds();
    if ((b.Width() <= 0 && b.Height() <= 0) || !IsVisible() || IsOutsideVisibleArea(canvas)) return;
    OnDraw(canvas);
    const int saved = canvas.Save();
    canvas.ClipRoundRect(Gfx::RoundRect(b, CornerRadius()), true);
    {
        // Rows kept ready above and below the view are laid out but not drawn.
        const VisibleArea area(canvas);
        ForEachChild([&canvas](UiElement& child) { child.Draw(canvas); });
    }
    // The clip ends here, so the rounded corners do not cut the bar.
    canvas.RestoreToCount(saved);
    m_scroll.Draw(canvas, b, ScrollExtent(), Theme().Colors);
}

std::shared_ptr<UiElement> VirtualScrollPanel::FindElementAt(Gfx::Point point) {
    if (!IsVisible() || !Bounds().Contains(point.X, point.Y)) return nullptr;
    // Tested before the children, so that a row reaching under the bar does not take its presses.
    if (m_scroll.InBar(Bounds(), ScrollExtent(), point))
        return IsHitTestVisible() ? shared_from_this() : nullptr;
    return Panel::FindElementAt(point);
}

void VirtualScrollPanel::OnPointerDown(const PointerEvent& e) {
    m_scroll.Press(Bounds(), ScrollExtent(), e);
}

void VirtualScrollPanel::OnPointerMove(const PointerEvent& e) {
    if (IsPressed()) m_scroll.Move(Bounds(), ScrollExtent(), e.Y);
}

void VirtualScrollPanel::OnPointerUp(const PointerEvent&) {
    m_scroll.Release();
}

bool VirtualScrollPanel::OnScroll(float dy, float) {
    return m_scroll.Wheel(Bounds(), ScrollExtent(), dy);
}

} // namespace Vantrel
