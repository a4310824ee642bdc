/*
 * Runs the project dialogs, the projects page and the chat folders dialog against a built app
 * state and a real chat store. A test calls Build, saves the records it needs, opens a dialog
 * through a Workbench event or a ProjectsWiring call, and presses buttons by their text. Settle
 * comes before the store is read, so that pending saves have landed. Checks compare what is on
 * screen with what the store returns, since a cancelled dialog must leave the store as it was.
 * Linked folders are real directories under the fixture's temporary path, because linking looks at
 * the disk.
 */
#include "TestSupport/AppStateFixture.h"

#include "Chat/Workspace/Composition/ConversationPaneChain.h"
#include "Chat/Workspace/Composition/ProjectsWiring.h"
#include "Chat/Workspace/Presentation/ChatAppShell.h"
#include "Chat/Workspace/Presentation/ChatPanel.h"
#include "Chat/Workspace/Presentation/ChatWorkbench.h"
#include "Chat/Data/Storage/ChatAgentData.h"
#include "Chat/Data/Storage/ChatSessionData.h"
#include "Chat/Data/Storage/IChatStore.h"

#include "Toolkit/Controls/CheckBox.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/io.h"

#include <filesystem>

namespace Vantrel::Chat::Testing {
namespace {

using Composition::ProjectsWiring;
using Storage::ChatProjectData;
using Storage::LinkedFolder;
namespace fs = std::filesystem;

class ProjectsWiringTest : public AppStateTest {
protected:
    // Dereferences m_state and ProjectWiring without a check, so Build has to come first.
    ProjectsWiring& Wiring() const { return *m_state->ProjectWiring; }

    // Creates the directory as well as naming it. Repeated calls with one name give the same path,
    // so tests use it both to set up and to state the expected value. The side effect matters:
    // calling it for a folder that was removed brings that folder back.
    std::string Folder(const std::string& name) const {
        auto path = m_temp.Path() / "linked" / name;
        fs::create_directories(path);
        return path.string();
    }

    // Returns the project it saved, so a test can change the copy and save it again under the same
    // id.
    ChatProjectData SaveProject(const std::string& id, const std::string& name,
                                std::vector<LinkedFolder> folders = {}) const {
        auto project = ChatProjectData::Create(id, name, vt::DateTime::UtcNow());
        project.Folders = vt::ReadOnlyList<LinkedFolder>(std::move(folders));
        Store().SaveProjectAsync(project).GetResult();
        return project;
    }

    // Asks the store afresh on each call, so it shows what was written and not what a dialog still
    // holds. An unknown id gives nullopt, which the delete test relies on.
    std::optional<ChatProjectData> Stored(const std::string& id) const {
        for (const auto& project : Store().ListProjectsAsync().GetResult())
            if (project.Id == id) return project;
        return std::nullopt;
    }

