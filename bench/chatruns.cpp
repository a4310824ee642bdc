// The chat runs page with ten thousand runs: a refresh (the rows given to the page, to its drawn frame)
// and a frame while the list scrolls. Frames at 1x, 1024 x 700.

#include "FrameTimes.h"
#include "SceneFrames.h"

#include "Chat/Workspace/Presentation/ChatRunsPage.h"
#include "Markup/ControlRegistry.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using Vantrel::Chat::Presentation::ChatActivityTask;
using Vantrel::Chat::Presentation::ChatRunnerHealthRow;
using Vantrel::Chat::Presentation::ChatRunOutcome;
using Vantrel::Chat::Presentation::ChatRunRow;
using Vantrel::Chat::Presentation::ChatRunsPage;

constexpr int Width = 1024;
constexpr int Height = 700;
// The count is also spelled out in the "10000 runs" texts and in the benchmark names, which have
// to change with it.
constexpr int RunCount = 10000;

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Forty running runs with tasks, the rest finished: chats, schedules and skipped windows on three runners.
vt::ReadOnlyList<ChatRunRow> Runs() {
    const std::vector<std::string> runners = {"local", "yard box", "quay"};
    std::vector<ChatRunRow> rows;
    rows.reserve(RunCount);
    for (int i = 0; i < RunCount; ++i) {
        // The running test comes first: run 35 divides by 7 but is running, run 41 is done and run
        // 42 failed.
        ChatRunRow row{.Id = "run-" + std::to_string(i),
                       .AgentName = "Agent " + std::to_string(i % 25),
                       .Verb = "Reconciling gate log " + std::to_string(i),
                       .Outcome = i < 40 ? ChatRunOutcome::Running
                                         : (i % 7 == 0 ? ChatRunOutcome::Failed : ChatRunOutcome::Done)};
        // Origin and runner both repeat every three rows, so they go together: runs 0, 3, 6 are
        // nightly ones on "local", and the other two runners hold only runs that come from a chat.
        row.OriginIsSession = i % 3 != 0;
        row.Origin = row.OriginIsSession ? "Project" + std::to_string(i % 50) + " \u00b7 from a chat"
                                         : "Nightly \u00b7 no session";
        row.Runner = runners[static_cast<size_t>(i) % runners.size()];
        row.ToolUses = i % 17;
        row.Tokens = 1000 + i * 13;
        row.Elapsed = vt::TimeSpan::FromSeconds(5 + i % 300);
        if (row.Outcome == ChatRunOutcome::Running) {
            // Only running rows carry tasks and a live line; the others get a finish time instead,
            // and only failed ones can be retried.
            row.Tasks = vt::ReadOnlyList<ChatActivityTask>({{"Read the bookings", 3, 1200, true}, {"Match", 1, 300}});
            row.LiveLine = "Reading gate-log.csv";
        } else {
            // The minute stays between 10 and 59, so it needs no padding: run 49 gives 09:59 and
            // run 50 gives 09:10.
            row.Finished = "Dec 19 09:" + std::to_string(10 + i % 50);
            row.Retryable = row.Outcome == ChatRunOutcome::Failed;
        }
        rows.push_back(std::move(row));
    }
    return vt::ReadOnlyList<ChatRunRow>(std::move(rows));
}

// The rows given to a shown page, until its frame is drawn.
void BM_RunsRefresh10k(benchmark::State& state) {
    // Built once outside the loop, so the samples hold the handing over and drawing of the rows,
    // not the making of their strings.
    const auto runs = Runs();
    bench::Screen screen(Width, Height);
    auto page = std::make_shared<ChatRunsPage>(Vantrel::Markup::ControlRegistry::Create());
    screen.Show(page);
    page->SetHealth(vt::ReadOnlyList<ChatRunnerHealthRow>({{"local", "up", true}, {"yard box", "down", false}}));
    // Draws the page once without runs, so that its first frame is not part of the first sample.
    bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        page->SetRuns(runs, "10000 runs");
        bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
        benchmark::DoNotOptimize(screen.Surface->Pixels().data());
        // Taken after the pixels are asked for, so a sample runs from `SetRuns` to the finished
        // frame.
        ms.push_back(Since(start));
    }
    bench::ReportFrameTimes(state, ms);
}
BENCHMARK(BM_RunsRefresh10k)->Unit(benchmark::kMillisecond);

// One wheel step through the list and the frame that shows it, down the whole list and back.
void BM_RunsScrollFrame10k(benchmark::State& state) {
    bench::Screen screen(Width, Height);
    auto page = std::make_shared<ChatRunsPage>(Vantrel::Markup::ControlRegistry::Create());
    screen.Show(page);
    page->SetRuns(Runs(), "10000 runs");
    // The rows are laid out and drawn before the loop, since the turning point below is read from
    // the scroller's `MaxOffset`.
    bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
    bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
    const auto& scroller = page->Scroller();
    float step = 120;
    bench::MeasureFrames(state, [&] {
        const float next = scroller->ScrollOffset() + step;
        // A step that reaches either end turns the direction for the next frame, while this frame
        // still goes to the end. Going up from 100, `next` is -20, the step becomes +120, the
        // offset is held at 0, and the following frame moves to 120.
        if (next >= scroller->MaxOffset() || next <= 0) step = -step;
        scroller->SetScrollOffset(std::max(0.0f, next));
        bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
        benchmark::DoNotOptimize(screen.Surface->Pixels().data());
    });
}
// The fixed count keeps the distance scrolled the same on fast and slow machines: 2000 steps of
// 120 are at most 240,000 units.
BENCHMARK(BM_RunsScrollFrame10k)->Unit(benchmark::kMillisecond)->Iterations(2000);

} // namespace
