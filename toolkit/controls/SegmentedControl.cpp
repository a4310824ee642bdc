/*
 * Draws a row of captioned segments of which one is selected, and changes the selection by click
 * or key. SegmentWidths decides the layout from the current bounds and captions, and both drawing
 * and hit testing go through it, so a click lands on the segment that is seen. Clicks and keys
 * check for disabled segments before they call SetSelectedIndex, which clamps the index and raises
 * SelectionChanged. Disabled and dashed segments are looked up by caption, not by index.
 */
#include "DashedStroke.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Core/TextElide.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include "vt/exception.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Vantrel {

namespace {

constexpr float ThumbRadius = 4;
constexpr float CaptionMargin = 8;
constexpr float DashOn = 3;
constexpr float DashOff = 3;
constexpr int CornerSteps = 6;

// The outline of a rounded rectangle as a closed polyline, so the dash walk can follow it.
std::vector<Gfx::Point> RoundRectOutline(const Gfx::Rect& rect, float radius) {
    // A radius above half the shorter side would make opposite corner arcs overlap.
    radius = std::clamp(radius, 0.0f, std::min(rect.Width(), rect.Height()) / 2);
    std::vector<Gfx::Point> points;
    points.reserve(4 * (CornerSteps + 1));
    // Corner centres clockwise from the top right, each with the angle its quarter arc starts at.
    const struct {
        // Angles grow clockwise because y points down: -90 is straight up and 0 is to the right.
        // The first arc thus runs from (Right - radius, Top) to (Right, Top + radius).
        float X, Y, Start;
    } corners[] = {{rect.Right - radius, rect.Top + radius, -90},
                   {rect.Right - radius, rect.Bottom - radius, 0},
                   {rect.Left + radius, rect.Bottom - radius, 90},
                   {rect.Left + radius, rect.Top + radius, 180}};
    for (const auto& corner : corners) {
        // Both ends of each arc are included, 7 points per corner and 28 in all. The straight
        // sides come from joining one arc's last point to the next arc's first.
        for (int step = 0; step <= CornerSteps; ++step) {
            const double degrees = corner.Start + 90.0 * step / CornerSteps;
            const double radians = degrees * std::numbers::pi / 180;
            points.push_back({corner.X + radius * static_cast<float>(std::cos(radians)),
                              corner.Y + radius * static_cast<float>(std::sin(radians))});
        }
    }
    return points;
}

} // namespace

// Does not look at whether the segment is enabled; OnClick and OnKeyDown do that first. The event
// is raised after the field is written, so a listener reads the new index, and setting the current
// index again raises nothing.
void SegmentedControl::SetSelectedIndex(int32_t value) {
    // An empty list still gives 0 as the upper bound, which keeps the clamp range valid.
    const int32_t last = std::max(0, static_cast<int32_t>(m_items.size()) - 1);
    const int32_t clamped = std::clamp(value, 0, last);
    if (clamped == m_selectedIndex) return;
    m_selectedIndex = clamped;
    SelectionChanged.Raise(m_selectedIndex);
}

bool SegmentedControl::IsSegmentEnabled(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(m_items.size())) return false;
    // Since the caption is the key, two segments with the same caption are disabled together.
    return !m_disabledSegments.contains(m_items[static_cast<size_t>(index)]);
}

// Searches from start in the direction of step, without wrapping round. When it runs off either
// end it returns the current selection, so Right on the last enabled segment changes nothing.
int32_t SegmentedControl::NextEnabled(int32_t start, int32_t step) const {
    const int32_t count = static_cast<int32_t>(m_items.size());
    // A step of zero would keep the loop below on the same index for ever.
    if (step == 0) return IsSegmentEnabled(start) ? start : m_selectedIndex;
    for (int32_t i = start; i >= 0 && i < count; i += step)
        if (IsSegmentEnabled(i)) return i;
    return m_selectedIndex;
}

