#include "Chat/Workspace/Composition/ChatAppComposition.h"
#include "Chat/Runtime/Application/SettingsEdits.h"
#include "Chat/Workspace/Composition/AgentsWiring.h"
#include "Chat/Workspace/Composition/AppShortcuts.h"
#include "Chat/Workspace/Composition/ChatRoutes.h"
#include "Chat/Workspace/Composition/ConversationPaneChain.h"
#include "Chat/Workspace/Composition/DictationWiring.h"
#include "Chat/Workspace/Composition/HomeWiring.h"
#include "Chat/Workspace/Composition/ProjectsWiring.h"
#include "Chat/Workspace/Composition/RunsWiring.h"
#include "Chat/Workspace/Composition/SettingsPageWiring.h"
#include "Chat/Workspace/Composition/SkillDialogs.h"
#include "Chat/Workspace/Composition/ToolDiscovery.h"
#include "Chat/Workspace/Composition/WorkflowDesigner.h"
#include "Markup/ControlRegistry.h"

#include "Chat/Runtime/Agents/AgentToolAssembly.h"
#include "Chat/Runtime/Agents/SkillService.h"
#include "Chat/Runtime/Agents/SolutionToolset.h"
#include "Chat/Runtime/Application/AgentService.h"
#include "Chat/Data/Application/ChatRemoteSync.h"
#include "Chat/Runtime/Application/ConnectionProbeService.h"
#include "Chat/Runtime/Application/HomeService.h"
#include "Chat/Data/Application/IChatRemote.h"
#include "Chat/Runtime/Application/ProbeSeams.h"
#include "Chat/Runtime/Application/ProjectService.h"
#include "Chat/Runtime/Application/RunService.h"
#include "Chat/Runtime/Application/RunnerRegistry.h"
#include "Chat/Runtime/Application/ScheduleService.h"
#include "Chat/Runtime/Application/SessionService.h"
#include "Chat/Runtime/Application/SettingsMaintenanceService.h"
#include "Chat/Runtime/Application/SettingsService.h"
#include "Chat/Runtime/Application/WorkflowService.h"
#include "Chat/Workspace/Presentation/ChatAgentsPage.h"
#include "Chat/Workspace/Presentation/ChatHomePage.h"
#include "Chat/Workspace/Presentation/ChatPanel.h"
#include "Chat/Workspace/Presentation/ChatRunsFeed.h"
#include "Chat/Workspace/Presentation/ChatRunsPage.h"
#include "Chat/Workspace/Presentation/ChatSettingsPage.h"
#include "Chat/Workspace/Presentation/ChatWorkbench.h"
#include "Chat/Runtime/Storage/ChatSearch.h"
#include "Chat/Runtime/Storage/ChatSessionRecorder.h"
#include "Chat/Data/Storage/IChatStore.h"
#include "Chat/Data/Storage/RunnerData.h"
#include "Chat/Workspace/Workflows/Ui/ChatWorkflowsPage.h"
#include "Chat/Runtime/Workflows/Ui/WorkflowDocumentMapper.h"
#include "Chat/Data/Workflows/WorkflowJson.h"

#include "Toolkit/Controls/MessageBox.h"
#include "Toolkit/Core/FrameGuard.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/cancellation.h"
#include "vt/environment.h"
#include "vt/exception.h"
#include "vt/io.h"
#include "vt/json_reader.h"
#include "vt/text.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace Vantrel::Chat::Composition {

using Presentation::ChatPanel;
using Presentation::ChatSessionSummary;
using Presentation::ChatWorkbench;
using Storage::ChatSessionRecorder;
using Storage::ChatSettingsData;

