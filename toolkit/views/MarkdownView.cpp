/*
 * Shows Markdown as a vertical run of elements, one per top-level block, and reuses them as the
 * text changes. SetMarkdown goes through Rebuild, which keeps the unchanged leading blocks, tries
 * to update the last old one in place and builds the rest, marking unmeasured heights with -1.
 * Layout then measures those, turns heights into tops and attaches to m_content just the blocks
 * near the scene's window. m_elements, m_blocks and m_heights run in parallel by index and must
 * change together; m_tops catches up in ComputeTops. Text and code blocks can be built only once a
 * shared_ptr owns the view, because their handlers use shared_from_this.
 */
#include "Toolkit/Controls/LinkLauncher.h"
#include "Toolkit/Views/MarkdownView.h"
#include "Toolkit/Core/Separator.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantrel {

using namespace Markdown;

namespace {

// The style is a set of bits, so bold is added to what the run already has: an italic or code run
// keeps that bit.
RichTextStyle WithBold(RichTextStyle style) {
    return static_cast<RichTextStyle>(static_cast<int32_t>(style) | static_cast<int32_t>(RichTextStyle::Bold));
}

bool HasFlag(RichTextStyle style, RichTextStyle flag) {
    return (static_cast<int32_t>(style) & static_cast<int32_t>(flag)) != 0;
}

// With bold set, the runs are copied before they are changed, because the incoming list belongs to
// the parsed block and Rebuild still compares and keeps that block.
vt::ReadOnlyList<RichTextRun> Bolded(const MdInlines& runs, bool bold) {
    if (!bold) return runs;
    std::vector<RichTextRun> out(runs.begin(), runs.end());
    for (auto& run : out)
        run.Style = WithBold(run.Style);
    return vt::ReadOnlyList<RichTextRun>(std::move(out));
}

// Shared by BuildTable and TryUpdateTable, so that a row added to a live table is sized by the
// same rule as the rows it was built with.
GridLength AutoTrack() {
    return GridLength{0, GridUnitType::Auto, 0, std::numeric_limits<float>::max()};
}

std::shared_ptr<StackPanel> VerticalStack(float spacing, bool stretchCross) {
    auto stack = std::make_shared<StackPanel>();
    stack->SetOrientation(Orientation::Vertical);
    stack->SetSpacing(spacing);
    stack->SetStretchCross(stretchCross);
    stack->SetAutoSize(true);
    return stack;
}

} // namespace

MarkdownView::MarkdownView() : m_content(std::make_shared<Panel>()) {
    Children().Add(m_content);
}

// Updates elements but does not place them: new or changed blocks wait with height -1 until the
// next Layout. Equal text returns before any parsing.
void MarkdownView::SetMarkdown(std::string value) {
    if (value == m_markdown) return;
    m_markdown = std::move(value);
    Rebuild();
}

void MarkdownView::SetSelectable(bool value) {
    if (value == m_selectable) return;
    m_selectable = value;
    for (const auto& element : m_elements)
        if (auto* rich = dynamic_cast<RichTextBlock*>(element.get())) rich->SetSelectable(value);
}

// Reaches text at any depth, including quotes, lists and table cells, through the weak list that
// Rich fills. Expired entries are dropped first; blocks built later take m_launcher in Rich.
void MarkdownView::SetLauncher(std::shared_ptr<LinkLauncher> value) {
    m_launcher = std::move(value);
    std::erase_if(m_richBlocks, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : m_richBlocks)
        if (auto rich = weak.lock()) rich->SetLauncher(m_launcher);
}

// Returns the first non-empty selection in document order; selections in several blocks are not
// joined.
std::string MarkdownView::SelectedText() const {
    // Top-level rich text blocks are the headings and paragraphs.
    for (const auto& element : m_elements)
        if (auto* rich = dynamic_cast<RichTextBlock*>(element.get()))
            if (auto text = rich->SelectedText(); !text.empty()) return text;
    return {};
}

