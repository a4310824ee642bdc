#pragma once

// Filled outlines of the most common icons on a 20-unit design grid, drawn when the icon font is not
// there. Each is SVG path data (absolute M, L, H, V, C, Z) of shapes about one unit thick.

#include "Toolkit/Controls/IconGlyph.h"

#include <optional>
#include <span>
#include <string_view>

namespace Vantrel {

class FluentIconData final {
public:
    FluentIconData() = delete;

    struct Entry {
        IconGlyph Glyph = IconGlyph::None;
        std::string_view PathData;
        float DesignSize = 20;
    };

    static std::span<const Entry> Entries();
    // The entry of one glyph, or null when the table has none for it.
    static const Entry* Find(IconGlyph glyph);
};

} // namespace Vantrel
