/*
 * Lays out one row of segments, a list and a search box, and decides which of them gives way when
 * the width runs short. The constructor fixes the child order. Layout first settles the three
 * widths against the space between the edges, then places the controls from left to right.
 */
#include "Toolkit/Views/FilterStrip.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Controls/SegmentedControl.h"

#include <algorithm>

namespace Vantrel {

namespace {

constexpr float Edge = 16;
constexpr float Gap = 8;

float Gapped(float width) {
    return width > 0 ? width + Gap : 0;
}

} // namespace

FilterStrip::FilterStrip()
    : m_segments(std::make_shared<SegmentedControl>()), m_list(std::make_shared<ComboBox>()),
      m_search(std::make_shared<SearchBox>()) {
    Children().Add(m_segments);
    Children().Add(m_list);
    Children().Add(m_search);
}

void FilterStrip::Layout() {
    const auto& b = Bounds();
    const float y = b.Top + (b.Height() - RowHeight) / 2;
    const float available = b.Width() - 2 * Edge;
    const float segments =
        m_segments->Items().empty() ? 0 : std::max(m_segmentsOwnWidth, m_segments->PreferredWidth());
    const float list = m_list->Items().empty() ? 0 : ListWidth;
    float search = m_showSearch ? SearchWidth : 0;
    // The search box shrinks first. With 500 available, segments of 200 and a list of 150, it gets
    // 500 - 200 - 158 - 8 = 134, or nothing if that is below MinimumSearchWidth.
    if (search > 0 && available < Gapped(search) + Gapped(list) + segments) {
        search = std::max(0.0f, available - segments - Gapped(list) - Gap);
        if (search < MinimumSearchWidth) search = 0;
    }
    // Segments may be squeezed down to their own width, but not further.
    const float segmentsWidth = available >= segments             ? segments
                                : available >= m_segmentsOwnWidth ? available
                                                                  : 0;
    const float listWidth = available < Gapped(search) + Gapped(list) + segments ? 0 : list;

    float x = b.Left + Edge;
    const auto place = [&](UiElement& control, float width) {
        if (width > 0 && x + width <= b.Right - Edge) {
            control.Place(control.AlignInSlot(Gfx::Rect::FromXYWH(x, y, width, RowHeight)));
            x += width + Gap;
        } else {
            // A control without room gets an empty rectangle and leaves x alone, so no gap
            // remains.
            control.Place(Gfx::Rect());
        }
        control.SetIsArranged(true);
    };
    place(*m_segments, segmentsWidth);
    place(*m_list, listWidth);
    place(*m_search, search);
    Panel::Layout();
}

} // namespace Vantrel
