/*
 * Sizes a grid's rows and columns and places each child in the cell its row, column and spans
 * name. Layout drives the work: ResolveAxis measures the auto tracks and turns definitions into
 * sizes, YieldAutoColumns takes width from auto columns whose children can do with less, and the
 * sizes become offsets and cells. The base layout then runs, and if it changed what the auto
 * tracks ask for, the children are placed once more. The steps share the vectors in m_scratch, so
 * their order matters.
 */
#include "Toolkit/Core/Grid.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {

void Grid::Add(std::shared_ptr<UiElement> child, int32_t row, int32_t column, int32_t rowSpan,
               int32_t columnSpan) {
    if (!child) throw vt::ArgumentNullException("child");
    child->SetGridRow(row);
    child->SetGridColumn(column);
    // A span of zero or less is stored as 1; row and column are stored as given and are clamped
    // only when Layout places the child.
    child->SetGridRowSpan(std::max(1, rowSpan));
    child->SetGridColumnSpan(std::max(1, columnSpan));
    // Adding a child the grid already holds only moves it to the new cell and spans, without a
    // second entry.
    if (!Children().Contains(child.get())) Children().Add(std::move(child));
}

std::vector<float> Grid::ResolveTracks(const std::vector<GridLength>& definitions, float available,
                                       float spacing, const std::vector<float>& autoSizes) {
    std::vector<float> sizes;
    std::vector<char> settled;
    ResolveTracksInto(definitions, available, spacing, autoSizes, sizes, settled);
    return sizes;
}

// Pixel and auto tracks settle first, then the stars share the remaining room by weight. With 300
// available, spacing 10 and the tracks 100 pixel, star 1 with Max 50 and star 1 unbounded, the
// room is 280. Pass one offers each star 90; the first is clamped to 50 and settles, and pass two
// gives the other 280 - 150 = 130.
void Grid::ResolveTracksInto(const std::vector<GridLength>& definitions, float available, float spacing,
                             const std::vector<float>& autoSizes, std::vector<float>& sizes,
                             std::vector<char>& settled) {
    const size_t n = definitions.size();
    // No definitions mean one implicit track that takes all the space, so Layout has at least one
    // size to index.
    if (n == 0) {
        sizes.assign(1, available);
        return;
    }

    sizes.assign(n, 0.0f);
    settled.assign(n, 0);
    // The upper bound never undercuts the minimum: a Max below Min acts as Min.
    auto clampTrack = [&](size_t i, float value) {
        const auto& d = definitions[i];
        return std::clamp(value, d.Min, std::max(d.Min, d.Max));
    };
    for (size_t i = 0; i < n; ++i) {
        switch (definitions[i].Type) {
        case GridUnitType::Pixel:
            sizes[i] = clampTrack(i, definitions[i].Value);
            settled[i] = 1;
            break;
        case GridUnitType::Auto:
            sizes[i] = clampTrack(i, i < autoSizes.size() ? autoSizes[i] : 0.0f);
            settled[i] = 1;
            break;
        default:
            break;
        }
    }

    const float room = available - static_cast<float>(n - 1) * spacing;
    // Each pass that settles a clamped star changes the others' share; n + 1 passes are always enough.
    for (size_t pass = 0; pass <= n; ++pass) {
        float settledSum = 0;
        float totalWeight = 0;
        for (size_t i = 0; i < n; ++i) {
            if (settled[i])
                settledSum += sizes[i];
            else if (definitions[i].Type == GridUnitType::Star)
                totalWeight += definitions[i].Value;
        }
        const float unit = totalWeight > 0 ? std::max(0.0f, room - settledSum) / totalWeight : 0.0f;
        bool settledAny = false;
        for (size_t i = 0; i < n; ++i) {
            if (settled[i] || definitions[i].Type != GridUnitType::Star) continue;
            const float desired = unit * definitions[i].Value;
            sizes[i] = clampTrack(i, desired);
            // Only a star that its Min or Max really moved settles and leaves the sharing; a
            // difference of up to 0.01 is ignored.
            if (std::fabs(sizes[i] - desired) > 0.01f) {
                settled[i] = 1;
                settledAny = true;
            }
        }
        if (!settledAny) break;
    }
}

std::vector<float> Grid::Offsets(const std::vector<float>& sizes, float start, float spacing) {
    std::vector<float> offsets;
    OffsetsInto(sizes, start, spacing, offsets);
    return offsets;
}

void Grid::OffsetsInto(const std::vector<float>& sizes, float start, float spacing, std::vector<float>& offsets) {
    offsets.resize(sizes.size());
    for (size_t k = 0; k < sizes.size(); ++k)
        offsets[k] = k == 0 ? start : offsets[k - 1] + sizes[k - 1] + spacing;
}

