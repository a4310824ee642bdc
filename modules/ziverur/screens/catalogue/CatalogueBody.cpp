/*
 * Builds and arranges the inside of a catalogue dialog: a lead line, filters with a search box
 * beside them, a tickable grid, a pager, a footer with its buttons and a hint. The constructor
 * creates the elements and adds them as children, and Layout places them from the top down. No
 * search, pick or store happens here; the owning dialog attaches its handlers and writes the
 * texts. The static helpers give dialogs their columns, count lines, button labels and the usual
 * pair of filters.
 */
#include "Ziverur/Presentation/CatalogueBody.h"

#include "Ziverur/Presentation/PageHelpers.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Core/TextOf.h"

#include "vt/exception.h"

#include <algorithm>

namespace Vantrel::Ziverur::Presentation {

// The vector is copied, so the caller's need only live through this call; a null pointer throws.
// Filters with a null element are skipped here and in Layout, and either button may be null.
CatalogueBody::CatalogueBody(const std::vector<Filter>* filters, std::string hint,
                             std::shared_ptr<Button> cancel, std::shared_ptr<Button> add)
    : m_cancel(std::move(cancel)), m_add(std::move(add)) {
    if (!filters) throw vt::ArgumentNullException("filters");
    m_filters = *filters;
    m_lead = TextOf(TextRole::Lead);
    m_search = std::make_shared<SearchBox>();
    m_grid = std::make_shared<DataGrid>();
    m_grid->SetCanTick(true);
    m_grid->SetCanFilter(false);
    m_grid->SetShowColumnChooser(false);
    m_pager = std::make_shared<Pagination>();
    m_pager->SetPageSize(50);
    m_footer = TextOf(TextRole::Detail);
    m_hint = TextOf(TextRole::Small);
    m_hint->SetText(std::move(hint));
    Children().Add(m_lead);
    for (const auto& [element, width] : m_filters)
        if (element) Children().Add(element);
    Children().Add(m_search);
    Children().Add(m_grid);
    Children().Add(m_pager);
    Children().Add(m_footer);
    Children().Add(m_hint);
    if (m_cancel) Children().Add(m_cancel);
    if (m_add) Children().Add(m_add);
}

// Sorting, filtering and hiding are off, so the rows keep the order the dialog gave them. The cell
// function and the key are captured by value because the selector outlives this call; the key is
// what lets one cell function serve several columns.
std::shared_ptr<DataGridColumn> CatalogueBody::Column(std::string key, std::string header, GridLength width,
                                                      CellFunction cell, bool mono, Gfx::TextAlign align) {
    auto column = std::make_shared<DataGridColumn>();
    column->Id = key;
    column->Header = std::move(header);
    column->Width = width;
    column->Visible = true;
    column->CanSort = false;
    column->CanFilter = false;
    column->CanHide = false;
    column->Mono = mono;
    column->TextAlign = align;
    column->ValueSelector = [cell = std::move(cell),
                             key](const ViewItem& item) -> std::optional<std::string> {
        return cell(item, key);
    };
    return column;
}

// Counts(50, 3, 1, 2, "your list") gives "50 shown · 3 picked (1 not shown) · 2 already in your
// list"; the bracket is left out when nothing picked is hidden.
std::string CatalogueBody::Counts(int64_t shown, int64_t picked, int64_t hidden, int64_t already,
                                  const std::string& where) {
    std::string text = Count(shown) + " shown \u00b7 " + Count(picked) + " picked";
    if (hidden > 0) text += " (" + Count(hidden) + " not shown)";
    return text + " \u00b7 " + Count(already) + " already in " + where;
}

std::string CatalogueBody::AddLabel(int64_t picks, const std::string& singular, const std::string& plural) {
    if (picks <= 0) return "Add";
    return "Add " + Count(picks) + " " + (picks == 1 ? singular : plural);
}

// Seven page slots at most, plus two more: 3 pages take 5 slots, 20 pages take 9.
float CatalogueBody::PagerWidth(int32_t pages) {
    return static_cast<float>(std::min(pages, 7) + 2) * Pagination::SlotPitch - 4;
}

void CatalogueBody::Layout() {
    const auto b = Bounds();
    const float left = b.Left, top = b.Top, right = b.Right, bottom = b.Bottom;
    m_lead->Place(Gfx::Rect::FromLTRB(left, top, right, top + 36));
    // The filters never run under the search box: a narrow dialog narrows the last of them.
    const float searchLeft = right - SearchWidth;
    // With the search box at 400 and filters of 330 and 170 from 0, the first keeps 330 and the
    // second, starting at 338, shrinks to 54. The zero floor keeps a width from turning negative
    // when no room is left.
    float x = left;
    for (const auto& [element, width] : m_filters) {
        if (!element) continue;
        element->Place(
            Gfx::Rect::FromXYWH(x, top + 48, std::max(0.0f, std::min(width, searchLeft - 8 - x)), 28));
        x += width + 8;
    }
    m_search->Place(Gfx::Rect::FromXYWH(searchLeft, top + 48, SearchWidth, 28));
    // 220 is everything but the grid: 88 above it, 12 down to the pager, 44 to the buttons, 44 to
    // the hint and the hint's own 32. A height of 600 gives a grid of 380 and a hint ending
    // exactly at the bottom. Change one offset and this sum must follow.
    const float gridHeight = std::max(0.0f, bottom - top - 220);
    m_grid->Place(Gfx::Rect::FromXYWH(left, top + 88, right - left, gridHeight));
    const float pagerTop = top + 88 + gridHeight + 12;
    const int32_t pages = m_pager->PageCount();
    const float pagerWidth = PagerWidth(pages);
    m_pager->Place(Gfx::Rect::FromXYWH(right - pagerWidth, pagerTop, pagerWidth, 32));
    // A single page hides the pager, but its strip stays reserved, so the buttons don't move when
    // the page count changes.
    m_pager->SetIsVisible(pages > 1);
    const float buttonTop = pagerTop + 44;
    if (m_add) m_add->Place(Gfx::Rect::FromXYWH(right - AddWidth, buttonTop, AddWidth, 32));
    if (m_cancel)
        m_cancel->Place(Gfx::Rect::FromXYWH(right - AddWidth - 8 - CancelWidth, buttonTop, CancelWidth, 32));
    m_footer->Place(Gfx::Rect::FromXYWH(left, buttonTop, std::max(0.0f, right - left - 258), 32));
    m_hint->Place(Gfx::Rect::FromXYWH(left, buttonTop + 44, right - left, 32));
    Panel::Layout();
}

// Callers rely on the order, segments first and combo box second, when they cast the elements
// back. Both start at index 0, so the first kind and the `all` entry should be the ones that
// filter nothing.
std::vector<CatalogueBody::Filter> CatalogueBody::KindsAndChoice(std::vector<std::string> kinds,
                                                                 float kindsWidth, std::string all) {
    auto segments = std::make_shared<SegmentedControl>();
    segments->SetFontSize(12);
    segments->Items() = std::move(kinds);
    segments->SetSelectedIndex(0);
    auto choice = std::make_shared<ComboBox>();
    choice->Items() = {std::move(all)};
    choice->SetSelectedIndex(0);
    return {{segments, kindsWidth}, {choice, 170}};
}

} // namespace Vantrel::Ziverur::Presentation
