#pragma once

// A one-line divider across its bounds: horizontal lines span the width, vertical ones the height.

#include "Toolkit/Core/Orientation.h"
#include "Toolkit/Core/UiElement.h"

#include "Gfx/Color.h"

#include <optional>

namespace Vantrel {

class Separator : public UiElement {
public:
    Separator();

    Vantrel::Orientation Orientation() const { return m_orientation; }
    void SetOrientation(Vantrel::Orientation value) { m_orientation = value; }
    float Thickness() const { return m_thickness; }
    void SetThickness(float value) { m_thickness = value; }
    // Unset follows the theme's Border.
    const std::optional<Gfx::Color>& Color() const { return m_color; }
    void SetColor(std::optional<Gfx::Color> value) { m_color = value; }

    void OnDraw(Gfx::Canvas& canvas) override;

private:
    Vantrel::Orientation m_orientation = Vantrel::Orientation::Horizontal;
    float m_thickness = 1;
    std::optional<Gfx::Color> m_color;
};

} // namespace Vantrel
