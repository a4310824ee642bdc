/*
 * Checks how a workflow document is wired into an executable graph and how messages are then
 * routed through it. The first test only builds the graph and calls edge predicates by hand; the
 * second runs a document to its end and counts what a recording sink saw.
 */
#include "Chat/Runtime/Agents/WorkflowInterpreter.h"

#include "WorkflowRunFixture.h"

#include <gtest/gtest.h>

namespace Vantrel::Chat::Agents {
namespace {

using Testing::ReadRun;
using Testing::RecordingSink;
using Vantrel::Workflows::WorkflowJson;

TEST(WorkflowInterpreterTest, AnApprovalBecomesAskPortAndResume) {
    auto document = WorkflowJson::Deserialize(
        R"({"start": "a", "nodes": [{"id": "a", "kind": "setVariable", "properties": {"name": "x"}},
        {"id": "check", "kind": "approval"}, {"id": "o", "kind": "output"}],
        "edges": [{"id": "e1", "from": "a", "to": "check"}, {"id": "e2", "from": "check", "to": "o", "when": "approve"},
                  {"id": "e3", "from": "check", "to": "o", "when": "deny", "order": 1}]})");
    auto graph = WorkflowInterpreter::Build(document, WorkflowBuildContext{});
    // One approval step becomes three nodes: "check.ask" puts the question, "check" is the port
    // where the run waits for an answer, and "check.resume" carries on with it.
    EXPECT_TRUE(graph->Nodes.contains("check.ask"));
    EXPECT_TRUE(graph->Nodes.at("check").IsPort());
    EXPECT_TRUE(graph->Nodes.contains("check.resume"));
    bool intoAsk = false;
    bool outOfResume = false;
    // Edges drawn to the approval must enter at the ask node, and edges drawn from it must leave
    // at the resume node.
    for (const auto& edge : graph->Edges) {
        if (edge.Sources[0] == "a" && edge.Targets[0] == "check.ask") intoAsk = true;
        if (edge.Sources[0] == "check.resume" && edge.Targets[0] == "o") outOfResume = true;
    }
    EXPECT_TRUE(intoAsk);
    EXPECT_TRUE(outOfResume);
    // Only the port keeps the id of a document step; the added ask node maps to no step, just like
    // an unknown id.
    EXPECT_EQ(WorkflowExecutorIds::NodeOf("check.ask", document), std::nullopt);
    EXPECT_EQ(WorkflowExecutorIds::NodeOf("check", document), std::optional<std::string>("check"));
    EXPECT_EQ(WorkflowExecutorIds::NodeOf("nope", document), std::nullopt);

    // The condition is trimmed and compared without regard to case.
    auto approve = WorkflowInterpreter::Predicate(" APPROVE ", document);
    auto deny = WorkflowInterpreter::Predicate("deny", document);
    WorkflowMessage untouched{"t"};
    WorkflowMessage no = untouched;
    // Approved starts out unset, which is not the same as false: only a given refusal matches
    // "deny".
    no.Approved = false;
    EXPECT_FALSE(approve(&untouched));
    EXPECT_FALSE(deny(&untouched)) << "a message that passed no approval matches neither";
    EXPECT_TRUE(deny(&no));
    EXPECT_FALSE(approve(nullptr));
}

TEST(WorkflowInterpreterTest, AConditionReachedFromTwoStepsRoutesOnlyTheFirst) {
    const std::string json =
        R"({"start": "s", "nodes": [{"id": "s", "kind": "setVariable", "properties": {"name": "x"}},
        {"id": "f", "kind": "fanOut"}, {"id": "l", "kind": "setVariable", "title": "L", "properties": {"name": "a"}},
        {"id": "r", "kind": "setVariable", "title": "R", "properties": {"name": "b"}},
        {"id": "c", "kind": "condition"}, {"id": "o", "kind": "output", "title": "Out"}],
        "edges": [{"id": "e0", "from": "s", "to": "f"}, {"id": "e1", "from": "f", "to": "l"}, {"id": "e2", "from": "f", "to": "r", "order": 1},
                  {"id": "e3", "from": "l", "to": "c"}, {"id": "e4", "from": "r", "to": "c"}, {"id": "e5", "from": "c", "to": "o"}]})";
    auto sink = std::make_shared<RecordingSink>();
    // Both L and R lead to the condition, so its single output would be reached twice if each of
    // them were wired.
    auto run = std::make_shared<WorkflowRun>(WorkflowJson::Deserialize(json), WorkflowBuildContext{}, sink);
    // Drives the run to its end first, so the sink's calls are complete when they are counted.
    ReadRun(run);
    int outputs = 0;
    for (const auto& call : sink->Calls())
        if (call == "done:o:Out") ++outputs;
    EXPECT_EQ(outputs, 1) << "R's message goes nowhere: the condition was wired from L";
}

} // namespace
} // namespace Vantrel::Chat::Agents
