/*
 * Turns a workflow document into JSON text and back. Reading parses the whole text first, then
 * walks the root's members and passes inputs, nodes and edges to their own readers, which take
 * each value through small typed helpers that throw on a wrong type. Writing mirrors this with one
 * writer passed down through the same levels. Ids are required on nodes and edges, but nothing
 * here checks that the start or an edge's ends name a node that exists.
 */
#include "Chat/Data/Workflows/WorkflowJson.h"

#include "vt/exception.h"
#include "vt/json_reader.h"
#include "vt/text.h"

#include <cmath>

namespace Vantrel::Workflows {
namespace {

using vt::json::JsonValueKind;
using vt::json::Value;

// Being noreturn, it lets Boolean end with this call and no return value.
[[noreturn]] void Fail(const std::string& message) {
    throw vt::JsonException(message);
}

// Kinds are compared exactly. True and false are two separate kinds in the parser, which is why
// Boolean makes its own test instead of calling this.
void Expect(const Value& value, JsonValueKind kind, std::string_view member) {
    if (value.ValueKind() == kind) return;
    Fail("The JSON value of '" + std::string(member) + "' is " +
         std::string(vt::json::KindName(value.ValueKind())) + " where " +
         std::string(vt::json::KindName(kind)) + " was expected.");
}

// A string member; null reads as empty text.
std::string Text(const Value& value, std::string_view member) {
    if (value.IsNull()) return {};
    Expect(value, JsonValueKind::String, member);
    return value.GetString();
}

// Null gives an absent value, while an empty string is kept as present and empty.
std::optional<std::string> OptionalText(const Value& value, std::string_view member) {
    if (value.IsNull()) return std::nullopt;
    Expect(value, JsonValueKind::String, member);
    return value.GetString();
}

double Coordinate(const Value& value, std::string_view member) {
    Expect(value, JsonValueKind::Number, member);
    double number = value.GetDouble();
    // JSON's grammar allows numbers such as 1e999 that no finite double can hold; an infinity is
    // refused here, before it can become a canvas position.
    if (!std::isfinite(number)) Fail("The number of '" + std::string(member) + "' does not fit a double.");
    return number;
}

// A number outside the 32-bit range, such as 3000000000, fails instead of wrapping round. Null
// fails too, unlike in Text.
int32_t Integer(const Value& value, std::string_view member) {
    Expect(value, JsonValueKind::Number, member);
    auto number = value.TryGetInt32();
    if (!number) Fail("The number of '" + std::string(member) + "' is not a 32-bit integer.");
    return *number;
}

bool Boolean(const Value& value, std::string_view member) {
    if (value.ValueKind() == JsonValueKind::True) return true;
    if (value.ValueKind() == JsonValueKind::False) return false;
    Fail("The JSON value of '" + std::string(member) + "' is not a boolean.");
}

// The elements of an array member; null reads as an empty list.
std::span<const Value> Elements(const Value& value, std::string_view member) {
    // The span only views the elements, so the parsed value has to outlive it.
    if (value.IsNull()) return {};
    Expect(value, JsonValueKind::Array, member);
    return value.EnumerateArray();
}

// No member is required: what is missing keeps the default from WorkflowInput, so an empty object
// reads as an optional text input with no name.
WorkflowInput ReadInput(const Value& value) {
    Expect(value, JsonValueKind::Object, "inputs");
    WorkflowInput input;
    for (const auto& member : value.EnumerateObject()) {
        // Names are folded to lower case before comparing, so "Required" and "required" are the
        // same member. If both appear in one object, the later one wins.
        const std::string name = vt::text::ToLowerInvariant(member.Name);
        if (name == "name")
            input.Name = Text(member.Value, "name");
        else if (name == "label")
            input.Label = OptionalText(member.Value, "label");
        else if (name == "type")
            input.Type = Text(member.Value, "type");
        else if (name == "required")
            input.Required = Boolean(member.Value, "required");
        else if (name == "default")
            input.Default = OptionalText(member.Value, "default");
        else if (name == "choices") {
            // A repeated member replaces the earlier list; without the clear, ["a"] followed by
            // ["b"] would give both. A null also leaves the list empty.
            input.Choices.clear();
            for (const auto& choice : Elements(member.Value, "choices"))
                input.Choices.push_back(Text(choice, "choices"));
        }
    }
    return input;
}

// Type, required and choices are written even at their defaults, unlike the optional members of
// nodes and edges. An empty label or default is written too, so that present-but-empty survives a
// round trip.
void WriteInput(vt::json::Writer& writer, const WorkflowInput& input) {
    writer.WriteStartObject();
    writer.WriteString("name", input.Name);
    if (input.Label) writer.WriteString("label", *input.Label);
    writer.WriteString("type", input.Type);
    writer.WriteBoolean("required", input.Required);
    if (input.Default) writer.WriteString("default", *input.Default);
    writer.WriteStartArray("choices");
    for (const auto& choice : input.Choices)
        writer.WriteString(choice);
    writer.WriteEndArray();
    writer.WriteEndObject();
}

} // namespace

WorkflowNode WorkflowNodeConverter::Read(const Value& value) {
    if (value.ValueKind() != JsonValueKind::Object) Fail("A workflow node must be an object.");
    WorkflowNode node;
    for (const auto& member : value.EnumerateObject()) {
        const std::string name = vt::text::ToLowerInvariant(member.Name);
        if (name == "id")
            node.Id = Text(member.Value, "id");
        else if (name == "kind")
            node.Kind = Text(member.Value, "kind");
        else if (name == "title")
            node.Title = OptionalText(member.Value, "title");
        else if (name == "properties") {
            // Null is refused here, although it is accepted for the array members. Property names
            // go on as they are written, without the lower-casing used for the node's own members.
            if (member.Value.ValueKind() != JsonValueKind::Object) Fail("'properties' must be an object.");
            for (const auto& property : member.Value.EnumerateObject())
                node.Properties.Set(property.Name, property.Value);
        } else if (name == "x")
            node.X = Coordinate(member.Value, "x");
        else if (name == "y")
            node.Y = Coordinate(member.Value, "y");
    }
    // Checked after the loop because members may come in any order. A missing id, a null one and
    // an empty string all end up here as empty text.
    if (node.Id.empty()) Fail("A workflow node is missing its 'id'.");
    return node;
}

void WorkflowNodeConverter::Write(vt::json::Writer& writer, const WorkflowNode& node) {
    writer.WriteStartObject();
    writer.WriteString("id", node.Id);
    writer.WriteString("kind", node.Kind);
    // An empty title is left out and so reads back as absent.
    if (node.Title && !node.Title->empty()) writer.WriteString("title", *node.Title);
    if (!node.Properties.empty()) {
        writer.WriteStartObject("properties");
        for (const auto& [key, property] : node.Properties) {
            writer.WritePropertyName(key);
            writer.WriteValue(property);
        }
        writer.WriteEndObject();
    }
    // Zero is the field's default, so leaving it out reads back the same.
    if (node.X != 0) writer.WriteNumber("x", node.X);
    if (node.Y != 0) writer.WriteNumber("y", node.Y);
    writer.WriteEndObject();
}

// The id is the one member an edge must have; absent ends stay empty text and an absent order
// stays 0.
WorkflowEdge WorkflowEdgeConverter::Read(const Value& value) {
    if (value.ValueKind() != JsonValueKind::Object) Fail("A workflow edge must be an object.");
    WorkflowEdge edge;
    for (const auto& member : value.EnumerateObject()) {
        const std::string name = vt::text::ToLowerInvariant(member.Name);
        if (name == "id")
            edge.Id = Text(member.Value, "id");
        else if (name == "from")
            edge.From = Text(member.Value, "from");
        else if (name == "to")
            edge.To = Text(member.Value, "to");
        else if (name == "when")
            edge.When = OptionalText(member.Value, "when");
        else if (name == "order")
            edge.Order = Integer(member.Value, "order");
    }
    if (edge.Id.empty()) Fail("A workflow edge is missing its 'id'.");
    return edge;
}

void WorkflowEdgeConverter::Write(vt::json::Writer& writer, const WorkflowEdge& edge) {
    writer.WriteStartObject();
    writer.WriteString("id", edge.Id);
    writer.WriteString("from", edge.From);
    writer.WriteString("to", edge.To);
    if (edge.When && !edge.When->empty()) writer.WriteString("when", *edge.When);
    if (edge.Order != 0) writer.WriteNumber("order", edge.Order);
    writer.WriteEndObject();
}

// The order of these calls is the order of members in the output. Each nested writer closes what
// it opens, so the arrays and the root object stay balanced until the finished text is taken.
std::string WorkflowJson::Serialize(const WorkflowDocument& document) {
    vt::json::Writer writer(vt::json::WriterOptions{.Indented = true});
    writer.WriteStartObject();
    writer.WriteNumber("version", document.Version);
    writer.WriteString("name", document.Name);
    writer.WriteString("description", document.Description);
    writer.WriteString("start", document.Start);
    writer.WriteStartArray("inputs");
    for (const auto& input : document.Inputs)
        WriteInput(writer, input);
    writer.WriteEndArray();
    writer.WriteStartArray("nodes");
    for (const auto& node : document.Nodes)
        WorkflowNodeConverter::Write(writer, node);
    writer.WriteEndArray();
    writer.WriteStartArray("edges");
    for (const auto& edge : document.Edges)
        WorkflowEdgeConverter::Write(writer, edge);
    writer.WriteEndArray();
    writer.WriteEndObject();
    return writer.TakeOutput();
}

WorkflowDocument WorkflowJson::Deserialize(std::string_view text) {
    // The limit is 8 * 1024 * 1024 = 8388608 bytes of text, not characters.
    const Value root = vt::json::Parse(text, vt::json::ReaderOptions{.MaxBytes = MaxDocumentBytes});
    // Null is tested before the general type check, which would otherwise answer with its own
    // message about kinds.
    if (root.IsNull()) Fail("The document is not a workflow.");
    Expect(root, JsonValueKind::Object, "$");
    WorkflowDocument document;
    for (const auto& member : root.EnumerateObject()) {
        const std::string name = vt::text::ToLowerInvariant(member.Name);
        if (name == "version")
            document.Version = Integer(member.Value, "version");
        else if (name == "name")
            document.Name = Text(member.Value, "name");
        else if (name == "description")
            document.Description = Text(member.Value, "description");
        else if (name == "start")
            document.Start = Text(member.Value, "start");
        else if (name == "inputs") {
            document.Inputs.clear();
            for (const auto& input : Elements(member.Value, "inputs"))
                document.Inputs.push_back(ReadInput(input));
        } else if (name == "nodes") {
            // As with the inputs, a second "nodes" member replaces the first instead of adding to
            // it.
            document.Nodes.clear();
            for (const auto& node : Elements(member.Value, "nodes"))
                document.Nodes.push_back(WorkflowNodeConverter::Read(node));
        } else if (name == "edges") {
            document.Edges.clear();
            for (const auto& edge : Elements(member.Value, "edges"))
                document.Edges.push_back(WorkflowEdgeConverter::Read(edge));
        }
    }
    return document;
}

} // namespace Vantrel::Workflows
