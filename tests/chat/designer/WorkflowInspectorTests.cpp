/*
 * Puts the workflow inspector, the library panel and the body of the new-workflow dialog into a
 * DesignerScene and checks their texts, bounds, raised events and golden images. The inspector and
 * library fixtures lay one control over the whole surface and record its events in vectors, so a
 * test acts on the control and then reads both the control and the vectors. The inspector works on
 * the very graph the test holds, so an accepted edit shows up in graph->Nodes at once, while the
 * workflow's name and counts travel separately in a WorkflowSummary. Golden comparisons come after
 * Settle, once the theme and the content are in place.
 */
#include "DesignerScene.h"

#include "Chat/Workspace/Workflows/Ui/WorkflowInspector.h"
#include "Chat/Workspace/Workflows/Ui/WorkflowLibraryPanel.h"

#include "Toolkit/Controls/MenuItem.h"

#include <gtest/gtest.h>

namespace Vantrel::Workflows::Ui {
namespace {

// An omitted detail leaves the step without a reference, and whatever else a node holds keeps its
// own default.
WorkflowGraphNode Step(std::string id, WorkflowStepKind kind, std::string title, std::string detail = {}) {
    WorkflowGraphNode node;
    node.Id = std::move(id);
    node.Kind = kind;
    node.Title = std::move(title);
    node.Detail = std::move(detail);
    return node;
}

// The condition is the second member of the edge although it is the last parameter here, because
// that lets most links in the graph leave it out. Both ends use port 0, so edges leaving one step
// share a port and differ by id, target and condition.
WorkflowGraphEdge Link(std::string id, std::string from, std::string to, std::string when = {}) {
    return {std::move(id), std::move(when), {std::move(from), WorkflowPortSide::Out, 0}, {std::move(to), WorkflowPortSide::In, 0}};
}

WorkflowSelection Selection(std::vector<std::string> nodes, std::vector<std::string> edges = {}) {
    return {vt::ReadOnlyList<std::string>(std::move(nodes)), vt::ReadOnlyList<std::string>(std::move(edges))};
}

class InspectorTest : public Testing::DesignerScene<300, 560> {
protected:
    // The base SetUp runs first because Add needs the scene it builds. The two event handlers are
    // attached after the summary is set, and they capture this, so the vectors they fill belong to
    // the running test.
    void SetUp() override {
        DesignerScene::SetUp();
        inspector = Add(std::make_shared<WorkflowInspector>(), Gfx::Rect::FromXYWH(0, 0, Width, Height));
        graph = std::make_shared<WorkflowGraph>();
        // Tests index into this list, with 0 being the agent step and 1 the condition step, so the
        // order matters. "ghost" is deliberately absent from the agent options below, and the
        // title of "s3" is a single space, which makes its id stand in for it in the case rows.
        graph->Nodes = {Step("a", WorkflowStepKind::Agent, "Draft", "ghost"), Step("c", WorkflowStepKind::Condition, "Route"),
                        Step("f", WorkflowStepKind::Tool, "Fix"), Step("l", WorkflowStepKind::Output, "Log"),
                        Step("s3", WorkflowStepKind::Output, " ")};
        // The edge without a condition, e2, sits between two that have one, so listing the default
        // last takes a real reordering. Tests also rely on the positions: e2 is erased at index 1
        // and e4 is read at index 3.
        graph->Edges = {Link("e1", "c", "f", "x > 1"), Link("e2", "c", "l"), Link("e3", "c", "s3", "x > 5"),
                        Link("e4", "a", "c", "ok")};
        inspector->SetAgentOptions([] { return std::vector<WorkflowReferenceOption>{{"w1", "Writer"}, {"w2", "Critic"}}; });
        inspector->SetSummary({"Triage", "Sorts bugs", "Workflows/Triage.workflow.json", 5, 4, 2});
        inspector->Edited.Add([this](const WorkflowEdit& e) { edits.push_back(e); });
        inspector->WorkflowEdited.Add([this](const WorkflowSummary& s) { summaries.push_back(s); });
    }
    // End moves the caret behind the existing text, so the typed characters are appended: "Route"
    // and "!!" give "Route!!". Each character arrives as its own input event and therefore counts
    // as its own change. Bytes are widened one by one, so the text has to be ASCII.
    void Type(TextBox& box, std::string_view text) {
        box.OnKeyDown({Key::End});
        for (char c : text) box.OnTextInput(static_cast<char16_t>(c));
    }
    std::shared_ptr<WorkflowInspector> inspector;
    std::shared_ptr<WorkflowGraph> graph;
    std::vector<WorkflowEdit> edits;
    std::vector<WorkflowSummary> summaries;
};

TEST_F(InspectorTest, SeveralThingsSelectedShowTheWorkflow) {
    // Two steps, a step together with an edge, an empty selection and an id the graph doesn't hold
    // all fall back to the workflow's own properties.
    for (const auto& selection : {Selection({"a", "c"}), Selection({"a"}, {"e1"}), Selection({}), Selection({"gone"})}) {
        inspector->Show(graph, selection);
        EXPECT_EQ(inspector->KindTitleLabel()->Text(), "");
        EXPECT_EQ(inspector->Hint()->Text(), "Select a step to edit its properties.");
        EXPECT_EQ(inspector->WorkflowNameBox()->Text(), "Triage");
        EXPECT_EQ(inspector->CountsLine()->Text(), "5 steps \u00b7 4 edges \u00b7 2 warnings");
        EXPECT_FALSE(inspector->WorkflowNameBox()->Bounds().IsEmpty());
        // A field that doesn't belong to the current view is collapsed to empty bounds, so the
        // bounds tell which editors are showing.
        EXPECT_TRUE(inspector->StepNameBox()->Bounds().IsEmpty());
    }
    // Zero warnings drop out of the sentence altogether, while zero edges are still named, in the
    // plural.
    EXPECT_EQ(WorkflowInspector::CountsSentence(1, 0, 0), "1 step \u00b7 0 edges");
    EXPECT_EQ(WorkflowInspector::CountsSentence(3, 1, 1), "3 steps \u00b7 1 edge \u00b7 1 warning");
    // Nothing open wins over the summary and the graph that are still set: the hint changes and
    // the name box is emptied. Apply and Layout are called by hand because no frame is run here
    // before the texts and bounds are read.
    inspector->SetNothingOpen(true);
    inspector->Apply();
    inspector->Layout();
    EXPECT_EQ(inspector->Hint()->Text(), "No workflow open \u2014 New workflow creates the first.");
    EXPECT_EQ(inspector->WorkflowNameBox()->Text(), "");
    EXPECT_TRUE(inspector->WorkflowNameBox()->Bounds().IsEmpty());
    // The hint is inset by 14 on both sides, which leaves 300 - 28 = 272 of the pane's width.
    EXPECT_EQ(inspector->Hint()->Bounds(), Gfx::Rect::FromXYWH(14, 14, Width - 28, 34));
    // Switching views refills the boxes, and that must not be mistaken for the user's typing.
    EXPECT_TRUE(edits.empty());
}

TEST_F(InspectorTest, TypingAfterFillingRaisesOneEditPerChange) {
    inspector->Show(graph, Selection({"c"}));
    EXPECT_TRUE(edits.empty()) << "filling the boxes raises nothing";
    EXPECT_EQ(inspector->KindTitleLabel()->Text(), "Condition");
    EXPECT_EQ(inspector->DetailCaptionLabel()->Text(), "Detail");
    Type(*inspector->StepNameBox(), "!!");
    // Two characters make two edits. The key "title:c" names the property and the step, so edits
    // of one title can be told from those of another step or another property.
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[1], (WorkflowEdit{WorkflowEditKind::SetProperty, std::string("title:c"), "Edit step"}));
    // The title is written into the shared graph itself; index 1 is step "c".
    EXPECT_EQ(graph->Nodes[1].Title, "Route!!");
    Type(*inspector->DetailBox(), "d");
    EXPECT_EQ(edits.back().CoalesceKey, std::optional<std::string>("detail:c"));
    EXPECT_EQ(graph->Nodes[1].Detail, "d");
}

TEST_F(InspectorTest, AgentPickerKeepsAnUnknownAgentVisible) {
    inspector->Show(graph, Selection({"a"}));
    EXPECT_TRUE(inspector->UsesPicker());
    const auto& picker = *inspector->Picker();
    // The two offered agents come first, and a third entry is appended for the "ghost" the step
    // refers to, so opening the step doesn't silently lose or replace its reference.
    ASSERT_EQ(inspector->PickerOptions().size(), 3u);
    EXPECT_EQ(inspector->PickerOptions()[2], (WorkflowReferenceOption{"ghost", "ghost (not found)"}));
    EXPECT_EQ(inspector->MissingOptionIndex(), 2);
    EXPECT_EQ(inspector->Picker()->SelectedIndex(), 2);
    EXPECT_TRUE(inspector->PickerMuted());
    EXPECT_TRUE(picker.IsMuted());
    EXPECT_FALSE(picker.Bounds().IsEmpty());
    // The picker takes the place of the free-text detail box, so exactly one of the two has room.
    EXPECT_TRUE(inspector->DetailBox()->Bounds().IsEmpty());
    // Setting the index from code counts as a choice: index 1 is "w2", which goes into the step's
    // detail and raises an edit under the same kind of key as typing would. The reference is now a
    // known one, so the muting ends.
    inspector->Picker()->SetSelectedIndex(1);
    EXPECT_EQ(graph->Nodes[0].Detail, "w2");
    EXPECT_FALSE(inspector->PickerMuted());
    EXPECT_FALSE(inspector->Picker()->IsMuted());
    EXPECT_EQ(edits.back().CoalesceKey, std::optional<std::string>("detail:a"));

    // An empty reference isn't an unknown one: no extra entry is added and nothing is selected, so
    // the prompt is displayed. The picker is muted here too, though for want of a choice. Show is
    // called again because the node was changed behind the inspector's back.
    graph->Nodes[0].Detail = "";
    inspector->Show(graph, Selection({"a"}));
    EXPECT_EQ(inspector->MissingOptionIndex(), -1);
    EXPECT_EQ(inspector->Picker()->SelectedIndex(), -1);
    EXPECT_EQ(inspector->Picker()->DisplayedText(), "Choose an agent\u2026");
    EXPECT_TRUE(inspector->PickerMuted());
}

TEST_F(InspectorTest, ConditionCasesInOrderWithTheDefaultLast) {
    // Cases are numbered among themselves in edge order, so e1 is 1 and e3 is 2 although e2 stands
    // between them. The edge without a condition becomes the "otherwise" row.
    EXPECT_EQ(WorkflowInspector::CaseRows(*graph, "c"),
              (std::vector<std::string>{"1  x > 1  ->  Fix", "2  x > 5  ->  s3", "\u00b0  otherwise  ->  Log"}));
    // Removes e2, the default, and leaves the two conditional edges in place.
    graph->Edges.erase(graph->Edges.begin() + 1);
    EXPECT_EQ(WorkflowInspector::CaseRows(*graph, "c").back(),
              "\u00b0  no default \u2014 a message matching no case would get stuck");
    inspector->Show(graph, Selection({"c"}));
    // Two cases plus the row that warns of the missing default; that row takes up the default's
    // place, so the count stays at three.
    EXPECT_EQ(inspector->CasesList()->Children().size(), 3u);
}

TEST_F(InspectorTest, AConnectionShowsItsConditionAndTypingChangesNothing) {
    // With a lone edge selected, the detail box is reused for its condition under another caption.
    inspector->Show(graph, Selection({}, {"e4"}));
    EXPECT_EQ(inspector->KindTitleLabel()->Text(), "Connection");
    EXPECT_EQ(inspector->DetailCaptionLabel()->Text(), "Condition");
    EXPECT_EQ(inspector->DetailBox()->Text(), "ok");
    // Input reaches the box, but neither the edge, at index 3, nor the edit list may change.
    Type(*inspector->DetailBox(), "zz");
    EXPECT_EQ(graph->Edges[3].Condition, "ok");
    EXPECT_TRUE(edits.empty());
}

TEST_F(InspectorTest, WorkflowNameAndDescriptionEditsCarryTheNewSummary) {
    inspector->Show(graph, Selection({}));
    Type(*inspector->WorkflowNameBox(), "!");
    // One typed character raises both events: WorkflowEdited carries the whole new summary, and
    // Edited carries the fixed key "workflow-name", which needs no step id.
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(summaries[0].Name, "Triage!");
    EXPECT_EQ(edits.back(), (WorkflowEdit{WorkflowEditKind::SetProperty, std::string("workflow-name"), "Edit workflow"}));
}

// In a pane narrower than the workflow's description and file path, both keep inside it: the description
// wraps, the path ends in an ellipsis at the pane's edge; nothing of either is drawn past it.
TEST_F(InspectorTest, ALongDescriptionAndFilePathKeepInsideANarrowPane) {
    // The surface stays 300 wide while the pane shrinks to 200, which leaves a strip to its right
    // where stray drawing can be seen.
    inspector->SetBounds(Gfx::Rect::FromXYWH(0, 0, 200, Height));
    inspector->SetSummary({"Triage",
                           "Sorts the incoming bugs by their area and severity and hands each one to the team that owns it",
                           "Workflows/Operations/Quarterly/Triage-of-the-incoming-bugs.workflow.json", 5, 4, 2});
    inspector->Show(graph, Selection({}));
    Frame();
    EXPECT_TRUE(inspector->DescriptionArea()->WordWrap());
    // The box holds three whole lines of the description between its margins.
    const auto& area = *inspector->DescriptionArea();
    const float line = area.Theme().Typography.Font(area.FontSize()).LineSpacing();
    EXPECT_GE(area.Bounds().Height(), 3 * line + 2 * TextArea::Padding);
    // The bottom right corner lies outside the narrowed pane, so its colour is the bare background
    // the strip is compared with.
    const auto ground = Pixel(Width - 1, Height - 1);
    int past = 0;
    // Counting starts at 202, so the two columns right at the pane's edge are left out.
    for (int y = 0; y < Height; ++y)
        for (int x = 202; x < Width; ++x)
            past += Pixel(static_cast<float>(x), static_cast<float>(y)) != ground;
    EXPECT_EQ(past, 0) << "drawn past the pane's right edge";
}

TEST_F(InspectorTest, GoldenInspectorInBothThemes) {
    for (const bool dark : {false, true}) {
        // The theme is switched before Show, and Settle follows each Show, so both views are
        // painted in the theme whose image they are compared with.
        UseTheme(dark);
        inspector->Show(graph, Selection({"c"}));
        Settle();
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, dark ? "chat/designer/inspector-step-dark" : "chat/designer/inspector-step"));
        inspector->Show(graph, Selection({}));
        Settle();
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, dark ? "chat/designer/inspector-workflow-dark" : "chat/designer/inspector-workflow"));
    }
}

