#pragma once

// A list's scroll frame at 1x: one wheel notch over the middle of the grid and the frame that follows,
// over and over, starting again from the top once the last row is in sight.

#include "FrameTimes.h"
#include "SceneFrames.h"

#include "Gfx/Surface.h"
#include "Toolkit/Core/UiScene.h"
#include "Toolkit/Views/DataGrid.h"

#include <benchmark/benchmark.h>

#include <cstddef>

namespace bench {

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

} // namespace bench