namespace {

void WriteLine(const std::string& line) { ChatAppComposition::WriteDiagnostic(line); }

std::string FaultText(const std::exception_ptr& fault) {
    return vt::TypeFullNameOf(fault) + ": " + vt::MessageOf(fault);
}

template <class T> std::shared_ptr<T> Required(vt::IServiceProvider& services) {
    return services.GetRequiredService<T>();
}

// The pages other parts of the workspace make.
std::shared_ptr<Presentation::ChatHomePage> NewHomePage() { return std::make_shared<Presentation::ChatHomePage>(); }
std::shared_ptr<Presentation::ChatAgentsPage> NewAgentsPage() { return std::make_shared<Presentation::ChatAgentsPage>(); }
std::shared_ptr<Presentation::ChatRunsPage> NewRunsPage(vt::IServiceProvider& services) {
    return std::make_shared<Presentation::ChatRunsPage>(
        services.GetRequiredService<Markup::ControlRegistry>());
}

// The chat remote's retrieval as documentation hits.
vt::Task<std::vector<RagHit>> RetrieveAsync(std::shared_ptr<Application::IChatRemote> remote, std::string question,
                                            vt::CancellationToken cancellation) {
    auto passages = co_await remote->RetrieveAsync(std::move(question), cancellation);
    std::vector<RagHit> hits;
    for (const auto& passage : passages)
        hits.push_back(RagHit{"", "", passage});
    co_return hits;
}

std::shared_ptr<ConversationPaneChain> ChainFor(const std::shared_ptr<ChatAppState>& state,
                                                vt::IServiceProvider& services) {
    std::weak_ptr<ChatAppState> weak = state;
    PaneChainInputs in;
    in.Settings = [weak] {
        auto current = weak.lock();
        return current ? current->Settings : ChatSettingsData::Create("", "");
    };
    in.Store = state->Store;
    in.ModelProbe = state->Probe;
    in.ToolAssembly = state->Tools;
    in.Workbench = state->Workbench;
    in.Work = state->Work;
    in.Dispatcher = state->Dispatcher;
    in.Sessions = state->Sessions;
    in.Workflows = state->Workflows;
    in.ModelClients = state->ModelFactory;
    in.ApiKeys = state->ApiKeys;
    if (auto remote = state->Remote)
        in.Retrieval = [remote](std::string question, vt::CancellationToken cancellation) {
            return RetrieveAsync(remote, std::move(question), std::move(cancellation));
        };
    in.ChatFolder = state->ChatDir;
    in.SkillsFolder = state->SkillsDir;
    in.ZozirBaseUrl = state->ZozirBaseUrl;
    in.AgentEndpoint = state->Options.AgentEndpoint;
    in.AgentChatClients = services.GetService<IAgentChatClientFactory>();
    in.WorkflowAgents = services.GetService<Agents::IWorkflowAgentFactory>();
    in.SelectedAgent = [weak]() -> std::optional<Storage::ChatAgentData> {
        auto current = weak.lock();
        return current ? current->SelectedAgent : std::nullopt;
    };
    in.Solution = [weak]() -> std::shared_ptr<SolutionToolset> {
        auto current = weak.lock();
        return current ? current->Solution : nullptr;
    };
    in.FindSim = [weak]() -> std::optional<SimHarness> {
        auto current = weak.lock();
        return current ? current->Harness : std::nullopt;
    };
    in.SimRuns = services.GetService<ISimRuns>();
    in.ApplyPaneMotion = [weak](ChatPanel& pane) {
        if (auto current = weak.lock()) current->ApplyPaneMotion(pane);
    };
    in.ParseMode = [](const std::string& text) { return ChatAppComposition::ParseMode(text); };
    // Dictation on every pane, and the pane's "folders" command.
    in.AttachDictation = [weak](const std::shared_ptr<ChatPanel>& pane) {
        if (auto current = weak.lock()) DictationWiring::AttachPane(*current, pane);
    };
    in.OpenSessionFolders = [weak](const std::shared_ptr<ChatPanel>& pane) {
        auto current = weak.lock();
        if (current && current->ProjectWiring) current->ProjectWiring->OpenSessionFolders(pane);
    };
    // The panes' agents command opens the conversation's agent picker.
    in.OpenAgentPicker = [weak](const std::shared_ptr<ChatPanel>&) {
        if (auto current = weak.lock()) (void)AgentsWiring::OpenAgentPicker(current);
    };
    return ConversationPaneChain::Create(std::move(in));
}

vt::Task<> Discard(vt::Task<int32_t> task) { (void)co_await task; }

// The tool server and the simulation harness looked for, and the solution opened when the arguments
// name one; on the pool, so a slow folder walk or server start never holds up the frame.
vt::Task<> DiscoverToolsAsync(std::weak_ptr<ChatAppState> weak, std::shared_ptr<FrameDispatcher> dispatcher,
                              std::string programFolder, std::optional<std::string> solutionPath) {
    const bool forSolution = solutionPath.has_value();
    const auto found = ToolDiscovery::Find(
        programFolder, vt::Environment::GetEnvironmentVariable(ToolDiscovery::ServerVariable), forSolution);
    // The app is already up when the search ends: a missing server is said, and the solution stays closed.
    for (const auto& line : found.MissingLines(forSolution)) WriteLine(line);
    std::shared_ptr<SolutionToolset> solution;
    std::optional<std::string> refusal;
    if (solutionPath && found.Server) {
        const std::string full = std::filesystem::absolute(*solutionPath).lexically_normal().string();
        try {
            solution = co_await SolutionToolset::ConnectAsync(*found.Server, full);
        } catch (const std::exception&) {
            refusal = "vantrel-chat: the tool server did not open " + full + " (" +
                      FaultText(std::current_exception()) + ")";
        }
    }
    if (refusal) WriteLine(*refusal);
    auto harness = found.Harness;
    dispatcher->Post([weak, harness, solution] {
        auto current = weak.lock();
        if (!current) return;
        current->Harness = harness;
        if (solution) current->OpenSolution(solution);
    });
}

// The solution session's model, read from the main model client's list on the pool.
vt::Task<> ChooseSolutionModelAsync(std::shared_ptr<IModelClient> client, std::weak_ptr<ChatAppState> weak,
                                    std::shared_ptr<FrameDispatcher> dispatcher) {
    auto models = co_await client->ListModelsAsync();
    auto model = ToolDiscovery::SolutionModel(models);
    dispatcher->Post([weak, model] {
        if (auto current = weak.lock()) current->UseSolutionModel(model);
    });
}

// The start's synchronisation; what it brings down is shown at once on the page the user looks at.
// Settings another computer saved become the current ones, so that the next edit here starts from them.
// The settings edited meanwhile wait for it (the start synced), so that they are written on what it
// brought rather than replace it whole.
vt::Task<> SyncOnceAsync(std::shared_ptr<Application::ChatRemoteSync> sync, std::shared_ptr<Storage::IChatStore> store,
                         std::weak_ptr<ChatAppState> state, std::shared_ptr<FrameDispatcher> dispatcher,
                         std::shared_ptr<vt::TaskCompletionSource<>> synced, vt::CancellationToken closing) {
    std::optional<Storage::ChatSyncResult> result;
    std::optional<ChatSettingsData> settings;
    try {
        // The start's pass stops with the app, as every later pass does: once the app has closed,
        // nothing of this account is sent or fetched (another account may be signing in).
        result = co_await sync->SyncAsync(closing);
        if (result && result->SettingsMoved) settings = co_await store->LoadSettingsAsync();
    } catch (...) {
        synced->TrySetResult();
        throw;
    }
    // Without settings to take, edits need not wait for the frame thread.
    if (!settings) synced->TrySetResult();
    if (!result || !result->ChangedAnything()) co_return;
    dispatcher->Post([state, settings, synced] {
        auto current = state.lock();
        if (current) {
            if (settings && current->SettingsWiring) current->SettingsWiring->TakeSynchronised(*settings);
            if (current->Designer) current->Designer->OpenLatestIfNothingWasOpen();
            ChatRoutes::RefreshShown(*current);
        }
        synced->TrySetResult();
    });
}

// A pane's save, on the pool, over the copy taken on the frame thread: after the save asked for before
// it has ended (so an earlier, shorter transcript never lands over a later one). Every save then
// synchronises, the user's message as much as a reply: a chat that gets no reply (no model answers
// it) reaches the remote store as soon as one that does.
vt::Task<> SaveTranscriptAsync(vt::Task<> previous, std::shared_ptr<ChatSessionRecorder> recorder,
                               std::shared_ptr<Storage::IChatStore> store, std::optional<std::string> agentId,
                               std::string model, vt::ReadOnlyList<ChatMessage> transcript,
                               std::weak_ptr<ChatWorkbench> workbench, std::shared_ptr<FrameDispatcher> dispatcher,
                               std::shared_ptr<Application::ChatRemoteSync> sync, vt::CancellationToken closing) {
    try {
        co_await previous;
    } catch (...) {
        // That save's fault is reported by its own tracking.
    }
    recorder->AgentId = std::move(agentId);
    co_await recorder->RecordAsync(std::move(model), std::move(transcript));
    // The store's list of chats takes the saved one in here, so the workbench's reload on the frame
    // thread finds its header read already instead of reading the whole conversation again.
    (void)co_await store->ListSessionsAsync();
    // The workbench reloads its chat list on its next frame.
    dispatcher->Post([workbench] {
        if (auto shown = workbench.lock()) shown->RequestRefresh();
    });
    // Once the app has closed, no pass starts: another account may be signing in.
    if (sync && !closing.IsCancellationRequested()) (void)co_await sync->SyncAsync(closing);
}

// An edit of the settings is saved, then taken to the remote store at once: a copy edited elsewhere
// later would otherwise be made without it and, being newer, replace it whole. An edit made before
// the start's synchronisation has ended waits for it; a later save asked for meanwhile writes in its
// place.
vt::Task<> SaveSettingsAsync(std::shared_ptr<Application::SettingsService> edits,
                             std::shared_ptr<Application::ChatRemoteSync> sync, ChatSettingsData settings,
                             std::shared_ptr<vt::TaskCompletionSource<>> started,
                             std::shared_ptr<std::atomic<int64_t>> saves, int64_t save, vt::CancellationToken closing) {
    if (started) co_await started->Task();
    if (saves->load() != save) co_return;
    co_await edits->SaveAsync(std::move(settings));
    if (sync && !closing.IsCancellationRequested()) (void)co_await sync->SyncAsync(closing);
}

// What the panes were saving lands in the local store, and one synchronisation takes the store to the
// remote one; true when that pass completed. Nothing here fails: a failure is a pass that did not.
vt::Task<bool> SendSavedAsync(std::vector<vt::Task<>> saves, std::shared_ptr<Application::ChatRemoteSync> sync,
                              vt::CancellationToken cancellation) {
    for (const auto& save : saves) {
        try {
            co_await save;
        } catch (...) {
            // That save's fault is reported by its own tracking.
        }
    }
    if (!sync) co_return true;
    if (cancellation.IsCancellationRequested()) co_return false;
    try {
        co_return (co_await sync->SyncAsync(cancellation)).has_value();
    } catch (...) {
        co_return false;
    }
}

ChatSessionSummary SummaryOf(const Storage::ChatSessionHeader& header) {
    return ChatSessionSummary{header.Id, header.Title, header.ProjectId};
}

Workflows::Ui::JsonValidation CheckJson(const std::string& text) {
    try {
        (void)vt::json::Parse(text);
        return {true, 0};
    } catch (const std::exception&) {
        return {false, 1};
    }
}

// --- the stages of building the app ---------------------------------------------------------------------

// The state, the chat folder and the store.
std::shared_ptr<ChatAppState> NewState(const ChatAppOptions& options, vt::IServiceProvider* provider,
                                       ProgramRunner appearance,
                                       const std::optional<std::string>& programFolder) {
    if (options.Args.IsNull()) throw vt::ArgumentNullException("Args");
    auto state = std::make_shared<ChatAppState>();
    state->Services = provider;
    state->Options = options;
    state->Appearance = std::move(appearance);
    state->Theme = ThemeData::Dark();
    // The signed-in account's workspace; the skill library is the profile's.
    const auto workspace = provider->GetService<ChatWorkspace>();
    const auto chatFolder = workspace ? workspace->ChatFolder : ChatAppOptions::ChatDirFor(options.DataDir);
    state->ChatDir = workspace ? workspace->Folder : chatFolder;
    state->Store = Required<Storage::IChatStore>(*provider);
    state->SkillsDir = vt::Path::Combine(chatFolder, "skills");
    state->Args = options.Args;
    state->ProgramFolder = programFolder ? *programFolder : vt::Environment::BaseDirectory();
    return state;
}

// The settings, or fresh ones.
vt::Task<> ReadSettingsAsync(std::shared_ptr<ChatAppState> state) {
    auto loaded = co_await state->Store->LoadSettingsAsync();
    state->Settings = loaded ? std::move(*loaded) : ChatSettingsData::Create("", "");
}

// The frame thread's dispatcher and the optional services.
void TakeFrameServices(ChatAppState& state) {
    auto& services = *state.Services;
    state.Dispatcher = services.GetService<FrameDispatcher>();
    if (!state.Dispatcher) throw ChatAppBuildException(std::string(ChatAppComposition::NoDispatcherMessage));
    state.Remote = services.GetService<Application::IChatRemote>();
    state.Probe = Required<Application::IModelProbe>(services);
    state.ModelFactory = services.GetService<Application::IModelClientFactory>();
    state.Launcher = services.GetService<Application::IExternalLauncher>();
    state.StorageProbe = services.GetService<Application::IStorageProbe>();
    if (!state.StorageProbe) state.StorageProbe = std::make_shared<Application::NoStorageProbe>();
}

// This start is stamped; the moment before it is what "since you were away" counts from.
vt::Task<> StampStartAsync(std::shared_ptr<ChatAppState> state) {
    state->LastOpenedBefore = state->Settings.LastOpenedAt;
    ChatSettingsData stamped = state->Settings;
    stamped.LastOpenedAt = vt::DateTime::UtcNow();
    state->Settings = stamped;
    state->SettingsTaken = stamped;
    state->SettingsSaved = stamped;
    co_await state->Store->SaveSettingsAsync(std::move(stamped));
    state->StartSynced = std::make_shared<vt::TaskCompletionSource<>>(vt::TaskCreationOptions::RunContinuationsAsynchronously);
}

// Keys, probes and the chat services; the background work tracker.
void TakeChatServices(ChatAppState& state) {
    auto& services = *state.Services;
    state.ApiKeys = services.GetService<Application::IApiKeyStore>();
    if (!state.ApiKeys)
        state.ApiKeys = std::shared_ptr<Application::IApiKeyStore>(Application::NoApiKeys::Shared());
    state.ConnectionProbe = Required<Application::ConnectionProbeService>(services);
    state.ZozirBaseUrl = state.Options.ZozirBaseUrl.value_or("");
    state.Sync = Required<Application::ChatRemoteSync>(services);
    state.Agents = Required<Application::AgentService>(services);
    state.Maintenance = Required<Application::SettingsMaintenanceService>(services);
    state.SettingsEdits = Required<Application::SettingsService>(services);
    state.Sessions = Required<Application::SessionService>(services);
    state.Projects = Required<Application::ProjectService>(services);
    state.Runs = Required<Application::RunService>(services);
    state.Home = Required<Application::HomeService>(services);
    state.Runners = Required<Application::RunnerRegistry>(services);
    state.Schedules = Required<Application::ScheduleService>(services);
    state.Workflows = Required<Application::WorkflowService>(services);

    state.Work = std::make_shared<Vantrel::Application::PendingWork>([](std::exception_ptr fault) {
        WriteLine("vantrel-chat: background work failed (" + FaultText(fault) + ")");
    });
}

// The local runner, once; the runner health and abandoned runs in the background.
vt::Task<> PrepareRunnersAsync(std::shared_ptr<ChatAppState> state) {
    auto runners = co_await state->Store->ListRunnersAsync();
    const auto local = std::find_if(runners.begin(), runners.end(), [](const Storage::RunnerData& runner) {
        return runner.Id == Storage::RunnerData::LocalId;
    });
    // A local runner saved under the name an earlier build gave it ("This Mac", false here) takes
    // this machine's name; one the person renamed keeps theirs.
    if (local != runners.end() && local->DisplayName == Storage::RunnerData::EarlierLocalName) {
        auto renamed = *local;
        renamed.DisplayName = std::string(Storage::RunnerData::LocalName);
        (void)state->Work->Track(state->Store->SaveRunnerAsync(std::move(renamed)));
    }
    if (local == runners.end())
        (void)state->Work->Track(state->Store->SaveRunnerAsync(Storage::RunnerData::Local(
            std::string(ChatAppComposition::LocalRunnerAddress), vt::DateTime::UtcNow())));
    (void)state->Work->Track(state->Runners->RefreshAsync());
    (void)state->Work->Track(Discard(state->Runs->CloseAbandonedAsync()));
}

// The shell and its pages.
void BuildShell(ChatAppState& state) {
    auto& services = *state.Services;
    state.SelectedAgent.reset();
    auto description = Presentation::ChatShellDocument::TryDescribe(Presentation::ChatShellDocument::DefaultPath(),
                                                                    &WriteLine);
    auto workbench = std::make_shared<ChatWorkbench>();
    auto settingsPage = std::make_shared<Presentation::ChatSettingsPage>();
    auto workflowsPage = std::make_shared<Workflows::Ui::ChatWorkflowsPage>();
    Presentation::ChatShellPages pages;
    pages.Workbench = workbench;
    state.HomePage = NewHomePage();
    state.AgentsPage = NewAgentsPage();
    state.RunsPage = NewRunsPage(services);
    pages.Home = state.HomePage;
    pages.HomeComposer =
        [home = std::weak_ptr<Presentation::ChatHomePage>(state.HomePage)]() -> std::shared_ptr<UiElement> {
        auto page = home.lock();
        return page ? page->Composer() : nullptr;
    };
    pages.Agents = state.AgentsPage;
    pages.Runs = state.RunsPage;
    pages.Workflows = workflowsPage;
    pages.Settings = settingsPage;
    state.Shell = std::make_shared<Presentation::ChatAppShell>(std::move(description), std::move(pages));
    state.Workbench = workbench;
    state.MainPane = workbench->FirstPane();
    state.SettingsPage = settingsPage;
    state.WorkflowsPage = workflowsPage;
    state.Tools = Required<AgentToolAssembly>(services);
}

// The rail's width is a setting.
void WireRailWidth(const std::shared_ptr<ChatAppState>& state) {
    std::weak_ptr<ChatAppState> weak = state;
    state->Rail = state->Shell->Nav();
    state->Rail->SetDisplayMode(state->Settings.RailExpanded ? NavigationDisplayMode::Expanded
                                                             : NavigationDisplayMode::Compact);
    // Only the user's own folding is kept: the host that opens the rail beside its own, or a window too
    // narrow for it, changes no setting (and so replaces no copy edited elsewhere).
    state->Rail->DisplayModeToggled.Add([weak](NavigationDisplayMode mode) {
        auto current = weak.lock();
        if (!current) return;
        ChatSettingsData edited = current->Settings;
        edited.RailExpanded = mode == NavigationDisplayMode::Expanded;
        current->ReplaceSettings(std::move(edited));
    });
}

// Contributed grants and the skills section.
void WireSkills(const std::shared_ptr<ChatAppState>& state) {
    std::weak_ptr<ChatAppState> weak = state;
    auto& settingsPage = state->SettingsPage;
    if (!state->Tools->ContributedGrants().empty())
        settingsPage->SetContributedGrants(
            std::vector<ChatToolGrant>(state->Tools->ContributedGrants().begin(), state->Tools->ContributedGrants().end()));
    state->Skills = std::make_shared<SkillService>(state->SkillsDir);
    auto skills = settingsPage->Skills();
    // A skill whose files went away or cannot be read or written is told where it was clicked; the list
    // is read again after a failed open, and a failed save keeps the draft in the editor.
    skills->OpenRequested.Add([weak](const SkillEntry& entry) {
        auto current = weak.lock();
        if (!current) return;
        SkillDraft draft;
        if (!SkillDialogs::Attempt(*current, SkillDialogs::OpenFailedTitle,
                                   [&] { draft = current->Skills->Open(entry); })) {
            current->RefreshSkills(false);
            return;
        }
        current->SettingsPage->Skills()->ShowEditor(entry, draft);
    });
    skills->SaveRequested.Add([weak](const SkillEntry& entry, const SkillDraft& draft) {
        auto current = weak.lock();
        if (!current) return;
        bool saved = false;
        if (!SkillDialogs::Attempt(*current, SkillDialogs::SaveFailedTitle,
                                   [&] { saved = current->Skills->Save(entry, draft); }) ||
            !saved)
            return;
        current->RefreshSkills();
        current->SettingsPage->Skills()->ShowLibrary();
        current->SettingsPage->Skills()->MountView();
    });
}

// Dictation, before the panes are dressed; every pane is dressed and saved like the main one and the
// active account drives the main pane; the solution's tool server and the simulation harness, looked for
// in the background; persistence of the main pane and the workbench's store callbacks; the workbench's
// project and chat hooks.
void WirePanes(const std::shared_ptr<ChatAppState>& state) {
    std::weak_ptr<ChatAppState> weak = state;
    DictationWiring::Install(*state);

    state->Chain = ChainFor(state, *state->Services);
    (void)state->Chain->DressPane(state->MainPane);
    state->Workbench->PaneFactory = [weak]() -> std::shared_ptr<ChatPanel> {
        auto pane = std::make_shared<ChatPanel>();
        if (auto current = weak.lock()) {
            (void)current->Chain->DressPane(pane);
            current->WirePersistence(pane);
        }
        pane->RefreshModels();
        return pane;
    };
    state->Chain->ApplyActiveAccount();

    state->SolutionPath = ToolDiscovery::SolutionArgument(state->Args);
    (void)state->Work->Track(vt::Run([weak, dispatcher = state->Dispatcher, folder = state->ProgramFolder,
                                      solution = state->SolutionPath] {
        return DiscoverToolsAsync(weak, dispatcher, folder, solution);
    }));

    state->WirePersistence(state->MainPane);
    state->InstallWorkbenchSources();

    ProjectsWiring::Install(state);
}

// The last conversation comes back, unless the app was started for a solution.
void RestoreLatest(ChatAppState& state, const std::optional<Storage::ChatSessionData>& latest) {
    if (latest && !state.SolutionPath) {
        auto transcript = latest->ToTranscript();
        state.Recorders[state.MainPane.get()]->Current = *latest;
        state.MainPane->LoadTranscript(std::vector<ChatMessage>(transcript.begin(), transcript.end()));
    }
}

// One synchronisation in the background.
void StartSync(const std::shared_ptr<ChatAppState>& state) {
    std::weak_ptr<ChatAppState> weak = state;
    auto sync = state->Sync;
    auto store = state->Store;
    auto dispatcher = state->Dispatcher;
    auto synced = state->StartSynced;
    auto closing = state->Closing->Token();
    (void)state->Work->Track(vt::Run([sync, store, weak, dispatcher, synced, closing] {
        return SyncOnceAsync(sync, store, weak, dispatcher, synced, closing);
    }));
}

// The main pane's links and settings button.
void WireMainPane(const std::shared_ptr<ChatAppState>& state) {
    std::weak_ptr<ChatAppState> weak = state;
    state->MainPane->SettingsRequested.Add([weak] {
        auto current = weak.lock();
        if (!current) return;
        const int32_t index = ChatAppComposition::RailIndex(*current->Rail, "Settings");
        if (index >= 0) current->Rail->SetSelectedIndex(index);
        else current->Shell->ShowPage(current->Shell->SettingsHost());
    });
    state->MainPane->LinkActivated.Add([weak](const std::string& target) {
        auto current = weak.lock();
        if (!current || target.size() <= 3 || vt::text::ToLowerInvariant(target.substr(0, 4)) != "http") return;
        current->OpenExternal(target);
    });
    state->MainPane->RefreshModels();
    state->Rail->SetSelectedIndex(ChatAppComposition::RailIndex(*state->Rail, "Chats"));
}

// The settings page; the home page (no dictate button unless dictation can work); the runs and agents
// pages, and their refresh whenever the rail shows them; the project dialog's "Schedule…", which opens
// the schedule editor for a new schedule.
void WirePages(const std::shared_ptr<ChatAppState>& state) {
    SettingsPageWiring::Install(state);
    DictationWiring::AttachHome(*state, state->HomePage);
    state->HomeWire = HomeWiring::Attach(state);
    RunsWiring::Attach(state);
    AgentsWiring::Attach(state);
    if (state->ProjectWiring)
        state->ProjectWiring->OpenNewSchedule = [weak = std::weak_ptr<ChatAppState>(state)] {
            if (auto current = weak.lock()) (void)RunsWiring::ShowScheduleEditor(current, std::nullopt);
        };
    ChatRoutes::AttachRefreshes(*state);
}

// The rail navigates; the app's scene.
void BuildScene(const std::shared_ptr<ChatAppState>& state) {
    std::weak_ptr<ChatAppState> weak = state;
    state->Rail->SelectionChanged.Add([weak](int32_t index) {
        if (auto current = weak.lock()) current->Navigate(index);
    });

    state->Scene = std::make_shared<UiScene>();
    state->Scene->SetRoot(state->Shell);
    state->Scene->SetDispatcher(state->Dispatcher);
    state->Scene->SetTheme(state->Theme);
    state->Scene->SetOnDispatchError([](std::exception_ptr fault) {
        WriteLine("vantrel-chat: a queued continuation failed (" + FaultText(fault) + ")");
    });
}

// Scheduling and retry on the runs page; the skills section's dialogs; the workflow library's actions,
// Save, and runs on the canvas; the app's shortcuts (find, and undo and redo on the Workflows page); the
// app opens on Home.
void FinishWiring(const std::shared_ptr<ChatAppState>& state) {
    RunsWiring::AttachScheduleAndRetry(state);
    SkillDialogs::Attach(state);
    state->Designer->WireLibraryAndRuns();

    AppShortcuts::Install(*state);

    state->Shell->ShowPage(state->Shell->HomeHost());
    state->Rail->SetSelectedIndex(ChatAppComposition::RailIndex(*state->Rail, "Home"));
}

vt::Task<std::shared_ptr<ChatAppState>> BuildCoreAsync(ChatAppOptions options, vt::IServiceProvider* provider,
                                                       ProgramRunner appearance,
                                                       std::optional<std::string> programFolder) {
    auto state = NewState(options, provider, std::move(appearance), programFolder);

    // The last conversation is read on the pool while the app is built; the main pane takes it below.
    auto storeForLatest = state->Store;
    auto latestRead =
        vt::Run([storeForLatest] { return ChatSessionRecorder::LoadLatestAsync(*storeForLatest); });

    co_await ReadSettingsAsync(state);
    TakeFrameServices(*state);
    co_await StampStartAsync(state);
    state->ApplyTheme();
    TakeChatServices(*state);
    co_await PrepareRunnersAsync(state);
    BuildShell(*state);
    WireRailWidth(state);
    WireSkills(state);
    WirePanes(state);
    auto latest = co_await latestRead;
    RestoreLatest(*state, latest);
    StartSync(state);
    WireMainPane(state);
    WirePages(state);

    // The designer: the most recent workflow, or the empty page, with the library and its actions.
    state->Designer = co_await WorkflowDesigner::InstallAsync(state);
    state->WorkflowsPage->RunPane()->SetJsonCheck(&CheckJson);

    BuildScene(state);
    FinishWiring(state);
    co_return state;
}

} // namespace

