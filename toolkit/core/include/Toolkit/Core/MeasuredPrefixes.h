#pragma once

// Prefix widths of a measured text for hit testing: the x of every caret position, measured once
// per text and font and reused until either changes, so a click or a drag step costs a search in
// them instead of a measurement of every prefix.

#include "Gfx/Font.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

// Whether two fonts give the same advance widths (face, size and rendering settings).
bool SameFontMeasure(const Gfx::Font& a, const Gfx::Font& b);

// The x of every prefix of one measured text, kept until the text or the font changes: widths[i] is
// the width of the first i units.
class MeasuredPrefixes {
public:
    using Measure = std::function<void(const Gfx::Font&, std::u16string_view, std::vector<float>&)>;

    // Widths as the per-character fallback measures and draws (GlyphFallback): widths[i] equals
    // GlyphFallback::Measure of the first i units at every code point boundary.
    static void FallbackWidths(const Gfx::Font& font, std::u16string_view text, std::vector<float>& widths);

    explicit MeasuredPrefixes(Measure measure) : m_measure(std::move(measure)) {}

    // Measures again only when text or font differ from the last call.
    std::span<const float> Widths(const Gfx::Font& font, std::u16string_view text);

private:
    Measure m_measure;
    bool m_valid = false;
    std::u16string m_text;
    Gfx::Font m_font;
    std::vector<float> m_widths;
};

} // namespace Vantrel
