#pragma once

// What every accounting roster page does the same way with its grid, its filter strip and its
// layout: the rows replaced with the selection kept by the row's key, a row selected by its key, the
// segments and search box that raise the page's filter change, and the layout by the shell's width.

#include "Accounting/Presentation/RosterColumn.h"
#include "Entity/MainViewFrame.h"
#include "Toolkit/Views/DataGrid.h"
#include "Toolkit/Views/FilterStrip.h"
#include "Toolkit/Views/FootStrip.h"

#include "vt/event.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Accounting::Presentation {

class RosterRows final {
public:
    RosterRows() = delete;

    // The grid's items become the rows; the row whose key was selected before is selected again.
    template <class Row, class Key>
    static void Refill(DataGrid& grid, const std::vector<Row>& rows, Key key) {
        std::optional<std::string> remembered;
        if (const auto* selected = RowOf<Row>(grid.SelectedItem())) remembered = key(*selected);
        grid.Items().clear();
        for (const auto& row : rows)
            grid.Items().push_back(MakeViewItem(row));
        grid.Refresh();
        ViewItem again;
        if (remembered)
            for (const auto& item : grid.Items())
                if (const auto* row = RowOf<Row>(item); row && key(*row) == *remembered) again = item;
        grid.SetSelectedItem(again);
    }

    // Selects the listed row with that key; false when it is not listed.
    template <class Row, class Key> static bool Select(DataGrid& grid, const std::string& wanted, Key key) {
        return Markup::SelectRow<Row>(grid, wanted, std::move(key));
    }

    // The segments (the first chosen) and the search box with its placeholder; choosing a segment or
    // asking for a search raises the event.
    static std::shared_ptr<FilterStrip> Strip(std::vector<std::string> segments,
                                              const std::string& placeholder, vt::Event<>& changed);

    // The foot strip under a grid: 34 pixels high, counting its rows; rows are never deleted from it.
    static std::shared_ptr<FootStrip> Foot(const std::shared_ptr<DataGrid>& grid);

    // A blade with nothing selected: no sections, actions or notice.
    static void Blank(Markup::MainViewFrame& frame);
    // The frame's breakpoint follows the width the shell handed down (the page's own without one);
    // the grid lays out again when the frame's rows changed size.
    static void Layout(Markup::MainViewFrame& frame, float collapseWidth, float width,
                       const std::function<void()>& layoutGrid);
};

} // namespace Vantrel::Accounting::Presentation
