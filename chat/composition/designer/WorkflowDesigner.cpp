/*
 * Drives the workflows page: opens stored workflows onto the canvas, follows edits with
 * validation, undo snapshots and a saved-or-unsaved status, and creates, renames, duplicates,
 * deletes, saves and runs workflows. Operations that change the store copy what they need on the
 * frame thread, run on the pool as tracked work, and return through Post, which applies the result
 * if the designer still lives. Three members describe the open workflow together: m_openId names
 * its record, m_openDocument goes to the mapper with the canvas graph, and m_clean is the state
 * last opened or saved, against which changes are measured. A canvas run streams on the pool
 * through a sink, which is detached as soon as the page shows another workflow.
 */
#include "Chat/Workspace/Composition/WorkflowDesigner.h"

#include "Chat/Workspace/Composition/ChatAppComposition.h"
#include "Chat/Workspace/Composition/ConversationPaneChain.h"

#include "Chat/Runtime/Agents/WorkflowRun.h"
#include "Chat/Runtime/Application/WorkflowRunRecorder.h"
#include "Chat/Runtime/Application/WorkflowService.h"
#include "Chat/Workspace/Composition/WorkflowSurfaceSink.h"
#include "Chat/Workspace/Presentation/ChatAppShell.h"
#include "Chat/Workspace/Presentation/ChatPanel.h"
#include "Chat/Workspace/Presentation/ChatWorkbench.h"
#include "Chat/Data/Storage/IChatStore.h"
#include "Chat/Workspace/Workflows/Ui/ChatWorkflowsPage.h"
#include "Chat/Runtime/Workflows/Ui/WorkflowDocumentMapper.h"
#include "Chat/Workspace/Workflows/Ui/WorkflowGraphSnapshot.h"
#include "Chat/Data/Workflows/WorkflowJson.h"
#include "Chat/Runtime/Workflows/WorkflowValidator.h"

#include "Toolkit/Controls/MessageBox.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/exception.h"
#include "vt/task_combinators.h"
#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Chat::Composition {

using Application::WorkflowSaveResult;
using Application::WorkflowService;
using Storage::WorkflowData;
using Vantrel::Workflows::WorkflowDocument;
using Vantrel::Workflows::WorkflowValidator;
namespace Ui = Vantrel::Workflows::Ui;

namespace {

// Names that differ in case alone compare as equal, so the stable sorts built on this keep them in
// the store's order.
bool ByNameIgnoringCase(const std::string& a, const std::string& b) {
    return vt::text::CompareOrdinalIgnoreCase(a, b) < 0;
}

// The result points into the given list and is valid only while that list lives unchanged, so
// callers keep the list in a local variable. Null when no workflow has the id.
const WorkflowData* Find(const std::vector<WorkflowData>& workflows, const std::string& id) {
    for (const auto& workflow : workflows)
        if (workflow.Id == id) return &workflow;
    return nullptr;
}

std::vector<WorkflowData> ListOf(Storage::IChatStore& store) {
    // Waits on the calling thread. The dialogs and the library call this on the frame thread, so
    // the store has to finish without needing that thread.
    auto listed = store.ListWorkflowsAsync().GetResult();
    return std::vector<WorkflowData>(listed.begin(), listed.end());
}

std::vector<Ui::WorkflowIssue> IssuesOf(const vt::ReadOnlyList<Vantrel::Workflows::WorkflowProblem>& problems) {
    return Ui::WorkflowDocumentMapper::ToIssues(
        std::vector<Vantrel::Workflows::WorkflowProblem>(problems.begin(), problems.end()));
}

// The refusal of a name that another stored workflow has already, ignoring case, in the words the
// service uses when a new workflow takes one.
vt::Task<std::optional<std::string>> NameTakenAsync(std::shared_ptr<Storage::IChatStore> store, std::string name,
                                                    std::optional<std::string> exceptId) {
    // A rename passes its own id as the exception, so changing "digest" to "Digest" is not refused
    // by the workflow's own record. A duplicate passes none, and every stored name counts against
    // it. The sentence quotes the stored spelling, not the one typed.
    auto workflows = co_await store->ListWorkflowsAsync();
    for (const auto& stored : workflows)
        if ((!exceptId || stored.Id != *exceptId) && vt::text::EqualsIgnoreCase(stored.Name, name))
            co_return "A workflow named '" + stored.Name + "' already exists.";
    co_return std::nullopt;
}

// The workflow saved last, by its UpdatedUtc; none for an empty list.
std::optional<WorkflowData> Latest(const vt::ReadOnlyList<WorkflowData>& workflows) {
    // The comparison is strict, so of two workflows with the same UpdatedUtc the one listed first
    // is kept.
    std::optional<WorkflowData> latest;
    for (const auto& workflow : workflows)
        if (!latest || workflow.UpdatedUtc > latest->UpdatedUtc) latest = workflow;
    return latest;
}

// Gives a taken name the shape of a refused commit, so rename and duplicate can report both
// through the same branch.
WorkflowSaveResult RefusedWith(std::string sentence) {
    WorkflowSaveResult result;
    result.Refusal = std::move(sentence);
    return result;
}

std::shared_ptr<Button> ActionButton(const std::string& text, ButtonVariant variant) {
    auto button = std::make_shared<Button>(text);
    button->SetVariant(variant);
    return button;
}

} // namespace

// The pool side of the tracked operations: each waits for the store, then posts its page update.
struct WorkflowDesignerTasks {
    using Self = std::shared_ptr<WorkflowDesigner>;

    static vt::Task<> CreateAsync(Self self, std::shared_ptr<WorkflowService> service, WorkflowDocument document) {
        auto result = co_await service->CreateAsync(std::move(document));
        // The result is captured by value because this coroutine may have ended before the frame
        // thread runs the update.
        self->Post([result](WorkflowDesigner& designer) {
            if (result.Refusal) {
                designer.SetStatus(*result.Refusal);
                return;
            }
            // Goes straight to Open without asking about unsaved changes: that question was put
            // before the dialog for a new workflow was shown.
            designer.Open(result.Saved->Id);
            // Set after Open, which ends by clearing the status and would erase this text.
            // FollowCanvasSteps takes it away again at a later edit, once the canvas has a step.
            designer.SetStatus(std::string(WorkflowDesigner::AddStepStatus));
        });
    }

