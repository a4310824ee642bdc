/*
 * Lays out, draws and takes pointer input for a data grid that keeps row elements only for the
 * rows in and near its viewport. Layout resolves column widths and offsets, clamps both scroll
 * offsets, then places a pool of rows and binds one only when its view position or the grid's
 * version has changed. Rows read widths, offsets and fonts back from the grid, so the column pass
 * must run before the row pass, and the fonts are there only while the grid's Draw runs. The
 * scroll handlers only move the offsets; the next layout turns those into row positions.
 */
#include "DataGridParts.h"
#include "ViewChrome.h"

#include "Toolkit/Core/TextElide.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Controls/IconRenderer.h"
#include "Toolkit/Controls/ScrollBarMath.h"
#include "Toolkit/Controls/StatusBadge.h"
#include "Toolkit/Core/TextBlock.h"

#include "Gfx/Canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantrel {

namespace {

constexpr float CellInset = 10;
constexpr float DotRadius = 4;
// Covers the dot's diameter of 8 plus a gap of 6, the same two numbers that RowElement::OnDraw
// subtracts for right-aligned text.
constexpr float DotShift = 14;
constexpr float AccentBar = 3;
// Drawing, pressing and dragging must all pass this same minimum, or the thumb that is grabbed
// would differ from the one on screen.
constexpr float MinThumb = 24;
constexpr float EmptyInset = 12;
constexpr uint8_t RowLineAlpha = 96;

} // namespace

// --- layout --------------------------------------------------------------------------------------------

void DataGrid::FitToContent(float available) {
    // Recorded before anything else because the function has two early returns. Layout compares
    // both values with the current ones and would otherwise resolve and fit the columns again on
    // every pass.
    m_fittedVersion = m_version;
    m_fittedCount = m_items.size();
    const auto& theme = Theme();
    const auto regular = theme.Typography.Font(m_fontSize);
    const auto mono = theme.Typography.MonoFont(m_fontSize);
    // The smaller count keeps the indexes below valid for both vectors.
    const size_t count = std::min(m_widths.size(), m_visibleColumns.size());
    // Only the first items are measured, in item order and not in view order, which bounds the
    // cost on long lists. A longer text further down does not widen its column.
    const size_t sample = std::min(m_items.size(), FitSample);
    std::vector<float> natural(count);
    for (size_t i = 0; i < count; ++i) {
        auto& column = *m_visibleColumns[i];
        // The header's text beside its sort chevron and filter funnel.
        float width = GlyphFallback::Measure(column.Header, regular) + 10 + 6 + 18 +
                      (m_canFilter && column.CanFilter ? 18.0f : 0.0f);
        const auto& font = column.Mono ? mono : regular;
        for (size_t k = 0; k < sample; ++k) {
            const auto text = ColumnText(column, m_items[k]);
            if (text.empty()) continue;
            // A text 80 wide in a dotted column asks for 80 + 20 + 14 = 114.
            width = std::max(width, GlyphFallback::Measure(text, font) + 2 * CellInset + (column.Dot ? DotShift : 0));
        }
        // Rounding up keeps a text from being elided for a fraction of a unit.
        natural[i] = std::ceil(width);
    }
    // Columns already wider together than the view scroll sideways: a cut column then simply takes the
    // room its header and texts need, since the list scrolls to it anyway.
    float total = 0;
    for (size_t i = 0; i < count; ++i) total += m_widths[i];
    if (total > available + 0.5f) {
        for (size_t i = 0; i < count; ++i) m_widths[i] = std::max(m_widths[i], natural[i]);
        return;
    }
    // Room moves from columns with slack to columns that cut their text, and the total stays the
    // same. Widths 100 and 200 with needs of 140 and 120 give a lack of 40 and a spare of 80, so
    // 40 moves and the widths become 140 and 160. If the spare is smaller than the lack, each
    // short column gets the same share of what it lacks.
    float lack = 0;
    float spare = 0;
    for (size_t i = 0; i < count; ++i) {
        // A column gives room only down to the larger of its need and its MinWidth. Layout has
        // already raised each width to MinWidth, so the amount added to the spare is not negative.
        if (natural[i] > m_widths[i]) lack += natural[i] - m_widths[i];
        else spare += m_widths[i] - std::max(natural[i], m_visibleColumns[i]->MinWidth);
    }
    const float moved = std::min(lack, spare);
    // Since this is the smaller of lack and spare, going on also means that neither division below
    // is by zero.
    if (moved <= 0.5f) return;
    for (size_t i = 0; i < count; ++i) {
        if (natural[i] > m_widths[i]) {
            m_widths[i] += (natural[i] - m_widths[i]) * moved / lack;
        } else {
            // The same amount that went into the spare, taken before this column's width changes,
            // so that the parts given add up to what the short columns receive.
            const float give = m_widths[i] - std::max(natural[i], m_visibleColumns[i]->MinWidth);
            m_widths[i] -= std::max(0.0f, give) * moved / spare;
        }
    }
}

