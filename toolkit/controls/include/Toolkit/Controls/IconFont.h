#pragma once

// The embedded icon font: a small subset of Material Symbols Rounded carried inside the executable,
// and the table that says which icon glyph sits at which code point of it. Icons are drawn from this
// font whenever it loads; the outline table and the stroke drawings are only the fallback.

#include "Toolkit/Controls/IconGlyph.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace Vantrel {

namespace Gfx {
class Typeface;
}

class IconFont final {
public:
    IconFont() = delete;

    static constexpr std::string_view ResourceName = "Vantrel.Assets.MaterialSymbolsRounded-Vantrel.ttf";

    struct GlyphEntry {
        IconGlyph Glyph = IconGlyph::None;
        std::string_view MaterialName;
        char32_t Codepoint = 0;
    };

    // The icon typeface, loaded on first use; null when the font is missing or cannot be read. A
    // failed load is not retried.
    static std::shared_ptr<Gfx::Typeface> Typeface();

    // The 109 glyphs the font holds, in a fixed order.
    static std::span<const GlyphEntry> GlyphTable();
    // The entry of one glyph, or null when the font has none for it.
    static const GlyphEntry* Find(IconGlyph glyph);

    // Where the font bytes come from: given the resource name, the bytes or nothing.
    using ResourceOpener = std::function<std::optional<std::vector<std::uint8_t>>(std::string_view name)>;
    // Replaces the source of the font bytes and forgets the loaded typeface and the failure flag, so
    // the next Typeface() loads again; an empty opener restores the embedded resource. Tests use it to
    // take the font away or hand in broken bytes.
    static void SetResourceOpener(ResourceOpener opener);
};

} // namespace Vantrel
