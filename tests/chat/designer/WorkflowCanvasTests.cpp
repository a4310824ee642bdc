/*
 * Drives a workflow canvas with pointer and key input and checks its graph, its selection, the
 * edits it raises and the pixels it draws. The fixture's tests begin with one three-step graph;
 * the canvas answers through SelectionChanged and Edited, and two lists keep what those carried.
 * Run states that are posted wait for a drawn frame, so their test draws one before it looks. The
 * last test leaves the fixture aside and compares one long-lived canvas with a new one per change.
 * The coordinates rest on steps 140 wide and 54 tall, or 66 with two outputs, and on positions
 * rounded to tens.
 */
#include "DesignerScene.h"

#include "Chat/Workspace/Workflows/Ui/WorkflowCanvas.h"

#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/UiScene.h"

#include <fmt/format.h>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace Vantrel::Workflows::Ui {
namespace {

// The same size as the fixture's scene, as floats, for the canvases that are built without the
// fixture.
constexpr float WorkflowCanvasTestWidth = 640;
constexpr float WorkflowCanvasTestHeight = 400;

// The title is built from node.Id because id has already been moved from by then. Two outputs make
// a step 66 tall, with the outputs 22 and 44 below its top and the input at 33; with one output it
// is 54 tall and both ports sit at 27.
WorkflowGraphNode Step(std::string id, float x, float y, int32_t outPorts = 1) {
    WorkflowGraphNode node;
    node.Id = std::move(id);
    node.Title = "Step " + node.Id;
    node.X = x;
    node.Y = y;
    node.OutPortCount = outPorts;
    return node;
}

// The edge's fields run id, condition, from, to, while the condition comes last here so that it
// can be left out. The far end is the first input port.
WorkflowGraphEdge Link(std::string id, std::string from, int32_t index, std::string to, std::string when = {}) {
    return {std::move(id), std::move(when), {std::move(from), WorkflowPortSide::Out, index}, {std::move(to), WorkflowPortSide::In, 0}};
}

// Three steps; the canvas at the scene's origin with zoom 1 and no pan, so screen and content agree.
class WorkflowCanvasTest : public Testing::DesignerScene<640, 400> {
protected:
    void SetUp() override {
        DesignerScene::SetUp();
        // Both handlers are attached before Reset, which empties edits but not selections, so a
        // test that counts selections has to take its own starting size.
        canvas = Add(std::make_shared<WorkflowCanvas>(), Gfx::Rect::FromXYWH(0, 0, Width, Height));
        canvas->SelectionChanged.Add([this](const WorkflowSelection& s) { selections.push_back(s); });
        canvas->Edited.Add([this](const WorkflowEdit& e) { edits.push_back(e); });
        Reset();
        // One frame is drawn up front; the curves that the first test counts without drawing exist
        // because of it.
        Frame();
    }
    // Puts back a new copy of the starting graph, so changes a test made in place are gone. The
    // list of edits is emptied last, after both calls that touch the canvas. With a at (40, 40),
    // its outputs are at (180, 62) and (180, 84) and its input at (40, 73); b takes connections at
    // (300, 67) and c at (300, 247).
    void Reset() {
        auto graph = std::make_shared<WorkflowGraph>();
        graph->Nodes = {Step("a", 40, 40, 2), Step("b", 300, 40), Step("c", 300, 220)};
        graph->Nodes[0].IsStart = true;
        graph->Nodes[0].Detail = "writer";
        graph->Edges = {Link("e1", "a", 0, "b"), Link("e2", "a", 1, "c", "x > 1")};
        canvas->SetGraph(graph);
        canvas->ClearSelection();
        edits.clear();
    }
    // Asks the canvas each time, since SetGraph puts another object in place. Writing through the
    // result changes the canvas's own graph without raising an edit.
    WorkflowGraph& Graph() { return *canvas->Graph(); }
    std::vector<std::string> Nodes() { return canvas->SelectedNodeIds(); }
    void Select(std::vector<std::string> nodes, std::vector<std::string> edges = {}) {
        canvas->SetSelection({vt::ReadOnlyList<std::string>(std::move(nodes)), vt::ReadOnlyList<std::string>(std::move(edges))});
    }