// The height already leaves out the horizontal bar's strip, while the width still includes the
// vertical gutter.
Gfx::Rect DataGrid::BodyBounds() const {
    const auto& b = Bounds();
    return {b.Left, b.Top + m_headerHeight, b.Right, b.Top + m_headerHeight + m_viewportHeight};
}

// Computed in double because float holds whole numbers exactly only up to 16,777,216: a million
// rows of 28 already reach 28,000,000, where single units are lost.
double DataGrid::VerticalOverflow() const {
    return std::max(0.0, static_cast<double>(ViewCount()) * m_rowHeight - m_viewportHeight);
}

void DataGrid::Layout() {
    // A negative m_countAtRebuild turns this check off. Otherwise a changed item count rebuilds
    // the view before ViewCount and m_view are read, since stale indexes could point past the end
    // of the items.
    if (m_countAtRebuild >= 0 && static_cast<int64_t>(m_items.size()) != m_countAtRebuild) RebuildView();

    m_visibleColumns.clear();
    // Lets Draw create the mono font only when a visible column uses it.
    m_anyMono = false;
    for (const auto& column : m_columns) {
        if (!column || !column->Visible) continue;
        m_visibleColumns.push_back(column);
        m_anyMono = m_anyMono || column->Mono;
    }
    // Rows cache their cell texts per visible column: a change of those columns rebinds them.
    if (m_visibleColumns != m_boundColumns) {
        // The lists are compared by column pointer and order, so a column edited in place is not a
        // change here. The raised version makes LayoutRows bind each realised row again.
        m_boundColumns = m_visibleColumns;
        ++m_version;
    }
    const auto& b = Bounds();
    // The vertical gutter is set aside even when no bar shows, so the column widths do not depend
    // on the number of rows.
    m_viewportWidth = b.Width() - Gutter;
    const float tick = TickColumnWidth();
    m_tracks.clear();
    for (const auto& column : m_visibleColumns) {
        auto track = column->Width;
        // The resolver sees the column's own minimum, even when the track was given a smaller one.
        track.Min = std::max(track.Min, column->MinWidth);
        m_tracks.push_back(track);
    }
    // The tracks are resolved again only when they or the room changed, so that a scroll frame
    // allocates nothing.
    // The columns leave the column chooser's button its room, so that it covers no header.
    const float chooser = ChooserReserve(m_showColumnChooser);
    const float available = std::max(0.0f, m_viewportWidth - tick - chooser);
    // Clearing the resolved tracks as well makes the first layout with columns again differ from
    // them, and so resolve afresh.
    if (m_tracks.empty()) {
        m_widths.clear();
        m_resolvedTracks.clear();
    } else if (m_tracks != m_resolvedTracks || available != m_resolvedAvailable ||
               (m_fitsContent && (m_fittedVersion != m_version || m_fittedCount != m_items.size()))) {
        m_widths = Grid::ResolveTracks(m_tracks, available, 0, {});
        // Raising widths after the resolve can push their sum past the available room; the content
        // then counts as wider than the viewport and scrolls sideways. FitToContent relies on this
        // minimum, so it comes after.
        for (size_t i = 0; i < m_widths.size(); ++i)
            m_widths[i] = std::max(m_widths[i], m_visibleColumns[i]->MinWidth);
        if (m_fitsContent) FitToContent(available);
        m_resolvedTracks = m_tracks;
        m_resolvedAvailable = available;
    }
    m_offsets.resize(m_widths.size());
    // Offsets count from the content's left edge, after the tick column. A tick column of 30 and
    // widths of 100 and 150 give offsets 30 and 130 and end at 280.
    float x = tick;
    for (size_t i = 0; i < m_widths.size(); ++i) {
        m_offsets[i] = x;
        x += m_widths[i];
    }
    m_contentWidth = x + (m_widths.empty() ? 0.0f : chooser);
    // This must be settled before the viewport height, because the bar takes its strip from the
    // rows. The height cannot change the answer in turn, since the vertical gutter is always set
    // aside.
    m_showsHorizontalBar = m_contentWidth > m_viewportWidth + 0.5f;
    m_viewportHeight = std::max(0.0f, b.Height() - m_headerHeight - (m_showsHorizontalBar ? Gutter : 0));
    // Clamped against the new extents, so that a grid scrolled to its end moves back when rows or
    // columns go away or the view grows.
    m_verticalOffset = std::clamp(m_verticalOffset, 0.0, VerticalOverflow());
    m_horizontalOffset =
        std::clamp(m_horizontalOffset, 0.0f, std::max(0.0f, m_contentWidth - m_viewportWidth));

    m_header->Place({b.Left, b.Top, b.Right, b.Top + m_headerHeight});
    m_header->SetIsArranged(true);
    const auto body = BodyBounds();
    m_body->Place(body);
    m_body->SetIsArranged(true);

    const auto message = ShownEmptyMessage();
    if (message && !message->empty()) {
        // The text is set only when it differs, so that repeated layouts with the same message
        // leave the block alone.
        if (m_emptyText->Text() != *message) m_emptyText->SetText(*message);
        m_emptyText->Place(Gfx::Rect::FromXYWH(b.Left + EmptyInset, body.Top + EmptyInset,
                                               std::max(0.0f, b.Width() - 2 * EmptyInset),
                                               std::max(0.0f, m_viewportHeight - EmptyInset)));
    } else {
        if (!m_emptyText->Text().empty()) m_emptyText->SetText({});
        m_emptyText->Place({});
    }
    m_emptyText->SetIsArranged(true);

    LayoutRows();
    Panel::Layout();
}

