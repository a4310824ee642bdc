#pragma once

// A lower and an upper value on one horizontal track. A press picks the nearer thumb (the upper one
// on a tie, so coincident thumbs can still be pulled apart to the right) and drags it; the thumbs
// never cross.

#include "Toolkit/Core/UiElement.h"

#include "vt/event.h"

namespace Vantrel {

class RangeSlider : public UiElement {
public:
    static constexpr float TrackInset = 8;

    float LowerValue() const { return m_lower; }
    // Clamped into [Minimum, UpperValue]; RangeChanged on a real change. While Minimum lies above
    // UpperValue there is no such range: the value is refused (ArgumentException) and nothing stored.
    void SetLowerValue(float value);
    float UpperValue() const { return m_upper; }
    // Clamped into [LowerValue, Maximum]; refused in the same way while LowerValue lies above Maximum.
    void SetUpperValue(float value);
    // The bounds are stored alone; neither value moves.
    float Minimum() const { return m_minimum; }
    void SetMinimum(float value) { m_minimum = value; }
    float Maximum() const { return m_maximum; }
    void SetMaximum(float value) { m_maximum = value; }

    float TrackLeft() const;
    float TrackRight() const;
    float ValueToX(float value) const;
    float XToValue(float x) const;
    // Which thumb the current drag moves.
    bool IsDraggingUpper() const { return m_dragUpper; }

    // (lower, upper) after either changes.
    vt::Event<float, float> RangeChanged;

    void OnDraw(Gfx::Canvas& canvas) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerMove(const PointerEvent& e) override;

private:
    void Apply(float x);

    float m_lower = 0;
    float m_upper = 100;
    float m_minimum = 0;
    float m_maximum = 100;
    bool m_dragUpper = true;
};

} // namespace Vantrel