// The second bound matters between a Rebuild and the next Layout, when m_elements may already have
// grown but m_tops has not. Tops are relative to the view, hence the added b.Top.
vt::ReadOnlyList<Gfx::Rect> MarkdownView::BlockBoundsForTest() const {
    std::vector<Gfx::Rect> bounds;
    const auto& b = Bounds();
    for (size_t i = 0; i < m_elements.size() && i < m_tops.size(); ++i)
        bounds.push_back(Gfx::Rect::FromLTRB(b.Left, b.Top + m_tops[i], b.Right, b.Top + m_tops[i] + m_heights[i]));
    return vt::ReadOnlyList<Gfx::Rect>(std::move(bounds));
}

float MarkdownView::HeadingSize(int32_t level) const {
    switch (level) {
    case 1:
        return m_fontSize * 1.7f;
    case 2:
        return m_fontSize * 1.45f;
    case 3:
        return m_fontSize * 1.25f;
    case 4:
        return m_fontSize * 1.1f;
    default:
        return m_fontSize;
    }
}

// Brings the elements in line with m_markdown while reusing as many as it can. Throughout, k is
// the number of leading blocks whose elements stay. With old blocks A, B, C and new blocks A, B,
// C2, D, the scan stops at k = 2, C is updated in place to C2 and k becomes 3, nothing is removed,
// and D alone is built. If C cannot be updated, it is removed and both C2 and D are built.
void MarkdownView::Rebuild() {
    const MdDocument& document = m_stream.Update(m_markdown);
    const auto& blocks = document.Blocks.Vector();
    size_t k = 0;
    // A block counts as unchanged if it is the same object or was parsed again from identical
    // source text. The scan stops at the first difference, so a block inserted at the top causes
    // everything after it to be rebuilt.
    while (k < blocks.size() && k < m_blocks.size() &&
           (blocks[k] == m_blocks[k] || blocks[k]->Source == m_blocks[k]->Source))
        ++k;
    // In-place update is tried only when the first difference is at the last old block, the usual
    // case when text is appended. It must come before the removal loop, which would otherwise drop
    // the element. The empty test guards size() - 1, which would wrap around for an unsigned zero.
    if (!m_elements.empty() && k == m_elements.size() - 1 && k < blocks.size() &&
        TryUpdateInPlace(*m_elements[k], *m_blocks[k], *blocks[k])) {
        m_blocks[k] = blocks[k];
        // The element stays but its content changed, so its old height no longer counts; -1 makes
        // Layout measure it again.
        m_heights[k] = -1;
        m_topsDue = true;
        ++k;
    }
    // Removes from the back so that the parallel vectors stay aligned. The pointer sets are
    // cleared before pop_back, while the element is still held here and its address is still its
    // own.
    while (m_elements.size() > k) {
        const auto& element = m_elements.back();
        m_content->Children().Remove(element.get());
        m_headings.erase(element.get());
        m_codeBlocks.erase(element.get());
        m_elements.pop_back();
        m_blocks.pop_back();
        m_heights.pop_back();
        m_topsDue = true;
    }
    // Keeps the attached range inside the shortened list. A range of 3 to 8 with five elements
    // left becomes 3 to 5; with two left it becomes the empty range 2 to 2.
    m_attachedEnd = std::min(m_attachedEnd, m_elements.size());
    m_attachedFirst = std::min(m_attachedFirst, m_attachedEnd);
    // Blocks kept from the previous parse are the same objects; pointing at the new list's copies
    // keeps one owner per block.
    for (size_t i = 0; i < k; ++i)
        m_blocks[i] = blocks[i];
    for (size_t i = k; i < blocks.size(); ++i) {
        auto element = BuildBlock(*blocks[i]);
        m_elements.push_back(element);
        m_blocks.push_back(blocks[i]);
        m_heights.push_back(-1);
        m_topsDue = true;
    }
}

