/*
 * Connects the agents page, the agent dialog and the agent picker to the store and the agent
 * service held in ChatAppState. Reads go to the store and block until it answers, while writes go
 * through the agent service as tasks given to the state's Work. After a change the cards and
 * project ticks are read again, and the pane chain is told to rebuild its agent when the change
 * can touch the one in use. Handlers capture the state weakly and lock it when they fire, so an
 * open dialog or a pending write does not keep the application alive.
 */
#include "Chat/Workspace/Composition/AgentsWiring.h"

#include "Chat/Workspace/Composition/ChatRoutes.h"
#include "Chat/Workspace/Composition/ConversationPaneChain.h"
#include "Chat/Workspace/Composition/RunsWiring.h"

#include "Chat/Runtime/Agents/AgentToolAssembly.h"
#include "Chat/Runtime/Agents/SkillService.h"
#include "Chat/Runtime/Application/RunnerRegistry.h"
#include "Chat/Workspace/Presentation/ChatAgentsPage.h"
#include "Chat/Workspace/Presentation/ChatPanel.h"
#include "Chat/Workspace/Presentation/ChatSettingsPage.h"
#include "Chat/Workspace/Presentation/ChatWorkbench.h"
#include "Chat/Data/Storage/AgentDeleteConsequences.h"
#include "Chat/Data/Storage/AgentScope.h"
#include "Chat/Data/Storage/IChatStore.h"

#include "Toolkit/Controls/HyperlinkButton.h"
#include "Toolkit/Controls/MessageBox.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/UiScene.h"

#include <algorithm>

