#pragma once

// The few curves and blends animated controls share.

#include "Gfx/Color.h"

namespace Vantrel {

class Animation final {
public:
    Animation() = delete;
    // How close to its target an approach counts as settled (a thousandth of a pixel or of a fade).
    static constexpr float SettledDistance = 0.001f;
    // Channel by channel from + (to − from) × t, t clamped to 0..1, truncated toward zero.
    static Gfx::Color Lerp(Gfx::Color from, Gfx::Color to, float t);
    // The toolkit's exponential approach: target + (value − target) × e^(−4.6 × dt / duration);
    // a duration of 0 or less takes the target at once. Until the value is within SettledDistance of
    // the target, it asks the scene rendering on this thread for the next frame.
    static float Approach(float value, float target, float dt, float duration);
};

class Easing final {
public:
    Easing() = delete;
    // 1 − (1 − t)^5.
    static float EmphasizedDecelerate(float t);
    // 1 − (1 − t)^3.
    static float CubicOut(float t);
};

} // namespace Vantrel
