/*
 * Lays out notebook cells in a scrolled column, with a gutter for run marks, a bar for the run
 * queue and one shared text box that is moved onto the cell being edited. Layout turns cells,
 * queue state and scroll offset into rectangles, and drawing and clicks then work from those, so
 * anything that changes a height or position must call Layout again. Source text returns to a cell
 * only when the editor submits.
 */
#include "Toolkit/Views/Notebook.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include <algorithm>

namespace Vantrel {

namespace {

// An empty source counts as one line, matching the loop in OnDraw, which also makes one pass for
// it.
size_t LineCount(const std::string& source) {
    return static_cast<size_t>(std::count(source.begin(), source.end(), '\n')) + 1;
}

// Used by both CellHeight and OnDraw, so that space is reserved exactly when outputs are drawn.
bool ShowsOutputs(const NotebookCell& cell) {
    return cell.Kind() == NotebookCellKind::Code && !cell.Outputs().empty();
}

} // namespace

// A finished cell with count 7 shows [7]; idle cells, and finished ones without a count, show [ ].
std::string NotebookCell::GutterMark() const {
    if (m_kind == NotebookCellKind::Markdown) return {};
    if (m_state == NotebookCellState::Running) return "[*]";
    if (m_state == NotebookCellState::Done && m_executionCount) return "[" + std::to_string(*m_executionCount) + "]";
    return "[ ]";
}

void NotebookCell::ClearOutput() {
    m_outputs.clear();
    m_state = NotebookCellState::Idle;
    m_executionCount.reset();
}

// Without a queue the notebook makes its own, so m_queue can be used without null checks. Queue
// changes run Layout because the bar's presence shifts the cells.
Notebook::Notebook(std::shared_ptr<NotebookQueue> queue)
    : m_queue(queue ? std::move(queue) : std::make_shared<NotebookQueue>()), m_editor(std::make_shared<TextBox>()) {
    m_editor->SetIsVisible(false);
    // The queue may outlive the notebook: the subscription is dropped in the destructor.
    m_queueChanged = m_queue->Changed.Add([this] { Layout(); });
    Children().Add(m_editor);
    // The editor is the notebook's own child and never outlives it.
    m_editor->Submitted.Add([this](const std::string& text) { OnEditorSubmitted(text); });
}

Notebook::~Notebook() {
    m_queue->Changed.Remove(m_queueChanged);
}

// Loads the cell's source into the editor only when the cell changes, so setting the same cell
// again leaves typed text alone. A null cell hides the editor.
void Notebook::SetEditingCell(std::shared_ptr<NotebookCell> cell) {
    if (cell == m_editing) return;
    m_editing = std::move(cell);
    if (m_editing) m_editor->SetText(m_editing->Source());
    Layout();
}

// Takes the pointer by value: OnClick passes an entry of m_cellRects, and Layout clears that list
// before this method returns.
void Notebook::Select(std::shared_ptr<NotebookCell> cell) {
    if (cell == m_selected) return;
    m_selected = std::move(cell);
    SelectionChanged.Raise(m_selected);
    Layout();
}

// Three source lines and two outputs give 5 * LinePitch + 26. Each output counts as one line, as
// OnDraw draws it.
float Notebook::CellHeight(const NotebookCell& cell) {
    float height = static_cast<float>(LineCount(cell.Source())) * LinePitch + 20;
    if (ShowsOutputs(cell)) height += LinePitch * static_cast<float>(cell.Outputs().size()) + 6;
    return height;
}

// Reads the queue bar as the last Layout left it, so the result follows queue changes only after a
// Layout.
float Notebook::ContentHeight() const {
    float height = 0;
    for (const auto& cell : m_cells)
        height += CellHeight(*cell);
    return height + (m_queueBar.IsEmpty() ? 0 : QueueBarHeight);
}

vt::ReadOnlyList<std::pair<Gfx::Rect, std::shared_ptr<NotebookCell>>> Notebook::CellRects() const {
    std::vector<std::pair<Gfx::Rect, std::shared_ptr<NotebookCell>>> rects;
    for (const auto& [cell, rect] : m_cellRects)
        rects.emplace_back(rect, cell);
    return vt::ReadOnlyList<std::pair<Gfx::Rect, std::shared_ptr<NotebookCell>>>(std::move(rects));
}

std::string Notebook::QueueText() const {
    const auto n = m_queue->WaitingCells().size();
    if (m_queue->IsHeld())
        return "Held \xE2\x80\x94 " + std::to_string(n) + " cell" + (n == 1 ? "" : "s") + " still queued";
    return "Running \xE2\x80\x94 " + std::to_string(n) + " queued";
}

void Notebook::Layout() {
    m_cellRects.clear();
    m_gutterRects.clear();
    m_queueBar = {};
    const auto b = Bounds();
    if (b.IsEmpty()) {
        m_editor->Place({});
        m_editor->SetIsVisible(false);
        Panel::Layout();
        return;
    }
    float y = b.Top;
    if (m_queue->HasQueue()) {
        m_queueBar = Gfx::Rect::FromLTRB(b.Left, b.Top, b.Right, b.Top + QueueBarHeight);
        y += QueueBarHeight;
    }
    // Scrolling shifts the cells but not the bar. At an offset of 30, with no bar and the view's
    // top at 0, cells of height 50 and 40 start at -30 and 20.
    y -= m_scrollOffset;
    for (const auto& cell : m_cells) {
        const float h = CellHeight(*cell);
        m_cellRects.emplace_back(cell, Gfx::Rect::FromLTRB(b.Left, y, b.Right, y + h));
        m_gutterRects.emplace_back(cell, Gfx::Rect::FromLTRB(b.Left, y, b.Left + GutterWidth, y + h));
        y += h;
    }
    // If the edited cell is no longer among the cells, nothing is found and the editor is hidden.
    const auto editing = std::find_if(m_cellRects.begin(), m_cellRects.end(),
                                      [&](const auto& entry) { return m_editing && entry.first == m_editing; });
    if (editing != m_cellRects.end()) {
        const auto& r = editing->second;
        m_editor->SetIsVisible(true);
        m_editor->Place(m_editor->AlignInSlot(Gfx::Rect::FromLTRB(
            r.Left + GutterWidth, r.Top + 10, r.Left + GutterWidth + std::max(0.0f, r.Width() - 58),
            r.Top + 10 + LinePitch)));
    } else {
        m_editor->Place({});
        m_editor->SetIsVisible(false);
    }
    Panel::Layout();
}

void Notebook::OnDraw(Gfx::Canvas& canvas) {
    Panel::OnDraw(canvas);
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto font = theme.Typography.MonoFont(FontSize);
    if (!m_queueBar.IsEmpty()) {
        canvas.DrawRect(m_queueBar, Gfx::Paint(colors.Surface, false));
        canvas.DrawSimpleText(QueueText(), m_queueBar.Left + 10, (m_queueBar.Top + m_queueBar.Bottom) / 2 + 4, font,
                              Gfx::Paint(colors.TextMuted));
    }
    canvas.Save();
    canvas.ClipRect(Bounds());
    const auto clip = canvas.LocalClipBounds();
    for (const auto& [cell, r] : m_cellRects) {
        if (r.Bottom < clip.Top || r.Top > clip.Bottom) continue;
        if (cell == m_selected)
            canvas.DrawRect(Gfx::Rect::FromLTRB(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1),
                            Gfx::Paint::MakeStroke(colors.Accent, 2));
        const auto mark = cell->GutterMark();
        if (!mark.empty())
            canvas.DrawSimpleText(mark, r.Left + 36, r.Top + 22, font, Gfx::Paint(colors.TextMuted), Gfx::TextAlign::Right);
        float baseline = r.Top + 22;
        const std::string& source = cell->Source();
        size_t start = 0;
        while (true) {
            const size_t nl = source.find('\n', start);
            // The edited cell's source is left to the editor, but baseline still advances for each
            // line so that its outputs keep their place.
            if (cell != m_editing) {
                const std::string_view line =
                    std::string_view(source).substr(start, nl == std::string::npos ? std::string::npos : nl - start);
                if (!line.empty()) canvas.DrawSimpleText(line, r.Left + GutterWidth, baseline, font, Gfx::Paint(colors.Text));
            }
            if (nl == std::string::npos) break;
            start = nl + 1;
            baseline += LinePitch;
        }
        if (ShowsOutputs(*cell)) {
            baseline += 6;
            for (const auto& output : cell->Outputs()) {
                baseline += LinePitch;
                canvas.DrawSimpleText(output.Text, r.Left + GutterWidth, baseline, font,
                                      Gfx::Paint(output.IsError ? colors.StatusFail : colors.TextMuted));
            }
        }
        canvas.DrawRect(Gfx::Rect::FromLTRB(r.Left, r.Bottom - 1, r.Right, r.Bottom), Gfx::Paint(colors.Border, false));
    }
    canvas.Restore();
}

// OnClick receives no position, so the press position is kept for it.
void Notebook::OnPointerDown(const PointerEvent& e) {
    Panel::OnPointerDown(e);
    m_pointerDown = {e.X, e.Y};
}

void Notebook::OnClick() {
    const auto p = m_pointerDown;
    // The gutter is tested first because it lies inside the cell's rectangle. A click on a
    // Markdown cell's gutter ends here without selecting. Handlers may cause a Layout that refills
    // these lists, so both loops return right after a hit.
    for (const auto& [cell, r] : m_gutterRects) {
        if (!r.Contains(p.X, p.Y)) continue;
        if (cell->Kind() == NotebookCellKind::Code) RunCellRequested.Raise(cell);
        return;
    }
    for (const auto& [cell, r] : m_cellRects) {
        if (r.Contains(p.X, p.Y)) {
            Select(cell);
            return;
        }
    }
    Select(nullptr);
}

bool Notebook::OnScroll(float dy, float) {
    const float height = Bounds().Height();
    const float content = ContentHeight();
    if (m_cellRects.empty() || content <= height) return false;
    // With content 500, height 300 and offset 180, a dy of -50 asks for 230 and is held at 200,
    // where the last cell meets the bottom edge.
    m_scrollOffset = std::clamp(m_scrollOffset - dy, 0.0f, content - height);
    Layout();
    return true;
}

void Notebook::OnEditorSubmitted(const std::string& text) {
    if (m_editing) {
        // The edit is the cell's before anyone hears of it.
        auto cell = m_editing;
        cell->SetSource(text);
        CellCommitted.Raise(cell);
    }
    m_editing.reset();
    // The new source may have more or fewer lines, which moves all cells below it.
    Layout();
}

Gfx::Color Notebook::ResolveBackground(const ColorTokens& colors) const {
    return Background().value_or(colors.Surface);
}

} // namespace Vantrel
