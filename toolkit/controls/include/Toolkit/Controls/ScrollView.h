#pragma once

// One content element seen through a vertical window: the content is laid out at its full height,
// shifted up by the scroll offset and clipped to the view. The wheel scrolls it, and so does dragging
// the thin thumb drawn over the right edge. With HorizontalScroll on, a content whose own layout comes
// out wider than the view (a grid whose tracks have minimum widths) also scrolls sideways: a sideways
// wheel, Shift with the wheel, or the thin thumb along the bottom edge. No keyboard scrolling, but an
// element inside that Tab focuses is scrolled into view.

#include "Toolkit/Core/Panel.h"
#include "Toolkit/Controls/ScrollBarMath.h"

#include <algorithm>
#include <memory>

namespace Vantrel {

class ScrollView : public Panel {
public:
    // Width of the strip at the right edge that belongs to the thumb while there is something to scroll.
    static constexpr float BarWidth = 14;
    // The track is inset this much from the top and bottom edges.
    static constexpr float TrackInset = 4;
    static constexpr float MinThumbHeight = 24;

    const std::shared_ptr<UiElement>& Content() const { return m_content; }
    // Makes the element the only child (none for null) and goes back to the top.
    void SetContent(std::shared_ptr<UiElement> value);
    // Clamped to the scrollable range and rounded to whole pixels at the next layout.
    float ScrollOffset() const { return m_scrollOffset; }
    // Raised to at least 0; layout applies the upper bound.
    void SetScrollOffset(float value) { m_scrollOffset = std::max(0.0f, value); }
    // Pixels per wheel step.
    float ScrollSpeed() const { return m_scrollSpeed; }
    void SetScrollSpeed(float value) { m_scrollSpeed = value; }
    // Width kept free at the right edge so the content does not sit under the thumb lane.
    float ContentInsetRight() const { return m_contentInsetRight; }
    void SetContentInsetRight(float value) { m_contentInsetRight = value; }
    // Arranges the content at least as tall as the view.
    bool FillViewport() const { return m_fillViewport; }
    void SetFillViewport(bool value) { m_fillViewport = value; }

    // Lets a content wider than the view scroll sideways (off by default: what sticks out is clipped).
    bool HorizontalScroll() const { return m_horizontalScroll; }
    void SetHorizontalScroll(bool value) { m_horizontalScroll = value; }
    // Clamped to the sideways range and rounded to whole pixels at the next layout.
    float HorizontalOffset() const { return m_horizontalOffset; }
    void SetHorizontalOffset(float value) { m_horizontalOffset = std::max(0.0f, value); }

    // How far the content can scroll: its height beyond the view's, 0 without content.
    float MaxOffset() const;
    // How far the content can scroll sideways: its width beyond the view's, 0 without content or
    // without HorizontalScroll.
    float MaxHorizontalOffset() const;
    bool IsDraggingThumb() const { return m_dragging; }
    // The thumb as drawn now, in scene coordinates (meaningful while MaxOffset is above 0).
    Gfx::Rect ThumbBounds() const;
    // The strip at the right edge that takes presses while there is something to scroll.
    Gfx::Rect BarBounds() const;
    // The sideways thumb as drawn now, and the strip along the bottom edge that takes its presses
    // (meaningful while MaxHorizontalOffset is above 0).
    Gfx::Rect HorizontalThumbBounds() const;
    Gfx::Rect HorizontalBarBounds() const;

    // Scrolls just enough for rect (scene coordinates, as the content is laid out now) to show; a
    // rectangle taller than the view gets its top aligned with the view's top.
    void ScrollIntoView(const Gfx::Rect& rect);
    // The same sideways (with HorizontalScroll on): a rectangle wider than the view gets its left edge
    // aligned with the view's.
    void ScrollIntoViewHorizontally(const Gfx::Rect& rect);
    // Both ways, for an element inside that the keyboard focused, with RevealMargin around it.
    Gfx::Rect RevealDescendant(const Gfx::Rect& rect) override;
    // Room shown beside an element that focus brings into view (a table's padding, a focus ring).
    float RevealMargin() const { return m_revealMargin; }
    void SetRevealMargin(float value) { m_revealMargin = std::max(0.0f, value); }

    bool ClipsChildren() const override { return true; }
    void Layout() override;
    void Draw(Gfx::Canvas& canvas) override;
    std::shared_ptr<UiElement> FindElementAt(Gfx::Point point) override;
    std::shared_ptr<UiElement> FindFocusableAt(Gfx::Point point) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerMove(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    using Panel::OnScroll;
    bool OnScroll(float dy, float dx) override;
    bool OnScroll(float dy, float dx, KeyModifiers modifiers) override;

protected:
    // Called whenever the user moves the view (before a wheel step, at a thumb press and on every
    // drag move), so that a derived view can notice that the user took over.
    virtual void OnUserScroll() {}

private:
    float TrackLength() const { return Bounds().Height() - 2 * TrackInset; }
    ScrollBarMath::ThumbSpan VerticalThumb() const;
    void ScrollToThumbTop(float thumbTop);
    float ViewWidth() const { return std::max(0.0f, Bounds().Width() - m_contentInsetRight); }
    float HorizontalTrackLength() const { return Bounds().Width() - 2 * TrackInset; }
    ScrollBarMath::ThumbSpan HorizontalThumb() const;
    void ScrollToThumbLeft(float thumbLeft);

    std::shared_ptr<UiElement> m_content;
    float m_scrollOffset = 0;
    float m_scrollSpeed = 40;
    float m_contentInsetRight = 0;
    bool m_fillViewport = false;
    bool m_horizontalScroll = false;
    float m_horizontalOffset = 0;
    float m_revealMargin = 0;
    bool m_dragging = false;
    bool m_draggingHorizontal = false;
    // Pointer y minus the thumb's top at the press (x minus its left for the sideways thumb).
    float m_grab = 0;
};

} // namespace Vantrel
