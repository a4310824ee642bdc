#pragma once

// The theme's typefaces, type sizes and font rendering settings. Fonts are made per draw call from
// these at a size in logical pixels; the typefaces are resolved once per process, on the first token object.

#include "Gfx/Font.h"
#include "Gfx/FontStyle.h"
#include "Gfx/Typeface.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

// The UI font families in order of preference, and the monospaced candidates.
class FontDefaults final {
public:
    FontDefaults() = delete;

    static const std::vector<std::string>& UiFamilies();
    static const std::vector<std::string>& MonoFamilies();

    // The first family the font manager has in that style (compared by family name, ignoring case),
    // else the system default typeface: a missing family never turns into a merely similar one.
    static std::shared_ptr<Gfx::Typeface> Resolve(const std::vector<std::string>& families,
                                                  Gfx::FontStyle style);
    // The first monospaced candidate that is fixed-pitch, else the given regular UI typeface.
    static std::shared_ptr<Gfx::Typeface> ResolveMono(std::shared_ptr<Gfx::Typeface> regular);
};

class TypographyTokens {
public:
    // The six typefaces, resolved now when no token object before this one resolved them.
    TypographyTokens();

    std::shared_ptr<Gfx::Typeface> Regular;
    std::shared_ptr<Gfx::Typeface> Bold;
    std::shared_ptr<Gfx::Typeface> SemiBold;
    std::shared_ptr<Gfx::Typeface> Italic;
    std::shared_ptr<Gfx::Typeface> BoldItalic;
    std::shared_ptr<Gfx::Typeface> Mono;

    // Multiplies every requested size.
    float Scale = 1.0f;
    bool Subpixel = true;
    Gfx::FontEdging Edging = Gfx::FontEdging::SubpixelAntialias;
    Gfx::FontHinting Hinting = Gfx::FontHinting::Slight;

    float CaptionSize = 12;
    float BodySize = 13;
    float BodyLargeSize = 14;
    float SubtitleSize = 16;
    float TitleSize = 20;
    float TitleLargeSize = 24;
    float DisplaySize = 32;

    // A font of the typeface at size × Scale with the rendering settings applied.
    Gfx::Font Font(float size) const { return Make(Regular, size); }
    Gfx::Font BoldFont(float size) const { return Make(Bold, size); }
    Gfx::Font SemiBoldFont(float size) const { return Make(SemiBold, size); }
    Gfx::Font MonoFont(float size) const { return Make(Mono, size); }
    Gfx::Font ItalicFont(float size) const { return Make(Italic, size); }
    Gfx::Font BoldItalicFont(float size) const { return Make(BoldItalic, size); }

    // Applies the rendering settings to a font made elsewhere (measurement and fallback fonts).
    Gfx::Font Configure(Gfx::Font font) const;

private:
    Gfx::Font Make(const std::shared_ptr<Gfx::Typeface>& typeface, float size) const;
};

} // namespace Vantrel
