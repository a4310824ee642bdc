/*
 * Puts one ChatWorkflowsPage in a scene of a fixed size, feeds it a small workflow, and checks
 * bounds, texts and pixels after simulated clicks, drags and keys. A fixture's SetUp builds the
 * page with no workflow in it; a test calls Open to parse the Triage text, map it to a graph and
 * hand that to the page. From there the tests act through the canvas, footer, library and tabs the
 * page exposes, and draw frames before they read a layout. The page does not save, run or undo by
 * itself: it raises events, and the tests that need an answer subscribe to them. The golden and
 * contrast tests read the drawn surface in the light theme and then in the dark one.
 */
#include "DesignerScene.h"
#include "TestSupport/Contrast.h"

#include "Chat/Workspace/Workflows/Ui/ChatWorkflowsPage.h"
#include "Chat/Runtime/Application/WorkflowHistory.h"
#include "Chat/Runtime/Workflows/Ui/WorkflowDocumentMapper.h"
#include "Chat/Workspace/Workflows/Ui/WorkflowGraphSnapshot.h"
#include "Chat/Data/Workflows/WorkflowJson.h"
#include "Chat/Runtime/Workflows/WorkflowValidator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Vantrel::Workflows::Ui {
namespace {

// Four steps and three edges. The tests rely on these ids and counts: "a" is the start, "c"
// branches to "o" through e2, which carries a condition, and to "p" through e3, which has none.
const char* Triage = R"({"version": 1, "name": "Triage", "start": "a",
  "nodes": [{"id": "a", "kind": "agent", "title": "Draft", "properties": {"agentId": "writer", "prompt": "Go"}, "x": 0, "y": 0},
            {"id": "c", "kind": "condition", "title": "Route", "x": 240, "y": 0},
            {"id": "o", "kind": "output", "title": "Done", "x": 480, "y": -60},
            {"id": "p", "kind": "output", "title": "Park", "x": 480, "y": 80}],
  "edges": [{"id": "e1", "from": "a", "to": "c"}, {"id": "e2", "from": "c", "to": "o", "when": "=1 = 1"},
            {"id": "e3", "from": "c", "to": "p"}]})";

// W and H size both the scene and the page, and the page sits at the origin, so bounds read from
// its parts can be used directly as pointer positions. A test gets its own page and graph, so
// selections and edits do not carry over.
template <int W, int H> class PageScene : public Testing::DesignerScene<W, H> {
public:  // the golden helper below drives the fixtures through plain references
    using Testing::DesignerScene<W, H>::UseTheme;
    using Testing::DesignerScene<W, H>::Settle;
    using Testing::DesignerScene<W, H>::surface;
    // The base SetUp comes first because Add needs its scene. The closing frame lays the page out,
    // so a test may read bounds without calling Open.
    void SetUp() override {
        Testing::DesignerScene<W, H>::SetUp();
        page = this->Add(std::make_shared<ChatWorkflowsPage>(), Gfx::Rect::FromXYWH(0, 0, W, H));
        page->Edited.Add([this](const WorkflowEdit& e) { edits.push_back(e); });
        this->Frame();
    }
    // Call this after SetUp and before touching the canvas's steps. The parsed document is kept in
    // a member because the undo test maps the edited graph back to a document on top of it.
    void Open() {
        document = WorkflowJson::Deserialize(Triage);
        page->SetNothingOpen(false);
        page->SetFilePath("Workflows/Triage.workflow.json");
        // The page gets its own graph made from the document. Edits on the canvas change that
        // graph, which is why tests read Canvas()->Graph() and not the document for the current
        // state.
        page->SetGraph(std::make_shared<WorkflowGraph>(WorkflowDocumentMapper::ToGraph(document)), "Triage");
        this->Settle();
    }
    std::shared_ptr<ChatWorkflowsPage> page;
    WorkflowDocument document;
    std::vector<WorkflowEdit> edits;
};