// --- the state's own operations -------------------------------------------------------------------------

void ChatAppState::ReplaceSettings(ChatSettingsData edited) {
    edited.UpdatedUtc = vt::DateTime::UtcNow();
    Settings = edited;
    SaveSettings(std::move(edited));
}

void ChatAppState::SaveSettings(ChatSettingsData settings) {
    // A control set to the value it shows edits nothing, and neither does a profile that never edited
    // its settings: nothing is written, so no copy edited elsewhere is replaced, and the stamp stays.
    if (Application::SettingsEdits::Same(settings, SettingsSaved)) {
        if (Application::SettingsEdits::Same(Settings, SettingsSaved)) Settings.UpdatedUtc = SettingsSaved.UpdatedUtc;
        return;
    }
    SettingsSaved = settings;
    const int64_t save = ++*SettingsSaves;
    (void)Work->Track(
        SaveSettingsAsync(SettingsEdits, Sync, std::move(settings), StartSynced, SettingsSaves, save, Closing->Token()));
}

bool ChatAppState::SendBeforeClosing(vt::TimeSpan bound) {
    std::vector<vt::Task<>> saves;
    for (const auto& [pane, save] : PaneSaves)
        if (save) saves.push_back(save);
    // Only a workspace that synchronises has anything to send; the others wait for their saves alone.
    const bool remote = Sync && Sync->Enabled() && Sync->Remote();
    auto sync = remote ? Sync : nullptr;
    auto token = Closing->Token();
    auto sending = vt::Run([saves, sync, token] { return SendSavedAsync(saves, sync, token); });
    (void)Work->Track(sending);
    (void)vt::WhenAny(sending, vt::Delay(bound)).GetResult();
    const bool sent = sending.IsCompletedSuccessfully() && sending.GetResult();
    // Whatever pass is still running stops, and none starts: nothing of this account is sent once the
    // app has gone (another account may sign in next).
    Closing->Cancel();
    if (remote && !sent) WriteLine(std::string(ChatAppComposition::NotSentAtCloseLine));
    return sent;
}

