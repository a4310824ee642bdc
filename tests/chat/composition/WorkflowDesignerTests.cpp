/*
 * Builds the chat app over a temporary data folder and drives its Workflows page: listing,
 * opening, editing, saving, deleting and running workflows. Tests raise the page's events or call
 * the designer, then stand in for the frame loop: Settle waits for background work and applies its
 * page updates, and FramesUntil does this frame by frame during a canvas run. Before that, an
 * effect started in the background may not show yet. Reading the store directly separates what was
 * kept from what the page merely displays.
 */
#include "Chat/Workspace/Composition/AppShortcuts.h"
#include "Chat/Workspace/Composition/ChatAppComposition.h"
#include "Chat/Workspace/Composition/ChatModuleRegistration.h"
#include "Chat/Workspace/Composition/SingleThreadedPump.h"
#include "Chat/Workspace/Composition/WorkflowDesigner.h"
#include "Chat/Workspace/Composition/WorkflowSurfaceSink.h"

#include "Chat/Runtime/Agents/WorkflowRegistry.h"
#include "Chat/Runtime/Agents/WorkflowRun.h"
#include "Chat/Runtime/Application/WorkflowService.h"
#include "Chat/Workspace/Presentation/ChatAppShell.h"
#include "Chat/Workspace/Presentation/ChatPanel.h"
#include "Chat/Workspace/Presentation/ChatWorkbench.h"
#include "Chat/Workspace/Presentation/FindBar.h"
#include "Chat/Data/Storage/IChatStore.h"
#include "Chat/Workspace/Workflows/Ui/ChatWorkflowsPage.h"
#include "Chat/Workspace/Workflows/Ui/WorkflowGraphSnapshot.h"
#include "Chat/Data/Workflows/WorkflowJson.h"

#include "TempDirectory.h"

#include "Gfx/Canvas.h"
#include "Gfx/Surface.h"

#include "TestSupport/TestControls.h"
#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/IClipboard.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/UiScene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace Vantrel::Chat::Composition {
namespace {

using Storage::IChatStore;
namespace Ui = Vantrel::Workflows::Ui;

// Set → Check (approval) → Done on approve, Held on deny.
constexpr const char* ApprovalFlow = R"({"name": "Pickup check", "start": "set",
  "nodes": [{"id": "set", "kind": "setVariable", "title": "Remember", "properties": {"name": "seen"}},
            {"id": "check", "kind": "approval", "title": "Check", "properties": {"question": "Release the pickup?"}},
            {"id": "done", "kind": "output", "title": "Done"}, {"id": "held", "kind": "output", "title": "Held"}],
  "edges": [{"id": "e1", "from": "set", "to": "check"},
            {"id": "e2", "from": "check", "to": "done", "when": "approve"},
            {"id": "e3", "from": "check", "to": "held", "when": "deny", "order": 1}]})";

// Holds one app at a time over one data folder. The folder is declared first and so destroyed
// last, after the state and the provider. Calling Build twice in a test acts as a restart, since
// both apps use the same folder.
class WorkflowDesignerTest : public ::testing::Test {
protected:
    vt::testing::TempDirectory m_temp;
    std::shared_ptr<vt::ServiceProvider> m_provider;
    std::shared_ptr<ChatAppState> m_state;

    // Empty arguments mean no solution is opened.
    ChatAppOptions Options() const {
        return ChatAppOptions{.Args = vt::ReadOnlyList<std::string>::Empty(),
                              .DataDir = m_temp.Path().string(),
                              .AllowRemote = false};
    }

    std::shared_ptr<ChatAppState> Build() {
        vt::ServiceCollection services;
        services.AddSingleton<Vantrel::Markup::ControlRegistry>(Vantrel::Testing::TestControls());
        FrameDispatcherRegistration::AddFrameDispatcher(services);
        ChatModuleRegistration::AddChatModule(services, std::make_shared<const ChatAppOptions>(Options()));
        m_provider = services.BuildServiceProvider();
        auto options = Options();
        // A plain pointer is enough for the lambda below: Run does not return before the state is
        // built, and the provider stays in the fixture.
        vt::IServiceProvider* provider = m_provider.get();
        // The pump keeps the asynchronous build on the test's thread, as a program's main thread
        // would.
        m_state = SingleThreadedPump::Run<std::shared_ptr<ChatAppState>>(
            [&] { return ChatAppComposition::BuildStateAsync(options, *provider); });
        // Work begun during the build is finished and shown before the test looks at the page.
        Settle();
        return m_state;
    }

    IChatStore& Store() const { return *m_state->Store; }
    WorkflowDesigner& Designer() const { return *m_state->Designer; }
    Ui::ChatWorkflowsPage& Page() const { return *m_state->WorkflowsPage; }
    std::string Status() const { return Page().StatusLabel()->Text(); }

    // The background work done and its page updates applied, as the frame loop would.
    void Settle() {
        // Waiting comes first, because the work posts the updates that Drain applies; an applied
        // update may start more work, hence the repetition. Four rounds is a set bound, not a
        // check that nothing is left.
        for (int round = 0; round < 4; ++round) {
            m_state->Work->WhenIdleAsync().GetResult();
            m_state->Dispatcher->Drain();
        }
    }

    // Stores through the workflow service, past the designer, so the library list is not told.
    // Returns the new id, or an empty string after recording a test failure when the service
    // refuses.
    std::string Stored(const std::string& json) {
        auto result = m_state->Workflows->CreateAsync(Vantrel::Workflows::WorkflowJson::Deserialize(json)).GetResult();
        EXPECT_TRUE(result.Saved);
        return result.Saved ? result.Saved->Id : "";
    }

    // Names in the order the library shows them, so comparisons check the sorting too.
    std::vector<std::string> LibraryNames() const {
        std::vector<std::string> names;
        for (const auto& [row, view] : Page().Library()->RowViews())
            names.push_back(row.Name);
        return names;
    }

    // The dialog opened last. Null means that none is open, or that the topmost element is of
    // another type.
    std::shared_ptr<Dialog> TopDialog() const {
        const auto& dialogs = m_state->Scene->Dialogs();
        if (dialogs.empty()) return nullptr;
        return std::dynamic_pointer_cast<Dialog>(dialogs.back().Element);
    }

    // Presses a dialog's button holding only the button, as the scene does: a dialog that closes is
    // let go of at once, with its body.
    void Press(std::shared_ptr<Dialog> dialog, const std::string& text) {
        std::shared_ptr<Button> pressed;
        for (const auto& button : dialog->Buttons())
            if (button->Text() == text) pressed = button;
        // Ends this helper alone: a calling test carries on after a missing button.
        ASSERT_TRUE(pressed) << "no button " << text;
        // Drops just this parameter's hold. Callers move their pointer in, or pass TopDialog()
        // directly, so that nothing but the scene keeps the dialog.
        dialog.reset();
        // A drawn frame puts the dialog in the scene, so that closing it takes it out.
        auto surface = Gfx::Surface::MakeRaster(1024, 700);
        m_state->Scene->Render(surface->GetCanvas(), 0.016f);
        pressed->Clicked.Raise();
    }

    // Matches the name exactly, case included, and gives an empty string when no stored workflow
    // has it.
    std::string RowId(const std::string& name) {
        for (const auto& workflow : Store().ListWorkflowsAsync().GetResult())
            if (workflow.Name == name) return workflow.Id;
        return "";
    }

    // Built from the store and not from the list on the page, so it also serves workflows the
    // library has not listed yet.
    Ui::WorkflowLibraryRow Row(const std::string& name) { return {RowId(name), name, 0, 0}; }
};

} // namespace

TEST_F(WorkflowDesignerTest, TheLibraryListsByNameIgnoringCaseAndPicksUpWorkflowsThatArriveLater) {
    Build();
    EXPECT_TRUE(LibraryNames().empty());
    // Stored behind the app's back, as a sync would: listed when the Workflows page is shown.
    Stored(R"({"name": "Beta", "start": "o", "nodes": [{"id": "o", "kind": "output"}]})");
    Stored(R"({"name": "alpha", "start": "o", "nodes": [{"id": "o", "kind": "output"}]})");
    // Showing the page is what brings in the two workflows; no refresh is asked for here.
    m_state->Rail->SetSelectedIndex(ChatAppComposition::RailIndex(*m_state->Rail, "Workflows"));
    // A plain byte comparison would put "Beta" first, since 'B' is 66 and 'a' is 97.
    EXPECT_EQ(LibraryNames(), (std::vector<std::string>{"alpha", "Beta"}));
    EXPECT_EQ(Page().Library()->RowViews()[0].first.NodeCount, 1);
}

