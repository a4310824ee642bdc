/*
 * Turns UTF-8 or UTF-16 text into glyph ids of one typeface and scales that typeface's font-unit
 * metrics to the font's size. Text is decoded one code point at a time by NextCodepoint, and each
 * code point, or each malformed piece, gives exactly one glyph, so there is no shaping or kerning.
 * Widths are summed in font units and multiplied by size / units per em at the end. FillGlyphRun
 * joins these steps: ids first, then their advances, then pen positions, which MeasureInk uses to
 * place the glyph boxes.
 */
#include "Gfx/Font.h"
#include "Gfx/FontManager.h"

#include "GfxInternal.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::Gfx {

namespace {

// Lies above U+10FFFF, the highest value either decoder can produce, so it cannot be mistaken for
// a decoded character.
constexpr char32_t Invalid = 0xFFFFFFFFu;

// Next code point of UTF-8 text; malformed bytes come back one at a time as Invalid, so they draw
// as the missing glyph instead of failing.
char32_t NextCodepoint(std::string_view s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // F5..FF never start a sequence: they would decode past U+10FFFF (or, read as three bytes, to a
    // character that is not there).
    int length = b0 >= 0xF5 ? 0 : b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC2 ? 2 : 0;
    // A sequence cut off by the end of the text is malformed too; testing this first keeps the
    // reads below inside the view.
    if (length == 0 || i + std::size_t(length) > s.size()) {
        ++i;
        return Invalid;
    }
    // The shift leaves just the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3
    // and 4. E2 82 AC starts as 2, becomes 0x82 and ends as 0x20AC.
    char32_t cp = b0 & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        unsigned char b = byte(i + std::size_t(k));
        if ((b & 0xC0) != 0x80) {
            // Step over the lead byte only, so that a valid character starting at the offending
            // byte is still decoded.
            ++i;
            return Invalid;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Smallest code point that needs each length, to refuse overlong forms: E0 80 80 decodes to 0,
    // below 0x800. The test also drops surrogates and values past U+10FFFF, which a lead byte of
    // F4 can still reach.
    static constexpr char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return Invalid;
    }
    i += std::size_t(length);
    return cp;
}

// Next code point of UTF-16 text; a lone surrogate comes back as Invalid.
char32_t NextCodepoint(std::u16string_view s, std::size_t& i) {
    // Consumes the unit before looking at it, so a lone surrogate advances by one and the unit
    // after it is read afresh. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    char16_t u = s[i++];
    if (u >= 0xD800 && u <= 0xDBFF) {
        if (i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF)
            return 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(s[i++]) - 0xDC00);
        return Invalid;
    }
    if (u >= 0xDC00 && u <= 0xDFFF) return Invalid;
    return u;
}

template <class Text>
void AppendGlyphs(const Typeface& typeface, Text text, std::vector<std::uint16_t>& out) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = NextCodepoint(text, i);
        out.push_back(cp == Invalid ? std::uint16_t(0) : typeface.GlyphForCodepoint(cp));
    }
}

// Sums advances in chunks so the typeface lock is taken once per chunk, not per glyph.
template <class Text> float MeasureUnits(const Typeface& typeface, Text text) {
    constexpr std::size_t Chunk = 128;
    std::uint16_t glyphs[Chunk];
    float units[Chunk];
    double total = 0;
    std::size_t count = 0;
    auto flush = [&] {
        typeface.GetAdvanceUnits({glyphs, count}, {units, count});
        for (std::size_t k = 0; k < count; ++k)
            total += units[k];
        count = 0;
    };
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = NextCodepoint(text, i);
        glyphs[count++] = cp == Invalid ? std::uint16_t(0) : typeface.GlyphForCodepoint(cp);
        if (count == Chunk) flush();
    }
    // The last, partly filled chunk: 300 glyphs are flushed as 128, 128 and 44.
    flush();
    return float(total);
}

} // namespace

Font::Font() : m_typeface(Typeface::Default()) {}

// A null typeface is replaced by the default, as the other methods dereference m_typeface
// unchecked. A negative or NaN size becomes 0, because std::max returns its first argument when
// the comparison is false.
Font::Font(std::shared_ptr<Gfx::Typeface> typeface, float size)
    : m_typeface(typeface ? std::move(typeface) : Typeface::Default()), m_size(std::max(0.0f, size)) {}

void Font::SetSize(float size) {
    m_size = std::max(0.0f, size);
}

