#include "ChainScene.h"
#include "TestSupport/ScriptedModelServer.h"

#include "Chat/Runtime/Agents/WorkflowRun.h"
#include "Chat/Runtime/Application/WorkflowChatRuns.h"
#include "Chat/Data/Workflows/WorkflowJson.h"

#include <gtest/gtest.h>

namespace Vantrel::Chat::Testing {
namespace {

using Storage::ChatAgentData;
using Storage::WorkflowData;

// One output step titled after the workflow: its run shows that title as a finished step and the
// input as its text.
std::string Echo(const std::string& name, const std::string& title) {
    // Both arguments are pasted into the JSON unescaped, so they must hold no quotes or
    // backslashes.
    return R"({"name": ")" + name + R"(", "start": "out", "nodes": [{"id": "out", "kind": "output", "title": ")" +
           title + R"("}], "edges": []})";
}

// An agent step followed by an output step. The agent id is only text here, so a test can name an
// agent that was never saved and see the step fail at run time.
std::string AgentStep(const std::string& agentId) {
    return R"({"name": "Ask", "start": "ask",
      "nodes": [{"id": "ask", "kind": "agent", "title": "Ask", "properties": {"agentId": ")" +
           agentId + R"(", "prompt": "Say:"}},
                {"id": "out", "kind": "output", "title": "Said"}],
      "edges": [{"id": "e1", "from": "ask", "to": "out"}]})";
}

// Has an edge for "approve" only. It serves as a workflow that Plan mode refuses to start.
const char* Approval = R"({"name": "Gate", "start": "check",
  "nodes": [{"id": "check", "kind": "approval", "title": "Check", "properties": {"question": "Go?"}},
            {"id": "out", "kind": "output", "title": "Out"}],
  "edges": [{"id": "e1", "from": "check", "to": "out", "when": "approve"}]})";

class WorkflowCommandTest : public ChainScene {
protected:
    void Save(std::string id, std::string name, std::string document) {
        // GetResult waits for the write, so the workflow is in the store before the next line of a
        // test.
        store->SaveWorkflowAsync(WorkflowData{.Id = std::move(id), .Name = std::move(name), .Document = std::move(document)})
            .GetResult();
    }
    // The pane's streamer with the command in front of a model that answers "from the model".
    Application::ChatStreamer Command() {
        // Captures nothing, so the generator it returns depends on no local of this method.
        auto inner = [](ChatRequest, vt::CancellationToken) -> vt::AsyncGenerator<ChatDelta> {
            ChatDelta answer;
            answer.TextDelta = "from the model";
            co_yield std::move(answer);
        };
        return chain->WithWorkflowCommand(pane, inner);
    }
    // The text of the reply to one message, then each step's phase and name.
    std::string Reply(const std::string& message) {
        // Flattens a reply into one comparable string. An Echo workflow titled Reported, given the
        // input "x", reads "x [Started Reported] [Completed Reported]"; an empty input leaves the
        // leading blank of the first bracket.
        const auto deltas = Read(Command(), Conversation({message}));
        std::string reply = TextOf(deltas);
        for (const auto& delta : deltas)
            if (delta.Tool)
                reply += " [" + std::string(vt::EnumName(delta.Tool->Phase)) + " " + delta.Tool->Name + "]";
        return reply;
    }
    // Collects the failed steps with their details, which Reply leaves out of its string.
    std::vector<ChatToolEvent> Failures(const std::vector<ChatDelta>& deltas) {
        std::vector<ChatToolEvent> failed;
        for (const auto& delta : deltas)
            if (delta.Tool && delta.Tool->Phase == ChatToolPhase::Failed) failed.push_back(*delta.Tool);
        return failed;
    }
};

