/*
 * Shows a vertical list of items with an optional toggle row on top, a scrolling middle run with
 * group headings, and rows pinned to the bottom. Layout does the geometry: it places the rows and
 * stores the viewport, scroll range and heading boxes that drawing, hit testing and scrolling then
 * rely on. Clicks and keys go through one method that changes the selection and then raises the
 * invoked event. A selection change only marks a reveal as pending; Layout carries it out when
 * there is room.
 */
#include "Toolkit/Controls/NavigationView.h"

#include "Toolkit/Core/Animation.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include "vt/text.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {

namespace {

constexpr float CompactGroupGap = 15;
constexpr float ExpandedGroupGap = 26;
constexpr float CompactPad = 6;
constexpr float ExpandedPad = 8;
constexpr float HeaderBand = 34;
constexpr float ExpandedInset = 8;
constexpr float WheelStep = 40;
constexpr float ThumbMinimum = 24;
constexpr float HeadingTracking = 1.2f;

// The static empty string lets a null item return a reference like the others do.
const std::string& GroupOf(const std::vector<std::shared_ptr<NavigationItem>>& items, size_t i) {
    static const std::string none;
    return items[i] ? items[i]->Group : none;
}

// A group starts wherever the name differs from the row before, so groups are runs, not sets: for
// "", A, A, B, A the starts are rows 1, 3 and 4.
bool StartsGroup(const std::vector<std::shared_ptr<NavigationItem>>& items, size_t i) {
    if (GroupOf(items, i).empty()) return false;
    return i == 0 || GroupOf(items, i - 1) != GroupOf(items, i);
}

std::optional<std::string> TextOf(const std::vector<std::shared_ptr<NavigationItem>>& items, size_t i) {
    return items[i] ? std::optional<std::string>(items[i]->Text) : std::nullopt;
}

} // namespace

NavigationView::NavigationView() {
    SetIsFocusable(true);
}

// Out-of-range values are clamped, not refused: with 5 items, 9 becomes 4, and −1 becomes 0 unless
// deselecting is allowed. An empty list can still hold index 0, so users of the index must check
// it against the item count.
void NavigationView::SetSelectedIndex(int32_t value) {
    const int32_t low = m_allowDeselect ? -1 : 0;
    const int32_t high = std::max(0, static_cast<int32_t>(m_items.size()) - 1);
    const int32_t clamped = std::clamp(value, low, std::max(low, high));
    if (clamped == m_selectedIndex) return;
    m_selectedIndex = clamped;
    // Set before the event, so a layout run by a handler already sees it.
    m_revealPending = true;
    SelectionChanged.Raise(clamped);
}

void NavigationView::SetDisplayMode(NavigationDisplayMode value) {
    if (value == m_displayMode) return;
    m_displayMode = value;
    DisplayModeChanged.Raise(value);
}

// The invoked event is raised even when the selection did not change, and carries the clicked
// index even when the click cleared the selection.
void NavigationView::ItemClicked(int32_t index) {
    if (m_allowDeselect && index == m_selectedIndex)
        SetSelectedIndex(-1);
    else
        SetSelectedIndex(index);
    ItemInvoked.Raise(index);
}

void NavigationView::ToggleDisplayMode() {
    SetDisplayMode(m_displayMode == NavigationDisplayMode::Expanded ? NavigationDisplayMode::Compact
                                                                    : NavigationDisplayMode::Expanded);
    // Follows DisplayModeChanged and marks a change made by toggling. The mode is read after those
    // handlers ran, so if one of them folds the rail again, the mode reported is the one in force.
    DisplayModeToggled.Raise(m_displayMode);
}

Gfx::Color NavigationView::ResolveBackground(const ColorTokens& colors) const {
    return Background().value_or(colors.Surface);
}