class PageTest : public PageScene<1000, 700> {};
// 759 is one less than 760, the width at which the page shows its side columns, so widening by a
// single unit crosses the boundary.
class NarrowPageTest : public PageScene<759, 600> {};
class FullPageTest : public PageScene<1920, 1080> {};
class SmallWindowPageTest : public PageScene<1024, 700> {};

// The widths add up to the page: 1000 - 180 - 260 leaves 560 for the canvas, from 180 to 740. No
// workflow is opened, so this is also the layout of the page before a graph is set.
TEST_F(PageTest, DefaultWidthsAndDraggedSplitters) {
    EXPECT_EQ(page->Library()->Bounds().Width(), 180);
    EXPECT_EQ(page->Tabs()->Bounds().Width(), 260);
    EXPECT_EQ(page->Canvas()->Bounds().Left, 180);
    EXPECT_EQ(page->Canvas()->Bounds().Right, 740);
    EXPECT_EQ(page->Footer()->Bounds().Bottom, 700);
    EXPECT_EQ(page->Footer()->Bounds().Height(), 56);
    EXPECT_EQ(page->TitleLabel()->Text(), "Workflows");
    // Dragging the left splitter close to the page's edge stops at 160.
    const auto left = page->LeftSplitter()->Bounds();
    // The drop point asks for a library about 60 wide, well under the minimum, so the result shows
    // the clamp and not the pointer's position.
    Drag({left.CenterX(), left.CenterY()}, {60, left.CenterY()});
    EXPECT_EQ(page->Library()->Bounds().Width(), 160);
    const auto right = page->RightSplitter()->Bounds();
    // Within its limits the splitter follows the pointer: dropped at 620 on a page 1000 wide, it
    // leaves 1000 - 620 = 380 for the tabs.
    Drag({right.CenterX(), right.CenterY()}, {620, right.CenterY()});
    EXPECT_EQ(page->Tabs()->Bounds().Width(), 380);
}

TEST_F(NarrowPageTest, BelowSevenHundredSixtyOnlyTheCanvasAndTitleRemain) {
    Open();
    // A part that has no place in the narrow layout is given empty bounds, and that is how the
    // tests tell hidden from shown.
    EXPECT_TRUE(page->Library()->Bounds().IsEmpty());
    EXPECT_TRUE(page->Tabs()->Bounds().IsEmpty());
    EXPECT_TRUE(page->NameLabel()->Bounds().IsEmpty());
    EXPECT_TRUE(page->StatusLabel()->Bounds().IsEmpty());
    // With the name label gone, the title carries the workflow's name after the separator.
    EXPECT_EQ(page->TitleLabel()->Text(), "Workflows \u203a Triage");
    // A status shows after the title, where the row has room for it.
    page->StatusLabel()->SetText("Unsaved changes");
    Frame();
    ASSERT_FALSE(page->StatusLabel()->Bounds().IsEmpty());
    EXPECT_GT(page->StatusLabel()->Bounds().Left, page->TitleLabel()->Bounds().Left);
    EXPECT_LT(page->StatusLabel()->Bounds().Right, page->SaveButton()->Bounds().Left);
    // 760 is the first wide width. The columns return, and the name moves from the title back to
    // its own label, so it is not shown twice.
    page->SetBounds(Gfx::Rect::FromXYWH(0, 0, 760, 600));
    Frame();
    EXPECT_FALSE(page->Library()->Bounds().IsEmpty());
    EXPECT_FALSE(page->NameLabel()->Bounds().IsEmpty());
    EXPECT_EQ(page->TitleLabel()->Text(), "Workflows");
}

