/*
 * Lays out a long transcript while keeping row elements mainly for the messages near the viewport.
 * Each entry has a height, estimated at first and corrected once its row is measured, and m_tops
 * holds the running offsets made from them. Layout computes the tops, lets Window pick the visible
 * range, has Attach make those rows the children and PlaceShown measure them, and repeats while
 * the range still moves. A change to heights, spacing or the number of entries must be followed by
 * MarkFrom, or ComputeTops keeps stale offsets.
 */
#include "Chat/Workspace/Presentation/TranscriptList.h"

#include "Chat/Workspace/Presentation/BubbleRow.h"

#include "Toolkit/Core/UiScene.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::Chat::Presentation {

TranscriptList::TranscriptList(RowFactory factory) : m_factory(std::move(factory)) {}

// A message that arrives with its row counts as live: that row is never dropped when it scrolls
// out of view. Without one, the factory makes the row when it is first needed.
void TranscriptList::Append(ChatMessage message, std::shared_ptr<BubbleRow> row) {
    Entry entry{std::move(message), std::move(row)};
    entry.text = std::make_shared<const std::string>(entry.message.Text);
    entry.live = entry.row != nullptr;
    entry.height = Estimate(entry);
    m_entries.push_back(std::move(entry));
    MarkFrom(m_entries.size() - 1);
}

void TranscriptList::RemoveLast() {
    if (m_entries.empty()) return;
    if (const auto& row = m_entries.back().row) Children().Remove(row.get());
    m_entries.pop_back();
    MarkFrom(m_entries.size());
    // The shown range is cut back too, so that it never points past the last entry.
    m_end = std::min(m_end, m_entries.size());
    m_first = std::min(m_first, m_end);
}

void TranscriptList::Clear() {
    m_entries.clear();
    Children().Clear();
    m_first = m_end = 0;
    MarkFrom(0);
}

// Makes the row on first use. The reference points into m_entries, so it must not be held across a
// call that adds or removes entries.
const std::shared_ptr<BubbleRow>& TranscriptList::RowAt(size_t index) {
    auto& entry = m_entries[index];
    if (!entry.row) entry.row = m_factory(entry.message);
    return entry.row;
}

std::vector<std::shared_ptr<BubbleRow>> TranscriptList::MadeRows() const {
    std::vector<std::shared_ptr<BubbleRow>> rows;
    for (const auto& entry : m_entries)
        if (entry.row) rows.push_back(entry.row);
    return rows;
}

std::shared_ptr<const std::string> TranscriptList::SharedSearchText(size_t index) const {
    const auto& entry = m_entries[index];
    // A live row may show more than the stored message, so its present text is copied; other
    // entries hand out the shared string without copying.
    if (entry.live && entry.row) return std::make_shared<const std::string>(entry.row->TextForTest());
    return entry.text;
}

// Replaces the message and its search text; a row already made and the entry's height are not
// touched here.
void TranscriptList::SetMessage(size_t index, ChatMessage message) {
    auto& entry = m_entries[index];
    entry.message = std::move(message);
    entry.text = std::make_shared<const std::string>(entry.message.Text);
}

void TranscriptList::SetSpacing(float value) {
    if (value == m_spacing) return;
    m_spacing = value;
    MarkFrom(0);
}

void TranscriptList::InvalidateHeights() {
    for (auto& entry : m_entries)
        entry.measured = false;
}

float TranscriptList::Estimate(const Entry& entry) const {
    // A rough paragraph: about 7 pixels a character over the bubble's width, 20 a line, and the
    // row's insets; it only has to keep the scroll range near the truth until the row is shown.
    const float width = std::max(80.0f, 0.86f * std::max(0.0f, m_width) - 20);
    const float characters = static_cast<float>(entry.message.Text.size());
    const float breaks = static_cast<float>(std::count(entry.message.Text.begin(), entry.message.Text.end(), '\n'));
    const float lines = std::max(1.0f, std::ceil(characters * 7 / width) + breaks / 2);
    return std::max(28.0f, lines * 20 + 24);
}