// Shares the width equally if the widest caption fits, and otherwise sizes each segment by its own
// caption. With 300 available for three segments the share is 100: a widest caption of 80 needs 88
// and keeps equal widths, one of 95 needs 103 and switches to content sizes.
SegmentedControl::SegmentLayout SegmentedControl::SegmentWidths() const {
    SegmentLayout layout;
    const size_t n = m_items.size();
    if (n == 0) return layout;
    // Measured in semi-bold, the font of the selected caption, so that moving the selection never
    // changes the widths.
    const auto font = Theme().Typography.SemiBoldFont(m_fontSize);
    std::vector<float> captions;
    captions.reserve(n);
    float widest = 0;
    for (const auto& item : m_items) {
        captions.push_back(GlyphFallback::Measure(item, font));
        widest = std::max(widest, captions.back());
    }
    const float available = Bounds().Width() - 2 * Inset - static_cast<float>(n - 1) * Gap;
    const float share = available / static_cast<float>(n);
    if (share >= widest + CaptionMargin) {
        layout.Widths.assign(n, share);
        return layout;
    }
    layout.IsContentSized = true;
    float sum = 0;
    for (const float caption : captions) {
        layout.Widths.push_back(caption + CaptionPadding);
        sum += layout.Widths.back();
    }
    // Segments too wide together shrink in proportion: 400 wanted with 300 available scales each
    // by 0.75. OnDraw then shortens the captions that no longer fit.
    if (sum > available && sum > 0) {
        const float scale = available / sum;
        for (auto& width : layout.Widths)
            width *= scale;
    }
    return layout;
}

// Walks the widths from the left, so index must lie within the layout. Loops pass in one layout so
// that the captions are not measured again for each segment.
Gfx::Rect SegmentedControl::SegmentRect(const SegmentLayout& layout, int32_t index) const {
    const auto& b = Bounds();
    float x = b.Left + Inset;
    for (int32_t i = 0; i < index; ++i)
        x += layout.Widths[static_cast<size_t>(i)] + Gap;
    return Gfx::Rect::FromLTRB(x, b.Top + Inset, x + layout.Widths[static_cast<size_t>(index)],
                               b.Bottom - Inset);
}

Gfx::Rect SegmentedControl::SegmentRect(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(m_items.size()))
        throw vt::ArgumentOutOfRangeException(
            "index",
            fmt::format("The segment index {} is outside the control's {} segments.", index, m_items.size()));
    return SegmentRect(SegmentWidths(), index);
}

// The width at which captions with their padding fit without being scaled down; it adds back the
// insets and gaps that SegmentWidths takes off.
float SegmentedControl::PreferredWidth() const {
    if (m_items.empty()) return 2 * Inset;
    const auto font = Theme().Typography.SemiBoldFont(m_fontSize);
    float sum = 0;
    for (const auto& item : m_items)
        sum += GlyphFallback::Measure(item, font) + CaptionPadding;
    return sum + static_cast<float>(m_items.size() - 1) * Gap + 2 * Inset;
}

bool SegmentedControl::IsContentSized() const {
    return SegmentWidths().IsContentSized;
}

// OnClick gets no position, so the press leaves it here; the segment pressed counts, not the one
// released over.
void SegmentedControl::OnPointerDown(const PointerEvent& e) {
    m_pressX = e.X;
}

void SegmentedControl::OnClick() {
    const int32_t count = static_cast<int32_t>(m_items.size());
    if (count == 0) return;
    const auto layout = SegmentWidths();
    // A press right of every segment falls to the last one, and one in the left inset matches the
    // first.
    int32_t hit = count - 1;
    for (int32_t i = 0; i < count; ++i) {
        // The whole 2-pixel gap is not dead: its first pixel belongs to the segment on its left.
        if (SegmentRect(layout, i).Right + 1 > m_pressX) {
            hit = i;
            break;
        }
    }
    // A press on a disabled segment is dropped and does not move on to a neighbour.
    if (IsSegmentEnabled(hit)) SetSelectedIndex(hit);
}

