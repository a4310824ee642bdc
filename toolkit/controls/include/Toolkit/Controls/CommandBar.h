#pragma once

// A strip of command buttons. Commands that do not fit move into an overflow menu, together with the
// secondary commands that live only there; in wrap mode the commands flow onto further lines
// instead. A self-sizing bar asks for the width all its commands need; placed in less (a grid's auto
// column that cannot give it that), it keeps to what it was given and the rest go into the menu.
// Every command chosen, from a button or from the menu, is also reported by key through ItemInvoked,
// so a host can handle the whole bar in one place. The buttons and the overflow button take the
// keyboard focus: Enter or Space runs a command, and opens the menu (as Down does), whose rows the
// arrow keys walk.

#include "Toolkit/Controls/IconGlyph.h"
#include "Toolkit/Controls/MenuItem.h"
#include "Toolkit/Core/Panel.h"

#include "Gfx/Color.h"

#include "vt/event.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Vantrel {

class CommandBarItem {
public:
    CommandBarItem() = default;
    explicit CommandBarItem(std::string text) : m_text(std::move(text)) {}
    CommandBarItem(const CommandBarItem&) = delete;
    CommandBarItem& operator=(const CommandBarItem&) = delete;

    vt::Event<> Clicked;

    const std::string& Name() const { return m_name; }
    void SetName(std::string value) { m_name = std::move(value); }
    // Empty draws a compact icon-only square.
    const std::string& Text() const { return m_text; }
    void SetText(std::string value) { m_text = std::move(value); }
    // Empty shows none.
    const std::string& Tooltip() const { return m_tooltip; }
    void SetTooltip(std::string value) { m_tooltip = std::move(value); }
    IconGlyph Glyph() const { return m_glyph; }
    void SetGlyph(IconGlyph value) { m_glyph = value; }
    bool IsEnabled() const { return m_isEnabled; }
    void SetIsEnabled(bool value) { m_isEnabled = value; }
    const std::optional<Gfx::Color>& GlyphColor() const { return m_glyphColor; }
    void SetGlyphColor(std::optional<Gfx::Color> value) { m_glyphColor = value; }
    // The stable key raised with CommandBar.ItemInvoked; empty falls back to Text.
    const std::string& Key() const { return m_name.empty() ? m_text : m_name; }

private:
    std::string m_name;
    std::string m_text;
    std::string m_tooltip;
    IconGlyph m_glyph = IconGlyph::None;
    bool m_isEnabled = true;
    std::optional<Gfx::Color> m_glyphColor;
};

class CommandBar : public Panel {
public:
    class CommandButton;
    class OverflowButton;

    static constexpr float EdgePad = 6;
    static constexpr float ButtonGap = 4;
    static constexpr float OverflowReserve = 42;
    static constexpr float OverflowWidth = 36;
    static constexpr float LineHeight = 28;
    static constexpr float LineGap = 8;
    static constexpr float DefaultHeight = 40;
    static constexpr float TextFontSize = 13;
    static constexpr float MenuFontSize = 12.5f;

    CommandBar() = default;
    ~CommandBar() override;

    // Raised with the key of every command chosen, primary or secondary.
    vt::Event<std::string> ItemInvoked;

    // Rows used in wrap mode (1 otherwise), as of the last layout.
    int32_t Lines() const { return m_lines; }
    // The commands drawn as buttons.
    std::vector<std::shared_ptr<CommandBarItem>>& PrimaryItems() { return m_primaryItems; }
    const std::vector<std::shared_ptr<CommandBarItem>>& PrimaryItems() const { return m_primaryItems; }
    // The same list under its short name.
    std::vector<std::shared_ptr<CommandBarItem>>& Items() { return m_primaryItems; }
    // Commands that live only in the overflow menu.
    std::vector<std::shared_ptr<MenuItem>>& SecondaryItems() { return m_secondaryItems; }
    const std::vector<std::shared_ptr<MenuItem>>& SecondaryItems() const { return m_secondaryItems; }
    // The primaries that did not fit at the last layout.
    const std::vector<std::shared_ptr<CommandBarItem>>& OverflowedItems() const { return m_overflowedItems; }
    // Size to the commands rather than fill the given rectangle.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value) { m_autoSize = value; }
    // With AutoSize: never grow beyond the width of the cell the bar was last placed in.
    bool FitsCell() const { return m_fitsCell; }
    void SetFitsCell(bool value) { m_fitsCell = value; }
    // With FitsCell: wrap commands onto further lines instead of overflowing them.
    bool Wrap() const { return m_wrap; }
    void SetWrap(bool value) { m_wrap = value; }
    float LastCellWidth() const { return m_lastCellWidth; }
    // With AutoSize: the width every command needs, as of the last layout; the bar asks for it even
    // while it was placed in less.
    float NaturalWidth() const { return m_naturalWidth; }
    // A self-sizing bar that neither wraps nor fits a cell can lay out in the room of its overflow
    // button alone.
    std::optional<float> NarrowestWidth() const override;

