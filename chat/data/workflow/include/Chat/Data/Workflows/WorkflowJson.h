#pragma once

// The workflow document's JSON form: indented, camelCase, members in a fixed order, absent members
// left out. Reading is lenient about the case of member names and skips unknown members, but takes only
// strict JSON of bounded size and depth; every failure is one JsonException and no partial document.

#include "Chat/Data/Workflows/WorkflowDocument.h"

#include "vt/json.h"
#include "vt/json_writer.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Vantrel::Workflows {

class WorkflowNodeConverter final {
public:
    WorkflowNodeConverter() = delete;
    static WorkflowNode Read(const vt::json::Value& value);
    static void Write(vt::json::Writer& writer, const WorkflowNode& node);
};

class WorkflowEdgeConverter final {
public:
    WorkflowEdgeConverter() = delete;
    static WorkflowEdge Read(const vt::json::Value& value);
    static void Write(vt::json::Writer& writer, const WorkflowEdge& edge);
};

class WorkflowJson final {
public:
    WorkflowJson() = delete;

    // A document larger than this is refused before it is read.
    static constexpr size_t MaxDocumentBytes = 8 * 1024 * 1024;

    static std::string Serialize(const WorkflowDocument& document);
    // Throws JsonException: "The document is not a workflow." for the literal null, the reader's own
    // error for malformed text or a member of the wrong JSON type.
    static WorkflowDocument Deserialize(std::string_view text);
};

} // namespace Vantrel::Workflows
