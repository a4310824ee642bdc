#pragma once

// The communications lists' columns: a column whose cell is a text made from the row's record, and
// the record a row holds.

#include "Markup/Entity/GridRows.h"
#include "Toolkit/Views/DataGridColumn.h"
#include "Toolkit/Views/ViewItem.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Communications::Presentation::Shared {

class ListColumns final {
public:
    ListColumns() = delete;

    // The record of type T a row holds; null for an empty row or another type.
    template <class T> static const T* RecordOf(const ViewItem& item) { return Markup::RecordOf<T>(item); }

    template <class T>
    static std::shared_ptr<DataGridColumn> Text(std::string id, std::string header, GridLength width,
                                                std::function<std::string(const T&)> cell,
                                                Gfx::TextAlign align = Gfx::TextAlign::Left) {
        return Markup::RecordColumn<T>(std::move(id), std::move(header), width, std::nullopt, std::move(cell),
                                       align);
    }
};

} // namespace Vantrel::Communications::Presentation::Shared