TEST_F(NarrowPageTest, TheCrumbLaysTheLibraryOverTheCanvasAndAPickFoldsItAway) {
    Open();
    // The ids here come back through WorkflowOpenRequested, which passes the whole row; the names
    // are just what is displayed.
    page->Library()->SetRows({{"w1", "Triage", 4, 0}, {"w2", "Nightly", 1, 0}});
    std::vector<std::string> opened;
    page->WorkflowOpenRequested.Add([&](const WorkflowLibraryRow& row) { opened.push_back(row.Id); });
    Frame();
    const auto crumb = page->CrumbTarget()->Bounds();
    ASSERT_FALSE(crumb.IsEmpty());
    // The crumb's target covers the first part of the title label: it starts where the title
    // starts and ends before the title does.
    EXPECT_EQ(crumb.Left, page->TitleLabel()->Bounds().Left);
    EXPECT_LT(crumb.Right, page->TitleLabel()->Bounds().Right) << "the crumb is the words before the name";
    Click(crumb.CenterX(), crumb.CenterY());
    Settle();
    ASSERT_TRUE(page->IsLibraryOpen());
    const auto library = page->Library()->Bounds();
    // The overlay has a fixed width of its own, unrelated to the 180 of the docked column.
    EXPECT_EQ(library.Width(), ChatWorkflowsPage::OverlayLibraryWidth);
    EXPECT_EQ(library.Left, 0);
    EXPECT_EQ(page->Canvas()->Bounds().Left, 0) << "the canvas keeps its place under the library";
    // Laid over the canvas, the library takes the pointer: its second row opens that workflow.
    ASSERT_EQ(page->Library()->RowViews().size(), 2u);
    // Index 1 is the row with id w2, so an event for w1 would reveal a wrong hit. The row must lie
    // wholly inside the library, or the press could land on something else.
    const auto row = page->Library()->RowViews()[1].second->Bounds();
    ASSERT_TRUE(library.Contains(row));
    Click(row.Left + 20, row.CenterY());
    Settle();
    EXPECT_EQ(opened, (std::vector<std::string>{"w2"}));
    // Picking a row closes the overlay without the test answering the request, so the folding does
    // not depend on the workflow being loaded.
    EXPECT_FALSE(page->IsLibraryOpen());
    EXPECT_TRUE(page->Library()->Bounds().IsEmpty());
    // Pressed twice, the crumb folds it away again; a wide page has no crumb.
    Click(crumb.CenterX(), crumb.CenterY());
    // The target measured before the first press is still good here, since opening and closing the
    // library leaves the title where it was. The first press opens the library and this one shuts
    // it.
    Click(crumb.CenterX(), crumb.CenterY());
    Settle();
    EXPECT_FALSE(page->IsLibraryOpen());
    page->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1000, 600));
    Frame();
    EXPECT_TRUE(page->CrumbTarget()->Bounds().IsEmpty());
}

TEST_F(NarrowPageTest, TheNameInTheTitleShowsTheWorkflowsOwnPropertiesEvenWithAStepPicked) {
    Open();
    EXPECT_FALSE(page->IsInspectorOpen());
    // Measured once and used in both rounds: the title's text does not change when a step is
    // picked.
    const auto name = page->NameTarget()->Bounds();
    ASSERT_FALSE(name.IsEmpty());
    EXPECT_GE(name.Left, page->CrumbTarget()->Bounds().Right) << "the name follows the crumb";
    EXPECT_LE(name.Right, page->TitleLabel()->Bounds().Right);
    // A step picked first: the name still leads to the workflow's name and file, not the step's.
    for (const bool picked : {false, true}) {
        if (picked) {
            // On a narrow page, picking a step already opens the inspector on that step. In this
            // round the first press on the name must therefore switch what the inspector shows,
            // where a plain open-or-close toggle would shut it.
            page->Canvas()->SetSelection({vt::ReadOnlyList<std::string>({std::string("a")}), {}});
            Settle();
        }
        Click(name.CenterX(), name.CenterY());
        Settle();
        ASSERT_TRUE(page->IsInspectorOpen()) << picked;
        ASSERT_FALSE(page->Tabs()->Bounds().IsEmpty()) << picked;
        EXPECT_EQ(page->Tabs()->SelectedIndex(), 0) << picked;
        const auto nameBox = page->Inspector()->WorkflowNameBox();
        ASSERT_TRUE(nameBox->IsVisible()) << picked;
        EXPECT_EQ(nameBox->Text(), "Triage") << picked;
        // Being visible is not enough, since a box can be visible and lie outside the pane; its
        // bounds must fall within the tabs laid over the canvas.
        EXPECT_TRUE(page->Tabs()->Bounds().Contains(nameBox->Bounds())) << picked;
        EXPECT_TRUE(page->Inspector()->FileLine()->IsVisible()) << picked;
        // Pressed again, it folds the properties away.
        Click(name.CenterX(), name.CenterY());
        Settle();
        EXPECT_FALSE(page->IsInspectorOpen()) << picked;
    }
}

