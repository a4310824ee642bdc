#pragma once

// A short list of texts with one selected entry, chosen by click or by Up, Down, Home and End. Every
// item has a row element (no virtualisation): meant for tens of items, such as a picker's hours or a
// collection editor's entries. The caller edits Items in place; a change of their number rebuilds the
// rows at the next layout, and a changed text shows at the next frame.

#include "Toolkit/Core/Panel.h"

#include "vt/event.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel {

class ScrollView;
class StackPanel;

class ListBox : public Panel {
public:
    static constexpr float ListRadius = 8;

    ListBox();

    std::vector<std::string>& Items() { return m_items; }
    const std::vector<std::string>& Items() const { return m_items; }
    int32_t SelectedIndex() const { return m_selectedIndex; }
    // Clamped to -1 … count - 1; a change raises SelectionChanged and scrolls the row into view.
    void SetSelectedIndex(int32_t value);
    // The selected text, or null when nothing (or an index past a shortened list) is selected.
    const std::string* SelectedItem() const;
    float RowHeight() const { return m_rowHeight; }
    void SetRowHeight(float value) { m_rowHeight = value; }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }

    vt::Event<int32_t> SelectionChanged;

    void EnsureSelectedVisible();

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    bool OnKeyDown(const KeyEvent& e) override;
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;

private:
    class ItemRow;

    std::vector<std::string> m_items;
    int32_t m_selectedIndex = -1;
    float m_rowHeight = 28;
    float m_fontSize = 13;
    std::shared_ptr<StackPanel> m_stack;
    std::shared_ptr<ScrollView> m_scroll;
};

} // namespace Vantrel
