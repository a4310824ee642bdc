#include "Chat/Agent/ApprovalPolicy.h"

namespace Vantrel::Chat {

ApprovalSettlement ApprovalPolicy::Settle(const ChatApproval& approval, ChatInteractionMode mode,
                                          bool unattended) {
    if (mode == ChatInteractionMode::Plan) return ApprovalSettlement::Deny;
    // Decided on the tool's declared risk, never on the question's text, which holds the model's
    // arguments and so could be made to look harmless.
    if (unattended) return approval.IsReadOnlyTool() ? ApprovalSettlement::Approve : ApprovalSettlement::Deny;
    if (mode == ChatInteractionMode::Auto) {
        if (approval.IsReadOnlyTool()) return ApprovalSettlement::Approve;
        const std::string& question = approval.Question();
        const std::string& name = approval.ToolName();
        // Only the tool's own part of the question counts: what precedes " (" + name.
        size_t own = name.empty() ? std::string::npos : question.rfind(" (" + name + " ");
        std::string_view asked =
            own == std::string::npos ? std::string_view(question) : std::string_view(question).substr(0, own);
        return asked.find("DESTRUCTIVE") == std::string_view::npos ? ApprovalSettlement::Approve
                                                                   : ApprovalSettlement::Ask;
    }
    return ApprovalSettlement::Ask;
}

std::vector<AgentTool> ApprovalPolicy::ForUnattendedRun(std::vector<AgentTool> tools) {
    for (auto& tool : tools) {
        if (tool.Risk == "read-only" || !tool.Function) continue;
        const std::string refusal =
            "The tool " + tool.Name +
            " changes data or reaches outside, and this run has nobody to approve it, so it was not called. "
            "Continue without it.";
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
