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

enum class MapTone : int32_t {
    None = 0,
    AppBackground = 1,
    Water = 2,
    Surface = 3,
    Border = 4,
    Text = 5,
    TextMuted = 6,
    TextDisabled = 7,
    Accent = 8,
    AccentText = 9,
    Selection = 10,
    StatusPass = 11,
    StatusPassText = 12,
    StatusWarnText = 13,
    StatusFail = 14,
    StatusNew = 15,
    StatusMismatch = 16,
};
VT_ENUM(MapTone, "Vantrel.Maps.MapTone",
        (None, AppBackground, Water, Surface, Border, Text, TextMuted, TextDisabled, Accent, AccentText,
         Selection, StatusPass, StatusPassText, StatusWarnText, StatusFail, StatusNew, StatusMismatch))

class MapTones final {
public:
    MapTones() = delete;

    // The role's colour in the theme with its alpha scaled by opacity (clamped to 0…1, rounded half to
    // even). None, and any unknown role, is transparent. Water is Surface mixed 45 % toward Border.
    static Gfx::Color Resolve(MapTone tone, const ThemeData& theme, float opacity = 1);
};

} // namespace Vantrel::Maps
