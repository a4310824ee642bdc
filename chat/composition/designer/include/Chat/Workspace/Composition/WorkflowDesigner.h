#pragma once

// The Workflows page wired to the chat store: keeps the one open workflow and its last loaded
// document, fills the library and the inspector's pick lists, opens, creates, renames, duplicates,
// deletes and saves workflows through the workflow service, validates the canvas as it is edited and
// keeps the edit history for undo and redo. Page events arrive on the frame thread; the store work of
// create, rename, duplicate, delete and save runs on the pool under the app's PendingWork and comes
// back through the frame dispatcher.

#include "Chat/Runtime/Application/WorkflowHistory.h"
#include "Chat/Workspace/Workflows/Ui/WorkflowDesignerRecords.h"
#include "Chat/Runtime/Workflows/Ui/WorkflowGraph.h"
#include "Chat/Data/Workflows/WorkflowDocument.h"

#include "vt/cancellation.h"
#include "vt/task.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
class FrameDispatcher;
class UiElement;
class UiScene;
}
namespace Vantrel::Chat {
struct ChatRequest;
}
namespace Vantrel::Chat::Agents {
class WorkflowRun;
}
namespace Vantrel::Workflows::Ui {
class ChatWorkflowsPage;
}

namespace Vantrel::Chat::Composition {

class ChatAppState;
class WorkflowSurfaceSink;

// Streams a canvas run on the pool and ends the run pane through the dispatcher: with the sink's outcome,
// as cancelled when the token was, or as failed with the sentence of whatever else stopped it.
vt::Task<> RunOnCanvasAsync(std::shared_ptr<Agents::WorkflowRun> run, std::shared_ptr<WorkflowSurfaceSink> sink,
                            ChatRequest request, std::shared_ptr<Vantrel::Workflows::Ui::ChatWorkflowsPage> page,
                            std::shared_ptr<FrameDispatcher> dispatcher, vt::CancellationToken cancellation);

class WorkflowDesigner final : public std::enable_shared_from_this<WorkflowDesigner> {
public:
    static constexpr std::string_view AddStepStatus = "Add a step \u2014 the first one becomes the start.";
    static constexpr std::string_view SavedStatus = "Saved";
    // In place of "Saved" once the canvas differs from what was saved.
    static constexpr std::string_view UnsavedStatus = "Unsaved changes";
    static constexpr std::string_view NotSavedStatus = "Not saved.";
    static constexpr std::string_view DeletedStatus = "Deleted.";
    // The name of a workflow begun on the empty start and saved before it was named.
    static constexpr std::string_view UntitledName = "Untitled workflow";
    // Asked before another workflow takes the place of unsaved work on the canvas.
    static constexpr std::string_view DiscardTitle = "Discard these changes?";
    static constexpr std::string_view DiscardMessage = "Nothing has been saved yet.";
    // The same question over a workflow that was saved: what goes is what changed since.
    static constexpr std::string_view DiscardSinceSaveMessage = "The changes made since it was last saved are lost.";

    explicit WorkflowDesigner(const std::shared_ptr<ChatAppState>& state);

    // Opens the most recently updated workflow (or shows the nothing-open page), seeds the edit history
    // with the canvas, follows the page's edits and validates once.
    static vt::Task<std::shared_ptr<WorkflowDesigner>> InstallAsync(std::shared_ptr<ChatAppState> state);
    // The library's actions, the inspector's pick lists, Save, Run, Stop and the approval card; fills
    // the library once.
    void WireLibraryAndRuns();

    const std::optional<std::string>& OpenId() const { return m_openId; }
    const std::optional<Vantrel::Workflows::WorkflowDocument>& OpenDocument() const { return m_openDocument; }
    Application::WorkflowHistory& History() { return m_history; }