namespace Vantrel::Chat::Composition {

using Presentation::ChatAgentAction;
using Presentation::ChatAgentEditor;
using Presentation::ChatAgentProjectTick;
using Presentation::ChatAgentRow;
using Storage::AgentScope;
using Storage::ChatAgentData;

namespace {

// Both overloads return a copy of the caller's own, so the helpers below work whichever list type
// the store answers with.
template <class T> std::vector<T> ToVector(const vt::ReadOnlyList<T>& list) { return {list.begin(), list.end()}; }
template <class T> std::vector<T> ToVector(const std::vector<T>& list) { return list; }

// These three block the calling thread until the store answers, and each call reads afresh. Take
// the result once before a loop, as RefreshAgentScopePanel does with the sessions.
auto Agents(ChatAppState& state) { return ToVector(state.Store->ListAgentsAsync().GetResult()); }
auto Projects(ChatAppState& state) { return ToVector(state.Store->ListProjectsAsync().GetResult()); }
auto Sessions(ChatAppState& state) { return ToVector(state.Store->ListSessionsAsync().GetResult()); }

Grants Contributed(const ChatAppState& state) { return state.Tools->ContributedGrants(); }

Names Fallback(const ChatAppState& state) { return ChatToolPolicy::DefaultEnabledWith(Contributed(state)); }

// A null list in the settings stands for no stored choice and gives the defaults. An empty list
// that is not null is a choice and is returned as it is, with nothing enabled.
Names EnabledGrants(const ChatAppState& state) {
    return state.Settings.EnabledToolGrants.IsNull() ? Fallback(state) : state.Settings.EnabledToolGrants;
}

// A null list counts as holding nothing, so callers can pass an agent's id lists without checking
// them first.
bool Lists(const vt::ReadOnlyList<std::string>& names, const std::string& name) {
    return !names.IsNull() && std::find(names.begin(), names.end(), name) != names.end();
}

// Either pane may be absent, so the result holds zero, one or two panes and never a null pointer.
std::vector<std::shared_ptr<Presentation::ChatPanel>> Panes(const ChatAppState& state) {
    std::vector<std::shared_ptr<Presentation::ChatPanel>> panes;
    if (state.Workbench->FirstPane()) panes.push_back(state.Workbench->FirstPane());
    if (state.Workbench->SecondPane()) panes.push_back(state.Workbench->SecondPane());
    return panes;
}

void RebuildAgent(ChatAppState& state) {
    if (state.Chain) state.Chain->RebuildAgent();
}

// Despite its type, ticked holds project ids: both callers pass the editor's TickedProjectIds().
// The options therefore have to be asked for again whenever those ticks change.
vt::ReadOnlyList<Presentation::ChatAgentRunnerOption> RunnerOptions(ChatAppState& state, const Names& ticked) {
    std::vector<std::string> ids(ticked.begin(), ticked.end());
    std::vector<Presentation::ChatAgentRunnerOption> options;
    for (const auto& option : state.Runners->OptionsAsync(std::move(ids)).GetResult())
        options.push_back({option.Id, option.Name, option.ReachNote, option.Refusal});
    return vt::ReadOnlyList<Presentation::ChatAgentRunnerOption>(std::move(options));
}

} // namespace

// Reads the store on each call and returns a copy, or nullopt when the id is no longer there.
// Handlers that receive only an id rely on this to ignore an agent deleted in the meantime.
std::optional<ChatAgentData> AgentsWiring::AgentOf(ChatAppState& state, const std::string& agentId) {
    for (auto& agent : Agents(state))
        if (agent.Id == agentId) return agent;
    return std::nullopt;
}

// Gathers three layers for the prompt: the one in the settings, the project's memory and the
// agent's instructions. A project id that the store does not know leaves the memory unset, just as
// if no project were selected.
std::string AgentsWiring::PromptFor(ChatAppState& state, const std::optional<std::string>& projectId,
                                    const std::optional<ChatAgentData>& agent) {
    std::optional<std::string> memory;
    if (projectId)
        for (const auto& project : Projects(state))
            if (project.Id == *projectId) {
                memory = project.Memory;
                break;
            }
    std::optional<std::string> instructions;
    if (agent) instructions = agent->Instructions;
    return Storage::SystemPromptComposition::Compose(state.Settings.SystemPrompt, memory, instructions);
}

// Passing nullopt goes back to working without an agent. The prompt is set on both panes, but the
// model only on the active one, and the rebuild comes last, when selection, prompt and model are
// all in place.
void AgentsWiring::SelectAgent(ChatAppState& state, std::optional<ChatAgentData> agent) {
    state.SelectedAgent = agent;
    const std::string prompt = PromptFor(state, state.Workbench->SelectedProjectId(), agent);
    for (const auto& pane : Panes(state))
        pane->SetSystemPrompt(prompt);
    const auto& active = state.Workbench->ActivePane();
    // An empty model means the agent has no preference, so the pane keeps the model it has. The
    // same holds when the agent is cleared: the model set by the previous agent stays.
    if (agent && !agent->Model.empty() && active && agent->Model != active->Model()) {
        active->SetModel(agent->Model);
        active->SyncModelPicker();
    }
    RebuildAgent(state);
}

// Does nothing until the page exists. The rows are replaced before the cards are rebuilt from
// them, and the project ticks follow because they come from the same stored agents.
void AgentsWiring::RefreshAgentsPage(ChatAppState& state) {
    if (!state.AgentsPage) return;
    const Grants contributed = Contributed(state);
    std::vector<ChatAgentRow> rows;
    for (const auto& agent : Agents(state))
        rows.push_back(Presentation::AgentCardText::RowOf(agent, contributed));
    state.AgentsPage->SetRows(vt::ReadOnlyList<ChatAgentRow>(std::move(rows)));
    state.AgentsPage->RebuildCards();
    RefreshAgentScopePanel(state);
}

// Requires state.AgentsPage to be set, since it is dereferenced unchecked. The agent shown is the
// one selected on the page, not state.SelectedAgent, which is the one the chat uses. With no card
// selected, or its agent gone, all projects appear unticked.
void AgentsWiring::RefreshAgentScopePanel(ChatAppState& state) {
    auto& page = *state.AgentsPage;
    std::optional<ChatAgentData> selected;
    if (page.SelectedAgentId()) selected = AgentOf(state, *page.SelectedAgentId());
    const auto sessions = Sessions(state);
    std::vector<ChatAgentProjectTick> ticks;
    for (const auto& project : Projects(state)) {
        // Chats outside any project are counted nowhere. With five sessions, three in project P,
        // one in Q and one in none, P shows 3 and Q shows 1.
        const auto chats = std::count_if(sessions.begin(), sessions.end(), [&](const Storage::ChatSessionHeader& s) {
            return s.ProjectId && *s.ProjectId == project.Id;
        });
        ticks.push_back({project.Id, project.Name, static_cast<int32_t>(chats),
                         selected && Lists(selected->ProjectIds, project.Id)});
    }
    page.SetProjectTicks(vt::ReadOnlyList<ChatAgentProjectTick>(std::move(ticks)));
    page.RebuildTicks();
    page.Layout();
}

// The new state is the opposite of Enabled in the copy passed in, not of a fresh read. The agent
// is taken by value because the coroutine's frame must own it across the await.
vt::Task<> AgentsWiring::ToggleAgentAsync(std::weak_ptr<ChatAppState> weak, ChatAgentData agent) {
    auto state = weak.lock();
    if (!state) co_return;
    auto service = state->Agents;
    auto dispatcher = state->Dispatcher;
    // Drops the strong reference before the await, so a slow write does not hold the application
    // state. Service and dispatcher were copied out above because they are still needed without
    // it.
    state.reset();
    (void)co_await service->SetEnabledAsync(agent.Id, !agent.Enabled);
    // The code after the await may resume on another thread, so the refresh is posted to the
    // dispatcher, and the state is locked again in case it has gone by then.
    dispatcher->Post([weak] {
        if (auto current = weak.lock()) {
            RefreshAgentsPage(*current);
            RebuildAgent(*current);
        }
    });
}

void AgentsWiring::DuplicateAgent(ChatAppState& state, const ChatAgentData& agent) {
    std::vector<std::string> names;
    for (const auto& stored : Agents(state))
        names.push_back(stored.Name);
    auto service = state.Agents;
    auto dispatcher = state.Dispatcher;
    std::weak_ptr<ChatAppState> weak = state.shared_from_this();
    // This coroutine lambda captures nothing and takes everything as by-value parameters on
    // purpose. Parameters are copied into the coroutine frame, whereas captures live in the lambda
    // object, which is destroyed when DuplicateAgent returns, possibly while the task is still
    // suspended.
    auto copy = [](std::shared_ptr<Application::AgentService> service, ChatAgentData source,
                   std::vector<std::string> names, Grants contributed, std::shared_ptr<FrameDispatcher> dispatcher,
                   std::weak_ptr<ChatAppState> weak) -> vt::Task<> {
        (void)co_await service->DuplicateAsync(std::move(source), std::move(names), std::move(contributed));
        // The copy's card comes up once it is stored.
        dispatcher->Post([weak] {
            if (auto current = weak.lock()) RefreshAgentsPage(*current);
        });
    };
    (void)state.Work->Track(copy(service, agent, std::move(names), Contributed(state), dispatcher, weak));
    RefreshAgentsPage(state);
}

// Without a scene to ask on, nothing is deleted. The consequences listed are worked out from the
// sessions and projects stored when the question opens. The after callback is optional and runs
// only once the user has confirmed.
void AgentsWiring::ConfirmDeleteAgent(const std::shared_ptr<ChatAppState>& state, const ChatAgentData& agent,
                                      std::function<void()> after) {
    auto scene = ChatRoutes::SceneOf(*state);
    if (!scene) return;
    const auto facts = Storage::AgentDeleteConsequences::For(agent.Id, Sessions(*state), Projects(*state));
    std::string text = facts.Lead + "\n\n";
    // The lead already ends with a blank line, so the first entry must not add another. Lead L
    // with lines a and b gives L, blank line, "· a", blank line, "· b".
    bool firstLine = true;
    for (const auto& line : facts.Lines) {
        if (!firstLine) text += "\n\n";
        text += "\u00B7 " + line;
        firstLine = false;
    }
    std::weak_ptr<ChatAppState> weak = state;
    // The id is copied because agent is a reference that may no longer be valid when the user
    // answers.
    const std::string id = agent.Id;
    MessageBox::AskBeforeDestroying(
        scene, "Delete " + agent.Name + "?", text, "Delete",
        [weak, id, after](bool confirmed) {
            auto current = weak.lock();
            if (!current || !confirmed) return;
            // Clears the selection before the rebuild at the end, so that the state no longer
            // names the deleted agent by then.
            if (current->SelectedAgent && current->SelectedAgent->Id == id) current->SelectedAgent.reset();
            (void)current->Work->Track(current->Agents->DeleteAsync(id));
            if (after) after();
            RefreshAgentsPage(*current);
            RebuildAgent(*current);
        });
}

// Ticking a project, or unticking one that costs the agent no grants, is applied at once.
// Unticking that would lose grants asks first and names them, and the change is made only on
// confirmation.
void AgentsWiring::ChangeProjectAssignment(const std::shared_ptr<ChatAppState>& state, const std::string& agentId,
                                           const std::string& projectId, bool ticked) {
    auto agent = AgentOf(*state, agentId);
    if (!agent) return;
    std::weak_ptr<ChatAppState> weak = state;
    // The agent is captured by value because apply may run long after this call has returned, from
    // the answer to the question. The default and contributed grants, by contrast, are read when
    // it runs.
    auto apply = [weak, agent = *agent, projectId, ticked] {
        auto current = weak.lock();
        if (!current) return;
        auto updated = AgentScope::WithProject(agent, projectId, ticked, vt::DateTime::UtcNow(), Fallback(*current),
                                               Contributed(*current));
        // SelectedAgent is a copy, not a view of the store, so it has to be replaced here or the
        // chat would go on with the old project list.
        if (current->SelectedAgent && current->SelectedAgent->Id == updated.Id) current->SelectedAgent = updated;
        (void)current->Work->Track(current->Agents->CommitAsync(updated));
        RefreshAgentsPage(*current);
        RebuildAgent(*current);
    };
    // Stays empty when ticking, since only a removed project can cost grants; that sends ticking
    // down the direct path below.
    Names lost = Names::Empty();
    if (!ticked) lost = AgentScope::GrantsLostByUnticking(*agent, projectId, Fallback(*state), Contributed(*state));
    auto scene = ChatRoutes::SceneOf(*state);
    if (lost.empty() || !scene) {
        apply();
        return;
    }
    MessageBox::AskBeforeDestroying(
        scene, Presentation::ChatAgentNotice::RemoveLastProjectTitle,
        Presentation::ChatAgentNotice::RemoveLastProjectText(agent->Name, lost), "Remove",
        [weak, apply](bool confirmed) {
            if (confirmed) {
                apply();
                return;
            }
            // Cancelled: the tick goes back to what the store holds.
            if (auto current = weak.lock()) RefreshAgentScopePanel(*current);
        });
}

// Without an id, or with one the store no longer has, this opens an empty editor for a new agent.
// Returns null when there is no scene to show a dialog on. The editor is filled first, then its
// handlers and footer buttons are attached, and the dialog is shown last.
std::shared_ptr<Dialog> AgentsWiring::OpenAgentEditor(const std::shared_ptr<ChatAppState>& state,
                                                      const std::optional<std::string>& agentId) {
    if (!ChatRoutes::SceneOf(*state)) return nullptr;
    std::optional<ChatAgentData> agent;
    if (agentId) agent = AgentOf(*state, *agentId);
    const Grants contributed = Contributed(*state);
    auto editor = std::make_shared<ChatAgentEditor>();
    editor->NameBox()->SetText(agent ? agent->Name : "");
    editor->ModelBox()->SetText(agent ? agent->Model : "");
    editor->InstructionsBox()->SetText(agent ? agent->Instructions : "");
    editor->SolutionToolsToggle()->SetIsOn(agent && agent->SolutionTools);
    editor->FolderToolsToggle()->SetIsOn(agent && agent->FolderTools);
    if (!state->Tools->Modules().empty())
        editor->SetToolCatalog(contributed, state->Tools->Modules(), agent ? agent->ModuleTools : Names());
    editor->SetEnabledDefaults(EnabledGrants(*state));
    editor->ApplyGrantGating();
    editor->Layout();

    const auto projects = Projects(*state);
    std::vector<ChatAgentProjectTick> ticks;
    // The chat count is passed as 0 because it is not worked out for this dialog;
    // RefreshAgentScopePanel does the counting for the page.
    for (const auto& project : projects)
        ticks.push_back({project.Id, project.Name, 0, agent && Lists(agent->ProjectIds, project.Id)});
    editor->SetProjects(vt::ReadOnlyList<ChatAgentProjectTick>(std::move(ticks)));
    editor->SetGrants(agent ? agent->ToolGrants : Names());
    std::vector<Presentation::ChatAgentSkillTick> skills;
    for (const auto& skill : state->Skills->Library().Skills) {
        // A built-in skill is marked as such and never shown as ticked, even if the agent lists
        // it. Other skills are matched by name, since SkillIds holds skill names.
        const bool builtIn = skill.Source == SkillSource::BuiltIn;
        skills.push_back({skill.Name, skill.Description, builtIn,
                          !builtIn && agent && Lists(agent->SkillIds, skill.Name)});
    }
    editor->SetSkills(vt::ReadOnlyList<Presentation::ChatAgentSkillTick>(std::move(skills)));
    // On when at least one project, whichever it is, has this agent as its default.
    editor->DefaultAgentToggle()->SetIsOn(agent && std::any_of(projects.begin(), projects.end(), [&](const auto& p) {
                                              return p.DefaultAgentId && *p.DefaultAgentId == agent->Id;
                                          }));
    // Must come after SetProjects, because the runner options are asked for with the project ids
    // ticked in the editor.
    editor->SetRunners(RunnerOptions(*state, editor->TickedProjectIds()),
                       agent ? agent->RunnerId : std::optional<std::string>());

    std::weak_ptr<ChatAppState> weak = state;
    // The handlers below are stored in the editor itself, so a strong capture would form a cycle
    // and the editor would never be freed.
    std::weak_ptr<ChatAgentEditor> weakEditor = editor;
    editor->ScopeChanged.Add([weak, weakEditor] {
        auto current = weak.lock();
        auto shown = weakEditor.lock();
        if (!current || !shown) return;
        // The options are replaced for the new set of projects, while the runner selected so far
        // is passed back in as the selection.
        shown->SetRunners(RunnerOptions(*current, shown->TickedProjectIds()), shown->SelectedRunnerId());
    });

    auto dialog = ChatRoutes::NewDialog(agent ? agent->Name : "New agent", 600, editor);
    std::weak_ptr<Dialog> weakDialog = dialog;
    // Shared by the footer buttons and the handler below. The dialog is held weakly because it
    // owns the buttons that hold this closure.
    auto close = [weakDialog] {
        if (auto shown = weakDialog.lock()) shown->Close();
    };
    editor->EnableAppWideRequested.Add([weak, close](const std::string& grant) {
        auto current = weak.lock();
        if (!current) return;
        // Adding a grant turns defaults into a stored choice. With a null setting and defaults a
        // and b, asking for c stores a, b and c. Storing c alone would switch the defaults off. A
        // grant already listed leaves the settings untouched.
        Names enabled = EnabledGrants(*current);
        if (!Lists(enabled, grant)) {
            std::vector<std::string> names(enabled.begin(), enabled.end());
            names.push_back(grant);
            auto edited = current->Settings;
            edited.EnabledToolGrants = Names(std::move(names));
            current->ReplaceSettings(std::move(edited));
        }
        close();
        // The category is chosen before navigating, so the settings page is already on it when it
        // comes up.
        current->SettingsPage->SetSelectedCategory(Presentation::ChatSettingsCategory::AgentsTools);
        ChatRoutes::Go(*current, "Settings");
    });

    // These actions need a stored agent, so a new one does not get them. Duplicate and delete work
    // on the agent as loaded when the dialog opened, not on unsaved edits, and each button closes
    // the editor before it starts anything else.
    if (agent) {
        auto duplicate = ChatRoutes::FooterButton("Duplicate", ButtonVariant::Secondary);
        duplicate->Clicked.Add([weak, close, stored = *agent] {
            close();
            if (auto current = weak.lock()) DuplicateAgent(*current, stored);
        });
        auto remove = ChatRoutes::FooterButton("Delete agent", ButtonVariant::Secondary);
        remove->Clicked.Add([weak, close, stored = *agent] {
            close();
            if (auto current = weak.lock()) ConfirmDeleteAgent(current, stored);
        });
        auto schedule = ChatRoutes::FooterButton("Schedule\u2026", ButtonVariant::Secondary);
        schedule->Clicked.Add([weak, close, id = agent->Id] {
            close();
            if (auto current = weak.lock()) (void)RunsWiring::ShowScheduleEditor(current, id);
        });
        dialog->LeftButtons() = {duplicate, remove, schedule};
    }
    auto save = ChatRoutes::FooterButton("Save", ButtonVariant::Primary);
    AgentEditorWiring::AttachSave(editor, *save, agent, state->Agents, state->Work, close,
                                  [weak, weakEditor](const ChatAgentData& saved) {
                                      auto current = weak.lock();
                                      if (!current) return;
                                      // The dialog is already closed at this point, but the editor
                                      // can still be locked because the click handler in
                                      // AttachSave holds it for the whole call.
                                      auto shown = weakEditor.lock();
                                      // The default toggle is applied only when the agent belongs
                                      // to exactly one project, since otherwise it would not be
                                      // clear which project is meant. It is sent whether on or
                                      // off.
                                      if (saved.ProjectIds.size() == 1 && shown)
                                          (void)current->Work->Track(current->Agents->SetDefaultAgentAsync(
                                              saved.ProjectIds[0], saved.Id, shown->DefaultAgentToggle()->IsOn()));
                                      if (current->SelectedAgent && current->SelectedAgent->Id == saved.Id)
                                          current->SelectedAgent = saved;
                                      RefreshAgentsPage(*current);
                                      RebuildAgent(*current);
                                  });
    // NewDialog has already put Cancel in this list, so Save comes after it.
    dialog->Buttons().push_back(save);
    ChatRoutes::Show(*state, dialog);
    return dialog;
}

// Offers the agents available in the workbench's selected project, plus a row for none. A click
// closes the dialog and selects at once, so there is no confirm button. Returns null without a
// scene.
std::shared_ptr<Dialog> AgentsWiring::OpenAgentPicker(const std::shared_ptr<ChatAppState>& state) {
    if (!ChatRoutes::SceneOf(*state)) return nullptr;
    const auto offered = AgentScope::OfferedIn(Agents(*state), state->Workbench->SelectedProjectId());
    auto dialog = std::make_shared<Dialog>();
    dialog->SetTitle("Agents");
    dialog->SetWidth(460);
    auto body = std::make_shared<StackPanel>();
    body->SetSpacing(4);
    std::weak_ptr<ChatAppState> weak = state;
    std::weak_ptr<Dialog> weakDialog = dialog;
    // Capturing by reference is fine here because row is called only within this function. The
    // click handler outlives it and so captures its own copies, with nullopt standing for no
    // agent.
    auto row = [&](const std::string& text, std::optional<ChatAgentData> agent) {
        auto link = std::make_shared<HyperlinkButton>(text);
        link->SetFontSize(12.5f);
        link->SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, 22));
        link->Clicked.Add([weak, weakDialog, agent] {
            if (auto shown = weakDialog.lock()) shown->Close();
            if (auto current = weak.lock()) SelectAgent(*current, agent);
        });
        body->Children().Add(link);
    };
    const auto& selected = state->SelectedAgent;
    // The dot marks the current choice, and falls on this row when no agent is selected. If the
    // selected agent is not offered in this project, no row carries it.
    row((selected ? "" : "\u25CF ") + std::string(NoAgentRow), std::nullopt);
    for (const auto& agent : offered) {
        // A selected agent called Writer with model m1 and both tool sets reads "● Writer · m1 ·
        // solution · folders". Parts that are not set are left out along with their separator.
        std::string text = (selected && selected->Id == agent.Id) ? "\u25CF " : "";
        text += agent.Name;
        if (!agent.Model.empty()) text += " \u00B7 " + agent.Model;
        if (agent.SolutionTools) text += " \u00B7 solution";
        if (agent.FolderTools) text += " \u00B7 folders";
        row(text, agent);
    }
    dialog->SetContent(body);
    auto manage = std::make_shared<Button>("Manage agents\u2026");
    manage->Clicked.Add([weak, weakDialog] {
        if (auto shown = weakDialog.lock()) shown->Close();
        if (auto current = weak.lock()) ChatRoutes::Go(*current, "Agents");
    });
    dialog->Buttons().push_back(manage);
    ChatRoutes::Show(*state, dialog);
    return dialog;
}