void DataGrid::LayoutRows() {
    const int32_t n = ViewCount();
    const auto body = BodyBounds();
    // With an offset of 1000, rows of 28 and an overscan of 4, the top visible row is 35 and the
    // first realised one is 31.
    const int32_t first =
        std::max(0, static_cast<int32_t>(std::floor(m_verticalOffset / m_rowHeight)) - m_overscan);
    // The extra row covers a viewport that cuts a row at both ends. In a viewport of 300 that is
    // 11 + 8 + 1 = 20 rows, positions 31 to 50, while 35 to 46 are visible.
    const int32_t realised =
        std::min(n, static_cast<int32_t>(std::ceil(m_viewportHeight / m_rowHeight)) + 2 * m_overscan + 1);
    // The pool only grows; rows it holds beyond the realised count are parked below. With no items
    // and an empty pool nothing is added, and the loop that takes the modulo does not run.
    while (static_cast<int32_t>(m_pool.size()) < realised) {
        auto row = std::make_shared<RowElement>(*this);
        m_pool.push_back(row);
        m_body->Children().Add(std::move(row));
    }
    // At least as wide as the viewport, so that selection and hover fills reach across it when the
    // columns are narrow. The left edge carries the horizontal offset, so cells and ticks scroll
    // with their row.
    const float width = std::max(m_contentWidth, m_viewportWidth);
    const float left = Bounds().Left - m_horizontalOffset;
    // View position p lives in pool row p modulo the pool size, so that a row keeps its element (and
    // its binding) while it stays realised and scrolling binds only the rows that come in.
    const size_t pool = m_pool.size();
    m_realised = 0;
    for (size_t i = 0; i < pool; ++i) {
        // Consecutive positions as many as the pool is large hit each slot exactly once. With 20
        // rows, positions 31 to 50 put 31 in slot 11; after scrolling by one row, position 51
        // takes that slot and the other 19 stay bound. Growing the pool changes the divisor, so
        // rows may then move to other elements and bind again.
        const int32_t p = first + static_cast<int32_t>(i);
        auto& row = *m_pool[static_cast<size_t>(p) % pool];
        // Both tests are needed: the pool can be larger than the realised count, and near the end
        // of the list the overscan reaches past the last row.
        if (static_cast<int32_t>(i) < realised && p < n) {
            // The row's top is worked out in double against the offset, then narrowed.
            const auto top = static_cast<float>(static_cast<double>(body.Top) +
                                                static_cast<double>(p) * m_rowHeight - m_verticalOffset);
            row.SetIsHitTestVisible(true);
            row.Place(Gfx::Rect::FromXYWH(left, top, width, m_rowHeight));
            row.SetIsArranged(true);
            if (row.BoundPosition != p || row.BoundVersion != m_version) {
                row.BoundPosition = p;
                row.BoundVersion = m_version;
                // Bind receives the index into the items, not the view position; the two differ
                // when a view is in force.
                const int32_t index = m_hasView ? m_view[static_cast<size_t>(p)] : p;
                row.Bind(m_items[static_cast<size_t>(index)], index);
            }
            ++m_realised;
        } else {
            // A parked row keeps its bound position and version, so it can come back at the same
            // position without binding. Until then it must not catch the pointer.
            row.Place({});
            row.SetIsArranged(true);
            row.SetIsHitTestVisible(false);
        }
    }
}