bool ChatAppState::ReduceMotion() const { return Settings.ReduceMotion.value_or(false); }

void ChatAppState::ApplyPaneMotion(ChatPanel& pane) const {
    pane.SetExpandActivityWhileRunning(Settings.ExpandActivityWhileRunning);
    pane.SetReduceMotion(ReduceMotion());
}

void ChatAppState::ApplyTheme() {
    auto theme = ChatAppComposition::ResolveTheme(Settings.Theme, Appearance);
    if (ReduceMotion()) theme->Motion = MotionTokens::None();
    Theme = theme;
    if (Scene) Scene->SetTheme(Theme);
    // Hosted, the chat's pages are drawn by the host's window, which takes the choice from here.
    if (WindowTheme) WindowTheme(theme->IsLight);
}

void ChatAppState::FollowWindowTheme(bool isLight) {
    if (Theme && Theme->IsLight == isLight) return;
    auto edited = Settings;
    edited.Theme = isLight ? "light" : "dark";
    ReplaceSettings(std::move(edited));
    auto theme = isLight ? ThemeData::Light() : ThemeData::Dark();
    if (ReduceMotion()) theme->Motion = MotionTokens::None();
    Theme = theme;
    if (Scene) Scene->SetTheme(Theme);
    if (SettingsPage)
        SettingsPage->ThemeChoice()->SetSelectedIndex(Application::SettingsEdits::ThemeIndexFor(Settings.Theme));
}

