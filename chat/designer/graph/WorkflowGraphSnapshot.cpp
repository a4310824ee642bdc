/*
 * Turns a designer graph into JSON text and back, and holds the shared empty selection. Write and
 * Read must agree on the member names and on each value's JSON kind, because the reading helpers
 * replace a missing or mistyped member with a default instead of failing. A renamed member would
 * therefore lose its value silently on the way back.
 */
#include "Chat/Workspace/Workflows/Ui/WorkflowDesignerRecords.h"
#include "Chat/Workspace/Workflows/Ui/WorkflowGraphSnapshot.h"

#include "vt/exception.h"
#include "vt/json.h"
#include "vt/json_reader.h"
#include "vt/json_writer.h"

#include <fmt/format.h>

#include <span>

namespace Vantrel::Workflows::Ui {
namespace {

// The shortest text that reads back as the same 32-bit float.
void WriteFloat(vt::json::Writer& writer, std::string_view name, float value) {
    writer.WritePropertyName(name);
    writer.WriteNumber(std::string_view(fmt::format("{}", value)));
}

const vt::json::Value* Member(const vt::json::Value& object, std::string_view name) {
    return object.TryGetProperty(name, true);
}

// A missing member and one that is not a string both read as empty text.
std::string TextOf(const vt::json::Value& object, std::string_view name) {
    const auto* value = Member(object, name);
    return value && value->ValueKind() == vt::json::JsonValueKind::String ? value->GetString() : std::string();
}

int32_t IntOf(const vt::json::Value& object, std::string_view name, int32_t fallback) {
    const auto* value = Member(object, name);
    if (!value || value->ValueKind() != vt::json::JsonValueKind::Number) return fallback;
    // A number that does not convert to a 32-bit integer also ends in the fallback.
    return value->TryGetInt32().value_or(fallback);
}

float FloatOf(const vt::json::Value& object, std::string_view name) {
    const auto* value = Member(object, name);
    if (!value || value->ValueKind() != vt::json::JsonValueKind::Number) return 0;
    return static_cast<float>(value->GetDouble());
}

// The span owns nothing, so the parsed root has to outlive every loop over it. A missing member
// gives an empty span, and the loop simply does not run.
std::span<const vt::json::Value> ArrayOf(const vt::json::Value& object, std::string_view name) {
    const auto* value = Member(object, name);
    if (!value || value->ValueKind() != vt::json::JsonValueKind::Array) return {};
    return value->EnumerateArray();
}

} // namespace

const WorkflowSelection& WorkflowSelection::Empty() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const WorkflowSelection empty;
    return empty;
}

std::string WorkflowGraphSnapshot::Write(const WorkflowGraph& graph) {
    vt::json::Writer writer;
    writer.WriteStartObject();
    writer.WriteStartArray("nodes");
    for (const auto& node : graph.Nodes) {
        writer.WriteStartObject();
        writer.WriteString("id", node.Id);
        // The kind is stored as its number, so texts already written depend on the enum's
        // numbering staying as it is.
        writer.WriteNumber("kind", static_cast<int32_t>(node.Kind));
        writer.WriteString("title", node.Title);
        writer.WriteString("detail", node.Detail);
        WriteFloat(writer, "x", node.X);
        WriteFloat(writer, "y", node.Y);
        writer.WriteNumber("inPortCount", node.InPortCount);
        writer.WriteNumber("outPortCount", node.OutPortCount);
        writer.WriteBoolean("isStart", node.IsStart);
        writer.WriteEndObject();
    }
    writer.WriteEndArray();
    writer.WriteStartArray("edges");
    // Edges keep their list order, which carries meaning: the inspector numbers a condition's
    // cases by it.
    for (const auto& edge : graph.Edges) {
        writer.WriteStartObject();
        writer.WriteString("id", edge.Id);
        writer.WriteString("fromNode", edge.From.NodeId);
        writer.WriteNumber("fromIndex", edge.From.Index);
        writer.WriteString("toNode", edge.To.NodeId);
        writer.WriteNumber("toIndex", edge.To.Index);
        writer.WriteString("condition", edge.Condition);
        writer.WriteEndObject();
    }
    writer.WriteEndArray();
    writer.WriteEndObject();
    return writer.Output();
}

WorkflowGraph WorkflowGraphSnapshot::Read(std::string_view snapshot) {
    const vt::json::Value root = vt::json::Parse(snapshot);
    // Valid JSON of another kind, such as an array, is refused here too, while an empty object
    // passes and gives an empty graph.
    if (root.IsNull() || root.ValueKind() != vt::json::JsonValueKind::Object)
        throw vt::JsonException("That is not a workflow graph snapshot.");
    WorkflowGraph graph;
    for (const auto& item : ArrayOf(root, "nodes")) {
        if (item.ValueKind() != vt::json::JsonValueKind::Object) continue;
        WorkflowGraphNode node;
        node.Id = TextOf(item, "id");
        // The number is cast without a range check, and a missing kind becomes 0.
        node.Kind = static_cast<WorkflowStepKind>(IntOf(item, "kind", 0));
        node.Title = TextOf(item, "title");
        node.Detail = TextOf(item, "detail");
        node.X = FloatOf(item, "x");
        node.Y = FloatOf(item, "y");
        // Absent port counts mean one port, whereas a written 0 is kept as 0.
        node.InPortCount = IntOf(item, "inPortCount", 1);
        node.OutPortCount = IntOf(item, "outPortCount", 1);
        const auto* start = Member(item, "isStart");
        // Only a literal true marks the start step; a number or the text "true" does not.
        node.IsStart = start && start->ValueKind() == vt::json::JsonValueKind::True;
        graph.Nodes.push_back(std::move(node));
    }
    for (const auto& item : ArrayOf(root, "edges")) {
        if (item.ValueKind() != vt::json::JsonValueKind::Object) continue;
        WorkflowGraphEdge edge;
        edge.Id = TextOf(item, "id");
        // The side is not in the text but follows from the member: a connection leaves an Out port
        // and enters an In port.
        edge.From = {TextOf(item, "fromNode"), WorkflowPortSide::Out, IntOf(item, "fromIndex", 0)};
        edge.To = {TextOf(item, "toNode"), WorkflowPortSide::In, IntOf(item, "toIndex", 0)};
        edge.Condition = TextOf(item, "condition");
        graph.Edges.push_back(std::move(edge));
    }
    return graph;
}

} // namespace Vantrel::Workflows::Ui