void NavigationView::Update(float dt) {
    const float target = PreferredWidth();
    // A negative width means none has been set yet: the first update jumps to the target instead
    // of animating towards it.
    if (m_animatedWidth < 0) {
        m_animatedWidth = target;
    } else {
        m_animatedWidth = Animation::Approach(m_animatedWidth, target, dt, Theme().Motion.Pane());
    }
    if (std::fabs(m_animatedWidth - target) < 0.05f) m_animatedWidth = target;
    Panel::Update(dt);
}

// The toggle row, if shown, is child 0 and the item rows follow in item order. Rows keep an index,
// not an item.
void NavigationView::RebuildRows() {
    Children().Clear();
    if (m_showModeToggle) Children().Add(std::make_shared<ToggleRow>(this));
    for (size_t i = 0; i < m_items.size(); ++i)
        Children().Add(std::make_shared<ItemRow>(this, static_cast<int32_t>(i)));
}

bool NavigationView::IsMiddleRow(size_t childIndex) const {
    return childIndex >= m_runBegin && childIndex < m_runEnd;
}

void NavigationView::Layout() {
    const size_t lead = static_cast<size_t>(Lead());
    // Only a changed count rebuilds the rows. Items replaced one for one need no new rows, as each
    // row looks its item up by index when drawn.
    if (Children().size() != m_items.size() + lead) RebuildRows();

    const auto& b = Bounds();
    const bool compact = m_displayMode == NavigationDisplayMode::Compact;
    const size_t itemCount = m_items.size();
    // Clamped so that the middle run cannot get a negative length.
    const size_t bottom =
        static_cast<size_t>(std::clamp(m_bottomItemCount, 0, static_cast<int32_t>(itemCount)));
    const size_t end = Children().size() - bottom;
    m_runBegin = lead;
    m_runEnd = end;

    const float groupGap = compact ? CompactGroupGap : ExpandedGroupGap;
    const size_t middleItems = end - lead;
    size_t groupStarts = 0;
    for (size_t i = 0; i < middleItems; ++i)
        groupStarts += StartsGroup(m_items, i) ? 1 : 0;

    m_groupHeadings.clear();
    const float pad = compact ? CompactPad : ExpandedPad;
    float y = b.Top + pad + (!compact && !m_header.empty() ? HeaderBand : 0);
    auto rowRect = [&](float top) {
        return compact ? Gfx::Rect{b.Left, top, b.Right, top + m_itemHeight}
                       : Gfx::Rect{b.Left + ExpandedInset, top, b.Right - ExpandedInset, top + m_itemHeight};
    };
    // Slots are gathered first and applied in one loop at the end. A slot left empty belongs to a
    // row scrolled out of view.
    std::vector<Gfx::Rect> slots(Children().size());

    if (m_showModeToggle) {
        Children()[0]->SetTooltip(std::string(compact ? "Expand" : "Collapse"));
        slots[0] = rowRect(y);
        y += m_itemHeight;
    }
    const float runTop = y;
    const float content =
        static_cast<float>(middleItems) * m_itemHeight + static_cast<float>(groupStarts) * groupGap;
    const float bottomEdge = b.Bottom - pad;
    const float pinnedTop = bottomEdge - static_cast<float>(bottom) * m_itemHeight;
    // The maximum keeps the viewport from turning negative in a short rail. Example for an
    // expanded rail from 0 to 400 with no header or toggle, 40-high rows and 2 pinned: the run
    // goes from 8 to 312. Ten middle rows in two groups need 400 + 52 = 452, so the scroll range
    // is 452 − 304 = 148.
    const float runBottom = std::max(runTop, bottom > 0 ? pinnedTop : bottomEdge);
    m_viewport = {b.Left, runTop, b.Right, runBottom};
    const float viewportHeight = runBottom - runTop;
    m_scrollRange = std::max(0.0f, content - viewportHeight);

    // A view not given its height yet would scroll the selection to the top of a sliver and keep
    // that offset once it grows: the reveal waits for a viewport a row fits in.
    const bool canReveal = viewportHeight >= m_itemHeight;
    // Scrolls no further than needed. In the example above, with offset 0 and row 9 selected, the
    // row starts at 2 × 26 + 9 × 40 = 412 and ends at 452, so the offset becomes 148. Pinned rows
    // are left out, as they do not scroll.
    if (m_revealPending && canReveal && m_scrollRange > 0 && m_selectedIndex >= 0 &&
        static_cast<size_t>(m_selectedIndex) < middleItems) {
        float rowTop = 0;
        const auto selected = static_cast<size_t>(m_selectedIndex);
        for (size_t i = 0; i <= selected; ++i) {
            if (StartsGroup(m_items, i)) rowTop += groupGap;
            if (i < selected) rowTop += m_itemHeight;
        }
        // When scrolling up to the first row of a group, its heading is brought into view too.
        const float headTop = rowTop - (StartsGroup(m_items, selected) ? groupGap : 0);
        if (m_scrollOffset > headTop)
            m_scrollOffset = headTop;
        else if (rowTop + m_itemHeight > m_scrollOffset + viewportHeight)
            m_scrollOffset = rowTop + m_itemHeight - viewportHeight;
    }
    if (canReveal) m_revealPending = false;
    // Needed even without a reveal: the range may have shrunk since the offset was set.
    m_scrollOffset = std::clamp(m_scrollOffset, 0.0f, m_scrollRange);

    y = runTop - m_scrollOffset;
    for (size_t i = 0; i < middleItems; ++i) {
        auto& row = Children()[lead + i];
        row->SetTooltip(compact ? TextOf(m_items, i) : std::nullopt);
        if (StartsGroup(m_items, i)) {
            m_groupHeadings.push_back({GroupOf(m_items, i), {b.Left, y, b.Right, y + groupGap}});
            y += groupGap;
        }
        // A row partly in view keeps its full rectangle; Draw clips it and FindElementAt ignores
        // the hidden part.
        const bool overlaps = y + m_itemHeight > m_viewport.Top && y < m_viewport.Bottom;
        slots[lead + i] = overlaps ? rowRect(y) : Gfx::Rect{};
        y += m_itemHeight;
    }
    // In a rail too short for everything, the pinned rows start at the top of the run instead of
    // above it.
    y = std::max(pinnedTop, runTop);
    for (size_t k = end; k < Children().size(); ++k) {
        Children()[k]->SetTooltip(compact ? TextOf(m_items, k - lead) : std::nullopt);
        slots[k] = rowRect(y);
        y += m_itemHeight;
    }

    for (size_t k = 0; k < Children().size(); ++k) {
        auto& row = *Children()[k];
        row.Place(row.AlignInSlot(slots[k]));
        row.SetIsArranged(true);
    }
    Panel::Layout();
}

