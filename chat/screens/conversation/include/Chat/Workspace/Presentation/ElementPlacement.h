#pragma once

// Placing the parts of a chat row from its own layout: a part that is not shown is hidden outright, so
// that no later pass grows it back to its text; a text block flows to a width and reports its height.

#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"

#include <algorithm>
#include <functional>
#include <utility>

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

// Whether the element is one of the root's descendants.
inline bool Holds(const UiElement& root, const UiElement* element) {
    for (const auto& child : root.Children())
        if (child.get() == element || Holds(*child, element)) return true;
    return false;
}

} // namespace Vantrel::Chat::Presentation::Placement

namespace Vantrel::Chat::Presentation {

// A pane whose parts its owner places whenever it is laid out: the content of a scroll view over parts
// that are placed by hand.
class PlacedPane final : public Panel {
public:
    explicit PlacedPane(std::function<void(const Gfx::Rect&)> place) : m_place(std::move(place)) {}
    void Layout() override {
        m_place(Bounds());
        UiElement::Layout();
    }

private:
    std::function<void(const Gfx::Rect&)> m_place;
};

} // namespace Vantrel::Chat::Presentation