    // The overflow menu as it would open now: one item per overflowed command, then the secondaries.
    std::vector<std::shared_ptr<MenuItem>> OverflowMenu();
    // Wires each secondary item not wired yet to raise ItemInvoked with its key; runs at every layout.
    void HookSecondary();
    // For an enabled command: its Clicked, then ItemInvoked with its key.
    void InvokeCommand(const std::shared_ptr<CommandBarItem>& item);

    // The bar height for a number of wrapped lines (without the bar's own padding).
    static float WrappedRowHeight(int32_t lines);
    // Where a command's text starts inside its button.
    static float TextLeft(const CommandBarItem& item);
    // A command's button width; buttonHeight sizes the icon-only square.
    float ItemWidth(const CommandBarItem& item, float buttonHeight) const;

    // The overflow button while the bar has one, else null.
    std::shared_ptr<OverflowButton> Overflow() const;

    void Layout() override;

private:
    void LayoutWrapped(float limit);
    void SyncChildren(bool withOverflow);

    int32_t m_lines = 1;
    std::vector<std::shared_ptr<CommandBarItem>> m_primaryItems;
    std::vector<std::shared_ptr<MenuItem>> m_secondaryItems;
    std::vector<std::shared_ptr<CommandBarItem>> m_overflowedItems;
    std::set<std::shared_ptr<MenuItem>> m_hookedSecondaries;
    float m_lastCellWidth = 0;
    float m_naturalWidth = 0;
    bool m_autoSize = false;
    bool m_fitsCell = false;
    bool m_wrap = false;
    std::shared_ptr<OverflowButton> m_overflowButton;
};

// One visible primary command.
class CommandBar::CommandButton : public UiElement {
public:
    static constexpr float Radius = 6;

    CommandButton(CommandBar& owner, int32_t index) : m_owner(&owner), m_index(index) { SetIsFocusable(true); }
    // Null once the bar is gone.
    CommandBar* Owner() const { return m_owner; }

    int32_t Index() const { return m_index; }
    float HoverProgress() const { return m_hover; }
    // The command, or null when the index is past the bar's commands.
    std::shared_ptr<CommandBarItem> Item() const;

    void Update(float dt) override;
    void OnDraw(Gfx::Canvas& canvas) override;
    void OnClick() override;
    bool OnKeyDown(const KeyEvent& e) override;

private:
    friend class CommandBar;
    CommandBar* m_owner;
    int32_t m_index;
    float m_hover = 0;
};

// Opens the overflowed and secondary commands as a menu below itself.
class CommandBar::OverflowButton : public UiElement {
public:
    static constexpr float Radius = 6;
    static constexpr float GlyphSize = 18;

    explicit OverflowButton(CommandBar& owner) : m_owner(&owner) {
        SetIsFocusable(true);
        SetTooltip(std::string("More"));
    }

    bool IsMenuOpen() const { return m_isMenuOpen; }
    float HoverProgress() const { return m_hover; }
    // Opens the menu below the button; false when it is open already or there is nothing to show.
    bool OpenMenu();

    void Update(float dt) override;
    void OnDraw(Gfx::Canvas& canvas) override;
    void OnPointerDown(const PointerEvent& e) override;
    bool OnKeyDown(const KeyEvent& e) override;

private:
    friend class CommandBar;
    CommandBar* m_owner;
    float m_hover = 0;
    bool m_isMenuOpen = false;
};

} // namespace Vantrel