void NavigationView::Draw(Gfx::Canvas& canvas) {
    const auto& b = Bounds();
    if ((b.Width() <= 0 && b.Height() <= 0) || !IsVisible()) return;
    OnDraw(canvas);
    const bool scrolling = m_scrollRange > 0;
    for (size_t k = 0; k < Children().size(); ++k) {
        auto child = Children()[k];
        // Middle rows are clipped to the viewport so that a half-scrolled one does not paint over
        // the toggle row or the pinned rows.
        if (scrolling && IsMiddleRow(k)) {
            canvas.Save();
            canvas.ClipRect(m_viewport, false);
            child->Draw(canvas);
            canvas.Restore();
        } else {
            child->Draw(canvas);
        }
    }
    if (scrolling) {
        const float h = m_viewport.Height();
        // The thumb takes the visible share of the content: height 304 and range 148 give 304 ×
        // 304 / 452, about 204. At half the range it sits half of the remaining 100 down. The
        // range is above zero here, so the division below holds.
        const float thumb = std::max(ThumbMinimum, h * h / (h + m_scrollRange));
        const float top = m_viewport.Top + (m_scrollOffset / m_scrollRange) * (h - thumb);
        canvas.DrawRoundRect({b.Right - 4, top, b.Right - 1, top + thumb}, 1.5f, 1.5f,
                             Gfx::Paint(Theme().Colors.Border, true));
    }
}

