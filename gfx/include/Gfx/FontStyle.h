#pragma once

namespace Vantrel::Gfx {

enum class FontSlant { Upright, Italic, Oblique };

// How glyphs are rasterised: edging is the antialiasing of their edges, hinting how far outlines are
// fitted to the pixel grid.
enum class FontEdging { Alias, Antialias, SubpixelAntialias };
enum class FontHinting { None, Slight, Normal, Full };

// Weight 100..1000 (400 normal, 600 semi-bold, 700 bold), width class 1..9 (5 normal).
struct FontStyle {
    int Weight = 400;
    int Width = 5;
    FontSlant Slant = FontSlant::Upright;

    static constexpr FontStyle Normal() { return {}; }
    static constexpr FontStyle Bold() { return {700, 5, FontSlant::Upright}; }
    static constexpr FontStyle SemiBold() { return {600, 5, FontSlant::Upright}; }
    static constexpr FontStyle Italic() { return {400, 5, FontSlant::Italic}; }
    static constexpr FontStyle BoldItalic() { return {700, 5, FontSlant::Italic}; }

    friend constexpr bool operator==(const FontStyle&, const FontStyle&) = default;
};

} // namespace Vantrel::Gfx
