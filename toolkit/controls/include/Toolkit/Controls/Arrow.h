#pragma once

// A line across its bounds with a filled triangular head at either or both ends, in the stroke's
// colour. The stroke width is the shaft's thickness; 0 or less draws neither shaft nor heads.

#include "Toolkit/Controls/Line.h"

#include <array>

namespace Vantrel {

class Arrow : public ShapeElement {
public:
    Arrow() : ShapeElement(2) {}

    LineDirection Direction() const { return m_direction; }
    void SetDirection(LineDirection value) { m_direction = value; }
    bool ArrowStart() const { return m_arrowStart; }
    void SetArrowStart(bool value) { m_arrowStart = value; }
    bool ArrowEnd() const { return m_arrowEnd; }
    void SetArrowEnd(bool value) { m_arrowEnd = value; }
    // From the tip to the middle of the head's base, which is 1.1 times as wide.
    float HeadLength() const { return m_headLength; }
    void SetHeadLength(float value) { m_headLength = value; }

    // The three corners of a head with its tip at the point, pointing along the unit direction.
    static std::array<Gfx::Point, 3> HeadTriangle(Gfx::Point tip, Gfx::Point direction, float headLength);

    void OnDraw(Gfx::Canvas& canvas) override;

private:
    LineDirection m_direction = LineDirection::Horizontal;
    bool m_arrowStart = false;
    bool m_arrowEnd = true;
    float m_headLength = 10;
};

} // namespace Vantrel
