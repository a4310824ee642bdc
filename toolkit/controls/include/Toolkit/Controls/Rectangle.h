#pragma once

// A filled and/or outlined rectangle over its bounds, with optional rounded corners.
// The outline is stroked on the bounds themselves, so half of it lies outside them.

#include "Toolkit/Controls/ShapeElement.h"

namespace Vantrel {

class Rectangle : public FilledShapeElement {
public:
    Rectangle() : FilledShapeElement(1) {}

    float CornerRadius() const { return m_cornerRadius; }
    void SetCornerRadius(float value) { m_cornerRadius = value; }

    void OnDraw(Gfx::Canvas& canvas) override;

private:
    float m_cornerRadius = 0;
};

} // namespace Vantrel
