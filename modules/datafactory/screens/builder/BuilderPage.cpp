/*
 * Edits one pipeline graph: an activity list, a drawing, and tabs of facts about the selected
 * activity. m_editor holds the graph and its undo state, and m_flow holds the selection, zoom and
 * pan. Toolbar, menu and key handlers change the editor and then call Rebind, which copies the
 * graph to the drawing, rebuilds the rows, facts and notebook, and ends in Layout. Each change the
 * editor reports leaves the page as GraphEdited, and the outcome of a save or read comes back
 * through ShowSaveFailure, ShowSaved and ShowLoadFailure. Nothing can be edited until Show has
 * supplied a graph.
 */
#include "DataFactory/Presentation/Builder/BuilderPage.h"

#include "DataFactory/Presentation/ScreenParts.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Controls/MenuItem.h"
#include "Toolkit/Controls/TabControl.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/TextOf.h"
#include "Toolkit/Views/FactsGrid.h"
#include "Toolkit/Views/Notebook.h"
#include "Toolkit/Views/NotebookQueue.h"

#include <algorithm>
#include <cstdio>

namespace Vantrel::DataFactory::Presentation::Builder {

using namespace Application;
using Presentation::ToolButton;

namespace {

constexpr const char* Dash = "\u2014";
constexpr const char* NewActivity = "New activity";
// The toolbar row's "Ask Chat" when the pipelines' column, which holds it on a wide page, is not shown.
constexpr float NarrowAskChatWidth = 104;
// Equals no activity id, so the first binding always takes.
const std::string Unbound = std::string(1, '\0') + "unbound";

// A rectangle too small for the margin becomes the empty one, never one with negative size: 20
// wide inset by 10 leaves 0 and gives the empty rectangle. The tab bodies rely on this when they
// test IsEmpty.
Gfx::Rect Inset(const Gfx::Rect& r, float by) {
    const auto inner = Gfx::Rect::FromLTRB(r.Left + by, r.Top + by, r.Right - by, r.Bottom - by);
    return inner.Width() <= 0 || inner.Height() <= 0 ? Gfx::Rect{} : inner;
}

// A tab page holding one element, inset by 10 on every side.
class PlainTabBody final : public Panel {
public:
    explicit PlainTabBody(std::shared_ptr<UiElement> child) : m_child(std::move(child)) {
        Children().Add(m_child);
    }
    void Layout() override {
        m_child->SetBounds(Inset(Bounds(), 10));
        Panel::Layout();
    }

private:
    std::shared_ptr<UiElement> m_child;
};

// The notebook tab: either the status sentence alone, or the row of commands above the notebook.
class NotebookTabBody final : public Panel {
public:
    NotebookTabBody(std::shared_ptr<TextBlock> status, std::vector<std::shared_ptr<Button>> buttons,
                    std::shared_ptr<Notebook> notebook)
        : m_status(std::move(status)), m_buttons(std::move(buttons)), m_notebook(std::move(notebook)) {
        Children().Add(m_status);
        for (const auto& button : m_buttons)
            Children().Add(button);
        Children().Add(m_notebook);
    }
    // An empty status text is the switch between the two states, so BindNotebook has to clear it
    // for the commands and cells to appear. The children stay in place either way; the hidden ones
    // get an empty rectangle.
    void Layout() override {
        const auto inner = Inset(Bounds(), 10);
        const bool statusShown = !m_status->Text().empty();
        m_status->SetBounds(statusShown && !inner.IsEmpty()
                                ? Gfx::Rect::FromXYWH(inner.Left, inner.Top, inner.Width(), 40)
                                : Gfx::Rect{});
        float x = inner.Left;
        for (const auto& button : m_buttons) {
            // A button without text is a 26 by 26 icon. One with text is its measured width plus
            // 20 but at least 70, so a text 40 wide gives 70 and one 64 wide gives 84.
            const float width = button->Text().empty() ? 26 : std::max(70.0f, button->MeasuredWidth() + 20);
            button->SetBounds(statusShown || inner.IsEmpty() ? Gfx::Rect{}
                                                             : Gfx::Rect::FromXYWH(x, inner.Top, width, 26));
            x += width + 6;
        }
        // The cells start below the 26 high buttons and a gap of 6. For a tab 300 high at top 0,
        // the inner area runs from 10 to 290 and the cells from 42 to 280.
        const auto cells = Gfx::Rect::FromLTRB(inner.Left, inner.Top + 32, inner.Right, inner.Bottom - 10);
        m_notebook->SetBounds(statusShown || cells.IsEmpty() ? Gfx::Rect{} : cells);
        Panel::Layout();
    }

private:
    std::shared_ptr<TextBlock> m_status;
    std::vector<std::shared_ptr<Button>> m_buttons;
    std::shared_ptr<Notebook> m_notebook;
};

// The shortcut is passed on as text for the menu. What the keys do on this page is decided in
// HandleKey, so a change there needs the same change in the texts given here.
std::shared_ptr<MenuItem> Item(std::string text, std::optional<std::string> shortcut,
                               std::function<void()> action) {
    auto item = std::make_shared<MenuItem>(std::move(text));
    item->SetShortcutText(std::move(shortcut));
    item->Clicked.Add(std::move(action));
    return item;
}

bool IsCtrl(const KeyEvent& e) {
    return e.IsShortcut();
}

bool HasModifier(const KeyEvent& e) {
    return e.Modifiers != KeyModifiers::None;
}

} // namespace

// Fractions of a second are cut off and minutes are not carried into hours: 125.9 seconds read "2m
// 05s" and one hour reads "60m 00s".
std::string BuilderPage::DurationText(vt::TimeSpan duration) {
    const auto seconds = static_cast<int64_t>(duration.TotalSeconds());
    char text[32];
    std::snprintf(text, sizeof text, "%lldm %02llds", static_cast<long long>(seconds / 60),
                  static_cast<long long>(std::llabs(seconds % 60)));
    return text;
}

// 1 gives "1 draft activity awaiting review." and 3 gives "3 draft activities awaiting review."
std::string BuilderPage::ValidationText(int32_t drafts) {
    if (drafts == 0) return "No problems found.";
    return std::to_string(drafts) + " draft " + (drafts == 1 ? "activity" : "activities") +
           " awaiting review.";
}

// Builds the controls that live as long as the page, adds them as children and connects them. The
// activity rows are not among them, since Rebind makes those anew for each graph state. The
// dispatcher may be null, in which case Show and the queue handler work directly on the calling
// thread.
BuilderPage::BuilderPage(std::shared_ptr<FrameDispatcher> dispatcher)
    : m_dispatcher(std::move(dispatcher)), m_flow(std::make_shared<PipelineFlow>()), m_boundId(Unbound) {
    m_heading = TextOf(TextRole::Small, "ACTIVITIES");
    m_heading->SetBold(true);
    m_askChat = ToolButton("Ask Chat", ButtonVariant::Secondary, IconGlyph::Chat);
    m_undo = ToolButton("Undo", ButtonVariant::Subtle);
    m_redo = ToolButton("Redo", ButtonVariant::Subtle);
    m_zoomOut = ToolButton("\u2212", ButtonVariant::Subtle);
    m_zoomIn = ToolButton("+", ButtonVariant::Subtle);
    m_fit = ToolButton("Fit", ButtonVariant::Subtle);
    m_collapse = ToolButton("\u203a", ButtonVariant::Subtle);
    m_zoomLabel = TextOf(TextRole::Body);

    m_ioFacts = std::make_shared<FactsGrid>();
    m_ioFacts->SetLabelWidth(120);
    m_settingsFacts = std::make_shared<FactsGrid>();
    m_settingsFacts->SetLabelWidth(140);
    m_parameterFacts = std::make_shared<FactsGrid>();
    m_parameterFacts->SetLabelWidth(140);

    m_queue = std::make_shared<NotebookQueue>();
    // The builder's cells describe the activity; nothing runs them here, so a run ends as it starts
    // instead of leaving the queue busy for ever.
    m_queue->SetRunHandler([queue = std::weak_ptr<NotebookQueue>(m_queue)](const NotebookRun& run) {
        // The queue owns this handler, so a shared pointer to the queue inside it would form a
        // cycle and the queue would never be freed.
        if (auto q = queue.lock()) q->Complete(run.Id, {}, static_cast<int32_t>(run.Id));
    });
    m_notebook = std::make_shared<Notebook>(m_queue);
    auto restart = ToolButton("", ButtonVariant::Subtle, IconGlyph::Replay);
    restart->SetTooltip("Restart kernel");
    auto clear = ToolButton("", ButtonVariant::Subtle, IconGlyph::Minus);
    clear->SetTooltip("Clear outputs");
    // The position in this list is the command number that OnNotebookCommand switches on: 0 runs,
    // 1 interrupts, 2 restarts, 3 clears. Reordering the buttons means reordering those cases.
    m_notebookButtons = {ToolButton("Run all", ButtonVariant::Secondary, IconGlyph::Play),
                         ToolButton("Interrupt", ButtonVariant::Subtle, IconGlyph::Pause), restart, clear};
    m_notebookStatus = TextOf(TextRole::Lead);
    m_validation = TextOf(TextRole::Lead);
    m_variables = TextOf(TextRole::Lead, "No variables declared.");

    m_inspector = std::make_shared<TabControl>();
    m_inspector->Tabs() = {
        std::make_shared<TabItem>(
            "Notebook", std::make_shared<NotebookTabBody>(m_notebookStatus, m_notebookButtons, m_notebook)),
        std::make_shared<TabItem>("Input / output", std::make_shared<PlainTabBody>(m_ioFacts)),
        std::make_shared<TabItem>("Settings", std::make_shared<PlainTabBody>(m_settingsFacts))};
    m_lower = std::make_shared<TabControl>();
    m_lower->Tabs() = {
        std::make_shared<TabItem>("Parameters", std::make_shared<PlainTabBody>(m_parameterFacts)),
        std::make_shared<TabItem>("Variables", std::make_shared<PlainTabBody>(m_variables)),
        std::make_shared<TabItem>("Validation", std::make_shared<PlainTabBody>(m_validation))};

    m_noticeBar = std::make_shared<InfoBar>();
    m_noticeBar->SetSeverity(InfoBarSeverity::Error);
    m_noticeBar->SetIsClosable(false);
    m_noticeBar->SetIsOpen(false);
    m_retry = ToolButton("Retry", ButtonVariant::Secondary);

    for (const std::shared_ptr<UiElement>& child : std::initializer_list<std::shared_ptr<UiElement>>{
             m_heading, m_askChat, m_undo, m_redo, m_zoomOut, m_zoomIn, m_fit, m_zoomLabel, m_collapse,
             m_flow, m_lower, m_inspector, m_noticeBar, m_retry})
        Children().Add(child);

    // The editor's Changed handler reports the edit to the outside but does not redraw, so every
    // edit made on this page is followed by Rebind. Without an editor the click does nothing,
    // because Rebind returns at once as well.
    m_undo->Clicked.Add([this] {
        if (m_editor) m_editor->Undo();
        Rebind();
    });
    m_redo->Clicked.Add([this] {
        if (m_editor) m_editor->Redo();
        Rebind();
    });
    m_zoomIn->Clicked.Add([this] {
        m_flow->ZoomIn();
        RefreshZoomLabel();
    });
    m_zoomOut->Clicked.Add([this] {
        m_flow->ZoomOut();
        RefreshZoomLabel();
    });
    m_fit->Clicked.Add([this] {
        // The pan goes with the zoom: "Fit" brings the drawing back to where it starts.
        m_flow->SetPan({});
        m_flow->SetZoom(100);
        RefreshZoomLabel();
    });
    m_collapse->Clicked.Add([this] {
        m_inspectorCollapsed = !m_inspectorCollapsed;
        Layout();
    });
    // Passes on the selected id, which is empty when no activity is selected.
    m_askChat->Clicked.Add([this] { AskChatRequested.Raise(m_flow->SelectedId()); });
    m_retry->Clicked.Add([this] { OnRetry(); });
    for (int i = 0; i < 4; ++i)
        m_notebookButtons[i]->Clicked.Add([this, i] { OnNotebookCommand(i); });
    Keep(m_notebook->RunCellRequested.Subscribe([this](const std::shared_ptr<NotebookCell>& cell) {
        m_queue->Enqueue({cell});
        Rebind();
    }));
    // The queue may report a change from another thread, while Rebind touches controls and must
    // run on the dispatcher's own. The posted call holds the page weakly, so a page closed in the
    // meantime is skipped instead of being kept alive or used after its end.
    Keep(m_queue->Changed.Subscribe([this] {
        if (!m_dispatcher || m_dispatcher->IsOwnerThread()) {
            Rebind();
            return;
        }
        m_dispatcher->Post([weak = weak_from_this()] {
            if (auto self = weak.lock()) std::static_pointer_cast<BuilderPage>(self)->Rebind();
        });
    }));

    // Facts, notebook and rows all follow from the selection and the graph, so a new selection
    // goes through the same full Rebind as an edit.
    Keep(m_flow->SelectionChanged.Subscribe([this](const auto&) { Rebind(); }));
    Keep(m_flow->TriggerRequested.Subscribe([this] { TriggerRequested.Raise(); }));
    Keep(m_flow->InsertRequested.Subscribe([this](const std::string& id) {
        if (m_editor) m_editor->InsertBefore(id, NewActivity);
        Rebind();
    }));
    Keep(m_flow->RenameCommitted.Subscribe([this](const std::string& id, const std::string& title) {
        if (m_editor) m_editor->Rename(id, title);
        Rebind();
    }));
    m_flow->SetKeyHandler([this](const KeyEvent& e) { return HandleKey(e); });
    m_flow->SetContextMenu(vt::ReadOnlyList<std::shared_ptr<MenuItem>>(
        {Item("Rename", "F2", [this] { RenameSelected(); }),
         Item("Duplicate", "Ctrl+D", [this] { DuplicateSelected(); }),
         Item("Delete", "Delete", [this] { DeleteSelected(); }), MenuItem::MakeSeparator(),
         Item("Add activity at the end", std::nullopt, [this] {
             if (m_editor) m_editor->AddAtEnd(NewActivity);
             Rebind();
         })}));
    RefreshZoomLabel();
}

BuilderPage::~BuilderPage() = default;

std::optional<PipelineGraph> BuilderPage::Graph() const {
    if (!m_editor) return std::nullopt;
    return m_editor->Graph();
}

// May be called from any thread when there is a dispatcher. A call from elsewhere is posted and
// returns before the graph is shown, so Graph can still give the previous one right afterwards.
// The page must be owned by a shared pointer, or the weak reference is empty and the posted call
// does nothing.
void BuilderPage::Show(PipelineGraph graph, std::optional<PipelineDetail> detail) {
    if (!m_dispatcher || m_dispatcher->IsOwnerThread()) {
        ShowNow(std::move(graph), std::move(detail));
        return;
    }
    m_dispatcher->Post(
        [weak = weak_from_this(), graph = std::move(graph), detail = std::move(detail)]() mutable {
            if (auto self = weak.lock())
                std::static_pointer_cast<BuilderPage>(self)->ShowNow(std::move(graph), std::move(detail));
        });
}

void BuilderPage::ShowNow(PipelineGraph graph, std::optional<PipelineDetail> detail) {
    // A detail that belongs to another pipeline is dropped: a graph of "a" arriving with the
    // detail of "b" shows dashes for target and timeout, not the values of "b".
    m_detail = detail && detail->Id == graph.PipelineId ? std::move(detail) : std::nullopt;
    // A notice about another pipeline, or a read that has now succeeded, no longer applies.
    if (m_notice == NoticeKind::Load || m_noticePipeline != graph.PipelineId)
        SetNotice(NoticeKind::None, {}, {});
    // An open rename is cancelled while the old editor is still in place, so a title typed for the
    // previous graph is not applied to the new one.
    m_flow->CancelRename();
    m_editor = std::make_unique<GraphEditor>(std::move(graph));
    // Connected after the editor has been built from the graph, so loading is not reported as an
    // edit. The editor's undo state goes with the old editor, which means Undo cannot reach back
    // into the graph shown before.
    m_editor->Changed.Add([this] { GraphEdited.Raise(m_editor->Graph()); });
    // Comes after the editor is replaced: if clearing the selection raises SelectionChanged, the
    // handler runs Rebind, which must already see the new graph. The call to Rebind below covers
    // the case where nothing was selected.
    m_flow->Select(std::nullopt);
    Rebind();
}

// Brings every control in line with the editor's graph and the current selection. It runs after
// each edit, selection or queue change, so it must not edit the graph itself, and it has to stay
// harmless when repeated with nothing changed.
void BuilderPage::Rebind() {
    if (!m_editor) return;
    const auto& graph = m_editor->Graph();
    m_flow->SetGraph(graph);
    m_undo->SetIsEnabled(m_editor->CanUndo());
    m_redo->SetIsEnabled(m_editor->CanRedo());

    // The old rows must leave Children before the list is cleared, because m_rows is how the page
    // finds them; otherwise they would stay on the page beside the new ones.
    for (const auto& row : m_rows)
        Children().Remove(row);
    m_rows.clear();
    int32_t drafts = 0;
    for (const auto& node : graph.Nodes) {
        if (node.IsDraft()) ++drafts;
        auto row = TextOf(TextRole::Lead,
                          node.Title + "   " + (node.IsDraft() ? std::string("draft") : node.ClassName));
        m_rows.push_back(row);
        Children().Add(row);
    }

    // The selected id can outlive its activity, for example when an undo takes back the insertion
    // of it. The lookup then finds no node, and the page shows the same dashes as with no
    // selection.
    const auto& selectedId = m_flow->SelectedId();
    const auto selected = selectedId ? graph.Node(*selectedId) : std::nullopt;
    if (selected) {
        const auto& a = *selected;
        m_ioFacts->Show({{"Class", a.ClassName},
                         {"Kind", a.Kind},
                         {"Owner", a.IsDraft() ? "draft" : "agent"},
                         {"Input", a.InputDataset.value_or(Dash)},
                         {"Output", a.OutputDataset.value_or(Dash)},
                         {"Lines", a.IsDraft() ? std::string(Dash) : std::to_string(a.Lines)}});
        m_settingsFacts->Show(
            {{"Name", a.Title},
             {"Type", a.Kind},
             {"Referral target", m_detail && !m_detail->Container.empty() ? m_detail->Container : Dash},
             {"Referral timeout", m_detail ? DurationText(m_detail->Timeout) : std::string(Dash)}});
    } else {
        m_ioFacts->Show({{"Input", Dash}, {"Output", Dash}});
        m_settingsFacts->Show({{"Name", Dash}});
    }
    m_parameterFacts->Show({});
    BindNotebook(selected);
    m_validation->SetText(ValidationText(drafts));
    // The rows made above have no place yet; Layout gives them one.
    Layout();
}

// Fills the notebook for the selected activity and returns early when it is already bound. That
// early return matters: Rebind also runs on every queue change, and without it each change would
// reset the queue and wipe the runs in progress. No selection is stored as an empty id, which
// differs from the initial Unbound, so the first call sets the status sentence even when nothing
// is selected.
void BuilderPage::BindNotebook(const std::optional<ActivityNode>& activity) {
    const std::string id = activity ? activity->Id : std::string();
    if (activity ? id == m_boundId : m_boundId.empty()) return;
    // Stored before the queue is reset, so that if the reset raises Changed, the nested Rebind
    // finds the id already bound and does not come in here again.
    m_boundId = id;
    m_queue->Reset();
    m_notebook->Cells().clear();
    if (!activity) {
        m_notebookStatus->SetText("Select an activity to see its notebook.");
    } else if (activity->IsDraft()) {
        m_notebookStatus->SetText("This activity is a draft. It has never run, so there is nothing to show.");
    } else {
        m_notebookStatus->SetText("");
        // Cells are made once per activity id and kept in m_cells. Clearing the notebook's list
        // above only lets go of its share, so going back to an activity brings the same cell
        // objects back.
        auto found = m_cells.find(id);
        if (found == m_cells.end())
            found =
                m_cells
                    .emplace(id,
                             std::vector<std::shared_ptr<NotebookCell>>{
                                 std::make_shared<NotebookCell>(NotebookCellKind::Markdown,
                                                                "## " + activity->Title),
                                 std::make_shared<NotebookCell>(
                                     NotebookCellKind::Code, "// " + activity->ClassName + " \u2014 " +
                                                                 std::to_string(activity->Lines) +
                                                                 (activity->Lines == 1 ? " line" : " lines"))})
                    .first;
        m_notebook->Cells() = found->second;
    }
    m_notebook->Layout();
}

// The index is the button's position in m_notebookButtons. Restart empties the queue as well as
// the outputs, while the last command clears the outputs and leaves the queue as it is.
void BuilderPage::OnNotebookCommand(int index) {
    auto& cells = m_notebook->Cells();
    switch (index) {
    case 0:
        m_queue->Enqueue(cells);
        break;
    case 1:
        m_queue->Stop();
        break;
    case 2:
        m_queue->Reset();
        for (const auto& cell : cells)
            cell->ClearOutput();
        break;
    default:
        for (const auto& cell : cells)
            cell->Outputs().clear();
        break;
    }
    Rebind();
}

// A fraction is cut off, not rounded: a zoom of 87.5 would read "87%". The handlers that change
// the zoom on this page call this themselves.
void BuilderPage::RefreshZoomLabel() {
    m_zoomLabel->SetText(std::to_string(static_cast<int32_t>(m_flow->Zoom())) + "%");
}

// The id is copied first, because clearing the selection would change the value a reference points
// at. The selection is cleared so that it does not name an activity that is gone.
void BuilderPage::DeleteSelected() {
    const auto id = m_flow->SelectedId();
    if (!m_editor || !id) return;
    m_editor->Delete(*id);
    m_flow->Select(std::nullopt);
    Rebind();
}

void BuilderPage::DuplicateSelected() {
    const auto id = m_flow->SelectedId();
    if (!m_editor || !id) return;
    m_editor->Duplicate(*id);
    Rebind();
}

void BuilderPage::RenameSelected() {
    // Only opens the edit field in the drawing. The graph changes later, when RenameCommitted
    // delivers the id and the new title.
    if (const auto id = m_flow->SelectedId(); m_editor && id) m_flow->BeginRename(*id);
}

// Returns true when the key was used here and false when it is left to others. Delete and
// Backspace are left alone during a rename, where they belong to the text being typed, and Escape
// is taken only then.
bool BuilderPage::HandleKey(const KeyEvent& e) {
    if (!m_editor) return false;
    const bool renaming = m_flow->RenamingId().has_value();
    switch (e.Key) {
    case Key::Backspace:
    case Key::Delete:
        // Ctrl+Backspace and the like are text editing keys, never a request to delete an activity.
        if (HasModifier(e) || renaming || !m_flow->SelectedId()) return false;
        DeleteSelected();
        return true;
    case Key::Escape:
        if (!renaming) return false;
        m_flow->CancelRename();
        return true;
    case Key::D:
        if (!IsCtrl(e) || e.Shift() || !m_flow->SelectedId()) return false;
        DuplicateSelected();
        return true;
    case Key::Z:
        if (!IsCtrl(e)) return false;
        // With Shift the shortcut is redo. The key counts as used even when there is nothing to
        // undo or redo.
        if (e.Shift())
            m_editor->Redo();
        else
            m_editor->Undo();
        Rebind();
        return true;
    case Key::F2:
        if (HasModifier(e) || !m_flow->SelectedId()) return false;
        RenameSelected();
        return true;
    default:
        return false;
    }
}

// Sets the text and open state of the notice bar together with the kind that OnRetry and Layout
// read. A caller opening a notice sets m_noticePipeline beforehand; closing one clears it here.
// The tooltip is made before the message is moved into the bar, as the string may be empty after
// that.
void BuilderPage::SetNotice(NoticeKind kind, std::string title, std::string message) {
    m_notice = kind;
    m_noticeBar->SetTitle(std::move(title));
    // The bar has one line; the whole sentence is a hover away.
    m_noticeBar->SetTooltip(message.empty() ? std::nullopt : std::optional<std::string>(message));
    m_noticeBar->SetMessage(std::move(message));
    m_noticeBar->SetIsOpen(kind != NoticeKind::None);
    if (kind == NoticeKind::None) m_noticePipeline.clear();
    Layout();
}

// A save can fail after the user has moved on to another pipeline. Its result is then ignored, so
// the notice never speaks of a graph that is not on the page.
void BuilderPage::ShowSaveFailure(const std::string& pipelineId, std::string message) {
    if (!m_editor || m_editor->Graph().PipelineId != pipelineId) return;
    m_noticePipeline = pipelineId;
    SetNotice(NoticeKind::Save, "Unsaved changes", std::move(message));
}

// Closes just the save notice of that same pipeline; a notice about a failed read stays open.
void BuilderPage::ShowSaved(const std::string& pipelineId) {
    if (m_notice == NoticeKind::Save && m_noticePipeline == pipelineId) SetNotice(NoticeKind::None, {}, {});
}

// Unlike a save failure this is not compared with the graph on the page, since the pipeline that
// could not be read is usually not the one shown. The old graph stays, and the id is kept for
// Retry.
void BuilderPage::ShowLoadFailure(std::string pipelineId, std::string message) {
    m_noticePipeline = std::move(pipelineId);
    SetNotice(NoticeKind::Load, "The pipeline could not be read", std::move(message));
}

// A save is retried with the graph as it is now, including edits made since the failure, and a
// read with the id that failed. The notice stays open until ShowSaved or a new graph closes it.
void BuilderPage::OnRetry() {
    if (m_notice == NoticeKind::Save && m_editor)
        SaveRetryRequested.Raise(m_editor->Graph());
    else if (m_notice == NoticeKind::Load)
        LoadRetryRequested.Raise(m_noticePipeline);
}

// Places everything from the page's bounds, hiding a control by giving it an empty rectangle. A
// wide page has a column of 236 on the left for the activity list; a narrower one gives that space
// to the drawing.
void BuilderPage::Layout() {
    const auto b = Bounds();
    const float t = b.Top + 12;
    const bool wide = CollapseWidth() >= 1100;
    float left = b.Left;
    if (wide) {
        m_heading->SetBounds(Gfx::Rect::FromXYWH(b.Left + 12, t, 212, 16));
        // Rows that would reach "Ask Chat" are not shown: a long pipeline would draw its list over the
        // button and past the page.
        for (size_t i = 0; i < m_rows.size(); ++i) {
            // On a page from 0 to 700 the first row ends at 60 and each further one 26 lower, with
            // a limit of 652. Row 22 ends at 632 and is shown; row 23 would end at 658 and is not.
            const auto row = Gfx::Rect::FromXYWH(b.Left + 12, t + 22 + 26 * static_cast<float>(i), 212, 26);
            m_rows[i]->SetBounds(row.Bottom <= b.Bottom - 48 ? row : Gfx::Rect{});
        }
        m_askChat->SetBounds(Gfx::Rect::FromXYWH(b.Left + 12, b.Bottom - 40, 212, 28));
        left = b.Left + 236;
    } else {
        m_heading->SetBounds({});
        for (const auto& row : m_rows)
            row->SetBounds({});
    }
    // The inspector is 380 wide or folded to a strip of 44, which still has room for the collapse
    // button. c is the line where it begins, and the toolbar, drawing and lower tabs end there.
    const float p = m_inspectorCollapsed || RailedByWidth() ? 44 : 380;
    const float c = b.Right - p;
    m_collapse->SetBounds(Gfx::Rect::FromXYWH(c + 6, t, 28, 28));
    m_inspector->SetBounds(
        p == 44 ? Gfx::Rect{} : Gfx::Rect::FromXYWH(c, t + 34, p, std::max(0.0f, b.Bottom - t - 34 - 12)));
    m_undo->SetBounds(Gfx::Rect::FromXYWH(left + 12, t, 64, 28));
    m_redo->SetBounds(Gfx::Rect::FromXYWH(left + 84, t, 64, 28));
    m_zoomOut->SetBounds(Gfx::Rect::FromXYWH(left + 156, t, 40, 28));
    m_zoomIn->SetBounds(Gfx::Rect::FromXYWH(left + 204, t, 40, 28));
    m_fit->SetBounds(Gfx::Rect::FromXYWH(left + 252, t, 40, 28));
    m_zoomLabel->SetBounds(Gfx::Rect::FromXYWH(left + 300, t + 6, 56, 18));
    // Without the pipelines' column "Ask Chat" follows the zoom on the toolbar row, so that it stays in
    // reach at every width; the notice takes the rest of the row, its "Retry" at the row's end.
    const bool notice = m_notice != NoticeKind::None;
    const float retryLeft = c - 12 - 72;
    float noticeLeft = left + 364;
    if (!wide) {
        const float askWidth = std::max(NarrowAskChatWidth, m_askChat->MeasuredWidth());
        m_askChat->SetBounds(Gfx::Rect::FromXYWH(noticeLeft, t, askWidth, 28));
        noticeLeft += askWidth + 8;
    }
    // The bar is left out when no room remains, while Retry is still placed. On a wide page from 0
    // to 1400 with the inspector open, c is 1020, Retry starts at 936 and the bar runs from 600 to
    // 928.
    m_noticeBar->SetBounds(notice && retryLeft - 8 > noticeLeft
                               ? Gfx::Rect::FromLTRB(noticeLeft, t, retryLeft - 8, t + 28)
                               : Gfx::Rect{});
    m_retry->SetBounds(notice ? Gfx::Rect::FromXYWH(retryLeft, t, 72, 28) : Gfx::Rect{});
    const float width = std::max(0.0f, c - left);
    m_lower->SetBounds(Gfx::Rect::FromXYWH(left, b.Bottom - 180, width, 180));
    // The drawing takes what is left between the toolbar and the 180 high lower tabs, less a gap
    // of 8. From 0 to 700 it starts at 48 and is 464 high, ending at 512, with the tabs at 520. On
    // a very low page the height stops at 0.
    m_flow->SetBounds(Gfx::Rect::FromXYWH(left, t + 36, width, std::max(0.0f, b.Bottom - 180 - t - 36 - 8)));
    Panel::Layout();
}

} // namespace Vantrel::DataFactory::Presentation::Builder
