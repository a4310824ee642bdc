/*
 * Looks up steps and connections by id, works out where they lie and judges whether two ports may
 * be joined. All lookups share one linear scan, and sizes and port positions come from
 * WorkflowNodeMetrics. Nothing here changes the graph, though the non-const lookups return
 * pointers through which a caller can.
 */
#include "Chat/Runtime/Workflows/Ui/WorkflowGraph.h"
#include "Chat/Workspace/Workflows/Ui/WorkflowNodeMetrics.h"

#include <algorithm>

namespace Vantrel::Workflows::Ui {
namespace {

// Points into the list itself, so the result holds only until the list changes; the first match
// wins if an id occurs twice. Item keeps the list's constness, so every return deduces one type.
template <class List> auto* FindById(List& list, const std::optional<std::string>& id) {
    using Item = std::remove_reference_t<decltype(*list.data())>;
    if (!id) return static_cast<Item*>(nullptr);
    for (auto& item : list)
        if (item.Id == *id) return &item;
    return static_cast<Item*>(nullptr);
}

} // namespace

const WorkflowGraphNode* WorkflowGraph::Node(const std::optional<std::string>& id) const {
    return FindById(Nodes, id);
}
WorkflowGraphNode* WorkflowGraph::Node(const std::optional<std::string>& id) {
    return FindById(Nodes, id);
}
const WorkflowGraphEdge* WorkflowGraph::Edge(const std::optional<std::string>& id) const {
    return FindById(Edges, id);
}
WorkflowGraphEdge* WorkflowGraph::Edge(const std::optional<std::string>& id) {
    return FindById(Edges, id);
}

Gfx::Rect WorkflowGraph::RectOf(const WorkflowGraphNode& node) {
    return WorkflowNodeMetrics::RectOf({node.X, node.Y}, node.OutPortCount, node.InPortCount);
}

Gfx::Point WorkflowGraph::PortCentre(const WorkflowPort& port) const {
    const WorkflowGraphNode* node = Node(port.NodeId);
    if (!node) return {};
    const int32_t count = port.Side == WorkflowPortSide::Out ? node->OutPortCount : node->InPortCount;
    // The metrics throw on a count of 0, so a side without ports counts as having one, which puts
    // index 0 halfway down the edge.
    return WorkflowNodeMetrics::PortCentre(RectOf(*node), port.Side, port.Index, std::max(1, count));
}

Gfx::Rect WorkflowGraph::ContentBounds() const {
    if (Nodes.empty()) return {};
    // Starting from a real step keeps the origin out: a lone step at X 500 gives Left 500, not 0.
    Gfx::Rect bounds = RectOf(Nodes.front());
    for (const auto& node : Nodes) {
        const Gfx::Rect r = RectOf(node);
        bounds = {std::min(bounds.Left, r.Left), std::min(bounds.Top, r.Top), std::max(bounds.Right, r.Right),
                  std::max(bounds.Bottom, r.Bottom)};
    }
    return bounds;
}

// refusal may be null; otherwise it receives the first failed test's sentence, or is emptied on
// success.
bool WorkflowGraph::CanConnect(const WorkflowPort& from, const WorkflowPort& to, std::string* refusal) const {
    const auto refuse = [refusal](const char* sentence) {
        if (refusal) *refusal = sentence;
        return false;
    };
    if (from.Side != WorkflowPortSide::Out || to.Side != WorkflowPortSide::In)
        return refuse("A connection runs from an output port to an input port.");
    if (from.NodeId == to.NodeId) return refuse("A step cannot connect to itself.");
    if (!Node(from.NodeId) || !Node(to.NodeId))
        return refuse("One end of this connection is not a step in this workflow.");
    for (const auto& edge : Edges)
        if (edge.From == from && edge.To == to) return refuse("These ports are already connected.");
    if (refusal) refusal->clear();
    return true;
}

} // namespace Vantrel::Workflows::Ui