    static vt::Task<> RenameAsync(Self self, std::shared_ptr<WorkflowService> service,
                                  std::shared_ptr<Storage::IChatStore> store, std::string id, std::string name) {
        // Works on the stored document, not on the canvas, so renaming the open workflow does not
        // save edits still pending there.
        auto document = co_await service->OpenAsync(id);
        // A record that has gone in the meantime ends the rename without a message and without a
        // page update.
        if (!document) co_return;
        document->Name = name;
        WorkflowSaveResult result;
        // The commit is attempted only when no other workflow holds the name.
        if (auto taken = co_await NameTakenAsync(store, name, id)) result = RefusedWith(std::move(*taken));
        else result = co_await service->CommitAsync(id, std::move(*document));
        self->Post([result, id, name](WorkflowDesigner& designer) {
            // Which workflow is open is checked now, not when the rename started, because another
            // one may have been opened while the store worked.
            if (result.Refusal) designer.SetStatus(*result.Refusal);
            else if (designer.m_openId == id) {
                auto& page = designer.Page();
                page.NameLabel()->SetText(name);
                if (designer.m_openDocument) designer.m_openDocument->Name = name;
                // The clean copy has to take the new name together with the label. CanvasDocument
                // reads its name from the label, so a clean copy with the old name would make a
                // rename that is already stored look like an unsaved change.
                if (designer.m_clean) designer.m_clean->Name = name;
                // The file line follows the name, as it does when the workflow is opened again.
                page.SetFilePath(Ui::WorkflowNewDialogBody::PathFor(name));
                page.RefreshSummary();
            }
            designer.RefreshLibrary();
        });
    }

    static vt::Task<> DuplicateAsync(Self self, std::shared_ptr<WorkflowService> service,
                                     std::shared_ptr<Storage::IChatStore> store, std::string id) {
        auto document = co_await service->OpenAsync(id);
        if (!document) co_return;
        // "Digest" becomes "Digest copy". Duplicating "Digest" again while that copy exists is
        // refused as a taken name; no number is added. The copy is committed without an id, so it
        // does not overwrite the record it came from, and it is not opened.
        document->Name += " copy";
        WorkflowSaveResult result;
        if (auto taken = co_await NameTakenAsync(store, document->Name, std::nullopt))
            result = RefusedWith(std::move(*taken));
        else result = co_await service->CommitAsync(std::nullopt, std::move(*document));
        self->Post([result](WorkflowDesigner& designer) {
            if (result.Refusal) designer.SetStatus(*result.Refusal);
            designer.RefreshLibrary();
        });
    }

    static vt::Task<> DeleteAsync(Self self, std::shared_ptr<WorkflowService> service, std::string id) {
        co_await service->DeleteAsync(id);
        self->Post([id](WorkflowDesigner& designer) {
            // Deleting the open workflow forgets its identity but leaves its steps on the canvas.
            // From then on HasUnsavedChanges reports true while there are steps, and the next save
            // goes out without an id.
            if (designer.m_openId == id) {
                designer.m_openId.reset();
                designer.m_openDocument.reset();
                designer.m_clean.reset();
                designer.SetStatus(std::string(WorkflowDesigner::DeletedStatus));
            }
            designer.RefreshLibrary();
        });
    }

    static vt::Task<> SaveAsync(Self self, std::shared_ptr<WorkflowService> service, std::optional<std::string> id,
                                WorkflowDocument document) {
        // The document is passed as a copy because the same value becomes the open and the clean
        // document below.
        auto result = co_await service->CommitAsync(id, document);
        self->Post([result, document](WorkflowDesigner& designer) {
            // Problems are shown whether or not the commit succeeded, so a saved workflow can
            // still list some.
            designer.Page().SetValidation(IssuesOf(result.Problems));
            if (result.Saved) {
                // Read before EnterOpenState, which clears this flag.
                const bool wasNothingOpen = designer.Page().NothingOpen();
                designer.m_openId = result.Saved->Id;
                designer.m_openDocument = document;
                // This is the document as it stood when the save started, so steps added while the
                // store worked still differ from it and count as unsaved.
                designer.m_clean = document;
                if (wasNothingOpen) {
                    // First save from the empty start: the label still shows the caption there,
                    // and this replaces it with the name the workflow was saved under and fills
                    // the run pane's inputs. The graph is already on the canvas and is left alone.
                    designer.EnterOpenState(document);
                    // Has to follow EnterOpenState, since validation does nothing while the page
                    // says that nothing is open.
                    designer.Revalidate();
                } else {
                    // A name changed in the inspector is the file's name once saved.
                    designer.Page().SetFilePath(Ui::WorkflowNewDialogBody::PathFor(document.Name));
                    designer.Page().RefreshSummary();
                }
                designer.SetStatus(std::string(WorkflowDesigner::SavedStatus));
                // The library's row of a saved workflow counts its steps as saved.
                designer.RefreshLibrary();
            } else {
                // A commit can fail without a sentence of its own; the general text then stands
                // in, beside the problems shown above.
                designer.SetStatus(result.Refusal.value_or(std::string(WorkflowDesigner::NotSavedStatus)));
            }
        });
    }
};

// A run of the canvas: starts on the frame thread in the Run handler's call, then streams on the pool.
// The surfaces are only reached through their posting operations; the run pane's end comes back
// through the frame dispatcher.
vt::Task<> RunOnCanvasAsync(std::shared_ptr<Agents::WorkflowRun> run, std::shared_ptr<WorkflowSurfaceSink> sink,
                            ChatRequest request, std::shared_ptr<Ui::ChatWorkflowsPage> page,
                            std::shared_ptr<FrameDispatcher> dispatcher, vt::CancellationToken cancellation) {
    // Cancellation and failure are kept apart because they end the pane differently: a stopped run
    // gets no failure sentence, a failed one shows the exception's message.
    bool cancelled = false;
    std::optional<std::string> failure;
    try {
        auto stream = run->StreamAsync(std::move(request), cancellation);
        auto it = stream.GetAsyncEnumerator();
        while (co_await it.MoveNextAsync()) {
            const auto& delta = it.Current();
            // A run whose workflow the page no longer shows goes on to its end without the panes.
            if (sink->Detached()) continue;
            if (delta.TextDelta && !delta.TextDelta->empty())
                page->RunPane()->PostEvent({Ui::WorkflowTraceKind::Note, "", *delta.TextDelta});
            if (delta.Approval) {
                // The question goes to the approval card, and a second update on the frame thread
                // decides whether a message box is needed as well. That update holds the page
                // weakly, so a queued question does not keep a closed page alive.
                auto parts = WorkflowDesigner::ApprovalParts(delta.Approval->Question());
                page->RunPane()->PostApproval(parts.first, delta.Approval, parts.second);
                std::weak_ptr<Ui::ChatWorkflowsPage> asked = page;
                dispatcher->Post([asked, parts] {
                    if (auto shown = asked.lock()) WorkflowDesigner::AskIfTheCardIsHidden(shown, parts.first, parts.second);
                });
            }
        }
    } catch (const vt::OperationCanceledException&) {
        cancelled = true;
    } catch (...) {
        // Whatever stopped the run otherwise still ends the pane, with its sentence where the run was.
        failure = vt::MessageOf(std::current_exception());
    }
    // A stream may also end quietly after a stop instead of throwing, and that counts as cancelled
    // too. So does a failure that arrives once a stop was requested, and its sentence is then not
    // shown.
    if (!cancelled && cancellation.IsCancellationRequested()) cancelled = true;
    bool succeeded = !cancelled && !failure;
    std::optional<std::string> message;
    // When the sink has seen the run's end, its verdict replaces the plain fact that the stream
    // finished, because a run can stream to its end without having succeeded. After an exception
    // the failure stands.
    if (sink->Ended() && !failure) {
        succeeded = sink->Succeeded();
        message = sink->Summary();
    }
    if (failure && !cancelled && !sink->Detached())
        page->RunPane()->PostEvent({Ui::WorkflowTraceKind::Note, "", *failure});
    std::weak_ptr<Ui::ChatWorkflowsPage> weakPage = page;
    // The outcome is captured by value, and the page is looked up again when the update runs.
    dispatcher->Post([weakPage, sink, succeeded, cancelled, message, failure] {
        auto shown = weakPage.lock();
        // Checked again here because another workflow may have been opened between the posting and
        // this frame; its panes must not receive the end of the old run.
        if (!shown || sink->Detached()) return;
        shown->RunPane()->EndRun(succeeded, cancelled, message);
        if (failure && !cancelled) {
            // Written after EndRun, so the failure's own sentence is the text left in the status
            // and is what the strip below picks up.
            shown->RunPane()->Status()->SetText(*failure);
            shown->RunPane()->Layout();
        }
        // The strip under the canvas says it too, where the run pane is folded away in a narrow window;
        // a run that ended well without a word says where it ended.
        std::string ending = cancelled ? std::string() : shown->RunPane()->Status()->Text();
        // The prefix is ten characters long: "denied at Publish gate" becomes "Denied at Publish
        // gate.", while a plain "Digest out" becomes "Ended at Digest out with an empty output."
        if (ending.empty() && succeeded && message && !message->empty())
            ending = message->starts_with("denied at ") ? "Denied at " + message->substr(10) + "."
                                                        : "Ended at " + *message + " with an empty output.";
        // The last argument marks a failure. A cancelled run hands over an empty text and is not
        // marked as one.
        shown->Footer()->ShowRunEnding(std::move(ending), !succeeded && !cancelled);
    });
}