// --- rows ----------------------------------------------------------------------------------------------

void DataGrid::RowElement::Bind(const ViewItem& item, int32_t itemIndex) {
    // The item is kept for drawing, clicks and ticks until the next bind. Selectors and templates
    // are the caller's code, so a standard exception from one is reported and the remaining
    // columns are still bound.
    m_item = item;
    m_bound = true;
    if (!item) m_grid->Faults().Report("A null item in the data grid's Items draws as an empty row.");
    const auto& columns = m_grid->VisibleColumns();
    // The cell vector never shrinks here, which lets rebinding reuse the strings' storage. Entries
    // from m_cellCount on are left over from an earlier bind and must not be read.
    m_cellCount = 0;
    for (const auto& column : columns) {
        // A template is bound even for a null item, so it has to cope with one; text cells are
        // merely cleared.
        if (column->CellTemplate) {
            // Each row makes a template's element once per column Id and keeps it, so later binds
            // only refill it.
            auto found = std::find_if(m_templateCells.begin(), m_templateCells.end(),
                                      [&](const auto& c) { return c.first == column->Id; });
            if (found == m_templateCells.end()) {
                m_templateCells.emplace_back(column->Id, column->CellTemplate->Create()());
                Children().Add(m_templateCells.back().second);
                // Adding to the vector can move its storage, so the iterator is taken anew.
                found = m_templateCells.end() - 1;
            }
            try {
                column->CellTemplate->Bind()(*found->second, item, itemIndex);
            } catch (const std::exception& e) {
                m_grid->Faults().Report(std::string("A cell template of the data grid failed: ") + e.what());
            }
            continue;
        }
        if (!column->ValueSelector) continue;
        if (m_cells.size() <= m_cellCount) m_cells.emplace_back();
        auto& cell = m_cells[m_cellCount++];
        cell.Column = column.get();
        // Minus one marks the width as not measured and the elided text as not made. OnDraw fills
        // both in on demand, and a real room is above zero there, so it cannot match the mark.
        cell.TextWidth = -1;
        cell.ShownFor = -1;
        cell.Text.clear();
        cell.Tone.reset();
        if (!item) continue;
        try {
            if (auto text = column->ValueSelector(item)) cell.Text.assign(*text);
        } catch (const std::exception& e) {
            m_grid->Faults().Report(std::string("A value selector of the data grid failed: ") + e.what());
        }
        if (column->ToneSelector) {
            try {
                cell.Tone = column->ToneSelector(item);
            } catch (const std::exception& e) {
                m_grid->Faults().Report(std::string("A tone selector of the data grid failed: ") + e.what());
            }
        }
    }
}

void DataGrid::RowElement::Layout() {
    const auto& b = Bounds();
    const auto& columns = m_grid->VisibleColumns();
    const auto& offsets = m_grid->ColumnOffsets();
    const auto& widths = m_grid->ColumnWidths();
    // An element whose column is hidden or no longer has a template finds no match and keeps the
    // default rectangle. A parked row has empty bounds, and its cells must be emptied too, because
    // the column offsets and widths would still give them a size.
    for (auto& [id, cell] : m_templateCells) {
        Gfx::Rect rect;
        for (size_t i = 0; i < columns.size(); ++i) {
            if (columns[i]->Id == id && columns[i]->CellTemplate) {
                rect = Gfx::Rect::FromXYWH(b.Left + offsets[i], b.Top, widths[i], b.Height());
                break;
            }
        }
        cell->Place(b.IsEmpty() ? Gfx::Rect{} : rect);
        cell->SetIsArranged(true);
    }
    UiElement::Layout();
}

void DataGrid::RowElement::OnPointerDown(const PointerEvent& e) {
    // Decided at the press because OnClick receives no position. The row's left edge includes the
    // horizontal scroll, so the tick area moves with it.
    m_tickPress = m_grid->CanTick() && e.X < Bounds().Left + TickWidth;
}

void DataGrid::RowElement::OnClick() {
    if (m_tickPress) {
        m_tickPress = false;
        // A click on the tick ends here: it neither selects the row nor counts towards a double
        // click.
        if (m_bound && m_item) m_grid->SetTicked(m_item, !m_grid->IsTicked(m_item));
        return;
    }
    m_grid->SetSelectedItem(m_item);
    const int64_t now = m_grid->NowMilliseconds();
    // Zero means that no first click is waiting. With a limit of 500, clicks at 1000, 1200 and
    // 1300 activate on the second, and the third starts a new pair because the time was reset.
    // Each row element keeps its own time, so clicks on two elements do not pair up.
    if (m_lastClick != 0 && now - m_lastClick < DoubleClickMilliseconds) {
        m_lastClick = 0;
        if (m_item) m_grid->RowActivated.Raise(m_item);
    } else {
        m_lastClick = now;
    }
}