// A narrow page lays the tabs over the canvas's right side for what is picked, and folds them away
// when nothing is; the library laid over the canvas stops above the footer (Run stays in
// reach) and folds away at Escape and at a press on the canvas beside it.
TEST_F(NarrowPageTest, WhatIsLaidOverTheCanvasLeavesRunInReachAndFoldsAwayAtEscapeOrAPressBeside) {
    Open();
    // The footer is measured before anything is laid over the canvas and serves as the lower limit
    // for both the tabs and the library.
    const auto footer = page->Footer()->Bounds();
    // The first list names the picked steps. Setting the selection from code has the same effect
    // on the page's layout as the test needs from a pick, with no pointer position to work out.
    page->Canvas()->SetSelection({vt::ReadOnlyList<std::string>({std::string("a")}), {}});
    Settle();
    ASSERT_TRUE(page->IsInspectorOpen());
    const auto tabs = page->Tabs()->Bounds();
    EXPECT_EQ(tabs.Width(), ChatWorkflowsPage::OverlayTabsWidth);
    EXPECT_EQ(tabs.Right, page->Bounds().Right);
    EXPECT_LE(tabs.Bottom, footer.Top);
    EXPECT_EQ(page->Tabs()->SelectedIndex(), 0) << "the step's properties";
    page->Canvas()->ClearSelection();
    Settle();
    EXPECT_FALSE(page->IsInspectorOpen()) << "nothing picked, nothing to inspect";
    EXPECT_TRUE(page->Tabs()->Bounds().IsEmpty());

    page->SetLibraryOpen(true);
    Settle();
    const auto library = page->Library()->Bounds();
    EXPECT_LE(library.Bottom, footer.Top) << "the library covers the footer's Run";
    // The key goes to the scene and not to the page, so the test also covers the way the key
    // reaches the page.
    scene->KeyDown({Key::Escape, KeyModifiers::None});
    Settle();
    EXPECT_FALSE(page->IsLibraryOpen());
    page->SetLibraryOpen(true);
    Settle();
    const auto canvas = page->Canvas()->Bounds();
    // 40 units past the library's right edge is canvas that the overlay leaves uncovered.
    Click(library.Right + 40, canvas.CenterY());
    Settle();
    EXPECT_FALSE(page->IsLibraryOpen()) << "a press on the canvas beside the library";
    // A step still picked when the library folds away has its inspector back.
    page->Canvas()->SetSelection({vt::ReadOnlyList<std::string>({std::string("a")}), {}});
    // Both overlays now want the canvas, the inspector for the picked step and the library by
    // request. The library wins, but the selection is kept.
    page->SetLibraryOpen(true);
    Settle();
    EXPECT_FALSE(page->IsInspectorOpen()) << "the inspector gives way to the library";
    // Nothing is selected again here, so the inspector can come back only from the selection the
    // canvas still holds.
    page->SetLibraryOpen(false);
    Settle();
    EXPECT_TRUE(page->IsInspectorOpen());
}

