#pragma once

// A regular polygon, or a star when alternate vertices are pulled inward, stretched to its bounds
// with the first vertex pointing straight up.

#include "Toolkit/Controls/ShapeElement.h"

#include "Gfx/Path.h"

#include <cstdint>
#include <optional>

namespace Vantrel {

class RegularPolygon : public FilledShapeElement {
public:
    RegularPolygon() : FilledShapeElement(1) {}

    // Outer vertices; fewer than 3 counts as 3.
    int32_t Sides() const { return m_sides; }
    void SetSides(int32_t value) { m_sides = value; }
    // 0 draws the polygon; towards 1 pulls every other vertex inward. Drawn clamped to 0 … 0.95.
    float PointInset() const { return m_pointInset; }
    void SetPointInset(float value) { m_pointInset = value; }

    // The closed outline in the current bounds.
    Gfx::Path Outline() const;

    void OnDraw(Gfx::Canvas& canvas) override;

private:
    int32_t m_sides = 3;
    float m_pointInset = 0;
};

} // namespace Vantrel
