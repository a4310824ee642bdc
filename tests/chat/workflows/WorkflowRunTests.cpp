/*
 * Runs small JSON workflows from start to finish and checks both faces of a run: the lines its
 * reader gets and the calls its sink gets. The WorkflowRunTest cases parse a document, build a run
 * on scripted agents and tools, read it with ReadRun and compare the two records. The
 * WorkflowStepExecutorsTest cases skip the run and invoke single executors against FakeContext,
 * which keeps state and sent payloads in plain containers. Options such as Mode, MaxDuration or
 * the step limit are set between building a run and reading it.
 */
#include "WorkflowRunFixture.h"

#include "Chat/Runtime/Agents/WorkflowStepExecutors.h"

#include "vt/task_combinators.h"

#include <gtest/gtest.h>

#include <any>
#include <atomic>
#include <map>
#include <thread>

namespace Vantrel::Chat::Agents {
namespace {

using Testing::ReadRun;
using Testing::RecordingSink;
using Testing::ScriptedAgents;
using Vantrel::Workflows::WorkflowDocument;
using Vantrel::Workflows::WorkflowJson;

// Parses only. Documents that cannot run still come back from here, since the refusal cases hand
// several of them to a run and expect the complaint in its stream.
WorkflowDocument Doc(const std::string& json) {
    return WorkflowJson::Deserialize(json);
}

ChatDelta Text(std::string text) {
    return ChatDelta{.TextDelta = std::move(text)};
}

// Draft (agent) → Check (approval, "Send?") → Done on approve, Held on deny.
const char* DraftCheckDone = R"({"name": "Mail", "start": "draft",
  "nodes": [{"id": "draft", "kind": "agent", "title": "Draft", "properties": {"agentId": "writer"}},
            {"id": "check", "kind": "approval", "title": "Check", "properties": {"question": "Send?"}},
            {"id": "done", "kind": "output", "title": "Done"}, {"id": "held", "kind": "output", "title": "Held"}],
  "edges": [{"id": "e1", "from": "draft", "to": "check"}, {"id": "e2", "from": "check", "to": "done", "when": "approve"},
            {"id": "e3", "from": "check", "to": "held", "when": " DENY ", "order": 1}]})";

// The agents go in by shared pointer, so a test that keeps its own pointer can read Prompts and
// Modes once the run is over. The tools are those that tool steps may name.
std::shared_ptr<WorkflowBuildContext> Context(std::shared_ptr<ScriptedAgents> agents,
                                              std::vector<AgentTool> tools = {}) {
    return std::make_shared<WorkflowBuildContext>(WorkflowBuildContext{agents, std::move(tools), "m", {}});
}

// The answer is split over two deltas on purpose: a later "Dear team" shows that the pieces were
// joined before the text was passed on.
std::shared_ptr<ScriptedAgents> Writer() {
    auto agents = std::make_shared<ScriptedAgents>();
    agents->Scripts["writer"] = {Text("Dear "), Text("team")};
    return agents;
}

// The agent's text does not appear while Draft runs. It shows up once, as "text:Dear team", inside
// the Done step. The stream names steps by title alone, whereas the sink gets id and title and
// also hears of the wait between the start and the end of Check.
TEST(WorkflowRunTest, ApprovedRunReportsEachStepOnceAndEndsWithItsOutput) {
    auto sink = std::make_shared<RecordingSink>();
    auto run = std::make_shared<WorkflowRun>(Doc(DraftCheckDone), *Context(Writer()), sink);
    // Set before reading, because the very first sink call already carries the session id:
    // "start:s1:Mail".
    run->SessionId = "s1";
    auto transcript = ReadRun(run, "go", [](const ChatApproval&) { return true; });
    EXPECT_EQ(transcript.Failure, "");
    EXPECT_EQ(transcript.Lines,
              (std::vector<std::string>{"tool:Started:Draft:", "tool:Completed:Draft:", "tool:Started:Check:",
                                        "ask:Check: Send?", "tool:Completed:Check:", "tool:Started:Done:",
                                        "text:Dear team", "tool:Completed:Done:", "finish:stop"}));
    EXPECT_EQ(sink->Calls(),
              (std::vector<std::string>{"start:s1:Mail", "step:draft:Draft", "done:draft:Draft",
                                        "step:check:Check", "wait:check:Check", "done:check:Check",
                                        "step:done:Done", "done:done:Done", "end:ok:-:Done"}));
}

