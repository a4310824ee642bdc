#pragma once

// What the canvas draws for text: glyphs of one typeface at one size, each at its pen position.

#include "Gfx/FontStyle.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Vantrel::Gfx {

class Typeface;

struct GlyphRun {
    std::shared_ptr<Gfx::Typeface> Typeface;
    float Size = 12;
    FontEdging Edging = FontEdging::Antialias;
    FontHinting Hinting = FontHinting::Slight;
    std::vector<std::uint16_t> Glyphs;
    // Pen x of each glyph relative to the run's origin.
    std::vector<float> Positions;
    // Sum of the advances: where the next run would start.
    float Width = 0;
};

} // namespace Vantrel::Gfx