    std::shared_ptr<WorkflowCanvas> canvas;
    std::vector<WorkflowSelection> selections;
    std::vector<WorkflowEdit> edits;
};

using Ids = std::vector<std::string>;

// Each round adds a connection under an id not used before, draws it and removes it again. A store
// that kept curves by connection without dropping old ones would end with 22 instead of 2.
TEST_F(WorkflowCanvasTest, CurvesOfConnectionsNoLongerInTheGraphAreLetGoWhenItIsDrawnAgain) {
    EXPECT_EQ(canvas->KeptCurves(), 2u);
    // Connections made and removed one after another, as a long editing session does.
    for (int i = 0; i < 20; ++i) {
        Graph().Edges.push_back(Link("x" + std::to_string(i), "b", 0, "c"));
        // The same graph is handed back to announce the change made in place, and the frame after
        // it is when the curves are brought up to date.
        canvas->SetGraph(canvas->Graph());
        Frame();
        Graph().Edges.pop_back();
        canvas->SetGraph(canvas->Graph());
        Frame();
    }
    EXPECT_EQ(canvas->KeptCurves(), 2u);
    // Clearing out the old curves must not take those still in use: e1 can still be hit.
    EXPECT_NE(canvas->EdgeAt({240, 65}), nullptr);
}

// Ports straddle a step's edge, so the side of the edge decides what a press means. At x = 303 it
// is 3 inside b and drags the step by 40, from 300 to 340; at x = 445 it is 5 outside c and starts
// a connection.
TEST_F(WorkflowCanvasTest, PressOnAnInputPortInsideDragsButAnOutputPortJustOutsideConnects) {
    // b's input port sits on its left edge at (300, 67); the press is just inside.
    Drag({303, 67}, {343, 67});
    EXPECT_EQ(Nodes(), Ids{"b"});
    EXPECT_EQ(Graph().Nodes[1].X, 340);
    // Drag sends two moves between press and release, yet one edit is raised for the whole
    // gesture.
    ASSERT_EQ(edits.size(), 1u);
    // The middle value is the edit's CoalesceKey. Moves share the key "move", while a new
    // connection carries its own id below, so a history that merges equal neighbouring keys joins
    // moves and keeps connections apart.
    EXPECT_EQ(edits[0], (WorkflowEdit{WorkflowEditKind::MoveNodes, std::string("move"), "Move 1 step"}));

    // c's output port at (440, 247): a press 5 outside the step's edge draws from it, here to a's input.
    Drag({445, 247}, {40, 73});
    ASSERT_EQ(Graph().Edges.size(), 3u);
    const auto& drawn = Graph().Edges.back();
    EXPECT_EQ(drawn.From, (WorkflowPort{"c", WorkflowPortSide::Out, 0}));
    EXPECT_EQ(drawn.To, (WorkflowPort{"a", WorkflowPortSide::In, 0}));
    // The canvas makes up the id, so its length and first letter are checked here and the full
    // value is read from the graph for the comparisons below.
    EXPECT_EQ(drawn.Id.size(), 9u);
    EXPECT_EQ(drawn.Id[0], 'e');
    EXPECT_EQ(canvas->SelectedEdgeIds(), Ids{drawn.Id});
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[1], (WorkflowEdit{WorkflowEditKind::Connect, drawn.Id, "Connect two steps"}));
}

TEST_F(WorkflowCanvasTest, PointlessDropsAddNothing) {
    const struct {
        const char* name;
        Gfx::Point drop;
    } drops[] = {{"empty space", {600, 380}}, {"its own input", {300, 247}}, {"the connected pair", {300, 67}}};
    // From a's first output port (180, 62) to b is already drawn; from c's output everything else.
    for (const auto& d : drops) {
        // The name in the table also picks the starting port, so rewording "the connected pair"
        // here or there alone would make that drag start from c.
        const Gfx::Point from = std::string(d.name) == "the connected pair" ? Gfx::Point{180, 62} : Gfx::Point{440, 247};
        Drag(from, d.drop);
        EXPECT_EQ(Graph().Edges.size(), 2u) << d.name;
        // A refused drop must still end the gesture; otherwise the next drag in the loop would
        // begin with a connection half drawn.
        EXPECT_FALSE(canvas->IsConnecting());
    }
    EXPECT_TRUE(edits.empty());
}

// The pixel read lies 4 to the left of the step's edge, on the part of the port that sticks out,
// where neither the step's fill nor its border can be mistaken for the mark.
TEST_F(WorkflowCanvasTest, WhileConnectingValidInputsAreMarkedEvenOnTheStartStep) {
    Frame();
    const Gfx::Point startInput{40, 73};
    EXPECT_NE(Pixel(startInput.X - 4, startInput.Y), Colors().Accent) << "a start step shows no input port";
    scene->PointerMove({440, 247});
    scene->PointerDown({440, 247, 0});
    // The pointer stops over empty space, so the marks come from the connection being valid and
    // not from hovering over a port.
    scene->PointerMove({500, 300});
    Frame();
    EXPECT_TRUE(canvas->IsConnecting());
    EXPECT_EQ(Pixel(startInput.X - 4, startInput.Y), Colors().Accent);
    // b's input is marked too; c's own is not.
    EXPECT_EQ(Pixel(296, 67), Colors().Accent);
    EXPECT_NE(Pixel(296, 247), Colors().Accent);
    // The release over empty space ends the gesture without a connection.
    scene->PointerUp({500, 300, 0});
}