TEST(WorkflowRunTest, AnOutputStepReturnsTheTextItNamesOrElseWhatReachedIt) {
    // Remember → Gate (approval) → Done, whose "Returns" is the run's output; a blank one returns the
    // text that reached it.
    const auto flow = [](const std::string& returns) {
        // The value is spliced into the JSON as it stands, so a case must not contain quotes or
        // backslashes. An empty string leaves out the properties object altogether, while a string
        // of blanks keeps the property with a blank value, so these are two different documents.
        return R"({"name": "Gate release", "start": "set",
          "nodes": [{"id": "set", "kind": "setVariable", "properties": {"name": "gate"}},
                    {"id": "gate", "kind": "approval", "title": "Gate", "properties": {"question": "Release the gate?"}},
                    {"id": "done", "kind": "output", "title": "Done")" +
               (returns.empty() ? std::string() : R"(, "properties": {"value": ")" + returns + R"("})") +
               R"(}],
          "edges": [{"id": "e1", "from": "set", "to": "gate"}, {"id": "e2", "from": "gate", "to": "done", "when": "approve"},
                    {"id": "e3", "from": "gate", "to": "done", "when": "deny", "order": 1}]})";
    };
    // The input "go" passes through the variable step and the approval unchanged, which is why it
    // is what Done falls back to.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Gate released", "text:Gate released"}, {"", "text:go"}, {"  ", "text:go"}};
    for (const auto& [returns, said] : cases) {
        auto sink = std::make_shared<RecordingSink>();
        auto run = std::make_shared<WorkflowRun>(Doc(flow(returns)), *Context(Writer()), sink);
        auto transcript = ReadRun(run, "go", [](const ChatApproval&) { return true; });
        EXPECT_EQ(transcript.Failure, "") << returns;
        EXPECT_NE(std::find(transcript.Lines.begin(), transcript.Lines.end(), said), transcript.Lines.end())
            << "'" << returns << "'";
        // Whatever text is returned, the summary given to the sink is the title of the output
        // step.
        EXPECT_EQ(sink->Calls().back(), "end:ok:-:Done");
    }
}

// Being denied is a normal outcome: the draft still reaches Held as its text, and the run ends as
// "ok". Only the summary tells the difference, "denied at Check" in place of the output's title.
// The deny edge is written " DENY " in the document, so this also pins that case and surrounding
// blanks are ignored.
TEST(WorkflowRunTest, DeniedRunTakesTheDenyBranchAndSaysWhereItWasDenied) {
    auto sink = std::make_shared<RecordingSink>();
    auto run = std::make_shared<WorkflowRun>(Doc(DraftCheckDone), *Context(Writer()), sink);
    auto transcript = ReadRun(run, "go", [](const ChatApproval&) { return false; });
    EXPECT_NE(std::find(transcript.Lines.begin(), transcript.Lines.end(), "text:Dear team"),
              transcript.Lines.end());
    EXPECT_NE(std::find(transcript.Lines.begin(), transcript.Lines.end(), "tool:Started:Held:"),
              transcript.Lines.end());
    EXPECT_EQ(sink->Calls().back(), "end:ok:-:denied at Check");
}

