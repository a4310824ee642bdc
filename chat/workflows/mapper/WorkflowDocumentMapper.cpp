#include "Chat/Runtime/Workflows/Ui/WorkflowDocumentMapper.h"

#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Workflows::Ui {
namespace {

struct KindRow {
    std::string_view name;
    WorkflowStepKind kind;
    // Empty for a kind with no property to show, which SettingOf turns into nullopt.
    std::string_view setting;
};

// Names match exactly, case included. A new WorkflowStepKind value needs a row here: without one
// KindOf writes it as "output", and it is read back as an Output step.
constexpr KindRow Kinds[] = {
    {"agent", WorkflowStepKind::Agent, "agentId"},
    {"tool", WorkflowStepKind::Tool, "tool"},
    {"condition", WorkflowStepKind::Condition, ""},
    {"approval", WorkflowStepKind::Approval, "question"},
    {"fanOut", WorkflowStepKind::FanOut, ""},
    {"fanIn", WorkflowStepKind::FanIn, ""},
    {"setVariable", WorkflowStepKind::SetVariable, "name"},
    {"subWorkflow", WorkflowStepKind::SubWorkflow, "workflowId"},
    {"output", WorkflowStepKind::Output, "value"},
};

} // namespace

WorkflowStepKind WorkflowDocumentMapper::StepOf(std::string_view kind) {
    for (const auto& row : Kinds)
        if (row.name == kind) return row.kind;
    return WorkflowStepKind::Output;
}

std::string WorkflowDocumentMapper::KindOf(WorkflowStepKind kind) {
    for (const auto& row : Kinds)
        if (row.kind == kind) return std::string(row.name);
    return "output";
}

std::optional<std::string> WorkflowDocumentMapper::SettingOf(WorkflowStepKind kind) {
    for (const auto& row : Kinds)
        if (row.kind == kind && !row.setting.empty()) return std::string(row.setting);
    return std::nullopt;
}

WorkflowGraph WorkflowDocumentMapper::ToGraph(const WorkflowDocument& document) {
    WorkflowGraph graph;
    for (const auto& step : document.Nodes) {
        WorkflowGraphNode node;
        node.Id = step.Id;
        node.Kind = StepOf(step.Kind);
        node.Title = step.Title.value_or("");
        if (auto setting = SettingOf(node.Kind)) node.Detail = step.Setting(*setting).value_or("");
        node.X = static_cast<float>(step.X);
        node.Y = static_cast<float>(step.Y);
        if (node.Kind == WorkflowStepKind::Output) {
            node.OutPortCount = 0;
        } else {
            // Ports follow the highest Order in use, not the number of edges, because an edge's
            // Order becomes its port index below. Orders 0 and 2 give three ports with port 1
            // unconnected; without edges, -1 + 1 is 0, which is raised to one port.
            int32_t largest = -1;
            for (const WorkflowEdge* edge : document.EdgesFrom(step.Id))
                largest = std::max(largest, edge->Order);
            node.OutPortCount = std::max(1, largest + 1);
        }
        node.IsStart = step.Id == document.Start;
        graph.Nodes.push_back(std::move(node));
    }
    for (const auto& connection : document.Edges)
        graph.Edges.push_back({connection.Id,
                               connection.When.value_or(""),
                               {connection.From, WorkflowPortSide::Out, connection.Order},
                               {connection.To, WorkflowPortSide::In, 0}});
    return graph;
}

WorkflowDocument WorkflowDocumentMapper::ToDocument(const WorkflowGraph& graph, std::string name,
                                                    const WorkflowDocument* previous) {
    WorkflowDocument document;
    document.Name = std::move(name);
    // The first flagged node wins; with none flagged, Start keeps its default.
    for (const auto& node : graph.Nodes)
        if (node.IsStart) {
            document.Start = node.Id;
            break;
        }
    if (previous) {
        document.Version = previous->Version;
        document.Description = previous->Description;
        document.Inputs = previous->Inputs;
    }
    for (const auto& node : graph.Nodes) {
        WorkflowNode step;
        step.Id = node.Id;
        step.Kind = KindOf(node.Kind);
        step.Title = node.Title;
        step.X = node.X;
        step.Y = node.Y;
        // Properties carry over when both id and kind still match, so an agent step turned into a
        // tool does not keep its agentId. This copy has to come before Detail is written below, or
        // the old value would overwrite the edited one.
        if (previous)
            if (const WorkflowNode* before = previous->Node(std::string_view(node.Id));
                before && before->Kind == step.Kind)
                step.Properties = before->Properties;
        // Blank detail removes the property instead of storing blank text, which also clears a
        // value just copied from the previous document.
        if (auto setting = SettingOf(node.Kind)) {
            if (vt::text::IsNullOrWhiteSpace(node.Detail))
                step.Properties.Remove(*setting);
            else
                step.Properties.Set(*setting, vt::json::Value::String(node.Detail));
        }
        document.Nodes.push_back(std::move(step));
    }
    for (const auto& edge : graph.Edges) {
        WorkflowEdge connection{edge.Id, edge.From.NodeId, edge.To.NodeId, std::nullopt, edge.From.Index};
        // ToGraph shows an absent When as empty text, so blank text goes back to absent and an
        // unconditional edge stays unconditional.
        if (!vt::text::IsNullOrWhiteSpace(edge.Condition)) connection.When = edge.Condition;
        document.Edges.push_back(std::move(connection));
    }
    return document;
}

std::vector<WorkflowInputField> WorkflowDocumentMapper::ToInputFields(const WorkflowDocument& document) {
    std::vector<WorkflowInputField> fields;
    for (const auto& input : document.Inputs) {
        WorkflowInputField field;
        field.Name = input.Name;
        field.Label = input.Label && !vt::text::IsNullOrWhiteSpace(*input.Label) ? *input.Label : input.Name;
        // Lower-casing makes "Number" and "number" equal; an unrecognised type falls through to a
        // Text field.
        const std::string type = vt::text::ToLowerInvariant(input.Type);
        field.Kind = type == "number"    ? WorkflowInputKind::Number
                     : type == "boolean" ? WorkflowInputKind::Boolean
                     : type == "choice"  ? WorkflowInputKind::Choice
                     : type == "json"    ? WorkflowInputKind::Json
                                         : WorkflowInputKind::Text;
        field.Required = input.Required;
        field.Default = input.Default;
        field.Choices = vt::ReadOnlyList<std::string>(input.Choices);
        fields.push_back(std::move(field));
    }
    return fields;
}

std::vector<WorkflowIssue> WorkflowDocumentMapper::ToIssues(const std::vector<WorkflowProblem>& problems) {
    std::vector<WorkflowIssue> issues;
    // Any severity other than Error is shown as Warning.
    for (const auto& problem : problems)
        issues.push_back({problem.Code,
                          problem.Severity == WorkflowSeverity::Error ? WorkflowIssueSeverity::Error
                                                                      : WorkflowIssueSeverity::Warning,
                          problem.Message, problem.NodeId, problem.EdgeId});
    return issues;
}

} // namespace Vantrel::Workflows::Ui
