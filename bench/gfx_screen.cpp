// A representative screen drawn straight through the gfx canvas: a header bar, a rail of 12 items
// with icon-like shapes and labels, and a 40 × 8 grid of bordered text cells, at 1x and 2x density.
// Each drawn directly and in bands on several threads. Also text measurement of 10,000 short
// strings, cold (every string new) and warm (cache hits).

#include "FrameTimes.h"

#include "Gfx/Canvas.h"
#include "Gfx/Font.h"
#include "Gfx/Surface.h"
#include "Gfx/TextMeasureCache.h"
#include "Gfx/Typeface.h"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

using namespace Vantrel::Gfx;

namespace {

// Screen prepares its typefaces and strings once, and Draw then paints the same picture on
// whatever canvas it is given. FrameTimes joins the two: it makes a surface for the density, sets
// the bands, draws one frame untimed and then times the rest. The four screen benchmarks differ
// only in the density and bands they pass to it. The two measuring benchmarks don't use Screen;
// they run the same strings and font through a TextMeasureCache that is either new in each pass or
// filled beforehand.
struct Screen {
    std::shared_ptr<Typeface> regular = Typeface::FromFamily("Segoe UI Variable Text");
    std::shared_ptr<Typeface> bold = Typeface::FromFamily("Segoe UI", FontStyle::SemiBold());
    std::vector<std::string> cells;
    std::vector<std::string> rail;
    // Lives as long as the Screen, so widths measured in the first frame can be found again in
    // later ones.
    TextMeasureCache measure;

    Screen() {
        // Stored row by row, so Draw finds a cell at r * 8 + c. Row 2, column 3 holds 2 * 37 + 3 *
        // 11 = 107, written "MSKU 00107-3".
        for (int r = 0; r < 40; ++r)
            for (int c = 0; c < 8; ++c)
                cells.push_back(fmt::format("{} {:05}-{}", c % 2 ? "MSKU" : "Gate", r * 37 + c * 11, c));
        for (int i = 0; i < 12; ++i)
            rail.push_back(fmt::format("Destination {}", i + 1));
    }

