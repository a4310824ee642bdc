/*
 * Shows one content element through a viewport and lets it be moved by wheel, by dragging a thumb
 * or by a request to reveal a rectangle. These paths write the offsets m_scrollOffset and
 * m_horizontalOffset, and Layout turns them into the content's position. The thumbs are derived
 * from the same offsets through ScrollBarMath::Thumb, and ScrollToThumbTop and ScrollToThumbLeft
 * run that mapping backwards. A drag starts in OnPointerDown, which picks the bar and stores the
 * grab distance that OnPointerMove relies on.
 */
#include "Toolkit/Controls/ScrollBarMath.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {

// Maps an offset to a thumb on either axis. With a track of 200 starting at 0, a viewport of 100,
// a content of 400 and a small minThumb, the thumb is 200 * 100 / 400 = 50 long. At offset 150 of
// 300 the ratio is 0.5, so it starts at (200 - 50) * 0.5 = 75.
ScrollBarMath::ThumbSpan ScrollBarMath::Thumb(float trackStart, float trackLength, float viewport,
                                              float content, float offset, float minThumb) {
    // Content that fits gets the whole track, which also keeps content - viewport above zero for
    // the division below.
    if (viewport >= content || trackLength <= 0) return {trackStart, trackLength};
    const float length = std::max(trackLength * viewport / content, minThumb);
    const float ratio = std::clamp(offset / (content - viewport), 0.0f, 1.0f);
    return {trackStart + (trackLength - length) * ratio, length};
}

void ScrollView::SetContent(std::shared_ptr<UiElement> value) {
    m_content = std::move(value);
    // A new content starts at its top left, and a drag begun on the old one must not carry on
    // against other extents.
    m_scrollOffset = 0;
    m_horizontalOffset = 0;
    m_dragging = false;
    m_draggingHorizontal = false;
    Children().Clear();
    if (m_content) Children().Add(m_content);
}

float ScrollView::MaxOffset() const {
    if (!m_content) return 0;
    return std::max(0.0f, m_content->Bounds().Height() - Bounds().Height());
}

// Zero while sideways scrolling is off, so callers need to test only this value and not the flag
// too. The range is measured against ViewWidth(), while the vertical one uses the full height of
// the bounds.
float ScrollView::MaxHorizontalOffset() const {
    if (!m_content || !m_horizontalScroll) return 0;
    return std::max(0.0f, m_content->Bounds().Width() - ViewWidth());
}

ScrollBarMath::ThumbSpan ScrollView::HorizontalThumb() const {
    const float content = m_content ? m_content->Bounds().Width() : 0.0f;
    return ScrollBarMath::Thumb(Bounds().Left + TrackInset, HorizontalTrackLength(), ViewWidth(), content,
                                m_horizontalOffset, MinThumbHeight);
}

Gfx::Rect ScrollView::HorizontalThumbBounds() const {
    const auto thumb = HorizontalThumb();
    const auto& b = Bounds();
    return {thumb.Start, b.Bottom - 9, thumb.Start + thumb.Length, b.Bottom - 4};
}

// The strip that takes presses; HorizontalThumbBounds is the 5-pixel bar drawn near its edge.
Gfx::Rect ScrollView::HorizontalBarBounds() const {
    const auto& b = Bounds();
    return {b.Left, b.Bottom - BarWidth, b.Right, b.Bottom};
}

ScrollBarMath::ThumbSpan ScrollView::VerticalThumb() const {
    // A content without height cannot be scrolled; the whole track stands for it.
    const float content = m_content ? m_content->Bounds().Height() : 0.0f;
    return ScrollBarMath::Thumb(Bounds().Top + TrackInset, TrackLength(), Bounds().Height(), content, m_scrollOffset,
                                MinThumbHeight);
}

Gfx::Rect ScrollView::ThumbBounds() const {
    const auto thumb = VerticalThumb();
    const auto& b = Bounds();
    return {b.Right - 9, thumb.Start, b.Right - 4, thumb.Start + thumb.Length};
}

Gfx::Rect ScrollView::BarBounds() const {
    const auto& b = Bounds();
    return {b.Right - BarWidth, b.Top, b.Right, b.Bottom};
}

// Expects rect where it stands now, with the current offset applied. For a view from 0 to 100 and
// a rectangle from 50 to 250, the first step shifts by 150 and puts the top at -100; the second
// takes 100 back, so the offset grows by 50 and the top meets the view's edge.
void ScrollView::ScrollIntoView(const Gfx::Rect& rect) {
    const auto& b = Bounds();
    float offset = m_scrollOffset;
    float shift = 0;
    if (rect.Bottom > b.Bottom) shift = rect.Bottom - b.Bottom;
    // The rectangle has moved up by the first step; a top that now sits above the view wins.
    const float top = rect.Top - shift;
    offset += shift;
    if (top < b.Top) offset -= b.Top - top;
    m_scrollOffset = std::clamp(offset, 0.0f, MaxOffset());
}

