#pragma once

// Measuring and drawing one line of text so that characters the chosen font lacks (symbols, scripts
// outside the UI font) still show, each in a face the system's font manager offers for it. Text is
// "simple text": glyphs from the character map laid out by their advances, no shaping.
//
// The common case (every character in the caller's font) costs one glyph lookup per code point and
// one measure or draw call for the whole string. Widths are remembered per thread and font, so text
// that did not change is not measured again on the next frame.

#include "Gfx/Canvas.h"
#include "Gfx/Font.h"
#include "Gfx/FontStyle.h"
#include "Gfx/Paint.h"
#include "Gfx/Typeface.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

class GlyphFallback final {
public:
    GlyphFallback() = delete;

    // What a fallback answer is remembered by: the primary face's family and style, and the code point.
    struct Key {
        std::string Family;
        int32_t Weight = 400;
        int32_t Width = 5;
        Gfx::FontSlant Slant = Gfx::FontSlant::Upright;
        int32_t Codepoint = 0;

        friend bool operator==(const Key&, const Key&) = default;
        std::size_t GetHashCode() const;
        // "Key { Family = Noto Sans, Weight = 400, Width = 5, Slant = Upright, Codepoint = 9818 }"
        std::string ToString() const;
    };

    // A slice of the text drawn with one face: Fallback null means the caller's own font.
    struct Run {
        std::string Text;
        std::shared_ptr<Gfx::Typeface> Fallback;

        // Faces compare by identity: the font manager hands out one object per face.
        friend bool operator==(const Run&, const Run&) = default;
        std::string ToString() const;
    };

    // The measurement cache of the calling thread, for benchmarks and tests.
    struct CacheStatistics {
        std::uint64_t Hits = 0;
        std::uint64_t Misses = 0;
        std::size_t Count = 0;
    };

    // True when the font's own face maps the code point to a glyph other than the missing glyph.
    static bool CanRender(const Gfx::Font& font, int32_t codepoint);
    // Null when the font draws the code point itself; otherwise the remembered fallback face, which is
    // null when no installed face has the character.
    static std::shared_ptr<Gfx::Typeface> Resolve(const Gfx::Font& font, int32_t codepoint);
    // Adjacent characters that resolve to the same face (by identity, null included) share a run.
    static std::vector<Run> Segment(std::string_view text, const Gfx::Font& font);
    static bool NeedsFallback(std::string_view text, const Gfx::Font& font);
    // Advance width in pixels; 0 for an empty text.
    static float Measure(std::string_view text, const Gfx::Font& font);
    // Draws the text with its baseline at y; x is its start, middle or end by the alignment.
    static void Draw(Gfx::Canvas& canvas, std::string_view text, float x, float y, Gfx::TextAlign alignment,
                     const Gfx::Font& font, const Gfx::Paint& paint);
    // Draws the text left-aligned from x with tracking extra pixels after every grapheme cluster; no
    // tracking (0 or less) draws it in one call.
    static void DrawTracked(Gfx::Canvas& canvas, std::string_view text, float x, float y, float tracking,
                            const Gfx::Font& font, const Gfx::Paint& paint);

    static CacheStatistics MeasureCacheStatistics();
    // Forgets this thread's remembered widths (the fallback faces stay): lets a benchmark measure cold.
    static void ClearMeasureCache();
};

std::ostream& operator<<(std::ostream& stream, const GlyphFallback::Key& key);
std::ostream& operator<<(std::ostream& stream, const GlyphFallback::Run& run);

} // namespace Vantrel