WorkflowDesigner::WorkflowDesigner(const std::shared_ptr<ChatAppState>& state) : m_state(state) {}

// The designer holds the app state weakly and does not keep the app alive. Callers that need the
// state for several steps keep the returned pointer in a local variable.
std::shared_ptr<ChatAppState> WorkflowDesigner::State() const {
    auto state = m_state.lock();
    if (!state) throw vt::InvalidOperationException("The chat app is gone.");
    return state;
}

// The reference is borrowed: the pointer that locked the state is gone on return, so it stays
// valid only as long as the app state keeps its page. Throws, like State, when the app is gone.
Ui::ChatWorkflowsPage& WorkflowDesigner::Page() const { return *State()->WorkflowsPage; }

std::shared_ptr<UiScene> WorkflowDesigner::DialogScene() const {
    // Hosted in the desktop, the page is drawn by the host's scene, not by the app's own.
    auto state = State();
    // Tried in order: the scene the page is drawn in, the shell's scene, then the app's own. A
    // dialog shown in a scene that is not on screen could not be answered.
    if (auto shown = state->WorkflowsPage->Scene()) return shown;
    if (auto shown = state->Shell ? state->Shell->Scene() : nullptr) return shown;
    return state->Scene;
}

void WorkflowDesigner::SetStatus(const std::string& text) {
    auto& page = Page();
    page.StatusLabel()->SetText(text);
    page.Layout();
}

// The way back from the pool to the frame thread. It needs the designer to be owned by a shared
// pointer, because the queued update holds it weakly and is dropped if the designer goes first.
void WorkflowDesigner::Post(std::function<void(WorkflowDesigner&)> apply) {
    std::weak_ptr<WorkflowDesigner> weak = weak_from_this();
    auto state = m_state.lock();
    // Locks the state itself instead of calling State, so a store operation that finishes after
    // the app has closed ends quietly and does not throw on the pool.
    if (!state) return;
    state->Dispatcher->Post([weak, apply = std::move(apply)] {
        if (auto designer = weak.lock()) apply(*designer);
    });
}

vt::Task<std::shared_ptr<WorkflowDesigner>> WorkflowDesigner::InstallAsync(std::shared_ptr<ChatAppState> state) {
    auto designer = std::make_shared<WorkflowDesigner>(state);
    auto& page = *state->WorkflowsPage;
    auto latest = Latest(co_await state->Store->ListWorkflowsAsync());
    std::optional<WorkflowDocument> opened;
    if (latest) {
        // A latest workflow whose document does not read must not keep the page from being
        // installed. It is treated like a missing one, and the page begins at the empty start.
        try {
            opened = co_await state->Workflows->OpenAsync(latest->Id);
        } catch (const std::exception&) {
            opened.reset();
        }
    }
    if (opened) {
        designer->Show(latest->Id, *opened);
    } else {
        page.SetDescription("");
        page.SetFilePath("");
        // The caption is set as the canvas name, and CanvasName compares against this same
        // constant to tell it from a real name.
        page.SetGraph(std::make_shared<Ui::WorkflowGraph>(), std::string(ChatAppComposition::NoWorkflowCaption));
        page.SetNothingOpen(true);
        Ui::WorkflowIssue issue;
        issue.Code = "WF001";
        issue.Severity = Ui::WorkflowIssueSeverity::Error;
        issue.Message = std::string(ChatAppComposition::NoWorkflowsMessage);
        page.SetValidation({issue});
        // Show does this for an opened workflow; the empty start needs its first snapshot as well.
        designer->ResetHistory();
    }
    designer->AttachEditHooks();
    designer->Revalidate();
    co_return designer;
}

namespace {

// A page handler that reaches the designer while it lives.
template <class Action> auto With(std::weak_ptr<WorkflowDesigner> weak, Action action) {
    // Arguments are passed on as lvalues, so actions take them by value or by const reference. The
    // page stores these handlers, and the weak pointer keeps them from holding the designer alive.
    return [weak, action](auto&&... args) {
        if (auto designer = weak.lock()) action(*designer, args...);
    };
}

} // namespace

