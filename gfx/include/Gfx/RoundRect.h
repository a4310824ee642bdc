#pragma once

#include "Gfx/Rect.h"

#include <algorithm>

namespace Vantrel::Gfx {

// A rectangle with the same elliptical corner on all four corners. Radii larger than half the side
// are reduced when drawn, so a radius of half the height gives a pill.
struct RoundRect {
    Gfx::Rect Rect;
    float RadiusX = 0;
    float RadiusY = 0;

    constexpr RoundRect() = default;
    constexpr RoundRect(const Gfx::Rect& rect, float rx, float ry) : Rect(rect), RadiusX(rx), RadiusY(ry) {}
    constexpr RoundRect(const Gfx::Rect& rect, float radius) : Rect(rect), RadiusX(radius), RadiusY(radius) {}

    // The radii actually used: never negative, never more than half of the side.
    constexpr float EffectiveRadiusX() const {
        return std::clamp(RadiusX, 0.0f, std::max(0.0f, Rect.Width() / 2));
    }
    constexpr float EffectiveRadiusY() const {
        return std::clamp(RadiusY, 0.0f, std::max(0.0f, Rect.Height() / 2));
    }
    friend constexpr bool operator==(const RoundRect&, const RoundRect&) = default;
};

} // namespace Vantrel::Gfx