void ScrollView::ScrollIntoViewHorizontally(const Gfx::Rect& rect) {
    if (!m_horizontalScroll) return;
    const auto& b = Bounds();
    const float right = b.Left + ViewWidth();
    float offset = m_horizontalOffset;
    float shift = 0;
    if (rect.Right > right) shift = rect.Right - right;
    // As above: a left edge the first step moved out of the view wins.
    const float left = rect.Left - shift;
    offset += shift;
    if (left < b.Left) offset -= b.Left - left;
    m_horizontalOffset = std::clamp(offset, 0.0f, MaxHorizontalOffset());
}

// The margin widens only the area to reveal; the result is the plain rectangle moved by the change
// in offset. Going from offset 20 to 100 moves it by 20 - 100 = -80, that is upwards, although the
// content itself follows only in Layout.
Gfx::Rect ScrollView::RevealDescendant(const Gfx::Rect& rect) {
    const float top = m_scrollOffset;
    const float left = m_horizontalOffset;
    const Gfx::Rect room = rect.Inflate(m_revealMargin, m_revealMargin);
    ScrollIntoView(room);
    ScrollIntoViewHorizontally(room);
    // What is already in view leaves both offsets as they were and must not count as a user
    // scroll.
    if (top == m_scrollOffset && left == m_horizontalOffset) return rect;
    OnUserScroll();
    return rect.Offset(left - m_horizontalOffset, top - m_scrollOffset);
}

// Clamps again because the content or the view may have changed size since an offset was written.
// The content's bounds must hold its size by now: they give both the scroll range and the slot's
// height.
void ScrollView::Layout() {
    if (m_content) {
        // Whole pixels keep text crisp; nearbyint rounds ties to even in the default rounding mode.
        m_scrollOffset = std::nearbyint(std::clamp(m_scrollOffset, 0.0f, MaxOffset()));
        m_horizontalOffset = std::nearbyint(std::clamp(m_horizontalOffset, 0.0f, MaxHorizontalOffset()));
        const auto& b = Bounds();
        float height = m_content->Bounds().Height();
        // A content shorter than the view gets a slot of the view's height; a taller one keeps its
        // own and stays scrollable.
        if (m_fillViewport) height = std::max(height, b.Height());
        const float top = b.Top - m_scrollOffset;
        // The slot keeps the view's width; a content that lays itself out wider keeps its own width
        // and is only shifted left by the sideways offset.
        const float left = b.Left - m_horizontalOffset;
        const Gfx::Rect slot{left, top, left + ViewWidth(), top + height};
        m_content->Place(m_content->AlignInSlot(slot));
        m_content->SetIsArranged(true);
    }
    Panel::Layout();
}

void ScrollView::Draw(Gfx::Canvas& canvas) {
    const auto& b = Bounds();
    if ((b.Width() <= 0 && b.Height() <= 0) || !IsVisible() || IsOutsideVisibleArea(canvas)) return;
    OnDraw(canvas);

    // The clips hold for the children only. The thumbs are drawn after the restore, since the lane
    // clip could otherwise cut the vertical one away.
    const int saved = canvas.Save();
    const float radius = CornerRadius();
    if (radius > 0) {
        canvas.ClipRoundRect(Gfx::RoundRect(b, radius), true);
    } else {
        canvas.ClipRect(b);
    }
    // A content that scrolls sideways runs on under the thumb lane; what would show there is cut at the
    // lane's edge while the thumb is drawn.
    if (m_horizontalScroll && m_contentInsetRight > 0 && MaxOffset() > 0)
        canvas.ClipRect(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Right - m_contentInsetRight, b.Bottom));
    {
        // The content is as tall as all it holds: only what meets the view is drawn.
        const VisibleArea area(canvas);
        ForEachChild([&canvas](UiElement& child) { child.Draw(canvas); });
    }
    canvas.RestoreToCount(saved);

    const auto& colors = Theme().Colors;
    if (MaxOffset() > 0)
        canvas.DrawRoundRect(ThumbBounds(), 2.5f, 2.5f,
                             Gfx::Paint(m_dragging ? colors.TextMuted : colors.Border, true));
    if (MaxHorizontalOffset() > 0)
        canvas.DrawRoundRect(HorizontalThumbBounds(), 2.5f, 2.5f,
                             Gfx::Paint(m_draggingHorizontal ? colors.TextMuted : colors.Border, true));
}