// --- library and new-workflow dialog ------------------------------------------------------------------------

class LibraryTest : public Testing::DesignerScene<220, 300> {
protected:
    // Clicks on rows and commands from row menus are recorded apart, so a test can tell opening a
    // workflow from acting on it.
    void SetUp() override {
        DesignerScene::SetUp();
        library = Add(std::make_shared<WorkflowLibraryPanel>(), Gfx::Rect::FromXYWH(0, 0, Width, Height));
        library->WorkflowSelected.Add([this](const std::string& id) { opened.push_back(id); });
        library->RowActionRequested.Add([this](const std::string& id, WorkflowRowAction a) { actions.emplace_back(id, a); });
    }
    std::shared_ptr<WorkflowLibraryPanel> library;
    std::vector<std::string> opened;
    std::vector<std::pair<std::string, WorkflowRowAction>> actions;
};

TEST_F(LibraryTest, RowsShowStepsOrErrorsAndTheirMenus) {
    library->SetRows({});
    Frame();
    EXPECT_EQ(library->EmptyLabel()->Text(), "None yet");
    EXPECT_TRUE(library->RowsView()->Bounds().IsEmpty());

    // The selection is set before a row with that id exists and has to take effect once the rows
    // arrive.
    library->SetSelectedId("b");
    library->SetRows({{"a", "Intake", 1, 0}, {"b", "Triage", 9, 3}});
    Settle();
    const auto& rows = library->RowViews();
    ASSERT_EQ(rows.size(), 2u);
    // Step count and error count exclude each other: "b" has 9 steps and 3 errors and shows just
    // the errors.
    EXPECT_EQ(rows[0].second->MetaText, "1 step");
    EXPECT_EQ(rows[0].second->ErrorText, "");
    EXPECT_EQ(rows[1].second->ErrorText, "3 errors");
    EXPECT_EQ(rows[1].second->MetaText, "");
    EXPECT_TRUE(rows[1].second->IsSelected);
    EXPECT_EQ(rows[1].second->NameColorForTest(), Colors().AccentText);
    EXPECT_EQ(rows[0].second->NameColorForTest(), Colors().TextMuted);
    const auto first = rows[0].second->Bounds();
    Click(first.CenterX(), first.CenterY());
    EXPECT_EQ(opened, std::vector<std::string>{"a"});
    // Four entries, counting the separator that sets Delete apart. The click is raised on the item
    // directly, without opening the menu, and must report the id of the row that owns it.
    const auto& menu = rows[1].second->ContextMenu();
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_TRUE(menu[2]->IsSeparator());
    EXPECT_EQ(menu[3]->Text(), "Delete");
    menu[3]->Clicked.Raise();
    EXPECT_EQ(actions, (std::vector<std::pair<std::string, WorkflowRowAction>>{{"b", WorkflowRowAction::Delete}}));
}