bool DataGrid::RowElement::OnContextRequested(const PointerEvent&) {
    if (m_item) m_grid->SetSelectedItem(m_item);
    return false;
}

void DataGrid::RowElement::OnDraw(Gfx::Canvas& canvas) {
    if (!m_bound) return;
    const auto& theme = Theme();
    const auto& c = theme.Colors;
    const auto& b = Bounds();
    const bool enabled = IsEffectivelyEnabled();
    const bool ticked = m_grid->CanTick() && m_grid->IsTicked(m_item);
    // At most one fill is drawn: selection goes before a tick, and a tick before hover.
    if (m_item && m_item == m_grid->SelectedItem()) {
        canvas.DrawRect(b, Gfx::Paint(c.Selection, false));
        // Adding the scroll offset back pins the bar to the visible left edge. A grid at 10
        // scrolled by 40 puts the row at -30 and the bar at 10.
        const float barLeft = b.Left + m_grid->HorizontalOffset();
        canvas.DrawRect(Gfx::Rect::FromLTRB(barLeft, b.Top, barLeft + AccentBar, b.Bottom),
                        Gfx::Paint(enabled ? c.Accent : c.AccentDisabled, false));
    } else if (ticked) {
        // An alpha of 200 becomes 70, so a ticked row stays fainter than the selected one.
        const auto fill =
            c.Selection.WithAlpha(static_cast<uint8_t>(std::lround(c.Selection.Alpha() * 0.35)));
        canvas.DrawRect(b, Gfx::Paint(fill, false));
    } else if (IsHovered() && enabled) {
        canvas.DrawRect(b, Gfx::Paint(ViewChrome::HoverFill(theme), false));
    }
    if (m_grid->CanTick()) {
        // A row that is already ticked keeps an active box even if MayTick would now refuse it.
        const bool tickable = ticked || (m_item && m_grid->MayTick(m_item));
        DrawTick(canvas, theme, Gfx::Rect::FromLTRB(b.Left, b.Top, b.Left + TickWidth, b.Bottom), ticked,
                 false, enabled && tickable);
    }

    // Null outside the grid's Draw; the row then draws its fills, tick and line but no texts.
    const auto* fonts = m_grid->m_fonts;
    if (fonts && m_cellCount > 0) {
        const float baseline = b.CenterY() + fonts->Baseline;
        const auto ink = enabled ? c.Text : c.TextDisabled;
        const auto& columns = m_grid->VisibleColumns();
        const auto& offsets = m_grid->ColumnOffsets();
        const auto& widths = m_grid->ColumnWidths();
        size_t column = 0;
        for (size_t k = 0; k < m_cellCount; ++k) {
            auto& cell = m_cells[k];
            // Cells were bound in column order, so one forward cursor finds them all and passes
            // over columns that have no text cell. The cell's column pointer is followed only
            // after it has been found among the visible columns.
            while (column < columns.size() && columns[column].get() != cell.Column)
                ++column;
            if (column >= columns.size()) break;
            const float cellLeft = b.Left + offsets[column];
            const float cellRight = cellLeft + widths[column];
            const auto& font = cell.Column->Mono && fonts->Mono ? *fonts->Mono : fonts->Regular;
            const auto align = cell.Column->TextAlign;
            float anchor = align == Gfx::TextAlign::Right ? cellRight - CellInset : cellLeft + CellInset;
            auto color = ink;
            // The clip keeps dot and text out of the neighbouring cells. It is restored at the end
            // of the loop body, so a path that skipped that would leave the clip on for later
            // cells.
            const int saved = canvas.Save();
            canvas.ClipRect(Gfx::Rect::FromLTRB(cellLeft, b.Top, cellRight, b.Bottom));
            if (cell.Tone) {
                const auto tone = StatusBadge::ToneColors(theme, *cell.Tone).first;
                if (cell.Column->Dot) {
                    float a = anchor;
                    // The dot goes to the left of right-aligned text. With the anchor at 190 and a
                    // text 50 wide, the dot spans 126 to 134 and the text starts at 140.
                    if (align == Gfx::TextAlign::Right) {
                        if (cell.TextWidth < 0) cell.TextWidth = GlyphFallback::Measure(cell.Text, font);
                        a = anchor - cell.TextWidth - 6 - 8;
                    }
                    canvas.DrawCircle(a + DotRadius, b.CenterY(), DotRadius, Gfx::Paint(tone, true));
                    if (align != Gfx::TextAlign::Right) anchor += DotShift;
                } else if (enabled) {
                    // Without a dot the text itself carries the tone, but a disabled grid keeps
                    // its disabled ink.
                    color = tone;
                }
            }
            if (!cell.Text.empty()) {
                // A text wider than its cell ends in an ellipsis at the cell's inset rather than being
                // cut off mid-letter. Bytes times the font size bounds a text's width from above, so
                // short texts are never measured.
                const float room = align == Gfx::TextAlign::Right ? anchor - cellLeft - CellInset
                                                                  : cellRight - CellInset - anchor;
                std::string_view shown = cell.Text;
                // At size 12, a text of 8 bytes is bounded by 96 and fits a room of 100
                // unmeasured, while 9 bytes give 108 and are measured. With no room at all, the
                // clip alone limits the text.
                if (room > 0 && float(cell.Text.size()) * font.Size() > room) {
                    if (cell.TextWidth < 0) cell.TextWidth = GlyphFallback::Measure(cell.Text, font);
                    if (cell.TextWidth > room) {
                        // The elided text is kept with the room it was made for, so scrolling
                        // reuses it and only a new width or a new bind fits it again.
                        if (cell.ShownFor != room) {
                            cell.Shown = TextElide::Fit(cell.Text, font, room).value_or(std::string());
                            cell.ShownFor = room;
                        }
                        shown = cell.Shown;
                    }
                }
                if (!shown.empty())
                    GlyphFallback::Draw(canvas, shown, anchor, baseline, align, font, Gfx::Paint(color, true));
            }
            canvas.RestoreToCount(saved);
        }
    }
    // Drawn last, inside the bottom edge, so that the row's fill does not cover it.
    canvas.DrawRect(Gfx::Rect::FromLTRB(b.Left, b.Bottom - 1, b.Right, b.Bottom),
                    Gfx::Paint(c.Border.WithAlpha(RowLineAlpha), false));
}