// Requires state->AgentsPage to be set. The handlers are added to those already there, so this
// should run once per page. The state owns the page, so a strong capture would keep both alive for
// good.
void AgentsWiring::Attach(const std::shared_ptr<ChatAppState>& state) {
    auto& page = *state->AgentsPage;
    std::weak_ptr<ChatAppState> weak = state;
    page.NewAgentRequested.Add([weak] {
        if (auto current = weak.lock()) (void)OpenAgentEditor(current, std::nullopt);
    });
    // The id is ignored because the refresh reads the selection from the page itself.
    page.AgentSelected.Add([weak](const std::string&) {
        if (auto current = weak.lock()) RefreshAgentScopePanel(*current);
    });
    page.AgentActionRequested.Add([weak](const std::string& agentId, ChatAgentAction action) {
        auto current = weak.lock();
        if (!current) return;
        // The card may be older than the store, so the agent is read again; if it has been
        // deleted, the action is dropped.
        auto agent = AgentOf(*current, agentId);
        if (!agent) return;
        switch (action) {
        case ChatAgentAction::Edit: (void)OpenAgentEditor(current, agentId); break;
        case ChatAgentAction::Duplicate: DuplicateAgent(*current, *agent); break;
        case ChatAgentAction::Delete: ConfirmDeleteAgent(current, *agent); break;
        case ChatAgentAction::ToggleEnabled: (void)current->Work->Track(ToggleAgentAsync(current, *agent)); break;
        }
    });
    page.ProjectAssignmentChanged.Add([weak](const std::string& agentId, const std::string& projectId, bool ticked) {
        if (auto current = weak.lock()) ChangeProjectAssignment(current, agentId, projectId, ticked);
    });
}