TEST_F(WorkflowDesignerTest, WorkflowsThatArriveAfterAnEmptyStartOpenTheLatestUnlessTheUserHasBegun) {
    Build();
    ASSERT_TRUE(Page().NothingOpen());
    Stored(R"({"name": "Older", "start": "o", "nodes": [{"id": "o", "kind": "output"}]})");
    // Sets the two save times apart, so that which workflow is the latest does not hang on the
    // clock's resolution.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::string latest = Stored(ApprovalFlow);
    Designer().OpenLatestIfNothingWasOpen();
    EXPECT_EQ(Designer().OpenId(), latest);
    EXPECT_EQ(Page().Canvas()->Graph()->Nodes.size(), 4u);
    EXPECT_TRUE(Page().Footer()->Issues().empty()) << "the start's 'no workflows' problem is gone";

    // Once something is open it stays.
    Stored(R"({"name": "Newest", "start": "o", "nodes": [{"id": "o", "kind": "output"}]})");
    // The third workflow is newer, yet the call has no effect because a workflow is open by now.
    Designer().OpenLatestIfNothingWasOpen();
    EXPECT_EQ(Designer().OpenId(), latest);
}

TEST_F(WorkflowDesignerTest, AWorkflowBegunOnTheEmptyStartIsNotReplacedByOneThatArrives) {
    Build();
    // One unsaved step counts as having begun, even though no workflow has an id yet.
    Page().Canvas()->AddNode(Ui::WorkflowStepKind::Output, {100, 100});
    Stored(ApprovalFlow);
    Designer().OpenLatestIfNothingWasOpen();
    // The arrival neither opens nor touches the canvas: still no id, and still the one step that
    // was added.
    EXPECT_EQ(Designer().OpenId(), std::nullopt);
    EXPECT_EQ(Page().Canvas()->Graph()->Nodes.size(), 1u);
}

TEST_F(WorkflowDesignerTest, TheFirstStepOfAWorkflowWithoutAStartBecomesTheStart) {
    Build();
    // A new blank workflow, as the new-workflow dialog makes it.
    Page().NewWorkflowRequested.Raise();
    auto dialog = TopDialog();
    ASSERT_TRUE(dialog);
    // The cast body pointer is a temporary that ends with this statement, so it does not keep the
    // dialog's content alive past the press below.
    std::dynamic_pointer_cast<Ui::WorkflowNewDialogBody>(dialog->Content())->NameBox()->SetText("Gate");
    Press(std::move(dialog), "Create");
    Settle();
    ASSERT_TRUE(Designer().OpenId());
    EXPECT_EQ(Status(), WorkflowDesigner::AddStepStatus);
    auto& canvas = *Page().Canvas();
    const auto first = canvas.AddNode(Ui::WorkflowStepKind::SetVariable, {100, 100});
    // The hint goes with the first step, which is not saved yet; the library row counts the unsaved steps.
    EXPECT_EQ(Status(), WorkflowDesigner::UnsavedStatus);
    const auto second = canvas.AddNode(Ui::WorkflowStepKind::Output, {400, 100});
    ASSERT_EQ(Page().Library()->RowViews().size(), 1u);
    // The count comes from the canvas: neither of the two steps has been saved.
    EXPECT_EQ(Page().Library()->RowViews()[0].first.NodeCount, 2);
    EXPECT_EQ(Page().Library()->RowViews()[0].second->MetaText, "2 steps");
    // Joins the ids of all start steps, so a second start would give a longer string and fail the
    // comparison, and no start gives an empty one.
    const auto start = [&] {
        std::string id;
        for (const auto& node : canvas.Graph()->Nodes)
            if (node.IsStart) id += node.Id;
        return id;
    };
    EXPECT_EQ(start(), first);
    for (const auto& issue : Page().Footer()->Issues())
        EXPECT_NE(issue.Code, "WF002") << issue.Message;
    // The start deleted leaves none, which validation names; undo brings it back as the start.
    canvas.SetSelection({vt::ReadOnlyList<std::string>({first}), {}});
    // Takes the start away and leaves the other step. That one is not promoted, so the problem
    // WF002 appears and the row count falls to 1.
    canvas.DeleteSelection();
    EXPECT_EQ(start(), "");
    ASSERT_FALSE(Page().Footer()->Issues().empty());
    EXPECT_EQ(Page().Footer()->Issues()[0].Code, "WF002");
    EXPECT_EQ(Page().Library()->RowViews()[0].first.NodeCount, 1);
    EXPECT_TRUE(Designer().Undo());
    // Undo has to bring back the start mark along with the step.
    EXPECT_EQ(start(), first);
    EXPECT_NE(second, first);
    EXPECT_EQ(Page().Library()->RowViews()[0].first.NodeCount, 2);
    // Relists from the store, which does not have the two steps yet.
    Designer().RefreshLibrary();
    EXPECT_EQ(Page().Library()->RowViews()[0].first.NodeCount, 2) << "a relisting keeps the canvas's count";
}

// A saved canvas shows in the library at once, counting the steps as they were saved.
TEST_F(WorkflowDesignerTest, ASavedWorkflowIsListedWithTheStepsItWasSavedWith) {
    Build();
    Page().Canvas()->AddNode(Ui::WorkflowStepKind::Output, {100, 100});
    // The save is only started here. Status and library may be read once Settle has waited for it
    // and applied its updates.
    Designer().StartSave();
    Settle();
    ASSERT_EQ(Status(), "Saved");
    ASSERT_EQ(Page().Library()->RowViews().size(), 1u);
    EXPECT_EQ(Page().Library()->RowViews()[0].first.NodeCount, 1);
    // The empty start's caption is no name, and the page now shows the workflow it saved.
    const auto stored = Store().ListWorkflowsAsync().GetResult();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].Name, WorkflowDesigner::UntitledName);
    EXPECT_EQ(Page().NameLabel()->Text(), WorkflowDesigner::UntitledName);
    EXPECT_FALSE(Page().NothingOpen());
    EXPECT_FALSE(Page().Footer()->Guidance());
    EXPECT_FALSE(Page().Inspector()->NothingOpen());
    // The file name is the workflow's name with its blanks taken out.
    EXPECT_EQ(Page().FilePath(), "Workflows/UntitledWorkflow.workflow.json");
    // Edits after it are validated again.
    Page().Canvas()->AddNode(Ui::WorkflowStepKind::Output, {400, 100});
    for (const auto& issue : Page().Footer()->Issues())
        EXPECT_NE(issue.Message, ChatAppComposition::NoWorkflowsMessage);
    // By now the canvas has the id it was given by the first save, so this one must not create a
    // second record.
    Designer().StartSave();
    Settle();
    EXPECT_EQ(Store().ListWorkflowsAsync().GetResult().size(), 1u) << "the second save updates the first";
}

TEST_F(WorkflowDesignerTest, AnUnreadableWorkflowLosesItsPillOnceItOpens) {
    Build();
    const std::string id = Stored(ApprovalFlow);
    // The store holds a single workflow, so the first entry is the one just stored.
    auto data = Store().ListWorkflowsAsync().GetResult()[0];
    const std::string readable = data.Document;
    // Written straight into the store, since this text would not get through the parser as a
    // workflow document.
    data.Document = "{ this is not a workflow";
    Store().SaveWorkflowAsync(data).GetResult();
    Designer().RefreshLibrary();
    // A missing row gives its own text, so it cannot pass for a row without an error.
    const auto pill = [&] {
        for (const auto& [row, view] : Page().Library()->RowViews())
            if (row.Id == id) return view->ErrorText;
        return std::string("(no row)");
    };
    Page().WorkflowOpenRequested.Raise(Row("Pickup check"));
    EXPECT_EQ(Status(), Ui::ChatWorkflowsPage::UnreadableStatus);
    EXPECT_EQ(pill(), "unreadable");
    data.Document = readable;
    Store().SaveWorkflowAsync(data).GetResult();
    // The same request as before, now with a readable document. The row must drop the error it got
    // from the failed attempt.
    Page().WorkflowOpenRequested.Raise(Row("Pickup check"));
    EXPECT_EQ(Designer().OpenId(), id);
    EXPECT_EQ(pill(), "");
}