// A refused run still answers its reader, with one sentence and a finish, and throws nothing. The
// sink must not hear of it at all, not even a start without an end.
TEST(WorkflowRunTest, RefusalsAreOneDeltaAndNoSinkCall) {
    const std::string withSub = R"({"start": "a", "nodes": [{"id": "a", "kind": "approval"},
        {"id": "n", "kind": "subWorkflow", "title": "Nightly", "properties": {"workflowId": "w"}}, {"id": "o", "kind": "output"}],
        "edges": [{"id": "e1", "from": "a", "to": "n", "when": "approve"}, {"id": "e2", "from": "a", "to": "o", "when": "deny"},
                  {"id": "e3", "from": "n", "to": "o"}]})";
    // The text is looked for inside the first line, so a case may give just the telling part of a
    // sentence.
    struct Case {
        std::string json;
        ChatInteractionMode mode;
        std::string text;
    };
    // The first two cases share one document that has both an approval and a sub-workflow step. In
    // plan mode the approval is the reason given, in manual mode the sub-workflow, which pins the
    // order of the checks. The third names one problem and gives the total of 2, and the last has
    // two edges from a to o, neither with a condition.
    const std::vector<Case> cases = {
        {withSub, ChatInteractionMode::Plan, "This workflow asks for approval, and plan mode answers no"},
        {withSub, ChatInteractionMode::Manual,
         "'Nightly' runs another workflow as a step, which this build cannot do yet. Remove that step to run "
         "the rest, "
         "or run the other workflow on its own."},
        {R"({"start": "a", "nodes": [{"id": "a", "kind": "agent"}]})", ChatInteractionMode::Auto,
         "This workflow cannot run yet: This workflow can never produce a result — add an Output step and "
         "connect it. "
         "(2 problems to fix.)"},
        {R"({"start": "a", "nodes": [{"id": "a", "kind": "agent", "properties": {"agentId": "writer"}}, {"id": "o", "kind": "output"}],
             "edges": [{"id": "e1", "from": "a", "to": "o"}, {"id": "e2", "from": "a", "to": "o", "order": 1}]})",
         ChatInteractionMode::Manual, "already exists without a condition"},
    };
    for (const auto& c : cases) {
        auto sink = std::make_shared<RecordingSink>();
        auto run = std::make_shared<WorkflowRun>(Doc(c.json), *Context(Writer()), sink);
        run->Mode = c.mode;
        auto transcript = ReadRun(run);
        // Two lines can come from a single delta, since the reader writes one line for each field
        // that is filled. The assertion must stop the test here, because both entries are indexed
        // below.
        ASSERT_EQ(transcript.Lines.size(), 2u) << c.text;
        EXPECT_NE(transcript.Lines[0].find(c.text), std::string::npos) << transcript.Lines[0];
        EXPECT_EQ(transcript.Lines[1], "finish:stop");
        EXPECT_TRUE(sink->Calls().empty());
    }
    // Plan mode runs a document without approvals.
    auto run = std::make_shared<WorkflowRun>(
        Doc(R"({"start": "a", "nodes": [{"id": "a", "kind": "output"}]})"), *Context(Writer()));
    // This run is also built without a sink, and its only node has no title, so the tool lines
    // show the id "a" instead.
    run->Mode = ChatInteractionMode::Plan;
    EXPECT_EQ(ReadRun(run, "hello").Lines, (std::vector<std::string>{"tool:Started:a:", "text:hello",
                                                                     "tool:Completed:a:", "finish:stop"}));
}

// Edges are tried by their order, and the one without a condition catches the rest. An input of 9
// satisfies both conditions and goes to A because that edge comes first; 3 fails "> 5" but passes
// "> 1" and goes to B; 0 fails both and goes to C. "many" is not a number, so neither comparison
// holds and it also ends at C, without failing the run.
TEST(WorkflowRunTest, ConditionsRouteToTheFirstCaseThatHolds) {
    const std::string json = R"({"start": "set", "inputs": [{"name": "n", "type": "number"}],
      "nodes": [{"id": "set", "kind": "setVariable", "properties": {"name": "seen", "value": "yes"}},
                {"id": "c", "kind": "condition"},
                {"id": "a", "kind": "output", "title": "A"}, {"id": "b", "kind": "output", "title": "B"},
                {"id": "d", "kind": "output", "title": "C"}],
      "edges": [{"id": "e0", "from": "set", "to": "c"},
                {"id": "e1", "from": "c", "to": "a", "when": "=Workflow.Inputs.n > 5 && Local.seen = \"yes\""},
                {"id": "e2", "from": "c", "to": "b", "when": "=Local.n > 1", "order": 1},
                {"id": "e3", "from": "c", "to": "d", "order": 2}]})";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"9", "A"}, {"3", "B"}, {"0", "C"}, {"many", "C"}};
    for (const auto& [n, expected] : cases) {
        auto sink = std::make_shared<RecordingSink>();
        auto run = std::make_shared<WorkflowRun>(Doc(json), *Context(Writer()), sink);
        // The value is given as text although the input is declared a number. The conditions reach
        // it under two names, Workflow.Inputs.n and Local.n.
        run->Inputs.Set("n", n);
        ReadRun(run);
        EXPECT_EQ(sink->Calls().back(), "end:ok:-:" + expected) << "n = " << n;
    }
}

