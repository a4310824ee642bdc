#pragma once

// The chat workspace's composition root: loads the chat settings, creates the chat services and the
// shell with its pages, wires what the build itself decides, restores the last conversation, starts the
// background start-up work and returns the chat app. It runs once, on the frame thread, inside the
// single-threaded pump; everything it wires afterwards runs on the frame thread too.

#include "Chat/Workspace/Composition/ChatAppOptions.h"
#include "Chat/Workspace/Composition/SystemAppearance.h"

#include "Chat/Runtime/Agents/ToolBuildSearch.h"
#include "Chat/Data/ChatMessage.h"

#include "Chat/Data/Storage/ChatAgentData.h"
#include "Chat/Data/Storage/ChatSettingsData.h"
#include "Chat/Data/Storage/ProviderAccount.h"
#include "Chat/Data/Storage/WorkflowData.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Controls/NavigationView.h"
#include "Toolkit/Core/Theme.h"

#include "vt/cancellation.h"
#include "vt/services.h"
#include "vt/task.h"
#include "vt/timespan.h"

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Chat {
class AgentToolAssembly;
class SkillService;
class SolutionToolset;
class IModelClient;
} // namespace Vantrel::Chat
namespace Vantrel::Chat::Storage {
class IChatStore;
class ChatSessionRecorder;
} // namespace Vantrel::Chat::Storage
namespace Vantrel::Chat::Application {
class AgentService;
class ChatRemoteSync;
class DictationService;
class ConnectionProbeService;
class HomeService;
class IApiKeyStore;
class IChatRemote;
class IExternalLauncher;
class IModelClientFactory;
class IModelProbe;
class IStorageProbe;
class ProjectService;
class RunService;
class RunnerRegistry;
class ScheduleService;
class SessionService;
class SettingsMaintenanceService;
class SettingsService;
class WorkflowService;
} // namespace Vantrel::Chat::Application
namespace Vantrel::Chat::Presentation {
class ChatPanel;
class ChatWorkbench;
class ChatSettingsPage;
class ChatHomePage;
class ChatAgentsPage;
class ChatRunsPage;
class ChatRunsFeed;
} // namespace Vantrel::Chat::Presentation
namespace Vantrel::Workflows::Ui {
class ChatWorkflowsPage;
}

namespace Vantrel::Chat::Composition {

class ConversationPaneChain;
class SettingsPageWiring;
class ProjectsWiring;
class HomeWiring;
class WorkflowDesigner;

// The build's state for the app's whole life; every wiring function reads and replaces its members on
// the frame thread.
class ChatAppState : public std::enable_shared_from_this<ChatAppState> {
public:
    vt::IServiceProvider* Services = nullptr;
    ChatAppOptions Options;
    vt::ReadOnlyList<std::string> Args;
    // Always the latest saved copy.
    Storage::ChatSettingsData Settings;
    // The copy last taken from the store (read at the start, or brought by a synchronisation), which
    // the edits since were made on, and the copy last handed to the store.
    Storage::ChatSettingsData SettingsTaken;
    Storage::ChatSettingsData SettingsSaved;
    // Completed once the start's synchronisation has ended and what it brought is taken: an edit made
    // before then is written after it, joined with what it brought.
    std::shared_ptr<vt::TaskCompletionSource<>> StartSynced;
    // Counts the saves asked for, so that one held for the start's synchronisation and overtaken by a
    // later one writes nothing.
    std::shared_ptr<std::atomic<int64_t>> SettingsSaves = std::make_shared<std::atomic<int64_t>>(0);
    // Cancelled once the app has closed: the synchronisations its saves start stop, and none starts.
    std::shared_ptr<vt::CancellationTokenSource> Closing = std::make_shared<vt::CancellationTokenSource>();
    std::optional<vt::DateTime> LastOpenedBefore;

