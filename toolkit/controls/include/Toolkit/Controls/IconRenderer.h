#pragma once

// The one routine through which every control draws an icon. An icon comes from the embedded icon
// font when it holds the glyph, else from the outline table, else from a stroke drawing made of a few
// primitives placed as fractions of a square box.

#include "Gfx/Color.h"
#include "Gfx/Rect.h"
#include "Toolkit/Controls/IconGlyph.h"

namespace Vantrel {

namespace Gfx {
class Canvas;
}

class IconRenderer final {
public:
    IconRenderer() = delete;

    // Draws the glyph centred in rect, in the colour; strokeWidth is the line weight of stroke
    // drawings in logical pixels and does not grow with the box. Draws nothing for None, an empty
    // rectangle, or a value without a drawing; never throws for a value outside the enumeration.
    static void Draw(Gfx::Canvas& canvas, IconGlyph glyph, const Gfx::Rect& rect, Gfx::Color color,
                     float strokeWidth);

    // Fills the glyph's outline from the outline table into the square box (x0, y0, size).
    static void DrawFluent(Gfx::Canvas& canvas, IconGlyph glyph, float x0, float y0, float size,
                           Gfx::Color color);

    // True when the glyph has a stroke drawing of its own.
    static bool HasProceduralDrawing(IconGlyph glyph);

    // How many outlines have been parsed into the cache so far; for tests of the cache.
    static int CachedPathCount();
};

} // namespace Vantrel
