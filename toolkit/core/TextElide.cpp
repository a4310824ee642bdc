/*
 * Shortens text to a given width and ends it in an ellipsis, cutting either between clusters or at
 * a space. Both cuts return text that already fits unchanged, and give nullopt when the width is
 * not positive or not even one cluster fits beside the ellipsis. The cut at a word falls back to
 * the cut between clusters once no space gives a fitting prefix.
 */
#include "Toolkit/Core/TextElide.h"

#include "Toolkit/Core/GlyphFallback.h"

#include "vt/text.h"

namespace Vantrel {

namespace {

// Strips from the end every character of the set space , ; : … . so that a cut at a word never
// leaves punctuation hanging before the ellipsis.
std::string_view StripTrailingPunctuation(std::string_view text) {
    for (;;) {
        if (text.empty()) return text;
        const char last = text.back();
        if (last == ' ' || last == ',' || last == ';' || last == ':' || last == '.') {
            text.remove_suffix(1);
        } else if (text.ends_with(TextElide::Ellipsis)) {
            // The ellipsis is matched as a whole string, since one char may hold only its last
            // byte.
            text.remove_suffix(TextElide::Ellipsis.size());
        } else {
            return text;
        }
    }
}

} // namespace

std::optional<std::string> TextElide::Fit(std::string_view text, const Gfx::Font& font, float maxWidth) {
    // Checked before the width, so empty text comes back as an empty string even at width 0.
    if (text.empty()) return std::string(text);
    if (maxWidth <= 0) return std::nullopt;
    if (GlyphFallback::Measure(text, font) <= maxWidth) return std::string(text);
    const float available = maxWidth - GlyphFallback::Measure(Ellipsis, font);
    if (available <= 0) return std::nullopt;
    // Clusters are measured on their own, so kerning between them is not counted.
    float sum = 0;
    std::size_t kept = 0;
    for (const auto& cluster : vt::text::TextElements(text)) {
        sum += GlyphFallback::Measure(cluster, font);
        if (sum > available) break;
        // Counted in bytes of whole clusters, so the cut below never splits one.
        kept += cluster.size();
    }
    if (kept == 0) return std::nullopt;
    std::string result(text.substr(0, kept));
    result += Ellipsis;
    return result;
}

std::optional<std::string> TextElide::FitAtWord(std::string_view text, const Gfx::Font& font,
                                                float maxWidth) {
    if (text.empty()) return std::string(text);
    if (maxWidth <= 0) return std::nullopt;
    if (GlyphFallback::Measure(text, font) <= maxWidth) return std::string(text);
    const float ellipsis = GlyphFallback::Measure(Ellipsis, font);
    // Goes from the last space to the first: "one, two three" tries "one, two", then "one". A
    // space at 0 must end the loop, as space - 1 would wrap round and restart the search from the
    // end.
    for (std::size_t space = text.rfind(' '); space != std::string_view::npos && space >= 1;
         space = text.rfind(' ', space - 1)) {
        const std::string_view prefix = StripTrailingPunctuation(text.substr(0, space));
        if (!prefix.empty() && maxWidth - ellipsis >= GlyphFallback::Measure(prefix, font)) {
            std::string result(prefix);
            result += Ellipsis;
            return result;
        }
    }
    return Fit(text, font, maxWidth);
}

} // namespace Vantrel
