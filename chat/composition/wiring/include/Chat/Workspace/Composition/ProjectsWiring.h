#pragma once

// The composition's side of projects and of the chats in the workbench: the projects page, the project
// dialog (create, edit, link folders, delete, schedule), project documents, a pane's chat-folders
// dialog, and the workbench's project and session hooks. Store reads are waited for on the frame
// thread; saves, deletes, renames and folder updates run as tracked background work.

#include "Chat/Workspace/Composition/ChatAppComposition.h"

#include "Chat/Data/Storage/ChatAgentData.h"
#include "Chat/Data/Storage/ChatProjectData.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {
class StackPanel;
}

namespace Vantrel::Chat::Composition {

class ProjectsWiring : public std::enable_shared_from_this<ProjectsWiring> {
public:
    using Folders = std::vector<Storage::LinkedFolder>;

    static constexpr std::string_view MissingSuffix = " \u2014 missing";
    // Said under the project dialog's name when it is saved without one.
    static constexpr std::string_view NameRefusal = "A project needs a name.";

    // Installs the workbench hooks and keeps itself in the state.
    static std::shared_ptr<ProjectsWiring> Install(const std::shared_ptr<ChatAppState>& state);

    // The schedule editor for a new schedule; nothing when unset.
    std::function<void()> OpenNewSchedule;

    void RefreshProjectsPage();
    void OpenProjectDialog(const std::optional<std::string>& projectId);
    void OpenSessionFolders(const std::shared_ptr<Presentation::ChatPanel>& pane);
    void ProjectChanged(const std::optional<std::string>& projectId);
    // Reads the file and adds it to the project; a file that cannot be read or is too large is said.
    void AddDocumentFrom(const std::string& projectId, const std::string& path);

    std::optional<Storage::ChatProjectData> ProjectOf(const std::optional<std::string>& projectId) const;

    // Nothing when the folder can be linked, else the sentence that says why not.
    static std::optional<std::string> FolderRefusal(const std::string& path);
    // One row per folder: its Write box, its path (marked when the folder is gone) and a remove button.
    static void FillFolderRows(const std::shared_ptr<StackPanel>& host, const std::shared_ptr<Folders>& folders);
    // The project row's count text: "2 folder(s) · 0 doc(s)".
    static std::string CountText(const Storage::ChatProjectData& project);

private:
    explicit ProjectsWiring(std::weak_ptr<ChatAppState> state) : m_state(std::move(state)) {}
    std::vector<std::shared_ptr<Presentation::ChatPanel>> Panes(const ChatAppState& state) const;
    // A folder dialog's choice appended to the working copy once it passes the check.
    void LinkFolder(const std::string& title, const std::shared_ptr<StackPanel>& rows,
                    const std::shared_ptr<Folders>& folders);
    void Refuse(const std::string& title, const std::string& text) const;

    std::weak_ptr<ChatAppState> m_state;
};

} // namespace Vantrel::Chat::Composition