// Adds handlers without removing earlier ones, so it must run once per page; a second call would
// record every edit twice.
void WorkflowDesigner::AttachEditHooks() {
    auto& page = Page();
    std::weak_ptr<WorkflowDesigner> weak = weak_from_this();
    page.Edited.Add(With(weak, [](WorkflowDesigner& designer, const Ui::WorkflowEdit& edit) {
        // A step added to a workflow without a start step makes its first step the start, as the
        // status after creating one says; nothing else in the designer marks one.
        auto& nodes = designer.Page().Canvas()->Graph()->Nodes;
        // The step marked is the first in the list, which need not be the one just added: if the
        // start step was deleted and others remain, adding one marks the oldest of those in the
        // list.
        if (edit.Kind == Ui::WorkflowEditKind::AddNode && !nodes.empty() && std::none_of(nodes.begin(), nodes.end(), [](const auto& node) { return node.IsStart; }))
            nodes.front().IsStart = true;
        // A connection drawn from an approval step takes the answer of its port (the upper one
        // approves, the lower one denies): the canvas draws it without a condition, and the
        // inspector does not write one back.
        if (edit.Kind == Ui::WorkflowEditKind::Connect && edit.CoalesceKey)
            if (auto* edge = designer.Page().Canvas()->Graph()->Edge(*edit.CoalesceKey))
                if (const auto* from = designer.Page().Canvas()->Graph()->Node(edge->From.NodeId);
                    from && from->Kind == Ui::WorkflowStepKind::Approval && edge->Condition.empty())
                    edge->Condition = edge->From.Index == 0 ? "approve" : "deny";
        // Recorded after the two corrections above, so the snapshot contains the start mark and
        // the approval answer and undo or redo brings them back with the step or connection.
        designer.m_history.Record(Ui::WorkflowGraphSnapshot::Write(*designer.Page().Canvas()->Graph()),
                                  edit.CoalesceKey.value_or(""));
        designer.Revalidate();
        // Has to run before FollowSavedState. It clears the hint to add a step, and
        // FollowSavedState leaves such a message alone, so in the other order the first step would
        // not show the workflow as unsaved.
        designer.FollowCanvasSteps();
        designer.FollowSavedState();
    }));
    page.WorkflowEdited.Add(With(weak, [](WorkflowDesigner& designer, const Ui::WorkflowSummary& summary) {
        // At the empty start there is no document to update; a name given there is read from the
        // label when the workflow is saved.
        if (!designer.m_openDocument) return;
        designer.m_openDocument->Name = summary.Name;
        designer.m_openDocument->Description = summary.Description;
        designer.FollowSavedState();
    }));
    // Held weakly because the handler is stored in this very pane; a strong pointer would make the
    // pane own itself.
    std::weak_ptr<Ui::WorkflowEventsPane> events = page.EventsPane();
    page.EventsPane()->CopyRequested.Add([events](const std::string& text) {
        auto pane = events.lock();
        auto scene = pane ? pane->Scene() : nullptr;
        if (scene && scene->Clipboard()) scene->Clipboard()->SetText(text);
    });
}

void WorkflowDesigner::WireLibraryAndRuns() {
    auto state = State();
    auto& page = *state->WorkflowsPage;
    std::weak_ptr<WorkflowDesigner> weak = weak_from_this();
    auto with = [weak](auto action) { return With(weak, action); };
    // An agent step names its agent; a step whose agent is not known shows the id it holds.
    page.Canvas()->SetDetailText([names = m_agentNames](const Ui::WorkflowGraphNode& node) {
        // An empty text leaves the step's own detail on display, so the other kinds of step are
        // unaffected.
        if (node.Kind != Ui::WorkflowStepKind::Agent) return std::string();
        const auto found = names->find(node.Detail);
        return found == names->end() ? std::string() : found->second;
    });
    auto& inspector = *page.Inspector();
    // These three lists are built when the inspector asks for them, so they follow agents, tools
    // and workflows added since the page was wired. Without a designer they are empty.
    inspector.SetAgentOptions([weak] {
        auto designer = weak.lock();
        return designer ? designer->AgentOptions() : std::vector<Ui::WorkflowReferenceOption>{};
    });
    inspector.SetToolOptions([weak] {
        auto designer = weak.lock();
        return designer ? designer->ToolOptions() : std::vector<Ui::WorkflowReferenceOption>{};
    });
    inspector.SetWorkflowOptions([weak] {
        auto designer = weak.lock();
        return designer ? designer->WorkflowOptions() : std::vector<Ui::WorkflowReferenceOption>{};
    });
    page.WorkflowOpenRequested.Add(
        with([](WorkflowDesigner& designer, const Ui::WorkflowLibraryRow& row) { designer.RequestOpen(row.Id); }));
    // A new workflow opens once it is stored, in place of what the canvas shows.
    page.NewWorkflowRequested.Add(with([](WorkflowDesigner& designer) {
        // Asked before the dialog and not after it, because a finished creation opens the new
        // workflow at once and replaces the canvas.
        designer.UnlessUnsavedWouldBeLost([](WorkflowDesigner& asked) { asked.ShowNewDialog(); });
    }));
    page.RowActionRequested.Add(
        with([](WorkflowDesigner& designer, const Ui::WorkflowLibraryRow& row, Ui::WorkflowRowAction action) {
            // Rename and delete go through a dialog first. Duplicating starts at once, since it
            // leaves the existing record as it is.
            switch (action) {
            case Ui::WorkflowRowAction::Rename: designer.ShowRenameDialog(row.Id); break;
            case Ui::WorkflowRowAction::Duplicate: designer.StartDuplicate(row.Id); break;
            case Ui::WorkflowRowAction::Delete: designer.ShowDeleteDialog(row.Id); break;
            }
        }));
    RefreshLibrary();
    page.SaveWorkflowRequested.Add(with([](WorkflowDesigner& designer) { designer.StartSave(); }));
    m_canvasRun.reset();
    page.RunRequested.Add(with([](WorkflowDesigner& designer) { designer.Run(); }));
    page.RunStopRequested.Add(with([](WorkflowDesigner& designer) { designer.Stop(); }));
    page.RunPane()->ApprovalCard()->Decided.Add(
        with([](WorkflowDesigner& designer, bool approved) { designer.Decided(approved); }));
}

void WorkflowDesigner::RefreshLibrary() {
    auto state = State();
    auto workflows = ListOf(*state->Store);
    auto& page = *state->WorkflowsPage;
    // Refilled in place and not replaced: the canvas's detail text captured this same shared map
    // and would go on reading the old one.
    m_agentNames->clear();
    for (const auto& agent : state->Store->ListAgentsAsync().GetResult()) (*m_agentNames)[agent.Id] = agent.Name;
    page.Library()->SetSelectedId(m_openId.value_or(""));
    std::stable_sort(workflows.begin(), workflows.end(),
                     [](const WorkflowData& a, const WorkflowData& b) { return ByNameIgnoringCase(a.Name, b.Name); });
    std::vector<Ui::WorkflowLibraryRow> rows;
    rows.reserve(workflows.size());
    // The open workflow's row counts the steps on the canvas, saved or not.
    const bool canvasOpen = m_openId && !page.NothingOpen();
    // With three steps stored and two more added on the canvas, the open workflow's row shows 5,
    // while the other rows show what is stored. The id may be dereferenced here because canvasOpen
    // already implies that it is set.
    for (const auto& workflow : workflows)
        rows.push_back(Ui::WorkflowLibraryRow{
            workflow.Id, workflow.Name,
            canvasOpen && workflow.Id == *m_openId ? static_cast<int32_t>(page.Canvas()->Graph()->Nodes.size())
                                                   : ChatAppComposition::StepCount(workflow),
            0});
    page.Library()->SetRows(rows);
}

