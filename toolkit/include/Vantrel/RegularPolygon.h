#pragma once

// A regular polygon, or a star when alternate vertices are pulled inward, stretched to its bounds
// with the first vertex pointing straight up.

#include <Vantrel/UiElement.h>

#include <Vantrel/Gfx/Color.h>
#include <Vantrel/Gfx/Path.h>

#include <cstdint>
#include <optional>

namespace Vantrel {

class RegularPolygon : public UiElement {
public:
    // Outer vertices; fewer than 3 counts as 3.
    int32_t Sides() const { return m_sides; }
    void SetSides(int32_t value) { m_sides = value; }
    // 0 draws the polygon; towards 1 pulls every other vertex inward. Drawn clamped to 0 … 0.95.
    float PointInset() const { return m_pointInset; }
    void SetPointInset(float value) { m_pointInset = value; }
    const std::optional<Gfx::Color>& Fill() const { return m_fill; }
    void SetFill(std::optional<Gfx::Color> value) { m_fill = value; }
    const std::optional<Gfx::Color>& Stroke() const { return m_stroke; }
    void SetStroke(std::optional<Gfx::Color> value) { m_stroke = value; }
    float StrokeWidth() const { return m_strokeWidth; }
    void SetStrokeWidth(float value) { m_strokeWidth = value; }

    // The closed outline in the current bounds.
    Gfx::Path Outline() const;

    void OnDraw(Gfx::Canvas& canvas) override;

private:
    int32_t m_sides = 3;
    float m_pointInset = 0;
    std::optional<Gfx::Color> m_fill;
    std::optional<Gfx::Color> m_stroke;
    float m_strokeWidth = 1;
};

} // namespace Vantrel
