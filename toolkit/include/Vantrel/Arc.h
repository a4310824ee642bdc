#pragma once

// An arc of the ellipse inscribed in the bounds, open or closed through the centre as a pie slice.
// Angles are degrees, 0 at three o'clock and growing clockwise.

#include <Vantrel/UiElement.h>

#include <Vantrel/Gfx/Color.h>
#include <Vantrel/Gfx/Path.h>

#include <optional>

namespace Vantrel {

class Arc : public UiElement {
public:
    float StartAngle() const { return m_startAngle; }
    void SetStartAngle(float value) { m_startAngle = value; }
    // 360 is a full ring.
    float SweepAngle() const { return m_sweepAngle; }
    void SetSweepAngle(float value) { m_sweepAngle = value; }
    // Close through the centre; only a closed arc is filled.
    bool Closed() const { return m_closed; }
    void SetClosed(bool value) { m_closed = value; }
    const std::optional<Gfx::Color>& Fill() const { return m_fill; }
    void SetFill(std::optional<Gfx::Color> value) { m_fill = value; }
    const std::optional<Gfx::Color>& Stroke() const { return m_stroke; }
    void SetStroke(std::optional<Gfx::Color> value) { m_stroke = value; }
    float StrokeWidth() const { return m_strokeWidth; }
    void SetStrokeWidth(float value) { m_strokeWidth = value; }

    // The outline drawn in the current bounds.
    Gfx::Path Outline() const;

    void OnDraw(Gfx::Canvas& canvas) override;

private:
    float m_startAngle = -90;
    float m_sweepAngle = 270;
    bool m_closed = false;
    std::optional<Gfx::Color> m_fill;
    std::optional<Gfx::Color> m_stroke;
    float m_strokeWidth = 2;
};

} // namespace Vantrel
