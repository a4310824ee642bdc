#pragma once

// A circular progress indicator: a spinning 270° arc while indeterminate, else an arc from twelve
// o'clock filled to a fraction of the range. Display only: it lets pointer events through. The spinner
// stands still while the theme's motion is reduced.

#include "Toolkit/Core/UiElement.h"

#include "Gfx/Color.h"

#include <optional>

namespace Vantrel {

class ProgressRing : public UiElement {
public:
    static constexpr float IndeterminateSweep = 270;

    ProgressRing();

    bool IsIndeterminate() const { return m_isIndeterminate; }
    void SetIsIndeterminate(bool value) { m_isIndeterminate = value; }
    float Minimum() const { return m_minimum; }
    void SetMinimum(float value) { m_minimum = value; }
    float Maximum() const { return m_maximum; }
    void SetMaximum(float value) { m_maximum = value; }
    // Stored as given; clamped only when drawn.
    float Value() const { return m_value; }
    void SetValue(float value) { m_value = value; }
    float Thickness() const { return m_thickness; }
    void SetThickness(float value) { m_thickness = value; }
    // Seconds per full turn of the spinning arc; 0 or less stops it.
    float RevolutionSeconds() const { return m_revolutionSeconds; }
    void SetRevolutionSeconds(float value) { m_revolutionSeconds = value; }
    // Unset follows the theme's Accent.
    const std::optional<Gfx::Color>& Color() const { return m_color; }
    void SetColor(std::optional<Gfx::Color> value) { m_color = value; }

    // Where the spinning arc starts, in degrees clockwise from three o'clock (0..360).
    float Angle() const { return m_angle; }
    // The determinate share of the range, clamped to 0..1; 0 for an empty or reversed range.
    float Fraction() const;

    void Update(float dt) override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    bool m_isIndeterminate = true;
    float m_minimum = 0;
    float m_maximum = 100;
    float m_value = 0;
    float m_thickness = 3;
    float m_revolutionSeconds = 1.125f;
    std::optional<Gfx::Color> m_color;
    float m_angle = 0;
};

} // namespace Vantrel
