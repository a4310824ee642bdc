#pragma once

// Settling a tool's question without a person. Auto mode lets through what does not say DESTRUCTIVE,
// which is why irreversible and outward tools carry that word; a run nobody watches (a schedule) lets
// through only what changes nothing, and a write tool there does not run even when it asks nothing.

#include "Chat/Agent/AgentTool.h"
#include "Chat/ChatApproval.h"
#include "Chat/ChatMessage.h"

#include <vector>

namespace Vantrel::Chat {

enum class ApprovalSettlement { Ask, Approve, Deny };

class ApprovalPolicy final {
public:
    ApprovalPolicy() = delete;

    static ApprovalSettlement Settle(const ChatApproval& approval, ChatInteractionMode mode, bool unattended);
    // The tools for a run nobody watches: read-only tools as they are; every other tool answers that it
    // is not available without a person, and is never called.
    static std::vector<AgentTool> ForUnattendedRun(std::vector<AgentTool> tools);
};

} // namespace Vantrel::Chat
