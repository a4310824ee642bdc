#pragma once

// Helpers of the icon tests: where the icon font comes from, and reading drawn pixels back.

#include "Gfx/Canvas.h"
#include "Gfx/Surface.h"
#include "Toolkit/Controls/IconFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace Vantrel::Testing {

// Every test starts with the embedded font and a fresh load; tests that take the font away get it
// back here, so no test sees another's font state.
class IconFontReset : public ::testing::Test {
protected:
    void SetUp() override { IconFont::SetResourceOpener({}); }
    void TearDown() override { IconFont::SetResourceOpener({}); }

    static void RemoveFont() {
        IconFont::SetResourceOpener([](std::string_view) { return std::nullopt; });
    }
};

inline std::unique_ptr<Gfx::Surface> MakeSurface(int width, int height, float density = 1) {
    auto surface = Gfx::Surface::MakeRaster(width, height, density);
    if (density != 1) surface->GetCanvas().Scale(density, density);
    return surface;
}

// The smallest rectangle of pixels with any coverage; nothing when the surface is blank.
inline std::optional<Gfx::Rect> InkBounds(Gfx::Surface& surface) {
    std::optional<Gfx::Rect> ink;
    for (int y = 0; y < surface.Height(); ++y) {
        for (int x = 0; x < surface.Width(); ++x) {
            if (surface.PixelAt(x, y).Alpha() == 0) continue;
            auto px = Gfx::Rect::FromXYWH(float(x), float(y), 1, 1);
            ink = ink ? ink->Union(px) : px;
        }
    }
    return ink;
}

// Sum of the coverage (alpha / 255) of one column over a range of rows: the thickness of what the
// column crosses, in pixels.
inline double ColumnCoverage(Gfx::Surface& surface, int x, int fromY, int toY) {
    double sum = 0;
    for (int y = std::max(fromY, 0); y < std::min(toY, surface.Height()); ++y)
        sum += surface.PixelAt(x, y).Alpha() / 255.0;
    return sum;
}

inline bool SamePixels(Gfx::Surface& a, Gfx::Surface& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.PixelAt(x, y) != b.PixelAt(x, y)) return false;
    return true;
}

} // namespace Vantrel::Testing