void ChatAppState::WirePersistence(const std::shared_ptr<ChatPanel>& pane) {
    Recorders[pane.get()] = std::make_shared<ChatSessionRecorder>(Store);
    std::weak_ptr<ChatAppState> weak = shared_from_this();
    std::weak_ptr<ChatPanel> weakPane = pane;
    auto save = [weak, weakPane] {
        auto current = weak.lock();
        auto shown = weakPane.lock();
        if (!current || !shown) return;
        auto recorder = current->Recorders[shown.get()];
        std::optional<std::string> agentId;
        if (current->SelectedAgent) agentId = current->SelectedAgent->Id;
        vt::ReadOnlyList<ChatMessage> transcript(std::vector<ChatMessage>(shown->Messages()));
        std::string model = shown->Model();
        std::weak_ptr<ChatWorkbench> workbench = current->Workbench;
        auto dispatcher = current->Dispatcher;
        auto sync = current->Sync;
        auto store = current->Store;
        auto closing = current->Closing->Token();
        auto found = current->PaneSaves.find(shown.get());
        vt::Task<> previous = found != current->PaneSaves.end() ? found->second : vt::CompletedTask();
        auto saved = vt::Run([previous, recorder, store, agentId, model, transcript, workbench, dispatcher, sync,
                              closing] {
            return SaveTranscriptAsync(previous, recorder, store, agentId, model, transcript, workbench, dispatcher,
                                       sync, closing);
        });
        current->PaneSaves[shown.get()] = saved;
        (void)current->Work->Track(saved);
    };
    pane->MessageSent.Add([save](const ChatMessage&) { save(); });
    pane->MessageCompleted.Add([save](const ChatMessage&) { save(); });
}

