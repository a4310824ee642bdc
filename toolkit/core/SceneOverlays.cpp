#include "core/SceneOverlays.h"

namespace Vantrel::SceneOverlays {

// Until the menu popup and the tooltip layer join the toolkit, a context request opens nothing and
// a due tooltip is not painted (its timing is kept by the scene all the same).
std::shared_ptr<UiElement> BuildContextMenu(const vt::ReadOnlyList<std::shared_ptr<MenuItem>>&, Gfx::Point) {
    return nullptr;
}

void DrawTooltip(Gfx::Canvas&, const std::string&, Gfx::Point, const Gfx::Rect&, float) {}

} // namespace Vantrel::SceneOverlays
