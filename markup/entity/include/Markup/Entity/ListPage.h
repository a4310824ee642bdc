#pragma once

// What every contract-driven list page shares: a one-cell grid holding the page's MainView over its
// carried view contract (read from the contract source the page is given), the reload road (ports → frame
// thread → Show) with the unreachable and accounting notices, the single-row delete with its confirmation,
// refusal note and reload, and the events by which the module composition hears of the page's work and of
// a record to open. The kit knows no relay: a module says how its ports' faults read (ListFaults), and
// carries that with its contracts.

#include "Markup/Entity/BulkDelete.h"
#include "Markup/Entity/EditorRequest.h"
#include "Markup/Entity/MainView.h"
#include "Markup/CarriedContracts.h"

#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Controls/ModuleShell.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Grid.h"

#include "vt/event.h"
#include "vt/task.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Markup {

class ListPage : public Grid, public ICollapseAware {
public:
    using Row = MainView::Row;
    using Rows = MainView::Rows;

    // What differs from page to page: its contract file and its sentences.
    struct Texts {
        std::string ContractFile;
        // Without a queries port.
        std::string NoDatabase;
        // A reload that found nothing.
        std::string NoneYet;
        // The notice for AccountingNotComposedException; none on pages whose reload does not catch it.
        std::optional<std::string> AccountingMissing;
        bool NoticeBar = false;
        bool BulkDeletes = false;
        // Pages with a create button: enabled only with a queries port (and, with a notice bar, no notice).
        bool Creates = false;
        // With a notice bar: whether a held notice disables the create button too.
        bool NoticeBlocksCreate = true;
        // Whether "delete" asks first; pages without the dialog delete the selected row at once.
        bool ConfirmsDelete = true;
        // Whether a bulk delete reads the list once, after its last delete, rather than after each.
        bool BulkReloadsOnce = false;
        // How the module's faults read; with no reader set, as the page's contracts carry them.
        ListFaults Faults;
    };

    // Where the rows will be while the install is asked for them.
    static constexpr std::string_view Loading = "Loading\u2026";
    // The rule note of a delete the install refused with a fault that carries no sentence.
    static constexpr std::string_view RefusedWithoutReason = "The install refused the delete.";
    // An empty list whose rows the search, or the kind switch, leaves out.
    static constexpr std::string_view NoneMatch = "Nothing matches the search.";
    static constexpr std::string_view NoneOfKind = "Nothing matches this filter.";
    // How long typing in the search box pauses before the list filters, in seconds.
    static constexpr float SearchDelay = 0.25f;
    // The rule note of a delete that failed: the reference, " was not deleted", then the fault's sentence.
    static std::string NotDeleted(const std::string& reference, const std::string& reason);

    ~ListPage() override;

    const std::shared_ptr<FrameDispatcher>& Frame() const { return m_frame; }
    void SetFrame(std::shared_ptr<FrameDispatcher> value) { m_frame = std::move(value); }
    float CollapseWidth() const override { return m_view->CollapseWidth(); }
    void SetCollapseWidth(float value) override { m_view->SetCollapseWidth(value); }

    const std::shared_ptr<MainView>& View() const { return m_view; }
    // The records adapter the page's view reads its rows through.
    IMainViewRecords& Adapter() const { return m_view->Records(); }
    const std::optional<std::string>& Notice() const { return m_notice; }
    const std::shared_ptr<Dialog>& OpenDialog() const { return m_deleteDialog; }
    // The catalogue dialog the page has open, while it is shown.
    const std::shared_ptr<Dialog>& OpenCatalogueDialog() const { return m_catalogueDialog; }
    BulkDelete* Bulk() const { return m_bulk.get(); }
    const Texts& PageTexts() const { return m_texts; }
    // The grid's selected row, when there is one.
    Row SelectedRow() const;
    // A read list as the grid's items, each value made into the page's row type.
    template <class T, class List> static Rows ItemsOf(const List& list) {
        Rows rows;
        rows.reserve(list.size());
        for (const auto& value : list)
            rows.push_back(MakeViewItem(T(value)));
        return rows;
    }
    // The selected row as the page's row type; none when nothing, or something else, is selected.
    template <class T> std::optional<T> SelectedAs() const {
        Row row = SelectedRow();
        if (!row) return std::nullopt;
        if (const auto* value = row->template TryAs<T>()) return *value;
        return std::nullopt;
    }

    vt::Task<> RequeryAsync(vt::CancellationToken token = {});
    // The reload after an action that went through (done says what it did: "OD-1 was deleted"). Its
    // failure is the list not read again, said in the rule note, never the action failing; the task then
    // ends well. The rows shown stay but for those the action removed (gone), which the install no longer
    // holds and which would only be refused when acted on again.
    vt::Task<> RequeryAfter(std::string done, vt::CancellationToken token = {}, Rows gone = {});
    // Shows the rows shown less those given (a delete done whose list could not be read again).
    void Forget(const Rows& gone);
    void Show(const Rows* rows);
    void Show(const Rows& rows) { Show(&rows); }
    void ConfirmDelete(const Row& row);
    vt::Task<> DeleteAsync(Row row, std::shared_ptr<Dialog> dialog, vt::CancellationToken token = {});