// A press on a step that is already selected cannot reduce the selection at once, because a drag
// may follow. The release without movement does so in the first half; in the second, both steps
// move from y = 40 to 80 and stay selected.
TEST_F(WorkflowCanvasTest, MultiSelectionCollapsesOnAStillClickAndDragsTogether) {
    Select({"a", "b"});
    Click(350, 60);
    EXPECT_EQ(Nodes(), Ids{"b"});

    Select({"a", "b"});
    Drag({350, 60}, {350, 100});
    EXPECT_EQ(Nodes(), (Ids{"a", "b"}));
    EXPECT_EQ(Graph().Nodes[0].Y, 80);
    EXPECT_EQ(Graph().Nodes[1].Y, 80);
    EXPECT_EQ(edits.back().Summary, "Move 2 steps");
}

// The press takes b out of the selection, and the drag that follows moves what is left although it
// began on b: a goes from 40 to 70 and c from 300 to 330.
TEST_F(WorkflowCanvasTest, ShiftPressOnASelectedStepDropsItAndDragsTheRest) {
    Select({"a", "b", "c"});
    Drag({350, 60}, {380, 60}, KeyModifiers::Shift);
    EXPECT_EQ(Nodes(), (Ids{"a", "c"}));
    EXPECT_EQ(Graph().Nodes[0].X, 70);
    EXPECT_EQ(Graph().Nodes[1].X, 300) << "b left the selection and stays";
    EXPECT_EQ(Graph().Nodes[2].X, 330);
}

// The connections counted are those selected plus those that lose an end with a deleted step, each
// counted once. With a, b and c chosen along with e1, e1 is reached both ways and the summary
// still says 2.
TEST_F(WorkflowCanvasTest, DeletionSummaries) {
    struct Case {
        Ids nodes, edges;
        const char* summary;
    };
    const Case cases[] = {
        {{"a"}, {}, "Delete 1 step and 2 connections"},
        {{}, {"e1"}, "Delete 1 connection"},
        {{}, {"e1", "e2"}, "Delete 2 connections"},
        {{"b"}, {}, "Delete 1 step and 1 connection"},
        {{"b", "c"}, {}, "Delete 2 steps and 2 connections"},
        {{"a", "b", "c"}, {"e1"}, "Delete 3 steps and 2 connections"},
    };
    for (const auto& c : cases) {
        // Reset empties the list as well, so the check for an edit below cannot be met by the case
        // before.
        Reset();
        Select(c.nodes, c.edges);
        canvas->DeleteSelection();
        ASSERT_FALSE(edits.empty());
        EXPECT_EQ(edits.back(), (WorkflowEdit{WorkflowEditKind::Delete, std::string("delete"), c.summary}));
        EXPECT_TRUE(canvas->Selection().IsEmpty());
    }
    // Nothing selected, or ids that name nothing, change nothing and raise nothing.
    Reset();
    canvas->DeleteSelection();
    Select({"ghost"});
    canvas->DeleteSelection();
    EXPECT_TRUE(edits.empty());
}

// The first pair of keys goes to the text box while b is still selected, so a canvas that listened
// regardless of focus would move or delete it.
TEST_F(WorkflowCanvasTest, KeysDeleteAndMoveOnlyWhileTheCanvasHasFocus) {
    auto box = Add(std::make_shared<TextBox>(), Gfx::Rect::FromXYWH(500, 360, 120, 28));
    Click(350, 60);
    EXPECT_EQ(Nodes(), Ids{"b"});
    scene->SetFocus(box);
    scene->KeyDown({Key::Delete});
    scene->KeyDown({Key::Right});
    EXPECT_EQ(Graph().Nodes.size(), 3u);
    EXPECT_EQ(Graph().Nodes[1].X, 300);
    scene->SetFocus(canvas);
    scene->KeyDown({Key::Right, KeyModifiers::Shift});
    // An arrow with Shift moves the selection by 50, here from 300 to 350; without Shift the step
    // is 10.
    EXPECT_EQ(Graph().Nodes[1].X, 350);
    scene->KeyDown({Key::Backspace});
    EXPECT_EQ(Graph().Nodes.size(), 2u);
    EXPECT_EQ(edits.back().Summary, "Delete 1 step and 1 connection");
}

