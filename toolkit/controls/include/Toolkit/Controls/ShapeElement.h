#pragma once

// The outline every shape element draws with, and the fill of the shapes that enclose an area.

#include "Toolkit/Core/UiElement.h"

#include "Gfx/Color.h"

#include <optional>

namespace Vantrel {

class ShapeElement : public UiElement {
public:
    // Unset follows the theme's Border.
    const std::optional<Gfx::Color>& Stroke() const { return m_stroke; }
    void SetStroke(std::optional<Gfx::Color> value) { m_stroke = value; }
    // 0 or less draws no outline.
    float StrokeWidth() const { return m_strokeWidth; }
    void SetStrokeWidth(float value) { m_strokeWidth = value; }

protected:
    explicit ShapeElement(float strokeWidth) : m_strokeWidth(strokeWidth) {}

    // Left open to the shapes' drawing code, which reads them on every frame.
    std::optional<Gfx::Color> m_stroke;
    float m_strokeWidth;
};

class FilledShapeElement : public ShapeElement {
public:
    // Unset, or fully transparent, draws no fill.
    const std::optional<Gfx::Color>& Fill() const { return m_fill; }
    void SetFill(std::optional<Gfx::Color> value) { m_fill = value; }

protected:
    using ShapeElement::ShapeElement;

    std::optional<Gfx::Color> m_fill;
};

} // namespace Vantrel
