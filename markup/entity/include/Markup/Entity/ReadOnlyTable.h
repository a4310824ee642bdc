#pragma once

// A small bordered table of text in a record form: a bold header line naming the columns and one line
// per row. It shows and takes no input.

#include "Toolkit/Controls/Card.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/Label.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Markup {

class ReadOnlyTable : public Card {
public:
    // A label that never draws outside its own bounds, so a long text stops at its column's edge.
    class TableCell : public Label {
    public:
        void Draw(Gfx::Canvas& canvas) override;
    };

    static constexpr float LineHeight = 30;

    // A null list of columns is an argument error naming "columns".
    explicit ReadOnlyTable(const std::optional<std::vector<std::string>>& columns);

    const std::vector<std::string>& Columns() const { return m_columns; }
    std::vector<std::vector<std::string>>& Rows() { return m_rows; }
    const std::vector<std::vector<std::string>>& Rows() const { return m_rows; }
    const std::shared_ptr<Grid>& Table() const { return m_grid; }
    // Rebuilds the lines from Columns and Rows; a short row shows empty cells.
    void Refresh();

    void Layout() override;

private:
    std::shared_ptr<Grid> m_grid;
    std::vector<std::string> m_columns;
    std::vector<std::vector<std::string>> m_rows;
};

} // namespace Vantrel::Markup