// Copy remembers the step itself, not a picture of it at that moment, so a title changed
// afterwards appears in the pasted step. The place asked for, (503, 317), is rounded to (500,
// 320).
TEST_F(WorkflowCanvasTest, ClipboardPasteTakesTheStepAsItIsWhenPasting) {
    canvas->Copy("b");
    Graph().Nodes[1].Title = "Renamed";
    canvas->Paste({503, 317});
    EXPECT_EQ(Graph().Nodes.back().Title, "Renamed");
    EXPECT_EQ(Graph().Nodes.back().X, 500);
    EXPECT_EQ(Graph().Nodes.back().Y, 320);
    EXPECT_EQ(edits.back().Kind, WorkflowEditKind::AddNode);
    EXPECT_EQ(edits.back().Summary, "Add Agent");

    Select({"c"});
    // A cut step is gone from the graph but can still be pasted, and more than once; each paste
    // needs an id of its own, since connections and run states find steps by id.
    canvas->Cut("c");
    EXPECT_EQ(Graph().Node(std::string("c")), nullptr);
    canvas->Paste({0, 300});
    canvas->Paste({200, 300});
    const auto& n = Graph().Nodes;
    EXPECT_EQ(n[n.size() - 1].Title, "Step c");
    EXPECT_EQ(n[n.size() - 2].Title, "Step c");
    EXPECT_NE(n[n.size() - 1].Id, n[n.size() - 2].Id);
}

// A new step's port count follows its kind: an approval has 2 outputs and an output step none. The
// point (14, 306) is rounded to (10, 310), and the new step becomes the selection.
TEST_F(WorkflowCanvasTest, AddedAndDuplicatedSteps) {
    const std::string approval = canvas->AddNode(WorkflowStepKind::Approval, {14, 306});
    // This points at a step held by the graph. It is read to the end before the next AddNode,
    // which may move the steps in memory.
    const auto* added = Graph().Node(approval);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(approval[0], 'n');
    EXPECT_EQ(added->Title, "Approval");
    EXPECT_EQ(added->OutPortCount, 2);
    EXPECT_EQ(added->X, 10);
    EXPECT_EQ(added->Y, 310);
    EXPECT_EQ(edits.back(), (WorkflowEdit{WorkflowEditKind::AddNode, approval, "Add Approval"}));
    EXPECT_EQ(Nodes(), Ids{approval});
    EXPECT_EQ(Graph().Node(canvas->AddNode(WorkflowStepKind::Output, {0, 0}))->OutPortCount, 0);

    Graph().Nodes[1].X = 100;
    Graph().Nodes[1].Y = 100;
    Graph().Nodes[1].Detail = "tool";
    // The copy lands 20 right and 20 below its source, so it does not hide it, and takes the
    // detail along with the title.
    canvas->Duplicate("b");
    const auto& copy = Graph().Nodes.back();
    EXPECT_EQ(copy.X, 120);
    EXPECT_EQ(copy.Y, 120);
    EXPECT_EQ(copy.Title, "Step b");
    EXPECT_EQ(copy.Detail, "tool");
}

TEST_F(WorkflowCanvasTest, MenusOfStepsAndOfTheCanvas) {
    const auto step = canvas->StepMenu("a");
    ASSERT_EQ(step.size(), 5u);
    EXPECT_EQ(step[0]->Text(), "Cut");
    EXPECT_EQ(step[2]->Text(), "Duplicate");
    EXPECT_TRUE(step[3]->IsSeparator());
    EXPECT_EQ(step[4]->Text(), "Delete node");
    // The place for a shortcut is used to say how many connections go with the step: 2 for a, 1
    // for b, with the singular spelled out.
    EXPECT_EQ(step[4]->ShortcutText(), std::optional<std::string>("removes 2 connections"));
    EXPECT_EQ(step[4]->TextColor(), std::optional<Gfx::Color>(Colors().StatusFail));
    EXPECT_EQ(canvas->StepMenu("b")[4]->ShortcutText(), std::optional<std::string>("removes 1 connection"));

    auto menu = canvas->CanvasMenu({500, 330});
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_EQ(menu[0]->Items().size(), 9u);
    EXPECT_EQ(menu[0]->Items()[4]->Text(), "Fan-out");
    EXPECT_FALSE(menu[1]->IsEnabled()) << "nothing to paste yet";
    EXPECT_EQ(menu[3]->Text(), "Zoom to fit");
    // Raising Clicked runs the item as a click would. The new step goes where the menu was opened,
    // not where the item lies.
    menu[0]->Items()[8]->Clicked.Raise();
    EXPECT_EQ(Graph().Nodes.back().Kind, WorkflowStepKind::Output);
    EXPECT_EQ(Graph().Nodes.back().X, 500);

    // A right click on a step outside the selection selects it alone and opens its menu.
    Select({"a", "c"});
    Click(350, 60, 1);
    EXPECT_EQ(Nodes(), Ids{"b"});
    ASSERT_FALSE(scene->Popups().empty());
}