// The fallback applies only while nothing is open and the label holds the caption or blanks. A
// name given at the empty start is kept.
std::string WorkflowDesigner::CanvasName() const {
    auto& page = Page();
    std::string name = page.NameLabel()->Text();
    // The empty start's caption is not a name: a workflow begun there is saved untitled until named.
    if (page.NothingOpen() && (name == ChatAppComposition::NoWorkflowCaption || vt::text::IsNullOrWhiteSpace(name)))
        return std::string(UntitledName);
    return name;
}

// Validation, saving, running and the comparison with the clean copy share this one conversion, so
// they judge the same document. With nothing open the mapper gets no earlier document to go by.
WorkflowDocument WorkflowDesigner::CanvasDocument() const {
    auto& page = Page();
    return Ui::WorkflowDocumentMapper::ToDocument(*page.Canvas()->Graph(), CanvasName(),
                                                  m_openDocument ? &*m_openDocument : nullptr);
}

// Takes the page from the empty start to an open workflow without touching the graph, so it serves
// both Show, which has just set one, and a first save, whose graph is already drawn.
void WorkflowDesigner::EnterOpenState(const WorkflowDocument& document) {
    auto& page = Page();
    page.SetNothingOpen(false);
    page.NameLabel()->SetText(document.Name);
    page.SetDescription(document.Description);
    page.SetFilePath(Ui::WorkflowNewDialogBody::PathFor(document.Name));
    page.RefreshSummary();
    page.RunPane()->SetInputs(Ui::WorkflowDocumentMapper::ToInputFields(document));
}

void WorkflowDesigner::Revalidate() {
    auto& page = Page();
    // With nothing open there is no workflow to judge, and the message that InstallAsync put there
    // stays.
    if (page.NothingOpen()) return;
    page.SetValidation(Ui::WorkflowDocumentMapper::ToIssues(WorkflowValidator::Validate(CanvasDocument())));
}

// Repeats what follows an edit, but records nothing itself, because the snapshot comes out of the
// history.
void WorkflowDesigner::Restore(const std::string& snapshot) {
    Page().RestoreSnapshot(snapshot);
    Revalidate();
    FollowCanvasSteps();
    FollowSavedState();
}

void WorkflowDesigner::FollowSavedState() {
    const std::string shown = Page().StatusLabel()->Text();
    // A workflow just opened says nothing until it is changed; another message stays until the next one.
    if (!shown.empty() && shown != SavedStatus && shown != UnsavedStatus) return;
    const bool unsaved = HasUnsavedChanges();
    // An opened workflow starts with an empty status; the first change makes it unsaved, and
    // undoing that change makes it saved, not empty again. The text stays empty only if it was
    // empty and nothing differs.
    const std::string_view now = unsaved ? UnsavedStatus : shown.empty() ? std::string_view() : SavedStatus;
    if (shown != now) SetStatus(std::string(now));
}

void WorkflowDesigner::FollowCanvasSteps() {
    auto& page = Page();
    const auto steps = static_cast<int32_t>(page.Canvas()->Graph()->Nodes.size());
    // The hint is removed by comparing the text, so a status that says something else is left
    // standing.
    if (steps > 0 && page.StatusLabel()->Text() == AddStepStatus) SetStatus("");
    // Updates the one row directly instead of reloading the library, which would read the store at
    // every edit.
    if (m_openId) page.Library()->SetNodeCount(*m_openId, steps);
}

bool WorkflowDesigner::Undo() {
    auto snapshot = m_history.Undo();
    if (snapshot) Restore(*snapshot);
    return snapshot.has_value();
}

bool WorkflowDesigner::Redo() {
    auto snapshot = m_history.Redo();
    if (snapshot) Restore(*snapshot);
    return snapshot.has_value();
}

// Drops the snapshots of the workflow shown before, so undo cannot bring its graph into this one.
// The current graph becomes the first entry and therefore has to be on the page already.
void WorkflowDesigner::ResetHistory() {
    m_history = Application::WorkflowHistory();
    m_history.Record(Ui::WorkflowGraphSnapshot::Write(*Page().Canvas()->Graph()));
}

void WorkflowDesigner::Show(const std::string& id, const WorkflowDocument& document) {
    auto& page = Page();
    // First of all, while the page still shows the old workflow, so events of its run do not land
    // on the new canvas.
    LeaveCanvasRun();
    m_openId = id;
    m_openDocument = document;
    page.Library()->ClearUnreadable(id);
    page.SetGraph(std::make_shared<Ui::WorkflowGraph>(Ui::WorkflowDocumentMapper::ToGraph(document)), document.Name);
    EnterOpenState(document);
    // The workflow shown says nothing of a run of the one before it.
    page.Footer()->ShowRunEnding({}, false);
    // Read back from the canvas and not copied from the given document. Later comparisons also go
    // through the canvas, so whatever the mapper writes differently cannot make a freshly opened
    // workflow look changed. It needs the graph and the name label to be set before it.
    m_clean = CanvasDocument();
    ResetHistory();
}

void WorkflowDesigner::LeaveCanvasRun() {
    auto& page = Page();
    // A run of the workflow shown before is stopped and no longer reaches the panes; its record keeps
    // what it did.
    if (m_canvasRun) m_canvasRun->Cancel();
    m_canvasRun.reset();
    // Cancelling is only a request, and the run may still produce events before it notices.
    // Detaching is what keeps them off the page. The running coroutine has its own pointer to the
    // sink, so letting go of it here is fine.
    if (m_canvasSink) m_canvasSink->Detach();
    m_canvasSink.reset();
    page.Canvas()->PostRunReset();
    page.EventsPane()->Clear();
    page.EventsPane()->SetStreaming(false);
    page.RunPane()->Reset();
}

bool WorkflowDesigner::HasUnsavedChanges() const {
    auto& page = Page();
    // Without a stored record to compare with, a single step on the canvas is enough to count as
    // unsaved work.
    if (!m_openId || !m_clean) return !page.Canvas()->Graph()->Nodes.empty();
    // Comparing the serialized text covers whatever the document writes out, and a change that was
    // undone compares as equal again.
    return Vantrel::Workflows::WorkflowJson::Serialize(CanvasDocument()) !=
           Vantrel::Workflows::WorkflowJson::Serialize(*m_clean);
}

