#pragma once

// The chain of a conversation pane, from the active model account to the pane's streamer. A dressed
// pane takes its presentation and composer settings from the chat settings, and its model chain is
//   model client -> [documentation grounding: the Zozir account with grounding on] -> history
//   reduction -> the "/workflow " command
// or, while the main pane talks to an agent (one is selected or a solution is open) and an agent
// endpoint is configured,
//   agent chat with tools -> history reduction -> "/iterate " routing -> the "/workflow " command.
// Without a model-client factory no model chain is built: a fresh pane keeps no streamer and answers
// with its fixed no-model reply.
//
// Summaries of a long conversation are kept per pane session (the workbench's session of the pane),
// never shared between two chats that open alike. Retrieved text and tool results reach the model as
// user or tool material, never as system instructions.
//
// Threads: DressPane, ApplyAccount, ToolsFor, RebuildAgent and RefreshPaneFolders run on the frame
// thread (ToolsFor and RefreshPaneFolders wait there for store reads, so the store must complete
// without the frame thread). What the chain hands to a pane runs on the pane's streaming thread; it
// reads the panes and the workbench only by going back to the frame thread through the dispatcher.

#include "Application/PendingWork.h"
#include "Chat/Runtime/Agents/AgentTool.h"
#include "Chat/Runtime/Agents/AgentToolAssembly.h"
#include "Chat/Runtime/Agents/ChatRagProvider.h"
#include "Chat/Runtime/Agents/IAgentChatClientFactory.h"
#include "Chat/Runtime/Agents/ISimRuns.h"
#include "Chat/Runtime/Agents/SimToolset.h"
#include "Chat/Runtime/Agents/SolutionToolset.h"
#include "Chat/Runtime/Agents/WorkflowBuildContext.h"
#include "Chat/Runtime/Agents/WorkflowRouting.h"
#include "Chat/Runtime/Application/ChatStreamer.h"
#include "Chat/Runtime/Application/IterateLoop.h"
#include "Chat/Runtime/Application/ProbeSeams.h"
#include "Chat/Runtime/Application/SessionService.h"
#include "Chat/Runtime/Application/WorkflowService.h"
#include "Chat/Data/IModelClient.h"
#include "Chat/Data/ModelEndpoint.h"
#include "Chat/Workspace/Presentation/ChatPanel.h"
#include "Chat/Workspace/Presentation/ChatWorkbench.h"
#include "Chat/Data/Storage/ChatAgentData.h"
#include "Chat/Data/Storage/ChatProjectData.h"
#include "Chat/Data/Storage/ChatSettingsData.h"
#include "Chat/Data/Storage/IChatStore.h"
#include "Chat/Data/Storage/ProviderAccount.h"
#include "Toolkit/Core/FrameDispatcher.h"

#include "vt/async_generator.h"
#include "vt/cancellation.h"
#include "vt/clock.h"
#include "vt/task.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vantrel::Chat::Composition {

// What the chain reads of the chat app's build state. Readers are called on the frame thread at the
// moment the chain needs the value, so they always give the latest state.
struct PaneChainInputs {
    // --- required ---------------------------------------------------------------------------------
    // The current chat settings (the latest saved copy).
    std::function<Vantrel::Chat::Storage::ChatSettingsData()> Settings;
    std::shared_ptr<Vantrel::Chat::Storage::IChatStore> Store;
    // Required when ModelClients is given: lists a pane's models.
    std::shared_ptr<Vantrel::Chat::Application::IModelProbe> ModelProbe;
    std::shared_ptr<Vantrel::Chat::AgentToolAssembly> ToolAssembly;
    // The Chats page; its FirstPane is the main pane.
    std::shared_ptr<Vantrel::Chat::Presentation::ChatWorkbench> Workbench;
    std::shared_ptr<Vantrel::Application::PendingWork> Work;
    std::shared_ptr<Vantrel::FrameDispatcher> Dispatcher;
    // Unlinks a folder from a pane's session.
    std::shared_ptr<Vantrel::Chat::Application::SessionService> Sessions;
    std::shared_ptr<Vantrel::Chat::Application::WorkflowService> Workflows;

