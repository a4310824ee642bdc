#pragma once

// A list of menu items shown as a popup: the menu of drop-down buttons, menu bars, context menus,
// overflow menus and submenus. It sizes itself to its rows, places itself by its anchor (or at a
// point) every frame and stays inside the window. A submenu opens beside its row, in the same popup
// group, so that choosing an item closes the whole chain at once.
//
// Keyboard: a menu takes the focus on its first frame (a submenu only when opened from the
// keyboard); Up and Down move the highlight over the rows that can be chosen, Home and End jump to
// the first and last, Enter and Space choose the highlighted item or open its submenu, Right opens a
// submenu, Left and Escape close the submenu (Escape the top menu too). Closing a menu from the
// keyboard or by choosing an item gives the focus back to whatever had it before the menu opened.

#include "Toolkit/Controls/MenuItem.h"
#include "Toolkit/Core/Panel.h"

#include "Gfx/Point.h"

#include "vt/enum.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Vantrel {

class UiScene;

VT_DEFINE_ENUM(MenuPlacement, int32_t, "Vantrel.MenuPlacement",
               // Under the anchor, left edges aligned.
               (Below,
                // To the right of the anchor, for submenus.
                Beside,
                // At the given point, for context menus.
                AtPoint,
                // Under the anchor, right edges aligned.
                BelowEnd))

class MenuPopup : public Panel {
public:
    class MenuItemRow;

    static constexpr float MinWidth = 224;
    static constexpr float RowHeight = 28;
    static constexpr float SeparatorHeight = 9;
    // Above and below the rows, and each side of them.
    static constexpr float Inset = 4;
    static constexpr float EdgeMargin = 4;
    static constexpr float GutterWidth = 24;
    static constexpr float DefaultFontSize = 13;

    // One row per item. A Below, Beside or BelowEnd menu without an anchor opens at the point.
    MenuPopup(std::vector<std::shared_ptr<MenuItem>> items, MenuPlacement placement,
              std::shared_ptr<UiElement> anchor, Gfx::Point point, float fontSize);
    ~MenuPopup() override;

    const std::vector<std::shared_ptr<MenuItem>>& Items() const { return m_items; }
    MenuPlacement Placement() const { return m_placement; }
    const std::shared_ptr<UiElement>& Anchor() const { return m_anchor; }
    Gfx::Point Point() const { return m_point; }
    float FontSize() const { return m_fontSize; }

    // Whether rows leave room for a glyph or check mark: some item has a glyph or is checkable.
    static bool HasGutter(const std::vector<std::shared_ptr<MenuItem>>& items);
    bool HasGutter() const { return m_hasGutter; }
    // The size the rows need: at least MinWidth wide, 4 above and below the rows.
    Gfx::Size MeasureContent() const;

    // The row at an item index, or null.
    std::shared_ptr<MenuItemRow> RowAt(int32_t index) const;
    // The row whose submenu is open, and that submenu; null when none is open.
    std::shared_ptr<MenuItemRow> ActiveRow() const { return m_activeRow.lock(); }
    const std::shared_ptr<MenuPopup>& OpenSubmenu() const { return m_openSubmenu; }
    // The menu this one is a submenu of; null for a top menu.
    std::shared_ptr<MenuPopup> ParentMenu() const { return m_parentMenu.lock(); }
    // The row the keyboard or the pointer last pointed at; -1 for none.
    int32_t HighlightedIndex() const { return m_highlighted; }

    // Called by a row when the pointer enters it: highlights it and opens or switches submenus.
    void OnRowHovered(MenuItemRow& row);
    // Called by a row on a click: chooses its item (see MenuItemRow::OnClick).
    void ActivateRow(MenuItemRow& row);

    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;
    void Update(float dt) override;
    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    bool OnKeyDown(const KeyEvent& e) override;

private:
    friend class MenuItemRow;

    std::shared_ptr<MenuPopup> Self();
    // Opens the row's submenu unless it is open already; with focus, the submenu takes the keyboard.
    void OpenSubmenuFor(const std::shared_ptr<MenuItemRow>& row, bool focus);
    void CloseSubmenu();
    // The next row that can be chosen from index in direction (±1), wrapping; -1 when none can.
    int32_t NextChoosable(int32_t from, int32_t direction) const;
    // Closes this menu (and its submenus) from the keyboard and hands the focus back.
    void CloseFromKeyboard();
    MenuPopup& TopMenu();
    void RestoreFocus(UiScene& scene);
    Gfx::Rect AnchorRect() const;

    std::vector<std::shared_ptr<MenuItem>> m_items;
    MenuPlacement m_placement;
    std::shared_ptr<UiElement> m_anchor;
    Gfx::Point m_point;
    float m_fontSize;
    bool m_hasGutter;

    std::weak_ptr<MenuItemRow> m_activeRow;
    std::shared_ptr<MenuPopup> m_openSubmenu;
    std::weak_ptr<MenuPopup> m_parentMenu;
    int32_t m_highlighted = -1;
    bool m_claimedFocus = false;
    bool m_wantsFocus = true;
    std::weak_ptr<UiElement> m_previousFocus;
};

// One row of a menu popup: a separator, or the gutter glyph or check mark, the text, and the
// shortcut text or submenu chevron. The popup places it; it reads the popup's font and state.
class MenuPopup::MenuItemRow : public UiElement {
public:
    static constexpr float TextInset = 8;
    static constexpr float GutterShift = 22;

    MenuItemRow(MenuPopup& owner, std::shared_ptr<MenuItem> item);

    const std::shared_ptr<MenuItem>& Item() const { return m_item; }
    // Null once the popup is gone.
    MenuPopup* Owner() const { return m_owner; }
    // Drawn highlighted: enabled, and hovered, the open submenu's row or the keyboard's row.
    bool IsHighlighted() const;

    void OnDraw(Gfx::Canvas& canvas) override;
    void OnPointerEnter() override;
    void OnPointerLeave() override;
    // Separators, disabled items and items with children do nothing; otherwise the item's Clicked is
    // raised and the whole chain of menus closes.
    void OnClick() override;

private:
    friend class MenuPopup;

    MenuPopup* m_owner;
    std::shared_ptr<MenuItem> m_item;
};

} // namespace Vantrel