// When there is something to lose, this returns before the user has answered. Whatever depends on
// the answer belongs in the given action and not after the call.
void WorkflowDesigner::UnlessUnsavedWouldBeLost(std::function<void(WorkflowDesigner&)> proceed) {
    if (!HasUnsavedChanges()) {
        proceed(*this);
        return;
    }
    std::weak_ptr<WorkflowDesigner> weak = weak_from_this();
    // A workflow that was saved keeps what was saved: only the changes since go.
    const bool wasSaved = m_openId && m_clean;
    MessageBox::AskBeforeDestroying(
        DialogScene(), std::string(DiscardTitle), std::string(wasSaved ? DiscardSinceSaveMessage : DiscardMessage),
        "Discard", [weak, proceed = std::move(proceed)](bool discard) {
            // The box may be answered after the designer is gone; neither branch runs then.
            auto designer = weak.lock();
            if (!designer) return;
            if (discard) proceed(*designer);
            else designer->RefreshLibrary(); // the library marks the workflow still open again
        });
}

// The guarded way to open, used by the library. Open itself replaces the canvas without asking.
void WorkflowDesigner::RequestOpen(const std::string& id) {
    UnlessUnsavedWouldBeLost([id](WorkflowDesigner& designer) { designer.Open(id); });
}

void WorkflowDesigner::Open(const std::string& id) {
    auto state = State();
    std::optional<WorkflowDocument> document;
    try {
        // Waits for the store on the calling thread, so the workflow is on the page when Open
        // returns.
        document = state->Workflows->OpenAsync(id).GetResult();
    } catch (const std::exception&) {
        // The record is there but its document does not read: the page says so and marks its row.
        Page().ShowUnreadable(id);
        return;
    }
    // The record no longer exists. As with an unreadable document, the canvas keeps showing what
    // it showed before.
    if (!document) {
        SetStatus(std::string(Ui::ChatWorkflowsPage::UnreadableStatus));
        return;
    }
    Show(id, *document);
    // Clears the message of the workflow before. An empty status is also what lets
    // FollowSavedState report the first change.
    SetStatus("");
    Revalidate();
    // Comes after Show has set the open id, so the library selects the right row and counts its
    // steps from the canvas.
    RefreshLibrary();
}

void WorkflowDesigner::OpenLatestIfNothingWasOpen() {
    // The step count matters too: someone may have begun to draw at the empty start, and opening
    // the latest workflow would replace that without a question.
    if (m_openId || !Page().NothingOpen() || !Page().Canvas()->Graph()->Nodes.empty()) return;
    if (auto latest = Latest(State()->Store->ListWorkflowsAsync().GetResult())) Open(latest->Id);
}

std::vector<Ui::WorkflowReferenceOption> WorkflowDesigner::AgentOptions() const {
    auto agents = State()->Store->ListAgentsAsync().GetResult();
    std::vector<Storage::ChatAgentData> enabled;
    // Disabled agents are not offered for choice, but RefreshLibrary keeps the names of all
    // agents, so a step that already uses a disabled one still shows its name.
    for (const auto& agent : agents)
        if (agent.Enabled) enabled.push_back(agent);
    std::stable_sort(enabled.begin(), enabled.end(), [](const auto& a, const auto& b) {
        return ByNameIgnoringCase(a.Name, b.Name);
    });
    std::vector<Ui::WorkflowReferenceOption> options;
    for (const auto& agent : enabled)
        options.push_back({agent.Id, agent.Name});
    return options;
}

std::vector<Ui::WorkflowReferenceOption> WorkflowDesigner::ToolOptions() const {
    auto state = State();
    std::vector<Ui::WorkflowReferenceOption> options;
    if (!state->Chain) return options;
    // The same call supplies the tools of a canvas run, so the inspector offers what a run would
    // get. A tool is referred to by its name, which therefore serves as both id and label.
    for (const auto& tool : state->Chain->ToolsFor(nullptr))
        options.push_back({tool.Name, tool.Name});
    // Ordered by plain character value, unlike the other lists, so capitals come before small
    // letters.
    std::stable_sort(options.begin(), options.end(),
                     [](const auto& a, const auto& b) { return a.Id < b.Id; });
    return options;
}

std::vector<Ui::WorkflowReferenceOption> WorkflowDesigner::WorkflowOptions() const {
    auto workflows = ListOf(*State()->Store);
    std::stable_sort(workflows.begin(), workflows.end(),
                     [](const WorkflowData& a, const WorkflowData& b) { return ByNameIgnoringCase(a.Name, b.Name); });
    std::vector<Ui::WorkflowReferenceOption> options;
    // The open workflow is left out, so it cannot be picked as its own sub-workflow.
    for (const auto& workflow : workflows)
        if (!m_openId || workflow.Id != *m_openId) options.push_back({workflow.Id, workflow.Name});
    return options;
}

void WorkflowDesigner::ShowNewDialog() {
    auto body = std::make_shared<Ui::WorkflowNewDialogBody>();
    std::weak_ptr<WorkflowDesigner> weak = weak_from_this();
    // The body is held by the action: closing the dialog lets go of it before the action reads it.
    ShowActionDialog("New workflow", 480, body, "Create", [weak, body] {
        auto designer = weak.lock();
        if (!designer) return;
        auto [name, fromSample] = body->Choice();
        designer->StartCreate(name, fromSample);
    });
}

void WorkflowDesigner::ShowActionDialog(std::string title, float width, std::shared_ptr<UiElement> body,
                                        const std::string& action, std::function<void()> onAction) {
    auto state = State();
    auto dialog = std::make_shared<Dialog>();
    dialog->SetTitle(std::move(title));
    dialog->SetWidth(width);
    dialog->SetContent(std::move(body));
    dialog->Buttons().push_back(
        ChatAppComposition::Dismiss(dialog, ActionButton("Cancel", ButtonVariant::Secondary)));
    auto button = ActionButton(action, ButtonVariant::Primary);
    // The button is stored in the dialog; a strong pointer in its handler would keep the dialog
    // alive after closing.
    std::weak_ptr<Dialog> weakDialog = dialog;
    button->Clicked.Add([weakDialog, onAction = std::move(onAction)] {
        // Closing lets go of the dialog and of this handler with it: the action is copied first.
        auto action = onAction;
        if (auto shown = weakDialog.lock()) shown->Close();
        action();
    });
    dialog->Buttons().push_back(button);
    // The buttons were pushed into the list directly, so the dialog has to take them up as
    // children before it is shown.
    dialog->SyncChildren();
    DialogScene()->ShowDialog(dialog);
}

void WorkflowDesigner::StartCreate(std::string name, bool fromSample) {
    name = vt::text::Trim(name);
    // A name of blanks alone creates nothing and gives no message; the dialog has already closed
    // by then.
    if (name.empty()) return;
    auto state = State();
    auto graph = fromSample ? SampleWorkflowGraph() : Ui::WorkflowGraph();
    auto document = Ui::WorkflowDocumentMapper::ToDocument(graph, name, nullptr);
    // The task keeps the designer alive until the store has answered. The lambda merely starts a
    // coroutine that receives its values as parameters and so owns them; if the lambda were the
    // coroutine itself, its captures would be lost with the lambda.
    auto self = shared_from_this();
    auto service = state->Workflows;
    (void)state->Work->Track(vt::Run([self, service, document] {
        return WorkflowDesignerTasks::CreateAsync(self, service, document);
    }));
}

