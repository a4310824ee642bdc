/*
 * Checks how a pipeline graph is laid out in rows, and in lanes by branch label within a row, and
 * that the cache reuses a layout. Graph and Edge build small inputs, and Rows flattens the
 * computed segments to text so that a whole layout compares in one step.
 */
#include "DataFactory/Application/FlowLayout.h"

#include "vt/linq.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vantrel::DataFactory::Application;

namespace {

PipelineGraph Graph(std::vector<std::string> ids, std::vector<ActivityEdge> edges) {
    std::vector<ActivityNode> nodes;
    for (auto& id : ids)
        nodes.push_back(ActivityNode{.Id = id, .Title = id});
    return PipelineGraph{.PipelineId = "p", .Nodes = std::move(nodes), .Edges = std::move(edges)};
}

// Without a branch the edge is unlabelled, and its target goes to the lane with the empty name.
ActivityEdge Edge(const std::string& from, const std::string& to,
                  std::optional<std::string> branch = std::nullopt) {
    return ActivityEdge{.FromId = from, .ToId = to, .Branch = std::move(branch)};
}

// Rows as "lane|lane", a lane as "branch:id,id" (no branch: ":id").
std::vector<std::string> Rows(const PipelineGraph& graph) {
    std::vector<std::string> rows;
    for (const auto& segment : FlowLayout::Compute(graph)) {
        std::string row;
        for (const auto& lane : segment.Lanes) {
            if (!row.empty()) row += "|";
            row += lane.Branch.value_or("") + ":";
            bool first = true;
            for (const auto& id : lane.NodeIds) {
                row += (first ? "" : ",") + id;
                first = false;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(FlowLayoutTests, RowsAndLanes) {
    struct Case {
        const char* name;
        PipelineGraph graph;
        std::vector<std::string> rows;
    };
    // A node's row follows its longest path from a root: d is reachable from a directly, yet lands
    // in row 2 by way of b. Targets share a lane unless their labels differ. Nodes in a cycle
    // still get rows, below the others, and an edge to an id without a node still shows that id,
    // after the real ones.
    std::vector<Case> cases = {
        {"empty", Graph({}, {}), {}},
        {"chain", Graph({"a", "b", "c"}, {Edge("a", "b"), Edge("b", "c")}), {":a", ":b", ":c"}},
        {"branches",
         Graph({"a", "b", "c"}, {Edge("a", "b", "yes"), Edge("a", "c", "no")}),
         {":a", "yes:b|no:c"}},
        {"join", Graph({"a", "b", "c"}, {Edge("a", "c"), Edge("b", "c")}), {":a,b", ":c"}},
        {"longest path",
         Graph({"a", "b", "d"}, {Edge("a", "b"), Edge("b", "d"), Edge("a", "d")}),
         {":a", ":b", ":d"}},
        {"lone activity is a root", Graph({"a", "b", "lone"}, {Edge("a", "b")}), {":a,lone", ":b"}},
        {"cycle below the rest",
         Graph({"a", "b", "c"}, {Edge("a", "b"), Edge("b", "c"), Edge("c", "b")}),
         {":a", ":c", ":b"}},
        {"rootless pair", Graph({"r", "x", "y"}, {Edge("x", "y"), Edge("y", "x")}), {":r", ":x", ":y"}},
        {"dangling target last in its row",
         Graph({"a", "b"}, {Edge("a", "ghost"), Edge("a", "b")}),
         {":a", ":b,ghost"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rows(c.graph), c.rows) << c.name;
}

TEST(FlowLayoutTests, IsBranchOnlyForRowsOfTwoLanes) {
    auto rows = FlowLayout::Compute(Graph({"a", "b", "c"}, {Edge("a", "b", "yes"), Edge("a", "c", "no")}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FALSE(rows[0].IsBranch());
    EXPECT_TRUE(rows[1].IsBranch());
}

TEST(FlowLayoutTests, TheCacheComputesAGraphOnce) {
    FlowLayoutCache cache;
    auto graph = Graph({"a", "b"}, {Edge("a", "b")});
    auto first = cache.Get(graph);
    EXPECT_TRUE(cache.Get(graph) == first);
    // A copy counts as the same graph and hits the cache, while a graph built anew from equal
    // parts does not.
    auto copy = graph;
    EXPECT_TRUE(cache.Get(copy) == first);
    auto edited = Graph({"a", "b"}, {Edge("a", "b")});
    auto again = cache.Get(edited);
    EXPECT_FALSE(again == first);
    // The ids agree, so the inequality above shows a second computation and not a different
    // layout.
    EXPECT_TRUE(vt::SequenceEqual(again[0].Lanes[0].NodeIds, first[0].Lanes[0].NodeIds));
}
