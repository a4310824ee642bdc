#pragma once

// The system's installed fonts, through fontconfig. One process-wide instance; safe from any thread.
// Every typeface it hands out is interned by file and face index, so the same face is always the same
// object (callers compare fallback typefaces by identity).

#include "Gfx/FontStyle.h"
#include "Gfx/Typeface.h"

#include <memory>
#include <string_view>

namespace Vantrel::Gfx {

class FontManager {
public:
    static FontManager& Default();

    // The installed face of that family closest to the style, or null when the family is not
    // installed. Generic families ("sans-serif", "serif", "monospace") always match.
    std::shared_ptr<Typeface> MatchFamilyStyle(std::string_view family, FontStyle style);
    // The best face fontconfig offers for the family, falling back like fontconfig does; never null.
    std::shared_ptr<Typeface> MatchFamilyStyleOrFallback(std::string_view family, FontStyle style);
    // A face that has a glyph for the code point, as close to the family and style as fontconfig
    // finds, or null when no installed face has it. The answer (null included) is remembered for the
    // life of the process per (family, weight, width, slant, code point).
    std::shared_ptr<Typeface> MatchFamilyStyleCharacter(std::string_view family, FontStyle style,
                                                        char32_t codepoint);
    std::shared_ptr<Typeface> DefaultTypeface(FontStyle style = {});

    // How many character matches asked fontconfig (cache misses); for tests of the cache.
    std::size_t CharacterMatchCount() const;

    // The typeface of a font file, made once per (path, face index).
    std::shared_ptr<Typeface> TypefaceForFile(const std::string& path, int faceIndex);

    FontManager(const FontManager&) = delete;
    FontManager& operator=(const FontManager&) = delete;

private:
    FontManager();
    ~FontManager();
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace Vantrel::Gfx
