/*
 * Composes the chat app's state over a temporary data folder, raises the events and button clicks
 * its pages expose, and compares the store, the rail, the dialogs and the page rows with what
 * should follow. A fixture test usually seeds the store, calls Build, acts, and lets Settle run
 * before it reads anything filled by background work. The store is resolved from the same provider
 * the app is composed from, so a test can change data without the app being told and can also see
 * what the app really saved. The start synchronisation test composes its own app, because it needs
 * a remote.
 */
#include "Chat/Workspace/Composition/AgentsWiring.h"
#include "Chat/Workspace/Composition/ChatAppComposition.h"
#include "Chat/Workspace/Composition/ChatModuleRegistration.h"
#include "Chat/Workspace/Composition/HomeWiring.h"
#include "Chat/Workspace/Composition/RunsWiring.h"
#include "Chat/Workspace/Composition/SingleThreadedPump.h"
#include "Chat/Workspace/Composition/SkillDialogs.h"

#include "Chat/Runtime/Agents/SkillService.h"
#include "Chat/Data/Application/IChatRemote.h"
#include "Chat/Workspace/Presentation/ChatAgentEditor.h"
#include "Chat/Workspace/Presentation/ChatAgentsPage.h"
#include "Chat/Workspace/Presentation/ChatAppShell.h"
#include "Chat/Workspace/Presentation/ChatHomePage.h"
#include "Chat/Workspace/Presentation/ChatPanel.h"
#include "Chat/Workspace/Presentation/ChatRunsPage.h"
#include "Chat/Workspace/Presentation/ChatScheduleEditor.h"
#include "Chat/Workspace/Presentation/ChatSettingsPage.h"
#include "Chat/Workspace/Presentation/ChatSkillsSection.h"
#include "Chat/Workspace/Presentation/ChatWorkbench.h"
#include "Chat/Workspace/Presentation/SkillNewDialogBody.h"
#include "Chat/Data/Storage/IChatStore.h"
#include "Chat/Data/Storage/LocalChatCache.h"

#include "TempDirectory.h"

#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/UiScene.h"

#include "TestSupport/TestControls.h"
#include "vt/channel.h"
#include "vt/io.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace Vantrel::Chat::Composition {
namespace {

using namespace Vantrel::Chat::Storage;
using Presentation::ChatAgentAction;

vt::DateTime Now() { return vt::DateTime::UtcNow(); }

// SetUp makes the provider and the store, while the app itself exists only after Build. That gap
// is where a test puts the data the first page load has to find.
class ChatPageWiringTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the state, the store and the provider are released
    // before the folder their files live in.
    vt::testing::TempDirectory m_temp;
    // Held by the fixture for the whole test because Build hands the composition only a plain
    // pointer to it.
    std::shared_ptr<vt::ServiceProvider> m_provider;
    std::shared_ptr<IChatStore> store;
    // Null until Build has run. Settle, Go, Selected, DialogCount, TopDialog and Press all
    // dereference it, so none of them can be used while seeding.
    std::shared_ptr<ChatAppState> state;

    void SetUp() override {
        vt::ServiceCollection services;
        services.AddSingleton<Vantrel::Markup::ControlRegistry>(Vantrel::Testing::TestControls());
        FrameDispatcherRegistration::AddFrameDispatcher(services);
        // These options and the ones Build passes both come from Options(), so the registered
        // services and the composed state name the same data folder.
        ChatModuleRegistration::AddChatModule(services, std::make_shared<const ChatAppOptions>(Options()));
        m_provider = services.BuildServiceProvider();
        store = m_provider->GetRequiredService<IChatStore>();
    }

    // Builds a new value on each call, but the values agree, since the temporary path stays the
    // same for the whole test. Remote access is off, so fixture tests work from the local store
    // alone.
    ChatAppOptions Options() const {
        return ChatAppOptions{.Args = vt::ReadOnlyList<std::string>::Empty(),
                              .DataDir = m_temp.Path().string(),
                              .AllowRemote = false};
    }

    void Build() {
        auto options = Options();
        vt::IServiceProvider* services = m_provider.get();
        // The lambda captures by reference, which holds because Run hands back the finished state
        // before this frame and its locals end.
        state = SingleThreadedPump::Run<std::shared_ptr<ChatAppState>>(
            [&] { return ChatAppComposition::BuildStateAsync(options, *services); });
        // The first page is filled by background work, so without this a test would look at rows
        // that have not arrived yet.
        Settle();
    }

    // Lets the background work finish and the frame thread take what it posted back.
    void Settle() {
        // One wait is not enough: finished work posts to the frame thread, and what runs there may
        // start new work. Each round therefore asks for a fresh idle signal. For example, round
        // one finishes a save, its drain starts a page refresh, and round two waits for that
        // refresh.
        for (int round = 0; round < 3; ++round) {
            auto idle = state->Work->WhenIdleAsync();
            // The limit is per round, so a call that hangs gives up after ten seconds in the round
            // where it hangs.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!idle.IsCompleted() && std::chrono::steady_clock::now() < deadline) {
                // Draining inside the wait matters, because background work may itself be waiting
                // for something it posted to the frame thread; sleeping alone could then run into
                // the deadline.
                state->Dispatcher->Drain();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // A fatal assertion leaves only this helper, not the test that called it, so after
            // this message further failures in the same test may be mere consequences.
            ASSERT_TRUE(idle.IsCompleted()) << "background work did not finish";
            idle.GetResult();
            // Takes what was posted between the loop's last drain and the moment the work went
            // idle.
            state->Dispatcher->Drain();
        }
    }

    // Changes page through the rail's selection, not by calling the shell, so the handling of a
    // selection change is tested along with the page.
    void Go(const std::string& label) {
        state->Rail->SetSelectedIndex(ChatAppComposition::RailIndex(*state->Rail, label));
        Settle();
    }

    std::string Selected() const {
        const auto index = state->Rail->SelectedIndex();
        // The sign is checked before the cast, since a negative index turned into size_t would
        // become a huge one.
        return index < 0 ? "" : state->Rail->Items()[static_cast<size_t>(index)]->Text;
    }

