// A saved workflow run from a conversation with /workflow, against the scripted chat-completions
// server: an agent step whose model calls a tool that asks first, a tool step, a variable, a fan-out
// and its merge, an approval and an output; the run is kept in the chat store's run history.

#include "TestSupport/ScriptedModelServer.h"
#include "WorkflowRunFixture.h"

#include "Chat/Runtime/Agents/AgentChat.h"
#include "Chat/Runtime/Application/WorkflowAgentFactory.h"
#include "Chat/Runtime/Application/WorkflowChatRuns.h"
#include "Chat/Runtime/Application/WorkflowService.h"
#include "Chat/Data/Storage/LocalChatCache.h"

#include "TempDirectory.h"

#include <gtest/gtest.h>

namespace Vantrel::Chat::Application {
namespace {

using Vantrel::Chat::Agents::WorkflowBuildContext;
using Vantrel::Chat::Storage::ChatAgentData;
using Vantrel::Chat::Storage::LocalChatCache;
using Vantrel::Chat::Testing::ScriptedModelServer;
using Vantrel::Chat::Testing::TextAnswer;
using Vantrel::Chat::Testing::ToolCallAnswer;

// The route is topic, split, then draft and facts side by side, merge, check, and finally publish
// or held depending on the answer. Neither topic nor facts sets a value or an input, so the text
// after the workflow's name has to flow through them.
const char* Research = R"({"name": "Research", "start": "topic",
  "nodes": [{"id": "topic", "kind": "setVariable", "title": "Topic", "properties": {"name": "topic"}},
            {"id": "split", "kind": "fanOut"},
            {"id": "draft", "kind": "agent", "title": "Draft", "properties": {"agentId": "writer", "prompt": "Write about:"}},
            {"id": "facts", "kind": "tool", "title": "Facts", "properties": {"tool": "lookup"}},
            {"id": "merge", "kind": "fanIn", "title": "Merge"},
            {"id": "check", "kind": "approval", "title": "Check", "properties": {"question": "Publish?"}},
            {"id": "publish", "kind": "output", "title": "Publish"}, {"id": "held", "kind": "output", "title": "Held"}],
  "edges": [{"id": "e1", "from": "topic", "to": "split"}, {"id": "e2", "from": "split", "to": "draft"},
            {"id": "e3", "from": "split", "to": "facts", "order": 1}, {"id": "e4", "from": "draft", "to": "merge"},
            {"id": "e5", "from": "facts", "to": "merge"}, {"id": "e6", "from": "merge", "to": "check"},
            {"id": "e7", "from": "check", "to": "publish", "when": "approve"},
            {"id": "e8", "from": "check", "to": "held", "when": "deny", "order": 1}]})";

// Builds a tool with one text parameter that answers with the prefix followed by the argument, so
// "stamped " and "facts about " show in the output which tool ran. The handler holds its own
// copies of both strings because it runs after this function has returned.
std::shared_ptr<const ToolFunction> Function(std::string name, std::string parameter, std::string prefix) {
    return std::make_shared<ToolFunction>(
        name, "test tool", std::vector<ToolParameter>{{parameter}},
        [parameter, prefix](const vt::json::Value& arguments, vt::CancellationToken) -> vt::Task<ToolOutput> {
            co_return ToolOutput::FromText(prefix + arguments.GetProperty(parameter).GetString());
        });
}

