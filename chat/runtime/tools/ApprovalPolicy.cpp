/*
 * Decides what happens to a tool call that needs approval, and prepares a tool list for runs
 * without a user. The order of the tests in Settle is the rule: the first that applies wins.
 */
#include "Chat/Runtime/Agents/ApprovalPolicy.h"

namespace Vantrel::Chat {

ApprovalSettlement ApprovalPolicy::Settle(const ChatApproval& approval, ChatInteractionMode mode,
                                          bool unattended, bool autoApproveReadOnly) {
    // Plan mode denies read-only tools too, attended or not.
    if (mode == ChatInteractionMode::Plan) return ApprovalSettlement::Deny;
    // Tested before Auto, so an unattended run in Auto mode still denies a tool that is not
    // read-only.
    if (unattended) return approval.IsReadOnlyTool() ? ApprovalSettlement::Approve : ApprovalSettlement::Deny;
    if (mode == ChatInteractionMode::Auto)
        return approval.IsDestructive() ? ApprovalSettlement::Ask : ApprovalSettlement::Approve;
    if (autoApproveReadOnly && approval.IsReadOnlyTool()) return ApprovalSettlement::Approve;
    return ApprovalSettlement::Ask;
}

std::vector<AgentTool> ApprovalPolicy::ForUnattendedRun(std::vector<AgentTool> tools) {
    for (auto& tool : tools) {
        // An empty Risk counts as not read-only, so such a tool is replaced too.
        if (tool.Risk == "read-only" || !tool.Function) continue;
        const std::string refusal =
            "The tool " + tool.Name +
            " changes data or reaches outside, and this run has nobody to approve it, so it was not called. "
            "Continue without it.";
        // Name, description and parameters stay, so the model sees the same tool, but a call
        // returns the refusal as ordinary text.
        tool.Function = std::make_shared<ToolFunction>(
            tool.Function->Name(), tool.Function->Description(), tool.Function->Parameters(),
            [refusal](const vt::json::Value&, vt::CancellationToken) {
                return vt::Task<ToolOutput>::FromResult(ToolOutput::FromText(refusal));
            });
        tool.ApprovalQuestion.reset();
    }
    return tools;
}

} // namespace Vantrel::Chat
