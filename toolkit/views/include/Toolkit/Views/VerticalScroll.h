#pragma once

// The vertical scrolling of the virtualised lists: the offset is kept in double so that rows far down
// a long list (past 16.7 million pixels, where a float stops counting whole pixels) do not jitter, and
// the content is never laid out at its full height: the list places only the rows it realises,
// relative to the offset. The thumb looks and moves like the scroll view's.

#include "Gfx/Canvas.h"
#include "Gfx/Rect.h"
#include "Toolkit/Core/PointerEvent.h"
#include "Toolkit/Controls/ScrollBarMath.h"
#include "Toolkit/Core/Theme.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {

class VerticalScroll {
public:
    static constexpr float BarWidth = 14;
    static constexpr float TrackInset = 4;
    static constexpr float MinThumb = 24;

    double Offset() const { return m_offset; }
    void SetOffset(double value) { m_offset = value; }
    float Speed() const { return m_speed; }
    void SetSpeed(float value) { m_speed = value; }
    bool IsDragging() const { return m_dragging; }

    static double MaxOffset(double content, float viewport) {
        return std::max(0.0, content - static_cast<double>(viewport));
    }
    // Clamps to the scrollable range and rounds to whole pixels, so that text stays crisp.
    void Clamp(double content, float viewport) {
        m_offset = std::nearbyint(std::clamp(m_offset, 0.0, MaxOffset(content, viewport)));
    }
    // The least change that shows [top, top + height) in a viewport of that height.
    void IntoView(double top, double height, float viewport) {
        if (viewport <= 0) return;
        if (m_offset > top) {
            m_offset = std::max(0.0, top);
        } else if (top + height > m_offset + viewport) {
            m_offset = std::max(0.0, top + height - viewport);
        }
    }

    Gfx::Rect Thumb(const Gfx::Rect& b, double content) const {
        const auto span =
            ScrollBarMath::Thumb(b.Top + TrackInset, b.Height() - 2 * TrackInset, b.Height(),
                                 static_cast<float>(content), static_cast<float>(m_offset), MinThumb);
        return {b.Right - 9, span.Start, b.Right - 4, span.Start + span.Length};
    }

    // A press in the bar lane while there is something to scroll: grabs the thumb, or centres it on
    // the pointer. True when the press was taken.
    bool Press(const Gfx::Rect& b, double content, const PointerEvent& e) {
        if (MaxOffset(content, b.Height()) <= 0 || e.X < b.Right - BarWidth || e.X >= b.Right) return false;
        const auto thumb = Thumb(b, content);
        if (e.Y >= thumb.Top && e.Y <= thumb.Bottom) {
            m_grab = e.Y - thumb.Top;
        } else {
            m_grab = thumb.Height() / 2;
            DragTo(b, content, e.Y);
        }
        m_dragging = true;
        return true;
    }
    void Move(const Gfx::Rect& b, double content, float y) {
        if (m_dragging) DragTo(b, content, y);
    }
    void Release() { m_dragging = false; }
    bool Wheel(const Gfx::Rect& b, double content, float dy) {
        const double max = MaxOffset(content, b.Height());
        if (max <= 0) return false;
        m_offset = std::clamp(m_offset - static_cast<double>(dy) * m_speed, 0.0, max);
        return true;
    }
    bool InBar(const Gfx::Rect& b, double content, Gfx::Point p) const {
        return MaxOffset(content, b.Height()) > 0 && p.X >= b.Right - BarWidth && p.X < b.Right &&
               p.Y >= b.Top && p.Y < b.Bottom;
    }

    void Draw(Gfx::Canvas& canvas, const Gfx::Rect& b, double content, const ColorTokens& colors) const {
        if (MaxOffset(content, b.Height()) <= 0) return;
        canvas.DrawRoundRect(Thumb(b, content), 2.5f, 2.5f,
                             Gfx::Paint(m_dragging ? colors.TextMuted : colors.Border, true));
    }

private:
    void DragTo(const Gfx::Rect& b, double content, float y) {
        const auto thumb = Thumb(b, content);
        const double usable = (b.Height() - 2 * TrackInset) - thumb.Height();
        if (usable <= 0) return;
        const double share = std::clamp((y - m_grab - (b.Top + TrackInset)) / usable, 0.0, 1.0);
        m_offset = MaxOffset(content, b.Height()) * share;
    }

    double m_offset = 0;
    float m_speed = 40;
    bool m_dragging = false;
    float m_grab = 0;
};

} // namespace Vantrel