    std::shared_ptr<Application::IChatRemote> Remote;
    std::shared_ptr<Storage::IChatStore> Store;
    std::shared_ptr<Application::SettingsService> SettingsEdits;
    std::shared_ptr<Application::SessionService> Sessions;
    std::shared_ptr<Application::ProjectService> Projects;
    std::shared_ptr<Application::RunService> Runs;
    std::shared_ptr<Application::AgentService> Agents;
    std::shared_ptr<Application::SettingsMaintenanceService> Maintenance;
    std::shared_ptr<Application::ScheduleService> Schedules;
    std::shared_ptr<Application::WorkflowService> Workflows;
    std::shared_ptr<Application::HomeService> Home;
    std::shared_ptr<Application::RunnerRegistry> Runners;
    std::shared_ptr<Application::ConnectionProbeService> ConnectionProbe;
    std::shared_ptr<Application::ChatRemoteSync> Sync;
    std::shared_ptr<Vantrel::Application::PendingWork> Work;
    std::shared_ptr<Application::IExternalLauncher> Launcher;
    std::shared_ptr<Application::IApiKeyStore> ApiKeys;
    std::shared_ptr<Application::IModelClientFactory> ModelFactory;
    std::shared_ptr<Application::IModelProbe> Probe;
    // Says whether the chat's storage back end answers (this build's says it has no probe).
    std::shared_ptr<Application::IStorageProbe> StorageProbe;
    std::shared_ptr<FrameDispatcher> Dispatcher;
    std::shared_ptr<AgentToolAssembly> Tools;

    std::string ChatDir;
    std::string SkillsDir;
    std::string ZozirBaseUrl;
    // Reads the desktop's light or dark choice for the "system" theme.
    ProgramRunner Appearance;
    std::shared_ptr<const ThemeData> Theme;

    std::shared_ptr<Presentation::ChatAppShell> Shell;
    std::shared_ptr<Presentation::ChatWorkbench> Workbench;
    std::shared_ptr<Presentation::ChatPanel> MainPane;
    std::shared_ptr<NavigationView> Rail;
    std::shared_ptr<Presentation::ChatSettingsPage> SettingsPage;
    std::shared_ptr<Workflows::Ui::ChatWorkflowsPage> WorkflowsPage;
    std::shared_ptr<SkillService> Skills;
    // The home, agents and runs pages and what fills them (chat/composition/wiring).
    std::shared_ptr<Presentation::ChatHomePage> HomePage;
    std::shared_ptr<Presentation::ChatAgentsPage> AgentsPage;
    std::shared_ptr<Presentation::ChatRunsPage> RunsPage;
    std::shared_ptr<Presentation::ChatRunsFeed> RunsFeed;
    std::shared_ptr<HomeWiring> HomeWire;
    // Dresses every pane and builds its model chain; keeps the main model client.
    std::shared_ptr<ConversationPaneChain> Chain;
    // The Workflows page's open workflow, library actions and edit history.
    std::shared_ptr<WorkflowDesigner> Designer;
    std::optional<Storage::ChatAgentData> SelectedAgent;
    // The solution named by "--solution" (none when the arguments name none), the tool server's
    // connection once it opened it, and the simulation harness once it was found; the search runs on
    // the pool from the program's folder.
    std::optional<std::string> SolutionPath;
    std::shared_ptr<SolutionToolset> Solution;
    std::optional<ToolBuild> Harness;
    std::string ProgramFolder;
    std::map<const Presentation::ChatPanel*, std::shared_ptr<Storage::ChatSessionRecorder>> Recorders;
    // Each pane's latest save: the next one waits for it, so saves land in the order they were asked for.
    std::map<const Presentation::ChatPanel*, vt::Task<>> PaneSaves;
    std::shared_ptr<UiScene> Scene;
    std::vector<vt::Subscription> Wiring;
    // The settings page's handlers and account card; the projects page, project and chat-folder dialogs.
    std::shared_ptr<SettingsPageWiring> SettingsWiring;
    std::shared_ptr<ProjectsWiring> ProjectWiring;
    // Hold-to-talk dictation; off (no button anywhere) unless the host gives a recorder and a transcriber.
    std::shared_ptr<Application::DictationService> Dictation;
    bool DictationAvailable = false;