void DataGrid::DrawTick(Gfx::Canvas& canvas, const ThemeData& theme, const Gfx::Rect& cell, bool checked,
                        bool partial, bool enabled) {
    const auto& c = theme.Colors;
    constexpr float size = 14;
    // Whole coordinates keep the box edges sharp when the cell's centre falls between two units.
    const float left = std::round(cell.CenterX() - size / 2);
    const float top = std::round(cell.CenterY() - size / 2);
    const auto box = Gfx::Rect::FromXYWH(left, top, size, size);
    const bool on = checked || partial;
    // The disabled colours go before the checked ones, and a check goes before a partial mark when
    // both are set.
    const auto fill = !enabled ? c.ControlDisabled : on ? c.Accent : c.Surface;
    const auto outline = !enabled ? c.BorderDisabled : on ? c.Accent : c.BorderStrong;
    canvas.DrawRoundRect(box, 3, 3, Gfx::Paint(fill, true));
    // Moving in by half a unit keeps the stroke, which is centred on its path, inside the filled
    // box.
    canvas.DrawRoundRect(box.Inflate(-0.5f, -0.5f), 3, 3, Gfx::Paint::MakeStroke(outline, 1));
    if (checked) {
        IconRenderer::Draw(canvas, IconGlyph::Check, box, c.TextOnAccent, 1.8f);
    } else if (partial) {
        canvas.DrawRect(
            Gfx::Rect::FromLTRB(box.Left + 3.5f, box.CenterY() - 1, box.Right - 3.5f, box.CenterY() + 1),
            Gfx::Paint(c.TextOnAccent, true));
    }
}

// --- body ----------------------------------------------------------------------------------------------

void DataGrid::BodyPanel::Draw(Gfx::Canvas& canvas) {
    const auto& b = Bounds();
    if (b.IsEmpty() || !IsVisible()) return;
    const int saved = canvas.Save();
    // Without the clip, a row scrolled partly past the top would draw over the header.
    canvas.ClipRect(b);
    // Overscan rows lie outside the body: they are kept bound for scrolling but not drawn.
    ForEachChild([&canvas, &b](UiElement& row) {
        if (row.Bounds().Intersects(b)) row.Draw(canvas);
    });
    canvas.RestoreToCount(saved);
}

std::shared_ptr<UiElement> DataGrid::BodyPanel::FindElementAt(Gfx::Point point) {
    // Rows reach beyond the body, overscan rows wholly so. Without this test a point on the header
    // or the horizontal bar could find a row that is not visible there.
    if (!Bounds().Contains(point.X, point.Y)) return nullptr;
    return UiElement::FindElementAt(point);
}