TEST_F(WorkflowDesignerTest, AConnectionFromAnApprovalTakesTheAnswerOfItsPort) {
    Build();
    auto& canvas = *Page().Canvas();
    const auto set = canvas.AddNode(Ui::WorkflowStepKind::SetVariable, {100, 100});
    const auto ask = canvas.AddNode(Ui::WorkflowStepKind::Approval, {300, 100});
    const auto done = canvas.AddNode(Ui::WorkflowStepKind::Output, {500, 100});
    // As the canvas draws them: no condition, then the Connect edit with the connection's id.
    const auto connect = [&](const std::string& id, const std::string& from, int32_t port, const std::string& to) {
        // The condition goes in empty, and raising Edited is what should fill it. The edge is then
        // looked up again by id, so the value returned is the one the handler left.
        canvas.Graph()->Edges.push_back({id, "", {from, Ui::WorkflowPortSide::Out, port}, {to, Ui::WorkflowPortSide::In, 0}});
        Page().Edited.Raise(Ui::WorkflowEdit{Ui::WorkflowEditKind::Connect, id, "Connect two steps"});
        return canvas.Graph()->Edge(id)->Condition;
    };
    // A step that is no approval leaves the condition empty. For the approval, out port 0 stands
    // for "approve" and port 1 for "deny".
    EXPECT_EQ(connect("e1", set, 0, ask), "");
    EXPECT_EQ(connect("e2", ask, 0, done), "approve");
    EXPECT_EQ(connect("e3", ask, 1, done), "deny");
    for (const auto& issue : Page().Footer()->Issues())
        EXPECT_NE(issue.Code, "WF023") << issue.Message;
}

// An agent step's detail line names the agent it holds; an id no agent has stays as it is.
TEST_F(WorkflowDesignerTest, AnAgentStepShowsItsAgentsNameAndAnUnknownIdAsItIs) {
    Build();
    Storage::ChatAgentData agent;
    agent.Id = "agent-demo-dispatch";
    agent.Name = "Dispatch helper";
    agent.Enabled = true;
    Store().SaveAgentAsync(agent).GetResult();
    // Step "o" stores the agent's id as a variable name, to show that the step's kind decides
    // about the lookup, not the text it holds.
    Stored(R"({"name": "Ask", "start": "a", "nodes": [
        {"id": "a", "kind": "agent", "title": "Ask", "properties": {"agentId": "agent-demo-dispatch"}},
        {"id": "b", "kind": "agent", "title": "Ask again", "properties": {"agentId": "agent-gone"}},
        {"id": "o", "kind": "setVariable", "title": "Keep", "properties": {"name": "agent-demo-dispatch"}}],
      "edges": [{"id": "e1", "from": "a", "to": "b"}, {"id": "e2", "from": "b", "to": "o"}]})");
    Designer().Open(RowId("Ask"));
    auto& canvas = *Page().Canvas();
    // DetailTextOf gives the text as drawn, while the node's own Detail keeps the raw value; the
    // checks below compare the two for step "a".
    const auto detail = [&](const std::string& id) { return canvas.DetailTextOf(*canvas.Graph()->Node(id)); };
    EXPECT_EQ(detail("a"), "Dispatch helper");
    EXPECT_EQ(detail("b"), "agent-gone");
    EXPECT_EQ(detail("o"), "agent-demo-dispatch") << "only agent steps are named";
    EXPECT_EQ(canvas.Graph()->Node("a")->Detail, "agent-demo-dispatch") << "the step keeps the id";
}

TEST_F(WorkflowDesignerTest, CreateOpensTheNewWorkflowAndATakenNameIsRefusedWithASentence) {
    Build();
    Page().NewWorkflowRequested.Raise();
    auto dialog = TopDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->Title(), "New workflow");
    auto body = std::dynamic_pointer_cast<Ui::WorkflowNewDialogBody>(dialog->Content());
    ASSERT_TRUE(body);
    // The blanks around the name are there to be trimmed: the page shows "Night run".
    body->NameBox()->SetText("  Night run ");
    body->SampleChoice()->SetIsChecked(true);
    // Gives up the test's own hold on the body, so closing the dialog can free it.
    body.reset();
    Press(std::move(dialog), "Create");
    Settle();
    ASSERT_TRUE(Designer().OpenId());
    EXPECT_FALSE(Page().NothingOpen());
    EXPECT_EQ(Page().NameLabel()->Text(), "Night run");
    // Nine steps are those of the sample graph, chosen by the check box.
    EXPECT_EQ(Page().Canvas()->Graph()->Nodes.size(), 9u);
    EXPECT_EQ(Status(), "Add a step \u2014 the first one becomes the start.");
    EXPECT_EQ(LibraryNames(), (std::vector<std::string>{"Night run"}));
    EXPECT_EQ(Page().Library()->SelectedId(), *Designer().OpenId());

    const auto opened = *Designer().OpenId();
    // Differs from the stored name in case alone and is still refused. The sentence quotes the
    // name as the existing workflow spells it.
    Designer().StartCreate("NIGHT RUN", false);
    Settle();
    EXPECT_EQ(Status(), "A workflow named 'Night run' already exists.");
    // The refusal must leave the open workflow in place and store nothing.
    EXPECT_EQ(Designer().OpenId(), opened);
    EXPECT_EQ(Store().ListWorkflowsAsync().GetResult().size(), 1u);

    // A blank name closes the dialog and makes nothing.
    Page().NewWorkflowRequested.Raise();
    // No name has been typed. The press goes through without a refusal, and the store still holds
    // one workflow.
    Press(TopDialog(), "Create");
    Settle();
    EXPECT_EQ(Store().ListWorkflowsAsync().GetResult().size(), 1u);
}

TEST_F(WorkflowDesignerTest, RenameAndDuplicateKeepNamesUniqueAndRenameFollowsTheOpenWorkflow) {
    Build();
    Stored(R"({"name": "Pickups", "start": "o", "nodes": [{"id": "o", "kind": "output"}]})");
    Stored(R"({"name": "Returns", "start": "o", "nodes": [{"id": "o", "kind": "output"}]})");
    // Opened first, because a rename also has to reach the page header when it concerns the open
    // workflow.
    Page().WorkflowOpenRequested.Raise(Row("Pickups"));
    ASSERT_EQ(Designer().OpenId(), RowId("Pickups"));

    Page().RowActionRequested.Raise(Row("Pickups"), Ui::WorkflowRowAction::Rename);
    auto dialog = TopDialog();
    ASSERT_TRUE(dialog);
    auto box = std::dynamic_pointer_cast<TextBox>(dialog->Content());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Text(), "Pickups");
    // Clashes with "Returns" when case is ignored, so the rename is refused and both names stay.
    box->SetText("returns");
    box.reset();
    Press(std::move(dialog), "Rename");
    Settle();
    EXPECT_EQ(Status(), "A workflow named 'Returns' already exists.");
    EXPECT_EQ(LibraryNames(), (std::vector<std::string>{"Pickups", "Returns"}));

    EXPECT_EQ(Page().FilePath(), "Workflows/Pickups.workflow.json");
    // Skips the dialog. The outer blanks are trimmed, and the file name joins the words with
    // capitals: "Morning pickups" becomes MorningPickups.
    Designer().StartRename(RowId("Pickups"), " Morning pickups ");
    Settle();
    EXPECT_EQ(Page().NameLabel()->Text(), "Morning pickups");
    EXPECT_EQ(Page().FilePath(), "Workflows/MorningPickups.workflow.json") << "the file line follows the name";
    EXPECT_EQ(LibraryNames(), (std::vector<std::string>{"Morning pickups", "Returns"}));

    // A copy takes the original's name with " copy" after it, which is why a second one collides.
    Page().RowActionRequested.Raise(Row("Returns"), Ui::WorkflowRowAction::Duplicate);
    Settle();
    EXPECT_EQ(LibraryNames(), (std::vector<std::string>{"Morning pickups", "Returns", "Returns copy"}));
    // A second copy would take the same name.
    Page().RowActionRequested.Raise(Row("Returns"), Ui::WorkflowRowAction::Duplicate);
    Settle();
    EXPECT_EQ(Status(), "A workflow named 'Returns copy' already exists.");
    EXPECT_EQ(LibraryNames().size(), 3u);
    // The copy is not opened.
    EXPECT_EQ(Designer().OpenId(), RowId("Morning pickups"));
}

