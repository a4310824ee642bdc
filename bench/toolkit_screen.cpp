// A representative screen built from the toolkit's own elements — a header, a rail of 12 entries and
// a 40 × 8 grid of text cells at 1280 × 820 — rendered by the scene (update, layout, draw) into a
// raster surface at 1x and 2x density, as the window host does every frame, directly and in bands on
// several threads. Also text measurement of 10,000 short strings through the toolkit's measurement
// path, cold and warm.

#include "SceneFrames.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Surface.h"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

using namespace Vantrel;

namespace {

std::shared_ptr<UiScene> BuildScreen() {
    auto root = std::make_shared<Grid>();
    root->SetRows({GridLength::Pixel(48), GridLength::Star()});
    root->SetColumns({GridLength::Pixel(220), GridLength::Star()});
    root->SetRowSpacing(0);
    root->SetColumnSpacing(0);
    root->SetBackground(ThemeData::Default()->Colors.AppBackground);

    auto header = std::make_shared<Grid>();
    header->SetBackground(ThemeData::Default()->Colors.Surface);
    header->SetColumns({GridLength::Pixel(52), GridLength::Star(), GridLength::Pixel(120)});
    auto title = std::make_shared<Label>("Carrowen · Dispatch");
    title->SetBold(true);
    title->SetFontSize(16);
    header->Add(title, 0, 1);
    auto user = std::make_shared<Label>("J. Verhoeven");
    header->Add(user, 0, 2);
    root->Add(header, 0, 0, 1, 2);

    auto rail = std::make_shared<StackPanel>();
    rail->SetOrientation(Orientation::Vertical);
    rail->SetSpacing(4);
    rail->SetPadding(8);
    for (int i = 0; i < 12; ++i) {
        auto entry = std::make_shared<Label>(fmt::format("Destination {}", i + 1));
        entry->SetBounds(Gfx::Rect::FromXYWH(0, 0, 200, 36));
        rail->Children().Add(entry);
    }
    root->Add(rail, 1, 0);

    auto cells = std::make_shared<Grid>();
    cells->SetPadding(12);
    cells->SetRowSpacing(0);
    cells->SetColumnSpacing(0);
    std::vector<GridLength> rows(40, GridLength::Pixel(19));
    cells->SetRows(rows);
    cells->SetColumns(std::vector<GridLength>(8, GridLength::Star()));
    for (int r = 0; r < 40; ++r) {
        for (int c = 0; c < 8; ++c) {
            const std::string text = fmt::format("{} {:05}-{}", c % 2 ? "MSKU" : "Gate", r * 37 + c * 11, c);
            if (c == 7) {
                // The last column right-aligns its figures as a paragraph would.
                auto block = std::make_shared<TextBlock>(text);
                block->SetTextAlignment(Alignment::End);
                block->SetFontSize(12);
                cells->Add(block, r, c);
            } else {
                auto label = std::make_shared<Label>(text);
                label->SetFontSize(12);
                cells->Add(label, r, c);
            }
        }
    }
    root->Add(cells, 1, 1);

    auto scene = std::make_shared<UiScene>();
    scene->SetRoot(root);
    return scene;
}

// bands = 1 draws directly on the calling thread; 0 in as many bands as the surface picks.
void FrameTimes(benchmark::State& state, float density, int bands) {
    auto surface = Gfx::Surface::MakeRaster(int(1280 * density), int(820 * density), density);
    state.counters["bands"] = surface->DrawInBands(bands);
    auto scene = BuildScreen();
    scene->Root()->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    bench::RenderFrame(*scene, *surface,
                       density); // the first frame wraps and warms the caches, as in the app
    bench::MeasureSceneFrames(state, *scene, *surface, density);
}

void BM_ToolkitScreen1x(benchmark::State& state) {
    FrameTimes(state, 1, 1);
}
void BM_ToolkitScreen2x(benchmark::State& state) {
    FrameTimes(state, 2, 1);
}
void BM_ToolkitScreen1xBands(benchmark::State& state) {
    FrameTimes(state, 1, 0);
}
void BM_ToolkitScreen2xBands(benchmark::State& state) {
    FrameTimes(state, 2, 0);
}
BENCHMARK(BM_ToolkitScreen1x)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ToolkitScreen2x)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ToolkitScreen1xBands)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ToolkitScreen2xBands)->Unit(benchmark::kMillisecond)->MinTime(2);

std::vector<std::string> ShortStrings() {
    std::vector<std::string> strings;
    for (int i = 0; i < 10000; ++i)
        strings.push_back(fmt::format("Order {} · {}", i, i % 7 ? "Rotterdam" : "Hamburg"));
    return strings;
}

void BM_GlyphFallbackMeasure10kCold(benchmark::State& state) {
    const auto strings = ShortStrings();
    const auto font = ThemeData::Default()->Typography.Font(13);
    for (auto _ : state) {
        GlyphFallback::ClearMeasureCache(); // every string is a miss
        float total = 0;
        for (const auto& s : strings)
            total += GlyphFallback::Measure(s, font);
        benchmark::DoNotOptimize(total);
    }
}

void BM_GlyphFallbackMeasure10kWarm(benchmark::State& state) {
    const auto strings = ShortStrings();
    const auto font = ThemeData::Default()->Typography.Font(13);
    GlyphFallback::ClearMeasureCache();
    for (const auto& s : strings)
        GlyphFallback::Measure(s, font);
    const auto missesBefore = GlyphFallback::MeasureCacheStatistics().Misses;
    for (auto _ : state) {
        float total = 0;
        for (const auto& s : strings)
            total += GlyphFallback::Measure(s, font);
        benchmark::DoNotOptimize(total);
    }
    if (GlyphFallback::MeasureCacheStatistics().Misses != missesBefore)
        state.SkipWithError("the warm pass missed the cache");
}

BENCHMARK(BM_GlyphFallbackMeasure10kCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlyphFallbackMeasure10kWarm)->Unit(benchmark::kMillisecond);

} // namespace
