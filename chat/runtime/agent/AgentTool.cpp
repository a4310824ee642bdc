/*
 * Builds a tool record from a function and words the plan-mode refusal that the model reads.
 */
#include "Chat/Runtime/Agents/AgentTool.h"

#include "vt/exception.h"

namespace Vantrel::Chat {

std::string AgentTool::PlanModeRefusal(const std::string& name) {
    return "The tool " + name +
           " changes data or reaches outside, and this conversation is in plan mode, which proposes without "
           "acting, so it was not called. Say what you would do with it instead.";
}

AgentTool AgentTool::FromFunction(std::shared_ptr<const ToolFunction> function,
                                  std::optional<std::string> approvalQuestion) {
    if (!function) throw vt::ArgumentNullException("function");
    AgentTool tool;
    // Name and description are copied before the function pointer is moved. Risk stays empty, so
    // plan mode refuses the tool until its creator sets "read-only".
    tool.Name = function->Name();
    tool.Description = function->Description();
    tool.Function = std::move(function);
    tool.ApprovalQuestion = std::move(approvalQuestion);
    return tool;
}

} // namespace Vantrel::Chat
