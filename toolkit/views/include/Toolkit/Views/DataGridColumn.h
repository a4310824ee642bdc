#pragma once

// One column of a data grid, one active column filter, and the sort direction.

#include "Toolkit/Core/GridLength.h"
#include "Toolkit/Views/ItemTemplate.h"
#include "Toolkit/Controls/StatusTone.h"
#include "Toolkit/Views/ViewItem.h"

#include "Gfx/Canvas.h"

#include "vt/enum.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel {

VT_DEFINE_ENUM(SortDirection, int32_t, "Vantrel.SortDirection", (Ascending, Descending))

struct DataGridColumn {
    using ValueFunction = std::function<std::optional<std::string>(const ViewItem&)>;
    using CompareFunction = std::function<int(const ViewItem&, const ViewItem&)>;
    using ToneFunction = std::function<std::optional<StatusTone>(const ViewItem&)>;

    // Stable identity of sorting and filters; shown only where Header is empty.
    std::string Id;
    std::string Header;
    // A resize drag replaces it with a pixel length.
    GridLength Width = GridLength::Star(1);
    float MinWidth = 60;
    bool Visible = true;
    // The cell's text, its sort key and the text filters test; null (or nothing) draws empty.
    ValueFunction ValueSelector;
    // The column's sort order; without one the cell texts are compared under the culture's rules.
    CompareFunction Comparer;
    bool CanSort = true;
    bool CanFilter = true;
    bool CanHide = true;
    // A template cell recycled with the row; without one the ValueSelector's text is drawn.
    std::shared_ptr<const ItemTemplate> CellTemplate;
    Gfx::TextAlign TextAlign = Gfx::TextAlign::Left;
    bool Mono = false;
    ToneFunction ToneSelector;
    // Draws the tone as a dot before the text instead of colouring the text.
    bool Dot = false;
};

// One active column filter; Operator indexes Contains, Starts with, Ends with, Equals, Not contains
// (any other value lets everything pass). All comparisons are ordinal and ignore case.
struct DataGridFilter {
    std::string ColumnId;
    std::string FilterText;
    int32_t Operator = 0;
};

// The cells' text alignment under the name the control catalogue gives it.
using SKTextAlign = Gfx::TextAlign;

namespace Gfx {
VT_ENUM(TextAlign, "SkiaSharp.SKTextAlign", (Left, Center, Right))
} // namespace Gfx

} // namespace Vantrel

VT_TYPE_NAME(Vantrel::DataGridFilter)
