#pragma once

// The drop-down selection control: a closed box showing the selected item (or a placeholder) with a
// chevron, which opens a drop-down list of its items on a click, optionally with a ribbon of Add and
// Refresh actions. The box itself takes no focus; while the drop-down is open the drop-down holds the
// keyboard focus, so the arrow keys, Home, End, Enter and Tab work on the list and Escape cancels.

#include "Toolkit/Core/UiElement.h"

#include "vt/event.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

class ComboBox : public UiElement {
public:
    static constexpr float StandardHeight = 28;

    // The drop-down popup and its pieces (ComboBoxDropdown.h).
    class DropdownPopup;
    class RowList;
    class ItemRow;

    // Tab reaches a combo box; Enter, Space or Alt+Down open it, Up and Down step its choice.
    ComboBox() { SetIsFocusable(true); }

    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value) { m_autoSize = value; }
    // The item texts; owners add to and clear the list directly. The selection is not re-checked
    // when the list changes: an index that falls outside simply yields no selected item.
    std::vector<std::string>& Items() { return m_items; }
    const std::vector<std::string>& Items() const { return m_items; }

    // A derived box may bring its items up to date first (the lookup box does), hence not const.
    virtual int32_t SelectedIndex() { return m_selectedIndex; }
    // Clamped to [-1, count - 1]; SelectionChanged is raised only when the index really changes.
    virtual void SetSelectedIndex(int32_t value);
    // Items[SelectedIndex] when the index lies inside the list, else nothing.
    std::optional<std::string> SelectedItem();
    // The selected item, else the held text, else the placeholder.
    std::string DisplayedText();

    const std::string& Placeholder() const { return m_placeholder; }
    void SetPlaceholder(std::string value) { m_placeholder = std::move(value); }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }
    float RowHeight() const { return m_rowHeight; }
    void SetRowHeight(float value) { m_rowHeight = value; }
    float MaxDropdownHeight() const { return m_maxDropdownHeight; }
    void SetMaxDropdownHeight(float value) { m_maxDropdownHeight = value; }
    // Draws the border in the failure colour (a required selection missing or gone stale).
    bool IsError() const { return m_isError; }
    void SetIsError(bool value) { m_isError = value; }
    // Draws even a chosen item in the muted text colour, as a placeholder is drawn: for a choice the
    // owner knows to be stale or missing.
    bool IsMuted() const { return m_isMuted; }
    void SetIsMuted(bool value) { m_isMuted = value; }
    bool ShowAdd() const { return m_showAdd; }
    void SetShowAdd(bool value) { m_showAdd = value; }
    bool ShowRefresh() const { return m_showRefresh; }
    void SetShowRefresh(bool value) { m_showRefresh = value; }
    const std::string& AddText() const { return m_addText; }
    void SetAddText(std::string value) { m_addText = std::move(value); }
    const std::string& RefreshText() const { return m_refreshText; }
    void SetRefreshText(std::string value) { m_refreshText = std::move(value); }
    // With a ribbon the drop-down opens even without items.
    bool HasRibbon() const { return m_showAdd || m_showRefresh; }
    // Shown muted in the drop-down's list while there are no items. Empty (the default) shows no
    // list at all then; a non-empty text also lets the drop-down open without items or ribbon.
    const std::string& EmptyText() const { return m_emptyText; }
    void SetEmptyText(std::string value) { m_emptyText = std::move(value); }
    // Unset follows the theme's popup corner radius.
    const std::optional<float>& CornerRadius() const { return m_cornerRadius; }
    void SetCornerRadius(std::optional<float> value) { m_cornerRadius = value; }
    bool IsOpen() const { return m_isOpen; }
    // The open drop-down, null while closed.
    const std::shared_ptr<DropdownPopup>& Dropdown() const { return m_dropdown; }

    vt::Event<int32_t> SelectionChanged;
    vt::Event<> AddRequested;
    vt::Event<> RefreshRequested;
    vt::Event<> DropDownClosed;

    // Text a derived box shows while nothing is selected, drawn like a selected item; none here.
    virtual std::optional<std::string> HeldText() const { return std::nullopt; }
    // Brings Items up to date with a derived box's own data; the drop-down calls it before it
    // reads or picks a row. Nothing to do here.
    virtual void SyncItems() {}

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    void OnClick() override;
    bool OnKeyDown(const KeyEvent& e) override;

protected:
    // The base setter without a derived box's extra rules.
    void StoreSelectedIndex(int32_t value);

private:
    bool m_autoSize = false;
    std::vector<std::string> m_items;
    int32_t m_selectedIndex = -1;
    std::string m_placeholder = "Select...";
    float m_fontSize = 13;
    float m_rowHeight = 28;
    float m_maxDropdownHeight = 240;
    bool m_isError = false;
    bool m_isMuted = false;
    // The tooltip is the shown text, set because it is cut.
    bool m_cutTooltip = false;
    bool m_showAdd = false;
    bool m_showRefresh = false;
    std::string m_addText = "Add";
    std::string m_refreshText = "Refresh";
    std::string m_emptyText;
    std::optional<float> m_cornerRadius;
    bool m_isOpen = false;
    std::shared_ptr<DropdownPopup> m_dropdown;
};

} // namespace Vantrel
