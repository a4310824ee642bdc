#pragma once

// Where a picker's popup opens beside the control that opened it.

#include "Toolkit/Core/UiElement.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Rect.h"

#include <algorithm>

namespace Vantrel {

// The popup's rectangle: under the anchor at its left edge, above it when there is no room below,
// and inside the scene's window in both directions (as low as it fits when neither side has room, and
// moved left when it would pass the right edge), so every part of it stays reachable. gap is the
// space to the anchor and to the window's edges.
inline Gfx::Rect PlaceByAnchor(const UiElement& popup, const Gfx::Rect& anchor, float width, float height,
                               float gap) {
    float left = anchor.Left;
    float top = anchor.Bottom + gap;
    const auto scene = popup.Scene();
    if (scene && scene->Root()) {
        const auto& window = scene->Root()->Bounds();
        if (top + height > window.Bottom - gap) {
            top = anchor.Top - gap - height;
            if (top < window.Top + gap) top = std::max(window.Top + gap, window.Bottom - gap - height);
        }
        const float low = window.Left + gap;
        left = std::clamp(left, low, std::max(low, window.Right - gap - width));
    }
    return Gfx::Rect::FromXYWH(left, top, width, height);
}

} // namespace Vantrel
