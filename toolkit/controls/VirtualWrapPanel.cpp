/*
 * Lays equal-sized items out in wrapped rows but makes elements only for the rows near the
 * viewport. In a frame, Update notes which item holds the focus, then Layout turns the viewport's
 * bounds into an index range, has Realize make and release items to match, and places what is
 * left. Positions and total height are computed from the item count and sizes alone, so they hold
 * for items that are not made.
 */
#include "Toolkit/Controls/VirtualWrapPanel.h"

#include "Toolkit/Core/UiScene.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {

void VirtualWrapPanel::SetItems(int32_t count, Factory factory) {
    ReleaseAll();
    m_count = std::max(0, count);
    m_factory = std::move(factory);
    // Items of the new factory are made at once for the range last laid out, cut to the new count.
    Realize(std::min(m_first, m_count), std::min(m_end, m_count));
}

int32_t VirtualWrapPanel::Columns() const {
    // As a wrap panel fills a row: items while the next one still ends inside the width, at least one.
    const float pitch = m_itemSize.Width + m_itemSpacing;
    if (pitch <= 0) return 1;
    // The last item in a row needs no spacing after it, hence the spacing added to the width: 320
    // wide with items of 100 and gaps of 10 gives 330 / 110 = 3.
    const auto fit = static_cast<int32_t>(std::floor((Bounds().Width() + m_itemSpacing) / pitch));
    return std::max(1, fit);
}

int32_t VirtualWrapPanel::Rows() const {
    const int32_t columns = Columns();
    // Rounds up so that a part-filled row counts: 10 items in 3 columns make 4 rows.
    return (m_count + columns - 1) / columns;
}

float VirtualWrapPanel::ContentHeight() const {
    const int32_t rows = Rows();
    if (rows == 0) return 0;
    return static_cast<float>(rows) * m_itemSize.Height + static_cast<float>(rows - 1) * m_rowSpacing;
}

Gfx::Rect VirtualWrapPanel::ItemBounds(int32_t index) const {
    const int32_t columns = Columns();
    const auto& b = Bounds();
    const float x = b.Left + static_cast<float>(index % columns) * (m_itemSize.Width + m_itemSpacing);
    const float y = b.Top + static_cast<float>(index / columns) * (m_itemSize.Height + m_rowSpacing);
    return {x, y, x + m_itemSize.Width, y + m_itemSize.Height};
}

std::shared_ptr<UiElement> VirtualWrapPanel::Realized(int32_t index) const {
    auto found = m_realized.find(index);
    return found == m_realized.end() ? nullptr : found->second;
}

int32_t VirtualWrapPanel::IndexHolding(const UiElement* element) const {
    if (!element) return -1;
    for (const auto& [index, item] : m_realized)
        if (UiScene::IsInSubtree(item.get(), element)) return index;
    return -1;
}

void VirtualWrapPanel::ReleaseAll() {
    // The items move aside and the panel is emptied before any event is raised, so a handler
    // already finds them gone from it.
    auto released = std::move(m_realized);
    m_realized.clear();
    m_focusedIndex = -1;
    Children().Clear();
    for (const auto& [index, item] : released)
        ItemReleased.Raise(index);
}

// The range is half-open. Going from 0-12 to 6-18 releases 0 to 5, keeps the elements of 6 to 11
// and makes 12 to 17. The focused item stays even outside the range, as releasing it would take
// the focused element out of the tree.
void VirtualWrapPanel::Realize(int32_t first, int32_t end) {
    std::map<int32_t, std::shared_ptr<UiElement>> kept;
    std::vector<int32_t> released;
    for (auto& [index, item] : m_realized) {
        if ((index >= first && index < end) || index == m_focusedIndex)
            kept.emplace(index, std::move(item));
        else
            released.push_back(index);
    }
    std::vector<UiElement*> made;
    for (int32_t index = first; index < end && m_factory; ++index) {
        if (kept.contains(index)) continue;
        auto item = m_factory(index);
        made.push_back(item.get());
        kept.emplace(index, std::move(item));
    }
    m_realized = std::move(kept);
    // An unchanged range leaves the child list alone, so a frame without scrolling rebuilds
    // nothing.
    if (released.empty() && made.empty()) return;

    // Refilled from the ordered map, so the children stay in index order even when scrolling back
    // makes lower indexes later.
    Children().Clear();
    for (const auto& [index, item] : m_realized)
        Children().Add(item);
    // Items made during a frame join a tree that frame has already attached.
    if (auto scene = Scene())
        for (UiElement* item : made)
            scene->AttachJoined(*this, *item);
    for (int32_t index : released)
        ItemReleased.Raise(index);
}

void VirtualWrapPanel::FollowFocus() {
    const auto scene = Scene();
    std::shared_ptr<UiElement> focused = scene ? scene->Focused() : nullptr;
    if (focused == m_focused.lock()) return;
    m_focused = focused;
    // The scene has already scrolled an item the keyboard focused into view; it is kept made while
    // it holds the focus.
    m_focusedIndex = IndexHolding(focused.get());
}

void VirtualWrapPanel::Update(float dt) {
    Panel::Update(dt);
    // Before layout, so that the item the focus moved to is kept made in this very frame.
    FollowFocus();
}

void VirtualWrapPanel::Layout() {
    const auto b = Bounds();
    const float height = ContentHeight();
    // With no viewport to go by, the range stays whole and all items are made.
    int32_t first = 0;
    int32_t end = m_count;
    if (auto view = m_viewport.lock()) {
        const auto& seen = view->Bounds();
        const float pitch = m_itemSize.Height + m_rowSpacing;
        const int32_t rows = Rows();
        const float top = seen.Top - m_overscan - b.Top;
        const float bottom = seen.Bottom + m_overscan - b.Top;
        if (seen.Width() <= 0 || seen.Height() <= 0) {
            // The view has no place yet, so nothing is known of what shows: what is made stays.
            first = std::min(m_first, m_count);
            end = std::min(m_end, m_count);
        } else if (bottom <= 0 || top >= height || rows == 0 || pitch <= 0) {
            first = end = 0;
        } else {
            const int32_t columns = Columns();
            // With a pitch of 110, a top of 250 and a bottom of 700, rows 2 to 6 show; in 3
            // columns that is items 6 up to, but not including, 21. The clamp covers overscan
            // reaching past the first or last row.
            const auto firstRow = std::clamp(static_cast<int32_t>(std::floor(top / pitch)), 0, rows - 1);
            const auto lastRow = std::clamp(static_cast<int32_t>(std::floor(bottom / pitch)), 0, rows - 1);
            first = firstRow * columns;
            end = std::min(m_count, (lastRow + 1) * columns);
        }
    }
    // Remembered for SetItems and for a later pass in which the viewport has no size.
    m_first = first;
    m_end = end;
    Realize(first, end);

    for (const auto& [index, item] : m_realized) {
        item->Place(item->AlignInSlot(ItemBounds(index)));
        item->SetIsArranged(true);
    }
    UiElement::Layout();
    // The height covers all rows, made or not, so it does not change as items come and go.
    SelfSize({b.Left, b.Top, b.Right, b.Top + height});
}

} // namespace Vantrel
