// The builder's graph work: the flow layout of a 500-activity pipeline (computed, and handed out
// again from the cache on a frame that did not change the graph), one undo step in an editor with
// 1,000 steps of history, and reading 100,000 runs off the wire. Then the builder page itself at
// 1280 x 820 with that pipeline: showing it (the page's and the flow's layout), a frame of panning the
// flow, and an edit (an activity added at the end) up to the next frame.

#include <benchmark/benchmark.h>

#include "DataFactory/Application/DataFactoryRelayJsonOptions.h"
#include "DataFactory/Application/FlowLayout.h"
#include "DataFactory/Application/GraphEditor.h"
#include "DataFactory/Application/Run.h"
#include "DataFactory/Presentation/Builder/BuilderPage.h"

#include "SceneFrames.h"

#include "vt/json_bind.h"

#include <string>
#include <vector>

namespace {

using namespace Vantrel::DataFactory::Application;

// 500 activities: a spine with branches every fifth step and joins two steps later, a few dangling
// targets and one loop back, so the relaxation does real work.
PipelineGraph LargeGraph() {
    std::vector<ActivityNode> nodes;
    std::vector<ActivityEdge> edges;
    for (int32_t i = 0; i < 500; ++i) {
        nodes.push_back(ActivityNode{.Id = "activity-" + std::to_string(i),
                                     .Title = "Step " + std::to_string(i),
                                     .Kind = "Copy",
                                     .ClassName = "Step.cs"});
        if (i == 0) continue;
        auto from = "activity-" + std::to_string(i - 1);
        auto to = "activity-" + std::to_string(i);
        edges.push_back(
            ActivityEdge{.FromId = from,
                         .ToId = to,
                         .Branch = i % 5 == 0 ? std::optional<std::string>("yes") : std::nullopt});
        if (i % 5 == 0 && i + 2 < 500) {
            edges.push_back(
                ActivityEdge{.FromId = from, .ToId = "activity-" + std::to_string(i + 2), .Branch = "no"});
        }
        if (i % 50 == 0) edges.push_back(ActivityEdge{.FromId = to, .ToId = "missing-" + std::to_string(i)});
    }
    return PipelineGraph{.PipelineId = "large", .Nodes = std::move(nodes), .Edges = std::move(edges)};
}

void FlowLayoutCompute(benchmark::State& state) {
    auto graph = LargeGraph();
    for (auto _ : state)
        benchmark::DoNotOptimize(FlowLayout::Compute(graph));
}
BENCHMARK(FlowLayoutCompute)->Unit(benchmark::kMillisecond);

void FlowLayoutCachedFrame(benchmark::State& state) {
    auto graph = LargeGraph();
    FlowLayoutCache cache;
    cache.Get(graph);
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.Get(graph));
}
BENCHMARK(FlowLayoutCachedFrame)->Unit(benchmark::kMicrosecond);

void GraphEditorUndoStep(benchmark::State& state) {
    GraphEditor editor(LargeGraph());
    for (int32_t i = 0; i < 1000; ++i)
        editor.Rename("activity-" + std::to_string(i % 500), "Title " + std::to_string(i));
    for (auto _ : state) {
        if (!editor.CanUndo()) {
            state.PauseTiming();
            while (editor.CanRedo())
                editor.Redo();
            state.ResumeTiming();
        }
        editor.Undo();
    }
}
BENCHMARK(GraphEditorUndoStep)->Unit(benchmark::kMicrosecond);

void ReadRuns(benchmark::State& state) {
    std::vector<RunSummary> runs;
    runs.reserve(100000);
    auto start = vt::DateTimeOffset(vt::DateTime(2026, 3, 1, 8, 30, 0), vt::TimeSpan::FromHours(1));
    for (int32_t i = 0; i < 100000; ++i) {
        auto started = start.AddMinutes(i);
        runs.push_back(RunSummary{
            .Id = "run-" + std::to_string(i),
            .PipelineId = "sales-ledger-daily-" + std::to_string(i % 40),
            .State = i % 7 == 0 ? RunState::Failed : RunState::Succeeded,
            .Started = started,
            .Ended = started.AddMinutes(3),
            .ActivitiesDone = 7,
            .ActivitiesTotal = 9,
            .RowsMoved = 120000 + i,
            .Error = i % 7 == 0
                         ? std::optional<std::string>("The sink refused the batch: a column was missing "
                                                      "from the target table (customer_region).")
                         : std::nullopt,
            .StartedBy = i % 3 == 0 ? "Manual" : "nightly-ledger",
            .Window = i % 2 == 0
                          ? std::optional<RunWindow>(RunWindow{.Start = started.AddHours(-1), .End = started})
                          : std::nullopt});
    }
    static const std::string reply =
        vt::json::Serialize(vt::ReadOnlyList<RunSummary>(std::move(runs)), DataFactoryRelayJsonOptions());
    state.counters["MB"] = static_cast<double>(reply.size()) / 1e6;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            vt::json::Deserialize<vt::ReadOnlyList<RunSummary>>(reply, DataFactoryRelayJsonOptions()));
    }
}
BENCHMARK(ReadRuns)->Unit(benchmark::kMillisecond)->Iterations(5);

struct BuilderScene {
    std::shared_ptr<Vantrel::DataFactory::Presentation::Builder::BuilderPage> Page =
        std::make_shared<Vantrel::DataFactory::Presentation::Builder::BuilderPage>();
    std::shared_ptr<Vantrel::UiScene> Scene = std::make_shared<Vantrel::UiScene>();
    std::unique_ptr<Vantrel::Gfx::Surface> Surface = Vantrel::Gfx::Surface::MakeRaster(1280, 820, 1);

    BuilderScene() {
        Page->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
        Page->SetCollapseWidth(1280);
        Scene->SetRoot(Page);
        Page->Show(LargeGraph(), std::nullopt);
        for (int i = 0; i < 3; ++i)
            bench::RenderFrame(*Scene, *Surface, 1);
    }
};

void BuilderShowLayout(benchmark::State& state) {
    BuilderScene builder;
    const auto graph = LargeGraph();
    for (auto _ : state) {
        // A copy of the graph is a new value to the layout cache, so every pass lays the rows out anew.
        builder.Page->Show(PipelineGraph(graph), std::nullopt);
        builder.Page->Layout();
    }
}
BENCHMARK(BuilderShowLayout)->Unit(benchmark::kMillisecond);

void BuilderPanFrame(benchmark::State& state) {
    BuilderScene builder;
    float y = 0;
    bench::MeasureFrames(state, [&] {
        y -= 7;
        builder.Page->Flow()->SetPan({0, y});
        bench::RenderFrame(*builder.Scene, *builder.Surface, 1);
    });
}
BENCHMARK(BuilderPanFrame)->Unit(benchmark::kMillisecond);

void BuilderEditToFrame(benchmark::State& state) {
    BuilderScene builder;
    builder.Page->Flow()->Select("activity-3");
    bench::MeasureFrames(state, [&] {
        builder.Page->HandleKey({.Key = Vantrel::Key::D, .Modifiers = Vantrel::KeyModifiers::Control});
        bench::RenderFrame(*builder.Scene, *builder.Surface, 1);
    });
}
BENCHMARK(BuilderEditToFrame)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
