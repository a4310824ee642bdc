#include "Chat/Workspace/Composition/HomeWiring.h"

#include "Chat/Workspace/Composition/AgentsWiring.h"
#include "Chat/Workspace/Composition/ChatRoutes.h"

#include "Chat/Data/Application/ChatRemoteSync.h"
#include "Chat/Runtime/Application/ConnectionProbeService.h"
#include "Chat/Runtime/Application/HomeService.h"
#include "Chat/Runtime/Application/RunService.h"
#include "Chat/Runtime/Application/RunnerRegistry.h"
#include "Chat/Workspace/Presentation/ChatHomeContent.h"
#include "Chat/Workspace/Presentation/ChatHomePage.h"
#include "Chat/Workspace/Presentation/ChatPanel.h"
#include "Chat/Workspace/Presentation/ChatRunsPage.h"
#include "Chat/Workspace/Presentation/ChatSettingsPage.h"
#include "Chat/Workspace/Presentation/ChatWorkbench.h"
#include "Chat/Data/Storage/IChatStore.h"

#include "Toolkit/Controls/MessageBox.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/thread_pool.h"

#include <utility>

namespace Vantrel::Chat::Composition {

using Presentation::ChatHomePage;
using Presentation::ChatSettingsCategory;

namespace {

void ShowSettings(ChatAppState& state, std::optional<ChatSettingsCategory> category) {
    if (category) state.SettingsPage->SetSelectedCategory(*category);
    ChatRoutes::Go(state, "Settings");
}

vt::ReadOnlyList<std::string> ModelsOf(const Presentation::ChatPanel& pane) {
    return vt::ReadOnlyList<std::string>(std::vector<std::string>(pane.ModelPicker()->Items()));
}

struct HomeSnapshot {
    Application::HomeColumns Columns;
    Application::HomeAway Away;
    vt::ReadOnlyList<Storage::RunnerData> Runners = vt::ReadOnlyList<Storage::RunnerData>::Empty();
};

// The columns, the runners, and the away runs unless the last ones are kept.
vt::Task<HomeSnapshot> ReadSnapshotAsync(std::shared_ptr<Application::HomeService> home,
                                         std::shared_ptr<Storage::IChatStore> store,
                                         std::optional<Application::HomeAway> kept, std::optional<vt::DateTime> since) {
    HomeSnapshot snapshot;
    auto columns = home->ColumnsAsync();
    snapshot.Columns = co_await columns;
    if (store) {
        auto runners = store->ListRunnersAsync();
        snapshot.Runners = co_await runners;
    }
    if (kept) {
        snapshot.Away = std::move(*kept);
    } else {
        auto away = home->AwayAsync(since);
        snapshot.Away = co_await away;
    }
    co_return snapshot;
}

// The footer's probe of the active account on the pool: its verdict follows the endpoint's name.
vt::Task<> ProbeAsync(std::shared_ptr<Application::ConnectionProbeService> probe, Storage::ProviderAccount account,
                      std::string endpoint, std::shared_ptr<FrameDispatcher> dispatcher,
                      std::weak_ptr<Presentation::ChatHomePage> page) {
    auto result = co_await probe->TestAsync(std::move(account), std::nullopt);
    dispatcher->Post([result, endpoint, page] {
        auto shown = page.lock();
        if (!shown) return;
        shown->ProbeText()->SetText(Application::HomeService::Join(endpoint, result.Line));
        shown->Layout();
    });
}

// The account the settings name as active, when it is among their accounts.
const Storage::ProviderAccount* ActiveAccountOf(const Storage::ChatSettingsData& settings) {
    if (!settings.ActiveAccountId) return nullptr;
    for (const auto& account : settings.Accounts)
        if (account.Id == *settings.ActiveAccountId) return &account;
    return nullptr;
}

} // namespace

std::shared_ptr<HomeWiring> HomeWiring::Attach(const std::shared_ptr<ChatAppState>& state) {
    vt::ArgumentException::ThrowIfNull(state->HomePage, "state.HomePage");
    std::shared_ptr<HomeWiring> wiring(new HomeWiring(state));
    wiring->Subscribe();
    return wiring;
}

void HomeWiring::AddAttachment(Presentation::AttachmentPicker::Picked attachment) {
    // The same file picked again replaces the first: it goes with the message once.
    std::erase_if(m_attachments, [&](const auto& held) { return held.Name == attachment.Name; });
    m_attachments.push_back(std::move(attachment));
    if (auto state = m_state.lock()) state->HomePage->ShowAttachments(static_cast<int32_t>(m_attachments.size()));
}

void HomeWiring::Subscribe() {
    auto state = m_state.lock();
    auto& page = *state->HomePage;
    page.SetSendKey(state->Settings.ComposerSendKey);
    std::weak_ptr<HomeWiring> weak = shared_from_this();
    std::weak_ptr<ChatAppState> weakState = m_state;
    // Each handler finds the wiring and the state alive, or does nothing.
    auto with = [weak, weakState](auto action) {
        return [weak, weakState, action](auto&&... args) {
            auto self = weak.lock();
            auto current = weakState.lock();
            if (self && current) action(*self, *current, args...);
        };
    };

    page.AttachRequested.Add(with([](HomeWiring& self, ChatAppState& current) {
        auto scene = current.HomePage->Scene();
        auto picked = Presentation::AttachmentPicker::Pick(scene ? scene->FileDialogs().get() : nullptr);
        if (picked) self.AddAttachment(std::move(*picked));
    }));
    page.Submitted.Add(with([](HomeWiring& self, ChatAppState&, const std::string& text) { self.Send(text); }));
    page.ProbeRequested.Add(with([](HomeWiring&, ChatAppState& current) {
        current.Sync->Forget();
        const auto endpoint = Application::HomeService::EndpointLabel(current.Settings);
        // Without an active account the link still answers: it says why nothing was asked.
        current.HomePage->ProbeText()->SetText(endpoint.empty() && !ActiveAccountOf(current.Settings)
                                                   ? std::string(NothingToProbe)
                                                   : endpoint);
        current.HomePage->Layout();
        // The link names a probe: the active account is asked for its models, and the line says how it went.
        const auto* account = ActiveAccountOf(current.Settings);
        if (!current.ConnectionProbe || !account) return;
        (void)current.Work->Track(
            ProbeAsync(current.ConnectionProbe, *account, endpoint, current.Dispatcher, current.HomePage));
    }));
    page.SetUpRunnerRequested.Add(
        with([](HomeWiring&, ChatAppState& current) { ShowSettings(current, ChatSettingsCategory::AgentsTools); }));
    page.AllRunsRequested.Add(with([](HomeWiring&, ChatAppState& current) {
        current.RunsPage->ClearFilters();
        ChatRoutes::Go(current, "Runs");
    }));
    page.StopRequested.Add(with([](HomeWiring& self, ChatAppState& current, const std::string& runId) {
        (void)current.Work->Track(self.StopAsync(runId));
    }));
    page.ModelOptions = [weakState]() -> std::vector<std::string> {
        auto current = weakState.lock();
        if (!current || !current->Workbench->ActivePane()) return {};
        return current->Workbench->ActivePane()->ModelPicker()->Items();
    };
    page.LinkFoldersRequested.Add(with([](HomeWiring&, ChatAppState& current) {
        const auto& project = current.HomePage->SelectedProjectId();
        if (project && current.Workbench->ProjectEditRequested.HasHandlers())
            current.Workbench->ProjectEditRequested.Raise(project);
    }));
    page.AllChatsRequested.Add(with([](HomeWiring&, ChatAppState& current) {
        ChatRoutes::Go(current, "Chats");
        current.Workbench->FocusSidebar();
    }));
    page.SessionRequested.Add(with([](HomeWiring&, ChatAppState& current, const std::string& sessionId) {
        current.Workbench->OpenSession(sessionId);
        ChatRoutes::Go(current, "Chats");
    }));
    page.ProjectRequested.Add(with([](HomeWiring&, ChatAppState& current, const std::string& projectId) {
        current.Workbench->ScopeToProject(projectId);
        ChatRoutes::Go(current, "Chats");
    }));
    page.ManageProjectsRequested.Add(with([](HomeWiring&, ChatAppState& current) { ChatRoutes::Go(current, "Projects"); }));
    page.AgentsLibraryRequested.Add(with([](HomeWiring&, ChatAppState& current) { ChatRoutes::Go(current, "Agents"); }));
    page.NewAgentRequested.Add(with([weakState](HomeWiring&, ChatAppState&) {
        if (auto current = weakState.lock()) (void)AgentsWiring::OpenAgentEditor(current, std::nullopt);
    }));
    page.AgentChipSelected.Add(with([](HomeWiring& self, ChatAppState& current, const std::string& agentId) {
        self.m_chosenAgentId = agentId;
        // The chip is the new chat's agent: the agent scope names it ("No agent" for one that is gone).
        current.HomePage->ScopeToAgent(agentId);
        current.HomePage->AgentScope()->SetText(current.Home->AgentLabelAsync(agentId).GetResult());
        current.HomePage->Layout();
    }));
    page.SettingsRequested.Add(with([](HomeWiring&, ChatAppState& current) { ShowSettings(current, std::nullopt); }));
}

void HomeWiring::Refresh() {
    auto state = m_state.lock();
    if (!state) return;
    auto& page = *state->HomePage;
    page.SetSendKey(state->Settings.ComposerSendKey);
    const auto& first = state->Workbench->FirstPane();
    page.ModelChip()->SetText(Application::HomeService::ModelCaption(ModelsOf(*first), first->Model()));
    page.Layout();
    page.ScopeToProject(std::nullopt);
    page.RunnerOnline = false;
    page.ApplyRunner();
    page.Layout();
    (void)state->Work->Track(RefreshContentAsync());
}

vt::Task<> HomeWiring::RefreshContentAsync(bool away) {
    auto self = shared_from_this();
    auto state = m_state.lock();
    if (!state) co_return;
    auto home = state->Home;
    auto store = state->Store;
    auto dispatcher = state->Dispatcher;
    const auto since = state->LastOpenedBefore;
    const auto last = m_lastAway;
    state.reset();
    // Named tasks, not temporaries, are awaited: the read runs on the pool and nothing here waits for
    // the frame thread.
    auto read = vt::Run([home, store, since, last, away] {
        return ReadSnapshotAsync(home, store, away ? std::nullopt : last, since);
    });
    auto onPool = read.ConfigureAwait(false);
    HomeSnapshot snapshot = co_await onPool;
    // The page is filled on the frame thread; this task does not wait for it.
    std::weak_ptr<HomeWiring> weak = self;
    dispatcher->Post([weak, snapshot = std::move(snapshot)] {
        if (auto wiring = weak.lock()) wiring->Apply(snapshot.Columns, snapshot.Away, snapshot.Runners);
    });
}

void HomeWiring::Apply(const Application::HomeColumns& columns, const Application::HomeAway& away,
                       const vt::ReadOnlyList<Storage::RunnerData>& runners) {
    auto state = m_state.lock();
    if (!state) return;
    m_lastAway = away;
    auto& page = *state->HomePage;
    Presentation::ChatHomeContent::Apply(page, columns, away);
    // The runner line names a runner the runs page shows up, or counts the ones it lists.
    std::shared_ptr<Application::RunnerRegistry> registry = state->Runners;
    Presentation::ChatHomeContent::ApplyRunners(page, runners, [registry](const std::string& id) {
        return registry ? registry->HealthOf(id).Status : Storage::RunnerStatus::Unknown;
    });
    page.AgentScope()->SetText(m_chosenAgentId ? columns.AgentLabel(*m_chosenAgentId) : std::string("No agent"));
    page.Layout();
}

void HomeWiring::Send(const std::string& text) {
    auto state = m_state.lock();
    if (!state) return;
    auto& page = *state->HomePage;
    auto& workbench = *state->Workbench;
    // The new chat opens in the active pane; while that pane is still answering it cannot take one, so
    // the question goes back into the home composer and the user is told why.
    if (const auto& busy = workbench.ActivePane(); busy && busy->IsStreaming()) {
        page.Composer()->SetText(text);
        page.Layout();
        auto scene = state->Shell ? state->Shell->Scene() : nullptr;
        if (!scene) scene = state->Scene;
        if (scene) MessageBox::Show(scene, std::string(NotSentTitle), std::string(StillAnsweringText), {}, {"OK"});
        return;
    }
    if (page.SelectedProjectId() != workbench.SelectedProjectId()) workbench.ScopeToProject(page.SelectedProjectId());
    workbench.NewChat();
    if (const auto& agentId = page.SelectedAgentId())
        AgentsWiring::SelectAgent(*state, AgentsWiring::AgentOf(*state, *agentId));
    const auto& active = workbench.ActivePane();
    const auto model = Application::HomeService::ExplicitModel(page.ModelChip()->Text());
    if (model && active && *model != active->Model()) {
        active->SetModel(*model);
        active->SyncModelPicker();
    }
    ChatRoutes::Go(*state, "Chats");
    // The question and its files go into the pane the new chat was opened in.
    if (!active) return;
    for (const auto& picked : m_attachments)
        Presentation::AttachmentPicker::DeliverTo(*active, picked);
    m_attachments.clear();
    page.ShowAttachments(0);
    active->Send(text);
}

vt::Task<> HomeWiring::StopAsync(std::string runId) {
    auto self = shared_from_this();
    auto state = m_state.lock();
    if (!state) co_return;
    auto runs = state->Runs;
    state.reset();
    const bool stopped = co_await runs->StopAsync(std::move(runId));
    // A run that did not stop leaves the away section as it was; the columns are read again.
    co_await RefreshContentAsync(stopped);
}

} // namespace Vantrel::Chat::Composition