float Grid::Extent(const std::vector<float>& sizes, float spacing) {
    if (sizes.empty()) return 0;
    float sum = 0;
    for (float s : sizes)
        sum += s;
    return sum + static_cast<float>(sizes.size() - 1) * spacing;
}

// Gives each auto track the largest request among its children with a span of 1; a spanning child
// is left out, as its request belongs to no single track. Other track types stay at 0.
void Grid::FillAutoSizes(bool columns, std::vector<float>& sizes) {
    const auto& definitions = columns ? m_columns : m_rows;
    sizes.assign(definitions.size(), 0.0f);
    for (size_t i = 0; i < definitions.size(); ++i) {
        if (definitions[i].Type != GridUnitType::Auto) continue;
        for (const auto& child : Children()) {
            const int32_t index = columns ? child->GridColumn() : child->GridRow();
            const int32_t span = columns ? child->GridColumnSpan() : child->GridRowSpan();
            if (index != static_cast<int32_t>(i) || span > 1) continue;
            child->LatchSizeRequest();
            const auto request = child->SizeRequest();
            sizes[i] = std::max(sizes[i], columns ? request.Width : request.Height);
        }
    }
}

// Leaves the raw auto requests in m_scratch.AutoSizes, where the next call for either axis
// replaces them.
void Grid::ResolveAxis(bool columns, std::vector<float>& sizes) {
    FillAutoSizes(columns, m_scratch.AutoSizes);
    if (columns)
        ResolveTracksInto(m_columns, Bounds().Width() - 2 * SidePad(), m_columnSpacing, m_scratch.AutoSizes, sizes,
                          m_scratch.Settled);
    else
        ResolveTracksInto(m_rows, Bounds().Height() - TopPad() - BottomPad(), m_rowSpacing, m_scratch.AutoSizes,
                          sizes, m_scratch.Settled);
}

std::vector<float> Grid::ResolvedColumnSizes() {
    std::vector<float> sizes;
    ResolveAxis(true, sizes);
    return sizes;
}

std::vector<float> Grid::ResolvedRowSizes() {
    std::vector<float> sizes;
    ResolveAxis(false, sizes);
    return sizes;
}

// Narrows auto columns whose children report a narrowest width and hands the gain to the stars.
// Take an inner width of 200, no spacing, a star column at 50 whose child asks for 120, and an
// auto column at 150 that can go down to 60: over is 0 + 70, the auto column gives 70 and becomes
// 80, and the spare 70 brings the star to 120.
void Grid::YieldAutoColumns(std::vector<float>& sizes) {
    // The counts differ when no columns are defined and sizes holds the one implicit track.
    if (sizes.size() != m_columns.size()) return;
    const auto yielding = [](const std::shared_ptr<UiElement>& child) { return child->NarrowestWidth().has_value(); };
    if (std::none_of(Children().begin(), Children().end(), yielding)) return;
    float over = Extent(sizes, m_columnSpacing) - (Bounds().Width() - 2 * SidePad());
    // A star column narrower than what it holds asks for (a record's title) is owed the difference too:
    // the commands beside it yield to it rather than stand over its text.
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (m_columns[i].Type != GridUnitType::Star) continue;
        float wanted = 0;
        for (const auto& child : Children())
            if (child->GridColumn() == static_cast<int32_t>(i) && child->GridColumnSpan() == 1 && child->IsVisible())
                wanted = std::max(wanted, child->SizeRequest().Width);
        over += std::max(0.0f, std::min(wanted, m_columns[i].Max) - sizes[i]);
    }
    // Runs from the last column back, so later auto columns give way first, and stops once half a
    // unit or less is missing.
    for (size_t i = sizes.size(); i-- > 0 && over > 0.5f;) {
        if (m_columns[i].Type != GridUnitType::Auto) continue;
        bool yields = false;
        // The column can shrink to the largest of its Min, its children's narrowest widths and the
        // full request of a child that reports none.
        float floor = m_columns[i].Min;
        for (const auto& child : Children()) {
            if (child->GridColumn() != static_cast<int32_t>(i) || child->GridColumnSpan() > 1) continue;
            if (const auto narrowest = child->NarrowestWidth()) {
                yields = true;
                floor = std::max(floor, *narrowest);
            } else {
                floor = std::max(floor, child->SizeRequest().Width);
            }
        }
        if (!yields) continue;
        const float give = std::min(over, sizes[i] - floor);
        if (give <= 0) continue;
        sizes[i] -= give;
        over -= give;
    }
    // What the auto columns gave goes to the star columns, by their weights.
    float weight = 0;
    for (size_t i = 0; i < sizes.size(); ++i)
        if (m_columns[i].Type == GridUnitType::Star) weight += m_columns[i].Value;
    const float spare = (Bounds().Width() - 2 * SidePad()) - Extent(sizes, m_columnSpacing);
    if (weight <= 0 || spare <= 0.5f) return;
    for (size_t i = 0; i < sizes.size(); ++i)
        if (m_columns[i].Type == GridUnitType::Star)
            sizes[i] = std::min(m_columns[i].Max, sizes[i] + spare * m_columns[i].Value / weight);
}

