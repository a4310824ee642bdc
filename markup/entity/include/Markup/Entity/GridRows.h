#pragma once

// The rows of a list page that draws its own columns: a column over one record type, the grid's rows
// replaced by a fresh read with the selection kept on the same record, a row selected by its record's
// `Id`, the frame following the page's width, a count in words, the foot's line, the sentence of an empty
// list and the blade with nothing selected.

#include "Markup/Entity/MainViewFrame.h"

#include "Toolkit/Views/DataGrid.h"
#include "Toolkit/Views/DataGridColumn.h"
#include "Toolkit/Views/ViewItem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Markup {

template <class T> const T* RecordOf(const ViewItem& item) {
    return item ? item->TryAs<T>() : nullptr;
}

// A grid column whose cell is the text the function gives for the record; rows of any other kind draw
// empty. Without a minimum width the column keeps the grid's default one.
template <class T>
std::shared_ptr<DataGridColumn>
RecordColumn(std::string id, std::string header, GridLength width, std::optional<float> minWidth,
             std::function<std::string(const T&)> cell, Gfx::TextAlign align = Gfx::TextAlign::Left) {
    auto column = std::make_shared<DataGridColumn>();
    column->Id = std::move(id);
    column->Header = std::move(header);
    column->Width = width;
    column->TextAlign = align;
    if (minWidth) column->MinWidth = *minWidth;
    column->ValueSelector = [cell = std::move(cell)](const ViewItem& item) -> std::optional<std::string> {
        const auto* record = RecordOf<T>(item);
        if (!record) return std::nullopt;
        return cell(*record);
    };
    return column;
}

// The grid's rows replaced by the records, the selection moved to the fresh copy of the record that
// was selected (the one with the same key), or dropped when it is gone; so are the ticks, each kept on
// the fresh copy of its record while the grid still lets that record be ticked.
template <class T, class Rows, class Key> void ReplaceRows(DataGrid& grid, const Rows& rows, Key key) {
    std::optional<std::string> selectedKey;
    if (const auto* selected = RecordOf<T>(grid.SelectedItem())) selectedKey = key(*selected);
    std::set<std::string> tickedKeys;
    for (const auto& item : grid.TickedItems())
        if (const auto* record = RecordOf<T>(item)) tickedKeys.insert(key(*record));
    grid.ClearTicks();
    grid.Items().clear();
    for (const auto& row : rows)
        grid.Items().push_back(MakeViewItem(row));
    grid.Refresh();
    ViewItem again;
    for (const auto& item : grid.Items()) {
        const auto* record = RecordOf<T>(item);
        if (!record) continue;
        const auto itemKey = key(*record);
        if (selectedKey && !again && itemKey == *selectedKey) again = item;
        if (tickedKeys.contains(itemKey)) grid.SetTicked(item, true);
    }
    grid.SetSelectedItem(again);
}

// The same, the records keyed by their `Id`.
template <class T, class Rows> void ReplaceRows(DataGrid& grid, const Rows& rows) {
    ReplaceRows<T>(grid, rows, [](const T& record) { return record.Id; });
}

// Selects the first row whose record's key is the wanted one; false when there is none.
template <class T, class Key> bool SelectRow(DataGrid& grid, const std::string& wanted, Key key) {
    for (const auto& item : grid.Items())
        if (const auto* record = RecordOf<T>(item); record && key(*record) == wanted) {
            grid.SetSelectedItem(item);
            return true;
        }
    return false;
}

// Selects the first row whose record has the id and scrolls it into view; false when there is none.
template <class T> bool SelectRowById(DataGrid& grid, const std::string& id) {
    if (!SelectRow<T>(grid, id, [](const T& record) { return record.Id; })) return false;
    grid.ScrollIntoView(grid.SelectedItem());
    return true;
}

// Applies the frame's breakpoint for the width when it differs from the one applied last.
void FollowWidth(MainViewFrame& frame, float width, std::string& applied);

// "1 trigger", "0 triggers", "1,204 triggers": the number with the culture's group separators.
std::string CountOf(int64_t count, const std::string& one, const std::string& many);

// A foot line: the parts that are not empty, joined with " \u00b7 ".
std::string FootLine(const std::vector<std::optional<std::string>>& parts);

// The sentence an empty list shows: "No <plural> match \u201c<query>\u201d." for a search that is not
// blank once trimmed; otherwise why the list is empty when that is said, else the fallback.
std::string EmptySentence(const std::string& plural, const std::string& query,
                          const std::optional<std::string>& whenEmpty, const std::string& fallback);

// The blade with nothing selected: its title, the sentence saying what selecting shows, nothing else.
void ShowEmptyBlade(MainViewFrame& frame, const std::string& hint,
                    const std::optional<std::string>& badge = std::string());

} // namespace Vantrel::Markup