    size_t DialogCount() const { return state->Scene->Dialogs().size(); }
    // The last entry of the scene's list counts as the top. Null means either that no dialog is
    // open or that the last entry is some other kind of element.
    std::shared_ptr<Dialog> TopDialog() const {
        if (state->Scene->Dialogs().empty()) return nullptr;
        return std::dynamic_pointer_cast<Dialog>(state->Scene->Dialogs().back().Element);
    }
    // Only dialogs whose content is a plain text block have text here. One that holds an editor
    // gives the empty fallback, so this suits message boxes and notices.
    static std::string TextOf(const Dialog& dialog) {
        auto block = std::dynamic_pointer_cast<TextBlock>(dialog.Content());
        return block ? block->Text() : "";
    }
    // Presses the footer button of the top dialog with that text.
    void Press(const std::string& text) {
        // This local pointer keeps the dialog and its button lists alive while a click closes it
        // and takes it out of the scene; the loops below hold references into those lists.
        auto dialog = TopDialog();
        ASSERT_TRUE(dialog) << "no dialog for " << text;
        // Both sides of the footer are searched, because buttons such as Duplicate sit in the left
        // group. The first button with exactly this text wins.
        for (const auto* buttons : {&dialog->Buttons(), &dialog->LeftButtons()})
            for (const auto& button : *buttons)
                if (button->Text() == text) {
                    button->Clicked.Raise();
                    // Settling here lets callers read the store or the pages on the line after
                    // Press. Returning at once then avoids walking on through lists the click may
                    // have changed.
                    Settle();
                    return;
                }
        FAIL() << "no button " << text << " in " << dialog->Title();
    }

    // Writes straight to the store and waits for the save. Used after Build, it changes data
    // without telling the app, so open pages show the agent only once they are read again. The
    // returned copy lets a test alter the agent and save it again.
    ChatAgentData StoreAgent(std::string id, std::string name, Names projects = Names::Empty(),
                             Names grants = Names()) {
        auto agent = ChatAgentData::Create(std::move(id), std::move(name), Now());
        agent.ProjectIds = std::move(projects);
        agent.ToolGrants = std::move(grants);
        store->SaveAgentAsync(agent).GetResult();
        return agent;
    }
    // Reads the store afresh on each call, so it reports what was saved and not what a page shows.
    // A deleted agent gives nullopt, so callers that dereference the result directly rely on the
    // agent still being there.
    std::optional<ChatAgentData> StoredAgent(const std::string& id) {
        for (const auto& agent : store->ListAgentsAsync().GetResult())
            if (agent.Id == id) return agent;
        return std::nullopt;
    }
    void StoreSession(std::string id, std::string title, std::optional<std::string> project = std::nullopt,
                      std::optional<std::string> agent = std::nullopt) {
        auto session = ChatSessionData::Create(std::move(id), "m", {}, Now() - vt::TimeSpan::FromMinutes(3));
        session.Title = std::move(title);
        session.ProjectId = std::move(project);
        // Without an agent the list stays as Create made it; at most one agent is attached.
        if (agent) session.AgentIds = vt::ReadOnlyList<std::string>({*agent});
        store->SaveSessionAsync(session).GetResult();
    }
};

} // namespace

TEST_F(ChatPageWiringTest, TheHomeAgentsAndRunsPagesShowTheStoreWhenShownAndAfterAChange) {
    store->SaveProjectAsync(ChatProjectData::Create("p1", "Harbour", Now())).GetResult();
    StoreAgent("a1", "Dispatcher");
    StoreSession("s1", "Lane rates", "p1");
    // Started and never given an end, so the run counts as running, which the away section and the
    // Runs page checks below depend on.
    store->SaveRunAsync(AgentRunData::Start("r1", "a1", "Planning pickups", Now(), AgentRunTrigger::Manual)).GetResult();
    Build();

    // The app opens on Home, filled off the frame thread.
    EXPECT_EQ(Selected(), "Home");
    ASSERT_EQ(state->Shell->HomePage(), state->HomePage);
    ASSERT_EQ(state->HomePage->PickUpRows.size(), 1u);
    EXPECT_EQ(state->HomePage->PickUpRows[0].Title, "Lane rates");
    ASSERT_EQ(state->HomePage->ProjectRows.size(), 1u);
    EXPECT_EQ(state->HomePage->ProjectRows[0].Name, "Harbour");
    ASSERT_EQ(state->HomePage->AgentChips.size(), 1u);
    ASSERT_EQ(state->HomePage->AwayRuns.size(), 1u) << "a running run shows under the away section";
    EXPECT_FALSE(state->HomePage->DictateVisible()) << "no recorder is registered";
    EXPECT_EQ(state->HomePage->ProjectScope()->Text(), "No project");

    Go("Agents");
    EXPECT_EQ(state->Shell->CurrentPage(), state->Shell->AgentsHost());
    ASSERT_EQ(state->AgentsPage->Rows().size(), 1u);
    EXPECT_EQ(state->AgentsPage->Rows()[0].Name, "Dispatcher");
    // Dispatcher was stored without any project, so this one tick box comes from the store's only
    // project and not from an assignment.
    EXPECT_EQ(state->AgentsPage->ProjectTicks().size(), 1u);

    Go("Runs");
    EXPECT_EQ(state->RunsPage->Subtitle(), "1 run");
    ASSERT_EQ(state->RunsPage->Runs().size(), 1u);
    EXPECT_EQ(state->RunsPage->Runs()[0].AgentName, "Dispatcher");

    // A change made elsewhere shows at the next refresh: the app's reload and the rail alike.
    StoreAgent("a2", "Clerk");
    // The Runs page is the one on show, yet the reload has to bring the second agent to the Agents
    // and Home pages as well.
    ChatAppComposition::AppOf(state).Reload();
    Settle();
    EXPECT_EQ(state->AgentsPage->Rows().size(), 2u);
    EXPECT_EQ(state->HomePage->AgentChips.size(), 2u);
}

