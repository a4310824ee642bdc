#pragma once

// A value on a horizontal track, chosen by pressing or dragging anywhere on the control. The track
// keeps 8 pixels free at each end so that the thumb at either extreme stays inside the bounds.

#include "Toolkit/Core/UiElement.h"

#include "vt/event.h"

namespace Vantrel {

class Slider : public UiElement {
public:
    static constexpr float TrackInset = 8;

    float Value() const { return m_value; }
    // Clamped into the range between Minimum and Maximum, taken in either order; ValueChanged on a
    // real change.
    void SetValue(float value);
    float Minimum() const { return m_minimum; }
    // The bound is stored and the value clamped to the new range.
    void SetMinimum(float value);
    float Maximum() const { return m_maximum; }
    void SetMaximum(float value);

    // Re-applies the clamp to the current value.
    void ClampToRange();
    // Maps x on the track to a value; nothing when the track has no length.
    void SetValueFromPointer(float x);
    // Where the thumb is drawn: the left end of the track while the range is not positive.
    float ThumbX() const;

    vt::Event<float> ValueChanged;

    void OnDraw(Gfx::Canvas& canvas) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerMove(const PointerEvent& e) override;

private:
    float m_value = 0;
    float m_minimum = 0;
    float m_maximum = 100;
};

} // namespace Vantrel