TEST_F(PageTest, SettingAGraphFitsItAndShowsItsSummary) {
    Open();
    EXPECT_EQ(page->NameLabel()->Text(), "Triage");
    // The 4 and the 3 are the steps and the edges of Triage, and the path is the one Open passes
    // to SetFilePath.
    EXPECT_EQ(page->Inspector()->Summary(),
              (WorkflowSummary{"Triage", "", "Workflows/Triage.workflow.json", 4, 3, 0}));
    // The label is the zoom factor as a whole percentage: a zoom of 0.876 reads "88%".
    EXPECT_EQ(page->ZoomLabel()->Text(), fmt::format("{:.0f}%", page->Canvas()->Zoom() * 100));
    const auto bounds = page->Canvas()->ContentBounds();
    // The content's corners are in graph units, so pan and zoom are applied through ToScreen
    // before they are compared with the canvas's bounds. A fitted graph has both corners inside.
    const auto tl = page->Canvas()->ToScreen({bounds.Left, bounds.Top});
    const auto br = page->Canvas()->ToScreen({bounds.Right, bounds.Bottom});
    EXPECT_TRUE(page->Canvas()->Bounds().Contains(Gfx::Rect::FromLTRB(tl.X, tl.Y, br.X, br.Y)));
}

TEST_F(PageTest, TwoWarningsLeaveRunOnAndShowInTheSummary) {
    Open();
    // The first finding names step "a" and the second names neither a step nor an edge. Both count
    // in the summary, while the mark on the canvas needs a step to sit on.
    page->SetValidation({{"WF020", WorkflowIssueSeverity::Warning, "w1", std::string("a"), {}},
                         {"WF021", WorkflowIssueSeverity::Warning, "w2", {}, {}}});
    EXPECT_EQ(page->Inspector()->Summary().WarningCount, 2);
    EXPECT_TRUE(page->Footer()->RunButton()->IsEnabled());
    EXPECT_EQ(page->Canvas()->IssueOf("a"), std::optional<WorkflowIssueSeverity>(WorkflowIssueSeverity::Warning));
}

TEST_F(PageTest, PickingAFindingSelectsItsStepOrItsConnection) {
    Open();
    // One finding points at a step and the other at an edge. Both are errors and Issues() gives
    // them in this order, so index 0 is the step and index 1 the edge.
    page->SetValidation({{"WF001", WorkflowIssueSeverity::Error, "bad step", std::string("p"), {}},
                         {"WF002", WorkflowIssueSeverity::Error, "bad edge", {}, std::string("e2")}});
    const auto pan = page->Canvas()->Pan();
    // The edge is picked first, while the view is still where Open left it. The step, picked
    // second, does move the view, so the other order would spoil the comparison with the saved
    // pan.
    page->Footer()->IssueSelected.Raise(page->Footer()->Issues()[1]);
    EXPECT_EQ(page->Canvas()->SelectedEdgeIds(), std::vector<std::string>{"e2"});
    EXPECT_EQ(page->Canvas()->Pan(), pan) << "a connection is selected without moving the view";
    EXPECT_EQ(page->Inspector()->KindTitleLabel()->Text(), "Connection");
    page->Footer()->IssueSelected.Raise(page->Footer()->Issues()[0]);
    EXPECT_EQ(page->Canvas()->SelectedNodeIds(), std::vector<std::string>{"p"});
    // The view moves for a step even though Open had already fitted the whole graph into it.
    EXPECT_NE(page->Canvas()->Pan(), pan);
    EXPECT_EQ(page->Inspector()->KindTitleLabel()->Text(), "Output");
}

// The press and the run are separate. The button raises RunRequested and shows the tab at index 1;
// the footer turns busy when the run pane is told that a run began, and idle again when it is told
// that the run ended.
TEST_F(PageTest, RunSwitchesToTheRunTabAndTheRunPaneMakesTheFooterBusy) {
    Open();
    int runs = 0;
    page->RunRequested.Add([&] { ++runs; });
    const auto run = page->Footer()->RunButton()->Bounds();
    Click(run.CenterX(), run.CenterY());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(page->Tabs()->SelectedIndex(), 1);
    page->RunPane()->BeginRun("Triage");
    EXPECT_TRUE(page->Footer()->Busy());
    page->RunPane()->EndRun(true, false, std::nullopt);
    EXPECT_FALSE(page->Footer()->Busy());
}