void ChatAppState::InstallWorkbenchSources() {
    auto store = Store;
    Workbench->SessionSource = [store] {
        std::vector<ChatSessionSummary> rows;
        for (const auto& header : store->ListSessionsAsync().GetResult())
            rows.push_back(SummaryOf(header));
        return rows;
    };
    Workbench->SearchSource = [store](const std::string& text) {
        std::vector<ChatSessionSummary> rows;
        for (const auto& header : Storage::ChatSearch::SearchSessionsAsync(*store, text).GetResult())
            rows.push_back(SummaryOf(header));
        return rows;
    };
    Workbench->ProjectSource = [store] {
        std::vector<ChatWorkbench::Project> rows;
        for (const auto& project : store->ListProjectsAsync().GetResult())
            rows.emplace_back(project.Id, project.Name);
        return rows;
    };
    // A chat opened in a pane shows its transcript and is recorded into from then on; a new chat
    // gets a recorder of its own, so it never writes over the chat the pane showed before.
    Workbench->TranscriptSource = [store](const std::string& id) -> std::optional<std::vector<ChatMessage>> {
        auto session = store->LoadSessionAsync(id).GetResult();
        if (!session) return std::vector<ChatMessage>{};
        auto transcript = session->ToTranscript();
        return std::vector<ChatMessage>(transcript.begin(), transcript.end());
    };
    std::weak_ptr<ChatAppState> weak = shared_from_this();
    Workbench->PaneSessionChanged.Add([weak](const std::shared_ptr<ChatPanel>& pane, const std::optional<std::string>& id) {
        auto current = weak.lock();
        if (!current || !pane) return;
        auto recorder = std::make_shared<ChatSessionRecorder>(current->Store);
        recorder->ProjectId = current->Workbench->SelectedProjectId();
        if (id) {
            if (auto session = current->Store->LoadSessionAsync(*id).GetResult()) {
                if (!session->Model.empty() && session->Model != pane->Model()) {
                    pane->SetModel(session->Model);
                    pane->SyncModelPicker();
                }
                recorder->Current = std::move(*session);
            }
        }
        current->Recorders[pane.get()] = std::move(recorder);
    });
}

