#pragma once

// A tool as the agent runtime receives it, from a built-in toolset or a module. Whether a call asks the
// user first is decided by the approval question alone; the risk label and the destructive flag travel
// with the question so whoever answers can decide on what the tool declares, never on the arguments
// the model chose.

#include "Chat/Runtime/Agents/ToolFunction.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Chat {

struct AgentTool {
    std::string Name;
    std::string Description;
    std::shared_ptr<const ToolFunction> Function;
    std::optional<std::string> ApprovalQuestion;
    // The grant's risk label; "read-only" marks a tool that changes nothing.
    std::string Risk;
    // A call cannot be undone or reaches outside (a message sent, an invoice voided): no automatic
    // approval lets it through.
    bool Destructive = false;

    bool IsReadOnly() const { return Risk == "read-only"; }

    // What the model reads instead of a tool's result when plan mode keeps a tool that is not declared
    // read-only from running.
    static std::string PlanModeRefusal(const std::string& name);

    static AgentTool FromFunction(std::shared_ptr<const ToolFunction> function,
                                  std::optional<std::string> approvalQuestion = std::nullopt);
};

} // namespace Vantrel::Chat
