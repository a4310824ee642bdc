#pragma once

// An arc of the ellipse inscribed in the bounds, open or closed through the centre as a pie slice.
// Angles are degrees, 0 at three o'clock and growing clockwise. Only a closed arc is filled.

#include "Toolkit/Controls/ShapeElement.h"

#include "Gfx/Path.h"

namespace Vantrel {

class Arc : public FilledShapeElement {
public:
    Arc() : FilledShapeElement(2) {}

    float StartAngle() const { return m_startAngle; }
    void SetStartAngle(float value) { m_startAngle = value; }
    // 360 is a full ring.
    float SweepAngle() const { return m_sweepAngle; }
    void SetSweepAngle(float value) { m_sweepAngle = value; }
    // Close through the centre; only a closed arc is filled.
    bool Closed() const { return m_closed; }
    void SetClosed(bool value) { m_closed = value; }

    // The outline drawn in the current bounds.
    Gfx::Path Outline() const;

    void OnDraw(Gfx::Canvas& canvas) override;

private:
    float m_startAngle = -90;
    float m_sweepAngle = 270;
    bool m_closed = false;
};

} // namespace Vantrel
