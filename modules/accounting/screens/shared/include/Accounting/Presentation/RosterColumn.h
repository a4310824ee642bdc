#pragma once

// A column of an accounting roster grid over rows of one record type: the cell function sees the row
// as its record, and a view item of another kind shows no text.

#include "Markup/Entity/GridRows.h"
#include "Toolkit/Views/DataGrid.h"
#include "Toolkit/Views/ViewItem.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Accounting::Presentation {

template <class Row> const Row* RowOf(const ViewItem& item) {
    return Markup::RecordOf<Row>(item);
}

// The flexible column holds the roster's names: beside an open blade in a narrow window it keeps room
// to read them, and the grid scrolls sideways instead.
template <class Row>
std::shared_ptr<DataGridColumn> RosterColumn(std::string id, std::string header, GridLength width,
                                             std::function<std::string(const Row&)> cell) {
    return Markup::RecordColumn<Row>(
        std::move(id), std::move(header), width,
        width.Type == GridUnitType::Star ? std::optional<float>(160) : std::nullopt, std::move(cell));
}

} // namespace Vantrel::Accounting::Presentation