void WorkflowDesigner::ShowRenameDialog(const std::string& id) {
    auto workflows = ListOf(*State()->Store);
    const auto* workflow = Find(workflows, id);
    // The row may name a workflow that has since gone from the store; no dialog opens then.
    if (!workflow) return;
    auto box = std::make_shared<TextBox>();
    box->SetText(workflow->Name);
    std::weak_ptr<WorkflowDesigner> weak = weak_from_this();
    // Captures the id and not the found workflow, which points into a list that is gone when the
    // button is pressed.
    ShowActionDialog("Rename workflow", 420, box, "Rename", [weak, box, id] {
        if (auto designer = weak.lock()) designer->StartRename(id, box->Text());
    });
}

void WorkflowDesigner::StartRename(std::string id, std::string name) {
    name = vt::text::Trim(name);
    if (name.empty()) return;
    auto state = State();
    auto self = shared_from_this();
    auto service = state->Workflows;
    auto store = state->Store;
    (void)state->Work->Track(vt::Run([self, service, store, id, name] {
        return WorkflowDesignerTasks::RenameAsync(self, service, store, id, name);
    }));
}

void WorkflowDesigner::StartDuplicate(std::string id) {
    auto state = State();
    auto self = shared_from_this();
    auto service = state->Workflows;
    auto store = state->Store;
    (void)state->Work->Track(vt::Run([self, service, store, id] {
        return WorkflowDesignerTasks::DuplicateAsync(self, service, store, id);
    }));
}

std::vector<std::string> WorkflowDesigner::DeleteLines(const std::string& id) {
    auto state = State();
    auto workflows = ListOf(*state->Store);
    std::vector<std::string> referencing;
    // References are found by searching the stored text for the id, without parsing it, so a
    // workflow whose document does not read is counted as well. The workflow's own text is
    // skipped.
    for (const auto& workflow : workflows)
        if (workflow.Id != id && workflow.Document.find(id) != std::string::npos) referencing.push_back(workflow.Name);
    int32_t runs = 0;
    for (const auto& run : state->Store->ListRunsAsync().GetResult())
        if (run.WorkflowId == id) ++runs;
    std::vector<std::string> lines;
    if (runs > 0)
        lines.push_back(std::to_string(runs) + " run" + (runs == 1 ? "" : "s") +
                        " keep their history \u2014 the workflow chip reads \"deleted\".");
    if (!referencing.empty()) {
        // Two referencing workflows A and B read as “A”, “B” reference this; a single one takes
        // "references".
        std::string names;
        for (const auto& name : referencing)
            names += (names.empty() ? "" : ", ") + std::string("\u201c") + name + "\u201d";
        lines.push_back(names + " " + (referencing.size() == 1 ? "references" : "reference") +
                        " this as a sub-workflow and will fail validation until re-pointed.");
    }
    // Reached with neither runs nor references, so the dialog does not ask with an empty body.
    if (lines.empty()) lines.emplace_back("Nothing else references it.");
    return lines;
}

void WorkflowDesigner::ShowDeleteDialog(const std::string& id) {
    auto state = State();
    auto workflows = ListOf(*state->Store);
    const auto* workflow = Find(workflows, id);
    if (!workflow) return;
    std::string text;
    for (const auto& line : DeleteLines(id))
        text += (text.empty() ? "" : "\n\n") + line;
    std::weak_ptr<WorkflowDesigner> weak = weak_from_this();
    auto dialog = MessageBox::AskBeforeDestroying(
        DialogScene(), "Delete \u201c" + workflow->Name + "\u201d?", text, "Delete", [weak, id](bool confirmed) {
            if (!confirmed) return;
            if (auto designer = weak.lock()) designer->StartDelete(id);
        });
    dialog->SetWidth(460);
}

void WorkflowDesigner::StartDelete(std::string id) {
    auto state = State();
    auto self = shared_from_this();
    auto service = state->Workflows;
    (void)state->Work->Track(
        vt::Run([self, service, id] { return WorkflowDesignerTasks::DeleteAsync(self, service, id); }));
}

void WorkflowDesigner::StartSave() {
    auto state = State();
    auto self = shared_from_this();
    auto service = state->Workflows;
    // Id and document are taken here, on the frame thread, because the canvas may change while the
    // pool works. Without an id the commit stores a new workflow, and SaveAsync then adopts the id
    // it gets back.
    auto id = m_openId;
    auto document = CanvasDocument();
    (void)state->Work->Track(vt::Run([self, service, id, document] {
        return WorkflowDesignerTasks::SaveAsync(self, service, id, document);
    }));
}

void WorkflowDesigner::Run() {
    auto state = State();
    auto page = state->WorkflowsPage;
    auto runPane = page->RunPane();
    // Checked before anything is touched, so a refused start leaves a run already under way alone.
    if (auto refusal = runPane->StartRefusal()) {
        runPane->Status()->SetText(*refusal);
        runPane->Layout();
        return;
    }
    if (m_canvasRun) m_canvasRun->Cancel();
    // A cancelled source stays cancelled, so each run needs a new one.
    m_canvasRun = std::make_shared<vt::CancellationTokenSource>();
    auto token = m_canvasRun->Token();

    // The run takes the workflow as drawn, whether or not it has been saved.
    auto document = CanvasDocument();
    const auto values = runPane->Values();
    runPane->BeginRun(page->NameLabel()->Text());
    auto recorder = std::make_shared<Application::WorkflowRunRecorder>(state->Store, m_openId);
    auto sink = std::make_shared<WorkflowSurfaceSink>(page, recorder);
    // Kept so that opening another workflow can detach the run from the page and Decided can read
    // the run's clock.
    m_canvasSink = sink;
    Agents::WorkflowBuildContext context;
    // Without a chain the run starts with no agent factory and no tools.
    context.Agents = state->Chain ? state->Chain->WorkflowAgents() : nullptr;
    if (state->Chain) context.Tools = state->Chain->ToolsFor(nullptr);
    // The canvas has no model of its own: model and interaction mode are those of the main
    // conversation pane when Run is pressed, and later changes there do not reach this run.
    const auto& first = state->Workbench->FirstPane();
    context.Model = first->Model();
    auto run = std::make_shared<Agents::WorkflowRun>(document, std::move(context), sink);
    // A canvas run belongs to no chat and no project: the recorder files it under the workflow alone.
    run->Mode = first->Mode();
    std::vector<std::pair<std::string, std::string>> ordered(values.begin(), values.end());
    for (const auto& [name, value] : ordered)
        run->Inputs.Set(name, value);
    ChatMessage message{ChatRole::User, ChatAppComposition::FirstText(ordered), {}};
    // The request carries this one user message; nothing of the pane's conversation goes with it.
    ChatRequest request{first->Model(), vt::ReadOnlyList<ChatMessage>(std::vector<ChatMessage>{std::move(message)})};
    // Taken out of the state so that the run needs neither the state nor the designer. Unlike the
    // store operations, a long run does not keep the designer alive.
    auto dispatcher = state->Dispatcher;
    (void)state->Work->Track(vt::Run([run, sink, request, page, dispatcher, token] {
        return RunOnCanvasAsync(run, sink, request, page, dispatcher, token);
    }));
}

