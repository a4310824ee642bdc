#pragma once

// The small token groups of a theme: corner radii, spacing steps, shadow levels and interaction
// settings. Plain values; a variation is made by copying a theme and changing them.

#include "Gfx/Color.h"

#include <cstdint>

namespace Vantrel {

struct CornerRadiusTokens {
    float Small = 4;
    // Flyouts, and the chrome of text inputs, combo boxes and date pickers without their own radius.
    float Popup = 6;
    // Dialogs.
    float Large = 10;
    // Buttons without their own radius.
    float Medium = 6;
};

struct SpacingTokens {
    float XXSmall = 2;
    float XSmall = 4;
    float Small = 8;
    float Medium = 12;
    float Large = 16;
    float XLarge = 24;
};

// A two-pass shadow: a soft ambient halo and a key shadow cast downwards.
struct ShadowSpec {
    Gfx::Color KeyColor;
    float KeyOffsetY = 0;
    float KeyBlur = 0;
    Gfx::Color AmbientColor;
    float AmbientBlur = 0;
};

struct ShadowTokens {
    // Resting surfaces.
    ShadowSpec Level1;
    // Tooltips and toasts.
    ShadowSpec Level2;
    // Flyouts.
    ShadowSpec Level3;
    // Dialogs.
    ShadowSpec Level4;

    static ShadowTokens Dark();
    static ShadowTokens Light();
};

struct InteractionTokens {
    // How strongly a layer of the text colour is blended over a surface for hover and press.
    float HoverOpacity = 0.08f;
    float PressedOpacity = 0.12f;
    // Draw hover and press as those state layers instead of the fixed hover and pressed colours.
    bool UseStateLayers = false;
    // 0 eases popup and dialog entrances with a cubic curve, 1 with the quintic emphasized one.
    int32_t EntranceEasing = 0;
};

} // namespace Vantrel
