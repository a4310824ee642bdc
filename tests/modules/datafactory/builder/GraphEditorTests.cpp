/*
 * Checks the editing of a pipeline graph: adding, inserting, renaming, duplicating and deleting
 * activities, with undo and redo. Each test starts a GraphEditor on a small graph, edits it and
 * reads the result back through Graph(). Ids and EdgeTexts turn nodes and edges into ordered text,
 * so the order in which the editor appends edges is part of what is checked. ChangeCounter counts
 * Changed notifications, which shows whether an edit took effect or was ignored.
 */
#include "DataFactory/Application/GraphEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vantrel::DataFactory::Application;

namespace {

ActivityNode Agent(const std::string& id) {
    return ActivityNode{.Id = id,
                        .Title = id,
                        .Kind = "Copy",
                        .Owner = ActivityOwner::Agent,
                        .ClassName = id + ".cs",
                        .Lines = 12};
}

ActivityEdge Edge(const std::string& from, const std::string& to,
                  std::optional<std::string> branch = std::nullopt) {
    return ActivityEdge{.FromId = from, .ToId = to, .Branch = std::move(branch)};
}

PipelineGraph Graph(std::vector<ActivityNode> nodes, std::vector<ActivityEdge> edges) {
    return PipelineGraph{.PipelineId = "sales",
                         .Nodes = std::move(nodes),
                         .Edges = std::move(edges),
                         .TriggerLabel = "nightly"};
}

std::vector<std::string> Ids(const PipelineGraph& graph) {
    std::vector<std::string> ids;
    for (const auto& node : graph.Nodes)
        ids.push_back(node.Id);
    return ids;
}

// An edge reads "from>to", with ":branch" added only when it has a label.
std::vector<std::string> EdgeTexts(const PipelineGraph& graph) {
    std::vector<std::string> texts;
    for (const auto& edge : graph.Edges)
        texts.push_back(edge.FromId + ">" + edge.ToId + (edge.Branch ? ":" + *edge.Branch : ""));
    return texts;
}

// The handler captures this, so a counter must stay where it was built while subscribed. Count
// comes before Subscription so that it is initialised before the handler can run.
struct ChangeCounter {
    explicit ChangeCounter(GraphEditor& editor)
        : Subscription(editor.Changed.Subscribe([this] { ++Count; })) {}
    int Count = 0;
    vt::Subscription Subscription;
};

} // namespace

TEST(PipelineGraphTests, RootsAndTailsFollowTheEdges) {
    auto graph = Graph({Agent("a"), Agent("b"), Agent("c"), Agent("lone")}, {Edge("a", "b"), Edge("b", "c")});
    // An activity without edges is both a root and a tail, so lone is in both lists.
    EXPECT_EQ(std::vector<std::string>(graph.Roots().Vector()), (std::vector<std::string>{"a", "lone"}));
    EXPECT_EQ(std::vector<std::string>(graph.Tails().Vector()), (std::vector<std::string>{"c", "lone"}));
    EXPECT_EQ(graph.Node("b")->Id, "b");
    // Ids are matched by case.
    EXPECT_FALSE(graph.Node("B").has_value());
}

TEST(GraphEditorTests, DraftsTakeTheLowestFreeNumber) {
    GraphEditor editor(Graph({}, {}));
    auto first = editor.AddAtEnd("One");
    auto second = editor.AddAtEnd("Two");
    EXPECT_EQ(first.Id, "draft-1");
    EXPECT_EQ(first.ClassName, "Draft1.cs");
    EXPECT_EQ(second.Id, "draft-2");
    EXPECT_EQ(second.ClassName, "Draft2.cs");
    EXPECT_TRUE(second.IsDraft());
    EXPECT_EQ(EdgeTexts(editor.Graph()), (std::vector<std::string>{"draft-1>draft-2"}));
    editor.Delete("draft-1");
    // draft-2 is still in the graph, so the number comes from the first gap and not from a count
    // or a running counter.
    EXPECT_EQ(editor.Draft("Again").Id, "draft-1");
}

TEST(GraphEditorTests, AddAtEndJoinsEveryTail) {
    GraphEditor empty(Graph({}, {}));
    empty.AddAtEnd("Only");
    EXPECT_EQ(empty.Graph().Nodes.size(), 1u);
    EXPECT_TRUE(empty.Graph().Edges.empty());

    // b and c both end the graph, so the new activity gets an edge from each; in the empty graph
    // above there was no tail to join.
    GraphEditor editor(Graph({Agent("a"), Agent("b"), Agent("c")}, {Edge("a", "b"), Edge("a", "c")}));
    editor.AddAtEnd("Merge");
    EXPECT_EQ(EdgeTexts(editor.Graph()), (std::vector<std::string>{"a>b", "a>c", "b>draft-1", "c>draft-1"}));
}

TEST(GraphEditorTests, InsertBeforeRedirectsTheEntriesWithTheirLabels) {
    GraphEditor editor(
        Graph({Agent("x"), Agent("y"), Agent("t")}, {Edge("x", "t", "yes"), Edge("y", "t", "no")}));
    auto node = editor.InsertBefore("t", "Check");
    // The node also takes its place in the list directly before its target. The labels stay with
    // the redirected edges, and the new edge to t has none.
    EXPECT_EQ(Ids(editor.Graph()), (std::vector<std::string>{"x", "y", node.Id, "t"}));
    EXPECT_EQ(EdgeTexts(editor.Graph()),
              (std::vector<std::string>{"x>draft-1:yes", "y>draft-1:no", "draft-1>t"}));
    EXPECT_EQ(editor.Graph().PipelineId, "sales");
    EXPECT_EQ(editor.Graph().TriggerLabel, "nightly");
}

