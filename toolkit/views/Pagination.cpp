/*
 * Draws a row of page buttons and turns clicks on them into page changes. OnDraw lays out the
 * slots from VisiblePages and records the enabled ones in m_slots; OnPointerDown keeps the press
 * point and OnClick looks it up there, so hit testing matches what was last drawn. SetCurrentPage
 * clamps the target and raises PageChanged.
 */
#include "Toolkit/Views/Pagination.h"

#include "ViewChrome.h"

#include "Toolkit/Controls/IconRenderer.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include <algorithm>
#include <string>

namespace Vantrel {

int32_t Pagination::PageCount() const {
    // An empty list or an unset page size still counts as one page, so page 1 stays valid. 41
    // items at 10 a page give (41 + 9) / 10 = 5.
    if (m_pageSize <= 0 || m_totalItems <= 0) return 1;
    // In 64 bits, so a total near the largest int cannot overflow the rounding up.
    const int64_t pages = (static_cast<int64_t>(m_totalItems) + m_pageSize - 1) / m_pageSize;
    return static_cast<int32_t>(std::max<int64_t>(1, pages));
}

void Pagination::SetCurrentPage(int32_t value) {
    // Clamping comes first, so a request past either end that lands on the current page raises
    // nothing.
    const int32_t page = value < 1 ? 1 : std::min(value, PageCount());
    if (page == m_currentPage) return;
    m_currentPage = page;
    PageChanged.Raise(page);
}

std::vector<int32_t> Pagination::VisiblePages() const {
    const int32_t count = PageCount();
    std::vector<int32_t> pages;
    if (count < 8) {
        for (int32_t p = 1; p <= count; ++p)
            pages.push_back(p);
        return pages;
    }
    pages.push_back(1);
    // Three neighbours stand between the first and last page. With 10 pages, page 5 gives 1, gap,
    // 4 5 6, gap, 10; page 1 gives start 2, so 1 2 3 4, gap, 10; page 10 gives start 7, so 1, gap,
    // 7 8 9 10.
    const int32_t start = std::clamp(m_currentPage - 1, 2, count - 3);
    if (start >= 3) pages.push_back(Gap);
    for (int32_t p = start; p <= std::min(start + 2, count - 1); ++p)
        pages.push_back(p);
    if (start + 2 < count - 1) pages.push_back(Gap);
    pages.push_back(count);
    return pages;
}

void Pagination::OnDraw(Gfx::Canvas& canvas) {
    m_slots.clear();
    const auto& theme = Theme();
    const auto& c = theme.Colors;
    const auto& b = Bounds();
    const bool enabled = IsEffectivelyEnabled();
    const auto font = theme.Typography.Font(13);
    const float middle = b.CenterY();
    const float baseline = ViewChrome::Baseline(font, middle);
    float x = b.Left;

    const auto slot = [&](int32_t value, bool disabled, bool current, IconGlyph glyph,
                          const std::string& text) {
        const auto square = Gfx::Rect::FromXYWH(x, middle - SlotSize / 2, SlotSize, SlotSize);
        x += SlotPitch;
        // Disabled slots are drawn but not recorded, so a click on a gap or a spent arrow finds
        // nothing.
        if (!disabled) m_slots.push_back({value, square});
        if (current) {
            const float radius = theme.CornerRadius.Small;
            canvas.DrawRoundRect(square, radius, radius,
                                 Gfx::Paint(enabled ? c.Accent : c.AccentDisabled, true));
        }
        if (glyph != IconGlyph::None) {
            const auto box = Gfx::Rect::FromXYWH(square.CenterX() - 8, square.CenterY() - 8, 16, 16);
            IconRenderer::Draw(canvas, glyph, box, disabled || !enabled ? c.TextDisabled : c.TextMuted, 1.6f);
            return;
        }
        const auto color = !enabled   ? c.TextDisabled
                           : current  ? c.TextOnAccent
                           : disabled ? c.TextMuted
                                      : c.Text;
        canvas.DrawSimpleText(text, square.CenterX(), baseline, font, Gfx::Paint(color, true),
                              Gfx::TextAlign::Center);
    };

    slot(Previous, m_currentPage < 2, false, IconGlyph::ChevronLeft, {});
    for (const int32_t page : VisiblePages()) {
        if (page == Gap)
            slot(Gap, true, false, IconGlyph::None, "\u2026");
        else
            slot(page, false, page == m_currentPage, IconGlyph::None, std::to_string(page));
    }
    slot(Next, m_currentPage >= PageCount(), false, IconGlyph::ChevronRight, {});
}

void Pagination::OnPointerDown(const PointerEvent& e) {
    m_press = {e.X, e.Y};
}

void Pagination::OnClick() {
    const auto found = std::find_if(m_slots.begin(), m_slots.end(),
                                    [&](const Slot& s) { return s.Rect.Contains(m_press.X, m_press.Y); });
    if (found == m_slots.end()) return;
    // Pages start at 1, so Previous and Next must be values below 1 for this test to tell them
    // apart.
    if (found->Value >= 1)
        SetCurrentPage(found->Value);
    else if (found->Value == Previous)
        SetCurrentPage(m_currentPage - 1);
    else
        SetCurrentPage(m_currentPage + 1);
}

} // namespace Vantrel