std::shared_ptr<UiElement> DataGrid::BodyPanel::FindFocusableAt(Gfx::Point point) {
    if (!Bounds().Contains(point.X, point.Y)) return nullptr;
    return UiElement::FindFocusableAt(point);
}

// --- the grid's own drawing and scroll bars ------------------------------------------------------------

Gfx::Rect DataGrid::VerticalGutter() const {
    const auto& b = Bounds();
    const float top = b.Top + m_headerHeight;
    return {b.Right - Gutter, top, b.Right, top + m_viewportHeight};
}

// Ends where the vertical gutter begins, so the two strips do not overlap and the corner belongs
// to neither.
Gfx::Rect DataGrid::HorizontalGutter() const {
    const auto& b = Bounds();
    return {b.Left, b.Bottom - Gutter, b.Right - Gutter, b.Bottom};
}

void DataGrid::OnDraw(Gfx::Canvas& canvas) {
    const auto& c = Theme().Colors;
    canvas.DrawRoundRect(Bounds(), GridRadius, GridRadius, Gfx::Paint(ResolveBackground(c), true));
}

void DataGrid::Draw(Gfx::Canvas& canvas) {
    const auto& b = Bounds();
    if ((b.Width() <= 0 && b.Height() <= 0) || !IsVisible()) return;
    const auto& theme = Theme();
    const auto& c = theme.Colors;
    // The order matters: the background lies beneath the children, and the scroll bars and frame
    // come last because rows can run under them.
    OnDraw(canvas);

    DrawFonts fonts{theme.Typography.Font(m_fontSize), std::nullopt, 0};
    if (m_anyMono) fonts.Mono = theme.Typography.MonoFont(m_fontSize);
    const auto metrics = fonts.Regular.Metrics();
    // Centres the font's height on the row. An ascent of -12 and a descent of 4 put the baseline 4
    // below the centre, so the text reaches 8 to either side.
    fonts.Baseline = -(metrics.Ascent + metrics.Descent) / 2;
    {
        // The rows read the fonts only while this draw runs; the guard forgets them even on a fault.
        struct FontScope {
            const DrawFonts*& Slot;
            ~FontScope() { Slot = nullptr; }
        } scope{m_fonts};
        m_fonts = &fonts;
        ForEachChild([&canvas](UiElement& child) { child.Draw(canvas); });
    }

    // FindElementAt and OnPointerDown test the same condition; the three must agree, or a bar
    // could be drawn but not respond.
    const double content = static_cast<double>(ViewCount()) * m_rowHeight;
    if (content > m_viewportHeight) {
        const auto span =
            ScrollBarMath::Thumb(b.Top + m_headerHeight + 3, VerticalTrack(), m_viewportHeight,
                                 static_cast<float>(content), static_cast<float>(m_verticalOffset), MinThumb);
        canvas.DrawRoundRect(
            Gfx::Rect::FromLTRB(b.Right - 8, span.Start, b.Right - 3, span.Start + span.Length), 2.5f, 2.5f,
            Gfx::Paint(m_draggingVertical ? c.TextMuted : c.Border, true));
    }
    if (m_showsHorizontalBar) {
        const auto span = ScrollBarMath::Thumb(b.Left + 3, HorizontalTrack(), m_viewportWidth, m_contentWidth,
                                               m_horizontalOffset, MinThumb);
        canvas.DrawRoundRect(
            Gfx::Rect::FromLTRB(span.Start, b.Bottom - 8, span.Start + span.Length, b.Bottom - 3), 2.5f, 2.5f,
            Gfx::Paint(m_draggingHorizontal ? c.TextMuted : c.Border, true));
    }
    const bool focused = IsFocused();
    const auto frame = !IsEffectivelyEnabled() ? c.BorderDisabled : focused ? c.Accent : c.Border;
    canvas.DrawRoundRect(b, GridRadius, GridRadius, Gfx::Paint::MakeStroke(frame, focused ? 2 : 1.5f));
}

std::shared_ptr<UiElement> DataGrid::FindElementAt(Gfx::Point point) {
    if (!IsVisible() || !Bounds().Contains(point.X, point.Y)) return nullptr;
    const bool vertical = static_cast<double>(ViewCount()) * m_rowHeight > m_viewportHeight &&
                          VerticalGutter().Contains(point.X, point.Y);
    const bool horizontal = m_showsHorizontalBar && HorizontalGutter().Contains(point.X, point.Y);
    // The grid claims its bars before asking its children, because wide rows extend beneath the
    // vertical gutter and would take the press.
    if (vertical || horizontal) return IsHitTestVisible() ? shared_from_this() : nullptr;
    return Panel::FindElementAt(point);
}