TEST_F(WorkflowDesignerTest, DeleteAsksWithWhatReferencesItAndKeepsTheCanvasOfTheOpenWorkflow) {
    Build();
    const auto target = Stored(R"({"name": "Target", "start": "o", "nodes": [{"id": "o", "kind": "output"}]})");
    // Holds the target's id as the title of an output step, and that is enough to be reported as a
    // reference.
    const std::string mention = R"({"start": "o", "nodes": [{"id": "o", "kind": "output", "title": ")" + target + R"("}]})";
    // substr(1) cuts the opening brace from the shared text, so a name can be put in front of it.
    Stored(R"({"name": "A", )" + mention.substr(1));
    Stored(R"({"name": "B", )" + mention.substr(1));
    // Runs are tied to the workflow by WorkflowId alone; three of them give the "3 runs" of the
    // first line.
    for (int i = 0; i < 3; ++i) {
        Storage::AgentRunData run;
        run.Id = "run-" + std::to_string(i);
        run.WorkflowId = target;
        Store().SaveRunAsync(run).GetResult();
    }
    const auto lines = Designer().DeleteLines(target);
    ASSERT_EQ(lines.size(), 2u);
    // The line about runs comes before the line about references. A workflow with neither gets the
    // single sentence checked further down.
    EXPECT_EQ(lines[0], "3 runs keep their history \u2014 the workflow chip reads \"deleted\".");
    EXPECT_EQ(lines[1], "\u201c" "A" "\u201d, \u201c" "B" "\u201d reference this as a sub-workflow and will fail "
                        "validation until re-pointed.");
    EXPECT_EQ(Designer().DeleteLines(RowId("A")), (std::vector<std::string>{"Nothing else references it."}));

    Page().WorkflowOpenRequested.Raise(Row("Target"));
    Page().RowActionRequested.Raise(Row("Target"), Ui::WorkflowRowAction::Delete);
    auto dialog = TopDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->Title(), "Delete \u201cTarget\u201d?");
    ASSERT_EQ(dialog->Buttons().size(), 2u);
    // Cancel is the default: the last, primary button.
    EXPECT_EQ(dialog->Buttons()[1]->Text(), "Cancel");
    EXPECT_EQ(dialog->Buttons()[1]->Variant(), ButtonVariant::Primary);
    // Cancel must leave the target stored, so the list still has three names.
    Press(dialog, "Cancel");
    Settle();
    EXPECT_EQ(LibraryNames().size(), 3u);

    // Asks again from the row, since the first dialog closed with Cancel.
    Page().RowActionRequested.Raise(Row("Target"), Ui::WorkflowRowAction::Delete);
    Press(TopDialog(), "Delete");
    Settle();
    EXPECT_EQ(LibraryNames(), (std::vector<std::string>{"A", "B"}));
    // Deleting detaches the canvas from its id but leaves the step on it, so the save below has
    // something to store and gets a new id.
    EXPECT_FALSE(Designer().OpenId());
    EXPECT_EQ(Status(), "Deleted.");
    EXPECT_EQ(Page().Canvas()->Graph()->Nodes.size(), 1u);
    // The next save stores the canvas as a new workflow.
    Designer().StartSave();
    Settle();
    EXPECT_EQ(Status(), "Saved");
    EXPECT_TRUE(Designer().OpenId());
    EXPECT_NE(*Designer().OpenId(), target);
}

TEST_F(WorkflowDesignerTest, UnsavedWorkAsksBeforeAnotherWorkflowTakesTheCanvas) {
    Build();
    Stored(ApprovalFlow);
    Stored(R"({"name": "Other", "start": "o", "nodes": [{"id": "o", "kind": "output"}]})");
    // Steps on the empty start are unsaved work too.
    Page().Canvas()->AddNode(Ui::WorkflowStepKind::Output, {100, 100});
    // No workflow is open, so the flag has to come from the canvas itself and not from a
    // comparison with a stored document.
    EXPECT_TRUE(Designer().HasUnsavedChanges());
    Page().WorkflowOpenRequested.Raise(Row("Pickup check"));
    auto asked = TopDialog();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->Title(), WorkflowDesigner::DiscardTitle);
    Press(std::move(asked), "Discard");
    // Discard goes on with the request that raised the question, so no second open request is
    // needed.
    ASSERT_EQ(Designer().OpenId(), RowId("Pickup check"));
    EXPECT_FALSE(Designer().HasUnsavedChanges()) << "a workflow just opened holds no unsaved work";

    // Opening another with nothing changed asks nothing.
    Page().WorkflowOpenRequested.Raise(Row("Other"));
    EXPECT_FALSE(TopDialog());
    EXPECT_EQ(Designer().OpenId(), RowId("Other"));

    // Two steps added: "Cancel" keeps them and the workflow they were added to.
    Page().Canvas()->AddNode(Ui::WorkflowStepKind::SetVariable, {100, 300});
    Page().Canvas()->AddNode(Ui::WorkflowStepKind::Approval, {300, 300});
    Page().WorkflowOpenRequested.Raise(Row("Pickup check"));
    asked = TopDialog();
    ASSERT_TRUE(asked);
    ASSERT_EQ(asked->Buttons().size(), 2u);
    EXPECT_EQ(asked->Buttons()[0]->Text(), "Discard");
    EXPECT_EQ(asked->Buttons()[1]->Text(), "Cancel");
    EXPECT_EQ(asked->Buttons()[1]->Variant(), ButtonVariant::Primary);
    // Cancel drops the open request: the canvas keeps its one stored step and the two added ones,
    // and the library still marks "Other".
    Press(std::move(asked), "Cancel");
    EXPECT_EQ(Designer().OpenId(), RowId("Other"));
    EXPECT_EQ(Page().Canvas()->Graph()->Nodes.size(), 3u);
    EXPECT_EQ(Page().Library()->SelectedId(), RowId("Other"));
    // New workflow asks the same before its dialog.
    Page().NewWorkflowRequested.Raise();
    asked = TopDialog();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->Title(), WorkflowDesigner::DiscardTitle);
    Press(std::move(asked), "Cancel");
    // The question stands before the dialog, so Cancel has to prevent the dialog and not merely
    // cover it.
    EXPECT_FALSE(TopDialog()) << "no new-workflow dialog after Cancel";

    // Undone, they are no longer at stake.
    EXPECT_TRUE(Designer().Undo());
    EXPECT_TRUE(Designer().Undo());
    // The flag clears when undo leads back to the stored state; no save is needed for it.
    EXPECT_FALSE(Designer().HasUnsavedChanges());
    // A name or description edited in the inspector is unsaved work as well, until it is saved.
    Page().WorkflowEdited.Raise(Ui::WorkflowSummary{.Name = "Other", .Description = "Kept"});
    EXPECT_TRUE(Designer().HasUnsavedChanges());
    // Makes "Kept" the stored description, so that discarding the next edit has a known text to
    // fall back to.
    Designer().StartSave();
    Settle();
    EXPECT_EQ(Status(), "Saved");
    EXPECT_FALSE(Designer().HasUnsavedChanges());
    Page().WorkflowEdited.Raise(Ui::WorkflowSummary{.Name = "Other", .Description = "Changed"});
    EXPECT_TRUE(Designer().HasUnsavedChanges());
    // The only unsaved change is the description, and that alone must raise the question.
    Page().WorkflowOpenRequested.Raise(Row("Pickup check"));
    Press(TopDialog(), "Discard");
    EXPECT_EQ(Designer().OpenId(), RowId("Pickup check"));
    Page().WorkflowOpenRequested.Raise(Row("Other"));
    EXPECT_FALSE(TopDialog());
    // The reopened document shows whether the discarded edit leaked into the store: it would read
    // "Changed".
    EXPECT_EQ(Designer().OpenDocument()->Description, "Kept") << "the discarded edit is gone, the saved one stays";
}

