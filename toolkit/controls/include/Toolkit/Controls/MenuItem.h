#pragma once

// The one menu entry of the toolkit: drop-down buttons, menu bars, context menus, overflow menus and
// submenus all show lists of these. A plain object; the menus only read it, so a host may change an
// item (its check state, its enablement) between openings and the next menu shows the change.

#include "Toolkit/Controls/IconGlyph.h"

#include "Gfx/Color.h"

#include "vt/event.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

class MenuItem {
public:
    MenuItem() = default;
    explicit MenuItem(std::string text) : m_text(std::move(text)) {}
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    // A divider row.
    static std::shared_ptr<MenuItem> MakeSeparator();

    // Raised when the item is chosen; an item with children is never chosen itself.
    vt::Event<> Clicked;

    // The stable key a host matches on; empty falls back to Text.
    const std::string& Name() const { return m_name; }
    void SetName(std::string value) { m_name = std::move(value); }
    const std::string& Text() const { return m_text; }
    void SetText(std::string value) { m_text = std::move(value); }
    // Name when it is set, else Text.
    const std::string& Key() const { return m_name.empty() ? m_text : m_name; }
    // Shown right-aligned and muted; the toolkit binds no keys for it.
    const std::optional<std::string>& ShortcutText() const { return m_shortcutText; }
    void SetShortcutText(std::optional<std::string> value) { m_shortcutText = std::move(value); }
    const std::optional<std::string>& Tooltip() const { return m_tooltip; }
    void SetTooltip(std::optional<std::string> value) { m_tooltip = std::move(value); }
    // Children: a non-empty list makes the item open a submenu instead of being chosen.
    std::vector<std::shared_ptr<MenuItem>>& Items() { return m_items; }
    const std::vector<std::shared_ptr<MenuItem>>& Items() const { return m_items; }
    bool HasChildren() const { return !m_items.empty(); }
    // Drawn in the menu's icon gutter; None leaves the gutter empty.
    IconGlyph Glyph() const { return m_glyph; }
    void SetGlyph(IconGlyph value) { m_glyph = value; }
    // A disabled item is drawn muted and cannot be chosen.
    bool IsEnabled() const { return m_isEnabled; }
    void SetIsEnabled(bool value) { m_isEnabled = value; }
    bool IsSeparator() const { return m_isSeparator; }
    void SetIsSeparator(bool value) { m_isSeparator = value; }
    // A checkable item keeps a gutter and shows the check glyph there while checked. Choosing it
    // does not toggle the check: the host decides what the choice means.
    bool IsCheckable() const { return m_isCheckable; }
    void SetIsCheckable(bool value) { m_isCheckable = value; }
    bool IsChecked() const { return m_isChecked; }
    void SetIsChecked(bool value) { m_isChecked = value; }
    // Unset follows the row's text colour.
    const std::optional<Gfx::Color>& GlyphColor() const { return m_glyphColor; }
    void SetGlyphColor(std::optional<Gfx::Color> value) { m_glyphColor = value; }
    // The label colour of an enabled item; unset follows the theme.
    const std::optional<Gfx::Color>& TextColor() const { return m_textColor; }
    void SetTextColor(std::optional<Gfx::Color> value) { m_textColor = value; }

    // Whether the item can be chosen or opened: enabled and not a separator.
    bool IsActionable() const { return m_isEnabled && !m_isSeparator; }

private:
    std::string m_name;
    std::string m_text;
    std::optional<std::string> m_shortcutText;
    std::optional<std::string> m_tooltip;
    std::vector<std::shared_ptr<MenuItem>> m_items;
    IconGlyph m_glyph = IconGlyph::None;
    bool m_isEnabled = true;
    bool m_isSeparator = false;
    bool m_isCheckable = false;
    bool m_isChecked = false;
    std::optional<Gfx::Color> m_glyphColor;
    std::optional<Gfx::Color> m_textColor;
};

} // namespace Vantrel
