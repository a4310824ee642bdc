/*
 * Draws a data grid's header row, turns presses on it into sorting, ticking, resizing, filtering
 * and column choosing, and builds the two popups it opens. A press is classified in OnPointerDown,
 * handed over in OnPointerUp and acted on in OnClick, so those three must run in that order.
 * Drawing, hit testing and tooltips share the geometry of LaneOf, which keeps what is shown and
 * what can be pressed in step. Column offsets are in unscrolled content coordinates, and the
 * horizontal scroll offset is subtracted to reach the screen. The header menu and the chooser both
 * change visibility through SetColumnVisible.
 */
#include "DataGridParts.h"
#include "ViewChrome.h"

#include "Toolkit/Core/TextElide.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/CheckBox.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Core/Elevation.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/IconRenderer.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Controls/MenuItem.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"

#include <algorithm>
#include <limits>

namespace Vantrel {

namespace {

// Reach on either side of a column's right edge, both ends included: an edge at 200 can be gripped
// from 196 to 204.
constexpr float ResizeReach = 4;
constexpr float FilterPopupWidth = 250;
constexpr float FilterPopupHeight = 170;
constexpr float ChooserWidth = 200;
constexpr float ChooserRowHeight = 28;
constexpr float PopupGap = 2;
constexpr float WindowMargin = 4;
constexpr float PopupFontSize = 13;

// Returns a reference into the column, so it must not outlive the column or a change to its Header
// or Id.
const std::string& Caption(const DataGridColumn& column) {
    return column.Header.empty() ? column.Id : column.Header;
}

GridLength PixelWidth(float width) {
    return {width, GridUnitType::Pixel, 0, std::numeric_limits<float>::max()};
}

// Counts the Visible flags of the full column list and passes over null entries, so columns that
// cannot be hidden count too.
int32_t VisibleColumnCount(const DataGrid& grid) {
    return static_cast<int32_t>(std::count_if(grid.Columns().begin(), grid.Columns().end(),
                                              [](const auto& c) { return c && c->Visible; }));
}

// Shows or hides a column from the header menu or the chooser; the last visible column stays.
bool SetColumnVisible(DataGrid& grid, DataGridColumn& column, bool visible) {
    // A column already in the asked state counts as success, without a version bump or an event.
    if (column.Visible == visible) return true;
    // The column itself is visible here, so a count of 1 means it is the last one and the call
    // fails; with 2, one may go.
    if (!visible && VisibleColumnCount(grid) < 2) return false;
    column.Visible = visible;
    // The flag and the version change before the event, so its listeners already find the new
    // state.
    grid.BumpVersion();
    grid.ColumnStateChanged.Raise();
    return true;
}

} // namespace

// --- header row ----------------------------------------------------------------------------------------

float DataGrid::HeaderRow::ColumnLeft(int32_t i) const {
    // Screen position of a column's left edge, which may lie left of the header once scrolled:
    // with the header at 10, an offset of 200 and a scroll of 50 it is 160. The index is not
    // checked and must be valid for the visible columns.
    return Bounds().Left + m_grid->ColumnOffsets()[static_cast<size_t>(i)] - m_grid->HorizontalOffset();
}

// Draw, FilterIconRect, OnPointerDown and CutCaptionAt all take their geometry from here, so a
// change to the spacing reaches drawing and hit testing together.
DataGrid::HeaderRow::Lane DataGrid::HeaderRow::LaneOf(int32_t i) const {
    const auto& column = *m_grid->VisibleColumns()[static_cast<size_t>(i)];
    const float left = ColumnLeft(i);
    const float right = left + m_grid->ColumnWidths()[static_cast<size_t>(i)];
    const float limit = ColumnsRight();
    Lane lane;
    // A cut column loses its sort chevron, because Draw places that at the column's full right
    // edge, beyond the limit. For a column starting past the limit, Right is less than left and
    // the funnel test fails as well.
    lane.Cut = right > limit;
    lane.Right = std::min(right, limit);
    lane.Sorted = !lane.Cut && m_grid->SortColumnId() == column.Id;
    // A column running under the chooser's corner keeps its funnel where the part shown has room for
    // it beside some caption, so that its filter stays in reach without scrolling.
    lane.Funnel = m_grid->CanFilter() && column.CanFilter && (!lane.Cut || lane.Right - left >= CutFunnelRoom);
    // Leaves a margin of 6 and 18 for each icon shown. With Right at 300, a sorted column with a
    // funnel ends its caption at 258, one with a single icon at 276 and a bare one at 294.
    lane.CaptionRight = lane.Right - ((lane.Sorted ? 18.0f : 0.0f) + 6 + (lane.Funnel ? 18.0f : 0.0f));
    return lane;
}

// The funnel moves left to make room for the chevron: with Right at 300 it spans 278 to 294
// unsorted and 260 to 276 sorted, 2 clear of the caption's end in both cases.
Gfx::Rect DataGrid::HeaderRow::FilterIconRect(int32_t i) const {
    const auto lane = LaneOf(i);
    return Gfx::Rect::FromXYWH(lane.Right - (lane.Sorted ? 40 : 22), Bounds().CenterY() - 8, 16, 16);
}

// Measured from the grid's right edge and not scrolled: for a grid ending at 800 the button spans
// 762 to 786, and the columns end at 758.
Gfx::Rect DataGrid::HeaderRow::ChooserRect() const {
    return Gfx::Rect::FromXYWH(m_grid->Bounds().Right - ChooserInset, Bounds().CenterY() - 11, 24, 22);
}

float DataGrid::HeaderRow::ColumnsRight() const {
    return m_grid->ShowColumnChooser() ? ChooserRect().Left - ChooserGap : Bounds().Right;
}

// Classifies the press and acts on nothing but a resize, which starts here. The tests run from the
// most specific to the least: tick cell, chooser, column edges, funnels, then captions, which take
// what is left.
void DataGrid::HeaderRow::OnPointerDown(const PointerEvent& e) {
    m_kind = PressKind::None;
    m_index = -1;
    const auto& b = Bounds();
    const float h = m_grid->HorizontalOffset();
    // The tick cell scrolls with the columns, so its right edge moves left by the scroll offset
    // and it stops taking presses once scrolled out.
    if (m_grid->CanTick() && e.X < b.Left + TickWidth - h) {
        m_tickPress = true;
        return;
    }
    // Must come before the ColumnsRight test below, which would turn the press away, as the button
    // lies right of that limit.
    if (m_grid->ShowColumnChooser() && ChooserRect().Contains(e.X, e.Y)) {
        m_kind = PressKind::Chooser;
        return;
    }
    // The columns that scroll under the chooser's corner are not shown there, so they take no press.
    if (e.X >= ColumnsRight()) return;
    const auto& columns = m_grid->VisibleColumns();
    const auto& offsets = m_grid->ColumnOffsets();
    const auto& widths = m_grid->ColumnWidths();
    // Converts the pointer to content coordinates, to compare with the offsets directly: header at
    // 10, scroll 50 and pointer at 160 give 200.
    const float x = e.X - b.Left + h;
    // Edges go before funnels and captions, since a grip also covers the last few units of the
    // caption area. A column is resized by its right edge, so a press on a shared border takes the
    // column to its left.
    for (size_t i = 0; i < columns.size(); ++i) {
        const float right = offsets[i] + widths[i];
        if (std::abs(right - x) <= ResizeReach) {
            m_kind = PressKind::Resize;
            m_index = static_cast<int32_t>(i);
            m_pressX = e.X;
            m_pressWidth = widths[i];
            m_moved = false;
            // Pins the column at the width it has on screen, so the drag starts from there
            // whatever its Width held before. m_moved stays false, so a press without a drag
            // raises no ColumnStateChanged.
            columns[i]->Width = PixelWidth(widths[i]);
            return;
        }
    }
    if (m_grid->CanFilter()) {
        for (size_t i = 0; i < columns.size(); ++i) {
            // The Funnel flag must be tested too, because FilterIconRect returns a rectangle even
            // for a column that shows no funnel.
            if (LaneOf(static_cast<int32_t>(i)).Funnel && FilterIconRect(static_cast<int32_t>(i)).Contains(e.X, e.Y)) {
                m_kind = PressKind::Funnel;
                m_index = static_cast<int32_t>(i);
                return;
            }
        }
    }
    for (size_t i = 0; i < columns.size(); ++i) {
        // The range includes the left edge and excludes the right one, so a border belongs to one
        // column.
        if (offsets[i] <= x && x < offsets[i] + widths[i]) {
            m_kind = PressKind::Caption;
            m_index = static_cast<int32_t>(i);
            return;
        }
    }
}

// Finds the visible column under x and measures its caption against the room Draw gives it.
// Positions past the column limit or outside the columns yield none.
std::optional<std::string> DataGrid::HeaderRow::CutCaptionAt(float x) const {
    const float limit = ColumnsRight();
    if (x >= limit) return std::nullopt;
    const auto& columns = m_grid->VisibleColumns();
    const auto& widths = m_grid->ColumnWidths();
    const auto font = Theme().Typography.Font(m_grid->FontSize());
    for (size_t i = 0; i < columns.size() && i < widths.size(); ++i) {
        const auto& column = *columns[i];
        const float left = ColumnLeft(static_cast<int32_t>(i));
        const float right = left + widths[i];
        if (x < left || x >= right) continue;
        const float clipRight = LaneOf(static_cast<int32_t>(i)).CaptionRight;
        // The 10 is the caption's left inset in Draw and must match it. A bare column from 100 to
        // 200 has its caption end at 194, which leaves 84 for the text.
        if (GlyphFallback::Measure(column.Header, font) > clipRight - (left + 10)) return column.Header;
        return std::nullopt;
    }
    return std::nullopt;
}

void DataGrid::HeaderRow::OnPointerMove(const PointerEvent& e) {
    // A caption cut short shows whole on hover.
    if (!IsPressed()) SetTooltip(CutCaptionAt(e.X));
    if (!IsPressed() || m_kind != PressKind::Resize) return;
    const auto& columns = m_grid->VisibleColumns();
    // The visible columns may have changed since the press, so the stored index is checked again.
    if (m_index < 0 || m_index >= static_cast<int32_t>(columns.size())) return;
    auto& column = *columns[static_cast<size_t>(m_index)];
    // The width is worked out from the press and not from the last move, so the edge meets the
    // pointer again after an overshoot. Pressed at 300 with width 120, a pointer at 240 asks for
    // 60, and a MinWidth of 80 makes it 80.
    const float width = std::max(m_pressWidth + (e.X - m_pressX), column.MinWidth);
    // Compares with the stored width, so slow drags are not lost: steps below 0.1 add up until
    // they pass it.
    if (std::abs(width - column.Width.Value) > 0.1f) {
        column.Width = PixelWidth(width);
        m_moved = true;
    }
}

// Raises the state change once per drag, on release, rather than at each move. The press is then
// moved to m_lastKind and m_lastIndex, where OnClick picks it up after m_kind is cleared.
void DataGrid::HeaderRow::OnPointerUp(const PointerEvent&) {
    if (m_kind == PressKind::Resize && m_moved) m_grid->ColumnStateChanged.Raise();
    m_lastKind = m_kind;
    m_lastIndex = m_index;
    m_kind = PressKind::None;
}

void DataGrid::HeaderRow::OnClick() {
    if (m_tickPress) {
        m_tickPress = false;
        m_grid->ToggleHeaderTick();
        return;
    }
    // Takes the press and clears it before acting, so a click with no new press behind it does
    // nothing.
    const auto kind = m_lastKind;
    const int32_t index = m_lastIndex;
    m_lastKind = PressKind::None;
    m_lastIndex = -1;
    const auto& columns = m_grid->VisibleColumns();
    // The index dates from the press, and the column list may have become shorter since.
    const bool valid = index >= 0 && index < static_cast<int32_t>(columns.size());
    switch (kind) {
    case PressKind::Caption:
        if (valid) m_grid->HeaderSortClick(*columns[static_cast<size_t>(index)]);
        break;
    case PressKind::Funnel:
        if (valid) {
            m_grid->OpenFilterPopup(columns[static_cast<size_t>(index)]);
        }
        break;
    case PressKind::Chooser:
        m_grid->OpenColumnChooser();
        break;
    // A finished resize ends here, so dragging an edge does not sort the column.
    default:
        break;
    }
}

bool DataGrid::HeaderRow::OnContextRequested(const PointerEvent& e) {
    std::vector<std::shared_ptr<MenuItem>> items;
    const int32_t visible = VisibleColumnCount(*m_grid);
    // The menu's handlers hold the grid and the column weakly, so an open menu keeps neither alive
    // and does nothing once either is gone.
    const std::weak_ptr<UiElement> weakGrid = m_grid->shared_from_this();
    for (const auto& column : m_grid->Columns()) {
        if (!column || !column->CanHide) continue;
        auto item = std::make_shared<MenuItem>(Caption(*column));
        item->SetIsCheckable(true);
        item->SetIsChecked(column->Visible);
        // Greys out the item of the last visible column. This is fixed when the menu is built, and
        // SetColumnVisible checks again at the click.
        item->SetIsEnabled(!column->Visible || visible > 1);
        std::weak_ptr<DataGridColumn> weakColumn = column;
        item->Clicked.Add([weakGrid, weakColumn] {
            auto grid = std::static_pointer_cast<DataGrid>(weakGrid.lock());
            auto target = weakColumn.lock();
            // Toggles the column's state at the time of the click, not the state shown when the
            // menu was built.
            if (grid && target) SetColumnVisible(*grid, *target, !target->Visible);
        });
        items.push_back(std::move(item));
    }
    if (items.empty()) return true;
    if (auto scene = Scene())
        scene->OpenContextMenu(vt::ReadOnlyList<std::shared_ptr<MenuItem>>(std::move(items)), {e.X, e.Y});
    return true;
}

void DataGrid::HeaderRow::Draw(Gfx::Canvas& canvas) {
    const auto& b = Bounds();
    if (b.IsEmpty() || !IsVisible()) return;
    const auto& theme = Theme();
    const auto& c = theme.Colors;
    const bool enabled = IsEffectivelyEnabled();
    // Three canvas states nest here: the header, the column area and each caption. They must be
    // restored from the inside out, each to its own saved count.
    const int saved = canvas.Save();
    canvas.ClipRect(b);
    const auto font = theme.Typography.Font(m_grid->FontSize());
    const float cy = b.CenterY();
    const float baseline = ViewChrome::Baseline(font, cy);
    const float h = m_grid->HorizontalOffset();
    if (m_grid->CanTick()) {
        DrawTick(canvas, theme, Gfx::Rect::FromLTRB(b.Left - h, b.Top, b.Left - h + TickWidth, b.Bottom),
                 m_grid->AllVisibleTicked(), m_grid->AnyVisibleTicked(), enabled);
    }
    const auto& columns = m_grid->VisibleColumns();
    const auto& widths = m_grid->ColumnWidths();
    const auto muted = enabled ? c.TextMuted : c.TextDisabled;
    // Columns wider together than the grid scroll sideways; their headers stop short of the chooser's
    // corner, so that it covers no caption and no funnel (a caption cut there ends in an ellipsis).
    const float limit = ColumnsRight();
    const int columnsClip = canvas.Save();
    // The max keeps the rectangle from turning inside out when the header is narrower than the
    // chooser's corner and the limit falls left of it.
    canvas.ClipRect(Gfx::Rect::FromLTRB(b.Left, b.Top, std::max(b.Left, limit), b.Bottom));
    for (size_t i = 0; i < columns.size(); ++i) {
        const auto& column = *columns[i];
        const float left = ColumnLeft(static_cast<int32_t>(i));
        const float right = left + widths[i];
        // Strict comparisons keep a column whose right edge lies exactly on the header's left, as
        // half of its separator still shows.
        if (right < b.Left || left > limit) continue;
        const auto lane = LaneOf(static_cast<int32_t>(i));
        const bool sorted = lane.Sorted;
        const bool funnel = lane.Funnel;
        const float clipRight = lane.CaptionRight;
        {
            const int inner = canvas.Save();
            canvas.ClipRect(Gfx::Rect::FromLTRB(left, b.Top, clipRight, b.Bottom));
            const bool alignRight = column.TextAlign == Gfx::TextAlign::Right;
            // A header narrower than its text ends in an ellipsis rather than in half a letter.
            const auto shown = TextElide::Fit(column.Header, font, clipRight - (left + 10));
            if (shown)
                GlyphFallback::Draw(canvas, *shown, alignRight ? clipRight : left + 10, baseline, column.TextAlign,
                                    font, Gfx::Paint(muted, true));
            canvas.RestoreToCount(inner);
        }
        if (funnel) {
            // The accent colour marks a column that has a filter set; a disabled header overrides
            // it.
            const auto color = !enabled                       ? c.TextDisabled
                               : m_grid->GetFilter(column.Id) ? c.Accent
                                                              : c.TextMuted;
            IconRenderer::Draw(canvas, IconGlyph::Filter, FilterIconRect(static_cast<int32_t>(i)), color,
                               1.4f);
        }
        if (sorted) {
            const auto glyph = m_grid->SortDirection() == Vantrel::SortDirection::Ascending
                                   ? IconGlyph::ChevronUp
                                   : IconGlyph::ChevronDown;
            // May use the column's full right edge because Sorted is set just for columns that are
            // not cut. The chevron spans right - 18 to right - 6, beside the funnel that ends at
            // right - 24.
            IconRenderer::Draw(canvas, glyph, Gfx::Rect::FromXYWH(right - 18, cy - 6, 12, 12),
                               enabled ? c.Accent : c.TextDisabled, 1.5f);
        }
        canvas.DrawRect(Gfx::Rect::FromLTRB(right - 0.5f, b.Top + 8, right + 0.5f, b.Bottom - 8),
                        Gfx::Paint(c.Border, false));
    }
    // The column clip must go before the chooser is drawn, since its button lies outside it.
    canvas.RestoreToCount(columnsClip);
    if (m_grid->ShowColumnChooser()) {
        const auto r = ChooserRect();
        // The pressed look follows IsPopupOpen, not a press on the button.
        canvas.DrawRoundRect(r, 4, 4, Gfx::Paint(m_grid->IsPopupOpen() ? c.SurfacePressed : c.Surface, true));
        // Inset by half the stroke's width, so the outline falls inside the filled shape.
        canvas.DrawRoundRect(r.Inflate(-0.5f, -0.5f), 4, 4, Gfx::Paint::MakeStroke(c.Border, 1));
        IconRenderer::Draw(canvas, IconGlyph::Columns,
                           Gfx::Rect::FromXYWH(r.CenterX() - 7, r.CenterY() - 7, 14, 14), muted, 1.5f);
    }
    canvas.DrawRect(Gfx::Rect::FromLTRB(b.Left, b.Bottom - 1, b.Right, b.Bottom),
                    Gfx::Paint(c.Border, false));
    canvas.RestoreToCount(saved);
}

// --- popups --------------------------------------------------------------------------------------------

void DataGrid::OpenPopup(std::shared_ptr<UiElement> popup) {
    auto scene = Scene();
    // A grid has one popup open at a time; a further request is dropped, not queued.
    if (m_popupOpen || !scene) return;
    // Set before the scene is called, so a close callback that ran during that call would not have
    // its reset overwritten.
    m_popupOpen = true;
    // The close callback may run after the grid is gone, so it holds the grid weakly.
    const std::weak_ptr<UiElement> weak = shared_from_this();
    scene->OpenPopup(std::move(popup), [weak] {
        if (auto grid = weak.lock()) static_cast<DataGrid&>(*grid).m_popupOpen = false;
    });
}

void DataGrid::OpenFilterPopup(const std::shared_ptr<DataGridColumn>& column) {
    // Repeats OpenPopup's tests so that no popup is built just to be dropped, and stops a null
    // column, which the FilterPopup constructor would dereference.
    if (m_popupOpen || !Scene() || !column) return;
    OpenPopup(std::make_shared<FilterPopup>(std::static_pointer_cast<DataGrid>(shared_from_this()), column));
}

void DataGrid::OpenColumnChooser() {
    if (m_popupOpen || !Scene()) return;
    OpenPopup(std::make_shared<ColumnChooserPopup>(std::static_pointer_cast<DataGrid>(shared_from_this())));
}

Gfx::Color DataGridPopupBase::ResolveBackground(const ColorTokens& colors) const {
    return Background().value_or(colors.Surface);
}

void DataGridPopupBase::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& b = Bounds();
    const float radius = CornerRadius();
    // Painted from back to front: shadow, fill, then outline.
    Elevation::DrawShadow(canvas, b, radius, theme.Shadows.Level3);
    canvas.DrawRoundRect(b, radius, radius, Gfx::Paint(ResolveBackground(theme.Colors), true));
    canvas.DrawRoundRect(b, radius, radius, Gfx::Paint::MakeStroke(theme.Colors.Border, 1));
}