// One branch only sets a variable and the other asks the agent, so the two reach the fan-in with
// different texts. One output step follows the merge.
TEST(WorkflowRunTest, FanOutRunsBranchesAndFanInMergesTheirVariables) {
    const std::string json = R"({"start": "split0",
      "nodes": [{"id": "split0", "kind": "setVariable", "properties": {"name": "city", "value": "Oslo"}},
                {"id": "f", "kind": "fanOut"},
                {"id": "l", "kind": "setVariable", "properties": {"name": "city", "value": "Bergen"}},
                {"id": "r", "kind": "agent", "properties": {"agentId": "writer", "prompt": "Summarise:"}},
                {"id": "m", "kind": "fanIn"}, {"id": "out", "kind": "output"}, {"id": "keep", "kind": "setVariable", "properties": {"name": "merged"}}],
      "edges": [{"id": "e0", "from": "split0", "to": "f"}, {"id": "e1", "from": "f", "to": "l"}, {"id": "e2", "from": "f", "to": "r", "order": 1},
                {"id": "e3", "from": "l", "to": "m"}, {"id": "e4", "from": "r", "to": "m"}, {"id": "e5", "from": "m", "to": "keep"},
                {"id": "e6", "from": "keep", "to": "out"}]})";
    auto agents = Writer();
    auto run = std::make_shared<WorkflowRun>(Doc(json), *Context(agents));
    auto transcript = ReadRun(run, "abc");
    // The step's own prompt comes first, then an empty line, then the text that reached the step.
    // That text is still "abc", because setting city to "Oslo" does not touch it. The single entry
    // also shows that the agent was asked just once.
    EXPECT_EQ(*agents->Prompts, std::vector<std::string>{"Summarise:\n\nabc"});
    auto output = std::find_if(transcript.Lines.begin(), transcript.Lines.end(),
                               [](const std::string& line) { return line.starts_with("text:"); });
    ASSERT_NE(output, transcript.Lines.end());
    EXPECT_EQ(*output, "text:Dear team") << "the merge carries the last arrival's text";
}

// Step a copies the message text into x on every pass, so with the input "go" the condition is
// true each time and the edge to the output is never taken. Only the step limit ends the run.
TEST(WorkflowRunTest, LoopStopsAtTheStepLimitWithItsSentence) {
    const std::string json =
        R"({"start": "a", "nodes": [{"id": "a", "kind": "setVariable", "properties": {"name": "x"}},
        {"id": "c", "kind": "condition"}, {"id": "o", "kind": "output"}],
        "edges": [{"id": "e1", "from": "a", "to": "c"}, {"id": "e2", "from": "c", "to": "a", "when": "=Local.x = \"go\""},
                  {"id": "e3", "from": "c", "to": "o", "order": 1}]})";
    auto sink = std::make_shared<RecordingSink>();
    auto run = std::make_shared<WorkflowRun>(Doc(json), *Context(Writer()), sink);
    run->SetMaxSteps(5);
    auto transcript = ReadRun(run, "go");
    // Guards the index below: with fewer than two lines, size() - 2 would wrap around to a huge
    // unsigned number.
    ASSERT_GE(transcript.Lines.size(), 2u);
    EXPECT_EQ(
        transcript.Lines[transcript.Lines.size() - 2],
        "text:This workflow was still going after 5 steps, so it was stopped. A step that routes back to an "
        "earlier one needs a condition that eventually sends the message out.");
    // The limit is reported as the failure point, and there is no summary since no output was
    // reached.
    EXPECT_EQ(sink->Calls().back(), "end:failed:stopped after 5 steps:-");
    // Values out of range are pulled to the nearest bound, not rejected: 0 becomes 1, and 50000
    // becomes MaxStepsLimit.
    run->SetMaxSteps(0);
    EXPECT_EQ(run->MaxSteps(), 1);
    run->SetMaxSteps(50000);
    EXPECT_EQ(run->MaxSteps(), WorkflowRun::MaxStepsLimit);
}

