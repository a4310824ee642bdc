/*
 * Answers lookups over a workflow document's plain lists and holds the table of step kinds. The
 * document's lookups scan from the front and return pointers into Nodes or Edges, so a result must
 * not be kept once that list is changed. The kind table is built once, and the name list, the
 * lookup and the routing test all draw on it, so a new row reaches all three.
 */
#include "Chat/Data/Workflows/WorkflowDocument.h"

#include <algorithm>

namespace Vantrel::Workflows {

std::optional<std::string> WorkflowNode::Setting(std::string_view key) const {
    const vt::json::Value* value = Properties.TryGetValue(key);
    if (!value || value->ValueKind() != vt::json::JsonValueKind::String) return std::nullopt;
    return value->GetString();
}

const WorkflowNode* WorkflowDocument::Node(std::string_view id) const {
    for (const auto& node : Nodes)
        if (node.Id == id) return &node;
    return nullptr;
}

const WorkflowNode* WorkflowDocument::Node(const std::optional<std::string>& id) const {
    // The view is spelled out because a plain std::string converts equally well to string_view and
    // to optional<string>, which would leave the call ambiguous.
    return id ? Node(std::string_view(*id)) : nullptr;
}

std::vector<const WorkflowEdge*> WorkflowDocument::EdgesFrom(std::string_view id) const {
    std::vector<const WorkflowEdge*> edges;
    for (const auto& edge : Edges)
        if (edge.From == id) edges.push_back(&edge);
    // Connections a, b and c with orders 1, 0 and 0 come back as b, c, a.
    std::stable_sort(edges.begin(), edges.end(),
                     [](const WorkflowEdge* a, const WorkflowEdge* b) { return a->Order < b->Order; });
    return edges;
}

std::vector<const WorkflowEdge*> WorkflowDocument::EdgesTo(std::string_view id) const {
    std::vector<const WorkflowEdge*> edges;
    for (const auto& edge : Edges)
        if (edge.To == id) edges.push_back(&edge);
    return edges;
}

const std::vector<WorkflowNodeType>& WorkflowNodeKind::All() {
    // Built on the first call and kept until the program ends, so the pointers Find returns into
    // it stay valid.
    static const std::vector<WorkflowNodeType> all{
        {"agent", "Agent", "Runs one of your agents.", true},
        {"tool", "Tool", "Calls one tool, or a tool from a mounted MCP server.", true},
        {"condition", "Condition", "Branches: ordered cases, first match wins, plus a default.", false},
        {"approval", "Approval", "Asks a person to approve or deny before continuing.", true},
        {"fanOut", "Fan out", "Splits into parallel branches.", false},
        {"fanIn", "Fan in", "Waits for the branches and merges them.", true},
        {"setVariable", "Set variable", "Writes a value later nodes can read.", true},
        {"subWorkflow", "Sub-workflow", "Runs another workflow as one step.", true},
        {"output", "Output", "Terminal: what the run returns.", true},
    };
    return all;
}

const std::vector<std::string>& WorkflowNodeKind::Kinds() {
    static const std::vector<std::string> kinds = [] {
        std::vector<std::string> names;
        for (const auto& type : All())
            names.push_back(type.Kind);
        return names;
    }();
    return kinds;
}

const WorkflowNodeType* WorkflowNodeKind::Find(std::string_view kind) {
    for (const auto& type : All())
        if (type.Kind == kind) return &type;
    return nullptr;
}

bool WorkflowNodeKind::IsRouting(std::string_view kind) {
    const WorkflowNodeType* type = Find(kind);
    // "fanOut" gives true; "FanOut" is not found, because Find compares case, and so gives false.
    return type && !type->IsExecutor;
}

} // namespace Vantrel::Workflows
