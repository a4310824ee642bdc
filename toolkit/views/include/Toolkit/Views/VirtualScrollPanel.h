#pragma once

// The base of the virtualised lists: a rounded box whose rows are placed by the derived view relative
// to a vertical offset kept in double, clipped to the box, with the thumb drawn over the right edge.
// The wheel and a drag of the thumb move the offset.

#include "Toolkit/Core/Panel.h"
#include "Toolkit/Views/VerticalScroll.h"

namespace Vantrel {

class VirtualScrollPanel : public Panel {
public:
    double ScrollOffset() const { return m_scroll.Offset(); }
    void SetScrollOffset(double value) { m_scroll.SetOffset(value); }
    float ScrollSpeed() const { return m_scroll.Speed(); }
    void SetScrollSpeed(float value) { m_scroll.SetSpeed(value); }

    void Draw(Gfx::Canvas& canvas) override;
    std::shared_ptr<UiElement> FindElementAt(Gfx::Point point) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerMove(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    using Panel::OnScroll;
    bool OnScroll(float dy, float dx) override;

protected:
    // The height of everything that scrolls, padding included.
    virtual double ScrollExtent() = 0;
    VerticalScroll& Scroll() { return m_scroll; }

private:
    VerticalScroll m_scroll;
};

} // namespace Vantrel
