#pragma once

// One face of one font file. Typefaces are shared (std::shared_ptr) and safe to use from several
// threads: the glyph tables they cache are guarded inside.

#include "Gfx/FontStyle.h"
#include "Gfx/Rect.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Gfx {

class Typeface {
public:
    // The installed face that fontconfig matches best for the family and style. Never null: a family
    // that is not installed gives fontconfig's fallback (on the supported systems, Noto Sans).
    static std::shared_ptr<Typeface> FromFamily(std::string_view family, FontStyle style = {});
    // The system default sans-serif face.
    static std::shared_ptr<Typeface> Default(FontStyle style = {});
    // A face read from font file bytes held in memory (an embedded font). Bytes that are not a font
    // are a vt::ArgumentException.
    static std::shared_ptr<Typeface> FromData(std::vector<std::uint8_t> bytes, int faceIndex = 0);
    // A face read from a file; a missing or unreadable file is a vt::IOException family error.
    static std::shared_ptr<Typeface> FromFile(const std::string& path, int faceIndex = 0);

    ~Typeface();
    Typeface(const Typeface&) = delete;
    Typeface& operator=(const Typeface&) = delete;

    const std::string& FamilyName() const;
    FontStyle Style() const;
    bool IsFixedPitch() const;
    // Distinct for every typeface made in this process; a cheap cache key.
    std::uint32_t UniqueId() const;
    int UnitsPerEm() const;
    int GlyphCount() const;
    // The file it was read from; empty for a face made from memory.
    const std::string& FilePath() const;

    // The glyph id the character map gives for a code point; 0 (the missing glyph) when it has none.
    std::uint16_t GlyphForCodepoint(char32_t codepoint) const;
    bool HasGlyph(char32_t codepoint) const { return GlyphForCodepoint(codepoint) != 0; }
    // Unhinted advance widths in font units.
    void GetAdvanceUnits(std::span<const std::uint16_t> glyphs, std::span<float> unitsOut) const;
    // Exact outline bounds in font units, y growing downwards; empty for a glyph without ink.
    Rect GlyphBoundsUnits(std::uint16_t glyph) const;

    struct Impl;
    Impl& GetImpl() const { return *m_impl; }
    explicit Typeface(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace Vantrel::Gfx