    // Every task the page starts from a gesture; the composition tracks them.
    vt::Event<vt::Task<>> Working;
    // A record to open in its editor.
    vt::Event<EditorRequest> EditorRequested;
    // After every reload that read its rows, just before they are shown (the blade rebinds then).
    vt::Event<> Reloaded;

    // What the grid says while it shows no row: why there are none, or that the search leaves none.
    std::string EmptyMessage() const;

    void Update(float dt) override;
    void Layout() override;

protected:
    // The view contract is read from the module's contract source once, here.
    ListPage(Texts texts, bool hasQueries, std::shared_ptr<IMainViewRecords> records,
             const CarriedContracts& contracts);

    // The page's list operation (called only with a queries port).
    virtual vt::Task<Rows> ListRowsAsync(vt::CancellationToken token) = 0;
    // The commands port's delete of one row: its refusal, or none.
    virtual vt::Task<std::optional<std::string>> DeleteRowAsync(Row row, vt::CancellationToken token) = 0;
    // The reference shown in the delete confirmation.
    virtual std::string ReferenceOf(const Row& row) const = 0;
    // Whether "delete" may open its confirmation for the row; a row its rules refuse opens nothing.
    virtual bool MayDelete(const Row&) const { return true; }
    // The page's own actions beyond "delete"; the selected row is never null here.
    virtual void OnAction(const std::string& action, const Row& selected) = 0;
    // The create button.
    virtual void OnPrimary() {}
    // The notice bar; by default the held notice under "Accounting not composed".
    virtual void ShowNotice();
    // After every Show, once the view holds the rows.
    virtual void Shown() {}

    // Refuses the page when its contract names a cell (a column or a blade field) its records adapter
    // has no column for: an InvalidOperationException naming the contract file, the noun's list and
    // the cells. The page's contract and its adapter are one program, so a cell the adapter cannot read
    // is refused where the page is made, not found where it draws.
    void RefuseUnreadCells(std::string_view noun) const;
    bool HasQueries() const { return m_hasQueries; }
    void RaiseWorking(vt::Task<> task);
    // Shows a dialog the page opened (a catalogue): on the page's frame, held until it closes, shown
    // through the page's scene when the page is in one; its first task goes out as the page's work.
    template <class D> void ShowOwnDialog(const std::shared_ptr<D>& dialog, vt::Task<> first) {
        dialog->SetFrame(m_frame);
        std::weak_ptr<ListPage> weak = std::static_pointer_cast<ListPage>(shared_from_this());
        dialog->Working.Add([weak](const vt::Task<>& task) {
            if (auto page = weak.lock()) page->RaiseWorking(task);
        });
        HoldDialog(dialog);
        RaiseWorking(std::move(first));
    }

private:
    static vt::Task<> Requery(std::shared_ptr<ListPage> self, vt::CancellationToken token);
    static vt::Task<> Delete(std::shared_ptr<ListPage> self, Row row, std::shared_ptr<Dialog> dialog,
                             vt::CancellationToken token, bool reload);
    static vt::Task<> ThenRequery(std::shared_ptr<ListPage> self, vt::Task<> deletes);
    void Act(const std::string& action);
    void HoldDialog(const std::shared_ptr<Dialog>& dialog);

    Texts m_texts;
    bool m_hasQueries;
    std::shared_ptr<MainView> m_view;
    std::unique_ptr<BulkDelete> m_bulk;
    std::shared_ptr<FrameDispatcher> m_frame;
    std::optional<std::string> m_notice;
    std::shared_ptr<Dialog> m_deleteDialog;
    std::shared_ptr<Dialog> m_catalogueDialog;
    vt::EventToken m_actionToken;
    vt::EventToken m_selectionToken;
    vt::EventToken m_primaryToken;
    vt::EventToken m_activateToken;
    vt::EventToken m_typedToken;
    vt::EventToken m_searchToken;
    vt::EventToken m_kindToken;
    // The rows a bulk delete that reads the list once has deleted so far.
    Rows m_deletedUnread;
    // Seconds until typed search text filters the list; none when nothing is typed since.
    std::optional<float> m_searchDue;
    // Each read of the rows begun; only the latest one's answer is shown.
    uint64_t m_reads = 0;
    // The last delete refused: the reference of the row it named and why, said on that row's blade
    // (selected for it) until another row is picked, the list's reads in between included.
    std::optional<std::pair<std::string, std::string>> m_refused;
    vt::EventToken m_refusedToken;
    void SayRefusal();
};

} // namespace Vantrel::Markup