    // --- optional ---------------------------------------------------------------------------------
    // None: no model chain is built.
    std::shared_ptr<Vantrel::Chat::Application::IModelClientFactory> ModelClients;
    // None: no account needs a key (NoApiKeys).
    std::shared_ptr<Vantrel::Chat::Application::IApiKeyStore> ApiKeys;
    // None: no documentation grounding and no documentation tool.
    Vantrel::Chat::RetrievalSearch Retrieval;
    // Starts the local model server; offered to the Zozir account only.
    Vantrel::Chat::Presentation::ChatPanel::ServerActionFunction ModelServerAction;
    // The chat data folder ("staged-prompts.json" lives there) and the skill library's folder.
    std::string ChatFolder;
    std::string SkillsFolder;
    // The local Zozir server's address; empty when none is configured.
    std::string ZozirBaseUrl;
    // None: agent mode is never entered and agent steps of workflows cannot run.
    std::optional<Vantrel::Chat::ModelEndpoint> AgentEndpoint;
    // None: agents reach their endpoint over HTTP with the default client.
    std::shared_ptr<Vantrel::Chat::IAgentChatClientFactory> AgentChatClients;
    // The host's own factory for the agents of workflow steps; none: the chain makes one over the
    // agent endpoint, or refuses every agent step without an endpoint.
    std::shared_ptr<Vantrel::Chat::Agents::IWorkflowAgentFactory> WorkflowAgents;
    // The agent the main pane talks to; an empty reader means none is selected.
    std::function<std::optional<Vantrel::Chat::Storage::ChatAgentData>()> SelectedAgent;
    // The open solution's tools; an empty reader (or none returned) means no solution is open.
    std::function<std::shared_ptr<Vantrel::Chat::SolutionToolset>()> Solution;
    // The simulation harness and the store of its runs; either absent: no simulation tools.
    std::function<std::optional<Vantrel::Chat::SimHarness>()> FindSim;
    std::shared_ptr<Vantrel::Chat::ISimRuns> SimRuns;

    // --- the composition's shared functions (empty: the step does nothing) ---------------------------
    // The motion settings applied to a pane.
    std::function<void(Vantrel::Chat::Presentation::ChatPanel&)> ApplyPaneMotion;
    // The settings' interaction mode text as a mode; empty: the pane's mode is left as it is.
    std::function<Vantrel::Chat::ChatInteractionMode(const std::string&)> ParseMode;
    // Dictation wired to a pane.
    std::function<void(const std::shared_ptr<Vantrel::Chat::Presentation::ChatPanel>&)> AttachDictation;
    // The "folders" and "agents" slash commands of a pane.
    std::function<void(const std::shared_ptr<Vantrel::Chat::Presentation::ChatPanel>&)> OpenSessionFolders;
    std::function<void(const std::shared_ptr<Vantrel::Chat::Presentation::ChatPanel>&)> OpenAgentPicker;

    // The clock of workflow run records; none: the system clock. It must outlive the chain.
    const vt::TimeProvider* Clock = nullptr;
};

class ConversationPaneChain : public std::enable_shared_from_this<ConversationPaneChain> {
public:
    using ChatPanel = Vantrel::Chat::Presentation::ChatPanel;
    using PaneFolders = std::vector<std::pair<std::string, bool>>;
    using WorkflowChoice = Vantrel::Chat::Agents::WorkflowRouting::WorkflowChoice;

    static constexpr std::string_view DefaultAgentInstructions =
        "You are working on a Vantrel solution through tools. Use them. Be brief.";
    static constexpr std::string_view AttachRefusalSuffix = " does not accept image attachments";
    static constexpr std::string_view DocumentationToolName = "search_toolkit_docs";
    static constexpr std::string_view DocumentationToolDescription =
        "Searches the Vantrel toolkit documentation (controls, properties, examples, conventions). Read-only.";
    static constexpr int32_t IterateRounds = 3;
    static constexpr size_t CheckerNoteLimit = 300;

    // Throws ArgumentNullException naming the first required input that is missing.
    static std::shared_ptr<ConversationPaneChain> Create(PaneChainInputs inputs);
    ~ConversationPaneChain();

