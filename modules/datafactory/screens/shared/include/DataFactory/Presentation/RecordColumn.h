#pragma once

// A grid column over rows of one record type: its cell is the text the function gives for the record,
// and rows of any other kind draw empty.

#include "Toolkit/Views/DataGridColumn.h"
#include "Toolkit/Views/ViewItem.h"

#include <functional>
#include <memory>
#include <string>

namespace Vantrel::DataFactory::Presentation {

template <class T> const T* RecordOf(const ViewItem& item) {
    return item ? item->TryAs<T>() : nullptr;
}

template <class T>
std::shared_ptr<DataGridColumn> RecordColumn(std::string id, std::string header, GridLength width,
                                             float minWidth, std::function<std::string(const T&)> cell) {
    auto column = std::make_shared<DataGridColumn>();
    column->Id = std::move(id);
    column->Header = std::move(header);
    column->Width = width;
    column->MinWidth = minWidth;
    column->ValueSelector = [cell = std::move(cell)](const ViewItem& item) -> std::optional<std::string> {
        const auto* record = RecordOf<T>(item);
        if (!record) return std::nullopt;
        return cell(*record);
    };
    return column;
}

} // namespace Vantrel::DataFactory::Presentation
