/*
 * Checks the graph's connection rule and geometry, its snapshot text, and how edits on a canvas
 * become undo steps. In the history tests, a change on the canvas raises Edited, the handler
 * writes the whole graph as text and records it under the edit's key, and neighbouring records
 * with the same key merge. Undo goes the other way: the earlier text is read into a new graph and
 * given to the canvas. The starting snapshot has to be recorded before any edit, or the first edit
 * would have nothing to go back to.
 */
#include "Chat/Runtime/Application/WorkflowHistory.h"
#include "Chat/Workspace/Workflows/Ui/WorkflowCanvas.h"
#include "Chat/Workspace/Workflows/Ui/WorkflowGraphSnapshot.h"

#include "vt/exception.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>

namespace Vantrel::Workflows::Ui {
namespace {

using Chat::Application::WorkflowHistory;

// The title is the id itself here, which keeps the expected snapshot text short.
WorkflowGraphNode Step(std::string id, float x, float y, int32_t outPorts = 1, WorkflowStepKind kind = WorkflowStepKind::Agent) {
    WorkflowGraphNode node;
    node.Id = std::move(id);
    node.Kind = kind;
    node.Title = node.Id;
    node.X = x;
    node.Y = y;
    node.OutPortCount = outPorts;
    return node;
}

WorkflowGraphEdge Link(std::string id, std::string from, int32_t index, std::string to, std::string when = {}) {
    return {std::move(id), std::move(when), {std::move(from), WorkflowPortSide::Out, index}, {std::move(to), WorkflowPortSide::In, 0}};
}

WorkflowPort Out(std::string node, int32_t index = 0) {
    return {std::move(node), WorkflowPortSide::Out, index};
}
WorkflowPort In(std::string node, int32_t index = 0) {
    return {std::move(node), WorkflowPortSide::In, index};
}

// Step a has two outputs, so it is 66 tall with outputs at (140, 22) and (140, 44) and its input
// at (0, 33). The others are 54 tall with ports 27 below their tops.
std::shared_ptr<WorkflowGraph> ThreeSteps() {
    auto graph = std::make_shared<WorkflowGraph>();
    graph->Nodes = {Step("a", 0, 0, 2), Step("b", 300, 0), Step("c", 300, 200)};
    graph->Nodes[0].IsStart = true;
    graph->Edges = {Link("e1", "a", 0, "b"), Link("e2", "a", 1, "c", "x > 1")};
    return graph;
}

// The early cases break more than one rule at a time, so the answer shows which is checked first:
// the first has both wrong sides and unknown steps, and the third names ports that a does not have
// but is refused for joining a step to itself.
TEST(WorkflowGraphTest, ConnectionRuleChecksInOrder) {
    const auto graph = ThreeSteps();
    struct Case {
        WorkflowPort from, to;
        const char* refusal;
    };
    // The last two are allowed: a second connection between the same steps from another port, and
    // one from c back to a, which closes a loop and enters the start step.
    const Case cases[] = {
        {In("zz"), Out("yy"), "A connection runs from an output port to an input port."},
        {Out("a"), Out("b"), "A connection runs from an output port to an input port."},
        {Out("a", 9), In("a", 7), "A step cannot connect to itself."},
        {Out("a"), In("nope"), "One end of this connection is not a step in this workflow."},
        {Out("a", 0), In("b"), "These ports are already connected."},
        {Out("a", 1), In("b"), ""},
        {Out("c"), In("a"), ""},
    };
    for (const auto& c : cases) {
        // Starts with a leftover text, so an allowed connection must also overwrite what the
        // caller passed in.
        std::string refusal = "stale";
        const bool allowed = graph->CanConnect(c.from, c.to, &refusal);
        EXPECT_EQ(allowed, std::string(c.refusal).empty()) << c.refusal;
        EXPECT_EQ(refusal, c.refusal);
    }
}

TEST(WorkflowGraphTest, GeometryOfStepsAndPorts) {
    const auto graph = ThreeSteps();
    EXPECT_EQ(WorkflowGraph().ContentBounds(), Gfx::Rect());
    // The right and bottom edges come from c: 300 + 140 and 200 + 54.
    EXPECT_EQ(graph->ContentBounds(), Gfx::Rect::FromLTRB(0, 0, 440, 254));
    EXPECT_EQ(graph->PortCentre(Out("a", 1)), (Gfx::Point{140, 44}));
    // A port of an unknown step gives the origin and no error, so a caller cannot tell it from a
    // real port at (0, 0).
    EXPECT_EQ(graph->PortCentre(In("missing")), (Gfx::Point{0, 0}));
    // A side without ports still has a centre to aim at.
    graph->Nodes[2].InPortCount = 0;
    // With no input ports the centre is still halfway down the left edge, 200 + 27.
    EXPECT_EQ(graph->PortCentre(In("c")), (Gfx::Point{300, 227}));
    EXPECT_EQ(graph->Node(std::nullopt), nullptr);
    EXPECT_EQ(graph->Edge(std::string("e2"))->Condition, "x > 1");
}

// The order of the fields and the numeric kind are part of the text, and a run state is not.
// History compares snapshots as text, so writing a graph that was read back must give the same
// characters.
TEST(WorkflowGraphSnapshotTest, RoundTripKeepsOrderAndDropsRunStates) {
    auto graph = ThreeSteps();
    graph->Nodes[1].RunState = WorkflowRunState::Failed;
    graph->Nodes[1].Detail = "writer";
    // 0.1 has no exact float. Written with all the digits of its nearest float it would be longer
    // than "0.1", which the search below would not find.
    graph->Nodes[2].X = 0.1f;
    const std::string text = WorkflowGraphSnapshot::Write(*graph);
    const std::string head =
        R"({"nodes":[{"id":"a","kind":0,"title":"a","detail":"","x":0,"y":0,"inPortCount":1,"outPortCount":2,"isStart":true},{"id")";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_NE(text.find(R"("x":0.1,)"), std::string::npos) << "floats are written as the shortest text that reads back";
    const WorkflowGraph back = WorkflowGraphSnapshot::Read(text);
    // The sizes stop the test when wrong, since the lines below index into both lists.
    ASSERT_EQ(back.Nodes.size(), 3u);
    ASSERT_EQ(back.Edges.size(), 2u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back.Nodes[i].Id, graph->Nodes[i].Id);
        EXPECT_EQ(back.Nodes[i].X, graph->Nodes[i].X);
        EXPECT_EQ(back.Nodes[i].Detail, graph->Nodes[i].Detail);
        EXPECT_EQ(back.Nodes[i].OutPortCount, graph->Nodes[i].OutPortCount);
        EXPECT_EQ(back.Nodes[i].RunState, WorkflowRunState::Idle);
    }
    EXPECT_TRUE(back.Nodes[0].IsStart);
    EXPECT_EQ(back.Edges[1].From, Out("a", 1));
    EXPECT_EQ(back.Edges[1].To, In("c"));
    EXPECT_EQ(back.Edges[1].Condition, "x > 1");
    EXPECT_EQ(WorkflowGraphSnapshot::Write(back), text);
}

// The word null is well-formed JSON but no graph, so it gets a message of its own; broken text
// throws the same exception type. Names match in any letter case, an unknown field is passed over
// and a missing one does not stop the reading.
TEST(WorkflowGraphSnapshotTest, ReadingRefusesNullAndIgnoresLetterCase) {
    try {
        WorkflowGraphSnapshot::Read("null");
        FAIL();
    } catch (const vt::JsonException& e) {
        EXPECT_STREQ(e.what(), "That is not a workflow graph snapshot.");
    }
    EXPECT_THROW(WorkflowGraphSnapshot::Read("{nodes"), vt::JsonException);
    const auto upper = WorkflowGraphSnapshot::Read(
        R"({"NODES":[{"ID":"q","KIND":8,"X":5,"OUTPORTCOUNT":0,"extra":1}],"EDGES":[{"ID":"e","FROMNODE":"q","TOINDEX":2}]})");
    ASSERT_EQ(upper.Nodes.size(), 1u);
    EXPECT_EQ(upper.Nodes[0].Kind, WorkflowStepKind::Output);
    EXPECT_EQ(upper.Nodes[0].X, 5);
    EXPECT_EQ(upper.Nodes[0].OutPortCount, 0);
    ASSERT_EQ(upper.Edges.size(), 1u);
    // The edge names no target step, yet it is read with its port index; reading does not check
    // that both ends exist.
    EXPECT_EQ(upper.Edges[0].To, In("", 2));
}

// --- edit sequences as the designer records them ------------------------------------------------------

// One line per graph: each step with its position, then each connection.
std::string Shape(const WorkflowGraph& graph) {
    std::string text;
    for (const auto& node : graph.Nodes) text += fmt::format("{}@{},{} ", node.Id, node.X, node.Y);
    text += "|";
    // Ports, titles and conditions are left out, so two different graphs can have the same shape.
    // The sequence test also compares whole snapshots for that reason.
    for (const auto& edge : graph.Edges) text += fmt::format(" {}>{}", edge.From.NodeId, edge.To.NodeId);
    return text;
}

class DesignerHistoryTest : public ::testing::Test {
public:  // the sequences below drive the fixture through plain references
    void SetUp() override {
        canvas = std::make_shared<WorkflowCanvas>();
        canvas->SetGraph(ThreeSteps());
        // The state before any edit is recorded first and is the one that the last undo returns
        // to.
        history.Record(WorkflowGraphSnapshot::Write(*canvas->Graph()));
        canvas->Edited.Add([this](const WorkflowEdit& edit) {
            edits.push_back(edit);
            // An edit without a key is recorded under a blank one. The graph is written after the
            // change, so each record is the state an edit led to.
            history.Record(WorkflowGraphSnapshot::Write(*canvas->Graph()), edit.CoalesceKey.value_or(""));
        });
    }
    // Speaks to the canvas directly in content coordinates, with no scene, zoom or pan between.
    void Drag(Gfx::Point from, Gfx::Point to) {
        canvas->OnContentPointerDown({}, from);
        canvas->OnContentPointerMove({}, to);
        canvas->OnContentPointerUp({}, to);
    }
    void Select(std::vector<std::string> nodes, std::vector<std::string> edges = {}) {
        canvas->SetSelection({vt::ReadOnlyList<std::string>(std::move(nodes)), vt::ReadOnlyList<std::string>(std::move(edges))});
    }
    // Returns false when nothing earlier is left, with the canvas untouched. The selection is
    // cleared because its ids may name steps that the restored graph does not have.
    bool Undo() {
        auto snapshot = history.Undo();
        if (!snapshot) return false;
        canvas->SetGraph(std::make_shared<WorkflowGraph>(WorkflowGraphSnapshot::Read(*snapshot)));
        canvas->ClearSelection();
        return true;
    }
    // Counts the moves back, which is one fewer than the snapshots held, as the oldest has nothing
    // before it.
    int UndoAll() {
        int steps = 0;
        while (Undo()) ++steps;
        return steps;
    }