// Returns true only if the existing element now shows the next block; on false the caller discards
// it and builds a new one. Both old and next must be of the kind the element was built for.
// Keeping the element avoids recreating it for each piece of appended text.
bool MarkdownView::TryUpdateInPlace(UiElement& element, const MdBlock& old, const MdBlock& next) {
    if (auto* rich = dynamic_cast<RichTextBlock*>(&element)) {
        const auto* oldParagraph = dynamic_cast<const MdParagraph*>(&old);
        const auto* newParagraph = dynamic_cast<const MdParagraph*>(&next);
        if (oldParagraph && newParagraph) {
            rich->SetRuns(newParagraph->Inlines);
            return true;
        }
        const auto* oldHeading = dynamic_cast<const MdHeading*>(&old);
        const auto* newHeading = dynamic_cast<const MdHeading*>(&next);
        // The level must match because the font size was set from it when the element was built,
        // and SetRuns does not change that size. Going from level 2 to level 3 therefore needs a
        // new element.
        if (oldHeading && newHeading && oldHeading->Level == newHeading->Level) {
            rich->SetRuns(Bolded(newHeading->Inlines, true));
            return true;
        }
        return false;
    }
    if (auto* table = dynamic_cast<TableSurface*>(&element)) {
        const auto* oldTable = dynamic_cast<const MdTable*>(&old);
        const auto* newTable = dynamic_cast<const MdTable*>(&next);
        // A table may only gain rows here. A changed column count or alignment, or a lost row,
        // means a rebuild, since TryUpdateTable neither removes tracks or cells nor realigns
        // existing cells.
        if (!oldTable || !newTable || oldTable->HeaderCells.size() != newTable->HeaderCells.size() ||
            newTable->Rows.size() < oldTable->Rows.size() ||
            oldTable->Alignments.Vector() != newTable->Alignments.Vector())
            return false;
        return TryUpdateTable(*table, *newTable);
    }
    if (auto* code = dynamic_cast<CodeSurface*>(&element)) {
        const auto* newCode = dynamic_cast<const MdCodeBlock*>(&next);
        return newCode && dynamic_cast<const MdCodeBlock*>(&old) && code->TryExtend(newCode->Language, newCode->Literal);
    }
    return false;
}

// Relies on the checks in TryUpdateInPlace: same columns, same alignments, no fewer rows. Grid row
// 0 holds the header, so a table with 4 body rows needs 5 tracks and body row r sits in grid row r
// + 1.
bool MarkdownView::TryUpdateTable(TableSurface& element, const MdTable& table) {
    auto& grid = *element.Grid();
    // Tracks come before cells, so that a new cell's row index already exists in the grid.
    while (grid.Rows().size() < table.Rows.size() + 1)
        grid.Rows().push_back(AutoTrack());
    const size_t columns = table.HeaderCells.size();
    for (size_t c = 0; c < columns; ++c)
        UpdateOrAddCell(grid, 0, static_cast<int32_t>(c), table.HeaderCells[c], true, table.Alignments[c]);
    for (size_t r = 0; r < table.Rows.size(); ++r) {
        const auto& row = table.Rows[r];
        for (size_t c = 0; c < std::min(row.size(), columns); ++c)
            UpdateOrAddCell(grid, static_cast<int32_t>(r + 1), static_cast<int32_t>(c), row[c], false,
                            table.Alignments[c]);
    }
    return true;
}

