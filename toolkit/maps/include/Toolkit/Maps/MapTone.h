#pragma once

// Colour roles of map styles. Styles name roles, never colours, so a map follows the theme (dark or
// light) on the next frame without being rebuilt.

#include "Gfx/Color.h"

#include "vt/enum.h"

#include <cstdint>

namespace Vantrel {
class ThemeData;
}

namespace Vantrel::Maps {

VT_DEFINE_ENUM(MapTone, int32_t, "Vantrel.Maps.MapTone",
               (None, AppBackground, Water, Surface, Border, Text, TextMuted, TextDisabled, Accent,
                AccentText, Selection, StatusPass, StatusPassText, StatusWarnText, StatusFail, StatusNew,
                StatusMismatch))

class MapTones final {
public:
    MapTones() = delete;

    // The role's colour in the theme with its alpha scaled by opacity (clamped to 0…1, rounded half to
    // even). None, and any unknown role, is transparent. Water is Surface mixed 45 % toward Border.
    static Gfx::Color Resolve(MapTone tone, const ThemeData& theme, float opacity = 1);
};

} // namespace Vantrel::Maps