TEST_F(ChatPageWiringTest, AQuestionOnTheHomePageStartsAChatInItsProjectWithItsAgentAndFiles) {
    store->SaveProjectAsync(ChatProjectData::Create("p1", "Harbour", Now())).GetResult();
    Build();
    auto& home = *state->HomePage;
    auto attached = m_temp.Path() / "note.txt";
    vt::File::WriteAllText(attached.string(), "berth 4");
    // Read's result is dereferenced without a check, so the file has to be written before this
    // line.
    state->HomeWire->AddAttachment(*Presentation::AttachmentPicker::Read(attached.string()));
    EXPECT_EQ(state->HomeWire->PendingAttachmentCount(), 1u);

    // An agent id that names no stored agent still selects: none.
    state->SelectedAgent = StoreAgent("old", "Old");
    home.ScopeToProject(std::string("p1"));
    home.ScopeToAgent(std::string("gone"));
    const auto before = state->MainPane->Model();
    home.ModelChip()->SetText("no model");
    home.Submitted.Raise("Which berth is free?");
    Settle();

    EXPECT_EQ(state->Workbench->SelectedProjectId(), std::optional<std::string>("p1"));
    EXPECT_FALSE(state->SelectedAgent.has_value());
    EXPECT_EQ(Selected(), "Chats");
    EXPECT_EQ(state->Shell->CurrentPage(), state->Workbench);
    EXPECT_EQ(state->MainPane->Model(), before) << "a chip without a model leaves the pane's model";
    ASSERT_FALSE(state->MainPane->Messages().empty());
    // Looks for the question inside the message because a file was attached to it. The next test
    // sends no file and compares the whole text.
    EXPECT_EQ(state->MainPane->Messages().front().Text.find("Which berth is free?") != std::string::npos, true);
    // Sending uses up the staged file: the count goes from 1 to 0 and the button's label goes back
    // to Add, so the next question does not carry it again.
    EXPECT_EQ(state->HomeWire->PendingAttachmentCount(), 0u);
    EXPECT_EQ(home.AttachButton()->Text(), "Add");
}

TEST_F(ChatPageWiringTest, AHomeQuestionGoesToTheActivePaneOrBackIntoTheBoxWhileThatPaneAnswers) {
    Build();
    auto& home = *state->HomePage;
    auto& workbench = *state->Workbench;
    workbench.ToggleSplit();
    ASSERT_TRUE(workbench.SecondPane());
    const auto first = workbench.FirstPane();
    // The first pane gets a chat of its own before the second is activated, so a question sent to
    // the wrong pane would show as a change in its message count.
    first->Send("An earlier question");
    Settle();
    const auto before = first->Messages().size();
    workbench.Activate(workbench.SecondPane());

    home.Composer()->SetText("Which berth is free?");
    // Goes through the real box and button instead of raising Submitted, because what happens to
    // the box's text is part of what is tested here.
    home.SendButton()->Clicked.Raise();
    Settle();
    EXPECT_EQ(first->Messages().size(), before) << "the first pane's chat is left alone";
    ASSERT_FALSE(workbench.SecondPane()->Messages().empty());
    EXPECT_EQ(workbench.SecondPane()->Messages().front().Text, "Which berth is free?");

    // A pane that is still answering takes no new chat: the question stays in the home box.
    auto answer = vt::Channel<ChatDelta>::CreateUnbounded();
    workbench.SecondPane()->SetStreamer(
        [&answer](ChatRequest, vt::CancellationToken token) { return answer.Reader().ReadAllAsync(token); });
    workbench.SecondPane()->Send("And the next one?");
    // Checked without settling first, so Send has to mark the pane as streaming before it returns;
    // the refusal below depends on that state.
    ASSERT_TRUE(workbench.SecondPane()->IsStreaming());
    const auto streaming = workbench.SecondPane()->Messages().size();
    home.Composer()->SetText("Is berth 4 free?");
    home.SendButton()->Clicked.Raise();
    // The refusal is also read straight after the click: the text is back in the box, the pane's
    // message count has not moved and the notice is already open.
    EXPECT_EQ(home.Composer()->Text(), "Is berth 4 free?");
    EXPECT_EQ(workbench.SecondPane()->Messages().size(), streaming);
    ASSERT_TRUE(TopDialog());
    EXPECT_EQ(TopDialog()->Title(), HomeWiring::NotSentTitle);
    // The streamer holds the channel by reference, so the answer is completed, the pane stopped
    // and the work settled before the channel goes out of scope.
    answer.Writer().TryComplete();
    workbench.SecondPane()->Stop();
    Settle();
}

TEST_F(ChatPageWiringTest, StopOnTheHomePageEndsTheRunAndRefreshesThePageOffTheFrameThread) {
    StoreAgent("a1", "Dispatcher");
    store->SaveRunAsync(AgentRunData::Start("r1", "a1", "Planning pickups", Now(), AgentRunTrigger::Manual)).GetResult();
    Build();
    ASSERT_EQ(state->HomePage->AwayRuns.size(), 1u);
    EXPECT_TRUE(state->HomePage->AwayRuns[0].Running);
    // The event carries only the run's id. The store shows below that the run really ended, and
    // the page shows that its row went away.
    state->HomePage->StopRequested.Raise("r1");
    Settle();
    EXPECT_FALSE(store->ListRunsAsync().GetResult()[0].IsRunning());
    EXPECT_TRUE(state->HomePage->AwayRuns.empty()) << "on a first visit only running runs show";

    // A stop the service does not do keeps the away runs as they were, and the columns are read again.
    StoreAgent("a2", "Clerk");
    store->SaveRunAsync(AgentRunData::Start("r2", "a2", "Booking slots", Now(), AgentRunTrigger::Manual)).GetResult();
    state->HomePage->StopRequested.Raise("no-such-run");
    Settle();
    // Clerk was written straight to the store, so a count of 2 proves the columns were read again
    // even though the stop came to nothing.
    EXPECT_EQ(state->HomePage->AgentChips.size(), 2u);
    // Run r2 is running in the store and still does not appear, which tells a kept list of away
    // runs from one that was read again.
    EXPECT_TRUE(state->HomePage->AwayRuns.empty());
}