// Finds the cell by its grid position with a linear search through the children, then changes it
// only if its runs differ. A position without a text cell gets a new one, which is how appended
// rows and cells that arrive late are filled in.
void MarkdownView::UpdateOrAddCell(Vantrel::Grid& grid, int32_t row, int32_t column, const MdInlines& runs, bool bold,
                                   MdAlign alignment) {
    std::shared_ptr<UiElement> found;
    for (const auto& child : grid.Children())
        if (child->GridRow() == row && child->GridColumn() == column) {
            found = child;
            break;
        }
    auto* rich = dynamic_cast<RichTextBlock*>(found.get());
    if (!rich) {
        auto cell = Rich(runs, m_fontSize, bold);
        SizeCell(*cell);
        AlignCell(*cell, alignment);
        grid.Add(cell, row, column, 1, 1);
        return;
    }
    // The comparison is made on the bolded runs, because that is the form a header cell stores;
    // comparing the parsed runs would make plain header text look changed every time.
    auto wanted = Bolded(runs, bold);
    if (CellRunsEqual(rich->Runs(), wanted)) return;
    rich->SetRuns(std::move(wanted));
    // The cell's bounds were computed from its old text, so new runs need a new size.
    SizeCell(*rich);
}

bool MarkdownView::CellRunsEqual(const vt::ReadOnlyList<RichTextRun>& a, const vt::ReadOnlyList<RichTextRun>& b) {
    return a.Vector() == b.Vector();
}

// Records headings and code blocks by element address, because GapBefore sees only elements and
// cannot tell a heading from a paragraph: both are RichTextBlock.
std::shared_ptr<UiElement> MarkdownView::BuildBlock(const MdBlock& block) {
    auto element = BuildBlockCore(block);
    if (dynamic_cast<const MdHeading*>(&block)) m_headings.insert(element.get());
    if (dynamic_cast<const MdCodeBlock*>(&block)) m_codeBlocks.insert(element.get());
    return element;
}

std::shared_ptr<UiElement> MarkdownView::BuildBlockCore(const MdBlock& block) {
    if (const auto* heading = dynamic_cast<const MdHeading*>(&block))
        return Rich(heading->Inlines, HeadingSize(heading->Level), true);
    if (const auto* paragraph = dynamic_cast<const MdParagraph*>(&block))
        return Rich(paragraph->Inlines, m_fontSize, false);
    if (const auto* code = dynamic_cast<const MdCodeBlock*>(&block)) return BuildCode(*code);
    if (const auto* quote = dynamic_cast<const MdBlockquote*>(&block)) return BuildQuote(*quote);
    if (const auto* list = dynamic_cast<const MdList*>(&block)) return BuildList(*list);
    if (const auto* table = dynamic_cast<const MdTable*>(&block)) return BuildTable(*table);
    // Any block kind not matched above becomes a separator line one unit high.
    auto separator = std::make_shared<Separator>();
    separator->SetIsHitTestVisible(false);
    separator->SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, 1));
    return separator;
}

// The single place where text elements are made, so font size, selection, line spacing, launcher
// and link handling are set alike for headings, paragraphs and table cells. Size and spacing are
// fixed here, which is why SetDensity rebuilds.
std::shared_ptr<RichTextBlock> MarkdownView::Rich(const MdInlines& runs, float size, bool bold) {
    auto rich = std::make_shared<RichTextBlock>();
    rich->SetRuns(Bolded(runs, bold));
    rich->SetFontSize(size);
    rich->SetSelectable(m_selectable);
    rich->SetLineSpacing(m_lineHeight);
    rich->SetLauncher(m_launcher);
    // The handler holds the view weakly. A strong pointer would form a cycle, view to element to
    // handler to view, and neither would be freed.
    std::weak_ptr<MarkdownView> self = std::static_pointer_cast<MarkdownView>(shared_from_this());
    rich->LinkClicked.Add([self](const std::string& url) {
        if (auto view = self.lock()) view->LinkActivated.Raise(url);
    });
    // Expired entries are swept now and then so that the list does not grow with every rebuild. At
    // 64 entries the first test fails; the first sweep comes at 128, then at further multiples of
    // 64.
    if (m_richBlocks.size() > 64 && m_richBlocks.size() % 64 == 0)
        std::erase_if(m_richBlocks, [](const auto& weak) { return weak.expired(); });
    m_richBlocks.push_back(rich);
    return rich;
}

