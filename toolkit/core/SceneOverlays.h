#pragma once

// What the scene draws and opens above its trees but does not build itself: the tooltip's look and
// the context menu popup. They live with the popup and menu elements; the scene only calls them.

#include "Gfx/Point.h"
#include "Gfx/Rect.h"
#include "Toolkit/Core/UiElement.h"

#include "vt/collections.h"

#include <memory>
#include <string>

namespace Vantrel {

namespace Gfx {
class Canvas;
}

namespace SceneOverlays {

// The context menu of the items at the point, as a popup element; null when menus are unavailable.
std::shared_ptr<UiElement> BuildContextMenu(const vt::ReadOnlyList<std::shared_ptr<MenuItem>>& items,
                                            Gfx::Point point);
// The menu of the items dropped down from anchor (a drop-down button's menu) with its text at
// fontSize, as a popup element; null when menus are unavailable.
std::shared_ptr<UiElement> BuildAnchoredMenu(const vt::ReadOnlyList<std::shared_ptr<MenuItem>>& items,
                                             const std::shared_ptr<UiElement>& anchor, float fontSize);
// The tooltip box with its text near the anchor, kept inside area, faded in by alpha (0..1).
void DrawTooltip(Gfx::Canvas& canvas, const ThemeData& theme, const std::string& text, Gfx::Point anchor,
                 const Gfx::Rect& area, float alpha);

} // namespace SceneOverlays
} // namespace Vantrel
