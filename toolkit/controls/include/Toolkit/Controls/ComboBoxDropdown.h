#pragma once

// The drop-down of a combo box: an elevated card under (or above) the box with an optional ribbon of
// Add and Refresh actions and a scrolling list of the items. The list realises only the rows that
// the scroll view shows, so a list of many thousands of items costs no more per frame to lay out,
// draw and hit-test than one of a dozen.

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/IconGlyph.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Core/StackPanel.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vantrel {

class ComboBox::DropdownPopup : public Panel {
public:
    static constexpr float RibbonHeight = 34;
    static constexpr float ListPadding = 4;
    static constexpr float Gap = 4;

    explicit DropdownPopup(const std::shared_ptr<ComboBox>& owner);

    std::shared_ptr<ComboBox> Owner() const { return m_owner.lock(); }
    // Takes the owner's current item count (the rows themselves are realised during layout).
    void BuildRows();
    static std::shared_ptr<Button> RibbonButton(const std::string& text, IconGlyph glyph);

    const std::shared_ptr<ScrollView>& Scroller() const { return m_scroll; }
    const std::shared_ptr<RowList>& List() const { return m_list; }
    // Null without Add and Refresh.
    const std::shared_ptr<StackPanel>& Ribbon() const { return m_ribbon; }
    const std::shared_ptr<Button>& AddButton() const { return m_addButton; }
    const std::shared_ptr<Button>& RefreshButton() const { return m_refreshButton; }
    // min(count x row height + 8 (0 without items), the cap); one row for the empty text.
    float ListHeight() const;
    // The number of item rows the list stands for (the owner's count at the last BuildRows).
    int32_t ItemCount() const { return m_itemCount; }

    // The row that the keyboard and the pointer share; -1 for none. The keyboard scrolls it into
    // view; the pointer, which is already over it, does not.
    int32_t HighlightIndex() const { return m_highlight; }
    void SetHighlightIndex(int32_t value, bool scrollIntoView = true);
    // Steps the highlight by a number of rows, clamped to the list; from no highlight a forward step
    // starts before the selected item (or the first) and a backward one after it (or the last).
    void MoveHighlight(int32_t delta);
    // Steps by the number of whole rows the list shows (at least one): the page keys' step.
    void MoveHighlightByPage(int32_t direction);
    // Selects the row's item through the owner and closes the drop-down.
    void Pick(int32_t index);

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;
    bool OnKeyDown(const KeyEvent& e) override;

private:
    void Close();
    void ScrollHighlightIntoView();

    std::weak_ptr<ComboBox> m_owner;
    std::shared_ptr<RowList> m_list;
    std::shared_ptr<ScrollView> m_scroll;
    std::shared_ptr<StackPanel> m_ribbon;
    std::shared_ptr<Button> m_addButton;
    std::shared_ptr<Button> m_refreshButton;
    int32_t m_itemCount = 0;
    int32_t m_highlight = -1;
    // The widest item's text (measured when the rows are built): the list is never narrower than it
    // needs, however narrow the box that opened it.
    float m_textWidth = 0;
};

// The scroll view's content: as tall as every row together, holding row elements only for the rows
// inside the scroll view's window. Rows are reused as the window moves.
class ComboBox::RowList : public UiElement {
public:
    explicit RowList(DropdownPopup& popup) : m_popup(&popup) {}

    // Row index of the first realised row, and how many are realised.
    int32_t FirstRealised() const { return m_first; }
    int32_t RealisedCount() const { return Children().Count(); }
    // The rectangle of a row as the list lies now (scene coordinates).
    Gfx::Rect RowRect(int32_t index) const;

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    DropdownPopup* m_popup;
    int32_t m_first = 0;
};

class ComboBox::ItemRow : public UiElement {
public:
    ItemRow(std::weak_ptr<DropdownPopup> popup, int32_t index) : m_popup(std::move(popup)), m_index(index) {}

    int32_t Index() const { return m_index; }
    void SetIndex(int32_t value) { m_index = value; }

    void OnDraw(Gfx::Canvas& canvas) override;
    void OnPointerEnter() override;
    void OnClick() override;

private:
    // Weak: the scene may still hold a row for a moment after its drop-down has closed.
    std::weak_ptr<DropdownPopup> m_popup;
    int32_t m_index;
};

} // namespace Vantrel
