/*
 * Turns a tone into a colour of the given theme: ColourOf picks or blends the theme's tokens, then
 * Resolve scales the result's alpha by the caller's opacity. Nothing is kept between calls, so
 * another theme takes effect at the next Resolve.
 */
#include "Toolkit/Maps/MapTone.h"

#include "Toolkit/Core/Animation.h"
#include "Toolkit/Core/Theme.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::Maps {

namespace {

Gfx::Color ColourOf(MapTone tone, const ColorTokens& c) {
    switch (tone) {
    case MapTone::AppBackground:
        return c.AppBackground;
    case MapTone::Water:
        // Water has no token of its own here; it is mixed from two others and so follows the
        // theme.
        return Animation::Lerp(c.Surface, c.Border, 0.45f);
    case MapTone::Surface:
        return c.Surface;
    case MapTone::Border:
        return c.Border;
    case MapTone::Text:
        return c.Text;
    case MapTone::TextMuted:
        return c.TextMuted;
    case MapTone::TextDisabled:
        return c.TextDisabled;
    case MapTone::Accent:
        return c.Accent;
    case MapTone::AccentText:
        return c.AccentText;
    case MapTone::Selection:
        return c.Selection;
    case MapTone::StatusPass:
        return c.StatusPass;
    case MapTone::StatusPassText:
        return c.StatusPassText;
    case MapTone::StatusWarnText:
        return c.StatusWarnText;
    case MapTone::StatusFail:
        return c.StatusFail;
    case MapTone::StatusNew:
        return c.StatusNew;
    case MapTone::StatusMismatch:
        return c.StatusMismatch;
    case MapTone::None:
        break;
    }
    // None and any role this build does not know: a fully transparent white.
    return Gfx::Color(0x00FFFFFFu);
}

} // namespace

Gfx::Color MapTones::Resolve(MapTone tone, const ThemeData& theme, float opacity) {
    const Gfx::Color colour = ColourOf(tone, theme.Colors);
    // NaN is replaced first because std::clamp would pass it through, and converting it to uint8_t
    // is undefined.
    const float clamped = std::clamp(std::isnan(opacity) ? 0.0f : opacity, 0.0f, 1.0f);
    // Opacity multiplies the token's own alpha: 255 at 0.34 gives 86.7, stored as 87.
    const auto alpha = static_cast<uint8_t>(std::nearbyint(static_cast<double>(colour.Alpha()) * clamped));
    return colour.WithAlpha(alpha);
}

} // namespace Vantrel::Maps