// Touching is enough. The box ends at x = 200 and y = 100, so it leaves out a's lowest 6 pixels,
// down to 106, and takes in the first 20 of both curves, which start at x = 180. Step b begins at
// 300 and stays out.
TEST_F(WorkflowCanvasTest, MarqueeReplacesTheSelectionWithWhatItTouches) {
    Select({"c"});
    // From empty space left of a, with Shift, across a and the first part of both connections.
    Drag({20, 20}, {200, 100}, KeyModifiers::Shift);
    EXPECT_EQ(Nodes(), Ids{"a"});
    EXPECT_EQ(canvas->SelectedEdgeIds(), (Ids{"e1", "e2"}));
    // A tiny marquee is a click on empty space.
    Drag({600, 380}, {601, 381}, KeyModifiers::Shift);
    EXPECT_TRUE(canvas->Selection().IsEmpty());
    // A still click on empty space clears as well, and a repeated selection raises nothing.
    Select({"b"});
    const size_t raised = selections.size();
    // The repeated id is folded into one, which leaves the selection equal to the present one, and
    // an equal selection is not announced.
    Select({"b", "b"});
    EXPECT_EQ(selections.size(), raised);
    Click(600, 20);
    EXPECT_TRUE(canvas->Selection().IsEmpty());
}

// The second point, 25 below e1, misses e2 as well, whose curve is far lower halfway along,
// between y = 84 and y = 247.
TEST_F(WorkflowCanvasTest, ConnectionsAreHitAlongTheirCurve) {
    // e1 runs level from (180, 62) to b's input at (300, 67).
    const auto* edge = canvas->EdgeAt({240, 65});
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->Id, "e1");
    EXPECT_EQ(canvas->EdgeAt({240, 90}), nullptr);
    Click(240, 65);
    EXPECT_EQ(canvas->SelectedEdgeIds(), Ids{"e1"});
}

// The content point under the pointer must be the same before and after the zoom. Pan is in
// content units and grows as the content is dragged left: 40 screen pixels at zoom 1.2 add 40 /
// 1.2, about 33.3.
TEST_F(WorkflowCanvasTest, WheelZoomsAboutThePointerAndDragOnEmptySpacePans) {
    const Gfx::Point under = canvas->ToContent({320, 200});
    scene->PointerMove({320, 200});
    scene->PointerScroll({320, 200}, 2, 0, KeyModifiers::None);
    EXPECT_FLOAT_EQ(canvas->Zoom(), 1.2f);
    const Gfx::Point after = canvas->ToContent({320, 200});
    EXPECT_NEAR(after.X, under.X, 0.01);
    EXPECT_NEAR(after.Y, under.Y, 0.01);
    const Gfx::Point pan = canvas->Pan();
    Drag({600, 380}, {560, 380});
    EXPECT_NEAR(canvas->Pan().X, pan.X + 40 / 1.2f, 0.01);
    EXPECT_TRUE(canvas->Selection().IsEmpty());
}

TEST_F(WorkflowCanvasTest, BelowHalfZoomNoTextIsDrawn) {
    // Measures the same part of b at either zoom, since its corners go through ToScreen. The inset
    // keeps out the border and, on the right, the output port, so what differs from the fill is
    // text.
    const auto inkInside = [this] {
        Frame();
        const auto tl = canvas->ToScreen({300, 40});
        const auto br = canvas->ToScreen({440, 94});
        return Ink(Gfx::Rect::FromLTRB(tl.X + 3, tl.Y + 3, br.X - 6, br.Y - 3));
    };
    EXPECT_GT(inkInside(), 20);
    // Exactly 0.5 already counts as too small, so the limit itself is tested.
    canvas->SetZoom(0.5f);
    EXPECT_FALSE(canvas->LabelsVisible());
    EXPECT_EQ(inkInside(), 0);
}

// Posting just queues a state; the graph changes when the next frame is drawn. That is why b is
// still Idle after the post, and why a state posted before SetGraph reaches the step in the new
// graph. An id that names no step is passed over.
TEST_F(WorkflowCanvasTest, RunStatesPostedFromAnyThreadColourTheBordersAtTheNextFrame) {
    std::thread worker([this] {
        canvas->PostRunState("b", WorkflowRunState::Failed);
        canvas->PostRunState("ghost", WorkflowRunState::Running);
    });
    worker.join();
    // The graph is replaced before the frame: the states find the new steps by id.
    auto next = std::make_shared<WorkflowGraph>(*canvas->Graph());
    canvas->SetGraph(next);
    EXPECT_EQ(Graph().Nodes[1].RunState, WorkflowRunState::Idle);
    Frame();
    EXPECT_EQ(Graph().Nodes[1].RunState, WorkflowRunState::Failed);
    // The border straddles the step's top edge: the row under it is mostly the failure red.
    const Gfx::Color border = Pixel(370, 40);
    EXPECT_GT(border.Red(), border.Green() + 40) << std::hex << border.Argb;
    canvas->PostRunState("a", WorkflowRunState::Running);
    // Queued posts are applied in order: Running for a and then the reset, both in one frame,
    // leave a Idle, and b loses its earlier Failed too.
    canvas->PostRunReset();
    Frame();
    for (const auto& node : Graph().Nodes) EXPECT_EQ(node.RunState, WorkflowRunState::Idle);
}