TEST_F(ChatPageWiringTest, HomeLinksOpenTheirPages) {
    StoreSession("s1", "Lane rates");
    Build();
    auto& home = *state->HomePage;
    // None of the links in this test is followed by a Settle, so the rail and the shell have to
    // change page before the event returns.
    home.AllRunsRequested.Raise();
    EXPECT_EQ(Selected(), "Runs");
    EXPECT_EQ(state->Shell->CurrentPage(), state->Shell->RunsHost());
    home.AgentsLibraryRequested.Raise();
    EXPECT_EQ(state->Shell->CurrentPage(), state->Shell->AgentsHost());
    home.SetUpRunnerRequested.Raise();
    EXPECT_EQ(state->Shell->CurrentPage(), state->Shell->SettingsHost());
    // The runner link must land on the right settings category as well as on the Settings page.
    EXPECT_EQ(state->SettingsPage->SelectedCategory(), Presentation::ChatSettingsCategory::AgentsTools);
    home.SessionRequested.Raise("s1");
    EXPECT_EQ(Selected(), "Chats");
    EXPECT_EQ(state->Shell->CurrentPage(), state->Workbench);
    // Going to the page already shown refreshes and shows it again.
    home.AllChatsRequested.Raise();
    EXPECT_EQ(state->Shell->CurrentPage(), state->Workbench);
    // Link folders does nothing without a project.
    home.LinkFoldersRequested.Raise();
    EXPECT_EQ(DialogCount(), 0u);
}

TEST_F(ChatPageWiringTest, DeletingAnAgentAsksFirstNamingWhatItTakesAndClearsTheSelection) {
    auto project = ChatProjectData::Create("p1", "Harbour", Now());
    // The agent is this project's default, a member of it and part of a stored chat, so the
    // question before deleting has something to list.
    project.DefaultAgentId = "a1";
    store->SaveProjectAsync(project).GetResult();
    auto agent = StoreAgent("a1", "Dispatcher", Names{"p1"});
    StoreSession("s1", "Lane rates", "p1", "a1");
    Build();
    // Selected by hand so that the deletion has a selection to clear; Cancel has to leave it
    // alone.
    state->SelectedAgent = agent;
    Go("Agents");

    state->AgentsPage->AgentActionRequested.Raise("a1", ChatAgentAction::Delete);
    auto box = TopDialog();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Title(), "Delete Dispatcher?");
    // The middle dot followed by a space begins a listed item. The check asks for at least one and
    // leaves the wording open.
    EXPECT_NE(TextOf(*box).find("\u00B7 "), std::string::npos) << TextOf(*box);
    Press("Cancel");
    EXPECT_TRUE(StoredAgent("a1"));
    EXPECT_TRUE(state->SelectedAgent);

    // The same request is made again after Cancel, so the agent's removal can only come from the
    // confirming button.
    state->AgentsPage->AgentActionRequested.Raise("a1", ChatAgentAction::Delete);
    Press("Delete");
    EXPECT_FALSE(StoredAgent("a1"));
    EXPECT_FALSE(state->SelectedAgent);
    EXPECT_EQ(state->AgentsPage->Rows().size(), 0u);
    // An action on an agent the store no longer holds does nothing.
    state->AgentsPage->AgentActionRequested.Raise("a1", ChatAgentAction::Delete);
    EXPECT_EQ(DialogCount(), 0u);
}

TEST_F(ChatPageWiringTest, UntickingTheLastProjectOfAWritingAgentAsksAndCancelKeepsIt) {
    store->SaveProjectAsync(ChatProjectData::Create("p1", "Harbour", Now())).GetResult();
    store->SaveProjectAsync(ChatProjectData::Create("p2", "Rail", Now())).GetResult();
    // The write_file grant is what makes this a writing agent. The project count then goes 1
    // (cancelled), 2 after ticking p2, 1 after unticking p1 and 0 after Remove.
    StoreAgent("a1", "Scout", Names{"p1"}, Names{"read_file", "write_file"});
    Build();
    Go("Agents");

    state->AgentsPage->ProjectAssignmentChanged.Raise("a1", "p1", false);
    auto box = TopDialog();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Title(), "Remove the last project?");
    // The question has to name the grant that would be lost, so the user sees more than the loss
    // of the project.
    EXPECT_NE(TextOf(*box).find("write_file"), std::string::npos) << TextOf(*box);
    Press("Cancel");
    EXPECT_EQ(StoredAgent("a1")->ProjectIds.size(), 1u);

    // Ticking never asks.
    state->AgentsPage->ProjectAssignmentChanged.Raise("a1", "p2", true);
    Settle();
    EXPECT_EQ(DialogCount(), 0u);
    EXPECT_EQ(StoredAgent("a1")->ProjectIds.size(), 2u);

    // With another project left, unticking one takes nothing and asks nothing.
    state->AgentsPage->ProjectAssignmentChanged.Raise("a1", "p1", false);
    Settle();
    EXPECT_EQ(DialogCount(), 0u);
    EXPECT_EQ(StoredAgent("a1")->ProjectIds.size(), 1u);

    state->AgentsPage->ProjectAssignmentChanged.Raise("a1", "p2", false);
    Press("Remove");
    const auto stored = StoredAgent("a1");
    EXPECT_TRUE(stored->ProjectIds.empty());
    // Confirming takes the write grant away in the same change as the last project, so the stored
    // agent is not left with write_file and no project.
    EXPECT_EQ(std::find(stored->ToolGrants.begin(), stored->ToolGrants.end(), "write_file"), stored->ToolGrants.end());
}

