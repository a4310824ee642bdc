// The chat services at volume: searching a thousand sessions of the local cache for a text that only
// a few messages hold (warm: the search index has seen them before; cold: no index, every session
// whose title does not match is read and parsed), run on a pool thread as the chats list runs it, and
// reducing a 10,000-message conversation to its budget with the summary already made (warm) and from
// nothing with a summariser that answers at once (the model's own time is not part of the figure).

#include "Chat/Runtime/Application/HistoryReduction.h"
#include "Chat/Runtime/Storage/ChatSearch.h"
#include "Chat/Data/Storage/LocalChatCache.h"

#include "TempDirectory.h"

#include "vt/task_combinators.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vantrel::Chat;
using namespace Vantrel::Chat::Storage;
using Vantrel::Chat::Application::HistoryReduction;

std::vector<ChatMessage> Transcript(int n, int messages, size_t bytes) {
    std::vector<ChatMessage> transcript;
    for (int m = 0; m < messages; ++m)
        transcript.push_back({m % 2 ? ChatRole::Assistant : ChatRole::User,
                              "Message " + std::to_string(m) + " of chat " + std::to_string(n) + ": " +
                                  std::string(bytes, 'x')});
    return transcript;
}

struct Thousand {
    vt::testing::TempDirectory temp;
    std::shared_ptr<LocalChatCache> cache = std::make_shared<LocalChatCache>((temp / "cache").string());
    Thousand() {
        // About 10 KB each: a working conversation of twenty turns; one in a hundred mentions the box.
        for (int n = 0; n < 1000; ++n) {
            auto transcript = Transcript(n, 20, 480);
            if (n % 100 == 7) transcript[13].Text += " box MSCU1234567 is at gate 4";
            auto session = ChatSessionData::Create("session" + std::to_string(n), "local-model",
                                                   vt::ReadOnlyList<ChatMessage>(std::move(transcript)),
                                                   vt::DateTime(2026, 1, 1, vt::DateTimeKind::Utc) +
                                                       vt::TimeSpan::FromMinutes(n));
            cache->SaveSession(session);
        }
    }
};

Thousand& Sessions() {
    static Thousand thousand;
    return thousand;
}

void BM_SearchThousandSessionsWarm(benchmark::State& state) {
    auto& sessions = Sessions();
    ChatSearchIndex index;
    ChatSearch::SearchSessionsAsync(*sessions.cache, "mscu1234567", index).GetResult();
    for (auto _ : state) {
        auto found = vt::Run([&] {
                         return ChatSearch::SearchSessionsAsync(*sessions.cache, "mscu1234567", index);
                     }).GetResult();
        if (found.size() != 10) state.SkipWithError("the search found the wrong sessions");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_SearchThousandSessionsWarm)->Unit(benchmark::kMillisecond);

void BM_SearchThousandSessionsWithoutIndex(benchmark::State& state) {
    auto& sessions = Sessions();
    for (auto _ : state) {
        auto found = ChatSearch::SearchSessionsAsync(*sessions.cache, "mscu1234567").GetResult();
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_SearchThousandSessionsWithoutIndex)->Unit(benchmark::kMillisecond);

ChatRequest TenThousand() {
    std::vector<ChatMessage> messages{{ChatRole::System, "You dispatch container trucks."}};
    auto turns = Transcript(0, 10000, 200);
    messages.insert(messages.end(), turns.begin(), turns.end());
    return ChatRequest{.Model = "local-model",
                       .Messages = vt::ReadOnlyList<ChatMessage>(std::move(messages))};
}

std::shared_ptr<HistoryReduction> Reduction() {
    return std::make_shared<HistoryReduction>(
        [](std::string prompt, vt::CancellationToken) -> vt::Task<std::string> {
            co_return "Summary of " + std::to_string(prompt.size()) + " characters.";
        },
        60000, [] { return std::optional<std::string>("session0"); });
}

void BM_ReduceTenThousandMessagesWarm(benchmark::State& state) {
    const auto request = TenThousand();
    auto reduction = Reduction();
    reduction->ReduceAsync(request).GetResult();
    for (auto _ : state) {
        auto reduced = reduction->ReduceAsync(request).GetResult();
        if (HistoryReduction::TotalChars(reduced.Messages) > reduction->Budget())
            state.SkipWithError("the reduced conversation is over its budget");
        benchmark::DoNotOptimize(reduced);
    }
}
BENCHMARK(BM_ReduceTenThousandMessagesWarm)->Unit(benchmark::kMillisecond);

void BM_ReduceTenThousandMessagesCold(benchmark::State& state) {
    const auto request = TenThousand();
    for (auto _ : state) {
        auto reduced = Reduction()->ReduceAsync(request).GetResult();
        benchmark::DoNotOptimize(reduced);
    }
}
BENCHMARK(BM_ReduceTenThousandMessagesCold)->Unit(benchmark::kMillisecond);

} // namespace
