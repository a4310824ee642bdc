// Workflows at their sizes: validating a 200-step document (the designer revalidates after every
// edit, on the frame thread), evaluating one condition (as a running graph's routing does, parsed once,
// and from its text), and a run of 1,000 super-steps through agent steps whose agents answer at once,
// which is the run's own cost without a model.

#include "Chat/Runtime/Agents/WorkflowRun.h"
#include "Chat/Runtime/Workflows/WorkflowExpression.h"
#include "Chat/Data/Workflows/WorkflowJson.h"
#include "Chat/Runtime/Workflows/WorkflowValidator.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace Vantrel::Chat;
using namespace Vantrel::Chat::Agents;
using namespace Vantrel::Workflows;

// 200 steps: runs of agent, tool, set-variable and condition steps, a fan-out with its merge every
// twenty steps, and one output at the end.
WorkflowDocument TwoHundredSteps() {
    WorkflowDocument document;
    document.Name = "Large";
    document.Start = "s0";
    document.Inputs.push_back({.Name = "count", .Type = "number"});
    // Shared by each connect call through the reference capture, so edge ids run e0, e1 and so on
    // without a repeat. The finished document has 248 edges: 149 plain links, two for each of the
    // 49 condition steps, and the last one into the output.
    int32_t edge = 0;
    auto connect = [&](const std::string& from, const std::string& to, std::optional<std::string> when = {},
                       int32_t order = 0) {
        document.Edges.push_back({"e" + std::to_string(edge++), from, to, std::move(when), order});
    };
    std::string previous;
    // Indices 0 to 198 give 199 steps, and the output appended after the loop makes 200. The kind
    // follows i % 4: s0 is an agent, s1 a tool, s2 a setVariable, s3 a condition, and s4 an agent
    // again.
    for (int i = 0; i < 199; ++i) {
        WorkflowNode node;
        node.Id = "s" + std::to_string(i);
        switch (i % 4) {
        case 0:
            node.Kind = "agent";
            node.Properties.Set("agentId", vt::json::Value::String("writer"));
            break;
        case 1:
            node.Kind = "tool";
            node.Properties.Set("tool", vt::json::Value::String("read_file"));
            break;
        case 2:
            node.Kind = "setVariable";
            node.Properties.Set("name", vt::json::Value::String("v" + std::to_string(i)));
            // For i = 2 this stores "=Local.count + 2" under the variable v2. The leading "=" is
            // the same form the edge conditions use.
            node.Properties.Set("value", vt::json::Value::String("=Local.count + " + std::to_string(i)));
            break;
        default:
            node.Kind = "condition";
        }
        if (!previous.empty()) {
            // The step before is looked up by id, so it must already be in Nodes. The pointer is
            // last read before the push_back below, so growth of the list cannot leave it dangling
            // in use.
            const WorkflowNode* before = document.Node(std::string_view(previous));
            if (before->Kind == "condition") {
                // The edge onward from a condition carries an expression and order 0. From s3 to
                // s4 it reads "=Local.count > 4".
                connect(previous, node.Id, "=Local.count > " + std::to_string(i), 0);
                connect(previous, node.Id == "s1" ? "s0" : "s0", std::nullopt, 1);
            } else {
                connect(previous, node.Id);
            }
        }
        document.Nodes.push_back(std::move(node));
        // Read back from the stored step because node has just been moved from and its Id can no
        // longer be relied on.
        previous = document.Nodes.back().Id;
    }
    document.Nodes.push_back({.Id = "out", .Kind = "output"});
    // The last step is s198, and 198 % 4 is 2, a setVariable step, so its edge to the output needs
    // no condition.
    connect(previous, "out");
    return document;
}

