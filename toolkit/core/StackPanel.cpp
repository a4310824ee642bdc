/*
 * Places the visible children one after another along the orientation and, when auto-sizing, then
 * fits its own bounds to them. Layout moves one cursor through the children, runs the base layout,
 * and takes the main size from the last visible child's bounds, which is why sizing follows
 * placement. The cross size comes from RestoredCross.
 */
#include "Toolkit/Core/StackPanel.h"

#include <algorithm>

namespace Vantrel {

std::shared_ptr<UiElement> StackPanel::LastVisibleChild() const {
    const auto& children = Children();
    for (auto i = children.size(); i-- > 0;)
        if (children[i]->IsVisible()) return children[i];
    return nullptr;
}

// The first source that applies wins: the present bounds if arranged or sized in percent, then the
// application's size, then the largest child request plus insets.
float StackPanel::RestoredCross(bool horizontal) const {
    const auto unit = horizontal ? WidthUnit() : HeightUnit();
    if (IsArranged() || unit == SizeUnit::Percent) return horizontal ? Bounds().Width() : Bounds().Height();
    const float appSize = horizontal ? AppSize().Width : AppSize().Height;
    if (appSize > 0) return appSize;
    float largest = 0;
    for (const auto& child : Children()) {
        const auto request = child->SizeRequest();
        largest = std::max(largest, horizontal ? request.Width : request.Height);
    }
    // The vertical insets serve both axes here, as the panel has always measured its content.
    return TopPad() + largest + m_padding;
}

void StackPanel::Layout() {
    const auto bounds = Bounds();
    const bool vertical = m_orientation == Vantrel::Orientation::Vertical;
    float x = bounds.Left + SidePad();
    float y = bounds.Top + TopPad();
    const Gfx::Size available{bounds.Width() - 2 * SidePad(), bounds.Height() - TopPad() - m_padding};
    UiElement* previous = nullptr;

    ForEachChild([&](UiElement& child) {
        if (!child.IsVisible()) {
            // A hidden child gets an empty slot but still counts as arranged. It leaves the cursor
            // and previous alone, so gaps are worked out between visible neighbours.
            child.Place(child.AlignInSlot({}));
            child.SetIsArranged(true);
            return;
        }
        // The cursor already moved on by m_spacing after the previous child, so just the
        // difference is added: spacing 8 and a gap of 12 add 4.
        if (previous) {
            const float gap = m_spacingBefore ? m_spacingBefore(*previous, child) : m_spacing;
            (vertical ? y : x) += gap - m_spacing;
        }
        const auto size = child.ResolveSize(available);
        Gfx::Rect slot;
        if (vertical) {
            // With cross stretching off, a Stretch child gets a slot of its own width, since
            // aligning it in the full width would widen it.
            const bool keepRequest = !m_stretchCross && child.HorizontalAlignment() == Alignment::Stretch;
            slot = {x, y, x + (keepRequest ? size.Width : available.Width), y + size.Height};
        } else {
            const bool keepRequest = !m_stretchCross && child.VerticalAlignment() == Alignment::Stretch;
            slot = {x, y, x + size.Width, y + (keepRequest ? size.Height : available.Height)};
        }
        child.Place(child.AlignInSlot(slot));
        child.SetIsArranged(true);
        (vertical ? y : x) += (vertical ? size.Height : size.Width) + m_spacing;
        previous = &child;
    });

    UiElement::Layout();

    if (m_autoSize && !Children().empty()) {
        // Read a size application code gave the panel itself before restoring its cross size.
        LatchSizeRequest();
        const auto last = LastVisibleChild();
        const auto& b = Bounds();
        if (vertical) {
            // With no visible child the panel shrinks to its top and bottom insets.
            const float bottom = last ? last->Bounds().Bottom : b.Top + TopPad();
            SelfSize({b.Left, b.Top, b.Left + RestoredCross(true), bottom + m_padding});
        } else {
            const float right = last ? last->Bounds().Right : b.Left + SidePad();
            SelfSize({b.Left, b.Top, right + SidePad(), b.Top + RestoredCross(false)});
        }
    }
}

} // namespace Vantrel
