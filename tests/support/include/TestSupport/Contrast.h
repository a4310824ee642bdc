#pragma once

// The contrast ratio of two colours, as the web's accessibility guidelines reckon it (1 for the same
// colour, 21 for black on white; body text wants at least 4.5, a disabled control's text at least 3),
// and that of what is drawn in an area of a surface against its background.

#include "Gfx/Color.h"
#include "Gfx/Rect.h"
#include "Gfx/Surface.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::Gfx::Testing {

inline double Contrast(Gfx::Color a, Gfx::Color b) {
    const auto luminance = [](Gfx::Color c) {
        const auto channel = [](int value) {
            const double v = value / 255.0;
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.Red()) + 0.7152 * channel(c.Green()) + 0.0722 * channel(c.Blue());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The ink drawn inside the area: the contrast of its pixel farthest from the given background.
inline double InkContrast(Gfx::Surface& surface, Gfx::Rect area, Gfx::Color background) {
    double best = 1;
    for (int y = static_cast<int>(area.Top); y < static_cast<int>(area.Bottom); ++y)
        for (int x = static_cast<int>(area.Left); x < static_cast<int>(area.Right); ++x)
            best = std::max(best, Contrast(surface.PixelAt(x, y), background));
    return best;
}

} // namespace Vantrel::Gfx::Testing
