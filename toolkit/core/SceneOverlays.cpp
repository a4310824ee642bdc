/*
 * Passes each request on to MenuPopup or TooltipLayer and keeps no state; the two menu builders
 * differ in placement, anchor, point and font size.
 */
#include "core/SceneOverlays.h"

#include "Toolkit/Controls/MenuPopup.h"
#include "Toolkit/Controls/TooltipLayer.h"

namespace Vantrel::SceneOverlays {

// Context menus read at the compact size of the other chrome menus, whatever the element's text.
constexpr float ContextMenuFontSize = 12.5f;

std::shared_ptr<UiElement> BuildContextMenu(const vt::ReadOnlyList<std::shared_ptr<MenuItem>>& items,
                                            Gfx::Point point) {
    // AtPoint placement comes with a null anchor and the caller's point; BuildAnchoredMenu is the
    // reverse, with an anchor and a default point.
    return std::make_shared<MenuPopup>(items.Vector(), MenuPlacement::AtPoint, nullptr, point,
                                       ContextMenuFontSize);
}

std::shared_ptr<UiElement> BuildAnchoredMenu(const vt::ReadOnlyList<std::shared_ptr<MenuItem>>& items,
                                             const std::shared_ptr<UiElement>& anchor, float fontSize) {
    return std::make_shared<MenuPopup>(items.Vector(), MenuPlacement::Below, anchor, Gfx::Point{}, fontSize);
}

void DrawTooltip(Gfx::Canvas& canvas, const ThemeData& theme, const std::string& text, Gfx::Point anchor,
                 const Gfx::Rect& area, float alpha) {
    TooltipLayer::Draw(canvas, theme, text, anchor, area, alpha);
}

} // namespace Vantrel::SceneOverlays
