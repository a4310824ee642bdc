#pragma once

#include "Gfx/Rect.h"
#include "Toolkit/Core/ThemeTokens.h"

#include <optional>

namespace Vantrel {

namespace Gfx {
class Canvas;
}

class Elevation final {
public:
    Elevation() = delete;
    // The ambient halo at rect, then the key shadow moved down by its offset; the element's own fill
    // goes on top afterwards and must be opaque: the shadow is not drawn under the body of rect.
    static void DrawShadow(Gfx::Canvas& canvas, const Gfx::Rect& rect, float radius,
                           const ShadowSpec& shadow);
    // A rounded surface: its fill (antialiased), then its border stroked across the edge when given.
    // Surfaces drawn again and again at one size come from a kept image.
    static void DrawSurface(Gfx::Canvas& canvas, const Gfx::Rect& rect, float radius, Gfx::Color fill,
                            std::optional<Gfx::Color> border, float borderWidth);
};

} // namespace Vantrel
