#pragma once

// Placing the parts of a chat row from its own layout: a part that is not shown is hidden outright, so
// that no later pass grows it back to its text; a text block flows to a width and reports its height.

#include "Toolkit/Core/TextBlock.h"

#include <algorithm>

namespace Vantrel::Chat::Presentation::Placement {

inline void Hide(UiElement& element) {
    element.SetIsVisible(false);
    element.Place(Gfx::Rect());
}

inline void Show(UiElement& element, const Gfx::Rect& rect) {
    element.SetIsVisible(true);
    element.Place(rect);
    element.SetIsArranged(true);
}

// Lays the block out at (x, y) and width, then gives it the height it asks, at least min; returns it.
inline float Flow(TextBlock& block, float x, float y, float width, float min) {
    Show(block, Gfx::Rect::FromXYWH(x, y, width, 0));
    block.Layout();
    const float height = std::max(min, block.Bounds().Height());
    block.Place(Gfx::Rect::FromXYWH(x, y, width, height));
    return height;
}

} // namespace Vantrel::Chat::Presentation::Placement
