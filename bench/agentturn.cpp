// The agent turn's own cost. A tool round (the model asks for a call, the call is narrated and made,
// its result goes back) against a model held in memory and a tool that answers at once, so what is
// measured is the loop and nothing else. And the allocations of streaming: a model server on loopback
// that sends one token every 5 ms (200 tokens/s) through the real HTTP client and the agent turn, with
// every allocation of the program counted except the server's own; the difference between a long and
// a short answer is what one token costs.

#include "Chat/Runtime/Agents/AgentChat.h"
#include "Chat/Runtime/Agents/ChatCompletionsClient.h"

#include "CountedAllocations.h"
#include "LoopbackHttpServer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Vantrel::Chat;

// A model in memory: asks for one call of "echo" per round, then answers with a word and stops.
class RoundsModel : public IChatClient {
public:
    explicit RoundsModel(int rounds) : m_rounds(rounds) {}

    vt::AsyncGenerator<CompletionUpdate> StreamAsync(std::vector<CompletionMessage> messages,
                                                     std::vector<ToolDeclaration>,
                                                     vt::CancellationToken) override {
        int done = 0;
        for (const auto& message : messages)
            if (message.Role == "tool") ++done;
        CompletionUpdate update;
        if (done < m_rounds) {
            update.ToolCalls.push_back({"call_" + std::to_string(done), "echo", R"({"text":"hello"})"});
            update.FinishReason = "tool_calls";
        } else {
            update.Text = "done";
            update.FinishReason = "stop";
        }
        co_yield std::move(update);
    }

private:
    int m_rounds;
};

class RoundsFactory : public IAgentChatClientFactory {
public:
    explicit RoundsFactory(int rounds) : m_rounds(rounds) {}
    std::shared_ptr<IChatClient> Create(const ModelEndpoint&, const std::string&) override {
        return std::make_shared<RoundsModel>(m_rounds);
    }

private:
    int m_rounds;
};

AgentTool Echo() {
    auto function = std::make_shared<ToolFunction>(
        "echo", "Answers with its text.", std::vector<ToolParameter>{{"text", "string", "what to answer"}},
        [](const vt::json::Value& arguments, vt::CancellationToken) -> vt::Task<ToolOutput> {
            co_return ToolOutput::FromText(arguments.GetProperty("text").GetString());
        });
    return AgentTool::FromFunction(function);
}

ChatRequest Question() {
    return ChatRequest{"m", vt::ReadOnlyList<ChatMessage>(std::vector<ChatMessage>{{ChatRole::User, "go"}})};
}

vt::Task<size_t> DrainAsync(std::shared_ptr<AgentChat> agent, ChatRequest request) {
    size_t deltas = 0;
    auto it = agent->StreamAsync(std::move(request)).GetAsyncEnumerator();
    while (co_await it.MoveNextAsync())
        ++deltas;
    co_return deltas;
}

// One turn of the given number of tool rounds; time per round is reported beside the turn's.
void BM_AgentToolRounds(benchmark::State& state) {
    const int rounds = static_cast<int>(state.range(0));
    auto agent = AgentChat::Create(ModelEndpoint{"http://127.0.0.1:11434/v1"}, "m", {Echo()}, "Be brief.", {},
                                   std::nullopt, {}, std::make_shared<RoundsFactory>(rounds));
    auto started = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(DrainAsync(agent, Question()).GetResult());
    double elapsedUs =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
    state.counters["rounds"] = rounds;
    // The whole turn's wall time shared among its rounds; the turn's fixed part is the 0-round figure.
    if (rounds > 0)
        state.counters["turn_us_per_round"] = elapsedUs / static_cast<double>(state.iterations() * rounds);
}
BENCHMARK(BM_AgentToolRounds)->Arg(0)->Arg(1)->Arg(10)->Arg(50)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A loopback model server streaming `tokens` tokens, one every 5 ms.
class PacedServer {
public:
    explicit PacedServer(int tokens) {
        m_server.Map(
            "POST", "/v1/chat/completions",
            [tokens](const vt::testing::LoopbackRequest&, vt::testing::LoopbackResponse& response) {
                response.ContentType = "text/event-stream";
                response.Stream = [tokens](const std::function<bool(std::string_view)>& write) {
                    CountedAllocations::Uncounted = true;
                    for (int i = 0; i < tokens; ++i) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                        if (!write(R"(data: {"choices":[{"index":0,"delta":{"content":"tok "}}]})"
                                   "\n\n"))
                            return;
                    }
                    write("data: {\"choices\":[{\"index\":0,\"delta\":{},\"finish_reason\":\"stop\"}]}\n\n"
                          "data: [DONE]\n\n");
                };
            });
        m_server.Start();
    }
    std::string BaseUrl() const { return m_server.BaseAddress() + "v1"; }

private:
    vt::testing::LoopbackHttpServer m_server;
};

vt::Task<size_t> StreamClientAsync(ChatCompletionsClient& client) {
    size_t pieces = 0;
    auto it = client.StreamAsync({{"user", "go"}}, {}).GetAsyncEnumerator();
    while (co_await it.MoveNextAsync())
        ++pieces;
    co_return pieces;
}

// Allocations of one streamed answer, counted over a short and a long answer: the counter "per_token" is
// what each further token adds. Through the client alone (state.range(0) == 0) and through the turn.
void BM_StreamingAllocationsPerToken(benchmark::State& state) {
    const bool throughTurn = state.range(0) != 0;
    constexpr int shortAnswer = 40;
    constexpr int longAnswer = 240;
    PacedServer shortServer(shortAnswer);
    PacedServer longServer(longAnswer);
    auto count = [&](PacedServer& server) {
        long long before = CountedAllocations::Count.load();
        if (throughTurn) {
            auto agent = AgentChat::Create(ModelEndpoint{server.BaseUrl()}, "m", {}, "");
            before = CountedAllocations::Count.load();
            benchmark::DoNotOptimize(DrainAsync(agent, Question()).GetResult());
        } else {
            ChatCompletionsClient client(ModelEndpoint{server.BaseUrl()}, "m");
            before = CountedAllocations::Count.load();
            benchmark::DoNotOptimize(StreamClientAsync(client).GetResult());
        }
        return CountedAllocations::Count.load() - before;
    };
    long long shortCount = 0;
    long long longCount = 0;
    for (auto _ : state) {
        shortCount = count(shortServer);
        longCount = count(longServer);
    }
    state.counters["per_token"] =
        static_cast<double>(longCount - shortCount) / static_cast<double>(longAnswer - shortAnswer);
    state.counters["short_answer_allocations"] = static_cast<double>(shortCount);
}
BENCHMARK(BM_StreamingAllocationsPerToken)
    ->ArgName("through_turn")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

} // namespace