// Two tool steps run side by side behind a fan-out and lead to the same output without a fan-in.
// The failure of one must not keep the other's result from reaching that output.
TEST(WorkflowRunTest, AFailedStepIsReportedAndTheOtherBranchStillRuns) {
    auto boom = std::make_shared<ToolFunction>(
        "boom", "fails", std::vector<ToolParameter>{{"input"}},
        [](const vt::json::Value&, vt::CancellationToken) -> vt::Task<ToolOutput> {
            throw vt::InvalidOperationException("boom");
            // Never reached, but its presence makes the lambda a coroutine, so the exception
            // travels through the returned task instead of leaving the call directly.
            co_return ToolOutput{};
        });
    auto echo = std::make_shared<ToolFunction>(
        "echo", "echoes", std::vector<ToolParameter>{{"input"}},
        [](const vt::json::Value& arguments, vt::CancellationToken) -> vt::Task<ToolOutput> {
            // Reads the argument by the name "input", the one parameter declared above, so the
            // answer shows exactly what the step passed in.
            co_return ToolOutput::FromText("echo " + arguments.GetProperty("input").GetString());
        });
    const std::string json =
        R"({"start": "s", "nodes": [{"id": "s", "kind": "setVariable", "properties": {"name": "x", "value": "1"}},
        {"id": "f", "kind": "fanOut"},
        {"id": "bad", "kind": "tool", "title": "Bad", "properties": {"tool": "boom"}},
        {"id": "good", "kind": "tool", "properties": {"tool": "echo", "input": "=Local.x"}}, {"id": "o", "kind": "output"}],
        "edges": [{"id": "e0", "from": "s", "to": "f"}, {"id": "e1", "from": "f", "to": "bad"}, {"id": "e2", "from": "f", "to": "good", "order": 1},
                  {"id": "e3", "from": "bad", "to": "o"}, {"id": "e4", "from": "good", "to": "o"}]})";
    auto sink = std::make_shared<RecordingSink>();
    auto run = std::make_shared<WorkflowRun>(
        Doc(json), *Context(Writer(), {AgentTool::FromFunction(boom), AgentTool::FromFunction(echo)}), sink);
    auto transcript = ReadRun(run, "hi");
    auto has = [&](const std::string& line) {
        return std::find(transcript.Lines.begin(), transcript.Lines.end(), line) != transcript.Lines.end();
    };
    // A tool step uses two names in the stream: the failure carries the step title "Bad", while
    // the start line further down carries the tool name "boom".
    EXPECT_TRUE(has("tool:Failed:Bad:boom"));
    // The formula is not evaluated, although Local.x is "1" at this point. The tool gets the
    // literal characters "=Local.x".
    EXPECT_TRUE(has("tool:Started:echo:=Local.x")) << "tool inputs are passed as written";
    EXPECT_TRUE(has("tool:Completed:echo:echo =Local.x"));
    EXPECT_TRUE(has("text:echo =Local.x"));
    // This step has no input of its own, so the tool is given the message text "hi".
    EXPECT_TRUE(has("tool:Started:boom:hi"));
    EXPECT_FALSE(has("tool:Completed:boom:")) << "a tool that fails is not narrated as completed";
    auto calls = sink->Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "fail:bad:Bad:boom"), calls.end());
    // The output was produced and the run still counts as failed, with the title of the failing
    // step as the failure point and no summary.
    EXPECT_EQ(calls.back(), "end:failed:Bad:-");
}

// The same document runs in both modes: one tool marked read-only, one marked "rw", then an agent.
// In plan mode the second tool is reported as failed without being called, yet the run carries on
// to the agent.
TEST(WorkflowRunTest, APlanRunCallsOnlyReadOnlyToolsAndItsAgentsTurnsArePlanned) {
    auto calls = std::make_shared<std::vector<std::string>>();
    auto tool = [calls](std::string name, std::string risk) {
        auto function = std::make_shared<ToolFunction>(
            name, "test tool", std::vector<ToolParameter>{{"input"}},
            [calls, name](const vt::json::Value&, vt::CancellationToken) -> vt::Task<ToolOutput> {
                // Noted inside the function itself, so the list proves which tools really ran,
                // independent of what the stream says about them.
                calls->push_back(name);
                co_return ToolOutput::FromText(name + " ran");
            });
        AgentTool made = AgentTool::FromFunction(function);
        // The risk is the only thing that tells the two tools apart, and it has to be set before
        // the tool is copied into a context.
        made.Risk = std::move(risk);
        return made;
    };
    const std::string json = R"({"start": "look", "nodes": [
        {"id": "look", "kind": "tool", "properties": {"tool": "list_alerts"}},
        {"id": "ack", "kind": "tool", "properties": {"tool": "acknowledge_alert"}},
        {"id": "a", "kind": "agent", "properties": {"agentId": "writer"}}, {"id": "o", "kind": "output"}],
        "edges": [{"id": "e1", "from": "look", "to": "ack"}, {"id": "e2", "from": "ack", "to": "a"},
                  {"id": "e3", "from": "a", "to": "o"}]})";
    for (auto mode : {ChatInteractionMode::Plan, ChatInteractionMode::Manual}) {
        // The list is captured by the tools and shared by both rounds, so it is emptied first. The
        // agents are made anew and need no such step.
        calls->clear();
        auto agents = Writer();
        auto run = std::make_shared<WorkflowRun>(
            Doc(json), *Context(agents, {tool("list_alerts", "read-only"), tool("acknowledge_alert", "rw")}));
        run->Mode = mode;
        auto transcript = ReadRun(run, "go");
        const bool plan = mode == ChatInteractionMode::Plan;
        const std::vector<std::string> called =
            plan ? std::vector<std::string>{"list_alerts"} : std::vector<std::string>{"list_alerts", "acknowledge_alert"};
        EXPECT_EQ(*calls, called);
        // Compares "the line is there" with the mode, so it demands the line in plan mode and its
        // absence in manual mode.
        EXPECT_EQ(std::find(transcript.Lines.begin(), transcript.Lines.end(),
                            "tool:Failed:acknowledge_alert:not run in plan mode") != transcript.Lines.end(),
                  plan);
        // Exactly one request, carrying the run's own mode: the agent is asked once in either
        // mode, even after a tool step that was not run.
        EXPECT_EQ(*agents->Modes, std::vector<ChatInteractionMode>{mode});
    }
}