// "Saved" stands only while the canvas is what was saved; the discard question over a saved workflow
// speaks of the changes since, and over work never saved of nothing saved.
TEST_F(WorkflowDesignerTest, TheHeaderAndTheDiscardQuestionSayWhatIsSaved) {
    Build();
    Stored(ApprovalFlow);
    Stored(R"({"name": "Other", "start": "o", "nodes": [{"id": "o", "kind": "output"}]})");
    // Work on a canvas that was never saved calls for the first of the two question texts; the
    // later one covers changes since a save.
    Page().Canvas()->AddNode(Ui::WorkflowStepKind::Output, {100, 100});
    Page().WorkflowOpenRequested.Raise(Row("Pickup check"));
    auto asked = TopDialog();
    ASSERT_TRUE(asked);
    EXPECT_EQ(std::dynamic_pointer_cast<TextBlock>(asked->Content())->Text(), WorkflowDesigner::DiscardMessage);
    Press(std::move(asked), "Discard");

    // Changes the graph and then reports it, the way the canvas does after a drag. Without an edit
    // key, each call becomes its own undo entry, as the two undos below show.
    auto move = [this](size_t node, int32_t x) {
        Page().Canvas()->Graph()->Nodes[node].X = x;
        Page().Edited.Raise(Ui::WorkflowEdit{Ui::WorkflowEditKind::MoveNodes, std::nullopt, "Move"});
    };
    // A stored workflow opens with no word; its first change is unsaved at once, before any save.
    EXPECT_EQ(Status(), "");
    // Raises the unsaved word straight from the edit; Settle is not needed for it.
    move(0, 420);
    EXPECT_EQ(Status(), WorkflowDesigner::UnsavedStatus);
    Designer().StartSave();
    Settle();
    EXPECT_EQ(Status(), WorkflowDesigner::SavedStatus);
    move(0, 500);
    move(1, 600);
    EXPECT_EQ(Status(), WorkflowDesigner::UnsavedStatus);
    EXPECT_TRUE(Designer().Undo());
    // One of the two moves is still applied, so the canvas is not yet what was saved.
    EXPECT_EQ(Status(), WorkflowDesigner::UnsavedStatus);
    EXPECT_TRUE(Designer().Undo());
    EXPECT_EQ(Status(), WorkflowDesigner::SavedStatus) << "back to what was saved";
    // Redo leaves the saved state again, so the word has to follow in this direction too.
    EXPECT_TRUE(Designer().Redo());
    EXPECT_EQ(Status(), WorkflowDesigner::UnsavedStatus);
    // The open workflow has been saved during this test, so the question now speaks of the changes
    // since then.
    Page().WorkflowOpenRequested.Raise(Row("Other"));
    asked = TopDialog();
    ASSERT_TRUE(asked);
    EXPECT_EQ(std::dynamic_pointer_cast<TextBlock>(asked->Content())->Text(),
              WorkflowDesigner::DiscardSinceSaveMessage);
    Press(std::move(asked), "Cancel");
    EXPECT_EQ(Status(), WorkflowDesigner::UnsavedStatus);
}

TEST_F(WorkflowDesignerTest, EditsValidateUndoAndRedoAndASavedWorkflowOpensOnTheNextStart) {
    Build();
    Stored(ApprovalFlow);
    Page().WorkflowOpenRequested.Raise(Row("Pickup check"));
    // The graph as text, so undo can be checked against the whole canvas and not just the number
    // of steps.
    const auto before = Ui::WorkflowGraphSnapshot::Write(*Page().Canvas()->Graph());

    // An edit that breaks the start step shows as a problem at once.
    auto& graph = *Page().Canvas()->Graph();
    // Removes the start step together with the first connection, which leaves from it. The start
    // is then missing, with no loose connection besides.
    graph.Nodes.erase(graph.Nodes.begin());
    graph.Edges.erase(graph.Edges.begin());
    Page().Edited.Raise(Ui::WorkflowEdit{Ui::WorkflowEditKind::Delete, std::nullopt, "Delete"});
    ASSERT_FALSE(Page().Footer()->Issues().empty());
    EXPECT_EQ(Page().Footer()->Issues()[0].Severity, Ui::WorkflowIssueSeverity::Error);

    // Saving refuses it with the validator's sentence and the store keeps the three steps.
    Designer().StartSave();
    Settle();
    // The status repeats the first problem from the footer, so the user reads the same sentence in
    // both places.
    EXPECT_EQ(Status(), Page().Footer()->Issues()[0].Message);
    // The refused save wrote nothing: the stored document still has four steps while the canvas
    // has three.
    EXPECT_EQ(ChatAppComposition::StepCount(Store().ListWorkflowsAsync().GetResult()[0]), 4);

    EXPECT_TRUE(Designer().Undo());
    EXPECT_EQ(Ui::WorkflowGraphSnapshot::Write(*Page().Canvas()->Graph()), before);
    EXPECT_TRUE(Page().Footer()->Issues().empty());
    EXPECT_TRUE(Designer().Redo());
    EXPECT_EQ(Page().Canvas()->Graph()->Nodes.size(), 3u);
    // Returns false once the redo list is used up. The undo after it brings back the four-step
    // graph that the move below is made on.
    EXPECT_FALSE(Designer().Redo());
    EXPECT_TRUE(Designer().Undo());

    // A move saves; the next start opens it as the latest.
    Page().Canvas()->Graph()->Nodes[0].X = 420;
    // The key "drag" goes along with the move, where other edits in these tests pass none.
    Page().Edited.Raise(Ui::WorkflowEdit{Ui::WorkflowEditKind::MoveNodes, std::string("drag"), "Move"});
    Designer().StartSave();
    Settle();
    EXPECT_EQ(Status(), "Saved");
    const auto id = *Designer().OpenId();

    // A second app over the same data folder. It opens the workflow by itself, with no open
    // request, and must show the moved position.
    auto again = Build();
    EXPECT_EQ(again->Designer->OpenId(), id);
    EXPECT_EQ(again->WorkflowsPage->NameLabel()->Text(), "Pickup check");
    ASSERT_EQ(again->WorkflowsPage->Canvas()->Graph()->Nodes.size(), 4u);
    EXPECT_EQ(again->WorkflowsPage->Canvas()->Graph()->Nodes[0].X, 420);
}

TEST_F(WorkflowDesignerTest, SavingWithNothingOpenStoresTheCanvasOrRefusesAnEmptyOne) {
    Build();
    ASSERT_TRUE(Page().NothingOpen());
    // An empty canvas is refused with a sentence in the status and no record, where the same call
    // with a step on the canvas creates a workflow.
    Designer().StartSave();
    Settle();
    EXPECT_FALSE(Status().empty());
    EXPECT_NE(Status(), "Saved");
    EXPECT_TRUE(Store().ListWorkflowsAsync().GetResult().empty());
}

TEST_F(WorkflowDesignerTest, TheSampleGraphHasItsNineStepsAndTwelveConnections) {
    // Made without an app, as the graph comes from a static method.
    const auto graph = WorkflowDesigner::SampleWorkflowGraph();
    ASSERT_EQ(graph.Nodes.size(), 9u);
    ASSERT_EQ(graph.Edges.size(), 12u);
    EXPECT_TRUE(graph.Nodes[0].IsStart);
    EXPECT_EQ(graph.Nodes[6].Id, "gate");
    // Columns start at 60 and stand 200 apart, so the sixth one is at 60 + 200 * 5 = 1060.
    EXPECT_EQ(graph.Nodes[6].X, 60 + 200 * 5);
    EXPECT_EQ(graph.Nodes[6].OutPortCount, 2);
    EXPECT_EQ(graph.Edges[2].Condition, "=Local.verdict = \"spam\"");
    // Port indexes start at 0, so this connection leaves by its step's second out port.
    EXPECT_EQ(graph.Edges[10].From.Index, 1);
}

TEST_F(WorkflowDesignerTest, TheSubWorkflowPickListNeverOffersTheOpenWorkflow) {
    Build();
    Stored(R"({"name": "Zed", "start": "o", "nodes": [{"id": "o", "kind": "output"}]})");
    Stored(R"({"name": "ace", "start": "o", "nodes": [{"id": "o", "kind": "output"}]})");
    Page().WorkflowOpenRequested.Raise(Row("Zed"));
    // "Zed" is open and so left out, which leaves "ace" although two workflows are stored.
    const auto options = Designer().WorkflowOptions();
    ASSERT_EQ(options.size(), 1u);
    EXPECT_EQ(options[0].Label, "ace");
}