// The designer as its composition drives it: the page's edits recorded as snapshots, revalidated
// without store references after each, and undone from the history.
TEST_F(PageTest, EditsRevalidateAndUndoLikeTheComposition) {
    Open();
    Chat::Application::WorkflowHistory history;
    // The unedited state has to be recorded first. Undo goes back to an earlier snapshot, and
    // without this one there would be none to return to after the first edit.
    history.Record(WorkflowGraphSnapshot::Write(*page->Canvas()->Graph()));
    // Validation works on documents, so the live graph is mapped back first, with the opened
    // document as the base. The validator's findings are then turned into the page's issues and
    // shown in the footer.
    const auto revalidate = [&] {
        const WorkflowDocument current = WorkflowDocumentMapper::ToDocument(*page->Canvas()->Graph(), "Triage", &document);
        page->SetValidation(WorkflowDocumentMapper::ToIssues(WorkflowValidator::Validate(current)));
    };
    page->Edited.Add([&](const WorkflowEdit& edit) {
        // The handler runs after the graph has changed, so a snapshot holds the state an edit led
        // to, and undoing means restoring the one before it.
        history.Record(WorkflowGraphSnapshot::Write(*page->Canvas()->Graph()), edit.CoalesceKey.value_or(""));
        revalidate();
    });
    revalidate();
    EXPECT_EQ(page->Footer()->ErrorCount(), 0) << page->Footer()->FirstMessageText();
    // Deleting the start step leaves a workflow without a start: an error the footer names.
    page->Canvas()->SetSelection({vt::ReadOnlyList<std::string>({"a"}), {}});
    // Nothing calls revalidate here: the deletion raises Edited, and the handler above records the
    // new state and refreshes the footer.
    page->Canvas()->DeleteSelection();
    EXPECT_GT(page->Footer()->ErrorCount(), 0);
    EXPECT_FALSE(page->Footer()->RunButton()->IsEnabled());
    page->UndoRequested.Add([&] {
        // With nothing left to undo there is no snapshot and the graph stays as it is. Validation
        // is called explicitly so that the footer describes the restored graph.
        if (auto snapshot = history.Undo()) page->RestoreSnapshot(*snapshot);
        revalidate();
    });
    page->RedoRequested.Add([&] {
        if (auto snapshot = history.Redo()) page->RestoreSnapshot(*snapshot);
        revalidate();
    });
    // Key presses travel from the scene to the page's accelerator handling, which raises
    // UndoRequested or RedoRequested; the handlers above do the work.
    scene->SetAcceleratorHandler([this](const KeyEvent& e) { return page->HandleAccelerator(e); });
    scene->KeyDown({Key::Z, KeyModifiers::Control});
    // Restoring brings back the deleted step but does not select it again.
    EXPECT_TRUE(page->Canvas()->Selection().IsEmpty());
    EXPECT_EQ(page->Footer()->ErrorCount(), 0);
    EXPECT_EQ(page->Inspector()->Summary().StepCount, 4);
    scene->KeyDown({Key::Z, KeyModifiers::Control | KeyModifiers::Shift});
    EXPECT_EQ(page->Canvas()->Graph()->Nodes.size(), 3u);
    // Super works like Control for undo. Across the test the step count goes 4, 3 after the
    // deletion, 4 after undo, 3 after redo and 4 again.
    scene->KeyDown({Key::Z, KeyModifiers::Super});
    EXPECT_EQ(page->Canvas()->Graph()->Nodes.size(), 4u);
}