// What an agent does inside its step is passed on between that step's start and completion lines,
// while its text is held back until the output step. The agent's question appears as it is,
// without the step title that an approval step puts in front, as in "Check: Send?".
TEST(WorkflowRunTest, AgentToolActivityAndApprovalsReachTheRunStream) {
    auto agents = std::make_shared<ScriptedAgents>();
    // The script, the delta in the stream and the reader all hold this same object, so approving
    // it in the reader is what releases the waiting agent.
    auto approval = std::make_shared<ChatApproval>("Write the file — allow write_file?");
    agents->Scripts["writer"] = {
        ChatDelta{.Tool = ChatToolEvent{"write_file", "a.txt", ChatToolPhase::Started}},
        ChatDelta{.Approval = approval}, Text("written")};
    auto run = std::make_shared<WorkflowRun>(
        Doc(R"({"start": "a", "nodes": [{"id": "a", "kind": "agent", "properties": {"agentId": "writer", "prompt": "  "}},
                {"id": "o", "kind": "output"}], "edges": [{"id": "e", "from": "a", "to": "o"}]})"),
        *Context(agents));
    auto transcript = ReadRun(run, "abc", [](const ChatApproval&) { return true; });
    EXPECT_EQ(transcript.Lines,
              (std::vector<std::string>{"tool:Started:a:", "tool:Started:write_file:a.txt",
                                        "ask:Write the file — allow write_file?",
                                        "tool:Completed:a:", "tool:Started:o:", "text:written",
                                        "tool:Completed:o:", "finish:stop"}));
    // The step's prompt is only blanks, so it is left out along with the separating empty line,
    // and the agent sees the bare input.
    EXPECT_EQ(*agents->Prompts, std::vector<std::string>{"abc"});
}

// Cancelling reaches the reader as an exception, unlike a refusal or a limit, which arrive as
// ordinary text. The transcript therefore stops at the question and has no finish line, but the
// sink is still told that the run has ended.
TEST(WorkflowRunTest, CancellingWhileAnApprovalWaitsEndsTheRunAsFailed) {
    auto sink = std::make_shared<RecordingSink>();
    auto run = std::make_shared<WorkflowRun>(Doc(DraftCheckDone), *Context(Writer()), sink);
    vt::CancellationTokenSource cancel;
    auto transcript = ReadRun(
        run, "go",
        [&](const ChatApproval&) {
            // Cancelling from inside the callback guarantees that the approval is pending at that
            // moment. Returning no decision then leaves the cancellation as the only way for the
            // run to go on. Capturing by reference works because ReadRun does not return before
            // the reading is done.
            cancel.Cancel();
            return std::nullopt;
        },
        cancel.Token());
    EXPECT_NE(transcript.Failure.find("Canceled"), std::string::npos) << transcript.Failure;
    EXPECT_EQ(transcript.Lines.back(), "ask:Check: Send?");
    // Neither a failure point nor a summary: no step is blamed for a cancellation.
    EXPECT_EQ(sink->Calls().back(), "end:failed:-:-");
}

