/*
 * Connects the workbench's project and chat events to the project, session and store services, and
 * builds the projects page and the dialogs for projects and chat folders. A dialog edits a working
 * folder list in memory, shared by its rows, its link button and its Save handler; Save hands a
 * copy to a service in a tracked task. When such a task has changed the store, a callback posted
 * through the dispatcher rereads what is on screen. Install must run first, as it subscribes the
 * handlers that open the project dialog and react to a project change. Handlers hold the wiring,
 * the state and the controls weakly and do nothing once what they need is gone.
 */
#include "Chat/Workspace/Composition/ProjectsWiring.h"
#include "Chat/Workspace/Composition/AgentsWiring.h"
#include "Chat/Workspace/Composition/ConversationPaneChain.h"

#include "Chat/Runtime/Application/ProjectService.h"
#include "Chat/Runtime/Application/SessionService.h"
#include "Chat/Workspace/Presentation/ChatAppShell.h"
#include "Chat/Workspace/Presentation/ChatPanel.h"
#include "Chat/Workspace/Presentation/ChatWorkbench.h"
#include "Chat/Data/Storage/AgentDeleteConsequences.h"
#include "Chat/Runtime/Storage/ChatSessionRecorder.h"
#include "Chat/Data/Storage/IChatStore.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/CheckBox.h"
#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Controls/MessageBox.h"
#include "Toolkit/Controls/TextArea.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/IDialogContent.h"
#include "Toolkit/Core/IFileDialogService.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/exception.h"
#include "vt/io.h"

#include <unistd.h>

#include <filesystem>