// The last wrap choice made on any code block becomes the default for blocks built later; blocks
// already shown are not changed here.
std::shared_ptr<UiElement> MarkdownView::BuildCode(const MdCodeBlock& block) {
    auto surface = std::make_shared<CodeSurface>(block.Language, block.Literal, m_codeWrapDefault);
    std::weak_ptr<MarkdownView> self = std::static_pointer_cast<MarkdownView>(shared_from_this());
    surface->WrapToggled.Add([self](bool wrap) {
        if (auto view = self.lock()) {
            view->m_codeWrapDefault = wrap;
            view->CodeWrapChanged.Raise(wrap);
        }
    });
    return surface;
}

// Nested blocks go through BuildBlock again, so quotes and lists can contain each other to any
// depth. They are not in m_elements: a change inside a quote changes the quote as a whole.
std::shared_ptr<UiElement> MarkdownView::BuildQuote(const MdBlockquote& block) {
    auto inner = VerticalStack(8, true);
    for (const auto& nested : block.Blocks)
        inner->Children().Add(BuildBlock(*nested));
    return std::make_shared<QuoteBlock>(inner);
}

std::shared_ptr<UiElement> MarkdownView::BuildList(const MdList& list) {
    auto outer = VerticalStack(m_listItemSpacing, true);
    for (size_t i = 0; i < list.Items.size(); ++i) {
        // An ordered list counts up from its start: Start 3 with three items gives 3., 4. and 5.
        // The sum is made in 64 bits so that a large start cannot overflow a 32-bit integer.
        auto marker = std::make_shared<TextBlock>();
        marker->SetText(list.Ordered ? std::to_string(static_cast<int64_t>(list.Start) + static_cast<int64_t>(i)) + "."
                                     : std::string("\xE2\x80\xA2"));
        marker->SetFontSize(m_fontSize);
        const float markerWidth = list.Ordered ? 24.0f : 16.0f;
        marker->SetBounds(Gfx::Rect::FromXYWH(0, 0, markerWidth, 10));
        // The body stretches across the row and grows to its blocks.
        auto body = VerticalStack(m_listItemSpacing, true);
        for (const auto& nested : list.Items[i].Blocks)
            body->Children().Add(BuildBlock(*nested));
        outer->Children().Add(std::make_shared<ListRow>(marker, body, markerWidth));
    }
    return outer;
}

std::shared_ptr<UiElement> MarkdownView::BuildTable(const MdTable& table) {
    auto grid = std::make_shared<Vantrel::Grid>();
    grid->SetColumnSpacing(14);
    grid->SetRowSpacing(6);
    const size_t columns = table.HeaderCells.size();
    for (size_t c = 0; c < columns; ++c)
        grid->Columns().push_back(AutoTrack());
    // The loop includes table.Rows.size() itself to give the header its own row.
    for (size_t r = 0; r <= table.Rows.size(); ++r)
        grid->Rows().push_back(AutoTrack());
    for (size_t c = 0; c < columns; ++c) {
        auto cell = Rich(table.HeaderCells[c], m_fontSize, true);
        SizeCell(*cell);
        AlignCell(*cell, table.Alignments[c]);
        grid->Add(cell, 0, static_cast<int32_t>(c), 1, 1);
    }
    for (size_t r = 0; r < table.Rows.size(); ++r) {
        const auto& row = table.Rows[r];
        // The header decides the column count. With 3 header cells, a row of 5 cells shows its
        // first 3, and a row of 2 leaves the third position empty.
        for (size_t c = 0; c < std::min(row.size(), columns); ++c) {
            auto cell = Rich(row[c], m_fontSize, false);
            SizeCell(*cell);
            AlignCell(*cell, table.Alignments[c]);
            grid->Add(cell, static_cast<int32_t>(r + 1), static_cast<int32_t>(c), 1, 1);
        }
    }
    return std::make_shared<TableSurface>(grid);
}

void MarkdownView::AlignCell(UiElement& cell, MdAlign alignment) {
    cell.SetHorizontalAlignment(alignment == MdAlign::Center  ? Alignment::Center
                                : alignment == MdAlign::Right ? Alignment::End
                                                              : Alignment::Start);
}

