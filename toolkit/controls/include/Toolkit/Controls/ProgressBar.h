#pragma once

// A horizontal pill filled to a fraction of its range. Display only: it lets pointer events through.

#include "Toolkit/Core/UiElement.h"

#include "Gfx/Color.h"

#include <optional>

namespace Vantrel {

class ProgressBar : public UiElement {
public:
    ProgressBar();

    float Minimum() const { return m_minimum; }
    void SetMinimum(float value) { m_minimum = value; }
    float Maximum() const { return m_maximum; }
    void SetMaximum(float value) { m_maximum = value; }
    float Value() const { return m_value; }
    // Clamped into [Minimum, Maximum]; with Minimum above Maximum the value goes to Minimum.
    void SetValue(float value);
    // Unset follows the theme: Accent, or AccentDisabled when disabled.
    const std::optional<Gfx::Color>& FillColor() const { return m_fillColor; }
    void SetFillColor(std::optional<Gfx::Color> value) { m_fillColor = value; }

    // The filled share of the range, 0 when the range is empty or reversed.
    float Fraction() const;

    void OnDraw(Gfx::Canvas& canvas) override;

private:
    float m_minimum = 0;
    float m_maximum = 100;
    float m_value = 0;
    std::optional<Gfx::Color> m_fillColor;
};

} // namespace Vantrel
