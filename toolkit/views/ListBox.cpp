/*
 * Shows strings as selectable rows, one child element per string, inside a scroll view. Layout
 * rebuilds the rows when their number no longer matches the items; a row stores only its index and
 * reads text and selection from the list when it draws. Clicks and navigation keys both end in
 * SetSelectedIndex, which limits the value, raises SelectionChanged and then scrolls the row into
 * view.
 */
#include "ViewChrome.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Views/ListBox.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Core/StackPanel.h"

#include "Gfx/Canvas.h"

#include <algorithm>

namespace Vantrel {

namespace {

constexpr float StackPadding = 4;
constexpr float TextInset = 10;

} // namespace

// Holds a plain pointer back to its list, so a row must not be used once the list is gone.
class ListBox::ItemRow : public UiElement {
public:
    ItemRow(ListBox& owner, int32_t index) : m_owner(&owner), m_index(index) {}

    void OnDraw(Gfx::Canvas& canvas) override {
        const auto& theme = Theme();
        const auto& c = theme.Colors;
        const auto& b = Bounds();
        const bool enabled = IsEffectivelyEnabled();
        const bool selected = m_owner->SelectedIndex() == m_index;
        if (selected) {
            ViewChrome::FillRow(canvas, b, enabled ? c.Accent : c.AccentDisabled);
        } else if (IsHovered() && enabled) {
            ViewChrome::FillRow(canvas, b, ViewChrome::HoverFill(theme));
        }
        const auto& items = m_owner->Items();
        // The items may have shrunk since Layout last built the rows, so a row past the end draws
        // no text.
        if (m_index >= static_cast<int32_t>(items.size())) return;
        const auto font = theme.Typography.Font(m_owner->FontSize());
        const auto ink = !enabled ? c.TextDisabled : selected ? c.TextOnAccent : c.Text;
        GlyphFallback::Draw(canvas, items[static_cast<size_t>(m_index)], b.Left + TextInset,
                            ViewChrome::Baseline(font, b.CenterY()), Gfx::TextAlign::Left, font,
                            Gfx::Paint(ink, true));
    }
    void OnClick() override { m_owner->SetSelectedIndex(m_index); }

private:
    ListBox* m_owner;
    int32_t m_index;
};

ListBox::ListBox() {
    SetCornerRadius(ListRadius);
    SetIsFocusable(true);
    m_stack = std::make_shared<StackPanel>();
    m_stack->SetSpacing(0);
    m_stack->SetPadding(StackPadding);
    m_stack->SetStretchCross(true);
    m_stack->SetAutoSize(true);
    m_scroll = std::make_shared<ScrollView>();
    m_scroll->SetCornerRadius(ListRadius);
    m_scroll->SetContent(m_stack);
    Children().Add(m_scroll);
}

const std::string* ListBox::SelectedItem() const {
    if (m_selectedIndex < 0 || m_selectedIndex >= static_cast<int32_t>(m_items.size())) return nullptr;
    return &m_items[static_cast<size_t>(m_selectedIndex)];
}

void ListBox::SetSelectedIndex(int32_t value) {
    // With no items the upper bound is 0 - 1 = -1, so the range collapses to -1, no selection.
    // With 3 items, 7 becomes 2.
    value = std::clamp(value, -1, static_cast<int32_t>(m_items.size()) - 1);
    if (value == m_selectedIndex) return;
    m_selectedIndex = value;
    SelectionChanged.Raise(value);
    EnsureSelectedVisible();
}

void ListBox::EnsureSelectedVisible() {
    // Before the first Layout there are no rows yet, so a selection made that early scrolls
    // nothing.
    if (m_selectedIndex >= 0 && m_selectedIndex < m_stack->Children().Count())
        m_scroll->ScrollIntoView(m_stack->Children()[static_cast<size_t>(m_selectedIndex)]->Bounds());
}

void ListBox::Layout() {
    // Replacing texts without changing their number keeps the rows, since they look their text up
    // when drawn.
    if (m_stack->Children().Count() != static_cast<int32_t>(m_items.size())) {
        m_stack->Children().Clear();
        for (size_t i = 0; i < m_items.size(); ++i) {
            auto row = std::make_shared<ItemRow>(*this, static_cast<int32_t>(i));
            // The width can stay 0 because the stack is set to stretch its children across.
            row->SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, m_rowHeight));
            m_stack->Children().Add(std::move(row));
        }
    }
    m_scroll->Place(Bounds());
    m_scroll->SetIsArranged(true);
    Panel::Layout();
}

Gfx::Color ListBox::ResolveBackground(const ColorTokens& colors) const {
    return ViewChrome::Background(*this, colors);
}

void ListBox::OnDraw(Gfx::Canvas& canvas) {
    ViewChrome::DrawBox(canvas, *this, CornerRadius());
}

bool ListBox::OnKeyDown(const KeyEvent& e) {
    const auto count = static_cast<int32_t>(m_items.size());
    if (count == 0) return false;
    const auto index = ViewChrome::NavigatedIndex(e.Key, m_selectedIndex, count);
    if (!index) return false;
    SetSelectedIndex(*index);
    return true;
}

} // namespace Vantrel