// Measures the auto tracks again after the children have laid out. The comparison is with the
// requests recorded at placing, not with the final widths, so narrowing by YieldAutoColumns does
// not in itself count as a move.
bool Grid::AutoTracksMoved() {
    FillAutoSizes(true, m_scratch.LaidOutAuto);
    if (m_scratch.LaidOutAuto != m_scratch.PlacedAutoColumns) return true;
    FillAutoSizes(false, m_scratch.LaidOutAuto);
    return m_scratch.LaidOutAuto != m_scratch.PlacedAutoRows;
}

void Grid::Layout() {
    auto& columnSizes = m_scratch.ColumnSizes;
    auto& rowSizes = m_scratch.RowSizes;
    auto& columnOffsets = m_scratch.ColumnOffsets;
    auto& rowOffsets = m_scratch.RowOffsets;
    ResolveAxis(true, columnSizes);
    // Copied now because resolving the rows below overwrites AutoSizes.
    m_scratch.PlacedAutoColumns = m_scratch.AutoSizes;
    YieldAutoColumns(columnSizes);
    ResolveAxis(false, rowSizes);
    m_scratch.PlacedAutoRows = m_scratch.AutoSizes;
    OffsetsInto(columnSizes, Bounds().Left + SidePad(), m_columnSpacing, columnOffsets);
    OffsetsInto(rowSizes, Bounds().Top + TopPad(), m_rowSpacing, rowOffsets);
    const int32_t columns = static_cast<int32_t>(columnSizes.size());
    const int32_t rows = static_cast<int32_t>(rowSizes.size());

    ForEachChild([&](UiElement& child) {
        // Each axis has at least one track, so the upper bound is never below 0. With 3 columns, a
        // child at column 1 with span 5 would end at column 5 and is held to column 2.
        const int32_t column = std::clamp(child.GridColumn(), 0, columns - 1);
        const int32_t row = std::clamp(child.GridRow(), 0, rows - 1);
        // Computed in 64 bits: a huge span must clamp, not wrap.
        const auto lastColumn = static_cast<int32_t>(
            std::clamp<int64_t>(int64_t{column} + child.GridColumnSpan() - 1, column, columns - 1));
        const auto lastRow =
            static_cast<int32_t>(std::clamp<int64_t>(int64_t{row} + child.GridRowSpan() - 1, row, rows - 1));
        // Right and bottom come from the last spanned track, so a spanning cell includes the gaps
        // between its tracks.
        const Gfx::Rect cell{columnOffsets[column], rowOffsets[row],
                             columnOffsets[lastColumn] + columnSizes[lastColumn],
                             rowOffsets[lastRow] + rowSizes[lastRow]};
        auto placed = child.AlignInSlot(cell);
        // A child that can lay out in less is held to its cell rather than drawn over its neighbours.
        if (placed.Width() > cell.Width() && child.NarrowestWidth()) {
            placed.Left = cell.Left;
            placed.Right = cell.Right;
        }
        child.Place(placed);
        child.SetIsArranged(true);
    });

    UiElement::Layout();

    // A child in an auto track that sized itself while it laid out (a command bar given more commands
    // grows to them) asks for another track than it was placed in: the children are placed once more in
    // the same frame, so that it is not cut or left apart until the next one.
    const bool anyAuto = std::any_of(m_columns.begin(), m_columns.end(),
                                     [](const GridLength& c) { return c.Type == GridUnitType::Auto; }) ||
                         std::any_of(m_rows.begin(), m_rows.end(),
                                     [](const GridLength& r) { return r.Type == GridUnitType::Auto; });
    // The flag limits this to one repeat: the nested call skips this branch even if the tracks
    // moved again. That call also does the self-sizing, hence the return below.
    if (anyAuto && !m_placingAgain && AutoTracksMoved()) {
        m_placingAgain = true;
        // A flag left set after a throw would switch off the second placing in later layouts.
        try {
            Layout();
        } catch (...) {
            m_placingAgain = false;
            throw;
        }
        m_placingAgain = false;
        return;
    }

    if (m_autoSize && !Children().empty()) {
        // Children laid out above may have changed the auto tracks: resolved again.
        ResolveAxis(true, columnSizes);
        ResolveAxis(false, rowSizes);
        const float width = Extent(columnSizes, m_columnSpacing) + 2 * SidePad();
        const float height = TopPad() + Extent(rowSizes, m_rowSpacing) + BottomPad();
        const auto& b = Bounds();
        SelfSize({b.Left, b.Top, b.Left + width, b.Top + height});
    }
}

} // namespace Vantrel