// Gives the cell the width of its text on one line, by measuring each run in its own font and
// adding the widths. Code is tested before bold, so a bold code run is measured in the mono font.
// Font size and line spacing must be set before this call.
void MarkdownView::SizeCell(RichTextBlock& cell) const {
    const auto& typography = Theme().Typography;
    const float size = cell.FontSize();
    float width = 0;
    for (const auto& run : cell.Runs()) {
        const auto font = HasFlag(run.Style, RichTextStyle::Code)   ? typography.MonoFont(size)
                          : HasFlag(run.Style, RichTextStyle::Bold) ? typography.BoldFont(size)
                                                                    : typography.Font(size);
        width += font.MeasureText(run.Text);
    }
    const auto& b = cell.Bounds();
    cell.SetBounds(Gfx::Rect::FromXYWH(b.Left, b.Top, width + 2, size * cell.LineSpacing()));
}

// The order of the tests decides which spacing wins. A heading uses the space above it whatever
// precedes it, even another heading; a code block right after a heading gets the heading's lower
// spacing, not the code spacing.
float MarkdownView::GapBefore(const UiElement* previous, const UiElement& element) const {
    if (m_headings.contains(&element)) return m_headingSpacingAbove;
    if (previous && m_headings.contains(previous)) return m_headingSpacingBelow;
    if (m_codeBlocks.contains(&element)) return m_codeBlockSpacing;
    if (previous && m_codeBlocks.contains(previous)) return m_codeBlockSpacing;
    return m_paragraphSpacing;
}

// The reference names one of the view's own size or spacing members. Elements carry such values
// from when they were built, so all are dropped; with m_blocks empty, Rebuild finds nothing to
// keep and builds everything from the unchanged text.
void MarkdownView::SetDensity(float& field, float value) {
    if (std::fabs(field - value) < 0.01f) return;
    field = value;
    m_elements.clear();
    m_heights.clear();
    m_attachedFirst = m_attachedEnd = 0;
    m_topsDue = true;
    m_blocks.clear();
    m_headings.clear();
    m_codeBlocks.clear();
    m_richBlocks.clear();
    m_content->Children().Clear();
    Rebuild();
    Layout();
}

// A block's height at the view's width, laid out on its own: placed by its size request as a stack
// places it, laid out again until its height settles (nested stacks size from the pass before).
void MarkdownView::Measure(size_t index) {
    auto& element = *m_elements[index];
    const auto& b = Bounds();
    // Starting at -1 makes a second pass necessary for any real height. Heights of 40, 64 and 64
    // end the loop on the third pass; five passes are the limit if the height keeps changing.
    float height = -1;
    for (int pass = 0; pass < 5; ++pass) {
        const float wanted = element.ResolveSize({b.Width(), 0}).Height;
        element.Place(element.AlignInSlot(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Right, b.Top + wanted)));
        element.Layout();
        const float now = element.SizeRequest().Height;
        if (std::fabs(now - height) < 0.5f) break;
        height = now;
    }
    // Clamped to zero because a negative height means not yet measured, and Layout would measure
    // the block again each time.
    m_heights[index] = std::max(0.0f, element.SizeRequest().Height);
}

// Needs every height to be measured. Heights 30, 20, 40 with gaps 10 and 12 give tops 0, 40, 72
// and a total of 112; there is no gap before the first block or after the last.
void MarkdownView::ComputeTops() {
    m_tops.resize(m_elements.size());
    float y = 0;
    for (size_t i = 0; i < m_elements.size(); ++i) {
        if (i > 0) y += GapBefore(m_elements[i - 1].get(), *m_elements[i]);
        m_tops[i] = y;
        y += m_heights[i];
    }
    m_total = y;
    m_topsDue = false;
}

