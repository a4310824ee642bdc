// The chat agents page with two hundred agents and twelve projects: the layout pass alone, a fresh set of
// rows (every card and tick rebuilt, then laid out), and a whole frame. At 1x, 1024 x 700 and 1920 x 1080.

#include "FrameTimes.h"
#include "SceneFrames.h"

#include "Chat/Workspace/Presentation/ChatAgentsPage.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using Vantrel::Chat::Presentation::AgentCardText;
using Vantrel::Chat::Presentation::ChatAgentProjectTick;
using Vantrel::Chat::Presentation::ChatAgentRow;
using Vantrel::Chat::Presentation::ChatAgentsPage;

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

vt::ReadOnlyList<ChatAgentRow> Rows(int count) {
    std::vector<ChatAgentRow> rows;
    for (int i = 0; i < count; ++i) {
        const std::string summary =
            i % 3 == 0 ? std::string()
                       : AgentCardText::Summary("Reads the gate log of yard " + std::to_string(i) +
                                                " and says which boxes have waited longest, and why, in a line.");
        rows.push_back({"agent-" + std::to_string(i), "Agent " + std::to_string(i), summary,
                        AgentCardText::Meta(i % 2 ? "qwen" : "", {}, i % 4 == 0, i % 5 == 0, {}),
                        AgentCardText::Scope(i % 4), i % 7 != 0});
    }
    return rows;
}

vt::ReadOnlyList<ChatAgentProjectTick> Ticks(int count) {
    std::vector<ChatAgentProjectTick> ticks;
    for (int i = 0; i < count; ++i)
        ticks.push_back({"project-" + std::to_string(i), "Project " + std::to_string(i), i * 3, i % 3 == 0});
    return ticks;
}

struct AgentsScreen {
    AgentsScreen(int width, int height) : Screen(width, height) {
        Screen.Show(Page);
        Page->SetRows(Rows(200));
        Page->SetProjectTicks(Ticks(12));
        Page->RebuildTicks();
        bench::RenderFrame(*Screen.Scene, *Screen.Surface, 1);
    }
    bench::Screen Screen;
    std::shared_ptr<ChatAgentsPage> Page = std::make_shared<ChatAgentsPage>();
};

// The page's layout pass over its two hundred cards and the scope panel.
void BM_AgentsPageLayout200(benchmark::State& state) {
    AgentsScreen screen(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        screen.Page->Layout();
        benchmark::ClobberMemory();
        ms.push_back(Since(start));
    }
    bench::ReportFrameTimes(state, ms);
}
BENCHMARK(BM_AgentsPageLayout200)->Args({1024, 700})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// The host pushes fresh rows: every card is rebuilt and the page laid out.
void BM_AgentsPageRows200(benchmark::State& state) {
    AgentsScreen screen(1024, 700);
    const auto rows = Rows(200);
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        screen.Page->SetRows(rows);
        benchmark::ClobberMemory();
        ms.push_back(Since(start));
    }
    bench::ReportFrameTimes(state, ms);
}
BENCHMARK(BM_AgentsPageRows200)->Unit(benchmark::kMillisecond);

// A whole frame of the page: update, layout and draw.
void BM_AgentsPageFrame200(benchmark::State& state) {
    AgentsScreen screen(1024, 700);
    bench::MeasureSceneFrames(state, *screen.Screen.Scene, *screen.Screen.Surface, 1);
}
BENCHMARK(BM_AgentsPageFrame200)->Unit(benchmark::kMillisecond);

} // namespace
