#pragma once

// The section columns of a record editor: one column width, the grid's gap and how many fixed columns
// there are, read once from the "entity-main-form" layout pattern the record form frame stands on.
// The first use computes them on whichever thread touches them; a pattern whose fixed columns are
// missing or disagree fails that use and every later one with the same error.

#include <cstdint>

namespace Vantrel::Markup {

class RecordFormGrid final {
public:
    RecordFormGrid() = delete;

    static int32_t MaxColumns();
    static float Column();
    static float Gap();
    // The width of n section columns, n clamped to 1..MaxColumns.
    static float SpanWidth(int32_t n);
    // How many section columns fit a width, leaving room for the body's padding.
    static int32_t ColumnsFor(float width);
};

} // namespace Vantrel::Markup