void ChatAppState::Navigate(int32_t index) {
    const auto& items = Rail->Items();
    if (index < 0 || index >= static_cast<int32_t>(items.size())) return;
    const std::string label = items[static_cast<size_t>(index)]->Text;
    if (label == "Home") {
        Shell->ShowPage(Shell->HomeHost());
    } else if (label == "Chats") {
        Shell->ShowPage(Workbench);
    } else if (label == "New Chat") {
        Workbench->NewChat();
        Shell->ShowPage(Workbench);
        Rail->SetSelectedIndex(ChatAppComposition::RailIndex(*Rail, "Chats"));
    } else if (label == "Projects") {
        Shell->ShowPage(Shell->ProjectsHost());
    } else if (label == "Agents") {
        Shell->ShowPage(Shell->AgentsHost());
    } else if (label == "Workflows") {
        Shell->ShowPage(Shell->WorkflowsHost());
    } else if (label == "Runs") {
        Shell->ShowPage(Shell->RunsHost());
    } else if (label == "Settings") {
        Shell->ShowPage(Shell->SettingsHost());
    }
}

void ChatAppState::RefreshSkills(bool tellFailure) {
    std::optional<SkillScanResult> library;
    try {
        library = Skills->Library();
    } catch (...) {
        if (FrameGuard::IsOutOfMemory(std::current_exception())) throw;
        if (tellFailure) SkillDialogs::Tell(*this, SkillDialogs::ListFailedTitle, std::current_exception());
        return;
    }
    SettingsPage->Skills()->SetSkills(library->Skills, Skills->Root());
}

void ChatAppState::OpenExternal(const std::string& target) {
    if (!Launcher) return;
    try {
        Launcher->Open(target);
    } catch (const std::exception&) {
        if (auto scene = Shell->Scene())
            MessageBox::Show(scene, "Couldn't open it", target + "\n\n" + vt::MessageOf(std::current_exception()), {},
                             {"OK"});
    }
}

void ChatAppState::OpenSolution(std::shared_ptr<SolutionToolset> solution) {
    Solution = std::move(solution);
    if (auto client = Chain->MainModelClient()) {
        std::weak_ptr<ChatAppState> weak = shared_from_this();
        auto dispatcher = Dispatcher;
        (void)Work->Track(vt::Run([client, weak, dispatcher] { return ChooseSolutionModelAsync(client, weak, dispatcher); }));
        return;
    }
    UseSolutionModel(ToolDiscovery::SolutionModel({}));
}

void ChatAppState::UseSolutionModel(const std::string& model) {
    if (MainPane->Model() != model) {
        MainPane->SetModel(model);
        MainPane->SyncModelPicker();
    }
    MainPane->SetSystemPrompt("");
    Chain->RebuildAgent();
}

