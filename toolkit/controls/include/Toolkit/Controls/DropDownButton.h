#pragma once

// A bordered button with a chevron that drops a menu of its items down from itself. The menu's items
// do the work when chosen; the button only opens it and shows whether it is open.

#include "Toolkit/Core/UiElement.h"

#include "vt/collections.h"

#include <memory>
#include <string>

namespace Vantrel {

class MenuItem;

class DropDownButton : public UiElement {
public:
    DropDownButton() = default;
    explicit DropDownButton(std::string text) : m_text(std::move(text)) {}

    // Shown before the chevron.
    const std::string& Text() const { return m_text; }
    void SetText(std::string value) { m_text = std::move(value); }
    // The button's own list of menu items, which markup fills in place.
    std::vector<std::shared_ptr<MenuItem>>& Items() { return m_items; }
    const std::vector<std::shared_ptr<MenuItem>>& Items() const { return m_items; }
    void SetItems(vt::ReadOnlyList<std::shared_ptr<MenuItem>> value) {
        m_items = value.IsNull() ? std::vector<std::shared_ptr<MenuItem>>() : value.Vector();
    }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }
    bool IsOpen() const { return m_isOpen; }
    void SetIsOpen(bool value) { m_isOpen = value; }

    float HoverProgress() const { return m_hoverProgress; }

    void Update(float dt) override;
    void OnDraw(Gfx::Canvas& canvas) override;
    // The primary button opens the menu, unless it is open already or there is nothing to show.
    void OnPointerDown(const PointerEvent& e) override;

private:
    std::string m_text;
    std::vector<std::shared_ptr<MenuItem>> m_items;
    float m_fontSize = 13;
    bool m_isOpen = false;
    float m_hoverProgress = 0;
};

} // namespace Vantrel
