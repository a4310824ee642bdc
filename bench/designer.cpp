// The workflow designer with a 300-step, 400-connection workflow at 1x and 2x: a pan frame, a zoom
// step about the pointer, one drag step to the frame that shows it, undoing the last of 1,000 edits
// (reading the snapshot back into the canvas), and revalidating after a keystroke in the inspector as
// the designer does on every edit. A run of 200 steps reports from a pool thread through the surface
// sink while the page draws: its frames, and how many frames a step's report waits before one shows it. The frame benchmarks run twice: drawn on this thread alone (second
// argument 0), and as the window draws them, in the window host's bands (1), the frame ending when its
// pixels are taken.

#include "SceneFrames.h"

#include "Chat/Workspace/Composition/WorkflowSurfaceSink.h"

#include "Chat/Runtime/Application/WorkflowHistory.h"
#include "Chat/Workspace/Workflows/Ui/ChatWorkflowsPage.h"
#include "Chat/Runtime/Workflows/Ui/WorkflowDocumentMapper.h"
#include "Chat/Workspace/Workflows/Ui/WorkflowGraphSnapshot.h"
#include "Chat/Runtime/Workflows/WorkflowValidator.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace Vantrel;
using namespace Vantrel::Workflows;
using namespace Vantrel::Workflows::Ui;

// Fifteen columns of twenty steps; each step feeds the next one down its column and the step beside
// it in the next column, which gives 400 connections with every kind of curve.
std::shared_ptr<WorkflowGraph> LargeGraph() {
    auto graph = std::make_shared<WorkflowGraph>();
    const WorkflowStepKind kinds[] = {WorkflowStepKind::Agent, WorkflowStepKind::Tool, WorkflowStepKind::Condition,
                                      WorkflowStepKind::SetVariable, WorkflowStepKind::Approval};
    for (int i = 0; i < 300; ++i) {
        WorkflowGraphNode node;
        node.Id = "s" + std::to_string(i);
        node.Kind = kinds[i % 5];
        node.Title = "Step number " + std::to_string(i);
        node.Detail = i % 2 ? "writer" : "";
        node.X = static_cast<float>((i / 20) * 220);
        node.Y = static_cast<float>((i % 20) * 100);
        node.OutPortCount = node.Kind == WorkflowStepKind::Approval ? 2 : 1;
        node.IsStart = i == 0;
        graph->Nodes.push_back(std::move(node));
    }
    int edge = 0;
    for (int i = 0; i < 300 && edge < 400; ++i) {
        const auto link = [&](int to, int port) {
            graph->Edges.push_back({"e" + std::to_string(edge++), edge % 7 == 0 ? "x > 1" : "",
                                    {"s" + std::to_string(i), WorkflowPortSide::Out, port},
                                    {"s" + std::to_string(to), WorkflowPortSide::In, 0}});
        };
        if (i % 20 != 19) link(i + 1, 0);
        if (i + 20 < 300 && edge < 400) link(i + 20, graph->Nodes[static_cast<size_t>(i)].OutPortCount - 1);
    }
    return graph;
}

struct Designer {
    explicit Designer(float density, bool banded = false)
        : Density(density), Surface(Gfx::Surface::MakeRaster(static_cast<int>(1280 * density),
                                                             static_cast<int>(800 * density), density)) {
        if (banded) Surface->DrawInBands();
        Page = std::make_shared<ChatWorkflowsPage>();
        Page->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1280, 800));
        Scene->SetTheme(ThemeData::Light());
        Scene->SetRoot(Page);
        Page->SetNothingOpen(false);
        Page->SetGraph(LargeGraph(), "Large");
        Frame();
        Frame();
        Page->Canvas()->SetZoom(0.8f);
        Frame();
    }
    void Frame() {
        bench::RenderFrame(*Scene, *Surface, Density);
        Surface->Flush();
    }
    float Density;
    std::shared_ptr<UiScene> Scene = std::make_shared<UiScene>();
    std::unique_ptr<Gfx::Surface> Surface;
    std::shared_ptr<ChatWorkflowsPage> Page;
};

