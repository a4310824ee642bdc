#pragma once

// The data grid's inner elements, shared by its model, row and header sources.

#include "Toolkit/Views/DataGrid.h"

#include "Gfx/Font.h"

#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

class Button;
class CheckBox;
class ComboBox;
class Label;
class TextBox;

// The column chooser's button at the header's right end: its left edge this far from the grid's right, so
// that the columns end that far in (less the scroll bar's gutter) and it covers none of their headers.
constexpr float ChooserInset = 38;
constexpr float ChooserGap = 4;
inline float ChooserReserve(bool shown) { return shown ? ChooserInset + ChooserGap - DataGrid::Gutter : 0.0f; }

struct DataGrid::DrawFonts {
    Gfx::Font Regular;
    std::optional<Gfx::Font> Mono;
    float Baseline = 0; // offset from a row's centre
};

// Draws its rows clipped to itself, skipping those outside it.
class DataGrid::BodyPanel : public UiElement {
public:
    void OnDraw(Gfx::Canvas&) override {}
    void Draw(Gfx::Canvas& canvas) override;
    std::shared_ptr<UiElement> FindElementAt(Gfx::Point point) override;
    std::shared_ptr<UiElement> FindFocusableAt(Gfx::Point point) override;
};

class DataGrid::RowElement : public UiElement {
public:
    explicit RowElement(DataGrid& grid) : m_grid(&grid) {}

    int32_t BoundPosition = -1;
    uint64_t BoundVersion = static_cast<uint64_t>(-1);
    bool IsBound() const { return m_bound; }
    const ViewItem& Item() const { return m_item; }
    void Bind(const ViewItem& item, int32_t itemIndex);
    void Unbind();

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnClick() override;
    bool OnContextRequested(const PointerEvent& e) override;

private:
    struct Cell {
        const DataGridColumn* Column = nullptr;
        std::string Text;
        std::optional<StatusTone> Tone;
        float TextWidth = -1; // measured lazily, for right-aligned dots and for cells it may not fit
        // The text cut to the cell with an ellipsis, for the width it was cut to (negative: not cut).
        std::string Shown;
        float ShownFor = -1;
    };

    DataGrid* m_grid;
    ViewItem m_item;
    bool m_bound = false;
    // Cell texts and tones of the fast-path columns, refilled at every bind (their buffers reused).
    std::vector<Cell> m_cells;
    size_t m_cellCount = 0;
    std::vector<std::pair<std::string, std::shared_ptr<UiElement>>> m_templateCells;
    int64_t m_lastClick = 0;
    bool m_tickPress = false;
};

class DataGrid::HeaderRow : public UiElement {
public:
    enum class PressKind { None, Caption, Resize, Funnel, Chooser };

    explicit HeaderRow(DataGrid& grid) : m_grid(&grid) {}

    // What a column's header shows in the room it has: where it ends (the chooser's corner for one
    // running under it), whether its sort chevron and funnel show, and where its caption's room ends.
    struct Lane {
        float Right = 0;
        float CaptionRight = 0;
        bool Cut = false;
        bool Sorted = false;
        bool Funnel = false;
    };
    // The least part of a column running under the chooser's corner that still shows its funnel.
    static constexpr float CutFunnelRoom = 56;
    Lane LaneOf(int32_t visibleIndex) const;
    Gfx::Rect FilterIconRect(int32_t visibleIndex) const;
    Gfx::Rect ChooserRect() const;
    // Where the column headers end: short of the chooser's corner while the grid shows it.
    float ColumnsRight() const;
    float ColumnLeft(int32_t visibleIndex) const;
    // The caption of the column under x when the header shows it cut short (ending in "…"), else none.
    std::optional<std::string> CutCaptionAt(float x) const;

    void Draw(Gfx::Canvas& canvas) override;
    void OnDraw(Gfx::Canvas&) override {}
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerMove(const PointerEvent& e) override;
    void OnClick() override;
    bool OnContextRequested(const PointerEvent& e) override;

private:
    DataGrid* m_grid;
    PressKind m_kind = PressKind::None;
    int32_t m_index = -1;
    PressKind m_lastKind = PressKind::None;
    int32_t m_lastIndex = -1;
    float m_pressX = 0;
    float m_pressWidth = 0;
    bool m_moved = false;
    bool m_tickPress = false;
};

// The popups' common frame: shadow, background and outline, and the position under (or over) the
// header clamped into the window.
class DataGridPopupBase : public Panel {
public:
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;
    void OnDraw(Gfx::Canvas& canvas) override;

protected:
    // The window's bounds (empty without a scene root).
    Gfx::Rect Window() const;
    // Places the popup at x (clamped into the window) under the header, or over it near the bottom.
    Gfx::Rect PlaceUnderHeader(const DataGrid& grid, float x, float width, float height);
};

class DataGrid::FilterPopup : public DataGridPopupBase {
public:
    FilterPopup(std::shared_ptr<DataGrid> grid, std::shared_ptr<DataGridColumn> column);
    void Apply();
    void Layout() override;

    const std::shared_ptr<ComboBox>& OperatorBox() const { return m_operator; }
    const std::shared_ptr<TextBox>& ValueBox() const { return m_value; }
    const std::shared_ptr<Button>& ApplyButton() const { return m_apply; }
    const std::shared_ptr<Button>& ClearButton() const { return m_clear; }

private:
    void Close();

    std::shared_ptr<DataGrid> m_grid;
    std::shared_ptr<DataGridColumn> m_column;
    std::shared_ptr<Label> m_title;
    std::shared_ptr<ComboBox> m_operator;
    std::shared_ptr<TextBox> m_value;
    std::shared_ptr<Button> m_apply;
    std::shared_ptr<Button> m_clear;
};

class DataGrid::ColumnChooserPopup : public DataGridPopupBase {
public:
    explicit ColumnChooserPopup(std::shared_ptr<DataGrid> grid);
    void Layout() override;

private:
    std::shared_ptr<DataGrid> m_grid;
    std::shared_ptr<Label> m_title;
    std::vector<std::shared_ptr<CheckBox>> m_boxes;
};

} // namespace Vantrel