    // The current settings replaced by an edited copy stamped now, saved in the background.
    void ReplaceSettings(Storage::ChatSettingsData edited);
    // Saves the settings in the background and then synchronises, so the edit reaches the remote store.
    // Settings that differ from the copy last saved in nothing but their stamps are not written.
    void SaveSettings(Storage::ChatSettingsData settings);
    // The theme of the settings' choice, with the reduced-motion rule, on the app's scene.
    void ApplyTheme();
    // Gives a pane its session recorder and saves the conversation, then synchronises, when the user's
    // message is added and after every reply that ends.
    void WirePersistence(const std::shared_ptr<Presentation::ChatPanel>& pane);
    // At close: waits, at most the bound, for the panes' saves and one synchronisation after them;
    // whether that pass completed (true without a remote store to send to). When it did not, one line
    // says that what is left goes with the next start's synchronisation.
    bool SendBeforeClosing(vt::TimeSpan bound);
    // Installs the workbench's session list, search and project list over the store.
    void InstallWorkbenchSources();
    // The rail's choice: refreshes the page of the chosen entry and shows it.
    void Navigate(int32_t index);
    // Shows the skill library in the settings page's skills section.
    // A skills folder that cannot be listed leaves the list as it was; the failure is told unless the
    // caller told one already.
    void RefreshSkills(bool tellFailure = true);
    // Opens a link outside the app through the host's launcher; a failure is shown on the shell's scene.
    void OpenExternal(const std::string& target);
    // Starts a conversation on the Chats page with the question as its first message.
    void Ask(const std::string& question);
    // The opened solution's tools offered from now on: the main pane takes the solution session's
    // model and talks to the solution's agent.
    void OpenSolution(std::shared_ptr<SolutionToolset> solution);
    // The main pane on the solution session's model, with the agent's instructions in place of its
    // system prompt.
    void UseSolutionModel(const std::string& model);
    bool ReduceMotion() const;
    // The motion settings on one pane.
    void ApplyPaneMotion(Presentation::ChatPanel& pane) const;
};

class ChatAppComposition final {
public:
    ChatAppComposition() = delete;

    static constexpr std::string_view LocalRunnerAddress = "http://127.0.0.1:8710";
    static constexpr std::string_view NoDispatcherMessage =
        "Chat needs the host's FrameDispatcher. Register it with services.AddFrameDispatcher() "
        "(Vantrel.Hosting) on the thread that renders, before AddChatModule is resolved (AB#3246).";
    static constexpr std::string_view NotSentAtCloseLine =
        "vantrel-chat: the chats closed before what was last saved reached the install; it goes with the next "
        "start's synchronisation";
    static constexpr std::string_view NoWorkflowCaption = "No workflow open";
    static constexpr std::string_view NoWorkflowsMessage =
        "No workflows in this solution yet \u2014 New workflow creates the first.";

    // Builds the app on the calling thread's context (the pump's); the services must outlive the app.
    static vt::Task<ChatApp> BuildAsync(ChatAppOptions options, vt::IServiceProvider& services);
    // The same, handing back the state the wiring works on (tests, benchmarks).
    static vt::Task<std::shared_ptr<ChatAppState>> BuildStateAsync(ChatAppOptions options,
                                                                  vt::IServiceProvider& services,
                                                                  ProgramRunner appearance = {},
                                                                  std::optional<std::string> programFolder = {});
    static ChatApp AppOf(const std::shared_ptr<ChatAppState>& state);

    // "light" is the light theme, "system" asks the desktop, anything else is the dark theme.
    static std::shared_ptr<ThemeData> ResolveTheme(const std::optional<std::string>& theme,
                                                   const ProgramRunner& run = {});
    static ChatInteractionMode ParseMode(const std::optional<std::string>& text);
    static IconGlyph GlyphFor(const Storage::ProviderAccount& account);
    // The nodes of the record's workflow document; 0 when it does not read.
    static int32_t StepCount(const Storage::WorkflowData& workflow);
    static std::string FirstText(const std::vector<std::pair<std::string, std::string>>& values);
    // A one-button "OK" notice, not yet shown.
    static std::shared_ptr<Dialog> Notice(const std::string& title, const std::string& text);
    static std::shared_ptr<Button> Dismiss(const std::shared_ptr<Dialog>& dialog, std::shared_ptr<Button> button);
    // A diagnostic as the chat module writes it: one line (breaks become spaces), with the user info of
    // any address left out.
    static std::string DiagnosticLine(std::string_view text);
    // Writes the diagnostic line to the standard output.
    static void WriteDiagnostic(std::string_view text);
    // The first rail entry whose label is exactly the text; -1 when none is.
    static int32_t RailIndex(const NavigationView& rail, std::string_view label);
};

} // namespace Vantrel::Chat::Composition