// Uses the boxes from the last Layout: a thin line in compact mode, the upper-cased group name in
// expanded mode. Both are clipped like the rows they scroll with.
void NavigationView::DrawHeadings(Gfx::Canvas& canvas) {
    if (m_groupHeadings.empty()) return;
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto& b = Bounds();
    const bool scrolling = m_scrollRange > 0;
    if (scrolling) {
        canvas.Save();
        canvas.ClipRect(m_viewport, false);
    }
    if (m_displayMode == NavigationDisplayMode::Compact) {
        const Gfx::Paint rule(colors.TextDisabled, false);
        for (const auto& heading : m_groupHeadings) {
            const float top = heading.Rect.CenterY() - 0.5f;
            canvas.DrawRect({b.Left + 12, top, b.Right - 12, top + 1}, rule);
        }
    } else {
        const auto font = theme.Typography.SemiBoldFont(11);
        const auto metrics = font.Metrics();
        const Gfx::Paint paint(IsEffectivelyEnabled() ? colors.TextMuted : colors.TextDisabled, true);
        for (const auto& heading : m_groupHeadings) {
            const float baseline = heading.Rect.Top + 16 - (metrics.Ascent + metrics.Descent) / 2;
            GlyphFallback::DrawTracked(canvas, vt::text::ToUpperInvariant(heading.Text), b.Left + 20,
                                       baseline, HeadingTracking, font, paint);
        }
    }
    if (scrolling) canvas.Restore();
}

void NavigationView::OnDraw(Gfx::Canvas& canvas) {
    Panel::OnDraw(canvas);
    DrawHeadings(canvas);
    // The same condition as in Layout, which reserves the header band; the two must change
    // together.
    if (m_displayMode == NavigationDisplayMode::Expanded && !m_header.empty()) {
        const auto& theme = Theme();
        const auto font = theme.Typography.Font(15);
        const auto color = IsEffectivelyEnabled() ? theme.Colors.Text : theme.Colors.TextDisabled;
        GlyphFallback::Draw(canvas, m_header, Bounds().Left + 16, Bounds().Top + 26, Gfx::TextAlign::Left,
                            font, Gfx::Paint(color, true));
    }
}

std::shared_ptr<UiElement> NavigationView::FindElementAt(Gfx::Point point) {
    if (!IsVisible()) return nullptr;
    const bool scrolling = m_scrollRange > 0;
    // Goes backwards so that the child drawn last is found first. Where no row is hit, the view
    // itself is the answer.
    for (size_t k = Children().size(); k-- > 0;) {
        if (scrolling && IsMiddleRow(k) && !m_viewport.Contains(point.X, point.Y)) continue;
        if (auto found = Children()[k]->FindElementAt(point)) return found;
    }
    return HitTest(point) ? shared_from_this() : nullptr;
}

bool NavigationView::OnScroll(float dy, float) {
    if (m_scrollRange <= 0) return false;
    // A positive dy moves towards the start: from offset 100, a dy of 1 gives 60.
    m_scrollOffset = std::clamp(m_scrollOffset - dy * WheelStep, 0.0f, m_scrollRange);
    Layout();
    return true;
}

bool NavigationView::OnKeyDown(const KeyEvent& e) {
    // Enter and Space act as a click on the selected row, so they also clear the selection when
    // deselecting is allowed.
    if (e.Key != Key::Enter && e.Key != Key::Space) return false;
    if (m_selectedIndex < 0 || static_cast<size_t>(m_selectedIndex) >= m_items.size()) return false;
    ItemClicked(m_selectedIndex);
    return true;
}

} // namespace Vantrel