// --- runs on the canvas -----------------------------------------------------------------------------

class CanvasRunTest : public WorkflowDesignerTest {
protected:
    // Applies what the run posted, as a frame would, until the condition holds.
    template <class Condition> bool FramesUntil(Condition done) {
        // Gives up after 500 frames, at least 2.5 seconds of sleeping, and returns false. A run
        // that hangs thus fails its assertion and does not block the suite.
        for (int frame = 0; frame < 500; ++frame) {
            // The dispatcher goes first, because the updates it applies may queue rows that the
            // two panes then take in within the same frame.
            m_state->Dispatcher->Drain();
            Page().Canvas()->Layout();
            Page().RunPane()->Drain();
            Page().EventsPane()->Drain();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // The id must belong to a step on the canvas, since the node found is dereferenced directly.
    Ui::WorkflowRunState StateOf(const std::string& id) const { return Page().Canvas()->Graph()->Node(id)->RunState; }

    std::vector<std::string> EventTexts() const {
        std::vector<std::string> texts;
        for (const auto& row : Page().EventsPane()->Rows())
            texts.push_back(row.Text);
        return texts;
    }
};

TEST_F(CanvasRunTest, AnApprovalRunShowsItsCardWaitsAndEndsWhenApproved) {
    Build();
    Stored(ApprovalFlow);
    Page().WorkflowOpenRequested.Raise(Row("Pickup check"));
    Page().RunRequested.Raise();
    ASSERT_TRUE(Designer().HasCanvasRun());

    auto card = Page().RunPane()->ApprovalCard();
    // Waits for the step on the canvas. The card is awaited separately, because it may fill in a
    // later frame.
    ASSERT_TRUE(FramesUntil([&] { return StateOf("check") == Ui::WorkflowRunState::Waiting; }));
    EXPECT_EQ(StateOf("set"), Ui::WorkflowRunState::Done);
    ASSERT_TRUE(FramesUntil([&] { return card->IsPending(); }));
    EXPECT_EQ(StateOf("done"), Ui::WorkflowRunState::Idle);
    // The event stream stays open while the run waits for its answer.
    EXPECT_TRUE(Page().EventsPane()->Streaming());

    // Puts at least 30 ms between the request and the answer, so the answer's row must carry 0.03
    // seconds or more. A stamp not taken from the run's clock would show here.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    card->Decide(true);
    ASSERT_TRUE(FramesUntil([&] { return StateOf("done") == Ui::WorkflowRunState::Done; }));
    // The last step can be done before the run itself has ended, so the end is waited for apart
    // from it.
    m_state->Work->WhenIdleAsync().GetResult();
    ASSERT_TRUE(FramesUntil([&] { return !Page().EventsPane()->Streaming(); }));
    // Every stamp comes from the run's clock: none goes back, the answer's included.
    double last = 0;
    for (const auto& row : Page().EventsPane()->Rows()) {
        EXPECT_GE(row.Seconds, last) << row.Text;
        last = row.Seconds;
        if (row.Text == "approval granted") {
            EXPECT_GE(row.Seconds, 0.03);
        }
    }
    const auto texts = EventTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "workflow started");
    EXPECT_EQ(texts.back(), "workflow completed");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "approval granted"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Check \u00b7 approval requested"), texts.end());
    // The step on the "deny" side must never have started.
    EXPECT_EQ(StateOf("held"), Ui::WorkflowRunState::Idle);
    // The strip under the canvas says what the run pane says last.
    ASSERT_TRUE(FramesUntil([&] { return !Page().Footer()->Busy(); }));
    const auto said = Page().RunPane()->Status()->Text();
    // The output step returned no text of its own, so the run pane may have nothing to say; the
    // strip then names the step at which the run ended.
    EXPECT_EQ(Page().Footer()->RunEnding(), said.empty() ? "Ended at Done with an empty output." : said);
    EXPECT_EQ(Page().Footer()->Summary()->Text(), "Ran");
    // The run is kept in the run history under the workflow.
    auto runs = Store().ListRunsAsync().GetResult();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].WorkflowId, Designer().OpenId());
    // A canvas run belongs to no chat and no project.
    EXPECT_FALSE(runs[0].SessionId);
    EXPECT_FALSE(runs[0].ProjectId);
}

TEST_F(CanvasRunTest, AnOutputStepsReturnsTextIsWhatTheRunEndsWith) {
    Build();
    Stored(ApprovalFlow);
    Page().WorkflowOpenRequested.Raise(Row("Pickup check"));
    // "Returns" typed into the inspector for the step the approval leads to.
    Page().Canvas()->Graph()->Node("done")->Detail = "Gate released";
    // The run uses the canvas as it stands: the text set above was never saved.
    Page().RunRequested.Raise();
    auto card = Page().RunPane()->ApprovalCard();
    ASSERT_TRUE(FramesUntil([&] { return card->IsPending(); }));
    card->Decide(true);
    m_state->Work->WhenIdleAsync().GetResult();
    ASSERT_TRUE(FramesUntil([&] { return !Page().Footer()->Busy(); }));
    // The step's text replaces the sentence about an empty output.
    EXPECT_EQ(Page().RunPane()->Status()->Text(), "Gate released");
    EXPECT_EQ(Page().Footer()->RunEnding(), "Gate released");
}

TEST_F(CanvasRunTest, OpeningAnotherWorkflowStopsTheRunAndEmptiesTheRunAndEventsPanes) {
    Build();
    Stored(ApprovalFlow);
    Stored(R"({"name": "Other", "start": "o", "nodes": [{"id": "o", "kind": "output"}]})");
    Page().WorkflowOpenRequested.Raise(Row("Pickup check"));
    Page().RunRequested.Raise();
    // Kept across the switch, so the same card can be checked after the other workflow has opened.
    auto card = Page().RunPane()->ApprovalCard();
    ASSERT_TRUE(FramesUntil([&] { return card->IsPending(); }));
    ASSERT_FALSE(EventTexts().empty());
    ASSERT_TRUE(Page().Footer()->Busy());

    // Nothing was edited, so this opens at once, with no discard question in between.
    Page().WorkflowOpenRequested.Raise(Row("Other"));
    EXPECT_EQ(Designer().OpenId(), RowId("Other"));
    EXPECT_FALSE(Designer().HasCanvasRun());
    EXPECT_FALSE(card->IsPending());
    EXPECT_FALSE(Page().RunPane()->IsRunning());
    EXPECT_FALSE(Page().Footer()->Busy());
    // The stopped run ends on its own, and nothing of it reaches the panes of the workflow shown now.
    m_state->Work->WhenIdleAsync().GetResult();
    // The condition holds at once, so each call is exactly one frame; five of them give late
    // updates their chance to arrive.
    for (int frame = 0; frame < 5; ++frame) FramesUntil([] { return true; });
    EXPECT_TRUE(EventTexts().empty());
    EXPECT_FALSE(Page().EventsPane()->Streaming());
    EXPECT_TRUE(Page().RunPane()->Activity()->Tasks().empty());
    EXPECT_EQ(Page().RunPane()->Status()->Text(), "");
    EXPECT_EQ(Page().Footer()->RunEnding(), "");
    EXPECT_FALSE(Page().Footer()->Busy());
    // Its record stays in the run history.
    EXPECT_EQ(Store().ListRunsAsync().GetResult().size(), 1u);
}

