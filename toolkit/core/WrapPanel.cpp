#include "Toolkit/Core/WrapPanel.h"

#include <algorithm>

namespace Vantrel {

void WrapPanel::Layout() {
    const auto bounds = Bounds();
    const float rowStart = bounds.Left + m_padding;
    const float rowEnd = bounds.Right - m_padding;
    float x = rowStart;
    float y = bounds.Top + m_padding;
    float rowHeight = 0;

    ForEachChild([&](UiElement& child) {
        if (!child.IsVisible()) {
            child.Place(child.AlignInSlot({}));
            child.SetIsArranged(true);
            return;
        }
        child.LatchSizeRequest();
        float w = child.SizeRequest().Width;
        float h = child.SizeRequest().Height;
        if (w <= 0 && h <= 0) {
            // No request: let it measure itself in what is left of the row.
            child.Place(child.AlignInSlot({x, y, x + std::max(1.0f, rowEnd - x), y + 1}));
            child.SetIsArranged(true);
            child.Layout();
            w = child.Bounds().Width();
            h = child.Bounds().Height();
        }
        // The first item of a row never wraps: one wider than the panel sits alone and overflows.
        if (x > rowStart && x + w > rowEnd) {
            x = rowStart;
            y += rowHeight + m_rowSpacing;
            rowHeight = 0;
        }
        child.Place(child.AlignInSlot({x, y, x + w, y + h}));
        child.SetIsArranged(true);
        rowHeight = std::max(rowHeight, h);
        x += w + m_itemSpacing;
    });

    UiElement::Layout();

    const float height = Children().empty() ? 2 * m_padding : (y + rowHeight + m_padding) - bounds.Top;
    const auto& b = Bounds();
    SelfSize({b.Left, b.Top, b.Right, b.Top + height});
}

} // namespace Vantrel