Gfx::Rect DataGridPopupBase::Window() const {
    const auto scene = Scene();
    if (!scene || !scene->Root()) return {};
    return scene->Root()->Bounds();
}

// Returns the rectangle it settled on, from which the popups place their children.
Gfx::Rect DataGridPopupBase::PlaceUnderHeader(const DataGrid& grid, float x, float width, float height) {
    SetCornerRadius(Theme().CornerRadius.Popup);
    const auto w = Window();
    const auto header = grid.Header()->Bounds();
    // The max keeps the upper bound from falling below the lower one, which std::clamp does not
    // allow. In a window from 0 to 800, a popup 250 wide asked for at 700 lands at 546; in a
    // window 200 wide it stays at the left margin, 4.
    x = std::clamp(x, w.Left + WindowMargin, std::max(w.Left + WindowMargin, w.Right - WindowMargin - width));
    float y = header.Bottom + PopupGap;
    // Flips over the header when the bottom margin would be crossed. With a header from 530 to
    // 560, a window ending at 600 and a height of 170, the popup would reach 732, so it starts at
    // 358 instead.
    if (y + height > w.Bottom - WindowMargin) y = header.Top - PopupGap - height;
    const auto rect = Gfx::Rect::FromXYWH(x, y, width, height);
    SelfSize(rect);
    return rect;
}

