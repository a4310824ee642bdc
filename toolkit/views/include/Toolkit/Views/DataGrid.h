#pragma once

// The list control behind every list page: items as rows under a header of columns, with sorting by
// a header click, one text filter per column, an optional tick column that names a set of rows for bulk
// actions, one selected item, keyboard navigation and virtualised rows. The view is an index array
// over Items (never a copy); only the rows that can be seen have elements, taken from a pool that never
// shrinks. Items are compared by reference. Drawing never throws: a null item or a value selector that
// throws draws an empty cell and is reported once through Faults.

#include "Toolkit/Views/DataGridColumn.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Views/ViewItem.h"

#include "vt/event.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace Vantrel {

class TextBlock;

class DataGrid : public Panel {
public:
    using TickPredicate = std::function<bool(const ViewItem&)>;
    using ColumnList = std::vector<std::shared_ptr<DataGridColumn>>;

    static constexpr float TickWidth = 32;
    static constexpr float Gutter = 12;
    static constexpr float GridRadius = 8;
    static constexpr int64_t DoubleClickMilliseconds = 400;

    DataGrid();

    // --- properties ---------------------------------------------------------------------------------
    const std::optional<std::string>& EmptyMessage() const { return m_emptyMessage; }
    void SetEmptyMessage(std::optional<std::string> value) { m_emptyMessage = std::move(value); }
    const std::optional<std::string>& FilteredEmptyMessage() const { return m_filteredEmptyMessage; }
    void SetFilteredEmptyMessage(std::optional<std::string> value) {
        m_filteredEmptyMessage = std::move(value);
    }
    // Null while rows show; else the filtered sentence when filters hid every item, else EmptyMessage.
    std::optional<std::string> ShownEmptyMessage() const;
    // The grid never observes the list: call Refresh after changing it (a change of its count is also
    // picked up at the next layout once the view has been built).
    std::vector<ViewItem>& Items() { return m_items; }
    const std::vector<ViewItem>& Items() const { return m_items; }
    ColumnList& Columns() { return m_columns; }
    const ColumnList& Columns() const { return m_columns; }
    float RowHeight() const { return m_rowHeight; }
    void SetRowHeight(float value) { m_rowHeight = value; }
    float HeaderHeight() const { return m_headerHeight; }
    void SetHeaderHeight(float value) { m_headerHeight = value; }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }
    int32_t Overscan() const { return m_overscan; }
    void SetOverscan(int32_t value) { m_overscan = value; }
    float ScrollSpeed() const { return m_scrollSpeed; }
    void SetScrollSpeed(float value) { m_scrollSpeed = value; }
    const ViewItem& SelectedItem() const { return m_selectedItem; }
    // A different reference raises SelectionChanged and scrolls a non-null item into view.
    void SetSelectedItem(ViewItem value);
    const std::optional<std::string>& SortColumnId() const { return m_sortColumnId; }
    Vantrel::SortDirection SortDirection() const { return m_sortDirection; }
    bool CanFilter() const { return m_canFilter; }
    void SetCanFilter(bool value) { m_canFilter = value; }
    bool ShowColumnChooser() const { return m_showColumnChooser; }
    void SetShowColumnChooser(bool value) { m_showColumnChooser = value; }
    // Shares the room by content: a column whose texts (its header and up to FitSample rows) are cut
    // takes room from columns that hold more than their texts need, so the columns together stay as
    // wide as they were. Off by default.
    static constexpr size_t FitSample = 200;
    bool FitsContent() const { return m_fitsContent; }
    void SetFitsContent(bool value) { m_fitsContent = value; }
    bool CanTick() const { return m_canTick; }
    void SetCanTick(bool value) { m_canTick = value; }
    // The ticked items in Items order (a ticked item no longer in Items is not listed).
    std::vector<ViewItem> TickedItems() const;
    int32_t TickedCount() const;
    const TickPredicate& CanTickItem() const { return m_canTickItem; }
    void SetCanTickItem(TickPredicate value);
    std::vector<DataGridFilter>& Filters() { return m_filters; }
    const std::vector<DataGridFilter>& Filters() const { return m_filters; }
    // A new list of the items in view order.
    std::vector<ViewItem> VisibleItems() const;
    ViewFaults& Faults() { return m_faults; }

    // --- events -------------------------------------------------------------------------------------
    vt::Event<ViewItem> SelectionChanged;
    vt::Event<ViewItem> RowActivated;
    vt::Event<> TicksChanged;
    vt::Event<> ColumnStateChanged;
    vt::Event<> FiltersChanged;

    // --- operations ---------------------------------------------------------------------------------
    // Rebuilds the view, drops a selection that left Items (raising SelectionChanged with null), and
    // rebinds every row at the next layout.
    void Refresh();
    void RebuildView();
    void ScrollIntoView(const ViewItem& item);
    // The item's position in the view, -1 when it is not shown.
    int32_t ViewIndexOf(const ViewItem& item);
    int32_t ViewCount() const;
    // The item at a view position (Items[p] itself while no view has been built).
    const ViewItem& ViewItemAt(int32_t position) const;
    bool IsTicked(const ViewItem& item) const;
    bool MayTick(const ViewItem& item) const;
    void SetTicked(const ViewItem& item, bool ticked);
    void TickAllVisible();
    void ClearTicks();
    void ToggleHeaderTick();
    bool AllVisibleTicked() const;
    bool AnyVisibleTicked() const;
    // Removes the column's filters and adds one when the text is not empty; always raises FiltersChanged.
    void SetFilter(const std::string& columnId, int32_t op, const std::string& text);
    const DataGridFilter* GetFilter(const std::string& columnId) const;
    void ClearFilter(const std::string& columnId);
    void ApplySort(const std::string& columnId, Vantrel::SortDirection direction, bool raise, bool force);
    void HeaderSortClick(const DataGridColumn& column);
    void OpenFilterPopup(const std::shared_ptr<DataGridColumn>& column);
    void OpenColumnChooser();
    bool IsPopupOpen() const { return m_popupOpen; }
    // Passes a filter's test on a cell text; exposed for the filter strip and for tests.
    static bool Matches(std::string_view text, const DataGridFilter& filter);
    // The text a column shows and filters on: the selector's text, else the item's own text form.
    std::string ColumnText(const DataGridColumn& column, const ViewItem& item);

    // --- layout results, read by the rows and the header --------------------------------------------
    uint64_t Version() const { return m_version; }
    void BumpVersion() { ++m_version; }
    // Held as shared handles, so that a column a page removes between frames stays valid for input
    // that arrives before the next layout.
    const ColumnList& VisibleColumns() const { return m_visibleColumns; }
    const std::vector<float>& ColumnWidths() const { return m_widths; }
    const std::vector<float>& ColumnOffsets() const { return m_offsets; }
    float ContentWidth() const { return m_contentWidth; }
    float ViewportWidth() const { return m_viewportWidth; }
    float ViewportHeight() const { return m_viewportHeight; }
    bool ShowsHorizontalBar() const { return m_showsHorizontalBar; }
    double VerticalOffset() const { return m_verticalOffset; }
    void SetVerticalOffset(double value) { m_verticalOffset = value; }
    float HorizontalOffset() const { return m_horizontalOffset; }
    void SetHorizontalOffset(float value) { m_horizontalOffset = value; }
    float TickColumnWidth() const { return m_canTick ? TickWidth : 0; }
    int32_t PoolSize() const;
    int32_t RealisedCount() const { return m_realised; }
    Gfx::Rect BodyBounds() const;
    // The header row element (for hit tests and tests).
    std::shared_ptr<UiElement> Header() const;
    // Replaces the millisecond clock of double clicks (tests).
    void SetClock(std::function<int64_t()> value) { m_clock = std::move(value); }
    int64_t NowMilliseconds() const;

    // --- element overrides ---------------------------------------------------------------------------
    void Layout() override;
    void Draw(Gfx::Canvas& canvas) override;
    void OnDraw(Gfx::Canvas& canvas) override;
    std::shared_ptr<UiElement> FindElementAt(Gfx::Point point) override;
    std::shared_ptr<UiElement> FindFocusableAt(Gfx::Point point) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerMove(const PointerEvent& e) override;
    using Panel::OnScroll;
    bool OnScroll(float dy, float dx) override;
    // A sideways wheel, or Shift with the wheel, moves columns wider than the view sideways.
    bool OnScroll(float dy, float dx, KeyModifiers modifiers) override;
    bool OnKeyDown(const KeyEvent& e) override;
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;

    // Draws the tick box of a row or of the header in a cell.
    static void DrawTick(Gfx::Canvas& canvas, const ThemeData& theme, const Gfx::Rect& cell, bool checked,
                         bool partial, bool enabled);

