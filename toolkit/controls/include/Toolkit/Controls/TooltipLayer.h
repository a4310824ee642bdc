#pragma once

// The tooltip's look: a small shadowed box with one line of text beside the pointer, kept inside the
// window and faded in. The scene decides when it is due and calls Draw last in the frame.

#include "Gfx/Point.h"
#include "Gfx/Rect.h"

#include <string_view>

namespace Vantrel {

namespace Gfx {
class Canvas;
}

class ThemeData;

class TooltipLayer final {
public:
    TooltipLayer() = delete;

    static constexpr float FontSize = 12.5f;
    static constexpr float BoxHeight = 26;
    static constexpr float HorizontalPadding = 10;
    static constexpr float EdgeMargin = 4;

    // Where the box goes for a text of that width: right of and below the anchor, shifted left or
    // flipped above the pointer to stay 4 pixels inside area.
    static Gfx::Rect Place(float textWidth, Gfx::Point anchor, const Gfx::Rect& area);
    // alpha is the fade-in, 0..1; theme is the scene's.
    static void Draw(Gfx::Canvas& canvas, const ThemeData& theme, std::string_view text, Gfx::Point anchor,
                     const Gfx::Rect& area, float alpha);
};

} // namespace Vantrel
