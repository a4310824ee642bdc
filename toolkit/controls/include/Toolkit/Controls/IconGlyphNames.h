#pragma once

// Turns icon names written in documents, module shells and code into glyphs. Both the member names
// ("ChevronDown") and the icon font's Material names ("expand_more") are accepted, without regard to
// case; where the two sets share a name, the member name wins.

#include "Toolkit/Controls/IconGlyph.h"

#include <optional>
#include <string_view>

namespace Vantrel {

class IconGlyphNames final {
public:
    IconGlyphNames() = delete;

    // The glyph the trimmed text names; nothing for a missing, blank or unknown text. "None" names
    // IconGlyph::None and so gives a value.
    static std::optional<IconGlyph> TryParse(std::optional<std::string_view> text);
};

} // namespace Vantrel