// Font units have y up while the results have y down, hence the minus signs: an ascender of 800 in
// a 1000-unit em at size 20 gives an Ascent of -16. Thickness, leading and the two letter heights
// stay positive distances.
FontMetrics Font::Metrics() const {
    const auto& impl = m_typeface->GetImpl();
    float scale = m_size / float(impl.unitsPerEm);
    FontMetrics m;
    m.Ascent = -impl.ascender * scale;
    m.Descent = -impl.descender * scale;
    m.Leading = impl.lineGap * scale;
    m.Top = -impl.yMax * scale;
    m.Bottom = -impl.yMin * scale;
    m.UnderlinePosition = -impl.underlinePosition * scale;
    m.UnderlineThickness = impl.underlineThickness * scale;
    m.XHeight = impl.xHeight * scale;
    m.CapHeight = impl.capHeight * scale;
    // Fonts without the OS/2 heights: read them off the glyphs.
    if (impl.xHeight == 0) m.XHeight = -GlyphBounds(GlyphId(U'x')).Top;
    if (impl.capHeight == 0) m.CapHeight = -GlyphBounds(GlyphId(U'H')).Top;
    return m;
}

std::vector<std::uint16_t> Font::GlyphIds(std::string_view utf8) const {
    std::vector<std::uint16_t> out;
    // Each glyph uses up at least one byte, so the byte count is an upper bound and the vector
    // never regrows.
    out.reserve(utf8.size());
    AppendGlyphs(*m_typeface, utf8, out);
    return out;
}

void Font::GlyphIds(std::string_view utf8, std::vector<std::uint16_t>& out) const {
    out.clear();
    AppendGlyphs(*m_typeface, utf8, out);
}

void Font::GlyphIds(std::u16string_view utf16, std::vector<std::uint16_t>& out) const {
    out.clear();
    AppendGlyphs(*m_typeface, utf16, out);
}

float Font::MeasureText(std::string_view utf8) const {
    return MeasureUnits(*m_typeface, utf8) * m_size / float(m_typeface->UnitsPerEm());
}

float Font::MeasureText(std::u16string_view utf16) const {
    return MeasureUnits(*m_typeface, utf16) * m_size / float(m_typeface->UnitsPerEm());
}

// Returns a length in bytes that ends on a whole code point. With advances of 5 each and a
// maxWidth of 12, two glyphs fit and measuredWidth is 10; if even the first is too wide, both are
// 0.
std::size_t Font::BreakText(std::string_view utf8, float maxWidth, float* measuredWidth) const {
    const float scale = m_size / float(m_typeface->UnitsPerEm());
    double total = 0;
    std::size_t fits = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodepoint(utf8, i);
        const std::uint16_t glyph = cp == Invalid ? std::uint16_t(0) : m_typeface->GlyphForCodepoint(cp);
        float units = 0;
        m_typeface->GetAdvanceUnits({&glyph, 1}, {&units, 1});
        if (float(total + units) * scale > maxWidth) break;
        total += units;
        fits = i;
    }
    if (measuredWidth != nullptr) *measuredWidth = float(total) * scale;
    return fits;
}

// Handles as many glyphs as the shorter span holds; further output elements are left untouched.
void Font::GetAdvances(std::span<const std::uint16_t> glyphs, std::span<float> advancesOut) const {
    std::size_t n = std::min(glyphs.size(), advancesOut.size());
    m_typeface->GetAdvanceUnits(glyphs.first(n), advancesOut.first(n));
    float scale = m_size / float(m_typeface->UnitsPerEm());
    for (std::size_t i = 0; i < n; ++i)
        advancesOut[i] *= scale;
}

float Font::Advance(std::uint16_t glyph) const {
    float advance = 0;
    GetAdvances({&glyph, 1}, {&advance, 1});
    return advance;
}

Rect Font::GlyphBounds(std::uint16_t glyph) const {
    Rect units = m_typeface->GlyphBoundsUnits(glyph);
    float scale = m_size / float(m_typeface->UnitsPerEm());
    return {units.Left * scale, units.Top * scale, units.Right * scale, units.Bottom * scale};
}

Rect Font::MeasureInk(std::string_view utf8) const {
    GlyphRun run;
    FillGlyphRun(utf8, run);
    Rect ink;
    for (std::size_t i = 0; i < run.Glyphs.size(); ++i)
        ink = ink.Union(GlyphBounds(run.Glyphs[i]).Offset(run.Positions[i], 0));
    return ink;
}

GlyphRun Font::MakeGlyphRun(std::string_view utf8) const {
    GlyphRun run;
    FillGlyphRun(utf8, run);
    return run;
}

// Overwrites every field it sets, so a run can be reused and its vectors keep their capacity.
void Font::FillGlyphRun(std::string_view utf8, GlyphRun& run) const {
    run.Typeface = m_typeface;
    run.Size = m_size;
    run.Edging = m_edging;
    run.Hinting = m_hinting;
    GlyphIds(utf8, run.Glyphs);
    // Positions must have the glyph count before GetAdvances, which fills no more than the span it
    // is given.
    run.Positions.resize(run.Glyphs.size());
    GetAdvances(run.Glyphs, run.Positions);
    // Turn advances into pen positions in place.
    float pen = 0;
    // The advance is read before its slot is overwritten: 5, 6, 7 become 0, 5, 11, and the pen
    // ends at 18, the run's width.
    for (float& position : run.Positions) {
        float advance = position;
        position = pen;
        pen += advance;
    }
    run.Width = pen;
}

} // namespace Vantrel::Gfx
