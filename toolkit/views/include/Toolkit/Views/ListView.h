#pragma once

// A virtualised list of items drawn through an item template, with one selected row, Up, Down, Home,
// End and Enter, and an "invoked" action. Only the rows that meet the visible area (and a small
// margin) have elements; they come from a pool that never shrinks and are rebound only when they show
// another index or after Refresh. Rows have one height or a height per item; their tops are a cached
// prefix array in double, searched by bisection.

#include "Toolkit/Views/ItemTemplate.h"
#include "Toolkit/Views/ViewItem.h"
#include "Toolkit/Views/VirtualScrollPanel.h"

#include "vt/event.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Vantrel {

class ListView : public VirtualScrollPanel {
public:
    using MeasureFunction = std::function<float(const ViewItem&, int32_t)>;
    static constexpr float ListRadius = 8;

    ListView();

    // The items; a change of their number shows at the next frame, in-place edits after Refresh.
    std::vector<ViewItem>& Items() { return m_items; }
    const std::vector<ViewItem>& Items() const { return m_items; }
    // Null keeps the template applied last (the plain text template at first).
    const std::shared_ptr<const ItemTemplate>& Template() const { return m_template; }
    void SetItemTemplate(std::shared_ptr<const ItemTemplate> value) { m_template = std::move(value); }
    float ItemHeight() const { return m_itemHeight; }
    void SetItemHeight(float value) { m_itemHeight = value; }
    // Height per item; negative answers count as 0. Setting it (even to the same callback) re-measures.
    const MeasureFunction& MeasureItem() const { return m_measureItem; }
    void SetMeasureItem(MeasureFunction value);
    float ItemSpacing() const { return m_itemSpacing; }
    void SetItemSpacing(float value) { m_itemSpacing = value; }
    float Padding() const { return m_padding; }
    void SetPadding(float value) { m_padding = value; }
    float ScrollbarGutter() const { return m_scrollbarGutter; }
    void SetScrollbarGutter(float value) { m_scrollbarGutter = value; }
    bool ShowBorder() const { return m_showBorder; }
    void SetShowBorder(bool value) { m_showBorder = value; }
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value) { m_autoSize = value; }
    bool ActivateOnClick() const { return m_activateOnClick; }
    void SetActivateOnClick(bool value) { m_activateOnClick = value; }
    int32_t SelectedIndex() const { return m_selectedIndex; }
    void SetSelectedIndex(int32_t value);
    // The item at SelectedIndex, null when none.
    ViewItem SelectedItem() const;

    // Sum of the row heights and the gaps between them.
    double ContentHeight();
    // 0 for an empty list, else ContentHeight plus the padding above and below.
    double ExtentHeight();
    // The row at a content y (0 above the first row, the last row below the last).
    int32_t IndexAt(double y);
    // The row's height, ItemHeight for an index outside the list.
    float RowHeight(int32_t index);
    // Scrolls just enough for the row to show.
    void ScrollTo(int32_t index);
    // Makes every realised row rebind at the next layout.
    void Refresh() { ++m_version; }
    // Rows with an element (the pool), and those of them showing an item now.
    int32_t PoolSize() const;
    int32_t RealisedCount() const;
    ViewFaults& Faults() { return m_faults; }

    vt::Event<int32_t> SelectionChanged;
    vt::Event<int32_t> ItemInvoked;

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    bool OnKeyDown(const KeyEvent& e) override;
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;

protected:
    double ScrollExtent() override;

private:
    class ItemsHost;
    class RowSlot;
    struct State;

    void EnsureMetrics();
    void LayoutRows(ItemsHost& host);

    std::vector<ViewItem> m_items;
    std::shared_ptr<const ItemTemplate> m_template;
    float m_itemHeight = 28;
    MeasureFunction m_measureItem;
    uint64_t m_measureVersion = 0;
    float m_itemSpacing = 0;
    float m_padding = 4;
    float m_scrollbarGutter = 14;
    bool m_showBorder = true;
    bool m_autoSize = false;
    bool m_activateOnClick = false;
    int32_t m_selectedIndex = -1;
    uint64_t m_version = 0;
    ViewFaults m_faults;
    std::shared_ptr<State> m_state;
    std::shared_ptr<ItemsHost> m_host;
};

} // namespace Vantrel
