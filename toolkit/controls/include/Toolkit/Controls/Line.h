#pragma once

// A straight line across its bounds in one of four directions, solid or dashed.

#include "Toolkit/Controls/ShapeElement.h"

#include "Gfx/Point.h"

#include "vt/enum.h"

#include <cstdint>
#include <utility>

namespace Vantrel {

// How the two end points of a line or arrow sit in the bounds.
VT_DEFINE_ENUM(LineDirection, int32_t, "Vantrel.LineDirection",
               (Horizontal, Vertical, DiagonalDown, DiagonalUp))

// Left-middle to right-middle, top-centre to bottom-centre, top-left to bottom-right or bottom-left
// to top-right; a value outside the enumeration maps like Horizontal.
std::pair<Gfx::Point, Gfx::Point> LineEndPoints(const Gfx::Rect& bounds, LineDirection direction);

class Line : public ShapeElement {
public:
    Line() : ShapeElement(2) {}

    LineDirection Direction() const { return m_direction; }
    void SetDirection(LineDirection value) { m_direction = value; }
    // Above 0: dashes of this length with gaps of 0.6 of it.
    float DashLength() const { return m_dashLength; }
    void SetDashLength(float value) { m_dashLength = value; }

    void OnDraw(Gfx::Canvas& canvas) override;

private:
    LineDirection m_direction = LineDirection::Horizontal;
    float m_dashLength = 0;
};

} // namespace Vantrel