TEST_F(ChatPageWiringTest, TheAgentDialogShowsARefusalUnderTheNameAndSavesAValidAgent) {
    store->SaveProjectAsync(ChatProjectData::Create("p1", "Harbour", Now())).GetResult();
    Build();
    Go("Agents");
    state->AgentsPage->NewAgentRequested.Raise();
    auto dialog = TopDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->Title(), "New agent");
    auto editor = std::dynamic_pointer_cast<Presentation::ChatAgentEditor>(dialog->Content());
    ASSERT_TRUE(editor);
    EXPECT_TRUE(dialog->LeftButtons().empty()) << "a new agent has nothing to duplicate or delete";

    Press("Save");
    // Compares pointers, so this has to be the very same dialog and not a new one with the same
    // title; otherwise the editor held here would no longer be the one on screen.
    EXPECT_EQ(TopDialog(), dialog) << "a nameless agent is refused and the dialog stays";
    EXPECT_FALSE(editor->NameError()->Text().empty());

    editor->NameBox()->SetText("Gate clerk");
    // Index 0 is Harbour, the only stored project. Ticking exactly one box is what gives the
    // default toggle below a project to apply to.
    editor->ProjectBoxes()[0]->SetIsChecked(true);
    editor->DefaultAgentToggle()->SetIsOn(true);
    Press("Save");
    EXPECT_EQ(DialogCount(), 0u);
    const auto agents = store->ListAgentsAsync().GetResult();
    ASSERT_EQ(agents.size(), 1u);
    EXPECT_EQ(agents[0].Name, "Gate clerk");
    EXPECT_EQ(state->AgentsPage->Rows().size(), 1u);
    // With exactly one project, the default toggle makes it that project's default.
    EXPECT_EQ(store->ListProjectsAsync().GetResult()[0].DefaultAgentId, std::optional<std::string>(agents[0].Id));

    // An existing agent's dialog offers Duplicate, Delete agent and Schedule…; Duplicate stores a copy.
    (void)AgentsWiring::OpenAgentEditor(state, agents[0].Id);
    // An id opens the editor on a stored agent, which has three left buttons; the new agent above
    // had none.
    ASSERT_EQ(TopDialog()->LeftButtons().size(), 3u);
    EXPECT_EQ(TopDialog()->Title(), "Gate clerk");
    Press("Duplicate");
    EXPECT_EQ(store->ListAgentsAsync().GetResult().size(), 2u);
    EXPECT_EQ(state->AgentsPage->Rows().size(), 2u);
}

TEST_F(ChatPageWiringTest, EnablingAGrantAppWideSavesItOnceAndOpensTheAgentsAndToolsSettings) {
    Build();
    // The time stamp serves as the sign of a save: if it is unchanged after the event, the
    // settings were not written again.
    const auto before = state->Settings.UpdatedUtc;
    (void)AgentsWiring::OpenAgentEditor(state, std::nullopt);
    auto editor = std::dynamic_pointer_cast<Presentation::ChatAgentEditor>(TopDialog()->Content());
    editor->EnableAppWideRequested.Raise("read_file");
    Settle();
    EXPECT_EQ(DialogCount(), 0u);
    EXPECT_EQ(state->Settings.UpdatedUtc, before) << "a grant already enabled saves nothing";
    EXPECT_EQ(state->Shell->CurrentPage(), state->Shell->SettingsHost());
    EXPECT_EQ(state->SettingsPage->SelectedCategory(), Presentation::ChatSettingsCategory::AgentsTools);

    (void)AgentsWiring::OpenAgentEditor(state, std::nullopt);
    // Fetched again because the first request closed its dialog; the old pointer would still refer
    // to that dialog's editor.
    editor = std::dynamic_pointer_cast<Presentation::ChatAgentEditor>(TopDialog()->Content());
    editor->EnableAppWideRequested.Raise("run_shell");
    Settle();
    // Read from the store and not from the state, so the grant has to have been saved. The list is
    // copied, so it does not depend on the loaded settings living past this statement.
    const auto saved = store->LoadSettingsAsync().GetResult()->EnabledToolGrants;
    EXPECT_NE(std::find(saved.begin(), saved.end(), "run_shell"), saved.end());
    // The new grant has to be added to the list, not put in place of what was already enabled.
    EXPECT_NE(std::find(saved.begin(), saved.end(), "read_file"), saved.end());
}

TEST_F(ChatPageWiringTest, TurningAnAgentOffRefreshesAfterTheStoreAnswers) {
    StoreAgent("a1", "Dispatcher");
    Build();
    Go("Agents");
    state->AgentsPage->AgentActionRequested.Raise("a1", ChatAgentAction::ToggleEnabled);
    Settle();
    // Both sides are checked, because the row must follow the saved value: a page refreshed too
    // early would still show the agent as on.
    EXPECT_FALSE(StoredAgent("a1")->Enabled);
    EXPECT_FALSE(state->AgentsPage->Rows()[0].Enabled);
}

TEST_F(ChatPageWiringTest, TheAgentPickerMarksTheSelectedAgentAndSelectingSetsThePrompt) {
    auto agent = StoreAgent("a1", "Dispatcher");
    agent.Instructions = "Plan the day's pickups.";
    agent.Model = "";
    // Saves under the id StoreAgent already used, so it replaces that agent. The picker therefore
    // has two rows, the None choice and Dispatcher.
    store->SaveAgentAsync(agent).GetResult();
    Build();
    const auto model = state->MainPane->Model();
    auto picker = AgentsWiring::OpenAgentPicker(state);
    ASSERT_TRUE(picker);
    auto rows = std::dynamic_pointer_cast<StackPanel>(picker->Content());
    ASSERT_EQ(rows->Children().size(), 2u);
    // The filled dot in front of a label marks the current choice. It starts on None and, after
    // the click, has to be on Dispatcher and gone from None.
    EXPECT_EQ(std::dynamic_pointer_cast<HyperlinkButton>(rows->Children()[0])->Text(),
              "\u25CF None (plain chat defaults)");
    std::dynamic_pointer_cast<HyperlinkButton>(rows->Children()[1])->Clicked.Raise();
    Settle();
    ASSERT_TRUE(state->SelectedAgent);
    EXPECT_EQ(state->SelectedAgent->Id, "a1");
    EXPECT_EQ(state->MainPane->Model(), model) << "an agent without a model keeps the pane's model";
    EXPECT_NE(state->MainPane->SystemPrompt().find("Plan the day's pickups."), std::string::npos);
    // The picker is opened afresh, so the mark has to be worked out from the new selection.
    picker = AgentsWiring::OpenAgentPicker(state);
    rows = std::dynamic_pointer_cast<StackPanel>(picker->Content());
    EXPECT_EQ(std::dynamic_pointer_cast<HyperlinkButton>(rows->Children()[0])->Text(), "None (plain chat defaults)");
    EXPECT_EQ(std::dynamic_pointer_cast<HyperlinkButton>(rows->Children()[1])->Text(), "\u25CF Dispatcher");
}