void WorkflowDesigner::Stop() {
    // Merely asks the run to stop. The pane is ended later, by the update RunOnCanvasAsync posts
    // once the stream has finished.
    if (m_canvasRun) m_canvasRun->Cancel();
}

void WorkflowDesigner::Decided(bool approved) {
    // Stamped by the run's own clock, as the events before it were.
    const double elapsed = m_canvasSink ? m_canvasSink->Elapsed() : 0;
    // Adds a line to the events; the decision itself was made by the approval card before this is
    // called. With no run attached the time is 0.
    Page().EventsPane()->Post(
        {elapsed, approved ? "approval granted" : "approval denied", Ui::WorkflowEventTone::Approval});
}

void WorkflowDesigner::AskIfTheCardIsHidden(const std::shared_ptr<Ui::ChatWorkflowsPage>& page, const std::string& title,
                                            const std::string& body) {
    auto scene = page->Scene();
    // In a wide window the card itself is visible and takes the answer, so a box would ask the
    // same question twice.
    if (!page->IsNarrow() || !scene) return;
    std::weak_ptr<Ui::WorkflowRunPane> weak = page->RunPane();
    MessageBox::Show(
        scene, title, body,
        [weak](int32_t pressed) {
            auto pane = weak.lock();
            // The number is the button's place in the list below, 0 for deny and 1 for approve, so
            // that order must not change. Another number leaves the question open on the card.
            if (!pane || (pressed != 0 && pressed != 1)) return;
            // The question may still wait in the pane's queue while the pane is not drawn.
            pane->Drain();
            pane->ApprovalCard()->Decide(pressed == 1);
        },
        {"Deny", "Approve"});
}

// "Publish gate: Send it?" gives the title "Publish gate" and the body "Send it?". The split is at
// the first colon followed by a space, so later ones stay in the body. A question without one, or
// beginning with it, goes whole under "Approval", so the title is not empty.
std::pair<std::string, std::string> WorkflowDesigner::ApprovalParts(const std::string& question) {
    const auto at = question.find(": ");
    if (at != std::string::npos && at > 0) return {question.substr(0, at), question.substr(at + 2)};
    return {"Approval", question};
}

Ui::WorkflowGraph WorkflowDesigner::SampleWorkflowGraph() {
    struct Step {
        const char* Id;
        Ui::WorkflowStepKind Kind;
        const char* Title;
        const char* Detail;
        int Column;
        int Row;
        int32_t Outputs;
    };
    // The first row becomes the start step, so the order matters. The last number is the count of
    // outgoing ports and has to cover the ports used by the links below: "spam" has 3, for ports 0
    // to 2.
    static const Step steps[] = {
        {"classify", Ui::WorkflowStepKind::Agent, "Classify", "gemma4-27b-it", 0, 1, 1},
        {"spam", Ui::WorkflowStepKind::Condition, "Spam?", "2 cases \u00b7 default", 1, 1, 3},
        {"split", Ui::WorkflowStepKind::FanOut, "Gather", "2 branches", 2, 0, 1},
        {"fetch", Ui::WorkflowStepKind::Tool, "Read source", "read_file", 3, 0, 1},
        {"summarise", Ui::WorkflowStepKind::Agent, "Summarise", "gemma4-27b-it", 3, 1, 1},
        {"merge", Ui::WorkflowStepKind::FanIn, "Merge", "waits for 2", 4, 0, 1},
        {"gate", Ui::WorkflowStepKind::Approval, "Publish gate", "approve \u00b7 deny", 5, 0, 2},
        {"done", Ui::WorkflowStepKind::Output, "Digest out", "returns Digest", 6, 1, 1},
        {"quarantine", Ui::WorkflowStepKind::SetVariable, "Quarantine", "verdict", 2, 2, 1},
    };
    struct Link {
        const char* Id;
        const char* From;
        int32_t Port;
        const char* To;
        const char* Condition;
    };
    // The condition step leaves by port 0 when clean, port 1 when spam and port 2, without a
    // condition, otherwise. The gate uses port 0 for approve and port 1 for deny, as the edit hook
    // does for drawn connections. The link e12 leads from quarantine back to the start, so the
    // sample contains a loop.
    static const Link links[] = {
        {"e1", "classify", 0, "spam", ""},
        {"e2", "spam", 0, "split", "=Local.verdict = \"clean\""},
        {"e3", "spam", 1, "quarantine", "=Local.verdict = \"spam\""},
        {"e4", "spam", 2, "done", ""},
        {"e5", "split", 0, "fetch", ""},
        {"e6", "split", 0, "summarise", ""},
        {"e7", "fetch", 0, "merge", ""},
        {"e8", "summarise", 0, "merge", ""},
        {"e9", "merge", 0, "gate", ""},
        {"e10", "gate", 0, "done", "approve"},
        {"e11", "gate", 1, "quarantine", "deny"},
        {"e12", "quarantine", 0, "classify", ""},
    };
    Ui::WorkflowGraph graph;
    for (const auto& step : steps) {
        Ui::WorkflowGraphNode node;
        node.Id = step.Id;
        node.Kind = step.Kind;
        node.Title = step.Title;
        node.Detail = step.Detail;
        // Columns are 200 apart and rows 110, from a margin of 60: "done" in column 6, row 1 lands
        // at X 1260, Y 170.
        node.X = 60.0f + 200.0f * static_cast<float>(step.Column);
        node.Y = 60.0f + 110.0f * static_cast<float>(step.Row);
        node.InPortCount = 1;
        node.OutPortCount = step.Outputs;
        // True for the first step alone, because the list is still empty when it is built.
        node.IsStart = graph.Nodes.empty();
        graph.Nodes.push_back(std::move(node));
    }
    for (const auto& link : links) {
        Ui::WorkflowGraphEdge edge;
        edge.Id = link.Id;
        edge.Condition = link.Condition;
        edge.From = {link.From, Ui::WorkflowPortSide::Out, link.Port};
        // Every sample step has a single incoming port, so the index is 0 even for "merge", where
        // two links arrive.
        edge.To = {link.To, Ui::WorkflowPortSide::In, 0};
        graph.Edges.push_back(std::move(edge));
    }
    return graph;
}

} // namespace Vantrel::Chat::Composition