// A row is as wide as the panel and cuts a name only where the panel runs out: a wide panel shows a
// long name whole beside its counts, a narrow one ends it in an ellipsis.
TEST_F(LibraryTest, NamesAreCutOnlyByTheRoomOfTheirRow) {
    library->SetBounds(Gfx::Rect::FromXYWH(0, 0, 260, Height));
    library->SetRows({{"a", "Morning pickup check", 4, 0}, {"b", "Triage a bug report", 9, 0}});
    Settle();
    for (const auto& [row, view] : library->RowViews()) {
        EXPECT_GE(view->Bounds().Width(), 230) << row.Name;
        EXPECT_EQ(view->FittedName(), row.Name);
    }
    library->SetBounds(Gfx::Rect::FromXYWH(0, 0, 120, Height));
    library->SetRows({{"a", "Wide wide wide wide name", 12, 0}});
    Settle();
    const auto fitted = library->RowViews()[0].second->FittedName();
    // The ellipsis takes three bytes in UTF-8, hence the last three bytes of the string.
    EXPECT_EQ(fitted.substr(fitted.size() - 3), "\u2026");
    // Sizes are in bytes, so the ellipsis must cost less than the letters it replaces: the 24-byte
    // name has to come out at 23 or less with the ellipsis included.
    EXPECT_LT(fitted.size(), library->RowViews()[0].second->Name.size());
}