TEST_F(ChatPageWiringTest, TheScheduleDialogRefusesWithoutAnAgentAndSavesWithOne) {
    Build();
    Go("Runs");
    state->RunsPage->ScheduleRequested.Raise();
    auto dialog = TopDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->Title(), "Schedule a run");
    auto editor = std::dynamic_pointer_cast<Presentation::ChatScheduleEditor>(dialog->Content());
    ASSERT_TRUE(editor);
    // No agent is stored yet, so there is nothing to pick, and the refusal has to leave both the
    // dialog open and the store without a schedule.
    Press("Save");
    EXPECT_EQ(TopDialog(), dialog);
    EXPECT_EQ(editor->ErrorText(), "Pick an agent \u2014 a schedule needs something to run.");
    EXPECT_TRUE(store->ListSchedulesAsync().GetResult().empty());

    Press("Cancel");

    // Stored after Build and without a reload, so the schedule editor opened next must find an
    // agent the app was never told about.
    StoreAgent("a1", "Dispatcher");
    state->RunsPage->ScheduleRequested.Raise();
    editor = std::dynamic_pointer_cast<Presentation::ChatScheduleEditor>(TopDialog()->Content());
    ASSERT_TRUE(editor->SelectAgent("a1"));
    editor->PromptArea()->SetText("Plan tomorrow's pickups.");
    Press("Save");
    EXPECT_EQ(DialogCount(), 0u);
    ASSERT_EQ(store->ListSchedulesAsync().GetResult().size(), 1u);
    EXPECT_EQ(store->ListSchedulesAsync().GetResult()[0].AgentId, "a1");

    // The agent dialog's Schedule… opens the editor with that agent chosen.
    (void)AgentsWiring::OpenAgentEditor(state, "a1");
    // The label ends in the single ellipsis character, not three full stops; Press compares the
    // text exactly.
    Press("Schedule\u2026");
    editor = std::dynamic_pointer_cast<Presentation::ChatScheduleEditor>(TopDialog()->Content());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->SelectedAgentId(), std::optional<std::string>("a1"));
}

TEST_F(ChatPageWiringTest, StopEndsARunningRunAndARetryTheScheduleRefusesIsExplained) {
    StoreAgent("a1", "Dispatcher");
    store->SaveRunAsync(AgentRunData::Start("r1", "a1", "Planning pickups", Now(), AgentRunTrigger::Manual)).GetResult();
    // A run that has already ended: it began two hours ago and failed one hour ago, so it can be
    // retried but not stopped.
    auto skipped = AgentRunData::Start("r2", "a1", "Nightly", Now() - vt::TimeSpan::FromHours(2),
                                       AgentRunTrigger::Manual);
    skipped.Status = AgentRunStatus::Failed;
    skipped.EndedUtc = Now() - vt::TimeSpan::FromHours(1);
    // No schedule is stored under this id, which is what makes the retry below be refused with a
    // notice.
    skipped.ScheduleId = "gone";
    skipped.FailingTask = "skipped \u00b7 the machine slept";
    store->SaveRunAsync(skipped).GetResult();
    Build();
    Go("Runs");

    state->RunsPage->StopRequested.Raise("r1");
    Settle();
    for (const auto& run : store->ListRunsAsync().GetResult())
        if (run.Id == "r1") { EXPECT_FALSE(run.IsRunning()); }
    for (const auto& row : state->RunsPage->Runs())
        if (row.Id == "r1") { EXPECT_EQ(row.Outcome, Presentation::ChatRunOutcome::Stopped); }

    state->RunsPage->RetryRequested.Raise("r2");
    Settle();
    auto notice = TopDialog();
    ASSERT_TRUE(notice) << "a retry of a gone schedule is refused";
    EXPECT_EQ(notice->Title(), "Retry");
    Press("OK");
    EXPECT_EQ(DialogCount(), 0u);
}

TEST_F(ChatPageWiringTest, ASkillIsCreatedThroughItsDialogAndRemovedOnlyAfterAsking) {
    Build();
    // Raised on the section itself while Home is still showing, so the dialog does not depend on
    // the Settings page being open.
    state->SettingsPage->Skills()->NewSkillRequested.Raise();
    auto dialog = TopDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->Title(), "New skill");
    auto body = std::dynamic_pointer_cast<Presentation::SkillNewDialogBody>(dialog->Content());
    ASSERT_TRUE(body);
    // Refused for its form, while the lower-case, hyphenated name used next is accepted.
    body->NameBox()->SetText("Bad Name");
    Press("Create skill");
    EXPECT_EQ(TopDialog(), dialog) << "a name the rule refuses keeps the dialog open";

    body->NameBox()->SetText("gate-checks");
    body->DescriptionArea()->SetText("Checks a truck at the gate.");
    Press("Create skill");
    EXPECT_EQ(DialogCount(), 0u);
    std::optional<SkillEntry> created;
    for (const auto& skill : state->Skills->Library().Skills)
        if (skill.Name == "gate-checks") created = skill;
    ASSERT_TRUE(created);
    // A created skill must have a folder; the checks on disk further down dereference this path.
    ASSERT_TRUE(created->FolderPath);

    // A taken name is explained in a message box and nothing is added.
    state->SettingsPage->Skills()->NewSkillRequested.Raise();
    std::dynamic_pointer_cast<Presentation::SkillNewDialogBody>(TopDialog()->Content())->NameBox()->SetText("gate-checks");
    Press("Create skill");
    ASSERT_TRUE(TopDialog());
    EXPECT_EQ(TopDialog()->Title(), "New skill") << "a taken name is refused in the dialog";
    Press("Cancel");
    EXPECT_EQ(DialogCount(), 0u);

    state->SettingsPage->Skills()->DeleteRequested.Raise(*created);
    EXPECT_EQ(TopDialog()->Title(), "Remove 'gate-checks'?");
    Press("Cancel");
    // The folder on disk is the evidence, since only the confirmed removal may delete it.
    EXPECT_TRUE(vt::Directory::Exists(*created->FolderPath));
    state->SettingsPage->Skills()->DeleteRequested.Raise(*created);
    Press("Remove skill");
    EXPECT_FALSE(vt::Directory::Exists(*created->FolderPath));

    // A built-in skill has no folder and cannot be removed.
    for (const auto& skill : state->Skills->Library().Skills)
        if (!skill.FolderPath) {
            state->SettingsPage->Skills()->DeleteRequested.Raise(skill);
            EXPECT_EQ(DialogCount(), 0u);
        }
}

