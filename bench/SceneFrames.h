#pragma once

// The frame the window host draws, for the toolkit's frame benchmarks: clear, scale for the density,
// let the scene render (update, layout, draw), each frame timed by MeasureFrames.

#include "FrameTimes.h"

#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"
#include "Gfx/Surface.h"

#include <benchmark/benchmark.h>

namespace bench {

inline void RenderFrame(Vantrel::UiScene& scene, Vantrel::Gfx::Surface& surface, float density) {
    auto& canvas = surface.GetCanvas();
    // As the window host does: the scene clears the surface itself.
    const int saved = canvas.Save();
    canvas.Scale(density, density);
    scene.Render(canvas, 1.0f / 60);
    canvas.RestoreToCount(saved);
}

// A scene on a raster surface of the given size at 1x, in the light theme, showing one root.
struct Screen {
    Screen(int width, int height)
        : SurfaceWidth(width), SurfaceHeight(height),
          Surface(Vantrel::Gfx::Surface::MakeRaster(width, height, 1)) {}
    void Show(const std::shared_ptr<Vantrel::UiElement>& root) {
        root->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, static_cast<float>(SurfaceWidth),
                                                     static_cast<float>(SurfaceHeight)));
        Scene->SetTheme(Vantrel::ThemeData::Light());
        Scene->SetRoot(root);
    }
    int SurfaceWidth;
    int SurfaceHeight;
    std::shared_ptr<Vantrel::UiScene> Scene = std::make_shared<Vantrel::UiScene>();
    std::shared_ptr<Vantrel::Gfx::Surface> Surface;
};

// One RenderFrame per benchmark iteration, reporting mean_ms and p95_ms.
inline void MeasureSceneFrames(benchmark::State& state, Vantrel::UiScene& scene,
                               Vantrel::Gfx::Surface& surface, float density) {
    MeasureFrames(state, [&] {
        RenderFrame(scene, surface, density);
        benchmark::DoNotOptimize(surface.Pixels().data());
    });
}

} // namespace bench
