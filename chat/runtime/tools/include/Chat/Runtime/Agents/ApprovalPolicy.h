#pragma once

// Settling a tool's question without a person, on what the tool declares and never on the question's
// text (which holds the arguments the model chose). Plan mode denies; Auto mode lets through every tool
// that is not declared destructive; Manual mode asks, except for a read-only tool when the user lets
// those through; a run nobody watches (a schedule) lets through only what changes nothing, and a write
// tool there does not run even when it asks nothing.

#include "Chat/Runtime/Agents/AgentTool.h"
#include "Chat/Data/ChatApproval.h"
#include "Chat/Data/ChatMessage.h"

#include <vector>

namespace Vantrel::Chat {

enum class ApprovalSettlement { Ask, Approve, Deny };

class ApprovalPolicy final {
public:
    ApprovalPolicy() = delete;

    static ApprovalSettlement Settle(const ChatApproval& approval, ChatInteractionMode mode, bool unattended,
                                     bool autoApproveReadOnly = false);
    // The tools for a run nobody watches: read-only tools as they are; every other tool answers that it
    // is not available without a person, and is never called.
    static std::vector<AgentTool> ForUnattendedRun(std::vector<AgentTool> tools);
};

} // namespace Vantrel::Chat