// The skills section's files go away, are refused or meet a full disk between the list and the click: each
// click is told in a notice where it was made, nothing is half made, and an edited draft stays in the editor.
TEST_F(ChatPageWiringTest, ASkillWhoseFilesFailIsToldWhereItWasClickedAndTheProgramGoesOn) {
    Build();
    auto skills = state->SettingsPage->Skills();
    // Creates a skill the way a user does and returns a copy of its library entry. Keeping that
    // copy is what lets a test click on a skill whose files have changed since. The section's
    // Cancel is clicked at the end so that a case begins at the list and not in the editor.
    auto make = [&](const std::string& name) {
        skills->NewSkillButton()->Clicked.Raise();
        auto body = std::dynamic_pointer_cast<Presentation::SkillNewDialogBody>(TopDialog()->Content());
        body->NameBox()->SetText(name);
        body->DescriptionArea()->SetText("Checks a truck at the gate.");
        Press("Create skill");
        skills->CancelButton()->Clicked.Raise();
        for (const auto& skill : state->Skills->Library().Skills)
            if (skill.Name == name) return skill;
        // Reported without stopping, because fatal assertions cannot be used in a function that
        // returns a value. The empty entry only completes the return.
        ADD_FAILURE() << name << " was not created";
        return SkillEntry{};
    };
    auto skillFile = [](const SkillEntry& skill) { return vt::Path::Combine(*skill.FolderPath, "SKILL.md"); };
    // Builds a rule that answers with the given error when the kind of access matches and the
    // opened path begins with the given one, and with 0, meaning no fault, otherwise. Passing a
    // folder therefore covers everything inside it, while passing a file's path aims at that file.
    // The lambda keeps copies because the rule is used after this call has returned.
    auto refusing = [](std::string path, int error, vt::FileFaults::Access access) {
        return vt::FileFaults::Rule([path, error, access](std::string_view opened, vt::FileFaults::Access kind) {
            // A path shorter than the prefix is no problem: substr gives back what there is, and
            // the comparison fails.
            return kind == access && opened.substr(0, path.size()) == path ? error : 0;
        });
    };
    // Checks the top notice's title, closes it with OK and returns its text. With no dialog open
    // it returns a marker, so a missing notice fails the text search that follows instead of
    // crashing the test.
    auto told = [&](std::string_view title) {
        auto dialog = TopDialog();
        if (!dialog) return std::string("(no notice)");
        EXPECT_EQ(dialog->Title(), title);
        std::string text = TextOf(*dialog);
        Press("OK");
        return text;
    };
    // Looks at the list control and not at the library, so it tells what the user sees. Items that
    // are null or hold something other than a skill are passed over.
    const auto listed = [&](const std::string& name) {
        for (const auto& item : skills->List()->Items())
            if (const auto* entry = item ? item->TryAs<SkillEntry>() : nullptr; entry && entry->Name == name)
                return true;
        return false;
    };

    // Removed on disk after the list was read, then clicked.
    auto gone = make("gate-checks");
    vt::File::Delete(skillFile(gone));
    // The entry still carries the path of the deleted file, just like a row that was drawn before
    // the file went away.
    skills->OpenRequested.Raise(gone);
    EXPECT_NE(told(SkillDialogs::OpenFailedTitle).find("Could not find file"), std::string::npos);
    EXPECT_FALSE(skills->EditorMode());

    // Unreadable: opening it, and reading the library with it in.
    auto locked = make("yard-moves");
    {
        // The fault lasts only as long as this object, hence the block: after it ends, the same
        // file is read normally again.
        vt::FileFaults::Scope refuse(refusing(skillFile(locked), EACCES, vt::FileFaults::Access::Read));
        skills->OpenRequested.Raise(locked);
        EXPECT_NE(told(SkillDialogs::OpenFailedTitle).find("is denied"), std::string::npos);
        // Reads the library as a whole, so one unreadable skill has to end in a notice while the
        // rows already shown stay.
        state->RefreshSkills();
        EXPECT_NE(told(SkillDialogs::ListFailedTitle).find("is denied"), std::string::npos);
        EXPECT_TRUE(listed("yard-moves")) << "the list stays as it was";
    }

    // A full disk: the save keeps the draft in the editor and the file as it was.
    const std::string before = vt::File::ReadAllText(skillFile(locked));
    skills->OpenRequested.Raise(locked);
    ASSERT_TRUE(skills->EditorMode());
    skills->BodyEditor()->SetText("# yard-moves\n\nWhat I typed.\n");
    {
        // Aimed at the whole skill folder, so any write inside it fails, whatever file the save
        // opens there. Reads still pass, which lets the last check in this block compare the file.
        vt::FileFaults::Scope full(refusing(*locked.FolderPath, ENOSPC, vt::FileFaults::Access::Write));
        skills->SaveButton()->Clicked.Raise();
        EXPECT_NE(told(SkillDialogs::SaveFailedTitle).find(std::strerror(ENOSPC)), std::string::npos);
        EXPECT_TRUE(skills->EditorMode());
        EXPECT_EQ(skills->BodyEditor()->Text(), "# yard-moves\n\nWhat I typed.\n");
        EXPECT_EQ(vt::File::ReadAllText(skillFile(locked)), before);
    }
    // The same button again with the fault gone: the draft kept in the editor is what gets
    // written, without being typed a second time.
    skills->SaveButton()->Clicked.Raise();
    EXPECT_EQ(DialogCount(), 0u);
    EXPECT_NE(vt::File::ReadAllText(skillFile(locked)).find("What I typed."), std::string::npos);

    // Creating on a full disk leaves no folder that would block the name, and the dialog keeps what was
    // typed in it, so the same click makes the skill once there is room.
    {
        // Covers everything under the skills root, so a skill that does not exist yet meets the
        // fault as well.
        vt::FileFaults::Scope full(refusing(state->Skills->Root(), ENOSPC, vt::FileFaults::Access::Write));
        skills->NewSkillButton()->Clicked.Raise();
        auto body = std::dynamic_pointer_cast<Presentation::SkillNewDialogBody>(TopDialog()->Content());
        body->NameBox()->SetText("chassis-pool");
        body->DescriptionArea()->SetText("Hired chassis and where they are.");
        Press("Create skill");
        EXPECT_NE(told(SkillDialogs::CreateFailedTitle).find(std::strerror(ENOSPC)), std::string::npos);
        EXPECT_FALSE(vt::Directory::Exists(vt::Path::Combine(state->Skills->Root(), "chassis-pool")));
        // The failure notice lay on top of the creation dialog. Closing it has to bring that
        // dialog back to the top with its fields untouched.
        ASSERT_TRUE(TopDialog());
        EXPECT_EQ(TopDialog()->Title(), "New skill");
        EXPECT_EQ(body->NameBox()->Text(), "chassis-pool");
        EXPECT_EQ(body->DescriptionArea()->Text(), "Hired chassis and where they are.");
    }
    // Presses the button of the dialog left open by the block above, so success here depends on
    // both the kept text and the absence of a leftover folder.
    Press("Create skill");
    EXPECT_EQ(DialogCount(), 0u);
    skills->CancelButton()->Clicked.Raise();
    EXPECT_TRUE(listed("chassis-pool"));

    // Removing a skill whose folder went away meanwhile.
    std::filesystem::remove_all(*locked.FolderPath);
    skills->DeleteRequested.Raise(locked);
    Press("Remove skill");
    EXPECT_NE(told(SkillDialogs::RemoveFailedTitle), "(no notice)");
    // The removal fails with a notice, yet the row still has to go, because the skill is no longer
    // on disk.
    EXPECT_FALSE(listed("yard-moves"));
}

