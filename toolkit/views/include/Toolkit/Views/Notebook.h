#pragma once

// A notebook: a vertical list of code and markdown cells drawn as monospaced text, each with a gutter
// on the left that shows the cell's run state ("[ ]", "[*]" or "[3]") and starts a run when clicked.
// While the run queue is busy a bar above the cells reports how many cells still wait and whether
// the queue runs or is held. Everything is drawn from rectangles computed in Layout; the only child is
// the one-line editor of the cell being edited. Markdown cells show their source text.

#include "Toolkit/Views/NotebookQueue.h"
#include "Toolkit/Core/Panel.h"

#include "vt/enum.h"
#include "vt/event.h"
#include "vt/record.h"
#include "vt/timespan.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel {

class TextBox;

VT_DEFINE_ENUM(NotebookCellKind, int32_t, "Vantrel.NotebookCellKind", (Code, Markdown))

VT_DEFINE_ENUM(NotebookCellState, int32_t, "Vantrel.NotebookCellState", (Idle, Queued, Running, Done))

// One output line of a run.
struct NotebookOutput {
    std::string Text;
    bool IsError = false;
};
VT_RECORD(NotebookOutput, "Vantrel.NotebookOutput", (Text, IsError), ())

class NotebookCell {
public:
    NotebookCell() = default;
    NotebookCell(NotebookCellKind kind, std::string source) : m_kind(kind), m_source(std::move(source)) {}

    const std::string& Source() const { return m_source; }
    void SetSource(std::string value) { m_source = std::move(value); }
    std::vector<NotebookOutput>& Outputs() { return m_outputs; }
    const std::vector<NotebookOutput>& Outputs() const { return m_outputs; }
    NotebookCellKind Kind() const { return m_kind; }
    void SetKind(NotebookCellKind value) { m_kind = value; }
    NotebookCellState State() const { return m_state; }
    void SetState(NotebookCellState value) { m_state = value; }
    const std::optional<int32_t>& ExecutionCount() const { return m_executionCount; }
    void SetExecutionCount(std::optional<int32_t> value) { m_executionCount = value; }
    // How long the last run took, when whatever ran it says so.
    const std::optional<vt::TimeSpan>& Duration() const { return m_duration; }
    void SetDuration(std::optional<vt::TimeSpan> value) { m_duration = value; }
    bool IsRunnable() const { return m_kind == NotebookCellKind::Code; }
    // "" for a markdown cell; "[*]" while running; "[n]" when done with a count; otherwise "[ ]".
    std::string GutterMark() const;

    // Empties the outputs; the cell becomes idle with no execution count.
    void ClearOutput();

private:
    NotebookCellKind m_kind = NotebookCellKind::Code;
    std::string m_source;
    std::vector<NotebookOutput> m_outputs;
    NotebookCellState m_state = NotebookCellState::Idle;
    std::optional<int32_t> m_executionCount;
    std::optional<vt::TimeSpan> m_duration;
};

class Notebook : public Panel {
public:
    static constexpr float LinePitch = 19.4f;
    static constexpr float GutterWidth = 46;
    static constexpr float QueueBarHeight = 30;
    static constexpr float FontSize = 12.5f;

    explicit Notebook(std::shared_ptr<NotebookQueue> queue = nullptr);
    ~Notebook() override;

    vt::Event<std::shared_ptr<NotebookCell>> SelectionChanged;
    vt::Event<std::shared_ptr<NotebookCell>> RunCellRequested;
    vt::Event<std::shared_ptr<NotebookCell>> CellCommitted;

    // In display order; the owner fills it and lays the notebook out again.
    std::vector<std::shared_ptr<NotebookCell>>& Cells() { return m_cells; }
    const std::vector<std::shared_ptr<NotebookCell>>& Cells() const { return m_cells; }
    const std::shared_ptr<NotebookQueue>& Queue() const { return m_queue; }
    const std::shared_ptr<NotebookCell>& SelectedCell() const { return m_selected; }
    const std::shared_ptr<NotebookCell>& EditingCell() const { return m_editing; }
    // Starts editing a cell inline (none ends editing without committing); the editor shows the
    // cell's source.
    void SetEditingCell(std::shared_ptr<NotebookCell> cell);
    const std::shared_ptr<TextBox>& Editor() const { return m_editor; }
    float ScrollOffset() const { return m_scrollOffset; }

    void Select(std::shared_ptr<NotebookCell> cell);
    static float CellHeight(const NotebookCell& cell);
    float ContentHeight() const;

    // The layout's rectangles.
    vt::ReadOnlyList<std::pair<Gfx::Rect, std::shared_ptr<NotebookCell>>> CellRects() const;
    bool ShowsQueueStrip() const { return !m_queueBar.IsEmpty(); }
    const Gfx::Rect& QueueStripBounds() const { return m_queueBar; }
    // The queue bar's sentence.
    std::string QueueText() const;

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnClick() override;
    using Panel::OnScroll;
    bool OnScroll(float dy, float dx) override;
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;

private:
    void OnEditorSubmitted(const std::string& text);

    std::vector<std::shared_ptr<NotebookCell>> m_cells;
    std::shared_ptr<NotebookQueue> m_queue;
    std::shared_ptr<NotebookCell> m_selected;
    std::shared_ptr<NotebookCell> m_editing;
    float m_scrollOffset = 0;
    std::shared_ptr<TextBox> m_editor;
    std::vector<std::pair<std::shared_ptr<NotebookCell>, Gfx::Rect>> m_cellRects;
    std::vector<std::pair<std::shared_ptr<NotebookCell>, Gfx::Rect>> m_gutterRects;
    Gfx::Rect m_queueBar;
    Gfx::Point m_pointerDown;
    vt::EventToken m_queueChanged;
};

} // namespace Vantrel