// m_tops[i] is the offset of entry i, with one extra slot for the end. Heights 30 and 50 with a
// spacing of 10 give 0, 40 and 100. Only the slots from m_topsFrom on are redone, so a repeated
// call without changes costs nothing.
void TranscriptList::ComputeTops() {
    const size_t count = m_entries.size();
    m_tops.resize(count + 1);
    if (m_topsFrom == 0) m_tops[0] = 0;
    for (size_t i = std::max<size_t>(m_topsFrom, 1); i <= count; ++i)
        m_tops[i] = m_tops[i - 1] + m_entries[i - 1].height + m_spacing;
    m_topsFrom = count + 1;
}

float TranscriptList::ContentHeight() {
    ComputeTops();
    // The last slot includes a gap after the final row, which is taken off again: 100 becomes 90
    // in that example.
    return m_entries.empty() ? 0 : m_tops.back() - m_spacing;
}

Gfx::Rect TranscriptList::ItemBounds(size_t index) {
    ComputeTops();
    const auto& b = Bounds();
    const float top = b.Top + m_paddingTop + m_tops[index];
    return Gfx::Rect::FromLTRB(b.Left + m_paddingHorizontal, top, b.Right - m_paddingHorizontal,
                               top + m_entries[index].height);
}

void TranscriptList::Attach(size_t first, size_t end) {
    // An unchanged range still has its children compared one by one, because a row may have been
    // replaced or removed meanwhile; only a full match skips the rebuild.
    bool same = first == m_first && end == m_end && Children().size() == end - first;
    for (size_t i = first; same && i < end; ++i)
        same = Children()[i - first].get() == static_cast<UiElement*>(m_entries[i].row.get());
    if (same) return;
    // Rows that leave the view are let go (their heights stay), except those streamed into, which
    // hold what their message alone cannot make again, and the one find marks.
    for (size_t i = m_first; i < m_end && i < m_entries.size(); ++i) {
        auto& entry = m_entries[i];
        if ((i < first || i >= end) && entry.row && !entry.live && !entry.row->Highlighted()) entry.row.reset();
    }
    std::vector<UiElement*> joined;
    Children().Clear();
    for (size_t i = first; i < end; ++i) {
        // Must be asked before RowAt, which would create the row and make a new one look as if it
        // had been shown already.
        const bool wasShown = i >= m_first && i < m_end && m_entries[i].row;
        Children().Add(RowAt(i));
        if (!wasShown) joined.push_back(m_entries[i].row.get());
    }
    m_first = first;
    m_end = end;
    // Rows shown during a frame join a tree that frame has already attached.
    if (auto scene = Scene())
        for (UiElement* row : joined)
            scene->AttachJoined(*this, *row);
}

bool TranscriptList::PlaceShown(float top) {
    const auto& b = Bounds();
    bool changed = false;
    // Each row goes below the one before as it has just measured, so one pass places them all.
    for (size_t i = m_first; i < m_end; ++i) {
        auto& entry = m_entries[i];
        auto& row = *entry.row;
        const float y = top + m_tops[i];
        row.Place(Gfx::Rect::FromLTRB(b.Left + m_paddingHorizontal, y, std::max(b.Left + m_paddingHorizontal,
                                                                          b.Right - m_paddingHorizontal),
                                      y + entry.height));
        row.SetIsArranged(true);
        row.Layout();
        const float height = row.SizeRequest().Height;
        entry.measured = true;
        // Differences under half a pixel are ignored, so rounding does not cause endless
        // corrections.
        if (std::fabs(height - entry.height) >= 0.5f) {
            entry.height = height;
            changed = true;
        }
        m_tops[i + 1] = m_tops[i] + entry.height + m_spacing;
    }
    // The slots up to m_end were just written by the loop, so only those after it are stale.
    if (changed) MarkFrom(m_end + 1);
    return changed;
}

