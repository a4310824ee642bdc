#pragma once

// A bar in a level's colour: solid for the per-day columns, or a share of a track for the level rows.

#include "Monitor/Application/Fault.h"

#include "Toolkit/Core/UiElement.h"

namespace Vantrel::Monitor::Presentation::Shared {

class LevelBar final : public UiElement {
public:
    Application::FaultLevel Level() const { return m_level; }
    void SetLevel(Application::FaultLevel value) { m_level = value; }
    // Drawn clamped to 0 … 1.
    double Fraction() const { return m_fraction; }
    void SetFraction(double value) { m_fraction = value; }
    bool Solid() const { return m_solid; }
    void SetSolid(bool value) { m_solid = value; }

    void OnDraw(Gfx::Canvas& canvas) override;

private:
    Application::FaultLevel m_level = Application::FaultLevel::Warning;
    double m_fraction = 0;
    bool m_solid = false;
};

} // namespace Vantrel::Monitor::Presentation::Shared
