#pragma once

// The pager of catalogue dialogs and bodies: a previous chevron, page numbers with ellipses for long
// ranges and a next chevron, drawn in one row by the control itself. The host sets TotalItems and
// PageSize, listens to PageChanged and loads the page.

#include "Toolkit/Core/UiElement.h"

#include "vt/event.h"

#include <cstdint>
#include <vector>

namespace Vantrel {

class Pagination : public UiElement {
public:
    static constexpr int32_t Previous = 0;
    static constexpr int32_t Next = -1;
    // The ellipsis entry of VisiblePages.
    static constexpr int32_t Gap = -1;
    static constexpr float SlotSize = 32;
    static constexpr float SlotPitch = 36;

    struct Slot {
        int32_t Value;
        Gfx::Rect Rect;
    };

    int32_t TotalItems() const { return m_totalItems; }
    // Does not re-clamp CurrentPage; the next assignment does.
    void SetTotalItems(int32_t value) { m_totalItems = value; }
    int32_t PageSize() const { return m_pageSize; }
    void SetPageSize(int32_t value) { m_pageSize = value; }
    int32_t CurrentPage() const { return m_currentPage; }
    // Clamps to 1 … PageCount and raises PageChanged when the page changed.
    void SetCurrentPage(int32_t value);
    int32_t PageCount() const;
    // Page numbers to show, with Gap standing for an ellipsis.
    std::vector<int32_t> VisiblePages() const;
    // The clickable slots of the last draw.
    const std::vector<Slot>& ClickableSlots() const { return m_slots; }

    vt::Event<int32_t> PageChanged;

    void OnDraw(Gfx::Canvas& canvas) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnClick() override;

private:
    int32_t m_totalItems = 0;
    int32_t m_pageSize = 50;
    int32_t m_currentPage = 1;
    std::vector<Slot> m_slots;
    Gfx::Point m_press;
};

} // namespace Vantrel
