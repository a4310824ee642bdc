#pragma once

// Picks an opaque colour by hue, saturation and value: a square on the left shows saturation across
// and value down for the current hue, a strip on the right shows the hue spectrum. Dragging in
// either area moves its marker and reports the new colour; a drag that leaves the control keeps
// working, pinned to the area's edges.

#include "Toolkit/Core/UiElement.h"

#include "Gfx/Color.h"

#include "vt/event.h"

#include <cstdint>

namespace Vantrel {

class ColorPicker : public UiElement {
public:
    enum class DragMode : int32_t { None = 0, Square = 1, Strip = 2 };

    ColorPicker() = default;

    // The colour of the current hue, saturation and value, always opaque.
    Gfx::Color Color() const { return FromHsv(m_hue, m_saturation, m_value); }
    // Moves the markers to the colour (its alpha ignored) without raising ColorChanged.
    void SetColor(Gfx::Color value);

    float Hue() const { return m_hue; }
    float Saturation() const { return m_saturation; }
    float Value() const { return m_value; }
    DragMode Drag() const { return m_drag; }

    // The saturation-value square and the hue strip, in scene coordinates.
    Gfx::Rect SvRect() const;
    Gfx::Rect HueRect() const;

    vt::Event<Gfx::Color> ColorChanged;

    // Hue in degrees, saturation and value in 0..1; channels truncated toward zero.
    static Gfx::Color FromHsv(float hue, float saturation, float value);
    struct Hsv {
        float Hue = 0;
        float Saturation = 0;
        float Value = 0;
    };
    static Hsv ToHsv(Gfx::Color color);

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerMove(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    void Apply(float x, float y);

    float m_hue = 0;
    float m_saturation = 1;
    float m_value = 1;
    DragMode m_drag = DragMode::None;
};

} // namespace Vantrel
