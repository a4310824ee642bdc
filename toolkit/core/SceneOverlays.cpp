#include "core/SceneOverlays.h"

#include <Vantrel/TooltipLayer.h>

namespace Vantrel::SceneOverlays {

// The menu popup is not part of the toolkit yet: until it is, a context request and a
// drop-down button open nothing.
std::shared_ptr<UiElement> BuildContextMenu(const vt::ReadOnlyList<std::shared_ptr<MenuItem>>&, Gfx::Point) {
    return nullptr;
}

std::shared_ptr<UiElement> BuildAnchoredMenu(const vt::ReadOnlyList<std::shared_ptr<MenuItem>>&,
                                             const std::shared_ptr<UiElement>&, float) {
    return nullptr;
}

void DrawTooltip(Gfx::Canvas& canvas, const std::string& text, Gfx::Point anchor, const Gfx::Rect& area,
                 float alpha) {
    TooltipLayer::Draw(canvas, text, anchor, area, alpha);
}

} // namespace Vantrel::SceneOverlays