namespace {

void PlaceChild(UiElement& child, float x, float y, float width, float height) {
    child.Place(Gfx::Rect::FromXYWH(x, y, width, height));
    child.SetIsArranged(true);
}

} // namespace

// Both pointers must be set, as they are used at once. The popup then holds the grid and the
// column strongly, so its handlers can use them for as long as it lives.
DataGrid::FilterPopup::FilterPopup(std::shared_ptr<DataGrid> grid, std::shared_ptr<DataGridColumn> column)
    : m_grid(std::move(grid)), m_column(std::move(column)) {
    const auto* existing = m_grid->GetFilter(m_column->Id);
    m_title = std::make_shared<Label>("Filter: " + Caption(*m_column));
    m_title->SetFontSize(PopupFontSize);
    m_title->SetIsHitTestVisible(false);
    m_operator = std::make_shared<ComboBox>();
    m_operator->SetFontSize(PopupFontSize);
    // The position in this list is the operator number stored with the filter, read back below and
    // written by Apply, so \"Ends with\" is 2. Reordering the entries would change what existing
    // filters show here.
    m_operator->Items() = {"Contains", "Starts with", "Ends with", "Equals", "Not contains"};
    m_operator->SetSelectedIndex(existing ? existing->Operator : 0);
    m_value = std::make_shared<TextBox>();
    m_value->SetFontSize(PopupFontSize);
    m_value->SetPlaceholder("Value...");
    if (existing) m_value->SetText(existing->FilterText);
    m_apply = std::make_shared<Button>("Apply");
    m_apply->SetVariant(ButtonVariant::Primary);
    m_apply->SetFontSize(PopupFontSize);
    m_clear = std::make_shared<Button>("Clear");
    m_clear->SetVariant(ButtonVariant::Secondary);
    m_clear->SetFontSize(PopupFontSize);
    // The popup owns its children, so their handlers may refer to it without keeping it alive.
    m_value->Submitted.Add([this](const std::string&) { Apply(); });
    m_apply->Clicked.Add([this] { Apply(); });
    m_clear->Clicked.Add([this] {
        // Removes the filter itself, whatever the boxes hold, and leaves unapplied edits behind.
        m_grid->ClearFilter(m_column->Id);
        Close();
    });
    for (const std::shared_ptr<UiElement>& child :
         std::initializer_list<std::shared_ptr<UiElement>>{m_title, m_operator, m_value, m_clear, m_apply})
        Children().Add(child);
}