// An approval's approve and deny leading to one step meet at one midpoint: drawn, every pixel the two
// words change lies in one of two boxes that do not meet, and each box holds its whole word, whichever
// of them is listed first and at any zoom.
TEST_F(WorkflowCanvasTest, ConditionLabelsMeetingAtOnePlaceEachReadWhole) {
    // The size the labels are expected to be drawn at; the width check near the end measures the
    // words with it.
    const auto font = scene->Theme().Typography.Font(9.5f);
    for (const bool denyFirst : {true, false})
        for (const float zoom : {1.0f, 1.6f}) {
            SCOPED_TRACE(fmt::format("deny first {}, zoom {}", denyFirst, zoom));
            auto graph = std::make_shared<WorkflowGraph>();
            // Step g's outputs are at (180, 172) and (180, 194) and t's input at (330, 177), so
            // the halfway points are (255, 174.5) and (255, 185.5). With 11 between them, two
            // lines of text would collide if each were centred on its own.
            graph->Nodes = {Step("g", 40, 150, 2), Step("t", 330, 150)};
            const auto approve = Link("ea", "g", 0, "t", "approve");
            const auto deny = Link("ed", "g", 1, "t", "deny");
            graph->Edges = denyFirst ? std::vector{deny, approve} : std::vector{approve, deny};
            canvas->SetGraph(graph);
            canvas->SetZoom(zoom);
            canvas->SetPan({0, 0});
            // The same picture without the words, to tell the labels' pixels from the lines'.
            std::vector<std::string> conditions;
            // The words are taken out of the graph the canvas already holds and put back below,
            // with no SetGraph between, so nothing but the labels can differ between the two
            // pictures.
            for (auto& edge : graph->Edges) conditions.push_back(std::exchange(edge.Condition, ""));
            Frame();
            std::vector<Gfx::Color> bare(static_cast<size_t>(Width * Height));
            for (int y = 0; y < Height; ++y)
                for (int x = 0; x < Width; ++x) bare[static_cast<size_t>(y * Width + x)] = Pixel(x, y);
            for (size_t i = 0; i < conditions.size(); ++i) graph->Edges[i].Condition = conditions[i];
            Frame();
            // Every pixel the words change lies in one of the two labels' boxes, which do not meet; in
            // each box the changed pixels are as wide as its own word.
            const auto labels = canvas->ConditionLabels();
            // This has to stop the test on failure, because the boxes and inked areas below are
            // indexed as two.
            ASSERT_EQ(labels.size(), 2u);
            EXPECT_FALSE(labels[0].Box.Intersects(labels[1].Box));
            std::vector<Gfx::Rect> boxes;
            for (const auto& label : labels) {
                const auto tl = canvas->ToScreen({label.Box.Left, label.Box.Top});
                const auto br = canvas->ToScreen({label.Box.Right, label.Box.Bottom});
                // Half a pixel is added on each side for the soft edges of letters that fall on a
                // box's border.
                boxes.push_back(Gfx::Rect::FromLTRB(tl.X - 0.5f, tl.Y - 0.5f, br.X + 0.5f, br.Y + 0.5f));
            }
            // Each area starts inside out, left at 640 and right at 0, so the first changed pixel
            // sets all four sides. A word that draws nothing keeps a negative width and fails the
            // width check.
            std::vector<Gfx::Rect> inked(2, Gfx::Rect::FromLTRB(Width, Height, 0, 0));
            int stray = 0;
            for (int y = 0; y < Height; ++y)
                for (int x = 0; x < Width; ++x) {
                    if (Pixel(x, y) == bare[static_cast<size_t>(y * Width + x)]) continue;
                    // The pixel's centre is tested, so a pixel cut by a box's edge belongs to the
                    // side that holds its middle.
                    const Gfx::Point at{x + 0.5f, y + 0.5f};
                    size_t in = 0;
                    while (in < boxes.size() && !boxes[in].Contains(at.X, at.Y)) ++in;
                    if (in == boxes.size()) {
                        ++stray;
                        continue;
                    }
                    auto& ink = inked[in];
                    ink = Gfx::Rect::FromLTRB(std::min(ink.Left, float(x)), std::min(ink.Top, float(y)),
                                              std::max(ink.Right, float(x + 1)), std::max(ink.Bottom, float(y + 1)));
                }
            EXPECT_EQ(stray, 0) << "no word reaches out of its box";
            EXPECT_FALSE(inked[0].Intersects(inked[1])) << "the drawn words do not overlap";
            for (size_t i = 0; i < labels.size(); ++i) {
                const auto* edge = graph->Edge(labels[i].EdgeId);
                ASSERT_TRUE(edge);
                // Clipped or covered words come out too narrow. The allowance grows with the zoom:
                // 4 pixels at 1 and 6.4 at 1.6.
                EXPECT_NEAR(inked[i].Width(), font.MeasureText(edge->Condition) * zoom, 4 * zoom) << edge->Condition;
                EXPECT_GT(inked[i].Height(), 5 * zoom) << edge->Condition << ": a whole line of text";
            }
        }
    canvas->SetZoom(1);
}

