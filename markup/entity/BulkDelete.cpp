/*
 * Deletes the ticked rows of a view after asking once for all of them. The view's bulk event leads
 * to Confirm, which shows a dialog; its Delete button starts DeleteAsync, and the task goes to the
 * working sink. Run closes the dialog, deletes row by row through the given function and clears
 * the ticks at the end.
 */
#include "Markup/Entity/BulkDelete.h"

#include "Toolkit/Core/UiScene.h"

#include "vt/culture.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/text.h"

namespace Vantrel::Markup {

std::shared_ptr<Dialog> DeleteConfirmation(std::string title,
                                           std::function<void(std::shared_ptr<Dialog>)> onDelete) {
    auto dialog = std::make_shared<Dialog>();
    dialog->SetTitle(std::move(title));
    dialog->SetTitleGlyph(IconGlyph::Trash);
    dialog->SetWidth(420);
    // The handlers are stored in buttons the dialog owns, so a strong pointer in them would form a
    // cycle and keep the dialog alive.
    std::weak_ptr<Dialog> weak = dialog;
    auto cancel = std::make_shared<Button>("Cancel");
    // Cancel is the default (the primary button, which the keyboard starts on and Enter presses), so
    // that a hasty Enter deletes nothing.
    cancel->SetVariant(ButtonVariant::Primary);
    cancel->Clicked.Add([weak] {
        if (auto owner = weak.lock()) owner->Close();
    });
    auto remove = std::make_shared<Button>("Delete");
    remove->SetVariant(ButtonVariant::Secondary);
    remove->SetGlyph(IconGlyph::Trash);
    // The dialog is not closed here; it is handed to onDelete, which decides when that happens.
    remove->Clicked.Add([weak, onDelete = std::move(onDelete)] {
        if (auto owner = weak.lock(); owner && onDelete) onDelete(owner);
    });
    dialog->Buttons().push_back(std::move(remove));
    dialog->Buttons().push_back(std::move(cancel));
    dialog->SyncChildren();
    return dialog;
}

BulkDelete::BulkDelete(std::shared_ptr<MainView> view, DeleteOne deleteOne, WorkingSink working)
    : m_view(std::move(view)), m_deleteOne(std::move(deleteOne)), m_working(std::move(working)) {
    if (!m_view) throw vt::ArgumentNullException("view");
    if (!m_deleteOne) throw vt::ArgumentNullException("deleteOne");
    if (!m_working) throw vt::ArgumentNullException("working");
    // The handler captures this, which is why the destructor has to remove the subscription. Other
    // bulk actions are ignored.
    m_subscription = m_view->BulkInvoked.Add([this](const std::string& action, const Rows& rows) {
        if (action == "delete") Confirm(&rows);
    });
}

BulkDelete::~BulkDelete() {
    m_view->BulkInvoked.Remove(m_subscription);
}

const MainViewAction& BulkDelete::Action() {
    static const MainViewAction action{.Name = "delete",
                                       .Label = "Delete",
                                       .Glyph = std::nullopt,
                                       .Variant = "Subtle",
                                       .First = false,
                                       .Last = true,
                                       .Enabled = true};
    return action;
}

bool BulkDelete::Allows(IMainViewRecords& records, const Row& row, const std::string& action) {
    if (action != "delete") return true;
    // A row may be deleted when the records give no refusal for it. Actions other than "delete"
    // are not judged here and pass.
    return !records.Refusal(row, Action()).has_value();
}

std::string BulkDelete::Title(size_t count) const {
    // The contract's words may come in pairs ("{unit|units}"), the one for a single record first.
    std::string text = m_view->Contract().Ticks.DeleteConfirm.value_or("Delete {count} {record|records}?");
    const auto figure = vt::ToString(static_cast<int64_t>(count), "D", vt::CultureInfo::InvariantCulture());
    // The count goes to ResolvePairs to choose the words, and what is left of "{count}" is
    // replaced afterwards. With the default text, 3 gives "Delete 3 records?" and 1 gives "Delete
    // 1 record?".
    return vt::text::Replace(MainViewContract::ResolvePairs(text, [&](const std::string& token) {
        return token == "count" ? std::optional<std::string>(figure) : std::nullopt;
    }), "{count}", figure);
}

void BulkDelete::Confirm(const Rows* rows) {
    if (!rows) throw vt::ArgumentNullException("rows");
    if (rows->empty()) return; // nothing ticked: nothing to ask about
    // The rows are copied because the answer comes later, when the event's own list may have
    // changed or gone. What is deleted is what was ticked when the question was asked.
    Rows copy = *rows;
    auto dialog = DeleteConfirmation(Title(copy.size()), [this, copy](std::shared_ptr<Dialog> shown) {
        // The pointer to the copy is needed only during the call: DeleteAsync passes the rows on
        // by value.
        m_working(DeleteAsync(&copy, std::move(shown)));
    });
    m_dialog = dialog;
    if (auto scene = m_view->Scene())
        scene->ShowDialog(dialog, [this, weak = std::weak_ptr<Dialog>(dialog)] {
            // By the time this dialog closes another may have taken its place, and that one must
            // stay remembered.
            if (m_dialog == weak.lock()) m_dialog.reset();
        });
}

vt::Task<> BulkDelete::DeleteAsync(const Rows* rows, std::shared_ptr<Dialog> dialog,
                                   vt::CancellationToken token) {
    // This function is not a coroutine itself, so a null list throws at the call and not when the
    // task is awaited.
    if (!rows) throw vt::ArgumentNullException("rows");
    return Run(m_view, m_deleteOne, *rows, std::move(dialog), std::move(token));
}

// All arguments are taken by value and no member is used, so the coroutine's frame holds what it
// needs across its suspensions.
vt::Task<> BulkDelete::Run(std::shared_ptr<MainView> view, DeleteOne deleteOne, Rows rows,
                           std::shared_ptr<Dialog> dialog, vt::CancellationToken token) {
    if (dialog) dialog->Close();
    // One at a time, each awaited before the next. If one throws, the later rows are not deleted
    // and the ticks are left standing.
    for (const auto& row : rows)
        co_await deleteOne(row, token);
    view->List()->ClearTicks();
}

} // namespace Vantrel::Markup
