#pragma once

// A list's scroll frame at 1x for the list frame benchmarks: one wheel notch over the middle of a data
// grid the scene holds and the frame that follows, over and over, starting again from the top once the
// last row is in sight.

#include "FrameTimes.h"
#include "SceneFrames.h"

#include "Gfx/Surface.h"
#include "Toolkit/Core/UiScene.h"
#include "Toolkit/Views/DataGrid.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

namespace bench {

// mean_ms and p95_ms of the scrolled frames over a grid of `rows` rows; a grid the wheel does not
// scroll skips the benchmark with `what`.
inline void MeasureListScroll(benchmark::State& state, Vantrel::UiScene& scene,
                              Vantrel::Gfx::Surface& surface, Vantrel::DataGrid& grid, size_t rows,
                              const char* what) {
    const auto bounds = grid.Bounds();
    const Vantrel::Gfx::Point inside{bounds.CenterX(), bounds.CenterY()};
    const double overflow = double(rows) * grid.RowHeight() - grid.ViewportHeight();
    scene.PointerScroll(inside, -1, 0, Vantrel::KeyModifiers::None);
    if (grid.VerticalOffset() <= 0) {
        state.SkipWithError(what);
        return;
    }
    MeasureFrames(state, [&] {
        if (grid.VerticalOffset() >= overflow) grid.SetVerticalOffset(0);
        scene.PointerScroll(inside, -1, 0, Vantrel::KeyModifiers::None);
        RenderFrame(scene, surface, 1);
        benchmark::DoNotOptimize(surface.Pixels().data());
    });
}

// The same from the grid's selected fourth row, as a user reading a list scrolls it.
inline void MeasureWheelScroll(benchmark::State& state, Vantrel::UiScene& scene, Vantrel::Gfx::Surface& surface,
                               Vantrel::DataGrid& grid, const char* what) {
    grid.SetSelectedItem(grid.Items()[3]);
    RenderFrame(scene, surface, 1);
    const std::string refusal = std::string("the wheel did not scroll the ") + what;
    MeasureListScroll(state, scene, surface, grid, grid.Items().size(), refusal.c_str());
}

} // namespace bench
