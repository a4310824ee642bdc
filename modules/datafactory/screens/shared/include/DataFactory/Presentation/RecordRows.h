#pragma once

// The rows of a list page's grid, records with an `Id`: replaced by a fresh read with the selection
// moved to the fresh copy of the same record (or dropped when it is gone), and selected by id.

#include "DataFactory/Presentation/RecordColumn.h"
#include "Entity/MainViewFrame.h"
#include "Toolkit/Views/DataGrid.h"

#include "vt/culture.h"
#include "vt/format.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::DataFactory::Presentation {

template <class T, class Rows> void ReplaceRows(DataGrid& grid, const Rows& rows) {
    std::optional<std::string> selectedId;
    if (const auto* selected = RecordOf<T>(grid.SelectedItem())) selectedId = selected->Id;
    grid.Items().clear();
    for (const auto& row : rows)
        grid.Items().push_back(MakeViewItem(row));
    grid.Refresh();
    ViewItem again;
    if (selectedId)
        for (const auto& item : grid.Items())
            if (const auto* record = RecordOf<T>(item); record && record->Id == *selectedId) {
                again = item;
                break;
            }
    grid.SetSelectedItem(again);
}

// Selects the first row whose record has the id and scrolls it into view; false when there is none.
template <class T> bool SelectRowById(DataGrid& grid, const std::string& id) {
    for (const auto& item : grid.Items())
        if (const auto* record = RecordOf<T>(item); record && record->Id == id) {
            grid.SetSelectedItem(item);
            grid.ScrollIntoView(item);
            return true;
        }
    return false;
}

// Applies the frame's breakpoint for the width when it differs from the one applied last.
inline void FollowWidth(Markup::MainViewFrame& frame, float width, std::string& applied) {
    const auto breakpoint = Markup::MainViewFrame::BreakpointFor(width);
    if (breakpoint == applied) return;
    applied = breakpoint;
    frame.ApplyBreakpoint(breakpoint);
}

// "1 trigger", "0 triggers", "1,204 triggers": the number with the culture's group separators.
inline std::string CountOf(int64_t count, const std::string& one, const std::string& many) {
    if (count == 1) return "1 " + one;
    return vt::ToString(count, "N0", vt::CultureInfo::CurrentCulture()) + " " + many;
}

// The blade with nothing selected: its title, the sentence saying what selecting shows, nothing else.
inline void ShowEmptyBlade(Markup::MainViewFrame& frame, const std::string& hint,
                           const std::optional<std::string>& badge = std::string()) {
    frame.ShowBlade("Nothing selected", badge, hint);
    frame.ShowSections(std::vector<std::pair<std::string, std::string>>{});
    frame.ShowActions(std::vector<Markup::MainViewFrame::Command>{});
    frame.ShowNotice(std::nullopt, std::nullopt, std::nullopt);
}

} // namespace Vantrel::DataFactory::Presentation
