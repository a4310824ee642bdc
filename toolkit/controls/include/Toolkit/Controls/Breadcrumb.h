#pragma once

// A row of crumbs separated by chevrons: earlier crumbs in the accent colour and clickable, the last
// (the current location) in the text colour. When the row is wider than the element, the crumbs
// after the first collapse into one "…" crumb (which leads to the deepest of them) and, if still
// needed, the last crumb is cut with an ellipsis. A focused row is also walked with the keyboard:
// Left and Right (Home and End) move between the clickable crumbs, Enter or Space follows one.

#include "Toolkit/Core/UiElement.h"

#include "vt/event.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel {

class Breadcrumb : public UiElement {
public:
    // One crumb as laid out in the current width.
    struct Placed {
        // The segment a click on it leads to; for the collapsed crumb the deepest hidden segment.
        int32_t Index = 0;
        std::string Text;
        float Left = 0;
        float Width = 0;
        bool Collapsed = false;
    };

    static constexpr float TextPad = 8;
    static constexpr float ChevronAdvance = 20;

    Breadcrumb();

    vt::Event<int32_t> ItemClicked;

    // The trail segments, root first; the last one is the current location.
    // The crumbs' texts, root first; markup fills the list in place.
    std::vector<std::string>& Items() { return m_items; }
    const std::vector<std::string>& Items() const { return m_items; }
    void SetItems(std::vector<std::string> value);
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }

    // The crumbs as they fit the current bounds.
    std::vector<Placed> Arrange() const;
    // The segment of the crumb under x; -1 for the gaps and outside the crumbs.
    int32_t CrumbAt(float x) const;
    // The crumb the keyboard is on, as a position in Arrange(); -1 when none.
    int32_t KeyboardCrumb() const { return m_keyboardCrumb; }

    void OnDraw(Gfx::Canvas& canvas) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnClick() override;
    void OnFocusGained() override;
    bool OnKeyDown(const KeyEvent& e) override;

private:
    std::vector<std::string> m_items;
    float m_fontSize = 13.5f;
    float m_lastDownX = 0;
    bool m_hasDown = false;
    int32_t m_keyboardCrumb = -1;
};

} // namespace Vantrel