    // Every text of the element and its descendants.
    static void Texts(const UiElement& element, std::vector<std::string>& into) {
        // Depth first, an element before its children. Only TextBlock and types derived from it
        // add a text, but the walk goes on below every element.
        if (auto block = dynamic_cast<const TextBlock*>(&element)) into.push_back(block->Text());
        for (const auto& child : element.Children()) Texts(*child, into);
    }
    // Matches a whole text, not a part: "Harbour" is not found in "Project — Harbour". Visibility
    // is not looked at, so a hidden text counts as shown.
    static bool Shows(const UiElement& element, const std::string& text) {
        std::vector<std::string> texts;
        Texts(element, texts);
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // The folder rows of the open project or chat-folders dialog.
    std::shared_ptr<StackPanel> FolderRows() const {
        // Takes the first direct child of the body that is a StackPanel. Another StackPanel placed
        // above the folder rows in the dialog would be returned instead.
        auto body = std::dynamic_pointer_cast<StackPanel>(TopDialog()->Content());
        for (const auto& child : body->Children())
            if (auto rows = std::dynamic_pointer_cast<StackPanel>(child)) return rows;
        return nullptr;
    }
    // Looks at direct children of the dialog body only, with the exact caption; a button nested
    // deeper gives nullptr.
    std::shared_ptr<Button> BodyButton(const std::string& text) const {
        auto body = std::dynamic_pointer_cast<StackPanel>(TopDialog()->Content());
        for (const auto& child : body->Children())
            if (auto button = std::dynamic_pointer_cast<Button>(child); button && button->Text() == text) return button;
        return nullptr;
    }
};

TEST_F(ProjectsWiringTest, TheProjectsPageListsEachProjectWithItsCounts) {
    Build();
    SaveProject("p1", "Harbour", {{Folder("a"), false}, {Folder("b"), true}});
    Show("Projects");
    const auto& list = *m_state->Shell->ProjectsList();
    EXPECT_TRUE(Shows(list, "Projects"));
    EXPECT_TRUE(Shows(list, "Harbour"));
    // Two linked folders and no documents; the Write flag on "b" makes no difference to the count.
    EXPECT_TRUE(Shows(list, "2 folder(s) \u00B7 0 doc(s)"));
}

TEST_F(ProjectsWiringTest, ANewProjectIsSavedWithTheFoldersThatPassTheCheck) {
    Build();
    // No id asks for a new project; an id opens the stored one.
    m_state->Workbench->ProjectEditRequested.Raise(std::nullopt);
    ASSERT_TRUE(TopDialog());
    EXPECT_EQ(TopDialog()->Title(), "New project");
    auto body = std::dynamic_pointer_cast<StackPanel>(TopDialog()->Content());
    // The name box is found by its position, second in the body, so a change in the dialog's
    // layout has to be followed here.
    std::dynamic_pointer_cast<TextBox>(body->Children()[1])->SetText("Depot");

    // The path the folder picker will return. It must be set before the click, and it stays set
    // for later clicks.
    m_dialogs->Answer = Folder("docs");
    BodyButton("Link folder\u2026")->Clicked.Raise();
    EXPECT_EQ(FolderRows()->Children().size(), 1u);
    // A folder that is not there, or a file, is refused with a sentence and not linked.
    for (const std::string& refused : {(m_temp.Path() / "gone").string(), [&] {
             // The file is really written, so this case is refused for being a file, while "gone"
             // is refused for not existing.
             auto file = m_temp.Path() / "note.txt";
             vt::File::WriteAllText(file.string(), "x");
             return file.string();
         }()}) {
        m_dialogs->Answer = refused;
        BodyButton("Link folder\u2026")->Clicked.Raise();
        // The message now lies on top of the project dialog. It has to be closed with OK before
        // FolderRows can reach the project dialog again.
        ASSERT_EQ(TopDialog()->Title(), "Folder not linked") << refused;
        Press("OK");
        EXPECT_EQ(FolderRows()->Children().size(), 1u);
    }
    // Opened while the store is still empty, so "Depot" can appear on the page only if the save
    // refreshes it.
    Show("Projects");
    Press("Save");
    Settle();
    auto projects = Store().ListProjectsAsync().GetResult();
    ASSERT_EQ(projects.size(), 1u);
    EXPECT_EQ(projects[0].Name, "Depot");
    // The page the user is on lists it once the store has it.
    EXPECT_TRUE(Shows(*m_state->Shell->ProjectsList(), "Depot"));
    ASSERT_EQ(projects[0].Folders.size(), 1u);
    EXPECT_EQ(projects[0].Folders[0].Path, Folder("docs"));
    // A folder linked through the dialog starts without write access.
    EXPECT_FALSE(projects[0].Folders[0].Write);
}

// A project saved without a name is refused in words under the name, in the error colour, with the
// keyboard there; the dialog stays with what was typed, nothing is stored, and typing a name clears it.
TEST_F(ProjectsWiringTest, ANamelessProjectIsRefusedInASentenceUnderTheName) {
    Build();
    m_state->Workbench->ProjectEditRequested.Raise(std::nullopt);
    ASSERT_TRUE(TopDialog());
    auto body = std::dynamic_pointer_cast<StackPanel>(TopDialog()->Content());
    auto name = std::dynamic_pointer_cast<TextBox>(body->Children()[1]);
    ASSERT_TRUE(name);
    // Blanks alone count as no name. The later check for the same three spaces shows that the
    // refusal does not trim what was typed.
    name->SetText("   ");
    // Finds the label by its text, hidden or not. The label is in the dialog from the start and
    // only its visibility changes, so the lookup succeeds before the first Save too.
    const auto refusal = [&]() -> std::shared_ptr<Label> {
        for (const auto& child : body->Children())
            if (auto label = std::dynamic_pointer_cast<Label>(child); label && label->Text() == ProjectsWiring::NameRefusal)
                return label;
        return nullptr;
    };
    ASSERT_TRUE(refusal());
    EXPECT_FALSE(refusal()->IsVisible());
    Press("Save");
    Settle();
    ASSERT_TRUE(TopDialog());
    EXPECT_EQ(TopDialog()->Title(), "New project");
    EXPECT_TRUE(refusal()->IsVisible());
    EXPECT_EQ(refusal()->Color(), std::optional<Gfx::Color>(refusal()->Theme().Colors.StatusFail));
    // The refusal must not take the place of the placeholder.
    EXPECT_EQ(name->Placeholder(), "Project name");
    EXPECT_EQ(name->Text(), "   ");
    EXPECT_EQ(TopDialog()->Scene()->Focused(), name);
    EXPECT_TRUE(Store().ListProjectsAsync().GetResult().empty());
    name->SetText("Depot");
    EXPECT_FALSE(refusal()->IsVisible());
}

TEST_F(ProjectsWiringTest, CancellingKeepsTheStoredFoldersAndAVanishedFolderIsShownAsMissing) {
    Build();
    // Kept in a variable because a second call to Folder("gone") would create the directory again
    // and it would no longer be missing.
    const auto gone = Folder("gone");
    SaveProject("p1", "Harbour", {{Folder("kept"), false}, {gone, false}});
    // Removed after the save, so the store still names a folder that the disk no longer has.
    fs::remove(gone);

    m_state->Workbench->ProjectEditRequested.Raise(std::string("p1"));
    ASSERT_TRUE(TopDialog());
    EXPECT_EQ(TopDialog()->Title(), "Project \u2014 Harbour");
    // Path and suffix have to be one text, because Shows compares whole texts. For the same reason
    // the next check proves that "kept" carries no suffix.
    EXPECT_TRUE(Shows(*FolderRows(), gone + std::string(ProjectsWiring::MissingSuffix)));
    EXPECT_TRUE(Shows(*FolderRows(), Folder("kept")));
    m_dialogs->Answer = Folder("more");
    BodyButton("Link folder\u2026")->Clicked.Raise();
    // Two stored folders, the missing one included, plus the one just linked.
    EXPECT_EQ(FolderRows()->Children().size(), 3u);
    Press("Cancel");
    Settle();
    EXPECT_EQ(Stored("p1")->Folders.size(), 2u);

    // Removing the middle row leaves the others, whose Write boxes still act on their own folders.
    auto folders = std::make_shared<ProjectsWiring::Folders>(
        ProjectsWiring::Folders{{"/a", false}, {"/b", false}, {"/c", false}});
    auto rows = std::make_shared<StackPanel>();
    // Needs no dialog: the rows and this test share one list, so a click on a row can be checked
    // in the list directly.
    ProjectsWiring::FillFolderRows(rows, folders);
    // In a row, child 0 is the Write box and child 2 the button that removes it.
    std::dynamic_pointer_cast<Button>(rows->Children()[1]->Children()[2])->Clicked.Raise();
    ASSERT_EQ(rows->Children().size(), 2u);
    // "/c" was at index 2 and is now at index 1. A handler that kept its old index would point
    // past the end of the two folders left.
    auto write = std::dynamic_pointer_cast<CheckBox>(rows->Children()[1]->Children()[0]);
    write->CheckedChanged.Raise(true);
    EXPECT_EQ((*folders)[1].Path, "/c");
    EXPECT_TRUE((*folders)[1].Write);
    EXPECT_FALSE((*folders)[0].Write);
}

TEST_F(ProjectsWiringTest, DeletingAProjectOrAChatAsksFirst) {
    Build();
    SaveProject("p1", "Harbour");
    m_state->Workbench->ProjectEditRequested.Raise(std::string("p1"));
    Press("Delete project");
    Press("Cancel");
    Settle();
    EXPECT_TRUE(Stored("p1"));
    m_state->Workbench->ProjectEditRequested.Raise(std::string("p1"));
    // The page is open and lists the project before the deletion, so its absence afterwards comes
    // from a refresh.
    Show("Projects");
    ASSERT_TRUE(Shows(*m_state->Shell->ProjectsList(), "Harbour"));
    Press("Delete project");
    // "Delete project" raises the question; "Delete" answers it.
    Press("Delete");
    Settle();
    EXPECT_FALSE(Stored("p1"));
    EXPECT_FALSE(Shows(*m_state->Shell->ProjectsList(), "Harbour"));

    auto session = Storage::ChatSessionData::Create(
        "s1", "m", vt::ReadOnlyList<ChatMessage>(std::vector{ChatMessage{ChatRole::User, "hi", {}}}),
        vt::DateTime::UtcNow());
    Store().SaveSessionAsync(session).GetResult();
    m_state->Workbench->RequestDelete("s1");
    ASSERT_TRUE(TopDialog());
    EXPECT_EQ(TopDialog()->Title(), "Delete this chat?");
    Press("Cancel");
    Settle();
    EXPECT_TRUE(Store().LoadSessionAsync("s1").GetResult());
    m_state->Workbench->RequestDelete("s1");
    Press("Delete");
    Settle();
    EXPECT_FALSE(Store().LoadSessionAsync("s1").GetResult());
}

TEST_F(ProjectsWiringTest, AProjectsDefaultAgentIsTakenOnlyWhenEnabledAndNoAgentIsChosen) {
    Build();
    auto project = SaveProject("p1", "Harbour");
    // Changes the local copy only; the store gets the memory and the default agent together in the
    // second save below.
    project.Memory = "Ships dock at berth 4.";
    auto agent = Storage::ChatAgentData::Create("a1", "Planner", vt::DateTime::UtcNow());
    agent.Instructions = "Plan the day.";
    agent.Enabled = false;
    Store().SaveAgentAsync(agent).GetResult();
    project.DefaultAgentId = "a1";
    Store().SaveProjectAsync(project).GetResult();

    Wiring().ProjectChanged(std::string("p1"));
    // A disabled default agent is passed over, which leaves the project's memory as the whole
    // prompt.
    EXPECT_FALSE(m_state->SelectedAgent);
    EXPECT_EQ(m_state->MainPane->SystemPrompt(), "Ships dock at berth 4.");

    // Taken as the agent picker takes it: the prompt, and the agent's model on the pane.
    agent.Enabled = true;
    agent.Model = "planner-model";
    Store().SaveAgentAsync(agent).GetResult();
    Wiring().ProjectChanged(std::string("p1"));
    ASSERT_TRUE(m_state->SelectedAgent);
    EXPECT_EQ(m_state->SelectedAgent->Id, "a1");
    // A search, not a comparison, so other text may stand beside the agent's instructions.
    EXPECT_NE(m_state->MainPane->SystemPrompt().find("Plan the day."), std::string::npos);
    EXPECT_EQ(m_state->MainPane->Model(), "planner-model");

    auto other = Storage::ChatAgentData::Create("a2", "Other", vt::DateTime::UtcNow());
    // Chosen by hand and never saved to the store; the project's default "a1" is enabled by now
    // and still must not replace it.
    m_state->SelectedAgent = other;
    Wiring().ProjectChanged(std::string("p1"));
    EXPECT_EQ(m_state->SelectedAgent->Id, "a2");
}

TEST_F(ProjectsWiringTest, ADocumentIsAddedOnlyWhenItCanBeReadAndIsSmallEnough) {
    Build();
    SaveProject("p1", "Harbour");
    const auto small = m_temp.Path() / "notes.md";
    vt::File::WriteAllText(small.string(), "# Notes");
    Wiring().AddDocumentFrom("p1", small.string());
    Settle();
    ASSERT_EQ(Stored("p1")->Documents.size(), 1u);
    EXPECT_EQ(Stored("p1")->Documents[0].Name, "notes.md");

    const auto big = m_temp.Path() / "big.bin";
    // 2 * 1024 * 1024 is 2097152 bytes, above the size a document may have.
    vt::File::WriteAllBytes(big.string(), std::vector<uint8_t>(2 * 1024 * 1024, 7));
    Wiring().AddDocumentFrom("p1", big.string());
    // Checked without Settle, so the refusal has to be on screen when the call returns.
    ASSERT_TRUE(TopDialog());
    EXPECT_EQ(TopDialog()->Title(), "Too large");
    Press("OK");
    Wiring().AddDocumentFrom("p1", (m_temp.Path() / "missing.md").string());
    EXPECT_EQ(TopDialog()->Title(), "Document not added");
    Press("OK");
    Settle();
    // Still the one document from "notes.md"; neither refusal added anything.
    EXPECT_EQ(Stored("p1")->Documents.size(), 1u);
}

TEST_F(ProjectsWiringTest, AChatsFoldersAreSavedOnlyFromTheDialogsSave) {
    Build();
    auto session = Storage::ChatSessionData::Create(
        "s1", "m", vt::ReadOnlyList<ChatMessage>(std::vector{ChatMessage{ChatRole::User, "hi", {}}}),
        vt::DateTime::UtcNow());
    Store().SaveSessionAsync(session).GetResult();
    Show("Chats");
    m_state->Workbench->OpenSession("s1");
    auto pane = m_state->Workbench->ActivePane();
    Frame();

    Wiring().OpenSessionFolders(pane);
    ASSERT_TRUE(TopDialog());
    EXPECT_EQ(TopDialog()->Title(), "Chat folders");
    m_dialogs->Answer = Folder("work");
    BodyButton("Link folder\u2026")->Clicked.Raise();
    Press("Cancel");
    Settle();
    EXPECT_TRUE(Store().LoadSessionAsync("s1").GetResult()->Folders.empty());

    Wiring().OpenSessionFolders(pane);
    // The picker's answer is still the "work" folder from the cancelled round, so this click links
    // the same folder again.
    BodyButton("Link folder\u2026")->Clicked.Raise();
    Press("Save");
    Settle();
    auto saved = Store().LoadSessionAsync("s1").GetResult();
    ASSERT_EQ(saved->Folders.size(), 1u);
    EXPECT_EQ(saved->Folders[0].Path, Folder("work"));
    // Saving must also reach the open pane, not just the stored session. The map is keyed by the
    // pane's raw pointer, which stays valid here because the test holds the pane.
    const auto& paneFolders = m_state->Chain->PaneFolderMap();
    auto found = paneFolders.find(pane.get());
    ASSERT_NE(found, paneFolders.end());
    ASSERT_EQ(found->second.size(), 1u);
    EXPECT_EQ(found->second[0].first, Folder("work"));
}

} // namespace
} // namespace Vantrel::Chat::Testing
