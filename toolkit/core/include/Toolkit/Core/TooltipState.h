#pragma once

// When the hovered element's tooltip shows: once the pointer has rested on the element for a delay,
// fading in over a tenth of a second. A press or a wheel step hides it until the pointer reaches
// another element.

namespace Vantrel {

class UiElement;

class TooltipState {
public:
    static constexpr float Delay = 0.6f;

    float Timer() const { return m_timer; }
    bool IsSuppressed() const { return m_suppressed; }

    // The pointer reached another element: time it afresh.
    void Restart() {
        m_timer = 0;
        m_suppressed = false;
    }
    void Suppress() {
        m_suppressed = true;
        m_timer = 0;
    }
    // Counts dt while the hovered element has a tooltip and it is not suppressed.
    void Advance(float dt, const UiElement* hovered);

    // Whether the hovered element's tooltip is due, and its fade-in (0..1).
    bool IsShowing(const UiElement* hovered) const;
    float Alpha() const;

private:
    float m_timer = 0;
    bool m_suppressed = false;
};

} // namespace Vantrel