namespace Vantrel::Chat::Composition {

using Presentation::ChatPanel;
using Storage::ChatProjectData;
using Storage::LinkedFolder;

namespace {

using Gfx::Rect;

// A fixed width keeps its size in a stack that would otherwise stretch it across.
template <class T> std::shared_ptr<T> Sized(std::shared_ptr<T> element, float width, float height) {
    element->SetBounds(Rect::FromXYWH(0, 0, width, height));
    // Callers pass width 0 to ask for the full width: the alignment is then left alone and the
    // stack may stretch the element. A button given 140 is aligned to the start and keeps 140.
    if (width > 0) element->SetHorizontalAlignment(Alignment::Start);
    return element;
}

std::shared_ptr<TextBlock> Text(std::string text, float size, float width, float height) {
    auto block = std::make_shared<TextBlock>();
    block->SetText(std::move(text));
    block->SetFontSize(size);
    return Sized(block, width, height);
}

std::shared_ptr<Button> MakeButton(std::string text, ButtonVariant variant, float width, float height) {
    auto button = std::make_shared<Button>(std::move(text));
    button->SetVariant(variant);
    return Sized(button, width, height);
}

std::shared_ptr<Label> FieldLabel(std::string text) {
    auto label = Sized(std::make_shared<Label>(std::move(text)), 0, 18);
    label->SetFontSize(11.5f);
    label->SetColorToken(&ColorTokens::TextMuted);
    return label;
}

// The height a stacked element asks for: a vertical stack's is its children's and their gaps.
float StackedHeight(const UiElement& element) {
    // Nested vertical stacks are measured recursively from their children, so their own size
    // request is not consulted. Horizontal stacks and plain controls answer with their own
    // request, which is why a folder row is given an explicit height.
    auto stack = dynamic_cast<const StackPanel*>(&element);
    if (!stack || stack->Orientation() != Orientation::Vertical) return element.SizeRequest().Height;
    // A hidden child takes no room in the stack, so it asks for none here either.
    float height = 0;
    size_t shown = 0;
    for (const auto& child : stack->Children()) {
        if (!child->IsVisible()) continue;
        height += StackedHeight(*child);
        ++shown;
    }
    // Gaps lie between shown children, and the test also keeps the unsigned shown - 1 from
    // wrapping when nothing is shown. The project dialog has eight children with spacing 6: while
    // the name refusal is hidden seven count, giving 6 gaps or 36; when it appears, 7 gaps give
    // 42.
    if (shown > 1) height += stack->Spacing() * static_cast<float>(shown - 1);
    return height;
}

// A dialog body of stacked fields, as tall as what it holds, so the dialog grows as folders are linked.
class DialogBody final : public StackPanel, public IDialogContent {
public:
    // Computed anew on each call, so a linked folder or a refusal that has just appeared is
    // counted the next time the height is asked for.
    float PreferredHeight() const override { return StackedHeight(*this); }
};

std::shared_ptr<StackPanel> Body() {
    // Built as a DialogBody rather than through Stack below, whose plain StackPanel does not offer
    // PreferredHeight.
    auto body = std::make_shared<DialogBody>();
    body->SetOrientation(Orientation::Vertical);
    body->SetSpacing(6);
    body->SetStretchCross(true);
    return body;
}

std::shared_ptr<StackPanel> Stack(Orientation orientation, float spacing) {
    auto stack = std::make_shared<StackPanel>();
    stack->SetOrientation(orientation);
    stack->SetSpacing(spacing);
    // Across a horizontal stack means its height, so the controls in a row keep the heights they
    // were given while those in a column are widened.
    stack->SetStretchCross(orientation == Orientation::Vertical);
    return stack;
}

vt::ReadOnlyList<LinkedFolder> ListOf(const ProjectsWiring::Folders& folders) {
    // Copies the entries, so edits to the shared working list after Save do not reach the list
    // that the storing task holds.
    return vt::ReadOnlyList<LinkedFolder>(std::vector<LinkedFolder>(folders));
}

vt::Task<> AddDocumentAsync(std::shared_ptr<Application::ProjectService> projects, std::string projectId,
                            Storage::ProjectDocument document, std::shared_ptr<FrameDispatcher> dispatcher,
                            std::weak_ptr<ProjectsWiring> wiring) {
    (void)co_await projects->AddDocumentAsync(std::move(projectId), std::move(document));
    // Posted after the service has finished, so the reread page can show the new document. If
    // adding throws, nothing is posted and the exception stays with the tracked task.
    dispatcher->Post([wiring] {
        if (auto current = wiring.lock()) current->RefreshProjectsPage();
    });
}

// Drops the bool so a rename can be tracked as a task without a result; an exception still passes
// through the await.
vt::Task<> Discard(vt::Task<bool> task) { (void)co_await task; }

// Once the store has the change: the workbench's chats and projects, and the projects page, read again.
std::function<void()> AfterStoreChange(const ChatAppState& state, std::weak_ptr<ProjectsWiring> wiring) {
    // The returned callback may run long after the dialog has closed, so it holds the workbench
    // and the wiring weakly. The dispatcher is held strongly because the callback uses it
    // unconditionally.
    std::weak_ptr<Presentation::ChatWorkbench> workbench = state.Workbench;
    return [workbench, wiring, dispatcher = state.Dispatcher] {
        if (auto shown = workbench.lock()) shown->RequestRefresh();
        dispatcher->Post([wiring] {
            if (auto current = wiring.lock()) current->RefreshProjectsPage();
        });
    };
}

} // namespace

std::shared_ptr<ProjectsWiring> ProjectsWiring::Install(const std::shared_ptr<ChatAppState>& state) {
    // The object has to be owned by a shared_ptr before its other methods run, because they call
    // weak_from_this to hand themselves to handlers.
    auto wiring = std::shared_ptr<ProjectsWiring>(new ProjectsWiring(state));
    state->ProjectWiring = wiring;
    std::weak_ptr<ProjectsWiring> weak = wiring;
    std::weak_ptr<ChatAppState> weakState = state;
    auto& workbench = *state->Workbench;
    workbench.ProjectEditRequested.Add([weak](const std::optional<std::string>& id) {
        if (auto current = weak.lock()) current->OpenProjectDialog(id);
    });
    // A project change has two subscribers. This one updates prompts and recorders and may select
    // the project's default agent; the one below rebuilds the agent and is added second.
    workbench.ProjectChanged.Add([weak](const std::optional<std::string>& id) {
        if (auto current = weak.lock()) current->ProjectChanged(id);
    });
    workbench.ProjectChanged.Add([weakState](const std::optional<std::string>&) {
        if (auto current = weakState.lock()) current->Chain->RebuildAgent();
    });
    // After the pane's new recorder is in place, its linked folders follow its chat.
    workbench.PaneSessionChanged.Add([weakState](const std::shared_ptr<ChatPanel>& pane, const std::optional<std::string>&) {
        if (auto current = weakState.lock(); current && pane) current->Chain->RefreshPaneFolders(pane);
    });
    // The rename, delete and confirm hooks are single slots that are assigned, so a later
    // assignment replaces the one made here, whereas the events above take further subscribers.
    workbench.RenameHandler = [weakState](const std::string& id, const std::string& title) {
        if (auto current = weakState.lock()) (void)current->Work->Track(Discard(current->Sessions->RenameAsync(id, title)));
    };
    workbench.DeleteHandler = [weakState](const std::string& id) {
        if (auto current = weakState.lock()) (void)current->Work->Track(current->Sessions->DeleteAsync(id));
    };
    // A chat is deleted only after the user says so.
    workbench.ConfirmDelete = [weakState](const std::string&, std::function<void()> proceed) {
        auto current = weakState.lock();
        auto scene = current ? current->Shell->Scene() : nullptr;
        // Without a scene the question cannot be asked, so proceed is not called and the chat
        // stays.
        if (!scene) return;
        MessageBox::AskBeforeDestroying(scene, "Delete this chat?",
                                        "The chat and its transcript are removed from this computer.", "Delete",
                                        [proceed](bool confirmed) {
                                            if (confirmed) proceed();
                                        });
    };
    return wiring;
}

// Lists the first and second pane where they exist. Missing ones are left out, so callers can use
// the entries without a null test.
std::vector<std::shared_ptr<ChatPanel>> ProjectsWiring::Panes(const ChatAppState& state) const {
    std::vector<std::shared_ptr<ChatPanel>> panes;
    if (auto first = state.Workbench->FirstPane()) panes.push_back(first);
    if (auto second = state.Workbench->SecondPane()) panes.push_back(second);
    return panes;
}

// Gives no project in three cases: the state is gone, no id was passed, or the id is not in the
// store. The list is read from the store on each call and the caller waits for it.
std::optional<ChatProjectData> ProjectsWiring::ProjectOf(const std::optional<std::string>& projectId) const {
    auto state = m_state.lock();
    if (!state || !projectId) return std::nullopt;
    for (const auto& project : state->Store->ListProjectsAsync().GetResult())
        if (project.Id == *projectId) return project;
    return std::nullopt;
}

std::string ProjectsWiring::CountText(const ChatProjectData& project) {
    // Just the count 1 takes the singular, so one folder and no documents read "1 folder · 0
    // docs".
    const auto counted = [](size_t count, const char* one, const char* many) {
        return std::to_string(count) + " " + (count == 1 ? one : many);
    };
    return counted(project.Folders.size(), "folder", "folders") + " \u00B7 " +
           counted(project.Documents.size(), "doc", "docs");
}

// Returns the reason a path cannot be linked, or nothing when it can. The checks run from the
// general to the specific, so the user gets the first reason that applies. The error_code
// overloads report failure through their result instead of throwing.
std::optional<std::string> ProjectsWiring::FolderRefusal(const std::string& path) {
    std::error_code error;
    if (path.empty()) return "Choose a folder to link.";
    if (!std::filesystem::exists(path, error)) return "The folder " + path + " does not exist.";
    if (!std::filesystem::is_directory(path, error)) return path + " is not a folder.";
    // Listing a directory takes read permission and reaching the entries inside it takes execute
    // permission, so both are asked for.
    if (::access(path.c_str(), R_OK | X_OK) != 0) return "The folder " + path + " cannot be read.";
    return std::nullopt;
}

void ProjectsWiring::FillFolderRows(const std::shared_ptr<StackPanel>& host, const std::shared_ptr<Folders>& folders) {
    // The rows are rebuilt from the list each time, since their handlers remember an index into
    // it. Code that adds or removes an entry has to call this again, or the indexes held by the
    // rows would point at the wrong folders.
    host->Children().Clear();
    // The host owns the rows and, through them, the remove handlers, so those handlers must not
    // own the host in turn.
    std::weak_ptr<StackPanel> weakHost = host;
    for (size_t i = 0; i < folders->size(); ++i) {
        const LinkedFolder& folder = (*folders)[i];
        auto row = Stack(Orientation::Horizontal, 6);
        row->SetAutoSize(true);
        row->SetBounds(Rect::FromXYWH(0, 0, 0, 26));
        auto write = Sized(std::make_shared<CheckBox>(), 74, 22);
        write->SetText("Write");
        write->SetIsChecked(folder.Write);
        write->CheckedChanged.Add([folders, i](bool checked) {
            // Replaces the entry with one that has the same path and the new flag. This changes
            // the working list alone; the store sees it on Save.
            if (i < folders->size()) (*folders)[i] = LinkedFolder{(*folders)[i].Path, checked};
        });
        // A folder that has gone since it was linked stays listed, marked, so it can be removed.
        std::error_code error;
        // Affects the label and nothing else: the suffix is not written to the list, so saving
        // keeps the folder's plain path even while it is missing.
        const bool present = std::filesystem::is_directory(folder.Path, error);
        auto path = Text(present ? folder.Path : folder.Path + std::string(MissingSuffix), 11, 300, 22);
        auto remove = MakeButton("\u00D7", ButtonVariant::Subtle, 24, 22);
        remove->Clicked.Add([weakHost, folders, i] {
            auto shown = weakHost.lock();
            if (!shown || i >= folders->size()) return;
            // Later entries move down by one: with three folders, removing index 1 makes the
            // former index 2 the new index 1. The rows are therefore filled again straight after.
            folders->erase(folders->begin() + static_cast<std::ptrdiff_t>(i));
            FillFolderRows(shown, folders);
        });
        row->Children().Add(write);
        row->Children().Add(path);
        row->Children().Add(remove);
        host->Children().Add(row);
    }
    // The host asks for the rows' height, so what follows it in a dialog moves down as folders come.
    const float rows = static_cast<float>(folders->size());
    // Three rows with spacing 4 give 3 * 26 + 2 * 4 = 86. No rows are handled apart, because the
    // formula would then yield -4. The 26 has to match the height given to each row above.
    host->SetBounds(Rect::FromXYWH(0, 0, 0, rows > 0 ? rows * 26 + (rows - 1) * host->Spacing() : 0));
}

void ProjectsWiring::Refuse(const std::string& title, const std::string& text) const {
    auto state = m_state.lock();
    auto scene = state ? state->Shell->Scene() : nullptr;
    // With the state or the scene gone there is nowhere to show the message, and the refusal is
    // dropped silently.
    if (scene) MessageBox::Show(scene, title, text, {}, {"OK"});
}

void ProjectsWiring::LinkFolder(const std::string& title, const std::shared_ptr<StackPanel>& rows,
                                const std::shared_ptr<Folders>& folders) {
    auto state = m_state.lock();
    auto scene = state ? state->Shell->Scene() : nullptr;
    if (!scene || !scene->FileDialogs()) return;
    auto path = scene->FileDialogs()->PickFolder(title, std::nullopt);
    // A picker that returns no path leaves the working list and its rows as they were.
    if (!path) return;
    if (auto refusal = FolderRefusal(*path)) {
        Refuse("Folder not linked", *refusal);
        return;
    }
    // A new folder starts without write access, which the user grants by ticking Write in its row.
    // The entry is added to the working list, so closing the dialog without Save forgets it.
    folders->push_back(LinkedFolder{*path, false});
    FillFolderRows(rows, folders);
}

// --- the projects page ------------------------------------------------------------------------------------

void ProjectsWiring::RefreshProjectsPage() {
    auto state = m_state.lock();
    if (!state) return;
    auto list = state->Shell->ProjectsList();
    // The page is built from scratch on each refresh, so its old rows must go first or projects
    // would be listed twice. Background tasks reach this method through the dispatcher, as it
    // changes controls directly.
    list->Children().Clear();
    std::weak_ptr<ChatAppState> weakState = state;
    // Goes through the workbench's event rather than calling OpenProjectDialog, so the page and
    // the workbench share the handler subscribed in Install. An empty id asks for a new project.
    auto edit = [weakState](std::optional<std::string> id) {
        if (auto current = weakState.lock(); current && current->Workbench->ProjectEditRequested.HasHandlers())
            current->Workbench->ProjectEditRequested.Raise(id);
    };
    list->Children().Add(Text("Projects", 18, 0, 28));
    auto add = MakeButton("New project", ButtonVariant::Primary, 140, 32);
    add->Clicked.Add([edit] { edit(std::nullopt); });
    list->Children().Add(add);
    std::weak_ptr<ProjectsWiring> weak = weak_from_this();
    for (const auto& project : state->Store->ListProjectsAsync().GetResult()) {
        auto row = Stack(Orientation::Horizontal, 10);
        row->SetAutoSize(true);
        row->SetBounds(Rect::FromXYWH(0, 0, 0, 32));
        row->Children().Add(Text(project.Name, 14, 220, 24));
        row->Children().Add(Text(CountText(project), 11.5f, 160, 24));
        auto editButton = MakeButton("Edit", ButtonVariant::Secondary, 60, 26);
        // The click handlers outlive this loop, so they capture copies of the id and name instead
        // of a reference to the listed project.
        const std::string id = project.Id;
        const std::string name = project.Name;
        editButton->Clicked.Add([edit, id] { edit(id); });
        row->Children().Add(editButton);
        auto addDoc = MakeButton("Add doc\u2026", ButtonVariant::Secondary, 90, 26);
        addDoc->Clicked.Add([weak, weakState, id, name] {
            auto current = weakState.lock();
            auto self = weak.lock();
            // The scene is looked up at the click, not when the row is built, so the file dialog
            // belongs to the scene the list is in at that moment.
            auto scene = current ? current->Shell->ProjectsList()->Scene() : nullptr;
            if (!self || !scene || !scene->FileDialogs()) return;
            if (auto path = scene->FileDialogs()->OpenFile("Add a document to " + name, std::nullopt, std::nullopt))
                self->AddDocumentFrom(id, *path);
        });
        row->Children().Add(addDoc);
        for (const auto& document : project.Documents)
            row->Children().Add(Text(document.Name, 10.5f, 140, 24));
        list->Children().Add(row);
    }
}

void ProjectsWiring::AddDocumentFrom(const std::string& projectId, const std::string& path) {
    auto state = m_state.lock();
    if (!state) return;
    std::vector<uint8_t> bytes;
    // The file is read completely on the calling thread. A read that throws ends here with a
    // message, before a task has been started.
    try {
        bytes = vt::File::ReadAllBytes(path);
    } catch (const std::exception&) {
        Refuse("Document not added", "The file " + path + " cannot be read: " + vt::MessageOf(std::current_exception()));
        return;
    }
    // The document is named by the last part of its path, so a file at docs/plan.md is stored as
    // plan.md.
    auto document = Storage::ProjectDocument::FromFile(std::filesystem::path(path).filename().string(), bytes,
                                                       vt::DateTime::UtcNow());
    // An empty result is reported as a file over the size cap, and nothing is sent to the service.
    if (!document) {
        Refuse("Too large", "Project documents cap at 1 MB \u2014 link a folder for bigger files.");
        return;
    }
    auto projects = state->Projects;
    auto dispatcher = state->Dispatcher;
    std::weak_ptr<ProjectsWiring> weak = weak_from_this();
    (void)state->Work->Track(AddDocumentAsync(projects, projectId, std::move(*document), dispatcher, weak));
}

// --- the project dialog -----------------------------------------------------------------------------------

void ProjectsWiring::OpenProjectDialog(const std::optional<std::string>& projectId) {
    auto state = m_state.lock();
    auto scene = state ? state->Shell->Scene() : nullptr;
    if (!scene) return;
    // Decides between editing and creating for the whole dialog. An id the store no longer lists
    // gives no project, just as no id does, and the dialog then opens as a new one.
    const auto project = ProjectOf(projectId);
    auto name = Sized(std::make_shared<TextBox>(), 0, 34);
    name->SetText(project ? project->Name : "");
    name->SetPlaceholder("Project name");
    auto memory = Sized(std::make_shared<TextArea>(), 0, 90);
    memory->SetWordWrap(true);
    memory->SetText(project ? project->Memory : "");
    memory->SetPlaceholder("Project memory \u2014 instructions injected into every session in this project");
    // A working copy kept apart from the stored project. Rows, link button and Save share it by
    // pointer, so each sees the others' changes, and Cancel leaves the stored folders untouched.
    auto folders = std::make_shared<Folders>();
    if (project) folders->assign(project->Folders.begin(), project->Folders.end());
    auto rows = Stack(Orientation::Vertical, 4);
    FillFolderRows(rows, folders);
    auto link = MakeButton("Link folder\u2026", ButtonVariant::Secondary, 130, 30);

    // A save refused for the name says why under the field until the name is typed again.
    auto nameRefusal = Sized(std::make_shared<Label>(std::string(NameRefusal)), 0, 18);
    nameRefusal->SetFontSize(11.5f);
    nameRefusal->SetColorToken(&ColorTokens::StatusFail);
    nameRefusal->SetIsVisible(false);
    std::weak_ptr<Label> weakRefusal = nameRefusal;
    name->TextChanged.Add([weakRefusal](const std::string&) {
        // Runs on any change of the text, so the refusal disappears at the first edit, even if the
        // name is still blank; Save tests it again.
        if (auto shown = weakRefusal.lock()) shown->SetIsVisible(false);
    });

    auto body = Body();
    body->Children().Add(FieldLabel("Name"));
    body->Children().Add(name);
    body->Children().Add(nameRefusal);
    body->Children().Add(FieldLabel("Project memory"));
    body->Children().Add(memory);
    body->Children().Add(FieldLabel("Linked folders \u2014 read is automatic, Write is opt-in per folder"));
    body->Children().Add(rows);
    body->Children().Add(link);

    auto dialog = std::make_shared<Dialog>();
    dialog->SetTitle(project ? "Project \u2014 " + project->Name : "New project");
    dialog->SetWidth(560);
    dialog->SetContent(body);
    dialog->Buttons().push_back(ChatAppComposition::Dismiss(dialog, MakeButton("Cancel", ButtonVariant::Secondary, 0, 0)));

    std::weak_ptr<ProjectsWiring> weak = weak_from_this();
    std::weak_ptr<ChatAppState> weakState = state;
    // The dialog holds its buttons and they hold their handlers, so a strong pointer back to the
    // dialog would keep it alive after closing. The folder list can be captured strongly, as it
    // refers to no control.
    std::weak_ptr<Dialog> weakDialog = dialog;
    std::weak_ptr<StackPanel> weakRows = rows;
    link->Clicked.Add([weak, weakRows, folders] {
        auto self = weak.lock();
        auto shown = weakRows.lock();
        if (self && shown) self->LinkFolder("Link a folder (read access; Write is a separate toggle)", shown, folders);
    });
    // Deleting and scheduling are offered for a stored project; a new one has no id to delete yet.
    if (project) {
        const std::string id = project->Id;
        const std::string title = project->Name;
        auto remove = MakeButton("Delete project", ButtonVariant::Secondary, 0, 0);
        remove->Clicked.Add([weak, weakState, weakDialog, id, title] {
            auto current = weakState.lock();
            auto shown = weakDialog.lock();
            if (!current || !shown) return;
            // The project dialog closes before the question is asked, so declining the deletion
            // does not bring it back, and edits that were not saved are gone.
            shown->Close();
            auto scene = current->Shell->Scene();
            if (!scene) return;
            MessageBox::AskBeforeDestroying(
                scene, "Delete " + title + "?", "The project, its memory and its documents are removed; linked folders on disk are not touched.",
                "Delete", [weak, weakState, id](bool confirmed) {
                    // The state is looked up again because the answer comes later than the click
                    // and the state may have gone in between.
                    auto owner = weakState.lock();
                    if (!owner || !confirmed) return;
                    (void)owner->Work->Track(owner->Projects->DeleteAsync(id, AfterStoreChange(*owner, weak)));
                });
        });
        auto schedule = MakeButton("Schedule\u2026", ButtonVariant::Subtle, 0, 0);
        schedule->Clicked.Add([weak, weakDialog] {
            auto self = weak.lock();
            // Closes without saving, and does so even when no OpenNewSchedule callback has been
            // set.
            if (auto shown = weakDialog.lock()) shown->Close();
            if (self && self->OpenNewSchedule) self->OpenNewSchedule();
        });
        dialog->LeftButtons().push_back(remove);
        dialog->LeftButtons().push_back(schedule);
    }
    auto save = MakeButton("Save", ButtonVariant::Primary, 0, 0);
    std::weak_ptr<TextBox> weakName = name;
    std::weak_ptr<TextArea> weakMemory = memory;
    // The project is captured as it was when the dialog opened and is empty for a new one; Prepare
    // combines it with the texts and folders as they stand at the click.
    save->Clicked.Add([weak, weakState, weakDialog, weakName, weakMemory, weakRefusal, folders, project] {
        auto self = weak.lock();
        auto current = weakState.lock();
        auto shown = weakDialog.lock();
        auto nameBox = weakName.lock();
        auto memoryBox = weakMemory.lock();
        if (!self || !current || !shown || !nameBox || !memoryBox) return;
        auto prepared = current->Projects->Prepare(project, Application::ProjectEdit{nameBox->Text(), memoryBox->Text(),
                                                                                      ListOf(*folders)});
        // A blank name keeps the dialog open with what was typed, says why under the name and puts the
        // keyboard there.
        if (!prepared) {
            if (auto refusal = weakRefusal.lock()) refusal->SetIsVisible(true);
            if (auto scene = nameBox->Scene()) scene->SetFocus(nameBox);
            return;
        }
        // Closed after Prepare has accepted the edit and before the save has finished. From here
        // on a failed save shows up in the tracked task, not in the dialog.
        shown->Close();
        (void)current->Work->Track(current->Projects->SaveAsync(*prepared, AfterStoreChange(*current, self)));
        self->ProjectChanged(current->Workbench->SelectedProjectId());
    });
    dialog->Buttons().push_back(save);
    dialog->SyncChildren();
    scene->ShowDialog(dialog);
}

// --- the workbench's project change -----------------------------------------------------------------------

void ProjectsWiring::ProjectChanged(const std::optional<std::string>& projectId) {
    auto state = m_state.lock();
    if (!state) return;
    // The prompt depends on both the project and the selected agent, so it is worked out once and
    // given to both panes.
    const auto prompt = AgentsWiring::PromptFor(*state, projectId, state->SelectedAgent);
    for (const auto& pane : Panes(*state))
        pane->SetSystemPrompt(prompt);
    for (auto& [pane, recorder] : state->Recorders)
        if (recorder) recorder->ProjectId = projectId;
    auto project = ProjectOf(projectId);
    // The project's default agent fills a gap and does not override a choice: if an agent is
    // already selected, it stays.
    if (!project || !project->DefaultAgentId || state->SelectedAgent) return;
    for (const auto& agent : state->Store->ListAgentsAsync().GetResult()) {
        if (agent.Id != *project->DefaultAgentId) continue;
        if (agent.Enabled) AgentsWiring::SelectAgent(*state, agent);
        // The search ends at the matching agent whether or not it was selected, so a disabled
        // default leaves the project without an agent instead of falling back to another.
        return;
    }
}

// --- a pane's chat folders --------------------------------------------------------------------------------

void ProjectsWiring::OpenSessionFolders(const std::shared_ptr<ChatPanel>& pane) {
    auto state = m_state.lock();
    auto scene = pane ? pane->Scene() : nullptr;
    if (!state || !scene) return;
    auto sessionId = state->Workbench->SessionOf(pane);
    // A pane without a session has no chat to attach folders to, so no dialog opens. The same goes
    // for an id whose session cannot be loaded below.
    if (!sessionId) return;
    auto session = state->Store->LoadSessionAsync(*sessionId).GetResult();
    if (!session) return;
    // Again a working copy: the chat's stored folders change when Save is clicked, not while rows
    // are edited.
    auto folders = std::make_shared<Folders>(session->Folders.begin(), session->Folders.end());
    auto rows = Stack(Orientation::Vertical, 4);
    FillFolderRows(rows, folders);
    auto link = MakeButton("Link folder\u2026", ButtonVariant::Secondary, 130, 32);
    auto body = Body();
    body->Children().Add(Text("Folders linked to this chat \u2014 read is automatic, Write is opt-in per folder", 11.5f, 0, 20));
    body->Children().Add(rows);
    body->Children().Add(link);
    auto dialog = std::make_shared<Dialog>();
    dialog->SetTitle("Chat folders");
    dialog->SetWidth(540);
    dialog->SetContent(body);
    dialog->Buttons().push_back(ChatAppComposition::Dismiss(dialog, MakeButton("Cancel", ButtonVariant::Secondary, 0, 0)));
    std::weak_ptr<ProjectsWiring> weak = weak_from_this();
    std::weak_ptr<StackPanel> weakRows = rows;
    link->Clicked.Add([weak, weakRows, folders] {
        auto self = weak.lock();
        auto shown = weakRows.lock();
        if (self && shown) self->LinkFolder("Link a folder to this chat (read auto; Write is the toggle)", shown, folders);
    });
    auto save = MakeButton("Save", ButtonVariant::Primary, 0, 0);
    std::weak_ptr<ChatAppState> weakState = state;
    std::weak_ptr<Dialog> weakDialog = dialog;
    std::weak_ptr<ChatPanel> weakPane = pane;
    // Save writes to the chat the dialog was opened for, even if the pane has moved to another
    // chat in the meantime.
    const std::string id = *sessionId;
    save->Clicked.Add([weakState, weakDialog, weakPane, folders, id] {
        auto current = weakState.lock();
        auto shown = weakDialog.lock();
        auto target = weakPane.lock();
        // The pane is not required here: if it has closed, the folders are still stored for the
        // chat and just the pane's refresh is skipped.
        if (!current || !shown) return;
        shown->Close();
        // These are passed to the coroutine below as arguments, not captured. The lambda object
        // ends with this click handler while the coroutine may still be suspended, and captures
        // would end with it; parameters live in the coroutine's own frame.
        auto chain = current->Chain;
        auto dispatcher = current->Dispatcher;
        // The pane rereads its folders once the chat holds them.
        auto update = [](std::shared_ptr<Application::SessionService> sessions, std::string sessionId,
                         vt::ReadOnlyList<LinkedFolder> linked, std::shared_ptr<ConversationPaneChain> paneChain,
                         std::weak_ptr<ChatPanel> pane, std::shared_ptr<FrameDispatcher> frame) -> vt::Task<> {
            (void)co_await sessions->SetFoldersAsync(std::move(sessionId), std::move(linked));
            frame->Post([paneChain, pane] {
                // The pane takes up the stored folders before the agent is rebuilt. The rebuild
                // runs even when the pane is gone.
                if (auto shownPane = pane.lock()) paneChain->RefreshPaneFolders(shownPane);
                paneChain->RebuildAgent();
            });
        };
        (void)current->Work->Track(update(current->Sessions, id, ListOf(*folders), chain, target, dispatcher));
    });
    dialog->Buttons().push_back(save);
    dialog->SyncChildren();
    scene->ShowDialog(dialog);
}

} // namespace Vantrel::Chat::Composition