// Returns the half-open range of rows that touch the viewport, widened by m_overscan; with no
// viewport, or one without height, it is the whole list. b must start where the tops count from
// zero, and ComputeTops must have run. With tops 0, 40, 100, 160 and a window from 45 to 95, first
// is 1 and end is 2.
void TranscriptList::Window(const Gfx::Rect& b, size_t& first, size_t& end) const {
    first = 0;
    end = m_entries.size();
    const auto view = m_viewport.lock();
    if (!view || view->Bounds().Height() <= 0) return;
    const auto& seen = view->Bounds();
    const float top = seen.Top - m_overscan - b.Top;
    const float bottom = seen.Bottom + m_overscan - b.Top;
    // The first row whose successor starts below the window's top, and the first row that starts
    // below its bottom.
    first = static_cast<size_t>(std::upper_bound(m_tops.begin() + 1, m_tops.end(), top) - (m_tops.begin() + 1));
    first = std::min(first, m_entries.size());
    end = static_cast<size_t>(std::upper_bound(m_tops.begin(), m_tops.end() - 1, bottom) - m_tops.begin());
    end = std::max(first, std::min(end, m_entries.size()));
}

void TranscriptList::Layout() {
    auto b = Bounds();
    const float width = std::max(0.0f, b.Width() - 2 * m_paddingHorizontal);
    if (std::fabs(width - m_width) >= 0.5f) {
        m_width = width;
        for (auto& entry : m_entries) {
            entry.measured = false;
            // Entries without a row get a new estimate for the new width; those with one keep
            // their last height until they are measured again.
            if (!entry.row) entry.height = Estimate(entry);
        }
        MarkFrom(0);
    }
    auto view = m_viewport.lock();
    // Measuring can change heights and so bring other rows into range. The loop ends once the
    // range comes out the same twice, and four passes bound the work if it never does.
    for (int pass = 0; pass < 4; ++pass) {
        ComputeTops();
        size_t first = 0;
        size_t end = 0;
        Window(Inner(b), first, end);
        Attach(first, end);
        const float anchorTop = first < end ? m_tops[first] : 0;
        PlaceShown(b.Top + m_paddingTop);
        ComputeTops();
        // Rows measured above what shows moved it: keep the first shown row where the user saw it.
        if (view && first < end && std::fabs(m_tops[first] - anchorTop) >= 0.5f) {
            const float shift = m_tops[first] - anchorTop;
            view->SetScrollOffset(view->ScrollOffset() + shift);
            b = Gfx::Rect::FromLTRB(b.Left, b.Top - shift, b.Right, b.Bottom - shift);
            Place(b);
            continue;
        }
        size_t nextFirst = 0;
        size_t nextEnd = 0;
        Window(Inner(b), nextFirst, nextEnd);
        if (nextFirst == first && nextEnd == end) break;
    }
    // The list sets its own height from the tops, padding included, so estimates for rows not yet
    // shown count towards the scroll range.
    SelfSize(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Right, b.Top + m_paddingTop + ContentHeight() + m_paddingBottom));
}

// Only the top padding is removed, because Window reads nothing but the top edge.
Gfx::Rect TranscriptList::Inner(const Gfx::Rect& b) const {
    return Gfx::Rect::FromLTRB(b.Left, b.Top + m_paddingTop, b.Right, b.Bottom);
}

// Changes no tops, since they are counted from below the top padding; a new horizontal padding is
// noticed by the width check in the next Layout.
void TranscriptList::SetPadding(float top, float bottom, float horizontal) {
    m_paddingTop = top;
    m_paddingBottom = bottom;
    m_paddingHorizontal = horizontal;
}

Gfx::Color TranscriptList::ResolveBackground(const ColorTokens&) const {
    return Gfx::Color(0x00000000);
}

} // namespace Vantrel::Chat::Presentation