void BM_Validate200Steps(benchmark::State& state) {
    const WorkflowDocument document = TwoHundredSteps();
    size_t problems = 0;
    for (auto _ : state) {
        auto found = WorkflowValidator::Validate(document);
        // Kept from the latest pass and reported as a counter, so a change in what the validator
        // finds in this document shows beside the time.
        problems = found.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["problems"] = static_cast<double>(problems);
}
BENCHMARK(BM_Validate200Steps)->Unit(benchmark::kMillisecond);

// With count "3" and name "Oslo" the first two comparisons hold and the third does not, so the
// result is true whichever of && and || binds tighter.
const char* Condition = "=Local.count > 2 && Local.name = \"Oslo\" || Workflow.Inputs.count = 7";

void BM_EvaluateCompiledCondition(benchmark::State& state) {
    // The condition does not name notes. Its 2,000 characters are there so that any cost that
    // grows with the size of unrelated variables would show in the figure.
    const WorkflowValues values{{"count", "3"}, {"name", "Oslo"}, {"notes", std::string(2000, 'n')}};
    const std::vector<std::string> inputs{"count"};
    // Compiled once before the loop, so a pass times Evaluate alone. The text has to compile, as
    // the loop dereferences the result unchecked.
    auto formula = WorkflowExpression::Compile(Condition);
    for (auto _ : state)
        benchmark::DoNotOptimize(formula->Evaluate(values, &inputs));
}
BENCHMARK(BM_EvaluateCompiledCondition)->Unit(benchmark::kNanosecond);

void BM_EvaluateConditionFromText(benchmark::State& state) {
    const WorkflowValues values{{"count", "3"}, {"name", "Oslo"}, {"notes", std::string(2000, 'n')}};
    const std::vector<std::string> inputs{"count"};
    // Copied into the optional before the loop, so the timed work is EvaluateBool and not the
    // making of its argument.
    const std::optional<std::string> text = std::string(Condition);
    for (auto _ : state)
        benchmark::DoNotOptimize(WorkflowExpression::EvaluateBool(text, values, &inputs));
}
BENCHMARK(BM_EvaluateConditionFromText)->Unit(benchmark::kNanosecond);

class InstantAgents final : public IWorkflowAgentFactory {
public:
    vt::Task<ChatStreamer> CreateAsync(std::string, vt::CancellationToken) override {
        // The lambda captures nothing and Answer is static, so a streamer does not depend on this
        // factory staying alive. Each call starts a new generator.
        co_return ChatStreamer([](ChatRequest, vt::CancellationToken) { return Answer(); });
    }

private:
    static vt::AsyncGenerator<ChatDelta> Answer() {
        ChatDelta text;
        // Edge e3 in the benchmark's graph compares Local.seen with "ok", so this text and that
        // condition have to change together.
        text.TextDelta = "ok";
        co_yield std::move(text);
    }
};

// agent → condition → back to the agent, for ever; the step limit ends it.
void BM_Run1000SuperSteps(benchmark::State& state) {
    const WorkflowDocument document = WorkflowJson::Deserialize(R"({"start": "a",
      "nodes": [{"id": "a", "kind": "agent", "properties": {"agentId": "writer"}},
                {"id": "v", "kind": "setVariable", "properties": {"name": "seen"}},
                {"id": "c", "kind": "condition"}, {"id": "o", "kind": "output"}],
      "edges": [{"id": "e1", "from": "a", "to": "v"}, {"id": "e2", "from": "v", "to": "c"},
                {"id": "e3", "from": "c", "to": "a", "when": "=Local.seen = \"ok\""}, {"id": "e4", "from": "c", "to": "o", "order": 1}]})");
    WorkflowBuildContext context{std::make_shared<InstantAgents>(), {}, "m", {}};
    size_t deltas = 0;
    for (auto _ : state) {
        // A new run for each pass, so that no pass starts with steps already counted by the one
        // before.
        auto run = std::make_shared<WorkflowRun>(document, context);
        run->SetMaxSteps(1000);
        // The agent is one of three steps in the cycle, so about a third of the 1,000 super-steps
        // are agent turns. This limit stays well above that and leaves the step limit to end the
        // run.
        run->MaxAgentTurns = 1000;
        // The run is a parameter and not a capture: a coroutine copies its parameters into its
        // frame, where they last across suspensions, while captures live in the lambda object.
        auto read = [](std::shared_ptr<WorkflowRun> run) -> vt::Task<size_t> {
            size_t count = 0;
            ChatRequest request;
            auto it = run->StreamAsync(std::move(request)).GetAsyncEnumerator();
            while (co_await it.MoveNextAsync())
                ++count;
            co_return count;
        };
        deltas = read(run).GetResult();
    }
    state.counters["deltas"] = static_cast<double>(deltas);
}
BENCHMARK(BM_Run1000SuperSteps)->Unit(benchmark::kMillisecond);

} // namespace
