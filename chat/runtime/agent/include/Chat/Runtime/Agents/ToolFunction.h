#pragma once

// A function the model may call. It declares its parameters by name, type and whether each is required,
// so the model sees a schema and a call that lacks a required argument fails with an argument error
// naming it ("required parameter 'x'"), which the agent turn knows how to repair.

#include "vt/cancellation.h"
#include "vt/json.h"
#include "vt/task.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Chat {

struct ToolParameter {
    std::string Name;
    // A JSON schema type: "string", "integer", "number", "boolean", "object" or "array".
    std::string Type = "string";
    std::string Description;
    bool Required = true;
};

// One part of what a tool hands back: a text, or bytes with their media type (a rendered image).
struct ToolContentPart {
    std::optional<std::string> Text;
    std::vector<uint8_t> Data;
    std::string MediaType;
};

// What a tool returns: a list of content parts, or a JSON value (a JSON string for plain text).
struct ToolOutput {
    std::optional<std::vector<ToolContentPart>> Parts;
    vt::json::Value Json = vt::json::Value::Null();

    static ToolOutput FromText(std::string text);
    static ToolOutput FromParts(std::vector<ToolContentPart> parts);
};

class ToolFunction {
public:
    // The arguments arrive as one JSON object, bound to the parameters by name.
    using Body = std::function<vt::Task<ToolOutput>(const vt::json::Value& arguments, vt::CancellationToken)>;

    ToolFunction(std::string name, std::string description, std::vector<ToolParameter> parameters, Body body);

    const std::string& Name() const { return m_name; }
    const std::string& Description() const { return m_description; }
    const std::vector<ToolParameter>& Parameters() const { return m_parameters; }
    // The parameters as a JSON schema object.
    vt::json::Value Schema() const;

    // Fails with ArgumentException before the body runs when a required argument is missing or the
    // arguments are not an object.
    vt::Task<ToolOutput> InvokeAsync(const vt::json::Value& arguments,
                                     vt::CancellationToken cancellation) const;

private:
    std::string m_name;
    std::string m_description;
    std::vector<ToolParameter> m_parameters;
    Body m_body;
};

} // namespace Vantrel::Chat
