// The chat home page refreshed over a local cache of a thousand chats, fifty projects, twenty agents
// and forty runs: the snapshot the home service reads (on a pool thread, as the home wiring reads
// it, off the frame thread), the page filled from it and drawn at 1024 x 700, and both in a row.

#include "FrameTimes.h"
#include "SceneFrames.h"

#include "Chat/Runtime/Application/HomeService.h"
#include "Chat/Workspace/Presentation/ChatHomeContent.h"
#include "Chat/Data/Storage/LocalChatCache.h"

#include "TempDirectory.h"

#include "vt/task_combinators.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>

namespace {

using namespace Vantrel::Chat;
using namespace Vantrel::Chat::Storage;
using Vantrel::Chat::Application::HomeAway;
using Vantrel::Chat::Application::HomeColumns;
using Vantrel::Chat::Application::HomeService;
using Vantrel::Chat::Presentation::ChatHomeContent;
using Vantrel::Chat::Presentation::ChatHomePage;

constexpr int Width = 1024;
constexpr int Height = 700;

const vt::DateTime Start(2026, 1, 1, vt::DateTimeKind::Utc);

struct Workspace {
    vt::testing::TempDirectory temp;
    std::shared_ptr<LocalChatCache> cache = std::make_shared<LocalChatCache>((temp / "cache").string());
    Workspace() {
        for (int p = 0; p < 50; ++p)
            cache->SaveProjectAsync(ChatProjectData::Create("project" + std::to_string(p),
                                                            "Project " + std::to_string(p), Start))
                .GetResult();
        for (int a = 0; a < 20; ++a)
            cache->SaveAgentAsync(ChatAgentData::Create("agent" + std::to_string(a), "Agent " + std::to_string(a), Start))
                .GetResult();
        // A working conversation of twenty turns each, most of them in a project.
        for (int n = 0; n < 1000; ++n) {
            std::vector<ChatMessage> transcript;
            for (int m = 0; m < 20; ++m)
                transcript.push_back({m % 2 ? ChatRole::Assistant : ChatRole::User,
                                      "Message " + std::to_string(m) + " of chat " + std::to_string(n)});
            auto session = ChatSessionData::Create("session" + std::to_string(n), "local-model",
                                                   vt::ReadOnlyList<ChatMessage>(std::move(transcript)),
                                                   Start + vt::TimeSpan::FromMinutes(n));
            session.Title = "Chat " + std::to_string(n);
            if (n % 5 != 0) session.ProjectId = "project" + std::to_string(n % 50);
            cache->SaveSession(session);
        }
        for (int r = 0; r < 40; ++r) {
            auto run = AgentRunData::Start("run" + std::to_string(r), "agent" + std::to_string(r % 20),
                                           "Run " + std::to_string(r), Start + vt::TimeSpan::FromMinutes(r),
                                           AgentRunTrigger::Manual);
            if (r % 4 != 0) run.Status = AgentRunStatus::Done;
            cache->SaveRunAsync(run).GetResult();
        }
    }
};

Workspace& Data() {
    static Workspace workspace;
    return workspace;
}

std::pair<HomeColumns, HomeAway> Snapshot(HomeService& home) {
    return vt::Run([&]() -> vt::Task<std::pair<HomeColumns, HomeAway>> {
               auto columns = co_await home.ColumnsAsync();
               auto away = co_await home.AwayAsync(Start);
               co_return std::pair(std::move(columns), std::move(away));
           })
        .GetResult();
}

// The snapshot read on a pool thread and waited for.
void BM_HomeSnapshot(benchmark::State& state) {
    HomeService home(Data().cache, {});
    bench::MeasureFrames(state, [&] {
        auto snapshot = Snapshot(home);
        if (snapshot.first.Projects.size() != 50) state.SkipWithError("the snapshot lost projects");
        benchmark::DoNotOptimize(snapshot);
    });
}
BENCHMARK(BM_HomeSnapshot)->Unit(benchmark::kMillisecond);

// A read snapshot given to the page, which rebuilds its columns and draws the next frame.
void BM_HomeApply(benchmark::State& state) {
    HomeService home(Data().cache, {});
    const auto snapshot = Snapshot(home);
    bench::Screen screen(Width, Height);
    auto page = std::make_shared<ChatHomePage>();
    screen.Show(page);
    bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
    bench::MeasureFrames(state, [&] {
        ChatHomeContent::Apply(*page, snapshot.first, snapshot.second);
        bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
        benchmark::DoNotOptimize(screen.Surface->Pixels().data());
    });
}
BENCHMARK(BM_HomeApply)->Unit(benchmark::kMillisecond);

// The whole refresh: read, apply, draw.
void BM_HomeRefresh(benchmark::State& state) {
    HomeService home(Data().cache, {});
    bench::Screen screen(Width, Height);
    auto page = std::make_shared<ChatHomePage>();
    screen.Show(page);
    bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
    bench::MeasureFrames(state, [&] {
        const auto snapshot = Snapshot(home);
        ChatHomeContent::Apply(*page, snapshot.first, snapshot.second);
        bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
        benchmark::DoNotOptimize(screen.Surface->Pixels().data());
    });
}
BENCHMARK(BM_HomeRefresh)->Unit(benchmark::kMillisecond);

} // namespace