// One picture holds many states at once: a start step, a waiting step, a detail too long for its
// box, and a selected step and connection. A change to how any of these is drawn calls for new
// pictures in both themes.
TEST_F(WorkflowCanvasTest, GoldenCanvasInBothThemes) {
    Graph().Nodes[2].RunState = WorkflowRunState::Waiting;
    Graph().Nodes[1].Detail = "a detail far too long to fit inside the step's box";
    Select({"b"}, {"e2"});
    for (const bool dark : {false, true}) {
        UseTheme(dark);
        Frame();
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, dark ? "chat/designer/canvas-dark" : "chat/designer/canvas"));
    }
}

// A canvas in a scene of its own, drawn at a density: the kept picture's frames against a fresh canvas
// that draws the same state afresh.
struct DrawnCanvas {
    // The surface is counted in device pixels, 1280 by 800 at density 2, while the bounds stay in
    // scene units. The canvas is set in from the edges by different amounts, so a kept picture
    // drawn at the wrong offset or past the bounds shows up in the comparison.
    DrawnCanvas(float density, std::shared_ptr<WorkflowGraph> graph) : Density(density) {
        Surface = Gfx::Surface::MakeRaster(int(WorkflowCanvasTestWidth * density), int(WorkflowCanvasTestHeight * density),
                                           density);
        auto root = std::make_shared<Panel>();
        root->SetBounds(Gfx::Rect::FromXYWH(0, 0, WorkflowCanvasTestWidth, WorkflowCanvasTestHeight));
        Canvas->SetBounds(Gfx::Rect::FromXYWH(20, 10, WorkflowCanvasTestWidth - 40, WorkflowCanvasTestHeight - 30));
        root->Children().Add(Canvas);
        Scene->SetRoot(root);
        Canvas->SetGraph(std::move(graph));
    }
    void Frame() {
        auto& c = Surface->GetCanvas();
        // The scale is undone after each frame; left in place, the second frame at density 2 would
        // be drawn at 4.
        const int saved = c.Save();
        c.Scale(Density, Density);
        Scene->Render(c, 0.016f);
        c.RestoreToCount(saved);
    }
    float Density;
    std::shared_ptr<UiScene> Scene = std::make_shared<UiScene>();
    std::shared_ptr<WorkflowCanvas> Canvas = std::make_shared<WorkflowCanvas>();
    std::unique_ptr<Gfx::Surface> Surface;
};

// The pixels where the two differ, and the first of them.
std::string Differences(Gfx::Surface& a, Gfx::Surface& b) {
    // Returns an empty text for equal pictures, so a failed comparison prints the report itself.
    // The loops run over a's size, so b must be at least as large.
    int count = 0;
    std::string first;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.PixelAt(x, y) != b.PixelAt(x, y) && count++ == 0)
                first = fmt::format(" first at ({}, {}): {:08x} against {:08x}", x, y, a.PixelAt(x, y).Argb,
                                    b.PixelAt(x, y).Argb);
    return count == 0 ? std::string() : fmt::format("{} pixels differ;{}", count, first);
}

// Steps are numbered down the columns: with 8 rows, s9 is second in the second column, at (220,
// 100). Each step links to the one below and the one to its right where there is one. Odd steps
// have two outputs and use the second for the link to the right; every fourth such link has a
// condition.
std::shared_ptr<WorkflowGraph> Grid(int columns, int rows) {
    auto graph = std::make_shared<WorkflowGraph>();
    for (int i = 0; i < columns * rows; ++i) {
        graph->Nodes.push_back(Step("s" + std::to_string(i), float((i / rows) * 220), float((i % rows) * 100), 1 + i % 2));
        graph->Nodes.back().Detail = i % 3 ? "writer" : "";
        if (i % rows != rows - 1)
            graph->Edges.push_back(Link("d" + std::to_string(i), "s" + std::to_string(i), 0, "s" + std::to_string(i + 1)));
        if (i + rows < columns * rows)
            graph->Edges.push_back(Link("r" + std::to_string(i), "s" + std::to_string(i), i % 2,
                                        "s" + std::to_string(i + rows), i % 4 ? "" : "x > 1"));
    }
    graph->Nodes[0].IsStart = true;
    return graph;
}