    // Applies the settings to the pane, wires its dictation, folders and commands, and applies the
    // active account. Returns the pane's model client; none without a model-client factory.
    std::shared_ptr<Vantrel::Chat::IModelClient> DressPane(const std::shared_ptr<ChatPanel>& pane);
    // Builds the pane's model chain for the account; returns its model client, or none.
    std::shared_ptr<Vantrel::Chat::IModelClient> ApplyAccount(const std::shared_ptr<ChatPanel>& pane,
                                                              const Vantrel::Chat::Storage::ProviderAccount& account);
    // The active account of the current settings applied to the main pane; its client becomes the
    // main model client.
    void ApplyActiveAccount();
    // The tools an agent gets (none: the tools of a pane without an agent).
    std::vector<Vantrel::Chat::AgentTool> ToolsFor(const Vantrel::Chat::Storage::ChatAgentData* agent);
    // The main pane streams through an agent when one is selected or a solution is open and an agent
    // endpoint is configured; otherwise it goes back to the plain model chain.
    void RebuildAgent();
    // The pane's linked folders reloaded from its saved session.
    void RefreshPaneFolders(const std::shared_ptr<ChatPanel>& pane);
    // Asks the main model client about PNG images; the empty text without a main model client.
    vt::Task<std::string> JudgeImages(std::string prompt, std::vector<std::vector<uint8_t>> images,
                                      vt::CancellationToken cancellation = {});
    // The /iterate loop's judge of one rendered form against its goal.
    vt::Task<Vantrel::Chat::Application::IterateCritique> CheckRender(std::string goal, std::vector<uint8_t> png,
                                                                      vt::CancellationToken cancellation = {});

    // The folders linked to each pane's session, by pane.
    const std::map<const ChatPanel*, PaneFolders>& PaneFolderMap() const { return m_paneFolders; }
    // True exactly while the main pane's streamer is an agent chain.
    bool AgentModeActive() const { return m_agentMode; }
    const std::shared_ptr<Vantrel::Chat::IModelClient>& MainModelClient() const { return m_mainClient; }
    void SetMainModelClient(std::shared_ptr<Vantrel::Chat::IModelClient> client) {
        m_mainClient = std::move(client);
    }

    // --- saved workflows run from the conversation --------------------------------------------------
    // The pane's streamer: "/workflow <name> <input>" runs the named workflow, everything else goes
    // to the inner streamer.
    Vantrel::Chat::Application::ChatStreamer WithWorkflowCommand(const std::shared_ptr<ChatPanel>& pane,
                                                                 Vantrel::Chat::Application::ChatStreamer inner);
    // The stored workflows in the store's order.
    vt::Task<std::vector<WorkflowChoice>> ListWorkflowsAsync(vt::CancellationToken cancellation = {});
    // Lazy: opens and runs the workflow when the stream is first read, with the pane's model,
    // interaction mode and session and the workbench's project as they are then.
    vt::AsyncGenerator<Vantrel::Chat::ChatDelta> RunWorkflowAsync(std::shared_ptr<ChatPanel> pane,
                                                                  std::string workflowId, std::string input,
                                                                  vt::CancellationToken cancellation = {});
    // The agents of workflow steps, for runs from the conversation and on the designer's canvas alike.
    const std::shared_ptr<Vantrel::Chat::Agents::IWorkflowAgentFactory>& WorkflowAgents() const {
        return m_workflowAgents;
    }

    struct PaneState;

private:
    // The main model client and the main pane's model, read on the frame thread.
    struct MainTurn {
        std::shared_ptr<Vantrel::Chat::IModelClient> Client;
        std::string Model;
    };

    explicit ConversationPaneChain(PaneChainInputs inputs);

    std::shared_ptr<Vantrel::Chat::Agents::IWorkflowAgentFactory> ChooseWorkflowAgents();
    std::shared_ptr<PaneState> StateOf(const std::shared_ptr<ChatPanel>& pane);
    static vt::Task<> UnlinkAsync(std::weak_ptr<ConversationPaneChain> weak, std::weak_ptr<ChatPanel> pane,
                                  std::string session, std::string path);
    std::optional<Vantrel::Chat::Storage::ChatProjectData> ProjectById(const std::optional<std::string>& id);
    static Vantrel::Chat::AgentTool DocumentationTool(Vantrel::Chat::RetrievalSearch retrieval);
    void BuildAgent(const std::shared_ptr<ChatPanel>& pane, const Vantrel::Chat::Storage::ChatSettingsData& settings,
                    const std::optional<Vantrel::Chat::Storage::ChatAgentData>& selected,
                    const std::shared_ptr<Vantrel::Chat::SolutionToolset>& solution);
    vt::Task<MainTurn> MainTurnAsync();

    PaneChainInputs m_in;
    std::map<const ChatPanel*, PaneFolders> m_paneFolders;
    std::map<const ChatPanel*, std::shared_ptr<PaneState>> m_paneStates;
    std::shared_ptr<Vantrel::Chat::Agents::IWorkflowAgentFactory> m_workflowAgents;
    std::shared_ptr<Vantrel::Chat::IModelClient> m_mainClient;
    bool m_agentMode = false;
};

} // namespace Vantrel::Chat::Composition