std::shared_ptr<UiElement> DataGrid::FindFocusableAt(Gfx::Point point) {
    if (!Bounds().Contains(point.X, point.Y)) return nullptr;
    return Panel::FindFocusableAt(point);
}

void DataGrid::DragVertical(float y) {
    const auto span =
        ScrollBarMath::Thumb(Bounds().Top + m_headerHeight + 3, VerticalTrack(), m_viewportHeight,
                             static_cast<float>(ViewCount() * static_cast<double>(m_rowHeight)),
                             static_cast<float>(m_verticalOffset), MinThumb);
    // The distance the thumb can travel stands for the whole overflow. With a track of 200 and a
    // thumb of 50, placing the thumb 75 below the track's start gives 75 / 150, half the overflow.
    // A thumb that fills its track has nowhere to go, and returning there avoids dividing by zero.
    const double free = VerticalTrack() - span.Length;
    if (free <= 0) {
        m_verticalOffset = 0;
        return;
    }
    m_verticalOffset =
        std::clamp((y - m_grab - (Bounds().Top + m_headerHeight + 3)) / free, 0.0, 1.0) * VerticalOverflow();
}

void DataGrid::DragHorizontal(float x) {
    const auto span = ScrollBarMath::Thumb(Bounds().Left + 3, HorizontalTrack(), m_viewportWidth,
                                           m_contentWidth, m_horizontalOffset, MinThumb);
    const float free = HorizontalTrack() - span.Length;
    if (free <= 0) {
        m_horizontalOffset = 0;
        return;
    }
    m_horizontalOffset = std::clamp((x - m_grab - (Bounds().Left + 3)) / free, 0.0f, 1.0f) *
                         std::max(0.0f, m_contentWidth - m_viewportWidth);
}

void DataGrid::OnPointerDown(const PointerEvent& e) {
    const auto& b = Bounds();
    const double content = static_cast<double>(ViewCount()) * m_rowHeight;
    if (content > m_viewportHeight && VerticalGutter().Contains(e.X, e.Y)) {
        const auto span =
            ScrollBarMath::Thumb(b.Top + m_headerHeight + 3, VerticalTrack(), m_viewportHeight,
                                 static_cast<float>(content), static_cast<float>(m_verticalOffset), MinThumb);
        // A press on the thumb keeps the point that was grabbed; a press elsewhere centres the
        // thumb on the pointer. For a thumb from 100 to 150, a press at 120 stores 20, and one at
        // 300 stores 25.
        m_grab = e.Y >= span.Start && e.Y < span.Start + span.Length ? e.Y - span.Start : span.Length / 2;
        m_draggingVertical = true;
        DragVertical(e.Y);
    } else if (m_showsHorizontalBar && HorizontalGutter().Contains(e.X, e.Y)) {
        const auto span = ScrollBarMath::Thumb(b.Left + 3, HorizontalTrack(), m_viewportWidth, m_contentWidth,
                                               m_horizontalOffset, MinThumb);
        m_grab = e.X >= span.Start && e.X < span.Start + span.Length ? e.X - span.Start : span.Length / 2;
        m_draggingHorizontal = true;
        DragHorizontal(e.X);
    }
}

void DataGrid::OnPointerMove(const PointerEvent& e) {
    if (m_draggingVertical) {
        DragVertical(e.Y);
    } else if (m_draggingHorizontal) {
        DragHorizontal(e.X);
    }
}

void DataGrid::OnPointerUp(const PointerEvent&) {
    m_draggingVertical = false;
    m_draggingHorizontal = false;
}

bool DataGrid::OnScroll(float dy, float dx, KeyModifiers modifiers) {
    // A real sideways delta goes before Shift, which turns the vertical wheel sideways. If the
    // columns all fit, the call falls through to vertical scrolling with dy.
    const float sideways = dx != 0 ? dx : vt::HasFlag(modifiers, KeyModifiers::Shift) ? dy : 0.0f;
    const float max = std::max(0.0f, m_contentWidth - m_viewportWidth);
    if (sideways != 0 && max > 0) {
        m_horizontalOffset = std::clamp(m_horizontalOffset - sideways * m_scrollSpeed, 0.0f, max);
        return true;
    }
    return OnScroll(dy, dx);
}

bool DataGrid::OnScroll(float dy, float) {
    const double overflow = VerticalOverflow();
    // False tells the caller that there was nothing to scroll. At either end of a list that does
    // scroll, the result is still true.
    if (overflow <= 0) return false;
    m_verticalOffset = std::clamp(m_verticalOffset - static_cast<double>(dy) * m_scrollSpeed, 0.0, overflow);
    return true;
}

} // namespace Vantrel