void CanvasPanFrame(benchmark::State& state) {
    Designer designer(static_cast<float>(state.range(0)), state.range(1) != 0);
    auto& canvas = *designer.Page->Canvas();
    int step = 0;
    bench::MeasureFrames(state, [&] {
        const Gfx::Point pan = canvas.Pan();
        canvas.SetPan({pan.X + ((step++ / 50) % 2 ? -12.0f : 12.0f), pan.Y + 3});
        designer.Frame();
    });
}
BENCHMARK(CanvasPanFrame)->ArgsProduct({{1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(300);

void CanvasZoomStep(benchmark::State& state) {
    Designer designer(static_cast<float>(state.range(0)), state.range(1) != 0);
    auto& canvas = *designer.Page->Canvas();
    const auto b = canvas.Bounds();
    int step = 0;
    bench::MeasureFrames(state, [&] {
        canvas.ZoomAbout({b.CenterX(), b.CenterY()}, canvas.Zoom() * ((step++ / 8) % 2 ? 1 / 1.1f : 1.1f));
        designer.Frame();
    });
}
BENCHMARK(CanvasZoomStep)->ArgsProduct({{1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(300);

// One pointer move of a drag of a step with four connections, through to the frame that shows it.
void EditToNextFrame(benchmark::State& state) {
    Designer designer(static_cast<float>(state.range(0)), state.range(1) != 0);
    auto& canvas = *designer.Page->Canvas();
    const auto* node = canvas.Graph()->Node(std::string("s150"));
    const Gfx::Point grip{node->X + 70, node->Y + 27};
    canvas.OnContentPointerDown({}, grip);
    int step = 0;
    bench::MeasureFrames(state, [&] {
        const float d = static_cast<float>(10 * ((step++ % 20) - 10));
        canvas.OnContentPointerMove({}, {grip.X + d, grip.Y + d / 2});
        designer.Frame();
    });
    canvas.OnContentPointerUp({}, grip);
    state.counters["bands"] = designer.Surface->BandCount();
}
BENCHMARK(EditToNextFrame)->ArgsProduct({{1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(300);

// 1,000 recorded edits (the history keeps the last hundred); undo reads the snapshot back into the
// canvas and clears the selection, then redo restores it for the next iteration.
void UndoLastOfThousandEdits(benchmark::State& state) {
    Designer designer(1);
    auto& canvas = *designer.Page->Canvas();
    Chat::Application::WorkflowHistory history;
    history.Record(WorkflowGraphSnapshot::Write(*canvas.Graph()));
    for (int i = 0; i < 1000; ++i) {
        auto& node = canvas.Graph()->Nodes[static_cast<size_t>(i % 300)];
        node.Title = "Edit " + std::to_string(i);
        history.Record(WorkflowGraphSnapshot::Write(*canvas.Graph()), "title:" + node.Id + std::to_string(i % 2));
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto snapshot = history.Undo();
        canvas.SetGraph(std::make_shared<WorkflowGraph>(WorkflowGraphSnapshot::Read(*snapshot)));
        canvas.ClearSelection();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        history.Redo();
        state.ResumeTiming();
    }
    bench::ReportFrameTimes(state, ms);
}
BENCHMARK(UndoLastOfThousandEdits)->Unit(benchmark::kMillisecond)->Iterations(200);

// A keystroke in the step name box: the edit raised, the graph mapped to a document, validated
// without store references and the findings handed to the page, as the designer does after each edit.
void ValidationAsTheUserTypes(benchmark::State& state) {
    Designer designer(1);
    auto& page = *designer.Page;
    const WorkflowDocument previous = WorkflowDocumentMapper::ToDocument(*page.Canvas()->Graph(), "Large", nullptr);
    page.Edited.Add([&](const WorkflowEdit&) {
        const WorkflowDocument document = WorkflowDocumentMapper::ToDocument(*page.Canvas()->Graph(), "Large", &previous);
        page.SetValidation(WorkflowDocumentMapper::ToIssues(WorkflowValidator::Validate(document)));
    });
    page.Canvas()->SetSelection({vt::ReadOnlyList<std::string>({"s150"}), {}});
    auto& box = *page.Inspector()->StepNameBox();
    box.OnKeyDown({Key::End});
    int typed = 0;
    bench::MeasureFrames(state, [&] {
        if (++typed % 20 == 0)
            box.OnKeyDown({Key::Backspace});
        else
            box.OnTextInput(u'a');
    });
    state.counters["issues"] = static_cast<double>(page.Footer()->Issues().size());
}
BENCHMARK(ValidationAsTheUserTypes)->Unit(benchmark::kMillisecond)->Iterations(300);

// A chain of 200 steps in ten columns of twenty.
std::shared_ptr<WorkflowGraph> RunGraph() {
    auto graph = std::make_shared<WorkflowGraph>();
    for (int i = 0; i < 200; ++i) {
        WorkflowGraphNode node;
        node.Id = "r" + std::to_string(i);
        node.Kind = i % 4 == 3 ? WorkflowStepKind::Tool : WorkflowStepKind::Agent;
        node.Title = "Run step " + std::to_string(i);
        node.X = static_cast<float>((i / 20) * 220);
        node.Y = static_cast<float>((i % 20) * 100);
        node.IsStart = i == 0;
        graph->Nodes.push_back(std::move(node));
        if (i > 0)
            graph->Edges.push_back({"e" + std::to_string(i), "",
                                    {"r" + std::to_string(i - 1), WorkflowPortSide::Out, 0},
                                    {"r" + std::to_string(i), WorkflowPortSide::In, 0}});
    }
    return graph;
}

// Each iteration is one run: a pool thread reports the start, each step's start and completion and the
// end through the sink (the canvas, run pane and events pane posts), a step every half millisecond,
// while this thread draws the whole page frame after frame. Frame times are layout and drawing of the
// page; a step's delay counts the frames that began after its completion was posted, up to the one
// whose canvas shows it done.
void CanvasRunOfTwoHundredSteps(benchmark::State& state) {
    Designer designer(1);
    auto& page = designer.Page;
    constexpr int Steps = 200;
    std::vector<double> frames;
    std::vector<double> delays;
    std::vector<double> delayMs;
    for (auto _ : state) {
        page->Canvas()->SetGraph(RunGraph());
        designer.Frame();
        auto sink = std::make_shared<Chat::Composition::WorkflowSurfaceSink>(page);
        std::atomic<int64_t> started{0};
        std::vector<std::atomic<int64_t>> postedAt(Steps);
        std::vector<std::chrono::steady_clock::time_point> postedTime(Steps);
        std::atomic<bool> done{false};
        std::thread run([&] {
            sink->StartAsync("wf", "Two hundred steps", {}).GetResult();
            for (int i = 0; i < Steps; ++i) {
                const std::string id = "r" + std::to_string(i);
                const std::string title = "Run step " + std::to_string(i);
                sink->StartStepAsync(id, title, {}).GetResult();
                std::this_thread::sleep_for(std::chrono::microseconds(500));
                postedTime[static_cast<size_t>(i)] = std::chrono::steady_clock::now();
                postedAt[static_cast<size_t>(i)].store(started.load());
                sink->CompleteStepAsync(id, title, {}).GetResult();
            }
            sink->EndAsync(true, std::nullopt, "Run step 199", {}).GetResult();
            done.store(true);
        });
        std::vector<bool> shown(Steps, false);
        int seen = 0;
        while (seen < Steps) {
            const int64_t frame = started.fetch_add(1) + 1;
            const auto start = std::chrono::steady_clock::now();
            designer.Frame();
            const auto end = std::chrono::steady_clock::now();
            frames.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            const auto& nodes = page->Canvas()->Graph()->Nodes;
            for (int i = 0; i < Steps; ++i) {
                if (shown[static_cast<size_t>(i)] || nodes[static_cast<size_t>(i)].RunState != WorkflowRunState::Done)
                    continue;
                shown[static_cast<size_t>(i)] = true;
                ++seen;
                delays.push_back(static_cast<double>(frame - postedAt[static_cast<size_t>(i)].load()));
                delayMs.push_back(
                    std::chrono::duration<double, std::milli>(end - postedTime[static_cast<size_t>(i)]).count());
            }
        }
        run.join();
        benchmark::DoNotOptimize(done.load());
    }
    bench::ReportFrameTimes(state, frames);
    std::sort(delays.begin(), delays.end());
    std::sort(delayMs.begin(), delayMs.end());
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["delay_frames_max"] = delays.empty() ? 0 : delays.back();
    state.counters["delay_ms_p95"] =
        delayMs.empty() ? 0 : delayMs[std::min(delayMs.size() - 1, std::size_t(double(delayMs.size()) * 0.95))];
}
BENCHMARK(CanvasRunOfTwoHundredSteps)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
