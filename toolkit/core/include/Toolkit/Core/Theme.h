#pragma once

// The current set of design tokens every control draws from. Dark is the default; switching sets
// takes effect on the next frame, since everything is drawn every frame.

#include "Toolkit/Core/ColorTokens.h"
#include "Toolkit/Core/MotionTokens.h"
#include "Toolkit/Core/ThemeTokens.h"
#include "Toolkit/Core/TypographyTokens.h"

#include <cstdint>
#include <memory>

namespace Vantrel {

class ThemeData {
public:
    // The dark set.
    ThemeData();

    static std::shared_ptr<ThemeData> Dark();
    // A dark set with the light colours and shadows; the other tokens are the same values.
    static std::shared_ptr<ThemeData> Light();

    ColorTokens Colors;
    TypographyTokens Typography;
    CornerRadiusTokens CornerRadius;
    SpacingTokens Spacing;
    ShadowTokens Shadows;
    MotionTokens Motion;
    InteractionTokens Interaction;
    bool IsLight = false;
};

class Theme final {
public:
    Theme() = delete;

    // The application's set, which every scene follows unless it is given its own (a dark set, made on
    // first use). Drawing code does not call this: it reads its scene's copy through
    // UiElement::CurrentTheme(), without a lock.
    static std::shared_ptr<ThemeData> Current();
    // Refuses null (ArgumentNullException naming "value") and keeps the current set then. Scenes pick
    // the new set up on their next frame.
    static void SetCurrent(std::shared_ptr<ThemeData> value);
    // Goes up by one with every SetCurrent; a scene compares it once per frame.
    static uint64_t Version();
};

} // namespace Vantrel