void MarkdownView::Layout() {
    const auto b = Bounds();
    const float scale = Theme().Typography.Scale;
    // Text wraps by width and scales with the theme, so a change in either invalidates all
    // heights. Width changes under half a unit are ignored.
    if (std::fabs(b.Width() - m_measuredWidth) >= 0.5f || scale != m_measuredScale) {
        m_measuredWidth = b.Width();
        m_measuredScale = scale;
        std::fill(m_heights.begin(), m_heights.end(), -1.0f);
    }
    // Detached blocks are measured too, since the total height and the tops of later blocks depend
    // on them.
    for (size_t i = 0; i < m_elements.size(); ++i)
        if (m_heights[i] < 0) {
            Measure(i);
            m_topsDue = true;
        }
    if (m_topsDue) ComputeTops();

    // The window the scene shows, with a margin; without a scene every block is attached.
    constexpr float Margin = 200;
    float windowTop = -std::numeric_limits<float>::infinity();
    float windowBottom = std::numeric_limits<float>::infinity();
    if (const auto scene = Scene(); scene && scene->Root()) {
        windowTop = scene->Root()->Bounds().Top - Margin;
        windowBottom = scene->Root()->Bounds().Bottom + Margin;
    }
    // Finds the first block whose bottom reaches the window. With tops 0, 40, 72, heights 30, 20,
    // 40 and a limit of 35, the bottoms 30 and 60 give first = 1. The comparator gets the block's
    // index from the address of top, so that parameter must stay a reference into m_tops; a copy
    // would yield a meaningless index.
    const auto first = static_cast<size_t>(
        std::lower_bound(m_tops.begin(), m_tops.end(), windowTop - b.Top,
                         [this](const float& top, float limit) {
                             return top + m_heights[static_cast<size_t>(&top - m_tops.data())] < limit;
                         }) -
        m_tops.begin());
    // The end is the first block that starts below the window: with the same tops and a limit of
    // 50 it is 2, so only block 1 is attached. Searching from first keeps end from falling before
    // it.
    const auto end = static_cast<size_t>(
        std::upper_bound(m_tops.begin() + static_cast<std::ptrdiff_t>(first), m_tops.end(), windowBottom - b.Top) -
        m_tops.begin());
    // The same range can still hold different elements after a Rebuild, so the children are
    // compared one by one. The count is checked first, which keeps the child index in range.
    bool same = first == m_attachedFirst && end == m_attachedEnd && m_content->Children().size() == end - first;
    for (size_t i = first; same && i < end; ++i)
        same = m_content->Children()[i - first] == m_elements[i];
    if (!same) {
        m_content->Children().Clear();
        for (size_t i = first; i < end; ++i)
            m_content->Children().Add(m_elements[i]);
        m_attachedFirst = first;
        m_attachedEnd = end;
    }

    m_content->Place(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Right, b.Top + m_total));
    m_content->SetIsArranged(true);
    // An attached block that changed its own height (a wrap toggled) moves the blocks below it.
    for (int pass = 0; pass < 4; ++pass) {
        bool moved = false;
        for (size_t i = first; i < end; ++i) {
            auto& element = *m_elements[i];
            const float top = b.Top + m_tops[i];
            element.Place(element.AlignInSlot(Gfx::Rect::FromLTRB(b.Left, top, b.Right, top + m_heights[i])));
            element.SetIsArranged(true);
            element.Layout();
            const float height = element.SizeRequest().Height;
            if (std::fabs(height - m_heights[i]) >= 0.5f) {
                m_heights[i] = height;
                moved = true;
            }
        }
        if (!moved) break;
        ComputeTops();
        m_content->Place(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Right, b.Top + m_total));
    }
    // The view takes the height of the whole document, including detached blocks, so its size does
    // not depend on which blocks are attached.
    SelfSize(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Right, b.Top + m_total));
}

Gfx::Color MarkdownView::ResolveBackground(const ColorTokens&) const {
    return Background().value_or(Gfx::Color(0x00000000));
}

} // namespace Vantrel
