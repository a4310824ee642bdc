#pragma once

// Edits a short list of lines as rows of template cells under a header of column captions, with a
// remove button per line and an "Add line" button under the last one. Each column's template builds
// its cells, so a column can hold any editor; the grid only arranges them.

#include "Toolkit/Core/GridLength.h"
#include "Toolkit/Views/ItemTemplate.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Views/ViewItem.h"

#include "vt/event.h"

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel {

class Button;

struct LineColumn {
    std::string Header;
    GridLength Width = GridLength::Star(1);
    std::shared_ptr<const ItemTemplate> Cell;
};

class LineGrid : public Panel {
public:
    static constexpr float ColumnGap = 8;
    static constexpr float RemoveRoom = 36;

    class RowEditor;

    LineGrid();

    // The columns, left to right, held by pointer so that markup fills them in place; an empty entry
    // draws as a blank star column.
    std::vector<std::shared_ptr<LineColumn>>& Columns() { return m_columns; }
    const std::vector<std::shared_ptr<LineColumn>>& Columns() const { return m_columns; }
    const LineColumn& ColumnAt(size_t index) const;
    // A page may change the list itself; the grid picks up a changed count at its next layout.
    std::vector<ViewItem>& Rows() { return m_rows; }
    const std::vector<ViewItem>& Rows() const { return m_rows; }
    const std::function<ViewItem()>& NewRow() const { return m_newRow; }
    void SetNewRow(std::function<ViewItem()> value) { m_newRow = std::move(value); }
    float RowHeight() const { return m_rowHeight; }
    void SetRowHeight(float value) { m_rowHeight = value; }
    bool IsReadOnly() const { return m_isReadOnly; }
    void SetIsReadOnly(bool value) {
        if (value == m_isReadOnly) return;
        m_isReadOnly = value;
        Rebuild();
    }
    const std::shared_ptr<Button>& AddButton() const { return m_addButton; }
    float PreferredHeight() const;
    bool CanAdd() const { return !m_isReadOnly && m_newRow != nullptr; }

    // After the grid added or removed a line.
    vt::Event<> LinesChanged;

    void Rebuild();
    void AddLine();
    void Remove(const ViewItem& line);
    // One width per column: pixel columns take their value, star columns share the rest equally.
    std::vector<float> Widths(float available) const;
    float CellRoom(float rowWidth) const;
    const std::vector<std::shared_ptr<RowEditor>>& Editors() const { return m_editors; }

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    std::vector<std::shared_ptr<LineColumn>> m_columns;
    std::vector<ViewItem> m_rows;
    std::function<ViewItem()> m_newRow;
    float m_rowHeight = 30;
    bool m_isReadOnly = false;
    std::shared_ptr<Button> m_addButton;
    std::vector<std::shared_ptr<RowEditor>> m_editors;
};

class LineGrid::RowEditor : public UiElement {
public:
    RowEditor(LineGrid& grid, ViewItem line);

    const ViewItem& Line() const { return m_line; }
    const std::vector<std::shared_ptr<UiElement>>& Cells() const { return m_cells; }
    const std::shared_ptr<Button>& RemoveButton() const { return m_remove; }

    void Layout() override;
    void OnDraw(Gfx::Canvas&) override {}

private:
    LineGrid& m_grid;
    ViewItem m_line;
    std::vector<std::shared_ptr<UiElement>> m_cells;
    std::shared_ptr<Button> m_remove;
};

} // namespace Vantrel
