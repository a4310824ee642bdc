#pragma once

// Everything the chat app does with agents: which agent the conversation talks to, the system prompt
// that follows from the project and the agent, the agents page (cards, project ticks, card actions)
// and the agent dialog around the agent editor. Store reads are waited for on the frame thread while a
// page or a dialog is filled; writes go to the app's background work and never block a frame.

#include "Chat/Workspace/Composition/ChatAppComposition.h"

#include "Chat/Runtime/Application/AgentService.h"
#include "Chat/Workspace/Presentation/ChatAgentEditor.h"

#include "vt/task.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Chat::Composition {

class AgentsWiring final {
public:
    AgentsWiring() = delete;

    static constexpr std::string_view NoAgentRow = "None (plain chat defaults)";

    // Subscribes to the agents page's events.
    static void Attach(const std::shared_ptr<ChatAppState>& state);

    static std::optional<Storage::ChatAgentData> AgentOf(ChatAppState& state, const std::string& agentId);
    static std::string PromptFor(ChatAppState& state, const std::optional<std::string>& projectId,
                                 const std::optional<Storage::ChatAgentData>& agent);
    // The conversation's agent; every pane's system prompt and the conversation's agent follow it.
    static void SelectAgent(ChatAppState& state, std::optional<Storage::ChatAgentData> agent);
    static void RefreshAgentsPage(ChatAppState& state);
    static void RefreshAgentScopePanel(ChatAppState& state);
    // The agent dialog: the agent's editor (a new agent without an id), saved through the service.
    static std::shared_ptr<Dialog> OpenAgentEditor(const std::shared_ptr<ChatAppState>& state,
                                                   const std::optional<std::string>& agentId);
    // The conversation's agent picker over the panes' agents command.
    static std::shared_ptr<Dialog> OpenAgentPicker(const std::shared_ptr<ChatAppState>& state);
    static vt::Task<> ToggleAgentAsync(std::weak_ptr<ChatAppState> state, Storage::ChatAgentData agent);
    static void DuplicateAgent(ChatAppState& state, const Storage::ChatAgentData& agent);
    // Asks first, naming what the deletion takes; only "Delete" deletes.
    static void ConfirmDeleteAgent(const std::shared_ptr<ChatAppState>& state, const Storage::ChatAgentData& agent,
                                   std::function<void()> after = {});
    // A project ticked or unticked on the agents page; unticking the last project asks first when the
    // agent would lose grants.
    static void ChangeProjectAssignment(const std::shared_ptr<ChatAppState>& state, const std::string& agentId,
                                        const std::string& projectId, bool ticked);
};

// The agent dialog's Save.
class AgentEditorWiring final {
public:
    AgentEditorWiring() = delete;
    static Application::AgentDraft ReadDraft(const Presentation::ChatAgentEditor& editor);
    // A refusal stays in the dialog under the name; a prepared agent closes the dialog, is committed in
    // the background and handed to saved.
    static void AttachSave(const std::shared_ptr<Presentation::ChatAgentEditor>& editor, Button& save,
                           std::optional<Storage::ChatAgentData> agent,
                           std::shared_ptr<Application::AgentService> service,
                           std::shared_ptr<Vantrel::Application::PendingWork> work, std::function<void()> close,
                           std::function<void(const Storage::ChatAgentData&)> saved);
};

} // namespace Vantrel::Chat::Composition
