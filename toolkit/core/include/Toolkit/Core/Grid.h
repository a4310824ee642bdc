#pragma once

// Rows and columns sized in pixels, stars or automatically; children sit in cells by their grid
// row, column and spans. The track resolution is shared with other containers (the data grid's
// columns use it on its own).

#include "Toolkit/Core/GridLength.h"
#include "Toolkit/Core/Panel.h"

#include <optional>
#include <vector>

namespace Vantrel {

class Grid : public Panel {
public:
    std::vector<GridLength>& Columns() { return m_columns; }
    const std::vector<GridLength>& Columns() const { return m_columns; }
    void SetColumns(std::vector<GridLength> value) { m_columns = std::move(value); }
    std::vector<GridLength>& Rows() { return m_rows; }
    const std::vector<GridLength>& Rows() const { return m_rows; }
    void SetRows(std::vector<GridLength> value) { m_rows = std::move(value); }

    float ColumnSpacing() const { return m_columnSpacing; }
    void SetColumnSpacing(float value) { m_columnSpacing = value; }
    float RowSpacing() const { return m_rowSpacing; }
    void SetRowSpacing(float value) { m_rowSpacing = value; }
    float Padding() const { return m_padding; }
    void SetPadding(float value) { m_padding = value; }
    const std::optional<float>& PaddingTop() const { return m_paddingTop; }
    void SetPaddingTop(std::optional<float> value) { m_paddingTop = value; }
    const std::optional<float>& PaddingHorizontal() const { return m_paddingHorizontal; }
    void SetPaddingHorizontal(std::optional<float> value) { m_paddingHorizontal = value; }
    const std::optional<float>& PaddingBottom() const { return m_paddingBottom; }
    void SetPaddingBottom(std::optional<float> value) { m_paddingBottom = value; }
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value) { m_autoSize = value; }

    float TopPad() const { return m_paddingTop.value_or(m_padding); }
    float SidePad() const { return m_paddingHorizontal.value_or(m_padding); }
    float BottomPad() const { return m_paddingBottom.value_or(m_padding); }

    // Puts child in the cell (spans below 1 become 1); adds it unless it is already a child.
    void Add(std::shared_ptr<UiElement> child, int32_t row = 0, int32_t column = 0, int32_t rowSpan = 1,
             int32_t columnSpan = 1);

    std::vector<float> ResolvedColumnSizes();
    std::vector<float> ResolvedRowSizes();

    // One size per definition (one track of `available` for none). autoSizes may be empty.
    static std::vector<float> ResolveTracks(const std::vector<GridLength>& definitions, float available,
                                            float spacing, const std::vector<float>& autoSizes);
    static std::vector<float> Offsets(const std::vector<float>& sizes, float start, float spacing);
    static float Extent(const std::vector<float>& sizes, float spacing);

    ChildLayoutStyle ChildLayout() const override { return ChildLayoutStyle::Cells; }
    void Layout() override;

private:
    void FillAutoSizes(bool columns, std::vector<float>& sizes);
    // The tracks of one axis into sizes, with the grid's own buffers (no allocation once they grew).
    void ResolveAxis(bool columns, std::vector<float>& sizes);
    // When the columns need more than the grid's width, or a star column is narrower than what it
    // holds asks for, narrows the auto columns whose children can lay out in less (NarrowestWidth), the
    // last first, by what is missing; what they gave goes to the star columns.
    void YieldAutoColumns(std::vector<float>& sizes);
    static void ResolveTracksInto(const std::vector<GridLength>& definitions, float available, float spacing,
                                  const std::vector<float>& autoSizes, std::vector<float>& sizes,
                                  std::vector<char>& settled);
    static void OffsetsInto(const std::vector<float>& sizes, float start, float spacing, std::vector<float>& offsets);

    // Kept between frames so that laying out allocates nothing.
    struct Scratch {
        std::vector<float> AutoSizes, ColumnSizes, RowSizes, ColumnOffsets, RowOffsets;
        // The auto tracks' sizes the children asked for when they were placed, and again after they
        // laid themselves out.
        std::vector<float> PlacedAutoColumns, PlacedAutoRows, LaidOutAuto;
        std::vector<char> Settled;
    };
    // Whether an auto track's child asks for another size than it was placed at.
    bool AutoTracksMoved();
    bool m_placingAgain = false;
    Scratch m_scratch;

    std::vector<GridLength> m_columns;
    std::vector<GridLength> m_rows;
    float m_columnSpacing = 8;
    float m_rowSpacing = 8;
    float m_padding = 0;
    std::optional<float> m_paddingTop;
    std::optional<float> m_paddingHorizontal;
    std::optional<float> m_paddingBottom;
    bool m_autoSize = false;
};

} // namespace Vantrel
