#pragma once

// What travels along a workflow graph's edges: the text handed from step to step with the run's
// variables, the decision of the approval just passed and, after a merge, the merged branches. Beside
// it, the question an approval step puts to its request port and the answer that comes back.

#include "vt/collections.h"
#include "vt/record.h"

#include <optional>
#include <string>
#include <variant>

namespace Vantrel::Chat::Agents {

using WorkflowVars = vt::ReadOnlyMap<std::string, std::string>;

struct WorkflowMessage {
    std::string Text;
    std::optional<std::string> FromNodeId;
    WorkflowVars Vars = WorkflowVars::Empty();
    std::optional<bool> Approved;
    vt::ReadOnlyList<WorkflowMessage> Branches = vt::ReadOnlyList<WorkflowMessage>::Empty();

    // A copy whose variables are a new map holding the old ones and this one.
    WorkflowMessage With(const std::string& name, std::string value) const;
};
VT_RECORD(WorkflowMessage, "Vantrel.Chat.Agents.WorkflowMessage",
          (Text, FromNodeId, Vars, Approved, Branches), ())

struct WorkflowApprovalRequest {
    std::string NodeId;
    std::string Question;
    std::string Text;
};
VT_RECORD(WorkflowApprovalRequest, "Vantrel.Chat.Agents.WorkflowApprovalRequest", (NodeId, Question, Text),
          ())

struct WorkflowApprovalResponse {
    bool Approved = false;
};
VT_RECORD(WorkflowApprovalResponse, "Vantrel.Chat.Agents.WorkflowApprovalResponse", (Approved), ())

// Whatever one step hands the next.
using StepPayload = std::variant<WorkflowMessage, WorkflowApprovalRequest, WorkflowApprovalResponse>;

} // namespace Vantrel::Chat::Agents