TEST_F(CanvasRunTest, AFailureThatEscapesTheRunEndsThePaneWithItsSentence) {
    Build();
    Stored(ApprovalFlow);
    Page().WorkflowOpenRequested.Raise(Row("Pickup check"));
    auto registry = Agents::WorkflowRegistry::CreateDefault();
    // Replaces the builder of the workflow's first step by one that throws a plain runtime_error
    // while the step is being set up.
    registry->Register("setVariable", [](const auto&, const auto&, const auto&) -> std::vector<Agents::StepBinding> {
        throw std::runtime_error("The step library could not be read.");
    });
    auto page = m_state->WorkflowsPage;
    // The run is started here by hand and not by the designer, so the pane has to be put into its
    // running state first.
    page->RunPane()->BeginRun("Pickup check");
    ASSERT_TRUE(page->Footer()->Busy());
    auto sink = std::make_shared<WorkflowSurfaceSink>(page);
    auto run = std::make_shared<Agents::WorkflowRun>(*Designer().OpenDocument(), Agents::WorkflowBuildContext{}, sink,
                                                     registry);
    ChatRequest request{"", vt::ReadOnlyList<ChatMessage>(std::vector<ChatMessage>{{ChatRole::User, "go", {}}})};
    // GetResult does not throw: the failure is turned into the pane's ending, not handed to the
    // caller.
    RunOnCanvasAsync(run, sink, request, page, m_state->Dispatcher, {}).GetResult();
    // The ending is posted to the dispatcher and reaches the page with this call.
    m_state->Dispatcher->Drain();
    EXPECT_FALSE(page->Footer()->Busy());
    EXPECT_EQ(page->RunPane()->Status()->Text(), "The step library could not be read.");
}

TEST_F(CanvasRunTest, OnANarrowPageTheApprovalIsAskedInAMessageBoxThatDecidesIt) {
    Build();
    Stored(ApprovalFlow);
    Page().WorkflowOpenRequested.Raise(Row("Pickup check"));
    // The page is drawn narrower than its run pane needs: the tabs are hidden.
    m_state->Rail->SetSelectedIndex(ChatAppComposition::RailIndex(*m_state->Rail, "Workflows"));
    m_state->Shell->SetBounds(Gfx::Rect::FromXYWH(0, 0, 760, 700));
    auto surface = Gfx::Surface::MakeRaster(760, 700);
    // The page knows its width once a frame has been laid out, so the new bounds need this render
    // before IsNarrow means anything.
    m_state->Scene->Render(surface->GetCanvas(), 0.016f);
    ASSERT_TRUE(Page().IsNarrow());
    Page().RunRequested.Raise();
    ASSERT_TRUE(FramesUntil([&] { return TopDialog() != nullptr; }));
    EXPECT_EQ(TopDialog()->Title(), "Check");
    // The answer from the box has to reach the waiting run just as one from the card would; the
    // "done" state and the granted row confirm it.
    Press(TopDialog(), "Approve");
    ASSERT_TRUE(FramesUntil([&] { return StateOf("done") == Ui::WorkflowRunState::Done; }));
    EXPECT_EQ(StateOf("held"), Ui::WorkflowRunState::Idle);
    const auto texts = EventTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "approval granted"), texts.end());
    m_state->Work->WhenIdleAsync().GetResult();

    // A wide page asks on the card alone.
    m_state->Shell->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1400, 800));
    auto wide = Gfx::Surface::MakeRaster(1400, 800);
    m_state->Scene->Render(wide->GetCanvas(), 0.016f);
    ASSERT_FALSE(Page().IsNarrow());
    Page().RunRequested.Raise();
    // Once the card is pending, one more drain gives a wrongly posted message box the chance to
    // show before its absence is checked.
    ASSERT_TRUE(FramesUntil([&] { return Page().RunPane()->ApprovalCard()->IsPending(); }));
    m_state->Dispatcher->Drain();
    EXPECT_EQ(TopDialog(), nullptr);
    // The run still waits for an answer nobody gives, so it is stopped before the wait for idle
    // work.
    Page().RunStopRequested.Raise();
    m_state->Work->WhenIdleAsync().GetResult();
}

TEST_F(CanvasRunTest, StopAndASecondRunEndTheWaitingRunAsCancelled) {
    Build();
    Stored(ApprovalFlow);
    Page().WorkflowOpenRequested.Raise(Row("Pickup check"));
    int ended = 0;
    // Counts only the changes to "not running", so the number tells how many runs have ended.
    Page().RunPane()->RunStateChanged.Add([&](bool running) { ended += running ? 0 : 1; });

    Page().RunRequested.Raise();
    ASSERT_TRUE(FramesUntil([&] { return StateOf("check") == Ui::WorkflowRunState::Waiting; }));
    // A second Run cancels the first, which ends; the second waits at the approval in turn.
    Page().RunRequested.Raise();
    // The ending of the first run is awaited before the second is looked for, because both show as
    // waiting on the same step.
    ASSERT_TRUE(FramesUntil([&] { return ended == 1; }));
    ASSERT_TRUE(FramesUntil([&] { return StateOf("check") == Ui::WorkflowRunState::Waiting; }));

    Page().RunStopRequested.Raise();
    m_state->Work->WhenIdleAsync().GetResult();
    ASSERT_TRUE(FramesUntil([&] { return ended == 2; }));
    // A cancelled approval is no approval: the step behind it stays idle.
    EXPECT_EQ(StateOf("done"), Ui::WorkflowRunState::Idle);
}

TEST_F(CanvasRunTest, AnAgentStepFailsWithoutAModelServerAndSaysSo) {
    Build();
    Stored(R"({"name": "Ask", "start": "ask",
      "nodes": [{"id": "ask", "kind": "agent", "title": "Ask", "properties": {"agentId": "writer"}},
                {"id": "done", "kind": "output", "title": "Done"}],
      "edges": [{"id": "e1", "from": "ask", "to": "done"}]})");
    Page().WorkflowOpenRequested.Raise(Row("Ask"));
    Page().RunRequested.Raise();
    // The options name no model server, so the agent step fails by itself and the run needs no
    // stop.
    ASSERT_TRUE(FramesUntil([&] { return StateOf("ask") == Ui::WorkflowRunState::Failed; }));
    m_state->Work->WhenIdleAsync().GetResult();
    // The result is not checked. The call is there to let the remaining rows arrive before they
    // are read.
    FramesUntil([&] { return !Page().EventsPane()->Streaming(); });
    const auto texts = EventTexts();
    bool saidWhy = false;
    // One row must satisfy both conditions: begin with the failed step's title and mention the
    // model server.
    for (const auto& text : texts)
        saidWhy |= text.rfind("Ask failed \u00b7 ", 0) == 0 && text.find("model server") != std::string::npos;
    EXPECT_TRUE(saidWhy);
}

// In a window too narrow for the run pane, the strip under the canvas says the run failed and why: the
// sentence cut to the strip shows whole on hover and first under Details. The next run clears it.
TEST_F(CanvasRunTest, ANarrowPageSaysWhyTheRunFailedUnderTheCanvas) {
    Build();
    Stored(R"({"name": "Ask", "start": "ask",
      "nodes": [{"id": "ask", "kind": "agent", "title": "Ask", "properties": {"agentId": "writer"}},
                {"id": "done", "kind": "output", "title": "Done"}],
      "edges": [{"id": "e1", "from": "ask", "to": "done"}]})");
    Page().WorkflowOpenRequested.Raise(Row("Ask"));
    m_state->Rail->SetSelectedIndex(ChatAppComposition::RailIndex(*m_state->Rail, "Workflows"));
    m_state->Shell->SetBounds(Gfx::Rect::FromXYWH(0, 0, 755, 625));
    auto surface = Gfx::Surface::MakeRaster(755, 625);
    m_state->Scene->Render(surface->GetCanvas(), 0.016f);
    ASSERT_TRUE(Page().IsNarrow());
    auto& footer = *Page().Footer();
    EXPECT_EQ(footer.Summary()->Text(), "Ready");
    Page().RunRequested.Raise();
    ASSERT_TRUE(FramesUntil([&] { return StateOf("ask") == Ui::WorkflowRunState::Failed; }));
    m_state->Work->WhenIdleAsync().GetResult();
    // The pane and the strip may be updated in different frames, so both signs of the ending are
    // awaited.
    ASSERT_TRUE(FramesUntil([&] { return !footer.Busy() && !footer.RunEnding().empty(); }));
    // Lays the strip out again with its new sentence; the width read below comes from this frame.
    m_state->Scene->Render(surface->GetCanvas(), 0.016f);
    const auto why = Page().RunPane()->Status()->Text();
    EXPECT_NE(why.find("no model server configured, so agent steps cannot run."), std::string::npos) << why;
    EXPECT_EQ(footer.RunEnding(), why);
    EXPECT_EQ(footer.Summary()->Text(), "Failed");
    ASSERT_GT(footer.FirstMessage()->Bounds().Width(), 0) << "the sentence shows in the strip";
    const auto& shown = footer.FirstMessage()->Text();
    // Whether the sentence is cut depends on how wide the text is drawn, so the tooltip is
    // required only when the strip shows something shorter.
    if (shown != why) {
        EXPECT_EQ(footer.FirstMessage()->Tooltip(), std::optional<std::string>(why)) << "cut, it shows whole on hover";
    }
    ASSERT_TRUE(footer.DetailsButton()->IsEnabled());
    ASSERT_FALSE(footer.IssueList()->Children().empty());
    auto first = std::dynamic_pointer_cast<TextBlock>(footer.IssueList()->Children()[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Text(), why) << "whole under Details";

    // Starting the pane is enough to clear the old failure from the strip; no step has to run.
    Page().RunPane()->BeginRun("Ask");
    EXPECT_EQ(footer.RunEnding(), "");
    EXPECT_EQ(footer.Summary()->Text(), "Running\u2026");
}