TEST_F(LibraryTest, GoldenLibraryInBothThemes) {
    library->SetSelectedId("b");
    // One image covers a plain row, the selected row and a row with errors.
    library->SetRows({{"a", "Intake", 1, 0}, {"b", "Triage a bug report", 9, 0}, {"c", "Broken one", 4, 2}});
    for (const bool dark : {false, true}) {
        UseTheme(dark);
        Settle();
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, dark ? "chat/designer/library-dark" : "chat/designer/library"));
    }
}

TEST(WorkflowNewDialogBodyTest, PathsForNames) {
    // Spaces and punctuation vanish and the letter after them is raised, accented ones included,
    // so "2 step" becomes "2Step". The rest of a word keeps its letters. A name with nothing
    // usable left falls back to "Untitled" instead of an empty file name.
    const std::pair<const char*, const char*> cases[] = {
        {"triage a bug report!", "Workflows/TriageABugReport.workflow.json"},
        {"!!!", "Workflows/Untitled.workflow.json"},
        {"   ", "Workflows/Untitled.workflow.json"},
        {"2 step \u00e9t\u00e9 plan", "Workflows/2Step\u00c9t\u00e9Plan.workflow.json"},
        {"r\u00e9sum\u00e9  v2", "Workflows/R\u00e9sum\u00e9V2.workflow.json"},
    };
    for (const auto& [name, path] : cases) EXPECT_EQ(WorkflowNewDialogBody::PathFor(name), path) << name;
}