TEST_F(PageTest, AnUnreadableDocumentIsRefusedInTheStatusAndStaysListed) {
    page->Library()->SetRows({{"t", "Triage", 4, 0}, {"x", "Broken", 3, 0}});
    Open();
    // The id picks the row to mark. "x" gets the error text, while "t" keeps its usual step count
    // beside it.
    page->ShowUnreadable("x");
    EXPECT_EQ(page->StatusLabel()->Text(), ChatWorkflowsPage::UnreadableStatus);
    const auto& rows = page->Library()->RowViews();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].second->ErrorText, "unreadable");
    EXPECT_EQ(rows[0].second->MetaText, "4 steps");
    EXPECT_EQ(page->Canvas()->Graph()->Nodes.size(), 4u) << "the open workflow stays shown";
}

TEST_F(PageTest, GoldenPageInBothThemes) {
    page->Library()->SetSelectedId("t");
    page->Library()->SetRows({{"t", "Triage", 4, 0}, {"i", "Intake", 2, 1}});
    Open();
    // A warning is included so that the picture also covers how a finding is drawn on the step and
    // in the footer.
    page->SetValidation({{"WF030", WorkflowIssueSeverity::Warning, "The step 'Park' is never reached by a condition.", std::string("p"), {}}});
    for (const bool dark : {false, true}) {
        UseTheme(dark);
        // The comparison reads the surface, so the page must be redrawn in the new theme and come
        // to rest first.
        Settle();
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, dark ? "chat/designer/page-dark" : "chat/designer/page", {8, 0.004}));
    }
}

// The two window sizes the designer is drawn at, in both themes, with a step selected and a warning.
template <class Test> void GoldenAtWindowSize(Test& test, const char* name) {
    // The helper opens the workflow itself, so it expects a fixture fresh from SetUp. It is a
    // template because the fixtures differ in size and thus in type.
    test.page->Library()->SetSelectedId("t");
    test.page->Library()->SetRows({{"t", "Triage", 4, 0}, {"i", "Intake", 2, 1}});
    test.Open();
    test.page->SetValidation({{"WF030", WorkflowIssueSeverity::Warning, "The step 'Park' is never reached by a condition.",
                               std::string("p"), {}}});
    test.page->Canvas()->SetSelection({vt::ReadOnlyList<std::string>({"c"}), {}});
    for (const bool dark : {false, true}) {
        test.UseTheme(dark);
        test.Settle();
        // The dark picture takes the light one's name plus a suffix: "chat/designer/page-1920" is
        // paired with "chat/designer/page-1920-dark".
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*test.surface, std::string(name) + (dark ? "-dark" : ""), {8, 0.004}));
    }
}

// The ink of what is drawn inside the area, inset by 4: its pixel farthest from the given background.
double InkContrast(Gfx::Surface& surface, Gfx::Rect area, Gfx::Color background) {
    return Gfx::Testing::InkContrast(surface, area.Inflate(-4, -4), background);
}

// Every tab label of the strip, the selected one and the others, reads against the strip behind it in
// both themes: the label's ink (its pixel farthest from the background) against the background has a
// contrast ratio of at least 4.5 to 1.
TEST_F(SmallWindowPageTest, EveryTabLabelReadsAgainstTheStripInBothThemes) {
    Open();
    for (const bool dark : {false, true}) {
        UseTheme(dark);
        for (int32_t selected = 0; selected < page->Tabs()->TabCount(); ++selected) {
            page->Tabs()->SetSelectedIndex(selected);
            Settle();
            // The headers are fetched again after the selection has settled, because a change of
            // tab can replace them.
            const auto headers = page->Tabs()->Headers();
            ASSERT_EQ(headers.size(), 3u);
            for (size_t i = 0; i < headers.size(); ++i) {
                const auto b = headers[i]->Bounds();
                // A header that was not laid out has no area, and the pixels sampled below would
                // then say nothing about the label.
                ASSERT_GT(b.Width(), 0);
                // The strip behind the label: the header's corner, clear of the text and the underline.
                const auto background = surface->PixelAt(static_cast<int>(b.Left) + 2, static_cast<int>(b.Top) + 3);
                // The background comes from the same frame as the ink, so the check needs no theme
                // colours written into it.
                EXPECT_GE(InkContrast(*surface, b, background), 4.5)
                    << page->Tabs()->HeaderText(static_cast<int32_t>(i))
                    << (dark ? " in the dark theme" : " in the light theme") << ", tab " << selected << " selected";
            }
        }
    }
}