// Wires a store, a service, an agent factory and a chat wrapper together, then sends chat messages
// through the wrapped streamer. The checks cover three views of the same run: the streamed lines,
// the requests the model server received, and the recorded history.
TEST(WorkflowEndToEndTest, SlashWorkflowRunsASavedWorkflowAgainstTheModelAndRecordsIt) {
    vt::testing::TempDirectory temp;
    auto store = std::make_shared<LocalChatCache>((temp / "cache").string());
    ChatAgentData writer{.Id = "writer", .Name = "Writer", .Instructions = "Be brief.", .Model = "qwen3:8b"};
    // The draft step refers to this record through its agentId "writer", so it has to be stored
    // before the workflow runs.
    store->SaveAgentAsync(writer).GetResult();
    auto service = std::make_shared<WorkflowService>(store, nullptr);
    auto saved = service->CommitAsync(std::nullopt, Vantrel::Workflows::WorkflowJson::Deserialize(Research))
                     .GetResult();
    ASSERT_TRUE(saved.Ok()) << saved.Refusal.value_or("");

    ScriptedModelServer server;
    // The two answers serve the agent's two turns: the first calls the stamp tool with "ports",
    // and the second, sent once the tool has answered, gives the text in two pieces.
    server.Script(ToolCallAnswer("stamp", R"({"note":"ports"})"));
    server.Script(TextAnswer({"Ports ", "report"}));
    // The second argument is the question put to the user before the tool runs. The lookup tool
    // further down is made without one.
    AgentTool stamp =
        AgentTool::FromFunction(Function("stamp", "note", "stamped "), "Stamp the draft — allow stamp?");
    // The callback turns a stored agent into a streamer. It captures the server and the stamp tool
    // by reference, so it must not be used after this test's locals are gone.
    auto agents = std::make_shared<WorkflowAgentFactory>(store, [&](const ChatAgentData& agent) {
        auto chat =
            AgentChat::Create(ModelEndpoint{server.BaseUrl()}, agent.Model, {stamp}, agent.Instructions);
        // Holding the shared pointer by value keeps the chat alive for as long as the streamer
        // exists.
        return ChatStreamer([chat](ChatRequest request, vt::CancellationToken cancellation) {
            return chat->StreamAsync(std::move(request), cancellation);
        });
    });
    AgentTool lookup = AgentTool::FromFunction(Function("lookup", "input", "facts about "));
    // Supplies the surroundings of a run: the agents, the tools, the model, and the session and
    // project ids that must reappear in the recorded run.
    auto runs = std::make_shared<WorkflowChatRuns>(store, service, [&] {
        return vt::Task<WorkflowRunMoment>::FromResult(WorkflowRunMoment{
            WorkflowBuildContext{agents, {lookup}, "qwen3:8b", {}}, "session1", std::string("p1"), {}});
    });
    // Plays the ordinary agent behind the wrapper. Its fixed text shows that a message was passed
    // on instead of being taken as a command.
    auto inner = [](ChatRequest, vt::CancellationToken) -> vt::AsyncGenerator<ChatDelta> {
        ChatDelta answer;
        answer.TextDelta = "from the agent";
        co_yield std::move(answer);
    };
    ChatStreamer streamer = runs->Wrap(inner);

    // Sends a conversation and drains the answer, flattening each delta into lines prefixed
    // "text:", "tool:" or "ask:" so that the checks can compare plain strings. It blocks until the
    // stream ends.
    auto read = [&](std::vector<ChatMessage> messages) {
        ChatRequest request{"qwen3:8b", vt::ReadOnlyList<ChatMessage>(std::move(messages))};
        // The streamer and the request are parameters, so the coroutine's own frame keeps them
        // alive across each await.
        auto reading = [](ChatStreamer streamer, ChatRequest request) -> vt::Task<std::vector<std::string>> {
            std::vector<std::string> lines;
            auto it = streamer(std::move(request), {}).GetAsyncEnumerator();
            while (co_await it.MoveNextAsync()) {
                const ChatDelta& delta = it.Current();
                if (delta.TextDelta) lines.push_back("text:" + *delta.TextDelta);
                if (delta.Tool)
                    lines.push_back("tool:" + std::string(vt::EnumName(delta.Tool->Phase)) + ":" +
                                    delta.Tool->Name);
                if (delta.Approval) {
                    lines.push_back("ask:" + delta.Approval->Question());
                    // Each question is answered yes while the stream is still being read. This
                    // lets the stamp tool run and also sends the check step along its "approve"
                    // edge.
                    delta.Approval->Approve();
                }
            }
            co_return lines;
        };
        return reading(streamer, std::move(request)).GetResult();
    };

    // Without a space after the command, the text is an ordinary message and reaches the inner
    // agent.
    EXPECT_EQ(read({{ChatRole::User, "/workflowResearch ports", nullptr}}),
              std::vector<std::string>{"text:from the agent"});
    // Only the latest user message decides, so the earlier "/workflow Other" is ignored. Command
    // and name match in any case, and the spaces around the input are trimmed, leaving "ports".
    const auto lines = read({{ChatRole::User, "/workflow Other", nullptr},
                             {ChatRole::Assistant, "…", nullptr},
                             {ChatRole::User, "/WORKFLOW research   ports ", nullptr}});
    auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    // The call's tool name and arguments are added to the tool's own question.
    EXPECT_TRUE(has("ask:Stamp the draft — allow stamp? (stamp note: ports)"))
        << "the agent's own tool asks through the run";
    EXPECT_TRUE(has("tool:Completed:stamp"));
    EXPECT_TRUE(has("tool:Completed:Draft"));
    EXPECT_TRUE(has("tool:Completed:lookup"));
    EXPECT_TRUE(has("ask:Check: Publish?"));
    // The facts step has no input setting, so lookup receives "ports", the text that reached the
    // step, and puts its prefix in front.
    EXPECT_TRUE(has("text:facts about ports")) << "the merge hands on the last branch to arrive";
    EXPECT_TRUE(has("tool:Completed:Publish"));
    // Held hangs on the "deny" edge alone, so after an approval it must not even start.
    EXPECT_FALSE(has("tool:Started:Held"));

    auto bodies = server.ChatBodies();
    // One request led to the tool call and one followed its result. The facts and merge steps need
    // no model, so a third request would be a surprise.
    ASSERT_EQ(bodies.size(), 2u);
    auto first = bodies[0].GetProperty("messages").EnumerateArray();
    // The last message of the first request is the step's prompt, a blank line and the text handed
    // to the step.
    EXPECT_EQ(first.back().GetProperty("content").GetString(), "Write about:\n\nports");

    auto recorded = store->ListRunsAsync().GetResult();
    // The message passed to the inner agent left no run behind, so only the real command is in the
    // history.
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].Status, Vantrel::Chat::Storage::AgentRunStatus::Done);
    EXPECT_EQ(recorded[0].Verb, "Ran · Publish");
    EXPECT_EQ(recorded[0].WorkflowId, std::optional<std::string>(saved.Saved->Id));
    EXPECT_EQ(recorded[0].SessionId, std::optional<std::string>("session1"));
    EXPECT_EQ(recorded[0].ProjectId, std::optional<std::string>("p1"));
    // Tasks are listed by step title. The fan-out has no entry of its own, and neither does the
    // Held step that was not taken.
    std::vector<std::string> tasks;
    for (const auto& task : recorded[0].Tasks) {
        tasks.push_back(task.Name);
        EXPECT_TRUE(task.Done) << task.Name;
    }
    // The merge handles each branch's message: two tasks, the first passing nothing on.
    EXPECT_EQ(tasks,
              (std::vector<std::string>{"Topic", "Draft", "Facts", "Merge", "Merge", "Check", "Publish"}));

    // An unknown name is answered directly with the names on offer. The inner agent is not asked,
    // or its text would appear among the lines.
    const auto none = read({{ChatRole::User, "/workflow nothing here", nullptr}});
    EXPECT_EQ(none, std::vector<std::string>{
                        "text:No workflow matches that. Try one of: Research. Usage: `/workflow "
                        "<name> <input>`."});
}