TEST(GraphEditorTests, RenameThatChangesNothingLeavesTheHistoryAlone) {
    GraphEditor editor(Graph({Agent("a")}, {}));
    ChangeCounter changes(editor);
    editor.Rename("a", "First");
    auto before = editor.Graph();
    // The same title, an empty one, one of blanks and an unknown id are all ignored: no
    // notification and no history step. That is why the single Undo below gets back to "a".
    for (const char* title : {"First", "", "   "})
        editor.Rename("a", title);
    editor.Rename("missing", "Other");
    EXPECT_EQ(changes.Count, 1);
    EXPECT_TRUE(editor.Graph() == before);
    editor.Undo();
    EXPECT_EQ(editor.Graph().Nodes[0].Title, "a");
    // Blanks around a real title are kept; only a title made of nothing else is refused.
    editor.Rename("a", "  padded ");
    EXPECT_EQ(editor.Graph().Nodes[0].Title, "  padded ");
}

TEST(GraphEditorTests, UndoAndRedoMoveOneStepBetweenTheHistories) {
    GraphEditor editor(Graph({}, {}));
    ChangeCounter changes(editor);
    // With an empty history Undo does nothing and notifies nobody.
    editor.Undo();
    EXPECT_EQ(changes.Count, 0);
    auto start = editor.Graph();
    editor.AddAtEnd("1");
    auto one = editor.Graph();
    editor.AddAtEnd("2");
    editor.AddAtEnd("3");
    editor.Undo();
    editor.Undo();
    EXPECT_TRUE(editor.Graph() == one);
    EXPECT_TRUE(editor.CanUndo());
    EXPECT_TRUE(editor.CanRedo());
    editor.Redo();
    EXPECT_EQ(editor.Graph().Nodes.size(), 2u);
    // A new edit after an undo drops the redo steps, here the one leading to "3". The graph now
    // holds "1", "2" and "new", so three undos lead back to the start.
    editor.AddAtEnd("new");
    EXPECT_FALSE(editor.CanRedo());
    editor.Undo();
    editor.Undo();
    editor.Undo();
    EXPECT_TRUE(editor.Graph() == start);
    EXPECT_FALSE(editor.CanUndo());
    // Four additions, two undos, one redo and three undos notify once each; the Undo on the empty
    // history adds nothing.
    EXPECT_EQ(changes.Count, 4 + 2 + 1 + 3);
}

TEST(GraphEditorTests, DuplicateCopiesTheConnectionsAsADraft) {
    auto source = Agent("load-orders");
    source.Title = "Load orders";
    GraphEditor editor(Graph({Agent("a"), source, Agent("load-orders-2"), Agent("c")},
                             {Edge("a", "load-orders", "ok"), Edge("load-orders", "c", "done")}));
    auto copy = editor.Duplicate("load-orders");
    ASSERT_TRUE(copy.has_value());
    // load-orders-2 is taken, so the copy gets the next free number, and the title carries the
    // same one.
    EXPECT_EQ(copy->Id, "load-orders-3");
    EXPECT_EQ(copy->Title, "Load orders 3");
    // Kind and line count come from the source, but the owner does not: the copy of an agent's
    // activity is a draft.
    EXPECT_EQ(copy->Owner, ActivityOwner::Draft);
    EXPECT_EQ(copy->Kind, "Copy");
    EXPECT_EQ(copy->Lines, 12);
    // The copy's outgoing edges are appended before its incoming ones, each with the label of the
    // original.
    EXPECT_EQ(EdgeTexts(editor.Graph()),
              (std::vector<std::string>{"a>load-orders:ok", "load-orders>c:done", "load-orders-3>c:done",
                                        "a>load-orders-3:ok"}));
    EXPECT_FALSE(editor.Duplicate("none").has_value());
}

TEST(GraphEditorTests, DeleteBridgesEachPredecessorToEachSuccessorOnce) {
    struct Case {
        const char* name;
        std::vector<ActivityEdge> edges;
        std::vector<std::string> expected;
    };
    // In "two by two" b has the predecessors a and x and the successors c and d. a>d exists
    // already and is not added again; a>c takes the label "yes" from the edge that led into b.
    // Remaining edges come first, then the bridges. A self loop must not leave an edge to the
    // deleted node.
    std::vector<Case> cases = {
        {"chain", {Edge("a", "b"), Edge("b", "c")}, {"a>c"}},
        {"existing bypass", {Edge("a", "b"), Edge("a", "c"), Edge("b", "c")}, {"a>c"}},
        {"two by two",
         {Edge("a", "b", "yes"), Edge("x", "b"), Edge("b", "c"), Edge("b", "d"), Edge("a", "d")},
         {"a>d", "a>c:yes", "x>c", "x>d"}},
        {"self loop", {Edge("a", "b"), Edge("b", "b"), Edge("b", "c")}, {"a>c"}},
    };
    for (const auto& c : cases) {
        GraphEditor editor(Graph({Agent("a"), Agent("x"), Agent("b"), Agent("c"), Agent("d")}, c.edges));
        editor.Delete("b");
        EXPECT_EQ(EdgeTexts(editor.Graph()), c.expected) << c.name;
        EXPECT_FALSE(editor.Graph().Node("b").has_value()) << c.name;
    }
    GraphEditor editor(Graph({Agent("a")}, {}));
    ChangeCounter changes(editor);
    // Deleting an unknown id is no edit, so there is nothing to undo afterwards.
    editor.Delete("missing");
    EXPECT_EQ(changes.Count, 0);
    EXPECT_FALSE(editor.CanUndo());
}
