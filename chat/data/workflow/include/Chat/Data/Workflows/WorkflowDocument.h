#pragma once

// A workflow as its document holds it: the steps with their kinds, titles, settings and canvas places,
// the connections between them with their conditions and order, the start step and the inputs a run
// asks for. Plain mutable classes: the designer, the validator and the interpreter each read it their
// own way, and nothing here checks it (that is the validator's job).

#include "vt/json.h"
#include "vt/ordered_map.h"
#include "vt/record.h"
#include "vt/text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Workflows {

// Step settings: keys compared ignoring case, the first spelling kept; values as parsed JSON.
using WorkflowProperties = vt::OrderedMap<std::string, vt::json::Value, vt::text::OrdinalIgnoreCaseHash,
                                          vt::text::OrdinalIgnoreCaseEqual>;

struct WorkflowInput {
    std::string Name;
    std::optional<std::string> Label;
    // "text", "number", "boolean", "json" or "choice", compared ignoring case; anything else is text.
    std::string Type = "text";
    bool Required = false;
    std::optional<std::string> Default;
    std::vector<std::string> Choices;
};

struct WorkflowNode {
    std::string Id;
    std::string Kind;
    std::optional<std::string> Title;
    WorkflowProperties Properties;
    double X = 0;
    double Y = 0;

    // A setting counts only when its value is a JSON string; anything else reads as unset.
    std::optional<std::string> Setting(std::string_view key) const;
};

struct WorkflowEdge {
    std::string Id;
    std::string From;
    std::string To;
    std::optional<std::string> When;
    int32_t Order = 0;
};

class WorkflowDocument {
public:
    int32_t Version = 1;
    std::string Name;
    std::string Description;
    std::string Start;
    std::vector<WorkflowInput> Inputs;
    std::vector<WorkflowNode> Nodes;
    std::vector<WorkflowEdge> Edges;

    // The first step with this id, or null.
    const WorkflowNode* Node(std::string_view id) const;
    const WorkflowNode* Node(const std::optional<std::string>& id) const;
    // The connections leaving a step, by Order; equal orders keep document order.
    std::vector<const WorkflowEdge*> EdgesFrom(std::string_view id) const;
    // The connections entering a step, in document order.
    std::vector<const WorkflowEdge*> EdgesTo(std::string_view id) const;
};

struct WorkflowNodeType {
    std::string Kind;
    std::string DefaultTitle;
    std::string Summary;
    // False for a routing step, which only directs messages and never becomes an executor.
    bool IsExecutor = true;
};
VT_RECORD(WorkflowNodeType, "Vantrel.Workflows.WorkflowNodeType", (Kind, DefaultTitle, Summary, IsExecutor),
          ())

class WorkflowNodeKind final {
public:
    WorkflowNodeKind() = delete;

    static const std::vector<WorkflowNodeType>& All();
    static const std::vector<std::string>& Kinds();
    // Exact (case-sensitive) lookup; null for an unknown kind.
    static const WorkflowNodeType* Find(std::string_view kind);
    // An unknown kind is not routing.
    static bool IsRouting(std::string_view kind);
};

} // namespace Vantrel::Workflows
