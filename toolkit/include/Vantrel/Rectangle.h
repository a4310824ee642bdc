#pragma once

// A filled and/or outlined rectangle over its bounds, with optional rounded corners.
// The outline is stroked on the bounds themselves, so half of it lies outside them.

#include <Vantrel/UiElement.h>

#include <Vantrel/Gfx/Color.h>

#include <optional>

namespace Vantrel {

class Rectangle : public UiElement {
public:
    // Unset, or fully transparent, draws no fill.
    const std::optional<Gfx::Color>& Fill() const { return m_fill; }
    void SetFill(std::optional<Gfx::Color> value) { m_fill = value; }
    // Unset follows the theme's Border.
    const std::optional<Gfx::Color>& Stroke() const { return m_stroke; }
    void SetStroke(std::optional<Gfx::Color> value) { m_stroke = value; }
    // 0 or less draws no outline.
    float StrokeWidth() const { return m_strokeWidth; }
    void SetStrokeWidth(float value) { m_strokeWidth = value; }
    float CornerRadius() const { return m_cornerRadius; }
    void SetCornerRadius(float value) { m_cornerRadius = value; }

    void OnDraw(Gfx::Canvas& canvas) override;

private:
    std::optional<Gfx::Color> m_fill;
    std::optional<Gfx::Color> m_stroke;
    float m_strokeWidth = 1;
    float m_cornerRadius = 0;
};

} // namespace Vantrel
