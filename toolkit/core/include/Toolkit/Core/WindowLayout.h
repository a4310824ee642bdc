#pragma once

#include "Gfx/Rect.h"

namespace Vantrel {

class UiElement;

class WindowLayout final {
public:
    WindowLayout() = delete;
    // Places a root inside a window-sized rectangle at its requested size, by its alignment; a
    // centred root taller than the rectangle starts at its top.
    static void ArrangeRoot(UiElement& element, const Gfx::Rect& rect);
};

} // namespace Vantrel