// What the start's synchronisation brings down shows on the page the user is looking at, without
// leaving it and coming back.
TEST(ChatStartSync, TheShownHomePageTakesWhatTheStartsSynchronisationBringsDown) {
    vt::testing::TempDirectory temp;
    // The remote is a second store in a sibling folder of the same temporary directory, reached
    // through the relay.
    auto remoteStore = std::make_shared<LocalChatCache>((temp.Path() / "remote").string());
    // Written only to the remote side, so a project row on Home can only have come from the
    // synchronisation.
    remoteStore->SaveProjectAsync(ChatProjectData::Create("p1", "Harbour", Now())).GetResult();
    vt::ServiceCollection services;
    services.AddSingleton<Vantrel::Markup::ControlRegistry>(Vantrel::Testing::TestControls());
    FrameDispatcherRegistration::AddFrameDispatcher(services);
    services.AddSingleton<Application::IChatRemote>(std::make_shared<Application::RelayChatRemote>(remoteStore));
    const ChatAppOptions options{.Args = vt::ReadOnlyList<std::string>::Empty(),
                                 .DataDir = (temp.Path() / "local").string(),
                                 .AllowRemote = true};
    ChatModuleRegistration::AddChatModule(services, std::make_shared<const ChatAppOptions>(options));
    auto provider = services.BuildServiceProvider();
    auto state = SingleThreadedPump::Run<std::shared_ptr<ChatAppState>>(
        [&] { return ChatAppComposition::BuildStateAsync(options, *provider); });
    // Home is showing from the start and no page is selected after this, so the row has to arrive
    // on a page that stays open.
    ASSERT_EQ(state->Rail->Items()[static_cast<size_t>(state->Rail->SelectedIndex())]->Text, "Home");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto idle = state->Work->WhenIdleAsync();
    // Waits for both the row and idle work, since either can come first. The deadline also ends
    // the loop if the row never comes, and the size check below then reports it.
    while ((state->HomePage->ProjectRows.empty() || !idle.IsCompleted()) && std::chrono::steady_clock::now() < deadline) {
        state->Dispatcher->Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // A completed signal stays completed, while the last drain may have started more work. A
        // new signal is asked for so the loop can wait for that too.
        if (idle.IsCompleted() && state->HomePage->ProjectRows.empty()) idle = state->Work->WhenIdleAsync();
    }
    state->Dispatcher->Drain();
    ASSERT_EQ(state->HomePage->ProjectRows.size(), 1u);
    EXPECT_EQ(state->HomePage->ProjectRows[0].Name, "Harbour");
    // What the last drain started is let finish, so no refresh of this page runs on while the test
    // program exits.
    idle = state->Work->WhenIdleAsync();
    // Uses the deadline set before the first loop, so both waits share the same ten seconds.
    while (!idle.IsCompleted() && std::chrono::steady_clock::now() < deadline) {
        state->Dispatcher->Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace Vantrel::Chat::Composition

namespace Vantrel::Chat::Composition {

// The footer's "probe" asks the active account for its models: the probe's line follows the endpoint's
// name; without an account there is nothing to ask, and the line says so.
TEST_F(ChatPageWiringTest, TheHomeProbeLinkAsksTheActiveAccountAndSaysHowItWent) {
    Build();
    auto& home = *state->HomePage;
    // No account has been set up at this point, so the click has to end in the fixed line and not
    // in a request.
    home.ProbeRequested.Raise();
    Settle();
    EXPECT_EQ(home.ProbeText()->Text(), HomeWiring::NothingToProbe);

    Storage::ProviderAccount account;
    account.Id = "acct-local";
    account.DisplayName = "Local";
    account.BaseUrl = "http://127.0.0.1:9/v1";
    // Set in the app's state and not saved to the store, so the click has to take the account from
    // the current settings.
    state->Settings.Accounts = vt::ReadOnlyList<Storage::ProviderAccount>({account});
    state->Settings.ActiveAccountId = account.Id;
    home.ProbeRequested.Raise();
    // Read before settling: the host alone shows while the probe is under way, and the outcome is
    // added after it.
    EXPECT_EQ(home.ProbeText()->Text(), "127.0.0.1");
    Settle();
    const auto text = home.ProbeText()->Text();
    // Searching backwards from position 0 can match only at the start, so this tests that the line
    // begins with the host and the separator.
    EXPECT_EQ(text.rfind("127.0.0.1 \u00B7 ", 0), 0u) << text;
    // The line must go on past the prefix, but its wording is left open, because the result
    // depends on whether anything answers on the machine running the test.
    EXPECT_GT(text.size(), std::string("127.0.0.1 \u00B7 ").size()) << text;
}

} // namespace Vantrel::Chat::Composition