// --- the agent dialog's save ------------------------------------------------------------------------------

Application::AgentDraft AgentEditorWiring::ReadDraft(const ChatAgentEditor& editor) {
    // Copies the editor's fields as they stand, without checking them; that is left to Prepare.
    // Offered and ticked modules are both passed, so an unticked module can be told from one that
    // was not offered.
    Application::AgentDraft draft;
    draft.Name = editor.NameBox()->Text();
    draft.Instructions = editor.InstructionsBox()->Text();
    draft.Model = editor.ModelBox()->Text();
    draft.SolutionTools = editor.SolutionToolsToggle()->IsOn();
    draft.FolderTools = editor.FolderToolsToggle()->IsOn();
    draft.TickedGrants = editor.TickedGrants();
    draft.TickedProjectIds = editor.TickedProjectIds();
    draft.RunnerId = editor.SelectedRunnerId();
    draft.TickedSkillIds = editor.TickedSkillIds();
    draft.ContributedGrants = editor.ContributedGrants();
    draft.OfferedModuleIds = editor.OfferedModuleIds();
    draft.TickedModuleIds = editor.TickedModuleIds();
    return draft;
}

// The agent is the stored one being edited, or nullopt for a new one. The close and saved
// callbacks may be empty.
void AgentEditorWiring::AttachSave(const std::shared_ptr<ChatAgentEditor>& editor, Button& save,
                                   std::optional<ChatAgentData> agent,
                                   std::shared_ptr<Application::AgentService> service,
                                   std::shared_ptr<Vantrel::Application::PendingWork> work,
                                   std::function<void()> close, std::function<void(const ChatAgentData&)> saved) {
    std::weak_ptr<ChatAgentEditor> weak = editor;
    save.Clicked.Add([weak, agent, service, work, close, saved] {
        // This strong reference lasts until the handler ends, which keeps the editor readable for
        // saved after close has taken the dialog down.
        auto shown = weak.lock();
        if (!shown) return;
        // An error leaves the dialog open with the message at the name, and nothing is written.
        // Agent is dereferenced only past this check.
        auto result = service->Prepare(ReadDraft(*shown), agent);
        if (result.Error) {
            shown->ShowNameError(*result.Error);
            return;
        }
        if (close) close();
        (void)work->Track(service->CommitAsync(*result.Agent));
        // The commit is tracked but not awaited, so saved receives the prepared agent and cannot
        // assume that the write has finished.
        if (saved) saved(*result.Agent);
    });
}

} // namespace Vantrel::Chat::Composition
