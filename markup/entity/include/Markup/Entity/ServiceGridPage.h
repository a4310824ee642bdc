#pragma once

// A grid list page over the records one service reads: the page holds the service (none is an
// ArgumentNullException naming "service") and the records it shows, tells its listeners when the
// grid's selection moves, and answers the selected record and a row selected by its record's `Id`.
// The page gives the grid its columns and frames it as any grid list page does; each fresh read goes
// to ShowRows. A page whose blade shows more than the row reads it as the selection moves
// (BindDetailAsync): the blade says nothing is selected, or shows what the page read for the record.

#include "Markup/Entity/GridListPage.h"
#include "Markup/Entity/GridRows.h"

#include "Toolkit/Views/DataGridColumn.h"
#include "Toolkit/Views/ViewItem.h"

#include "vt/cancellation.h"
#include "vt/event.h"
#include "vt/exception.h"
#include "vt/task.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Markup {

template <class Service, class Record> class ServiceGridPage : public GridListPage {
public:
    // The grid's selection moved.
    vt::Event<> SelectionChanged;

    // The records the page shows, in the order it read them.
    const std::vector<Record>& Rows() const { return m_rows; }
    // The selected row's record, or none.
    std::optional<Record> Selected() const {
        if (const auto* record = RecordOf<Record>(m_grid->SelectedItem())) return *record;
        return std::nullopt;
    }
    // Selects the row of the record with the id and scrolls it into view; false when there is none.
    bool SelectById(const std::string& id) { return SelectRowById<Record>(*m_grid, id); }

    // The blade for the selection: the empty one with nothing selected, else the selected record's
    // detail as the page reads it.
    vt::Task<> BindDetailAsync(vt::CancellationToken cancellation = {}) {
        auto selected = Selected();
        if (!selected) {
            ShowNothingSelected();
            co_return;
        }
        co_await ShowDetailAsync(std::move(*selected), cancellation);
    }

protected:
    // A page without a filter strip frames its grid under a filter row of its own.
    ServiceGridPage(std::shared_ptr<Service> service, std::shared_ptr<ControlRegistry> controls,
                    std::shared_ptr<FrameDispatcher> dispatcher, bool filterStrip = true)
        : GridListPage(std::move(controls), std::move(dispatcher), filterStrip), m_service(std::move(service)) {
        vt::ArgumentException::ThrowIfNull(m_service, "service");
        Keep(m_grid->SelectionChanged.Subscribe([this](const ViewItem&) { SelectionChanged.Raise(); }));
    }

    // A column over the page's records (RecordColumn).
    static std::shared_ptr<DataGridColumn> Column(std::string id, std::string header, GridLength width,
                                                  std::optional<float> minWidth,
                                                  std::function<std::string(const Record&)> cell) {
        return RecordColumn<Record>(std::move(id), std::move(header), width, minWidth, std::move(cell));
    }

    // The records of a fresh read in the grid, the selection kept on the same record, with the
    // sentences the grid shows while it has no row and while its column filters hide every row.
    template <class Records>
    void ShowRows(const Records& records, std::optional<std::string> emptyMessage,
                  std::optional<std::string> filteredEmptyMessage) {
        m_rows.assign(records.begin(), records.end());
        ReplaceRows<Record>(*m_grid, m_rows);
        m_grid->SetEmptyMessage(std::move(emptyMessage));
        m_grid->SetFilteredEmptyMessage(std::move(filteredEmptyMessage));
        m_foot->SetSelectedNoun("selected");
    }

    // The number of records the page shows.
    int64_t RowCount() const { return static_cast<int64_t>(m_rows.size()); }

    // The blade with no record selected; a page that reads a detail shows its own.
    virtual void ShowNothingSelected() {}
    // Reads what the blade shows of the record and shows it, answering on the page's dispatcher.
    virtual vt::Task<> ShowDetailAsync(Record, vt::CancellationToken) { co_return; }

    std::shared_ptr<Service> m_service;
    std::vector<Record> m_rows;
};

} // namespace Vantrel::Markup
