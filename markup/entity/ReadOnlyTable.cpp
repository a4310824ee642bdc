/*
 * Draws rows of text under a bold header in a grid of equally wide columns. Refresh rebuilds all
 * cells from m_columns and m_rows, and Layout then sets the card's height from the number of grid
 * rows.
 */
#include "Markup/Entity/ReadOnlyTable.h"

#include "EntityCards.h"

#include "vt/exception.h"

#include "Gfx/Canvas.h"

#include <limits>

namespace Vantrel::Markup {

namespace {

constexpr float Largest = std::numeric_limits<float>::max();

std::shared_ptr<ReadOnlyTable::TableCell> Cell(const std::string& text, bool header) {
    auto cell = std::make_shared<ReadOnlyTable::TableCell>();
    cell->SetText(text);
    cell->SetFontSize(11.5f);
    cell->SetBold(header);
    cell->SetAutoSize(false);
    cell->SetHorizontalAlignment(Alignment::Stretch);
    cell->SetVerticalAlignment(Alignment::Center);
    cell->SetBounds(Gfx::Rect::FromLTRB(0, 0, 0, cell->Measure().Height));
    return cell;
}

} // namespace

// Clipping keeps a long text from painting over the next column; Restore lifts the clip for
// whatever is drawn afterwards.
void ReadOnlyTable::TableCell::Draw(Gfx::Canvas& canvas) {
    canvas.Save();
    canvas.ClipRect(Bounds());
    Label::Draw(canvas);
    canvas.Restore();
}

ReadOnlyTable::ReadOnlyTable(const std::optional<std::vector<std::string>>& columns) {
    // Absent columns are refused, while an empty list is accepted.
    if (!columns) throw vt::ArgumentNullException("columns");
    FlatCard(*this, 1, 6);
    m_columns = *columns;
    m_grid = std::make_shared<Grid>();
    m_grid->SetAutoSize(true);
    m_grid->SetColumnSpacing(20);
    m_grid->SetPadding(0);
    m_grid->SetPaddingHorizontal(10);
    std::vector<GridLength> tracks(m_columns.size(), GridLength{1, GridUnitType::Star, 0, Largest});
    m_grid->SetColumns(std::move(tracks));
    Children().Add(m_grid);
    Refresh();
}

// Old cells and row tracks are both cleared, since the next row index is taken from the track
// count. The columns set the width: with three columns, a row of two texts gets an empty third
// cell, and a fourth text is dropped.
void ReadOnlyTable::Refresh() {
    m_grid->Children().Clear();
    m_grid->Rows().clear();
    auto line = [&](const std::vector<std::string>& texts, bool header) {
        const auto row = static_cast<int32_t>(m_grid->Rows().size());
        m_grid->Rows().push_back(GridLength{LineHeight, GridUnitType::Pixel, 0, Largest});
        for (size_t j = 0; j < m_columns.size(); ++j)
            m_grid->Add(Cell(j < texts.size() ? texts[j] : std::string(), header), row, static_cast<int32_t>(j));
    };
    line(m_columns, true);
    for (const auto& row : m_rows)
        line(row, false);
}

void ReadOnlyTable::Layout() {
    Card::Layout();
    const auto& b = Bounds();
    // The header counts as a row, so three data rows give 4 * LineHeight + 2; the 2 is twice the 1
    // passed to FlatCard.
    SelfSize(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Right,
                                 b.Top + LineHeight * static_cast<float>(m_grid->Rows().size()) + 2));
}

} // namespace Vantrel::Markup