class NewDialogTest : public Testing::DesignerScene<420, 240> {};

TEST_F(NewDialogTest, HintFollowsTheNameAndTheChoiceIsTrimmed) {
    auto body = Add(std::make_shared<WorkflowNewDialogBody>(), Gfx::Rect::FromXYWH(10, 10, 400, 220));
    Frame();
    // Without a name there is no path hint and the body asks for 172; the hint's line adds 22 and
    // makes it 194.
    EXPECT_EQ(body->PreferredHeight(), 172);
    EXPECT_EQ(body->Choice(), (std::pair<std::string, bool>{"", false}));
    // The outer spaces count neither for the path nor for the name that Choice returns.
    body->NameBox()->SetText("  triage  ");
    Frame();
    EXPECT_EQ(body->PathHint()->Text(), "Workflows/Triage.workflow.json will be created");
    EXPECT_EQ(body->PreferredHeight(), 194);
    // The two options exclude each other, so checking the sample clears the blank one.
    body->SampleChoice()->SetIsChecked(true);
    EXPECT_EQ(body->Choice(), (std::pair<std::string, bool>{"triage", true}));
    EXPECT_FALSE(body->BlankChoice()->IsChecked());
    // A name of spaces counts as none. The hint and the height are read without a frame in
    // between, so SetText alone must have updated them.
    body->NameBox()->SetText("   ");
    EXPECT_EQ(body->PathHint()->Text(), "");
    EXPECT_EQ(body->PreferredHeight(), 172);
    // The sample option is still checked from above, and the images show it that way.
    for (const bool dark : {false, true}) {
        body->NameBox()->SetText("Triage a bug report");
        UseTheme(dark);
        Settle();
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, dark ? "chat/designer/new-dialog-dark" : "chat/designer/new-dialog"));
    }
}

} // namespace
} // namespace Vantrel::Workflows::Ui
