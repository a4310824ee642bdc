#pragma once

// A set of design tokens every control draws from. There is no process-wide current set: each scene
// holds the set its elements draw with (UiScene::SetTheme), and an element reaches it through its
// scene (UiElement::Theme()). Switching sets takes effect on the next frame, since everything is drawn
// every frame.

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
    // The dark set a scene starts with and an element no scene has reached yet draws with: made once on
    // first use and never changed, so it is safe to share between threads and scenes.
    static const std::shared_ptr<const ThemeData>& Default();

    ColorTokens Colors;
    TypographyTokens Typography;
    CornerRadiusTokens CornerRadius;
    SpacingTokens Spacing;
    ShadowTokens Shadows;
    MotionTokens Motion;
    InteractionTokens Interaction;
    bool IsLight = false;
};

} // namespace Vantrel