    // All coordinates are for a 1280 × 820 page, and the scale alone adapts them to the density.
    // Later shapes cover earlier ones, so backgrounds must come before what stands on them.
    void Draw(Canvas& canvas, float density) {
        const float width = 1280, height = 820;
        canvas.Clear(0xFF1E1E1Eu);
        // Undone at the end of Draw. The canvas is used again for every frame, so without this a
        // density of 2 would become 4 in the second frame.
        int saved = canvas.Save();
        canvas.Scale(density, density);
        Font title(bold, 16), body(regular, 13), small(regular, 12);
        // Header bar.
        canvas.DrawRect(Rect::FromLTRB(0, 0, width, 48), Paint(0xFF2B2B2Bu, false));
        // A line of width 1 centred on 47.5 covers 47 to 48, exactly the last row of the header at
        // 1x.
        canvas.DrawLine(0, 47.5f, width, 47.5f, Paint::MakeStroke(0xFF3C3C3Cu, 1, false));
        canvas.DrawRoundRect(Rect::FromXYWH(12, 10, 28, 28), 6, 6, Paint(0xFF4CC2FFu));
        canvas.DrawSimpleText("Carrowen · Dispatch", 52, 30, title, Paint(0xFFFFFFFFu));
        canvas.DrawCircle(width - 28, 24, 14, Paint(0xFF6B6B6Bu));
        // Rail.
        canvas.DrawRect(Rect::FromLTRB(0, 48, 220, height), Paint(0xFF252526u, false));
        Paint icon = Paint::MakeStroke(0xFFCCCCCCu, 1.6f);
        icon.StrokeCap = StrokeCap::Round;
        icon.StrokeJoin = StrokeJoin::Round;
        for (int i = 0; i < 12; ++i) {
            float top = 60 + float(i) * 40;
            // One item has a highlight, drawn before its icon and label so that it doesn't hide
            // them.
            if (i == 2) canvas.DrawRoundRect(Rect::FromXYWH(8, top, 204, 36), 4, 4, Paint(0xFF37373Du));
            canvas.DrawRoundRect(Rect::FromXYWH(20, top + 10, 16, 16), 3, 3, icon);
            canvas.DrawLine(24, top + 18, 32, top + 18, icon);
            canvas.DrawSimpleText(rail[std::size_t(i)], 48, top + 23, body, Paint(0xFFE0E0E0u));
        }
        // Grid of bordered text cells.
        const float left = 232, top = 60, cellW = 128, cellH = 19;
        Paint border = Paint::MakeStroke(0xFF3C3C3Cu, 1, false);
        Paint text(0xFFD4D4D4u);
        for (int r = 0; r < 40; ++r) {
            // 40 rows of 19 from 60 end at 820, the bottom of the page, so more or taller rows
            // would run off it.
            float y = top + float(r) * cellH;
            // Odd rows are shaded first; done after the cells, the shade would cover their borders
            // and text.
            if (r % 2) canvas.DrawRect(Rect::FromXYWH(left, y, cellW * 8, cellH), Paint(0xFF2A2A2Au, false));
            for (int c = 0; c < 8; ++c) {
                float x = left + float(c) * cellW;
                // The half-pixel shift puts the thin border on whole pixels at 1x. Neighbours
                // overlap on one line: the right edge at x + 128.5 is the next cell's left edge.
                canvas.DrawRect(Rect::FromXYWH(x + 0.5f, y + 0.5f, cellW, cellH), border);
                const std::string& s = cells[std::size_t(r * 8 + c)];
                // Measured for all 320 cells, so each frame includes that many cache lookups,
                // though the width places text in the last column only.
                float w = measure.Measure(small, s);
                // The last column is right-aligned, 6 from the cell's edge: a text 70 wide starts
                // at x + 128 - 6 - 70 = x + 52.
                canvas.DrawSimpleText(s, c == 7 ? x + cellW - 6 - w : x + 6, y + 14, small, text);
            }
        }
        canvas.RestoreToCount(saved);
    }
};

// bands = 1 draws directly on the calling thread; 0 in as many bands as the surface picks.
void FrameTimes(benchmark::State& state, float density, int bands) {
    auto surface = Surface::MakeRaster(int(1280 * density), int(820 * density), density);
    // Reports the number that the call returns, since an argument of 0 leaves the choice to the
    // surface.
    state.counters["bands"] = surface->DrawInBands(bands);
    Screen screen;
    screen.Draw(surface->GetCanvas(), density); // warm glyph caches, as every frame after the first
    bench::MeasureFrames(state, [&] {
        screen.Draw(surface->GetCanvas(), density);
        benchmark::DoNotOptimize(surface->Pixels().data());
    });
}

void BM_Screen1x(benchmark::State& state) {
    FrameTimes(state, 1, 1);
}
void BM_Screen2x(benchmark::State& state) {
    FrameTimes(state, 2, 1);
}
void BM_Screen1xBands(benchmark::State& state) {
    FrameTimes(state, 1, 0);
}
void BM_Screen2xBands(benchmark::State& state) {
    FrameTimes(state, 2, 0);
}
BENCHMARK(BM_Screen1x)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Screen2x)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Screen1xBands)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Screen2xBands)->Unit(benchmark::kMillisecond)->MinTime(2);

// The running number makes all 10,000 strings different, so within one pass no string can hit the
// entry of another.
std::vector<std::string> ShortStrings() {
    std::vector<std::string> strings;
    for (int i = 0; i < 10000; ++i)
        strings.push_back(fmt::format("Order {} · {}", i, i % 7 ? "Rotterdam" : "Hamburg"));
    return strings;
}

void BM_Measure10kCold(benchmark::State& state) {
    auto strings = ShortStrings();
    Font font(Typeface::FromFamily("Segoe UI"), 13);
    for (auto _ : state) {
        TextMeasureCache cache(16384); // new every pass: every string is a miss
        float total = 0;
        for (const auto& s : strings)
            total += cache.Measure(font, s);
        // Using the sum keeps the compiler from dropping the measuring as unused work.
        benchmark::DoNotOptimize(total);
    }
}

void BM_Measure10kWarm(benchmark::State& state) {
    auto strings = ShortStrings();
    Font font(Typeface::FromFamily("Segoe UI"), 13);
    // Sized above the 10,000 strings, because the timed passes need all of them still in the
    // cache.
    TextMeasureCache cache(16384);
    for (const auto& s : strings)
        cache.Measure(font, s);
    // The filling pass misses by design, so only misses after this point count against the
    // benchmark.
    std::uint64_t missesBefore = cache.Misses();
    for (auto _ : state) {
        float total = 0;
        for (const auto& s : strings)
            total += cache.Measure(font, s);
        benchmark::DoNotOptimize(total);
    }
    // A single miss in any timed pass fails the run, as the figure would then include real
    // measuring. Tested after the loop, so the check itself costs no timed work.
    if (cache.Misses() != missesBefore) state.SkipWithError("the warm pass missed the cache");
}

BENCHMARK(BM_Measure10kCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Measure10kWarm)->Unit(benchmark::kMillisecond);

} // namespace
