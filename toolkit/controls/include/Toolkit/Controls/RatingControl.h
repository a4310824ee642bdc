#pragma once

// A row of stars; the value is how many are filled, 0 meaning no rating. A press previews the star
// under the pointer (dragging moves the preview) and the click commits it; clicking the current
// value again clears the rating unless AllowClear is off.

#include "Gfx/Color.h"
#include "Toolkit/Core/UiElement.h"

#include "vt/event.h"

#include <cstdint>

namespace Vantrel {

class RatingControl : public UiElement {
public:
    int32_t Value() const { return m_value; }
    // Clamped into [0, Maximum]; ValueChanged on a real change. While Maximum is negative there is no
    // such range: the value is refused (ArgumentException) and nothing stored.
    void SetValue(int32_t value);
    // The number of stars.
    int32_t Maximum() const { return m_maximum; }
    void SetMaximum(int32_t value) { m_maximum = value; }
    float StarSize() const { return m_starSize; }
    void SetStarSize(float value) { m_starSize = value; }
    float Spacing() const { return m_spacing; }
    void SetSpacing(float value) { m_spacing = value; }
    bool AllowClear() const { return m_allowClear; }
    void SetAllowClear(bool value) { m_allowClear = value; }

    // The star (1-based) under x: left of the first star is star 1, the gap after a star is that star.
    // 0 only when there are no stars.
    int32_t StarFromX(float x) const;
    // The star previewed by the current press, −1 when none.
    int32_t Preview() const { return m_preview; }

    vt::Event<int32_t> ValueChanged;

    // A five-pointed star filling the shorter side of rect, first point straight up.
    static void DrawFilledStar(Gfx::Canvas& canvas, const Gfx::Rect& rect, Gfx::Color color);

    void OnDraw(Gfx::Canvas& canvas) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerMove(const PointerEvent& e) override;
    void OnClick() override;

private:
    int32_t m_value = 0;
    int32_t m_maximum = 5;
    float m_starSize = 24;
    float m_spacing = 4;
    bool m_allowClear = true;
    int32_t m_preview = -1;
};

} // namespace Vantrel
