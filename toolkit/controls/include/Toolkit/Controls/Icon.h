#pragma once

// One icon as an element, for screens and markup. Controls draw their icons through IconRenderer
// directly; this wraps the same call. It never takes pointer input, so an icon laid over a control
// leaves the clicks to the control.

#include "Gfx/Color.h"
#include "Toolkit/Controls/IconGlyph.h"
#include "Toolkit/Core/UiElement.h"

#include <optional>

namespace Vantrel {

class Icon : public UiElement {
public:
    Icon();

    // Which glyph to draw.
    IconGlyph Glyph() const { return m_glyph; }
    void SetGlyph(IconGlyph value) { m_glyph = value; }
    // Glyph color; null follows the theme (Text, or TextDisabled when disabled).
    const std::optional<Gfx::Color>& Color() const { return m_color; }
    void SetColor(std::optional<Gfx::Color> value) { m_color = value; }
    // Stroke weight of the glyph lines.
    float StrokeWidth() const { return m_strokeWidth; }
    void SetStrokeWidth(float value) { m_strokeWidth = value; }

    void OnDraw(Gfx::Canvas& canvas) override;

private:
    IconGlyph m_glyph = IconGlyph::None;
    std::optional<Gfx::Color> m_color;
    float m_strokeWidth = 1.6f;
};

} // namespace Vantrel