void ChatAppState::Ask(const std::string& question) {
    const int32_t chats = ChatAppComposition::RailIndex(*Rail, "New Chat");
    if (chats >= 0) Rail->SetSelectedIndex(chats);
    else {
        Workbench->NewChat();
        Shell->ShowPage(Workbench);
    }
    if (auto pane = Workbench->ActivePane()) pane->Send(question);
}

// --- the build ---------------------------------------------------------------------------------------------

vt::Task<std::shared_ptr<ChatAppState>> ChatAppComposition::BuildStateAsync(ChatAppOptions options,
                                                                           vt::IServiceProvider& services,
                                                                           ProgramRunner appearance,
                                                                           std::optional<std::string> programFolder) {
    return BuildCoreAsync(std::move(options), &services, std::move(appearance), std::move(programFolder));
}

ChatApp ChatAppComposition::AppOf(const std::shared_ptr<ChatAppState>& state) {
    ChatApp app;
    app.Scene = state->Scene;
    app.Shell = state->Shell;
    app.Work = state->Work;
    app.DataDir = state->ChatDir;
    app.Dispatcher = state->Dispatcher;
    app.Title = ToolDiscovery::TitleFor(state->SolutionPath);
    std::weak_ptr<ChatAppState> weak = state;
    // The app keeps its state alive; the state's own callbacks hold it weakly.
    app.Reload = [state] {
        if (state->HomeWire) state->HomeWire->Refresh();
        AgentsWiring::RefreshAgentsPage(*state);
    };
    app.Ask = [weak](const std::string& question) {
        if (auto current = weak.lock()) current->Ask(question);
    };
    app.Close = [weak](vt::TimeSpan bound) {
        auto current = weak.lock();
        return !current || current->SendBeforeClosing(bound);
    };
    app.UseWindowTheme = [weak](std::function<void(bool)> apply) {
        auto current = weak.lock();
        if (!current) return;
        current->WindowTheme = std::move(apply);
    };
    app.WindowThemeChanged = [weak](bool isLight) {
        if (auto current = weak.lock()) current->FollowWindowTheme(isLight);
    };
    return app;
}

namespace {
vt::Task<ChatApp> BuildAppAsync(ChatAppOptions options, vt::IServiceProvider* services) {
    auto state = co_await BuildCoreAsync(std::move(options), services, {}, std::nullopt);
    co_return ChatAppComposition::AppOf(state);
}
} // namespace

vt::Task<ChatApp> ChatAppComposition::BuildAsync(ChatAppOptions options, vt::IServiceProvider& services) {
    return BuildAppAsync(std::move(options), &services);
}

// --- shared functions --------------------------------------------------------------------------------------

std::shared_ptr<ThemeData> ChatAppComposition::ResolveTheme(const std::optional<std::string>& theme,
                                                            const ProgramRunner& run) {
    if (theme && *theme == "light") return ThemeData::Light();
    if (!theme || *theme != "system") return ThemeData::Dark();
    return SystemAppearance::PrefersDark(run) ? ThemeData::Dark() : ThemeData::Light();
}

ChatInteractionMode ChatAppComposition::ParseMode(const std::optional<std::string>& text) {
    if (text && *text == "auto") return ChatInteractionMode::Auto;
    if (text && *text == "plan") return ChatInteractionMode::Plan;
    return ChatInteractionMode::Manual;
}

IconGlyph ChatAppComposition::GlyphFor(const Storage::ProviderAccount& account) {
    if (account.Id == "zozir") return IconGlyph::Bolt;
    const std::string& url = account.BaseUrl;
    if (url.find("127.0.0.1") != std::string::npos || url.find("localhost") != std::string::npos)
        return IconGlyph::Computer;
    return IconGlyph::Cloud;
}

int32_t ChatAppComposition::StepCount(const Storage::WorkflowData& workflow) {
    try {
        return static_cast<int32_t>(Workflows::WorkflowJson::Deserialize(workflow.Document).Nodes.size());
    } catch (const std::exception&) {
        return 0;
    }
}

std::string ChatAppComposition::FirstText(const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [name, text] : values)
        if (!text.empty()) return text;
    return {};
}

std::shared_ptr<Dialog> ChatAppComposition::Notice(const std::string& title, const std::string& text) {
    auto dialog = std::make_shared<Dialog>();
    dialog->SetTitle(title);
    dialog->SetWidth(420);
    auto body = std::make_shared<TextBlock>();
    body->SetText(text);
    body->SetFontSize(12.5f);
    body->SetLineSpacing(1.5f);
    dialog->SetContent(body);
    dialog->Buttons().push_back(Dismiss(dialog, std::make_shared<Button>("OK")));
    dialog->SyncChildren();
    return dialog;
}

std::shared_ptr<Button> ChatAppComposition::Dismiss(const std::shared_ptr<Dialog>& dialog,
                                                    std::shared_ptr<Button> button) {
    std::weak_ptr<Dialog> weak = dialog;
    button->Clicked.Add([weak] {
        if (auto shown = weak.lock()) shown->Close();
    });
    return button;
}

std::string ChatAppComposition::DiagnosticLine(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char c = text[i++];
        line += (c == '\n' || c == '\r') ? ' ' : c;
        if (c != '/' || line.size() < 3 || line.compare(line.size() - 3, 3, "://") != 0) continue;
        // "scheme://user:secret@host": what stands before the "@" of the authority is left out.
        size_t end = i;
        while (end < text.size() && text[end] != '/' && text[end] != '@' && text[end] != ' ' && text[end] != ')' &&
               text[end] != '\n' && text[end] != '\r')
            ++end;
        if (end < text.size() && text[end] == '@') i = end + 1;
    }
    return line;
}

void ChatAppComposition::WriteDiagnostic(std::string_view text) { std::cout << DiagnosticLine(text) << std::endl; }

int32_t ChatAppComposition::RailIndex(const NavigationView& rail, std::string_view label) {
    const auto& items = rail.Items();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->Text == label) return static_cast<int32_t>(i);
    return -1;
}

} // namespace Vantrel::Chat::Composition