void DataGrid::FilterPopup::Apply() {
    // A negative index, for no selection, becomes 0, \"Contains\". The text is passed on as typed,
    // even when empty.
    m_grid->SetFilter(m_column->Id, std::max(0, m_operator->SelectedIndex()), m_value->Text());
    Close();
}

void DataGrid::FilterPopup::Close() {
    // The pointer from shared_from_this keeps the popup alive during the call, even if the scene
    // drops its own. Without a scene, nothing happens.
    if (auto scene = Scene()) scene->ClosePopup(shared_from_this());
}

void DataGrid::FilterPopup::Layout() {
    // Falls back to the grid's left edge when the column is no longer among the visible ones, for
    // instance after being hidden.
    float x = m_grid->Bounds().Left;
    const auto& columns = m_grid->VisibleColumns();
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i] == m_column)
            x = m_grid->Bounds().Left + m_grid->ColumnOffsets()[i] - m_grid->HorizontalOffset();
    const auto r = PlaceUnderHeader(*m_grid, x, FilterPopupWidth, FilterPopupHeight);
    // The sizes fit the popup's 250 by 170: 12 + 226 + 12 across, and the buttons end at 238 and
    // 158, which leaves 12 at the right and the bottom. Change them together with the popup
    // constants.
    PlaceChild(*m_title, r.Left + 12, r.Top + 10, 226, 20);
    PlaceChild(*m_operator, r.Left + 12, r.Top + 36, 226, 34);
    PlaceChild(*m_value, r.Left + 12, r.Top + 76, 226, 34);
    PlaceChild(*m_clear, r.Left + 86, r.Top + 126, 72, 32);
    PlaceChild(*m_apply, r.Left + 166, r.Top + 126, 72, 32);
    // Runs after the children have been placed and marked as arranged by PlaceChild.
    Panel::Layout();
}