private:
    class BodyPanel;
    class RowElement;
    class HeaderRow;
    class FilterPopup;
    class ColumnChooserPopup;
    struct DrawFonts;

    struct TickFigures {
        uint64_t TicksVersion = static_cast<uint64_t>(-1);
        uint64_t ViewVersion = static_cast<uint64_t>(-1);
        size_t ItemCount = 0;
        bool All = false;
        bool Any = false;
        int32_t Count = 0;
    };

    const TickFigures& Figures() const;
    void ChangedTicks() { ++m_ticksVersion; }
    double VerticalOverflow() const;
    Gfx::Rect VerticalGutter() const;
    Gfx::Rect HorizontalGutter() const;
    float VerticalTrack() const { return m_viewportHeight - 6; }
    float HorizontalTrack() const { return Bounds().Width() - Gutter - 6; }
    void DragVertical(float y);
    void DragHorizontal(float x);
    void LayoutRows();
    void FitToContent(float available);
    void OpenPopup(std::shared_ptr<UiElement> popup);

    std::optional<std::string> m_emptyMessage;
    std::optional<std::string> m_filteredEmptyMessage;
    std::vector<ViewItem> m_items;
    ColumnList m_columns;
    float m_rowHeight = 30;
    float m_headerHeight = 34;
    float m_fontSize = 13;
    int32_t m_overscan = 2;
    float m_scrollSpeed = 40;
    ViewItem m_selectedItem;
    std::optional<std::string> m_sortColumnId;
    Vantrel::SortDirection m_sortDirection = Vantrel::SortDirection::Ascending;
    bool m_canFilter = true;
    bool m_showColumnChooser = true;
    bool m_canTick = false;
    bool m_fitsContent = false;
    // What the widths were last fitted to: the version and the count of the items.
    uint64_t m_fittedVersion = 0;
    size_t m_fittedCount = 0;
    TickPredicate m_canTickItem;
    std::vector<DataGridFilter> m_filters;

    // The view: indices into Items, meaningful while m_hasView.
    std::vector<int32_t> m_view;
    bool m_hasView = false;
    uint64_t m_version = 0;
    int64_t m_countAtRebuild = -1;
    // Sort keys and their flags, kept between rebuilds so that their buffers are reused.
    std::vector<std::string> m_sortTexts;
    std::vector<std::string> m_sortKeys;
    std::vector<uint64_t> m_sortPrefix;
    std::vector<char> m_sortKeyNull;
    std::vector<char> m_keep;
    std::unordered_set<ViewItem> m_ticked;
    uint64_t m_ticksVersion = 0;
    mutable TickFigures m_figures;
    int32_t m_selectedPosition = -1;
    bool m_selectedPositionStale = true;
    ViewFaults m_faults;

    // Layout results.
    ColumnList m_visibleColumns;
    ColumnList m_boundColumns;
    std::vector<GridLength> m_tracks;
    std::vector<GridLength> m_resolvedTracks;
    float m_resolvedAvailable = -1;
    std::vector<float> m_widths;
    std::vector<float> m_offsets;
    float m_contentWidth = 0;
    float m_viewportWidth = 0;
    float m_viewportHeight = 0;
    bool m_showsHorizontalBar = false;
    double m_verticalOffset = 0;
    float m_horizontalOffset = 0;
    int32_t m_realised = 0;
    bool m_anyMono = false;

    // Scroll bar drags.
    bool m_draggingVertical = false;
    bool m_draggingHorizontal = false;
    float m_grab = 0;

    bool m_popupOpen = false;
    std::function<int64_t()> m_clock;
    // Fonts made once per draw of the grid, read by its rows while they draw.
    const DrawFonts* m_fonts = nullptr;

    std::shared_ptr<BodyPanel> m_body;
    std::shared_ptr<HeaderRow> m_header;
    std::shared_ptr<TextBlock> m_emptyText;
    std::vector<std::shared_ptr<RowElement>> m_pool;
};

} // namespace Vantrel
