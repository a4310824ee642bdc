#pragma once

// A filled and/or outlined ellipse inscribed in its bounds.
// The outline is stroked on the bounds themselves, so half of it lies outside them.

#include "Toolkit/Controls/ShapeElement.h"

namespace Vantrel {

class Ellipse : public FilledShapeElement {
public:
    Ellipse() : FilledShapeElement(1) {}

    void OnDraw(Gfx::Canvas& canvas) override;
};

} // namespace Vantrel
