#pragma once

// The classic top-level menu strip: one title per item, each dropping its children down as a menu.
// While one menu is open, moving the pointer onto another title switches to that title's menu.
// Titles that do not fit are hidden from the end, never from the middle.

#include "Toolkit/Controls/MenuItem.h"
#include "Toolkit/Core/UiElement.h"

#include "vt/event.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Vantrel {

class MenuPopup;

class MenuBar : public UiElement {
public:
    class MenuBarItem;

    static constexpr float DefaultFontSize = 12.5f;
    static constexpr float EdgePad = 6;
    static constexpr float TitlePad = 24;
    static constexpr float TitleGap = 2;
    static constexpr float TitleInset = 4;

    MenuBar() = default;
    ~MenuBar() override;

    // Raised with the index of the menu about to open.
    vt::Event<int32_t> MenuOpening;

    // The top-level entries.
    std::vector<std::shared_ptr<MenuItem>>& Items() { return m_items; }
    const std::vector<std::shared_ptr<MenuItem>>& Items() const { return m_items; }
    // Docked at the right edge; null for none.
    const std::shared_ptr<UiElement>& TrailingContent() const { return m_trailingContent; }
    void SetTrailingContent(std::shared_ptr<UiElement> value) { m_trailingContent = std::move(value); }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }
    // -1 while no menu is open.
    int32_t OpenIndex() const { return m_openIndex; }
    const std::shared_ptr<MenuPopup>& OpenPopup() const { return m_openPopup; }

    // Raises MenuOpening, then (in a scene, for another index than the open one) closes the open menu
    // and opens the item's children below its title.
    void OpenMenu(int32_t index);

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    void SyncChildren();

    std::vector<std::shared_ptr<MenuItem>> m_items;
    std::shared_ptr<UiElement> m_trailingContent;
    float m_fontSize = DefaultFontSize;
    int32_t m_openIndex = -1;
    std::shared_ptr<MenuPopup> m_openPopup;
};

// One top-level title of a menu bar.
class MenuBar::MenuBarItem : public UiElement {
public:
    static constexpr float Radius = 5;

    MenuBarItem(MenuBar& owner, int32_t index) : m_owner(&owner), m_index(index) {}

    int32_t Index() const { return m_index; }
    // Null once the bar is gone.
    MenuBar* Owner() const { return m_owner; }

    void OnDraw(Gfx::Canvas& canvas) override;
    void OnPointerEnter() override;
    void OnPointerDown(const PointerEvent& e) override;

private:
    friend class MenuBar;
    std::shared_ptr<MenuItem> Item() const;

    MenuBar* m_owner;
    int32_t m_index;
};

} // namespace Vantrel
