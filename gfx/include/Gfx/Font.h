#pragma once

// A typeface at a size, with its rendering settings. "Simple text": characters map to glyphs through
// the character map and are laid out by their advance widths; there is no shaping. A Font is a small
// value (a shared typeface and a few numbers), cheap to make per draw call.

#include "Gfx/GlyphRun.h"
#include "Gfx/Rect.h"
#include "Gfx/Typeface.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace Vantrel::Gfx {

// Vertical metrics in pixels at the font's size: Ascent is negative (above the baseline), Descent
// positive, as the toolkit's centring rule expects.
struct FontMetrics {
    float Ascent = 0;
    float Descent = 0;
    float Leading = 0;
    float Top = 0;
    float Bottom = 0;
    float XHeight = 0;
    float CapHeight = 0;
    float UnderlinePosition = 0;
    float UnderlineThickness = 0;

    float LineSpacing() const { return Descent - Ascent + Leading; }
};

class Font {
public:
    // The default typeface at 12 pixels.
    Font();
    // A null typeface means the default typeface. A size below 0 is taken as 0.
    Font(std::shared_ptr<Gfx::Typeface> typeface, float size);

    const std::shared_ptr<Gfx::Typeface>& GetTypeface() const { return m_typeface; }
    float Size() const { return m_size; }
    void SetSize(float size);
    FontEdging Edging() const { return m_edging; }
    void SetEdging(FontEdging edging) { m_edging = edging; }
    FontHinting Hinting() const { return m_hinting; }
    void SetHinting(FontHinting hinting) { m_hinting = hinting; }
    bool Subpixel() const { return m_subpixel; }
    void SetSubpixel(bool subpixel) { m_subpixel = subpixel; }

    FontMetrics Metrics() const;
    float LineSpacing() const { return Metrics().LineSpacing(); }

    // The glyph ids of a text, one per code point. Invalid UTF-8 and lone surrogates give glyph 0.
    std::vector<std::uint16_t> GlyphIds(std::string_view utf8) const;
    void GlyphIds(std::string_view utf8, std::vector<std::uint16_t>& out) const;
    void GlyphIds(std::u16string_view utf16, std::vector<std::uint16_t>& out) const;
    std::uint16_t GlyphId(char32_t codepoint) const { return m_typeface->GlyphForCodepoint(codepoint); }

    // Advance width of a whole text in pixels.
    float MeasureText(std::string_view utf8) const;
    float MeasureText(std::u16string_view utf16) const;
    // Soft wrapping: the length in bytes of the longest prefix of whole code points whose advance
    // width is at most maxWidth (0 when not even the first fits), and that prefix's width.
    std::size_t BreakText(std::string_view utf8, float maxWidth, float* measuredWidth = nullptr) const;
    void GetAdvances(std::span<const std::uint16_t> glyphs, std::span<float> advancesOut) const;
    float Advance(std::uint16_t glyph) const;
    // Ink bounds of one glyph relative to its origin on the baseline, y down, in pixels.
    Rect GlyphBounds(std::uint16_t glyph) const;
    // Ink bounds of a whole text laid out from (0, 0) on the baseline.
    Rect MeasureInk(std::string_view utf8) const;

    // Glyphs and pen positions for the text, laid out from x = 0. The second form reuses the run's
    // buffers, so a caller that keeps a run draws without allocating.
    GlyphRun MakeGlyphRun(std::string_view utf8) const;
    void FillGlyphRun(std::string_view utf8, GlyphRun& run) const;

private:
    std::shared_ptr<Gfx::Typeface> m_typeface;
    float m_size = 12;
    FontEdging m_edging = FontEdging::Antialias;
    FontHinting m_hinting = FontHinting::Slight;
    bool m_subpixel = true;
};

} // namespace Vantrel::Gfx
