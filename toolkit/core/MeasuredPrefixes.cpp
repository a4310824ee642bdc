#include "Toolkit/Core/MeasuredPrefixes.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/TextEditCore.h"

#include "Gfx/Typeface.h"

#include <cstring>

namespace Vantrel {

using TextUnits::IsHighSurrogate;
using TextUnits::IsLowSurrogate;

bool SameFontMeasure(const Gfx::Font& a, const Gfx::Font& b) {
    return a.GetTypeface() == b.GetTypeface() && a.Size() == b.Size() && a.Hinting() == b.Hinting() &&
           a.Subpixel() == b.Subpixel() && a.Edging() == b.Edging();
}

// Walks the text as GlyphFallback measures it: runs of one face each (the font's, or the face that
// stands in for characters it lacks), each run's advances summed in font units and scaled once, the
// runs' widths added up. So every prefix comes out exactly as measuring that prefix on its own would.
void MeasuredPrefixes::FallbackWidths(const Gfx::Font& font, std::u16string_view text,
                                      std::vector<float>& widths) {
    widths.assign(text.size() + 1, 0.0f);
    // Per character its face (null for the font's own), glyph and units. Stand-in faces live in the
    // process-wide fallback cache, so plain pointers to them stay valid.
    struct Character {
        const Gfx::Typeface* Face = nullptr;
        uint16_t Glyph = 0;
        int32_t Units = 1;
    };
    thread_local std::vector<Character> characters;
    characters.clear();
    characters.reserve(text.size());
    const Gfx::Typeface& own = *font.GetTypeface();
    for (size_t i = 0; i < text.size();) {
        char32_t codepoint = text[i];
        int32_t units = 1;
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            codepoint = 0x10000 + ((char32_t(text[i]) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            units = 2;
        } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
            codepoint = 0xFFFD; // as the UTF-8 form of the text holds it
        }
        Character character{nullptr, own.GlyphForCodepoint(codepoint), units};
        if (character.Glyph == 0) {
            // What GlyphFallback::Resolve answers for a character the font lacks.
            if (const auto face = GlyphFallback::Resolve(font, static_cast<int32_t>(codepoint))) {
                character.Face = face.get();
                character.Glyph = face->GlyphForCodepoint(codepoint);
            }
        }
        characters.push_back(character);
        i += static_cast<size_t>(units);
    }
    thread_local std::vector<uint16_t> glyphs;
    thread_local std::vector<float> advances;
    float base = 0;
    size_t at = 0;
    for (size_t run = 0; run < characters.size();) {
        size_t end = run;
        while (end < characters.size() && characters[end].Face == characters[run].Face)
            ++end;
        const auto& typeface = characters[run].Face ? *characters[run].Face : own;
        glyphs.clear();
        for (size_t k = run; k < end; ++k)
            glyphs.push_back(characters[k].Glyph);
        advances.resize(glyphs.size());
        typeface.GetAdvanceUnits(glyphs, advances);
        const float unitsPerEm = float(typeface.UnitsPerEm());
        double total = 0;
        float runWidth = 0;
        for (size_t k = run; k < end; ++k) {
            total += advances[k - run];
            runWidth = float(total) * font.Size() / unitsPerEm;
            if (characters[k].Units == 2) widths[at + 1] = widths[at];
            at += static_cast<size_t>(characters[k].Units);
            widths[at] = base + runWidth;
        }
        base += runWidth;
        run = end;
    }
}

std::span<const float> MeasuredPrefixes::Widths(const Gfx::Font& font, std::u16string_view text) {
    // Compared as bytes: the character-wise comparison of UTF-16 strings is many times slower.
    const bool same = m_valid && text.size() == m_text.size() &&
                      std::memcmp(text.data(), m_text.data(), text.size() * sizeof(char16_t)) == 0 &&
                      SameFontMeasure(font, m_font);
    if (!same) {
        m_text.assign(text);
        m_font = font;
        m_measure(font, text, m_widths);
        m_valid = true;
    }
    return m_widths;
}

} // namespace Vantrel
