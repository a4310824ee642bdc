/*
 * Edits a pipeline graph in memory, with undo and redo. Each edit builds new node and edge lists
 * from the current graph and passes the result to Commit, which keeps the old graph as a whole
 * snapshot. Undo and Redo move snapshots between the two stacks through Restore. Changed is raised
 * after the new graph is in place, so handlers read the new state.
 */
#include "DataFactory/Application/GraphEditor.h"

#include "vt/text.h"

#include <algorithm>
#include <unordered_set>

namespace Vantrel::DataFactory::Application {

namespace {

bool HasNode(const PipelineGraph& graph, std::string_view id) {
    return std::any_of(graph.Nodes.begin(), graph.Nodes.end(),
                       [&](const ActivityNode& node) { return node.Id == id; });
}

// Starts from a copy so that the graph's other fields, such as its pipeline id, carry over.
PipelineGraph WithLists(const PipelineGraph& graph, std::vector<ActivityNode> nodes,
                        std::vector<ActivityEdge> edges) {
    PipelineGraph next = graph;
    next.Nodes = std::move(nodes);
    next.Edges = std::move(edges);
    return next;
}

} // namespace

GraphEditor::GraphEditor(PipelineGraph graph) : m_graph(std::move(graph)) {}

void GraphEditor::Commit(PipelineGraph graph) {
    m_undo.push_back(std::move(m_graph));
    // The redo snapshots continue from a state this edit has left, so they no longer apply.
    m_redo.clear();
    m_graph = std::move(graph);
    Changed.Raise();
}

// With snapshots A and B to undo and C current, Undo leaves A to undo, makes B current and puts C
// on the redo stack. An empty stack changes nothing and raises no event.
void GraphEditor::Restore(std::vector<PipelineGraph>& from, std::vector<PipelineGraph>& onto) {
    if (from.empty()) return;
    onto.push_back(std::move(m_graph));
    m_graph = std::move(from.back());
    from.pop_back();
    Changed.Raise();
}

void GraphEditor::Undo() {
    Restore(m_undo, m_redo);
}

void GraphEditor::Redo() {
    Restore(m_redo, m_undo);
}

// Only builds the activity; the caller adds it. The number is the lowest one free, so with draft-1
// and draft-3 present the new id is draft-2.
ActivityNode GraphEditor::Draft(std::string_view title) const {
    std::unordered_set<std::string_view> ids;
    for (const auto& node : m_graph.Nodes)
        ids.insert(node.Id);
    int32_t n = 1;
    while (ids.contains("draft-" + std::to_string(n)))
        ++n;
    return ActivityNode{.Id = "draft-" + std::to_string(n),
                        .Title = std::string(title),
                        .Kind = "Draft",
                        .Owner = ActivityOwner::Draft,
                        .ClassName = "Draft" + std::to_string(n) + ".cs",
                        .Lines = 0};
}

// Edges into the target are led to the new activity, and one new edge joins it to the target. An
// edge a→t labelled "yes" becomes a→draft-1 labelled "yes", followed by an unlabelled draft-1→t.
ActivityNode GraphEditor::InsertBefore(std::string_view targetId, std::string_view title) {
    ActivityNode node = Draft(title);
    std::vector<ActivityNode> nodes = m_graph.Nodes.Vector();
    auto target =
        std::find_if(nodes.begin(), nodes.end(), [&](const ActivityNode& n) { return n.Id == targetId; });
    nodes.insert(target, node);
    std::vector<ActivityEdge> edges;
    edges.reserve(m_graph.Edges.size() + 1);
    for (const auto& edge : m_graph.Edges) {
        if (edge.ToId == targetId) {
            // The edge keeps its place in the list because FlowLayout takes an activity's branch
            // from the first edge entering it.
            edges.push_back(ActivityEdge{.FromId = edge.FromId, .ToId = node.Id, .Branch = edge.Branch});
        } else {
            edges.push_back(edge);
        }
    }
    edges.push_back(ActivityEdge{.FromId = node.Id, .ToId = std::string(targetId)});
    Commit(WithLists(m_graph, std::move(nodes), std::move(edges)));
    return node;
}

// Joins every current tail to the new activity: tails b and c give b→draft-1 and c→draft-1. An
// empty graph has no tails, so the activity then stands alone.
ActivityNode GraphEditor::AddAtEnd(std::string_view title) {
    ActivityNode node = Draft(title);
    std::vector<ActivityEdge> edges = m_graph.Edges.Vector();
    for (const auto& tail : m_graph.Tails())
        edges.push_back(ActivityEdge{.FromId = tail, .ToId = node.Id});
    std::vector<ActivityNode> nodes = m_graph.Nodes.Vector();
    nodes.push_back(node);
    Commit(WithLists(m_graph, std::move(nodes), std::move(edges)));
    return node;
}

void GraphEditor::Rename(std::string_view id, std::string_view title) {
    auto current = m_graph.Node(id);
    // An unknown id, an unchanged title or a blank one returns before Commit, so no empty undo
    // step appears and redo survives.
    if (!current || current->Title == title || vt::text::IsNullOrWhiteSpace(title)) return;
    std::vector<ActivityNode> nodes = m_graph.Nodes.Vector();
    for (auto& node : nodes) {
        if (node.Id == id) node.Title = std::string(title);
    }
    PipelineGraph next = m_graph;
    next.Nodes = std::move(nodes);
    Commit(std::move(next));
}

// The copy runs in parallel with its source, with the same predecessors, successors and branch
// labels. If "load" and "load-2" exist, copying "load" gives "load-3", its title ending in 3 as
// well.
std::optional<ActivityNode> GraphEditor::Duplicate(std::string_view id) {
    auto source = m_graph.Node(id);
    if (!source) return std::nullopt;
    int32_t k = 2;
    while (HasNode(m_graph, std::string(id) + "-" + std::to_string(k)))
        ++k;
    ActivityNode copy = *source;
    copy.Id = std::string(id) + "-" + std::to_string(k);
    copy.Title = source->Title + " " + std::to_string(k);
    copy.Owner = ActivityOwner::Draft;

    std::vector<ActivityEdge> edges = m_graph.Edges.Vector();
    // Reads the graph's own list while appending to the copy, since appending to the list being
    // walked would invalidate the iteration.
    for (const auto& edge : m_graph.Edges) {
        if (edge.FromId == id)
            edges.push_back(ActivityEdge{.FromId = copy.Id, .ToId = edge.ToId, .Branch = edge.Branch});
    }
    for (const auto& edge : m_graph.Edges) {
        if (edge.ToId == id)
            edges.push_back(ActivityEdge{.FromId = edge.FromId, .ToId = copy.Id, .Branch = edge.Branch});
    }
    std::vector<ActivityNode> nodes = m_graph.Nodes.Vector();
    nodes.push_back(copy);
    Commit(WithLists(m_graph, std::move(nodes), std::move(edges)));
    return copy;
}

void GraphEditor::Delete(std::string_view id) {
    if (!HasNode(m_graph, id)) return;
    std::vector<ActivityEdge> incoming;
    std::vector<ActivityEdge> outgoing;
    std::vector<ActivityEdge> kept;
    for (const auto& edge : m_graph.Edges) {
        bool enters = edge.ToId == id;
        bool leaves = edge.FromId == id;
        // An edge from the activity to itself joins nothing once the activity is gone, so it is
        // dropped rather than paired (pairing it would bring back edges to the deleted id).
        if (enters && leaves) continue;
        if (enters) {
            incoming.push_back(edge);
        } else if (leaves) {
            outgoing.push_back(edge);
        } else {
            kept.push_back(edge);
        }
    }
    // Joins each predecessor to each successor so the flow stays connected: p→x labelled "yes" and
    // x→q become p→q labelled "yes". The label of the outgoing edge is not kept.
    for (const auto& in : incoming) {
        for (const auto& out : outgoing) {
            // The check also sees edges added by this loop, so no pair is joined twice, and an
            // edge already there keeps its own label.
            bool exists = std::any_of(kept.begin(), kept.end(), [&](const ActivityEdge& edge) {
                return edge.FromId == in.FromId && edge.ToId == out.ToId;
            });
            if (!exists)
                kept.push_back(ActivityEdge{.FromId = in.FromId, .ToId = out.ToId, .Branch = in.Branch});
        }
    }
    std::vector<ActivityNode> nodes;
    nodes.reserve(m_graph.Nodes.size());
    for (const auto& node : m_graph.Nodes) {
        if (node.Id != id) nodes.push_back(node);
    }
    Commit(WithLists(m_graph, std::move(nodes), std::move(kept)));
}

} // namespace Vantrel::DataFactory::Application
