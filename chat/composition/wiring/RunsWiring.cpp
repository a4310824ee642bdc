/*
 * Connects the runs page to the runs feed, to the app's background work and to the schedule
 * dialog. Attach builds the feed from services held by the shared app state and stores it there;
 * AttachScheduleAndRetry and RefreshRunsPage then work through that stored feed, so Attach has to
 * come first. The event handlers hold the state weakly and do nothing once it is gone. A schedule
 * saved in the dialog leads back to RefreshRunsPage, which reads the rows again.
 */
#include "Chat/Workspace/Composition/RunsWiring.h"

#include "Chat/Workspace/Composition/ChatRoutes.h"

#include "Chat/Runtime/Application/RunService.h"
#include "Chat/Runtime/Application/RunnerRegistry.h"
#include "Chat/Runtime/Application/ScheduleService.h"
#include "Chat/Workspace/Presentation/ChatRunsFeed.h"
#include "Chat/Workspace/Presentation/ChatRunsPage.h"
#include "Chat/Workspace/Presentation/ChatScheduleEditor.h"
#include "Chat/Workspace/Presentation/ChatWorkbench.h"
#include "Chat/Data/Storage/IChatStore.h"

#include "Toolkit/Core/UiScene.h"

namespace Vantrel::Chat::Composition {

using Presentation::ChatRunsFeed;
using Presentation::ChatScheduleEditor;

// The page must already exist: the check throws here, before a feed is built on a missing page.
void RunsWiring::Attach(const std::shared_ptr<ChatAppState>& state) {
    vt::ArgumentException::ThrowIfNull(state->RunsPage, "state.RunsPage");
    ChatRunsFeed::Services services;
    services.Store = state->Store;
    services.Runs = state->Runs;
    services.Runners = state->Runners;
    services.Schedules = state->Schedules;
    services.Dispatcher = state->Dispatcher;
    state->RunsFeed = ChatRunsFeed::Attach(state->RunsPage, std::move(services));
    // The state holds the feed and the feed holds these handlers, so a strong pointer captured in
    // them would close a cycle that keeps all of them alive.
    std::weak_ptr<ChatAppState> weak = state;
    // Stop, Retry now and the open-chat link each hand their task to the app's background work.
    state->RunsFeed->Working.Add([weak](const vt::Task<>& task) {
        if (auto current = weak.lock()) (void)current->Work->Track(task);
    });
    state->RunsFeed->SessionRequested.Add([weak](const std::string& sessionId) {
        auto current = weak.lock();
        if (!current) return;
        // The session is opened before the route changes, so the workbench already has it when the
        // chats route is taken.
        current->Workbench->OpenSession(sessionId);
        ChatRoutes::Go(*current, "Chats");
    });
}

// Needs a state on which Attach has run, because the feed stored there is used directly.
void RunsWiring::AttachScheduleAndRetry(const std::shared_ptr<ChatAppState>& state) {
    std::weak_ptr<ChatAppState> weak = state;
    state->RunsPage->ScheduleRequested.Add([weak] {
        if (auto current = weak.lock()) (void)ShowScheduleEditor(current, std::nullopt);
    });
    // The feed retries and refreshes; a refused retry is explained in a notice.
    state->RunsFeed->RetryRefused.Add([weak](const std::string& refusal) {
        if (auto current = weak.lock()) ChatRoutes::Show(*current, ChatAppComposition::Notice("Retry", refusal));
    });
}

void RunsWiring::ApplyRunsAppearance(ChatAppState& state) {
    state.RunsPage->SetExpandActivityWhileRunning(state.Settings.ExpandActivityWhileRunning);
    state.RunsPage->SetReduceMotion(state.Settings.ReduceMotion.value_or(false));
}

void RunsWiring::RefreshRunsPage(ChatAppState& state) {
    // A refresh asked for before Attach has stored a feed does nothing.
    if (!state.RunsFeed) return;
    ApplyRunsAppearance(state);
    // The stored runs are read here and the rows set at once; a store that answers elsewhere
    // hands the rows back through the frame dispatcher.
    (void)state.Work->Track(state.RunsFeed->RefreshAsync());
}

// Returns null when there is no scene to show a dialog on. The agents, projects and runners are
// read in place, so the editor is filled before the dialog around it is built.
std::shared_ptr<Dialog> RunsWiring::ShowScheduleEditor(const std::shared_ptr<ChatAppState>& state,
                                                       const std::optional<std::string>& agentId) {
    if (!ChatRoutes::SceneOf(*state)) return nullptr;
    auto editor = std::make_shared<ChatScheduleEditor>();
    std::vector<Presentation::ChatScheduleAgentOption> agents;
    for (const auto& agent : state->Store->ListAgentsAsync().GetResult())
        agents.push_back({agent.Id, agent.Name});
    editor->ShowAgents(vt::ReadOnlyList<Presentation::ChatScheduleAgentOption>(std::move(agents)));
    // The entry without an id stands first, so two stored projects give three options and the
    // standalone run is the one at index 0.
    std::vector<Presentation::ChatScheduleProjectOption> projects = {
        {std::nullopt, "No project \u2014 standalone run"}};
    for (const auto& project : state->Store->ListProjectsAsync().GetResult())
        projects.push_back({project.Id, project.Name});
    editor->ShowProjects(vt::ReadOnlyList<Presentation::ChatScheduleProjectOption>(std::move(projects)));
    std::vector<Presentation::ChatAgentRunnerOption> runners;
    for (const auto& runner : state->Store->ListRunnersAsync().GetResult())
        runners.push_back({runner.Id, runner.DisplayName, runner.BaseUrl, std::nullopt});
    editor->ShowRunners(vt::ReadOnlyList<Presentation::ChatAgentRunnerOption>(std::move(runners)));
    // Selecting comes after ShowAgents, since the agent has to be among the options first.
    if (agentId) (void)editor->SelectAgent(*agentId);

    auto dialog = ChatRoutes::NewDialog("Schedule a run", 640, editor);
    dialog->SetTitleGlyph(IconGlyph::Clock);
    auto save = ChatRoutes::FooterButton("Save", ButtonVariant::Primary);
    std::weak_ptr<ChatAppState> weak = state;
    // The dialog holds the Save button, and the close callback is attached to that button's save,
    // so the callback reaches the dialog weakly to avoid a cycle.
    std::weak_ptr<Dialog> weakDialog = dialog;
    Presentation::ScheduleEditorSave::AttachSave(
        editor, *save, state->Schedules, state->Dispatcher,
        [weak](vt::Task<> task) {
            if (auto current = weak.lock()) (void)current->Work->Track(std::move(task));
        },
        [weakDialog] {
            if (auto shown = weakDialog.lock()) shown->Close();
        },
        [weak] {
            if (auto current = weak.lock()) RefreshRunsPage(*current);
        });
    dialog->Buttons().push_back(save);
    ChatRoutes::Show(*state, dialog);
    return dialog;
}

} // namespace Vantrel::Chat::Composition
