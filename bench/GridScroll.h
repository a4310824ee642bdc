#pragma once

// A list's wheel scroll for the list frame benchmarks: one wheel step a frame over a data grid the
// scene holds, from its selected fourth row to its end and round again.

#include "SceneFrames.h"

#include "Toolkit/Views/DataGrid.h"

#include <string>

namespace bench {

// mean_ms and p95_ms of the scrolled frames; a grid the wheel does not scroll skips the benchmark.
inline void MeasureWheelScroll(benchmark::State& state, Vantrel::UiScene& scene, Vantrel::Gfx::Surface& surface,
                               Vantrel::DataGrid& grid, const char* what) {
    grid.SetSelectedItem(grid.Items()[3]);
    RenderFrame(scene, surface, 1);
    const auto bounds = grid.Bounds();
    const Vantrel::Gfx::Point inside{bounds.CenterX(), bounds.CenterY()};
    const double overflow = double(grid.Items().size()) * grid.RowHeight() - grid.ViewportHeight();
    scene.PointerScroll(inside, -1, 0, Vantrel::KeyModifiers::None);
    if (grid.VerticalOffset() <= 0) {
        state.SkipWithError((std::string("the wheel did not scroll the ") + what).c_str());
        return;
    }
    MeasureFrames(state, [&] {
        if (grid.VerticalOffset() >= overflow) grid.SetVerticalOffset(0);
        scene.PointerScroll(inside, -1, 0, Vantrel::KeyModifiers::None);
        RenderFrame(scene, surface, 1);
        benchmark::DoNotOptimize(surface.Pixels().data());
    });
}

} // namespace bench
