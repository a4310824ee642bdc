// The chat store at volume: listing a thousand sessions from the local cache (warm: the cache has
// listed them before; cold: a fresh cache, as after a start, with the index the last listing left),
// reading and saving a 5 MB session, and a synchronisation pass with nothing to do against the install
// over loopback.

#include "Chat/Data/Storage/ChatJsonRead.h"
#include "Chat/Data/Storage/ChatStoreRelayClient.h"
#include "Chat/Data/Storage/ChatSync.h"
#include "Chat/Data/Storage/LocalChatCache.h"

#include "Install/InstallServer.h"
#include "Install/TokenKeys.h"

#include "Application/Relay/HttpRelayTransport.h"
#include "Application/Relay/RelayClient.h"

#include "TempDirectory.h"

#include "vt/http_client.h"
#include "vt/io.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vantrel::Chat;
using namespace Vantrel::Chat::Storage;

ChatSessionData Conversation(int n, int messages, size_t messageBytes) {
    std::vector<ChatMessage> transcript;
    for (int m = 0; m < messages; ++m)
        transcript.push_back({m % 2 ? ChatRole::Assistant : ChatRole::User,
                              "Message " + std::to_string(m) + ": " + std::string(messageBytes, 'x')});
    const auto at = vt::DateTime(2026, 1, 1, vt::DateTimeKind::Utc) + vt::TimeSpan::FromMinutes(n);
    return ChatSessionData::Create("session" + std::to_string(n), "local-model",
                                   vt::ReadOnlyList<ChatMessage>(std::move(transcript)), at);
}

struct Thousand {
    vt::testing::TempDirectory temp;
    std::string folder = (temp / "cache").string();
    Thousand() {
        LocalChatCache cache(folder);
        // About 10 KB each: a working conversation of twenty turns.
        for (int n = 0; n < 1000; ++n)
            cache.SaveSession(Conversation(n, 20, 480));
        // As the program left them: listed once, which keeps the headers' index beside the records.
        cache.ListSessions();
    }
};

Thousand& Sessions() {
    static Thousand sessions;
    return sessions;
}

void BM_ListSessions1000Warm(benchmark::State& state) {
    LocalChatCache cache(Sessions().folder);
    cache.ListSessions();
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.ListSessions().size());
}
BENCHMARK(BM_ListSessions1000Warm)->Unit(benchmark::kMillisecond);

void BM_ListSessions1000Cold(benchmark::State& state) {
    for (auto _ : state) {
        LocalChatCache cache(Sessions().folder);
        benchmark::DoNotOptimize(cache.ListSessions().size());
    }
}
BENCHMARK(BM_ListSessions1000Cold)->Unit(benchmark::kMillisecond);

// The anchor of the cold listing: a fresh cache without the index, which parses every session file (as
// the first listing after an update does), and writes the index again.
void BM_ListSessions1000ColdWithoutIndex(benchmark::State& state) {
    const auto index = Sessions().folder + "/session-index.json";
    for (auto _ : state) {
        state.PauseTiming();
        vt::File::Delete(index);
        state.ResumeTiming();
        LocalChatCache cache(Sessions().folder);
        benchmark::DoNotOptimize(cache.ListSessions().size());
    }
}
BENCHMARK(BM_ListSessions1000ColdWithoutIndex)->Unit(benchmark::kMillisecond);

struct Large {
    vt::testing::TempDirectory temp;
    LocalChatCache cache{(temp / "cache").string()};
    ChatSessionData session = Conversation(1, 500, 10'000);
    std::string path;
    std::string text;
    Large() {
        cache.SaveSession(session);
        path = (temp / "cache" / "sessions" / "session1.json").string();
        text = vt::File::ReadAllText(path);
    }
};

Large& Big() {
    static Large large;
    return large;
}

void BM_Session5MbParse(benchmark::State& state) {
    auto& big = Big();
    for (auto _ : state)
        benchmark::DoNotOptimize(ChatJsonRead::Deserialize<ChatSessionData>(big.text)->Messages.size());
    state.counters["bytes"] = static_cast<double>(big.text.size());
}
BENCHMARK(BM_Session5MbParse)->Unit(benchmark::kMillisecond);

void BM_Session5MbSave(benchmark::State& state) {
    auto& big = Big();
    for (auto _ : state)
        big.cache.SaveSession(big.session);
    state.counters["bytes"] = static_cast<double>(big.text.size());
}
BENCHMARK(BM_Session5MbSave)->Unit(benchmark::kMillisecond);

// Both sides hold the same ten sessions, settings, projects, agents, runners and workflows: the pass
// lists, compares and purges, and moves nothing.
void BM_SyncPassNothingToDo(benchmark::State& state) {
    vt::testing::TempDirectory temp;
    Vantrel::Install::InstallServer server(
        Vantrel::Install::InstallOptions{.DataFolder = temp / "install", .DemoData = false});
    const auto token = Vantrel::Install::TokenKeys(temp / "install")
                           .Sign(R"({"aud":"api://carrowen-local","exp":9999999999,"oid":"local-user-1",)"
                                 R"("roles":["User","Admin"]})");
    auto http = std::make_shared<vt::http::HttpClient>();
    http->SetBaseAddress(vt::Uri(server.BaseAddress() + "data/"));
    http->DefaultRequestHeaders().Add("Authorization", "Bearer " + token);
    auto relay = std::make_shared<Vantrel::Application::Relay::RelayClient>(
        std::make_shared<Vantrel::Application::Relay::HttpRelayTransport>(http, "relay/"), "dev");
    ChatStoreRelayClient remote(relay);
    LocalChatCache local((temp / "cache").string());
    const auto at = vt::DateTime(2026, 1, 1, vt::DateTimeKind::Utc);
    for (int n = 0; n < 10; ++n) {
        local.SaveSession(Conversation(n, 10, 200));
        local.SaveProjectAsync(ChatProjectData::Create("p" + std::to_string(n), "Project", at)).GetResult();
        local.SaveAgentAsync(ChatAgentData::Create("a" + std::to_string(n), "Agent", at)).GetResult();
    }
    local.SaveRunnerAsync(RunnerData::Local("http://127.0.0.1:8710/", at)).GetResult();
    local.SaveWorkflowAsync({.Id = "w1", .Name = "Flow", .UpdatedUtc = at}).GetResult();
    local.SaveSettingsAsync(vt::With(ChatSettingsData::Create("m", ""), [&](auto& s) { s.UpdatedUtc = at; }))
        .GetResult();
    ChatSync::SyncAsync(local, remote).GetResult();
    for (auto _ : state) {
        const auto result = ChatSync::SyncAsync(local, remote).GetResult();
        if (result.ChangedAnything()) state.SkipWithError("the pass moved something");
    }
}
BENCHMARK(BM_SyncPassNothingToDo)->Unit(benchmark::kMillisecond);

} // namespace
