/*
 * Produces a changed copy of a message: the variables are copied, one is set, and the original
 * stays untouched.
 */
#include "Chat/Runtime/Agents/WorkflowMessage.h"

namespace Vantrel::Chat::Agents {

WorkflowMessage WorkflowMessage::With(const std::string& name, std::string value) const {
    WorkflowVars::Map vars = Vars.Entries();
    vars.Set(name, std::move(value));
    WorkflowMessage copy = *this;
    copy.Vars = WorkflowVars(std::move(vars));
    return copy;
}

} // namespace Vantrel::Chat::Agents