// The bars lie over the content, so a point on an active bar goes to the view itself and not to
// the child beneath. If the view takes no hits, that point hits nothing.
std::shared_ptr<UiElement> ScrollView::FindElementAt(Gfx::Point point) {
    if (!IsVisible() || !Bounds().Contains(point.X, point.Y)) return nullptr;
    if ((MaxOffset() > 0 && BarBounds().Contains(point.X, point.Y)) ||
        (MaxHorizontalOffset() > 0 && HorizontalBarBounds().Contains(point.X, point.Y)))
        return IsHitTestVisible() ? shared_from_this() : nullptr;
    return Panel::FindElementAt(point);
}

// Children scrolled out of the view still have bounds outside it, so the point is checked against
// the viewport first.
std::shared_ptr<UiElement> ScrollView::FindFocusableAt(Gfx::Point point) {
    if (!Bounds().Contains(point.X, point.Y)) return nullptr;
    return Panel::FindFocusableAt(point);
}

// The vertical bar is tested first and wins the corner where both strips cross, as long as there
// is something to scroll vertically.
void ScrollView::OnPointerDown(const PointerEvent& e) {
    if (MaxOffset() <= 0 || !BarBounds().Contains(e.X, e.Y)) {
        if (MaxHorizontalOffset() <= 0 || !HorizontalBarBounds().Contains(e.X, e.Y)) return;
        const auto thumb = HorizontalThumbBounds();
        if (e.X >= thumb.Left && e.X <= thumb.Right) {
            OnUserScroll();
            m_grab = e.X - thumb.Left;
        } else {
            m_grab = thumb.Width() / 2;
            ScrollToThumbLeft(e.X - m_grab);
        }
        m_draggingHorizontal = true;
        return;
    }
    const auto thumb = ThumbBounds();
    if (e.Y >= thumb.Top && e.Y <= thumb.Bottom) {
        OnUserScroll();
        m_grab = e.Y - thumb.Top;
    } else {
        // A press beside the thumb centres it on the pointer and goes on as a drag. A thumb 50
        // high pressed for at y 200 gives a grab of 25 and asks for a top of 175, which is then
        // kept within the track.
        m_grab = thumb.Height() / 2;
        ScrollToThumbTop(e.Y - m_grab);
    }
    m_dragging = true;
}

void ScrollView::OnPointerMove(const PointerEvent& e) {
    // Taking off m_grab keeps the pointer on the same spot of the thumb; without it the thumb's
    // top would jump to the pointer.
    if (m_dragging && IsPressed()) ScrollToThumbTop(e.Y - m_grab);
    if (m_draggingHorizontal && IsPressed()) ScrollToThumbLeft(e.X - m_grab);
}

void ScrollView::OnPointerUp(const PointerEvent&) {
    m_dragging = false;
    m_draggingHorizontal = false;
}

void ScrollView::ScrollToThumbLeft(float thumbLeft) {
    OnUserScroll();
    const float usable = HorizontalTrackLength() - HorizontalThumb().Length;
    if (usable <= 0) return;
    const float share = std::clamp((thumbLeft - (Bounds().Left + TrackInset)) / usable, 0.0f, 1.0f);
    m_horizontalOffset = MaxHorizontalOffset() * share;
}

// The inverse of Thumb: with 150 of free travel and a scroll range of 300, a thumb top 75 below
// the track's start gives a share of 0.5 and an offset of 150.
void ScrollView::ScrollToThumbTop(float thumbTop) {
    OnUserScroll();
    const float usable = TrackLength() - VerticalThumb().Length;
    // A thumb that fills its track has no travel to divide by.
    if (usable <= 0) return;
    const float share = std::clamp((thumbTop - (Bounds().Top + TrackInset)) / usable, 0.0f, 1.0f);
    m_scrollOffset = MaxOffset() * share;
}

bool ScrollView::OnScroll(float dy, float dx, KeyModifiers modifiers) {
    // A sideways wheel, or Shift with the wheel, moves the content sideways when it can go there.
    const float sideways = dx != 0 ? dx : vt::HasFlag(modifiers, KeyModifiers::Shift) ? dy : 0.0f;
    const float max = MaxHorizontalOffset();
    if (sideways != 0 && max > 0) {
        OnUserScroll();
        m_horizontalOffset = std::clamp(m_horizontalOffset - sideways * m_scrollSpeed, 0.0f, max);
        return true;
    }
    // With nowhere to go sideways, even a Shift wheel falls through to vertical scrolling.
    return OnScroll(dy, dx);
}

bool ScrollView::OnScroll(float dy, float) {
    const float max = MaxOffset();
    // False tells the caller that nothing here can scroll. At either end of a real range the
    // result is still true, though the clamp leaves the offset unchanged.
    if (max <= 0) return false;
    OnUserScroll();
    m_scrollOffset = std::clamp(m_scrollOffset - dy * m_scrollSpeed, 0.0f, max);
    return true;
}

} // namespace Vantrel
