/*
 * Places a root element inside a given rectangle by resolving its size first and then choosing
 * each axis's start from its alignment.
 */
#include "Toolkit/Core/UiElement.h"
#include "Toolkit/Core/WindowLayout.h"

#include <algorithm>

namespace Vantrel {

// For a rect from 20 to 120 across and a width of 40, Center gives x = 50 and End gives 80; other
// alignments keep the left edge, 20.
void WindowLayout::ArrangeRoot(UiElement& element, const Gfx::Rect& rect) {
    // The root is always its requested size, whatever the alignment; alignment only places it.
    const auto size = element.ResolveSize(rect.Size());
    float x = rect.Left;
    switch (element.HorizontalAlignment()) {
    case Alignment::Center:
        x = rect.Left + (rect.Width() - size.Width) * 0.5f;
        break;
    case Alignment::End:
        x = rect.Right - size.Width;
        break;
    default:
        break;
    }
    float y = rect.Top;
    switch (element.VerticalAlignment()) {
    case Alignment::Center:
        y = rect.Top + std::max(0.0f, (rect.Height() - size.Height) * 0.5f);
        break;
    case Alignment::End:
        y = rect.Bottom - size.Height;
        break;
    default:
        break;
    }
    element.Place({x, y, x + size.Width, y + size.Height});
}

} // namespace Vantrel