    std::shared_ptr<WorkflowCanvas> canvas;
    WorkflowHistory history;
    std::vector<WorkflowEdit> edits;
};

TEST_F(DesignerHistoryTest, SequencesOfEditsGiveTheirSnapshotsAndUndoSteps) {
    // The table below keeps a bare pointer into this text, so it must stay unchanged for as long
    // as the sequences are in use.
    const std::string start = "a@0,0 b@300,0 c@300,200 | a>b a>c";
    struct Op {
        const char* name;
        std::function<void(DesignerHistoryTest&)> run;
        const char* shape;  // after the op; "*" skips the check (new ids)
    };
    // The points are captured by value because the returned function runs long after this call has
    // ended.
    const auto drag = [](Gfx::Point from, Gfx::Point to) { return [=](DesignerHistoryTest& t) { t.Drag(from, to); }; };
    const auto deleteStep = [](std::string id) {
        return [=](DesignerHistoryTest& t) {
            t.Select({id});
            t.canvas->DeleteSelection();
        };
    };
    const auto keys = [](Key key) { return [=](DesignerHistoryTest& t) { t.canvas->OnKeyDown({key, KeyModifiers::None}); }; };
    struct Sequence {
        const char* name;
        std::vector<Op> ops;
        int undoSteps;
    };
    // Drags share one key and deletions another, so a run of either is one undo step, while a
    // deletion between two drags splits them into three. Added steps and connections carry their
    // own new ids as keys and do not merge. Distances are rounded to tens: 10 to 33 is 23 and
    // moves a by 20, and 10 to 52 is 42 and moves it by 40.
    const Sequence sequences[] = {
        {"three drags are one step",
         {{"drag a", drag({10, 10}, {33, 10}), "a@20,0 b@300,0 c@300,200 | a>b a>c"},
          {"drag a again", drag({30, 10}, {30, 52}), "a@20,40 b@300,0 c@300,200 | a>b a>c"},
          {"drag b", drag({310, 10}, {310, 90}), "a@20,40 b@300,80 c@300,200 | a>b a>c"}},
         1},
        {"a drag, a deletion and a drag are three",
         {{"drag a", drag({10, 10}, {33, 10}), "a@20,0 b@300,0 c@300,200 | a>b a>c"},
          {"delete c", deleteStep("c"), "a@20,0 b@300,0 | a>b"},
          {"drag b", drag({310, 10}, {310, 90}), "a@20,0 b@300,80 | a>b"}},
         3},
        {"successive deletions are one step",
         {{"delete b", deleteStep("b"), "a@0,0 c@300,200 | a>c"},
          {"delete c", deleteStep("c"), "a@0,0 |"}},
         1},
        {"arrow keys move the selection as drags do",
         {{"select b", [](DesignerHistoryTest& t) { t.Select({"b"}); }, start.c_str()},
          {"right", keys(Key::Right), "a@0,0 b@310,0 c@300,200 | a>b a>c"},
          {"down", keys(Key::Down), "a@0,0 b@310,10 c@300,200 | a>b a>c"}},
         1},
        {"each added step and each connection is its own step",
         {{"add", [](DesignerHistoryTest& t) { t.canvas->AddNode(WorkflowStepKind::Tool, {604, 16}); }, "*"},
          {"connect c to a", [](DesignerHistoryTest& t) { t.Drag({440, 227}, {0, 33}); }, "*"},
          {"add another", [](DesignerHistoryTest& t) { t.canvas->AddNode(WorkflowStepKind::Output, {0, 400}); }, "*"}},
         3},
    };
    for (const auto& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        canvas->SetGraph(ThreeSteps());
        canvas->ClearSelection();
        // The handler reaches the history through the fixture, so it records into the new one
        // without being attached again.
        history = WorkflowHistory();
        history.Record(WorkflowGraphSnapshot::Write(*canvas->Graph()));
        for (const auto& op : sequence.ops) {
            op.run(*this);
            if (std::string(op.shape) != "*") {
                EXPECT_EQ(Shape(*canvas->Graph()), op.shape) << op.name;
            }
            // Holds after selecting b as well, which raises no record: the newest snapshot still
            // matches because the graph has not changed.
            EXPECT_EQ(history.Current(), WorkflowGraphSnapshot::Write(*canvas->Graph())) << op.name;
        }
        EXPECT_EQ(UndoAll(), sequence.undoSteps);
        EXPECT_EQ(Shape(*canvas->Graph()), start);
    }
}

// Two things are told apart here: recording the state already current leaves the redo trail, and
// recording a different one ends it.
TEST_F(DesignerHistoryTest, UndoThenRedoRestoresAndANewEditEndsTheRedoTrail) {
    Select({"b"});
    canvas->DeleteSelection();
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Shape(*canvas->Graph()), "a@0,0 b@300,0 c@300,200 | a>b a>c");
    EXPECT_TRUE(canvas->Selection().IsEmpty());
    // This moves the history alone; the canvas still shows all three steps. The Undo after the
    // check moves the history back, so there is again something to redo.
    auto redo = history.Redo();
    ASSERT_TRUE(redo);
    EXPECT_EQ(Shape(WorkflowGraphSnapshot::Read(*redo)), "a@0,0 c@300,200 | a>c");
    ASSERT_TRUE(Undo());
    // An edit that leaves the graph as it was keeps the trail: a drag that ends where it began.
    canvas->OnContentPointerDown({}, {310, 10});
    canvas->OnContentPointerMove({}, {310, 52});
    canvas->OnContentPointerMove({}, {310, 10});
    canvas->OnContentPointerUp({}, {310, 10});
    // Recorded by hand so that the case is tested whether or not the drag back to its start raised
    // an edit.
    history.Record(history.Current(), "drag");
    EXPECT_TRUE(history.CanRedo());
    Drag({310, 10}, {310, 52});
    EXPECT_FALSE(history.CanRedo());
}

// With the starting graph there are 102 snapshots, none merged since each new step has its own
// key. The two oldest are dropped, and the 100 left allow 99 moves back, so the starting graph can
// no longer be reached.
TEST_F(DesignerHistoryTest, AHundredAndOneChangesKeepAHundredSnapshots) {
    for (int i = 0; i < 101; ++i) canvas->AddNode(WorkflowStepKind::Agent, {static_cast<float>(i * 10), 600});
    EXPECT_EQ(UndoAll(), 99);
}

} // namespace
} // namespace Vantrel::Workflows::Ui