// A tab pressed with the pointer held still: the one frame drawn after the press (nothing asks for
// another) already draws the new headers and the pane they show in the page's theme, so the selected
// label and the pane's own heading read against the strip and the pane.
TEST_F(FullPageTest, APressedTabDrawsItsLabelAndItsPaneInThePagesThemeAtOnce) {
    Open();
    page->Canvas()->SetSelection({vt::ReadOnlyList<std::string>({"c"}), {}});
    for (const bool dark : {false, true}) {
        UseTheme(dark);
        Settle();
        // No tab follows itself, and the list ends on 0 but begins with 2, so the dark round also
        // starts with a real change.
        for (const int32_t tab : {2, 0, 1, 2, 0}) {
            const auto before = page->Tabs()->Headers();
            ASSERT_EQ(before.size(), 3u);
            const auto header = before[static_cast<size_t>(tab)]->Bounds();
            Click(header.CenterX(), header.CenterY());
            // A single Frame and not Settle: further frames would hide a label or pane that takes
            // on the theme one frame late.
            Frame();
            ASSERT_EQ(page->Tabs()->SelectedIndex(), tab);
            // The headers read before the press served to aim the pointer. The ones drawn now may
            // be new objects, so they are fetched again.
            const auto shown = page->Tabs()->Headers()[static_cast<size_t>(tab)];
            const auto b = shown->Bounds();
            const auto strip = surface->PixelAt(static_cast<int>(b.Left) + 2, static_cast<int>(b.Top) + 3);
            const std::string where = std::string(dark ? "dark" : "light") + ", tab " + std::to_string(tab);
            EXPECT_EQ(shown->Theme().IsLight, !dark) << where;
            EXPECT_GE(InkContrast(*surface, b, strip), 4.5) << "the selected label, " << where;
            // The pane's heading: the events pane's "Events", the inspector's kind title, the run pane's "Run".
            const UiElement& pane = tab == 0 ? static_cast<const UiElement&>(*page->Inspector())
                                    : tab == 1 ? static_cast<const UiElement&>(*page->RunPane())
                                               : static_cast<const UiElement&>(*page->EventsPane());
            EXPECT_EQ(pane.Theme().IsLight, !dark) << where;
            // The inspector's heading is a label with bounds of its own. For the other two panes
            // the area is a box 80 by 28, placed 8 below the pane's top.
            const auto heading = tab == 0 ? page->Inspector()->KindTitleLabel()->Bounds()
                                          : Gfx::Rect::FromXYWH(pane.Bounds().Left, pane.Bounds().Top + 8, 80, 28);
            // The pane's own background is sampled 6 in from its bottom right corner, far from the
            // heading.
            const auto ground = surface->PixelAt(static_cast<int>(pane.Bounds().Right) - 6,
                                                 static_cast<int>(pane.Bounds().Bottom) - 6);
            // InkContrast trims 4 from each side, which is a lot for one line of text, so 2 is
            // added above and below first. The 80 by 28 box becomes 80 by 32 and is read as 72 by
            // 24.
            EXPECT_GE(InkContrast(*surface, heading.Inflate(0, 2), ground), 4.5) << "the pane's heading, " << where;
        }
    }
}

TEST_F(FullPageTest, GoldenFullHdPage) {
    GoldenAtWindowSize(*this, "chat/designer/page-1920");
}

TEST_F(SmallWindowPageTest, GoldenSmallWindowPage) {
    GoldenAtWindowSize(*this, "chat/designer/page-1024");
}

} // namespace
} // namespace Vantrel::Workflows::Ui
