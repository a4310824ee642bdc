/*
 * Answers questions about a graph's shape by scanning its nodes and edges anew on each call, with
 * results in node order.
 */
#include "DataFactory/Application/PipelineGraph.h"

#include <unordered_set>

namespace Vantrel::DataFactory::Application {

namespace {

template <class Pick> vt::ReadOnlyList<std::string> NodesNotIn(const PipelineGraph& graph, Pick pick) {
    std::unordered_set<std::string_view> named;
    for (const auto& edge : graph.Edges)
        named.insert(pick(edge));
    std::vector<std::string> ids;
    for (const auto& node : graph.Nodes) {
        if (!named.contains(node.Id)) ids.push_back(node.Id);
    }
    return ids;
}

} // namespace

vt::ReadOnlyList<std::string> PipelineGraph::Roots() const {
    // The explicit return type matters: a deduced one would return a temporary string, and the set
    // of views would dangle. For a→b, Roots gives a and Tails gives b.
    return NodesNotIn(*this, [](const ActivityEdge& edge) -> std::string_view { return edge.ToId; });
}

vt::ReadOnlyList<std::string> PipelineGraph::Tails() const {
    return NodesNotIn(*this, [](const ActivityEdge& edge) -> std::string_view { return edge.FromId; });
}

// Returns a copy, so changing it leaves the graph as it was.
std::optional<ActivityNode> PipelineGraph::Node(std::string_view id) const {
    for (const auto& node : Nodes) {
        if (node.Id == id) return node;
    }
    return std::nullopt;
}

} // namespace Vantrel::DataFactory::Application