TEST_F(WorkflowCommandTest, TheCommandRunsTheLongestMatchingNameAndEverythingElseGoesToTheModel) {
    Save("w1", "Report", Echo("Report", "Reported"));
    Save("w2", "Report weekly", Echo("Report weekly", "Weekly"));
    // A nameless workflow must not catch messages that match no other name, though it is still
    // listed, as the empty entry before the first comma in the last case.
    Save("w3", "", Echo("", "Nameless"));
    Build(Inputs());
    struct Case {
        std::string message;
        std::string reply;
    };
    // The bare command and the one followed by a tab go to the model. "report weekly totals" fits
    // both names, and the longer one wins, leaving "totals" as input. "reporting" begins with
    // "report" but does not end there as a word, so it matches nothing.
    const std::vector<Case> cases = {
        {"/workflow", "from the model"},
        {"/workflow\treport weekly totals", "from the model"},
        {"/WorkFlow report totals", "totals [Started Reported] [Completed Reported]"},
        {"/workflow report weekly totals", "totals [Started Weekly] [Completed Weekly]"},
        {"/workflow Report", " [Started Reported] [Completed Reported]"},
        {"/workflow reporting",
         "No workflow matches that. Try one of: , Report, Report weekly. Usage: `/workflow <name> <input>`."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Reply(c.message), c.reply) << c.message;
}

TEST_F(WorkflowCommandTest, WithoutSavedWorkflowsTheCommandSaysHowToMakeOne) {
    Build(Inputs());
    EXPECT_EQ(Reply("/workflow report"), "There are no saved workflows yet. Draw one on the Workflows page and save "
                                         "it, then run it with `/workflow <name> <input>`.");
}

TEST_F(WorkflowCommandTest, AWorkflowThatIsGoneOrUnreadableCouldNotBeOpenedAndLeavesNoRun) {
    Save("w1", "Broken", "{ not a workflow");
    Build(Inputs());
    const std::string notOpened(Application::WorkflowChatRuns::NotOpened);
    EXPECT_EQ(Reply("/workflow broken now"), notOpened);
    // Listed when the command was typed, deleted before the run opened it.
    const auto deltas = Read(
        [this](ChatRequest request, vt::CancellationToken token) {
            // Calls the run directly with an id the store does not hold, skipping the command's
            // own lookup by name.
            return chain->RunWorkflowAsync(pane, "deleted", request.Messages[0].Text, token);
        },
        Conversation({"input"}));
    EXPECT_EQ(TextOf(deltas), notOpened);
    // The refusal still closes the reply with an ordinary "stop", and neither attempt adds a run
    // record.
    EXPECT_EQ(deltas.back().FinishReason, std::optional<std::string>("stop"));
    EXPECT_EQ(store->ListRunsAsync().GetResult().Count(), 0);
}

TEST_F(WorkflowCommandTest, ARunCarriesThePaneSessionModeAndTheWorkbenchProject) {
    Save("w1", "Report", Echo("Report", "Reported"));
    Save("w2", "Gate", Approval);
    // The project has to be offered by the source and taken in by the refresh before the workbench
    // is scoped to it.
    workbench->ProjectSource = [] { return std::vector<Presentation::ChatWorkbench::Project>{{"p1", "Ops"}}; };
    workbench->RefreshSessions();
    workbench->ScopeToProject(std::string("p1"));
    workbench->SetPaneSession(pane, std::string("s1"));
    Build(Inputs());

    EXPECT_EQ(Reply("/workflow report x"), "x [Started Reported] [Completed Reported]");
    const auto runs = store->ListRunsAsync().GetResult();
    ASSERT_EQ(runs.Count(), 1);
    EXPECT_EQ(runs[0].WorkflowId, std::optional<std::string>("w1"));
    EXPECT_EQ(runs[0].SessionId, std::optional<std::string>("s1"));
    EXPECT_EQ(runs[0].ProjectId, std::optional<std::string>("p1"));

    pane->SetMode(ChatInteractionMode::Plan);
    // The expected sentence is asked of WorkflowRun itself, so the test follows its wording; the
    // assertion makes sure there is a refusal to compare.
    const auto refusal = Agents::WorkflowRun::PlanRefusal(Workflows::WorkflowJson::Deserialize(Approval),
                                                          ChatInteractionMode::Plan);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(Reply("/workflow gate"), *refusal);
}

TEST_F(WorkflowCommandTest, AnAgentStepRunsOnTheFirstPaneModelWhenItsAgentHasNone) {
    ScriptedModelServer server;
    // One scripted answer is enough: the workflow asks the model once, as the single recorded body
    // confirms.
    server.Script(TextAnswer({"said it"}));
    store->SaveAgentAsync(ChatAgentData{.Id = "writer", .Name = "Writer", .Instructions = "Be brief."}).GetResult();
    Save("w1", "Ask", AgentStep("writer"));
    Save("w2", "Lost", AgentStep("gone"));
    auto in = Inputs();
    in.AgentEndpoint = ModelEndpoint{server.BaseUrl()};
    // The saved agent names no model, so the request has to carry the one set on the pane.
    pane->SetModel("pane-model");
    Build(in);

    EXPECT_EQ(Reply("/workflow ask hello"), "said it [Started Ask] [Completed Ask] [Started Said] [Completed Said]");
    const auto bodies = server.ChatBodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0].GetProperty("model").GetString(), "pane-model");

    // The missing agent surfaces as a failed step with a sentence in its detail, not as an
    // exception out of the stream.
    const auto failed = Failures(Read(Command(), Conversation({"/workflow lost hello"})));
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_NE(failed[0].Detail.find("This workflow uses the agent 'gone', which no longer exists."), std::string::npos)
        << failed[0].Detail;
}

TEST_F(WorkflowCommandTest, WithoutAnAgentEndpointEveryAgentStepFailsWithTheNoServerSentence) {
    // The agent exists and has a model of its own, so the absent endpoint is what makes the step
    // fail.
    store->SaveAgentAsync(ChatAgentData{.Id = "writer", .Name = "Writer", .Model = "m"}).GetResult();
    Save("w1", "Ask", AgentStep("writer"));
    Build(Inputs());
    const auto failed = Failures(Read(Command(), Conversation({"/workflow ask hello"})));
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_NE(failed[0].Detail.find(Agents::NoWorkflowAgents::Refusal), std::string::npos) << failed[0].Detail;
}

} // namespace
} // namespace Vantrel::Chat::Testing