TEST(WorkflowCanvasPicture, APanDrawsTheSamePixelsAsDrawingAfresh) {
    struct Move {
        Gfx::Point By;
        float Zoom;
        const char* What;
    };
    // The rows build on one another, since the pan, theme, selection and edits stay for the rows
    // after. Their order therefore matters, as when the view returns to a step that was moved
    // while out of sight.
    const Move moves[] = {
        {{12, 3}, 0.8f, "a fraction of a pixel at this zoom"}, {{12, 3}, 0.8f, "again, from the kept picture"},
        {{-7.3f, 0}, 0.8f, "across"},
        {{61.7f, 0}, 0.8f, "across, the other way"},
        {{0.2f, 0}, 0.8f, "less than a pixel"},
        {{0, -41.9f}, 0.8f, "down"},
        {{0, 0}, 0.8f, "standing still"},
        {{2000, 900}, 0.8f, "farther than the view"},
        {{-30, 12}, 0.8f, "back"},
        {{5, 5}, 1.25f, "after a zoom"},
        {{5, 5}, 1.25f, "the zoom kept"},
        {{-3, 1}, 1.25f, "the selection changed"},
        {{-3, 1}, 1.25f, "a step renamed in place"},
        {{4, -2}, 1.25f, "the theme changed"},
        {{4, -2}, 1.25f, "a run state posted"},
        {{-1900, -800}, 1.25f, "a step moved in place"},
        {{-6, -2}, 1.25f, "a condition rewritten in place"},
        {{5, 3}, 1.25f, "over the moved step and the new condition"},
    };
    for (const float density : {1.0f, 2.0f}) {
        const auto graph = Grid(6, 8);
        DrawnCanvas kept(density, graph);
        kept.Scene->SetTheme(ThemeData::Light());
        kept.Frame();
        bool dark = false;
        for (const auto& move : moves) {
            const std::string what = move.What;
            // The row's text is also what sets off its change, so a row reworded in the table
            // alone would quietly become a plain pan.
            if (what == "the selection changed") kept.Canvas->SetSelection({vt::ReadOnlyList<std::string>({"s9"}), {}});
            if (what == "a step renamed in place") graph->Nodes[9].Title = "Renamed by the inspector";
            // Its connections and their labels follow it, though nothing told the canvas.
            if (what == "a step moved in place") graph->Nodes[8].Y += 130;
            // Connection 16 runs from s8 to s16: the first seven steps give two connections each,
            // s7 gives one, and s8's own are 15 and 16. It leaves the step that the row before has
            // moved and already had a condition.
            if (what == "a condition rewritten in place") graph->Edges[16].Condition = "count >= 12";
            if (what == "the theme changed") {
                dark = true;
                kept.Scene->SetTheme(ThemeData::Dark());
            }
            if (what == "a run state posted") kept.Canvas->PostRunState("s10", WorkflowRunState::Running);
            kept.Canvas->SetZoom(move.Zoom);
            // The pan is read after the zoom is set, so the row's movement is counted from where
            // the zoom left the view.
            const auto pan = kept.Canvas->Pan();
            const Gfx::Point asked{pan.X + move.By.X, pan.Y + move.By.Y};
            kept.Canvas->SetPan(asked);
            kept.Frame();
            // A pan a fraction of a device pixel from a whole move of the kept picture is settled on it.
            const float pixel = 1 / (kept.Canvas->Zoom() * density);
            EXPECT_LE(std::abs(kept.Canvas->Pan().X - asked.X), pixel * 0.501f) << move.What << " at " << density << "x";
            EXPECT_LE(std::abs(kept.Canvas->Pan().Y - asked.Y), pixel * 0.501f) << move.What << " at " << density << "x";

            // Copied after the kept canvas has drawn, because a posted run state enters the graph
            // in that frame. The fresh canvas then finds it there without a post of its own.
            auto copy = std::make_shared<WorkflowGraph>(*graph);
            DrawnCanvas fresh(density, copy);
            fresh.Scene->SetTheme(dark ? ThemeData::Dark() : ThemeData::Light());
            fresh.Canvas->SetZoom(kept.Canvas->Zoom());
            // The settled pan is used, not the one asked for; otherwise the two pictures could be
            // a fraction of a pixel apart with nothing wrong.
            fresh.Canvas->SetPan(kept.Canvas->Pan());
            fresh.Canvas->SetSelection(kept.Canvas->Selection());
            fresh.Frame();
            EXPECT_EQ(Differences(*kept.Surface, *fresh.Surface), "") << move.What << " at " << density << "x";
        }
    }
}

} // namespace
} // namespace Vantrel::Workflows::Ui