    // --- on the frame thread ---------------------------------------------------------------------------
    void RefreshLibrary();
    void Revalidate();
    void Restore(const std::string& snapshot);
    void Open(const std::string& id);
    // The library's pick: opens the workflow, after "Discard these changes?" when the canvas holds work
    // that opening it would lose ("Cancel" keeps the canvas as it is).
    void RequestOpen(const std::string& id);
    // Whether the canvas (its steps, connections, name or description) differs from the open workflow
    // as last opened or saved; with none open, whether it holds any step.
    bool HasUnsavedChanges() const;
    // Runs proceed at once when nothing would be lost, else once the user has chosen "Discard".
    void UnlessUnsavedWouldBeLost(std::function<void(WorkflowDesigner&)> proceed);
    // The start's open once more, for workflows that arrived after it (the start's synchronisation):
    // the latest one is opened while the page still shows that nothing is open on an empty canvas.
    void OpenLatestIfNothingWasOpen();
    // The canvas's graph under the name box's name, over the open document.
    Vantrel::Workflows::WorkflowDocument CanvasDocument() const;
    // The history's step back or forward, shown on the canvas; false when there was none.
    bool Undo();
    bool Redo();
    void ShowNewDialog();
    void ShowRenameDialog(const std::string& id);
    void ShowDeleteDialog(const std::string& id);
    // The paragraphs of the delete question: the runs that used the workflow and the workflows that
    // mention it.
    std::vector<std::string> DeleteLines(const std::string& id);
    std::vector<Vantrel::Workflows::Ui::WorkflowReferenceOption> AgentOptions() const;
    std::vector<Vantrel::Workflows::Ui::WorkflowReferenceOption> ToolOptions() const;
    std::vector<Vantrel::Workflows::Ui::WorkflowReferenceOption> WorkflowOptions() const;

    // --- tracked store work, started on the frame thread ----------------------------------------------
    void StartCreate(std::string name, bool fromSample);
    void StartRename(std::string id, std::string name);
    void StartDuplicate(std::string id);
    void StartDelete(std::string id);
    void StartSave();

    // --- runs on the canvas --------------------------------------------------------------------------
    // Starts a run of the canvas (cancelling the one before) unless the run pane refuses to start.
    void Run();
    void Stop();
    void Decided(bool approved);
    bool HasCanvasRun() const { return m_canvasRun != nullptr; }

    static Vantrel::Workflows::Ui::WorkflowGraph SampleWorkflowGraph();
    // The approval question split into the card's title and body at its first ": ".
    static std::pair<std::string, std::string> ApprovalParts(const std::string& question);
    // On a page too narrow to show the run pane, the approval card's question is also asked in a
    // message box ("Deny", "Approve"), whose answer decides the card; a wide page asks on the card alone.
    static void AskIfTheCardIsHidden(const std::shared_ptr<Vantrel::Workflows::Ui::ChatWorkflowsPage>& page,
                                     const std::string& title, const std::string& body);

private:
    friend struct WorkflowDesignerTasks;

    std::shared_ptr<ChatAppState> State() const;
    Vantrel::Workflows::Ui::ChatWorkflowsPage& Page() const;
    void SetStatus(const std::string& text);
    std::shared_ptr<UiScene> DialogScene() const;
    // A dialog with "Cancel" and the action button; the action closes the dialog before it runs.
    void ShowActionDialog(std::string title, float width, std::shared_ptr<UiElement> body, const std::string& action,
                          std::function<void()> onAction);
    void Show(const std::string& id, const Vantrel::Workflows::WorkflowDocument& document);
    // The page leaves its nothing-open state for a workflow the canvas already shows (a first save).
    void EnterOpenState(const Vantrel::Workflows::WorkflowDocument& document);
    std::string CanvasName() const;
    void AttachEditHooks();
    // After an edit, an undo or a redo: the open workflow's library row counts the canvas's steps, and
    // the hint for an empty workflow goes once it has one.
    void FollowCanvasSteps();
    // After an edit, an undo or a redo: "Saved" stands only while the canvas is what was saved, and
    // "Unsaved changes" in its place otherwise; any other status is left as it is.
    void FollowSavedState();
    void ResetHistory();
    // Stops the canvas's run and empties the run and events panes, for another workflow.
    void LeaveCanvasRun();
    void Post(std::function<void(WorkflowDesigner&)> apply);

    std::weak_ptr<ChatAppState> m_state;
    std::optional<std::string> m_openId;
    std::optional<Vantrel::Workflows::WorkflowDocument> m_openDocument;
    // The canvas document as the open workflow was last opened or saved, for telling unsaved work.
    std::optional<Vantrel::Workflows::WorkflowDocument> m_clean;
    Application::WorkflowHistory m_history;
    std::shared_ptr<vt::CancellationTokenSource> m_canvasRun;
    // The events of the latest canvas run, whose clock stamps the approval answered on the page.
    std::shared_ptr<WorkflowSurfaceSink> m_canvasSink;
    // The stored agents' names by id, for the canvas's agent steps; read again with the library.
    std::shared_ptr<std::map<std::string, std::string>> m_agentNames = std::make_shared<std::map<std::string, std::string>>();
};

} // namespace Vantrel::Chat::Composition
