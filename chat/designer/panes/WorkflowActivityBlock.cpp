/*
 * Paints a run's title with its elapsed seconds, an optional note, a row per task and a closing
 * label straight onto the canvas. BeginRun resets the clock and the outcome, Update advances the
 * clock while the run lasts, and EndRun freezes it and supplies the closing label. OnDraw works
 * from that state alone, and an empty title or an empty area leaves the block unpainted.
 */
#include "Chat/Designer/WorkflowActivityBlock.h"

#include "Chat/Designer/WorkflowText.h"

#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include <fmt/format.h>

namespace Vantrel::Workflows::Ui {

// m_tasks is left alone here, so rows already set stay until the list itself is replaced.
void WorkflowActivityBlock::BeginRun(std::string title) {
    m_title = std::move(title);
    m_running = true;
    m_elapsed = 0;
    m_endLabel.clear();
    m_note.clear();
    m_failed = m_stopped = false;
}

void WorkflowActivityBlock::EndRun(std::string label, bool failed, bool stopped) {
    m_running = false;
    m_endLabel = std::move(label);
    m_failed = failed;
    m_stopped = stopped;
}

void WorkflowActivityBlock::Update(float dt) {
    if (m_running) m_elapsed += dt;
    UiElement::Update(dt);
}

void WorkflowActivityBlock::OnDraw(Gfx::Canvas& canvas) {
    const auto& b = Bounds();
    if (b.Width() <= 0 || b.Height() <= 0 || m_title.empty()) return;
    const auto& colors = Theme().Colors;
    const auto& type = Theme().Typography;
    const int saved = canvas.Save();
    canvas.ClipRect(b);
    const auto titleFont = type.BoldFont(12);
    const auto font = type.Font(11.5f);
    float y = b.Top + 15;
    std::string head = m_title;
    // At 12.34 seconds the title is followed by "12.3s"; the time drops out of the head once the
    // run has ended.
    if (m_running) head += fmt::format(" \u00b7 {:.1f}s", m_elapsed);
    canvas.DrawSimpleText(WorkflowText::Ellipsize(head, b.Width(), titleFont), b.Left, y, titleFont,
                          Gfx::Paint(colors.Text));
    if (!m_note.empty()) {
        y += 18;
        canvas.DrawSimpleText(WorkflowText::Ellipsize(m_note, b.Width(), font), b.Left, y, font,
                              Gfx::Paint(colors.StatusNew));
    }
    y += 8;
    for (const auto& task : m_tasks) {
        y += RowHeight;
        const float cy = y - 4;
        // Failure outranks completion for the colour, while the shape below follows Done alone: a
        // task marked failed but not done is an outline in the fail colour.
        const Gfx::Color mark = task.Failed ? colors.StatusFail : task.Done ? colors.StatusPass : colors.Accent;
        if (task.Done)
            canvas.DrawCircle(b.Left + 5, cy, 4, Gfx::Paint(mark));
        else
            canvas.DrawCircle(b.Left + 5, cy, 3.5f, Gfx::Paint::MakeStroke(mark, 1.5f));
        canvas.DrawSimpleText(WorkflowText::Ellipsize(task.Name, b.Width() - 18, font), b.Left + 16, y, font,
                              Gfx::Paint(task.Done ? colors.TextMuted : colors.Text));
    }
    if (!m_endLabel.empty()) {
        y += RowHeight + 4;
        const Gfx::Color tone = m_failed ? colors.StatusFail : m_stopped ? colors.TextMuted : colors.StatusPass;
        canvas.DrawSimpleText(WorkflowText::Ellipsize(m_endLabel, b.Width(), titleFont), b.Left, y, titleFont,
                              Gfx::Paint(tone));
    }
    canvas.RestoreToCount(saved);
}

} // namespace Vantrel::Workflows::Ui