TEST(WorkflowSurfaceSinkTest, ReportsBeforeTheStartHaveNoElapsedTimeAndAFailureWithoutAStepNamesNone) {
    auto page = std::make_shared<Ui::ChatWorkflowsPage>();
    WorkflowSurfaceSink sink(page);
    EXPECT_EQ(sink.Elapsed(), 0);
    // Called with no start reported before it, so there is no time to measure from and the row
    // must be stamped 0.
    sink.FailStepAsync("x", "Fetch", "no route", {}).GetResult();
    sink.EndAsync(false, std::nullopt, std::nullopt, {}).GetResult();
    // The sink's reports wait in the pane until they are drained; before that, Rows would not have
    // them.
    page->EventsPane()->Drain();
    const auto& rows = page->EventsPane()->Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Seconds, 0);
    EXPECT_EQ(rows[0].Text, "Fetch failed \u00b7 no route");
    EXPECT_EQ(rows[0].Tone, Ui::WorkflowEventTone::Approval);
    // No failed step was named, so the sentence ends after "at " with nothing behind it.
    EXPECT_EQ(rows[1].Text, "workflow failed at ");
    EXPECT_TRUE(sink.Ended());
    EXPECT_FALSE(sink.Succeeded());
}

TEST(WorkflowSurfaceSinkTest, ApprovalQuestionsSplitAtTheFirstSeparatorAfterTheStart) {
    // The separator is a colon with a blank. "A: b: c" splits at the first one into "A" and "b:
    // c". In ": odd" it stands at the very start and would leave no title, so the whole text
    // becomes the body under the default title "Approval".
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"Publish: send the digest?", "Publish", "send the digest?"},
        {"Send it?", "Approval", "Send it?"},
        {": odd", "Approval", ": odd"},
        {"A: b: c", "A", "b: c"},
    };
    for (const auto& [question, title, body] : cases) {
        const auto parts = WorkflowDesigner::ApprovalParts(question);
        EXPECT_EQ(parts.first, title) << question;
        EXPECT_EQ(parts.second, body) << question;
    }
}

// --- shortcuts and hooks -----------------------------------------------------------------------------

TEST_F(WorkflowDesignerTest, FindOpensOnAnyPageAndUndoRedoOnlyOnTheWorkflowsPage) {
    Build();
    Stored(ApprovalFlow);
    Page().WorkflowOpenRequested.Raise(Row("Pickup check"));
    auto& handler = m_state->Scene->AcceleratorHandler();
    // The handler is a function object that may be empty, and calling an empty std::function would
    // throw.
    ASSERT_TRUE(handler);
    auto key = [](Key k, KeyModifiers modifiers) {
        KeyEvent e;
        e.Key = k;
        e.Modifiers = modifiers;
        return e;
    };
    const auto find = m_state->Workbench->ActivePane()->Find();
    // An unmodified F is left unhandled, so it can still be typed as a letter.
    EXPECT_FALSE(handler(key(Key::F, KeyModifiers::None)));
    EXPECT_FALSE(find->IsOpen());
    EXPECT_TRUE(handler(key(Key::F, KeyModifiers::Super)));
    EXPECT_TRUE(find->IsOpen());

    // An edit to undo.
    auto& graph = *Page().Canvas()->Graph();
    // Changes the graph directly and then raises Edited, which is what records the undo entry:
    // four steps become three.
    graph.Nodes.pop_back();
    Page().Edited.Raise(Ui::WorkflowEdit{Ui::WorkflowEditKind::Delete, std::nullopt, "Delete"});
    // Not on the Workflows page: Z is left alone.
    EXPECT_FALSE(handler(key(Key::Z, KeyModifiers::Control)));
    EXPECT_EQ(Page().Canvas()->Graph()->Nodes.size(), 3u);

    m_state->Navigate(ChatAppComposition::RailIndex(*m_state->Rail, "Workflows"));
    // The shortcut depends on the page being shown, so the navigation is checked before the keys
    // are tried again.
    ASSERT_EQ(m_state->Shell->CurrentPage(), m_state->Shell->WorkflowsHost());
    EXPECT_TRUE(handler(key(Key::Z, KeyModifiers::Control)));
    EXPECT_EQ(Page().Canvas()->Graph()->Nodes.size(), 4u);
    EXPECT_TRUE(handler(key(Key::Z, KeyModifiers::Control | KeyModifiers::Shift)));
    EXPECT_EQ(Page().Canvas()->Graph()->Nodes.size(), 3u);
    // Nothing left to redo: still handled, nothing changes.
    EXPECT_TRUE(handler(key(Key::Z, KeyModifiers::Control | KeyModifiers::Shift)));
    EXPECT_EQ(Page().Canvas()->Graph()->Nodes.size(), 3u);
}

TEST_F(WorkflowDesignerTest, TheEventsPaneCopiesToItsScenesClipboardAndNameEditsReachTheOpenDocument) {
    // Keeps the text in memory, so the test neither reads nor changes the system clipboard.
    struct Clipboard : IClipboard {
        std::string Held;
        std::string Text() override { return Held; }
        void SetText(std::string value) override { Held = std::move(value); }
    };
    Build();
    auto clipboard = std::make_shared<Clipboard>();
    m_state->Scene->SetClipboard(clipboard);
    m_state->Navigate(ChatAppComposition::RailIndex(*m_state->Rail, "Workflows"));
    Page().Tabs()->SetSelectedIndex(2);
    auto surface = Gfx::Surface::MakeRaster(1024, 700);
    // The pane reaches its clipboard through the scene it belongs to. The frames put the newly
    // selected tab's content into the scene, which the assertion below confirms.
    for (int frame = 0; frame < 3; ++frame)
        m_state->Scene->Render(surface->GetCanvas(), 0.016f);
    ASSERT_TRUE(Page().EventsPane()->Scene()) << Page().Tabs()->SelectedIndex();
    Page().EventsPane()->CopyRequested.Raise("0.0s workflow started");
    EXPECT_EQ(clipboard->Held, "0.0s workflow started");
    // A scene without a clipboard copies nothing and does not fail.
    m_state->Scene->SetClipboard(nullptr);
    Page().EventsPane()->CopyRequested.Raise("again");
    // The old text is still there, as the second copy had no clipboard to go to.
    EXPECT_EQ(clipboard->Held, "0.0s workflow started");

    Stored(ApprovalFlow);
    Page().WorkflowOpenRequested.Raise(Row("Pickup check"));
    Page().WorkflowEdited.Raise(Ui::WorkflowSummary{.Name = "Renamed", .Description = "Checks pickups"});
    // The edit changes the open document in memory at once; the file line further down waits for
    // the save.
    EXPECT_EQ(Designer().OpenDocument()->Name, "Renamed");
    EXPECT_EQ(Designer().OpenDocument()->Description, "Checks pickups");
    // The document made from the canvas must carry the description too, though the graph's steps
    // do not hold it.
    EXPECT_EQ(Designer().CanvasDocument().Description, "Checks pickups");
    // Renamed in the inspector and saved, the workflow's file line names the new name.
    Page().Inspector()->WorkflowEdited.Raise(Ui::WorkflowSummary{.Name = "Renamed", .Description = "Checks pickups"});
    EXPECT_EQ(Page().FilePath(), "Workflows/PickupCheck.workflow.json") << "until it is saved";
    Designer().StartSave();
    Settle();
    EXPECT_EQ(Page().FilePath(), "Workflows/Renamed.workflow.json");
}

} // namespace Vantrel::Chat::Composition
