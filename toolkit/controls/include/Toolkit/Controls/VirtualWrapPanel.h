#pragma once

// A long run of items of one fixed size, left to right in rows as a wrap panel lays them out, of
// which only those in or near what a scroll view shows are elements at all. The rows, the panel's
// height and every item's place follow from the item count, the item size and the panel's width, so a
// frame walks the few items that can be seen, however many there are. A factory makes an item when it
// comes near the view; one that moves far out of it is dropped (ItemReleased tells whose), unless it
// holds the keyboard focus. An item that the keyboard focuses is scrolled into view.

#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Core/Panel.h"

#include "vt/event.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace Vantrel {

class VirtualWrapPanel : public Panel {
public:
    using Factory = std::function<std::shared_ptr<UiElement>(int32_t index)>;
    // Items a panel makes before it is first laid out, when it cannot know what shows.
    static constexpr int32_t InitialItems = 64;

    // Raised with an item's index when its element is dropped.
    vt::Event<int32_t> ItemReleased;

    // Drops every item made so far and takes count items from factory (none below 0). Items are made
    // at once: a panel not laid out yet makes its first InitialItems, one laid out those it showed.
    void SetItems(int32_t count, Factory factory);
    int32_t ItemCount() const { return m_count; }
    const Gfx::Size& ItemSize() const { return m_itemSize; }
    void SetItemSize(Gfx::Size value) { m_itemSize = value; }
    float ItemSpacing() const { return m_itemSpacing; }
    void SetItemSpacing(float value) { m_itemSpacing = value; }
    float RowSpacing() const { return m_rowSpacing; }
    void SetRowSpacing(float value) { m_rowSpacing = value; }
    // The view whose bounds tell what shows; without one every item is made.
    void SetViewport(const std::shared_ptr<ScrollView>& value) { m_viewport = value; }
    // How far above and below the view items are made, so that a wheel step or Tab finds them there.
    float Overscan() const { return m_overscan; }
    void SetOverscan(float value) { m_overscan = value; }

    // Items per row at the width laid out now (at least 1), and the rows they take.
    int32_t Columns() const;
    int32_t Rows() const;
    // The height of all the rows, which the panel takes at layout.
    float ContentHeight() const;
    // Where the item lies as the panel is laid out now (scene coordinates), made or not.
    Gfx::Rect ItemBounds(int32_t index) const;
    // The item's element while it is made; null otherwise.
    std::shared_ptr<UiElement> Realized(int32_t index) const;
    // The index of the item whose subtree holds the element; -1 for none.
    int32_t IndexHolding(const UiElement* element) const;

    ChildLayoutStyle ChildLayout() const override { return ChildLayoutStyle::Flow; }
    void Update(float dt) override;
    void Layout() override;

private:
    // Makes the items in [first, end) and drops the others but the focused one.
    void Realize(int32_t first, int32_t end);
    void ReleaseAll();
    // Notes the item that holds the focus, which stays made wherever the view goes.
    void FollowFocus();

    int32_t m_count = 0;
    Factory m_factory;
    Gfx::Size m_itemSize{1, 1};
    float m_itemSpacing = 8;
    float m_rowSpacing = 8;
    float m_overscan = 160;
    std::weak_ptr<ScrollView> m_viewport;
    // The items made, by index; the children are these in index order.
    std::map<int32_t, std::shared_ptr<UiElement>> m_realized;
    // The range of items made at the last layout, which a refill makes again; the first InitialItems
    // before the first layout.
    int32_t m_first = 0;
    int32_t m_end = InitialItems;
    // The scene's focused element as last seen, and the item holding it (-1 for none).
    std::weak_ptr<UiElement> m_focused;
    int32_t m_focusedIndex = -1;
};

} // namespace Vantrel
