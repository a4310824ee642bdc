#pragma once

// Shortening one line of text to a width with a trailing ellipsis ("…"). Each operation answers the
// text itself when it fits, a shortened text ending in "…", or nothing when not even one character
// fits beside the ellipsis (the caller then draws nothing).

#include "Gfx/Font.h"

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

class TextElide final {
public:
    TextElide() = delete;

    static constexpr std::string_view Ellipsis = "\u2026";

    // Cuts after the last whole grapheme cluster that fits beside the ellipsis, so a surrogate pair
    // or a letter with its combining marks is never split.
    static std::optional<std::string> Fit(std::string_view text, const Gfx::Font& font, float maxWidth);
    // Cuts at the last space that leaves a fitting prefix (without trailing punctuation), else as Fit.
    static std::optional<std::string> FitAtWord(std::string_view text, const Gfx::Font& font, float maxWidth);
};

} // namespace Vantrel
