#include "Markup/Entity/ListPage.h"
#include "Markup/Entity/ReadAfterAction.h"

#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>
#include <utility>

namespace Vantrel::Markup {

namespace {

ListFault Read(const ListFaults::Reader& reader, const std::exception_ptr& fault) {
    return reader ? reader(fault) : ListFault{};
}

} // namespace

ListPage::ListPage(Texts texts, bool hasQueries, std::shared_ptr<IMainViewRecords> records,
                   const CarriedContracts& contracts)
    : m_texts(std::move(texts)), m_hasQueries(hasQueries) {
    // A page that names no readers of its own reads faults as its module's contracts carry them.
    if (!m_texts.Faults.Reading && !m_texts.Faults.Deleting) m_texts.Faults = contracts.Faults();
    SetRows({GridLength::Star(1)});
    SetColumns({GridLength::Star(1)});
    auto contract = MainViewContract::Parse(std::optional<std::string>(contracts.Read(m_texts.ContractFile)));
    m_view = std::make_shared<MainView>(contract, std::move(records), contracts.Controls());
    Add(m_view, 0, 0);
    if (m_texts.BulkDeletes && m_texts.BulkReloadsOnce)
        m_bulk = std::make_unique<BulkDelete>(
            m_view,
            [this](Row row, vt::CancellationToken token) {
                if (!row) throw vt::ArgumentNullException("row");
                return Delete(std::static_pointer_cast<ListPage>(shared_from_this()), std::move(row), nullptr,
                              std::move(token), false);
            },
            [this](vt::Task<> task) {
                RaiseWorking(
                    ThenRequery(std::static_pointer_cast<ListPage>(shared_from_this()), std::move(task)));
            });
    else if (m_texts.BulkDeletes)
        m_bulk = std::make_unique<BulkDelete>(
            m_view,
            [this](Row row, vt::CancellationToken token) {
                return DeleteAsync(std::move(row), nullptr, token);
            },
            [this](vt::Task<> task) { RaiseWorking(std::move(task)); });
    m_actionToken = m_view->Frame()->ActionInvoked.Add([this](const std::string& action) { Act(action); });
    if (m_texts.Creates) m_primaryToken = m_view->Frame()->PrimaryInvoked.Add([this] { OnPrimary(); });
    // A double click on a row opens it as the blade's Edit does (the click has selected it).
    m_activateToken = m_view->List()->RowActivated.Add([this](const ViewItem& row) {
        if (row && row == SelectedRow()) Act("edit");
    });
    if (m_texts.NoticeBar)
        m_selectionToken = m_view->List()->SelectionChanged.Add([this](const ViewItem&) { ShowNotice(); });
    // A refusal stays said while its row stays picked: the list read again lets go of the row for a
    // moment and picks it again; another row picked lets the refusal go.
    m_refusedToken = m_view->List()->SelectionChanged.Add([this](const ViewItem& row) {
        if (m_refused && row && ReferenceOf(row) != m_refused->first) m_refused.reset();
        SayRefusal();
    });
    // The list filters as the user types, once the typing pauses, as the boards do; Enter filters at
    // once (the view's own answer, which runs first). Either way an empty list says why it is empty.
    const auto& search = m_view->Strip()->Search();
    m_typedToken = search->TextChanged.Add([this](const std::string&) {
        m_searchDue = SearchDelay;
        RequestFrameIn(SearchDelay);
    });
    m_searchToken = search->SearchRequested.Add([this](const std::string&) {
        m_searchDue.reset();
        m_view->List()->SetEmptyMessage(EmptyMessage());
    });
    m_kindToken = m_view->Strip()->Segments()->SelectionChanged.Add(
        [this](int32_t) { m_view->List()->SetEmptyMessage(EmptyMessage()); });
    Show(Rows{});
}

void ListPage::RefuseUnreadCells(std::string_view noun) const {
    const auto unread = m_view->UnreadCells();
    if (unread.empty()) return;
    std::string names;
    for (const auto& key : unread)
        names += (names.empty() ? "'" : ", '") + key + "'";
    throw vt::InvalidOperationException(m_texts.ContractFile + " names " + (unread.size() == 1 ? "a cell" : "cells") +
                                        " the " + std::string(noun) + " list does not read: " + names + ".");
}

ListPage::~ListPage() {
    m_view->Frame()->ActionInvoked.Remove(m_actionToken);
    m_view->List()->SelectionChanged.Remove(m_selectionToken);
    m_view->List()->SelectionChanged.Remove(m_refusedToken);
    m_view->Frame()->PrimaryInvoked.Remove(m_primaryToken);
    m_view->List()->RowActivated.Remove(m_activateToken);
    m_view->Strip()->Search()->TextChanged.Remove(m_typedToken);
    m_view->Strip()->Search()->SearchRequested.Remove(m_searchToken);
    m_view->Strip()->Segments()->SelectionChanged.Remove(m_kindToken);
}

ListPage::Row ListPage::SelectedRow() const {
    return m_view->Selected();
}

void ListPage::RaiseWorking(vt::Task<> task) {
    Working.Raise(task);
}

vt::Task<> ListPage::RequeryAsync(vt::CancellationToken token) {
    return Requery(std::static_pointer_cast<ListPage>(shared_from_this()), std::move(token));
}

vt::Task<> ListPage::Requery(std::shared_ptr<ListPage> self, vt::CancellationToken token) {
    const auto read = ++self->m_reads;
    Rows rows;
    std::optional<std::string> notice;
    std::exception_ptr failure;
    std::string failureSentence;
    if (self->m_hasQueries) {
        // While the install is asked, an empty list says so rather than that there is nothing.
        if (self->m_view->List()->Items().empty())
            self->m_view->List()->SetEmptyMessage(std::string(Loading));
        try {
            rows = co_await self->ListRowsAsync(token);
        } catch (...) {
            ListFault fault = Read(self->m_texts.Faults.Reading, std::current_exception());
            switch (fault.What) {
            case ListFault::Meaning::Missing:
                if (!self->m_texts.AccountingMissing) throw;
                notice = self->m_texts.AccountingMissing;
                break;
            case ListFault::Meaning::Unreachable:
                notice = std::move(fault.Sentence);
                break;
            case ListFault::Meaning::Failed:
                failure = std::current_exception();
                failureSentence = std::move(fault.Sentence);
                break;
            default:
                throw;
            }
        }
    }
    co_await FrameSwitchAwaitable(self->m_frame);
    // An earlier read that answers after a later one (begun after a delete or a save, say) would show
    // the rows as they were before it.
    if (read != self->m_reads) co_return;
    if (failure) {
        // The rows shown stay and the reload fails with its exception, but an empty list says what
        // went wrong where its rows would be, never that there are none.
        self->m_view->List()->SetEmptyMessage(failureSentence);
        self->RequestFrame();
        std::rethrow_exception(failure);
    }
    self->m_notice = std::move(notice);
    self->Reloaded.Raise();
    self->Show(&rows);
}

void ListPage::Show(const Rows* rows) {
    if (!rows) throw vt::ArgumentNullException("rows");
    m_view->Show(*rows);
    m_view->List()->SetEmptyMessage(EmptyMessage());
    if (m_texts.Creates)
        if (const auto& primary = m_view->Frame()->PrimaryButton())
            primary->SetIsEnabled(m_hasQueries &&
                                  !(m_texts.NoticeBar && m_texts.NoticeBlocksCreate && m_notice));
    if (m_texts.NoticeBar) ShowNotice();
    SayRefusal();
    Shown();
}

void ListPage::SayRefusal() {
    if (m_refused) m_view->Frame()->ShowRuleNote(m_refused->second);
}

std::string ListPage::EmptyMessage() const {
    if (!m_hasQueries) return m_texts.NoDatabase;
    if (m_notice) return *m_notice;
    if (m_view->Source().empty() || !m_view->List()->Items().empty()) return m_texts.NoneYet;
    // There are rows, but the search or the kind switch leaves none of them.
    return vt::text::Trim(m_view->Strip()->Search()->Text()).empty() ? std::string(NoneOfKind)
                                                                     : std::string(NoneMatch);
}

void ListPage::Update(float dt) {
    Grid::Update(dt);
    if (!m_searchDue) return;
    *m_searchDue -= dt;
    if (*m_searchDue > 0) {
        RequestFrameIn(*m_searchDue);
        return;
    }
    m_searchDue.reset();
    const Rows rows = m_view->Source();
    Show(&rows);
}

void ListPage::ShowNotice() {
    if (m_notice)
        m_view->Frame()->ShowNotice("Accounting not composed", m_notice, InfoBarSeverity::Warning);
    else
        m_view->Frame()->ShowNotice(std::nullopt, std::nullopt, std::nullopt);
}

void ListPage::Act(const std::string& action) {
    Row selected = SelectedRow();
    if (!selected) return;
    if (action == "delete") {
        if (!MayDelete(selected)) return;
        if (m_texts.ConfirmsDelete)
            ConfirmDelete(selected);
        else if (Working.HasHandlers())
            RaiseWorking(DeleteAsync(selected, nullptr));
        return;
    }
    OnAction(action, selected);
}

void ListPage::ConfirmDelete(const Row& row) {
    if (!row) throw vt::ArgumentNullException("row");
    std::weak_ptr<ListPage> weak = std::static_pointer_cast<ListPage>(shared_from_this());
    auto dialog =
        DeleteConfirmation("Delete " + ReferenceOf(row) + "?", [weak, row](std::shared_ptr<Dialog> shown) {
            if (auto page = weak.lock()) page->RaiseWorking(page->DeleteAsync(row, std::move(shown)));
        });
    m_deleteDialog = dialog;
    if (auto scene = Scene())
        scene->ShowDialog(dialog, [weak, shown = std::weak_ptr<Dialog>(dialog)] {
            auto page = weak.lock();
            if (page && page->m_deleteDialog == shown.lock()) page->m_deleteDialog.reset();
        });
}

void ListPage::HoldDialog(const std::shared_ptr<Dialog>& dialog) {
    m_catalogueDialog = dialog;
    auto scene = Scene();
    if (!scene) return;
    std::weak_ptr<ListPage> weak = std::static_pointer_cast<ListPage>(shared_from_this());
    scene->ShowDialog(dialog, [weak, shown = std::weak_ptr<Dialog>(dialog)] {
        auto page = weak.lock();
        if (page && page->m_catalogueDialog == shown.lock()) page->m_catalogueDialog.reset();
    });
}

vt::Task<> ListPage::DeleteAsync(Row row, std::shared_ptr<Dialog> dialog, vt::CancellationToken token) {
    if (!row) throw vt::ArgumentNullException("row");
    return Delete(std::static_pointer_cast<ListPage>(shared_from_this()), std::move(row), std::move(dialog),
                  std::move(token), true);
}

// The deletes of one bulk delete, then one reload, whether or not every delete went through.
vt::Task<> ListPage::ThenRequery(std::shared_ptr<ListPage> self, vt::Task<> deletes) {
    std::exception_ptr failure;
    try {
        co_await deletes;
    } catch (...) {
        failure = std::current_exception();
    }
    co_await FrameSwitchAwaitable(self->m_frame);
    Rows gone = std::exchange(self->m_deletedUnread, {});
    if (failure) {
        // A delete failed and says so on the rule note; the rows deleted before it leave the list even
        // when it cannot be read again.
        try {
            co_await self->RequeryAsync();
        } catch (...) {
        }
        co_await FrameSwitchAwaitable(self->m_frame);
        self->Forget(gone);
        std::rethrow_exception(failure);
    }
    co_await self->RequeryAfter("The selected rows were deleted", {}, std::move(gone));
}

vt::Task<> ListPage::RequeryAfter(std::string done, vt::CancellationToken token, Rows gone) {
    auto self = std::static_pointer_cast<ListPage>(shared_from_this());
    std::exception_ptr failure;
    try {
        co_await self->RequeryAsync(std::move(token));
    } catch (const vt::OperationCanceledException&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    // The action was done: the page says so where the user acted, keeps the rows it showed but those
    // the action removed, and the task ends well, so that nothing reads as the action failing.
    auto reason = Read(self->m_texts.Faults.Reading, failure).Sentence;
    if (reason.empty()) reason = FailureText(failure);
    const auto sentence = NotReadAgain(done, "list", reason);
    co_await FrameSwitchAwaitable(self->m_frame);
    self->Forget(gone);
    self->m_view->Frame()->ShowRuleNote(sentence);
}

void ListPage::Forget(const Rows& gone) {
    if (gone.empty()) return;
    Rows kept;
    for (const auto& row : m_view->Source())
        if (std::find(gone.begin(), gone.end(), row) == gone.end()) kept.push_back(row);
    if (kept.size() == m_view->Source().size()) return;
    Show(&kept);
}

vt::Task<> ListPage::Delete(std::shared_ptr<ListPage> self, Row row, std::shared_ptr<Dialog> dialog,
                            vt::CancellationToken token, bool reload) {
    if (!self->m_hasQueries) co_return;
    std::optional<std::string> refusal;
    std::exception_ptr failure;
    try {
        refusal = co_await self->DeleteRowAsync(row, token);
    } catch (...) {
        // Some installs refuse a delete with a fault rather than a returned sentence; it is the same
        // refusal to the user. A failure still fails the task, but the list says so too.
        ListFault fault = Read(self->m_texts.Faults.Deleting, std::current_exception());
        if (fault.What == ListFault::Meaning::Refused) {
            refusal = fault.Sentence.empty() ? std::string(RefusedWithoutReason) : std::move(fault.Sentence);
        } else if (fault.What == ListFault::Meaning::Failed) {
            refusal = NotDeleted(self->ReferenceOf(row), fault.Sentence);
            failure = std::current_exception();
        } else {
            throw;
        }
    }
    co_await FrameSwitchAwaitable(self->m_frame);
    if (dialog) dialog->Close();
    if (refusal) {
        // Said on the refused row's blade: a row deleted from its tick, with nothing picked, would
        // otherwise be refused where nothing shows it.
        const auto reference = self->ReferenceOf(row);
        self->m_refused.reset();
        for (const auto& item : self->m_view->List()->Items())
            if (self->ReferenceOf(item) == reference) {
                self->m_view->List()->SetSelectedItem(item);
                break;
            }
        self->m_refused.emplace(reference, *refusal);
        self->SayRefusal();
        if (failure) std::rethrow_exception(failure);
        co_return;
    }
    if (!reload) {
        self->m_deletedUnread.push_back(row);
        co_return;
    }
    Rows gone;
    gone.push_back(row);
    co_await self->RequeryAfter(self->ReferenceOf(row) + " was deleted", token, std::move(gone));
}

std::string ListPage::NotDeleted(const std::string& reference, const std::string& reason) {
    std::string sentence = reference + " was not deleted";
    if (reason.empty()) return sentence + ".";
    return sentence + ": " + reason;
}

void ListPage::Layout() {
    Grid::Layout();
}

} // namespace Vantrel::Markup