TEST(WorkflowEndToEndTest, MissingAgentsFailTheirStepWithASentence) {
    vt::testing::TempDirectory temp;
    auto store = std::make_shared<LocalChatCache>((temp / "cache").string());
    // The store is new and empty, so "gone" has no record and CreateAsync must throw instead of
    // handing back a streamer.
    WorkflowAgentFactory agents(store, [](const ChatAgentData&) { return ChatStreamer{}; });
    try {
        (void)agents.CreateAsync("gone", {}).GetResult();
        // Reached only when nothing was thrown, which would otherwise let the test pass without a
        // check.
        FAIL();
    } catch (const Vantrel::Chat::Agents::WorkflowBuildException& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "This workflow uses the agent 'gone', which no longer exists. Open it on "
                  "the Workflows page and pick an agent for that step.");
    }
}

TEST(WorkflowRoutingTest, PicksTheLongestMatchingName) {
    using Vantrel::Chat::Agents::WorkflowRouting;
    // A name matches at the start of the text, ignoring case, when it ends there or a space
    // follows. "Dailyx" goes on with a letter and is refused.
    EXPECT_TRUE(WorkflowRouting::Matches("Daily digest now", "daily"));
    EXPECT_TRUE(WorkflowRouting::Matches("Daily", "daily"));
    EXPECT_FALSE(WorkflowRouting::Matches("Dailyx", "daily"));
    std::vector<std::string> ran;
    // An empty name is a prefix of any text, so the third choice is there to show that it does not
    // displace a real name.
    auto list = [](vt::CancellationToken) {
        return vt::Task<std::vector<WorkflowRouting::WorkflowChoice>>::FromResult(
            std::vector<WorkflowRouting::WorkflowChoice>{{"1", "Daily"}, {"2", "Daily digest"}, {"3", ""}});
    };
    // Records the chosen id and the remaining input and yields nothing; the co_return is what
    // makes this lambda a generator.
    auto run = [&ran](std::string id, std::string input,
                      vt::CancellationToken) -> vt::AsyncGenerator<ChatDelta> {
        ran.push_back(id + "|" + input);
        co_return;
    };
    // Route hands back a stream, so it is read to the end before the recorded calls are compared.
    auto drain = [](vt::AsyncGenerator<ChatDelta> stream) -> vt::Task<> {
        auto it = stream.GetAsyncEnumerator();
        while (co_await it.MoveNextAsync()) {
        }
    };
    drain(WorkflowRouting::Route("daily digest  for Oslo ", list, run, {})).GetResult();
    drain(WorkflowRouting::Route("Daily", list, run, {})).GetResult();
    // "daily digest  for Oslo " fits both names; the longer one wins and the rest is trimmed to
    // "for Oslo". "Daily" alone leaves an empty input.
    EXPECT_EQ(ran, (std::vector<std::string>{"2|for Oslo", "1|"}));
}

} // namespace
} // namespace Vantrel::Chat::Application
