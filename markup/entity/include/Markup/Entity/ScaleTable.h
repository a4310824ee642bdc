#pragma once

// A priced scale in a record form: one line per scale row (a container size, a weight band), each with
// a tick naming the row and an amount box; an unticked line reads "not priced". Value is the ticked
// lines with their amounts; SetValue writes a stored price list back.

#include "Toolkit/Controls/Card.h"
#include "Toolkit/Controls/CheckBox.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Controls/TextBox.h"

#include "vt/event.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Markup {

struct ScaleEntry {
    std::string Row;
    std::string Amount;
    friend bool operator==(const ScaleEntry&, const ScaleEntry&) = default;
};

class ScaleTable : public Card {
public:
    struct Row {
        std::string Name;
        std::shared_ptr<CheckBox> Tick;
        std::shared_ptr<TextBox> Amount;
        std::shared_ptr<Label> NotPriced;
    };

    // A null list of rows is an argument error naming "rows".
    explicit ScaleTable(const std::optional<std::vector<std::string>>& rows);

    vt::Event<> Changed;

    std::vector<std::string> Rows() const;
    // One entry per ticked line, in line order, with the amount trimmed.
    std::vector<ScaleEntry> Value() const;
    const std::vector<Row>& Lines() const { return m_lines; }
    // Replaces the lines; a line whose name stays keeps its tick and amount.
    void ShowRows(const std::optional<std::vector<std::string>>& rows);
    // Ticks and fills the lines the entries name (the last entry of a name counts); Changed once.
    void SetValue(const std::optional<std::vector<ScaleEntry>>& entries);

    void Layout() override;

private:
    Row NewRow(const std::string& name);
    static void Show(const Row& line);

    std::shared_ptr<Grid> m_grid;
    std::vector<Row> m_lines;
    bool m_busy = false;
};

} // namespace Vantrel::Markup

VT_TYPE_NAME(Vantrel::Markup::ScaleEntry)
