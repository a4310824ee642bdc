#pragma once

// A column of an accounting roster grid over rows of one record type: the cell function sees the row
// as its record, and a view item of another kind shows no text.

#include "Toolkit/Views/DataGrid.h"
#include "Toolkit/Views/ViewItem.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Accounting::Presentation {

template <class Row> const Row* RowOf(const ViewItem& item) {
    return item ? item->TryAs<Row>() : nullptr;
}

template <class Row>
std::shared_ptr<DataGridColumn> RosterColumn(std::string id, std::string header, GridLength width,
                                             std::function<std::string(const Row&)> cell) {
    auto column = std::make_shared<DataGridColumn>();
    column->Id = std::move(id);
    column->Header = std::move(header);
    column->Width = width;
    // The flexible column holds the roster's names: beside an open blade in a narrow window it keeps room
    // to read them, and the grid scrolls sideways instead.
    if (width.Type == GridUnitType::Star) column->MinWidth = 160;
    column->ValueSelector = [cell = std::move(cell)](const ViewItem& item) -> std::optional<std::string> {
        const auto* row = RowOf<Row>(item);
        if (!row) return std::nullopt;
        return cell(*row);
    };
    return column;
}

} // namespace Vantrel::Accounting::Presentation
