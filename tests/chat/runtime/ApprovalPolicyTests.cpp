#include "Chat/Agent/ApprovalPolicy.h"

#include "vt/json.h"

#include <gtest/gtest.h>

namespace Vantrel::Chat {
namespace {

TEST(ApprovalPolicyTest, SettlesByModeAndTheToolsDeclaredRisk) {
    using enum ApprovalSettlement;
    struct Case {
        std::string question;
        std::string risk;
        ChatInteractionMode mode;
        bool unattended;
        ApprovalSettlement settled;
    };
    const std::string edit = "Edit it — allow edit? (edit path: a)";
    const std::string destroy = "DESTRUCTIVE: void an invoice — allow void_invoice? (void_invoice number: 1)";
    // The model's arguments cannot make a question look harmless or dangerous.
    const std::string smuggled = "Edit it — allow edit? (edit note: DESTRUCTIVE)";
    const std::vector<Case> cases = {
        {edit, "rw", ChatInteractionMode::Manual, false, Ask},
        {edit, "rw", ChatInteractionMode::Plan, false, Deny},
        {edit, "read-only", ChatInteractionMode::Plan, false, Deny},
        {edit, "rw", ChatInteractionMode::Auto, false, Approve},
        {destroy, "rw", ChatInteractionMode::Auto, false, Ask},
        {smuggled, "rw", ChatInteractionMode::Auto, false, Approve},
        {edit, "rw", ChatInteractionMode::Auto, true, Deny},
        {edit, "network", ChatInteractionMode::Manual, true, Deny},
        {edit, "read-only", ChatInteractionMode::Manual, true, Approve},
    };
    for (const auto& c : cases) {
        std::string tool = c.question.substr(c.question.rfind(" (") + 2);
        tool = tool.substr(0, tool.find(' '));
        ChatApproval approval(c.question, tool, c.risk);
        EXPECT_EQ(ApprovalPolicy::Settle(approval, c.mode, c.unattended), c.settled)
            << c.question << " / " << c.risk << " / " << static_cast<int>(c.mode) << " / " << c.unattended;
    }
}

TEST(ApprovalPolicyTest, AnUnattendedRunNeverCallsAToolThatWrites) {
    auto called = std::make_shared<int>(0);
    auto body = [called](const vt::json::Value&, vt::CancellationToken) {
        ++*called;
        return vt::Task<ToolOutput>::FromResult(ToolOutput::FromText("done"));
    };
    AgentTool reader = AgentTool::FromFunction(
        std::make_shared<ToolFunction>("read", "reads", std::vector<ToolParameter>{}, body));
    reader.Risk = "read-only";
    AgentTool writer = AgentTool::FromFunction(std::make_shared<ToolFunction>(
        "acknowledge", "marks", std::vector<ToolParameter>{{.Name = "id"}}, body));
    writer.Risk = "rw";
    auto tools = ApprovalPolicy::ForUnattendedRun({reader, writer});
    ASSERT_EQ(tools.size(), 2u);
    EXPECT_EQ(tools[0].Function->InvokeAsync(vt::json::Value::Object(), {}).GetResult().Json.GetString(),
              "done");
    EXPECT_EQ(
        tools[1]
            .Function->InvokeAsync(vt::json::Value::Object().Add("id", vt::json::Value::String("a")), {})
            .GetResult()
            .Json.GetString(),
        "The tool acknowledge changes data or reaches outside, and this run has nobody to approve it, so it "
        "was not called. Continue without it.");
    EXPECT_EQ(*called, 1);
    // The model still sees the tool's parameters, so its calls keep their shape.
    EXPECT_EQ(tools[1].Function->Parameters().size(), 1u);
}

} // namespace
} // namespace Vantrel::Chat