TEST(WorkflowRunTest, AReaderThatStopsEarlyStopsTheRun) {
    auto sink = std::make_shared<RecordingSink>();
    auto run = std::make_shared<WorkflowRun>(Doc(DraftCheckDone), *Context(Writer()), sink);
    // Reading stops at the first delta that carries an approval, and no answer is given to it.
    ReadRun(run, "go", {}, {}, [](const ChatDelta& delta) { return !delta.Approval; });
    // The end may be reported after ReadRun has returned, so the sink is polled, at most 200 times
    // 10 ms, about two seconds. The emptiness check must come first, since back() on an empty list
    // is undefined.
    for (int i = 0; i < 200 && (sink->Calls().empty() || !sink->Calls().back().starts_with("end:")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(sink->Calls().back(), "end:failed:-:-") << "nobody is left to answer the approval";
}

TEST(WorkflowRunTest, TimeAndAgentTurnsAreBoundedPerRun) {
    {
        auto sink = std::make_shared<RecordingSink>();
        auto run = std::make_shared<WorkflowRun>(Doc(DraftCheckDone), *Context(Writer()), sink);
        // No answer callback is given below, so the run sits at the approval until this second has
        // passed.
        run->MaxDuration = vt::TimeSpan::FromSeconds(1);
        auto transcript = ReadRun(run);
        // Running out of time is told to the reader as text and does not surface as an exception.
        EXPECT_EQ(transcript.Failure, "");
        EXPECT_NE(
            std::find(
                transcript.Lines.begin(), transcript.Lines.end(),
                "text:This workflow was still going after 1 second, so it was stopped. Runs are limited in "
                "time so that a step that never ends cannot hold them forever."),
            transcript.Lines.end());
        EXPECT_EQ(sink->Calls().back(), "end:failed:stopped after 1 second:-");
    }
    // The condition is constantly true, so Ask and the condition alternate until some limit steps
    // in, and the output is never reached.
    const std::string loop =
        R"({"start": "a", "nodes": [{"id": "a", "kind": "agent", "title": "Ask", "properties": {"agentId": "writer"}},
        {"id": "c", "kind": "condition"}, {"id": "o", "kind": "output"}],
        "edges": [{"id": "e1", "from": "a", "to": "c"}, {"id": "e2", "from": "c", "to": "a", "when": "=true"},
                  {"id": "e3", "from": "c", "to": "o", "order": 1}]})";
    auto sink = std::make_shared<RecordingSink>();
    auto agents = Writer();
    auto run = std::make_shared<WorkflowRun>(Doc(loop), *Context(agents), sink);
    // Three turns are allowed and the fourth is refused before the agent is asked, hence exactly
    // three prompts. The refusal shows up as a failure of the step Ask, which then becomes the
    // failure point of the whole run.
    run->MaxAgentTurns = 3;
    auto transcript = ReadRun(run);
    EXPECT_EQ(agents->Prompts->size(), 3u);
    EXPECT_NE(
        std::find(
            transcript.Lines.begin(), transcript.Lines.end(),
            "tool:Failed:Ask:This workflow has already asked its agents 3 times, the most one run may, so "
            "this step did not run."),
        transcript.Lines.end());
    EXPECT_EQ(sink->Calls().back(), "end:failed:Ask:-");
}

// A context that holds the run's shared state and what the executor sent.
struct FakeContext final : IStepContext {
    // Scope and key are joined with "/" into one map key, so equal keys in different scopes stay
    // apart.
    std::map<std::string, std::any> state;
    std::vector<StepPayload> sent;
    void Send(StepPayload payload) override { sent.push_back(std::move(payload)); }
    // A key that was never written gives an empty std::any, not an exception, which is what lets
    // the approval case below run on a context without history.
    std::any ReadState(const std::string& scope, const std::string& key) override {
        auto found = state.find(scope + "/" + key);
        return found == state.end() ? std::any() : found->second;
    }
    // Despite the word queue, the value is stored at once, so the next executor invoked on the
    // same context can read it.
    void QueueStateUpdate(const std::string& scope, const std::string& key, std::any value) override {
        state[scope + "/" + key] = std::move(value);
    }
};

// Feeds the executor by hand, one branch at a time, to see that it keeps quiet until the expected
// count is reached and then starts afresh.
TEST(WorkflowStepExecutorsTest, FanInMergesEachRoundOnceWithThatRoundsBranches) {
    FanInExecutor fanIn("m", 3);
    auto context = std::make_shared<FakeContext>();
    auto deliver = [&](std::string text, std::string var, std::string value) {
        WorkflowMessage message{std::move(text)};
        // With returns the changed message instead of altering the one it is called on, so its
        // result has to be assigned back.
        message = message.With(var, std::move(value));
        (void)fanIn.InvokeAsync(message, context, {}).GetResult();
    };
    deliver("one", "city", "Oslo");
    deliver("two", "n", "1");
    EXPECT_TRUE(context->sent.empty());
    deliver("three", "city", "Bergen");
    ASSERT_EQ(context->sent.size(), 1u);
    const auto& merged = std::get<WorkflowMessage>(context->sent[0]);
    // The text comes from the last arrival, while variables come from all of them, later ones
    // winning: city is "Oslo" from the first and "Bergen" from the third, so "Bergen" stays, and n
    // survives from the second.
    EXPECT_EQ(merged.Text, "three");
    EXPECT_EQ(merged.FromNodeId, std::optional<std::string>("m"));
    EXPECT_EQ(merged.Branches.size(), 3u);
    EXPECT_EQ(merged.Vars.At("city"), "Bergen");
    EXPECT_EQ(merged.Vars.At("n"), "1");
    // A second round (a loop) waits for all three branches again.
    deliver("four", "x", "1");
    deliver("five", "x", "2");
    EXPECT_EQ(context->sent.size(), 1u);
    deliver("six", "x", "3");
    ASSERT_EQ(context->sent.size(), 2u);
    // Three and not six: the branches of the first round must be gone before the second is merged.
    EXPECT_EQ(std::get<WorkflowMessage>(context->sent[1]).Branches.size(), 3u);
}