DataGrid::ColumnChooserPopup::ColumnChooserPopup(std::shared_ptr<DataGrid> grid) : m_grid(std::move(grid)) {
    m_title = std::make_shared<Label>("Columns");
    m_title->SetFontSize(PopupFontSize);
    m_title->SetIsHitTestVisible(false);
    Children().Add(m_title);
    // The rows are a snapshot of the columns at opening; columns added later get no box.
    for (const auto& column : m_grid->Columns()) {
        if (!column || !column->CanHide) continue;
        auto box = std::make_shared<CheckBox>();
        box->SetText(Caption(*column));
        box->SetFontSize(PopupFontSize);
        box->SetIsChecked(column->Visible);
        // The handler lives inside the box, so a shared pointer to the box here would form a cycle
        // and keep it alive for good. The raw pointer is valid whenever the box raises its event.
        CheckBox* raw = box.get();
        std::weak_ptr<DataGridColumn> weakColumn = column;
        box->CheckedChanged.Add([this, raw, weakColumn](bool checked) {
            auto target = weakColumn.lock();
            if (!target) return;
            // The last visible column cannot go: the tick is put back without an event.
            if (!SetColumnVisible(*m_grid, *target, checked)) raw->SetIsChecked(true);
        });
        // Layout needs the boxes by row, so a copy is kept here first; the next line moves the
        // pointer away.
        m_boxes.push_back(box);
        Children().Add(std::move(box));
    }
}

void DataGrid::ColumnChooserPopup::Layout() {
    // The 50 covers the title and the bottom margin: three boxes give 3 * 28 + 50 = 134, with the
    // last box ending at 38 + 56 + 24 = 118.
    const float height = static_cast<float>(m_boxes.size()) * ChooserRowHeight + 50;
    // Lines the popup's right edge up 12 inside the grid's: for a grid ending at 800 it spans 588
    // to 788, unless the window clamp moves it.
    const auto r =
        PlaceUnderHeader(*m_grid, m_grid->Bounds().Right - 12 - ChooserWidth, ChooserWidth, height);
    PlaceChild(*m_title, r.Left + 12, r.Top + 10, 176, 20);
    for (size_t i = 0; i < m_boxes.size(); ++i)
        PlaceChild(*m_boxes[i], r.Left + 12, r.Top + 38 + ChooserRowHeight * static_cast<float>(i), 176, 24);
    Panel::Layout();
}

} // namespace Vantrel