bool SegmentedControl::OnKeyDown(const KeyEvent& e) {
    const int32_t count = static_cast<int32_t>(m_items.size());
    switch (e.Key) {
    case Key::Left:
        SetSelectedIndex(NextEnabled(m_selectedIndex - 1, -1));
        return true;
    case Key::Right:
        SetSelectedIndex(NextEnabled(m_selectedIndex + 1, 1));
        return true;
    case Key::Home:
        SetSelectedIndex(NextEnabled(0, 1));
        return true;
    case Key::End:
        // Home and End search inwards from their edge, so they land on the first or last enabled
        // segment.
        SetSelectedIndex(NextEnabled(count - 1, -1));
        return true;
    default:
        return false;
    }
}

void SegmentedControl::OnDraw(Gfx::Canvas& canvas) {
    if (m_items.empty()) return;
    const auto& theme = Theme();
    const auto& c = theme.Colors;
    const bool enabled = IsEffectivelyEnabled();
    const auto& b = Bounds();
    const float radius = theme.CornerRadius.Medium;

    canvas.DrawRoundRect(b, radius, radius, Gfx::Paint(c.ControlDisabled, true));
    const auto outline = !enabled ? c.BorderDisabled : IsFocused() ? c.Accent : c.Border;
    canvas.DrawRoundRect(b, radius, radius, Gfx::Paint::MakeStroke(outline, IsFocused() ? 2.0f : 1.0f));

    const auto layout = SegmentWidths();
    const int32_t count = static_cast<int32_t>(m_items.size());
    // An index left behind by a shortened Items list selects nothing visible.
    const bool hasThumb = m_selectedIndex >= 0 && m_selectedIndex < count;
    if (hasThumb)
        canvas.DrawRoundRect(SegmentRect(layout, m_selectedIndex), ThumbRadius, ThumbRadius,
                             Gfx::Paint(enabled ? c.Accent : c.AccentDisabled, true));

    if (!m_dashedSegments.empty()) {
        const auto dash = Gfx::Paint::MakeStroke(enabled ? c.Border : c.BorderDisabled, 1);
        for (int32_t i = 0; i < count; ++i) {
            if (!m_dashedSegments.contains(m_items[static_cast<size_t>(i)])) continue;
            // Pulled in by half a pixel, the 1-pixel stroke stays inside the segment.
            const auto points = RoundRectOutline(SegmentRect(layout, i).Inflate(-0.5f, -0.5f), ThumbRadius);
            canvas.DrawPath(Detail::DashPolyline(points, true, DashOn, DashOff), dash);
        }
    }

    const auto regular = theme.Typography.Font(m_fontSize);
    const auto semiBold = theme.Typography.SemiBoldFont(m_fontSize);
    for (int32_t i = 0; i < count; ++i) {
        const bool selected = hasThumb && i == m_selectedIndex;
        const auto& font = selected ? semiBold : regular;
        // The order of the tests decides: a disabled control greys every caption, while a selected
        // segment keeps its accent text even if it is itself disabled.
        Gfx::Color color = c.TextMuted;
        if (!enabled)
            color = c.TextDisabled;
        else if (selected)
            color = c.TextOnAccent;
        else if (!IsSegmentEnabled(i))
            color = c.TextDisabled;
        const auto rect = SegmentRect(layout, i);
        const auto shown =
            TextElide::Fit(m_items[static_cast<size_t>(i)], font, rect.Width() - CaptionMargin);
        if (!shown || shown->empty()) continue;
        const auto metrics = font.Metrics();
        // Centres the line of text vertically. An ascent of -12 and a descent of 4 put the
        // baseline 4 below the centre, so the line reaches 8 to either side.
        const float baseline = rect.CenterY() - (metrics.Ascent + metrics.Descent) / 2;
        GlyphFallback::Draw(canvas, *shown, rect.CenterX(), baseline, Gfx::TextAlign::Center, font,
                            Gfx::Paint(color, true));
    }
}

} // namespace Vantrel
