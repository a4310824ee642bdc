#pragma once

// The communications lists' columns: a column whose cell is a text made from the row's record, and
// the record a row holds.

#include "Toolkit/Views/DataGridColumn.h"
#include "Toolkit/Views/ViewItem.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Communications::Shared {

class ListColumns final {
public:
    ListColumns() = delete;

    // The record of type T a row holds; null for an empty row or another type.
    template <class T> static const T* RecordOf(const ViewItem& item) {
        return item ? item->TryAs<T>() : nullptr;
    }

    template <class T>
    static std::shared_ptr<DataGridColumn> Text(std::string id, std::string header, GridLength width,
                                                std::function<std::string(const T&)> cell,
                                                Gfx::TextAlign align = Gfx::TextAlign::Left) {
        auto column = std::make_shared<DataGridColumn>();
        column->Id = std::move(id);
        column->Header = std::move(header);
        column->Width = width;
        column->TextAlign = align;
        column->ValueSelector = [cell = std::move(cell)](const ViewItem& item) -> std::optional<std::string> {
            const auto* record = RecordOf<T>(item);
            if (!record) return std::nullopt;
            return cell(*record);
        };
        return column;
    }
};

} // namespace Vantrel::Communications::Shared
