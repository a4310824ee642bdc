#pragma once

// Everything that would stop a workflow document from running, or deserves a warning, as coded
// problems in a fixed order. It never changes the document and never throws for a bad one; the
// references, when given, are a snapshot the caller took, so validating does no input or output.

#include "Chat/Data/ChatToolPolicy.h"
#include "Chat/Data/Workflows/WorkflowDocument.h"

#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Workflows {

VT_DEFINE_ENUM(WorkflowSeverity, int32_t, "Vantrel.Workflows.WorkflowSeverity", (Error, Warning))

struct WorkflowProblem {
    std::string Code;
    WorkflowSeverity Severity = WorkflowSeverity::Error;
    std::string Message;
    std::optional<std::string> NodeId;
    std::optional<std::string> EdgeId;
};
VT_RECORD(WorkflowProblem, "Vantrel.Workflows.WorkflowProblem", (Code, Severity, Message, NodeId, EdgeId), ())

// What the validator may ask about the world outside the document.
class IWorkflowReferenceResolver {
public:
    virtual ~IWorkflowReferenceResolver() = default;
    virtual bool AgentExists(std::string_view id) const = 0;
    virtual bool WorkflowExists(std::string_view id) const = 0;
    // The tool grants the chat settings enable; null when the settings hold none (the defaults).
    virtual Vantrel::Chat::Names EnabledTools() const = 0;
};

class WorkflowValidator final {
public:
    WorkflowValidator() = delete;

    static std::vector<WorkflowProblem> Validate(const WorkflowDocument& document,
                                                 const IWorkflowReferenceResolver* references = nullptr);
    static int32_t ErrorCount(const std::vector<WorkflowProblem>& problems);
    // A step's caption in messages: its title, else its kind's default title, else its id.
    static std::string Label(const WorkflowNode& node);
    static bool IsIdentifier(std::string_view id);
};

} // namespace Vantrel::Workflows
