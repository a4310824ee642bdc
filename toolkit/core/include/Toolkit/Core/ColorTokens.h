#pragma once

// The theme's 27 named colours. Markup documents refer to them by these names, so the names are
// part of the program's vocabulary. Every text and control colour keeps the contrast the accessibility
// guidelines ask on every ground it is drawn on (4.5:1 for text, 3:1 for a control's outline and for
// disabled text); tests/toolkit/core/ThemeContrastTests.cpp measures each pair.

#include "Gfx/Color.h"

#include <optional>
#include <string_view>
#include <vector>

namespace Vantrel {

struct ColorTokens {
    Gfx::Color AppBackground = 0xFF1E1F22;
    Gfx::Color Surface = 0xFF2B2D31;
    Gfx::Color SurfaceHover = 0xFF3A3D42;
    Gfx::Color SurfacePressed = 0xFF45484F;
    Gfx::Color ControlDisabled = 0xFF25262A;
    Gfx::Color Border = 0xFF43464C;
    // The outline that tells a control where it is (a check box, a radio button, a field, a switch's
    // track, a slider's thumb) and lines a drawing cannot do without, such as the street view's roads.
    Gfx::Color BorderStrong = 0xFF868A92;
    Gfx::Color BorderDisabled = 0xFF33353A;
    Gfx::Color Text = 0xFFFFFFFF;
    Gfx::Color TextMuted = 0xFFB8BCC2;
    Gfx::Color TextDisabled = 0xFF9296A0;
    Gfx::Color TextOnAccent = 0xFFFFFFFF;
    Gfx::Color Accent = 0xFF2E6FEF;
    Gfx::Color AccentText = 0xFF82AAF6;
    Gfx::Color AccentHover = 0xFF2C69E2;
    Gfx::Color AccentPressed = 0xFF2B62D4;
    Gfx::Color AccentDisabled = 0xFF2E3D63;
    Gfx::Color TrackBackground = 0xFF43464C;
    Gfx::Color ThumbFill = 0xFFFFFFFF;
    Gfx::Color Selection = 0x602E6FEF;
    Gfx::Color Backdrop = 0x88000000;
    Gfx::Color StatusPass = 0xFF56A862;
    Gfx::Color StatusPassText = 0xFF7FBE89;
    Gfx::Color StatusWarnText = 0xFFE0A800;
    Gfx::Color StatusFail = 0xFFEF7676;
    Gfx::Color StatusNew = 0xFFD9A343;
    Gfx::Color StatusMismatch = 0xFFA686DE;

    static ColorTokens Dark() { return {}; }
    static ColorTokens Light();

    // The token names in declared order, and lookup by name (exact spelling); markup resolves
    // colour names through these.
    static const std::vector<std::string_view>& Names();
    std::optional<Gfx::Color> TryGet(std::string_view name) const;
    // False for an unknown name.
    bool TrySet(std::string_view name, Gfx::Color value);

    // The contrast ratio of two colours as the accessibility guidelines reckon it, from 1 to 21 (the
    // alpha is left out: both are read as opaque).
    static double ContrastRatio(Gfx::Color a, Gfx::Color b);
    // The least contrast disabled text keeps against what a disabled control draws it on.
    static constexpr double DisabledContrast = 3.0;
    // The fills a disabled control's text stands on: the window, a surface, a disabled control and a
    // disabled primary control.
    std::vector<Gfx::Color> DisabledGrounds() const;
    // Moves a disabled primary fill toward the disabled control fill, then the disabled text toward
    // the text colour, until the disabled text stands at least DisabledContrast from every ground; a
    // set that keeps it already is left as it is. Tinted sets (an environment's accent) call it.
    void KeepDisabledReadable();
};

} // namespace Vantrel