TEST(WorkflowStepExecutorsTest, SetVariableAndApprovalKeepTheMessage) {
    auto context = std::make_shared<FakeContext>();
    WorkflowMessage incoming{"Oslo"};
    // city starts as "Bergen" while the text is "Oslo", so a test can tell whether a value came
    // from the variable or from the message.
    incoming = incoming.With("city", "Bergen").With("n", "1");
    auto set = [&](std::optional<std::string> value) {
        auto out =
            SetVariableExecutor("s", "city", std::move(value)).InvokeAsync(incoming, context, {}).GetResult();
        return std::get<WorkflowMessage>(*out);
    };
    // Without a configured value the variable takes the message text, replacing "Bergen" with
    // "Oslo". The other variable, n, is carried over untouched.
    EXPECT_EQ(set(std::nullopt).Vars.At("city"), "Oslo");
    EXPECT_EQ(set(std::nullopt).Vars.At("n"), "1");
    EXPECT_EQ(set("").Vars.At("city"), "");

    // Asking returns a request holding the step id, the question and the message text. The message
    // itself is left in the context's state, since the response that comes later carries nothing
    // but the decision.
    auto request = ApprovalAskExecutor("ok", "Ship it?").InvokeAsync(incoming, context, {}).GetResult();
    EXPECT_EQ(std::get<WorkflowApprovalRequest>(*request),
              (WorkflowApprovalRequest{"ok", "Ship it?", "Oslo"}));
    // Uses the same context as the ask and the same id "ok", which is how the original message is
    // found again. It returns with its text and variables intact and the decision added as
    // Approved.
    auto resumed = ApprovalResumeExecutor("ok", "")
                       .InvokeAsync(WorkflowApprovalResponse{false}, context, {})
                       .GetResult();
    const auto& message = std::get<WorkflowMessage>(*resumed);
    EXPECT_EQ(message.Text, "Oslo");
    EXPECT_EQ(message.Approved, std::optional<bool>(false));
    EXPECT_EQ(message.Vars.At("city"), "Bergen");
    // A context in which nothing was asked has no message to restore, so the question becomes the
    // text and the step still yields a message.
    auto fresh = std::make_shared<FakeContext>();
    auto orphan = ApprovalResumeExecutor("ok", "Ship it?")
                      .InvokeAsync(WorkflowApprovalResponse{true}, fresh, {})
                      .GetResult();
    EXPECT_EQ(std::get<WorkflowMessage>(*orphan).Text, "Ship it?");
}

TEST(WorkflowStepExecutorsTest, ToolStepNamesAMissingToolAndNoAgentsRefuse) {
    ToolNodeExecutor tool("t", "read_file", std::nullopt, WorkflowBuildContext{});
    try {
        (void)tool.InvokeAsync(WorkflowMessage{"x"}, std::make_shared<FakeContext>(), {}).GetResult();
        // Reached only if the call does not throw, so a missing tool cannot go unnoticed.
        FAIL();
    } catch (const WorkflowBuildException& failure) {
        // The whole sentence is compared because it has to name both the step and the tool for
        // whoever reads the error.
        EXPECT_EQ(
            std::string(failure.what()),
            "internal: step 't' names the tool 'read_file', which was not mounted. The validator should have "
            "refused this document before the build.");
    }
    EXPECT_THROW((void)NoWorkflowAgents().CreateAsync("a", {}).GetResult(), WorkflowBuildException);
    EXPECT_EQ(ToolNodeExecutor::ResultText(ToolOutput{}), "");
    // A result that holds only JSON is turned into its written form, so the number 5 becomes the
    // text "5".
    EXPECT_EQ(ToolNodeExecutor::ResultText(ToolOutput{.Json = vt::json::Value::Number(int64_t{5})}), "5");
}

} // namespace
} // namespace Vantrel::Chat::Agents
