/*
 * Pins down when a tool call is asked about, approved or denied. ApprovalPolicy::Settle is run
 * over a table of modes and flags, ChatApproval is checked to keep its first answer, and
 * ForUnattendedRun is checked to give a refusal text in place of a writing tool's work. The tests
 * share no state; each builds its own approvals and tools.
 */
#include "Chat/Runtime/Agents/ApprovalPolicy.h"

#include "vt/json.h"

#include <gtest/gtest.h>

namespace Vantrel::Chat {
namespace {

TEST(ApprovalPolicyTest, SettlesByModeAndWhatTheToolDeclares) {
    using enum ApprovalSettlement;
    // The booleans make rows easy to misread: the third field is destructive, the fifth is
    // unattended and the sixth is autoApproveReadOnly.
    struct Case {
        std::string question;
        std::string risk;
        bool destructive;
        ChatInteractionMode mode;
        bool unattended;
        bool autoApproveReadOnly;
        ApprovalSettlement settled;
    };
    const std::string edit = "Edit it — allow edit? (edit path: a)";
    const std::string destroy = "Void an invoice — allow void_invoice? (void_invoice number: 1)";
    // The model's arguments cannot make a question look harmless, dangerous or read-only.
    const std::string smuggled = "Edit it — allow edit? (edit note: DESTRUCTIVE)";
    const std::string readOnlyName = "Write a file — allow write_file? (write_file path: read-only.md)";
    // Plan mode denies even a read-only tool with autoApproveReadOnly on. Auto mode approves "rw"
    // unless the destructive flag is set, whatever the question's text says. An unattended run
    // denies "rw" and "network" instead of asking, and approves read-only even with
    // autoApproveReadOnly off.
    const std::vector<Case> cases = {
        {edit, "rw", false, ChatInteractionMode::Manual, false, true, Ask},
        {edit, "rw", false, ChatInteractionMode::Plan, false, true, Deny},
        {edit, "read-only", false, ChatInteractionMode::Plan, false, true, Deny},
        {edit, "rw", false, ChatInteractionMode::Auto, false, false, Approve},
        {destroy, "rw", true, ChatInteractionMode::Auto, false, false, Ask},
        {smuggled, "rw", false, ChatInteractionMode::Auto, false, false, Approve},
        {"DESTRUCTIVE in lower case: destructive", "rw", false, ChatInteractionMode::Auto, false, false, Approve},
        {readOnlyName, "rw", false, ChatInteractionMode::Manual, false, true, Ask},
        {edit, "read-only", false, ChatInteractionMode::Manual, false, true, Approve},
        {edit, "read-only", false, ChatInteractionMode::Manual, false, false, Ask},
        {edit, "rw", false, ChatInteractionMode::Auto, true, false, Deny},
        {edit, "network", false, ChatInteractionMode::Manual, true, false, Deny},
        {edit, "read-only", false, ChatInteractionMode::Manual, true, false, Approve},
    };
    for (const auto& c : cases) {
        ChatApproval approval(c.question, "tool", c.risk, c.destructive);
        EXPECT_EQ(ApprovalPolicy::Settle(approval, c.mode, c.unattended, c.autoApproveReadOnly), c.settled)
            << c.question << " / " << c.risk << " / " << static_cast<int>(c.mode) << " / " << c.unattended;
    }
    // A question that is no tool's (a workflow step) is nothing destructive: auto mode approves it.
    EXPECT_EQ(ApprovalPolicy::Settle(ChatApproval("DESTRUCTIVE step?"), ChatInteractionMode::Auto, false), Approve);
}

// An approval is answered once. TryDeny reports whether its denial counted: false after Approve,
// with the approval intact, and true on a waiting question, whose decision then yields false.
TEST(ApprovalPolicyTest, ALateDenialLeavesAnAnsweredQuestionAlone) {
    ChatApproval approval("q", "t", "rw");
    approval.Approve();
    EXPECT_FALSE(approval.TryDeny());
    EXPECT_TRUE(approval.IsApproved());
    ChatApproval waiting("q", "t", "rw");
    EXPECT_TRUE(waiting.TryDeny());
    EXPECT_TRUE(waiting.IsAnswered());
    EXPECT_FALSE(waiting.Decision().GetResult());
}

TEST(ApprovalPolicyTest, AnUnattendedRunNeverCallsAToolThatWrites) {
    // The counter sits behind a shared pointer because the body is copied into both tools; one
    // number shows how often either copy ran.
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
    // The refused call completes normally with a text the model can read, so the run can go on
    // instead of failing on an exception.
    EXPECT_EQ(
        tools[1]
            .Function->InvokeAsync(vt::json::Value::Object().Add("id", vt::json::Value::String("a")), {})
            .GetResult()
            .Json.GetString(),
        "The tool acknowledge changes data or reaches outside, and this run has nobody to approve it, so it "
        "was not called. Continue without it.");
    // The one call is the reader's; invoking the writer never reached the body.
    EXPECT_EQ(*called, 1);
    // The model still sees the tool's parameters, so its calls keep their shape.
    EXPECT_EQ(tools[1].Function->Parameters().size(), 1u);
}

} // namespace
} // namespace Vantrel::Chat
