#pragma once

// The ring a control draws around itself while it holds the keyboard focus that Tab gave it: a press
// that focuses a control shows none, so the pointer leaves no rings behind.

namespace Vantrel {

namespace Gfx {
class Canvas;
struct Rect;
} // namespace Gfx

class UiElement;

class FocusRing {
public:
    static constexpr float Gap = 2;
    static constexpr float Stroke = 2;

    // Whether the element holds the focus and the scene shows focus (it came by the keyboard).
    static bool Shown(const UiElement& element);
    // Draws the ring just outside `bounds` with the given corner radius, when `Shown`.
    static void Draw(Gfx::Canvas& canvas, const UiElement& element, const Gfx::Rect& bounds, float radius);
};

} // namespace Vantrel
