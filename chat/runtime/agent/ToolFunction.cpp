/*
 * Describes a callable tool and checks its calls. One parameter list serves both sides: Schema
 * tells the model what to send, and InvokeAsync tests what arrived before the body runs.
 */
#include "Chat/Runtime/Agents/ToolFunction.h"

#include "vt/exception.h"

namespace Vantrel::Chat {

ToolOutput ToolOutput::FromText(std::string text) {
    ToolOutput output;
    output.Json = vt::json::Value::String(std::move(text));
    return output;
}

ToolOutput ToolOutput::FromParts(std::vector<ToolContentPart> parts) {
    ToolOutput output;
    output.Parts = std::move(parts);
    return output;
}

ToolFunction::ToolFunction(std::string name, std::string description, std::vector<ToolParameter> parameters,
                           Body body)
    : m_name(std::move(name)), m_description(std::move(description)), m_parameters(std::move(parameters)),
      m_body(std::move(body)) {
    if (!m_body) throw vt::ArgumentNullException("body");
}

// A required parameter "path" of type "string" yields
// {"type":"object","properties":{"path":{"type":"string"}},"required":["path"]}, plus a
// description when there is one.
vt::json::Value ToolFunction::Schema() const {
    using vt::json::Value;
    Value properties = Value::Object();
    Value required = Value::Array();
    for (const auto& parameter : m_parameters) {
        Value property = Value::Object().Add("type", Value::String(parameter.Type));
        if (!parameter.Description.empty()) property.Add("description", Value::String(parameter.Description));
        properties.Add(parameter.Name, std::move(property));
        if (parameter.Required) required.Push(Value::String(parameter.Name));
    }
    return Value::Object()
        .Add("type", Value::String("object"))
        .Add("properties", std::move(properties))
        .Add("required", std::move(required));
}

// Not a coroutine itself, so the checks throw straight from the call and not through the returned
// task. Types and unknown names are not checked here; the body gets the arguments as they came.
vt::Task<ToolOutput> ToolFunction::InvokeAsync(const vt::json::Value& arguments,
                                               vt::CancellationToken cancellation) const {
    if (arguments.ValueKind() != vt::json::JsonValueKind::Object)
        throw vt::ArgumentException("The arguments of " + m_name + " must be a JSON object.", "arguments");
    for (const auto& parameter : m_parameters) {
        if (!parameter.Required) continue;
        const vt::json::Value* given = arguments.TryGetProperty(parameter.Name);
        // An explicit null counts as missing. AgentChat::MissingParameter reads the name out of
        // this message, so the words "required parameter '" and the closing quote must stay.
        if (!given || given->IsNull())
            throw vt::ArgumentException("The call of " + m_name + " lacks the required parameter '" +
                                            parameter.Name + "'.",
                                        parameter.Name);
    }
    return m_body(arguments, cancellation);
}

} // namespace Vantrel::Chat
