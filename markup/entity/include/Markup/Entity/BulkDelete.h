#pragma once

// Deleting every ticked row of a list page at once: the view's bulk "delete" asks for confirmation
// with the number of rows, then deletes them one after another through the page's own single-row
// delete, so each row meets the same port call, refusal note and reload as a delete from the blade.

#include "Markup/Entity/MainView.h"

#include "Toolkit/Controls/Dialog.h"

#include "vt/task.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Markup {

class BulkDelete final {
public:
    using Row = MainView::Row;
    using Rows = MainView::Rows;
    using DeleteOne = std::function<vt::Task<>(Row, vt::CancellationToken)>;
    using WorkingSink = std::function<void(vt::Task<>)>;

    BulkDelete(std::shared_ptr<MainView> view, DeleteOne deleteOne, WorkingSink working);
    ~BulkDelete();
    BulkDelete(const BulkDelete&) = delete;
    BulkDelete& operator=(const BulkDelete&) = delete;

    // The action a records adapter is asked about for the bulk delete.
    static const MainViewAction& Action();
    // True for any other action; for "delete" only when the adapter refuses nothing for the row.
    static bool Allows(IMainViewRecords& records, const Row& row, const std::string& action);

    std::string Title(size_t count) const;
    void Confirm(const Rows* rows);
    void Confirm(const Rows& rows) { Confirm(&rows); }
    vt::Task<> DeleteAsync(const Rows* rows, std::shared_ptr<Dialog> dialog,
                           vt::CancellationToken token = {});

    const std::shared_ptr<Dialog>& OpenDialog() const { return m_dialog; }

private:
    static vt::Task<> Run(std::shared_ptr<MainView> view, DeleteOne deleteOne, Rows rows,
                          std::shared_ptr<Dialog> dialog, vt::CancellationToken token);

    std::shared_ptr<MainView> m_view;
    DeleteOne m_deleteOne;
    WorkingSink m_working;
    std::shared_ptr<Dialog> m_dialog;
    vt::EventToken m_subscription;
};

// The confirmation dialog every list delete asks with: the title, the "delete" glyph, 420 wide,
// "Delete" then "Cancel", the default; onDelete runs when Delete is clicked.
std::shared_ptr<Dialog> DeleteConfirmation(std::string title,
                                           std::function<void(std::shared_ptr<Dialog>)> onDelete);

} // namespace Vantrel::Markup
