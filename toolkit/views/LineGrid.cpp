#include "Toolkit/Views/LineGrid.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include <algorithm>

namespace Vantrel {

LineGrid::LineGrid() : m_addButton(std::make_shared<Button>("Add line")) {
    m_addButton->SetVariant(ButtonVariant::Subtle);
    m_addButton->SetFontSize(12.5f);
    // The grid owns the button, so its handler may refer to the grid without keeping it alive.
    m_addButton->Clicked.Add([this] { AddLine(); });
    Children().Add(m_addButton);
}

float LineGrid::PreferredHeight() const {
    const float lines = static_cast<float>(m_rows.size()) + 1 + (CanAdd() ? 1 : 0);
    return m_rowHeight * lines;
}

void LineGrid::Rebuild() {
    for (const auto& editor : m_editors)
        Children().Remove(editor);
    m_editors.clear();
    for (const auto& line : m_rows) {
        auto editor = std::make_shared<RowEditor>(*this, line);
        Children().Add(editor);
        m_editors.push_back(std::move(editor));
    }
    m_addButton->SetIsVisible(CanAdd());
}

void LineGrid::AddLine() {
    if (!CanAdd()) return;
    m_rows.push_back(m_newRow());
    Rebuild();
    LinesChanged.Raise();
}

void LineGrid::Remove(const ViewItem& line) {
    if (m_isReadOnly) return;
    const auto found = std::find(m_rows.begin(), m_rows.end(), line);
    if (found == m_rows.end()) return;
    m_rows.erase(found);
    Rebuild();
    LinesChanged.Raise();
}

const LineColumn& LineGrid::ColumnAt(size_t index) const {
    static const LineColumn blank;
    const auto& column = m_columns[index];
    return column ? *column : blank;
}

std::vector<float> LineGrid::Widths(float available) const {
    const auto count = m_columns.size();
    float rest = available - (count > 1 ? ColumnGap * static_cast<float>(count - 1) : 0);
    std::vector<float> widths(count, 0);
    size_t stars = 0;
    for (size_t i = 0; i < count; ++i) {
        if (ColumnAt(i).Width.Type == GridUnitType::Star) {
            ++stars;
            continue;
        }
        widths[i] = ColumnAt(i).Width.Value;
        rest -= widths[i];
    }
    // Star values are not weights: the star columns share what is left equally.
    const float share = stars > 0 ? std::max(0.0f, rest) / static_cast<float>(stars) : 0;
    for (size_t i = 0; i < count; ++i)
        if (ColumnAt(i).Width.Type == GridUnitType::Star) widths[i] = share;
    return widths;
}

float LineGrid::CellRoom(float rowWidth) const {
    return m_isReadOnly ? rowWidth : std::max(0.0f, rowWidth - RemoveRoom);
}

void LineGrid::Layout() {
    if (m_editors.size() != m_rows.size()) Rebuild();
    const auto& b = Bounds();
    for (size_t i = 0; i < m_editors.size(); ++i) {
        const float top = b.Top + m_rowHeight * static_cast<float>(i + 1);
        m_editors[i]->Place(Gfx::Rect{b.Left, top, b.Right, top + m_rowHeight});
        m_editors[i]->SetIsArranged(true);
    }
    if (m_addButton->IsVisible()) {
        const float y = b.Top + m_rowHeight * static_cast<float>(m_rows.size() + 1);
        m_addButton->Place(Gfx::Rect::FromXYWH(b.Left, y + 2, 100, m_rowHeight - 4));
    } else {
        m_addButton->Place(Gfx::Rect());
    }
    m_addButton->SetIsArranged(true);
    Panel::Layout();
}

void LineGrid::OnDraw(Gfx::Canvas& canvas) {
    Panel::OnDraw(canvas);
    const auto& theme = Theme();
    const auto& b = Bounds();
    if (!m_columns.empty() && b.Width() > 0) {
        const auto font = theme.Typography.Font(11.5f);
        const Gfx::Paint paint(theme.Colors.TextMuted, true);
        const auto widths = Widths(CellRoom(b.Width()));
        float x = b.Left;
        for (size_t i = 0; i < m_columns.size(); ++i) {
            canvas.DrawSimpleText(ColumnAt(i).Header, x, b.Top + m_rowHeight * 0.65f, font, paint);
            x += widths[i] + ColumnGap;
        }
    }
    canvas.DrawRect(Gfx::Rect{b.Left, b.Top + m_rowHeight - 1, b.Right, b.Top + m_rowHeight},
                    Gfx::Paint(theme.Colors.Border, false));
}

LineGrid::RowEditor::RowEditor(LineGrid& grid, ViewItem line) : m_grid(grid), m_line(std::move(line)) {
    const auto& columns = grid.Columns();
    for (size_t i = 0; i < columns.size(); ++i) {
        std::shared_ptr<UiElement> cell;
        const auto& recipe = grid.ColumnAt(i).Cell;
        if (recipe) {
            cell = recipe->Create()();
            recipe->Bind()(*cell, m_line, static_cast<int32_t>(i));
        } else {
            cell = std::make_shared<ItemTemplate::TextItemElement>();
        }
        Children().Add(cell);
        m_cells.push_back(std::move(cell));
    }
    if (grid.IsReadOnly()) return;
    m_remove = std::make_shared<Button>("\u2212");
    m_remove->SetVariant(ButtonVariant::Subtle);
    m_remove->SetFontSize(13);
    // Removing rebuilds the editors, this one included, so the line is copied first.
    m_remove->Clicked.Add([this] {
        const auto line = m_line;
        m_grid.Remove(line);
    });
    Children().Add(m_remove);
}

void LineGrid::RowEditor::Layout() {
    const auto& b = Bounds();
    const auto widths = m_grid.Widths(m_grid.CellRoom(b.Width()));
    float x = b.Left;
    for (size_t i = 0; i < m_cells.size() && i < widths.size(); ++i) {
        m_cells[i]->Place(m_cells[i]->AlignInSlot(Gfx::Rect{x, b.Top + 2, x + widths[i], b.Bottom - 2}));
        m_cells[i]->SetIsArranged(true);
        x += widths[i] + ColumnGap;
    }
    if (m_remove) {
        m_remove->Place(Gfx::Rect{b.Right - 28, b.Top + 2, b.Right, b.Bottom - 2});
        m_remove->SetIsArranged(true);
    }
    UiElement::Layout();
}

} // namespace Vantrel
